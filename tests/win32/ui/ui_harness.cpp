/*
 * Test helpers that drive real dialogs. Keyboard and mouse events are injected with SendInput,
 * then made to land by pumping the thread's queue until QueueIdle sees nothing but timers waiting.
 * Scripted steps run from a timer inside a modal loop, each only after the queue has stayed idle
 * for kIdleTicks ticks, so every step meets the previous step's input already handled. TEST_PANEL
 * hands each message to the test's on_message first and falls back to its own handling when that
 * returns 0. RunModalScript swaps on_message for one modal run and restores it afterwards.
 * TEST_CONTROLLER supplies a host main window, registered as the modal main window while it lives.
 */
#include "tests/win32/ui/ui_harness.h"

#include <string.h>

#include <string>

#include "refhost/png.h"
#include "ui/modal.h"
#include "ui/uwinpos.h"

// The running executable's own module, found by GetModuleHandleA with null.
HINSTANCE TestModule() { return GetModuleHandleA(nullptr); }

// The high word of GetQueueStatus lists the kinds of message now in the queue. With input, posted,
// paint and sent messages masked, 0 means only other kinds, such as timers, remain.
bool QueueIdle() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE)) == 0; }

// Dispatches everything waiting, then returns once min_ms has passed and the queue is idle. Five
// seconds is a hard stop, so a queue that never settles cannot hang a test. The 5 ms sleep gives
// injected input time to arrive.
void PumpMessages(int min_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    // The elapsed time is an unsigned DWORD subtraction before the cast, so it stays correct when
    // the tick count wraps.
    if (static_cast<int>(GetTickCount() - start) >= min_ms && QueueIdle()) return;
    if (static_cast<int>(GetTickCount() - start) > 5000) return;
    Sleep(5);
  }
}

namespace {

INPUT Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

}  // namespace

// Presses Ctrl, Shift and Alt in that order, then the key down and up, then releases the modifiers
// in reverse. All events go in one SendInput call, so no other input lands between them.
void PressKey(WORD vk, bool ctrl, bool shift, bool alt) {
  std::vector<INPUT> in;
  if (ctrl) in.push_back(Key(VK_CONTROL, false));
  if (shift) in.push_back(Key(VK_SHIFT, false));
  if (alt) in.push_back(Key(VK_MENU, false));
  in.push_back(Key(vk, false));
  in.push_back(Key(vk, true));
  if (alt) in.push_back(Key(VK_MENU, true));
  if (shift) in.push_back(Key(VK_SHIFT, true));
  if (ctrl) in.push_back(Key(VK_CONTROL, true));
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Each character becomes a Unicode key event, down then up, carrying the character in wScan. The
// byte is read as unsigned, so values above 127 give code points 128..255 rather than negative
// ones.
void TypeText(const char* ascii) {
  std::vector<INPUT> in;
  for (const char* p = ascii; *p != '\0'; ++p) {
    for (int up = 0; up < 2; ++up) {
      INPUT i = {};
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(*p));
      i.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      in.push_back(i);
    }
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Absolute coordinates are scaled to 0..65535 across the primary screen, and adding half the width
// rounds to nearest. For example, x = 400 on a 1024-wide screen gives (26214400 + 512) / 1024 =
// 25600. Move, press and release go in one call.
void ClickAt(int screen_x, int screen_y, bool right) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3] = {};
  in[0].type = INPUT_MOUSE;
  in[0].mi.dx = (screen_x * 65536 + w / 2) / w;
  in[0].mi.dy = (screen_y * 65536 + h / 2) / h;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].type = INPUT_MOUSE;
  in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  in[2].type = INPUT_MOUSE;
  in[2].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(3, in, sizeof(INPUT));
}

namespace {

INPUT MouseInput(DWORD flags, int screen_x, int screen_y) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = (screen_x * 65536 + w / 2) / w;
  in.mi.dy = (screen_y * 65536 + h / 2) / h;
  in.mi.dwFlags = flags;
  return in;
}

}  // namespace

void PointerTo(int screen_x, int screen_y) {
  INPUT in = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen_x, screen_y);
  SendInput(1, &in, sizeof(INPUT));
}

// A press or release only. The event has no MOUSEEVENTF_MOVE flag, so it happens wherever the
// pointer already is.
void PointerButton(bool down, bool right) {
  DWORD flags = right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                      : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
  INPUT in = MouseInput(flags, 0, 0);
  in.mi.dx = in.mi.dy = 0;
  SendInput(1, &in, sizeof(INPUT));
}

namespace {

// Carries the owner into the enumeration and the first match out, through EnumThreadWindows'
// lparam.
struct OWNED_SEARCH {
  HWND owner;
  HWND found;
};

// Returning FALSE stops the enumeration at the first visible window owned by s->owner.
BOOL CALLBACK FindOwned(HWND hwnd, LPARAM lparam) {
  OWNED_SEARCH* s = reinterpret_cast<OWNED_SEARCH*>(lparam);
  if (GetWindow(hwnd, GW_OWNER) != s->owner || !IsWindowVisible(hwnd)) return TRUE;
  s->found = hwnd;
  return FALSE;
}

}  // namespace

// Only windows of the calling thread are searched; found stays null when none matches.
HWND FindOwnedPopup(HWND owner) {
  OWNED_SEARCH s = {owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindOwned, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

COLORREF ScreenColourAt(int screen_x, int screen_y) {
  // Drawing that GDI has batched on this thread is flushed to the screen before the pixel is read.
  GdiFlush();
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, screen_x, screen_y);
  ReleaseDC(nullptr, screen);
  return c;
}

POINT CentreOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Activates the top-level ancestor before focusing the window itself. The pump then handles the
// activation and focus messages before the caller sends input.
void FocusWindow(HWND hwnd) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  SetForegroundWindow(top);
  SetActiveWindow(top);
  SetFocus(hwnd);
  PumpMessages();
}

// Repaints the window and all its children at once, copies its screen rectangle into a bitmap and
// reads it back as top-down 32-bit rows. The pixels are reordered to RGB and written as PNG.
// Returns false for an empty rectangle or when fewer than h rows are read.
bool SaveScreenshot(HWND hwnd, const char* name) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  PumpMessages(50);
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // The bitmap is selected out of the memory DC before GetDIBits, which requires that the bitmap
  // not be selected into a device context.
  SelectObject(memory, old);
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = -h;  // top row first
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::vector<BYTE> bgra(static_cast<size_t>(w) * h * 4);
  int lines = GetDIBits(memory, bitmap, 0, h, bgra.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (lines != h) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  // Each source pixel is four bytes, blue, green, red and unused, so RGB takes bytes 2, 1 and 0.
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  // Creating a folder that already exists fails, and that failure is ignored. The parent folder is
  // made before the child.
  CreateDirectoryA("screenshots", nullptr);
  CreateDirectoryA("screenshots\\panels", nullptr);
  std::string path = std::string("screenshots\\panels\\") + name + ".png";
  return WritePng(path.c_str(), rgb.data(), w, h);
}

// A nonzero result from on_message is final. A 0 result falls through to the defaults below, so a
// handler cannot answer 0 as handled. IDOK and IDCANCEL end the dialog only during a modal run;
// outside one, WM_CLOSE goes to HideOnClose.
LRESULT TEST_PANEL::PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (on_message) {
    LRESULT r = on_message(hwnd, message, wparam, lparam);
    if (r != 0) return r;
  }
  switch (message) {
    case WM_INITDIALOG:
      if (on_init) on_init(hwnd);
      // TRUE lets the dialog manager give focus to the first control; FALSE leaves focus to
      // whatever on_init set.
      return init_result ? TRUE : FALSE;
    case WM_COMMAND:
      if (IsWrapperNotice(wparam, lparam)) notices.push_back(LOWORD(wparam));
      if (modal != nullptr && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndModal(LOWORD(wparam));
        return 1;
      }
      return 0;
    case WM_SHOWWINDOW:
      if (TakeFirstShow() && placement >= 0) PlaceBy(placement);
      return 0;
    case WM_MOVE:
      if (placement >= 0) RecordIfSaving(placement);
      return 0;
    case WM_CLOSE:
      if (modal != nullptr) {
        EndModal(IDCANCEL);
        return 1;
      }
      return HideOnClose();
    default:
      return 0;
  }
}

// The number of times id appears in notices, 0 when it never does.
int TEST_PANEL::CountNotices(int id) const {
  int n = 0;
  for (int i : notices) n += i == id ? 1 : 0;
  return n;
}

namespace {

// The state of one RunModalScript run: the steps and the index of the next, the count of idle
// ticks in a row, and inner, the on_message the panel had before the run.
struct MODAL_SCRIPT {
  TEST_PANEL* panel;
  std::vector<std::function<void(HWND)>> steps;
  size_t next = 0;
  int idle_ticks = 0;
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> inner;
};

// Injected input reaches the queue a little after SendInput returns: a step
// runs only after the queue has stayed idle for a few ticks.
const int kIdleTicks = 3;

// The id of the script's timer on the dialog window. WM_TIMER messages for any other id go on to
// inner.
const UINT_PTR kScriptTimer = 0x5C;

}  // namespace

// The script lives in this frame, and the wrapper captures it by reference. That holds because
// CreateModal returns only after the dialog has ended. A step needs three idle ticks in a row,
// about 60 ms at the 20 ms period, and any busy tick resets the count.
INT_PTR RunModalScript(TEST_PANEL* panel, HINSTANCE module, int template_id, HWND parent,
                       std::vector<std::function<void(HWND)>> steps) {
  MODAL_SCRIPT script{panel, std::move(steps), 0, 0, panel->on_message};
  panel->on_message = [&script](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    // The timer starts at WM_INITDIALOG and the message still goes on to inner, so the test's own
    // initialisation runs as usual.
    if (message == WM_INITDIALOG) SetTimer(hwnd, kScriptTimer, 20, nullptr);
    if (message == WM_TIMER && wparam == kScriptTimer) {
      if (!QueueIdle()) {
        script.idle_ticks = 0;
        // Returning 1 keeps the script's timer from reaching inner and the panel's defaults.
        return 1;
      }
      if (++script.idle_ticks < kIdleTicks) return 1;
      script.idle_ticks = 0;
      if (script.next < script.steps.size()) {
        script.steps[script.next++](hwnd);
      } else {
        KillTimer(hwnd, kScriptTimer);
        // The dialog ends only after three more idle ticks, so the last step's effects are handled
        // before CreateModal returns.
        script.panel->EndModal(IDOK);
      }
      return 1;
    }
    return script.inner ? script.inner(hwnd, message, wparam, lparam) : 0;
  };
  INT_PTR code = panel->CreateModal(module, template_id, parent);
  // The handler from before the run is restored, so later messages no longer reach the script,
  // which dies with this frame.
  panel->on_message = script.inner;
  return code;
}

namespace {

struct TIMER_STEPS {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int idle_ticks = 0;
  bool running = false;
};

// A thread timer callback gets no pointer of its own, so it reaches the current script through
// this global. RunWithTimerSteps saves and restores the outer value, so nested runs each play
// their own steps.
TIMER_STEPS* g_timer_steps = nullptr;

void CALLBACK TimerStep(HWND, UINT, UINT_PTR, DWORD) {
  TIMER_STEPS* s = g_timer_steps;
  if (s == nullptr || s->running || s->next >= s->steps.size()) return;
  if (!QueueIdle()) {
    s->idle_ticks = 0;
    return;
  }
  if (++s->idle_ticks < kIdleTicks) return;
  s->idle_ticks = 0;
  // A step may enter a modal loop that dispatches this timer again.
  s->running = true;
  // If the step enters a menu or dialog loop that dispatches this timer again, the nested calls
  // return at once instead of starting the next step inside this one.
  s->steps[s->next++]();
  s->running = false;
}

}  // namespace

// A thread timer with no window fires in any modal loop on this thread, including the ones action
// enters. Afterwards the function pumps in 20 ms rounds until every step has run or 5 s have
// passed. It returns next, the number of steps started.
size_t RunWithTimerSteps(const std::function<void()>& action, std::vector<std::function<void()>> steps) {
  TIMER_STEPS script;
  script.steps = std::move(steps);
  TIMER_STEPS* outer = g_timer_steps;
  g_timer_steps = &script;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, TimerStep);
  action();
  DWORD start = GetTickCount();
  while (script.next < script.steps.size() && GetTickCount() - start < 5000) PumpMessages(20);
  KillTimer(nullptr, timer);
  g_timer_steps = outer;
  return script.next;
}

namespace {

BOOL CALLBACK FindMenuWindow(HWND hwnd, LPARAM lparam) {
  char name[16] = "";
  GetClassNameA(hwnd, name, sizeof name);
  // #32768 is the system class of popup menu windows; only a visible one counts.
  if (strcmp(name, "#32768") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(lparam) = hwnd;
  return FALSE;
}

}  // namespace

// This thread's windows are searched first, then all top-level windows, for a menu that another
// thread is tracking. Returns null when none is shown.
HWND ShownMenuWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&found));
  if (found == nullptr) EnumWindows(FindMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

HMENU ShownMenu() {
  HWND w = ShownMenuWindow();
  // MN_GETHMENU asks a menu window for the menu it is showing.
  return w != nullptr ? reinterpret_cast<HMENU>(SendMessageA(w, MN_GETHMENU, 0, 0)) : nullptr;
}

namespace {

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

// A second RegisterClassA call for the same class fails, but creation still uses the class that is
// already registered. The 600x400 host window is given to the controller and to
// SetModalMainWindow.
TEST_CONTROLLER::TEST_CONTROLLER(int x, int y, bool save_settings) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = TestModule();
  wc.lpszClassName = "RigvaneTestMain";
  RegisterClassA(&wc);
  main_window = CreateWindowExA(0, wc.lpszClassName, "test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 600, 400,
                                nullptr, nullptr, TestModule(), nullptr);
  controller.main_window = main_window;
  controller.save_settings = save_settings ? TRUE : FALSE;
  SetModalMainWindow(main_window);
  PumpMessages();
}

// The modal main window is cleared before its window is destroyed. The pump, with no minimum wait,
// handles the destroy messages.
TEST_CONTROLLER::~TEST_CONTROLLER() {
  SetModalMainWindow(nullptr);
  DestroyWindow(main_window);
  PumpMessages(0);
}
