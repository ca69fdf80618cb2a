// The one way anything modal runs: dialogs, message boxes, file, folder and
// colour dialogs. For its duration the host main window and the plug-in's
// floating panels are disabled, so that nothing the modal window shows can
// be freed by a click elsewhere; each window gets its previous state back,
// also when modal windows nest.
#pragma once

#include <windows.h>

#include <vector>

// The host main window that owns the panels (set once at start-up).
void SetModalMainWindow(HWND main_window);
HWND ModalMainWindow();
// Floating panels register while their window exists.
void RegisterFloatingWindow(HWND hwnd);
void UnregisterFloatingWindow(HWND hwnd);

class MODAL_SCOPE {
 public:
  // owner: the window the modal window is given as owner; the system
  // disables and enables its top-level window itself, so it is left alone.
  explicit MODAL_SCOPE(HWND owner);
  ~MODAL_SCOPE() { Release(); }
  MODAL_SCOPE(const MODAL_SCOPE&) = delete;
  MODAL_SCOPE& operator=(const MODAL_SCOPE&) = delete;
  // Gives every window the state it had when the scope began (at most
  // once): what the scope disabled is enabled again, and what was disabled
  // already stays so, whoever enabled it meanwhile.
  void Release();

 private:
  struct STATE {
    HWND window;
    bool enabled;
  };
  std::vector<STATE> states_;
  bool released_ = false;
};

int ModalMessageBox(HWND owner, const char* text, const char* caption, UINT flags);
