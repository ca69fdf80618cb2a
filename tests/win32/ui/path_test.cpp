// Paths scanned by character: "表" (95 5C) and "ソ" (83 5C) end in the byte
// of "\".
#include <gtest/gtest.h>

#include <string.h>

#include "ui/path.h"

namespace {

TEST(Paths, ReplaceExtension) {
  struct CASE {
    const char* path;
    const char* extension;
    const char* result;
  } cases[] = {
      {"C:\\data\\walk.txt", "*.bvh", "C:\\data\\walk.bvh"},
      {"walk", "bvh", "walk.bvh"},
      {"C:\\ソ\\walk", "bvh", "C:\\ソ\\walk.bvh"},
      {"C:\\表.x\\walk", "bvh", "C:\\表.x\\walk.bvh"},  // a dot in a folder is no extension
      {"歩き表.txt", ".bvh", "歩き表.bvh"},
  };
  for (const CASE& c : cases) {
    char out[64];
    EXPECT_EQ(ReplaceExtension(out, sizeof out, c.path, c.extension), 0) << c.path;
    EXPECT_STREQ(out, c.result) << c.path;
  }
  char same[64] = "C:\\表\\walk.txt";
  EXPECT_EQ(ReplaceExtension(same, sizeof same, same, "bvh"), 0);
  EXPECT_STREQ(same, "C:\\表\\walk.bvh");
  char small[8];
  EXPECT_EQ(ReplaceExtension(small, sizeof small, "walking.txt", "bvh"), 1);
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(HasExtension("C:\\表.x\\walk"));
  EXPECT_TRUE(HasExtension("walk.bvh"));
}

}  // namespace
