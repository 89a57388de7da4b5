// The data-folder file: its lines per install level, its reading with and without the data CD,
// and its backup copy.
#include "ui/data_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/catalog_files.h"
#include "platform/file_helpers.h"
#include "support/test_support.h"

namespace {

class DataPathsTest : public ::testing::Test {
 protected:
  // The comma expression makes ref, map and ss before the ScopedCwd is built from dir_.path().
  // This works only because dir_ is declared before cwd_ and so is constructed first. Destruction
  // runs in reverse, so cwd_ goes before dir_.
  DataPathsTest() : cwd_((dir_.Mkdir("ref"), dir_.Mkdir("map"), dir_.Mkdir("ss"), dir_.path())) {}
  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_;
};

// Each level writes eight lines: three for ref, three for map and two for ss. A "#:" line is one
// that, in the CD test below, comes out on the CD's drive letter. Each level from 0 to 2 turns one
// more line of each group into a local "./" folder, until level 2 has every line local.
TEST_F(DataPathsTest, WritesTheEightLinesOfEachLevel) {
  const struct {
    int level;
    const char* text;
  } cases[] = {
      {0, "./ref/\n#:/ref/\n#:/ref/\n./map/\n#:/map/\n#:/map/\n./ss/\n#:/ss/\n"},
      {1, "./ref/\n./ref/\n#:/ref/\n./map/\n./map/\n#:/map/\n./ss/\n./ss/\n"},
      {2, "./ref/\n./ref/\n./ref/\n./map/\n./map/\n./map/\n./ss/\n./ss/\n"},
  };
  for (const auto& c : cases) {
    // WriteIniFile returns 1 on success and writes kelvaron.ini in the current folder, which is
    // the temporary one.
    ASSERT_EQ(WriteIniFile(c.level), 1);
    EXPECT_EQ(kvtest::ReadText("kelvaron.ini"), c.text) << c.level;
  }
  // -1 and 3 lie just outside 0..2. Each gives 0, and the text last written, level 2's, must still
  // be in the file.
  for (int bad : {-1, 3}) {
    EXPECT_EQ(WriteIniFile(bad), 0);
    EXPECT_EQ(kvtest::ReadText("kelvaron.ini"), cases[2].text) << "a refused level leaves the file";
  }
  // The write leaves no kelvaron.ini.tmp behind.
  EXPECT_FALSE(kvtest::FileExists("kelvaron.ini.tmp"));
}

TEST_F(DataPathsTest, LocalFoldersAreHandedToTheirReaders) {
  ASSERT_EQ(WriteIniFile(2), 1);
  // LoadDataPaths takes the file's stem, without ".ini".
  ASSERT_EQ(LoadDataPaths("kelvaron"), 1);
  // All three tiers of catalogue and star folders are local at level 2.
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(GetCatalogFolder(i), "./ref/");
    EXPECT_STREQ(GetStarTierFolder(i), "./map/");
  }
  EXPECT_STREQ(GetSolarSystemFolders()->minorPlanet, "./ss/");
  EXPECT_STREQ(GetSolarSystemFolders()->elements, "./ss/");

  // Backslashes and a line end written by a Windows editor are taken as well.
  kvtest::WriteText("other.ini", "ref\r\n.\\ref\\\r\nref\r\nmap\r\nmap\r\nmap\r\nss\r\nss");
  // The loaded lines are normalised: backslashes become slashes, a missing final slash is added,
  // "\r" is dropped and a last line with no newline still counts. For example "ref" gives "ref/"
  // and ".\ref\" gives "./ref/".
  ASSERT_EQ(LoadDataPaths("other"), 1);
  EXPECT_STREQ(GetCatalogFolder(0), "ref/");
  EXPECT_STREQ(GetCatalogFolder(1), "./ref/");
  EXPECT_STREQ(GetSolarSystemFolders()->elements, "ss/");
}

TEST_F(DataPathsTest, WrongFilesGiveZeroAndKeepTheFoldersInUse) {
  ASSERT_EQ(WriteIniFile(2), 1);
  ASSERT_EQ(LoadDataPaths("kelvaron"), 1);
  // 70 characters is longer than a folder line is allowed to be.
  const std::string longLine(70, 'x');
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"seven lines", "./ref/\n./ref/\n./ref/\n./map/\n./map/\n./map/\n./ss/\n"},
      {"an empty line", "./ref/\n\n./ref/\n./map/\n./map/\n./map/\n./ss/\n./ss/\n"},
      {"a missing folder", "./ref/\n./ref/\n./ref/\n./map/\n./map/\n./maps/\n./ss/\n./ss/\n"},
      {"an over-long line", "./ref/\n" + longLine + "\n./ref/\n./map/\n./map/\n./map/\n./ss/\n./ss/\n"},
  };
  // "./maps/" fails only because no such folder exists in the temporary folder. The other cases
  // fail on the file's form.
  for (const auto& c : cases) {
    kvtest::WriteText("bad.ini", c.text);
    EXPECT_EQ(LoadDataPaths("bad"), 0) << c.why;
  }
  // A file that does not exist also gives 0.
  EXPECT_EQ(LoadDataPaths("missing"), 0);
  // This is still the folder from the level-2 load, after all the refused files.
  EXPECT_STREQ(GetStarTierFolder(2), "./map/");
}

// The backup goes to "kelvaronini.bak", not "kelvaron.ini.bak".
TEST_F(DataPathsTest, BackupCopiesOnlyACompleteFile) {
  ASSERT_EQ(WriteIniFile(1), 1);
  const std::string level1 = kvtest::ReadText("kelvaron.ini");
  ASSERT_EQ(BackupIniFile(), 1);
  EXPECT_EQ(kvtest::ReadText("kelvaronini.bak"), level1);
  ASSERT_EQ(WriteIniFile(0), 1);
  // Restoring writes level 1's text back over the level-0 file.
  ASSERT_EQ(RestoreIniFile(), 1);
  EXPECT_EQ(kvtest::ReadText("kelvaron.ini"), level1);

  // A file of only two lines is refused by the backup, and the older backup is kept.
  kvtest::WriteText("kelvaron.ini", "./ref/\n./ref/\n");
  EXPECT_EQ(BackupIniFile(), 0);
  EXPECT_EQ(kvtest::ReadText("kelvaronini.bak"), level1) << "a short file leaves the older backup";
  std::remove("kelvaron.ini");
  // With no kelvaron.ini at all, the backup also gives 0.
  EXPECT_EQ(BackupIniFile(), 0);
}

#ifndef _WIN32
// On the portable build a drive "E:" is the folder of that name in the current folder. The
// Win32 build meets the data CD as a real drive in the shell's tests.
TEST_F(DataPathsTest, CdLinesTakeTheLetterOfTheDriveHoldingTheIdFile) {
  // With only local folders, a level-0 file cannot be loaded: its "#:" lines need a drive that
  // holds the CD.
  ASSERT_EQ(WriteIniFile(0), 1);
  EXPECT_EQ(FindDataCd(), 0);
  EXPECT_EQ(LoadDataPaths("kelvaron"), 0) << "no CD";

  // Folders named like the CD's, on "E:", are not enough on their own.
  dir_.Mkdir("E:/ref");
  dir_.Mkdir("E:/map");
  dir_.Mkdir("E:/ss");
  EXPECT_EQ(LoadDataPaths("kelvaron"), 0) << "a drive without the id file is not the CD";
  // The empty file kelvaron2.id is what marks a drive as the data CD.
  kvtest::WriteText("E:/kelvaron2.id", "");
  EXPECT_EQ(FindDataCd(), 'E');
  ASSERT_EQ(LoadDataPaths("kelvaron"), 1);
  // At level 0 the first folder of each group stays local and the later ones move to the CD. Of
  // the two ss folders, minorPlanet stays local and elements moves.
  EXPECT_STREQ(GetCatalogFolder(0), "./ref/");
  EXPECT_STREQ(GetCatalogFolder(1), "E:/ref/");
  EXPECT_STREQ(GetCatalogFolder(2), "E:/ref/");
  EXPECT_STREQ(GetStarTierFolder(2), "E:/map/");
  EXPECT_STREQ(GetSolarSystemFolders()->minorPlanet, "./ss/");
  EXPECT_STREQ(GetSolarSystemFolders()->elements, "E:/ss/");

  // The search passes over a drive without the id file and still finds E.
  dir_.Mkdir("D:");  // an earlier drive without the id file changes nothing
  EXPECT_EQ(FindDataCd(), 'E');
  // Once E:/map is removed, a folder named on the CD no longer exists and the load fails.
  std::filesystem::remove_all(dir_.File("E:/map"));
  EXPECT_EQ(LoadDataPaths("kelvaron"), 0) << "the folder on the CD must exist";
}
#endif

}  // namespace
