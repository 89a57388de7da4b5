// log_fixture.h: a data folder for the observing-log tests: two user stars to log, a
// constellation file that splits the sky into two constellations, sites, observers and
// instruments, and readers of the log's files.
#pragma once
#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "store/observing_log.h"
#include "store_fixture.h"
#include "store/user_stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace logtest {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// The two constellations of the fixture's sky: right ascension 0h-12h and 12h-24h.
constexpr int kEastConstellation = 3;
constexpr int kWestConstellation = 7;

inline int32_t PackedDegrees(double degrees) { return (int32_t)std::llround(degrees / 360.0 * 2147483647.0); }

struct LogFolder : storetest::DataFolder {
  ObserverSite home{}, away{};
  int32_t starA = 0, starB = 0;  // user-star pids

  LogFolder() {
    SetReferenceFolders(dir.path().c_str(), dir.path().c_str(), dir.path().c_str());
    WriteConstellationRects();
    InitObserverSite(&home, 10 * kDeg, 50 * kDeg, 100, 6, -1.0, "Home");
    InitObserverSite(&away, -20 * kDeg, 30 * kDeg, 900, 6, 2.0, "Dark Site");
    starA = AddStar("Star A", 40 * kDeg, 20 * kDeg);
    starB = AddStar("Star B", 250 * kDeg, -10 * kDeg);
  }

  // conrect.bin: constellation 3 holds 0h-12h, 7 holds 12h-24h, every declination.
  void WriteConstellationRects() {
    kvtest::RecordWriter w;
    uint32_t offset = kConstellationIndexEntries * kConRectIndexEntrySize;
    for (int id = 0; id < kConstellationIndexEntries; ++id) {
      const uint8_t n = id == kEastConstellation || id == kWestConstellation;
      w.U32(offset).U8(n);
      offset += n * kConRectSize;
    }
    w.I32(PackedDegrees(0)).I32(PackedDegrees(179.999)).I32(PackedDegrees(-90)).I32(PackedDegrees(90));
    w.I32(PackedDegrees(180)).I32(PackedDegrees(359.999)).I32(PackedDegrees(-90)).I32(PackedDegrees(90));
    ASSERT_TRUE(w.WriteFile(dir.File("conrect.bin")));
  }

  int32_t AddStar(const char* name, double ra, double dec) {
    int32_t count = 0;
    FILE* f = OpenUserStars(&count);
    EXPECT_NE(f, nullptr);
    UserStarRecord r{};
    PackUserStar(&r, name, ra, dec, 5.0);
    EXPECT_EQ(AppendUserStar(f, &r), 1);
    std::fclose(f);
    return r.pid;
  }

  // Julian day of a local civil time at the site.
  static double LocalJd(const ObserverSite& site, int year, int month, int day, double hours) {
    AstroTime t{};
    SetTimeFromDate(&t, &site, month, day, year, hours, kHoursAreLocal);
    return t.julianDay;
  }

  // An entry of user star `pid` at a local time.
  LogEntry Entry(int32_t pid, const ObserverSite& site, double jd, const char* observer, const char* instrument) {
    ObjectRecord object;
    InitObjectRecord(&object);
    object.source = kSourceUserStar;
    object.id = pid;
    object.typeMask = kTypeSingleStar;
    ObserverProfile profile{};
    std::snprintf(profile.name, sizeof profile.name, "%s", observer);
    std::vector<uint8_t> scope(kLogInstrumentSize, 0);
    std::snprintf((char*)scope.data() + kLogInstrumentNameOffset, kLogInstrumentNameSize, "%s", instrument);
    AstroTime t{};
    t.julianDay = jd;
    LogEntry e;
    EXPECT_EQ(BuildLogEntry(&e, &site, nullptr, &t, &profile, scope.data(), &object, "Seeing 3/5"), 1);
    return e;
  }

  // Every file under user/log with its bytes.
  std::map<std::string, storetest::Bytes> Snapshot() const {
    std::map<std::string, storetest::Bytes> files;
    const std::filesystem::path root = dir.File("user/log");
    if (!std::filesystem::exists(root)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file())
        files[std::filesystem::relative(e.path(), root).generic_string()] = kvtest::ReadBytes(e.path().string());
    return files;
  }
};

// The records of an index file of a key; empty when the file is missing.
inline std::vector<LogIndexRecord> IndexRecords(const std::string& path) {
  storetest::Bytes b = kvtest::ReadBytes(path);
  std::vector<LogIndexRecord> records;
  if (b.size() < 4) return records;
  int32_t n;
  std::memcpy(&n, b.data(), 4);
  for (int32_t i = 0; i < n && 4 + (i + 1) * sizeof(LogIndexRecord) <= b.size(); ++i) {
    LogIndexRecord r;
    std::memcpy(&r, b.data() + 4 + i * sizeof r, sizeof r);
    records.push_back(r);
  }
  return records;
}

inline int32_t UserKey(int32_t pid) { return pid | kLogUserKeyBit; }

}  // namespace logtest
