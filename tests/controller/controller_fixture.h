// A controller driven by the reference host's events, with the panels and
// window-system services recorded (see fake_panels.h) and the registry in
// memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/motion.h"
#include "base/log.h"
#include "controller/dlmain.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/bone_edit.h"
#include "model/model.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"
#include "ui/ureg.h"

class ControllerTest : public ::testing::Test {
 protected:
  // Event is a plain function stored in the reference host, so it reaches the controller through
  // this static pointer; SetUp sets it and TearDown clears it.
  static DLMAIN* target;

  // Every event, whether the host sends it or a test calls Send, passes through here. The scope
  // and the depth count are raised only for the length of the dispatch, so code run from a panel
  // outside an event sees depth zero.
  static int MQAPI Event(MQDocument doc, int code, void* option) {
    HOST_EVENT_SCOPE scope;
    // The host knows it is inside an event (see REFHOST::check_context).
    ++RefHost().context_depth;
    int result = DispatchEvent(target, doc, code, option);
    --RefHost().context_depth;
    return result;
  }
  // The context is the fixture's lines vector, registered in SetUp, so Logged can search
  // everything the controller logged during the test.
  static void Log(const char* line, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  }

  // Host functions are bound before the reference host is reset. The target is set before Event is
  // installed, so the first event already finds a controller.
  void SetUp() override {
    ASSERT_TRUE(BindHostFunctions(RefHostLookup, nullptr));
    RefHostReset();
    FakeUi().Reset();
    UregTestClear();
    plugin = new DLMAIN();
    target = plugin;
    RefHost().plugin_event = Event;
    SetLogSink(Log, &lines);
  }
  // TearDown undoes SetUp in reverse. A test that deleted the plugin itself leaves it null, and
  // deleting null does nothing.
  void TearDown() override {
    SetLogSink(nullptr, nullptr);
    delete plugin;
    target = nullptr;
    RefHost().plugin_event = nullptr;
  }

  // Send uses the reference host's current document.
  int Send(int code, void* option = nullptr) { return Event(RefHost().document, code, option); }
  void Start() { Send(EV_INITIALIZE); }
  void Activate(bool on) {
    int v = on ? 1 : 0;
    Send(EV_ACTIVATE, &v);
  }
  void OpenDocument() { RefHostNewDocumentEvent(); }
  int Save() {
    int uid = 0;
    RefHostSaveDocumentEvent("a.mqo", &uid);
    return uid;
  }
  // The option is a key-value list ending in a null pair, whose state entry points at the local
  // int; it is only valid during the call.
  void Undo(int state) {
    KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
    Send(EV_UNDO, option);
  }
  void Redo(int state) {
    KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
    Send(EV_REDO, option);
  }
  bool Logged(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // A host object: a strip of quads along x, vertex i at (i / 2, i % 2, 0).
  RH_OBJECT* AddStrip(const char* name, int quads) {
    RH_OBJECT* o = RefHost().document->AddObject(name);
    for (int i = 0; i <= quads; ++i) {
      o->AddVertex(MQPoint{static_cast<float>(i), 0, 0});
      o->AddVertex(MQPoint{static_cast<float>(i), 1, 0});
    }
    // Face i joins columns i and i+1. For example, two quads give the faces (0,2,3,1) and
    // (2,4,5,3).
    for (int i = 0; i < quads; ++i) o->AddFace({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    return o;
  }
  DL_BONE* AddBone(DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target_point) {
    return AddBone(parent, name, pivot, target_point, DefaultRoll(pivot, target_point));
  }
  DL_BONE* AddBone(DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target_point, const VEC3& roll) {
    return plugin->model->CreateBone(parent, false, false, name, pivot, target_point, roll);
  }
  // The bones' names in preorder.
  std::string Bones() const {
    std::string s;
    // With no model this returns "(no model)", which tells that case apart from a model with no
    // bones, which returns "".
    if (plugin->model == nullptr) return "(no model)";
    for (DL_BONE* b = plugin->model->first_bone; b != nullptr; b = b->NextInPreorder()) {
      if (!s.empty()) s += ",";
      s += b->name;
    }
    return s;
  }
  // Tests compare differences of this count to tell how many undo steps a command recorded.
  int UndoStates() const { return RefHost().undo_state; }

  DLMAIN* plugin = nullptr;
  std::vector<std::string> lines;
};
