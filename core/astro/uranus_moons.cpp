// uranus_moons.cpp: Ariel, Umbriel, Titania and Oberon from the coefficient table usats.bin
// (a truncated GUST86: series of the mean motion, mean longitude, eccentricity vector and
// inclination vector, epoch JD 2444239.5) in the frame of Uranus's equator, tied to the
// Earth's equator through the planet's pole.
#include <cmath>

#include "astro/numeric.h"
#include "astro/planet_moons.h"
#include "astro/series_files.h"

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 2 * kPi;
// Uranus's pole (J2000): RA 257.43 and Dec -15.10 degrees.
const double kPoleRa = 4.493001093409003;
const double kPoleDec = -0.26354471705114374;

// Length and direction of sum B_j (cos, sin)(t / P_j + q_j) over n terms (amplitudes in
// millionths) starting at the given table indexes.
void PeriodicVector(const double* v, int amp, int period, int phase, int n, double days, double* length,
                    double* direction) {
  double x = 0, y = 0;
  for (int j = 0; j < n; ++j) {
    const double arg = days / v[period + j] + v[phase + j];
    x += v[amp + j] * std::cos(arg);
    y += v[amp + j] * std::sin(arg);
  }
  x *= 1e-6;
  y *= 1e-6;
  *length = std::sqrt(x * x + y * y);
  *direction = SafeAtan2(y, x);
}

void UranusMoon(const AstroTime* t, SatelliteSystem* s, const double* v, int k, double days, double node, double incl) {
  double n = 0;
  for (int j = 0; j < 4; ++j) {
    const int i = 4 * k + j;
    n += v[5 + i] * std::cos(1e-6 * (v[21 + i] * days + v[37 + i]));
  }
  n *= 1e-6;
  const double a = std::cbrt(v[0] * (1 + v[1 + k]) / (n * n));
  const int m = 6 * k;
  double lambda = v[53 + m] + v[53 + m + 1] * days;
  for (int j = 2; j < 6; ++j) lambda += v[53 + m + j] * std::sin(1e-6 * (v[77 + m + j] * days + v[101 + m + j]));
  lambda *= 1e-6;
  double e, w, sinHalfI, o;
  PeriodicVector(v, 125 + m, 149 + m, 173 + m, 6, days, &e, &w);
  PeriodicVector(v, 197 + 3 * k, 209 + 3 * k, 221 + 3 * k, 3, days, &sinHalfI, &o);
  double ne, ie, arc;
  ComposeOrbitPlanes(node, incl, 2 * SafeAsin(sinHalfI), o, &ne, &ie, &arc);
  const double E = SolveKeplerEquation(lambda - w, e);
  const double u = w - o + arc + TrueAnomalyFromEccentric(E, std::sqrt((1 + e) / (1 - e))) + kPi;
  ComputeMoonSkyOffsets(t, s, k, a, ie, ne, u, 0);
  s->moonMagnitude[k] = MoonMagnitude(s, v[249 + k]);
  // Counted the other way round about the planet; the front and back halves stay.
  s->angle[k] = kTwoPi - s->angle[k];
  s->names[k] = PlanetMoonSlotName(kBodyUranus, k);
}

}  // namespace

void ComputeUranusMoons(const AstroTime* t, SatelliteSystem* s, int32_t which) {
  const double* v = GetUranianSatelliteTable();
  if (!t || !s || !v) return;
  const double days = MoonTheoryJDE(t, s) - 2444239.5;
  double ra = kPoleRa, dec = kPoleDec;
  CarryDirectionToDate(t, 0, t->centuriesTT, &ra, &dec);
  s->moonCount = which == 0 ? 4 : 1;
  for (int k = 0; k < 4; ++k)
    if (which == 0 || which == k + 1) UranusMoon(t, s, v, k, days, ra - kPi / 2, kPi / 2 + dec);
}
