#include "model/undo_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../controller/controller_fixture.h"
#include "../persist/sample_model.h"
#include "anim/channel.h"
#include "anim/key_commands.h"
#include "anim/keytable.h"
#include "anim/motbone.h"
#include "mesh/morph.h"
#include "mesh/objvert.h"
#include "model/bone_edit.h"
#include "persist/model_snapshot.h"
#include "refhost/host_undo.h"

namespace {

std::vector<uint8_t> Snapshot(const DL_MODEL* m) {
  DL_STREAM s;
  s.CreateMemory(65536);
  EXPECT_TRUE(WriteModel(s, m));
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength());
}

std::vector<VEC3> Skinned(const DL_MODEL* m) {
  std::vector<VEC3> out;
  for (const DL_OBJ* o : m->objects)
    for (int j = 0; j < o->VertexCount(); ++j) out.push_back(o->PosedPosition(j));
  return out;
}

// Where two snapshots part, or "" when they do not.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return "";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(i);
}

std::string Difference(const std::vector<VEC3>& a, const std::vector<VEC3>& b) {
  if (a.size() != b.size()) return "counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i)
    if (memcmp(&a[i], &b[i], sizeof a[i]) != 0)
      return "vertex " + std::to_string(i) + ": " + std::to_string(a[i].x) + "," + std::to_string(a[i].y) + "," +
             std::to_string(a[i].z) + " and " + std::to_string(b[i].x) + "," + std::to_string(b[i].y) + "," +
             std::to_string(b[i].z);
  return "";
}

std::vector<int32_t> Numbers(const DL_UNDOBUFF& u) {
  std::vector<int32_t> numbers;
  for (const DL_UNDOSTATE* s : u.states) numbers.push_back(s->number);
  return numbers;
}

class UndoBufferTest : public SampleModelFixture {};

TEST_F(UndoBufferTest, PrunesAndRestores) {
  Build();
  DL_UNDOBUFF u;
  for (int n = 1; n <= 6; ++n) ASSERT_TRUE(u.Record(n, 1, model));
  ASSERT_TRUE(u.Record(5, 3, model));
  EXPECT_EQ(Numbers(u), (std::vector<int32_t>{2, 3, 4, 5}));

  // With a keep count of 1 only the replaced redo branch goes.
  u.Record(3, 1, model);
  EXPECT_EQ(Numbers(u), (std::vector<int32_t>{2, 3}));
  u.Clear();
  EXPECT_EQ(u.total_size, 0u);  // every chunk released, however shared
  u.Record(0, 1, model);  // a new document's state 0
  u.Record(1, 1, model);
  EXPECT_EQ(u.states.size(), 2u);

  // Restoring: the model becomes the snapshot again.
  model->DeleteAllBones();
  ASSERT_TRUE(u.RestoreUndo(0, model));
  EXPECT_EQ(model->bone_count, 3);
  EXPECT_EQ(model->current_bone, model->FindBoneById(2));
  // A state never recorded: the data stays.
  EXPECT_FALSE(u.RestoreRedo(7, model));
  EXPECT_EQ(model->bone_count, 3);
  EXPECT_EQ(model->objects.size(), 1u);
}

// A state keeps what the one before it holds by reference: a step costs
// what changed. The model: two bones keyed on 2,000 frames, a 40 x 40 grid
// weighted to them.
TEST_F(UndoBufferTest, AStepStoresWhatChanged) {
  RH_OBJECT* grid = AddGrid("grid", 40);
  AddGrid("prop", 4);
  model->NewNamedMotion();
  model->Synchronize();
  DL_BONE* a = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  DL_BONE* b = AddBone(a, VEC3(0, 1, 0), VEC3(0, 2, 0));
  for (DL_BONE* bone : {a, b})
    for (int f = 0; f < 2000; ++f)
      bone->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
  DL_OBJ* obj = Record(grid);
  for (int i = 0; i < obj->VertexCount(); ++i) {
    obj->SetVertexWeightForBone(i, a, 0.5f);
    obj->SetVertexWeightForBone(i, b, 0.5f);
  }
  model->FullPoseUpdate();
  DL_UNDOBUFF u;
  model->host_version = 1;
  ASSERT_TRUE(u.Record(0, 1, model));
  uint64_t whole = u.states[0]->SnapshotSize();
  EXPECT_GT(whole, 150000u);

  struct CASE {
    const char* what;
    std::function<void()> edit;
    uint64_t at_most;
  };
  const CASE cases[] = {
      {"nothing changed", [] {}, 4096},
      {"one key", [&] { b->tracks.current->rot.StoreKey(1000, DL_VALUE::Quat(QUAT())); }, 8192},
      {"a key moved to a frame of its own",
       [&] {
         DL_CHANNEL& rot = a->tracks.current->rot;
         rot.keys[10]->SetSelected(true);
         rot.DeleteSelectedKeys();
         rot.SetKey(2500, DL_VALUE::Quat(QUAT()));
       },
       12288},
      {"a bone moved", [&] { b->pivot = VEC3(0, 1.5f, 0); }, 4096},
      {"one vertex's weights", [&] { obj->SetVertexWeightForBone(777, a, 0.25f); }, 8192},
      {"the pose only", [&] {
         model->current_motion->SetCurrentFrame(0);
         model->current_motion->SetCurrentFrame(1500);
         model->FullPoseUpdate();
       },
       4096},
      {"a host vertex of another object moved", [&] {
         doc()->objects[1]->vertices[3].pos = MQPoint{5, 5, 5};
         model->Synchronize();
       },
       8192},
  };
  int32_t n = 0;
  for (const CASE& c : cases) {
    c.edit();
    ASSERT_TRUE(u.Record(++n, 1, model)) << c.what;
    EXPECT_LE(u.last_step_size, c.at_most) << c.what;
    EXPECT_EQ(u.states.back()->SnapshotBytes(), Snapshot(model)) << c.what;
  }
  // Every state is its whole snapshot, at a fraction of the cost.
  EXPECT_LT(u.total_size, whole + whole / 4);
}

// An undo in place reads only what differs: of a channel whose one key
// changed, the keys of that key's window of frames; the others stay the
// records they were.
TEST_F(UndoBufferTest, AnUndoOfOneKeyReadsItsWindowOfKeys) {
  Build();
  model->host_version = 1;
  DL_CHANNEL& rot = model->first_bone->tracks.current->rot;
  for (int f = 0; f < 2000; ++f) rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
  model->FullPoseUpdate();
  DL_UNDOBUFF u;
  ASSERT_TRUE(u.Record(1, 1, model));
  std::vector<uint8_t> before = Snapshot(model);
  rot.StoreKey(1000, DL_VALUE::Quat(QUAT()));
  rot.SetKey(2100, DL_VALUE::Quat(QUAT()));
  ASSERT_TRUE(u.Record(2, 1, model));
  std::vector<uint8_t> after = Snapshot(model);
  std::vector<DL_KEY*> keys = rot.keys;

  ASSERT_TRUE(u.RestoreUndo(1, model));
  EXPECT_EQ(Snapshot(model), before);
  ASSERT_EQ(&model->first_bone->tracks.current->rot, &rot);
  int same = 0;
  for (int i = 0; i < rot.KeyCount(); ++i) same += rot.keys[i] == keys[i] ? 1 : 0;
  EXPECT_EQ(same, 2000 - 64);  // all but the window of frames 960 to 1023
  ASSERT_TRUE(u.RestoreRedo(2, model));
  EXPECT_EQ(Snapshot(model), after);
}

// Past its limit the history releases its oldest states and says so; an
// undo to one of them says so too and changes nothing.
TEST_F(UndoBufferTest, TheLimitReleasesTheOldestStates) {
  Build();
  std::vector<std::string> lines;
  SetLogSink([](const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
             &lines);
  DL_UNDOBUFF u;
  DL_CHANNEL& rot = model->first_bone->tracks.current->rot;
  for (int f = 0; f < 3000; ++f) rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT()));
  ASSERT_TRUE(u.Record(1, 1, model));
  u.limit = u.total_size + u.total_size / 2;
  // Each step changes every key: each costs a whole channel.
  for (int32_t n = 2; n <= 5; ++n) {
    for (int f = 0; f < 3000; ++f)
      rot.StoreKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 1, 0), 0.1f * n)));
    ASSERT_TRUE(u.Record(n, 1, model));
    EXPECT_LE(u.total_size, u.limit) << n;
  }
  std::vector<int32_t> kept = Numbers(u);
  ASSERT_LT(kept.size(), 5u);
  EXPECT_EQ(kept.back(), 5);
  int32_t released = kept.front() - 1;
  bool logged = false;
  for (const std::string& l : lines) logged = logged || l.find("状態" + std::to_string(released) + "を解放") != std::string::npos;
  EXPECT_TRUE(logged);

  std::vector<uint8_t> before = Snapshot(model);
  lines.clear();
  EXPECT_FALSE(u.RestoreUndo(released, model));
  EXPECT_EQ(Snapshot(model), before);
  ASSERT_FALSE(lines.empty());
  logged = false;
  for (const std::string& l : lines) logged = logged || l.find("解放した状態です(" + std::to_string(released) + ")") != std::string::npos;
  EXPECT_TRUE(logged);
  // Even a limit below one state keeps the newest.
  u.limit = 0;
  ASSERT_TRUE(u.Record(6, 1, model));
  EXPECT_EQ(Numbers(u), (std::vector<int32_t>{6}));
  ASSERT_TRUE(u.RestoreUndo(6, model));
  SetLogSink(nullptr, nullptr);
}

// Random sessions through the controller and a host with its own undo
// history: plug-in edits, host edits, selections and frames that record
// nothing, undo and redo. Every state the plug-in returns to is the model
// recorded for it (its snapshot bytes, its skinned positions), and is what
// reading that snapshot whole into a fresh model gives. Under a limit that
// keeps a few states, an undo to a released one keeps the plug-in's data,
// and the history never holds more than its limit; in every session the
// size counters come back to nothing when the history is cleared.
class UndoSessionTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    RefHost().history = &history;
  }
  void TearDown() override {
    RefHost().history = nullptr;
    ControllerTest::TearDown();
    for (RH_OBJECT* o : dead_objects) delete o;
    for (RH_MATERIAL* m : dead_materials) delete m;
  }

  DL_MODEL* M() { return plugin->model; }
  void Step() {
    M()->FullPoseUpdate();
    plugin->RequestUndoStep();
  }
  bool HostUndo() {
    int state = history.Undo(RefHost().document, &dead_objects, &dead_materials);
    if (state < 0) return false;
    RefHost().undo_state = state;
    Undo(state);
    return true;
  }
  bool HostRedo() {
    int state = history.Redo(RefHost().document, &dead_objects, &dead_materials);
    if (state < 0) return false;
    RefHost().undo_state = state;
    Redo(state);
    return true;
  }
  void Play(bool active, bool limited);
  // The model is the one recorded for the host's state.
  void Check(std::map<int, std::vector<uint8_t>>& bytes, std::map<int, std::vector<VEC3>>& skinned) {
    int state = RefHost().undo_state;
    ASSERT_EQ(bytes.count(state), 1u);
    if (plugin->undo.Find(state) == nullptr) {
      // Released: the plug-in's data stays as it was before the undo.
      EXPECT_EQ(Counts(), counts_before_undo);
      ++released;
      return;
    }
    EXPECT_EQ(Difference(Snapshot(M()), bytes[state]), "");
    EXPECT_EQ(Difference(Skinned(M()), skinned[state]), "");
    // A whole read of the snapshot gives the same model.
    DL_MODEL fresh;
    fresh.document = RefHost().document;
    fresh.plugin = plugin;
    DL_STREAM s;
    s.OpenView(bytes[state].data(), bytes[state].size());
    ASSERT_TRUE(ReadModel(s, &fresh));
    fresh.FinishLoading();
    EXPECT_EQ(Difference(Snapshot(&fresh), bytes[state]), "");
    EXPECT_EQ(Difference(Skinned(&fresh), skinned[state]), "");
  }

  // What clearing the model would lose: bones, keys, weights.
  std::vector<size_t> Counts() {
    std::vector<size_t> n = {static_cast<size_t>(M()->bone_count), 0, 0};
    for (DL_BONE* b = M()->first_bone; b != nullptr; b = b->NextInPreorder())
      if (b->tracks.current != nullptr) n[1] += b->tracks.current->rot.keys.size() + b->tracks.current->trs.keys.size();
    for (const DL_OBJ* o : M()->objects)
      for (const DL_OBJVERT* v : o->vertices) n[2] += static_cast<size_t>(v->weights.Count());
    return n;
  }

  RH_HISTORY history;
  std::vector<size_t> counts_before_undo;
  int released = 0;  // undos and redos that found their state released
  std::vector<RH_OBJECT*> dead_objects;
  std::vector<RH_MATERIAL*> dead_materials;
};

void UndoSessionTest::Play(bool active, bool limited) {
  {
    history.levels = 12;
    Start();
    AddStrip("body", 40);
    AddStrip("prop", 3);
    OpenDocument();
    history.Reset(*RefHost().document);
    std::map<int, std::vector<uint8_t>> bytes;
    std::map<int, std::vector<VEC3>> skinned;
    auto remember = [&] {
      bytes[RefHost().undo_state] = Snapshot(M());
      skinned[RefHost().undo_state] = Skinned(M());
    };
    remember();  // what opening recorded
    Activate(active);
    plugin->SetMode(MODE_MOTION);
    DL_BONE* root = AddBone(nullptr, "root", VEC3(0, 0, 0), VEC3(0, 1, 0));
    DL_BONE* arm = AddBone(root, "arm", VEC3(0, 1, 0), VEC3(1, 1, 0));
    DL_BONE* other = AddBone(nullptr, "other", VEC3(3, 0, 0), VEC3(3, 1, 0));
    // Every kind of reference to a bone: weight groups, a mirror pair and
    // the motion's bone.
    arm->mirror.Set(other);
    other->mirror.Set(arm);
    M()->current_motion->bone.Set(other);
    for (DL_BONE* b = M()->first_bone; b != nullptr; b = b->NextInPreorder())
      for (int f = 0; f < 300; f += 2) b->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 0, 1), f * 0.002f)));
    for (int i = 0; i < M()->objects[0]->VertexCount(); ++i) {
      M()->objects[0]->SetVertexWeightForBone(i, root, 0.4f);
      M()->objects[0]->SetVertexWeightForBone(i, arm, 0.6f);
    }
    Step();
    remember();
    // Half of what the first states hold: as the model grows,
    // only a few states fit, and some undos reach a released one.
    if (limited) plugin->undo.limit = plugin->undo.total_size / 2;
    std::mt19937 rng(active ? 12 : 11);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto bone = [&]() {
      int i = pick(M()->bone_count > 0 ? M()->bone_count : 1);
      return M()->BoneAt(i);
    };
    int undos = 0, redos = 0;
    for (int round = 0; round < 200; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // Small edits, undo and redo mostly; now and then one that changes
      // the model's shape.
      static const int kWeights[] = {3, 2, 2, 2, 1, 1, 1, 1, 2, 2, 4, 3, 2, 2};
      int what = 0;
      for (int r = pick(28); r >= kWeights[what]; ++what) r -= kWeights[what];
      DL_BONE* b = bone();
      DL_MOT* mot = M()->current_motion;
      DL_OBJ* body = M()->objects[0];
      bool step = true, moved = false;
      switch (what) {
        case 0:  // a key set
          if (b == nullptr || b->tracks.current == nullptr) break;
          b->tracks.current->rot.StoreKey(static_cast<float>(pick(400)), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 1, 0), pick(100) * 0.01f)));
          break;
        case 1: {  // a key frame dragged on the timeline
          DL_KEYTABLE& t = mot->key_table;
          if (t.EntryCount() == 0) break;
          PickKeyFrame(&t, t.Entry(pick(t.EntryCount())), false, false);
          t.MoveSelected(static_cast<float>(pick(9) - 4));
          FinishKeyDrag(M());
          break;
        }
        case 2:  // a bone moved
          if (b == nullptr) break;
          DeselectAllBones(M());
          b->SetFlag(BONE_SELECTED | BONE_SEL_PIVOT | BONE_SEL_TARGET | BONE_SEL_ROLL, true);
          MoveSelection(M(), MAT44::Translation(VEC3(0.1f * pick(5), 0.1f, 0)));
          break;
        case 3:  // weights painted
          for (int k = 0; k < 5; ++k)
            if (b != nullptr) body->SetVertexWeightForBone(pick(body->VertexCount()), b, pick(10) * 0.1f);
          break;
        case 4:  // a bone made
          AddBone(b, ("n" + std::to_string(round)).c_str(), VEC3(1, 2, 0), VEC3(1, 3, 0));
          break;
        case 5:  // a bone deleted with its children
          if (b == nullptr || M()->bone_count < 3) break;
          M()->DeleteBone(b, pick(2) != 0);
          break;
        case 6:  // a weight group made, or deleted
          if (pick(2) != 0 && body->weight_groups.size() > 1) body->DeleteGroup(body->weight_groups[pick(static_cast<int>(body->weight_groups.size()))]);
          else body->NewGroup();
          break;
        case 7:  // a morph target made, or deleted
          if (pick(2) != 0 && !body->morphs.empty()) body->DeleteMorph(body->morphs[0]);
          else body->NewMorph();
          // The host's edits go to the base shape (with a current target
          // they would go there, and a target made or deleted later would
          // leave the base apart from the host's shape, which any
          // synchronisation overwrites).
          body->current_morph = nullptr;
          break;
        case 8: {  // a host edit of the bound object
          RH_OBJECT* host = RefHost().document->objects[0];
          host->vertices[static_cast<size_t>(pick(static_cast<int>(host->vertices.size())))].pos.z = pick(5) * 0.25f;
          Send(EV_OBJECT_MODIFIED);
          RefHostRecordUndo();
          step = false;
          remember();
          break;
        }
        case 9:  // a selection or a frame: no step
          if (b != nullptr) b->SetFlag(BONE_SELECTED, pick(2) != 0);
          mot->SetCurrentFrame(static_cast<float>(pick(300)));
          M()->current_bone = bone();
          M()->FullPoseUpdate();
          step = false;
          break;
        case 10:
        case 11:
          // One to three steps back, or forward, each checked.
          for (int k = pick(3); k >= 0; --k) {
            counts_before_undo = Counts();
            moved = (what == 10 ? HostUndo() : HostRedo()) || moved;
            if (moved) Check(bytes, skinned);
          }
          (what == 10 ? undos : redos) += moved ? 1 : 0;
          step = false;
          break;
        case 12: {  // bones re-parented: the records take other places in the tree
          DL_BONE* item = bone();
          if (b == nullptr || item == nullptr || item == b) break;
          DeselectAllBones(M());
          b->SetFlag(BONE_SELECTED, true);
          ReparentSelected(M(), item, static_cast<REPARENT_MODE>(pick(4)));
          break;
        }
        default:  // the current frame moves, and a key is set there
          mot->SetCurrentFrame(static_cast<float>(pick(300)));
          if (b != nullptr && b->tracks.current != nullptr)
            b->tracks.current->trs.StoreKey(mot->current_frame, DL_VALUE::Vec3(VEC3(0, 0.1f * pick(4), 0)));
          break;
      }
      if (step) {
        Step();
        remember();
      }
      if (step && plugin->undo.states.size() > 1) {
        EXPECT_LE(plugin->undo.total_size, plugin->undo.limit);
      }
    }
    EXPECT_GT(undos, 10);
    EXPECT_GE(redos, 3);
    if (limited) {
      EXPECT_GT(released, 0);
    }
    plugin->undo.Clear();
    EXPECT_EQ(plugin->undo.total_size, 0u);
  }
}

TEST_F(UndoSessionTest, EveryStateComesBackExactly) { Play(false, false); }
TEST_F(UndoSessionTest, EveryStateComesBackExactlyWhileActive) { Play(true, false); }
TEST_F(UndoSessionTest, AReleasedStateKeepsTheData) { Play(true, true); }

}  // namespace
