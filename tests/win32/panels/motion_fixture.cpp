/*
 * Test helpers and a gtest fixture for the motion panels. Mouse and keyboard input is sent through
 * SendInput and the pointer helpers, and dialogs and menus are found and clicked on the current
 * thread. MODAL_STEPS runs scripted steps from a thread timer, through the static g_script, so
 * only one script can run at a time. SetUp binds the reference host, routes the fake UI's refresh,
 * drop and stop calls to whichever real panels exist, builds a quad strip and switches to motion
 * mode. Panels are created afterwards, and TearDown destroys them before the document ends.
 */
#include "tests/win32/panels/motion_fixture.h"

#include <stdlib.h>
#include <string.h>

#include "anim/motbone.h"
#include "anim/motion.h"
#include "base/log.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "model/bone.h"
#include "model/model.h"

namespace motion_panels {

// ---- input

namespace {

// Last point given to MouseMoveTo; MouseButton measures the double-click distance from it.
POINT g_mouse = {0, 0};

}  // namespace

void MouseMoveTo(int x, int y) {
  PointerTo(x, y);
  g_mouse = {x, y};
}

void MouseButton(bool down) {
  static POINT last = {-1000, -1000};
  static DWORD last_time = 0;
  if (down) {
    DWORD wait = GetDoubleClickTime() + 50;
    DWORD since = GetTickCount() - last_time;
    // DWORD subtraction keeps since right across a tick wrap. With a 500 ms double-click time,
    // wait is 550; a press 200 ms after the last one, in the same spot, sleeps 350 ms.
    if (abs(g_mouse.x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        abs(g_mouse.y - last.y) <= GetSystemMetrics(SM_CYDOUBLECLK) && since < wait)
      Sleep(wait - since);
    last = g_mouse;
    last_time = GetTickCount();
  }
  PointerButton(down);
}

void DoubleClickAt(int x, int y) {
  MouseMoveTo(x, y);
  // Down, up, down, up: even indexes press, odd ones release. All four go in one SendInput call,
  // with no MouseButton pause between them.
  INPUT in[4] = {};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  }
  SendInput(4, in, sizeof(INPUT));
}

void HoldKey(WORD vk, bool down) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}

// ---- scripted modal loops

namespace {

MODAL_STEPS* g_script = nullptr;

// Posts WM_CLOSE to every visible window of the standard dialog class "#32770"; returning TRUE
// keeps the enumeration going.
BOOL CALLBACK CloseDialog(HWND hwnd, LPARAM) {
  char cls[32];
  if (IsWindowVisible(hwnd) && GetClassNameA(hwnd, cls, sizeof cls) > 0 && strcmp(cls, "#32770") == 0)
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

MODAL_STEPS::MODAL_STEPS(std::vector<std::function<bool()>> steps, int timeout_ms)
    : steps_(std::move(steps)), start_(GetTickCount()), timeout_ms_(timeout_ms) {
  g_script = this;
  // A thread timer with no window posts WM_TIMER to the thread queue, so whichever loop dispatches
  // it, including a modal one, calls Tick about every 20 ms.
  timer_ = SetTimer(nullptr, 0, 20, Tick);
}

MODAL_STEPS::~MODAL_STEPS() {
  // Clearing g_script makes a WM_TIMER still queued for this timer a no-op in Tick.
  KillTimer(nullptr, timer_);
  g_script = nullptr;
}

void CALLBACK MODAL_STEPS::Tick(HWND, UINT, UINT_PTR, DWORD) {
  MODAL_STEPS* s = g_script;
  if (s == nullptr || s->Done()) return;
  if (static_cast<int>(GetTickCount() - s->start_) > s->timeout_ms_) {
    s->next_ = s->steps_.size() + 1;  // not Done: the test sees it failed
    // Closing the open menu and the thread's dialogs makes their modal loops return, so the test's
    // pump loop ends.
    EndMenu();
    EnumThreadWindows(GetCurrentThreadId(), CloseDialog, 0);
    return;
  }
  // Injected input reaches the queue a little after SendInput returns.
  if (!QueueIdle()) {
    s->idle_ = 0;
    return;
  }
  // A step runs only after three idle ticks in a row, about 60 ms; any busy tick sets the count
  // back to zero.
  if (++s->idle_ < 3) return;
  s->idle_ = 0;
  // A step that pumps messages can receive Tick again; this guard keeps it from re-entering
  // itself.
  if (s->running_) return;
  s->running_ = true;
  size_t at = s->next_;
  // A step that returns false keeps next_, so the same step is retried on a later idle tick.
  if (s->steps_[at]()) s->next_ = at + 1;
  s->running_ = false;
}

namespace {

struct FIND_DIALOG {
  const char* caption;
  HWND found;
};

BOOL CALLBACK FindDialogProc(HWND hwnd, LPARAM data) {
  FIND_DIALOG* f = reinterpret_cast<FIND_DIALOG*>(data);
  char cls[32], text[256];
  if (!IsWindowVisible(hwnd) || GetClassNameA(hwnd, cls, sizeof cls) == 0 || strcmp(cls, "#32770") != 0) return TRUE;
  GetWindowTextA(hwnd, text, sizeof text);
  if (strcmp(text, f->caption) != 0) return TRUE;
  f->found = hwnd;
  // FALSE stops the enumeration at the first match.
  return FALSE;
}

}  // namespace

HWND FindDialog(const char* caption) {
  FIND_DIALOG f = {caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

bool ControlEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

std::string ControlText(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  // A spinner's container holds the edit that shows the text.
  HWND edit = c != nullptr ? FindWindowExA(c, nullptr, "Edit", nullptr) : nullptr;
  // Text longer than the buffer is cut off; a missing control gives an empty string.
  char text[1024] = "";
  GetWindowTextA(edit != nullptr ? edit : c, text, sizeof text);
  return text;
}

void ClickControl(HWND dialog, int id) {
  POINT p = CentreOf(GetDlgItem(dialog, id));
  ClickAt(p.x, p.y);
}

// Searches only the top level of the shown menu. A false result (no menu, no such item, no rect)
// lets a MODAL_STEPS step retry later.
bool ChooseMenuItem(int command) {
  HMENU menu = ShownMenu();
  if (menu == nullptr) return false;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    if (GetMenuItemID(menu, i) != static_cast<UINT>(command)) continue;
    RECT r;
    if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r)) return false;
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  }
  return false;
}

}  // namespace motion_panels

// ---- the fixture

DLMAIN* MotionPanelsTest::target = nullptr;

int MQAPI MotionPanelsTest::Event(MQDocument doc, int code, void* option) {
  // The scope is held for the whole dispatch, as for an event from the host.
  HOST_EVENT_SCOPE scope;
  return DispatchEvent(target, doc, code, option);
}

namespace {

// context must be the fixture's lines vector; each logged line is copied in.
void CollectLine(const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(line); }

}  // namespace

void MotionPanelsTest::SetUp() {
  // The prefix keeps the registry between runs: the plug-in starts from
  // its defaults (enabled, no placements).
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zenta\\MQRigvane");
  ASSERT_TRUE(BindHostFunctions(RefHostLookup, nullptr));
  RefHostReset();
  FakeUi().Reset();
  // What the controller refreshes, drops or empties reaches the real panels
  // at once, as the plug-in's panel set hands it on.
  FakeUi().on_refresh = [this](int panel) {
    if (panel == PANEL_TRACK && track) track->Refresh();
    if (panel == PANEL_MOTLIST && motlist) motlist->Refresh();
  };
  FakeUi().on_drop_records = [this] {
    if (track) track->DropRecords();
    if (motlist) motlist->Empty();
  };
  FakeUi().on_empty_lists = [this] {
    if (motlist) motlist->Empty();
  };
  FakeUi().on_stop_playback = [this] {
    if (track) track->StopTimer();
  };
  host.reset(new TEST_CONTROLLER(700, 600));
  target = &host->controller;
  RefHost().plugin_event = Event;
  RefHost().main_window = host->main_window;
  SetLogSink(CollectLine, &lines);
  // The controller is initialised before the document gets its mesh; the new-document event then
  // lets it see the object.
  Event(RefHost().document, EV_INITIALIZE, nullptr);
  // A strip of quads for the bones to deform.
  RH_OBJECT* o = RefHost().document->AddObject("skin");
  // 9 rows of 2 vertices make 18, from y = 0 to 8.
  for (int i = 0; i <= 8; ++i) {
    o->AddVertex(MQPoint{0, static_cast<float>(i), 0});
    o->AddVertex(MQPoint{1, static_cast<float>(i), 0});
  }
  // Quad i joins rows i and i+1: for i = 0 it is 0, 2, 3, 1.
  for (int i = 0; i < 8; ++i) o->AddFace({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  RefHostNewDocumentEvent();
  int on = 1;
  Event(RefHost().document, EV_ACTIVATE, &on);
  C().SetMode(MODE_MOTION);
  ASSERT_NE(M(), nullptr);
  ASSERT_NE(Motion(), nullptr);
}

void MotionPanelsTest::TearDown() {
  // The panels go first, so that no panel outlives the controller it was created with;
  // PumpMessages(0) then drains the messages their destruction left.
  track.reset();
  motlist.reset();
  PumpMessages(0);
  Event(RefHost().document, EV_END_DOCUMENT, nullptr);
  SetLogSink(nullptr, nullptr);
  host.reset();
  FakeUi().Reset();
  RefHost().plugin_event = nullptr;
  RefHost().main_window = nullptr;
  target = nullptr;
}

DL_MOT* MotionPanelsTest::Motion() { return M() != nullptr ? M()->current_motion : nullptr; }

void MotionPanelsTest::Undo(int state) {
  // A null-terminated key list; the pointer to state is valid only during the call.
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  Event(RefHost().document, EV_UNDO, option);
}

bool MotionPanelsTest::Logged(const std::string& text) const {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void MotionPanelsTest::Pump(int min_ms) { PumpMessages(min_ms); }

void MotionPanelsTest::CreateTimeline(int x, int y, int draw_width) {
  track.reset(new DLP_TRACK());
  ASSERT_TRUE(track->Create(&C(), TestModule(), host->main_window));
  ShowWindow(track->window, SW_SHOWNOACTIVATE);
  Pump();
  // Moved, and widened until the strip has the width asked for.
  RECT outer, draw;
  GetWindowRect(track->window, &outer);
  GetClientRect(track->draw.window, &draw);
  // Adds the shortfall of the draw area to the outer width. For example, outer 500 and client 380
  // with 402 asked for give 522.
  int width = outer.right - outer.left + draw_width - draw.right;
  SetWindowPos(track->window, nullptr, x, y, width, outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  FocusWindow(track->window);
}

void MotionPanelsTest::CreateMotionList(int x, int y) {
  motlist.reset(new DLP_MOTLIST());
  ASSERT_TRUE(motlist->Create(&C(), TestModule(), host->main_window));
  ShowWindow(motlist->window, SW_SHOWNOACTIVATE);
  Pump();
  SetWindowPos(motlist->window, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  Pump();
}

DL_BONE* MotionPanelsTest::AddKeyedBone(DL_BONE* parent, const char* name, const std::vector<int>& frames) {
  // A child starts at its parent's target height, so a chain stacks upward in steps of 2.
  float base = parent != nullptr ? parent->target.y : 0.0f;
  DL_BONE* b = M()->CreateBone(parent, false, parent != nullptr, name, VEC3(0.5f, base, 0), VEC3(0.5f, base + 2, 0),
                               VEC3(1.5f, base, 0));
  for (int f : frames) {
    // Frame f keys translation x = f * 0.01 and a rotation of f * 0.01 about x; frame 10 gives x =
    // 0.1.
    b->tracks.current->trs.SetKey(static_cast<float>(f), DL_VALUE::Vec3(VEC3(f * 0.01f, 0, 0)));
    b->tracks.current->rot.SetKey(static_cast<float>(f),
                                  DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
  }
  return b;
}

POINT MotionPanelsTest::DrawPoint(int x, int y) {
  POINT p = {x, y};
  ClientToScreen(track->draw.window, &p);
  return p;
}

// One pixel right of the scale's x for the frame.
int MotionPanelsTest::MarkX(float f) { return track->draw.Scale().XOf(f) + 1; }

void MotionPanelsTest::ClickStrip(int id) {
  POINT p = CentreOf(StripControl(id));
  ClickAt(p.x, p.y);
  Pump();
}

void MotionPanelsTest::ClickMotionList(int id) {
  POINT p = CentreOf(GetDlgItem(motlist->window, id));
  ClickAt(p.x, p.y);
  Pump();
}
