#include "persist/motion_records.h"

#include <gtest/gtest.h>

#include "sample_model.h"

namespace {

class MotionRecordsTest : public SampleModelFixture {};

TEST_F(MotionRecordsTest, DuplicatingAMotionCopiesEveryTrack) {
  Build();
  DL_MOT* b = model->motions[1];
  DL_MOT* copy = model->DuplicateMotion(b);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(model->current_motion, copy);
  EXPECT_STREQ(copy->name, "mot3");
  EXPECT_NE(copy->id, b->id);
  EXPECT_NE(copy->id, model->motions[0]->id);
  EXPECT_EQ(copy->rate, 120.0f);
  EXPECT_EQ(copy->bone.Get(), b->bone.Get());
  DL_BONE* arm = model->FindBoneById(2);
  EXPECT_EQ(arm->tracks.Find(copy)->rot.KeyCount(), 1);
  EXPECT_EQ(model->objects[0]->tracks.Find(copy)->visibility.KeyCount(), 1);
  EXPECT_EQ(copy->key_table.EntryCount(), b->key_table.EntryCount());
  EXPECT_EQ(model->DuplicateMotion(nullptr), nullptr);
}

}  // namespace
