// night_darkness_strip.cpp: the darkness of the zenith sky through one night in equal slots
// from noon to noon, and the slot arithmetic of the night axis.
#include <cmath>
#include <cstring>

#include "catalog/object_place.h"
#include "catalog/sun_moon_times.h"
#include "engine/sky_darkness.h"

namespace {

const double kPi = 3.141592653589793;
// Above this darkness the sky counts as fully dark: the walk jumps to the next event that can
// brighten it.
const double kDarkSky = 0.988;

bool IsEventMarker(double h) { return h == 0.0 || h == -1.0; }

// Darkness level (0..255) of the zenith sky at the Julian day; *darkness the unrounded value.
int ZenithDarknessLevel(const ObserverSite* site, double jdUt, double* darkness) {
  double sunAlt, sunSep, moonAlt, moonFraction, moonSep, unused = 0.0, fraction;
  ComputeSunMoonGeometry(site, jdUt, 0.0, kNoObject, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep, &unused,
                         nullptr);
  return ComputeSkyDarkness(site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, -kPi / 2, darkness, &fraction) >> 8;
}

}  // namespace

int32_t GetNightSlotOfHour(double hour, int32_t n) { return (int32_t)std::round((hour - 12.0) / (24.0 / (n - 1))); }

void GetNightSlotRange(int32_t n, double a, double b, int32_t* first, int32_t* last) {
  if (a == 0.0 && b == 0.0) {
    *first = 0;
    *last = n - 1;
    return;
  }
  const double width = 24.0 / n;
  *first = (int32_t)((WrapHoursFrom12(a) - 12.0) / width);
  if (*first < 0) *first = 0;
  *last = (int32_t)((WrapHoursFrom12(b) - 12.0) / width);
  if (*last >= n) *last = n - 1;
}

int32_t GetDarkWindow(const SunMoonTimes* times, double* start, double* end) {
  *start = WrapHoursTo12(times->darkStart);
  *end = WrapHoursTo12(times->darkEnd);
  const double moonSet = WrapHoursTo12(times->moonSet);
  const double moonRise = WrapHoursTo12(times->moonRise);
  if (moonSet > *start) *start = moonSet;
  if (moonRise < *end) *end = moonRise;
  return *end != *start ? 1 : 0;
}

int32_t FillNightDarknessStrip(const ObserverSite* site, const AstroTime* night, uint8_t* strip, int32_t n) {
  if (!strip || n < 2) return 0;
  const double slotDays = 1.0 / (n - 1);
  SunMoonTimes times;
  ComputeSunMoonTimes(site, night, &times);
  std::memset(strip, 0, (size_t)n);

  // Slot 0 is local noon before the night's midnight.
  AstroTime start = *night;
  SetTimeFromDate(&start, site, night->month, night->day, night->year, -12.0, kHoursAreLocal);
  ComputeDynamicalTime(&start, 0.0);
  ComputeSiderealTime(site, &start);
  const double jd0 = start.julianDay;

  const bool sunRisesAndSets = !IsEventMarker(times.sunRise) && !IsEventMarker(times.sunSet);
  const bool darkBounded =
      (times.darkEnd != 0.0 && times.darkStart != 0.0) || (times.moonRise != -1.0 && times.moonSet != -1.0);
  // Slot of an event hour as a skip target: not past the end, and an event already behind the
  // walk sends the skip to the end.
  auto targetSlot = [n](double hour, int32_t current) {
    int32_t s = GetNightSlotOfHour(WrapHoursFrom12(hour), n);
    if (s > n - 1) s = n - 1;
    if (s < current) s = n - 1;
    return s;
  };

  bool daylightSkipped = false;
  int32_t i = 0;
  while (i < n) {
    double d;
    const int level = ZenithDarknessLevel(site, jd0 + i * slotDays, &d);
    strip[i] = (uint8_t)level;
    if (d == 0.0 && sunRisesAndSets && !daylightSkipped) {
      // Full daylight: nothing changes before sunset.
      daylightSkipped = true;
      const int32_t target = targetSlot(times.sunSet, i);
      std::memset(strip + i, level, (size_t)(target - i + 1));
      for (i = target + 1; i < n;) {
        const int next = ZenithDarknessLevel(site, jd0 + i * slotDays, &d);
        strip[i++] = (uint8_t)next;
        if (next != 0) break;
      }
    } else if (d > kDarkSky && darkBounded) {
      // Fully dark: nothing changes before the morning twilight or moonrise.
      int32_t target = targetSlot(times.darkEnd, i);
      const int32_t moonrise = targetSlot(times.moonRise, i);
      if (moonrise < target) target = moonrise;
      std::memset(strip + i, level, (size_t)(target - i + 1));
      for (i = target + 1; i < n;) {
        strip[i] = (uint8_t)ZenithDarknessLevel(site, jd0 + i * slotDays, &d);
        ++i;
        if (!(d > kDarkSky)) break;
      }
    } else {
      ++i;
    }
  }
  return 1;
}
