#include "controller/clipboard_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "../mesh/mesh_fixture.h"
#include "base/stream.h"
#include "ui/clipboard.h"

namespace {

class ClipboardCommands : public MeshFixture {};

TEST_F(ClipboardCommands, KeysPasteShiftedToTheCurrentFrame) {
  DL_MOT* mot = model->NewNamedMotion();
  DL_BONE* b = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  DL_CHANNEL& rot = b->tracks.current->rot;
  rot.SetKey(10, DL_VALUE::Quat(QUAT(1, 0, 0, 0)));
  rot.SetKey(14, DL_VALUE::Quat(QUAT(0, 1, 0, 0)));
  rot.SetKey(20, DL_VALUE::Quat(QUAT(0, 0, 1, 0)));
  mot->key_table.SelectFrameRange(10, 14);
  ASSERT_TRUE(CopyKeys(model));
  ASSERT_TRUE(PasteKeys(model, 30));
  std::vector<float> frames;
  for (const DL_KEY* k : rot.keys) frames.push_back(k->frame);
  EXPECT_EQ(frames, (std::vector<float>{10, 14, 20, 30, 34}));
  EXPECT_EQ(rot.keys[3]->value.AsQuat(), QUAT(1, 0, 0, 0));
  EXPECT_EQ(mot->key_table.EntryCount(), 5);
  // Onto an existing key's integer frame: its value is replaced.
  ASSERT_TRUE(PasteKeys(model, 20.5f));
  EXPECT_EQ(rot.keys[2]->frame, 20.0f);
  EXPECT_EQ(rot.keys[2]->value.AsQuat(), QUAT(1, 0, 0, 0));
  EXPECT_EQ(rot.KeyCount(), 6);
#ifndef _WIN32
  ClipboardRefusePuts(true);
  EXPECT_FALSE(CutKeys(model));  // the copy failed: no key goes
  ClipboardRefusePuts(false);
  EXPECT_EQ(rot.KeyCount(), 6);
#endif
  ASSERT_TRUE(CutKeys(model));  // the copied keys are still the selected ones
  EXPECT_EQ(rot.KeyCount(), 4);
}

// Any program can put bytes under the key format: a chunk that claims more
// bytes than follow it pastes nothing.
TEST_F(ClipboardCommands, AHostileKeyBlockOnTheClipboardPastesNothing) {
  model->NewNamedMotion();
  DL_STREAM s;
  s.CreateMemory(64);
  s.WriteFloat(0);
  s.WriteFloat(0);
  s.WriteUInt(4098);
  s.WriteUInt(0xFFFFFFF8u);
  ASSERT_TRUE(ClipboardPut(nullptr, ClipboardFormats().key, s.Data(), s.DataLength()));
  EXPECT_FALSE(PasteKeys(model, 5));
  EXPECT_EQ(model->current_motion->key_table.EntryCount(), 0);
}

TEST_F(ClipboardCommands, BoneCommandsThroughTheClipboard) {
  model->NewNamedMotion();
  DL_BONE* a = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  a->SetName("arm");
  EXPECT_FALSE(CopyBones(model));  // nothing selected
  a->SetFlag(BONE_SELECTED, true);
  model->SetFlag(MODEL_MOTION, true);
  EXPECT_FALSE(CopyBones(model));
  EXPECT_FALSE(PasteBones(model, false));
  model->SetFlag(MODEL_MOTION, false);
#ifndef _WIN32
  // A copy that does not reach the clipboard: the cut deletes nothing.
  ClipboardRefusePuts(true);
  EXPECT_FALSE(CutBones(model));
  ClipboardRefusePuts(false);
  EXPECT_EQ(model->bone_count, 1);
#endif
  ASSERT_TRUE(CutBones(model));
  EXPECT_EQ(model->bone_count, 0);
  ASSERT_TRUE(PasteBones(model, false));
  ASSERT_EQ(model->bone_count, 1);
  EXPECT_STREQ(model->first_bone->name, "arm");
  model->current_bone = model->first_bone;
  ASSERT_TRUE(PasteBones(model, true));
  EXPECT_STREQ(model->first_bone->first_child->name, "arm_copy1");
}

}  // namespace
