#include "panels/option_dialog.h"

#include <vector>

#include "base/text.h"
#include "controller/dlmain.h"
#include "resources/ids.h"
#include "ui/file_dialogs.h"

int DLP_OPTION::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window) {
  owner = controller;
  CreateModal(module, IDD_OPTION, owner_window);
  return 0;
}

LRESULT DLP_OPTION::OnInit() {
  show_debug.Bind(window, IDC_OPTION_SHOW_DEBUG);
  help_path.Bind(window, IDC_OPTION_HELP_PATH);
  Load();
  PlaceBy(PLACE_OPTION);
  return TRUE;
}

void DLP_OPTION::Load() {
  show_debug.Set(owner->show_debug != FALSE);
  help_path.SetText("%s", owner->help_path);
}

void DLP_OPTION::OnBrowse() {
  // The folder chosen is the help folder at once, even if the dialog is
  // then cancelled; the check box keeps what the user made of it.
  if (!BrowseFolder(window, owner->help_path, sizeof owner->help_path, "ヘルプパス")) return;
  help_path.SetText("%s", owner->help_path);
}

void DLP_OPTION::Apply() {
  owner->show_debug = show_debug.Get() ? TRUE : FALSE;
  // The whole text, cut to the setting's size where a character ends.
  int length = help_path.window != nullptr ? GetWindowTextLengthA(help_path.window) : 0;
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  if (help_path.window != nullptr) GetWindowTextA(help_path.window, text.data(), length + 1);
  CopyText(owner->help_path, sizeof owner->help_path, text.data());
  owner->ApplyDebugSetting();
}

LRESULT DLP_OPTION::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  if (ModalDefault(message, wparam, PLACE_OPTION, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_OPTION_BROWSE:
          if (HIWORD(wparam) == BN_CLICKED) OnBrowse();
          return 1;
        case IDOK:
          Apply();
          EndModal(0);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
