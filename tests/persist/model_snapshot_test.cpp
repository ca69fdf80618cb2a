#include "persist/model_snapshot.h"

#include <gtest/gtest.h>

#include "../model/tree_check.h"
#include "sample_model.h"

namespace {

class ModelSnapshotTest : public SampleModelFixture {};

TEST_F(ModelSnapshotTest, RestoreKeepsEverythingTheModelHad) {
  Build();
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  DL_STREAM again;
  again.CreateMemory(16);
  ASSERT_TRUE(WriteModel(again, model));
  std::vector<uint8_t> before(s.Data(), s.Data() + s.DataLength());

  DL_STREAM in;
  in.OpenView(before.data(), before.size());
  ASSERT_TRUE(ReadModel(in, model));
  model->FinishLoading();
  EXPECT_TRUE(TreeIsConsistent(*model));
  EXPECT_EQ(TreeShape(*model), "腰 .bone2 bone3");  // names and order
  DL_BONE* arm = model->FindBoneById(2);
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(model->current_bone, arm);
  EXPECT_EQ(arm->mirror.Get(), model->FindBoneById(3));
  ASSERT_EQ(model->motions.size(), 2u);
  DL_MOT* b = model->motions[1];
  EXPECT_EQ(model->current_motion, b);
  EXPECT_STREQ(b->name, "mot2");
  EXPECT_EQ(b->id, 1);
  EXPECT_EQ(b->rate, 120.0f);
  EXPECT_EQ(b->end_frame, 480.0f);
  EXPECT_EQ(b->current_frame, 7.5f);
  EXPECT_EQ(b->bone.Get(), arm);
  EXPECT_EQ(arm->tracks.Find(b)->rot.KeyCount(), 1);
  EXPECT_EQ(model->FindBoneById(1)->tracks.Find(model->motions[0])->trs.keys[0]->value.AsVec3(), VEC3(1, 2, 3));
  DL_OBJ* obj = model->objects[0];
  EXPECT_EQ(obj->source, host);
  EXPECT_EQ(obj->obj_bone.Get(), model->FindBoneById(3));
  EXPECT_EQ(obj->GetVertexWeightForBone(0, arm), 0.75f);
  EXPECT_EQ(obj->palette[2].Count(), 1);
  EXPECT_EQ(obj->next_weit_col, 5);
  ASSERT_EQ(obj->morphs.size(), 1u);
  EXPECT_EQ(obj->vertices[1]->target_pos[0], VEC3(9, 9, 9));  // the morph shape survived
  EXPECT_EQ(obj->tracks.Find(b)->visibility.KeyCount(), 1);
  EXPECT_EQ(model->materials[0]->tracks.Find(model->motions[0])->alpha.KeyCount(), 1);
  EXPECT_EQ(b->key_table.EntryCount(), 2);

  // Writing again gives the same bytes.
  DL_STREAM after;
  after.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(after, model));
  EXPECT_EQ(std::vector<uint8_t>(after.Data(), after.Data() + after.DataLength()), before);
}

TEST_F(ModelSnapshotTest, TruncatedSnapshotsFailWithoutCrashing) {
  Build();
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  std::vector<uint8_t> bytes(s.Data(), s.Data() + s.DataLength());
  for (size_t n = 0; n < bytes.size(); n += 11) {
    DL_STREAM in;
    in.OpenView(bytes.data(), n);
    EXPECT_FALSE(ReadModel(in, model)) << n;
    EXPECT_TRUE(TreeIsConsistent(*model)) << n;
  }
}

}  // namespace
