// The controller's host events on a document holding a 50,176-vertex
// object with four weights per vertex, a 30-bone rig and a motion keyed on
// 2,000 frames, stored in the document's plug-in element.
#include <benchmark/benchmark.h>
#include <string.h>

#include "anim/motion.h"
#include "controller/dlmain.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/document_schema.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"

namespace {

const int kSide = 224;
const int kBones = 30;
const int kFrames = 2000;

DLMAIN* g_controller = nullptr;
bool g_views_drawn = true;  // false: redraw requests draw nothing

// The host here keeps three undo states, as a host with a short history does
// (the reference host's default of one keeps every snapshot forever).
int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  if (code == EV_DRAW && !g_views_drawn) return 1;
  if (code == EV_UNDO_UPDATED)
    for (KEYVALUE* p = static_cast<KEYVALUE*>(option); p != nullptr && p->key != nullptr; ++p)
      if (strcmp(p->key, "size") == 0) *static_cast<int*>(p->value) = 3;
  return DispatchEvent(g_controller, doc, code, option);
}

// The document of these benchmarks stands in for the host's current one
// while each runs, so that the other benchmarks keep theirs.
struct DOCUMENT_SCOPE {
  RH_DOCUMENT* previous;
  RH_PLUGIN_EVENT previous_event;
  explicit DOCUMENT_SCOPE(RH_DOCUMENT* doc) : previous(RefHost().document), previous_event(RefHost().plugin_event) {
    RefHost().document = doc;
    RefHost().plugin_event = Event;
  }
  ~DOCUMENT_SCOPE() {
    RefHost().document = previous;
    RefHost().plugin_event = previous_event;
  }
};

struct SCENE {
  RH_DOCUMENT doc;
  DLMAIN controller;

  SCENE() {
    BindHostFunctions(RefHostLookup, nullptr);
    g_controller = &controller;
    DOCUMENT_SCOPE scope(&doc);
    RH_OBJECT* host = doc.AddObject("skin");
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) host->AddVertex(MQPoint{x * 0.1f, y * 0.1f, 0});
    for (int y = 0; y + 1 < kSide; ++y)
      for (int x = 0; x + 1 < kSide; ++x) {
        int a = y * kSide + x;
        host->AddFace({a, a + 1, a + kSide + 1, a + kSide});
      }
    // The rig, written into the document as a save would.
    DL_MODEL model;
    model.document = &doc;
    model.plugin = &controller;
    std::vector<DL_BONE*> bones;
    for (int i = 0; i < kBones; ++i) {
      DL_BONE* b = model.NewBoneAsLastChild(i % 6 == 0 ? nullptr : bones.back());
      b->id = model.MakeBoneId();
      b->pivot = VEC3(0, i * 0.7f, 0);
      b->target = VEC3(0, (i + 1) * 0.7f, 0);
      b->SetDefaultRoll();
      bones.push_back(b);
    }
    model.NewNamedMotion();
    for (DL_BONE* b : bones)
      for (int f = 0; f < kFrames; ++f)
        b->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
    model.Synchronize();
    DL_OBJ* obj = model.objects[0];
    for (int i = 0; i < obj->VertexCount(); ++i)
      for (int k = 0; k < 4; ++k) obj->SetVertexWeightForBone(i, bones[(i + k * 7) % kBones], 0.1f + 0.2f * k);
    SAVE_DOC_PARAM param = {&doc.plugin_data, FALSE};
    WriteDocument(&model, &param);

    controller.Initialize();
    Open();
  }
  void Open() { RefHostNewDocumentEvent(); }
};

SCENE& Scene() {
  static SCENE* scene = new SCENE();
  return *scene;
}

// With range 1 Shift is held: nothing stored is read, which leaves the
// controller's own share (binding, display copies, the first snapshot).
void BM_OpenDocumentWhileActive(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  g_views_drawn = false;  // the paint that follows is BM_DrawPass
  FakeUi().shift_held = state.range(0) != 0;
  state.SetLabel(FakeUi().shift_held ? "without reading the stored data" : "");
  s.controller.SetActive(&s.doc, TRUE);
  for (auto _ : state) {
    state.PauseTiming();
    s.controller.OnEndDocument(&s.doc);
    state.ResumeTiming();
    s.Open();
  }
  s.controller.SetActive(&s.doc, FALSE);
  FakeUi().shift_held = false;
  g_views_drawn = true;
  s.controller.OnEndDocument(&s.doc);
  s.Open();
}
BENCHMARK(BM_OpenDocumentWhileActive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SetActiveOn(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  for (auto _ : state) {
    s.controller.SetActive(&s.doc, TRUE);
    state.PauseTiming();
    s.controller.SetActive(&s.doc, FALSE);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SetActiveOn)->Unit(benchmark::kMillisecond);

// The events that arrive often while the plug-in is active. The redraws
// they ask for are measured by BM_DrawPass: a host paints its views when its
// message loop comes to it, after the event has returned.
void BM_FrequentEvents(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  g_views_drawn = false;
  s.controller.SetActive(&s.doc, TRUE);
  int which = static_cast<int>(state.range(0));
  int mode = 0;
  for (auto _ : state) {
    switch (which) {
      case 0: s.controller.OnObjectModified(&s.doc); break;
      case 1: s.controller.OnNotify230(&s.doc); break;
      case 2: s.controller.OnSceneChanged(&s.doc, &s.doc.scene); break;
      case 3: benchmark::DoNotOptimize(s.controller.IsActive(&s.doc)); break;
      case 4: s.controller.OnHostMinimize(&s.doc, (mode++ & 1) ? TRUE : FALSE); break;
      default: s.controller.SetMode((mode++ & 1) ? MODE_SELECT : MODE_MOVE); break;  // display mode kept
    }
  }
  state.SetLabel(which == 0 ? "OnObjectModified"
                 : which == 1 ? "OnNotify230 (nothing dirty)"
                 : which == 2 ? "OnSceneChanged"
                 : which == 3 ? "IsActive"
                 : which == 4 ? "OnHostMinimize"
                              : "SetMode keeping the display mode");
  s.controller.OnNotify230(&s.doc);  // takes over what OnObjectModified marked
  g_views_drawn = true;
  s.controller.SetActive(&s.doc, FALSE);
}
BENCHMARK(BM_FrequentEvents)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// An edit and the undo step it records (the host answers with a snapshot).
void BM_EditWithUndoStep(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  s.controller.SetActive(&s.doc, TRUE);
  s.controller.model->current_bone = s.controller.model->first_bone;
  for (auto _ : state) s.controller.RunCommand(40020);  // keys at the current frame
  s.controller.SetActive(&s.doc, FALSE);
}
BENCHMARK(BM_EditWithUndoStep)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

MOUSE_STATE At(int x, int y, bool left) {
  MOUSE_STATE m = {};
  m.pos_x = x;
  m.pos_y = y;
  m.l_button = left ? TRUE : FALSE;
  return m;
}

// One drawing pass: the display copy's positions and every bone's shapes.
void BM_DrawPass(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  s.controller.SetActive(&s.doc, TRUE);
  s.doc.scene.LookAt(MQPoint{0, 10, 40}, MQPoint{0, 10, 0}, 45, 0.1f, 1000);
  for (auto _ : state) RefHostDrawViews();
  s.controller.SetActive(&s.doc, FALSE);
}
BENCHMARK(BM_DrawPass)->Unit(benchmark::kMicrosecond);

// What a mouse move and a click on empty space cost in the select tool: the
// point under the mouse, and the pick over every bone (the redraws they ask
// for are measured by BM_DrawPass).
void BM_HoverAndPick(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  g_views_drawn = false;
  s.controller.SetActive(&s.doc, TRUE);
  s.doc.scene.LookAt(MQPoint{0, 10, 40}, MQPoint{0, 10, 0}, 45, 0.1f, 1000);
  MQScene scene = &s.doc.scene;
  for (auto _ : state) {
    MOUSE_STATE move = At(100, 100, false), down = At(100, 100, true), up = At(100, 100, false);
    s.controller.OnMouseHover(&s.doc, scene, &move);
    s.controller.OnLeftDown(&s.doc, scene, &down);
    s.controller.OnLeftUp(&s.doc, scene, &up);
  }
  g_views_drawn = true;
  s.controller.SetActive(&s.doc, FALSE);
}
BENCHMARK(BM_HoverAndPick)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One tick of the timeline's playback on the 50,176-vertex object: the
// next frame and the pose there (the controller's share of the tick), then
// the views redrawn, which writes the display copy's positions.
void BM_PlaybackTick(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  s.controller.SetActive(&s.doc, TRUE);
  s.controller.SetMode(MODE_MOTION);
  s.doc.scene.LookAt(MQPoint{0, 10, 40}, MQPoint{0, 10, 0}, 45, 0.1f, 1000);
  DL_MOT* m = s.controller.model->current_motion;
  m->SetEndFrame(static_cast<float>(kFrames));
  m->SetLoop(true);
  m->Play();
  for (auto _ : state) {
    if (!s.controller.AdvancePlayback()) state.SkipWithError("playback stopped");
    s.controller.RequestRedraw();
  }
  m->Stop();
  s.controller.SetMode(MODE_SELECT);
  s.controller.SetActive(&s.doc, FALSE);
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

}  // namespace
