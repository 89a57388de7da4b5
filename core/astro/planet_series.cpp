// planet_series.cpp: evaluation of the loaded series: VSOP87 planets with the FK5 correction,
// Pluto's 43-term theory, and the Sun seen from an Earth series.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "astro/numeric.h"
#include "astro/series_files.h"
#include "astro/trig_kernels.h"

namespace {

const double kTwoPi = 6.283185307179586;
const double kDegree = 3.141592653589793 / 180;
const double kArcsecond = 3.141592653589793 / 648000;

// cos x for the series' arguments (|x| up to some 10^6 rad) to within 1e-15: x less the
// nearest multiple of 2 pi (2 pi in two parts, the first exact in its product with any such
// multiple), then the Taylor polynomial to degree 28 (remainder below 1e-17 on [-pi, pi]).
// Free of branches and library calls, so that the processor overlaps the terms (and the
// compiler may evaluate several at once); a term's error stays far below its amplitude's
// last stored digit.
inline double SeriesCosine(double x) {
  const double kRound = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
  const double n = (x * 0.15915494309189535 + kRound) - kRound;
  const double r = (x - n * 6.2831853069365025) - n * 2.430840202602477e-10;
  const double r2 = r * r;
  double p = 1.0 / 304888344611713860501504000000.0;  // 1/28!
  p = p * r2 - 1.0 / 403291461126605635584000000.0;   // 1/26!
  p = p * r2 + 1.0 / 620448401733239439360000.0;
  p = p * r2 - 1.0 / 1124000727777607680000.0;
  p = p * r2 + 1.0 / 2432902008176640000.0;
  p = p * r2 - 1.0 / 6402373705728000.0;
  p = p * r2 + 1.0 / 20922789888000.0;
  p = p * r2 - 1.0 / 87178291200.0;
  p = p * r2 + 1.0 / 479001600.0;
  p = p * r2 - 1.0 / 3628800.0;
  p = p * r2 + 1.0 / 40320.0;
  p = p * r2 - 1.0 / 720.0;
  p = p * r2 + 1.0 / 24.0;
  p = p * r2 - 0.5;
  return p * r2 + 1.0;
}

// Sum of A Cosine(B + C tau) over n terms: the cosines a batch at a time, then added in order.
double SumTerms(const SeriesTerm* term, int n, double tau) {
  double sum = 0;
  double c[64];
  while (n > 0) {
    const int batch = n < 64 ? n : 64;
    for (int i = 0; i < batch; ++i) c[i] = term[i].amplitude * SeriesCosine(term[i].phase + term[i].frequency * tau);
    for (int i = 0; i < batch; ++i) sum += c[i];
    term += batch;
    n -= batch;
  }
  return sum;
}

EclipticPosition* EvaluateSeries(const SeriesIndexRecord* ndx, const SeriesTerm* term, double t,
                                 EclipticPosition* out) {
  // tau: Julian millennia of TT from J2000.0.
  const double tau = 0.1 * t;
  double sum[3];
  for (int c = 0; c < 3; ++c) {
    sum[c] = 0;
    double factor = 1.0;
    for (int k = 0; k < 6; ++k) {
      const int n = term ? ndx->block[c][k].count : 0;
      if (n > 0) {
        sum[c] += SumTerms(term, n, tau) * factor;
        term += n;
      }
      factor *= tau;
    }
  }
  double l = ReduceAngle(sum[0], kTwoPi);
  double b = sum[1];
  // FK5 correction of the dynamical ecliptic (arcseconds); L is not reduced again after it.
  double lp = l - (1.397 * t + 0.00031 * t * t) * kDegree;
  double cb = Cosine(b);
  if (cb != 0) l += (-0.09033 + 0.03916 * (Cosine(lp) + Sine(lp)) * std::tan(b)) * kArcsecond;
  b += 0.03916 * (Cosine(lp) - Sine(lp)) * kArcsecond;
  out->L = l;
  out->B = b;
  out->R = sum[2];
  return out;
}

}  // namespace

void CombineMultipleAngles(int32_t count, const int32_t* multiples, const double* const* sines,
                           const double* const* cosines, double* sine, double* cosine) {
  double s = 0, c = 1;
  bool first = true;
  for (int32_t i = 0; i < count; ++i) {
    int32_t m = multiples[i];
    if (m == 0) continue;
    int32_t a = m < 0 ? -m : m;
    // A negative multiple enters as -Sine(|m| x), Cosine(|m| x).
    double si = m < 0 ? -sines[i][a] : sines[i][a];
    double ci = cosines[i][a];
    if (first) {
      s = si;
      c = ci;
      first = false;
    } else {
      double ns = s * ci + c * si;
      c = c * ci - s * si;
      s = ns;
    }
  }
  *sine = s;
  *cosine = c;
}

namespace {

// The full series evaluated recently, per thread. A search asks for the same body at the same
// instant many times over (the Earth above all: once for the Sun, once per body seen from it,
// again for each phase angle, and at the same coarse steps for every body of a list), and the
// sums cost far more than the rest of a place. An entry serves only the same series, the same
// T to the bit and the same loaded tables, so it holds exactly what the sums would give.
struct SeriesMemo {
  int32_t index;
  uint32_t generation;
  double t;
  EclipticPosition place;
};
constexpr int kSeriesMemoSize = 4096;
thread_local SeriesMemo g_seriesMemo[kSeriesMemoSize] = {};

SeriesMemo* SeriesMemoSlot(int32_t index, double t) {
  uint64_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  bits ^= (uint64_t)(uint32_t)index << 32;
  bits ^= bits >> 29;
  bits *= 0x9E3779B97F4A7C15ull;
  return &g_seriesMemo[bits >> 52];
}

}  // namespace

EclipticPosition* EvaluatePlanetSeries(int32_t index, double t, EclipticPosition* out) {
  const SeriesTerm* terms = GetSeriesTerms(index);
  // Nothing loaded: no memo either, so an empty entry never stands for a later load.
  if (!terms) return EvaluateSeries(GetSeriesIndex(index), terms, t, out);
  const uint32_t generation = (uint32_t)EphemerisDataGeneration() + 1u;
  SeriesMemo* memo = SeriesMemoSlot(index, t);
  // The generation is kept plus one, so that a zeroed slot never matches.
  if (memo->generation == generation && memo->index == index && std::memcmp(&memo->t, &t, sizeof t) == 0) {
    *out = memo->place;
    return out;
  }
  EvaluateSeries(GetSeriesIndex(index), terms, t, out);
  memo->index = index;
  memo->generation = generation;
  memo->t = t;
  memo->place = *out;
  return out;
}

EclipticPosition* EstimatePlanetPosition(int32_t index, double t, EclipticPosition* out) {
  if (index == 9) return ComputePlutoHeliocentric(t, out);
  return EvaluateSeries(GetLeadingSeriesIndex(index), GetLeadingSeriesTerms(index), t, out);
}

EclipticPosition* ComputePlutoHeliocentric(double t, EclipticPosition* out) {
  const int16_t* mult = GetPlutoMultiples();
  const double* coef = GetPlutoCoefficients();
  if (!mult || !coef) return out;
  // Mean longitudes of Jupiter, Saturn and Pluto, degrees -> radians.
  double sj[4], cj[4], ss[3], cs[3], sp[7], cp[7];
  ComputeMultipleAngles((34.35 + 3034.9057 * t) * kDegree, 3, sj, cj);
  ComputeMultipleAngles((50.08 + 1222.1138 * t) * kDegree, 2, ss, cs);
  ComputeMultipleAngles((238.96 + 144.96 * t) * kDegree, 6, sp, cp);
  const double* sines[3] = {sj, ss, sp};
  const double* cosines[3] = {cj, cs, cp};
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < kPlutoRows; ++i, mult += 3, coef += 6) {
    const int32_t m[3] = {mult[0], mult[1], mult[2]};
    double sa, ca;
    CombineMultipleAngles(3, m, sines, cosines, &sa, &ca);
    for (int c = 0; c < 3; ++c) sum[c] += sa * coef[2 * c] + ca * coef[2 * c + 1];
  }
  // Longitude and latitude in 0.000001 degree, radius in 0.0000001 AU. The constant terms are
  // the published theory's (Meeus, ch. 37); the older 238.956785, -3.908202 and 40.7247248 put
  // Pluto some 4" from its worked example.
  out->L = ReduceAngle((238.958116 + 144.96 * t + 1e-6 * sum[0]) * kDegree, kTwoPi);
  out->B = (-3.908239 + 1e-6 * sum[1]) * kDegree;
  out->R = 40.7241346 + 1e-7 * sum[2];
  return out;
}

EclipticPosition* ComputeHeliocentric(int32_t index, double t, EclipticPosition* out) {
  return index == 9 ? ComputePlutoHeliocentric(t, out) : EvaluatePlanetSeries(index, t, out);
}

EclipticPosition* ComputeSunEcliptic(double t, int32_t index, EclipticPosition* out) {
  EvaluatePlanetSeries(index, t, out);
  out->L = ReduceAngle(out->L + 3.141592653589793, kTwoPi);
  out->B = -out->B;
  return out;
}

void ComputeSunRectangular(double t, int32_t index, double obliquity, double out[3]) {
  EclipticPosition sun;
  ComputeSunEcliptic(t, index, &sun);
  // Ecliptic rectangular coordinates, AU.
  const double x = sun.R * Cosine(sun.B) * Cosine(sun.L);
  const double y = sun.R * Cosine(sun.B) * Sine(sun.L);
  const double z = sun.R * Sine(sun.B);
  if (index == 0) {
    // Dynamical ecliptic of J2000 -> FK5 equator of J2000.
    out[0] = x + 0.00000044036 * y - 0.000000190919 * z;
    out[1] = -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z;
    out[2] = 0.397776982902 * y + 0.917482137087 * z;
  } else {
    // Ecliptic of date -> equator of date by the given obliquity.
    const double c = Cosine(obliquity), s = Sine(obliquity);
    out[0] = x;
    out[1] = y * c - z * s;
    out[2] = y * s + z * c;
  }
}
