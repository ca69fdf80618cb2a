// The panel base: a window object tied to the controller. Every message of
// a panel runs inside the controller's bracket, which tells the controller
// that its services are called from a window message rather than from a
// host event. The floating panel conventions (placement at the first show,
// position tracking, hiding on close) are small operations panels call from
// their message handlers.
#pragma once

#include "ui/uwin.h"

class DLMAIN;
struct UWINPOS;

class UWINMQ : public UWIN {
 public:
  DLMAIN* owner = nullptr;
  int placed = 0;

  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  virtual LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) = 0;

  // True once, at the first show or hide notification; the placed flag is
  // then set.
  bool TakeFirstShow();
  // The panel's placement record (index into the controller's placements).
  UWINPOS* Placement(int placement) const;
  // Restores the recorded position, or records the present one.
  void PlaceBy(int placement);
  void RecordPosition(int placement);
  // WM_MOVE: positions are recorded only once the controller keeps settings.
  void RecordIfSaving(int placement);
  // WM_CLOSE of a floating panel (Alt+F4 works without a system menu):
  // the panel is hidden, not destroyed; the controller shows it again.
  LRESULT HideOnClose();
  // WM_LBUTTONDOWN on the panel itself: the focus goes back to the window
  // that holds it (the host's window above, for a panel docked inside it).
  LRESULT FocusHolderOnClick();
  // What every modal dialog of the plug-in answers alike: Cancel and the
  // close box end it with 0, a move is recorded under its placement. True,
  // with the answer in *result, when the message was one of these.
  bool ModalDefault(UINT message, WPARAM wparam, int placement, LRESULT* result);

 protected:
  ~UWINMQ() = default;
};
