/*
 * Opens the version note as a modal dialog whose result is discarded. On init it fills the note
 * control and centres the dialog on the controller's main window, kept inside the virtual screen.
 * OK, Cancel or closing ends it.
 */
#include "panels/version_dialog.h"

#include "controller/dlmain.h"
#include "resources/ids.h"

const char kVersionNote[] = "Rigvane ver 0.01\nCopyright (C) Rigvane の開発者";

int DLP_VERSION::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window) {
  owner = controller;
  CreateModal(module, IDD_VERSION, owner_window);
  return 0;
}

void DLP_VERSION::CentreOnHost() {
  HWND host = static_cast<HWND>(owner->main_window);
  RECT h, d, desk;
  // With no host, or a rectangle that cannot be read, the dialog stays where it opened.
  if (host == nullptr || !GetWindowRect(host, &h) || !GetWindowRect(window, &d)) return;
  int w = d.right - d.left, ht = d.bottom - d.top;
  // Example: a host at left 100 and 800 wide, with a dialog 300 wide, gives left = 100 + 250 =
  // 350.
  int left = h.left + ((h.right - h.left) - w) / 2;
  int top = h.top + ((h.bottom - h.top) - ht) / 2;
  // Kept on the screen, as a placed panel is.
  desk.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  desk.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  desk.right = desk.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  desk.bottom = desk.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The right and bottom edges are clamped first, so a dialog larger than the screen ends with its
  // left and top edges on screen.
  if (left + w > desk.right) left = desk.right - w;
  if (top + ht > desk.bottom) top = desk.bottom - ht;
  if (left < desk.left) left = desk.left;
  if (top < desk.top) top = desk.top;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DLP_VERSION::OnInit() {
  note.Bind(window, IDC_VERSION_NOTE);
  // Passing the note through "%s" keeps any percent sign in it from being read as a format.
  note.SetText("%s", kVersionNote);
  CentreOnHost();
  return TRUE;
}

LRESULT DLP_VERSION::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  // Before Run sets the owner, every message is answered with 0.
  if (owner == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_COMMAND:
      if (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) return 0;
      EndModal(0);
      return 1;
    case WM_CLOSE:
      EndModal(0);
      return 1;
    default:
      return 0;
  }
}
