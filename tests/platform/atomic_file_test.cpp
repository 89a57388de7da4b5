// Whole-file replacement: the destination is either the old file or the new one, never gone,
// and no twin is left behind.
#include "platform/atomic_file.h"

#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Text(const std::string& path) {
  auto b = kvtest::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

int WriteNew(const std::string& path) {
  AtomicFile out;
  if (!BeginAtomicFile(&out, path.c_str())) return 0;
  AtomicFileWrite(&out, "new ", 4);
  AtomicFileWrite(&out, "contents", 8);
  return CommitAtomicFile(&out);
}
}  // namespace

TEST(AtomicFile, ReplacesOrLeavesTheOldFileWhole) {
  kvtest::TempDir dir;
  std::string path = dir.File("store.bin");
  for (int n = 1;; ++n) {
    ASSERT_TRUE(kvtest::WriteText(path, "old"));
    PlatformFailWritesFrom(n);
    int result = WriteNew(path);
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    EXPECT_EQ(Text(path), result ? "new contents" : "old") << n;
    EXPECT_FALSE(kvtest::FileExists(path + ".tmp")) << n;
    if (!fired) {
      EXPECT_EQ(result, 1);
      break;
    }
    EXPECT_EQ(result, 0) << n;
  }
  // A missing destination is simply created; an abandoned one is left alone.
  std::string fresh = dir.File("fresh.bin");
  EXPECT_EQ(WriteNew(fresh), 1);
  EXPECT_EQ(Text(fresh), "new contents");
  AtomicFile out;
  ASSERT_EQ(BeginAtomicFile(&out, path.c_str()), 1);
  AtomicFileWrite(&out, "x", 1);
  AbandonAtomicFile(&out);
  EXPECT_EQ(Text(path), "new contents");
  EXPECT_FALSE(kvtest::FileExists(path + ".tmp"));
  // No folder to hold the twin: nothing is created.
  EXPECT_EQ(WriteNew(dir.File("missing/x.bin")), 0);
}
