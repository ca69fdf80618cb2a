// The menu commands that exchange BVH files and clear every object's
// weights, through the controller, with their refresh and undo rules.
#include <string.h>

#include <string>

#include "anim/bvh_import.h"
#include "base/text.h"
#include "mesh/objvert.h"
#include "tests/anim/bvh_samples.h"
#include "tests/controller/controller_fixture.h"

namespace {

const char* const kCapture =
    "HIERARCHY\nROOT hip\n{\n  OFFSET 0 18 0\n"
    "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "  JOINT knee\n  {\n    OFFSET 0 2 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "    End Site\n    {\n      OFFSET 0 2 0\n    }\n  }\n}\n"
    "MOTION\nFrames: 3\nFrame Time: 0.5\n"
    "0 0 0 0 0 0 0 0 0\n"
    "1 2 3 90 0 0 0 0 0\n"
    "2 0 0 0 0 0 0 0 45\n";

class ExchangeTest : public ControllerTest {
 protected:
  // A document open in the motion command, with the capture's bones hip and
  // knee, a motion keyed by hand, the strip object and a file name.
  void SetUp() override {
    ControllerTest::SetUp();
    Start();
    AddStrip("a", 2);
    OpenDocument();
    Activate(true);
    plugin->SetMode(MODE_MOTION);
    m = plugin->model;
    hip = AddBone(nullptr, "hip", VEC3(0, 90, 0), VEC3(0, 100, 0));
    knee = AddBone(hip, "knee", VEC3(0, 100, 0), VEC3(0, 110, 0));
    hip->tracks.current->trs.SetKey(0, DL_VALUE::Vec3(VEC3(0, 0, 0)));
    hip->tracks.current->trs.SetKey(10, DL_VALUE::Vec3(VEC3(10, 0, 0)));
    knee->tracks.current->rot.SetKey(5, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), 1)));
    capture = files.Name(".in.bvh");
    PutFile(capture, kCapture);
    out = files.Name(".out.bvh");
  }
  // What a command did: undo steps, panels refreshed, file dialogs shown.
  void Mark() {
    states = UndoStates();
    memcpy(refreshes, FakeUi().refreshes, sizeof refreshes);
    dialogs = FakeUi().file_dialogs;
  }
  int NewUndoSteps() const { return UndoStates() - states; }
  int NewDialogs() const { return FakeUi().file_dialogs - dialogs; }
  bool Refreshed(int panel) const { return FakeUi().refreshes[panel] > refreshes[panel]; }
  bool RefreshedAny() const {
    for (int p = 0; p <= PANEL_SET_COUNT; ++p)
      if (Refreshed(p)) return true;
    return false;
  }

  DL_MODEL* m = nullptr;
  DL_BONE* hip = nullptr;
  DL_BONE* knee = nullptr;
  TEST_FILES files;
  std::string capture, out;
  int states = 0;
  int refreshes[PANEL_SET_COUNT + 1] = {};
  int dialogs = 0;
};

TEST_F(ExchangeTest, MotionExportWritesAFileAndChangesNothing) {
  m->current_motion->SetEndFrame(12);
  // Cancelled: nothing.
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40041));
  EXPECT_EQ(NewDialogs(), 1);
  EXPECT_FALSE(FileExists(out));
  // Written: the motion as the import reads it back, and no undo step.
  FakeUi().save_bvh_path = out;
  ASSERT_TRUE(plugin->RunCommand(40041));
  EXPECT_EQ(NewDialogs(), 2);
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_FALSE(RefreshedAny());
  EXPECT_TRUE(Logged(out + " を書き出しました"));
  DL_MODEL again;
  ASSERT_TRUE(ImportBvhFile(&again, out.c_str(), UMESS()));
  EXPECT_EQ(again.current_motion->end_frame, 12.0f);
  EXPECT_TRUE(SamePoints(PosedPoints(&again, 7), PosedPoints(m, 7), 1e-3f));
  // A rate that cannot be written is refused before any file is asked for.
  remove(out.c_str());
  m->current_motion->rate = 0;
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40041));
  EXPECT_EQ(NewDialogs(), 0);
  EXPECT_FALSE(FileExists(out));
  EXPECT_TRUE(Logged("再生レート(0.000000)ではBVHファイルを書き出せません"));
  // A file that cannot be written is reported.
  m->current_motion->rate = 30;
  FakeUi().save_bvh_path = files.base + ".missing/out.bvh";
  lines.clear();
  ASSERT_TRUE(plugin->RunCommand(40041));
  EXPECT_TRUE(Logged(FakeUi().save_bvh_path + " に書き込めませんでした"));
  EXPECT_EQ(NewUndoSteps(), 0);
}

// "glTF書き出し...": the save dialog starts from the document's name and the
// remembered scale; the whole document is written, the scale kept for the
// next time, nothing in the model changes, and one line says what was
// written.
TEST_F(ExchangeTest, GltfExportWritesTheDocumentAndChangesNothing) {
  for (int v = 0; v < m->objects[0]->VertexCount(); ++v) m->objects[0]->SetVertexWeightForBone(v, hip, 1);
  Save();  // the document is "a.mqo" from now on
  std::string glb = files.Name(".glb");
  // Cancelled: nothing.
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40070));
  EXPECT_EQ(NewDialogs(), 1);
  EXPECT_EQ(FakeUi().gltf_start_name, "a.glb");
  EXPECT_FLOAT_EQ(FakeUi().gltf_scale_shown, GLTF_DEFAULT_SCALE);
  FakeUi().save_gltf_path = glb;
  FakeUi().gltf_scale = 0.01f;
  ASSERT_TRUE(plugin->RunCommand(40070));
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_FALSE(RefreshedAny());
  EXPECT_TRUE(FileExists(glb));
  EXPECT_TRUE(Logged(glb + " を書き出しました(メッシュ1, ジョイント2, アニメーション1, モーフターゲット0, "
                           "5つ以上のウェイトを持つ頂点0, 面のないオブジェクト0)"));
  EXPECT_FLOAT_EQ(plugin->gltf_scale, 0.01f);
  ASSERT_TRUE(plugin->RunCommand(40070));
  EXPECT_FLOAT_EQ(FakeUi().gltf_scale_shown, 0.01f);
  // The scale is a setting.
  Send(EV_SHUTDOWN);
  uint32_t type;
  const uint8_t* bytes;
  size_t size;
  ASSERT_TRUE(UregTestGetRaw("Software\\Zenta\\MQRigvane", "gltf_scale", &type, &bytes, &size));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "0.00999999978");
}

TEST_F(ExchangeTest, GltfExportReportsWhatItCannotWrite) {
  std::string missing = files.base + ".missing/out.glb";
  FakeUi().save_gltf_path = missing;
  ASSERT_TRUE(plugin->RunCommand(40070));
  EXPECT_TRUE(Logged(missing + " に書き込めませんでした"));
  m->current_motion->rate = 0;
  FakeUi().save_gltf_path = files.Name(".glb");
  ASSERT_TRUE(plugin->RunCommand(40070));
  EXPECT_TRUE(Logged(std::string("モーション「") + m->current_motion->name + "」の再生レート(0.000000)では書き出せません"));
  EXPECT_FALSE(FileExists(FakeUi().save_gltf_path));
}

TEST_F(ExchangeTest, MotionImportMakesACurrentMotionWithOneUndoStep) {
  DL_MOT* first = m->current_motion;
  // Cancelled, then a file whose joints match no bone: nothing.
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40039));
  std::string other = files.Name(".other.bvh");
  PutFile(other, "HIERARCHY\nROOT x\n{\n CHANNELS 1 Xrotation\n}\nMOTION\nFrames: 1\nFrame Time: 1\n0\n");
  FakeUi().bvh_path = other;
  ASSERT_TRUE(plugin->RunCommand(40039));
  EXPECT_EQ(NewDialogs(), 2);
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_FALSE(RefreshedAny());
  EXPECT_EQ(m->motions.size(), 1u);
  EXPECT_TRUE(Logged("名前の合うボーンがないため、モーションを読み込みません"));

  FakeUi().bvh_path = capture;
  ASSERT_TRUE(plugin->RunCommand(40039));
  EXPECT_EQ(NewUndoSteps(), 1);
  ASSERT_EQ(m->motions.size(), 2u);
  EXPECT_NE(m->current_motion, first);
  EXPECT_EQ(m->current_motion->end_frame, 3.0f);
  EXPECT_TRUE(Refreshed(PANEL_TRACK));
  EXPECT_TRUE(Refreshed(PANEL_MOTLIST));
  // In the motion command the pose shows the new motion at once.
  EXPECT_EQ(hip->PosedPivot(), VEC3(0, 90, 0));
  m->current_motion->SetCurrentFrame(1);
  m->FullPoseUpdate();
  EXPECT_NEAR((hip->PosedPivot() - VEC3(5, 100, 15)).Length(), 0, 1e-3f);
  // Undone, the new motion goes.
  Undo(UndoStates() - 1);
  EXPECT_EQ(plugin->model->motions.size(), 1u);
}

TEST_F(ExchangeTest, BoneExportAndImportWithTheirRules) {
  knee->SetFlag(BONE_SELECTED, true);
  FakeUi().save_bvh_path = out;
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40038));
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_FALSE(RefreshedAny());
  std::string text = FileText(out);
  EXPECT_NE(text.find("ROOT knee\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hip"), std::string::npos);

  // Refused in the motion command, without asking for a file.
  FakeUi().bvh_path = capture;
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40037));
  EXPECT_EQ(NewDialogs(), 0);
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_EQ(Bones(), "hip,knee");
  // In the select command: the file's joints as new bones, one undo step.
  plugin->SetMode(MODE_SELECT);
  size_t motions = m->motions.size();
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40037));
  EXPECT_EQ(NewDialogs(), 1);
  EXPECT_EQ(NewUndoSteps(), 1);
  EXPECT_TRUE(Refreshed(PANEL_BONELIST));
  EXPECT_EQ(Bones(), "hip,knee,hip,knee");
  EXPECT_EQ(m->motions.size(), motions);
  // Cancelled: nothing.
  FakeUi().bvh_path.clear();
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40037));
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_FALSE(RefreshedAny());
}

TEST_F(ExchangeTest, ClearingEveryObjectsWeightsIsOneUndoStep) {
  AddStrip("b", 1);
  plugin->objects_dirty = TRUE;
  plugin->SyncModel();
  ASSERT_EQ(m->objects.size(), 2u);
  plugin->SetMode(MODE_WEIGHT);
  for (DL_OBJ* o : m->objects) {
    o->SetVertexWeightForBone(0, hip, 1.0f);
    o->SetVertexWeightForBone(1, knee, 0.5f);
    o->Recolour();
  }
  ASSERT_NE(m->objects[1]->vertices[0]->weights.colour, 0xFF000000u);
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40063));
  EXPECT_EQ(NewUndoSteps(), 1);
  for (DL_OBJ* o : m->objects)
    for (DL_OBJVERT* v : o->vertices) {
      EXPECT_TRUE(v->weights.entries.empty());
      EXPECT_EQ(v->weights.colour, 0xFF000000u);  // recoloured: no weight shows black
    }
  // Nothing left to clear: no undo step.
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40063));
  EXPECT_EQ(NewUndoSteps(), 0);
}

TEST_F(ExchangeTest, AHostEventDuringTheFileDialogCountsAsCancel) {
  FakeUi().bvh_path = capture;
  // An undo replaces every record while the dialog is open.
  plugin->RequestUndoStep();
  int state = UndoStates();
  FakeUi().during_file_dialog = [this, state] { Undo(state); };
  Mark();
  ASSERT_TRUE(plugin->RunCommand(40039));
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_EQ(plugin->model->motions.size(), 1u);
  // The document closes while it is open.
  FakeUi().during_file_dialog = [this] { Send(EV_END_DOCUMENT); };
  for (int id : {40039, 40037, 40041, 40038}) {
    OpenDocument();
    AddBone(nullptr, "hip", VEC3(0, 90, 0), VEC3(0, 100, 0));
    plugin->SetMode(MODE_SELECT);
    FakeUi().save_bvh_path = out;
    ASSERT_TRUE(plugin->RunCommand(id));
    EXPECT_EQ(plugin->model, nullptr) << id;
    EXPECT_FALSE(FileExists(out)) << id;
  }
}

}  // namespace

namespace {

// The timeline's and the motion panels' commands in the controller.
TEST_F(ExchangeTest, PlaybackTicksAtTheMotionsFramesAndStopsAtTheEnd) {
  DL_MOT* mot = m->current_motion;
  mot->SetEndFrame(3);
  mot->SetLoop(false);
  EXPECT_FALSE(plugin->AdvancePlayback());  // not playing: nothing moves
  EXPECT_EQ(mot->current_frame, 0.0f);
  mot->Play();
  m->SetFlag(MODEL_POSE_UPDATED, false);
  EXPECT_TRUE(plugin->AdvancePlayback());
  EXPECT_EQ(mot->current_frame, 1.0f);
  EXPECT_TRUE(m->HasFlag(MODEL_POSE_UPDATED));
  EXPECT_EQ(hip->pose_trs, VEC3(1, 0, 0));  // the pose at the new frame
  EXPECT_TRUE(plugin->AdvancePlayback());
  EXPECT_FALSE(plugin->AdvancePlayback());  // frame 3, the end: playing stops
  EXPECT_EQ(mot->current_frame, 3.0f);
  EXPECT_FALSE(mot->IsPlaying());
  EXPECT_EQ(NewUndoSteps(), 0);
}

TEST_F(ExchangeTest, MotionBoneDialogAndResetAtTheDialogsFrame) {
  std::vector<float> shown;
  FakeUi().dialog = [&](int dialog, void*, int32_t bone, const float* values) {
    EXPECT_EQ(dialog, DIALOG_MOTBONEPROP);
    EXPECT_EQ(bone, knee->id);
    shown.push_back(values[0]);
    return 0;
  };
  plugin->RunMotionBonePropertiesAt(nullptr, 12);  // no current bone: nothing
  m->current_bone = knee;
  m->current_motion->SetCurrentFrame(30);
  plugin->RunMotionBonePropertiesAt(nullptr, 12);
  plugin->RunMotionBoneProperties(nullptr);
  EXPECT_EQ(shown, (std::vector<float>{12, 30}));
  // The reset keys the frame the dialog shows, in all three channels, as one step.
  Mark();
  plugin->ResetMotionBone(12);
  EXPECT_EQ(NewUndoSteps(), 1);
  DL_MOTBONE* t = knee->tracks.current;
  EXPECT_GE(t->trs.FindKey(12), 0);
  EXPECT_GE(t->rot.FindKey(12), 0);
  EXPECT_GE(t->scl.FindKey(12), 0);
  EXPECT_LT(t->rot.FindKey(30), 0);
  // Reset again at the same frame: already reset, no second step.
  Mark();
  plugin->ResetMotionBone(12);
  EXPECT_EQ(NewUndoSteps(), 0);
}

TEST_F(ExchangeTest, BvhLoadAddsBonesAndAMotionAsOneUndoStep) {
  DL_MOT* first = m->current_motion;
  // Cancelled: nothing, no undo step.
  Mark();
  EXPECT_FALSE(plugin->LoadBvh(nullptr));
  EXPECT_EQ(NewDialogs(), 1);
  // A refused file: the reader's lines in the log, the model as it was.
  std::string bad = files.Name(".bad.bvh");
  PutFile(bad, "HIERARCHY\nROOT hip\n{\n  OFFSET 0 1 0\n  Elbow 1\n}\n");
  FakeUi().bvh_path = bad;
  Mark();
  EXPECT_FALSE(plugin->LoadBvh(nullptr));
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_FALSE(RefreshedAny());
  EXPECT_EQ(Bones(), "hip,knee");
  EXPECT_EQ(m->motions.size(), 1u);
  EXPECT_TRUE(Logged("[Elbow]対応外のチャンクです"));
  // A host event during the dialog that replaces the records counts as Cancel.
  FakeUi().bvh_path = capture;
  plugin->RequestUndoStep();
  int state = UndoStates();
  FakeUi().during_file_dialog = [this, state] { Undo(state); };
  Mark();
  EXPECT_FALSE(plugin->LoadBvh(nullptr));
  EXPECT_EQ(NewUndoSteps(), 0);
  EXPECT_EQ(plugin->model->motions.size(), 1u);
  FakeUi().during_file_dialog = nullptr;
  // Read: the joints as a further tree, a new current motion, one step.
  m = plugin->model;
  first = m->current_motion;
  Mark();
  EXPECT_TRUE(plugin->LoadBvh(nullptr));
  EXPECT_EQ(NewUndoSteps(), 1);
  EXPECT_EQ(Bones(), "hip,knee,hip,knee");
  ASSERT_EQ(m->motions.size(), 2u);
  EXPECT_NE(m->current_motion, first);
  // Named after the file, folder and extension left out.
  std::string name = m->current_motion->name;
  EXPECT_EQ(name, FileStem(capture.c_str()));
  EXPECT_EQ(name.substr(name.size() - 3), ".in");
  EXPECT_TRUE(Refreshed(PANEL_MOTLIST));
  Undo(UndoStates() - 1);
  EXPECT_EQ(Bones(), "hip,knee");
  EXPECT_EQ(plugin->model->motions.size(), 1u);
}

}  // namespace
