// A scroll bar with a position kept in the wrapper, created along an edge of
// its parent or bound to a template control; HandleScroll turns the
// parent's scroll and wheel messages into a new position.
#pragma once

#include "ui/udlg.h"

class UDLGSCROLL : public UDLG {
 public:
  int position = 0;
  int minimum = 0;
  int maximum = 100;
  int page = 1;
  int bar_code = SB_CTL;
  int side = 0;         // 0 right or bottom edge, 1 left or top edge
  int orientation = 0;  // 0 vertical, 1 horizontal
  int thickness = 0;
  int changed = 0;
  int wheel_step = 1;
  int focus_on_click = 1;
  HWND parent = nullptr;

  UDLGSCROLL() { control_id = -1; }
  HWND CreateVertical(HWND parent_window, int code, int bar_thickness, bool at_left);
  HWND CreateHorizontal(HWND parent_window, int code, int bar_thickness, bool at_top);
  // Moves the bar back to its edge of the parent (after a resize).
  void Dock();
  void SetRange(int low, int high);
  void SetPage(int n);
  void SetPos(int p);
  int GetPos() const;
  void SetWheelStep(int step) { wheel_step = step; }
  // For the parent's WM_HSCROLL, WM_VSCROLL and WM_MOUSEWHEEL: true when the
  // position changed.
  bool HandleScroll(UINT message, WPARAM wparam, LPARAM lparam);

  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HWND Create(HWND parent_window, int code, int bar_thickness, int edge_side, int bar_orientation);
  UWIN_RECT EdgeRect() const;
  int UpperLimit() const;
  bool MoveTo(int p);
};
