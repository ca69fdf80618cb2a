#include "host/text.h"

#include <gtest/gtest.h>

namespace {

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
      // 表 is 0x95 0x5C in code page 932: its second byte is no separator.
      {"C:\\\x95\x5C.bvh", "\x95\x5C"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
}

}  // namespace
