// The .bak protection of a record file: back up, edit, restore gives the original bytes; a failed
// backup leaves no .bak to restore from; a failed restore keeps both files.
#include "ui/bin_backup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

std::string Read(const std::string& path) { return kvtest::ReadText(path); }

void Write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(kvtest::WriteText(path, bytes)); }

}  // namespace

TEST(BinBackup, BackUpEditRestore) {
  kvtest::TempDir dir;
  const std::string stem = dir.File("loc");
  std::string original;
  for (int i = 0; i < 10000; i++) original += (char)(i * 7);  // more than one copy chunk, every byte value
  Write(stem + ".bin", original);
  ASSERT_EQ(BackupBinFile(stem.c_str()), 1);
  EXPECT_EQ(Read(stem + ".bak"), original);
  Write(stem + ".bin", "edited");
  EXPECT_EQ(RestoreBinFile(stem.c_str()), 0);
  EXPECT_EQ(Read(stem + ".bin"), original);
  EXPECT_FALSE(PlatformFileExists((stem + ".bak").c_str())) << "the .bak is consumed";
  // Nothing to restore from: 0, the file untouched.
  EXPECT_EQ(RestoreBinFile(stem.c_str()), 0);
  EXPECT_EQ(Read(stem + ".bin"), original);
}

TEST(BinBackup, FailedBackupLeavesNoOlderCopy) {
  kvtest::TempDir dir;
  const std::string stem = dir.File("obs");
  Write(stem + ".bak", "stale copy of an older edit");
  // No .bin: nothing copied, and the stale .bak is gone.
  EXPECT_EQ(BackupBinFile(stem.c_str()), 0);
  EXPECT_FALSE(PlatformFileExists((stem + ".bak").c_str()));
  // A write that fails half-way: no partial .bak.
  Write(stem + ".bin", std::string(9000, 'r'));
  PlatformFailWritesFrom(2);
  EXPECT_EQ(BackupBinFile(stem.c_str()), 0);
  PlatformFailWritesFrom(0);
  EXPECT_FALSE(PlatformFileExists((stem + ".bak").c_str()));
  EXPECT_FALSE(PlatformFileExists((stem + ".bak.tmp").c_str()));
  EXPECT_EQ(RestoreBinFile(stem.c_str()), 0);
  EXPECT_EQ(Read(stem + ".bin"), std::string(9000, 'r'));
}

TEST(BinBackup, FailedRestoreKeepsBothFiles) {
  kvtest::TempDir dir;
  const std::string stem = dir.File("ins");
  Write(stem + ".bin", "edited");
  Write(stem + ".bak", "original");
  // The .bin held open without sharing: the replacement is refused.
  HANDLE held = CreateFileA((stem + ".bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_NE(RestoreBinFile(stem.c_str()), 0);
  CloseHandle(held);
  EXPECT_EQ(Read(stem + ".bin"), "edited");
  EXPECT_EQ(Read(stem + ".bak"), "original");
  EXPECT_EQ(RestoreBinFile(stem.c_str()), 0);
  EXPECT_EQ(Read(stem + ".bin"), "original");
}
