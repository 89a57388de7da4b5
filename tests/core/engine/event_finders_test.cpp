// The event finders without series files: the shower table's count checked against its length
// and its names terminated, the elongation codes, and the satellite finders with nothing
// selected.
#include "engine/event_finders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

// The table is a four-byte count in native byte order followed by `records` ShowerRecords. The
// count and the records can disagree so the length check can be tested. A name as long as the
// field is copied with no terminator; shorter names keep the zeros from the initialiser.
std::string ShowerTable(int32_t count, int records, const char* name) {
  std::string bytes(reinterpret_cast<const char*>(&count), 4);
  for (int i = 0; i < records; ++i) {
    ShowerRecord r = {};
    std::memcpy(r.name, name, std::strlen(name) < sizeof r.name ? std::strlen(name) : sizeof r.name);
    r.startMonth = 8;
    r.startDay = 1;
    r.endMonth = 8;
    r.endDay = 20;
    r.peakLongitude = 140 * kDeg;
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}

// Tick counts the progress callbacks, so the test can check that no finder reported any.
int ticks = 0;
void Tick(int) { ++ticks; }

}  // namespace

TEST(MeteorShowers, TableCountAndNames) {
  kvtest::TempDir dir;
  // The finders read ref/showers.bin relative to the working directory, so the test moves into the
  // temporary folder.
  kvtest::ScopedCwd cwd(dir.path());
  ShowerRecord shower;
  AstroTime peak;
  EXPECT_EQ(ReadShowerPeak(0, 2024, &shower, &peak), 0);  // no table
  std::filesystem::create_directories(dir.File("ref"));
  ASSERT_TRUE(kvtest::WriteText(dir.File("ref/showers.bin"), ShowerTable(2, 2, "A name of thirty characters!!")));
  ASSERT_GE(ReadShowerPeak(1, 2024, &shower, &peak), 1);
  EXPECT_EQ(std::string(shower.name), std::string("A name of thirty charact"));  // cut at 24 characters
  EXPECT_EQ(ReadShowerPeak(2, 2024, &shower, &peak), 0);
  EXPECT_EQ(ReadShowerPeak(-1, 2024, &shower, &peak), 0);
  // A count beyond what the file holds: the table is refused.
  ASSERT_TRUE(kvtest::WriteText(dir.File("ref/showers.bin"), ShowerTable(3, 2, "Perseids")));
  EXPECT_EQ(ReadShowerPeak(0, 2024, &shower, &peak), 0);
  // A negative count with no records is refused as well.
  ASSERT_TRUE(kvtest::WriteText(dir.File("ref/showers.bin"), ShowerTable(-1, 0, "")));
  EXPECT_EQ(ReadShowerPeak(0, 2024, &shower, &peak), 0);
}

TEST(SatelliteEvents, ElongationCodes) {
  const struct {
    double degrees;
    int32_t code;
  } cases[] = {{0, 1}, {44, 1}, {46, 2}, {90, 2}, {180, 3}, {270, 4}, {314, 4}, {316, 1}, {355, 1}, {-5, 1}};
  for (const auto& c : cases) EXPECT_EQ(ElongationCode(c.degrees * kDeg), c.code) << c.degrees;
}

TEST(SatelliteEvents, NothingSelected) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  EventSetHeader header = {};
  InitObserverSite(&header.site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "Home");
  header.start = 2460310.5;
  header.galileanTypes = 0xf;  // types without moons
  AstroTime t = {};
  SetTimeFromDate(&t, &header.site, 1, 1, 2024, 0.0, kHoursAreUT);
  FILE* f = WriteEventSetHeader(&header);
  ASSERT_NE(f, nullptr);
  const VisibilityCriteria any = {};
  ticks = 0;
  EXPECT_EQ(FindSatelliteElongations(&header, f, nullptr, &t, 365, &any, nullptr, Tick), 0);
  EXPECT_EQ(FindGalileanEvents(&header, f, nullptr, &t, 365, &any, nullptr, Tick), 0);
  std::fclose(f);
  EXPECT_EQ(ticks, 0);
  // Unary plus promotes the count to int, so a character-sized count prints as a number if the
  // check fails.
  EXPECT_EQ(+header.count, 0);
}
