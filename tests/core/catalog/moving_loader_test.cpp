// Loading the moving, user and satellite sources by identity on small files: the user's own
// objects from the supplementary database, reference comets, Earth satellites, and the
// night's Sun and Moon times without a site.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "astro/satellite_files.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_loader.h"
#include "catalog/sun_moon_times.h"
#include "platform/file_helpers.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
// One arcminute in radians: pi / (180 * 60) = pi / 10800.
constexpr double kArcmin = kPi / 10800.0;

// Builds the record a loader receives when only source and id are known. Each call returns a fresh
// copy with the same fill, so the tests reassign rec from it before every load rather than reusing
// a record a loader has already written.
ObjectRecord Identity(uint8_t source, int32_t id) {
  ObjectRecord rec;
  std::memset(&rec, 0xAB, sizeof rec);  // what a record held before: every byte must be written
  InitObjectRecord(&rec);
  rec.source = source;
  rec.id = id;
  return rec;
}

class MovingLoader : public ::testing::Test {
 protected:
  // The calls run in this order because each later one reads time_ as the earlier ones left it,
  // and the sidereal time also needs the site.
  void SetUp() override {
    InitObserverSite(&site_, -10 * kDeg, 50 * kDeg, 0, 6, 1, "moving");
    SetTimeFromDate(&time_, &site_, 12, 12, 2026, 22.0, kHoursAreLocal);
    ComputeDynamicalTime(&time_, 0.0);
    ComputeSiderealTime(&site_, &time_);
  }
  // dir_ is declared before cwd_, so the folder exists before the working directory moves into it.
  // Destruction runs in reverse, so the directory is restored before the folder goes.
  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_{dir_.path()};
  ObserverSite site_;
  AstroTime time_ = {};
};

// A valid element pair for catalogue number num (epoch 2026 day 340).
std::string ElementSet(const std::string& name, int num) {
  // Element-set check digit: each digit 1-9 in the first 68 columns adds its value and each minus
  // sign adds 1. The sum mod 10 becomes column 69. For example, digits summing to 123 with 2 minus
  // signs give 125, so the check digit is '5'.
  auto withChecksum = [](std::string l) {
    int sum = 0;
    for (char ch : l.substr(0, 68)) sum += (ch >= '1' && ch <= '9') ? ch - '0' : (ch == '-');
    return l.substr(0, 68) + (char)('0' + sum % 10);
  };
  char l1[80], l2[80];
  // Each template is 69 characters with a five-digit number. The trailing blank is dropped by
  // substr(0, 68), and the check digit takes its place. A number wider than five digits would
  // shift every column.
  snprintf(l1, sizeof l1, "1 %05dU 98067A   26340.50000000 -.00002182  00000-0 -11606-4 0  292 ", num);
  snprintf(l2, sizeof l2, "2 %05d  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 5635 ", num);
  // Three-line form: the name line first, then the two element lines, each ended with CRLF.
  return name + "\r\n" + withChecksum(l1) + "\r\n" + withChecksum(l2) + "\r\n";
}

}  // namespace

TEST_F(MovingLoader, UserObjectsFromTheSupplementaryDatabase) {
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord star;
  PackUserStar(&star, "Nova Test", 1.0, 0.4, 7.25);
  // A successful store returns 1 and fills star.pid, the identity loaded below.
  ASSERT_EQ(StoreUserStar(f, &star, 0), 1);
  std::fclose(f);

  f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  UserDeepSkyRecord ds;
  PackUserDeepSky(&ds, 8, "Ring", 2.0, 0.5, 9.0, 1.5, 3.0, 30.0);  // a planetary nebula
  ASSERT_EQ(StoreUserDeepSky(f, &ds), 1);
  // The pid is taken at once because the next PackUserDeepSky reuses ds and overwrites it.
  const int32_t nebula = ds.pid;
  PackUserDeepSky(&ds, 3, "Odd", 2.1, 0.5, 9.0, 2.0, 0.0, 0.0);  // class 3 is no deep-sky code
  ASSERT_EQ(StoreUserDeepSky(f, &ds), 1);
  const int32_t odd = ds.pid;
  std::fclose(f);

  ObjectRecord rec = Identity(kSourceUserStar, star.pid);
  ASSERT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 1);
  EXPECT_NEAR(rec.ra2000, 1.0, 1e-8);
  EXPECT_NEAR(+rec.magnitude, 7.25f, 1e-5);
  EXPECT_EQ(+rec.typeMask, kUserStarTypeMask);
  // An altitude other than -1 shows the place for the site and time was computed.
  EXPECT_NE(+rec.altitude, -1.0);

  rec = Identity(kSourceUserDeepSky, nebula);
  ASSERT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 1);
  EXPECT_EQ(+rec.typeMask, kTypePlanetaryNebula);
  EXPECT_NEAR(+rec.majorSize, 1.5 * kArcmin, 1e-7);
  EXPECT_NEAR(+rec.displaySize, 3.0 * kArcmin, 1e-7);  // the larger of the two sizes
  EXPECT_EQ(+rec.magnitude2, 99.9f);

  rec = Identity(kSourceUserDeepSky, odd);
  // The class-3 record loads even without site and time, and its type falls back to every deep-sky
  // bit.
  ASSERT_EQ(LoadObjectById(&rec, 0.0, nullptr, nullptr), 1);
  EXPECT_EQ(+rec.typeMask, kTypeDeepSkyAll);

  // Pids that are not in the stores, and a time-bound source without a time.
  for (uint8_t source : {kSourceUserStar, kSourceUserDeepSky, kSourceUserComet, kSourceUserMinorPlanet}) {
    rec = Identity(source, 77);
    EXPECT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 0) << +source;
  }
  rec = Identity(kSourceUserStar, star.pid);
  // The same user star that loaded above is refused once the time is missing.
  EXPECT_EQ(LoadObjectById(&rec, 0.0, &site_, nullptr), 0);
  // Typed designations are not looked up by these loaders.
  rec = Identity(kSourceUserStar, star.pid);
  EXPECT_EQ(LoadUserStarObject(star.pid, nullptr, &site_, &time_, &rec, 0), 0);
}

TEST_F(MovingLoader, UserCometCarriesItsComaAndSurfaceBrightness) {
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  UserCometRecord c = {};
  c.number = 0;
  c.orbitLetter = 'C';
  std::snprintf(c.name, sizeof c.name, "Test");
  std::snprintf(c.designation, sizeof c.designation, "2026 A1");
  // Perihelion time in Julian centuries from JD 2451545.0: (2461400.5 - 2451545.0) / 36525 =
  // 9855.5 / 36525, about 0.2698.
  c.perihelionTime = (2461400.5 - 2451545.0) / 36525.0;
  c.epoch = c.perihelionTime;
  c.q = 1.2f;
  c.e = 0.99f;
  c.perihelionArgument = 1.0f;
  c.node = 2.0f;
  c.inclination = 0.5f;
  c.h = 6.0f;
  c.g = 4.0f;
  c.coma = 5000;
  // Insertion fills c.pid, which is used as the identity below.
  ASSERT_EQ(StoreUserComet(f, &c, 0), kUserCometInserted);
  std::fclose(f);

  ObjectRecord rec = Identity(kSourceUserComet, c.pid);
  ASSERT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 1);
  EXPECT_GT(+rec.majorSize, 0.0f);
  EXPECT_EQ(+rec.displaySize, +rec.majorSize);
  // d is the coma diameter in arcminutes. A disc of that diameter covers pi * (30 d)^2 = 900 pi
  // d^2 square arcseconds. For d = 2 the magnitude gains 2.5 * log10(11310), about 10.13.
  const double d = rec.majorSize / kArcmin;
  EXPECT_NEAR(+rec.magnitude2, rec.magnitude + 2.5 * std::log10(900.0 * kPi * d * d), 1e-3);
  EXPECT_EQ(+rec.typeMask, kUserCometTypeMask);

  // A comet without a coma has no surface brightness rather than minus infinity.
  ObjectRecord bare = Identity(kSourceComet, 0);
  // FillCometObject is called directly, without any comet file.
  FillCometObject(&site_, &time_, &bare, 1.0, 0.2, 1.5, 9.0, 0.0);
  EXPECT_EQ(+bare.displaySize, 0.0f);
  EXPECT_EQ(+bare.magnitude2, 99.9f);
}

TEST_F(MovingLoader, ReferenceCometsEndWithTheCatalogue) {
  // The folder ends in a slash because file names are appended straight to it, as comets.bin is
  // below.
  const std::string folder = dir_.Mkdir("ss") + "/";
  SetSolarSystemFolders(folder.c_str(), folder.c_str());
  CometRecord c;
  std::memset(&c, 0, sizeof c);
  c.orbitLetter = 'P';
  std::snprintf(c.name, sizeof c.name, "Test");
  std::snprintf(c.designation, sizeof c.designation, "2020 B2");
  c.perihelionTime = c.epoch = (2461400.5 - 2451545.0) / 36525.0;
  c.perihelionDistance = 1.5f;
  c.eccentricity = 0.6f;
  c.inclination = 0.2f;
  c.magnitude1 = 8.0f;
  c.magnitude2 = 4.0f;
  c.coma = 3000;
  kvtest::RecordWriter file;
  // The file holds exactly one raw record, so id 0 loads and id 1 lies past its end.
  file.Raw(c);
  ASSERT_TRUE(file.WriteFile(folder + "comets.bin"));

  ObjectRecord rec = Identity(kSourceComet, 0);  // record 0 is a valid id for comets
  ASSERT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 1);
  EXPECT_GT(+rec.displaySize, 0.0f);
  EXPECT_EQ(+rec.typeMask, kTypeComet);
  EXPECT_NE(+rec.transitTime, -1.0f);
  rec = Identity(kSourceComet, 1);
  EXPECT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 0);
  // Resets the folders so later tests do not read this temporary folder.
  SetSolarSystemFolders("", "");
}

TEST_F(MovingLoader, EarthSatelliteWritesItsVisibilityField) {
  SetSatelliteFolder(dir_.path().c_str());
  ASSERT_TRUE(kvtest::WriteText(dir_.File("alldat.tle"), ElementSet("ISS (ZARYA)", 25544)));
  // The import's console output is captured only to keep it out of the test log; the text is
  // discarded.
  testing::internal::CaptureStdout();
  ASSERT_EQ(ImportSatelliteElements(), 1);
  testing::internal::GetCapturedStdout();

  // A satellite's id is its catalogue number, the one written into the element lines.
  ObjectRecord rec = Identity(kSourceEarthSatellite, 25544);
  ASSERT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 1);
  EXPECT_EQ(+rec.satelliteVisibility, 0);  // never the bytes the record held before
  EXPECT_GT(+rec.magnitude2, 300.0f);      // the range in km
  // With a site the topocentric place is written, yet altitude and azimuth stay -1 and apparentRa
  // equals ra2000.
  EXPECT_EQ(+rec.altitude, -1.0);
  EXPECT_EQ(+rec.azimuth, -1.0);
  EXPECT_EQ(+rec.apparentRa, +rec.ra2000);
  EXPECT_LE(+rec.flags, 1);  // the illumination code
  EXPECT_EQ(+rec.typeMask, kTypeEarthSatellite);
  EXPECT_EQ(+rec.displaySize, 0.0f);

  rec = Identity(kSourceEarthSatellite, 25544);
  EXPECT_EQ(LoadObjectById(&rec, 0.0, nullptr, &time_), 0);  // a topocentric place needs the site
  EXPECT_EQ(+rec.satelliteVisibility, 0);
  // 99999 was never imported.
  rec = Identity(kSourceEarthSatellite, 99999);
  EXPECT_EQ(LoadObjectById(&rec, 0.0, &site_, &time_), 0);
  rec = Identity(kSourceEarthSatellite, 25544);
  EXPECT_EQ(LoadEarthSatelliteObject(25544, nullptr, &site_, &time_, &rec, 0), 0);  // by number only
  // Resets the folder so later tests do not see this element file.
  SetSatelliteFolder("");
}

TEST(SunMoonTimes, WithoutSiteOrTimeEveryHourIsUnset) {
  AstroTime time = {};
  ObserverSite site;
  InitObserverSite(&site, 0, 0.5, 0, 6, 0, "x");
  SunMoonTimes out;
  // Zeroed first, so each -1 below proves the field was written. The result is 1 even though no
  // site is given.
  std::memset(&out, 0, sizeof out);
  EXPECT_EQ(ComputeSunMoonTimes(nullptr, &time, &out), 1);
  for (double h : {out.sunRise, out.sunTransit, out.sunSet, out.darkEnd, out.darkStart, out.moonRise, out.moonTransit,
                   out.moonSet})
    EXPECT_EQ(h, -1.0);
  std::memset(&out, 0, sizeof out);
  // With a site but no time, only moonSet is checked to be unset.
  EXPECT_EQ(ComputeSunMoonTimes(&site, nullptr, &out), 1);
  EXPECT_EQ(out.moonSet, -1.0);
}
