// What the NightBar and the YearBar compute when they are given a night or a year, with the real
// series files (KV_SS_DIR, as bench_series.h finds them): one night of a 600-pixel NightBar (the
// darkness strip, then the Sun, Moon and object curves) and one YearBar year of 365 columns (the
// darkness at the chosen hour of every day and the object's altitude on every 4th day).
#include <vector>

#include "bench.h"
#include "bench_series.h"
#include "catalog/object_loader.h"
#include "engine/sky_darkness.h"
#include "ui/night_bar_model.h"
#include "ui/year_bar_model.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

// 106 W, 35 N, 2000 m; the night of 2023-03-15/16; M13.
struct BarBench {
  ObserverSite site;
  AstroTime midnight;
  ObjectRecord bodies[2], object;
  BarBench() {
    InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "bench");
    SetTimeFromDate(&midnight, &site, 3, 16, 2023, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&midnight, 0);
    ComputeSiderealTime(&site, &midnight);
    InitObjectRecord(&object);
    object.source = kSourceGlobularCluster;
    object.id = 1;
    object.ra2000 = 250.42 * kDeg;
    object.dec2000 = 36.46 * kDeg;
    object.pmRa = object.pmDec = 0;
    object.magnitude = 5.8f;
    object.riseTime = object.setTime = 0;
    for (int i = 0; i < 2; i++) {
      InitObjectRecord(&bodies[i]);
      bodies[i].source = kSourceSolarSystem;
      bodies[i].id = i ? 10 : 0;
    }
  }
};

}  // namespace

KV_BENCH(NightBar_night_600_pixels) {
  if (!LoadRealSeries()) return;
  BarBench b;
  const int width = 600;
  std::vector<uint8_t> strip(width + 2);
  std::vector<int16_t> columns(width / 2), values(width / 2);
  for (int64_t i = 0; i < iterations; ++i) {
    FillNightDarknessStrip(&b.site, &b.midnight, strip.data(), width);
    NightBarMoon moon = {};
    for (int k = 0; k < 3; k++) {
      ObjectRecord record = k < 2 ? b.bodies[k] : b.object;
      if (k < 2) LoadObjectById(&record, 0.0, &b.site, &b.midnight);
      NightBarCurve curve = {columns.data(), values.data(), 0, (int16_t)(width / 2)};
      SampleNightBarCurve(&b.site, &b.midnight, &record, width, &curve, k == 1 ? &moon : nullptr);
      KvDoNotOptimize(curve.count);
    }
    KvDoNotOptimize(strip[300]);
  }
}

KV_BENCH(YearBar_year_365_days) {
  if (!LoadRealSeries()) return;
  BarBench b;
  const int width = 365;
  std::vector<uint8_t> strip(width + 2);
  std::vector<int16_t> columns(width / 2), values(width / 2);
  for (int64_t i = 0; i < iterations; ++i) {
    FillYearDarknessStrip(&b.site, 2023, 22.0, strip.data(), width);
    int32_t highest;
    const int n = SampleYearAltitudes(&b.site, &b.object, 2023, 22.0, width, columns.data(), values.data(),
                                      (int)columns.size(), &highest);
    KvDoNotOptimize(n);
    KvDoNotOptimize(strip[100]);
  }
}
