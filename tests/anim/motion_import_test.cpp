/*
 * Tests importing BVH motion onto an existing rig. Joints are matched to bones by name, matched
 * bones get rotation keys, the rest pose of the rig is kept, and each joint or bone left unmatched
 * is reported through a message sink. Apply parses BVH text with ReadBvhText and passes the result
 * to ApplyBvhMotion, collecting the sink's messages as lines that Said can search. Several tests
 * compare posed points against a fresh model built from the same file. Snapshot serialises the
 * whole model with WriteModel, so a rejected import can be shown to leave it unchanged byte for
 * byte.
 */
#include "anim/motion_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim/bvh_export.h"
#include "anim/bvh_import.h"
#include "bvh_samples.h"
#include "persist/model_snapshot.h"

namespace {

// Matches the callback form that UMESS binds; user is the vector of strings bound in Apply, and
// each message is stored as given, with its trailing newline.
void Collect(void* user, const char* text) { static_cast<std::vector<std::string>*>(user)->push_back(text); }

struct IMPORTED {
  DL_MOT* motion;
  std::vector<std::string> lines;
  // Messages end in "\n", so the text is compared as a whole line with the newline added; a
  // message that merely contains the text does not count.
  bool Said(const std::string& text) const {
    for (const std::string& l : lines)
      if (l == text + "\n") return true;
    return false;
  }
};

// A failed parse is recorded as a test failure but does not stop the apply call. The motion
// returned may be null, and the collected messages are returned either way.
IMPORTED Apply(DL_MODEL* m, const std::string& text, const char* name = "mot") {
  IMPORTED r;
  BVH_READ read;
  ReadBvhText(text, &read);
  EXPECT_TRUE(read.ok);
  UMESS sink;
  sink.Bind(&r.lines, Collect);
  r.motion = ApplyBvhMotion(m, read.doc, BVH_SCALE, name, sink);
  return r;
}

// The whole model as its undo snapshot holds it.
std::vector<uint8_t> Snapshot(const DL_MODEL& m) {
  DL_STREAM s;
  s.CreateMemory(4096);
  WriteModel(s, &m);
  // Copies the bytes from Data up to DataLength, so that comparing two snapshots compares the
  // whole serialised model.
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength());
}

DL_BONE* Bone(DL_MODEL* m, DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target) {
  return m->CreateBone(parent, false, false, name, pivot, target, VEC3(0, 0, 1));
}

TEST(MotionImport, ASecondCaptureOnTheFirstsRigPlaysAsAFreshImport) {
  std::string dir = CaptureDir();
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  // The kick and the dance share their skeleton, except where the hips
  // stand at rest.
  DL_MODEL rig;
  ASSERT_TRUE(ImportBvhFile(&rig, (dir + "dataset-1_kick_normal_001.bvh").c_str(), UMESS()));
  DL_MOT* kick = rig.current_motion;
  // The rest points and the kick's pose at frame 100 are kept, so that later checks can show the
  // second import changed neither.
  std::vector<VEC3> rest = RestPoints(rig);
  std::vector<VEC3> kick_pose = PosedPoints(&rig, 100);
  std::string dance = dir + "dataset-1_dance-short_normal_001.bvh";
  ASSERT_TRUE(ImportMotionFile(&rig, dance.c_str(), UMESS()));
  ASSERT_EQ(rig.motions.size(), 2u);
  DL_MOT* mot = rig.current_motion;
  ASSERT_NE(mot, kick);
  EXPECT_STREQ(mot->name, "dataset-1_dance-short_normal_001");
  EXPECT_EQ(mot->end_frame, 1901.0f);
  // The rate is 1 divided by the file's frame time.
  EXPECT_EQ(mot->rate, 1.0f / 0.0333333f);
  EXPECT_EQ(rig.bone_count, 22);
  EXPECT_EQ(RestPoints(rig), rest);  // the file's offsets do not move the rig

  DL_MODEL fresh;
  ASSERT_TRUE(ImportBvhFile(&fresh, dance.c_str(), UMESS()));
  // The tolerance grows with the size of the skeleton, so the comparison does not depend on the
  // units the file uses.
  float tolerance = 1e-4f * SkeletonSize(fresh);
  // Every posed pivot agrees, and every posed target but the root's: the
  // root points at where the hips stand at rest, which the rig keeps.
  std::vector<VEC3> rig_rest = RestPoints(rig), fresh_rest = RestPoints(fresh);
  std::vector<size_t> compared;
  // Even indexes are treated as pivots and always kept. An odd index is kept only when its offset
  // from the point before it agrees between the two models. Because of the short circuit, index i
  // - 1 is never read when i is 0. The two assertions that follow expect only index 1 to be
  // dropped.
  for (size_t i = 0; i < rig_rest.size(); ++i)
    if (i % 2 == 0 || SamePoints({rig_rest[i] - rig_rest[i - 1]}, {fresh_rest[i] - fresh_rest[i - 1]}, tolerance))
      compared.push_back(i);
  ASSERT_EQ(compared.size(), rig_rest.size() - 1);
  EXPECT_EQ(compared[1], 2u);
  auto Compared = [&compared](const std::vector<VEC3>& all) {
    std::vector<VEC3> some;
    for (size_t i : compared) some.push_back(all[i]);
    return some;
  };
  // Compares every frame from 0 to 1900; the ASSERT stops at the first frame that differs.
  for (int f = 0; f < 1901; ++f) {
    ASSERT_TRUE(SamePoints(Compared(PosedPoints(&rig, static_cast<float>(f))),
                           Compared(PosedPoints(&fresh, static_cast<float>(f))), tolerance))
        << "frame " << f;
  }
  // The first motion still plays as before.
  rig.MakeCurrentMotion(kick);
  // Exact equality with the pose taken before the second import shows that neither the kick's keys
  // nor the rig's rest were touched.
  EXPECT_EQ(PosedPoints(&rig, 100), kick_pose);
}

TEST(MotionImport, AHalfRenamedCaptureKeysTheMatchedHalfAndNamesTheRest) {
  std::string dir = CaptureDir();
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  std::string path = dir + "dataset-1_kick_normal_001.bvh";
  DL_MODEL rig;
  ASSERT_TRUE(ImportBvhFile(&rig, path.c_str(), UMESS()));
  // Every second joint, in file order, gets another name.
  std::string text = FileText(path);
  std::vector<std::string> renamed;
  int joint = 0;
  // Visits each "JOINT " in file order and prefixes "other_" to the 1st, 3rd and later
  // odd-numbered joints. The name runs from 6 characters past the match to the end of the line.
  // The root is written as ROOT, so it is never renamed. The next search starts at at + 1, so the
  // text inserted after the match does not disturb it.
  for (size_t at = text.find("JOINT "); at != std::string::npos; at = text.find("JOINT ", at + 1)) {
    if (++joint % 2 == 0) continue;
    size_t start = at + 6, end = text.find_first_of("\r\n", start);
    renamed.push_back(text.substr(start, end - start));
    text.insert(start, "other_");
  }
  ASSERT_EQ(renamed.size(), 11u);
  IMPORTED r = Apply(&rig, text);
  ASSERT_NE(r.motion, nullptr);

  DL_MODEL fresh;
  BVH_READ read;
  ReadBvhText(text, &read);
  // The fresh model keeps the file's names, "other_" prefixes included. Walking both models in
  // preorder pairs each rig bone with the joint at the same place in the tree, and a name that
  // differs marks a renamed joint.
  ASSERT_NE(ApplyBvh(&fresh, read.doc, BVH_SCALE), nullptr);
  int keyed = 0;
  for (DL_BONE *b = rig.first_bone, *f = fresh.first_bone; b != nullptr; b = b->NextInPreorder(), f = f->NextInPreorder()) {
    const DL_MOTBONE* t = b->tracks.current;
    bool is_renamed = std::string(f->name) != b->name;
    // Matched bones are keyed with 358 rotation keys each, and renamed bones get none.
    EXPECT_EQ(t->rot.KeyCount(), is_renamed ? 0 : 358) << b->name;
    if (is_renamed) {
      // Each renamed pair is reported twice: once as a joint without a bone, and once as a bone
      // without a joint.
      EXPECT_TRUE(r.Said("ジョイント「" + std::string(f->name) + "」に対応するボーンがありません")) << f->name;
      EXPECT_TRUE(r.Said("ボーン「" + std::string(b->name) + "」に対応するジョイントがありません")) << b->name;
      continue;
    }
    ++keyed;
  }
  // The renamed bones keep their rest under their parents; each matched
  // bone is keyed to point at its nearest matched descendant as its joint
  // does in the file.
  const std::pair<const char*, const char*> spans[] = {{"Spine", "Neck"},
                                                       {"Shoulder_L", "LowerArm_L"},
                                                       {"Shoulder_R", "LowerArm_R"},
                                                       {"UpperLeg_L", "Foot_L"},
                                                       {"UpperLeg_R", "Foot_R"}};
  // PosedPoints is called for its effect of posing both models at the frame, which the PosedPivot
  // reads below rely on.
  for (float frame : {0.0f, 120.0f, 357.0f}) {
    PosedPoints(&rig, frame);
    PosedPoints(&fresh, frame);
    for (const auto& span : spans) {
      VEC3 mine = rig.FindBoneByName(span.second)->PosedPivot() - rig.FindBoneByName(span.first)->PosedPivot();
      VEC3 theirs = fresh.FindBoneByName(span.second)->PosedPivot() - fresh.FindBoneByName(span.first)->PosedPivot();
      // Only directions are compared, to within 0.1 degree, since the spans reach past renamed
      // bones that keep the rig's own rest.
      EXPECT_GT(mine.Normalized().Dot(theirs.Normalized()), cosf(0.1f * 0.017453292f)) << span.first << " at " << frame;
    }
  }
  EXPECT_EQ(keyed, 11);
  EXPECT_TRUE(r.Said("ジョイント22個のうち11個をボーンに対応付けました"));
}

// A capture in the usual form: positions on the root only.
const char* const kUsual =
    "HIERARCHY\nROOT hip\n{\n  OFFSET 0 90 0\n"
    "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "  JOINT knee\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "    End Site\n    {\n      OFFSET 0 10 0\n    }\n  }\n}\n"
    "MOTION\nFrames: 2\nFrame Time: 0.5\n"
    "0 0 0 0 0 0 0 0 0\n"
    "1 2 3 90 0 0 0 0 0\n";

TEST(MotionImport, TheRootFollowsTheFileAndTheRigKeepsItsProportions) {
  DL_MODEL rig;
  // The rig's hip is at height 300 and the knee bone is 80 units long, while the file has a 90
  // offset and a 50-unit limb after scaling.
  DL_BONE* hip = Bone(&rig, nullptr, "hip", VEC3(0, 300, 0), VEC3(0, 380, 0));
  DL_BONE* knee = Bone(&rig, hip, "knee", VEC3(0, 380, 0), VEC3(0, 450, 0));
  rig.NewNamedMotion();
  IMPORTED r = Apply(&rig, kUsual);
  ASSERT_NE(r.motion, nullptr);
  EXPECT_EQ(rig.current_motion, r.motion);
  EXPECT_STREQ(r.motion->name, "mot");
  // A frame time of 0.5 gives a rate of 2.
  EXPECT_EQ(r.motion->rate, 2.0f);
  // The knee joint has only rotation channels, so its bone gets no translation keys.
  EXPECT_EQ(knee->tracks.current->trs.KeyCount(), 0);
  // Frame 1: the hip stands where the file puts it, 5 * ((0, 90, 0) +
  // (1, 2, 3)), turned a quarter about Z; the knee hangs from it at the
  // rig's own 80 units, not the file's 50.
  PosedPoints(&rig, 1);
  EXPECT_NEAR((hip->PosedPivot() - VEC3(5, 460, 15)).Length(), 0, 1e-3f);
  // The knee's 80 units, turned a quarter about Z, point along -X, so 5 - 80 = -75.
  EXPECT_NEAR((knee->PosedPivot() - VEC3(-75, 460, 15)).Length(), 0, 1e-3f);
  EXPECT_NEAR((hip->PosedTarget() - VEC3(-75, 460, 15)).Length(), 0, 1e-3f);
  // Posing does not move the rest pivot.
  EXPECT_EQ(hip->pivot, VEC3(0, 300, 0));
  EXPECT_TRUE(r.Said("ジョイント2個のうち2個をボーンに対応付けました"));
}

TEST(MotionImport, NamesMatchExactlyFirstThenIgnoringCaseOneJointABone) {
  DL_MODEL rig;
  DL_BONE* upper_hip = Bone(&rig, nullptr, "Hip", VEC3(0, 0, 0), VEC3(0, 1, 0));
  DL_BONE* hip = Bone(&rig, nullptr, "hip", VEC3(0, 1, 0), VEC3(0, 2, 0));
  DL_BONE* leg = Bone(&rig, hip, "LEG", VEC3(0, 2, 0), VEC3(0, 3, 0));
  // The joint written as \x83\x61 in the file differs from this name only in that second byte, yet
  // the test expects the two not to match.
  DL_BONE* kana = Bone(&rig, hip, "\x83\x41", VEC3(0, 3, 0), VEC3(0, 4, 0));  // its second byte is "A"
  rig.NewNamedMotion();
  // The frame holds Z, X and Y rotations for each of the four joints in order, so leg's Y rotation
  // is 20 degrees.
  const char* file =
      "HIERARCHY\nROOT hip\n{\n OFFSET 0 0 0\n CHANNELS 3 Zrotation Xrotation Yrotation\n"
      " JOINT leg\n {\n  OFFSET 0 1 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n }\n"
      " JOINT Leg\n {\n  OFFSET 0 1 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n }\n"
      " JOINT \x83\x61\n {\n  OFFSET 0 1 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n }\n"
      "}\nMOTION\nFrames: 1\nFrame Time: 0.1\n0 0 10 0 0 20 0 0 30 0 0 40\n";
  IMPORTED r = Apply(&rig, file);
  ASSERT_NE(r.motion, nullptr);
  EXPECT_EQ(hip->tracks.current->rot.KeyCount(), 1);
  EXPECT_EQ(upper_hip->tracks.current->rot.KeyCount(), 0);
  ASSERT_EQ(leg->tracks.current->rot.KeyCount(), 1);
  // "leg" took LEG; "Leg" found no bone left.
  QUAT twenty = leg->tracks.current->rot.keys[0]->value.AsQuat();
  // A turn of 20 degrees about Y has a y component of sin(10 degrees).
  EXPECT_NEAR(twenty.y, std::sin(20 * 0.017453292f / 2), 1e-6f);
  EXPECT_EQ(kana->tracks.current->rot.KeyCount(), 0);
  EXPECT_TRUE(r.Said("ジョイント「Leg」に対応するボーンがありません"));
  EXPECT_TRUE(r.Said("ジョイント「\x83\x61」に対応するボーンがありません"));
  EXPECT_TRUE(r.Said("ボーン「Hip」に対応するジョイントがありません"));
  EXPECT_TRUE(r.Said("ボーン「\x83\x41」に対応するジョイントがありません"));
  EXPECT_TRUE(r.Said("ジョイント4個のうち2個をボーンに対応付けました"));
}

// An export writes names the reader can read back (blanks, brackets and
// commas as "_"): the motion comes back onto the rig it was exported from.
TEST(MotionImport, AMotionExportedFromARigComesBackOntoIt) {
  DL_MODEL rig;
  DL_BONE* hips = Bone(&rig, nullptr, "Hips Center", VEC3(0, 90, 0), VEC3(0, 100, 0));
  DL_BONE* arm = Bone(&rig, hips, "Left Arm(1)", VEC3(0, 100, 0), VEC3(20, 100, 0));
  DL_BONE* hand = Bone(&rig, arm, "手,指", VEC3(20, 100, 0), VEC3(30, 100, 0));
  DL_BONE* head = Bone(&rig, hips, "{head}", VEC3(0, 100, 0), VEC3(0, 115, 0));
  DL_MOT* mot = rig.NewNamedMotion();
  mot->SetEndFrame(4);
  hips->tracks.current->trs.SetKey(0, DL_VALUE::Vec3(VEC3(0, 0, 0)));
  hips->tracks.current->trs.SetKey(3, DL_VALUE::Vec3(VEC3(6, -3, 9)));
  const DL_BONE* turned[] = {hips, arm, hand, head};
  for (int i = 0; i < 4; ++i) {
    DL_CHANNEL& rot = turned[i]->tracks.current->rot;
    rot.SetKey(0, DL_VALUE::Quat(QUAT::Identity()));
    // Each bone gets its own axis and angle at frame 3, after the identity at frame 0.
    rot.SetKey(3, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 2, 3 - i).Normalized(), 0.4f + 0.2f * i)));
  }
  std::vector<std::vector<VEC3>> posed;
  // The poses at frames 0 to 3 are recorded before exporting, to be compared with the rig after
  // the motion is imported again.
  for (int f = 0; f < 4; ++f) posed.push_back(PosedPoints(&rig, static_cast<float>(f)));
  std::string text;
  ASSERT_TRUE(FormatBvhMotion(&rig, mot, &text, UMESS()));
  EXPECT_NE(text.find("ROOT Hips_Center"), std::string::npos);
  EXPECT_NE(text.find("JOINT Left_Arm_1_"), std::string::npos);
  EXPECT_NE(text.find("JOINT _head_"), std::string::npos);

  // Importing onto the same rig makes a new motion named "mot", which becomes current and is what
  // the check below poses.
  IMPORTED r = Apply(&rig, text);
  ASSERT_NE(r.motion, nullptr);
  EXPECT_TRUE(r.Said("ジョイント4個のうち4個をボーンに対応付けました"));
  float tolerance = 1e-4f * SkeletonSize(rig);
  for (int f = 0; f < 4; ++f)
    EXPECT_TRUE(SamePoints(PosedPoints(&rig, static_cast<float>(f)), posed[f], tolerance)) << "frame " << f;
}

TEST(MotionImport, NothingChangesWithoutAMatchFramesOrAnAcceptedFile) {
  DL_MODEL rig;
  Bone(&rig, nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  rig.NewNamedMotion();
  std::vector<uint8_t> before = Snapshot(rig);
  // No bone is named x, so no motion is made, and the joint is reported along with the reason for
  // the refusal.
  IMPORTED none = Apply(&rig, "HIERARCHY\nROOT x\n{\nCHANNELS 1 Xrotation\n}\nMOTION\nFrames: 1\nFrame Time: 1\n5\n");
  EXPECT_EQ(none.motion, nullptr);
  EXPECT_TRUE(none.Said("名前の合うボーンがないため、モーションを読み込みません"));
  EXPECT_TRUE(none.Said("ジョイント「x」に対応するボーンがありません"));
  // The joint matches, but Frames: 0 gives nothing to key.
  IMPORTED still = Apply(&rig, "HIERARCHY\nROOT a\n{\nCHANNELS 1 Xrotation\n}\nMOTION\nFrames: 0\nFrame Time: 1\n");
  EXPECT_EQ(still.motion, nullptr);
  EXPECT_TRUE(still.Said("モーションのないファイルです"));
  // Text with no MOTION section gives no motion either.
  IMPORTED bones_only = Apply(&rig, "HIERARCHY\nROOT a\n{\n}\n");
  EXPECT_EQ(bones_only.motion, nullptr);
  TEST_FILES files;
  std::string bad = files.Name(".bvh");
  PutFile(bad, "ROOT a\n");
  EXPECT_FALSE(ImportMotionFile(&rig, bad.c_str(), UMESS()));
  EXPECT_FALSE(ImportMotionFile(&rig, (files.base + ".absent.bvh").c_str(), UMESS()));
  // An equal snapshot shows that none of these five attempts added a motion or changed anything
  // else in the serialised model.
  EXPECT_EQ(Snapshot(rig), before);
  EXPECT_EQ(rig.motions.size(), 1u);
}

}  // namespace
