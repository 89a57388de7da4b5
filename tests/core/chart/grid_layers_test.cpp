// Grid and horizon painters on scenes of a real site and instant, drawn into a 24-bit DIB
// section: every grid pixel lies within a pixel of a whole-step meridian or parallel, the horizon
// grid leaves the sky below the horizon empty, the horizon line follows the horizon, the compass
// points and the zenith mark are where their directions project, and the labels enter the object
// list with their edge flags. With KV_TEST_SHOTS set the scenes are saved with their labels.
#include "chart/grid_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/chart_frames.h"
#include "chart/scene/grid_walkers.h"
#include "chart/scene/scene_transforms.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/scene/scene_fixture.h"

using namespace scenetest;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGridColour = RGB(0, 0, 255);
const COLORREF kHorizonColour = RGB(255, 0, 0);
const COLORREF kPointColour = RGB(0, 160, 0);

std::unique_ptr<ChartPreferences> Preferences() {
  std::unique_ptr<ChartPreferences> p(new ChartPreferences);
  std::memset(p.get(), 0, sizeof(ChartPreferences));
  p->lineKindColour[kLineKindGrid] = kGridColour;
  p->lineKindWidth[kLineKindGrid] = 1;
  p->lineKindColour[kLineKindHorizon] = kHorizonColour;
  p->lineKindWidth[kLineKindHorizon] = 1;
  return p;
}

struct ObjectList {
  ChartObjectList list = {};
  ~ObjectList() {
    for (int32_t k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(&list, k);
  }
  struct Entry {
    std::string name;
    int32_t x, y, value, flag;
  };
  std::vector<Entry> Entries(int32_t kind) const {
    std::vector<Entry> out;
    char name[kChartObjectNameSize];
    Entry e;
    for (int32_t i = 0; GetChartObject(&list, kind, i, name, &e.x, &e.y, &e.value, &e.flag) == 1; ++i) {
      e.name = name;
      out.push_back(e);
    }
    return out;
  }
};

// Grid coordinates of panel pixels, memoised.
class GridSampler {
 public:
  GridSampler(const ChartScene* s, int32_t system) : s_(s), system_(system) {}
  bool At(int32_t x, int32_t y, double* lon, double* lat) {
    const auto key = std::make_pair(x, y);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
      Sample v = {};
      int32_t px = x, py = y;
      MirrorChartPixel(s_, &px, &py);
      v.ok = ProjectPixelToSky(&s_->projection, px, py, &v.lon, &v.lat) &&
             ChartFrameToGrid(s_, system_, &v.lon, &v.lat) == 1;
      it = cache_.emplace(key, v).first;
    }
    *lon = it->second.lon;
    *lat = it->second.lat;
    return it->second.ok;
  }
  // True when a whole multiple of a step of latitude (or of longitude) runs through the pixels
  // within `reach` of (x, y): their cells on either side of it both occur. Latitudes count from
  // latOrigin.
  bool NearWholeStep(int32_t x, int32_t y, double lonStep, double latStep, int32_t reach, double latOrigin = 0.0) {
    std::set<long long> lonCells, latCells;
    for (int32_t dy = -reach; dy <= reach; ++dy)
      for (int32_t dx = -reach; dx <= reach; ++dx) {
        double lon, lat;
        if (!At(x + dx, y + dy, &lon, &lat)) continue;
        lon = std::fmod(lon, 2 * kPi);
        if (lon < 0) lon += 2 * kPi;
        lonCells.insert(std::llround(std::floor(lon / lonStep + 1e-9)));
        latCells.insert(std::llround(std::floor((lat - latOrigin) / latStep + 1e-9)));
      }
    return lonCells.size() > 1 || latCells.size() > 1;
  }

 private:
  struct Sample {
    bool ok;
    double lon, lat;
  };
  const ChartScene* s_;
  int32_t system_;
  std::map<std::pair<int32_t, int32_t>, Sample> cache_;
};

// The object list's labels written beside their anchors, for the saved picture only.
void WriteLabels(const DibCanvas& canvas, const ObjectList& objects, int32_t kind) {
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(90, 90, 90));
  for (const auto& e : objects.Entries(kind)) {
    const int32_t dx = e.flag == 4 ? -30 : e.flag == 0 ? 2 : 0;
    const int32_t dy = e.flag == 6 ? -14 : e.flag == 2 ? 2 : 0;
    TextOutA(canvas.dc(), e.x + dx, e.y + dy, e.name.c_str(), (int)e.name.size());
  }
}

struct Scene {
  Built built;
  std::unique_ptr<ChartPreferences> preferences = Preferences();
  // limitDeg: how far from the centre the stereographic projection reaches (0: 90 degrees).
  Scene(uint8_t frame, uint8_t mode, double a, double b, double fieldDeg, ChartRect rect = {0, 0, 600, 400},
        double limitDeg = 0.0) {
    const ObserverSite site = TestSite();
    const AstroTime t = TestTime(site);
    PanelSetup setup;
    setup.frame = frame;
    setup.fieldDeg = fieldDeg;
    auto type = MakeChartType(setup, mode, a * kDeg, b * kDeg);
    type->panels[0].projectionParameter1 = limitDeg * kDeg;
    Build(&built, type.get(), site, t, 0, 0.0, rect);
  }
  const ChartScene* s() const { return built.scene.get(); }
  ChartLineContext* lines() { return &built.lines; }
};

}  // namespace

// Line mode in four scenes of different frames and grid systems: every drawn pixel is within one
// pixel of a whole-step meridian or parallel; the horizon grid draws nothing below altitude 0;
// labels enter kind 0 with the flag of their edge.
TEST(GridLayers, EveryGridPixelLiesOnAWholeStepLine) {
  const struct {
    const char* name;
    uint8_t frame, mode;
    double a, b, field;
    int32_t system;
    uint8_t spacing;
  } cases[] = {
      {"equatorial_of_date_orion", kFrameOfDate, kCentreOnTarget, 85.0, 5.0, 40.0, kGridEquatorial, kGridMedium},
      {"equatorial_across_0h", kFrameJ2000, kCentreOnTarget, 0.5, 10.0, 24.0, kGridEquatorial, kGridCoarse},
      {"horizon_grid_east", kFrameHorizon, kCentreOnHorizon, 270.0, 10.0, 70.0, kGridHorizon, kGridMedium},
      {"ecliptic_on_horizon_chart", kFrameHorizon, kCentreOnHorizon, 200.0, 50.0, 60.0, kGridEcliptic, kGridCoarse},
      {"equatorial_north_pole", kFrameJ2000, kCentreOnTarget, 30.0, 80.0, 50.0, kGridEquatorial, kGridCoarse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(c.frame, c.mode, c.a, c.b, c.field);
    ASSERT_EQ(scene.built.result, 1);
    DibCanvas canvas(600, 400);
    ASSERT_TRUE(canvas.ok());
    ObjectList objects;
    ASSERT_EQ(SetupGrid(scene.s(), scene.lines(), c.system, c.spacing, 0, 0), 1);
    const double lonStep = scene.lines()->lonStep, latStep = scene.lines()->latStep;
    DrawCoordinateGrid(canvas.dc(), scene.s(), scene.lines(), &objects.list, kLabelKindGrid, (uint8_t)c.system, 1.0,
                       kWhite, scene.preferences.get());
    GridSampler grid(scene.s(), c.system);
    // Lines are chords between points 40 pixels apart, each a whole pixel: a pixel may lie a
    // little over one pixel from the true curve where the chord cuts a bend.
    int drawn = 0, nearby = 0, off = 0, below = 0;
    for (int32_t y = 0; y < 400; ++y)
      for (int32_t x = 0; x < 600; ++x) {
        const COLORREF pixel = canvas.At(x, y);
        if (pixel == kWhite) continue;
        ASSERT_EQ(pixel, kGridColour);
        ++drawn;
        double lon, lat;
        if (c.system == kGridHorizon && grid.At(x, y, &lon, &lat) && lat < -1.5 / scene.s()->pixelsPerRadian) ++below;
        if (grid.NearWholeStep(x, y, lonStep, latStep, 1)) continue;
        ++nearby;
        if (!grid.NearWholeStep(x, y, lonStep, latStep, 2) && ++off < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is off the grid";
      }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(off, 0);
    EXPECT_LT(nearby, drawn / 100) << "pixels one to two pixels from the true line";
    EXPECT_EQ(below, 0);

    const auto labels = objects.Entries(kLabelKindGrid);
    EXPECT_GT(labels.size(), 4u);
    std::set<int32_t> flags;
    for (const auto& e : labels) {
      EXPECT_EQ(e.value, 2);
      const ChartScene* s = scene.s();
      const int32_t expected = e.x == s->clipLeft     ? 0
                               : e.x == s->clipRight  ? 4
                               : e.y == s->clipTop    ? 2
                               : e.y == s->clipBottom ? 6
                                                      : -1;
      EXPECT_EQ(e.flag, expected) << e.name << " at " << e.x << "," << e.y;
      flags.insert(e.flag);
    }
    EXPECT_GE(flags.size(), 3u);
    if (std::string(c.name) == "equatorial_across_0h") {
      std::set<std::string> names;
      for (const auto& e : labels) names.insert(e.name);
      EXPECT_TRUE(names.count("23h") && names.count("00h")) << "labels either side of 0h";
      EXPECT_FALSE(names.count("24h"));
    }
    WriteLabels(canvas, objects, kLabelKindGrid);
    canvas.Save((std::string("grid_") + c.name).c_str());
  }
}

// Tick mode: a cross of half-size round(5 x size factor) at every crossing in the panel, and
// nothing else.
TEST(GridLayers, TickModeDrawsCrossesAtTheCrossings) {
  Scene scene(kFrameJ2000, kCentreOnTarget, 150.0, 20.0, 30.0);
  ASSERT_EQ(scene.built.result, 1);
  DibCanvas canvas(600, 400);
  ObjectList objects;
  ASSERT_EQ(SetupGrid(scene.s(), scene.lines(), kGridEquatorial, kGridCoarse, 0, 0), 1);
  ChartLineContext walk = *scene.lines();
  DrawCoordinateGrid(canvas.dc(), scene.s(), scene.lines(), &objects.list, kLabelKindGrid,
                     (uint8_t)(kGridEquatorial | kGridTicks), 1.4, kWhite, scene.preferences.get());
  int32_t x, y, r, crosses = 0, crossPixels = 0;
  while ((r = NextGridTickPoint(scene.s(), &walk, &x, &y)) != kGridDone) {
    if (r != kGridCrossing || x < 8 || y < 8 || x > 591 || y > 391) continue;
    ++crosses;
    for (const int32_t d : {-7, -6, 7, 8}) {
      // Half-size round(7): arms from -7 to +7 (the line's end +8 is not drawn).
      const bool inArm = d >= -7 && d <= 7;
      EXPECT_EQ(canvas.At(x + d, y) == kGridColour, inArm) << x << "," << y << " d " << d;
      EXPECT_EQ(canvas.At(x, y + d) == kGridColour, inArm) << x << "," << y << " d " << d;
    }
    crossPixels += 30;
  }
  EXPECT_GT(crosses, 4);
  EXPECT_LE(canvas.Count(kGridColour), crossPixels + 60) << "nothing but the crosses";
  canvas.Save("grid_ticks");
}

// The horizon layer of an overhead chart: the horizon circle, N, E, S and W where their azimuths
// project, the zenith mark; a chart high in the sky: no line and no compass point, the zenith
// mark alone.
TEST(GridLayers, HorizonLineCompassPointsAndZenith) {
  for (const double altitude : {90.0, 75.0}) {
    SCOPED_TRACE(altitude);
    const bool overhead = altitude == 90.0;
    Scene scene(kFrameHorizon, kCentreOnHorizon, 0.0, altitude, overhead ? 200.0 : 40.0, {0, 0, 500, 500},
                overhead ? 100.0 : 0.0);
    ASSERT_EQ(scene.built.result, 1);
    const ChartScene* s = scene.s();
    DibCanvas canvas(500, 500);
    ObjectList objects;
    ASSERT_EQ(SetupGrid(s, scene.lines(), kGridHorizon, kGridReference, 0, kPi / 2), 1);
    DrawHorizonPoints(canvas.dc(), s, scene.lines(), &objects.list, kLabelKindHorizon, kWhite, kPointColour);
    DrawHorizonLine(canvas.dc(), s, scene.lines(), kWhite, scene.preferences.get());

    // The horizon line: every red pixel within a pixel of the horizon (the dip).
    GridSampler grid(s, kGridHorizon);
    int red = 0, nearby = 0, off = 0;
    for (int32_t y = 0; y < 500; ++y)
      for (int32_t x = 0; x < 500; ++x) {
        if (canvas.At(x, y) != kHorizonColour) continue;
        ++red;
        // The horizon: the parallel at the dip.
        const double dip = s->site.horizonDip;
        if (grid.NearWholeStep(x, y, 4 * kPi, kPi, 1, dip)) continue;
        ++nearby;
        off += !grid.NearWholeStep(x, y, 4 * kPi, kPi, 2, dip);
      }
    EXPECT_EQ(off, 0);
    EXPECT_LE(nearby, red / 100);
    EXPECT_EQ(red > 1000, overhead) << red << " horizon pixels";

    std::map<std::string, ObjectList::Entry> points;
    for (const auto& e : objects.Entries(kLabelKindHorizon)) {
      EXPECT_EQ(e.value, 2);
      EXPECT_EQ(e.flag, 0);
      points[e.name] = e;
    }
    ASSERT_TRUE(points.count("Zenith"));
    const auto& z = points["Zenith"];
    // The zenith cross: from -4 to +4 about its pixel in both directions.
    for (int32_t d = -4; d <= 4; ++d) {
      EXPECT_EQ(canvas.At(z.x + d, z.y), kPointColour) << d;
      EXPECT_EQ(canvas.At(z.x, z.y + d), kPointColour) << d;
    }
    EXPECT_NE(canvas.At(z.x + 5, z.y), kPointColour);
    if (overhead) {
      EXPECT_NEAR(z.x, 250, 2);
      EXPECT_NEAR(z.y, 250, 2);
      // Each cardinal point turns back into its azimuth (from the south through the east) and
      // the horizon; N and S, E and W face each other across the zenith.
      const std::map<std::string, double> azimuths = {{"S", 0}, {"E", 90}, {"N", 180}, {"W", 270}};
      for (const auto& a : azimuths) {
        ASSERT_TRUE(points.count(a.first)) << a.first;
        const auto& e = points[a.first];
        double az, alt;
        ASSERT_EQ(ScenePixelToEquatorial(s, e.x, e.y, &az, &alt), 1);
        ComputeApparentAltAz(&s->site, &s->time, &az, &alt, nullptr, 1);
        EXPECT_LT(std::fabs(AngleDifference(az, a.second * kDeg)), 2.0 / s->pixelsPerRadian) << a.first;
        EXPECT_NEAR(alt, s->site.horizonDip, 2.0 / s->pixelsPerRadian) << a.first;
      }
      EXPECT_NEAR(points["N"].x + points["S"].x, 2 * z.x, 3);
      EXPECT_NEAR(points["E"].y + points["W"].y, 2 * z.y, 3);
      EXPECT_EQ(points.size(), 9u);
    } else {
      EXPECT_EQ(points.size(), 1u) << "no compass point with the horizon out of view";
    }
    WriteLabels(canvas, objects, kLabelKindHorizon);
    canvas.Save(overhead ? "horizon_overhead" : "horizon_out_of_view");
  }
}
