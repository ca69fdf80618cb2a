// The undo history on the benchmark model: the 1,901-frame capture keyed on
// every frame (its 22 joints as bones, a rotation and a translation key per
// joint and frame) over one 50,176-vertex object with four weights per
// vertex, and a small unbound object beside it, driven through the
// controller's host events while active. A step is what the host's undo
// request costs after a small edit (the snapshot stored); a restore is one
// undo or redo with everything that finishes it.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "anim/channel.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "controller/dlmain.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "mesh/weight_paint.h"
#include "model/bone.h"
#include "model/bone_edit.h"
#include "model/model.h"
#include "persist/document_schema.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"

namespace {

const int kSide = 224;      // 50,176 vertices
const int kFrames = 1901;   // the capture's length, when it is not here
const int kJoints = 22;

DLMAIN* g_controller = nullptr;
int g_keep = 1;  // what the host tells as its number of undo states

int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  if (code == EV_DRAW) return 1;  // the host's painting is not the plug-in's undo
  if (code == EV_UNDO_UPDATED)
    for (KEYVALUE* p = static_cast<KEYVALUE*>(option); p != nullptr && p->key != nullptr; ++p)
      if (strcmp(p->key, "size") == 0) *static_cast<int*>(p->value) = g_keep;
  return DispatchEvent(g_controller, doc, code, option);
}

// The capture's joints and keys; without the shared data, a synthetic rig
// of the same size.
void AddCapture(DL_MODEL* model) {
  std::string path = std::string(RIGVANE_DATA_DIR) + "/bvh/dataset-1_dance-short_normal_001.bvh";
  if (ImportBvhFile(model, path.c_str(), UMESS())) return;
  DL_BONE* parent = nullptr;
  for (int i = 0; i < kJoints; ++i) {
    DL_BONE* b = model->NewBoneAsLastChild(i % 5 == 0 ? nullptr : parent);
    b->id = model->MakeBoneId();
    snprintf(b->name, sizeof b->name, "joint%d", i);
    b->pivot = VEC3(0, i * 5.0f, 0);
    b->target = VEC3(0, (i + 1) * 5.0f, 0);
    b->SetDefaultRoll();
    parent = b;
  }
  model->NewNamedMotion();
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    for (int f = 0; f < kFrames; ++f) {
      b->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
      b->tracks.current->trs.SetKey(static_cast<float>(f), DL_VALUE::Vec3(VEC3(f * 0.01f, 0, 0)));
    }
}

// The scene's document stands in for the host's current one while a
// benchmark runs, so that the other benchmarks keep theirs.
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
      for (int x = 0; x < kSide; ++x) host->AddVertex(MQPoint{x * 0.5f - 56, y * 0.5f, 0});
    for (int y = 0; y + 1 < kSide; ++y)
      for (int x = 0; x + 1 < kSide; ++x) {
        int a = y * kSide + x;
        host->AddFace({a, a + 1, a + kSide + 1, a + kSide});
      }
    RH_OBJECT* prop = doc.AddObject("prop");
    for (int i = 0; i < 4; ++i) prop->AddVertex(MQPoint{80.0f + i, 0, 0});
    prop->AddFace({0, 1, 2, 3});
    DL_MODEL model;
    model.document = &doc;
    model.plugin = &controller;
    AddCapture(&model);
    std::vector<DL_BONE*> bones;
    for (DL_BONE* b = model.first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
    model.Synchronize();
    DL_OBJ* obj = model.objects[0];
    for (int i = 0; i < obj->VertexCount(); ++i)
      for (int k = 0; k < 4; ++k)
        obj->SetVertexWeightForBone(i, bones[static_cast<size_t>(i + k * 7) % bones.size()], 0.1f + 0.2f * k);
    SAVE_DOC_PARAM param = {&doc.plugin_data, FALSE};
    WriteDocument(&model, &param);

    controller.Initialize();
    RefHostNewDocumentEvent();
    controller.SetActive(&doc, TRUE);
    doc.scene.LookAt(MQPoint{0, 50, 120}, MQPoint{0, 50, 0}, 45, 0.1f, 1000);
  }

  DL_MODEL* Model() { return controller.model; }
  DL_BONE* Bone(int i) { return Model()->BoneAt(i); }

  // The host's undo request for an edit just made.
  void Step() { controller.RequestUndoStep(); }
  int State() const { return RefHost().undo_state; }
  void Restore(int code, int state) {
    KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
    Event(&doc, code, option);
  }
};

SCENE& Scene() {
  static SCENE* scene = new SCENE();
  return *scene;
}

// The edits whose steps are measured; a host edit moves a vertex of the
// unbound object, as the host tells it (event 221, then its undo step).
enum EDIT { KEY_EDIT, BONE_MOVE, PEN_DAB, HOST_EDIT };

void Prepare(SCENE& s, EDIT edit) {
  DL_MODEL* m = s.Model();
  switch (edit) {
    case KEY_EDIT: s.controller.SetMode(MODE_MOTION); break;
    case BONE_MOVE:
      s.controller.SetMode(MODE_MOVE);
      DeselectAllBones(m);
      s.Bone(5)->SetFlag(BONE_SELECTED | BONE_SEL_PIVOT | BONE_SEL_TARGET | BONE_SEL_ROLL, true);
      break;
    case PEN_DAB:
      s.controller.SetMode(MODE_WEIGHT);
      m->current_object = m->objects[0];
      if (m->objects[0]->current_weight_group == nullptr) m->objects[0]->current_weight_group = m->objects[0]->weight_groups[0];
      m->current_preset->size = 20;
      break;
    case HOST_EDIT: s.controller.SetMode(MODE_SELECT); break;
  }
  s.Step();
}

// One small edit; i varies where it lands.
void Edit(SCENE& s, EDIT edit, int i) {
  DL_MODEL* m = s.Model();
  switch (edit) {
    case KEY_EDIT: {
      DL_MOTBONE* t = s.Bone(3 + i % 7)->tracks.current;
      float frame = static_cast<float>((i * 37) % kFrames);
      t->rot.StoreKey(frame, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 1, 0), 0.001f * static_cast<float>(i % 1000 + 1))));
      m->FullPoseUpdate();
      break;
    }
    case BONE_MOVE: MoveSelection(m, MAT44::Translation(VEC3(0.01f, (i & 1) ? 0.02f : -0.02f, 0))); break;
    case PEN_DAB: {
      m->current_preset->weight = (i & 1) ? 0.25f : 0.75f;
      PaintWeights(m, &s.doc.scene, static_cast<float>(120 + (i * 53) % 400), static_cast<float>(100 + (i * 31) % 300));
      break;
    }
    case HOST_EDIT:
      s.doc.objects[1]->vertices[static_cast<size_t>(i % 4)].pos.z = 0.01f * static_cast<float>(i % 100 + 1);
      Event(&s.doc, EV_OBJECT_MODIFIED, nullptr);
      break;
  }
}

// A step after a small edit: its time, and what it added to the history.
void UndoStepAfter(benchmark::State& state, EDIT edit) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  g_keep = 3;
  Prepare(s, edit);
  double added = 0;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Edit(s, edit, i++);
    state.ResumeTiming();
    s.Step();
    added += static_cast<double>(s.controller.undo.last_step_size);
  }
  state.counters["bytes_per_step"] = i > 0 ? added / i : 0;
  s.controller.SetMode(MODE_SELECT);
}

void BM_UndoStepAfterKeyEdit(benchmark::State& state) { UndoStepAfter(state, KEY_EDIT); }
BENCHMARK(BM_UndoStepAfterKeyEdit)->Unit(benchmark::kMillisecond);

void BM_UndoStepAfterBoneMove(benchmark::State& state) { UndoStepAfter(state, BONE_MOVE); }
BENCHMARK(BM_UndoStepAfterBoneMove)->Unit(benchmark::kMillisecond);

void BM_UndoStepAfterPenDab(benchmark::State& state) { UndoStepAfter(state, PEN_DAB); }
BENCHMARK(BM_UndoStepAfterPenDab)->Unit(benchmark::kMillisecond);

// The step includes what the host's edit costs the plug-in: its records
// follow the host's objects before the snapshot.
void BM_UndoStepAfterHostEdit(benchmark::State& state) { UndoStepAfter(state, HOST_EDIT); }
BENCHMARK(BM_UndoStepAfterHostEdit)->Unit(benchmark::kMillisecond);

// Undo and redo by turns between the states before and after a small
// edit (0 a key, 1 a bone move, 2 a pen dab, 3 a host edit: the host's
// objects are another version, which the restore follows); each iteration is
// one of them.
void BM_UndoRestore(benchmark::State& state) {
  SCENE& s = Scene();
  DOCUMENT_SCOPE scope(&s.doc);
  EDIT edit = static_cast<EDIT>(state.range(0));
  g_keep = 3;
  Prepare(s, edit);
  Edit(s, edit, 1);
  s.Step();
  int after = s.State();
  bool undo = true;
  for (auto _ : state) {
    s.Restore(undo ? EV_UNDO : EV_REDO, undo ? after - 1 : after);
    undo = !undo;
  }
  static const char* const kLabels[] = {"a key", "a bone move", "a pen dab", "a host edit"};
  state.SetLabel(kLabels[edit]);
  if (!undo) s.Restore(EV_REDO, after);
  s.controller.SetMode(MODE_SELECT);
}
BENCHMARK(BM_UndoRestore)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
