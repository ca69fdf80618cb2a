/*
 * Checks how bone records are written in two ways: a whole model written to a stream, and only the
 * selected bones written to a clipboard byte buffer and then read back under another bone.
 * WalkBytes pulls out the two bytes that follow each fixed-size record, so the expected tree links
 * of all records can be compared as one vector. TreeShape and TreeIsConsistent judge the pasted
 * tree.
 */
#include "persist/bone_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "../model/tree_check.h"
#include "model/clipboard.h"

namespace {

// Offsets of the two bytes after each record of bones written with no
// motions and one-letter names: 62 bytes of fields per record.
std::vector<int> WalkBytes(const std::vector<uint8_t>& b, size_t start, int records) {
  std::vector<int> out;
  for (int i = 0; i < records; ++i) {
    // Record i's pair sits 62 bytes past that record's start, and each earlier record adds 64.
    // With start 4 and i = 1 this gives 4 + 124 + 2 = 130, which is 68 + 62.
    size_t at = start + 62 * static_cast<size_t>(i + 1) + 2 * static_cast<size_t>(i);
    out.push_back(b[at]);
    out.push_back(b[at + 1]);
  }
  return out;
}

TEST(BoneRecords, TheTreeIsWrittenInPreorderWithItsTwoBytes) {
  DL_MODEL m;
  DL_BONE* a = NamedBone(m, nullptr, "A", 1);
  NamedBone(m, a, "B", 2);
  NamedBone(m, nullptr, "C", 3);
  DL_STREAM s;
  s.CreateMemory(64);
  ASSERT_TRUE(WriteAllBones(s, &m));
  std::vector<uint8_t> b(s.Data(), s.Data() + s.DataLength());
  // Three records of 64 bytes: 62 bytes of fields plus the two bytes.
  ASSERT_EQ(b.size(), 3u * 64);
  // Preorder puts B right after A. In these expectations the first byte marks a child among the
  // written bones and the second marks a later sibling, so A gets 1,1 while B and C get 0,0.
  EXPECT_EQ(WalkBytes(b, 0, 3), (std::vector<int>{1, 1, 0, 0, 0, 0}));
  // Each record's one-letter name starts 8 bytes into the record.
  EXPECT_EQ(b[8], 'A');
  EXPECT_EQ(b[64 + 8], 'B');
  EXPECT_EQ(b[128 + 8], 'C');
}

struct SELECTED_CASE {
  const char* what;
  std::vector<const char*> selected;
  std::vector<int> bytes;
  const char* pasted;  // the tree under P after pasting
};

TEST(BoneRecords, TheSelectedBonesFormTheirOwnTree) {
  const SELECTED_CASE cases[] = {
      {"a grandchild under an unselected bone", {"A", "C"}, {1, 0, 0, 0}, "P .A ..C"},
      {"two top-level branches", {"A", "D"}, {0, 1, 0, 0}, "P .A .D"},
      {"a child and a later sibling", {"A", "X", "D"}, {1, 1, 0, 0, 0, 0}, "P .A ..X .D"},
      // A humanoid-like tree: three bones wait for their next siblings at once.
      {"the whole tree",
       {"A", "X", "C", "Y", "E", "D"},
       {1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},
       "P .A ..X ...C ...Y ..E .D"},
  };
  for (const SELECTED_CASE& t : cases) {
    DL_MODEL m;
    DL_BONE* a = NamedBone(m, nullptr, "A", 1);
    DL_BONE* x = NamedBone(m, a, "X", 2);
    NamedBone(m, x, "C", 3);
    NamedBone(m, x, "Y", 5);
    NamedBone(m, a, "E", 6);
    NamedBone(m, nullptr, "D", 4);
    // Every case starts from the same six-bone tree and differs only in which bones are selected.
    for (const char* n : t.selected) m.FindBoneByName(n)->SetFlag(BONE_SELECTED, true);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteBoneClipboard(&m, &bytes)) << t.what;
    // The clipboard's first byte holds the record count, and the records begin 4 bytes in.
    EXPECT_EQ(bytes[0], t.selected.size()) << t.what;
    EXPECT_EQ(WalkBytes(bytes, 4, static_cast<int>(t.selected.size())), t.bytes) << t.what;
    DL_MODEL target;
    DL_BONE* p = NamedBone(target, nullptr, "P", 1);
    ASSERT_TRUE(ReadBoneClipboard(&target, bytes.data(), bytes.size(), p, false)) << t.what;
    EXPECT_EQ(TreeShape(target), t.pasted) << t.what;
    EXPECT_TRUE(TreeIsConsistent(target)) << t.what;
  }
}

}  // namespace
