/*
 * Tests WriteFileReplacing: the target must end up holding exactly the new bytes, or, on failure,
 * its old bytes, with no temporary file left beside it. Each test gets a unique base name from
 * mkstemp in /tmp and builds its target from it. TearDown removes the target, both temporary names
 * the tests check, and the base. Read returns "(none)" for a file it cannot open, so a missing
 * file is told apart from an empty one.
 */
#include "host/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/resource.h>
#endif

#include <string>

namespace {

std::string Read(const std::string& path) {
  std::string text;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return "(none)";
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

void Put(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

bool Write(const std::string& path, const std::string& text) {
  return WriteFileReplacing(path.c_str(), text.data(), text.size());
}

class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp creates the file, which reserves the unique name the target is derived from.
    char name[] = "/tmp/rigvane_replace_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    base = name;
    target = base + ".bvh";
  }
  void TearDown() override {
    // The target is made writable again in case a test left it read-only, before the files are
    // removed.
    chmod(target.c_str(), 0644);
    for (const std::string& p : {target, target + ".tmp", target + ".1.tmp", base}) remove(p.c_str());
  }
  std::string base, target;
};

TEST_F(FileReplace, WritesNewFilesAndReplacesOldOnes) {
  ASSERT_TRUE(Write(target, "first\n"));
  EXPECT_EQ(Read(target), "first\n");  // bytes as they are, no line-end change
  ASSERT_TRUE(Write(target, "second, longer\r\n"));
  EXPECT_EQ(Read(target), "second, longer\r\n");
  EXPECT_EQ(Read(target + ".tmp"), "(none)");
  ASSERT_TRUE(Write(target, ""));
  EXPECT_EQ(Read(target), "");
  // A file that happens to have the temporary name is somebody's: it stays.
  Put(target + ".tmp", "keep");
  ASSERT_TRUE(Write(target, "third"));
  EXPECT_EQ(Read(target), "third");
  EXPECT_EQ(Read(target + ".tmp"), "keep");
  EXPECT_EQ(Read(target + ".1.tmp"), "(none)");
}

TEST_F(FileReplace, AFailureLeavesTheTargetAsItWasAndNothingBeside) {
  EXPECT_FALSE(Write(base + ".missing/x.bvh", "x"));
  EXPECT_FALSE(WriteFileReplacing("", "x", 1));
  // A folder.
  EXPECT_FALSE(Write("/tmp", "x"));
  // A read-only file.
  Put(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  EXPECT_FALSE(Write(target, "new"));
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Read(target + ".tmp"), "(none)");
}

#ifndef _WIN32
// A limit on the size of files fails a write as a full disk does.
TEST_F(FileReplace, AFullDiskLeavesTheTargetAsItWas) {
  Put(target, "old");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored, so going past the 1000-byte limit makes the write return an error instead
  // of ending the process. The limit and handler are restored before the expectations run.
  void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = Write(target, std::string(5000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Read(target + ".tmp"), "(none)");
}
#endif

}  // namespace
