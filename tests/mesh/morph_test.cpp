/*
 * Tests morph targets on a one-object model. Setting a weight limits the other targets of its
 * group so the group sums to at most 1, keys what changed, and gives the rest to the base weight.
 * Pose updates apply the same limit to keyed weights. Creating, duplicating, deleting and renaming
 * targets keep indices, shapes and names consistent. The fixture builds a two-vertex host object
 * with one named motion, so each target gets one track, and vertex 1 is the one the tests move.
 */
#include <stdint.h>
#include <string.h>

#include <string>

#include "../math/math_test_util.h"
#include "mesh_fixture.h"

namespace {

class MorphTest : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    RH_OBJECT* host = doc()->AddObject("m");
    host->AddVertex(MQPoint{0, 0, 0});
    host->AddVertex(MQPoint{1, 0, 0});
    mot = model->NewNamedMotion();
    model->Synchronize();
    obj = model->objects[0];
  }
  DL_MOT* mot;
  DL_OBJ* obj;
};

TEST_F(MorphTest, SettingAWeightLimitsItsGroupAndKeysWhatChanged) {
  DL_MORPH* a = obj->NewMorph();
  DL_MORPH* b = obj->NewMorph();
  EXPECT_STREQ(a->name, "target1");
  EXPECT_STREQ(b->name, "target2");
  mot->SetCurrentFrame(4);
  obj->SetMorphWeight(b, 0.6f);
  obj->SetMorphWeight(a, 0.7f);
  EXPECT_FLOAT_EQ(a->weight, 0.7f);
  // a and b share the default group, and 0.7 + 0.6 exceeds 1, so b is lowered to 1 − 0.7 = 0.3 and
  // that value is keyed at frame 4.
  EXPECT_FLOAT_EQ(b->weight, 0.3f);
  ASSERT_EQ(b->tracks.current->weight.KeyCount(), 1);
  EXPECT_FLOAT_EQ(b->tracks.current->weight.keys[0]->value.AsFloat(), 0.3f);
  EXPECT_EQ(b->tracks.current->weight.keys[0]->value.tag, VALUE_FLOAT);
  // a and b now sum to 1, which leaves the base shape no weight.
  EXPECT_FLOAT_EQ(obj->base_weight, 0.0f);
  obj->SetMorphWeight(a, 1.5f);
  // A weight above 1 is clamped to 1.
  EXPECT_EQ(a->weight, 1.0f);
}

TEST_F(MorphTest, DifferentGroupsExtrapolateWithANegativeBaseWeight) {
  DL_MORPH* a = obj->NewMorph();
  DL_MORPH* b = obj->NewMorph();
  b->group = 1;
  obj->SetTargetPosition(0, 1, VEC3(1, 1, 0));
  obj->SetTargetPosition(1, 1, VEC3(1, 0, 1));
  obj->SetMorphWeight(a, 0.8f);
  obj->SetMorphWeight(b, 0.8f);
  // Each group is limited on its own, so both keep 0.8 and the base gets 1 − 0.8 − 0.8 = −0.6.
  EXPECT_FLOAT_EQ(obj->base_weight, -0.6f);
  model->FullPoseUpdate();  // weights come from the keys just set
  VEC3 base = obj->BasePosition(1);
  // With the negative base weight, the blend is the base plus each target's offset from it times
  // that target's weight.
  ExpectNear(obj->pose.shape[1], base + (VEC3(1, 1, 0) - base) * 0.8f + (VEC3(1, 0, 1) - base) * 0.8f);
}

TEST_F(MorphTest, GroupLimitDuringPoseUpdate) {
  DL_MORPH* a = obj->NewMorph();
  DL_MORPH* b = obj->NewMorph();
  a->tracks.current->weight.SetKey(0, DL_VALUE::Float(0.9f));
  b->tracks.current->weight.SetKey(0, DL_VALUE::Float(0.6f));
  model->FullPoseUpdate();
  // Keyed weights summing to 1.5 are scaled by 1/1.5, so 0.9 becomes 0.6 and 0.6 becomes 0.4.
  EXPECT_FLOAT_EQ(a->weight, 0.9f / 1.5f);
  EXPECT_FLOAT_EQ(b->weight, 0.6f / 1.5f);
  a->tracks.current->weight.SetKey(0, DL_VALUE::Float(0.2f));
  b->tracks.current->weight.SetKey(0, DL_VALUE::Float(0.3f));
  model->FullPoseUpdate();
  EXPECT_EQ(a->weight, 0.2f);  // a sum below 1 is blended as keyed
  // The base weight is 1 − (0.2 + 0.3).
  EXPECT_FLOAT_EQ(obj->base_weight, 0.5f);
}

TEST_F(MorphTest, DeletingTheFirstTargetKeepsTheOthersShapes) {
  DL_MORPH* t1 = obj->NewMorph();
  DL_MORPH* t2 = obj->NewMorph();
  DL_MORPH* t3 = obj->NewMorph();
  for (int k = 0; k < 3; ++k) obj->SetTargetPosition(k, 1, VEC3(static_cast<float>(k + 1), 0, 0));
  obj->current_morph = t1;
  obj->DeleteMorph(t1);
  // Later targets move down one index and keep their own shapes.
  EXPECT_EQ(t2->index, 0);
  EXPECT_EQ(t3->index, 1);
  EXPECT_EQ(obj->TargetPosition(0, 1), VEC3(2, 0, 0));
  EXPECT_EQ(obj->TargetPosition(1, 1), VEC3(3, 0, 0));
  // The current target passes to the one that took the deleted target's place.
  EXPECT_EQ(obj->current_morph, t2);
  EXPECT_STREQ(obj->NewMorph()->name, "target1");  // the first free name
}

TEST_F(MorphTest, ANewTargetStartsAsTheCurrentBlend) {
  DL_MORPH* a = obj->NewMorph();
  obj->SetTargetPosition(0, 1, VEC3(1, 4, 0));
  obj->SetMorphEdit(false);
  obj->SetMorphWeight(a, 0.5f);
  VEC3 blend = obj->pose.shape[1];
  DL_MORPH* b = obj->NewMorph();
  // With edit mode off the pose shows the 0.5 blend, and the new target copies that shape.
  EXPECT_EQ(obj->TargetPosition(b->index, 1), blend);
  EXPECT_EQ(obj->current_morph, b);
  EXPECT_EQ(b->tracks.tracks.size(), 1u);
  b->group = 3;
  DL_MORPH* dup = obj->DuplicateMorph();
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(dup->group, 3);
  // A duplicate keeps the group but starts with no weight keys.
  EXPECT_EQ(dup->tracks.current->weight.KeyCount(), 0);
  obj->SetMorphProperties(dup, "smile", 5);
  EXPECT_EQ(obj->FindMorphByName("smile"), dup);
  EXPECT_EQ(dup->group, 5);
}

}  // namespace

namespace {

TEST_F(MorphTest, EditsReportWhetherTheyChangedAnything) {
  DL_MORPH* a = obj->NewMorph();
  DL_MORPH* b = obj->NewMorph();
  mot->SetCurrentFrame(4);
  // The first weight keys both targets; the same weight again changes nothing.
  EXPECT_TRUE(obj->SetMorphWeight(a, 0.5f));
  EXPECT_EQ(b->tracks.current->weight.KeyCount(), 1);
  EXPECT_FALSE(obj->SetMorphWeight(a, 0.5f));
  EXPECT_TRUE(obj->SetMorphWeight(a, 0.25f));
  // On another frame the same weight still adds a key: that is a change.
  mot->SetCurrentFrame(9);
  EXPECT_TRUE(obj->SetMorphWeight(a, 0.25f));
  EXPECT_EQ(a->tracks.current->weight.KeyCount(), 2);
  // A null target is no change.
  EXPECT_FALSE(obj->SetMorphWeight(nullptr, 0.5f));

  EXPECT_FALSE(obj->SetMorphProperties(a, a->name, a->group));
  EXPECT_TRUE(obj->SetMorphProperties(a, "smile", a->group));
  EXPECT_TRUE(obj->SetMorphProperties(a, "smile", 7));
  EXPECT_EQ(a->group, 7);
  // A name longer than the field is cut where a character ends; storing
  // the same long name again is no change.
  std::string long_name(254, 'x');
  long_name += "\x82\xa0\x82\xa0";  // two double-byte characters
  EXPECT_TRUE(obj->SetMorphProperties(a, long_name.c_str(), 7));
  // The cut falls right after the 254 single-byte characters, so no double-byte character is kept
  // in halves.
  EXPECT_EQ(strlen(a->name), 254u);
  EXPECT_FALSE(obj->SetMorphProperties(a, long_name.c_str(), 7));

  bool edit = obj->HasFlag(OBJ_MORPH_EDIT);
  EXPECT_FALSE(obj->SetMorphEdit(edit));
  EXPECT_TRUE(obj->SetMorphEdit(!edit));
  EXPECT_EQ(obj->HasFlag(OBJ_MORPH_EDIT), !edit);
}

TEST_F(MorphTest, GroupNumbersOfAnySizeAreLimitedWithoutScanningTheRange) {
  DL_MORPH* a = obj->NewMorph();
  DL_MORPH* b = obj->NewMorph();
  DL_MORPH* c = obj->NewMorph();
  a->group = b->group = INT32_MAX;
  c->group = -5;  // below the first group: no limit applies
  a->tracks.current->weight.SetKey(0, DL_VALUE::Float(0.8f));
  b->tracks.current->weight.SetKey(0, DL_VALUE::Float(0.8f));
  c->tracks.current->weight.SetKey(0, DL_VALUE::Float(1.5f));
  model->FullPoseUpdate();
  // a and b share group INT32_MAX, and 0.8 + 0.8 = 1.6 is scaled to 0.5 each.
  EXPECT_FLOAT_EQ(a->weight, 0.5f);
  EXPECT_FLOAT_EQ(b->weight, 0.5f);
  // A keyed 1.5 stands as it is here, unlike a weight set through SetMorphWeight, which is
  // clamped.
  EXPECT_FLOAT_EQ(c->weight, 1.5f);
}

}  // namespace
