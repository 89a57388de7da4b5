// apparent_place.cpp: nutation and annual aberration, mean place of date <-> apparent place.
//
// Both are done on the unit vector: nutation as the exact rotation through the ecliptic, and
// aberration as the displacement by the Earth's velocity over c with its exact inverse. The
// first-order RA/Dec formulas agree with these to well under a milliarcsecond away from the
// poles, but break down near them (the RA term grows as 1/cos Dec) and do not invert exactly;
// the vector forms hold everywhere and make apparent -> mean return the start point.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "astro/numeric.h"
#include "astro/precession.h"
#include "astro/trig_kernels.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 3.141592653589793 / 180.0;
// Constant of aberration, 20.49552 arcseconds.
constexpr double kKappa = 9.936508497454117e-5;

void ToVector(double ra, double dec, double v[3]) {
  double cd = Cosine(dec);
  v[0] = cd * Cosine(ra);
  v[1] = cd * Sine(ra);
  v[2] = Sine(dec);
}

void FromVector(const double v[3], double* ra, double* dec) {
  double r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  *ra = r > 0.0 ? ReduceAngle(std::atan2(v[1], v[0]), kTwoPi) : *ra;
  if (*ra >= kTwoPi) *ra -= kTwoPi;
  *dec = std::atan2(v[2], r);
}

// Earth's velocity over c in the equatorial frame of date (radians of aberration).
void AberrationVector(const AstroTime* t, int32_t mode, double a[3]) {
  double L, e;
  SunTrueLongitudeAndEccentricity(t, &L, &e);
  double cl = Cosine(L), sl = Sine(L);
  if (mode == kAberrationFull) {
    // degrees: longitude of the Earth's perihelion
    const double T = t->centuriesTT;
    double w = (102.93735 + (1.71953 + 0.00046 * T) * T) * kDegToRad;
    cl -= e * Cosine(w);
    sl -= e * Sine(w);
  }
  double ce = Cosine(t->obliquity), se = Sine(t->obliquity);
  a[0] = kKappa * sl;
  a[1] = -kKappa * cl * ce;
  a[2] = -kKappa * cl * se;
}
}  // namespace

void ApplyNutation(const AstroTime* t, double* ra, double* dec, int32_t add) {
  if (!t || !ra || !dec) return;
  const double eps = t->obliquity, dpsi = t->nutLongitude, epsTrue = eps + t->nutObliquity;
  double v[3];
  ToVector(*ra, *dec, v);
  if (add) {
    // mean equator -> mean ecliptic; longitude + dpsi; true ecliptic -> true equator
    RotateAboutXAxis(v, Cosine(eps), -Sine(eps), v);
    RotateAboutZAxis(v, Cosine(dpsi), Sine(dpsi), v);
    RotateAboutXAxis(v, Cosine(epsTrue), Sine(epsTrue), v);
  } else {
    RotateAboutXAxis(v, Cosine(epsTrue), -Sine(epsTrue), v);
    RotateAboutZAxis(v, Cosine(dpsi), -Sine(dpsi), v);
    RotateAboutXAxis(v, Cosine(eps), Sine(eps), v);
  }
  FromVector(v, ra, dec);
}

void SunTrueLongitudeAndEccentricity(const AstroTime* t, double* trueLongitude, double* eccentricity) {
  if (!t) return;
  const double T = t->centuriesTT;
  double e = 0.016708617 - T * (0.00004204 + 1.236e-7 * T);
  // degrees: mean anomaly and geometric mean longitude
  double M = (357.5291 + T * (35999.05028 - 0.0001561 * T)) * kDegToRad;
  double L0 = (280.46646 + T * (36000.76983 + 0.0003032 * T)) * kDegToRad;
  // equation of the centre, radians
  double c =
      (2.0 - e * e / 4.0) * e * Sine(M) + 1.25 * e * e * Sine(2.0 * M) + 1.0833333333 * e * e * e * Sine(3.0 * M);
  if (trueLongitude) *trueLongitude = L0 + c;
  if (eccentricity) *eccentricity = e;
}

void ApplyAberration(const AstroTime* t, double* ra, double* dec, int32_t mode, int32_t add) {
  if (!t || !ra || !dec) return;
  double a[3], p[3];
  AberrationVector(t, mode, a);
  ToVector(*ra, *dec, p);
  if (add) {
    // apparent direction: p + v/c, normalised
    for (int i = 0; i < 3; ++i) p[i] += a[i];
  } else {
    // the unit p0 with p0 + v/c along p: p0 = lambda p - v/c, |p0| = 1
    double pa = p[0] * a[0] + p[1] * a[1] + p[2] * a[2];
    double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    double lambda = pa + std::sqrt(1.0 - aa + pa * pa);
    for (int i = 0; i < 3; ++i) p[i] = lambda * p[i] - a[i];
  }
  FromVector(p, ra, dec);
}

void InitApparentPlaceFrame(ApparentPlaceFrame* f, const AstroTime* t, int32_t aberrationMode) {
  if (!f || !t) return;
  // The nutation rotation as a matrix: the exact rotation of ApplyNutation applied to the axes.
  const double eps = t->obliquity, dpsi = t->nutLongitude, epsTrue = eps + t->nutObliquity;
  const double ce = Cosine(eps), se = Sine(eps), cp = Cosine(dpsi), sp = Sine(dpsi);
  const double ct = Cosine(epsTrue), st = Sine(epsTrue);
  for (int k = 0; k < 3; ++k) {
    double axis[3] = {0.0, 0.0, 0.0};
    axis[k] = 1.0;
    RotateAboutXAxis(axis, ce, -se, axis);
    RotateAboutZAxis(axis, cp, sp, axis);
    RotateAboutXAxis(axis, ct, st, axis);
    for (int i = 0; i < 3; ++i) f->rotation[i][k] = axis[i];
  }
  AberrationVector(t, aberrationMode, f->aberration);
}

void CombineWithPrecession(ApparentPlaceFrame* f, const double precession[3][3]) {
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      m[i][k] = f->rotation[i][0] * precession[0][k] + f->rotation[i][1] * precession[1][k] +
                f->rotation[i][2] * precession[2][k];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) f->rotation[i][k] = m[i][k];
}

void ApplyApparentPlaceFrame(const ApparentPlaceFrame* f, double* ra, double* dec) {
  if (!f || !ra || !dec) return;
  double v[3], p[3];
  ToVector(*ra, *dec, v);
  for (int i = 0; i < 3; ++i)
    p[i] = f->rotation[i][0] * v[0] + f->rotation[i][1] * v[1] + f->rotation[i][2] * v[2] + f->aberration[i];
  FromVector(p, ra, dec);
}

namespace {
// The frames of recent instants, per thread. Trackers of a list's objects over one night step
// through the same instants, and the frame costs more than applying it. A frame is reused only
// when every input it is made from is bit-identical, so it holds exactly what would be computed.
struct FrameMemo {
  double key[4];
  int32_t mode;
  bool used;
  ApparentPlaceFrame frame;
};
constexpr int kFrameMemoSize = 256;

const ApparentPlaceFrame* RecentFrame(const AstroTime* t, int32_t mode) {
  static thread_local FrameMemo memo[kFrameMemoSize];
  const double key[4] = {t->centuriesTT, t->obliquity, t->nutLongitude, t->nutObliquity};
  uint64_t bits;
  std::memcpy(&bits, &key[0], sizeof bits);
  bits ^= bits >> 29;
  bits *= 0x9E3779B97F4A7C15ull;
  FrameMemo& m = memo[(bits >> 56) ^ (uint64_t)(mode & 1)];
  if (!m.used || m.mode != mode || std::memcmp(m.key, key, sizeof key) != 0) {
    InitApparentPlaceFrame(&m.frame, t, mode);
    std::memcpy(m.key, key, sizeof key);
    m.mode = mode;
    m.used = true;
  }
  return &m.frame;
}
}  // namespace

void MeanToApparentPlace(const AstroTime* t, double* ra, double* dec, int32_t aberrationMode) {
  if (!t || !ra || !dec) return;
  ApplyApparentPlaceFrame(RecentFrame(t, aberrationMode), ra, dec);
}

void ApparentToMeanPlace(const AstroTime* t, double* ra, double* dec, int32_t aberrationMode) {
  ApplyAberration(t, ra, dec, aberrationMode, 0);
  ApplyNutation(t, ra, dec, 0);
}
