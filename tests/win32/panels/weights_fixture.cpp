/*
 * Test helpers and the fixture behind the weight panel tests. A thread timer plays scripted key
 * presses while an action sits in a modal loop. Other helpers find dialogs by caption, inject
 * clicks and read painted pixels off the screen. The fixture binds the reference host and builds a
 * controller whose fake panel set forwards refreshes, drops and emptying to the three real panels.
 * Tests call SetUp, then OpenDocument, then build objects, then CreatePanels; TearDown disconnects
 * the fake UI and destroys the windows before deleting the host.
 */
#include "tests/win32/panels/weights_fixture.h"

#include <string.h>

#include "anim/bvh_import.h"
#include "base/umess.h"
#include "demo/humanoid.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "model/bone.h"
#include "resources/ids.h"
#include "tests/controller/fake_panels.h"
#include "ui/ureg.h"

// ---- input and screen helpers

namespace {

// Steps run in order, with next pointing at the one still to run. idle_ticks counts consecutive
// idle timer ticks, and running stops a step from starting another while it is inside a modal
// loop.
struct STEP_SCRIPT {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int idle_ticks = 0;
  bool running = false;
};

// The script the timer plays. RunWithSteps saves and restores the outer one, so nested calls play
// only the innermost script.
STEP_SCRIPT* g_script = nullptr;

// Injected input reaches the queue a little after SendInput returns: a step
// runs only once the queue has stayed idle for a few ticks.
const int kIdleTicks = 3;

// A busy queue resets the count. With a 20 ms timer and kIdleTicks of 3, a step runs on the third
// idle tick in a row, about 60 ms after input settles.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD) {
  STEP_SCRIPT* s = g_script;
  if (s == nullptr || s->running || s->next >= s->steps.size()) return;
  if (!QueueIdle()) {
    s->idle_ticks = 0;
    return;
  }
  if (++s->idle_ticks < kIdleTicks) return;
  s->idle_ticks = 0;
  // A step may itself enter a modal loop that dispatches this timer.
  s->running = true;
  s->steps[s->next++]();
  s->running = false;
}

}  // namespace

size_t RunWithSteps(const std::function<void()>& action, std::vector<std::function<void()>> steps) {
  STEP_SCRIPT script;
  script.steps = std::move(steps);
  STEP_SCRIPT* outer = g_script;
  g_script = &script;
  // A thread timer with no window, so any message loop on this thread dispatches it, including a
  // popup menu's or a dialog's modal loop.
  UINT_PTR timer = SetTimer(nullptr, 0, 20, StepTimer);
  action();
  // Steps meant for after the modal loop, if the action left one open.
  DWORD start = GetTickCount();
  while (script.next < script.steps.size() && GetTickCount() - start < 5000) PumpMessages(20);
  KillTimer(nullptr, timer);
  g_script = outer;
  // Counts steps run, even when the 5 s wait ran out; callers compare it with the number of steps
  // given.
  return script.next;
}

namespace {

struct FIND_DIALOG {
  const char* caption;
  HWND found;
};

// "#32770" is the system dialog class. Returning FALSE stops the enumeration at the first visible,
// enabled match.
BOOL CALLBACK FindDialogProc(HWND hwnd, LPARAM lparam) {
  FIND_DIALOG* f = reinterpret_cast<FIND_DIALOG*>(lparam);
  char class_name[16] = "", text[256] = "";
  GetClassNameA(hwnd, class_name, sizeof class_name);
  GetWindowTextA(hwnd, text, sizeof text);
  if (strcmp(class_name, "#32770") == 0 && strcmp(text, f->caption) == 0 && IsWindowVisible(hwnd) &&
      IsWindowEnabled(hwnd)) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindDialog(const char* caption) {
  FIND_DIALOG f = {caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

void ClickControl(HWND dialog, int id) {
  POINT p = CentreOf(GetDlgItem(dialog, id));
  ClickAt(p.x, p.y);
}

void ClickClient(HWND window, int x, int y, bool right) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  ClickAt(p.x, p.y, right);
}

// Absolute mouse coordinates are normalised to 0..65535 and rounded. For example, x = 960 on a
// 1920-pixel screen gives (62914560 + 960) / 1920 = 32768. The two down/up pairs carry no move, so
// they land where the first event put the pointer.
void DoubleClickClient(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[5] = {};
  in[0].type = INPUT_MOUSE;
  in[0].mi.dx = (p.x * 65536 + w / 2) / w;
  in[0].mi.dy = (p.y * 65536 + h / 2) / h;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  for (int i = 1; i < 5; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = i % 2 == 1 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  }
  SendInput(5, in, sizeof(INPUT));
}

// Pending messages are handled, the whole top-level window is painted at once and the GDI batch is
// flushed, so the screen read sees the latest drawing. Reading from the screen DC returns whatever
// window is on top at that point.
COLORREF PixelAt(HWND window, int x, int y) {
  PumpMessages();
  RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  POINT p = {x, y};
  ClientToScreen(window, &p);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// ---- the fixture

DLMAIN* WeightPanelsTest::target = nullptr;

// Static so the host can call it through a plain function pointer; target routes the event to the
// current test's controller.
int MQAPI WeightPanelsTest::Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  return DispatchEvent(target, doc, code, option);
}

// Host bindings, fake UI and registry are reset before the controller exists, so no state carries
// over between tests. target is set before the first Send.
void WeightPanelsTest::SetUp() {
  ASSERT_TRUE(BindHostFunctions(RefHostLookup, nullptr));
  RefHostReset();
  FakeUi().Reset();
  UregTestClear();
  host = new TEST_CONTROLLER(60, 40);
  plugin = &host->controller;
  target = plugin;
  RefHost().main_window = host->main_window;
  RefHost().plugin_event = Event;
  icons[0].Load(TestModule(), IDI_SHOWN);
  icons[1].Load(TestModule(), IDI_EDITABLE);
  // The refreshes and drops the controller asks of its panel set reach the
  // real panels, as in the plug-in.
  FakeUi().on_refresh = [this](int panel) {
    if (panel == PANEL_OBJLIST) {
      objlist.Refresh();
      objlist.EnableButtons();
    } else if (panel == PANEL_OBJWEIT) {
      objweit.Refresh();
      objweit.EnableButtons();
    } else if (panel == PANEL_WEITPEN) {
      weitpen.Refresh();
    }
  };
  FakeUi().on_drop_records = [this] {
    objlist.DropRecords();
    objweit.DropRecords();
    weitpen.DropRecords();
  };
  FakeUi().on_empty_lists = [this] {
    objlist.EmptyList();
    objweit.EmptyList();
    weitpen.EmptyList();
  };
  Send(EV_INITIALIZE);
  ASSERT_TRUE(plugin->initialized);
}

// The fake UI is reset first so its callbacks, which capture this, stop reaching panels being
// destroyed. The final pump drains destroy messages before the host is deleted.
void WeightPanelsTest::TearDown() {
  FakeUi().Reset();
  for (HWND w : {objlist.window, objweit.window, weitpen.window})
    if (w != nullptr && IsWindow(w)) DestroyWindow(w);
  PumpMessages(0);
  delete host;
  host = nullptr;
  plugin = nullptr;
  target = nullptr;
  RefHost().plugin_event = nullptr;
  RefHost().main_window = nullptr;
}

void WeightPanelsTest::OpenDocument() {
  RefHostNewDocumentEvent();
  int on = 1;
  Send(EV_ACTIVATE, &on);
  plugin->SetMode(MODE_WEIGHT);
}

// The option list ends with a null pair. Send is synchronous, so the pointer to the local state
// stays valid for the call.
void WeightPanelsTest::Undo(int state) {
  KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
  Send(EV_UNDO, option);
}

// quads + 1 columns of two vertices at x = 10i, with the bottom vertex (y = 0) at even indices and
// the top one (y = 10) at odd indices. For quads = 1 the single face is {0, 2, 3, 1}.
RH_OBJECT* WeightPanelsTest::AddStrip(const char* name, int quads) {
  RH_OBJECT* o = RefHost().document->AddObject(name);
  for (int i = 0; i <= quads; ++i) {
    o->AddVertex(MQPoint{static_cast<float>(i) * 10, 0, 0});
    o->AddVertex(MQPoint{static_cast<float>(i) * 10, 10, 0});
  }
  for (int i = 0; i < quads; ++i) o->AddFace({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  return o;
}

// Six quads span x = 0..60, and the three bones lie end to end along y = 5. ObjectsChanged must
// run first so the controller holds a record whose source is the strip. If none matches, the
// result is nullptr.
DL_OBJ* WeightPanelsTest::WeightedStrip(const char* name) {
  RH_OBJECT* strip = AddStrip(name, 6);
  ObjectsChanged();
  DL_MODEL* m = Model();
  DL_BONE* root = m->CreateBone(nullptr, false, false, "root", VEC3(0, 5, 0), VEC3(20, 5, 0),
                                DefaultRoll(VEC3(0, 5, 0), VEC3(20, 5, 0)));
  DL_BONE* arm = m->CreateBone(root, false, true, "arm", VEC3(20, 5, 0), VEC3(40, 5, 0),
                               DefaultRoll(VEC3(20, 5, 0), VEC3(40, 5, 0)));
  m->CreateBone(arm, false, true, "hand", VEC3(40, 5, 0), VEC3(60, 5, 0),
                DefaultRoll(VEC3(40, 5, 0), VEC3(60, 5, 0)));
  DL_OBJ* o = nullptr;
  for (DL_OBJ* r : m->objects)
    if (r->source == strip) o = r;
  m->current_object = o;
  plugin->RunCommand(ID_WEIGHT_AUTO);
  return o;
}

DL_OBJ* WeightPanelsTest::WeightedCharacter() {
  DL_MODEL* m = Model();
  // The shared capture, or the small one the repository carries.
  std::string path = std::string(RIGVANE_DATA_DIR) + "/bvh/dataset-1_kick_normal_001.bvh";
  // Falls back to the example file when the data file cannot be found.
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    path = std::string(RIGVANE_SOURCE_DIR) + "/examples/kick.bvh";
  HUMANOID_MESH mesh;
  std::string missing;
  // If import or humanoid building fails, the fixture falls back to a weighted strip and two plain
  // strips, and returns the strip.
  if (!ImportBvhFile(m, path.c_str(), UMESS()) || !BuildHumanoid(m, &mesh, &missing)) {
    DL_OBJ* o = WeightedStrip("腕");
    AddStrip("床", 2);
    AddStrip("剣", 1);
    ObjectsChanged();
    return o;
  }
  RH_OBJECT* body = RefHost().document->AddObject("人体");
  for (const VEC3& v : mesh.vertices) body->AddVertex(MQPoint{v.x, v.y, v.z});
  for (const HUMANOID_FACE& f : mesh.faces) body->AddFace(std::vector<int>(f.points, f.points + f.count));
  AddStrip("床", 2);
  AddStrip("剣", 1);
  ObjectsChanged();
  DL_OBJ* o = nullptr;
  for (DL_OBJ* r : m->objects)
    if (r->source == body) o = r;
  m->current_object = o;
  plugin->RunCommand(ID_WEIGHT_AUTO);
  return o;
}

// Panels sit at x = 560, 700 and 860, and SW_SHOWNOACTIVATE shows them without taking activation.
// RefreshPanels then fills them through the fake UI's on_refresh.
void WeightPanelsTest::CreatePanels() {
  ASSERT_TRUE(objlist.Create(plugin, TestModule(), host->main_window, icons));
  ASSERT_TRUE(objweit.Create(plugin, TestModule(), host->main_window, icons));
  ASSERT_TRUE(weitpen.Create(plugin, TestModule(), host->main_window));
  // Apart from one another, as a user arranges them.
  // Menus open right of their buttons: room is left for them on the screen.
  SetWindowPos(objlist.window, nullptr, 560, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(objweit.window, nullptr, 700, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(weitpen.window, nullptr, 860, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND w : {objlist.window, objweit.window, weitpen.window}) ShowWindow(w, SW_SHOWNOACTIVATE);
  // The controller refreshes the panels of its set, the pen panel too.
  plugin->RefreshPanels();
  PumpMessages();
}

// item down presses, then Enter; for item 2 that is three steps. The test fails if the menu did
// not take every step.
void WeightPanelsTest::ChooseFromMenu(HWND panel, int button, int item) {
  std::vector<std::function<void()>> steps;
  for (int i = 0; i < item; ++i) steps.push_back([] { PressKey(VK_DOWN); });
  steps.push_back([] { PressKey(VK_RETURN); });
  size_t ran = RunWithSteps(
      [&] {
        ClickControl(panel, button);
        PumpMessages();
      },
      steps);
  EXPECT_EQ(ran, steps.size());
  PumpMessages();
}
