// sun_moon_physical.cpp: the Sun's P, B0, L0 and Carrington rotations; the Moon's optical and
// physical librations, axis position angle, phase and bright limb (Meeus, Astronomical
// Algorithms, chapters 29, 48 and 53).
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 2 * kPi;
const double kDeg = kPi / 180;
const double kLunarEquatorInclination = 1.54242 * kDeg;

}  // namespace

void ComputeSunPhysical(const AstroTime* t, BodyEphemeris* sun, EclipticPosition earth) {
  if (!t || !sun) return;
  const double jde = t->julianDay + t->deltaT;
  const double theta = ReduceAngle((jde - 2398220) * 360 / 25.38, 360) * kDeg;
  const double inclination = 7.25 * kDeg;
  const double node = (73.6667 + 1.3958333 * (jde - 2396758) / 36525) * kDeg;
  const double lambda = earth.L + kPi;
  const double lambdaApparent = sun->longitude + t->nutLongitude;
  const double x = std::atan(-std::cos(lambdaApparent) * std::tan(t->obliquity));
  const double y = std::atan(-std::cos(lambda - node) * std::tan(inclination));
  sun->axisPositionAngle = ReduceAngle(x + y, kTwoPi);
  sun->earthLatitude = SafeAsin(std::sin(lambda - node) * std::sin(inclination));
  const double eta = SafeAtan2(-std::sin(lambda - node) * std::cos(inclination), -std::cos(lambda - node));
  sun->centralMeridian = ReduceAngle(eta - theta, kTwoPi);
}

double CarringtonRotationStart(int32_t rotation) {
  const double m = (281.96 + 26.882476 * rotation) * kDeg;
  return 2398140.227 + 27.2752316 * rotation + 0.1454 * std::sin(m) - 0.0085 * std::sin(2 * m) -
         0.0141 * std::cos(2 * m);
}

void ComputeLunarPhysicalLibration(double t, double omega, double d, double mPrime, double m, double f, double e,
                                   double* rho, double* sigma, double* tau) {
  const double k1 = (119.75 + 131.849 * t) * kDeg, k2 = (72.56 + 20.186 * t) * kDeg;
  const double mp = mPrime;
  const double r = -0.02752 * std::cos(mp) - 0.02245 * std::sin(f) + 0.00684 * std::cos(mp - 2 * f) -
                   0.00293 * std::cos(2 * f) - 0.00085 * std::cos(2 * f - 2 * d) - 0.00054 * std::cos(mp - 2 * d) -
                   0.00020 * std::sin(mp + f) - 0.00020 * std::cos(mp + 2 * f) - 0.00020 * std::cos(mp - f) +
                   0.00014 * std::cos(mp + 2 * f - 2 * d);
  const double s = -0.02816 * std::sin(mp) + 0.02244 * std::cos(f) - 0.00682 * std::sin(mp - 2 * f) -
                   0.00279 * std::sin(2 * f) - 0.00083 * std::sin(2 * f - 2 * d) + 0.00069 * std::sin(mp - 2 * d) +
                   0.00040 * std::cos(mp + f) - 0.00025 * std::sin(2 * mp) - 0.00023 * std::sin(mp + 2 * f) +
                   0.00020 * std::cos(mp - f) + 0.00019 * std::sin(mp - f) + 0.00013 * std::sin(mp + 2 * f - 2 * d) -
                   0.00010 * std::cos(mp - 3 * f);
  const double u = 0.02520 * e * std::sin(m) + 0.00473 * std::sin(2 * mp - 2 * f) - 0.00467 * std::sin(mp) +
                   0.00396 * std::sin(k1) + 0.00276 * std::sin(2 * mp - 2 * d) + 0.00196 * std::sin(omega) -
                   0.00183 * std::cos(mp - f) + 0.00115 * std::sin(mp - 2 * d) - 0.00096 * std::sin(mp - d) +
                   0.00046 * std::sin(2 * f - 2 * d) - 0.00039 * std::sin(mp - f) - 0.00032 * std::sin(mp - m - d) +
                   0.00027 * std::sin(2 * mp - m - 2 * d) + 0.00023 * std::sin(k2) - 0.00014 * std::sin(2 * d) +
                   0.00014 * std::cos(2 * mp - 2 * f) - 0.00012 * std::sin(mp - 2 * f) - 0.00012 * std::sin(2 * mp) +
                   0.00011 * std::sin(2 * mp - 2 * m - 2 * d);
  if (rho) *rho = r * kDeg;
  if (sigma) *sigma = s * kDeg;
  if (tau) *tau = u * kDeg;
}

void ComputeMoonPhysical(const AstroTime* t, BodyEphemeris* moon, EclipticPosition sun, double* elongation) {
  if (!t || !moon) return;
  ComputeApparentDiameters(t, moon);
  const double c = t->centuriesTT;
  const double dpsi = t->nutLongitude;
  const double lambda = moon->longitude + dpsi, beta = moon->latitude;
  const double inc = kLunarEquatorInclination;
  double omega, d, m, mPrime, f, e;
  ComputeLunarArguments(c, &omega, &d, &m, &mPrime, &f, &e);
  // Optical libration.
  const double w = lambda - dpsi - omega;
  const double a = SafeAtan2(std::sin(w) * std::cos(beta) * std::cos(inc) - std::sin(beta) * std::sin(inc),
                             std::cos(w) * std::cos(beta));
  const double lOptical = ReduceAngleSigned(a - f);
  const double bOptical = SafeAsin(-std::sin(w) * std::cos(beta) * std::sin(inc) - std::sin(beta) * std::cos(inc));
  // Physical libration.
  double rho, sigma, tau;
  ComputeLunarPhysicalLibration(c, omega, d, mPrime, m, f, e, &rho, &sigma, &tau);
  const double lPhysical = -tau + (rho * std::cos(a) + sigma * std::sin(a)) * std::tan(bOptical);
  const double bPhysical = sigma * std::cos(a) - rho * std::sin(a);
  moon->centralMeridian = ReduceAngle(lOptical + lPhysical, kTwoPi);
  moon->earthLatitude = ReduceAngleSigned(bOptical + bPhysical);
  // Position angle of the axis.
  const double eps = t->obliquity + t->nutObliquity;
  const double v = omega + dpsi + sigma / std::sin(inc);
  const double x = std::sin(inc + rho) * std::sin(v);
  const double y = std::sin(inc + rho) * std::cos(v) * std::cos(eps) - std::cos(inc + rho) * std::sin(eps);
  const double om = SafeAtan2(x, y);
  // The divisor is the cosine of the libration in latitude, as in the published method; the
  // Moon's own latitude there tilts P by up to 0.02 degrees.
  moon->axisPositionAngle =
      SafeAsin(std::sqrt(x * x + y * y) * std::cos(moon->apparentRa - om) / std::cos(moon->earthLatitude));
  // Phase, from the topocentric distance.
  const double psi = SafeAcos(std::cos(moon->longitude - sun.L) * std::cos(beta));
  const double dist = moon->topocentricDistance / kKmPerAU;
  double i = std::atan(sun.R * std::sin(psi) / (dist - sun.R * std::cos(psi)));
  if (i < 0) i += kPi;
  moon->phaseAngle = i;
  moon->illuminatedFraction = (1 + std::cos(i)) / 2;
  if (elongation) *elongation = ReduceAngle(moon->longitude - sun.L, kTwoPi);
  // Bright limb: position angle of the Sun seen from the Moon.
  double raSun, decSun;
  EclipticToEquatorial(t, &raSun, &decSun, sun.L + dpsi, sun.B, kTrueObliquity);
  moon->brightLimbAngle = ReduceAngleSigned(SignedPositionAngle(moon->apparentRa, moon->apparentDec, raSun, decSun));
  moon->magnitude = -12.74;
}
