// Horizon profiles: the files under user/horizons and their declination column, directions
// against the profile, and rise and set over the profile checked against a brute-force walk of
// a star's altitude along its diurnal circle.
#include "store/horizons.h"

#include "astro/coordinates.h"
#include "astro/observer_site.h"
#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using storetest::Bytes;
using storetest::DataFolder;

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kSiderealToSolar = 0.9972696632424821;

ObserverSite Site(const char* name, double latDeg, double elevation = 0.0) {
  ObserverSite s;
  InitObserverSite(&s, 75 * kDeg, latDeg * kDeg, elevation, 6.5, -5.0, name);
  return s;
}

// Writes a profile with the given altitude (degrees) at each azimuth (degrees from north
// through east) for the site, lets the store derive its declinations, and reads it back.
template <class F>
HorizonProfile MakeProfile(const ObserverSite& site, F altitudeDeg) {
  kvtest::RecordWriter w;
  for (int i = 0; i < kHorizonPoints; ++i) {
    int k = i % (kHorizonPoints - 1);
    w.F64(k * kHorizonStep).F64(altitudeDeg(k * 6.0) * kDeg).F64(kPi);
  }
  PlatformMakeDirectory("user/horizons");
  char path[96];
  EXPECT_EQ(HorizonFilePath(site.name, path, sizeof path), 1);
  EXPECT_TRUE(w.WriteFile(path));
  FILE* f = OpenHorizonProfile(site.name);
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(ComputeHorizonDeclinations(f, &site), 1);
  PlatformFileClose(f);
  HorizonProfile p;
  EXPECT_EQ(ReadSiteHorizon(&site, &p), 1);
  return p;
}

// The profile's altitude at an azimuth from north, interpolated linearly in azimuth.
double ProfileAltitude(const HorizonProfile& p, double azimuth) {
  int i = (int)(azimuth / kHorizonStep) % 60;
  double f = (azimuth - i * kHorizonStep) / kHorizonStep;
  return p.points[i].altitude + f * (p.points[(i + 1) % 60].altitude - p.points[i].altitude);
}

// Height of a star of declination d above the profile at hour angle h (radians), from the
// plain spherical formulas.
double Clearance(const ObserverSite& s, const HorizonProfile& p, double d, double h) {
  double phi = s.latitude;
  double alt = std::asin(std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h));
  double fromSouth = std::atan2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(d) * std::cos(phi));
  double fromNorth = std::fmod(fromSouth + 3 * kPi, 2 * kPi);
  return alt - (ProfileAltitude(p, fromNorth) + s.horizonDip);
}

// Hour angles (hours) where the star comes up over and goes down behind the profile, found by
// walking its circle from lower culmination in small steps. NAN when it does neither.
void BruteForceCrossings(const ObserverSite& s, const HorizonProfile& p, double d, double* rise, double* set) {
  *rise = *set = NAN;
  const double step = 0.0005;
  double prev = Clearance(s, p, d, -kPi);
  for (double h = -12.0 + step; h <= 12.0; h += step) {
    double c = Clearance(s, p, d, h * kPi / 12);
    if (prev < 0 && c >= 0 && std::isnan(*rise)) *rise = h - step / 2;
    if (prev >= 0 && c < 0) *set = h - step / 2;
    prev = c;
  }
}
}  // namespace

TEST(HorizonFiles, DefaultProfilePathsAndRenames) {
  DataFolder data;
  ObserverSite site = Site("Backyard", 40);
  ASSERT_EQ(CreateDefaultHorizon(&site), 1);
  Bytes file = kvtest::ReadBytes(data.dir.File("user/horizons/Backyard.bin"));
  ASSERT_EQ(file.size(), 1464u);
  HorizonProfile p;
  ASSERT_EQ(ReadSiteHorizon(&site, &p), 1);
  // Due north at 10 degrees with no dip: asin(sin 40 sin 10 + cos 40 cos 10) = 60 degrees.
  EXPECT_NEAR(p.points[0].declination, 60 * kDeg, 1e-12);
  EXPECT_NEAR(p.points[30].declination, -40 * kDeg, 1e-12);
  EXPECT_NEAR(p.points[59].azimuth, 354 * kDeg, 1e-12);
  EXPECT_EQ(0, memcmp(&p.points[60], &p.points[0], sizeof p.points[0]));
  EXPECT_DOUBLE_EQ(p.points[17].altitude, 0.17453292519943295);

  // The declinations take the dip: 10 degrees of profile sit 10 - 0.7 degrees above the
  // mathematical horizon of a site 1000 m up.
  ObserverSite high = Site("High", 40, 1000);
  ASSERT_EQ(CreateDefaultHorizon(&high), 1);
  ASSERT_EQ(ReadSiteHorizon(&high, &p), 1);
  EXPECT_NEAR(p.points[0].declination, 60 * kDeg + high.horizonDip, 1e-12);

  // Only escaped names reach the file system; an empty name names no file.
  char path[96];
  struct {
    const char* name;
    const char* path;
  } names[] = {{"../x", "user/horizons/]]&x.bin"},
               {"C:\\a.b", "user/horizons/C@^a]b.bin"},
               {"NUL", "user/horizons/;UL.bin"},
               {"Vega ", "user/horizons/Vega,.bin"}};
  for (const auto& n : names) {
    EXPECT_EQ(HorizonFilePath(n.name, path, sizeof path), 1);
    EXPECT_STREQ(path, n.path);
  }
  EXPECT_EQ(HorizonFilePath("", path, sizeof path), 0);
  EXPECT_EQ(HorizonFilePath("Backyard", path, 20), 0);
  EXPECT_EQ(OpenHorizonProfile(""), nullptr);
  ObserverSite traveller = Site("../../escape", 40);
  ASSERT_EQ(CreateDefaultHorizon(&traveller), 1);
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/horizons/]]&]]&escape.bin")));

  // Renames: only from an existing file, never over another site's file.
  EXPECT_EQ(RenameHorizonFile("Nowhere", "Field"), 0);
  EXPECT_EQ(RenameHorizonFile("Backyard", "High"), 0);
  EXPECT_EQ(RenameHorizonFile("Backyard", "Field"), 1);
  EXPECT_EQ(HorizonFileExists("Backyard"), 0);
  EXPECT_EQ(kvtest::ReadBytes(data.dir.File("user/horizons/Field.bin")), file);
  EXPECT_EQ(DeleteHorizonFile("Field"), 1);
  EXPECT_EQ(DeleteHorizonFile("Field"), 0);

  // A default profile that fails to be written leaves the old one whole.
  Bytes old = kvtest::ReadBytes(data.dir.File("user/horizons/High.bin"));
  high = Site("High", 10, 1000);
  EXPECT_EQ(storetest::ExpectWriteFailuresKeepFile([&] { return CreateDefaultHorizon(&high); },
                                                   data.dir.File("user/horizons/High.bin")),
            1);
  EXPECT_NE(kvtest::ReadBytes(data.dir.File("user/horizons/High.bin")), old);
}

TEST(HorizonFiles, BlocksAndShortFiles) {
  DataFolder data;
  ObserverSite site = Site("Backyard", 40);
  ASSERT_EQ(CreateDefaultHorizon(&site), 1);
  FILE* f = OpenHorizonProfile("Backyard");
  ASSERT_NE(f, nullptr);
  HorizonProfile p, q;
  ASSERT_EQ(ReadHorizonBlock(f, &p, 0), 1);
  EXPECT_EQ(ReadHorizonBlock(f, &q, 1), 0);  // a made file holds block 0 only
  p.points[5].altitude = 0.5;
  ASSERT_EQ(WriteHorizonBlock(f, &p, 1), 1);
  ASSERT_EQ(ReadHorizonBlock(f, &q, 1), 1);
  EXPECT_EQ(0, memcmp(&p, &q, sizeof p));
  EXPECT_EQ(ReadHorizonBlock(f, &q, 2), 0);
  PlatformFileClose(f);
  EXPECT_EQ(kvtest::ReadBytes(data.dir.File("user/horizons/Backyard.bin")).size(), 2928u);

  // One byte short of 61 points: no profile.
  Bytes cut = kvtest::ReadBytes(data.dir.File("user/horizons/Backyard.bin"));
  cut.resize(1463);
  ASSERT_TRUE(
      kvtest::RecordWriter().Bytes(cut.data(), cut.size()).WriteFile(data.dir.File("user/horizons/Backyard.bin")));
  EXPECT_EQ(ReadSiteHorizon(&site, &p), 0);
  ObserverSite none = Site("None", 40);
  EXPECT_EQ(ReadSiteHorizon(&none, &p), 0);
}

TEST(HorizonFiles, AnInstalledStoreAnswersFromItsFirstRead) {
  DataFolder data;
  const ObserverSite none = Site("Flat", 40), hill = Site("Hill", 40);
  SiteHorizonReuse reuse = {};
  ASSERT_EQ(SetSiteHorizonReuse(&reuse), nullptr);
  HorizonProfile p;
  EXPECT_EQ(ReadSiteHorizon(&none, &p), 0);
  ASSERT_EQ(CreateDefaultHorizon(&none), 1);
  EXPECT_EQ(ReadSiteHorizon(&none, &p), 0) << "the pass keeps what it first read";

  // Another site's name reads its own file.
  const HorizonProfile made = MakeProfile(hill, [](double az) { return az < 180 ? 10.0 : 0.0; });
  std::memset(&p, 0, sizeof p);
  ASSERT_EQ(ReadSiteHorizon(&hill, &p), 1);
  EXPECT_EQ(0, std::memcmp(&p, &made, sizeof p));
  EXPECT_STREQ(reuse.name, "Hill");

  EXPECT_EQ(SetSiteHorizonReuse(nullptr), &reuse);
  EXPECT_EQ(ReadSiteHorizon(&none, &p), 1) << "without the store, the file as it is now";
}

TEST(HorizonGeometry, DirectionAgainstProfile) {
  DataFolder data;
  // Only points 59 (354 degrees) and 0 (due north) stand up; at 357 degrees halfway: 15.
  for (double elevation : {0.0, 1000.0}) {
    ObserverSite site = Site("Wall", 30, elevation);
    HorizonProfile p = MakeProfile(site, [](double az) { return az == 354 ? 20.0 : az == 0 ? 10.0 : 0.0; });
    struct {
      double azimuth, altitude;
      int above;
    } cases[] = {{357, 15.1, 1}, {357, 14.9, 0}, {355.5, 17.4, 0}, {355.5, 17.6, 1},
                 {3, 5.1, 1},    {3, 4.9, 0},    {180, 0.1, 1},    {180, -0.1, 0}};
    for (const auto& c : cases) {
      // The profile stands on the dip: an altitude the dip lower is just as high over it.
      double altitude = c.altitude * kDeg + site.horizonDip;
      double h, d;
      HorizontalToEquatorial(&site, &h, &d, c.azimuth * kDeg + kPi, altitude);
      EXPECT_EQ(IsAboveHorizonProfile(&site, h, d, altitude, &p), c.above) << c.azimuth << " " << c.altitude;
    }
  }
}

TEST(HorizonGeometry, RiseAndSetAgainstBruteForce) {
  DataFolder data;
  // A hilly profile at a site 300 m up: hills in the east, a house in the west.
  ObserverSite site = Site("Hills", 47, 300);
  HorizonProfile p = MakeProfile(site, [](double az) {
    return 8.0 + 6.0 * std::sin(2 * az * kDeg) + 3.0 * std::cos(5 * az * kDeg) + (az >= 252 && az <= 276 ? 12.0 : 0.0);
  });
  for (double decDeg : {-40.0, -20.0, -5.0, 0.0, 12.0, 30.0, 40.0, 55.0}) {
    double d = decDeg * kDeg;
    double bruteRise, bruteSet, rise, set;
    BruteForceCrossings(site, p, d, &bruteRise, &bruteSet);
    if (std::isnan(bruteRise) || std::isnan(bruteSet)) {
      // No crossing on the whole circle: always above or never above, as the walk says.
      int always = Clearance(site, p, d, kPi) > 0;
      EXPECT_EQ(HorizonCrossings(&site, d, &p, 0.0, 0.0, &rise, &set), always ? 0 : -1) << decDeg;
      continue;
    }
    // Reference: the star on the meridian at clock 0 h, so clock times are hour angles x k.
    ASSERT_EQ(HorizonCrossings(&site, d, &p, 0.0, 0.0, &rise, &set), 1) << decDeg;
    // The solver interpolates along each 6-degree segment in declination, the walk in
    // azimuth: they agree to well under a minute of time.
    EXPECT_NEAR(rise / kSiderealToSolar, bruteRise, 0.01) << decDeg;
    EXPECT_NEAR(set / kSiderealToSolar, bruteSet, 0.01) << decDeg;
    double t;
    EXPECT_EQ(HorizonRiseTime(&site, d, &p, 0.0, 0.0, &t), 1);
    EXPECT_EQ(t, rise);
    EXPECT_EQ(HorizonSetTime(&site, d, &p, 0.0, 0.0, &t), 1);
    EXPECT_EQ(t, set);
    // Above the profile exactly between the crossings (away from them by the tolerance).
    for (double h = -11.9; h < 12.0; h += 0.1) {
      if (std::fabs(h - bruteRise) < 0.02 || std::fabs(h - bruteSet) < 0.02) continue;
      int expected = h > bruteRise && h < bruteSet;
      EXPECT_EQ(IsAboveHorizonAtHourAngle(&site, d, &p, h), expected) << decDeg << " " << h;
    }
    // Another reference: at 21:30 the star stands 1.2 rad east of the meridian; the times
    // stay within half a sidereal day of 0 h.
    ASSERT_EQ(HorizonCrossings(&site, d, &p, -1.2, 21.5, &rise, &set), 1);
    for (auto [got, brute] : {std::pair{rise, bruteRise}, std::pair{set, bruteSet}}) {
      double clock = 21.5 + (brute - (-1.2 * 12 / kPi)) * kSiderealToSolar;
      while (clock > 12) clock -= 23.93447191781957;
      while (clock < -12) clock += 23.93447191781957;
      EXPECT_NEAR(got, clock, 0.01) << decDeg;
    }
  }
}

TEST(HorizonGeometry, AlwaysAndNeverAbove) {
  DataFolder data;
  ObserverSite north = Site("North", 50);
  HorizonProfile flat = MakeProfile(north, [](double) { return 10.0; });
  ObserverSite south = Site("South", -35);
  HorizonProfile southFlat = MakeProfile(south, [](double) { return 10.0; });
  double top = flat.points[0].declination;  // the profile's highest declination, due north
  struct {
    const ObserverSite* site;
    const HorizonProfile* profile;
    double dec;
    int result;
    double time;  // of both crossings, and of rise and set alone
  } cases[] = {
      {&north, &flat, 85 * kDeg, 0, 0.0},       {&north, &flat, -45 * kDeg, -1, -2.0},
      {&south, &southFlat, -80 * kDeg, 0, 0.0}, {&south, &southFlat, 60 * kDeg, -1, -2.0},
      {&north, &flat, top + 1e-9, 0, 0.0},
  };
  for (const auto& c : cases) {
    double rise = 99, set = 99, t = 99;
    EXPECT_EQ(HorizonCrossings(c.site, c.dec, c.profile, 0.3, 22.0, &rise, &set), c.result) << c.dec;
    EXPECT_EQ(rise, c.time);
    EXPECT_EQ(set, c.time);
    EXPECT_EQ(HorizonRiseTime(c.site, c.dec, c.profile, 0.3, 22.0, &t), c.result);
    EXPECT_EQ(t, c.result == 0 ? 0.0 : -1.0);
    EXPECT_EQ(HorizonSetTime(c.site, c.dec, c.profile, 0.3, 22.0, &t), c.result);
    EXPECT_EQ(t, c.result == 0 ? 0.0 : -1.0);
    for (double h : {-11.0, -3.0, 0.0, 6.0, 12.0}) {
      EXPECT_EQ(IsAboveHorizonAtHourAngle(c.site, c.dec, c.profile, h), c.result == 0 ? 1 : 0);
    }
  }
  // A declination equal to a point's counts in both segments that meet there: the star that
  // just grazes the profile due north crosses it there (rise and set at lower culmination)
  // instead of being called never above.
  double rise, set;
  EXPECT_EQ(HorizonCrossings(&north, top, &flat, 0.0, 0.0, &rise, &set), 1);
  EXPECT_NEAR(std::fabs(rise), 12 * kSiderealToSolar, 1e-9);
  EXPECT_NEAR(std::fabs(set), 12 * kSiderealToSolar, 1e-9);
  // A flat stretch at one declination (both ends equal) gives a crossing, not a division by 0.
  EXPECT_EQ(HorizonCrossings(&north, flat.points[7].declination, &flat, 0.0, 0.0, &rise, &set), 1);
  EXPECT_TRUE(std::isfinite(rise) && std::isfinite(set));
}
