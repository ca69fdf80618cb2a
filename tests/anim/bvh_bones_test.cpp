#include "anim/bvh_bones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "bvh_samples.h"

namespace {

void Collect(void* user, const char* text) { *static_cast<std::string*>(user) += text; }

DL_BONE* Bone(DL_MODEL* m, DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target) {
  return m->CreateBone(parent, false, false, name, pivot, target, VEC3(0, 0, 1));
}

// hip with a spine (which has a neck) and a leg; a second tree, prop.
struct SKELETON {
  DL_MODEL m;
  DL_BONE* hip = Bone(&m, nullptr, "hip", VEC3(0, 90, 0), VEC3(0, 100, 0));
  DL_BONE* spine = Bone(&m, hip, "spine", VEC3(0, 100, 0), VEC3(0, 130, 2));
  DL_BONE* neck = Bone(&m, spine, "neck", VEC3(0, 130, 2), VEC3(0, 140, 4));
  DL_BONE* leg = Bone(&m, hip, "leg", VEC3(0, 100, 0), VEC3(4, 50, 1));
  DL_BONE* prop = Bone(&m, nullptr, "prop", VEC3(40, 0, 0), VEC3(40, 0, 10));
};

struct FORMATTED {
  bool ok;
  std::string text, messages;
};

FORMATTED Format(const DL_MODEL& m) {
  FORMATTED f;
  UMESS sink;
  sink.Bind(&f.messages, Collect);
  f.ok = FormatBvhBones(&m, &f.text, sink);
  return f;
}

TEST(BvhBones, TheSkeletonComesBackAsTheImportMakesIt) {
  SKELETON s;
  s.m.NewNamedMotion();
  s.m.current_bone = s.neck;
  s.hip->tracks.current->rot.SetKey(0, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), 1)));
  FORMATTED f = Format(s.m);
  ASSERT_TRUE(f.ok) << f.messages;
  // Nothing selected: every bone, but one tree to a file; one frame of the
  // rest pose whatever the motion does.
  EXPECT_NE(f.messages.find("ボーン「hip」のツリーを書き出します(2個のツリーのうち1個)"), std::string::npos) << f.messages;
  EXPECT_EQ(f.text.find("prop"), std::string::npos);
  EXPECT_NE(f.text.find("MOTION\nFrames: 1\nFrame Time: 0.033333335\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"), std::string::npos)
      << f.text;

  TEST_FILES files;
  std::string path = files.Name(".bvh");
  ASSERT_TRUE(ExportBvhBones(&s.m, path.c_str(), UMESS()));
  DL_MODEL into;
  into.NewNamedMotion();
  DL_BONE* old = Bone(&into, nullptr, "old", VEC3(1, 2, 3), VEC3(1, 2, 4));
  ASSERT_TRUE(ImportBvhBones(&into, path.c_str(), UMESS()));
  EXPECT_EQ(into.motions.size(), 1u);  // no motion from the file
  EXPECT_EQ(BoneTree(into), "old<-1 hip<-1 spine<1 neck<2 leg<1 ");
  // The file's bones after the ones already there, exactly as its import
  // makes them.
  BVH_READ r;
  ReadBvhText(FileText(path), &r);
  DL_MODEL imported;
  ApplyBvh(&imported, r.doc, BVH_SCALE);
  std::vector<VEC3> want = RestPoints(imported);
  std::vector<VEC3> got = RestPoints(into);
  got.erase(got.begin(), got.begin() + 2);
  EXPECT_EQ(got, want);
  for (DL_BONE* b = old->next; b != nullptr; b = b->NextInPreorder()) {
    EXPECT_EQ(b->tracks.tracks.size(), 1u);
    EXPECT_EQ(b->tracks.current->rot.KeyCount(), 0);
  }
  // Pivots and the leaves' targets are the skeleton's; the inner bones'
  // targets follow their children, as the import makes them.
  EXPECT_TRUE(SamePoints(want, {s.hip->pivot, s.hip->target, s.spine->pivot, s.neck->pivot, s.neck->pivot,
                                s.neck->target, s.leg->pivot, s.leg->target},
                         1e-4f));
}

TEST(BvhBones, SelectedBonesHangFromTheirNearestSelectedAncestor) {
  SKELETON s;
  for (DL_BONE* b : {s.hip, s.neck, s.prop}) b->SetFlag(BONE_SELECTED, true);
  FORMATTED f = Format(s.m);
  ASSERT_TRUE(f.ok);
  BVH_READ r;
  ReadBvhText(f.text, &r);
  ASSERT_TRUE(r.ok);
  DL_MODEL m;
  ApplyBvh(&m, r.doc, BVH_SCALE);
  EXPECT_EQ(BoneTree(m), "hip<-1 neck<0 ");
  EXPECT_TRUE(SamePoints(RestPoints(m), {s.hip->pivot, s.neck->pivot, s.neck->pivot, s.neck->target}, 1e-4f));
  EXPECT_NE(f.messages.find("(2個のツリーのうち1個)"), std::string::npos);
  // The tree of the current bone, even from an unselected bone inside it.
  s.prop->SetFlag(BONE_SELECTED, false);
  s.hip->SetFlag(BONE_SELECTED, false);
  s.spine->SetFlag(BONE_SELECTED, true);
  s.prop->SetFlag(BONE_SELECTED, true);
  Bone(&s.m, s.prop, "grip", VEC3(40, 0, 10), VEC3(40, 0, 12));
  s.m.current_bone = s.prop->first_child;
  f = Format(s.m);
  EXPECT_NE(f.text.find("ROOT prop\n"), std::string::npos) << f.text;
  EXPECT_EQ(f.text.find("grip"), std::string::npos);
  EXPECT_EQ(f.text.find("spine"), std::string::npos);
}

TEST(BvhBones, ImportIsRefusedInTheMotionCommandAndForRefusedFiles) {
  TEST_FILES files;
  std::string path = files.Name(".bvh");
  SKELETON s;
  ASSERT_TRUE(ExportBvhBones(&s.m, path.c_str(), UMESS()));
  DL_MODEL m;
  m.SetFlag(MODEL_MOTION, true);
  EXPECT_FALSE(ImportBvhBones(&m, path.c_str(), UMESS()));
  EXPECT_EQ(m.bone_count, 0);
  m.SetFlag(MODEL_MOTION, false);
  std::string bad = files.Name(".bad.bvh");
  PutFile(bad, "HIERARCHY\nROOT a\n{\nOFFSET 1 2 3\n");
  std::string messages;
  UMESS sink;
  sink.Bind(&messages, Collect);
  EXPECT_FALSE(ImportBvhBones(&m, bad.c_str(), sink));
  PutFile(bad, "HIERARCHY\n");  // accepted, but holds no joint
  EXPECT_FALSE(ImportBvhBones(&m, bad.c_str(), sink));
  EXPECT_EQ(m.bone_count, 0);
  // Nothing to write without bones.
  EXPECT_FALSE(ExportBvhBones(&m, files.Name(".none.bvh").c_str(), sink));
  EXPECT_NE(messages.find("書き出すボーンがありません"), std::string::npos);
  EXPECT_FALSE(FileExists(files.base + ".none.bvh"));
}

}  // namespace
