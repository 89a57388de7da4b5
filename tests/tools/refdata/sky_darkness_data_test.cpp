// Sun and Moon geometry of the sky-darkness model with the built series files, against PyEphem
// (sky_darkness_reference.inc, made by make_sky_darkness_reference.py); and the satellite
// verdict that judges the sky darkness. Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdio>

#include "astro/coordinates.h"
#include "astro/satellite_position.h"
#include "engine/sky_darkness.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;

struct Reference {
  double jdUT, ra, dec, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt;
};
const Reference kReference[] = {
#include "sky_darkness_reference.inc"
};

using SkyDarknessData = SeriesFolderTest;

ObserverSite ReferenceSite() {
  ObserverSite site;
  InitObserverSite(&site, -8.5 * kDeg, 47.3 * kDeg, 500, 6, 0, "reference");
  return site;
}
// The reference altitudes are unrefracted; the model refracts below 10 deg.
double Refracted(double h) { return h < 10 * kDeg ? h + RefractionFromTrueAltitude(h) : h; }

}  // namespace

TEST_F(SkyDarknessData, SunMoonGeometryAgainstPyEphem) {
  const ObserverSite site = ReferenceSite();
  double worstSun = 0, worstMoon = 0, worstFraction = 0;
  for (const Reference& r : kReference) {
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, culmination;
    ComputeSunMoonGeometry(&site, r.jdUT, r.ra, r.dec, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep, &objectAlt,
                           &culmination);
    double sunErr = std::fmax(std::fabs(sunAlt - Refracted(r.sunAlt)), std::fabs(sunSep - r.sunSep));
    double moonErr = std::fmax(std::fabs(moonAlt - Refracted(r.moonAlt)), std::fabs(moonSep - r.moonSep));
    EXPECT_LT(sunErr, 5 * kArcsec) << r.jdUT;
    EXPECT_LT(moonErr, 15 * kArcsec) << r.jdUT;
    // libastro takes the phase from the elongation with a small empirical term; 0.003 covers it.
    EXPECT_NEAR(moonFraction, r.moonFraction, 0.003) << r.jdUT;
    EXPECT_NEAR(objectAlt, Refracted(r.objectAlt), 2 * kArcsec) << r.jdUT;
    double c = kPi / 2 - site.latitude + r.dec;
    EXPECT_NEAR(culmination, (c > kPi / 2 ? kPi - c : c) / (kPi / 2), 1e-12);
    worstSun = std::fmax(worstSun, sunErr);
    worstMoon = std::fmax(worstMoon, moonErr);
    worstFraction = std::fmax(worstFraction, std::fabs(moonFraction - r.moonFraction));

    // With no object the separations are the zenith distances and the object is not written.
    double untouched = 123.0;
    ComputeSunMoonGeometry(&site, r.jdUT, 0, kNoObject, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep, &untouched,
                           nullptr);
    EXPECT_DOUBLE_EQ(sunSep, kPi / 2 - sunAlt);
    EXPECT_DOUBLE_EQ(moonSep, kPi / 2 - moonAlt);
    EXPECT_EQ(untouched, 123.0);
  }
  std::printf("worst Sun %.2f\", Moon %.2f\", Moon fraction %.5f\n", worstSun / kArcsec, worstMoon / kArcsec,
              worstFraction);
}

TEST_F(SkyDarknessData, SatelliteVerdictJudgesTheSky) {
  const ObserverSite site = ReferenceSite();
  int night = 0, day = 0;
  for (const Reference& r : kReference) {
    // A bright satellite 60 deg up at the reference place's hour angle is seen in a dark sky and
    // not in daylight; the verdict writes the sky's packed darkness code.
    bool dark = r.sunAlt < -20 * kDeg && r.moonAlt < -5 * kDeg;
    bool daylight = r.sunAlt > 5 * kDeg;
    if (!dark && !daylight) continue;
    int16_t code = 0;
    int32_t verdict = SatelliteVisibilityVerdict(&site, r.jdUT, r.ra, r.dec, 60 * kDeg, 2.0, 1, &code);
    EXPECT_EQ(verdict, dark ? 1 : 0) << r.jdUT;
    EXPECT_EQ((uint16_t)code >> 8, dark ? 255 : 0) << r.jdUT;
    (dark ? night : day)++;
  }
  EXPECT_GT(night, 0);
  EXPECT_GT(day, 0);
}
