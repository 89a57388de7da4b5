// Precession, proper motion, FK4/FK5, nutation and aberration: catalogue place to apparent
// place and back.
#include "astro/precession.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/numeric.h"
#include "nutation_fixture.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kArcsec = kPi / 648000.0;
constexpr double kDeg = kPi / 180.0;

class Precession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadNutationFixture(dir_)); }
  void TearDown() override { FreeNutationSeries(); }
  // An instant at a TT Julian day (Delta T given, so T(TT) is the one the reference used).
  static AstroTime AtTT(double jdTT) {
    AstroTime t{};
    t.julianDay = jdTT - 69.0 / 86400.0;
    JulianDayToTime(nullptr, &t);
    ComputeDynamicalTime(&t, 69.0);
    return t;
  }
  kvtest::TempDir dir_;
};
}  // namespace

TEST_F(Precession, CatalogueToMeanAndApparentPlaceAgreeWithErfa) {
  // J2000 place with proper motion -> mean place of date -> apparent place, against ERFA's
  // pmat76, nut80 and ab with the Earth's barycentric velocity: coordinates_reference.py.
  struct Case {
    const char* name;
    double ra, dec, pmRaSecPerYear, pmDecArcsecPerYear, jdTT;
    double meanRa, meanDec, appRa, appDec;
  } cases[] = {
      {"theta Persei 2028-11-13.19", 0.716456639834942, 0.859198829041611, 0.034250, -0.089500, 2462088.69,
       0.725135654852666, 0.861293493731037, 0.725358194550524, 0.861356088978662},
      {"Polaris 2025-06-01", 0.662431718168709, 1.557952642754943, 0.198770, -0.015200, 2460827.50, 0.807440306786518,
       1.559786875635545, 0.797069307652980, 1.559776524535762},
      {"Sigma Octantis 2010-01-01", 5.536101484186544, -1.552583816050336, 0.000000, 0.000000, 2455197.50,
       5.573164198048001, -1.551858685539867, 5.570775865019099, -1.551907913846621},
      {"Sirius 1990-03-15", 1.767794330183427, -0.291751273980833, -0.038470, -1.205300, 2447965.50, 1.765910700659430,
       -0.291508480850701, 1.765986673875500, -0.291542292553254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AstroTime t = AtTT(c.jdTT);
    PrecessionFrame f;
    ASSERT_EQ(InitPrecessionFrame(&f, 0.0, +t.centuriesTT, kFrameFK5, kFrameFK5), 1);
    double ra = c.ra, dec = c.dec;
    PrecessPosition(&f, &ra, &dec, c.pmRaSecPerYear * 15.0 * kArcsec, c.pmDecArcsecPerYear * kArcsec, 0);
    // IAU 1976 precession: a milliarcsecond.
    EXPECT_LT(AngularSeparation(ra, dec, c.meanRa, c.meanDec) / kArcsec, 0.001);
    const double meanRa = ra, meanDec = dec;
    MeanToApparentPlace(&t, &ra, &dec, kAberrationFull);
    // 63-term nutation, the Sun's longitude from a short series and heliocentric rather than
    // barycentric velocity: a few hundredths of an arcsecond.
    EXPECT_LT(AngularSeparation(ra, dec, c.appRa, c.appDec) / kArcsec, 0.05);
    EXPECT_GE(ra, 0.0);
    EXPECT_LT(ra, 2 * kPi);
    ApparentToMeanPlace(&t, &ra, &dec, kAberrationFull);
    EXPECT_LT(AngularSeparation(ra, dec, meanRa, meanDec) / kArcsec, 1e-6);
  }
}

TEST_F(Precession, ApparentToMeanReturnsTheStartEverywhere) {
  AstroTime t = AtTT(2460500.5);
  const double decs[] = {0.0, 0.5, -1.2, 1.5399, 1.5401, 1.5705, -1.5707963, kPi / 2};
  for (int mode = 0; mode <= 1; ++mode)
    for (double dec0 : decs)
      for (double ra0 : {0.0, 1.0, 3.0, 6.0}) {
        double ra = ra0, dec = dec0;
        MeanToApparentPlace(&t, &ra, &dec, mode);
        double moved = AngularSeparation(ra, dec, ra0, dec0) / kArcsec;
        EXPECT_GT(moved, 1.0) << dec0;   // nutation and aberration do move it,
        EXPECT_LT(moved, 60.0) << dec0;  // by tens of arcseconds, also at the pole
        ApparentToMeanPlace(&t, &ra, &dec, mode);
        EXPECT_LT(AngularSeparation(ra, dec, ra0, dec0) / kArcsec, 1e-6) << ra0 << " " << dec0;
      }
}

TEST_F(Precession, FramesEpochsAndFk4) {
  PrecessionFrame f;
  EXPECT_EQ(InitPrecessionFrame(nullptr, 0, 1, 1, 1), 0);
  EXPECT_EQ(PrecessPosition(nullptr, nullptr, nullptr, 0, 0, 0), 0);
  // Equal epochs: nothing changes, not even by proper motion.
  ASSERT_EQ(InitPrecessionFrame(&f, 0.3, 0.3, kFrameFK5, kFrameFK5), 1);
  double ra = 1.0, dec = 0.5;
  EXPECT_EQ(PrecessPosition(&f, &ra, &dec, 1e-6, 1e-6, 0), 1);
  EXPECT_EQ(ra, 1.0);
  EXPECT_EQ(dec, 0.5);
  // RA 0, Dec 0 from J2000 to T = 0.5 moves by about zeta + z.
  InitPrecessionFrame(&f, 0.0, 0.5, kFrameFK5, kFrameFK5);
  ra = dec = 0.0;
  PrecessPosition(&f, &ra, &dec, 0, 0, 0);
  EXPECT_NEAR(ra, f.zeta + f.z, 1e-7);
  // ERFA prec76(J2000, J2050): zeta, z, theta.
  EXPECT_NEAR(f.zeta, 5.5908072284931234e-03, 1e-12);
  EXPECT_NEAR(f.z, 5.5917682534425885e-03, 1e-12);
  EXPECT_NEAR(std::atan2(f.sinTheta, f.cosTheta), 4.85804426167882e-03, 1e-12);
  // The pole precesses without failure, and round trips come back.
  ra = 2.0;
  dec = kPi / 2;
  PrecessPosition(&f, &ra, &dec, 0, 0, 0);
  EXPECT_FALSE(std::isnan(ra) || std::isnan(dec));
  EXPECT_NEAR(dec, kPi / 2 - 4.85804426167882e-03, 1e-9);
  PrecessionFrame back;
  InitPrecessionFrame(&back, 0.5, 0.0, kFrameFK5, kFrameFK5);
  ra = 4.0;
  dec = -1.0;
  PrecessPosition(&f, &ra, &dec, 0, 0, 0);
  PrecessPosition(&back, &ra, &dec, 0, 0, 0);
  EXPECT_LT(AngularSeparation(ra, dec, 4.0, -1.0), 1e-11);

  EXPECT_NEAR(FK4EquinoxCorrection(-0.5) / kArcsec, 0.525, 1e-12);
  // E-terms removed and added back.
  ra = 1.0;
  dec = 0.3;
  ApplyETerms(1, &ra, &dec);
  EXPECT_GT(AngularSeparation(ra, dec, 1.0, 0.3) / kArcsec, 0.2);
  ApplyETerms(2, &ra, &dec);
  EXPECT_LT(AngularSeparation(ra, dec, 1.0, 0.3) / kArcsec, 1e-5);
  ra = 0.0;
  dec = kPi / 2;
  ApplyETerms(1, &ra, &dec);  // at the pole: no infinite RA term
  EXPECT_EQ(ra, 0.0);

  // FK5 J2000 -> FK4 B1950 -> FK5 J2000: the way there uses the IAU 1976 angles and the way
  // back Newcomb's, which differ by a few tenths of an arcsecond over 50 years.
  PrecessionFrame to4, to5;
  InitPrecessionFrame(&to4, 0.0, kEpochB1950, kFrameFK5, kFrameFK4);
  InitPrecessionFrame(&to5, kEpochB1950, 0.0, kFrameFK4, kFrameFK5);
  ra = 5.0;
  dec = 0.7;
  PrecessPosition(&to4, &ra, &dec, 0, 0, 0);
  // ERFA fk524 of (5.0, 0.7) without motion: B1950 place.
  EXPECT_LT(AngularSeparation(ra, dec, 4.992739482742696, 0.6986385472290674) / kArcsec, 1.0);
  PrecessPosition(&to5, &ra, &dec, 0, 0, 0);
  EXPECT_LT(AngularSeparation(ra, dec, 5.0, 0.7) / kArcsec, 0.5);

  // Proper motion alone, over a tropical interval for FK4.
  InitProperMotionInterval(&f, 0.0, 1.0, kFrameFK4, kFrameFK4);
  ra = 6.28;
  dec = 0.0;
  ApplyProperMotion(&f, &ra, &dec, 1e-4, 2e-6);
  EXPECT_NEAR(ra, 6.28 + 100 * 1.0000213584301634 * 1e-4 - 2 * kPi, 1e-12);
  EXPECT_NEAR(dec, 200 * 1.0000213584301634 * 1e-6, 1e-15);
}

TEST_F(Precession, SunLongitudeAndAberrationSize) {
  // Meeus example 25.a, 1992 October 13.0 TD: true longitude 199.90988 degrees, e 0.016711668.
  AstroTime t = AtTT(2448908.5);
  double L, e;
  SunTrueLongitudeAndEccentricity(&t, &L, &e);
  EXPECT_NEAR(std::remainder(L / kDeg - 199.90988, 360.0), 0.0, 2e-5);
  EXPECT_NEAR(e, 0.016711668, 3e-8);
  // None at the apex of the Earth's motion (ecliptic longitude L - 90 degrees), the full
  // constant 90 degrees from it.
  double ra, dec;
  double apex = L - kPi / 2;
  double apexRa = std::atan2(std::sin(apex) * std::cos(t.obliquity), std::cos(apex));
  double apexDec = std::asin(std::sin(apex) * std::sin(t.obliquity));
  ra = apexRa;
  dec = apexDec;
  ApplyAberration(&t, &ra, &dec, 0, 1);
  EXPECT_LT(AngularSeparation(ra, dec, apexRa, apexDec) / kArcsec, 1e-6);
  // At the ecliptic pole, 90 degrees from the apex of the Earth's motion: the full constant.
  double ecPoleRa = 1.5 * kPi, ecPoleDec = kPi / 2 - t.obliquity;
  ra = ecPoleRa;
  dec = ecPoleDec;
  ApplyAberration(&t, &ra, &dec, 0, 1);
  EXPECT_NEAR(AngularSeparation(ra, dec, ecPoleRa, ecPoleDec) / kArcsec, 20.49552, 0.01);
}
