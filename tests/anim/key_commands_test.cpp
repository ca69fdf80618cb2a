#include "anim/key_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "anim/channel.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// A motion whose table has entries at frames 0, 10, ..., 50.
struct KEYED {
  DL_MODEL model;
  DL_MOT* motion;
  DL_BONE* bone;
  KEYED() {
    bone = model.NewBoneAsLastChild(nullptr);
    motion = model.NewNamedMotion();
    for (int f = 0; f <= 50; f += 10) bone->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::Identity()));
  }
  DL_KEYTABLE& table() { return motion->key_table; }
  // The selection as one letter per entry ('x' selected), the cursor as its index.
  std::string Selection() {
    std::string s;
    for (DL_KEYFRAME* e : table().key_frames) s += e->selected ? 'x' : '.';
    return s + " " + std::to_string(table().IndexOf(table().current_key_frame));
  }
  void Set(const char* selection, int cursor) {
    for (int i = 0; i < table().EntryCount(); ++i) table().SelectEntry(table().Entry(i), selection[i] == 'x');
    table().current_key_frame = table().Entry(cursor);
  }
};

TEST(KeyCommands, PickingAKeyFrame) {
  const struct {
    const char* before;
    int cursor;
    int hit;
    bool ctrl, shift;
    const char* after;
  } cases[] = {
      {"......", -1, 2, false, false, "..x... 2"},  // plain: alone, and the cursor
      {"x.x...", 0, 4, false, false, "....x. 4"},
      {"x.x...", 0, 2, false, false, "x.x... 0"},   // selected already: the press drags them all
      {"x.....", 0, 3, true, false, "x..x.. 3"},    // Ctrl adds
      {"x.....", 1, 4, false, true, ".xxxx. 1"},    // Shift: from the cursor, both ends
      {"....x.", 4, 1, false, true, ".xxxx. 4"},    //   ... in either direction
      {"x.....", 5, 3, true, true, "x..xxx 5"},     // Ctrl and Shift: added to what was
      {"x.....", -1, 3, false, true, "...x.. 3"},   // Shift without a cursor: a plain press
  };
  for (const auto& c : cases) {
    KEYED k;
    k.Set(c.before, c.cursor);
    PickKeyFrame(&k.table(), k.table().Entry(c.hit), c.ctrl, c.shift);
    EXPECT_EQ(k.Selection(), c.after) << c.before << " hit " << c.hit << " ctrl " << c.ctrl << " shift " << c.shift;
    // An entry's keys follow its selection.
    for (DL_KEYFRAME* e : k.table().key_frames)
      for (DL_KEY* key : e->keys) EXPECT_EQ(key->IsSelected(), e->selected != 0);
  }
  KEYED k;
  k.Set("x.x...", 2);
  ClearKeyFramePick(&k.table());
  EXPECT_EQ(k.Selection(), "...... -1");
}

TEST(KeyCommands, KeyFramesTellWhetherADragChangedAnything) {
  KEYED k;
  k.bone->tracks.current->trs.SetKey(20, DL_VALUE::Vec3(VEC3(1, 2, 3)));
  std::vector<float> before = KeyFramesOf(k.motion);
  EXPECT_EQ(before.size(), 7u);
  EXPECT_TRUE(KeyFramesOf(nullptr).empty());
  // Moved and back by the same amounts: nothing changed.
  k.Set("..x...", 2);
  k.table().MoveSelected(3.5f);
  EXPECT_NE(KeyFramesOf(k.motion), before);
  k.table().MoveSelected(-3.5f);
  EXPECT_TRUE(FinishKeyDrag(&k.model));
  EXPECT_EQ(KeyFramesOf(k.motion), before);
  // Onto the next entry: the rotation keys merge, one goes.
  k.table().MoveSelected(10);
  FinishKeyDrag(&k.model);
  std::vector<float> after = KeyFramesOf(k.motion);
  EXPECT_EQ(after.size(), 6u);
  EXPECT_NE(after, before);
}

}  // namespace

namespace {

// A timeline drag keeps the keys where the strip reaches them: from frame 0
// to the motion's end frame, however far the pointer goes.
TEST(KeyCommands, DraggedKeyFramesStayWithinTheMotion) {
  const struct {
    const char* selection;
    float d;
    float moved;
    float first, last;  // the entries' frames after the move
  } cases[] = {
      {".x....", -25, -10, 0, 50},     // frame 10 stops at 0
      {"x.....", -3, 0, 0, 50},        // at 0 already: stays
      {"....xx", 30, 10, 0, 60},       // 40 and 50 stop when 50 reaches 60
      {"..xx..", -8, -8, 0, 50},       // within: the whole distance
      {"......", -5, 0, 0, 50},        // nothing selected
  };
  for (const auto& c : cases) {
    KEYED fresh;
    fresh.motion->SetEndFrame(60);
    fresh.Set(c.selection, -1);
    EXPECT_EQ(MoveKeyFrames(fresh.motion, c.d), c.moved) << c.selection;
    float lo = 1e9f, hi = -1e9f;
    for (DL_KEYFRAME* e : fresh.table().key_frames) lo = std::min(lo, e->frame), hi = std::max(hi, e->frame);
    EXPECT_EQ(lo, c.first) << c.selection;
    EXPECT_EQ(hi, c.last) << c.selection;
  }
}

}  // namespace
