#include "model/undo_buffer.h"

#include <gtest/gtest.h>

#include "../persist/sample_model.h"

namespace {

class UndoBufferTest : public SampleModelFixture {};

TEST_F(UndoBufferTest, PrunesAndRestores) {
  Build();
  DL_UNDOBUFF u;
  for (int n = 1; n <= 6; ++n) ASSERT_TRUE(u.Record(n, 1, model));
  ASSERT_TRUE(u.Record(5, 3, model));
  std::vector<int32_t> numbers;
  for (const DL_UNDOSTATE* s : u.states) numbers.push_back(s->number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 3, 4, 5}));
  int32_t total = 0;
  for (const DL_UNDOSTATE* s : u.states) total += static_cast<int32_t>(s->snapshot.size());
  EXPECT_EQ(u.total_size, total);

  // With a keep count of 1 only the replaced redo branch goes.
  u.Record(3, 1, model);
  numbers.clear();
  for (const DL_UNDOSTATE* s : u.states) numbers.push_back(s->number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 3}));
  u.Clear();
  u.Record(0, 1, model);  // a new document's state 0
  u.Record(1, 1, model);
  EXPECT_EQ(u.states.size(), 2u);

  // Restoring: the model becomes the snapshot again.
  model->DeleteAllBones();
  ASSERT_TRUE(u.RestoreUndo(0, model));
  EXPECT_EQ(model->bone_count, 3);
  EXPECT_EQ(model->current_bone, model->FindBoneById(2));
  // A state never recorded: the data stays.
  EXPECT_FALSE(u.RestoreRedo(7, model));
  EXPECT_EQ(model->bone_count, 3);
  EXPECT_EQ(model->objects.size(), 1u);
}

}  // namespace
