// The platform door: files, folders, wildcards, FILETIME and the clock, in both builds.
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using kvtest::TempDir;

TEST(Platform, WildcardMatchesAsWindowsDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    int want;
  } cases[] = {
      {"*", "anything.bin", 1},
      {"*.bin", "STARS.BIN", 1},
      {"obs.???", "obs.001", 1},
      {"obs.???", "obs.0001", 0},
      {"*.*", "noext", 1},
      {"a*b*c", "aXXbYYc", 1},
      {"a*b*c", "aXXbYY", 0},
      {"", "", 1},
      {"?", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformMatchWildcard(c.pattern, c.name), c.want) << c.pattern << " ~ " << c.name;
}

TEST(Platform, CopyReplaceRenameDelete) {
  TempDir dir;
  std::string a = dir.File("a.bin"), b = dir.File("b.bin"), c = dir.File("c.bin");
  ASSERT_TRUE(kvtest::WriteText(a, "alpha"));
  ASSERT_TRUE(kvtest::WriteText(b, "beta!"));
  EXPECT_EQ(PlatformFileSize(a.c_str()), 5);
  EXPECT_EQ(PlatformCopyFile(a.c_str(), c.c_str()), 1);
  EXPECT_EQ(kvtest::ReadBytes(c), kvtest::ReadBytes(a));
  // Rename never goes over an existing file; replace does, in one step.
  EXPECT_EQ(PlatformRenameFile(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(PlatformReplaceFile(a.c_str(), b.c_str()), 1);
  EXPECT_EQ(PlatformFileExists(a.c_str()), 0);
  auto got = kvtest::ReadBytes(b);
  EXPECT_EQ(std::string(got.begin(), got.end()), "alpha");
  EXPECT_EQ(PlatformRenameFile(b.c_str(), a.c_str()), 1);
  EXPECT_EQ(PlatformDeleteFile(a.c_str()), 1);
  EXPECT_EQ(PlatformDeleteFile(a.c_str()), 0);
  EXPECT_EQ(PlatformFileSize(a.c_str()), -1);
  EXPECT_EQ(PlatformCopyFile(a.c_str(), c.c_str()), 0);  // missing source
}

TEST(Platform, FoldersAndListing) {
  TempDir dir;
  std::string sub = dir.File("user");
  EXPECT_EQ(PlatformMakeDirectory(sub.c_str()), 1);
  EXPECT_EQ(PlatformMakeDirectory(sub.c_str()), 1);  // already there
  EXPECT_EQ(PlatformIsDirectory(sub.c_str()), 1);
  for (const char* n : {"obs.001", "obs.002", "obs.idx", "other.txt"}) ASSERT_TRUE(kvtest::WriteText(sub + "/" + n, n));
  PlatformMakeDirectory((sub + "/obs.dir").c_str());

  std::set<std::string> names;
  auto collect = [](const char* name, int, void* ctx) {
    static_cast<std::set<std::string>*>(ctx)->insert(name);
    return 0;
  };
  EXPECT_EQ(PlatformListDirectory(sub.c_str(), "OBS.0??", collect, &names), 2);
  EXPECT_EQ(names, (std::set<std::string>{"obs.001", "obs.002"}));

  int dirs = 0;
  auto countDirs = [](const char*, int isDir, void* ctx) {
    *static_cast<int*>(ctx) += isDir;
    return 0;
  };
  EXPECT_EQ(PlatformListDirectory(sub.c_str(), "*", countDirs, &dirs), 5);
  EXPECT_EQ(dirs, 1);
  // A callback that stops after the first entry.
  EXPECT_EQ(PlatformListDirectory(
                sub.c_str(), "*", [](const char*, int, void*) { return 1; }, nullptr),
            1);
  EXPECT_EQ(PlatformListDirectory(dir.File("missing").c_str(), "*", collect, &names), -1);

  EXPECT_EQ(PlatformRemoveDirectory(sub.c_str()), 0);  // not empty
  EXPECT_EQ(PlatformRemoveDirectory((sub + "/obs.dir").c_str()), 1);
}

TEST(Platform, FileTimeAndJulianDay) {
  // 1601-01-01 00:00 UT is FILETIME 0; 2000-01-01 12:00 UT is JD 2451545.0 and Unix time 946728000.
  EXPECT_DOUBLE_EQ(PlatformFileTimeToJulianDay(0), 2305813.5);
  uint64_t j2000 = PlatformJulianDayToFileTime(2451545.0);
  EXPECT_EQ(j2000, 125912016000000000ULL);
  EXPECT_NEAR(PlatformFileTimeToJulianDay(j2000), 2451545.0, 1e-9);
  EXPECT_EQ(PlatformJulianDayToFileTime(2000000.0), 0u);  // before 1601
}

TEST(Platform, ClockAgreesWithFileTime) {
  PlatformClock ut;
  PlatformGetUniversalTime(&ut);
  double jdNow = PlatformFileTimeToJulianDay(PlatformFileTimeNow());
  // Civil date to JD for a Gregorian date (only for this check).
  int a = (14 - ut.month) / 12, y = ut.year + 4800 - a, m = ut.month + 12 * a - 3;
  long jdn = ut.day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
  double jd = jdn - 0.5 + (ut.hour + ut.minute / 60.0 + ut.second / 3600.0) / 24.0;
  EXPECT_NEAR(jd, jdNow, 5.0 / 86400.0);
  EXPECT_GE(ut.weekday, 0);
  EXPECT_LE(ut.weekday, 6);

  PlatformClock local;
  PlatformGetLocalTime(&local);
  PlatformTimeZone tz;
  ASSERT_EQ(PlatformGetTimeZone(&tz), 1);
  EXPECT_GE(tz.standardOffsetMinutes, -14 * 60);
  EXPECT_LE(tz.standardOffsetMinutes, 14 * 60);
  // Local minus UT is the zone's offset now (to within the minute the two readings may straddle).
  int localMin = local.hour * 60 + local.minute, utMin = ut.hour * 60 + ut.minute;
  int diff =
      ((localMin - utMin - tz.standardOffsetMinutes - tz.daylightOffsetMinutes) % 1440 + 1440 + 720) % 1440 - 720;
  EXPECT_LE(std::abs(diff), 1);
}

TEST(Platform, WriteSeamFailsFromTheNthWrite) {
  TempDir dir;
  std::string a = dir.File("a.bin"), b = dir.File("b.bin");
  PlatformFailWritesFrom(3);
  FILE* f = PlatformFileOpen(a.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlatformFileWrite("ab", 1, 2, f), 2u);  // write 1
  EXPECT_EQ(PlatformFileCommit(f), 1);              // write 2
  EXPECT_EQ(PlatformFileWrite("cd", 1, 2, f), 0u);  // write 3 fails, and every later one
  EXPECT_EQ(PlatformFileCommit(f), 0);
  EXPECT_EQ(PlatformFileClose(f), 0);
  EXPECT_EQ(PlatformReplaceFile(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(PlatformWritesCounted(), 5);
  PlatformFailWritesFrom(0);
  EXPECT_EQ(PlatformReplaceFile(a.c_str(), b.c_str()), 1);
  auto got = kvtest::ReadBytes(b);
  EXPECT_EQ(std::string(got.begin(), got.end()), "ab");
}

TEST(Platform, ReadAndWriteAtAnOffsetPastTheStreamBuffer) {
  TempDir dir;
  const std::string path = dir.File("records.bin");
  ASSERT_TRUE(kvtest::WriteText(path, "0123456789"));
  FILE* mine = PlatformFileOpen(path.c_str(), "r+b");
  FILE* other = PlatformFileOpen(path.c_str(), "r+b");
  ASSERT_TRUE(mine && other);
  char c = 0;
  ASSERT_EQ(fread(&c, 1, 1, mine), 1u);  // the whole file now sits in this stream's buffer
  ASSERT_EQ(fseek(other, 4, SEEK_SET), 0);
  ASSERT_EQ(fwrite("ab", 1, 2, other), 2u);
  ASSERT_EQ(fflush(other), 0);
  char got[3] = {};
  ASSERT_EQ(fflush(mine), 0);
  ASSERT_EQ(PlatformFileReadAt(mine, 3, got, 3), 1);
  EXPECT_EQ(std::string(got, 3), "3ab") << "the disk, not the buffer";
  EXPECT_EQ(PlatformFileReadAt(mine, 8, got, 3), 0) << "past the end";
  EXPECT_EQ(PlatformFileReadAt(mine, -1, got, 1), 0);

  ASSERT_EQ(PlatformFileWriteAt(mine, 8, "XY", 2), 1);
  ASSERT_EQ(fseek(other, 0, SEEK_SET), 0);  // a seek drops the other stream's stale buffer
  char all[11] = {};
  ASSERT_EQ(fread(all, 1, 10, other), 10u);
  EXPECT_STREQ(all, "0123ab67XY");
  ASSERT_EQ(fseek(mine, 9, SEEK_SET), 0);  // the stream goes on from where it seeks
  ASSERT_EQ(fread(&c, 1, 1, mine), 1u);
  EXPECT_EQ(c, 'Y');

  // The positioned write counts for the failure seam.
  PlatformFailOneWrite(1);
  ASSERT_EQ(fflush(mine), 0);
  EXPECT_EQ(PlatformFileWriteAt(mine, 0, "Z", 1), 0);
  EXPECT_EQ(PlatformWritesCounted(), 1);
  PlatformFailWritesFrom(0);
  PlatformFileClose(mine);
  PlatformFileClose(other);
  EXPECT_EQ(kvtest::ReadText(path), "0123ab67XY");
}
