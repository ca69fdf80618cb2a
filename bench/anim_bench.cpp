// Key creation and pose evaluation on a capture-sized rig: 22 bones,
// 2,000 frames, a rotation and a translation key per bone and frame.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "anim/bvh_export.h"
#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "anim/channel.h"
#include "anim/key_commands.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "anim/motion_import.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

const int kBones = 22;
const int kFrames = 2000;

DL_MODEL* MakeRig() {
  DL_MODEL* m = new DL_MODEL();
  DL_BONE* parent = nullptr;
  for (int i = 0; i < kBones; ++i) {
    DL_BONE* b = m->NewBoneAsLastChild(i % 5 == 0 ? nullptr : parent);
    b->pivot = VEC3(0, static_cast<float>(i), 0);
    b->target = VEC3(0, static_cast<float>(i + 1), 0);
    b->SetDefaultRoll();
    parent = b;
  }
  m->NewNamedMotion();
  return m;
}

void KeyEveryFrame(DL_MODEL* m) {
  for (int f = 0; f < kFrames; ++f) {
    float frame = static_cast<float>(f);
    QUAT q = QUAT::FromAxisAngle(VEC3(1, 0.5f, 0), frame * 0.01f);
    for (DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder()) {
      b->tracks.current->rot.SetKey(frame, DL_VALUE::Quat(q));
      b->tracks.current->trs.SetKey(frame, DL_VALUE::Vec3(VEC3(frame * 0.1f, 0, 0)));
    }
  }
}

void BM_CreateCaptureKeys(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DL_MODEL* m = MakeRig();
    state.ResumeTiming();
    KeyEveryFrame(m);
    state.PauseTiming();
    delete m;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateCaptureKeys)->Unit(benchmark::kMillisecond);

void BM_FullPoseUpdateOnCapture(benchmark::State& state) {
  DL_MODEL* m = MakeRig();
  KeyEveryFrame(m);
  float frame = 0;
  for (auto _ : state) {
    frame += 137.3f;
    if (frame > kFrames) frame -= kFrames;
    m->current_motion->SetCurrentFrame(frame);
    m->FullPoseUpdate();
    benchmark::DoNotOptimize(m->first_bone->matrix);
  }
  delete m;
}
BENCHMARK(BM_FullPoseUpdateOnCapture)->Unit(benchmark::kMicrosecond);

// The large capture (22 joints, 1,901 frames), read from the test data
// beside the checkout; empty, and the benchmark skipped, when it is not there.
std::string LargeCapture(benchmark::State& state) {
  std::string path = std::string(RIGVANE_DATA_DIR) + "/bvh/dataset-1_dance-short_normal_001.bvh";
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) {
    state.SkipWithError("the shared test data is not here");
    return std::string();
  }
  fclose(f);
  return path;
}

void BM_ImportLargeCapture(benchmark::State& state) {
  std::string path = LargeCapture(state);
  if (path.empty()) return;
  for (auto _ : state) {
    state.PauseTiming();
    DL_MODEL* model = new DL_MODEL();
    state.ResumeTiming();
    if (!ImportBvhFile(model, path.c_str(), UMESS())) state.SkipWithError("refused");
    benchmark::DoNotOptimize(model->first_bone);
    state.PauseTiming();
    delete model;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportLargeCapture)->Unit(benchmark::kMillisecond);

// Its motion exported: every frame through the pose evaluation into text,
// then the file written beside its place and put there.
void BM_ExportLargeCapture(benchmark::State& state) {
  std::string path = LargeCapture(state);
  if (path.empty()) return;
  DL_MODEL model;
  if (!ImportBvhFile(&model, path.c_str(), UMESS())) return state.SkipWithError("refused");
  // A folder of its own: runs side by side do not write over each other.
  char dir[] = "/tmp/rigvane_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) return state.SkipWithError("no temporary folder");
  std::string out = std::string(dir) + "/export.bvh";
  for (auto _ : state)
    if (!ExportBvhMotion(&model, model.current_motion, out.c_str(), UMESS())) state.SkipWithError("not written");
  remove(out.c_str());
  rmdir(dir);
}
BENCHMARK(BM_ExportLargeCapture)->Unit(benchmark::kMillisecond);

// The text alone, without the file.
void BM_FormatLargeCapture(benchmark::State& state) {
  std::string path = LargeCapture(state);
  if (path.empty()) return;
  DL_MODEL model;
  if (!ImportBvhFile(&model, path.c_str(), UMESS())) return state.SkipWithError("refused");
  std::string text;
  for (auto _ : state) {
    if (!FormatBvhMotion(&model, model.current_motion, &text, UMESS())) state.SkipWithError("refused");
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FormatLargeCapture)->Unit(benchmark::kMillisecond);

// Its motion imported onto the rig it made: reading, matching, keying.
// The motion each round makes goes again outside the timing.
void BM_MotionImportLargeCapture(benchmark::State& state) {
  std::string path = LargeCapture(state);
  if (path.empty()) return;
  DL_MODEL model;
  if (!ImportBvhFile(&model, path.c_str(), UMESS())) return state.SkipWithError("refused");
  for (auto _ : state) {
    if (!ImportMotionFile(&model, path.c_str(), UMESS())) state.SkipWithError("refused");
    state.PauseTiming();
    model.RemoveMotion(model.current_motion);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MotionImportLargeCapture)->Unit(benchmark::kMillisecond);

// The same motion put onto a rig of another rest pose and other names (the
// T-pose rig of the examples): matching by the naming table, retargeting.
void BM_MotionRetargetLargeCapture(benchmark::State& state) {
  std::string path = LargeCapture(state);
  if (path.empty()) return;
  DL_MODEL model;
  std::string rig = std::string(RIGVANE_SOURCE_DIR) + "/examples/tpose_mixamo.bvh";
  if (!ImportBvhFile(&model, rig.c_str(), UMESS())) return state.SkipWithError("no rig");
  for (auto _ : state) {
    if (!ImportMotionFile(&model, path.c_str(), UMESS())) state.SkipWithError("refused");
    state.PauseTiming();
    model.RemoveMotion(model.current_motion);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MotionRetargetLargeCapture)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A key frame drag on the timeline over a motion keyed on every one of
// 2,000 frames in 44 channels: the press (the keys' frames kept to tell a
// change), the moves, the release (one key per integer frame again, and the
// comparison).
void BM_TimelineKeyDrag(benchmark::State& state) {
  DL_MODEL m;
  for (int i = 0; i < 15; ++i) m.NewBoneAsLastChild(nullptr);
  DL_MOT* mot = m.NewNamedMotion();
  int channels = 0;
  for (DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder())
    for (DL_CHANNEL* c : {&b->tracks.current->trs, &b->tracks.current->rot, &b->tracks.current->scl})
      if (channels++ < 44)
        for (int f = 0; f < kFrames; ++f) c->SetKey(static_cast<float>(f), c->default_value);
  DL_KEYTABLE& table = mot->key_table;
  for (auto _ : state) {
    PickKeyFrame(&table, table.Entry(1000), false, false);
    std::vector<float> before = KeyFramesOf(mot);
    for (int step = 0; step < 10; ++step) table.MoveSelected(0.25f);
    table.MoveSelected(-2.5f);
    FinishKeyDrag(&m);
    benchmark::DoNotOptimize(KeyFramesOf(mot) != before);
  }
  state.SetLabel("88,000 keys");
}
BENCHMARK(BM_TimelineKeyDrag)->Unit(benchmark::kMillisecond);

}  // namespace
