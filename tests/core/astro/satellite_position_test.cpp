// Satellite look angles against skyfield (satellite_reference.h, made by
// satellite_reference.py), and the magnitude, verdict and degenerate-orbit cases.
#include "astro/satellite_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/satellite_magnitude.h"
#include "astro/satellite_passes.h"
#include "astro/tle.h"
#include "satellite_reference.h"

namespace {
const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

ObserverSite ReferenceSite() {
  ObserverSite site;
  InitObserverSite(&site, -kReferenceSite[1] * kDeg, kReferenceSite[0] * kDeg, kReferenceSite[2], 6, -5, "ref");
  return site;
}
AstroTime InstantAt(const ObserverSite* site, double jd) {
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(site, &t);
  return t;
}
SatelliteRecord Record(const char* l1, const char* l2, float standardMagnitude) {
  SatelliteRecord rec = {};
  TleElements el;
  EXPECT_GE(ParseTwoLineElements(l1, l2, &el), 0);
  rec.elements = el;
  rec.standardMagnitude = standardMagnitude;
  return rec;
}
}  // namespace

TEST(SatellitePosition, LookAnglesAgreeWithSkyfield) {
  const ObserverSite site = ReferenceSite();
  double worstAngle = 0, worstRange = 0;
  int above = 0;
  for (const SatelliteLookRow& row : kReferenceLooks) {
    SatelliteRecord rec = Record(kReferenceTle[row.sat][0], kReferenceTle[row.sat][1], 4.0f);
    AstroTime t = InstantAt(&site, row.jdUt);
    double ra, dec, alt, az, range, mag;
    int32_t lit;
    int16_t code = 0x1234;
    int32_t verdict = ComputeEarthSatellite(&site, &rec, &t, &ra, &dec, &alt, &az, &range, &mag, &lit, &code);
    double place = AngularSeparation(ra, dec, row.ra, row.dec);
    // Compare (azimuth, altitude) as a place on the sky so that azimuths near the zenith count
    // for what they move the satellite.
    double look = AngularSeparation(az, alt, row.azimuth, row.altitude);
    EXPECT_LT(place, 5e-6) << "RA/Dec, sat " << row.sat << " jd " << row.jdUt;
    EXPECT_LT(look, 5e-6) << "alt/az, sat " << row.sat << " jd " << row.jdUt;
    EXPECT_NEAR(range, row.rangeKm, 0.01) << row.jdUt;
    EXPECT_EQ(verdict, row.altitude >= kSatelliteMinAltitude ? 1 : 0) << row.jdUt;
    EXPECT_EQ(code, 0x1234);
    worstAngle = std::fmax(worstAngle, std::fmax(place, look));
    worstRange = std::fmax(worstRange, std::fabs(range - row.rangeKm));
    above += row.altitude > 0;
  }
  EXPECT_GE(above, 3);
  std::printf("worst angle %.2f arcsec, worst range %.4f km over %zu looks\n", worstAngle / kDeg * 3600, worstRange,
              sizeof kReferenceLooks / sizeof kReferenceLooks[0]);
}

TEST(SatellitePosition, UnknownMagnitudeAndDegenerateOrbit) {
  const ObserverSite site = ReferenceSite();
  AstroTime t = InstantAt(&site, kReferenceLooks[0].jdUt);
  SatelliteRecord rec = Record(kReferenceTle[0][0], kReferenceTle[0][1], 95.0f);
  double ra, dec, alt, az, range, mag;
  int32_t lit;
  int16_t code = 0;
  ComputeEarthSatellite(&site, &rec, &t, &ra, &dec, &alt, &az, &range, &mag, &lit, &code);
  EXPECT_DOUBLE_EQ(mag, 99.9);
  // Sets that give no position: a broken orbit, and one that has come down (28872, below one
  // Earth radius 55 minutes after its epoch). No place is shown: -1, nothing above the horizon,
  // no magnitude.
  SatelliteRecord broken = Record("1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
                                  "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521", 4.0f);
  broken.elements.bstar = 10.0;
  SatelliteRecord decayed = Record("1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
                                   "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708", 4.0f);
  const struct {
    SatelliteRecord* rec;
    double minutes;
  } gone[] = {{&broken, 1e6}, {&decayed, 55.0}, {&decayed, 60.0}};
  for (const auto& g : gone) {
    t = InstantAt(&site, g.rec->elements.epoch + g.minutes / 1440);
    EXPECT_EQ(ComputeEarthSatellite(&site, g.rec, &t, &ra, &dec, &alt, &az, &range, &mag, &lit, &code), -1);
    EXPECT_EQ(alt, -kPi / 2);
    EXPECT_DOUBLE_EQ(mag, 99.9);
  }
  t = InstantAt(&site, decayed.elements.epoch + 50.0 / 1440);  // still up five minutes earlier
  EXPECT_GE(ComputeEarthSatellite(&site, &decayed, &t, &ra, &dec, &alt, &az, &range, &mag, &lit, &code), 0);

  // The pass searches see nothing of it either.
  t = InstantAt(&site, decayed.elements.epoch + 55.0 / 1440);
  PassSearchContext ctx;
  InitPassSearch(&ctx, &site, 99.0);
  SetPassSatellite(&ctx, &decayed);
  PassInstant at;
  EvaluatePassInstant(&ctx, t.julianDay, &at);
  EXPECT_EQ(at.verdict, 0);
  EXPECT_EQ(at.altitude, -kPi / 2);
  VisibleSatelliteEntry* entries = nullptr;
  EXPECT_EQ(FindVisibleSatellites(&site, &t, &decayed, 1, 99.0, &entries), 0);
  EXPECT_EQ(entries, nullptr);
}

TEST(SatelliteMagnitude, PhaseMagnitudeAtElongations) {
  const double sun[3] = {1, 0, 0};  // AU
  const double observer[3] = {0, 0, 0};
  struct Case {
    double satX, satY, range;
    double want;
    const char* what;
  } cases[] = {
      {-1000, 0, 1000, 4.0 - 15.75 + 5 * std::log10(1000.0), "opposite the Sun, full"},
      {1000, 0, 1000, 20.0, "between observer and Sun"},
      {0, 1000, 1000, 4.0 + 0.0026, "half phase at 1000 km"},
  };
  for (const Case& c : cases) {
    double sat[3] = {c.satX, c.satY, 0};
    EXPECT_NEAR(SatellitePhaseMagnitude(4.0, sat, observer, c.range, sun, nullptr), c.want, 1e-3) << c.what;
  }
  // With an altitude the extinction is added; the satellite vector becomes observer-relative.
  const double moved[3] = {0, 0, 6378};
  double sat[3] = {0, 1000, 6378};
  double alt = 20 * kDeg;
  double m = SatellitePhaseMagnitude(4.0, sat, moved, 1000, sun, &alt);
  EXPECT_NEAR(sat[1], 1000, 1e-9);
  EXPECT_NEAR(sat[2], 0, 1e-9);
  EXPECT_NEAR(m, 4.0 + 0.0026 + ComputeExtinction(alt), 1e-3);
  // The diffuse sphere at full phase is the full-phase formula.
  double full[3] = {-1000, 0, 0};
  EXPECT_NEAR(SatelliteDiffuseSphereMagnitude(4.0, full, observer, 1000, sun),
              SatelliteDiffuseFullPhaseMagnitude(4.0, 1000), 1e-3);
  EXPECT_EQ(full[0], -1000);
}

TEST(SatelliteVisibility, VerdictAltitudeAndDarknessUnits) {
  const ObserverSite site = ReferenceSite();
  // Without the darkness test: 10 deg whatever the magnitude; the code is left alone.
  struct Case {
    double alt, mag;
    int32_t want;
  } plain[] = {{9.99 * kDeg, -5, 0}, {kSatelliteMinAltitude, 12, 1}, {60 * kDeg, 99.9, 1}};
  for (const Case& c : plain) {
    int16_t code = 77;
    EXPECT_EQ(SatelliteVisibilityVerdict(&site, 2456678.5, 0, 0, c.alt, c.mag, 0, &code), c.want) << c.alt;
    EXPECT_EQ(code, 77);
  }
  // With it: a magnitude-8 satellite needs 10 deg above the dip, measured as a fraction of the
  // arc to the zenith; 9 deg (0.157 rad, more than the 0.111 fraction) must not pass.
  int16_t code = 77;
  EXPECT_EQ(SatelliteVisibilityVerdict(&site, 2456678.5, 0, 0, 9 * kDeg, 8.0, 1, &code), 0);
  EXPECT_EQ(code, 77);
}

TEST(SatelliteVectors, Helpers) {
  const double a[3] = {1, 2, 3}, b[3] = {-2, 0.5, 4};
  double c[3];
  CrossProduct(a, b, c);
  EXPECT_NEAR(DotProduct(c, a), 0, 1e-12);
  EXPECT_NEAR(DotProduct(c, b), 0, 1e-12);
  EXPECT_NEAR(c[0], 2 * 4 - 3 * 0.5, 1e-12);
  double v[4] = {3, 4, 12, 0};
  StoreVectorLength(v);
  EXPECT_EQ(v[3], 13);
  EXPECT_EQ(DotProduct4(v, v), 169);
  NormalizeVector(v);
  EXPECT_NEAR(VectorLength(v), 1, 1e-15);
  double zero[3] = {0, 0, 0};
  NormalizeVector(zero);
  EXPECT_EQ(zero[0], 0);
  EXPECT_EQ(PositiveModulo(-7.5, 2), 0.5);
  EXPECT_EQ(PositiveModulo(7.5, 2), 1.5);
  EXPECT_EQ(Square(-3), 9);
}
