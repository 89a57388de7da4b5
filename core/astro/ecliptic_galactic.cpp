// ecliptic_galactic.cpp: ecliptic and galactic frames, and position angles on the sphere.
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/precession.h"
#include "astro/trig_kernels.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// North galactic pole at Dec 27.4 degrees (B1950). Sine and cosine at full precision: rounded
// to nine digits they no longer make a unit vector, and latitudes near the pole then stop
// about 8 arcseconds short of 90 degrees.
const double kSinPole = Sine(27.4 * kPi / 180.0);
const double kCosPole = Cosine(27.4 * kPi / 180.0);

double Obliquity(const AstroTime* t, int32_t mode) {
  return mode == kTrueObliquity ? t->obliquity + t->nutObliquity : t->obliquity;
}

// Adds or subtracts one turn to bring x into [0, 2 pi].
double OneTurnInto(double x) {
  if (x < 0.0) return x + kTwoPi;
  if (x > kTwoPi) return x - kTwoPi;
  return x;
}
}  // namespace

void EclipticToEquatorial(const AstroTime* t, double* ra, double* dec, double lon, double lat, int32_t mode) {
  if (!t || !ra || !dec) return;
  double e = Obliquity(t, mode);
  if (std::fabs(Cosine(lat)) <= 0.0004)
    *ra = lat > 0.0 ? 1.5 * kPi : 0.5 * kPi;  // at an ecliptic pole
  else
    *ra = ReduceAngle(SafeAtan2(Sine(lon) * Cosine(e) - std::tan(lat) * Sine(e), Cosine(lon)), kTwoPi);
  *dec = SafeAsin(Sine(lat) * Cosine(e) + Cosine(lat) * Sine(e) * Sine(lon));
}

void EquatorialToEcliptic(const AstroTime* t, double ra, double dec, double* lon, double* lat, int32_t mode) {
  if (!t || !lon || !lat) return;
  double e = Obliquity(t, mode);
  if (Cosine(dec) <= 0.0004)
    *lon = dec > 0.0 ? 0.5 * kPi : 1.5 * kPi;  // at a celestial pole
  else
    *lon = ReduceAngle(SafeAtan2(std::tan(dec) * Sine(e) + Sine(ra) * Cosine(e), Cosine(ra)), kTwoPi);
  *lat = SafeAsin(Cosine(e) * Sine(dec) - Sine(ra) * Cosine(dec) * Sine(e));
}

void EquatorialToGalactic(double ra, double dec, double* l, double* b) {
  // J2000 FK5 -> B1950 FK4
  PrecessionFrame f;
  InitPrecessionFrame(&f, 0.0, kEpochB1950, kFrameFK5, kFrameFK4);
  PrecessPosition(&f, &ra, &dec, 0.0, 0.0, 0);
  double x = 3.355395487 - ra;  // 192.25 degrees
  double y = Cosine(dec) != 0.0 ? SafeAtan2(Sine(x), Cosine(x) * kSinPole - std::tan(dec) * kCosPole) : 0.0;
  *l = ReduceAngle(5.288347634 - y, kTwoPi);  // 303 degrees
  *b = SafeAsin(Sine(dec) * kSinPole + Cosine(dec) * kCosPole * Cosine(x));
}

int GalacticToEquatorial(double* ra, double* dec, double l, double b) {
  double x = l - 2.14675498;  // 123 degrees
  double y = Cosine(b) != 0.0 ? SafeAtan2(Sine(x), Cosine(x) * kSinPole - std::tan(b) * kCosPole) : 0.0;
  *ra = ReduceAngle(y + 0.213802833, kTwoPi);  // 12.25 degrees
  *dec = SafeAsin(Sine(b) * kSinPole + Cosine(b) * kCosPole * Cosine(x));
  // B1950 FK4 -> J2000 FK5
  PrecessionFrame f;
  InitPrecessionFrame(&f, kEpochB1950, 0.0, kFrameFK4, kFrameFK5);
  return PrecessPosition(&f, ra, dec, 0.0, 0.0, 0);
}

void OffsetByPositionAngle(double p, double d, double ra, double dec, double* raOut, double* decOut) {
  if (d == 0.0) {
    *raOut = ra;
    *decOut = dec;
    return;
  }
  double dec2 = SafeAsin(Cosine(p) * Cosine(dec) * Sine(d) + Sine(dec) * Cosine(d));
  double dA = SafeAcos((Cosine(d) - Sine(dec2) * Sine(dec)) / (Cosine(dec2) * Cosine(dec)));
  p = OneTurnInto(p);
  *raOut = OneTurnInto(p > kPi ? ra - dA : ra + dA);
  *decOut = dec2;
}

double ComputePositionAngle(double ra1, double dec1, double ra2, double dec2) {
  double dRa = ra2 - ra1;
  double p = SafeAtan2(Sine(dRa) * Cosine(dec2), Cosine(dec1) * Sine(dec2) - Cosine(dRa) * Sine(dec1) * Cosine(dec2));
  return OneTurnInto(p);
}
