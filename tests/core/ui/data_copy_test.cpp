// Copying the data of an install level from a small fake CD and deleting it again: skipped and
// re-copied files, progress ticks, abort in the middle of a file, failed writes, an empty source
// file, and the order in which folders are removed.
#include "ui/data_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using kvtest::FileExists;

int g_ticks = 0;
void CountTick() { ++g_ticks; }
// Aborts the copy at the first tick, which falls inside the first file's second block.
void AbortAtTick() {
  ++g_ticks;
  SetCopyAbort(1);
}

std::string Bytes(size_t n, char c) { return std::string(n, c); }

// A CD with level 1 and 2 data and a disk holding what level 0 leaves there.
class DataCopyTest : public ::testing::Test {
 protected:
  DataCopyTest() : cd_(dir_.Mkdir("cd")), disk_(dir_.Mkdir("disk")) {
    for (const char* f : {"ref", "map/mag7", "ss"}) dir_.Mkdir("disk/" + std::string(f));
    Put("cd/ss/elements/61486.bin", Bytes(300, 'e'));
    Put("cd/ref/stars.bin", Bytes(1000, 's'));   // code 0
    Put("cd/ref/csn_alp.bin", Bytes(50, 'c'));   // code 47: chart data, kept at level 0
    Put("cd/ref/places00.bin", Bytes(70, 'p'));  // no catalogue code: not deleted
    for (int i = 0; i < 14; ++i) Put(Name("cd/map/mag10/db%02d/stars.bin", i), Bytes(10 + i, 'm'));
    Put("cd/ref/gsc/N0000.bin", Bytes(40, 'g'));
    for (const char* r : {"N0000", "S8230"}) Put("cd/ref/gsc/" + std::string(r) + "/0001.bin", Bytes(20, 'r'));
    for (int i = 0; i < 24; ++i) Put(Name("cd/map/mag15/db%02d/stars00.bin", i), Bytes(5, 'x'));
    Put("disk/ref/csn_alp.bin", Bytes(50, 'C'));  // same size: taken as copied
    Put("disk/ref/stars.bin", Bytes(10, 'S'));    // another size: a left-over, copied again
    std::snprintf(dataCopy.sourceRoot, sizeof dataCopy.sourceRoot, "%s", cd_.c_str());
    std::snprintf(dataCopy.destinationRoot, sizeof dataCopy.destinationRoot, "%s", disk_.c_str());
    SetCopyAbort(0);
    SetProgressStep(0);
    dataCopy.copiedBytes = 0;
    g_ticks = 0;
    EXPECT_EQ(AllocateCopyBuffer(), 1);
  }
  ~DataCopyTest() override {
    FreeCopyBuffer();
    SetCopyAbort(0);
    PlatformFailWritesFrom(0);
  }
  static std::string Name(const char* format, int i) {
    char s[64];
    std::snprintf(s, sizeof s, format, i);
    return s;
  }
  void Put(const std::string& rel, const std::string& text) {
    const std::string path = dir_.File(rel);
    dir_.Mkdir(rel.substr(0, rel.find_last_of('/')));
    ASSERT_TRUE(kvtest::WriteText(path, text));
  }
  std::string Disk(const std::string& rel) const { return disk_ + "/" + rel; }

  kvtest::TempDir dir_;
  std::string cd_, disk_;
};

TEST_F(DataCopyTest, LevelOneCopiesSkipsWholeFilesAndIsDeletedAgain) {
  const int64_t bytes = LevelDataBytes(1);
  EXPECT_EQ(bytes, 300 + 1000 + 50 + 70 + (14 * 10 + 91));
  SetProgressStep(bytes / 50);
  ASSERT_EQ(InstallLevelData(1, CountTick), 1);
  EXPECT_EQ(g_ticks, 50) << "skipped files count towards the progress too";
  EXPECT_EQ(dataCopy.copiedBytes, bytes - 50);
  EXPECT_EQ(kvtest::ReadText(Disk("ref/csn_alp.bin")), Bytes(50, 'C')) << "a whole file is not copied again";
  EXPECT_EQ(kvtest::ReadText(Disk("ref/stars.bin")), Bytes(1000, 's'));
  EXPECT_EQ(kvtest::ReadText(Disk("map/mag10/db13/stars.bin")), Bytes(23, 'm'));
  EXPECT_TRUE(FileExists(Disk("ss/elements/61486.bin")));
  EXPECT_FALSE(FileExists(Disk("ref/stars.bin.tmp")));

  const int64_t files = LevelDataFiles(1);
  EXPECT_EQ(files, 1 + 1 + 14);  // elements, stars.bin, one file per mag10 band
  SetProgressStep(1);
  g_ticks = 0;
  ASSERT_EQ(RemoveLevelData(1, 0, CountTick), 1);
  EXPECT_GE(g_ticks, files);
  EXPECT_FALSE(PlatformIsDirectory(Disk("ss/elements").c_str()));
  EXPECT_FALSE(PlatformIsDirectory(Disk("map/mag10").c_str()));
  EXPECT_FALSE(FileExists(Disk("ref/stars.bin")));
  EXPECT_TRUE(FileExists(Disk("ref/csn_alp.bin"))) << "chart data stays at level 0";
  EXPECT_TRUE(FileExists(Disk("ref/places00.bin")));
  EXPECT_TRUE(PlatformIsDirectory(Disk("map/mag7").c_str()));
  EXPECT_EQ(RemoveLevelData(1, 0, CountTick), 1) << "removing what is not there succeeds";
}

TEST_F(DataCopyTest, LevelTwoFoldersAreMadeAndRemovedInnermostFirst) {
  ASSERT_EQ(InstallLevelData(2, nullptr), 1);
  EXPECT_TRUE(FileExists(Disk("ref/gsc/N0000.bin")));
  EXPECT_TRUE(FileExists(Disk("ref/gsc/S8230/0001.bin")));
  EXPECT_TRUE(PlatformIsDirectory(Disk("ref/gsc/S4500").c_str())) << "also a region the CD lacks";
  EXPECT_TRUE(FileExists(Disk("map/mag15/db23/stars00.bin")));
  EXPECT_EQ(LevelDataFiles(2), 1 + 2 + 24);
  ASSERT_EQ(RemoveLevelData(2, 0, nullptr), 1);
  EXPECT_FALSE(PlatformIsDirectory(Disk("ref/gsc").c_str()));
  EXPECT_FALSE(PlatformIsDirectory(Disk("map/mag15").c_str()));
  EXPECT_TRUE(PlatformIsDirectory(Disk("ref").c_str()));
  EXPECT_EQ(InstallLevelData(3, nullptr), 0);
  EXPECT_EQ(RemoveLevelData(0, 1, nullptr), 0);
}

TEST_F(DataCopyTest, AbortInMidFileLeavesNoPartialFile) {
  const std::string big = dir_.File("cd/big.bin");
  ASSERT_TRUE(kvtest::WriteText(big, Bytes(2 * kCopyBlockBytes + 17, 'b')));
  const std::string to = Disk("big.bin");
  SetProgressStep(kCopyBlockBytes + 1);
  EXPECT_EQ(CopyDataFile(big.c_str(), to.c_str(), AbortAtTick), 0);
  EXPECT_EQ(g_ticks, 1);
  EXPECT_FALSE(FileExists(to));
  EXPECT_FALSE(FileExists(to + ".tmp"));
  EXPECT_EQ(CopyDataFile(big.c_str(), to.c_str(), nullptr), 0) << "nothing starts while aborted";
  EXPECT_EQ(InstallLevelData(1, nullptr), 0);
  SetCopyAbort(0);
  ASSERT_EQ(CopyDataFile(big.c_str(), to.c_str(), nullptr), 1);
  EXPECT_EQ(PlatformFileSize(to.c_str()), 2 * kCopyBlockBytes + 17);
}

TEST_F(DataCopyTest, FailedWriteOrEmptySourceFailsTheCopy) {
  const std::string from = dir_.File("cd/ref/stars.bin");
  const std::string to = Disk("ref/stars.bin");
  PlatformFailWritesFrom(1);
  EXPECT_EQ(CopyDataFile(from.c_str(), to.c_str(), nullptr), 0);
  PlatformFailWritesFrom(0);
  EXPECT_EQ(kvtest::ReadText(to), Bytes(10, 'S')) << "the old file stays whole";
  EXPECT_FALSE(FileExists(to + ".tmp"));

  Put("cd/ss/elements/61487.bin", "");
  EXPECT_EQ(InstallLevelData(1, nullptr), 0);
  EXPECT_EQ(CopyDataFile(dir_.File("cd/none.bin").c_str(), Disk("none.bin").c_str(), nullptr), 0);
  EXPECT_EQ(CopyDataFolder(dir_.File("cd/none").c_str(), disk_.c_str(), nullptr), 0);
}

#ifdef _WIN32
// A file held open cannot be deleted on Windows: without force the removal stops there, with
// force every other step is still taken.
TEST_F(DataCopyTest, FileHeldOpenStopsRemovalUnlessForced) {
  ASSERT_EQ(InstallLevelData(1, nullptr), 1);
  FILE* held = std::fopen(Disk("ss/elements/61486.bin").c_str(), "rb");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(RemoveLevelData(1, 0, nullptr), 0);
  EXPECT_TRUE(FileExists(Disk("ref/stars.bin"))) << "stopped at the first failure";
  EXPECT_EQ(RemoveLevelData(1, 1, nullptr), 1);
  EXPECT_FALSE(FileExists(Disk("ref/stars.bin")));
  EXPECT_FALSE(PlatformIsDirectory(Disk("map/mag10").c_str()));
  std::fclose(held);
}
#endif

}  // namespace
