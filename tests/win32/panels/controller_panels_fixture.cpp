/*
 * Sets up each controller panel test against the in-process reference host: it binds the host
 * functions, resets the fake UI and the ureg store, creates a test controller and routes host
 * events to it. Send and the host both reach the controller through the static Event and target.
 * Tests call OpenDocument before MakeSkeleton, since the model only exists after a document opens.
 * TearDown clears the log sink and the routing before deleting the host.
 */
#include "tests/win32/panels/controller_panels_fixture.h"

#include "base/log.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "tests/controller/fake_panels.h"
#include "ui/ureg.h"

// Static because Event is handed to the host as a plain function pointer, which carries no test
// object.
DLMAIN* ControllerPanelsTest::target = nullptr;

int MQAPI ControllerPanelsTest::Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  return DispatchEvent(target, doc, code, option);
}

void ControllerPanelsTest::SetUp() {
  ASSERT_TRUE(BindHostFunctions(RefHostLookup, nullptr));
  RefHostReset();
  FakeUi().Reset();
  UregTestClear();
  host = new TEST_CONTROLLER(60, 40);
  plugin = &host->controller;
  // Set before plugin_event and Send, so the first event already has a controller to reach.
  target = plugin;
  RefHost().main_window = host->main_window;
  RefHost().plugin_event = Event;
  Send(EV_INITIALIZE);
  ASSERT_TRUE(plugin->initialized);
}

void ControllerPanelsTest::TearDown() {
  SetLogSink(nullptr, nullptr);
  FakeUi().Reset();
  delete host;
  host = nullptr;
  plugin = nullptr;
  target = nullptr;
  RefHost().plugin_event = nullptr;
  RefHost().main_window = nullptr;
}

void ControllerPanelsTest::OpenDocument(bool activate) {
  RH_OBJECT* o = RefHost().document->AddObject("body");
  // Ten vertices in five columns: index 2i lies at y 0 and 2i+1 at y 1.
  for (int i = 0; i <= 4; ++i) {
    o->AddVertex(MQPoint{static_cast<float>(i), 0, 0});
    o->AddVertex(MQPoint{static_cast<float>(i), 1, 0});
  }
  // Quad i takes 2i, 2i+2, 2i+3, 2i+1; for i 0 that is 0, 2, 3, 1, so four quads make a strip.
  for (int i = 0; i < 4; ++i) o->AddFace({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  RefHostNewDocumentEvent();
  if (activate) {
    int on = 1;
    Send(EV_ACTIVATE, &on);
  }
}

void ControllerPanelsTest::MakeSkeleton() {
  DL_MODEL* m = plugin->model;
  // Fails and returns early when no document was opened.
  ASSERT_NE(m, nullptr);
  auto add = [m](DL_BONE* parent, const char* name, VEC3 pivot, VEC3 tip) {
    return m->CreateBone(parent, false, false, name, pivot, tip, DefaultRoll(pivot, tip));
  };
  DL_BONE* hips = add(nullptr, "腰", VEC3(0, 10, 0), VEC3(0, 12, 0));
  DL_BONE* spine = add(hips, "背骨", VEC3(0, 12, 0), VEC3(0, 16, 0));
  DL_BONE* neck = add(spine, "首", VEC3(0, 16, 0), VEC3(0, 17, 0));
  add(neck, "頭", VEC3(0, 17, 0), VEC3(0, 19, 0));
  DL_BONE* left = add(spine, "左腕", VEC3(1, 15, 0), VEC3(4, 15, 0));
  DL_BONE* right = add(spine, "右腕", VEC3(-1, 15, 0), VEC3(-4, 15, 1));
  left->SetFlag(BONE_SELECTED, true);
  right->SetFlag(BONE_SELECTED, true);
  m->current_bone = left;
}

DL_BONE* ControllerPanelsTest::Bone(const char* name) const {
  // Null when there is no model or no bone of that name.
  return plugin->model != nullptr ? plugin->model->FindBoneByName(name) : nullptr;
}

int ControllerPanelsTest::Requests(int code) const {
  int n = 0;
  for (const RH_REQUEST& r : RefHost().requests) n += r.code == code ? 1 : 0;
  return n;
}

std::string ControllerPanelsTest::Text(HWND dialog, int id) const {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void ControllerPanelsTest::ClickControl(HWND dialog, int id) {
  POINT p = CentreOf(GetDlgItem(dialog, id));
  ClickAt(p.x, p.y);
}
