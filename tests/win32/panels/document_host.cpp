/*
 * Connects a controller to the in-process reference host and adds input and modal-scripting
 * helpers for the panel tests. The constructor resets the host and fake UI, removes stored
 * settings, points g_target at the controller and routes the host's plugin_event through Event,
 * which dispatches to it. The destructor unhooks the fake-UI callbacks, ends the document, then
 * clears the hooks. RunScripted installs a SCRIPT_STATE in g_script that a thread timer advances
 * one step per idle spell of the input queue.
 */
#include "tests/win32/panels/document_host.h"

#include <string.h>

#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "host/keyvalue.h"
#include "mesh/obj.h"
#include "model/model.h"

namespace {

// Shared by the constructor, destructor and Event; while null, every event returns 0.
DLMAIN* g_target = nullptr;

int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  return g_target != nullptr ? DispatchEvent(g_target, doc, code, option) : 0;
}

}  // namespace

DOCUMENT_HOST::DOCUMENT_HOST() : controller(host.controller) {
  BindHostFunctions(RefHostLookup, nullptr);
  RefHostReset();
  FakeUi().Reset();
  // No settings of an earlier run.
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Zenta\\MQRigvane");
  RefHost().main_window = host.main_window;
  g_target = &controller;
  RefHost().plugin_event = Event;
  controller.Initialize();
}

DOCUMENT_HOST::~DOCUMENT_HOST() {
  // Cleared first so the end-of-document event sent below does not call into the fixture's panels.
  FakeUi().on_refresh = nullptr;
  FakeUi().on_drop_records = nullptr;
  FakeUi().on_empty_lists = nullptr;
  FakeUi().dialog = nullptr;
  // The document closes as the host closes it.
  Send(EV_END_DOCUMENT);
  // Cleared only after Send, since Event drops events once g_target is null.
  RefHost().plugin_event = nullptr;
  RefHost().main_window = nullptr;
  g_target = nullptr;
}

int DOCUMENT_HOST::Send(int code, void* option) { return Event(RefHost().document, code, option); }

void DOCUMENT_HOST::OpenAndActivate(int mode) {
  RefHostNewDocumentEvent();
  int on = 1;
  Send(EV_ACTIVATE, &on);
  controller.SetMode(mode);
}

void DOCUMENT_HOST::Undo(int state) {
  // The option list ends with a null pair.
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  Send(EV_UNDO, option);
}

RH_OBJECT* DOCUMENT_HOST::AddStrip(const char* name, int quads) {
  RH_OBJECT* o = RefHost().document->AddObject(name);
  // quads + 1 columns of two vertices: 2i at (i, 0, 0), 2i + 1 at (i, 1, 0); 4 quads make 10
  // vertices.
  for (int i = 0; i <= quads; ++i) {
    o->AddVertex(MQPoint{static_cast<float>(i), 0, 0});
    o->AddVertex(MQPoint{static_cast<float>(i), 1, 0});
  }
  // Face i runs 2i, 2i + 2, 2i + 3, 2i + 1 round its quad: face 0 is {0, 2, 3, 1}.
  for (int i = 0; i < quads; ++i) o->AddFace({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  return o;
}

DL_OBJ* DOCUMENT_HOST::MakeCurrent(int host_index) {
  RefHost().document->current_object = host_index;
  // Null when no model is open.
  if (controller.model == nullptr) return nullptr;
  controller.model->SelectCurrentObject();
  return controller.model->current_object;
}

// ---- input

namespace {

INPUT MouseAt(int x, int y) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // The system maps back with x * w / 65536 rounded down: rounding up here
  // lands on the pixel asked for.
  in.mi.dx = (x * 65536 + w - 1) / w;
  // For example, with h = 1080 and y = 50: (3276800 + 1079) / 1080 = 3035, mapped back as 3035 *
  // 1080 / 65536 = 50.01, so pixel 50.
  in.mi.dy = (y * 65536 + h - 1) / h;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

// Without MOUSEEVENTF_MOVE the pointer stays where the last MouseAt put it.
INPUT Button(DWORD flags, DWORD data = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  return in;
}

}  // namespace

void DoubleClickAt(int x, int y) {
  INPUT in[] = {MouseAt(x, y), Button(MOUSEEVENTF_LEFTDOWN), Button(MOUSEEVENTF_LEFTUP),
                Button(MOUSEEVENTF_LEFTDOWN), Button(MOUSEEVENTF_LEFTUP)};
  SendInput(5, in, sizeof(INPUT));
}

void RightDrag(int x0, int y0, int x1, int y1) {
  // A move through the midpoint, so the drag does not jump straight to its end.
  INPUT in[] = {MouseAt(x0, y0), Button(MOUSEEVENTF_RIGHTDOWN), MouseAt((x0 + x1) / 2, (y0 + y1) / 2),
                MouseAt(x1, y1), Button(MOUSEEVENTF_RIGHTUP)};
  SendInput(5, in, sizeof(INPUT));
}

void WheelAt(int x, int y, int notches) {
  std::vector<INPUT> in;
  in.push_back(MouseAt(x, y));
  // One WHEEL_DELTA event per notch; zero notches sends only the move.
  int n = notches < 0 ? -notches : notches;
  for (int i = 0; i < n; ++i)
    in.push_back(Button(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA)));
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void ClickDialogItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  POINT c = CentreOf(control);
  ClickAt(c.x, c.y);
}

COLORREF ScreenPixel(int x, int y) {
  // Finishes this thread's pending GDI drawing before the pixel is read.
  GdiFlush();
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

namespace {

BOOL CALLBACK FindModal(HWND hwnd, LPARAM out) {
  char cls[32];
  // A visible, enabled, top-level window of the standard dialog class.
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) == 0 &&
      GetClassNameA(hwnd, cls, sizeof cls) > 0 && strcmp(cls, "#32770") == 0) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

struct SCRIPT_STATE {
  // next indexes the step to run; idle counts idle ticks; after counts ticks once every step has
  // run.
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int idle = 0;
  int after = 0;
  bool busy = false;
};

SCRIPT_STATE* g_script = nullptr;

// Injected input reaches the queue a little after SendInput returns: a step
// runs only after the queue has stayed idle for a few ticks.
const int kIdleTicks = 3;
// About a second after the last step, a modal window still open is cancelled.
const int kGraceTicks = 50;

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  SCRIPT_STATE* s = g_script;
  // A step may open its own loop in which this timer fires again; busy keeps steps from nesting.
  if (s == nullptr || s->busy) return;
  if (!QueueIdle()) {
    s->idle = 0;
    return;
  }
  if (++s->idle < kIdleTicks) return;
  s->idle = 0;
  if (s->next < s->steps.size()) {
    s->busy = true;
    s->steps[s->next++]();
    s->busy = false;
    return;
  }
  if (++s->after < kGraceTicks) return;
  s->after = 0;
  HWND dialog = ModalInFront();
  // With no dialog in front, a menu loop is ended instead.
  if (dialog != nullptr) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  else EndMenu();
}

}  // namespace

HWND ModalInFront() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool RunScripted(const std::function<void()>& action, std::vector<std::function<void()>> steps) {
  SCRIPT_STATE state;
  state.steps = std::move(steps);
  // The outer script is restored afterwards, so scripts may nest.
  SCRIPT_STATE* outer = g_script;
  g_script = &state;
  // A thread timer of 20 ms, dispatched by any message loop on this thread, modal ones included;
  // 50 ticks make about a second.
  UINT_PTR timer = SetTimer(nullptr, 0, 20, ScriptTick);
  action();
  // Steps meant for after the modal window closed.
  DWORD start = GetTickCount();
  while (state.next < state.steps.size() && GetTickCount() - start < 5000) PumpMessages(20);
  KillTimer(nullptr, timer);
  g_script = outer;
  PumpMessages();
  // True only when every step ran.
  return state.next == state.steps.size();
}
