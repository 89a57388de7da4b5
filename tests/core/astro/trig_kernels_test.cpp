// Our sine, cosine and arc tangent on dense sets of arguments: every range the reduction treats
// differently, the boundaries between them, near multiples of pi/2 up to the largest argument
// reduced here (where the second and third parts of pi/2 matter), and the arguments the C
// library takes over. The sine and cosine are held to an extended-precision reference (pi/2 in
// four exact parts, the C library's long double sine and cosine on the small remainder), and in
// the native build also to the C library's double functions. The Win32 runtime's double sine
// and cosine (x87 code reducing by a 66-bit pi) are themselves up to some 10^7 ulps off for
// arguments near 10^6, so there they are no measure.
#include "astro/trig_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Distance in units in the last place between two doubles of one sign (or zeros).
int64_t UlpDistance(double a, double b) {
  if (a == b) return 0;
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  if (ia < 0) ia = INT64_MIN - ia;  // order negative doubles below the positive ones
  if (ib < 0) ib = INT64_MIN - ib;
  return ia > ib ? ia - ib : ib - ia;
}

static_assert(std::numeric_limits<long double>::digits >= 64, "the reference needs the x87 extended format");

// sin x or cos x to some 64 bits, rounded to a double. x less n pi/2 with pi/2 in four parts of
// at most 40 bits: each product with n (|n| < 2^21) is exact in 64 bits, the remainder keeps 64
// bits relative even where it cancels to 2^-60, and the library's long double functions are
// exact to an ulp of theirs on |r| < 0.8.
double Reference(double x, bool cosine) {
  const long double kTwoOverPi = 0.636619772367581343075535053490057448L;
  const long double kP1 = 0x1.921fb54442p+0L, kP2 = 0x1.a308d31318p-41L, kP3 = 0x1.8a2e03707p-81L,
                    kP4 = 0x1.a252049c1p-120L;
  const long double n = std::nearbyint((long double)x * kTwoOverPi);
  long double r = (long double)x - n * kP1;
  r -= n * kP2;
  r -= n * kP3;
  r -= n * kP4;
  const int quadrant = (int)(((long long)n + (cosine ? 1 : 0)) & 3);
  switch (quadrant) {
    case 0: return (double)std::sin(r);
    case 1: return (double)std::cos(r);
    case 2: return (double)-std::sin(r);
    default: return (double)-std::cos(r);
  }
}

struct Worst {
  int64_t ulps = 0;
  double at = 0;
  void Take(int64_t u, double x) {
    if (u > ulps) ulps = u, at = x;
  }
};

// Sine, cosine and both at once at x, against the reference (and natively the C library); the
// pair must equal the singles.
void CheckAt(double x, Worst* worst) {
  double s, c;
  SineCosine(x, &s, &c);
  ASSERT_EQ(s, Sine(x)) << x;
  ASSERT_EQ(c, Cosine(x)) << x;
  if (std::fabs(x) <= 0x1.921fb54442d18p+20) {  // beyond it the C library's results are ours
    worst->Take(UlpDistance(s, Reference(x, false)), x);
    worst->Take(UlpDistance(c, Reference(x, true)), x);
  }
#ifndef _WIN32
  worst->Take(UlpDistance(s, std::sin(x)), x);
  worst->Take(UlpDistance(c, std::cos(x)), x);
#endif
}

// The references are within an ulp of the truth and so are we: never more than 2 apart.
constexpr int64_t kMaxUlps = 2;

TEST(TrigKernels, SineAndCosineOverEveryRange) {
  struct Range {
    double lo, hi;
  };
  const Range ranges[] = {
      {-1e-9, 1e-9}, {-0.8, 0.8},    {-4.0, 4.0},  {-100.0, 100.0}, {-1e4, 1e4},
      {1e4, 1e5},    {-1.6e6, -1e5}, {1e5, 1.6e6}, {1.6e6, 1.7e6},  // past the reduction limit
  };
  std::mt19937_64 rng(90);
  for (const Range& r : ranges) {
    std::uniform_real_distribution<double> pick(r.lo, r.hi);
    Worst worst;
    for (int i = 0; i < 200000; ++i) CheckAt(pick(rng), &worst);
    EXPECT_LE(worst.ulps, kMaxUlps) << "in [" << r.lo << ", " << r.hi << "] at " << worst.at;
  }
}

TEST(TrigKernels, NearMultiplesOfHalfPiAndTheBoundaries) {
  Worst worst;
  const double halfPi = 1.5707963267948966;
  // k pi/2 rounded to a double lies within an ulp of the multiple: the remainder cancels to a
  // few bits and only the extra parts of pi/2 keep the result's relative accuracy.
  for (int64_t k = 1; k <= (int64_t)1 << 20; k += (k < 5000 ? 1 : 37)) {
    const double x = (double)k * halfPi;
    for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300), -x}) CheckAt(y, &worst);
    // The pi/4 boundaries between the quadrants.
    const double b = x + halfPi / 2;
    for (double y : {b, std::nextafter(b, 0.0), std::nextafter(b, 1e300)}) CheckAt(y, &worst);
  }
  for (double x : {0.7853981633974483, 0.7853981633974484, 7.450580596923828e-09, 7.4505806e-09, 0x1.921fb54442d18p+20,
                   0x1.921fb54442d19p+20, 5e-324, -0.0})
    CheckAt(x, &worst);
  EXPECT_LE(worst.ulps, kMaxUlps) << "at " << worst.at;
  // Infinities and NaN give NaN, as the C library's do.
  for (double x : {INFINITY, -INFINITY, NAN}) {
    double s, c;
    SineCosine(x, &s, &c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c) && std::isnan(Sine(x)) && std::isnan(Cosine(x))) << x;
  }
}

TEST(TrigKernels, ArcTangentOfEveryQuadrantAndRatio) {
  std::mt19937_64 rng(91);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-70, 70);
  Worst worst;
  for (int i = 0; i < 400000; ++i) {
    const double y = std::ldexp(mantissa(rng), exponent(rng)), x = std::ldexp(mantissa(rng), exponent(rng));
    worst.Take(UlpDistance(ArcTangent2(y, x), std::atan2(y, x)), y / x);
  }
  // The breakpoints of the reduction (7/16, 11/16, 19/16, 39/16) and their neighbours.
  for (double t : {0.4375, 0.6875, 1.1875, 2.4375, 0.5, 1.0, 1.5, 7.450580596923828e-09})
    for (double r : {t, std::nextafter(t, 0.0), std::nextafter(t, 10.0)})
      for (double sy : {1.0, -1.0})
        for (double sx : {1.0, -1.0}) worst.Take(UlpDistance(ArcTangent2(sy * r, sx), std::atan2(sy * r, sx)), r);
  EXPECT_LE(worst.ulps, kMaxUlps) << "at ratio " << worst.at;
  // What goes to the C library: signed zeros, infinities, NaN and extreme ratios.
  const double special[] = {0.0, -0.0, 1.0, -1.0, INFINITY, -INFINITY, 1e300, 1e-300};
  for (double y : special)
    for (double x : special) EXPECT_EQ(UlpDistance(ArcTangent2(y, x), std::atan2(y, x)), 0) << y << " " << x;
  EXPECT_TRUE(std::isnan(ArcTangent2(NAN, 1.0)) && std::isnan(ArcTangent2(1.0, NAN)));
}

}  // namespace
