/*
 * Checks skinning of DL_OBJ through MeshFixture's model. SkinTest poses one vertex at (1,2,3)
 * against two parentless bones translated by (10,0,0) and (0,20,0), so each expected position is a
 * weighted blend of (11,2,3), (1,22,3) and the unposed point. SkinningTest builds a random point
 * cloud, bone chain and set of morph targets, and requires the fast BlendMorphs/Deform path to
 * match BlendMorphsReference/DeformReference bit for bit. Each test edits weights, flags or bones,
 * then poses with FullPoseUpdate or the pose functions directly before reading the results.
 */
#include <algorithm>
#include <random>

#include "../math/math_test_util.h"
#include "mesh_fixture.h"

namespace {

class SkinTest : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    doc()->AddObject("v")->AddVertex(MQPoint{1, 2, 3});
    model->Synchronize();
    obj = model->objects[0];
    b = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
    c = AddBone(nullptr, VEC3(0, 0, 0), VEC3(1, 0, 0));
    b->pose_trs = VEC3(10, 0, 0);
    c->pose_trs = VEC3(0, 20, 0);
    gb = obj->GroupForBone(b);
    gc = obj->GroupForBone(c);
    v = obj->vertices[0];
  }
  DL_OBJ* obj;
  DL_BONE *b, *c;
  DL_OBJWEIT *gb, *gc;
  DL_OBJVERT* v;
};

// A single entry is scaled to 1 whatever it holds, so a weight of 0.3 still gives (1,2,3) +
// (10,0,0) = (11,2,3).
TEST_F(SkinTest, OneEntryMovesFullyWhateverItsWeight) {
  v->weights.Set(gb, 0.3f);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(11, 2, 3));
}

// The two weights of 0.3 normalise to 0.5 each, and the list keeps those values afterwards:
// 0.5*(11,2,3) + 0.5*(1,22,3) = (6,12,3).
TEST_F(SkinTest, TwoEntriesAreNormalisedOnceAndBlended) {
  v->weights.Set(gb, 0.3f);
  v->weights.Set(gc, 0.3f);
  model->FullPoseUpdate();
  EXPECT_TRUE(v->weights.IsNormalized());
  EXPECT_EQ(v->weights.Get(gb), 0.5f);
  ExpectNear(obj->PosedPosition(0), VEC3(6, 12, 3));
}

TEST_F(SkinTest, UnnormalisableListsUseTheirRawWeights) {
  v->weights.entries = {{0.0001f, gb}, {0.0001f, gc}};
  WeightsChanged();
  model->FullPoseUpdate();
  EXPECT_FALSE(v->weights.IsNormalized());
  EXPECT_LT(obj->PosedPosition(0).Length(), 0.01f);  // near the origin
}

// Half to b and half to a boneless group gives 0.5*(11,2,3) + 0.5*(1,2,3) = (6,2,3). With the
// boneless group alone the vertex stays at (1,2,3).
TEST_F(SkinTest, AGroupWithoutBoneHoldsItsShareAtTheUnposedShape) {
  DL_OBJWEIT* loose = obj->NewGroup();
  v->weights.Set(gb, 0.5f);
  v->weights.Set(loose, 0.5f);
  model->FullPoseUpdate();
  ExpectNear(obj->PosedPosition(0), VEC3(6, 2, 3));
  v->weights.Clear();
  v->weights.Set(loose, 1);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(1, 2, 3));
}

// With OBJ_USE_WEIGHT off, the weight on b is ignored and the vertex stays put until an object
// bone is set. With c as the object bone it moves by c's (0,20,0).
TEST_F(SkinTest, WithoutVertexWeightsTheObjectBoneDecides) {
  v->weights.Set(gb, 1);
  obj->SetFlag(OBJ_USE_WEIGHT, false);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(1, 2, 3));
  obj->SetObjBone(c);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(1, 22, 3));
}

// The new target moves vertex 0 to (0,0,9), and morph editing shows that target posed. After morph
// editing is switched off, the posed position is compared with EditedShape without another pose
// update.
TEST_F(SkinTest, MorphEditSkinsTheCurrentTarget) {
  DL_MORPH* t = obj->NewMorph();
  obj->SetTargetPosition(t->index, 0, VEC3(0, 0, 9));
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(0, 0, 9));  // morph_edit is on by default
  obj->SetMorphEdit(false);
  t->weight = 0;
  EXPECT_EQ(obj->PosedPosition(0), obj->EditedShape(0));
}

TEST_F(SkinTest, BoneDeletionAndWeightEditsReachTheNextDeformation) {
  v->weights.Set(gb, 1);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(11, 2, 3));
  // Deleting b leaves its group's entry on the vertex without a bone, which then holds the vertex
  // unposed.
  model->DeleteBone(b, false);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(1, 2, 3));
  // The boneless entry holds half of the vertex where it was.
  v->weights.Set(gc, 1);
  model->FullPoseUpdate();
  EXPECT_EQ(obj->PosedPosition(0), VEC3(1, 12, 3));
}

uint32_t Bits(float f) {
  uint32_t u;
  memcpy(&u, &f, sizeof u);
  return u;
}

class SkinningTest : public MeshFixture {};

// The ASSERTs stop at the first coordinate that differs and print its index.
void ExpectSameBits(const std::vector<VEC3>& fast, const std::vector<VEC3>& reference) {
  ASSERT_EQ(fast.size(), reference.size());
  for (size_t i = 0; i < fast.size(); ++i) {
    ASSERT_EQ(Bits(fast[i].x), Bits(reference[i].x)) << i;
    ASSERT_EQ(Bits(fast[i].y), Bits(reference[i].y)) << i;
    ASSERT_EQ(Bits(fast[i].z), Bits(reference[i].z)) << i;
  }
}

// The blended and the posed positions after the fast morph blend and
// skinning, then after the reference loops.
void PoseBothWays(DL_OBJ* obj, std::vector<VEC3>* fast, std::vector<VEC3>* reference) {
  // The fast results are copied out before the reference loops overwrite pose.shape and
  // pose.posed. Each vector holds all blended positions followed by all posed ones.
  obj->BlendMorphs();
  obj->Deform();
  *fast = obj->pose.shape;
  fast->insert(fast->end(), obj->pose.posed.begin(), obj->pose.posed.end());
  obj->BlendMorphsReference();
  obj->DeformReference();
  *reference = obj->pose.shape;
  reference->insert(reference->end(), obj->pose.posed.begin(), obj->pose.posed.end());
}

TEST_F(SkinningTest, FastDeformationGivesTheReferenceLoopsBits) {
  // The fixed seed makes the cloud, the rig and the weights the same on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-5, 5), weight(0, 1);
  RH_OBJECT* host = doc()->AddObject("cloud");
  for (int i = 0; i < 2000; ++i) host->AddVertex(MQPoint{coord(rng), coord(rng), coord(rng)});
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  std::vector<DL_BONE*> bones;
  // Builds an eight-bone chain, each bone a child of the previous one, with random rotation,
  // translation and non-uniform scale.
  for (int i = 0; i < 8; ++i) {
    DL_BONE* bone = AddBone(i == 0 ? nullptr : bones.back(), VEC3(0, static_cast<float>(i), 0),
                            VEC3(0, static_cast<float>(i + 1), 0));
    bone->pose_rot = QUAT::FromAxisAngle(VEC3(coord(rng), coord(rng), coord(rng)), coord(rng));
    bone->pose_trs = VEC3(coord(rng), 0, coord(rng));
    bone->pose_scl = VEC3(1.1f, 0.9f, 1.0f);
    bones.push_back(bone);
  }
  DL_OBJWEIT* loose = obj->NewGroup();
  // Each vertex gets 0 to 4 bone entries, where a bone may be drawn twice, and about one vertex in
  // seven also gets an entry in the boneless group.
  for (int i = 0; i < obj->VertexCount(); ++i) {
    int n = static_cast<int>(rng() % 5);
    for (int k = 0; k < n; ++k) obj->SetVertexWeightForBone(i, bones[rng() % bones.size()], weight(rng));
    if (rng() % 7 == 0) obj->SetVertexWeight(i, loose, weight(rng));
  }
  // No FullPoseUpdate runs in this test, so the bone matrices are built here before posing.
  UpdateBoneMatrices(model->first_bone, true, MAT44());
  std::vector<VEC3> fast, reference;
  PoseBothWays(obj, &fast, &reference);
  ExpectSameBits(fast, reference);

  // Morph targets moving runs of vertices of every length, single ones and
  // none at all, across the blend's blocks; weights of any sum, so that the
  // base's may be negative.
  obj->SetMorphEdit(false);
  std::uniform_int_distribution<int> gap(0, 700), run(1, 600);
  for (int k = 0; k < 6; ++k) {
    DL_MORPH* t = obj->NewMorph();
    t->shape = obj->base_shape;
    // Target 5 never enters the loop and moves no vertex. Even targets move single vertices and
    // odd ones move runs of 1 to 600. When a draw divides by k+2, the next run starts just one
    // vertex past the last.
    for (int j = gap(rng); k != 5 && j < obj->VertexCount(); j += gap(rng) % (k + 2) == 0 ? 1 : gap(rng)) {
      int end = std::min(obj->VertexCount(), j + (k % 2 == 0 ? 1 : run(rng)));
      for (; j < end; ++j) t->shape[static_cast<size_t>(j)] += VEC3(coord(rng), coord(rng), coord(rng));
    }
  }
  // The targets' shapes were written directly, so ShapesChanged is called before blending.
  obj->ShapesChanged();
  for (int round = 0; round < 3; ++round) {
    float sum = 0;
    // Six weights in [0,1) can sum to nearly 6, so base_weight = 1 - sum is often negative.
    for (DL_MORPH* t : obj->morphs) sum += t->weight = weight(rng);
    obj->base_weight = 1 - sum;
    PoseBothWays(obj, &fast, &reference);
    ExpectSameBits(fast, reference);
  }
}

}  // namespace
