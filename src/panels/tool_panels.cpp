/*
 * One class serves all three tool panels, set up by a dialog template, its button ids, a pointer
 * to an int member of the controller, a placement record and a redraw flag. Each show copies the
 * controller's value into the buttons, and a click on one of the listed buttons writes the choice
 * back.
 */
#include "panels/tool_panels.h"

#include "controller/dlmain.h"
#include "resources/ids.h"

namespace {

// ids_ keeps a pointer into these arrays, so they must outlive the panels, and each count passed
// below must match its array's length.
const int kMakeIds[] = {IDC_MAKE_CHILD, IDC_MAKE_SIBLING};
const int kSelectIds[] = {IDC_SELECT_CLICK, IDC_SELECT_RANGE};
const int kMoveIds[] = {IDC_MOVE_TRANSLATE, IDC_MOVE_ROTATE, IDC_MOVE_SCALE};

}  // namespace

DLP_TOOL* NewMakePanel() { return new DLP_TOOL(IDD_MAKE, kMakeIds, 2, &DLMAIN::make_kind, PLACE_MAKE, false); }

// The select panel's mask buttons change nothing in the selection; its type
// buttons are kept for the panel itself.
DLP_TOOL* NewSelectPanel() {
  return new DLP_TOOL(IDD_SELECT, kSelectIds, 2, &DLMAIN::select_kind, PLACE_SELECT, false);
}

// A new handle kind shows at once.
DLP_TOOL* NewMovePanel() { return new DLP_TOOL(IDD_MOVE, kMoveIds, 3, &DLMAIN::manip_kind, PLACE_MOVE, true); }

// A pointer to a member lets one class read and write whichever int of the controller the panel
// chooses.
DLP_TOOL::DLP_TOOL(int template_id, const int* ids, int count, int DLMAIN::*member, int placement, bool redraw)
    : template_id_(template_id), ids_(ids), count_(count), member_(member), placement_(placement), redraw_(redraw) {}

DLP_TOOL::~DLP_TOOL() {
  // The window is destroyed only while it is still a valid window.
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_TOOL::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, template_id_, main_window) != nullptr;
}

bool DLP_TOOL::IsKindButton(int id) const {
  for (int i = 0; i < count_; ++i)
    if (ids_[i] == id) return true;
  return false;
}

LRESULT DLP_TOOL::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      kinds.Bind(window, ids_, count_);
      return TRUE;
    case WM_SHOWWINDOW:
      // Placement happens only when TakeFirstShow reports the first show; the buttons are
      // refreshed on every show, not on a hide.
      if (TakeFirstShow()) PlaceBy(placement_);
      if (wparam && owner != nullptr) kinds.Set(owner->*member_);
      return 0;
    case WM_COMMAND:
      // Other notifications, and ids outside this panel's list, are ignored with 0.
      if (owner == nullptr || HIWORD(wparam) != BN_CLICKED || !IsKindButton(LOWORD(wparam))) return 0;
      owner->*member_ = kinds.Get();
      if (redraw_) owner->RequestRedraw();
      return 1;
    case WM_MOVE:
      RecordIfSaving(placement_);
      return 0;
    case WM_CLOSE:
      return HideOnClose();
    default:
      return 0;
  }
}
