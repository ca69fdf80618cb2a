// Driving real dialogs in tests: real input through SendInput, message
// pumping until the queue is idle, a panel whose handler the test supplies,
// and scripts that run inside a modal dialog's own message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "controller/dlmain.h"
#include "ui/uwinmq.h"

// Dispatches messages until none is waiting (and at least min_ms passed).
void PumpMessages(int min_ms = 30);
// Whether only timers are waiting: injected input has been handled.
bool QueueIdle();

// Real keyboard and mouse input.
void PressKey(WORD vk, bool ctrl = false, bool shift = false, bool alt = false);
void TypeText(const char* ascii);
void ClickAt(int screen_x, int screen_y, bool right = false);
// The pointer moved to a screen point; a button pressed or released where
// the pointer is (drags, and presses whose release comes later).
void PointerTo(int screen_x, int screen_y);
void PointerButton(bool down, bool right = false);
// The first visible top-level window that the owner owns (a common
// dialog, a message box), or none.
HWND FindOwnedPopup(HWND owner);
// The colour of a screen pixel as the display shows it.
COLORREF ScreenColourAt(int screen_x, int screen_y);
// The centre of a window, in screen coordinates.
POINT CentreOf(HWND hwnd);
// Gives the window the keyboard focus, its top-level window activated.
void FocusWindow(HWND hwnd);
// Copies the window's outer rectangle from the screen (draw areas paint
// through GetDC, which PrintWindow misses) into
// screenshots/panels/<name>.png under the working directory, for a person
// to look at. False when nothing could be written.
bool SaveScreenshot(HWND hwnd, const char* name);

// A panel whose messages go to the test's handler (after the conventions
// the test wants); it records its wrapper notifications.
class TEST_PANEL : public UWINMQ {
 public:
  std::function<void(HWND)> on_init;
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> on_message;
  std::vector<int> notices;  // control ids of wrapper notifications, in order
  int placement = -1;        // placement record used at the first show
  bool init_result = true;

  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  int CountNotices(int id) const;
};

// Runs template_id modally; steps run one by one from a timer inside the
// modal loop, each once the queue is idle; after the last the dialog ends
// with IDOK unless a step ended it.
INT_PTR RunModalScript(TEST_PANEL* panel, HINSTANCE module, int template_id, HWND parent,
                       std::vector<std::function<void(HWND)>> steps);

// Runs action (which may enter a modal loop of its own: a dialog, a popup
// menu, a message box) while a thread timer plays the steps one by one, each
// once the queue has stayed idle; steps left when the action returns are
// played afterwards. Returns how many steps ran.
size_t RunWithTimerSteps(const std::function<void()>& action, std::vector<std::function<void()>> steps);
// The popup menu on the screen (its window and its menu), or none.
HWND ShownMenuWindow();
HMENU ShownMenu();

// A controller for panel tests: initialised, keeping settings, with a host
// main window of its own at the given screen position.
struct TEST_CONTROLLER {
  DLMAIN controller;
  HWND main_window = nullptr;

  explicit TEST_CONTROLLER(int x = 100, int y = 80, bool save_settings = true);
  ~TEST_CONTROLLER();
};

HINSTANCE TestModule();
