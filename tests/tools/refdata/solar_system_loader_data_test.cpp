// Loading the Sun, Moon, planets and the planets' moons with the built series files: the two
// spellings of a moon number, the parallax in the Moon's astrometric place, moons a body does
// not have, and a load without a site. Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>

#include "astro/numeric.h"
#include "astro/precession.h"
#include "catalog/object_loader.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr double kArcmin = kDeg / 60.0;

using SolarSystemLoaderData = SeriesFolderTest;

ObjectRecord Body(int32_t id, uint8_t subKind) {
  ObjectRecord rec;
  InitObjectRecord(&rec);
  rec.source = kSourceSolarSystem;
  rec.id = id;
  rec.subKind = subKind;
  return rec;
}

AstroTime Evening(const ObserverSite& site, int month, int day, double hours) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, 2026, hours, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  return t;
}

}  // namespace

TEST_F(SolarSystemLoaderData, MoonsBodiesAndParallax) {
  ObserverSite site;
  InitObserverSite(&site, -10 * kDeg, 50 * kDeg, 0, 6, 1, "bodies");
  const AstroTime t = Evening(site, 3, 10, 21.0);

  // Ganymede as moon 3 and as moon 103 of Jupiter: one place, next to the planet.
  ObjectRecord jupiter = Body(5, 0), moon3 = Body(5, 3), moon103 = Body(5, 103);
  ASSERT_EQ(LoadObjectById(&jupiter, 0.0, &site, &t), 1);
  ASSERT_EQ(LoadObjectById(&moon3, 0.0, &site, &t), 1);
  ASSERT_EQ(LoadObjectById(&moon103, 0.0, &site, &t), 1);
  EXPECT_EQ(+moon3.apparentRa, +moon103.apparentRa);
  EXPECT_EQ(+moon3.apparentDec, +moon103.apparentDec);
  EXPECT_EQ(+moon3.astrometricRa, +moon103.astrometricRa);
  EXPECT_EQ(+moon3.id, 5);
  const double offset = AngularSeparation(jupiter.apparentRa, jupiter.apparentDec, moon3.apparentRa, moon3.apparentDec);
  EXPECT_GT(offset, 0.0);
  EXPECT_LT(offset, 12 * kArcmin);  // Ganymede strays at most about 8' from Jupiter
  EXPECT_LT(+moon3.magnitude, 6.0f);
  EXPECT_GT(+moon3.magnitude, 4.0f);
  EXPECT_EQ(+moon3.magnitude2, 99.9f);
  EXPECT_NE(+moon3.altitude, -1.0);
  EXPECT_EQ(+moon3.typeMask, kTypeSolarSystem);

  // Moons a body does not have.
  ObjectRecord venus1 = Body(2, 1), mars3 = Body(4, 3), jupiter9 = Body(5, 109);
  EXPECT_EQ(LoadObjectById(&venus1, 0.0, &site, &t), 0);
  EXPECT_EQ(LoadObjectById(&mars3, 0.0, &site, &t), 0);
  EXPECT_EQ(LoadObjectById(&jupiter9, 0.0, &site, &t), 0);

  // The Moon low in the sky: its J2000 place for the site carries the full parallax, so
  // brought to the date it lies on the apparent topocentric place (less nutation and
  // aberration), nearly a degree from the geocentric mean place.
  for (double hours : {19.0, 21.0, 23.0, 25.0}) {
    const AstroTime when = Evening(site, 3, 26, hours);
    ObjectRecord moon = Body(10, 0);
    ASSERT_EQ(LoadObjectById(&moon, 0.0, &site, &when), 1);
    if (moon.altitude < 0.0 || moon.altitude > 20 * kDeg) continue;
    double ra = moon.astrometricRa, dec = moon.astrometricDec;
    PrecessionFrame frame;
    InitPrecessionFrame(&frame, 0.0, when.centuriesUT, kFrameFK5, kFrameFK5);
    PrecessPosition(&frame, &ra, &dec, 0.0, 0.0, 0);
    EXPECT_LT(AngularSeparation(ra, dec, moon.apparentRa, moon.apparentDec), 1 * kArcmin);
    EXPECT_GT(AngularSeparation(ra, dec, moon.ra2000, moon.dec2000), 40 * kArcmin);
    EXPECT_GT(+moon.displaySize, 29 * kArcmin);
    EXPECT_LT(+moon.displaySize, 34 * kArcmin);
  }

  // Without a site the apparent place is the mean place of date and nothing is placed.
  ObjectRecord sun = Body(0, 0);
  ASSERT_EQ(LoadObjectById(&sun, 0.0, nullptr, &t), 1);
  EXPECT_EQ(+sun.apparentRa, +sun.ra2000);
  EXPECT_EQ(+sun.altitude, -1.0);
  EXPECT_EQ(+sun.riseTime, -1.0f);
  EXPECT_GT(+sun.majorSize, 31 * kArcmin);
}
