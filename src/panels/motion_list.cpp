/*
 * Runs the modeless motion list panel: a list box whose items carry the addresses of the model's
 * motions, plus buttons and a popup menu that act on the current motion. Refresh refills the list
 * from the model and selects the current motion. Choosing an item makes it current and rebuilds
 * the pose, while new, delete and settings change the model, redraw, and request an undo step.
 * Item data is only matched against the model's motion list, so an item left over from replaced
 * records is never followed. The panel keeps the width it was created with and a minimum height.
 */
#include "panels/motion_list.h"

#include "anim/motion.h"
#include "controller/dlmain.h"
#include "model/model.h"
#include "panels/motion_property.h"
#include "resources/ids.h"
#include "ui/umenu.h"
#include "ui/uwinpos.h"

namespace {

// Any resize shorter than this is raised to it in WM_WINDOWPOSCHANGING.
const int kMinimumHeight = 96;
// The list box starts this far below the panel's top, leaving the buttons above it.
const int kListTop = 20;

}  // namespace

void DLP_MOTLISTLIST::Fill(const DL_MODEL* model) {
  Clear();
  if (model == nullptr) return;
  // Items follow the model's order, each with its motion's address as item data, so a selection
  // maps straight back to a motion.
  for (DL_MOT* m : model->motions) Add(m->name, reinterpret_cast<LPARAM>(m));
}

void DLP_MOTLISTLIST::SelectMotion(const DL_MOT* motion) {
  if (motion != nullptr) SelectData(reinterpret_cast<LPARAM>(motion));
}

DL_MOT* DLP_MOTLISTLIST::SelectedMotion(const DL_MODEL* model) const {
  // No selection (an index below zero) yields none without touching the item data.
  if (model == nullptr || Selected() < 0) return nullptr;
  const DL_MOT* item = reinterpret_cast<const DL_MOT*>(SelectedData());
  // Only compared, never followed: the model says whether it still has it.
  for (DL_MOT* m : model->motions)
    if (m == item) return m;
  return nullptr;
}

DLP_MOTLIST::~DLP_MOTLIST() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_MOTLIST::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, IDD_MOTLIST, main_window) != nullptr;
}

LRESULT DLP_MOTLIST::OnInit() {
  list.Bind(window, IDC_MOTLIST_LIST);
  RECT r;
  GetWindowRect(window, &r);
  fixed_width = r.right - r.left;
  return TRUE;
}

void DLP_MOTLIST::Layout() {
  if (list.window == nullptr) return;
  RECT c;
  GetClientRect(window, &c);
  int height = c.bottom - kListTop;
  // A panel shorter than the list's top gives the list a height of 0 instead of a negative one.
  list.MoveTo({0, kListTop, c.right, height > 0 ? height : 0}, TRUE);
}

void DLP_MOTLIST::Refresh() {
  if (owner == nullptr || owner->model == nullptr) return;
  list.Fill(owner->model);
  // An empty model disables the list; SelectCurrent then leaves the selection alone as well.
  list.Enable(!owner->model->motions.empty());
  SelectCurrent();
}

void DLP_MOTLIST::SelectCurrent() {
  if (owner == nullptr || owner->model == nullptr || owner->model->motions.empty()) return;
  list.SelectMotion(owner->model->current_motion);
}

void DLP_MOTLIST::Empty() { list.Clear(); }

void DLP_MOTLIST::OnNew() {
  DL_MOT* m = owner->model->NewNamedMotion();
  m->Apply();
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
}

void DLP_MOTLIST::OnDelete() {
  DL_MODEL* model = owner->model;
  if (model->current_motion == nullptr) return;
  owner->StopPlayback();
  model->RemoveMotion(model->current_motion);
  // The motion that is current now shows its pose.
  if (model->current_motion != nullptr) model->FullPoseUpdate();
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
}

void DLP_MOTLIST::OnChoose() {
  DL_MODEL* model = owner->model;
  DL_MOT* m = list.SelectedMotion(model);
  if (m == nullptr) return;
  model->MakeCurrentMotion(m);
  model->FullPoseUpdate();
  owner->RedrawAndRefresh();
}

void DLP_MOTLIST::OnSettings() {
  if (owner->model->current_motion == nullptr) return;
  DLP_MOTPROP dialog;
  // Only an OK that actually changed the motion redraws and records an undo step; Cancel or an
  // unchanged OK leaves the undo history alone.
  if (dialog.Run(owner, instance, window) != 1 || !dialog.changed) return;
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
}

void DLP_MOTLIST::OnCommand(int id, int code) {
  if (owner == nullptr || owner->model == nullptr) return;
  if (id == IDC_MOTLIST_LIST) {
    // A new selection only: focus changes leave the current motion alone.
    if (code == LBN_SELCHANGE) OnChoose();
    return;
  }
  // Buttons and menu items both arrive with code 0 (BN_CLICKED is 0 and menu commands carry 0), so
  // other notifications are ignored here.
  if (code != 0) return;
  switch (id) {
    case IDC_MOTLIST_NEW: OnNew(); break;
    case IDC_MOTLIST_DELETE: OnDelete(); break;
    case IDC_MOTLIST_SETTINGS: OnSettings(); break;
    case IDC_MOTLIST_OTHER: PopupAtControl(window, IDC_MOTLIST_OTHER, IDM_MOTION, 0); break;
    // The file dialog is owned by the host main window.
    case ID_MOTION_LOAD_BVH: owner->LoadBvh(nullptr); break;
    case ID_MOTION_DUPLICATE:
    case ID_MOTION_RESET:
    case ID_MOTION_IMPORT:
    case ID_MOTION_EXPORT:
    case ID_MOTION_EXPORT_GLTF: owner->RunCommand(id); break;
    default: break;
  }
}

LRESULT DLP_MOTLIST::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_WINDOWPOSCHANGING: {
      WINDOWPOS* p = reinterpret_cast<WINDOWPOS*>(lparam);
      if (p == nullptr || (p->flags & SWP_NOSIZE) != 0) return 0;
      // Every resize keeps the width captured in OnInit and at least kMinimumHeight; a plain move
      // (SWP_NOSIZE) passes through untouched.
      if (fixed_width > 0) p->cx = fixed_width;
      if (p->cy < kMinimumHeight) p->cy = kMinimumHeight;
      return 0;
    }
    case WM_SHOWWINDOW:
      if (TakeFirstShow()) {
        Layout();
        PlaceBy(PLACE_MOTLIST);
      }
      if (wparam) Refresh();
      return 0;
    case WM_SIZE:
      // Sizes before the first placement are ignored, so the window's creation size is never laid
      // out or recorded as the panel's place.
      if (!placed) return 0;
      Layout();
      RecordPosition(PLACE_MOTLIST);
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_MOTLIST);
      return 0;
    case WM_LBUTTONDOWN: {
      // A click on the panel's background hands the keyboard back to the host.
      HWND host = GetParent(window);
      HWND above = host != nullptr ? GetParent(host) : nullptr;
      SetFocus(above != nullptr ? above : host);
      return 0;
    }
    case WM_CLOSE:
      return HideOnClose();
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 1;
    default:
      return 0;
  }
}
