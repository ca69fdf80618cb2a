/*
 * Round-trips the BVH export and checks what it writes and logs. Export runs FormatBvhMotion on
 * the model's current motion and collects the log into a string through a UMESS sink bound to
 * Collect. Reimport reads that text with ReadBvhText and builds a model from it with ApplyBvh at
 * BVH_SCALE. ExpectRoundTrip then requires the same bone tree, rest points, frame span, rate and
 * posed points at every frame. The other tests check which tree is written, the header lines, the
 * refusals with their messages, that a refused export leaves no file, and the notice about scale
 * keys.
 */
#include "anim/bvh_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "anim/evaluate.h"
#include "bvh_reference.h"
#include "bvh_samples.h"

namespace {

// The sink hands each message here with user set to the bound std::string, so the whole log builds
// up in one string that the tests can search.
void Collect(void* user, const char* text) { *static_cast<std::string*>(user) += text; }

struct EXPORTED {
  bool ok;
  std::string text;
  std::string messages;
};

// ok is FormatBvhMotion's result for the model's current motion; text holds the BVH and messages
// holds everything logged on the way.
EXPORTED Export(const DL_MODEL& m) {
  EXPORTED e;
  UMESS sink;
  sink.Bind(&e.messages, Collect);
  e.ok = FormatBvhMotion(&m, m.current_motion, &e.text, sink);
  return e;
}

// The exported text imported into a model of its own, as the plug-in does.
void Reimport(const std::string& text, DL_MODEL* into) {
  BVH_READ r;
  ReadBvhText(text, &r);
  // These ASSERTs return only from this helper, so callers must check HasFatalFailure themselves.
  ASSERT_TRUE(r.ok) << text.substr(0, 2000);
  ASSERT_NE(ApplyBvh(into, r.doc, BVH_SCALE), nullptr);
}

// The import, the export and the import again agree: the same tree and
// rest points, and at every frame the same posed points. The original is
// played from its start frame, the re-import from 0.
void ExpectRoundTrip(DL_MODEL* original, const std::string& what) {
  EXPORTED e = Export(*original);
  ASSERT_TRUE(e.ok) << what << ": " << e.messages;
  DL_MODEL again;
  Reimport(e.text, &again);
  // Needed because a fatal failure inside Reimport does not stop this function, and "again" would
  // then be read half built.
  if (::testing::Test::HasFatalFailure()) return;
  const DL_MOT* a = original->current_motion;
  const DL_MOT* b = again.current_motion;
  // The tolerance is relative (1e-4 of the skeleton's size), so large captures and the small hand
  // rig are held to the same precision.
  float tolerance = 1e-4f * SkeletonSize(*original);
  EXPECT_EQ(BoneTree(again), BoneTree(*original)) << what;
  EXPECT_TRUE(SamePoints(RestPoints(again), RestPoints(*original), tolerance)) << what;
  EXPECT_EQ(b->start_frame, 0.0f) << what;
  // The re-import always starts at 0 and holds only whole frames; for HAND_RIG, start 2 and end 20
  // give floor(18) = 18, the "Frames: 18" seen below.
  EXPECT_EQ(b->end_frame, std::floor(a->end_frame - a->start_frame)) << what;
  EXPECT_NEAR(b->rate, a->rate, a->rate * 1e-6f) << what;
  // Frame r of the re-import is compared with frame start_frame + r of the original, so an
  // original starting at 2 is matched from its frame 2.
  for (int r = 0; r < static_cast<int>(b->end_frame); ++r) {
    std::vector<VEC3> want = PosedPoints(original, a->start_frame + static_cast<float>(r));
    EXPECT_TRUE(SamePoints(PosedPoints(&again, static_cast<float>(r)), want, tolerance)) << what << " frame " << r;
    // Stops at the first failing frame so that one error does not repeat for every later frame.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(BvhExport, EveryCaptureComesBackFromItsExport) {
  std::string dir = CaptureDir();
  // Without the capture folder the test is skipped, not failed.
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  for (const char* file : {"dataset-1_kick_normal_001.bvh", "dataset-2_walk_active_005.bvh",
                           "dataset-1_dance-short_normal_001.bvh"}) {
    DL_MODEL m;
    ASSERT_TRUE(ImportBvhFile(&m, (dir + file).c_str(), UMESS())) << file;
    ExpectRoundTrip(&m, file);
  }
}

TEST(BvhExport, AnIndependentReaderPosesTheExportLikeThePlugIn) {
  std::string dir = CaptureDir();
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  DL_MODEL m;
  ASSERT_TRUE(ImportBvhFile(&m, (dir + "dataset-1_kick_normal_001.bvh").c_str(), UMESS()));
  EXPORTED e = Export(m);
  ASSERT_TRUE(e.ok) << e.messages;
  REF_BVH ref;
  ASSERT_TRUE(ParseReference(e.text, &ref));
  ASSERT_EQ(ref.joints.size(), 22u);
  ASSERT_EQ(ref.frames.size(), 358u);
  // The written frame time must equal 1 / rate exactly as a float, not merely to within a
  // tolerance.
  EXPECT_EQ(static_cast<float>(ref.frame_time), 1.0f / m.current_motion->rate);
  std::vector<DL_BONE*> bones;
  // Preorder matches the order in which ParseReference appends joints, so index j pairs a bone
  // with its joint; the name ASSERT below checks this pairing.
  for (DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
  double tolerance = 1e-4 * SkeletonSize(m);
  for (size_t frame = 0; frame < ref.frames.size(); ++frame) {
    // The returned points are dropped; the bones' posed pivots and targets are read below, after
    // this call for the same frame.
    PosedPoints(&m, static_cast<float>(frame));
    std::vector<REF_POINT> ends;
    // A scale of 5 puts the reference points in the model's units, matching the import's pivot of
    // 450 for an offset of 90.
    std::vector<REF_POINT> world = ReferencePose(ref, frame, 5, &ends);
    for (size_t j = 0; j < bones.size(); ++j) {
      ASSERT_EQ(ref.joints[j].name, bones[j]->name);
      VEC3 p = bones[j]->PosedPivot();
      ASSERT_NEAR(p.x, world[j][0], tolerance) << "frame " << frame << " joint " << j;
      ASSERT_NEAR(p.y, world[j][1], tolerance) << "frame " << frame << " joint " << j;
      ASSERT_NEAR(p.z, world[j][2], tolerance) << "frame " << frame << " joint " << j;
      // Only joints with an End Site have an end point in ends; for the others it stays zero and
      // is not compared.
      if (!ref.joints[j].end_site) continue;
      VEC3 t = bones[j]->PosedTarget();
      ASSERT_NEAR(t.x, ends[j][0], tolerance) << "frame " << frame << " end of " << j;
      ASSERT_NEAR(t.y, ends[j][1], tolerance) << "frame " << frame << " end of " << j;
      ASSERT_NEAR(t.z, ends[j][2], tolerance) << "frame " << frame << " end of " << j;
    }
  }
}

// A rig keyed by hand: hip (translated linearly), a spine turned by slerp
// between far-apart keys with a key between integer frames, an arm whose
// translation keys differ in type so that each holds until the next (a
// step), and a leg without keys. Played from frame 2 to 20 at 24 frames a
// second.
struct HAND_RIG {
  DL_MODEL m;
  DL_BONE* hip;
  DL_BONE* spine;
  DL_BONE* arm;
  DL_BONE* leg;
  HAND_RIG() {
    hip = Bone(nullptr, "hip", VEC3(0, 90, 0), VEC3(0, 100, 0));
    spine = Bone(hip, "spine", VEC3(0, 100, 0), VEC3(0, 140, 5));
    arm = Bone(spine, "arm", VEC3(0, 140, 5), VEC3(30, 140, 5));
    leg = Bone(hip, "leg", VEC3(0, 100, 0), VEC3(5, 50, 0));
    DL_MOT* mot = m.NewNamedMotion();
    // Keys outside 2..20 still count: the hip's key at 0 and the one at 10 set the translation the
    // span plays.
    mot->SetStartFrame(2);
    mot->SetEndFrame(20);
    mot->SetRate(24);
    DL_MOTBONE* t = hip->tracks.current;
    t->trs.SetKey(0, DL_VALUE::Vec3(VEC3(0, 0, 0)));
    t->trs.SetKey(10, DL_VALUE::Vec3(VEC3(50, -20, 10)));
    t = spine->tracks.current;
    t->rot.SetKey(3, DL_VALUE::Quat(QUAT()));
    // This key lies between whole frames; the export samples whole frames only, and the round trip
    // compares only at those.
    t->rot.SetKey(8.5f, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 1, 0), 2.5f)));
    t->rot.SetKey(16, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 0, 1), -1.2f)));
    t = arm->tracks.current;
    t->trs.SetKey(4, DL_VALUE::Vec3(VEC3(0, 0, 0)));
    // A Vec4 key between Vec3 keys is what makes this translation hold its value until the next
    // key, as checked at frames 8 and 13 below.
    t->trs.SetKey(9, DL_VALUE::Vec4(VEC4(3, 4, 5, 0)));
    t->trs.SetKey(14, DL_VALUE::Vec3(VEC3(-6, 0, 2)));
    t->rot.SetKey(12, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 1, 0), 0.5f)));
  }
  DL_BONE* Bone(DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target) {
    return m.CreateBone(parent, false, false, name, pivot, target, VEC3(0, 0, 1));
  }
};

TEST(BvhExport, AHandKeyedMotionPlaysTheSameAfterItsExport) {
  HAND_RIG rig;
  // The channels play as they are meant to: the arm's translation steps.
  DL_CHANNEL& arm_trs = rig.arm->tracks.current->trs;
  EXPECT_EQ(EvaluateChannel(arm_trs, 8).AsVec3(), VEC3(0, 0, 0));
  EXPECT_EQ(EvaluateChannel(arm_trs, 13).AsVec3(), VEC3(3, 4, 5));
  ExpectRoundTrip(&rig.m, "hand keyed");
  // Position channels where the track has translation keys, and only there.
  EXPORTED e = Export(rig.m);
  // Offsets are the pivot differences divided by 5: hip 90/5 = 18; spine (0,100,0)-(0,90,0) gives
  // 2; arm (0,40,5)/5 = (0,8,1). Hip and arm get 6 channels because they have translation keys;
  // spine and leg get 3.
  EXPECT_NE(e.text.find("ROOT hip\n{\n  OFFSET 0 18 0\n  CHANNELS 6"), std::string::npos) << e.text;
  EXPECT_NE(e.text.find("JOINT spine\n  {\n    OFFSET 0 2 0\n    CHANNELS 3"), std::string::npos) << e.text;
  EXPECT_NE(e.text.find("JOINT arm\n    {\n      OFFSET 0 8 1\n      CHANNELS 6"), std::string::npos) << e.text;
  EXPECT_NE(e.text.find("JOINT leg\n  {\n    OFFSET 0 2 0\n    CHANNELS 3"), std::string::npos) << e.text;
  // 20 - 2 = 18 frames, and 1/24 written as 0.041666668.
  EXPECT_NE(e.text.find("MOTION\nFrames: 18\nFrame Time: 0.041666668\n"), std::string::npos) << e.text;
  // The frames in plain decimals.
  EXPECT_EQ(e.text.find_first_of("eE", e.text.find("\n", e.text.find("Frame Time:"))), std::string::npos);
}

TEST(BvhExport, OneTreeIsWrittenAndTheLogSaysWhich) {
  HAND_RIG rig;
  // A second top-level tree; with no current bone, only the first tree is written and the log
  // names it.
  DL_BONE* other = rig.Bone(nullptr, "other", VEC3(50, 0, 0), VEC3(50, 10, 0));
  rig.Bone(other, "tail", VEC3(50, 10, 0), VEC3(50, 20, 0));
  EXPORTED first = Export(rig.m);
  ASSERT_TRUE(first.ok);
  EXPECT_NE(first.text.find("ROOT hip"), std::string::npos);
  EXPECT_EQ(first.text.find("other"), std::string::npos);
  EXPECT_NE(first.messages.find("ボーン「hip」のツリーを書き出します(トップレベルのボーン2個のうち1個)"), std::string::npos)
      << first.messages;
  // The current bone's tree, from any bone in it.
  rig.m.current_bone = other->first_child;
  EXPORTED second = Export(rig.m);
  ASSERT_TRUE(second.ok);
  EXPECT_NE(second.text.find("ROOT other\n"), std::string::npos);
  EXPECT_NE(second.text.find("JOINT tail\n"), std::string::npos);
  EXPECT_EQ(second.text.find("hip"), std::string::npos);
  EXPECT_NE(second.messages.find("ボーン「other」"), std::string::npos);
  // One tree only: nothing to say.
  HAND_RIG single;
  // With a single top-level tree the log stays empty.
  EXPECT_EQ(Export(single.m).messages, "");
}

TEST(BvhExport, RefusedWithAReasonAndNothingWritten) {
  TEST_FILES files;
  std::string path = files.Name(".bvh");
  struct CASE {
    float rate;
    float start, end;
    const char* message;
  } cases[] = {
      {0, 0, 10, "再生レート(0.000000)ではBVHファイルを書き出せません"},
      {-30, 0, 10, "再生レート(-30.000000)では"},
      {NAN, 0, 10, "ではBVHファイルを書き出せません"},
      {INFINITY, 0, 10, "ではBVHファイルを書き出せません"},
      {1e-45f, 0, 10, "ではBVHファイルを書き出せません"},  // 1 / rate is not finite
      {30, 5, 5, "に書き出すフレームがありません"},
      {30, 5, 5.5f, "に書き出すフレームがありません"},
      {30, 0, 3e9f, "が多すぎて書き出せません"},
  };
  // The fields are set directly, not through the setters, so that values such as 0, NaN and
  // infinity reach the export.
  for (const CASE& c : cases) {
    HAND_RIG rig;
    DL_MOT* m = rig.m.current_motion;
    m->rate = c.rate;
    m->start_frame = c.start;
    m->end_frame = c.end;
    std::string messages;
    UMESS sink;
    sink.Bind(&messages, Collect);
    EXPECT_FALSE(ExportBvhMotion(&rig.m, m, path.c_str(), sink)) << c.rate << " " << c.end;
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    // Each refusal must leave no file behind, not even an empty one.
    EXPECT_FALSE(FileExists(path));
  }
  // No motion, no bones, a pose beyond float.
  HAND_RIG rig;
  std::string messages;
  UMESS sink;
  sink.Bind(&messages, Collect);
  EXPECT_FALSE(ExportBvhMotion(&rig.m, nullptr, path.c_str(), sink));
  DL_MODEL empty;
  empty.NewNamedMotion();
  EXPECT_FALSE(ExportBvhMotion(&empty, empty.current_motion, path.c_str(), sink));
  // An infinite translation key at frame 12 gives a pose whose values cannot be written as BVH
  // numbers, so the export is refused.
  rig.hip->tracks.current->trs.SetKey(12, DL_VALUE::Vec3(VEC3(INFINITY, 0, 0)));
  EXPECT_FALSE(ExportBvhMotion(&rig.m, rig.m.current_motion, path.c_str(), sink));
  EXPECT_NE(messages.find("書き出すモーションがありません"), std::string::npos);
  EXPECT_NE(messages.find("書き出すボーンがありません"), std::string::npos);
  EXPECT_NE(messages.find("BVHファイルに書けない値"), std::string::npos);
  EXPECT_FALSE(FileExists(path));
  // A folder that is not there: the write fails and says so.
  std::string nowhere = files.base + ".missing/out.bvh";
  messages.clear();
  HAND_RIG good;
  EXPECT_FALSE(ExportBvhMotion(&good.m, good.m.current_motion, nowhere.c_str(), sink));
  EXPECT_NE(messages.find(nowhere + " に書き込めませんでした"), std::string::npos) << messages;
  // And written: the file holds the text, and the log says so.
  messages.clear();
  EXPECT_TRUE(ExportBvhMotion(&good.m, good.m.current_motion, path.c_str(), sink));
  // The file holds exactly the text that FormatBvhMotion produces for the same model.
  EXPECT_EQ(FileText(path), Export(good.m).text);
  EXPECT_NE(messages.find(path + " を書き出しました"), std::string::npos);
}

TEST(BvhExport, ScaleKeysAreNamedAsLeftOut) {
  HAND_RIG rig;
  // A scale key does not refuse the export; it is left out and named in the log.
  rig.leg->tracks.current->scl.SetKey(3, DL_VALUE::Vec3(VEC3(2, 2, 2)));
  EXPORTED e = Export(rig.m);
  EXPECT_TRUE(e.ok);
  EXPECT_NE(e.messages.find("スケールのキーはBVHファイルに書き出されません"), std::string::npos) << e.messages;
}

}  // namespace
