// Positions of the user's own minor planets and comets through their stores, with the built
// series files (the Sun): a minor planet with two element sets against PyEphem with the same
// stored elements (user_orbits_reference.inc, made by make_user_orbits_reference.py), the set
// chosen by epoch, the scan's answer, and a comet's default coma and missing magnitude.
#include "series_folder_fixture.h"
#include "support/test_support.h"

#include <cmath>
#include <cstring>

#include "astro/numeric.h"
#include "store/user_comets.h"
#include "store/user_minor_planets.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;

struct Reference {
  double epochJD, m, a, e, incl, node, peri, h, g, jdTT;
  double ra, dec, delta, r, elongation, magnitude;
};
const Reference kReference[] = {
#include "user_orbits_reference.inc"
};

double Centuries(double jd) { return (jd - 2451545.0) / 36525; }

class UserOrbitsData : public SeriesFolderTest {
 protected:
  void SetUp() override {
    SeriesFolderTest::SetUp();
    if (IsSkipped()) return;
    dir_.Mkdir("user");
  }
  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_{dir_.path()};
};

}  // namespace

TEST_F(UserOrbitsData, MinorPlanetAgreesWithPyEphemAndPicksTheNearestEpoch) {
  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  // The reference's two sets (rows 0 and 2), stored as an import would: by mean anomaly at the epoch.
  for (int row : {0, 2}) {
    const Reference& c = kReference[row];
    UserMinorPlanetRecord r;
    memset(&r, 0, sizeof r);
    ASSERT_EQ(PackUserMinorPlanet(&r, 10, "Hygiea", 0, Centuries(c.epochJD), c.m, 0, c.a, 0, c.e, c.peri, c.node,
                                  c.incl, c.h, c.g, "test"),
              1);
    ASSERT_EQ(StoreUserMinorPlanet(f, &r, &count), kUserMinorPlanetAppended);
  }
  int32_t highest = 0;
  ASSERT_EQ(AssignUserMinorPlanetPids(f, count, &highest), 1);
  for (const Reference& c : kReference) {
    const AstroTime t = DynamicalInstant(c.jdTT);
    OrbitalElements work;
    double ra, dec, r, delta, elongation, magnitude, epoch;
    int32_t hint = 0;
    char name[33];
    ASSERT_EQ(UserMinorPlanetPosition(f, &t, highest, name, &ra, &dec, &r, &delta, &elongation, &magnitude, &epoch,
                                      &work, &hint),
              1);
    EXPECT_STREQ(name, "Hygiea");
    EXPECT_EQ(hint, 1);
    EXPECT_NEAR(epoch, Centuries(c.epochJD), 1e-12) << c.jdTT;
    const double sep = AngularSeparation(ra, dec, c.ra * kDeg, c.dec * kDeg) / kArcsec;
    EXPECT_LT(sep, 1.0) << "JD " << c.jdTT << ": want RA " << c.ra << " Dec " << c.dec << ", got RA " << ra / kDeg
                        << " Dec " << dec / kDeg;
    EXPECT_NEAR(delta, c.delta, 2e-6 * c.delta) << c.jdTT;
    EXPECT_NEAR(r, c.r, 2e-6 * c.r) << c.jdTT;
    EXPECT_NEAR(elongation / kDeg, c.elongation, 1e-3) << c.jdTT;
    EXPECT_NEAR(magnitude, c.magnitude, 0.006) << c.jdTT;  // PyEphem rounds to 0.01
  }
  // Halfway between the two epochs the set stored first, the later epoch, is taken.
  const AstroTime middle = DynamicalInstant((kReference[0].epochJD + kReference[2].epochJD) / 2);
  OrbitalElements work;
  double ra, dec, r, delta, elongation, magnitude, epoch;
  ASSERT_EQ(UserMinorPlanetPosition(f, &middle, highest, nullptr, &ra, &dec, &r, &delta, &elongation, &magnitude,
                                    &epoch, &work, nullptr),
            1);
  EXPECT_EQ(epoch, Centuries(kReference[2].epochJD));
  // A stale hint fails rather than answering for another record.
  int32_t stale = 2;
  EXPECT_EQ(UserMinorPlanetPosition(f, &middle, highest + 1, nullptr, &ra, &dec, &r, &delta, &elongation, &magnitude,
                                    &epoch, &work, &stale),
            0);
  fclose(f);

  // The scan answers the same object at the same place; a faint limit above its brightest
  // magnitude at perihelic opposition rejects it before any position.
  const AstroTime t = DynamicalInstant(kReference[1].jdTT);
  UserMinorPlanetScan* scan =
      CreateMinorPlanetScan(nullptr, &t, kUserMinorPlanetPath, 0, 0, 0, -99, 99, 0, 0, 0, 0, 0, 0, 0, 0x0002, nullptr);
  ASSERT_NE(scan, nullptr);
  double sra, sdec, sdelta, smag;
  EXPECT_EQ(NextUserMinorPlanetMatch(scan, &sra, &sdec, &sdelta, &smag, nullptr), highest);
  EXPECT_LT(AngularSeparation(sra, sdec, kReference[1].ra * kDeg, kReference[1].dec * kDeg) / kArcsec, 1.0);
  EXPECT_EQ(NextUserMinorPlanetMatch(scan, &sra, &sdec, &sdelta, &smag, nullptr), 0);
  FreeMinorPlanetScan(scan);
  scan =
      CreateMinorPlanetScan(nullptr, &t, kUserMinorPlanetPath, 0, 0, 0, -99, 5, 0, 0, 0, 0, 0, 0, 0, 0x0002, nullptr);
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(NextUserMinorPlanetMatch(scan, &sra, &sdec, &sdelta, &smag, nullptr), 0);
  FreeMinorPlanetScan(scan);
}

TEST_F(UserOrbitsData, CometComaTailAndMissingMagnitude) {
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  // Encke with Meeus's elements, coma not given and no magnitude parameters.
  UserCometRecord c;
  const double tp = Centuries(2448193.04502);
  ASSERT_EQ(PackUserComet(&c, 2, 'P', "Encke", "2P", tp, tp, 0, 0, 2.2091404, 0, 0.8502196, 186.23352, 334.75006,
                          11.94524, 0, 0, 0, ""),
            1);
  EXPECT_EQ(+c.coma, 0);
  ASSERT_EQ(StoreUserComet(f, &c, 0), kUserCometInserted);
  const AstroTime t = DynamicalInstant(2448170.5);
  OrbitalElements work;
  double ra, dec, r, delta, elongation, magnitude, coma, tail, angle, epoch;
  int32_t hint = 0;
  char display[kCometDisplaySize];
  ASSERT_EQ(UserCometPosition(f, &t, c.pid, display, &ra, &dec, &r, &delta, &elongation, &magnitude, &coma, &tail,
                              &angle, &epoch, &work, &hint),
            1);
  EXPECT_STREQ(display, "2P/Encke");
  // Meeus example 33.b, to the arcsecond; the coma is 0.002 AU seen from Delta.
  EXPECT_LT(AngularSeparation(ra, dec, 158.558965 * kDeg, 19.158496 * kDeg) / kArcsec, 1.0);
  EXPECT_NEAR(coma, 0.002 / delta, 1e-12);
  EXPECT_GT(tail, 0.0);
  fclose(f);

  UserCometScan* scan = CreateCometScan(nullptr, &t, kUserCometPath, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(scan, nullptr);
  double sra, sdec, sdelta, smag;
  EXPECT_EQ(NextUserCometMatch(scan, display, &sra, &sdec, &sdelta, &smag, nullptr), +c.pid);
  EXPECT_DOUBLE_EQ(smag, 99.9);
  EXPECT_NEAR(sdelta, delta, 1e-12);
  EXPECT_EQ(NextUserCometMatch(scan, display, &sra, &sdec, &sdelta, &smag, nullptr), 0);
  FreeCometScan(scan);
}
