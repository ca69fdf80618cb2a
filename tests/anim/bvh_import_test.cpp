#include "anim/bvh_import.h"

#include <gtest/gtest.h>
#include <string.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../model/tree_check.h"
#include "anim/motion.h"
#include "bvh_reference.h"
#include "bvh_samples.h"

namespace {

TEST(BvhImport, BonesFromJoints) {
  BVH_READ r;
  ReadBvhText(kTwoJoints, &r);
  ASSERT_TRUE(r.ok);
  DL_MODEL m;
  DL_MOT* mot = ApplyBvh(&m, r.doc, BVH_SCALE);
  ASSERT_EQ(m.bone_count, 2);
  DL_BONE* hip = m.first_bone;
  DL_BONE* knee = hip->first_child;
  EXPECT_EQ(hip->pivot, VEC3(0, 450, 0));
  EXPECT_EQ(hip->target, VEC3(0, 500, 0));  // the average of the children's offsets
  EXPECT_EQ(knee->pivot, VEC3(0, 500, 0));
  EXPECT_EQ(knee->target, VEC3(0, 575, 0));  // its End Site
  EXPECT_FALSE(knee->HasFlag(BONE_CONNECT));
  ASSERT_NE(mot, nullptr);
  EXPECT_EQ(m.current_motion, mot);
  EXPECT_EQ(mot->end_frame, 2.0f);
  EXPECT_EQ(mot->start_frame, 0.0f);
  EXPECT_EQ(mot->rate, 1.0f / 0.0333333f);
  EXPECT_GT(mot->rate, 30.0f);
  DL_MOTBONE* t = hip->tracks.current;
  ASSERT_EQ(t->trs.KeyCount(), 2);
  EXPECT_EQ(t->trs.keys[1]->value.AsVec3(), VEC3(20, 25, 30));
  ASSERT_EQ(t->rot.KeyCount(), 2);
  // Frame 1 of the hip: Zrotation 0, Xrotation 0, Yrotation 90.
  MAT44 y;
  y.RotateZ(-(0 * 0.017453292f));
  y.RotateX(-(0 * 0.017453292f));
  y.RotateY(-(90 * 0.017453292f));
  EXPECT_EQ(t->rot.keys[1]->value.AsQuat(), y.ToQuat());
  EXPECT_EQ(knee->tracks.current->trs.KeyCount(), 0);  // no position channels
  EXPECT_EQ(t->scl.KeyCount(), 0);

  // Cut inside frame 1, after the hip's values and the knee's first: each
  // joint is keyed on exactly the frames whose values were all read.
  std::string text = kTwoJoints;
  BVH_READ cut;
  ReadBvhText(text.substr(0, text.rfind(" -45 0\n")), &cut);
  ASSERT_TRUE(cut.ok);
  DL_MODEL c;
  DL_MOT* cut_motion = ApplyBvh(&c, cut.doc, BVH_SCALE);
  ASSERT_NE(cut_motion, nullptr);
  EXPECT_EQ(cut_motion->end_frame, 2.0f);  // still the declared count
  auto Frames = [](const DL_CHANNEL& ch) {
    std::vector<float> f;
    for (const DL_KEY* k : ch.keys) f.push_back(k->frame);
    return f;
  };
  DL_MOTBONE* cut_hip = c.first_bone->tracks.current;
  DL_MOTBONE* cut_knee = c.first_bone->first_child->tracks.current;
  EXPECT_EQ(Frames(cut_hip->trs), (std::vector<float>{0, 1}));
  EXPECT_EQ(Frames(cut_hip->rot), (std::vector<float>{0, 1}));
  EXPECT_EQ(cut_hip->trs.keys[1]->value.AsVec3(), VEC3(20, 25, 30));
  EXPECT_EQ(Frames(cut_knee->rot), (std::vector<float>{0}));
}

TEST(BvhImport, TargetRulesAndExistingBones) {
  BVH_READ r;
  ReadBvhText("HIERARCHY\nROOT lone\n{\n}\n", &r);
  DL_MODEL m;
  DL_BONE* old = m.NewBoneAsLastChild(nullptr);
  old->id = m.MakeBoneId();
  old->SetName("lone");
  EXPECT_EQ(ApplyBvh(&m, r.doc, BVH_SCALE), nullptr);  // no frames: no motion
  ASSERT_EQ(m.bone_count, 2);
  DL_BONE* lone = old->next;
  EXPECT_STREQ(lone->name, "lone");  // names may repeat
  EXPECT_NE(lone->id, old->id);
  EXPECT_EQ(lone->target, lone->pivot + VEC3(0, 0, 10));
  BVH_READ leaf;
  ReadBvhText("HIERARCHY\nROOT a\n{\nJOINT b\n{\nOFFSET 0 0 2\n}\n}\n", &leaf);
  ApplyBvh(&m, leaf.doc, BVH_SCALE);
  DL_BONE* b = m.FindBoneByName("b");
  EXPECT_EQ(b->target - b->pivot, VEC3(0, 0, 1));  // a tenth of the way from its parent, onwards
  // Children and an End Site: the End Site gives the target, not the children.
  BVH_READ both;
  ReadBvhText("HIERARCHY\nROOT e\n{\nOFFSET 1 2 3\nJOINT f\n{\nOFFSET 0 10 0\n}\nEnd Site\n{\nOFFSET 3 0 0\n}\n}\n", &both);
  ASSERT_TRUE(both.ok);
  ApplyBvh(&m, both.doc, BVH_SCALE);
  DL_BONE* e = m.FindBoneByName("e");
  EXPECT_EQ(e->pivot, VEC3(5, 10, 15));
  EXPECT_EQ(e->target, VEC3(20, 10, 15));  // pivot + (3, 0, 0) x 5
  EXPECT_TRUE(TreeIsConsistent(m));
  EXPECT_EQ(TreeShape(m), "lone lone a .b e .f");
}

// ---- the real captures, against an independent reading ----

TEST(BvhImport, RealCapturesAgreeWithAnIndependentReader) {
  std::string dir = CaptureDir();
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  const char* files[] = {"dataset-1_kick_normal_001.bvh", "dataset-2_walk_active_005.bvh",
                         "dataset-1_dance-short_normal_001.bvh"};
  for (const char* file : files) {
    std::string path = dir + file;
    REF_BVH ref;
    ASSERT_TRUE(ReadReference(path, &ref)) << file;
    DL_MODEL m;
    ASSERT_TRUE(ImportBvhFile(&m, path.c_str(), UMESS())) << file;
    ASSERT_EQ(m.bone_count, 22) << file;
    ASSERT_EQ(ref.joints.size(), 22u);
    // The motion ends at the declared frame count, and every frame the file
    // holds was keyed.
    ASSERT_GT(ref.declared_frames, 0) << file;
    EXPECT_EQ(m.current_motion->end_frame, static_cast<float>(ref.declared_frames)) << file;
    EXPECT_EQ(m.first_bone->tracks.current->rot.KeyCount(), static_cast<int>(ref.frames.size())) << file;
    std::vector<DL_BONE*> bones;
    for (DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
    // Rest pivots: the scaled sums of the offsets.
    std::vector<REF_POINT> rest = ReferenceRest(ref, 5);
    for (size_t j = 0; j < 22; ++j) {
      EXPECT_NEAR(bones[j]->pivot.x, rest[j][0], 1e-3) << file << " joint " << j;
      EXPECT_NEAR(bones[j]->pivot.y, rest[j][1], 1e-3) << file << " joint " << j;
      EXPECT_NEAR(bones[j]->pivot.z, rest[j][2], 1e-3) << file << " joint " << j;
    }
    // Posed pivots at a few frames: forward kinematics in column vectors.
    for (size_t frame : {size_t(0), ref.frames.size() / 2, ref.frames.size() - 1}) {
      m.current_motion->SetCurrentFrame(static_cast<float>(frame));
      m.FullPoseUpdate();
      std::vector<REF_POINT> world = ReferencePose(ref, frame, 5);
      for (size_t j = 0; j < 22; ++j) {
        VEC3 posed = bones[j]->PosedPivot();
        EXPECT_NEAR(posed.x, world[j][0], 0.05) << file << " frame " << frame << " joint " << j;
        EXPECT_NEAR(posed.y, world[j][1], 0.05) << file << " frame " << frame << " joint " << j;
        EXPECT_NEAR(posed.z, world[j][2], 0.05) << file << " frame " << frame << " joint " << j;
      }
    }
  }
}

}  // namespace
