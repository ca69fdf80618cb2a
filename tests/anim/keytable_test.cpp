/*
 * Tests for the key table, which gathers the keys of its registered channels into entries by
 * integer frame, keeps the entries ordered by frame and tracks selection and a cursor entry. The
 * TABLE fixture owns float channels and registers each one with its table, and the tests set,
 * move, scale, select and delete keys through the channels and the table. EntryFrames reads back
 * the order and frame of each entry. TableIsConsistent checks, after each change, that keys and
 * entries point at each other. One test builds a whole model so that FinishKeyDrag can merge keys
 * after a drag.
 */
#include "anim/keytable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "anim/channel.h"
#include "anim/key_commands.h"
#include "anim/motion.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// Gives the frame of each entry in table order, so that one expectation checks both the sort order
// and which key's frame an entry took.
std::vector<float> EntryFrames(const DL_KEYTABLE& t) {
  std::vector<float> f;
  for (const DL_KEYFRAME* e : t.key_frames) f.push_back(e->frame);
  return f;
}

// Every key of every listed channel sits in exactly one entry that lists it.
::testing::AssertionResult TableIsConsistent(const DL_KEYTABLE& t) {
  // Counts the keys held by entries, to compare with the keys found by walking the channel list; a
  // key listed twice, or listed from a channel no longer in the list, makes the two counts differ.
  size_t listed = 0;
  for (const DL_KEYFRAME* e : t.key_frames) {
    if (e->keys.empty()) return ::testing::AssertionFailure() << "empty entry at " << e->frame;
    for (const DL_KEY* k : e->keys) {
      if (k->key_frame != e) return ::testing::AssertionFailure() << "key does not point back";
      // Comparing truncated frames lets keys at 10.0 and 10.5 share the entry at 10; truncf rounds
      // towards zero, so -2.5 belongs with -2.
      if (truncf(k->frame) != truncf(e->frame)) return ::testing::AssertionFailure() << "key on another frame";
    }
    listed += e->keys.size();
  }
  size_t keys = 0;
  for (const DL_CHANNEL* c = t.first_channel; c != nullptr; c = c->next)
    for (const DL_KEY* k : c->keys) {
      if (k->key_frame == nullptr) return ::testing::AssertionFailure() << "unlisted key at " << k->frame;
      ++keys;
    }
  if (keys != listed) return ::testing::AssertionFailure() << keys << " keys, " << listed << " listed";
  return ::testing::AssertionSuccess();
}

// Owns both the table and the channels registered with it; each Add makes a float channel whose
// value is 0 and registers it, and the first added channel becomes first_channel, as the
// unregister check shows.
struct TABLE {
  DL_KEYTABLE table;
  std::vector<std::unique_ptr<DL_CHANNEL>> channels;
  DL_CHANNEL* Add() {
    channels.emplace_back(new DL_CHANNEL(DL_VALUE::Float(0)));
    table.RegisterChannel(channels.back().get());
    return channels.back().get();
  }
};

TEST(KeyTable, EntriesGatherKeysByIntegerFrameAndStaySorted) {
  TABLE t;
  DL_CHANNEL* a = t.Add();
  DL_CHANNEL* b = t.Add();
  a->SetKey(10.0f, DL_VALUE::Float(1));
  // 10.5 truncates to 10 and joins the entry a made at 10.0, and that entry keeps the frame 10.0.
  b->SetKey(10.5f, DL_VALUE::Float(2));
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{10.0f}));  // shared, the first registered
  EXPECT_EQ(t.table.key_frames[0]->keys.size(), 2u);
  a->SetKey(12, DL_VALUE::Float(1));
  a->SetKey(3, DL_VALUE::Float(1));
  // -2.5 truncates to -2, which no other key shares, so it gets its own entry, sorted ahead of 3.
  b->SetKey(-2.5f, DL_VALUE::Float(1));
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{-2.5f, 3, 10, 12}));
  EXPECT_TRUE(TableIsConsistent(t.table));
  // Deleting the only key of an entry removes the entry.
  a->keys[0]->SetSelected(true);  // frame 3
  // Returns true because a key was deleted; the entry at 3 loses its only key and goes with it.
  EXPECT_TRUE(t.table.DeleteSelectedKeys());
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{-2.5f, 10, 12}));
  EXPECT_TRUE(TableIsConsistent(t.table));
  // Unregistering joins the neighbours.
  t.table.UnregisterChannel(a);
  EXPECT_EQ(t.table.first_channel, b);
  EXPECT_EQ(b->prev, nullptr);
}

TEST(KeyTable, RegisteringASelectedKeySelectsTheWholeEntry) {
  TABLE t;
  DL_CHANNEL* a = t.Add();
  DL_CHANNEL* b = t.Add();
  a->SetKey(5, DL_VALUE::Float(1));
  b->SetKey(5, DL_VALUE::Float(1));
  b->keys[0]->SetSelected(true);
  // After the rebuild, b's selected key at 5 marks the shared entry as selected, and selecting the
  // entry also selects a's key at 5.
  t.table.Rebuild();
  EXPECT_EQ(t.table.key_frames[0]->selected, 1);
  EXPECT_TRUE(a->keys[0]->IsSelected());
}

TEST(KeyTable, RebuildListsOnlyUsedChannelsAndKeepsTheCursorFrame) {
  TABLE t;
  DL_CHANNEL* a = t.Add();
  DL_CHANNEL* unused = t.Add();
  a->SetKey(1, DL_VALUE::Float(1));
  a->SetKey(2, DL_VALUE::Float(1));
  unused->SetKey(7, DL_VALUE::Float(1));
  // The channel stays registered, but without CHANNEL_USE Rebuild lists none of its keys, so no
  // entry is made for frame 7.
  unused->flags &= ~CHANNEL_USE;
  // Points the cursor at the entry for frame 2; Rebuild makes new entries, so the check that
  // follows shows the cursor moved to the new entry for the same frame.
  t.table.current_key_frame = t.table.Entry(1);
  t.table.Rebuild();
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{1, 2}));
  ASSERT_NE(t.table.current_key_frame, nullptr);
  EXPECT_EQ(t.table.current_key_frame, t.table.Entry(1));
  a->keys[1]->SetSelected(true);
  t.table.DeleteSelectedKeys();
  EXPECT_EQ(t.table.current_key_frame, nullptr);  // its frame is gone
}

TEST(KeyTable, SelectionForms) {
  TABLE t;
  DL_CHANNEL* a = t.Add();
  for (float f : {5.0f, 10.7f, 15.0f, 20.5f, 20.9f, 25.0f}) a->SetKey(f, DL_VALUE::Float(f));
  // 20.9 replaces the value of the key at 20.5: entries 5, 10.7, 15, 20.5, 25.
  struct RANGE_CASE {
    float a, b;
    std::vector<int> selected;
  };
  // In each case a and b are the two ends given to SelectFrameRange, followed by the entry indexes
  // expected to be selected. When a is greater than b, a is truncated first, so 20.5 becomes 20
  // and leaves out the entry at 20.5. In ascending order both ends are used as given and are
  // inclusive, so -5..5 takes the entry at 5.
  const RANGE_CASE cases[] = {
      {20.5f, 10.7f, {1, 2}},    // from 10.7 up to 20: 20.5 lies above
      {10.7f, 20.5f, {1, 2, 3}}, // ascending: both ends as they are
      {20.9f, 10, {1, 2}},       // upper end truncated to 20, below the entry at 20.5
      {21, 10, {1, 2, 3}},
      {21, 24, {}},
      {-5, 5, {0}},
  };
  for (const RANGE_CASE& c : cases) {
    t.table.DeselectAll();
    t.table.SelectFrameRange(c.a, c.b);
    std::vector<int> got;
    for (int i = 0; i < t.table.EntryCount(); ++i)
      if (t.table.Entry(i)->selected) got.push_back(i);
    EXPECT_EQ(got, c.selected) << c.a << " " << c.b;
  }
  t.table.DeselectAll();
  // Reversed indexes still select entries 1 to 3 inclusive; the call with -1 that follows leaves
  // the count at 3, so it adds nothing.
  t.table.SelectIndexRange(3, 1);
  EXPECT_EQ(a->SelectedKeyCount(), 3);  // entries 1..3
  t.table.SelectIndexRange(-1, 4);
  EXPECT_EQ(a->SelectedKeyCount(), 3);
  // Of the five entries, three are selected, so inverting leaves two, with entry 1 now unselected.
  t.table.InvertSelection();
  EXPECT_EQ(a->SelectedKeyCount(), 2);
  EXPECT_FALSE(a->keys[1]->IsSelected());
  t.table.SelectAll();
  EXPECT_EQ(a->SelectedKeyCount(), 5);
  // The entries are 5, 10.7, 15, 20.5 and 25, so 11 first meets 15 at index 2. 99 is past them all
  // and gives the entry count, 5, while an empty table gives -1.
  EXPECT_EQ(t.table.FirstIndexAtOrAfter(11), 2);
  EXPECT_EQ(t.table.FirstIndexAtOrAfter(99), 5);
  EXPECT_EQ(t.table.IndexOf(t.table.Entry(3)), 3);
  DL_KEYTABLE empty;
  EXPECT_EQ(empty.FirstIndexAtOrAfter(0), -1);
}

TEST(KeyTable, DraggingPastUnselectedEntriesThenFinishing) {
  DL_MODEL model;
  DL_BONE* bone = model.NewBoneAsLastChild(nullptr);
  DL_MOT* m = model.NewNamedMotion();
  DL_CHANNEL& rot = bone->tracks.current->rot;
  DL_CHANNEL& trs = bone->tracks.current->trs;
  rot.SetKey(10, DL_VALUE::Quat(QUAT(1, 0, 0, 0)));
  rot.SetKey(20, DL_VALUE::Quat(QUAT(0, 1, 0, 0)));
  trs.SetKey(30, DL_VALUE::Vec3(VEC3(3, 0, 0)));
  // A morph target's weights are merged like every other channel.
  DL_CHANNEL& weight = model.NewObject(1)->NewMorph()->tracks.current->weight;
  weight.SetKey(10, DL_VALUE::Float(0.25f));
  weight.SetKey(20, DL_VALUE::Float(0.75f));
  DL_KEYTABLE& table = m->key_table;
  // Entry 0 at frame 10 holds both the rot key and the weight key at 10, so both are selected and
  // both move.
  table.SelectEntry(table.Entry(0), true);  // frame 10
  table.current_key_frame = table.Entry(0);
  // Moves add up: 10 + 6 = 16, then 16 + 4.5 = 20.5, which shares integer frame 20 with the
  // unselected rot key.
  table.MoveSelected(6);
  table.MoveSelected(4.5f);  // 20.5: onto the unselected key at 20
  EXPECT_EQ(EntryFrames(table), (std::vector<float>{20.5f, 20, 30}));  // not re-sorted during the drag
  EXPECT_EQ(rot.keys[0]->frame, 20.0f);  // keys are re-sorted within the channel
  EXPECT_EQ(rot.keys[1]->frame, 20.5f);
  ASSERT_TRUE(FinishKeyDrag(&model));
  EXPECT_EQ(EntryFrames(table), (std::vector<float>{20, 30}));
  ASSERT_EQ(rot.KeyCount(), 1);  // one key per integer frame: the earlier in the channel
  EXPECT_EQ(rot.keys[0]->value, DL_VALUE::Quat(QUAT(0, 1, 0, 0)));
  ASSERT_EQ(weight.KeyCount(), 1);
  EXPECT_EQ(weight.keys[0]->frame, 20.0f);
  EXPECT_EQ(weight.keys[0]->value, DL_VALUE::Float(0.75f));
  EXPECT_EQ(table.current_key_frame, table.Entry(0));  // re-pointed to frame 20
  EXPECT_TRUE(TableIsConsistent(table));
  // Range selection sees a sorted table again.
  table.DeselectAll();
  // Only the entry at 30 lies in 25..35, and it holds the single trs key.
  table.SelectFrameRange(25, 35);
  EXPECT_EQ(trs.SelectedKeyCount(), 1);
}

TEST(KeyTable, ScaleAboutACentre) {
  TABLE t;
  DL_CHANNEL* a = t.Add();
  for (float f : {10.0f, 20.0f, 30.0f}) a->SetKey(f, DL_VALUE::Float(f));
  t.table.SelectAll();
  // Each frame f becomes 10 + (f - 10) * 0.5, so 10, 20 and 30 become 10, 15 and 20.
  t.table.ScaleSelected(10, 0.5f);
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{10, 15, 20}));
  EXPECT_EQ(a->keys[2]->frame, 20.0f);
  // Keys created while the list may be out of order still land in order.
  t.table.ScaleSelected(20, -1);  // 30, 25, 20: descending
  // The new key is added while the entries run in descending order; the table stays consistent,
  // and Rebuild brings back ascending order.
  a->SetKey(22, DL_VALUE::Float(1));
  EXPECT_TRUE(TableIsConsistent(t.table));
  t.table.Rebuild();
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{20, 22, 25, 30}));
}

TEST(KeyTable, KeyFrameChangeReregistersAndDestroyedKeysLeave) {
  TABLE t;
  DL_CHANNEL* a = t.Add();
  a->SetKey(1, DL_VALUE::Float(1));
  a->SetKey(2, DL_VALUE::Float(2));
  // 1.9 truncates to 1, so the key stays in its entry, and that entry keeps the frame 1.
  a->keys[0]->SetFrame(1.9f);  // same integer frame: stays
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{1, 2}));
  // Leaving frame 1 empties that entry and removes it, and the key gets a new entry at 5, placed
  // after 2.
  a->keys[0]->SetFrame(5);
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{2, 5}));
  t.table.current_key_frame = t.table.Entry(1);
  DL_KEY* k = a->keys[0];
  a->keys.erase(a->keys.begin());
  // Destroying the key, once it is out of its channel's list, also takes it out of the table, so
  // the entry at 5 goes and the cursor that pointed at it is cleared.
  delete k;
  EXPECT_EQ(EntryFrames(t.table), (std::vector<float>{2}));
  EXPECT_EQ(t.table.current_key_frame, nullptr);
  EXPECT_TRUE(TableIsConsistent(t.table));
}

}  // namespace
