/*
 * Checks that duplicating a motion gives a new motion that becomes current, with a fresh name and
 * id, the source's rate and bone, and a copy of every kind of track: bone rotation, object
 * visibility, morph weight, and material alpha and colour.
 */
#include "persist/motion_records.h"

#include <gtest/gtest.h>

#include "sample_model.h"

namespace {

class MotionRecordsTest : public SampleModelFixture {};

TEST_F(MotionRecordsTest, DuplicatingAMotionCopiesEveryTrack) {
  Build();
  DL_MOT* b = model->motions[1];
  DL_OBJ* obj = model->objects[0];
  DL_MTL* mtl = model->materials[0];
  // Build leaves motion b without morph weight or material colour keys, so these keys give those
  // tracks something to copy.
  obj->morphs[0]->tracks.Find(b)->weight.SetKey(5, DL_VALUE::Float(0.5f));
  mtl->tracks.Find(b)->alpha.SetKey(6, DL_VALUE::Float(0.25f));
  mtl->tracks.Find(b)->colour.SetKey(8, DL_VALUE::Color(RGBA8(1, 2, 3, 4)));
  DL_MOT* copy = model->DuplicateMotion(b);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(model->current_motion, copy);
  EXPECT_STREQ(copy->name, "mot3");
  // The copy's id must differ from both motions already present, not just from its source.
  EXPECT_NE(copy->id, b->id);
  EXPECT_NE(copy->id, model->motions[0]->id);
  EXPECT_EQ(copy->rate, 120.0f);
  EXPECT_EQ(copy->bone.Get(), b->bone.Get());
  DL_BONE* arm = model->FindBoneById(2);
  EXPECT_EQ(arm->tracks.Find(copy)->rot.KeyCount(), 1);
  EXPECT_EQ(obj->tracks.Find(copy)->visibility.KeyCount(), 1);
  const DL_CHANNEL& weight = obj->morphs[0]->tracks.Find(copy)->weight;
  ASSERT_EQ(weight.KeyCount(), 1);
  EXPECT_EQ(weight.keys[0]->frame, 5.0f);
  EXPECT_EQ(weight.keys[0]->value, DL_VALUE::Float(0.5f));
  const DL_MTLTRACK* t = mtl->tracks.Find(copy);
  ASSERT_EQ(t->alpha.KeyCount(), 1);
  EXPECT_EQ(t->alpha.keys[0]->value, DL_VALUE::Float(0.25f));
  ASSERT_EQ(t->colour.KeyCount(), 1);
  EXPECT_EQ(t->colour.keys[0]->frame, 8.0f);
  EXPECT_EQ(t->colour.keys[0]->value, DL_VALUE::Color(RGBA8(1, 2, 3, 4)));
  // Only the copy's own tracks: the first motion gained nothing.
  EXPECT_EQ(mtl->tracks.Find(model->motions[0])->colour.KeyCount(), 0);
  EXPECT_EQ(copy->key_table.EntryCount(), b->key_table.EntryCount());
  // A null source gives null instead of a new motion.
  EXPECT_EQ(model->DuplicateMotion(nullptr), nullptr);
}

}  // namespace
