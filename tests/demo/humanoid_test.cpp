#include "demo/humanoid.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <map>
#include <set>
#include <utility>

#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

class Humanoid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mesh_ = new HUMANOID_MESH();
    BuildHumanoid(mesh_);
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static HUMANOID_MESH* mesh_;
};
HUMANOID_MESH* Humanoid::mesh_ = nullptr;

// The volume a closed mesh encloses (positive when its faces turn
// outwards), or the part of it below a height: measured from a point on
// that level, the faces of the cut it lacks add nothing.
double Volume(const HUMANOID_MESH& m, float below = 1e30f) {
  VEC3 r(0, below < 1e30f ? below : 0, 0);
  double v = 0;
  for (const HUMANOID_FACE& f : m.faces)
    for (int i = 1; i + 1 < f.count; ++i) {
      VEC3 a = m.vertices[f.points[0]] - r, b = m.vertices[f.points[i]] - r, c = m.vertices[f.points[i + 1]] - r;
      if (a.y > 0 && below < 1e30f) continue;
      v += a.Dot(b.Cross(c)) / 6.0;
    }
  return v;
}

TEST_F(Humanoid, ARoundBodyOfTenToTwentyThousandPointsEachWithItsBone) {
  const HUMANOID_MESH& m = *mesh_;
  EXPECT_GE(m.vertices.size(), 10000u);
  EXPECT_LE(m.vertices.size(), 20000u);
  ASSERT_EQ(m.owners.size(), m.vertices.size());
  std::set<std::string> bones;
  for (const HUMANOID_JOINT_AT& j : HumanoidSkeleton()) bones.insert(j.name);
  std::set<std::string> owning;
  for (const std::string& owner : m.owners) {
    ASSERT_EQ(bones.count(owner), 1u) << owner;
    owning.insert(owner);
  }
  // Every part of a body has points of its own: the hips' bone lies inside
  // the pelvis, the neck's and the clavicles' under the others.
  for (const char* part : {"CC_Base_Pelvis", "CC_Base_Waist", "CC_Base_Spine01", "CC_Base_Spine02", "CC_Base_Head",
                           "CC_Base_NeckTwist01", "CC_Base_L_Upperarm", "CC_Base_L_Forearm", "CC_Base_L_Hand",
                           "CC_Base_R_Hand", "CC_Base_L_Thigh", "CC_Base_L_Calf", "CC_Base_L_Foot", "CC_Base_R_ToeBase"})
    EXPECT_EQ(owning.count(part), 1u) << part;
  // The head's points are the last ones.
  ASSERT_GT(m.head_first, 0);
  for (size_t i = 0; i < m.vertices.size(); ++i)
    ASSERT_EQ(m.owners[i] == "CC_Base_Head", static_cast<int>(i) >= m.head_first) << i;
  for (const HUMANOID_FACE& f : m.faces) {
    ASSERT_TRUE(f.count == 3 || f.count == 4);
    for (int i = 0; i < f.count; ++i) ASSERT_LT(static_cast<size_t>(f.points[i]), m.vertices.size());
  }
}

TEST_F(Humanoid, OneClosedSkinTurnedOutwards) {
  // Every edge is walked as often one way as the other: the skin has no
  // hole and no face turned against its neighbours.
  std::map<std::pair<int, int>, int> edges;
  for (const HUMANOID_FACE& f : mesh_->faces)
    for (int i = 0; i < f.count; ++i) ++edges[{f.points[i], f.points[(i + 1) % f.count]}];
  int open = 0;
  for (const auto& e : edges) {
    auto back = edges.find({e.first.second, e.first.first});
    if (back == edges.end() || back->second != e.second) ++open;
  }
  EXPECT_EQ(open, 0);
  EXPECT_GT(Volume(*mesh_), 0);
}

TEST_F(Humanoid, AGrownUpsSizeAndVolumeStandingOnTheFloorInATPose) {
  const float cm = 5;  // model units
  VEC3 lo = mesh_->vertices[0], hi = lo;
  for (const VEC3& v : mesh_->vertices) {
    lo = VEC3(fminf(lo.x, v.x), fminf(lo.y, v.y), fminf(lo.z, v.z));
    hi = VEC3(fmaxf(hi.x, v.x), fmaxf(hi.y, v.y), fmaxf(hi.z, v.z));
  }
  EXPECT_NEAR(lo.y, 0, 0.5f * cm);  // on the floor
  EXPECT_NEAR(hi.y, 172 * cm, 3 * cm);
  EXPECT_NEAR(hi.x - lo.x, 176 * cm, 6 * cm);  // arms out: the span is the height
  EXPECT_NEAR(hi.x, -lo.x, 0.5f * cm);         // mirrored
  EXPECT_LT(hi.z - lo.z, 40 * cm);
  // A body's volume is some 60 to 80 litres; the legs hold about a third
  // of it, the part above the shoulders little.
  double litres = Volume(*mesh_) / (cm * cm * cm) / 1000;
  EXPECT_GT(litres, 55);
  EXPECT_LT(litres, 85);
  double legs = Volume(*mesh_, 85 * cm) / (cm * cm * cm) / 1000;
  EXPECT_GT(legs / litres, 0.2);
  EXPECT_LT(legs / litres, 0.45);
}

TEST(HumanoidSkeleton, TheBoneImportMakesTheSkeletonAndAJointLeftOutIsMissing) {
  std::vector<HUMANOID_JOINT_AT> joints = HumanoidSkeleton();
  for (const char* without : {static_cast<const char*>(nullptr), "CC_Base_Head"}) {
    std::string text = HumanoidSkeletonBvh(without);
    BVH_DOC doc;
    ASSERT_TRUE(ReadBvhBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "skeleton.bvh", &doc, UMESS()));
    DL_MODEL model;
    AddBvhBones(&model, doc, BVH_SCALE);
    size_t i = 0;
    for (const DL_BONE* b = model.first_bone; b != nullptr; b = b->NextInPreorder(), ++i) {
      if (without != nullptr && strcmp(joints[i].name, without) == 0) ++i;
      ASSERT_LT(i, joints.size());
      EXPECT_STREQ(b->name, joints[i].name);
      EXPECT_LT(b->pivot.Distance(joints[i].at), 1e-3f) << b->name;
      if (joints[i].has_end) {
        EXPECT_LT(b->target.Distance(joints[i].end), 1e-3f) << b->name;
      }
      if (without != nullptr && strcmp(b->name, "CC_Base_NeckTwist01") == 0) {
        EXPECT_LT(b->target.Distance(joints[i + 1].at), 1e-3f);  // ends where the head begins
      }
    }
    EXPECT_EQ(i, joints.size());
  }
}

TEST(HumanoidDocumentText, WritesOneObjectWithItsPointsAndFaces) {
  HUMANOID_MESH mesh;
  mesh.vertices = {VEC3(0, 0, 0), VEC3(1, 0, 0), VEC3(0, 1, 0), VEC3(0, 0, 1.5f)};
  mesh.faces = {{{0, 1, 2, 0}, 3}, {{0, 1, 2, 3}, 4}};
  std::string x = HumanoidDocument(mesh);
  EXPECT_NE(x.find("next_vertex_uid=\"5\""), std::string::npos);
  EXPECT_NE(x.find("<vertex uid=\"4\" pos=\"0.0000 0.0000 1.5000\"/>"), std::string::npos);
  EXPECT_NE(x.find("<face points=\"0 1 2\" material=\"0\"/>"), std::string::npos);
  EXPECT_NE(x.find("<face points=\"0 1 2 3\" material=\"0\"/>"), std::string::npos);
  EXPECT_NE(x.find("name=\"\xE4\xBA\xBA\xE4\xBD\x93\""), std::string::npos);  // 人体 in UTF-8
}

}  // namespace
