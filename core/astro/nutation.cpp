// nutation.cpp: IAU 1980 nutation in longitude and obliquity from the 63-term series (the first
// term built in, the other 62 read from nutcon.bin).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/numeric.h"
#include "astro/time_scales.h"
#include "platform/platform.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 3.141592653589793 / 180.0;

// Loaded once at start-up, read by every thread afterwards.
int16_t* g_series = nullptr;
// Counts the loads and frees of the series, so that a thread's remembered result of an
// earlier series is never taken for the current one's.
int g_seriesGeneration = 0;

// The last instant each thread computed: an instant's nutation is asked for again and again
// (every object of a night, every step at one time) and costs 63 terms.
struct LastNutation {
  int generation = -1;
  double centuriesTT = 0.0;
  double longitude = 0.0, obliquity = 0.0;
};
thread_local LastNutation t_last;

// Fundamental argument in radians from its cubic in T (degrees).
double Argument(const double c[4], double t) {
  return ReduceAngle((c[0] + t * (c[1] + t * (c[2] + t * c[3]))) * kDegToRad, kTwoPi);
}

}  // namespace

void ComputeNutation(AstroTime* t) {
  if (!t || !g_series) return;
  const double T = t->centuriesTT;
  if (t_last.generation == g_seriesGeneration && t_last.centuriesTT == T) {
    t->nutLongitude = t_last.longitude;
    t->nutObliquity = t_last.obliquity;
    return;
  }
  static const double kArgs[5][4] = {
      {134.9629814, 477198.8673981, 0.0086972, 0.00001778},   // M'
      {357.5277233, 35999.05034, -0.0001603, -0.00000333},    // M
      {93.2719103, 483202.0175381, -0.0036825, 0.000003056},  // F
      {297.8503631, 445267.11148, -0.0019142, 0.000005278},   // D
      {125.0445222, -1934.1362608, 0.00207833, 0.00000222},   // Omega
  };
  static const int kMaxMultiple[5] = {3, 2, 4, 4, 2};
  double sines[5][5], cosines[5][5];
  for (int a = 0; a < 5; ++a) ComputeMultipleAngles(Argument(kArgs[a], T), kMaxMultiple[a], sines[a], cosines[a]);

  // arcseconds
  double dpsi = (-17.1996 - 0.01742 * T) * sines[4][1];
  double deps = (9.2025 + 0.00089 * T) * cosines[4][1];
  for (int r = 0; r < kNutationRows; ++r) {
    const int16_t* row = g_series + r * kNutationColumns;
    double S = 0.0, C = 1.0;
    bool first = true;
    for (int a = 0; a < 5; ++a) {
      int m = row[a];
      if (m == 0) continue;
      int k = std::abs(m);
      // A multiple beyond the table cannot come from a sound file; skip the term.
      if (k > kMaxMultiple[a]) {
        first = true;
        S = 0.0;
        C = 1.0;
        break;
      }
      double s = m < 0 ? -sines[a][k] : sines[a][k], c = cosines[a][k];
      if (first) {
        S = s;
        C = c;
        first = false;
      } else {
        double oldS = S;
        S = S * c + C * s;
        C = C * c - oldS * s;
      }
    }
    if (first) continue;
    double A = 0.0001 * row[5] + (row[6] ? 0.00001 * T * row[6] : 0.0);
    double B = row[7] == 0 ? 0.0 : 0.0001 * row[7] + (row[8] ? 0.00001 * T * row[8] : 0.0);
    dpsi += A * S;
    deps += B * C;
  }
  // arcseconds -> radians
  t->nutLongitude = dpsi * 3.141592653589793 / 648000.0;
  t->nutObliquity = deps * 3.141592653589793 / 648000.0;
  t_last = {g_seriesGeneration, T, t->nutLongitude, t->nutObliquity};
}

int LoadNutationSeries(const char* folder) {
  if (!folder) return 0;
  char path[1024];
  int n = snprintf(path, sizeof path, "%snutcon.bin", folder);
  if (n < 0 || n >= (int)sizeof path) return 0;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  const int count = kNutationRows * kNutationColumns;
  unsigned char bytes[kNutationRows * kNutationColumns * 2];
  size_t got = fread(bytes, 2, count, f);
  fclose(f);
  if ((int)got != count) return 0;
  int16_t* series = (int16_t*)malloc(sizeof(int16_t) * count);
  if (!series) return 0;
  // Little-endian on disk whatever the host.
  for (int i = 0; i < count; ++i) series[i] = (int16_t)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  FreeNutationSeries();
  g_series = series;
  ++g_seriesGeneration;
  return 1;
}

void FreeNutationSeries() {
  free(g_series);
  g_series = nullptr;
  ++g_seriesGeneration;
}
