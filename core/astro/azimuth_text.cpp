// azimuth_text.cpp: the azimuth-origin setting and the azimuth formatters.
#include <atomic>
#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "astro/numeric.h"

namespace {
// Written by the user-interface thread, read by every thread that formats text.
std::atomic<int32_t> g_azimuthFromNorth{0};

// Azimuth as shown: as computed (from the south), or from the north when the setting asks.
double ShownAzimuth(double azimuth) {
  // degrees; the north origin lies 180 degrees from the south one
  return IsAzimuthFromNorth() == 1 ? ReduceAngle(azimuth + 180.0, 360.0) : azimuth;
}
}  // namespace

void SetAzimuthFromNorth(int32_t flag) { g_azimuthFromNorth.store(flag, std::memory_order_relaxed); }

int32_t IsAzimuthFromNorth() { return g_azimuthFromNorth.load(std::memory_order_relaxed); }

char* FormatAzimuthDegMin(char* out, double azimuth) { return FormatDeg3Min(out, ShownAzimuth(azimuth)); }

char* FormatAzimuthDegMinSec(char* out, double azimuth) { return FormatDeg3MinSec(out, ShownAzimuth(azimuth)); }

char* FormatAzimuthDegrees(char* out, double azimuth) {
  double a = ShownAzimuth(azimuth) + kFormatNudge;
  if (!(std::fabs(a) < 999999.0)) a = std::isnan(a) ? 0.0 : std::copysign(999999.0, a);
  std::snprintf(out, kAngleTextSize, "%03d\xB0", (int)(a + 0.5));
  return out;
}
