// moon_position.cpp: the Moon's geocentric place from the truncated ELP-2000/82 series of
// moontab.bin (Meeus, Astronomical Algorithms, ch. 47) and its fundamental arguments.
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/planet_positions.h"
#include "astro/trig_kernels.h"

namespace {

const double kTwoPi = 6.283185307179586;
const double kDegree = 3.141592653589793 / 180;

// Polynomial in T (degrees) -> radians in [0, 2 pi).
double Argument(const double* c, int32_t degree, double t) {
  double x = ReduceAngle(EvaluatePolynomial(c, degree, t) * kDegree, kTwoPi);
  return x >= kTwoPi ? 0 : x;
}

}  // namespace

void ComputeLunarArguments(double t, double* omega, double* d, double* m, double* mPrime, double* f, double* e) {
  static const double kOmega[] = {125.044555, -1934.1361849, 0.0020762, 1.0 / 467410, -1.0 / 60616000};
  static const double kD[] = {297.8502042, 445267.1115168, -0.00163, 1.0 / 545868, -1.0 / 113065000};
  static const double kM[] = {357.5291092, 35999.0502909, -0.0001536, 1.0 / 24490000};
  static const double kMPrime[] = {134.9634114, 477198.8676313, 0.008997, 1.0 / 69699, -1.0 / 14712000};
  static const double kF[] = {93.2720993, 483202.0175273, -0.0034029, -1.0 / 3526000, 1.0 / 863310000};
  static const double kE[] = {1, -0.002516, -0.0000074};
  *omega = Argument(kOmega, 4, t);
  *d = Argument(kD, 4, t);
  *m = Argument(kM, 3, t);
  *mPrime = Argument(kMPrime, 4, t);
  *f = Argument(kF, 4, t);
  *e = EvaluatePolynomial(kE, 2, t);
}

int ComputeMoonPosition(const AstroTime* t, BodyEphemeris* body) {
  const LunarLongitudeTerm* lonTable = GetLunarLongitudeTable();
  const LunarLatitudeTerm* latTable = GetLunarLatitudeTable();
  if (!t || !body || !lonTable || !latTable) return 0;
  const double tt = t->centuriesTT;
  body->type = kBodyMoon;
  body->name = GetBodyName(kBodyMoon);
  body->moonCount = 0;

  // Mean longitude L' (mean equinox of date).
  static const double kLPrime[] = {218.3164591, 481267.88134236, -0.0013268, 1.0 / 538841, -1.0 / 65194000};
  const double lp = Argument(kLPrime, 4, tt);
  double omega, d, m, mp, f, e;
  ComputeLunarArguments(tt, &omega, &d, &m, &mp, &f, &e);
  const double a1 = (119.75 + 131.849 * tt) * kDegree;
  const double a2 = (53.09 + 479264.29 * tt) * kDegree;
  const double a3 = (313.45 + 481266.484 * tt) * kDegree;

  // Multiple angles of D, M, M', F (the loader keeps the table's multiples within them). The
  // terms in M shrink with the Earth's eccentricity: E for M, E^2 for 2M.
  double sd[5], cd[5], sm[3], cm[3], smp[5], cmp[5], sf[4], cf[4];
  ComputeMultipleAngles(d, 4, sd, cd);
  ComputeMultipleAngles(m, 2, sm, cm);
  ComputeMultipleAngles(mp, 4, smp, cmp);
  ComputeMultipleAngles(f, 3, sf, cf);
  sm[1] *= e, cm[1] *= e;
  sm[2] *= e * e, cm[2] *= e * e;
  const double* sines[4] = {sd, sm, smp, sf};
  const double* cosines[4] = {cd, cm, cmp, cf};

  // Sums in 0.000001 degree (longitude, latitude) and 0.001 km (distance).
  double sumL = 0, sumR = 0, sumB = 0, s, c;
  for (int i = 0; i < kLunarRows; ++i) {
    const LunarLongitudeTerm& row = lonTable[i];
    const int32_t mult[4] = {row.d, row.m, row.mPrime, row.f};
    CombineMultipleAngles(4, mult, sines, cosines, &s, &c);
    sumL += row.longitude * s;
    sumR += row.distance * c;
  }
  for (int i = 0; i < kLunarRows; ++i) {
    const LunarLatitudeTerm& row = latTable[i];
    const int32_t mult[4] = {row.d, row.m, row.mPrime, row.f};
    CombineMultipleAngles(4, mult, sines, cosines, &s, &c);
    sumB += row.latitude * s;
  }
  // Venus (A1), Jupiter (A2) and the flattening of the Earth (L' terms).
  const double slp = Sine(lp), clp = Cosine(lp);
  const double sa1 = Sine(a1);
  sumL += 3958 * sa1 + 1962 * (slp * cf[1] - clp * sf[1]) + 318 * Sine(a2);
  sumB += -2235 * slp + 382 * Sine(a3) + 350 * sa1 * cf[1] + 127 * (slp * cmp[1] - clp * smp[1]) -
          115 * (slp * cmp[1] + clp * smp[1]);

  // The longitude is raised into range from below only: periodic terms may leave it a little
  // above 2 pi.
  double lambda = lp + sumL * 1e-6 * kDegree;
  while (lambda < 0) lambda += kTwoPi;
  body->longitude = lambda;
  body->latitude = sumB * 1e-6 * kDegree;
  body->distance = 385000.56 + sumR * 0.001;
  body->topocentricDistance = body->distance;
  EclipticToEquatorial(t, &body->ra, &body->dec, body->longitude, body->latitude, kMeanObliquity);
  body->ra = ReduceAngle(body->ra, kTwoPi);
  if (body->ra >= kTwoPi) body->ra = 0;
  return 1;
}
