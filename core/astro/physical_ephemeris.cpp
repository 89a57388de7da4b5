// physical_ephemeris.cpp: the dispatcher that completes a BodyEphemeris, phase and magnitude of
// the planets, apparent diameters, and the magnitude and tail laws of comets and minor planets.
#include "astro/physical_ephemeris.h"

#include <cmath>

#include "astro/numeric.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;

constexpr int32_t kBodyTypes = 12;
// Absolute magnitude V(1,0) and semidiameter at 1 AU (arcseconds; the Moon's in arcsec x km).
const double kAbsoluteMagnitude[kBodyTypes] = {-26.8, -0.42, -4.40, 0.0,   -1.52,  -9.40,
                                               -8.88, -7.19, -6.87, -1.00, -12.74, -10.0};
const double kSemidiameter[kBodyTypes] = {959.63, 3.36,  8.41,  0,    4.68,        98.44,
                                          82.73,  35.02, 33.50, 2.07, 358473400.0, 0};
const double kJupiterPolarDiameter = 184.12;
const double kSaturnPolarDiameter = 147.64;

}  // namespace

void SaturnRingPlane(double t, double* inclination, double* node) {
  *inclination = (28.075216 - 0.012998 * t + 0.000004 * t * t) * kDeg;
  *node = (169.508470 + 1.394681 * t + 0.000412 * t * t) * kDeg;
}

double SaturnRingTilt(double t, double longitude, double latitude) {
  double i, node;
  SaturnRingPlane(t, &i, &node);
  return SafeAsin(std::sin(i) * std::cos(latitude) * std::sin(longitude - node) - std::cos(i) * std::sin(latitude));
}

void ComputePhysicalEphemeris(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t || !body) return;
  switch (body->type) {
    case kBodySun: ComputeSunPhysical(t, body, earth); break;
    case kBodyMercury: ComputeMercuryPhysical(t, body, earth); break;
    case kBodyVenus: ComputeVenusPhysical(t, body, earth); break;
    case kBodyMars: ComputeMarsPhysical(t, body, earth); break;
    case kBodyJupiter: ComputeJupiterPhysical(t, body, earth); break;
    case kBodySaturn: break;  // the phase step runs the ring step first
    case kBodyPluto: ComputePlutoPhysical(t, body, earth); break;
    // The bright limb of Uranus and Neptune is the one towards the Sun like every other
    // planet's; turning it by half a circle would draw the dark limb lit.
    case kBodyUranus: ComputeUranusPhysical(t, body, earth); break;
    case kBodyNeptune: ComputeNeptunePhysical(t, body, earth); break;
    case kBodyMoon: {
      EclipticPosition sun;
      ComputeSunFromEarth(&sun, &earth);
      ComputeMoonPhysical(t, body, sun, nullptr);
      return;
    }
    case kBodyEarthShadow:
      body->brightLimbAngle = body->axisPositionAngle = body->centralMeridian = 0;
      body->earthLatitude = body->illuminatedFraction = body->phaseAngle = 0;
      body->magnitude = kAbsoluteMagnitude[kBodyEarthShadow];
      return;
    default: return;  // the Earth and unknown types
  }
  ComputePhaseAndMagnitude(t, body, earth);
  ComputeApparentDiameters(t, body);
}

void ComputePhaseAndMagnitude(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t || !body) return;
  switch (body->type) {
    case kBodySun:
    case kBodyEarth:
    case kBodyMoon:
    case kBodyEarthShadow: ComputePlanetMagnitude(body); return;
    case kBodySaturn: ComputeSaturnRings(t, body, earth); break;
    default:
      if (body->type < 0 || body->type >= kBodyTypes) return;
      break;
  }
  const double k = IlluminatedFraction(body->heliocentric.R, earth.R, body->distance);
  body->illuminatedFraction = k;
  body->phaseAngle = SafeAcos(2 * k - 1);
  ComputePlanetMagnitude(body);
}

void ComputePlanetMagnitude(BodyEphemeris* body) {
  if (!body || body->type < 0 || body->type >= kBodyTypes) return;
  if (body->type == kBodySun || body->type == kBodyEarth || body->type >= kBodyMoon) {
    body->magnitude = kAbsoluteMagnitude[body->type];  // fixed; no distances to scale (r = 0)
    return;
  }
  const double i = body->phaseAngle / kDeg;
  double m = kAbsoluteMagnitude[body->type] + 5 * std::log10(body->heliocentric.R * body->distance);
  switch (body->type) {
    case kBodyMercury: m += 0.0380 * i - 0.000273 * i * i + 0.000002 * i * i * i; break;
    case kBodyVenus: m += 0.0009 * i + 0.000239 * i * i - 0.00000065 * i * i * i; break;
    case kBodyMars: m += 0.016 * i; break;
    case kBodyJupiter: m += 0.005 * i; break;
    case kBodySaturn: {
      const double sinB = std::sin(body->earthLatitude);
      m += 0.044 * (body->magnitude / kDeg) - 2.60 * std::fabs(sinB) + 1.25 * sinB * sinB;
      break;
    }
    default: break;
  }
  body->magnitude = m;
}

void ComputeApparentDiameters(const AstroTime* t, BodyEphemeris* body) {
  if (!t || !body || body->type < 0 || body->type > kBodyMoon || body->type == kBodyEarth) return;
  const double distance = body->type == kBodyMoon ? body->topocentricDistance : body->distance;
  if (!(distance > 0)) return;  // no position yet: nothing to divide by
  const double equatorial = 2 * kSemidiameter[body->type] / distance;
  double polar = equatorial;
  if (body->type == kBodyJupiter) {
    polar = kJupiterPolarDiameter / distance;
  } else if (body->type == kBodySaturn) {
    const double b = SaturnRingTilt(t->centuriesTT, body->longitude, body->latitude);
    body->earthLatitude = b;
    polar = kSaturnPolarDiameter / distance * std::sqrt(1 - 0.2038 * std::cos(b) * std::cos(b));
  }
  body->equatorialDiameter = equatorial * kArcsec;
  body->polarDiameter = polar * kArcsec;
}

double IlluminatedFraction(double r, double earthR, double delta) {
  double c = (r * r + delta * delta - earthR * earthR) / (2 * r * delta);
  if (c > 1) c = 1;  // rounding at opposition; keeps the fraction within [0, 1]
  if (c < -1) c = -1;
  return (1 + c) / 2;
}

double TriangleAngle(double a, double b, double c) {
  const double cosine = (a * a + c * c - b * b) / (2 * a * c);
  if (cosine < -1) return kPi;
  if (cosine >= 1) return 0;
  return std::acos(cosine);
}

double CometMagnitude(double r, double delta, double g, double n) {
  return g + 5 * std::log10(delta) + 2.5 * n * std::log10(r);
}

double MinorPlanetMagnitude(double r, double delta, double phaseAngle, double h, double g) {
  double beta = ReduceAngle(phaseAngle, 2 * kPi);
  if (beta > kMinorPlanetPhaseLimit) beta = kMinorPlanetPhaseLimit;
  const double tanHalf = std::tan(beta / 2);
  const double phi1 = std::exp(-3.33 * std::pow(tanHalf, 0.63));
  const double phi2 = std::exp(-1.87 * std::pow(tanHalf, 1.22));
  return h + 5 * std::log10(r * delta) - 2.5 * std::log10((1 - g) * phi1 + g * phi2);
}

void FitCometMagnitude(double m1, double m2, double r1, double r2, double delta1, double delta2, double* g, double* n) {
  const double slope =
      ((m1 - m2) - 5 * (std::log10(delta1) - std::log10(delta2))) / (2.5 * (std::log10(r1) - std::log10(r2)));
  if (n) *n = slope;
  if (g) *g = m1 - 5 * std::log10(delta1) - 2.5 * slope * std::log10(r1);
}

double SizeOverDistance(double delta, double size) { return size / delta; }

void ComputeCometTail(const AstroTime* t, EclipticPosition earth, double r, double phaseAngle, double size, double ra,
                      double dec, double* length, double* positionAngle) {
  double len = 0, pa = 0;
  if (t && r <= kCometTailLimit) {
    pa = ReduceAngle(BrightLimbAngle(t, ra, dec, earth) + kPi, 2 * kPi);
    len = std::sin(phaseAngle) * size * 10;
  }
  if (length) *length = len;
  if (positionAngle) *positionAngle = pa;
}

double CometTailFactor(double r, double x) {
  if (r > 3) return 0;
  if (r < 1.75) return x * (0.9 + 0.058 * r);
  return x * (1 - 0.8 * (r - 1.75));
}
