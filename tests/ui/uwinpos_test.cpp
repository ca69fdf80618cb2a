// Placement arithmetic and its registry values, over the in-memory registry.
#include "ui/uwinpos.h"

#include <gtest/gtest.h>

#include "ui/ureg.h"

namespace {

// Every restore below is clamped into this 1280 by 1024 desktop, so its right and bottom edges are
// the limits the expected rectangles hit.
const PLACE_RECT kDesktop = {0, 0, 1280, 1024};

TEST(PlacementRecord, RestoresTheOffsetClampedToTheDesktopInOrder) {
  struct CASE {
    int x, y;
    PLACE_RECT expected;
  } cases[] = {
      {10, 20, {110, 120, 210, 170}},         // inside
      {-150, 20, {0, 120, 100, 170}},         // off the left edge
      {1200, 2000, {1180, 974, 1280, 1024}},  // off the right and bottom edges
      {-2147483647, 2147483647, {0, 974, 100, 1024}},  // any stored value
  };
  // The offset is added to ref's top-left and the size comes from win: for x = -150, left is 100 -
  // 150 = -50, pushed to 0, and right follows at 100; for y = 2000, top 2100 is pulled back to
  // 1024 - 50 = 974.
  PLACE_RECT ref = {100, 100, 700, 500}, win = {0, 0, 100, 50};
  for (const CASE& c : cases) {
    UWINPOS rec;
    // Without stored set, RestoreRect reports false, as the default record at the end shows.
    rec.stored = 1;
    rec.x = c.x;
    rec.y = c.y;
    PLACE_RECT to;
    ASSERT_TRUE(rec.RestoreRect(ref, win, kDesktop, &to));
    EXPECT_EQ(to.left, c.expected.left) << c.x;
    EXPECT_EQ(to.top, c.expected.top) << c.x;
    EXPECT_EQ(to.right, c.expected.right) << c.x;
    EXPECT_EQ(to.bottom, c.expected.bottom) << c.x;
  }
  UWINPOS none;
  PLACE_RECT to;
  EXPECT_FALSE(none.RestoreRect(ref, win, kDesktop, &to));
}

// RecordRects is called without setting stored, yet the restore afterwards is expected to succeed;
// width takes the recorded 310 - 10 = 300.
TEST(PlacementRecord, KeepsTheSizeOnlyWhenKnown) {
  PLACE_RECT ref = {0, 0, 600, 400}, win = {0, 0, 100, 50}, to;
  UWINPOS rec;
  rec.with_size = 1;
  rec.RecordRects(ref, PLACE_RECT{10, 10, 310, 210});
  EXPECT_EQ(rec.width, 300);
  ASSERT_TRUE(rec.RestoreRect(ref, win, kDesktop, &to));
  EXPECT_EQ(to.right - to.left, 300);
  // A zero width falls back to win's width of 100.
  rec.width = 0;  // unknown
  ASSERT_TRUE(rec.RestoreRect(ref, win, kDesktop, &to));
  EXPECT_EQ(to.right - to.left, 100);
}

// A stored height of 3000 exceeds the 1024 desktop, so the result spans it top to bottom, while
// the width of 400 fits and keeps ref.left + 300, from 300 to 700.
TEST(PlacementRecord, APanelLargerThanTheDesktopKeepsItsCaptionOnIt) {
  PLACE_RECT ref = {0, 0, 600, 400}, win = {0, 0, 100, 50}, to;
  UWINPOS rec;
  rec.stored = 1;
  rec.with_size = 1;
  rec.x = 300;
  rec.y = 200;
  rec.width = 400;
  rec.height = 3000;  // taller than the screen
  ASSERT_TRUE(rec.RestoreRect(ref, win, kDesktop, &to));
  EXPECT_EQ(to.top, 0);
  EXPECT_EQ(to.bottom, 1024);
  EXPECT_EQ(to.left, 300);
  EXPECT_EQ(to.right, 700);
  // Even at the largest int, the result is exactly the desktop.
  rec.width = 2147483647;  // any stored value
  rec.height = 2147483647;
  ASSERT_TRUE(rec.RestoreRect(ref, win, kDesktop, &to));
  EXPECT_EQ(to.left, 0);
  EXPECT_EQ(to.top, 0);
  EXPECT_EQ(to.right, 1280);
  EXPECT_EQ(to.bottom, 1024);
}

TEST(PlacementRecord, LoadsAndSavesItsValues) {
  UregTestClear();
  const char* key_path = "Software\\Zenta\\MQRigvane";
  {
    UREG key;
    ASSERT_EQ(key.OpenWrite(key_path), 1);
    UWINPOS rec;
    rec.with_size = 1;
    rec.stored = 1;
    rec.x = -5;
    rec.y = 7;
    rec.width = 320;
    rec.height = 200;
    rec.Save(&key, "bonelist");
  }
  uint32_t type;
  const uint8_t* bytes;
  size_t size;
  // Save names each value with the given prefix; the width is expected as a four-byte DWORD.
  ASSERT_TRUE(UregTestGetRaw(key_path, "bonelist_winpos_w", &type, &bytes, &size));
  EXPECT_EQ(type, static_cast<uint32_t>(UREG_TYPE_DWORD));
  EXPECT_EQ(size, 4u);
  // A malformed y (two bytes) reads as 0, the rest as stored.
  UregTestSetRaw(key_path, "bonelist_winpos_y", UREG_TYPE_BINARY, "\x07\x00", 2);
  UREG key;
  ASSERT_EQ(key.OpenRead(key_path), 1);
  UWINPOS back;
  back.with_size = 1;
  back.Load(&key, "bonelist");
  EXPECT_EQ(back.stored, 1);
  EXPECT_EQ(back.x, -5);
  EXPECT_EQ(back.y, 0);
  EXPECT_EQ(back.width, 320);
  EXPECT_EQ(back.height, 200);
  EXPECT_STREQ(PlacementName(PLACE_MTLPROP), "mtlprop");
  EXPECT_TRUE(PlacementKeepsSize(PLACE_DEBUG));
  EXPECT_FALSE(PlacementKeepsSize(PLACE_COMMAND));
  UregTestClear();
}

// GetString answers UREG_ABSENT, and leaves the buffer as it was, for a value of another type or
// an SZ without terminator; "help" with its terminator is 5 bytes and fills b exactly.
TEST(InMemoryRegistry, StringsOnlyOfTheirTypeAndSize) {
  UregTestClear();
  UregTestSetRaw("k", "sz", UREG_TYPE_SZ, "help", 5);
  UregTestSetRaw("k", "raw", UREG_TYPE_SZ, "abcd", 4);  // no terminator
  UregTestSetRaw("k", "bin", UREG_TYPE_BINARY, "abc", 4);
  UREG key;
  ASSERT_EQ(key.OpenRead("k"), 1);
  char b[5] = "old";
  EXPECT_EQ(key.GetString("bin", b, sizeof b), UREG_ABSENT);
  EXPECT_STREQ(b, "old");
  EXPECT_EQ(key.GetString("sz", b, sizeof b), UREG_OK);
  EXPECT_STREQ(b, "help");
  char c[4] = "old";
  EXPECT_EQ(key.GetString("raw", c, sizeof c), UREG_ABSENT);
  EXPECT_STREQ(c, "old");
  // Refusing writes under "locked" makes OpenWrite return 0.
  UregTestRefuseWrite("locked", true);
  EXPECT_EQ(key.OpenWrite("locked"), 0);
  UregTestClear();
}

}  // namespace
