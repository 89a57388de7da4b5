// trig_kernels.h: sine, cosine, both at once, and the two-argument arc tangent, computed here
// rather than by the C runtime. The hot loops of the positions (series terms, nutation,
// precession, apparent places) and of SGP4/SDP4 spend most of their time in these calls, and
// the Win32 runtime's versions (x87 code in MinGW's libraries) cost several times what glibc's
// do, so the program's speed would otherwise hang on the platform.
//
// The method is the classic one of the freely distributed fdlibm: reduction by pi/2 in three
// parts of 33 bits (the remainder kept as a pair of doubles), then minimax polynomials on
// [-pi/4, pi/4]; the arc tangent by reduction to one of four breakpoints and an odd polynomial.
// Within 1 ulp of the correctly rounded result for |x| up to 2^20 pi/2 (about 1.6e6 rad);
// larger, infinite and NaN arguments go to the C library. Plain inline functions without state.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

namespace trig_detail {

inline uint64_t Bits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}
// Biased exponent of x.
inline int Exponent(double x) { return (int)(Bits(x) >> 52 & 0x7ff); }

// sin(x + y) for |x| <= pi/4, |y| far below an ulp of x (y the reduction's tail).
inline double SinKernel(double x, double y) {
  const double S1 = -0x1.5555555555549p-3, S2 = 0x1.111111110f8a6p-7, S3 = -0x1.a01a019c161d5p-13,
               S4 = 0x1.71de357b1fe7dp-19, S5 = -0x1.ae5e68a2b9cebp-26, S6 = 0x1.5d93a5acfd57cp-33;
  const double z = x * x, w = z * z;
  const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * x;
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4.
inline double CosKernel(double x, double y) {
  const double C1 = 0x1.555555555554cp-5, C2 = -0x1.6c16c16c15177p-10, C3 = 0x1.a01a019cb159p-16,
               C4 = -0x1.27e4f809c52adp-22, C5 = 0x1.1ee9ebdb4b1c4p-29, C6 = -0x1.8fae9be8838d4p-37;
  const double z = x * x, w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double h = 1.0 - hz;
  return h + (((1.0 - h) - hz) + (z * r - x * y));
}

// The largest |x| reduced here: 2^20 pi/2 (the multiple of pi/2 then fits in 20 bits, so each
// product with a 33-bit part of pi/2 is exact).
constexpr double kReductionLimit = 0x1.921fb54442d18p+20;

// x = n pi/2 + (y0 + y1) with |y0 + y1| <= pi/4 (barely more near the boundaries); returns n.
// |x| <= kReductionLimit.
inline int ReduceHalfPi(double x, double* y0, double* y1) {
  const double kToInt = 0x1.8p52;  // adding it rounds to an integer
  const double kInvPio2 = 0x1.45f306dc9c883p-1;
  const double kPio2_1 = 0x1.921fb544p+0, kPio2_1t = 0x1.0b4611a626331p-34;
  const double kPio2_2 = 0x1.0b4611a6p-34, kPio2_2t = 0x1.3198a2e037073p-69;
  const double kPio2_3 = 0x1.3198a2ep-69, kPio2_3t = 0x1.b839a252049c1p-104;
  const double fn = (x * kInvPio2 + kToInt) - kToInt;
  double r = x - fn * kPio2_1;
  double w = fn * kPio2_1t;  // good to 85 bits
  *y0 = r - w;
  const int ex = Exponent(x);
  if (ex - Exponent(*y0) > 16) {  // cancellation: a second part, good to 118 bits
    double t = r;
    w = fn * kPio2_2;
    r = t - w;
    w = fn * kPio2_2t - ((t - r) - w);
    *y0 = r - w;
    if (ex - Exponent(*y0) > 49) {  // and a third, 151 bits: enough for every double here
      t = r;
      w = fn * kPio2_3;
      r = t - w;
      w = fn * kPio2_3t - ((t - r) - w);
      *y0 = r - w;
    }
  }
  *y1 = (r - *y0) - w;
  return (int)(int64_t)fn;
}

}  // namespace trig_detail

// sin x and cos x from one reduction.
inline void SineCosine(double x, double* sine, double* cosine) {
  using namespace trig_detail;
  const double ax = std::fabs(x);
  if (ax <= 0x1.921fb54442d18p-1) {  // pi/4
    if (ax < 0x1p-27) {
      *sine = x;
      *cosine = 1.0;
      return;
    }
    *sine = SinKernel(x, 0.0);
    *cosine = CosKernel(x, 0.0);
    return;
  }
  if (!(ax <= kReductionLimit)) {  // also infinities and NaN
    *sine = std::sin(x);
    *cosine = std::cos(x);
    return;
  }
  double y0, y1;
  const int n = ReduceHalfPi(x, &y0, &y1);
  const double s = SinKernel(y0, y1), c = CosKernel(y0, y1);
  switch (n & 3) {
    case 0:
      *sine = s;
      *cosine = c;
      break;
    case 1:
      *sine = c;
      *cosine = -s;
      break;
    case 2:
      *sine = -s;
      *cosine = -c;
      break;
    default:
      *sine = -c;
      *cosine = s;
      break;
  }
}

inline double Sine(double x) {
  using namespace trig_detail;
  const double ax = std::fabs(x);
  if (ax <= 0x1.921fb54442d18p-1) return ax < 0x1p-27 ? x : SinKernel(x, 0.0);
  if (!(ax <= kReductionLimit)) return std::sin(x);
  double y0, y1;
  switch (ReduceHalfPi(x, &y0, &y1) & 3) {
    case 0: return SinKernel(y0, y1);
    case 1: return CosKernel(y0, y1);
    case 2: return -SinKernel(y0, y1);
    default: return -CosKernel(y0, y1);
  }
}

inline double Cosine(double x) {
  using namespace trig_detail;
  const double ax = std::fabs(x);
  if (ax <= 0x1.921fb54442d18p-1) return ax < 0x1p-27 ? 1.0 : CosKernel(x, 0.0);
  if (!(ax <= kReductionLimit)) return std::cos(x);
  double y0, y1;
  switch (ReduceHalfPi(x, &y0, &y1) & 3) {
    case 0: return CosKernel(y0, y1);
    case 1: return -SinKernel(y0, y1);
    case 2: return -CosKernel(y0, y1);
    default: return SinKernel(y0, y1);
  }
}

namespace trig_detail {

// atan x for finite x with |x| < 2^66.
inline double ArcTangentKernel(double x) {
  static const double kHi[4] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                                0x1.921fb54442d18p+0};  // atan(0.5), atan(1), atan(1.5), pi/2
  static const double kLo[4] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56,
                                0x1.1a62633145c07p-54};
  const double T0 = 0x1.555555555550dp-2, T1 = -0x1.999999998ebc4p-3, T2 = 0x1.24924920083ffp-3,
               T3 = -0x1.c71c6fe231671p-4, T4 = 0x1.745cdc54c206ep-4, T5 = -0x1.3b0f2af749a6dp-4,
               T6 = 0x1.10d66a0d03d51p-4, T7 = -0x1.dde2d52defd9ap-5, T8 = 0x1.97b4b24760debp-5,
               T9 = -0x1.2b4442c6a6c2fp-5, T10 = 0x1.0ad3ae322da11p-6;
  const bool negative = x < 0;
  double ax = std::fabs(x);
  int id = -1;
  if (ax < 0.4375) {
    if (ax < 0x1p-27) return x;
  } else if (ax < 1.1875) {
    if (ax < 0.6875) {
      id = 0;
      ax = (2.0 * ax - 1.0) / (2.0 + ax);
    } else {
      id = 1;
      ax = (ax - 1.0) / (ax + 1.0);
    }
  } else if (ax < 2.4375) {
    id = 2;
    ax = (ax - 1.5) / (1.0 + 1.5 * ax);
  } else {
    id = 3;
    ax = -1.0 / ax;
  }
  const double z = ax * ax, w = z * z;
  const double s1 = z * (T0 + w * (T2 + w * (T4 + w * (T6 + w * (T8 + w * T10)))));
  const double s2 = w * (T1 + w * (T3 + w * (T5 + w * (T7 + w * T9))));
  if (id < 0) return x - x * (s1 + s2);
  const double r = kHi[id] - ((ax * (s1 + s2) - kLo[id]) - ax);
  return negative ? -r : r;
}

}  // namespace trig_detail

// atan2(y, x) in [-pi, pi], as the C library defines it; zeros, infinities, NaN and quotients
// beyond 2^60 either way go to the C library.
inline double ArcTangent2(double y, double x) {
  using namespace trig_detail;
  const int ey = Exponent(y), ex = Exponent(x);
  if (y == 0 || x == 0 || ey == 0x7ff || ex == 0x7ff || ey - ex > 60 || ex - ey > 60) return std::atan2(y, x);
  const double kPi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
  const double z = ArcTangentKernel(std::fabs(y / x));
  if (x > 0) return y < 0 ? -z : z;
  return y < 0 ? (z - kPiLo) - kPi : kPi - (z - kPiLo);
}
