/*
 * Runs the home panel as a modeless dialog that mirrors the controller's command mode and the
 * model's display flags. OnInit binds one radio group over kModeButtons and three check boxes;
 * Refresh copies mode and flags into them and enables them from the controller's enabled state.
 * Clicks reach OnCommand through PanelProc, and each handler changes the controller or model, then
 * calls Refresh and RequestRedraw. The "other" button opens a menu whose chosen item arrives back
 * at OnCommand as another command identifier.
 */
#include "panels/command_panel.h"

#include "controller/dlmain.h"
#include "model/model.h"
#include "resources/ids.h"
#include "ui/umenu.h"

namespace {

// The buttons in the order of the command modes they select.
const int kModeButtons[] = {IDC_COMMAND_MODE_MAKE,   IDC_COMMAND_MODE_SELECT, IDC_COMMAND_MODE_MOVE,
                            IDC_COMMAND_MODE_WEIGHT, IDC_COMMAND_MODE_MOTION, IDC_COMMAND_MODE_MORPH};

}  // namespace

DLP_COMMAND::~DLP_COMMAND() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_COMMAND::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, IDD_COMMAND, main_window) != nullptr;
}

LRESULT DLP_COMMAND::OnInit() {
  // The count 6 must equal the length of kModeButtons, so that a mode value and a button index
  // stay the same number.
  modes.Bind(window, kModeButtons, 6);
  bones_shown.Bind(window, IDC_COMMAND_SHOW_BONES);
  undeformed_shown.Bind(window, IDC_COMMAND_SHOW_UNDEFORMED);
  selected_faces_shown.Bind(window, IDC_COMMAND_SHOW_SELECTED_FACES);
  return TRUE;
}

void DLP_COMMAND::Refresh() {
  if (owner == nullptr || window == nullptr) return;
  modes.Set(owner->mode);
  const DL_MODEL* m = owner->model;
  bones_shown.Set(m != nullptr && m->HasFlag(MODEL_SHOW_BONES));
  // This check is inverted: it is ticked while MODEL_HIDE_SOURCE is clear.
  undeformed_shown.Set(m != nullptr && !m->HasFlag(MODEL_HIDE_SOURCE));
  selected_faces_shown.Set(m != nullptr && m->HasFlag(MODEL_SELECTED_FACES));
  // With no model every check shows unticked, but the controls still follow only the enabled
  // state.
  bool on = owner->enabled != FALSE;
  modes.Enable(on);
  bones_shown.Enable(on);
  undeformed_shown.Enable(on);
  selected_faces_shown.Enable(on);
  EnableWindow(GetDlgItem(window, IDC_COMMAND_GROUP_MODE), on);
  EnableWindow(GetDlgItem(window, IDC_COMMAND_GROUP_DISPLAY), on);
}

void DLP_COMMAND::OnMode() {
  owner->SetMode(modes.Get());
  owner->RequestRedraw();
}

void DLP_COMMAND::OnShowBones() {
  if (owner->model == nullptr) return;
  // The flag is flipped on the model, and Refresh then reads it back, so the check box always
  // shows the model's value rather than its own click state.
  owner->model->SetFlag(MODEL_SHOW_BONES, !owner->model->HasFlag(MODEL_SHOW_BONES));
  Refresh();
  owner->RequestRedraw();
}

void DLP_COMMAND::OnShowUndeformed() {
  owner->ToggleUndeformedObjects();
  Refresh();
  owner->RequestRedraw();
}

void DLP_COMMAND::OnShowSelectedFaces() {
  owner->ToggleSelectedFaces();
  Refresh();
  owner->RequestRedraw();
}

void DLP_COMMAND::OpenMenu() {
  UMENU menu;
  if (!menu.Load(window, IDC_COMMAND_OTHER, IDM_COMMAND, 0)) return;
  // The label of the toggle item follows enabled_next, not enabled.
  menu.SetItemText(ID_TOGGLE_ENABLED, owner->enabled_next ? "Rigvaneの無効" : "Rigvaneの有効");
  if (owner->enabled) {
    if (owner->model == nullptr) return;
    menu.EnableItem(ID_FREEZE, owner->model->HasFlag(MODEL_MOTION));
    menu.EnableItem(ID_MATERIAL_SETTINGS, false);
  } else {
    // A disabled plug-in greys these items, so the enable switch stays usable.
    for (int id : {ID_VERSION_INFO, ID_OPEN_HELP, ID_OPTIONS, ID_FREEZE, ID_MATERIAL_SETTINGS})
      menu.EnableItem(id, false);
  }
  menu.Show();
}

void DLP_COMMAND::OnCommand(int id) {
  if (owner == nullptr) return;
  // A disabled plug-in offers only its enable switch.
  if (!owner->enabled && id != ID_TOGGLE_ENABLED && id != IDC_COMMAND_OTHER) return;
  // Menu picks arrive here as well, because a menu's WM_COMMAND carries notification code 0, which
  // equals BN_CLICKED.
  switch (id) {
    case IDC_COMMAND_MODE_MAKE:
    case IDC_COMMAND_MODE_SELECT:
    case IDC_COMMAND_MODE_MOVE:
    case IDC_COMMAND_MODE_WEIGHT:
    case IDC_COMMAND_MODE_MOTION:
    case IDC_COMMAND_MODE_MORPH: OnMode(); break;
    case IDC_COMMAND_SHOW_BONES: OnShowBones(); break;
    case IDC_COMMAND_SHOW_UNDEFORMED: OnShowUndeformed(); break;
    case IDC_COMMAND_SHOW_SELECTED_FACES: OnShowSelectedFaces(); break;
    case IDC_COMMAND_OTHER: OpenMenu(); break;
    case ID_OPEN_HELP: owner->OpenHelp(); break;
    case ID_OPTIONS: owner->RunOptionDialog(window); break;
    case ID_FREEZE: owner->Freeze(window); break;
    case ID_MATERIAL_SETTINGS: owner->RunMaterialOptions(window); break;
    case ID_VERSION_INFO: owner->RunVersionDialog(); break;
    case ID_TOGGLE_ENABLED: owner->ToggleEnabled(window); break;
    default: break;
  }
}

LRESULT DLP_COMMAND::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_SHOWWINDOW:
      // Placement is restored once, on the first show; later shows keep where the user put the
      // panel.
      if (TakeFirstShow()) PlaceBy(PLACE_COMMAND);
      // wparam is nonzero only when the window is being shown, so a hide does not refresh.
      if (wparam) Refresh();
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_COMMAND);
      return 0;
    case WM_CLOSE:
      return HideOnClose();
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 1;
    default:
      return 0;
  }
}
