// bench_chart.h: the one-panel chart type the chart benchmarks build their scenes from.
#pragma once
#include <cstring>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "chart/chart_model.h"
#include "chart/scene/chart_scene_builder.h"

// A stereographic atlas panel of `fieldDeg` in `frame`, centred on a J2000 place, stars to 9.
inline void FillBenchChartType(ChartType* type, uint8_t frame, double fieldDeg, double ra, double dec) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  std::memset(type, 0, sizeof(ChartType));
  type->panelCount = 1;
  type->centreMode = kCentreOnTarget;
  type->centreA = ra;
  type->centreB = dec;
  ChartPanel* p = &type->panels[0];
  p->projection = 3;
  p->centred = 1;
  p->frame = frame;
  p->eastWest = 1;
  p->northSouth = 1;
  p->limitingMagnitude = 9.0;
  p->field = fieldDeg * kDegree;
  p->starSizePercent = 100;
  p->minimumStarSize = 2;
}

// The benchmarks' observer (2 degrees east, 48.8 north, 200 m) on 2024-03-15 at 19h UT.
inline void SetBenchSiteAndTime(ObserverSite* site, AstroTime* time) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  InitObserverSite(site, -2.0 * kDegree, 48.8 * kDegree, 200.0, 6.0, 1.0, "bench");
  *time = {};
  SetTimeFromDate(time, site, 3, 15, 2024, 19.0, kHoursAreUT);
  ComputeDynamicalTime(time, 0.0);
  ComputeSiderealTime(site, time);
}

// The scene of `type`'s first panel, width x height pixels, for the benchmarks' observer and
// instant; `starScan` as the scene builder takes it. 1/0.
inline int BuildBenchScene(ChartScene* scene, ChartLineContext* lines, ChartType* type, int width, int height,
                           int32_t starScan = 0) {
  ObserverSite site;
  AstroTime time;
  SetBenchSiteAndTime(&site, &time);
  const ChartRect rect = {0, 0, width, height};
  const ChartCentre centre = ChartTypeCentre(type);
  return BuildChartScene(scene, lines, &rect, &site, &time, type, 0, &centre, 1, nullptr, starScan, 0.0, 1.0) == 1;
}
