/*
 * Sets up panel tests on a real controller. `PANEL_HOST` binds the host function table to the
 * reference host, resets that host and the fake UI, and sends the host's plug-in events to its
 * controller through the file-level `g_target`; it also collects log lines. The free helpers build
 * keyboard and mouse input for `SendInput`. `RunScript` runs test steps from a thread timer, so
 * they also run inside a modal dialog's or a menu's own loop, and `WaitFor` lets a step repeat
 * until a condition holds. Because `g_target` and the log sink are global, a second live
 * `PANEL_HOST` would take both over.
 */
#include "tests/win32/panels/panel_fixture.h"

#include <stdio.h>
#include <string.h>

#include "base/log.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "model/bone.h"
#include "model/model.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"

namespace {

DLMAIN* g_target = nullptr;

// The host calls this for document events, and `Undo` calls it directly, so a test's undo goes the
// same way as one from the host.
int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  return DispatchEvent(g_target, doc, code, option);
}

// `context` is the vector given to `SetLogSink`, here `PANEL_HOST::log`.
void CollectLog(const char* line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

}  // namespace

// The host table is bound and reset first. `g_target` and `plugin_event` are set before
// `RefHostNewDocumentEvent`, so that event reaches an initialised controller in the select mode.
// The fake UI callbacks read `on_refresh` and `on_drop` at call time, so a test may set them
// later.
PANEL_HOST::PANEL_HOST() {
  BindHostFunctions(RefHostLookup, nullptr);
  RefHostReset();
  FakeUi().Reset();
  FakeUi().on_refresh = [this](int panel) {
    if (on_refresh) on_refresh(panel);
  };
  FakeUi().on_drop_records = [this] {
    if (on_drop) on_drop();
  };
  g_target = &host.controller;
  RefHost().plugin_event = Event;
  RefHost().main_window = host.main_window;
  SetLogSink(CollectLog, &log);
  DLMAIN& c = host.controller;
  c.initialized = TRUE;
  c.mode = MODE_SELECT;
  RefHostNewDocumentEvent();
  // Active in the select mode, the bone list shown.
  c.active = TRUE;
  for (int p = 0; p <= PANEL_SET_COUNT; ++p) FakeUi().exists[p] = true;
  c.panel_visible[PANEL_COMMAND] = TRUE;
  c.panel_visible[PANEL_BONELIST] = TRUE;
}

PANEL_HOST::~PANEL_HOST() {
  // The sink is unhooked first because `log` is destroyed with this object.
  SetLogSink(nullptr, nullptr);
  FakeUi().Reset();
  RefHost().plugin_event = nullptr;
  g_target = nullptr;
}

DL_BONE* PANEL_HOST::AddBone(DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target) {
  // The roll comes from `DefaultRoll` of the two points.
  return model()->CreateBone(parent, false, false, name, pivot, target, DefaultRoll(pivot, target));
}

// Chain 0 is c0_0..c0_29 from the top, and c1_0 hangs from c0_4, c2_0 from c1_4, and so on; chain
// 10 starts a new top. Depth of ck_0 within a group is 5k, so c9_29 sits at depth 45 + 29 = 74.
void PANEL_HOST::AddDeepRig() {
  DL_BONE* anchor = nullptr;
  char name[32];
  for (int chain = 0; chain < 100; ++chain) {
    DL_BONE* parent = chain % 10 == 0 ? nullptr : anchor;
    for (int i = 0; i < 30; ++i) {
      snprintf(name, sizeof name, "c%d_%d", chain, i);
      parent = AddBone(parent, name, VEC3(0, static_cast<float>(i), 0), VEC3(0, i + 1.0f, 0));
      if (i == 4) anchor = parent;
    }
  }
}

DL_BONE* PANEL_HOST::Bone(const char* name) { return model() != nullptr ? model()->FindBoneByName(name) : nullptr; }

int PANEL_HOST::UndoStates() const { return RefHost().undo_state; }

void PANEL_HOST::Undo(int state) {
  // Null-terminated key list; the value points to `state`.
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  Event(RefHost().document, EV_UNDO, option);
}

bool PANEL_HOST::Logged(const std::string& text) const {
  for (const std::string& l : log)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// One dot per level of depth. The selection bits are masked out so that selecting changes nothing
// here, and a bone without a mirror shows 0. Lines beyond 511 bytes are cut.
std::string PANEL_HOST::Tree() {
  std::string s;
  if (model() == nullptr) return "(no model)";
  for (const DL_BONE* b = model()->first_bone; b != nullptr; b = b->NextInPreorder()) {
    char line[512];
    const DL_BONE* mirror = b->mirror.Get();
    snprintf(line, sizeof line, "%s%s #%d (%g %g %g)-(%g %g %g) roll(%g %g %g) range(%g %g) flags %x mirror %d\n",
             std::string(static_cast<size_t>(b->Depth()), '.').c_str(), b->name, b->id, b->pivot.x, b->pivot.y,
             b->pivot.z, b->target.x, b->target.y, b->target.z, b->roll.x, b->roll.y, b->roll.z,
             b->attach_range[0], b->attach_range[1], b->flags & ~static_cast<uint32_t>(BONE_ANY_SELECTION),
             mirror != nullptr ? mirror->id : 0);
    s += line;
  }
  return s;
}

// Names of the selected bones in preorder, separated by spaces; empty without a model.
std::string PANEL_HOST::Selected() {
  std::string s;
  if (model() == nullptr) return s;
  for (const DL_BONE* b = model()->first_bone; b != nullptr; b = b->NextInPreorder())
    if (b->HasFlag(BONE_SELECTED)) s += (s.empty() ? "" : " ") + std::string(b->name);
  return s;
}

namespace {

INPUT KeyInput(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// The default point {-1,-1} adds no move. Absolute points scale to 0..65535 with rounding, e.g. x
// = 960 on a 1920-wide screen gives (62914560 + 960) / 1920 = 32768.
INPUT MouseInput(DWORD flags, POINT at = POINT{-1, -1}) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (at.x >= 0) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (at.x * 65536 + w / 2) / w;
    in.mi.dy = (at.y * 65536 + h / 2) / h;
    in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  return in;
}

void Send(std::vector<INPUT>& in) { SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)); }

// Keys are released in the reverse order of their presses.
void Modifiers(std::vector<INPUT>* in, bool ctrl, bool shift, bool up) {
  if (!up) {
    if (ctrl) in->push_back(KeyInput(VK_CONTROL, false));
    if (shift) in->push_back(KeyInput(VK_SHIFT, false));
  } else {
    if (shift) in->push_back(KeyInput(VK_SHIFT, true));
    if (ctrl) in->push_back(KeyInput(VK_CONTROL, true));
  }
}

}  // namespace

// One `SendInput` call keeps other input from landing between the keys and the click.
void ClickWith(POINT at, bool ctrl, bool shift, bool right) {
  std::vector<INPUT> in;
  Modifiers(&in, ctrl, shift, false);
  in.push_back(MouseInput(0, at));
  in.push_back(MouseInput(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN));
  in.push_back(MouseInput(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP));
  Modifiers(&in, ctrl, shift, true);
  Send(in);
}

// Both clicks go out in one call at one point, so they fall within the double-click time and
// distance.
void DoubleClickAt(POINT at) {
  std::vector<INPUT> in;
  in.push_back(MouseInput(0, at));
  for (int i = 0; i < 2; ++i) {
    in.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
    in.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
  }
  Send(in);
}

void MouseDownAt(POINT at) {
  std::vector<INPUT> in = {MouseInput(0, at), MouseInput(MOUSEEVENTF_LEFTDOWN)};
  Send(in);
  PumpMessages();
}

void MouseMoveTo(POINT at) {
  std::vector<INPUT> in = {MouseInput(0, at)};
  Send(in);
  PumpMessages();
}

void MouseUp(bool ctrl, bool shift) {
  std::vector<INPUT> in;
  Modifiers(&in, ctrl, shift, false);
  in.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
  Modifiers(&in, ctrl, shift, true);
  Send(in);
  PumpMessages();
}

void DragFromTo(POINT from, POINT to, bool ctrl, bool shift) {
  // The press, moves in steps (each a message of its own), then the
  // release with the keys held.
  MouseDownAt(from);
  // Four moves on the way; from (0,0) to (100,40) they go to (25,10), (50,20), (75,30) and
  // (100,40).
  for (int i = 1; i <= 4; ++i) MouseMoveTo(POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
  MouseUp(ctrl, shift);
}

void WheelAt(POINT at, int delta) {
  std::vector<INPUT> in;
  in.push_back(MouseInput(0, at));
  INPUT w = MouseInput(MOUSEEVENTF_WHEEL);
  // A negative delta keeps its bits through the cast to DWORD, giving a backward turn.
  w.mi.mouseData = static_cast<DWORD>(delta);
  in.push_back(w);
  Send(in);
}

COLORREF ScreenPixel(POINT at) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, at.x, at.y);
  ReleaseDC(nullptr, dc);
  return c;
}

namespace {

struct SCRIPT {
  // `next` is the index of the step to run; `idle_ticks` counts consecutive idle ticks; `start`
  // and `timeout_ms` time the Escape fallback.
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int idle_ticks = 0;
  DWORD start = 0;
  int timeout_ms = 0;
};

// The running script; `RunScript` saves and restores the outer one, so nested scripts work.
SCRIPT* g_script = nullptr;

// Runs every 20 ms from whichever loop dispatches messages. A step needs three idle ticks in a
// row, about 60 ms, and any busy tick starts the count again.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  SCRIPT* s = g_script;
  if (s == nullptr) return;
  if (s->next >= s->steps.size()) {
    // A menu or dialog that the steps left open would hold the test for
    // ever: Escape closes it, and the script reports the timeout.
    if (static_cast<int>(GetTickCount() - s->start) > s->timeout_ms) PressKey(VK_ESCAPE);
    return;
  }
  if (!QueueIdle()) {
    s->idle_ticks = 0;
    return;
  }
  if (++s->idle_ticks < 3) return;
  s->idle_ticks = 0;
  // Taken before it runs: a step may start a loop in which the next runs.
  size_t i = s->next++;
  s->steps[i]();
}

}  // namespace

// `next` has already moved past this step when it runs, so lowering it makes the same step run
// again at the next idle tick.
std::function<void()> WaitFor(std::function<bool()> ready) {
  return [ready] {
    if (!ready() && g_script != nullptr) --g_script->next;
  };
}

bool RunScript(std::vector<std::function<void()>> steps, int timeout_ms) {
  SCRIPT script;
  script.steps = std::move(steps);
  script.start = GetTickCount();
  script.timeout_ms = timeout_ms;
  SCRIPT* outer = g_script;
  g_script = &script;
  // A timer with no window is a thread timer: any loop on this thread that dispatches its message
  // runs `ScriptTick`.
  UINT_PTR timer = SetTimer(nullptr, 0, 20, ScriptTick);
  DWORD start = GetTickCount();
  bool done = false;
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    // Success needs both all steps run and an idle queue; otherwise the loop ends only at the
    // timeout.
    if (script.next >= script.steps.size() && QueueIdle()) {
      done = true;
      break;
    }
    if (static_cast<int>(GetTickCount() - start) > timeout_ms) break;
    Sleep(5);
  }
  KillTimer(nullptr, timer);
  g_script = outer;
  // Clears whatever the last step left in the queue before the caller checks results.
  PumpMessages();
  return done;
}

void ChooseMenuItem(int downs) {
  for (int i = 0; i < downs; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
}

namespace {

BOOL CALLBACK FindPopup(HWND hwnd, LPARAM found) {
  char name[16] = "";
  GetClassNameA(hwnd, name, sizeof name);
  // "#32768" is the system class of popup menus; hidden ones are skipped.
  if (strcmp(name, "#32768") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

}  // namespace

namespace {

struct CAPTION_SEARCH {
  const char* caption;
  HWND found;
};

BOOL CALLBACK FindCaptioned(HWND hwnd, LPARAM search) {
  CAPTION_SEARCH* s = reinterpret_cast<CAPTION_SEARCH*>(search);
  char caption[256] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);
  // The caption must match exactly; only the first 255 characters are compared.
  if (strcmp(caption, s->caption) != 0) return TRUE;
  s->found = hwnd;
  return FALSE;
}

}  // namespace

HWND ThreadWindowCaptioned(const char* caption) {
  CAPTION_SEARCH s = {caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindCaptioned, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND OpenPopupMenu() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindPopup, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Returns false, leaving `*enabled` untouched, when no menu is open, no menu handle comes back, or
// no item has that command id.
bool OpenMenuItemEnabled(int command, bool* enabled) {
  HWND popup = OpenPopupMenu();
  if (popup == nullptr) return false;
  HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
  if (menu == nullptr) return false;
  UINT state = GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1)) return false;
  *enabled = (state & (MF_GRAYED | MF_DISABLED)) == 0;
  return true;
}
