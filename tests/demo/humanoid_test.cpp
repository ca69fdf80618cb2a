#include "demo/humanoid.h"

#include <gtest/gtest.h>
#include <math.h>

#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

class Humanoid : public ::testing::Test {
 protected:
  void SetUp() override {
    BVH_DOC doc;
    std::string path = std::string(RIGVANE_DATA_DIR) + "/bvh/dataset-1_kick_normal_001.bvh";
    if (!ReadBvhFile(path.c_str(), &doc, UMESS())) GTEST_SKIP() << "no capture at " << path;
    ApplyBvh(&model, doc, BVH_SCALE);
  }
  DL_MODEL model;
};

TEST_F(Humanoid, AFewThousandPointsInTrianglesAndQuadsEachWithItsBone) {
  HUMANOID_MESH mesh;
  std::string missing;
  ASSERT_TRUE(BuildHumanoid(&model, &mesh, &missing)) << missing;
  EXPECT_GE(mesh.vertices.size(), 2000u);
  EXPECT_LE(mesh.vertices.size(), 6000u);
  ASSERT_EQ(mesh.owners.size(), mesh.vertices.size());
  for (const std::string& owner : mesh.owners) ASSERT_NE(model.FindBoneByName(owner.c_str()), nullptr) << owner;
  for (const HUMANOID_FACE& f : mesh.faces) {
    ASSERT_TRUE(f.count == 3 || f.count == 4);
    for (int i = 0; i < f.count; ++i) ASSERT_LT(static_cast<size_t>(f.points[i]), mesh.vertices.size());
  }
}

TEST_F(Humanoid, FacesTurnOutwards) {
  // A closed body seen from outside: summing each face's signed volume
  // against a point gives the enclosed volume, positive when faces turn out.
  HUMANOID_MESH mesh;
  std::string missing;
  ASSERT_TRUE(BuildHumanoid(&model, &mesh, &missing));
  double volume = 0;
  for (const HUMANOID_FACE& f : mesh.faces)
    for (int i = 1; i + 1 < f.count; ++i) {
      const VEC3 &a = mesh.vertices[f.points[0]], &b = mesh.vertices[f.points[i]], &c = mesh.vertices[f.points[i + 1]];
      volume += a.Dot(b.Cross(c)) / 6.0;
    }
  EXPECT_GT(volume, 0);
}

TEST(HumanoidSkeleton, RefusesASkeletonWithoutTheJointsOfABody) {
  DL_MODEL model;
  HUMANOID_MESH mesh;
  std::string missing;
  EXPECT_FALSE(BuildHumanoid(&model, &mesh, &missing));
  EXPECT_EQ(missing, "UpperLeg_L");
  EXPECT_TRUE(mesh.vertices.empty());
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
