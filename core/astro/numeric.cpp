// numeric.cpp: guarded trigonometry, angle reduction, polynomials, vectors, interpolation and
// Kepler's equation.
#include "astro/numeric.h"
#include "astro/trig_kernels.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

double FractionalPart(double x) { return x - std::trunc(x); }
double FractionalPartOfReal(double x) { return x - std::trunc(x); }
double IntegerPartOfReal(double x) { return std::trunc(x); }

double SafeAtan2(double y, double x) {
  if (x != 0.0) return std::atan2(y, x);
  if (y == 0.0) return 0.0;
  // Straight down is 3 pi/2 here, not -pi/2: callers reduce into [0, 2 pi) either way.
  return y > 0.0 ? kHalfPi : 4.71238898038469;
}

double SafeAsin(double x) {
  if (x >= 1.0) return kHalfPi;
  if (x <= -1.0) return -kHalfPi;
  return std::asin(x);
}

double SafeAcos(double x) {
  if (x >= 1.0) return 0.0;
  if (x <= -1.0) return kPi;
  return std::acos(x);
}

double ReduceAngle(double x, double m) {
  // x == m stays m; only values above m wrap.
  if (x > m) x = m * (x / m - std::floor(x / m));
  if (x < 0.0) return m - ReduceAngle(std::fabs(x), m);
  return x;
}

bool IsSkyPlace(double ra, double dec) {
  constexpr double kSpare = 1e-6;
  return ra >= -kSpare && ra <= kTwoPi + kSpare && dec >= -0.5 * kPi - kSpare && dec <= 0.5 * kPi + kSpare;
}

double ReduceAngleSigned(double x) {
  double r = ReduceAngle(x, kTwoPi);
  return r > kPi ? r - kTwoPi : r;
}

double AngleDifference(double a, double b) {
  double d = std::fabs(a - b);
  if (b > a) return d <= kPi ? d : d - kTwoPi;
  return d < kPi ? -d : kTwoPi - d;
}

double AngularSeparation(double ra1, double dec1, double ra2, double dec2) {
  double h = 0.5 * (1.0 - Cosine(ra1 - ra2)) * Cosine(dec1) * Cosine(dec2) + 0.5 * (1.0 - Cosine(dec1 - dec2));
  return 2.0 * SafeAsin(std::sqrt(h < 0.0 ? 0.0 : h));
}

double EvaluatePolynomial(const double* c, int32_t degree, double x) {
  double r = c[degree];
  for (int i = degree - 1; i >= 0; --i) r = r * x + c[i];
  return r;
}

void ComputeMultipleAngles(double x, int32_t n, double* sines, double* cosines) {
  if (n < 1) return;
  double s = Sine(x), c = Cosine(x);
  sines[1] = s;
  cosines[1] = c;
  for (int k = 2; k <= n; ++k) {
    sines[k] = c * sines[k - 1] + s * cosines[k - 1];
    cosines[k] = c * cosines[k - 1] - s * sines[k - 1];
  }
}

double RoundToSignificant(double x, int32_t digits) {
  if (x == 0.0) return 0.0;
  double sign = x < 0.0 ? -1.0 : 1.0;
  double p = std::pow(10.0, std::trunc(std::floor(std::log10(std::fabs(x))) - digits + 1));
  // Rounded in doubles: a 32-bit integer overflows from ten significant digits on.
  return p * std::trunc(std::fabs(x) / p + 0.5) * sign;
}

void SphericalToRectangular(const double s[3], double out[3]) {
  double rc = s[2] * Cosine(s[1]);
  out[0] = rc * Cosine(s[0]);
  out[1] = rc * Sine(s[0]);
  out[2] = s[2] * Sine(s[1]);
}

void RectangularToSpherical(const double v[3], double s[3]) {
  double lon = SafeAtan2(v[1], v[0]);
  if (lon < 0.0) lon += kTwoPi;
  double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  s[0] = lon;
  s[1] = std::asin(v[2] / r);
  s[2] = r;
}

void AddVectorsToSpherical(const double a[3], const double b[3], double s[3]) {
  double v[3] = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
  double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  s[0] = ReduceAngle(SafeAtan2(v[1], v[0]), kTwoPi);
  s[1] = std::asin(v[2] / r);
  s[2] = r;
}

void SubtractSphericalPositions(const double first[3], const double second[3], double out[3]) {
  double a[3], b[3];
  SphericalToRectangular(first, a);
  SphericalToRectangular(second, b);
  double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  RectangularToSpherical(d, out);
}

void RotateAboutXAxis(const double v[3], double c, double s, double out[3]) {
  double y = c * v[1] - s * v[2], z = s * v[1] + c * v[2];
  out[0] = v[0];
  out[1] = y;
  out[2] = z;
}

void RotateAboutZAxis(const double v[3], double c, double s, double out[3]) {
  double x = c * v[0] - s * v[1], y = s * v[0] + c * v[1];
  out[0] = x;
  out[1] = y;
  out[2] = v[2];
}

double InterpolateThreePoint(double y1, double y2, double y3, double n) {
  double a = y2 - y1, b = y3 - y2, c = b - a;
  return y2 + 0.5 * n * (a + b + n * c);
}

double InterpolationFactorForValue(double y1, double y2, double y3, double y) {
  double s = y3 - y1, c2 = 2.0 * (y1 + y3 - 2.0 * y2);
  double g = (y - y2) / s;
  for (int i = 0; i < 6; ++i) {
    double f = g;
    g = (y - y2) / (s + f * c2);
    if (std::fabs(f - g) <= 1e-8) break;
  }
  return 2.0 * g;
}

double SolveKeplerEquation(double m, double e) {
  m = ReduceAngleSigned(m);
  double E = m;
  if (e > 0.97 && std::fabs(m) < 0.6) {
    // Cubic start for near-parabolic orbits, where Newton from E = M converges slowly.
    double alpha = (1.0 - e) / (4.0 * e + 0.5);
    double beta = m / (8.0 * e + 1.0);
    double z = std::sqrt(alpha * alpha + beta * beta);
    double w = beta >= 0.0 ? std::cbrt(beta + z) : -std::cbrt(z - beta);
    double s = w - 0.5 * alpha;
    s = s * (1.0 - 0.078 * s * s * s * s / (1.0 + e));
    E = m + e * s * (3.0 - 4.0 * s * s);
  }
  // Capped: a NaN or a hyperbolic e never meets the tolerance, so the loop must end anyway.
  for (int i = 0; i < kKeplerMaxSteps; ++i) {
    double dE = (m + e * Sine(E) - E) / (1.0 - e * Cosine(E));
    E += dE;
    if (std::fabs(dE) <= 1e-6) break;
  }
  return E;
}

double TrueAnomalyFromEccentric(double E, double k) { return 2.0 * std::atan(k * std::tan(0.5 * E)); }
