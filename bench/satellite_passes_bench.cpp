// The visible-pass search over seven days at one site (42 N, 71 W) without a magnitude limit,
// with the real series files for the Sun (as bench_series.h finds them): a low orbit (the ISS)
// and a Molniya orbit, whose passes last up to eleven hours.
#include <cstdlib>

#include "astro/satellite_passes.h"
#include "astro/tle.h"
#include "bench.h"
#include "bench_series.h"

namespace {
const double kDeg = 3.141592653589793 / 180;

SatelliteRecord Satellite(const char* l1, const char* l2) {
  SatelliteRecord rec;
  InitSatelliteRecord(&rec);
  TleElements el{};
  ParseTwoLineElements(l1, l2, &el);
  rec.elements = el;
  rec.standardMagnitude = 4.0f;
  return rec;
}

void SearchWeek(const SatelliteRecord& rec, int64_t iterations) {
  ObserverSite site;
  InitObserverSite(&site, 71 * kDeg, 42 * kDeg, 100, 6, -5, "bench");
  AstroTime start = {};
  start.julianDay = rec.elements.epoch + 0.25;
  JulianDayToTime(&site, &start);
  ComputeDynamicalTime(&start, 0);
  ComputeSiderealTime(&site, &start);
  for (int64_t i = 0; i < iterations; ++i) {
    SatellitePass* passes = nullptr;
    int32_t n = FindSatellitePasses(&site, &start, 7 * 1440.0, &rec, 1, 99.0, &passes, nullptr, nullptr);
    KvDoNotOptimize(n);
    free(passes);
  }
}
}  // namespace

KV_BENCH(Satellite_passes_seven_days_low_orbit) {
  if (!LoadRealSeries()) return;
  static const SatelliteRecord rec = Satellite("1 25544U 98067A   14020.93268519  .00009878  00000-0  18200-3 0  5082",
                                               "2 25544  51.6498 109.4756 0003572  55.9686 274.8005 15.49815350868473");
  SearchWeek(rec, iterations);
}

KV_BENCH(Satellite_passes_seven_days_molniya) {
  if (!LoadRealSeries()) return;
  static const SatelliteRecord rec = Satellite("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                                               "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656");
  SearchWeek(rec, iterations);
}
