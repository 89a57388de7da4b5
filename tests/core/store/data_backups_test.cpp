// Backups and restores of the supplementary database and of the preferences: what is copied,
// the "exists already" result, and that a failing restore leaves the user's files as they were.
#include "store/prefs_backup.h"
#include "store/supp_backup.h"
#include "store_fixture.h"

#include <map>
#include <string>

namespace {
using storetest::DataFolder;
using Files = std::map<std::string, std::string>;

void WriteFiles(const DataFolder& d, const Files& files) {
  for (const auto& [name, text] : files) ASSERT_TRUE(kvtest::WriteText(d.dir.File(name), text)) << name;
}

// Each named file's text, "<none>" when it is absent.
Files ReadFiles(const DataFolder& d, const Files& names) {
  Files out;
  for (const auto& entry : names) {
    std::string name = entry.first;
    auto bytes = d.Read(name);
    out[name] = kvtest::FileExists(d.dir.File(name)) ? std::string(bytes.begin(), bytes.end()) : "<none>";
  }
  return out;
}

// Runs `restore` once with each of its writes failing in turn (write n alone fails, so the
// roll-back after it runs freely): a failed run must leave `before`, the run that no longer
// reaches write n must succeed and leave `after`. `reset` puts the starting files back.
template <class Reset, class Restore>
void ExpectEachFailureRollsBack(const DataFolder& d, Reset reset, Restore restore, const Files& before,
                                const Files& after) {
  for (int n = 1;; ++n) {
    reset();
    PlatformFailOneWrite(n);
    int result = restore();
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    if (!fired) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(ReadFiles(d, after), after);
      return;
    }
    EXPECT_EQ(result, 0) << "write " << n;
    EXPECT_EQ(ReadFiles(d, before), before) << "write " << n;
  }
}

TEST(SuppBackup, BackupSkipsMissingFilesAndRefusesASecondBackup) {
  DataFolder d;
  WriteFiles(d, {{"user/stellar.bin", "stars v1"},
                 {"user/uds.bin", "dso v1"},
                 {"user/comet.bin", "comets v1"},
                 {"user/us_alpha.bin", "index"}});
  ASSERT_EQ(BackupSuppDatabase("bk", "2026-12-13"), 1);
  const std::string supp = "bk/kelvaron backup 2026-12-13/supp/";
  EXPECT_TRUE(kvtest::FileExists(d.dir.File(supp + "stellar.bin")));
  EXPECT_FALSE(kvtest::FileExists(d.dir.File(supp + "mp.bin")));
  EXPECT_FALSE(kvtest::FileExists(d.dir.File(supp + "us_alpha.bin")));

  WriteFiles(d, {{"user/stellar.bin", "stars v2"}});
  EXPECT_EQ(BackupSuppDatabase("bk", "2026-12-13"), 2);
  EXPECT_EQ(ReadFiles(d, {{supp + "stellar.bin", ""}})[supp + "stellar.bin"], "stars v1");

  // The restore brings v1 back, leaves mp.bin absent and no index behind.
  WriteFiles(d, {{"user/mp.bin", "planets v2"}, {"user/mpn.bin", "index"}});
  EXPECT_EQ(RestoreSuppDatabase("bk", "2026-12-13"), 1);
  Files after = {{"user/stellar.bin", "stars v1"}, {"user/uds.bin", "dso v1"},      {"user/comet.bin", "comets v1"},
                 {"user/mp.bin", "<none>"},        {"user/us_alpha.bin", "<none>"}, {"user/mpn.bin", "<none>"}};
  EXPECT_EQ(ReadFiles(d, after), after);
  EXPECT_FALSE(kvtest::FileExists(d.dir.File("tmp/supp")));
  EXPECT_EQ(RestoreSuppDatabase("bk", "2026-01-01"), 0);  // no such backup
}

TEST(SuppBackup, FailedRestorePutsThePreviousFilesBack) {
  DataFolder d;
  Files old = {{"user/stellar.bin", "stars old"},
               {"user/uds.bin", "dso old"},
               {"user/comet.bin", "comets old"},
               {"user/mp.bin", "planets old"}};
  Files fresh = {{"user/stellar.bin", "stars new"},
                 {"user/uds.bin", "dso new"},
                 {"user/comet.bin", "comets new"},
                 {"user/mp.bin", "planets new"}};
  WriteFiles(d, fresh);
  ASSERT_EQ(BackupSuppDatabase("bk", "d1"), 1);
  ExpectEachFailureRollsBack(
      d, [&] { WriteFiles(d, old); }, [] { return RestoreSuppDatabase("bk", "d1"); }, old, fresh);
}

const Files kOldPrefs = {{"user/dds.bin", "settings old"},  {"user/instr.bin", "instr old"},
                         {"user/loc.bin", "sites old"},     {"user/ms.bin", "schemes old"},
                         {"user/charts.bin", "charts old"}, {"user/a.dat", "a old"}};
const Files kNewPrefs = {{"user/dds.bin", "settings new"},  {"user/instr.bin", "instr new"},
                         {"user/loc.bin", "sites new"},     {"user/ms.bin", "schemes new"},
                         {"user/charts.bin", "charts new"}, {"user/a.dat", "a new"}};

TEST(PrefsBackup, RestoreReplacesTheNineFilesAndDatsAndKeepsPrintSchemes) {
  DataFolder d;
  WriteFiles(d, kNewPrefs);
  d.dir.Mkdir("user/horizons");
  WriteFiles(d, {{"user/horizons/Home.bin", "horizon"}});
  ASSERT_EQ(BackupPreferences("bk", "d1"), 1);
  EXPECT_EQ(BackupPreferences("bk", "d1"), 2);
  EXPECT_TRUE(kvtest::FileExists(d.dir.File("bk/kelvaron backup d1/prefs/horizons/Home.bin")));
  EXPECT_FALSE(kvtest::FileExists(d.dir.File("bk/kelvaron backup d1/prefs/eyep.bin")));

  WriteFiles(d, kOldPrefs);
  WriteFiles(d, {{"user/eyep.bin", "eyepieces"}, {"user/msp.bin", "print schemes"}});
  ASSERT_EQ(RestorePreferences("bk", "d1"), 1);
  Files after = kNewPrefs;
  after["user/eyep.bin"] = "<none>";  // not in the backup: removed
  after["user/msp.bin"] = "print schemes";
  EXPECT_EQ(ReadFiles(d, after), after);
  EXPECT_FALSE(kvtest::FileExists(d.dir.File("tmp/prefs")));
}

TEST(PrefsBackup, FailedRestoreRollsBack) {
  DataFolder d;
  WriteFiles(d, kNewPrefs);
  ASSERT_EQ(BackupPreferences("bk", "d1"), 1);
  ExpectEachFailureRollsBack(
      d, [&] { WriteFiles(d, kOldPrefs); }, [] { return RestorePreferences("bk", "d1"); }, kOldPrefs, kNewPrefs);
}

TEST(PrefsBackup, RollBackThatKeepsFailingGivesUpAndKeepsTheSafetyCopy) {
  DataFolder d;
  WriteFiles(d, kNewPrefs);
  ASSERT_EQ(BackupPreferences("bk", "d1"), 1);
  // Every write from some point on fails: find one past the safety copy, where the roll-back
  // runs and cannot finish.
  int gaveUp = 0;
  for (int n = 1; n < 200 && !gaveUp; ++n) {
    WriteFiles(d, kOldPrefs);
    PlatformFailWritesFrom(n);
    int result = RestorePreferences("bk", "d1");
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    ASSERT_TRUE(fired);
    EXPECT_EQ(result, 0);
    if (kvtest::FileExists(d.dir.File("tmp/prefs/a.dat"))) {
      gaveUp = 1;
      Files saved = {{"tmp/prefs/dds.bin", "settings old"}, {"tmp/prefs/a.dat", "a old"}};
      EXPECT_EQ(ReadFiles(d, saved), saved);
    }
  }
  EXPECT_TRUE(gaveUp);
}
}  // namespace
