/*
 * Checks ReadBoneProperties and WriteBoneProperties. A read copies a bone's editable fields into a
 * BONE_PROPERTIES value, the test edits that copy, and a write puts it back and returns whether
 * the bone changed. The cases cover an unedited round trip, each field alone, flags the properties
 * do not own, the roll after a moved point, names cut on a double-byte boundary, and a missing
 * mirror, a bone outside any model or a null bone.
 */
#include "model/bone_properties.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "model/bone.h"
#include "model/model.h"
#include "tree_check.h"

namespace {

// An unedited round trip must return false and leave alone what lies outside the properties:
// BONE_SELECTED, a roll off the roll rule, the mirror and a non-ASCII name.
TEST(BoneProperties, WritingBackWhatWasReadChangesNothing) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "腕");
  DL_BONE* b = AddBone(m, a, "b");
  a->pivot = VEC3(0.123456f, 1.5f, -2.25f);
  a->target = VEC3(3.3f, 4.4f, 5.5f);
  // A roll point from a document, not quite where the roll rule would put it.
  a->roll = VEC3(0.1f, 0.7f, 0.3f);
  a->mirror.Set(b);
  a->SetFlag(BONE_SELECTED | BONE_LOCK_TARGET | BONE_IK_PIVOT, true);
  uint32_t flags = a->flags;
  VEC3 roll = a->roll;
  EXPECT_FALSE(WriteBoneProperties(a, ReadBoneProperties(a)));
  EXPECT_EQ(a->flags, flags);
  // The comparison is bitwise, so a roll that was recomputed would show here even if it differed
  // only by rounding.
  EXPECT_EQ(memcmp(&a->roll, &roll, sizeof roll), 0);
  EXPECT_EQ(a->mirror.Get(), b);
  EXPECT_STREQ(a->name, "腕");
}

// Each case starts from a fresh model, with a second bone o to serve as a mirror. The first write
// applies the edit and returns true; writing the same properties again finds nothing to change.
TEST(BoneProperties, EachFieldIsWrittenAndReported) {
  struct CASE {
    const char* what;
    void (*edit)(BONE_PROPERTIES& p, int32_t self, int32_t other);
    bool (*check)(const DL_BONE& b, const DL_BONE& other);
  };
  const CASE cases[] = {
      {"name", [](BONE_PROPERTIES& p, int32_t, int32_t) { strcpy(p.name, "肘"); },
       [](const DL_BONE& b, const DL_BONE&) { return strcmp(b.name, "肘") == 0; }},
      {"range", [](BONE_PROPERTIES& p, int32_t, int32_t) { p.range[1] = 0.5f; },
       [](const DL_BONE& b, const DL_BONE&) { return b.attach_range[0] == 0.2f && b.attach_range[1] == 0.5f; }},
      {"shown off", [](BONE_PROPERTIES& p, int32_t, int32_t) { p.flags &= ~static_cast<uint32_t>(BONE_SHOW); },
       [](const DL_BONE& b, const DL_BONE&) { return !b.HasFlag(BONE_SHOW); }},
      {"locks and ik", [](BONE_PROPERTIES& p, int32_t, int32_t) { p.flags |= BONE_LOCK_ROLL | BONE_IK_TARGET; },
       [](const DL_BONE& b, const DL_BONE&) { return b.HasFlag(BONE_LOCK_ROLL) && b.HasFlag(BONE_IK_TARGET); }},
      {"mirror is the bone itself", [](BONE_PROPERTIES& p, int32_t self, int32_t) { p.mirror_id = self; },
       [](const DL_BONE& b, const DL_BONE&) { return b.mirror.Get() == &b; }},
      {"mirror another", [](BONE_PROPERTIES& p, int32_t, int32_t other) { p.mirror_id = other; },
       [](const DL_BONE& b, const DL_BONE& o) { return b.mirror.Get() == &o; }},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.what);
    DL_MODEL m;
    DL_BONE* a = AddBone(m, nullptr, "a");
    DL_BONE* o = AddBone(m, nullptr, "o");
    a->target = VEC3(0, 1, 0);
    a->SetDefaultRoll();
    BONE_PROPERTIES p = ReadBoneProperties(a);
    k.edit(p, a->id, o->id);
    EXPECT_TRUE(WriteBoneProperties(a, p));
    EXPECT_TRUE(k.check(*a, *o));
    EXPECT_FALSE(WriteBoneProperties(a, p));
  }
}

TEST(BoneProperties, OnlyTheDialogsFlagsAreWritten) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  a->SetFlag(BONE_SELECTED | BONE_SEL_PIVOT, true);
  a->SetFlag(BONE_EXPANDED, false);
  BONE_PROPERTIES p = ReadBoneProperties(a);
  p.flags = 0xFFFFFFFFu;
  EXPECT_TRUE(WriteBoneProperties(a, p));
  // The bone keeps its starting flags, with BONE_EXPANDED still cleared and both selection flags,
  // and gains every BONE_PROPERTY_FLAGS bit; the other bits of 0xFFFFFFFF are dropped.
  EXPECT_EQ(a->flags, (BONE_INITIAL_FLAGS & ~static_cast<uint32_t>(BONE_EXPANDED)) | BONE_SELECTED | BONE_SEL_PIVOT |
                          BONE_PROPERTY_FLAGS);
  p.flags = 0;
  EXPECT_TRUE(WriteBoneProperties(a, p));
  EXPECT_EQ(a->flags & BONE_PROPERTY_FLAGS, 0u);
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_TRUE(a->HasFlag(BONE_EDIT_ALLOWED));
}

// The target moves from (0, 0, 2) to (4, 0, 0), and the supplied roll (1, 5, 0) is not stored as
// given. The bone gets the roll that SetRoll gives a bone with the same points, (0, 1.2, 0).
TEST(BoneProperties, AMovedPointGetsTheRollRule) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  a->target = VEC3(0, 0, 2);
  a->SetDefaultRoll();
  BONE_PROPERTIES p = ReadBoneProperties(a);
  p.target = VEC3(4, 0, 0);
  p.roll = VEC3(1, 5, 0);
  EXPECT_TRUE(WriteBoneProperties(a, p));
  DL_BONE expected;
  expected.pivot = VEC3(0, 0, 0);
  expected.target = VEC3(4, 0, 0);
  expected.SetRoll(VEC3(1, 5, 0));
  EXPECT_EQ(a->roll, expected.roll);
  EXPECT_EQ(a->roll, VEC3(0, 1.2f, 0));
}

TEST(BoneProperties, NamesAreCutOnACharacterBoundary) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  BONE_PROPERTIES p = ReadBoneProperties(a);
  // "a" then double-byte characters: byte 255 would be a lead byte.
  std::string name = "a";
  while (name.size() < 255) name += "骨";
  // "a" and 127 two-byte characters make 255 bytes, which fits with its terminator in the 256-byte
  // field.
  ASSERT_EQ(name.size(), 255u);
  memcpy(p.name, name.c_str(), 256);
  EXPECT_TRUE(WriteBoneProperties(a, p));
  EXPECT_EQ(strlen(a->name), 255u);
  std::string longer = "ab";
  while (longer.size() < 255) longer += "骨";
  ASSERT_EQ(longer.size(), 256u);  // does not fit: the last character goes whole
  memcpy(p.name, longer.c_str(), 255);
  p.name[255] = '\0';              // a caller's buffer cut in the middle
  // "ab" and 127 characters make 256 bytes. Copying 255 of them leaves a lone lead byte at the
  // end, and the write drops it, keeping 254 bytes: "ab" and 126 whole characters.
  WriteBoneProperties(a, p);
  EXPECT_EQ(strlen(a->name), 254u);
  EXPECT_EQ(std::string(a->name), longer.substr(0, 254));
}

TEST(BoneProperties, AMirrorThatIsGoneAndABoneWithoutModel) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  DL_BONE* b = AddBone(m, nullptr, "b");
  a->mirror.Set(b);
  BONE_PROPERTIES p = ReadBoneProperties(a);
  // No bone has identifier 999, so the write clears the mirror to 0 and still reports a change.
  p.mirror_id = 999;
  EXPECT_TRUE(WriteBoneProperties(a, p));
  EXPECT_EQ(a->mirror.Get(), nullptr);
  EXPECT_EQ(a->mirror.bone_id, 0);
  DL_BONE loose;
  EXPECT_FALSE(WriteBoneProperties(&loose, p));
  EXPECT_FALSE(WriteBoneProperties(nullptr, p));
}

}  // namespace
