// The start-up's data-version check against a stand-in updater.exe that notes its runs.
#include "platform/platform.h"
#include "shell/data_version.h"
#include "shell_harness.h"

using namespace shelltest;

namespace {

using DataVersionTest = DataFolderTest;

TEST_F(DataVersionTest, OrdersMarkersAsOneTriple) {
  const struct {
    DataVersionMarker a, b;
    int sign;
  } cases[] = {
      {{2, 2, 'g'}, {2, 2, 'h'}, -1}, {{2, 3, 'a'}, {2, 2, 'h'}, 1},  // a newer minor with an earlier letter is newer
      {{3, 0, 'a'}, {2, 2, 'h'}, 1},  {{1, 9, 'z'}, {2, 2, 'h'}, -1}, {{2, 2, 'h'}, {2, 2, 'h'}, 0},
  };
  for (const auto& c : cases) {
    const int r = CompareDataVersion(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << int(c.a.major) << int(c.a.minor) << c.a.letter;
  }
}

// stored: the marker in the store (letter 0: store without key 33; major 0xFF: no store at all).
TEST_F(DataVersionTest, RunsUpdaterOnlyForOlderDataAndWritesMarkerAfterSuccess) {
  const struct {
    DataVersionMarker stored;
    int updaterExit;
    int runs;
    DataVersionMarker after;  // letter 0: key 33 absent afterwards
  } cases[] = {
      {{2, 2, 'g'}, 0, 1, {2, 2, 'h'}}, {{2, 2, 'h'}, 0, 0, {2, 2, 'h'}},
      {{2, 3, 'a'}, 0, 0, {2, 3, 'a'}},                                  // newer data is never "upgraded"
      {{2, 1, 'z'}, 0, 1, {2, 2, 'h'}}, {{0, 0, 0}, 0, 1, {2, 2, 'h'}},  // store without the key
      {{2, 2, 'g'}, 3, 1, {2, 2, 'g'}},                                  // a failed update leaves the marker
      {{0xFF, 0, 0}, 0, 1, {0, 0, 0}},                                   // no store: nothing written here
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i++);
    std::remove("user/dds.bin");
    std::remove("updater_runs.log");
    PlatformMakeDirectory("user");
    if (c.stored.major != 0xFF) {
      ASSERT_TRUE(CreateSettingsStore());
      if (c.stored.letter) WriteSettingsBlob(&c.stored, sizeof c.stored, kDataVersionKey);
    }
    if (FILE* f = std::fopen("updater_exit.txt", "wb")) {
      std::fprintf(f, "%d", c.updaterExit);
      std::fclose(f);
    }
    EXPECT_EQ(CheckDataVersion(ExeFolder().c_str()), c.runs ? c.updaterExit : 0);
    EXPECT_EQ(CountLines("updater_runs.log"), c.runs);
    DataVersionMarker after = {};
    const int read = ReadSettingsBlob(&after, sizeof after, kDataVersionKey);
    EXPECT_EQ(read != 0, c.after.letter != 0);
    if (read) EXPECT_EQ(CompareDataVersion(after, c.after), 0);
  }
}

TEST_F(DataVersionTest, MissingUpdaterLeavesMarkerAndDoesNotSearchTheCurrentFolder) {
  ASSERT_TRUE(CreateSettingsStore());
  const DataVersionMarker old = {2, 2, 'g'};
  WriteSettingsBlob(&old, sizeof old, kDataVersionKey);
  // An updater.exe in the data folder is not the program's own and must not run.
  ASSERT_TRUE(PlatformCopyFile((ExeFolder() + "\\updater.exe").c_str(), "updater.exe"));
  EXPECT_EQ(CheckDataVersion((ExeFolder() + "\\no-such-folder").c_str()), -1);
  EXPECT_EQ(CountLines("updater_runs.log"), 0);
  DataVersionMarker after = {};
  ASSERT_TRUE(ReadSettingsBlob(&after, sizeof after, kDataVersionKey));
  EXPECT_EQ(after.letter, 'g');
}

}  // namespace
