// Series evaluation with the built series files (bench_data.h): all heliocentric positions of
// one instant, and one planet (geometric and light-time evaluation) over 10^5 instants; the
// apparent places of every body for one instant, and of Mars over 10^5 instants.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "astro/planet_positions.h"
#include "astro/series_files.h"
#include "bench.h"
#include "bench_series.h"

namespace {
// A mid-latitude site and a completed instant at the given UT date and hours.
void BenchInstant(ObserverSite* site, AstroTime* t, int month, int day, int year, double hours) {
  InitObserverSite(site, -0.15, 0.82, 500, 6, 1, "bench");
  *t = {};
  SetTimeFromDate(t, site, month, day, year, hours, kHoursAreUT);
  ComputeDynamicalTime(t, 0);
  ComputeSiderealTime(site, t);
}
}  // namespace

KV_BENCH(Heliocentric_all_bodies_one_instant) {
  if (!LoadRealSeries()) return;
  EclipticPosition p;
  for (int64_t i = 0; i < iterations; ++i) {
    for (int s = 0; s <= 9; ++s) KvDoNotOptimize(ComputeHeliocentric(s, 0.25, &p)->L);
  }
}

KV_BENCH(Mars_1e5_instants_with_light_time) {
  if (!LoadRealSeries()) return;
  EclipticPosition p;
  for (int64_t i = 0; i < iterations; ++i) {
    for (int n = 0; n < 100000; ++n) {
      double t = -1.0 + n * 2e-5;
      KvDoNotOptimize(ComputeHeliocentric(4, t, &p)->L);
      KvDoNotOptimize(ComputeHeliocentric(4, t - 1e-8, &p)->L);
    }
  }
}

KV_BENCH(Apparent_places_all_bodies_one_instant) {
  if (!LoadRealSeries()) return;
  ObserverSite site;
  AstroTime t;
  BenchInstant(&site, &t, 3, 14, 2031, 21.5);
  for (int64_t i = 0; i < iterations; ++i) {
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, &t);
    for (int type = kBodySun; type <= kBodyEarthShadow; ++type) {
      if (type == kBodyEarth) continue;
      BodyEphemeris body = {};
      body.type = type;
      ComputeBodyPosition(&t, earth, &body);
      ComputeApparentTopocentric(&site, &t, &body);
      KvDoNotOptimize(body.apparentRa);
    }
  }
}

KV_BENCH(Apparent_place_Mars_1e5_instants) {
  if (!LoadRealSeries()) return;
  ObserverSite site;
  AstroTime t;
  BenchInstant(&site, &t, 1, 1, 2000, 0);
  const double jd0 = t.julianDay;
  for (int64_t i = 0; i < iterations; ++i) {
    for (int n = 0; n < 100000; ++n) {
      t.julianDay = jd0 + n * 0.25;
      JulianDayToTime(&site, &t);
      ComputeDynamicalTime(&t, 0);
      ComputeSiderealTime(&site, &t);
      EclipticPosition earth;
      ComputeEarthHeliocentric(&earth, &t);
      BodyEphemeris body = {};
      body.type = kBodyMars;
      ComputeBodyPosition(&t, earth, &body);
      ComputeApparentTopocentric(&site, &t, &body);
      KvDoNotOptimize(body.apparentRa);
    }
  }
}
