// Popup menus from the plug-in's resources. The chosen command reaches the
// owner as WM_COMMAND before Show returns, so whatever the caller knows
// about the menu's context is still valid when the command runs.
#pragma once

#include <windows.h>

class UMENU {
 public:
  HWND owner = nullptr;
  int anchor_control = -1;
  HMENU menu = nullptr;
  HMENU popup = nullptr;
  POINT point = {0, 0};
  UINT track_flags = 0;

  UMENU() = default;
  UMENU(const UMENU&) = delete;
  UMENU& operator=(const UMENU&) = delete;
  ~UMENU();

  // The menu resource from the owner's module and its sub-menu; false when
  // either is missing.
  bool Load(HWND owner_window, int anchor, int menu_id, int sub_menu);
  void SetPoint(int x, int y);
  void EnableItem(int command, bool flag);
  void SetItemText(int command, const char* text);
  // Shows the menu at the anchor's top-right corner or at the point; returns
  // the command chosen (sent to the owner), 0 for none.
  int Show();
};

// Loads, shows at the control's top-right corner and destroys a menu; false
// when it cannot be loaded.
bool PopupAtControl(HWND owner, int control_id, int menu_id, int sub_menu);
