// body_position.cpp: geocentric places of the Sun, planets, Pluto and the Earth's shadow from
// the heliocentric series, with one light-time iteration; the Sun seen from a point; the radii
// of the Earth's shadow.
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/planet_positions.h"
#include "astro/precession.h"

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;
// Mean obliquity of J2000 (23.4392911 degrees), the frame of Pluto's theory.
const double kObliquityJ2000 = 0.40909280420293637;
// The Sun's semidiameter at 1 AU, 959.63".
const double kSunSemidiameter = 0.004652417528;

// Spherical form of a - b (a seen from b).
EclipticPosition Relative(const EclipticPosition& a, const EclipticPosition& b) {
  const double first[3] = {a.L, a.B, a.R}, second[3] = {b.L, b.B, b.R};
  double out[3];
  SubtractSphericalPositions(first, second, out);
  return {out[0], out[1], out[2]};
}

}  // namespace

EclipticPosition* ComputeEarthHeliocentric(EclipticPosition* out, const AstroTime* t) {
  return ComputeHeliocentric(kBodyEarth, t->centuriesTT, out);
}

EclipticPosition* ComputeSunFromEarth(EclipticPosition* out, const EclipticPosition* earth) {
  *out = Relative({0, 0, 0}, *earth);
  return out;
}

void ComputeEarthShadowRadii(double sunDistance, double moonDistance, double sunSemidiameter, double* umbra,
                             double* penumbra) {
  // Horizontal parallaxes (Earth's equatorial radius in AU over the distance); the factor
  // 1.02 enlarges the shadow for the atmosphere, 0.99834 flattens it to the Moon's path.
  const double pm = SafeAsin(0.00004263521265 / moonDistance);
  const double ps = SafeAsin(0.00004263521265 / sunDistance);
  *umbra = 1.02 * (0.99834 * pm + ps - sunSemidiameter);
  *penumbra = 1.02 * (0.99834 * pm + ps + sunSemidiameter);
}

int ComputeBodyPosition(const AstroTime* t, EclipticPosition earth, BodyEphemeris* body) {
  if (!t || !body || body->type < kBodySun || body->type > kBodyEarthShadow) return 0;
  const int32_t type = body->type;
  if (type == kBodyMoon) return ComputeMoonPosition(t, body);
  // The shadow needs the Moon's distance; nothing is written when it cannot be had.
  BodyEphemeris moon = {};
  if (type == kBodyEarthShadow && !ComputeMoonPosition(t, &moon)) return 0;

  const double tt = t->centuriesTT;
  body->name = GetBodyName(type);
  body->moonCount = 0;
  const bool atOrigin = type == kBodySun || type == kBodyEarthShadow;
  if (type == kBodyEarth) {
    ComputeHeliocentric(type, tt, &body->heliocentric);
    return 1;
  }
  // The place of the instant serves only to time the light: an estimate from the leading
  // terms; the whole series is evaluated once, at the light-time corrected instant.
  if (atOrigin)
    body->heliocentric = {0, 0, 0};
  else
    EstimatePlanetPosition(type, tt, &body->heliocentric);
  // Pluto's theory is referred to J2000: seen from the Earth of the J2000 series.
  if (type == kBodyPluto) ComputeHeliocentric(0, tt, &earth);

  // Ecliptic, AU (km for the shadow below).
  EclipticPosition geo = Relative(body->heliocentric, earth);
  if (!atOrigin) {
    // Light time, one iteration: the body where it was when the light left it.
    ComputeHeliocentric(type, tt - geo.R * kLightDaysPerAU / 36525, &body->heliocentric);
    geo = Relative(body->heliocentric, earth);
  }
  if (type == kBodyEarthShadow) {
    geo.L += kPi;
    geo.B = -geo.B;
    geo.R = moon.distance;
    body->topocentricDistance = moon.distance;
    // At the Sun's true distance: its semidiameter and parallax at 1 AU would misplace the
    // shadow's edges by up to 16" over the year, minutes at a grazing eclipse contact.
    const double sunDistance = earth.R > 0.0 ? earth.R : 1.0;
    double umbra, penumbra;
    ComputeEarthShadowRadii(sunDistance, moon.distance / kKmPerAU, kSunSemidiameter / sunDistance, &umbra, &penumbra);
    body->equatorialDiameter = 2 * umbra;
    body->polarDiameter = 2 * penumbra;
  }
  body->longitude = geo.L;
  body->latitude = geo.B;
  body->distance = geo.R;

  if (type == kBodyPluto) {
    // Equator of J2000 from the J2000 ecliptic, then precessed to the equator of date. The
    // caller's time record is left untouched: the J2000 obliquity goes into a copy.
    AstroTime j2000 = *t;
    j2000.obliquity = kObliquityJ2000;
    EclipticToEquatorial(&j2000, &body->ra, &body->dec, geo.L, geo.B, kMeanObliquity);
    // FK5 to FK5: an FK4 target would add the FK4 equinox correction and E-terms (about 1.5")
    // to a place that is FK5 throughout.
    PrecessionFrame frame;
    InitPrecessionFrame(&frame, 0, t->centuriesUT, kFrameFK5, kFrameFK5);
    PrecessPosition(&frame, &body->ra, &body->dec, 0, 0, 0);
  } else {
    EclipticToEquatorial(t, &body->ra, &body->dec, geo.L, geo.B, kMeanObliquity);
  }
  body->ra = ReduceAngle(body->ra, kTwoPi);
  if (body->ra >= kTwoPi) body->ra = 0;
  return 1;
}
