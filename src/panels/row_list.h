// What the list panels share: a list area whose rows, 20 pixels high, are
// child dialogs placed by index and shifted by a vertical scroll bar beside
// the area, and a panel that keeps its width. Rows are created on demand
// and never destroyed before their panel; rows not needed are hidden.
#pragma once

#include "ui/udlg_scroll.h"
#include "ui/uwin.h"

enum { LIST_ROW_HEIGHT = 20, LIST_BAR_WIDTH = 12 };

// A list area, white wherever no row covers it. It clips its rows out of
// its own painting, so that exposing a part of it never paints over a row.
class LIST_AREA : public UWIN {
 public:
  void Bind(HWND area);
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The list area of a panel's template with its scroll bar.
struct ROW_LIST_FRAME {
  LIST_AREA area;
  UDLGSCROLL bar;
  int top = 0;          // the list area's top edge in the panel's client area
  int fixed_width = 0;  // the panel's outer width, kept through every resize
  int rows_shown = 0;

  // WM_INITDIALOG: the bar at the panel's right edge (wheel step one row),
  // the template's list area, and the panel's present width.
  void Init(HWND panel, int area_id, int area_top);
  // WM_WINDOWPOSCHANGING: the width stays, the height is at least 96.
  void Constrain(WINDOWPOS* pos) const;
  // The area and the bar fill the panel's client area below top.
  void Layout(HWND panel);
  // Range and page for n rows; a position beyond the new end moves back.
  void SetRowCount(int n);
  // Where row i stands in the area now.
  UWIN_RECT RowRect(int i) const;
  int AreaWidth() const;
  int AreaHeight() const;
};

// Moves a row to r unless it stands there already.
void PlaceRow(UWIN* row, const UWIN_RECT& r);
// Shows or hides a row unless it is so already.
void ShowRow(UWIN* row, bool show);
