// Paths in code page 932, joined and taken apart: "表" (95 5C) and "ソ"
// (83 5C) end in the byte of "\".
#include <gtest/gtest.h>

#include <string.h>

#include "base/text.h"

namespace {

TEST(Text, JoinPath) {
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
      {nullptr, "index.html", 1, "index.html"},
      {"C:\\表", "index.html", 1, "C:\\表\\index.html"},  // its last byte is 5C but no separator
      {"C:\\ソ\\", "a", 1, "C:\\ソ\\a"},
      {"C:\\help", nullptr, 0, ""},
  };
  for (const CASE& c : cases) {
    char out[64] = "junk";
    EXPECT_EQ(JoinPath(out, sizeof out, c.folder, c.name), c.ok) << c.result;
    EXPECT_STREQ(out, c.result) << c.result;
  }
}

TEST(Text, JoinPathThatDoesNotFitGivesNothing) {
  // "C:\help\index.html" is 18 bytes and its terminator: 19 fit exactly.
  char exact[19] = "junk";
  EXPECT_EQ(JoinPath(exact, sizeof exact, "C:\\help", "index.html"), 1);
  EXPECT_STREQ(exact, "C:\\help\\index.html");
  for (size_t size : {18u, 10u, 7u, 1u}) {
    char small[19] = "junk";
    EXPECT_EQ(JoinPath(small, size, "C:\\help", "index.html"), 0) << size;
    EXPECT_STREQ(small, "") << size;
  }
  char none[4] = "abc";
  EXPECT_EQ(JoinPath(none, 0, "C:\\help", "index.html"), 0);
  EXPECT_STREQ(none, "abc");  // nothing may be written into no room
}

TEST(Text, FileStemLeavesOutFolderAndExtension) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {
      {"C:\\data\\walk.bvh", "walk"},
      {"Z:/work/kick.in.bvh", "kick.in"},  // the last dot only
      {"walk", "walk"},
      {"C:walk.bvh", "walk"},
      {"C:\\data.d\\walk", "walk"},  // a dot in a folder is no extension
      {".bvh", ".bvh"},              // nothing before the dot: no extension
      {"C:\\data\\", ""},
      {"C:\\表.bvh", "表"},  // its second byte is no separator
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
}

}  // namespace
