// A morph panel's right-drag on a 50,176-vertex object (four weights per
// vertex on a 30-bone rig, three morph targets): each step of the drag sets
// the target's weight (keying the current frame and blending), runs the full
// pose update and redraws the views, which writes the display copy.
#include <benchmark/benchmark.h>

#include <vector>

#include "anim/motbone.h"
#include "anim/motion.h"
#include "controller/dlmain.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/bone.h"
#include "model/model.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"

namespace {

const int kSide = 224;  // 224 x 224 = 50,176 vertices
const int kBones = 30;
const int kFrames = 200;

DLMAIN* g_controller = nullptr;

int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  return DispatchEvent(g_controller, doc, code, option);
}

// The scene's document stands in for the host's current one while a
// benchmark runs, so that the other benchmarks keep theirs.
struct DOCUMENT_SCOPE {
  RH_DOCUMENT* previous;
  RH_PLUGIN_EVENT previous_event;
  explicit DOCUMENT_SCOPE(RH_DOCUMENT* doc) : previous(RefHost().document), previous_event(RefHost().plugin_event) {
    RefHost().document = doc;
    RefHost().plugin_event = Event;
    g_controller = nullptr;
  }
  ~DOCUMENT_SCOPE() {
    RefHost().document = previous;
    RefHost().plugin_event = previous_event;
  }
};

struct FACE_SCENE {
  RH_DOCUMENT doc;
  DLMAIN controller;
  DL_OBJ* obj = nullptr;

  FACE_SCENE() {
    BindHostFunctions(RefHostLookup, nullptr);
    DOCUMENT_SCOPE scope(&doc);
    g_controller = &controller;
    RH_OBJECT* host = doc.AddObject("face");
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) host->AddVertex(MQPoint{x * 0.1f, y * 0.1f, 0});
    for (int y = 0; y + 1 < kSide; ++y)
      for (int x = 0; x + 1 < kSide; ++x) {
        int a = y * kSide + x;
        host->AddFace({a, a + 1, a + kSide + 1, a + kSide});
      }
    doc.current_object = 0;
    controller.Initialize();
    RefHostNewDocumentEvent();
    DL_MODEL* m = controller.model;
    std::vector<DL_BONE*> bones;
    for (int i = 0; i < kBones; ++i) {
      DL_BONE* b = m->NewBoneAsLastChild(i % 6 == 0 ? nullptr : bones.back());
      b->id = m->MakeBoneId();
      b->pivot = VEC3(0, i * 0.7f, 0);
      b->target = VEC3(0, (i + 1) * 0.7f, 0);
      b->SetDefaultRoll();
      bones.push_back(b);
    }
    for (DL_BONE* b : bones)
      for (int f = 0; f < kFrames; ++f)
        b->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
    obj = m->objects[0];
    for (int i = 0; i < obj->VertexCount(); ++i)
      for (int k = 0; k < 4; ++k) obj->SetVertexWeightForBone(i, bones[(i + k * 7) % kBones], 0.1f + 0.2f * k);
    // Three targets: a bulge, a lift and a twist of the sheet.
    for (int t = 0; t < 3; ++t) {
      DL_MORPH* target = obj->NewMorph();
      for (VEC3& p : target->shape) {
        p.z += t == 0 ? 0.5f : 0.0f;
        p.y += t == 1 ? 0.3f : 0.0f;
        p.x += t == 2 ? p.y * 0.1f : 0.0f;
      }
    }
    obj->ShapesChanged();
    obj->SetMorphEdit(false);
    m->current_motion->SetCurrentFrame(17);
    controller.SetActive(&doc, TRUE);
    controller.SetMode(MODE_MORPH);
    controller.SetActive(&doc, FALSE);
  }
};

FACE_SCENE& Scene() {
  static FACE_SCENE* scene = new FACE_SCENE();
  return *scene;
}

// Range 0: what the step itself costs: the weight, the pose update and the
// display copy written (as the next drawing pass writes it). Range 1: the
// same with the whole drawing pass the step asks the host for, the bones'
// overlay included.
void BM_MorphDragStep50k(benchmark::State& state) {
  FACE_SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  g_controller = &s.controller;
  s.controller.SetActive(&s.doc, TRUE);
  DL_MORPH* target = s.obj->morphs[0];
  bool whole_pass = state.range(0) == 1;
  int step = 0;
  for (auto _ : state) {
    // The pointer moves one pixel: a new weight every step.
    float w = static_cast<float>(step++ % 48) / 48.0f;
    s.obj->SetMorphWeight(target, w, false);  // as the panel does: the pose update blends
    s.controller.model->FullPoseUpdate();
    if (whole_pass) s.controller.RequestRedraw();
    else s.controller.model->WriteAllPositions();
    benchmark::DoNotOptimize(s.obj->pose.posed.data());
  }
  state.SetLabel(whole_pass ? "weight, pose update, the host's drawing pass" : "weight, pose update, display copy");
  s.controller.SetActive(&s.doc, FALSE);
}
BENCHMARK(BM_MorphDragStep50k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
