// disc_geometry.cpp: rotation and disc geometry of the planets: axis position angle, central
// meridian, planetocentric latitudes of the Earth and the Sun, sub-solar longitude and bright
// limb; the IAU rotation elements for Mercury, Venus, Uranus, Neptune and Pluto, and the
// dedicated methods for Mars, Jupiter (System II) and Saturn's ring (Meeus, Astronomical
// Algorithms, chapters 42 to 45).
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/precession.h"

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 2 * kPi;
const double kDeg = kPi / 180;

// Epoch of the Mars and Jupiter prime meridians (JD 2433282.5 = 1950 Jan 1.0).
const double kMeridianEpoch = 2433282.5;

}  // namespace

double SignedPositionAngle(double ra0, double dec0, double ra, double dec) {
  return SafeAtan2(std::cos(dec) * std::sin(ra - ra0),
                   std::sin(dec) * std::cos(dec0) - std::sin(dec0) * std::cos(dec) * std::cos(ra - ra0));
}

double BrightLimbAngle(const AstroTime* t, double ra0, double dec0, EclipticPosition earth) {
  double ra, dec;
  EclipticToEquatorial(t, &ra, &dec, earth.L + kPi, earth.B, kTrueObliquity);
  return SignedPositionAngle(ra0, dec0, ra, dec);
}

double CentralMeridianAngle(double w, double ra, double dec, double raPole, double decPole) {
  const double xi =
      SafeAtan2(std::sin(decPole) * std::cos(dec) * std::cos(raPole - ra) - std::cos(decPole) * std::sin(dec),
                std::cos(dec) * std::sin(raPole - ra));
  return w - xi;
}

double PlanetocentricDeclination(double ra, double dec, double raPole, double decPole) {
  return -SafeAsin(std::sin(decPole) * std::sin(dec) + std::cos(decPole) * std::cos(dec) * std::cos(raPole - ra));
}

void ComputeRotationEphemeris(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth, double alpha0,
                              double delta0, double w) {
  if (!t || !body) return;
  PrecessionFrame frame;
  InitPrecessionFrame(&frame, 0, t->centuriesTT, kFrameFK5, kFrameFK5);
  PrecessPosition(&frame, &alpha0, &delta0, 0, 0, 0);
  double raH, decH;  // from the Sun towards the planet
  EclipticToEquatorial(t, &raH, &decH, body->heliocentric.L, body->heliocentric.B, kMeanObliquity);
  body->subSolarLongitude = ReduceAngle(CentralMeridianAngle(w, raH, decH, alpha0, delta0), kTwoPi);
  body->sunLatitude = PlanetocentricDeclination(raH, decH, alpha0, delta0);
  body->centralMeridian = ReduceAngle(CentralMeridianAngle(w, body->ra, body->dec, alpha0, delta0), kTwoPi);
  body->earthLatitude = PlanetocentricDeclination(body->ra, body->dec, alpha0, delta0);
  ApplyNutation(t, &alpha0, &delta0, 1);
  body->axisPositionAngle =
      ReduceAngle(SignedPositionAngle(body->apparentRa, body->apparentDec, alpha0, delta0), kTwoPi);
  body->brightLimbAngle = BrightLimbAngle(t, body->apparentRa, body->apparentDec, earth);
}

void ComputeMercuryPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t) return;
  const double c = t->centuriesTT, d = 36525 * c;
  ComputeRotationEphemeris(t, body, earth, (281.01 - 0.033 * c) * kDeg, (61.45 - 0.005 * c) * kDeg,
                           (329.71 + 6.1385025 * d) * kDeg);
}

void ComputeVenusPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t) return;
  const double d = 36525 * t->centuriesTT;
  ComputeRotationEphemeris(t, body, earth, 272.72 * kDeg, 67.15 * kDeg, (160.26 - 1.4813596 * d) * kDeg);
}

void ComputeUranusPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t) return;
  const double d = 36525 * t->centuriesTT;
  ComputeRotationEphemeris(t, body, earth, 257.43 * kDeg, -15.10 * kDeg, (203.81 - 501.1600928 * d) * kDeg);
}

void ComputeNeptunePhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t) return;
  const double c = t->centuriesTT, d = 36525 * c;
  const double n = (357.85 + 52.316 * c) * kDeg;
  ComputeRotationEphemeris(t, body, earth, (299.36 + 0.70 * std::sin(n)) * kDeg, (43.46 - 0.51 * std::cos(n)) * kDeg,
                           (253.18 + 536.3128492 * d - 0.48 * std::sin(n)) * kDeg);
}

void ComputePlutoPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t) return;
  const double d = 36525 * t->centuriesTT;
  ComputeRotationEphemeris(t, body, earth, 313.02 * kDeg, 9.09 * kDeg, (236.77 - 56.3623195 * d) * kDeg);
}

void ComputeMarsPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t || !body) return;
  const double c = t->centuriesTT;
  const double lambda0 = (352.9065 + 1.17330 * c) * kDeg, beta0 = (63.2818 - 0.00394 * c) * kDeg;
  body->earthLatitude = PlanetocentricDeclination(body->longitude, body->latitude, lambda0, beta0);
  const double r = body->heliocentric.R, l = body->heliocentric.L, b = body->heliocentric.B;
  const double node = (49.5581 + 0.7721 * c) * kDeg;
  const double lp = l - 0.00697 * kDeg / r;
  const double bp = b - 0.000225 * kDeg * std::cos(l - node) / r;
  body->sunLatitude = PlanetocentricDeclination(lp, bp, lambda0, beta0);
  const double jdEmitted = (c - body->distance * kLightDaysPerAU / 36525) * 36525 + 2451545;
  const double w = (11.504 + 350.89200025 * (jdEmitted - kMeridianEpoch)) * kDeg;
  double alpha0, delta0, raS, decS;
  EclipticToEquatorial(t, &alpha0, &delta0, lambda0, beta0, kMeanObliquity);
  EclipticToEquatorial(t, &raS, &decS, lp, bp, kTrueObliquity);
  body->subSolarLongitude = ReduceAngle(CentralMeridianAngle(w, raS, decS, alpha0, delta0), kTwoPi);
  body->centralMeridian = ReduceAngle(CentralMeridianAngle(w, body->ra, body->dec, alpha0, delta0), kTwoPi);
  EclipticToEquatorial(t, &alpha0, &delta0, lambda0, beta0, kTrueObliquity);
  body->axisPositionAngle =
      ReduceAngle(SignedPositionAngle(body->apparentRa, body->apparentDec, alpha0, delta0), kTwoPi);
  body->brightLimbAngle = BrightLimbAngle(t, body->apparentRa, body->apparentDec, earth);
}

void ComputeJupiterPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t || !body) return;
  const double d1 = (t->centuriesTT * 36525 + 2451545) - kMeridianEpoch;
  const double t1 = d1 / 36525;
  double alpha0 = (268 + 0.1061 * t1) * kDeg, delta0 = (64.5 - 0.0164 * t1) * kDeg;
  const double w2 = ReduceAngle((16.838 + 870.27003539 * d1) * kDeg, kTwoPi);
  double raH, decH;
  EclipticToEquatorial(t, &raH, &decH, body->heliocentric.L, body->heliocentric.B, kMeanObliquity);
  body->sunLatitude = PlanetocentricDeclination(raH, decH, alpha0, delta0);
  body->subSolarLongitude = CentralMeridianAngle(w2, raH, decH, alpha0, delta0);
  body->earthLatitude = PlanetocentricDeclination(body->ra, body->dec, alpha0, delta0);
  double cm = ReduceAngle(
      CentralMeridianAngle(w2, body->ra, body->dec, alpha0, delta0) - 5.02626 * kDeg * body->distance, kTwoPi);
  const double k = IlluminatedFraction(body->heliocentric.R, earth.R, body->distance);
  body->illuminatedFraction = k;
  double correction = 1 - k;
  if (std::sin(body->heliocentric.L - earth.L) < 0) correction = -correction;
  body->centralMeridian = cm + correction;
  ApplyNutation(t, &alpha0, &delta0, 1);
  body->axisPositionAngle =
      ReduceAngle(SignedPositionAngle(body->apparentRa, body->apparentDec, alpha0, delta0), kTwoPi);
  body->brightLimbAngle = BrightLimbAngle(t, body->apparentRa, body->apparentDec, earth);
}

double RingLongitudeDifference(double u1, double u2) {
  const double d = std::fabs(u1 - u2);
  return kTwoPi - d < d ? kTwoPi - d : d;
}

void ComputeSaturnRings(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth) {
  if (!t || !body) return;
  const double c = t->centuriesTT;
  double i, node;
  SaturnRingPlane(c, &i, &node);
  const double si = std::sin(i), ci = std::cos(i);
  const double lambda = body->longitude, beta = body->latitude;
  body->centralMeridian = kLongitudeNotDefined;
  body->subSolarLongitude = kLongitudeNotDefined;
  body->earthLatitude = SaturnRingTilt(c, lambda, beta);
  const double r = body->heliocentric.R, l = body->heliocentric.L, b = body->heliocentric.B;
  const double n = (113.6655 + 0.8771 * c) * kDeg;
  const double lp = l - 0.01759 * kDeg / r;
  const double bp = b - 0.000764 * kDeg * std::cos(l - n) / r;
  body->sunLatitude = SafeAsin(si * std::cos(bp) * std::sin(lp - node) - ci * std::sin(bp));
  const double u1 = ReduceAngle(
      SafeAtan2(si * std::sin(bp) + ci * std::cos(bp) * std::sin(lp - node), std::cos(bp) * std::cos(lp - node)),
      kTwoPi);
  const double u2 = ReduceAngle(SafeAtan2(si * std::sin(beta) + ci * std::cos(beta) * std::sin(lambda - node),
                                          std::cos(beta) * std::cos(lambda - node)),
                                kTwoPi);
  body->magnitude = RingLongitudeDifference(u1, u2);  // Delta U, read by ComputePlanetMagnitude
  const double lambda0 = node - kPi / 2, beta0 = kPi / 2 - i;
  const double lambdaA = lambda + 0.005693 * kDeg * std::cos(lambda0 - lambda) / std::cos(beta);
  const double betaA = beta + 0.005693 * kDeg * std::sin(lambda0 - lambda) * std::sin(beta);
  double alpha0, delta0, raS, decS;
  EclipticToEquatorial(t, &alpha0, &delta0, lambda0 + t->nutLongitude, beta0, kTrueObliquity);
  EclipticToEquatorial(t, &raS, &decS, lambdaA + t->nutLongitude, betaA, kTrueObliquity);
  body->axisPositionAngle = ReduceAngle(SignedPositionAngle(raS, decS, alpha0, delta0), kTwoPi);
  body->brightLimbAngle = BrightLimbAngle(t, raS, decS, earth);
}
