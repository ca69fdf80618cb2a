/*
 * Shows the log in a floating, resizable panel. WM_INITDIALOG creates a log box over the client
 * area and registers ToLogBox with this panel as context, so each logged line is appended to the
 * box. The first show restores the saved placement; afterwards sizes are always recorded and moves
 * only when settings are saved.
 */
#include "panels/debug_panel.h"

#include "base/log.h"
#include "controller/dlmain.h"
#include "resources/ids.h"

namespace {

// context is the DLP_DEBUG that SetLogSink was given.
void ToLogBox(const char* line, void* context) { static_cast<DLP_DEBUG*>(context)->Append(line); }

}  // namespace

DLP_DEBUG::~DLP_DEBUG() {
  // The sink is released here as well, so the log never calls into a destroyed panel.
  ReleaseLogSink(this);
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_DEBUG::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, IDD_DEBUG, main_window) != nullptr;
}

void DLP_DEBUG::FillClientArea() {
  RECT c;
  GetClientRect(window, &c);
  log.MoveTo(UWIN_RECT{0, 0, c.right, c.bottom}, TRUE);
}

void DLP_DEBUG::Record() {
  if (owner != nullptr) owner->placements[PLACE_DEBUG].Record(owner->main_window, window);
}

LRESULT DLP_DEBUG::WindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      RECT c;
      GetClientRect(hwnd, &c);
      UWIN_RECT r = {0, 0, c.right, c.bottom};
      // If the log box cannot be made, the sink is never registered.
      if (log.Create(hwnd, &r) == nullptr) return FALSE;
      SetLogSink(ToLogBox, this);
      return TRUE;
    }
    case WM_SHOWWINDOW:
      if (placed == 0) {
        placed = 1;
        if (owner != nullptr) owner->placements[PLACE_DEBUG].Place(owner->main_window, hwnd);
      }
      return 0;
    case WM_SIZE:
      // Sizes before the first show are ignored, so they never overwrite the saved placement.
      if (placed != 0) {
        FillClientArea();
        Record();
      }
      return 0;
    case WM_MOVE:
      if (owner != nullptr && owner->save_settings) Record();
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 1;
    case WM_NCDESTROY:
      // However the window goes (a close, or the host main window that owns
      // it), the log stops writing into it.
      ReleaseLogSink(this);
      return 0;
    default:
      return 0;
  }
}
