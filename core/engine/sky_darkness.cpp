// sky_darkness.cpp: sky darkness from the Sun and Moon, altitude fractions and the visibility
// limits of a magnitude.
#include "engine/sky_darkness.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_positions.h"
#include "astro/series_files.h"

namespace {
// Radian constants; ten degrees is the altitude below which refraction is added.
const double kPi = 3.141592653589793;
const double kDeg = kPi / 180.0;
const double kTenDegrees = 0.17453292519943295;
}  // namespace

// The fraction is measured from the dip. With a dip of 0, an altitude of pi/4 gives 0.5, and 100
// deg folds to 80 deg.
double ComputeAltitudeFraction(const ObserverSite* site, double h) {
  double dip = site->horizonDip;
  if (h <= dip) return -1.0;
  if (h > kPi / 2) h = kPi - h;
  return (h - dip) / (kPi / 2 - dip);
}

// The altitude limit rises by 7/8 deg per magnitude and is clamped to 0 for m <= -4 and to 10 deg
// from about m = 7.4. The darkness curve meets its end values: m = -10 gives 0, m = 0 gives about
// 0.138, and m = 8 gives about 0.599, just under the 0.6 cap.
void GetMagnitudeVisibilityLimits(double m, double* minAltitude, double* minDarkness) {
  double degrees = (m + 4.0) * 7.0 / 8.0;
  if (degrees < 0.0) degrees = 0.0;
  if (degrees > 10.0) degrees = 10.0;
  *minAltitude = degrees / 90.0;
  if (m < -10.0)
    *minDarkness = 0.0;
  else if (m > 8.0)
    *minDarkness = 0.6;
  else
    *minDarkness = 0.000436 * pow(m + 10.0, 2.5);
}

// The hour angle uses local apparent sidereal time, so t must already carry it.
double ComputeRefractedAltitude(const ObserverSite* site, const AstroTime* t, double ra, double dec) {
  double h = ComputeAltitude(site, HourAngle(t, ra, kLocalApparentSidereal), dec);
  if (h < kTenDegrees) h += RefractionFromTrueAltitude(h);
  return h;
}

namespace {

// The Sun and Moon of one instant at one site, which every object's darkness at that instant
// shares.
struct SunMoonAt {
  AstroTime t;
  double sunRa, sunDec, sunAltitude;
  bool moon;
  double moonRa, moonDec, moonAltitude, moonFraction;
};

// Sidereal time is computed before any altitude because ComputeRefractedAltitude reads it from t.
void ComputeSunMoonAt(const ObserverSite* site, double jdUt, SunMoonAt* out) {
  AstroTime& t = out->t;
  t = {};
  t.julianDay = jdUt;
  JulianDayToTime(site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(site, &t);
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &t);
  BodyEphemeris sun = {};
  sun.type = kBodySun;
  ComputeBodyPosition(&t, earth, &sun);
  ComputeApparentTopocentric(site, &t, &sun);
  out->sunRa = sun.apparentRa;
  out->sunDec = sun.apparentDec;
  out->sunAltitude = ComputeRefractedAltitude(site, &t, sun.apparentRa, sun.apparentDec);
  BodyEphemeris moon = {};
  moon.type = kBodyMoon;
  // Without lunar tables the moon fields are left unset; readers check this flag first.
  out->moon = ComputeBodyPosition(&t, earth, &moon) != 0;
  if (out->moon) {
    ComputeApparentTopocentric(site, &t, &moon);
    out->moonRa = moon.apparentRa;
    out->moonDec = moon.apparentDec;
    out->moonAltitude = ComputeRefractedAltitude(site, &t, moon.apparentRa, moon.apparentDec);
    // Only the illuminated fraction is taken from the physical ephemeris.
    ComputePhysicalEphemeris(&t, &moon, earth);
    out->moonFraction = moon.illuminatedFraction;
  }
}

// The instants recently asked for, per thread: a list's objects over one night are scored at
// the same instants again and again (their best times fall on the same refinement grid). An
// entry is reused only for the bit-identical instant, site and loaded tables, so it holds
// exactly what the computation would give.
struct SunMoonMemo {
  bool used;
  int generation;
  double jdUt;
  ObserverSite site;
  SunMoonAt values;
};
constexpr int kSunMoonMemoSize = 128;

// The top 7 bits of the mixed Julian-day bits choose one of the 128 slots. A different instant or
// site landing in the same slot overwrites it. The returned pointer stays valid only until that
// slot is refilled on this thread.
const SunMoonAt* RecentSunMoon(const ObserverSite* site, double jdUt) {
  static thread_local SunMoonMemo memo[kSunMoonMemoSize];
  uint64_t bits;
  std::memcpy(&bits, &jdUt, sizeof bits);
  bits ^= bits >> 29;
  bits *= 0x9E3779B97F4A7C15ull;
  SunMoonMemo& m = memo[bits >> 57];
  // Entries made under an older ephemeris generation are recomputed. Matching compares bytes, so
  // instants or sites equal in value but not in bits also miss.
  const int generation = EphemerisDataGeneration();
  if (!m.used || m.generation != generation || std::memcmp(&m.jdUt, &jdUt, sizeof jdUt) != 0 ||
      std::memcmp(&m.site, site, sizeof *site) != 0) {
    ComputeSunMoonAt(site, jdUt, &m.values);
    m.used = true;
    m.generation = generation;
    m.jdUt = jdUt;
    m.site = *site;
  }
  return &m.values;
}

}  // namespace

void ComputeSunMoonGeometry(const ObserverSite* site, double jdUt, double ra, double dec, double* sunAltitude,
                            double* sunSeparation, double* moonAltitude, double* moonFraction, double* moonSeparation,
                            double* objectAltitude, double* culmination) {
  // The reference is used before any later lookup could overwrite its slot.
  const SunMoonAt& at = *RecentSunMoon(site, jdUt);
  bool object = dec < kNoObject;
  if (culmination) {
    // Meridian altitude folded past the zenith. At latitude 50 deg, dec 20 deg gives 60 deg
    // (0.667); dec 60 deg gives 100 deg, folded to 80 deg.
    double c = kPi / 2 - site->latitude + dec;
    if (c > kPi / 2) c = kPi - c;
    *culmination = c * 2.0 / kPi;
  }
  *sunAltitude = at.sunAltitude;
  *sunSeparation = object ? AngularSeparation(at.sunRa, at.sunDec, ra, dec) : kPi / 2 - *sunAltitude;
  if (at.moon) {
    *moonAltitude = at.moonAltitude;
    *moonFraction = at.moonFraction;
    *moonSeparation = object ? AngularSeparation(at.moonRa, at.moonDec, ra, dec) : kPi / 2 - *moonAltitude;
  } else {
    // No lunar tables: a Moon that adds no light.
    *moonAltitude = -kPi / 2;
    *moonFraction = 0.0;
    *moonSeparation = kPi;
  }
  // With no object, *objectAltitude keeps whatever the caller put there.
  if (object) *objectAltitude = ComputeRefractedAltitude(site, &at.t, ra, dec);
}

int32_t ComputeSkyDarkness(const ObserverSite* site, double sunAltitude, double sunSeparation, double moonAltitude,
                           double moonFraction, double moonSeparation, double objectAltitude, double* darkness,
                           double* altitudeFraction) {
  double f = ComputeAltitudeFraction(site, objectAltitude);
  int32_t altitudeLevel = 0;
  // Level 0 at or below the dip. f = 0.5 gives 128, and f = 1 gives 256, which is capped at 255.
  if (f > -1.0) {
    altitudeLevel = (int32_t)(f * 256.0);
    if (altitudeLevel > 255) altitudeLevel = 255;
  }
  *altitudeFraction = f;

  // Twilight ramps from -18 deg to +0.5 deg (inclusive: +0.5 deg still gets 18.5/19).
  double twilight = 0.0, sunFactor = 1.0;
  // With the Sun at -8.5 deg, twilight is 9.5/19 = 0.5. The Sun's separation weakens its light
  // only inside the ramp; above +0.5 deg the factor stays 1.
  if (sunAltitude < -0.3141592653589793) {
    twilight = 0.0;
  } else if (sunAltitude > 0.008726646259971648) {
    twilight = 1.0;
  } else {
    twilight = (sunAltitude + 18.0 * kDeg) / (19.0 * kDeg);
    sunFactor = 1.0 - sunSeparation / (2.0 * kPi);
  }

  double moonTerm;
  // The ramp is continuous: 0 at -4 deg, 0.75 at 1 deg, 1 at 45 deg.
  if (moonAltitude > 45.0 * kDeg)
    moonTerm = 1.0;
  else if (moonAltitude >= 1.0 * kDeg)
    moonTerm = 0.75 + 0.25 * (moonAltitude - 1.0 * kDeg) / (44.0 * kDeg);
  else if (moonAltitude >= -4.0 * kDeg)
    moonTerm = 0.75 * (moonAltitude + 4.0 * kDeg) / (5.0 * kDeg);
  else
    moonTerm = 0.0;
  double moonFactor = 1.0;
  // An object at or below the dip (f <= 0, including -1) takes a fixed factor of 0.875 instead of
  // one from its separation.
  if (moonTerm > 0.0) moonFactor = f > 0.0 ? 1.0 - moonSeparation / (2.0 * kPi) : 0.875;

  // A full Moon at 45 deg, pi/2 from the object, under a dark Sun adds 0.75 x 0.6 = 0.45, so
  // darkness is 0.55.
  double brightness = twilight * sunFactor + moonTerm * moonFactor * moonFraction * 0.6;
  if (brightness > 1.0) brightness = 1.0;
  double d = 1.0 - brightness;
  *darkness = d;
  // A darkness of 0.55 gives level round(140.25) = 140, which is shifted into the high byte.
  int32_t darknessLevel = (int32_t)std::round(d * 255.0);
  return darknessLevel * 256 + altitudeLevel;
}
