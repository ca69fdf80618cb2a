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

TEST(Paths, JoinPath) {
  struct CASE {
    const char* folder;
    const char* name;
    int ok;
    const char* result;
  } cases[] = {
      {"C:\\help", "index.html", 1, "C:\\help\\index.html"},
      {"C:\\help\\", "index.html", 1, "C:\\help\\index.html"},
      {"C:\\help", "D:\\x.html", 1, "D:\\x.html"},
      {"C:\\help", "\\x.html", 1, "\\x.html"},
      {"", "index.html", 1, "index.html"},
      {"C:\\表", "index.html", 1, "C:\\表\\index.html"},  // its last byte is 5C but no separator
      {"C:\\ソ\\", "a", 1, "C:\\ソ\\a"},
      {"C:\\help", nullptr, 0, ""},
  };
  for (const CASE& c : cases) {
    char out[64] = "junk";
    EXPECT_EQ(JoinPath(out, sizeof out, c.folder, c.name), c.ok) << c.folder;
    EXPECT_STREQ(out, c.result) << c.folder;
  }
  char small[10] = "junk";
  EXPECT_EQ(JoinPath(small, sizeof small, "C:\\help", "index.html"), 0);
  EXPECT_STREQ(small, "");
}

}  // namespace
