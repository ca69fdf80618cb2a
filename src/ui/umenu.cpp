/*
 * Loads a menu resource from the owner's module and shows one of its sub-menus as a popup, at a
 * control's top-right corner or at a set point. The chosen command is delivered to the owner.
 * UMENU owns the loaded menu and destroys it on reload and in its destructor; popup lies inside it
 * and is not freed separately. Load comes first: EnableItem, SetItemText and Show do nothing
 * without a popup.
 */
#include "ui/umenu.h"

UMENU::~UMENU() {
  if (menu != nullptr) DestroyMenu(menu);
}

bool UMENU::Load(HWND owner_window, int anchor, int menu_id, int sub_menu) {
  owner = owner_window;
  anchor_control = anchor;
  if (menu != nullptr) DestroyMenu(menu);
  popup = nullptr;
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner_window, GWLP_HINSTANCE));
  menu = LoadMenuA(module, MAKEINTRESOURCEA(menu_id));
  if (menu == nullptr) return false;
  popup = GetSubMenu(menu, sub_menu);
  return popup != nullptr;
}

void UMENU::SetPoint(int x, int y) {
  anchor_control = -1;
  point = {x, y};
}

void UMENU::EnableItem(int command, bool flag) {
  if (popup != nullptr) EnableMenuItem(popup, static_cast<UINT>(command), MF_BYCOMMAND | (flag ? MF_ENABLED : MF_GRAYED));
}

void UMENU::SetItemText(int command, const char* text) {
  if (popup != nullptr)
    ModifyMenuA(popup, static_cast<UINT>(command), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(command), text);
}

int UMENU::Show() {
  if (popup == nullptr) return 0;
  POINT at = point;
  if (anchor_control != -1) {
    HWND anchor = GetDlgItem(owner, anchor_control);
    RECT r = {0, 0, 0, 0};
    if (anchor != nullptr) GetClientRect(anchor, &r);
    // With the control missing, r stays empty and 0,0 is used as a screen point, unmapped.
    at = {r.right, 0};
    if (anchor != nullptr) ClientToScreen(anchor, &at);
  }
  // The command is returned rather than posted, and sent at once.
  int command = static_cast<int>(
      TrackPopupMenu(popup, track_flags | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  if (command != 0) SendMessageA(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return command;
}

bool PopupAtControl(HWND owner, int control_id, int menu_id, int sub_menu) {
  UMENU m;
  // The menu is freed by the UMENU destructor when this function returns.
  if (!m.Load(owner, control_id, menu_id, sub_menu)) return false;
  m.track_flags = TPM_LEFTBUTTON;
  m.Show();
  return true;
}
