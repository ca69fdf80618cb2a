// A 50,000-vertex object with four weights per vertex on a 30-bone rig:
// the full pose update (also with eight keyed morph targets), synchronisation,
// a paint dab and the display write.
#include <benchmark/benchmark.h>

#include <random>

#include "anim/motion.h"
#include "controller/dlmain.h"
#include "host/host_table.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/record_memory.h"
#include "mesh/weight_paint.h"
#include "model/bone.h"
#include "model/model.h"
#include "model/undo_buffer.h"
#include "persist/document_schema.h"
#include "persist/model_snapshot.h"
#include "refhost/refhost.h"

namespace {

const int kSide = 224;  // 224 x 224 = 50,176 vertices
const int kBones = 30;
const int kFrames = 2000;
// Number of morph targets that MorphRig builds; Rig builds none.
const int kTargets = 8;

// The mesh, rig, motion and weights shared by these benchmarks: built once per variant and then
// changed in place by them, so one benchmark's edits, such as a moved vertex or a snapshot read
// back, stay for the next.
struct RIG {
  DLMAIN plugin;
  DL_MODEL model;
  RH_OBJECT* host = nullptr;
  DL_OBJ* obj = nullptr;

  // targets: morph targets, each moving a fifth of the rows (bands that
  // overlap), their weights keyed every 50 frames so that the blend runs on
  // every frame.
  explicit RIG(int targets) {
    BindHostFunctions(RefHostLookup, nullptr);
    RefHostReset();
    RH_DOCUMENT* doc = RefHost().document;
    model.document = doc;
    model.plugin = &plugin;
    host = doc->AddObject("skin");
    // A flat grid of kSide by kSide vertices, 0.1 apart, at z = 0; vertex y * kSide + x is at row
    // y, column x.
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        host->AddVertex(MQPoint{x * 0.1f, y * 0.1f, 0});
    // One quad per grid cell, from its lower-left corner a: at x = 0, y = 0 that is {0, 1, 225,
    // 224}, so 223 x 223 = 49,729 faces.
    for (int y = 0; y + 1 < kSide; ++y)
      for (int x = 0; x + 1 < kSide; ++x) {
        int a = y * kSide + x;
        host->AddFace({a, a + 1, a + kSide + 1, a + kSide});
      }
    std::vector<DL_BONE*> bones;
    for (int i = 0; i < kBones; ++i) {
      // Bones 0, 6, 12, 18 and 24 are roots; every other bone is a child of the previous one,
      // giving five chains of six.
      DL_BONE* b = model.NewBoneAsLastChild(i % 6 == 0 ? nullptr : bones.back());
      b->id = model.MakeBoneId();
      b->pivot = VEC3(0, i * 0.7f, 0);
      b->target = VEC3(0, (i + 1) * 0.7f, 0);
      b->SetDefaultRoll();
      bones.push_back(b);
    }
    DL_MOT* m = model.NewNamedMotion();
    // A key on each of the 2,000 frames: 0.01 radian more about x per frame, and 0.01 further
    // along x.
    for (DL_BONE* b : bones)
      for (int f = 0; f < kFrames; ++f) {
        b->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
        b->tracks.current->trs.SetKey(static_cast<float>(f), DL_VALUE::Vec3(VEC3(f * 0.01f, 0, 0)));
      }
    m->SetCurrentFrame(0);
    // The object record objects[0] is read only after this synchronisation with the host's object.
    model.Synchronize();
    obj = model.objects[0];
    std::mt19937 rng(3);
    for (int i = 0; i < obj->VertexCount(); ++i)
      for (int k = 0; k < 4; ++k) obj->SetVertexWeightForBone(i, bones[(i + k * 7) % kBones], 0.1f + 0.2f * k);
    for (int t = 0; t < targets; ++t) {
      DL_MORPH* target = obj->NewMorph();
      for (int i = 0; i < obj->VertexCount(); ++i) {
        VEC3 p = obj->BasePosition(i);  // not the target edited before, which a new one starts from
        int row = i / kSide;
        // Rows are shifted so the band starts at row t * 28 (for eight targets), wrapped modulo
        // kSide, and the 44 rows from there rise by 0.1 * (t + 1); t = 1 lifts rows 28 to 71 by
        // 0.2. Since 44 > 28, neighbouring bands overlap.
        if ((row - t * kSide / targets + kSide) % kSide < kSide / 5) p.z += 0.1f * (t + 1);
        obj->SetTargetPosition(target->index, i, p);
      }
      // 41 keys, at 0, 50, ..., 2000, with weights cycling through 0, 0.02, ..., 0.08 and offset
      // by t, so no two targets share a weight at a key.
      for (int f = 0; f <= kFrames; f += 50)
        target->tracks.current->weight.SetKey(static_cast<float>(f), DL_VALUE::Float(0.02f * ((f / 50 + t) % 5)));
    }
    if (targets > 0) obj->SetMorphEdit(false);
    model.SetFlag(MODEL_ACTIVE | MODEL_MOTION, true);
    model.FullPoseUpdate();
  }
};

// Built on the first call and never freed, so all benchmarks that call it share one rig.
RIG& Rig() {
  static RIG* rig = new RIG(0);
  return *rig;
}

RIG& MorphRig() {
  static RIG* rig = new RIG(kTargets);
  return *rig;
}

void PoseUpdates(benchmark::State& state, RIG& r) {
  float frame = 0;
  for (auto _ : state) {
    // Steps of 7.3 frames, wrapping past 2,000: 1,999.3 becomes 2,006.6, then 6.6, so most frames
    // fall between keys.
    frame = frame + 7.3f;
    if (frame > kFrames) frame -= kFrames;
    r.model.current_motion->SetCurrentFrame(frame);
    r.model.FullPoseUpdate();
    benchmark::DoNotOptimize(r.obj->pose.posed.data());
  }
  // What the object's records take (the 32-bit figure: the test
  // ObjectRecordMemory.PrintsTheBenchmarkObjectsBytes in core_tests).
  size_t bytes = ObjectRecordBytes(r.obj);
  // Taken once after the loop, from the object as the last pose update left it.
  state.counters["record_bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_vertex"] = static_cast<double>(bytes) / r.obj->VertexCount();
}

void BM_FullPoseUpdate50k(benchmark::State& state) { PoseUpdates(state, Rig()); }
BENCHMARK(BM_FullPoseUpdate50k)->Unit(benchmark::kMicrosecond);

void BM_FullPoseUpdate50kMorphs(benchmark::State& state) { PoseUpdates(state, MorphRig()); }
BENCHMARK(BM_FullPoseUpdate50kMorphs)->Unit(benchmark::kMicrosecond);

void BM_SynchronizeAfterOneVertexMoved(benchmark::State& state) {
  RIG& r = Rig();
  float z = 0;
  for (auto _ : state) {
    z += 0.01f;
    // Vertex 1234 is row 5, column 114; its z grows every iteration, so each synchronisation finds
    // a changed position.
    r.host->vertices[1234].pos.z = z;
    r.model.Synchronize();
  }
}
BENCHMARK(BM_SynchronizeAfterOneVertexMoved)->Unit(benchmark::kMillisecond);

void BM_PaintDab(benchmark::State& state) {
  RIG& r = Rig();
  // The displays exist only for this loop and are removed after it, so other benchmarks on the
  // shared rig run without them.
  r.model.CreateAllDisplays();
  r.model.current_object = r.obj;
  r.obj->NewGroup();
  r.model.current_preset->size = 20;
  MQScene scene = &RefHost().document->scene;
  // Looks straight down at (11, 11, 0), near the middle of the 22.3-unit sheet.
  RefHost().document->scene.LookAt(MQPoint{11, 11, 30}, MQPoint{11, 11, 0}, 45, 0.1f, 1000);
  for (auto _ : state) PaintWeights(&r.model, scene, 320, 240);
  r.model.DeleteAllDisplays();
}
BENCHMARK(BM_PaintDab)->Unit(benchmark::kMillisecond);

void BM_WritePositionsToDisplay(benchmark::State& state) {
  RIG& r = Rig();
  r.model.CreateAllDisplays();
  for (auto _ : state) r.model.WriteAllPositions();
  r.model.DeleteAllDisplays();
}
BENCHMARK(BM_WritePositionsToDisplay)->Unit(benchmark::kMicrosecond);

void BM_SnapshotWrite(benchmark::State& state) {
  RIG& r = Rig();
  size_t bytes = 0;
  for (auto _ : state) {
    DL_STREAM s;
    s.CreateMemory(65536);
    WriteModel(s, &r.model);
    s.ShrinkToFit();
    // Only the last iteration's length is reported, measured after shrinking, not the 64 KiB first
    // reserved.
    bytes = s.DataLength();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond);

// What an edit costs: the undo step's snapshot, three states kept.
void BM_UndoRecord(benchmark::State& state) {
  RIG& r = Rig();
  DL_UNDOBUFF undo;
  int32_t n = 0;
  // ++n gives each record a new, increasing state number.
  for (auto _ : state) undo.Record(++n, 3, &r.model);
}
BENCHMARK(BM_UndoRecord)->Unit(benchmark::kMillisecond);

void BM_SnapshotRead(benchmark::State& state) {
  RIG& r = Rig();
  DL_STREAM s;
  s.CreateMemory(65536);
  WriteModel(s, &r.model);
  // A copy, so every iteration reads the same bytes through a view while the model is overwritten.
  std::vector<uint8_t> bytes(s.Data(), s.Data() + s.DataLength());
  for (auto _ : state) {
    DL_STREAM in;
    in.OpenView(bytes.data(), bytes.size());
    ReadModel(in, &r.model);
  }
  // The reads went into the shared rig, so its loading is finished and obj taken again from
  // objects[0] for later benchmarks.
  r.model.FinishLoading();
  r.obj = r.model.objects[0];
}
BENCHMARK(BM_SnapshotRead)->Unit(benchmark::kMillisecond);

void BM_SnapshotFinishLoading(benchmark::State& state) {
  RIG& r = Rig();
  for (auto _ : state) r.model.FinishLoading();
  r.obj = r.model.objects[0];
}
BENCHMARK(BM_SnapshotFinishLoading)->Unit(benchmark::kMillisecond);

void BM_DocumentWrite(benchmark::State& state) {
  RIG& r = Rig();
  for (auto _ : state) {
    // A fresh element each iteration, so every write starts from an empty one.
    RH_XML_ELEMENT saved("Plugin");
    SAVE_DOC_PARAM param = {&saved, 0};
    WriteDocument(&r.model, &param);
  }
}
BENCHMARK(BM_DocumentWrite)->Unit(benchmark::kMillisecond);

void BM_DocumentRead(benchmark::State& state) {
  RIG& r = Rig();
  RH_XML_ELEMENT saved("Plugin");
  SAVE_DOC_PARAM param = {&saved, 0};
  WriteDocument(&r.model, &param);
  for (auto _ : state) {
    // A new model each iteration, bound to the rig's document and plug-in, so every read starts
    // empty.
    DL_MODEL loaded;
    loaded.document = r.model.document;
    loaded.plugin = &r.plugin;
    ReadDocument(&loaded, &saved);
  }
}
BENCHMARK(BM_DocumentRead)->Unit(benchmark::kMillisecond);

}  // namespace
