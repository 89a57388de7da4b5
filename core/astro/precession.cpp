// precession.cpp: FK5 (IAU 1976) and FK4 (Newcomb) precession with proper motion, and the
// FK4 <-> FK5 conversion through the equinox correction and the E-terms of aberration.
#include <cmath>

#include "astro/numeric.h"
#include "astro/precession.h"
#include "astro/trig_kernels.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kArcsecToRad = 3.141592653589793 / 648000.0;
// Julian to tropical centuries.
constexpr double kTropical = 1.0000213584301634;

// The rotation by zeta, theta, z with proper motion before or after it.
void Rotate(const PrecessionFrame* f, double* ra, double* dec, double pmRa, double pmDec, int32_t motionAfter) {
  const double years = 100.0 * f->interval;
  if (!motionAfter) {
    *ra += years * pmRa;
    *dec += years * pmDec;
  }
  double a = ReduceAngle(*ra + f->zeta, kTwoPi);
  double cd = Cosine(*dec), sd = Sine(*dec);
  double A = cd * Sine(a);
  double B = f->cosTheta * cd * Cosine(a) - f->sinTheta * sd;
  double C = f->sinTheta * cd * Cosine(a) + f->cosTheta * sd;
  *ra = ReduceAngle(SafeAtan2(A, B) + f->z, kTwoPi);
  // atan2 rather than asin(C): keeps full precision next to the poles.
  *dec = std::atan2(C, std::sqrt(A * A + B * B));
  if (motionAfter) {
    *ra = ReduceAngle(*ra + years * pmRa, kTwoPi);
    *dec += years * pmDec;
  }
}
}  // namespace

int InitPrecessionFrame(PrecessionFrame* f, double fromT, double toT, int32_t theory, int32_t target) {
  if (!f) return 0;
  f->fromT = fromT;
  f->toT = toT;
  f->target = (int16_t)target;
  f->theory = (int16_t)(theory == kFrameFK4 ? kFrameFK4 : kFrameFK5);
  double zeta, z, theta;
  if (f->theory == kFrameFK4) {
    // Newcomb; tropical centuries, T from B1900.0
    double t = (toT - fromT) * kTropical;
    double T = (fromT + 0.9999914168377778) * kTropical;
    f->interval = t;
    zeta = (2304.25 + 1.396 * T) * t + 0.302 * t * t + 0.018 * t * t * t;
    z = zeta + 0.791 * t * t + 0.001 * t * t * t;
    theta = (2004.682 - 0.853 * T) * t - 0.426 * t * t - 0.042 * t * t * t;
  } else {
    // IAU 1976; Julian centuries, T from J2000.0
    double t = toT - fromT, T = fromT;
    f->interval = t;
    double w = 2306.2181 + (1.39656 - 0.000139 * T) * T;
    zeta = (w + ((0.30188 - 0.000344 * T) + 0.017998 * t) * t) * t;
    z = (w + ((1.09468 + 0.000066 * T) + 0.018203 * t) * t) * t;
    theta = ((2004.3109 + (-0.8533 - 0.000217 * T) * T) + (-(0.42665 + 0.000217 * T) - 0.041833 * t) * t) * t;
  }
  // arcseconds -> radians
  f->zeta = zeta * kArcsecToRad;
  f->z = z * kArcsecToRad;
  f->sinTheta = Sine(theta * kArcsecToRad);
  f->cosTheta = Cosine(theta * kArcsecToRad);
  return 1;
}

int PrecessionMatrix(const PrecessionFrame* f, double m[3][3]) {
  if (!f || f->interval == 0.0 || f->theory != f->target) return 0;
  // Rotate's steps on each axis: about z by zeta, about y by theta, about z by z.
  const double cz1 = Cosine(f->zeta), sz1 = Sine(f->zeta), cz2 = Cosine(f->z), sz2 = Sine(f->z);
  for (int k = 0; k < 3; ++k) {
    double v[3] = {0.0, 0.0, 0.0};
    v[k] = 1.0;
    const double x1 = cz1 * v[0] - sz1 * v[1], y1 = sz1 * v[0] + cz1 * v[1];
    const double x2 = f->cosTheta * x1 - f->sinTheta * v[2], z2 = f->sinTheta * x1 + f->cosTheta * v[2];
    m[0][k] = cz2 * x2 - sz2 * y1;
    m[1][k] = sz2 * x2 + cz2 * y1;
    m[2][k] = z2;
  }
  return 1;
}

int InitProperMotionInterval(PrecessionFrame* f, double fromT, double toT, int32_t theory, int32_t target) {
  if (!f) return 0;
  f->interval = (toT - fromT) * (theory == kFrameFK4 ? kTropical : 1.0);
  f->target = (int16_t)target;
  return 1;
}

int PrecessPosition(const PrecessionFrame* f, double* ra, double* dec, double pmRa, double pmDec, int32_t motionAfter) {
  if (!f) return 0;
  if (f->interval == 0.0) return 1;
  if (f->theory == f->target) {
    Rotate(f, ra, dec, pmRa, pmDec, motionAfter);
  } else if (f->theory == kFrameFK4 && f->target == kFrameFK5) {
    ApplyETerms(2, ra, dec);
    Rotate(f, ra, dec, pmRa, pmDec, motionAfter);
    *ra += FK4EquinoxCorrection(f->fromT);
  } else {
    *ra -= FK4EquinoxCorrection(f->toT);
    Rotate(f, ra, dec, pmRa, pmDec, motionAfter);
    ApplyETerms(1, ra, dec);
  }
  return 1;
}

int ApplyProperMotion(const PrecessionFrame* f, double* ra, double* dec, double pmRa, double pmDec) {
  if (!f) return 0;
  if (f->interval != 0.0) {
    *ra = ReduceAngle(*ra + 100.0 * f->interval * pmRa, kTwoPi);
    *dec += 100.0 * f->interval * pmDec;
  }
  return 1;
}

// seconds of time -> arcseconds -> radians
double FK4EquinoxCorrection(double t) { return (0.0775 + 0.085 * t) * 15.0 * kArcsecToRad; }

void ApplyETerms(int32_t mode, double* ra, double* dec) {
  double a = *ra + 2.945243112740431;  // + 168.75 degrees
  double cd = Cosine(*dec);
  // Within a few milliarcseconds of a pole the RA term has no meaning (and would blow up);
  // only the declination term applies there.
  double dRa = std::fabs(cd) > 1e-8 ? 1.6507905841779702e-6 * Sine(a) / cd : 0.0;
  double dDec = 1.6532146525835177e-6 * Cosine(a) * Sine(*dec) + 1.4059596752176545e-7 * cd;
  if (mode == 2) {
    *ra += dRa;
    *dec += dDec;
  } else {
    *ra -= dRa;
    *dec -= dDec;
  }
}
