// scene_fixture.h: a one-panel chart type and the site and instant the chart-scene tests build
// their scenes for, and the built reference data when KV_SS_DIR names it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_star_scan.h"
#include "chart/scene/chart_scene_builder.h"

namespace scenetest {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;

struct PanelSetup {
  uint8_t kind = kPanelAtlas;
  uint8_t projection = 3;  // stereographic
  uint8_t frame = kFrameJ2000;
  double fieldDeg = 20.0;
  uint8_t eastWest = 1;    // x as projected: east to the left, as the sky is seen
  uint8_t northSouth = 1;  // north up
};

inline std::unique_ptr<ChartType> MakeChartType(const PanelSetup& setup, uint8_t mode = kCentreOnTarget, double a = 0.0,
                                                double b = 0.0) {
  std::unique_ptr<ChartType> type(new ChartType);
  std::memset(type.get(), 0, sizeof(ChartType));
  type->panelCount = 1;
  type->centreMode = mode;
  type->centreA = a;
  type->centreB = b;
  ChartPanel* p = &type->panels[0];
  p->kind = setup.kind;
  p->projection = setup.projection;
  p->centred = 1;
  p->frame = setup.frame;
  p->eastWest = setup.eastWest;
  p->northSouth = setup.northSouth;
  p->limitingMagnitude = 7.0;
  p->field = setup.fieldDeg * kDeg;
  p->starSizePercent = 100;
  p->minimumStarSize = 2;
  return type;
}

// 2 degrees east of Greenwich (longitudes positive west), 48.8 north, 200 m up.
inline ObserverSite TestSite(double elevation = 200.0) {
  ObserverSite site;
  InitObserverSite(&site, -2.0 * kDeg, 48.8 * kDeg, elevation, 6.0, 1.0, "scene");
  return site;
}

inline AstroTime TestTime(const ObserverSite& site, double utHours = 22.0, int day = 15, int month = 3,
                          int year = 2024) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, year, utHours, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  return t;
}

struct Built {
  std::unique_ptr<ChartScene> scene{new ChartScene};
  ChartLineContext lines;
  int result = 0;
  Built() { std::memset(scene.get(), 0, sizeof(ChartScene)); }
  ~Built() { CloseChartScene(scene.get()); }
};

inline void Build(Built* b, const ChartType* type, const ObserverSite& site, const AstroTime& t, int32_t starScan = 0,
                  double rotation = 0.0, ChartRect rect = {0, 0, 600, 400}) {
  const ChartCentre centre = ChartTypeCentre(type);
  b->result = BuildChartScene(b->scene.get(), &b->lines, &rect, &site, &t, type, 0, &centre, 1, nullptr, starScan,
                              rotation, 1.0);
}

// The built reference data (series folder and chart star tiers) when KV_SS_DIR names it.
class BuiltData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* dir = std::getenv("KV_SS_DIR");
    if (!dir || !*dir) return;
    const std::string ss = std::string(dir) + "/";
    const std::string map = std::string(dir) + "/../map/";
    const std::string ref = std::string(dir) + "/../ref/";
    loaded_ = LoadEphemerisData(ss.c_str()) && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) &&
              SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str());
  }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_SS_DIR does not name the built reference data";
  }
  static inline int loaded_ = 0;
};

}  // namespace scenetest
