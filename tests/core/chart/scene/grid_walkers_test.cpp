// Grid walkers on scenes of a real site and instant: every line point and crossing lies on a
// whole-step meridian or parallel (checked by turning its pixel back into the sky), labels name
// the grid value at their pixel, the horizon grid stays above the horizon, no parallel runs
// through a visible pole, and the horizon points sit at their azimuths.
#include "chart/scene/grid_walkers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/chart_frames.h"
#include "chart/grid_steps.h"
#include "chart/scene/scene_transforms.h"
#include "scene_fixture.h"

using namespace scenetest;

namespace {

struct GridCase {
  const char* name;
  uint8_t frame;
  uint8_t mode;
  double a, b;  // centre (degrees)
  double fieldDeg;
  int32_t system;
  int32_t density;
};

// The grid position of a panel pixel, as the walkers' caller would compute it independently:
// through the catalogue or equatorial inverse of the scene and the coordinate conversions.
bool PixelToGrid(const ChartScene* s, int32_t system, int32_t x, int32_t y, double* lon, double* lat) {
  int32_t px = x, py = y;
  MirrorChartPixel(s, &px, &py);
  if (!ProjectPixelToSky(&s->projection, px, py, lon, lat)) return false;
  return ChartFrameToGrid(s, system, lon, lat) == 1;
}

// Distance in radians from a to the nearest whole multiple of step.
double OffMultiple(double a, double step) { return std::fabs(a - std::round(a / step) * step); }

struct Walked {
  std::vector<std::pair<int32_t, int32_t>> points;
  int moves = 0, lines = 0, none = 0;
};

Walked WalkLines(const ChartScene* s, ChartLineContext* c) {
  Walked w;
  int32_t x, y, r;
  int guard = 0;
  while ((r = NextGridLinePoint(s, c, &x, &y)) != kGridDone && ++guard < 1000000) {
    if (r == kGridNoPoint) {
      ++w.none;
      continue;
    }
    (r == kGridMoveTo ? w.moves : w.lines)++;
    w.points.push_back({x, y});
  }
  EXPECT_LT(guard, 1000000);
  return w;
}

bool InClip(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

}  // namespace

// Every line point in the panel and every crossing turns back into a position on a whole-step
// meridian or parallel (within 2 pixels' worth of angle), in all four chart frames.
TEST(GridWalkers, LinePointsAndCrossingsLieOnWholeSteps) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  const GridCase cases[] = {
      {"equatorial on J2000", kFrameJ2000, kCentreOnTarget, 85.0, 20.0, 40.0, kGridEquatorial, kGridCoarse},
      {"equatorial fine on date", kFrameOfDate, kCentreOnTarget, 200.0, -30.0, 60.0, kGridEquatorial, kGridFine},
      {"horizon on horizon", kFrameHorizon, kCentreOnHorizon, 30.0, 30.0, 70.0, kGridHorizon, kGridMedium},
      {"equatorial on horizon", kFrameHorizon, kCentreOnHorizon, 300.0, 40.0, 50.0, kGridEquatorial, kGridCoarse},
      {"ecliptic on ecliptic", kFrameEcliptic, kCentreOnTarget, 120.0, 15.0, 30.0, kGridEcliptic, kGridMedium},
      {"ecliptic on J2000", kFrameJ2000, kCentreOnTarget, 10.0, 5.0, 8.0, kGridEcliptic, kGridFine},
  };
  for (const GridCase& gc : cases) {
    SCOPED_TRACE(gc.name);
    PanelSetup setup;
    setup.frame = gc.frame;
    setup.fieldDeg = gc.fieldDeg;
    Built b;
    Build(&b, MakeChartType(setup, gc.mode, gc.a * kDeg, gc.b * kDeg).get(), site, t);
    ASSERT_EQ(b.result, 1);
    const ChartScene* s = b.scene.get();
    ASSERT_EQ(SetupGrid(s, &b.lines, gc.system, gc.density, 0, 0), 1);
    const double lonStep = b.lines.lonStep, latStep = b.lines.latStep;
    const double pixel = 1.0 / s->pixelsPerRadian;
    const Walked w = WalkLines(s, &b.lines);
    ASSERT_GT(w.moves, 2);
    ASSERT_GT(w.lines, 20);
    int inPanel = 0;
    for (const auto& p : w.points) {
      if (!InClip(s, p.first, p.second)) continue;
      ++inPanel;
      double lon, lat;
      ASSERT_EQ(PixelToGrid(s, gc.system, p.first, p.second, &lon, &lat), true);
      const double offLat = OffMultiple(lat, latStep);
      const double offLon = OffMultiple(lon, lonStep) * std::cos(lat);
      ASSERT_LT(std::min(offLat, offLon), 2.0 * pixel) << p.first << "," << p.second;
      if (gc.system == kGridHorizon) {
        EXPECT_GT(lat, -2.0 * pixel) << "a horizon grid below the horizon";
      }
    }
    EXPECT_GT(inPanel, 20);

    ASSERT_EQ(SetupGrid(s, &b.lines, gc.system, gc.density, 0, 0), 1);
    int32_t x, y, r, crossings = 0;
    while ((r = NextGridTickPoint(s, &b.lines, &x, &y)) != kGridDone) {
      if (r != kGridCrossing || !InClip(s, x, y)) continue;
      ++crossings;
      double lon, lat;
      ASSERT_TRUE(PixelToGrid(s, gc.system, x, y, &lon, &lat));
      EXPECT_LT(OffMultiple(lat, latStep), 2.0 * pixel);
      EXPECT_LT(OffMultiple(lon, lonStep) * std::cos(lat), 2.0 * pixel);
    }
    EXPECT_GT(crossings, 2);
  }
}

// Labels fall on the coarse spacing and name the grid value at their pixel; a chart across 0h
// reads "23h" and "00h" with the hours increasing to the east (left).
TEST(GridWalkers, LabelsAcrossZeroHours) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.fieldDeg = 24.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnTarget, 0.5 * kDeg, 10 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  ASSERT_EQ(SetupGrid(s, &b.lines, kGridEquatorial, kGridFine, 0, 0), 1);
  const double labelLon = b.lines.lonStep * 6, labelLat = b.lines.latStep * 6;
  EXPECT_NEAR(labelLon, 15 * kDeg, 1e-12);  // 3 hours of range: hour labels, lines every 10 min
  std::map<std::string, int32_t> bottomX;
  int32_t x, y, edge, previousEdge = 0, count = 0;
  char text[32];
  while ((edge = NextGridLabel(s, &b.lines, &x, &y, text)) != kGridDone) {
    SCOPED_TRACE(text);
    ++count;
    ASSERT_GE(edge, previousEdge) << "edges in order";
    previousEdge = edge;
    ASSERT_TRUE(InClip(s, x, y));
    EXPECT_EQ(x == s->clipLeft || x == s->clipRight || y == s->clipTop || y == s->clipBottom, true);
    double lon, lat;
    ASSERT_TRUE(PixelToGrid(s, kGridEquatorial, x, y, &lon, &lat));
    const double pixel = 2.0 / s->pixelsPerRadian;
    const std::string label = text;
    if (label.back() == 'h') {
      const double hours = std::atoi(text) * 15 * kDeg;
      EXPECT_LT(std::fabs(AngleDifference(lon, hours)) * std::cos(lat), pixel);
      if (edge == kEdgeBottom) bottomX[label] = x;
    } else {
      EXPECT_LT(std::fabs(lat - std::atoi(text) * kDeg), pixel);
      EXPECT_LT(OffMultiple(lat, labelLat), pixel);
    }
  }
  EXPECT_GT(count, 6);
  ASSERT_TRUE(bottomX.count("23h") && bottomX.count("00h") && bottomX.count("01h"));
  EXPECT_FALSE(bottomX.count("24h"));
  EXPECT_GT(bottomX["23h"], bottomX["00h"]);
  EXPECT_GT(bottomX["00h"], bottomX["01h"]);
}

// A chart on the north celestial pole: the equatorial grid spans every hour, and no line point
// comes nearer the pole than one latitude step.
TEST(GridWalkers, NoParallelThroughAVisiblePole) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.fieldDeg = 30.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnTarget, 40 * kDeg, 85 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  ASSERT_EQ(SetupGrid(s, &b.lines, kGridEquatorial, kGridCoarse, 0, 0), 1);
  const double step = b.lines.latStep;
  EXPECT_NEAR(step, 10 * kDeg, 1e-12);
  const Walked w = WalkLines(s, &b.lines);
  int32_t meridians = 0;
  for (const auto& p : w.points) {
    double lon, lat;
    if (!PixelToGrid(s, kGridEquatorial, p.first, p.second, &lon, &lat)) continue;
    EXPECT_LT(lat, kPi / 2 - step + 3 / s->pixelsPerRadian);
  }
  meridians = w.moves;
  EXPECT_GE(meridians, 8) << "meridians all round the pole";
}

// The horizon grid of a horizon chart looking low in the east draws and labels nothing below
// altitude 0; azimuth labels are counted from the south through the west.
TEST(GridWalkers, HorizonGridStaysAboveTheHorizon) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.frame = kFrameHorizon;
  setup.fieldDeg = 60.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnHorizon, 270 * kDeg, 5 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  ASSERT_EQ(SetupGrid(s, &b.lines, kGridHorizon, kGridCoarse, 0, 0), 1);
  const double pixel = 1.0 / s->pixelsPerRadian;
  const Walked w = WalkLines(s, &b.lines);
  int below = 0, seen = 0;
  for (const auto& p : w.points) {
    double lon, lat;
    if (!InClip(s, p.first, p.second) || !PixelToGrid(s, kGridHorizon, p.first, p.second, &lon, &lat)) continue;
    ++seen;
    below += lat < -2 * pixel;
  }
  EXPECT_GT(seen, 20);
  EXPECT_EQ(below, 0);
  int32_t x, y, edge, azimuthLabels = 0;
  char text[32];
  while ((edge = NextGridLabel(s, &b.lines, &x, &y, text)) != kGridDone) {
    double lon, lat;
    ASSERT_TRUE(PixelToGrid(s, kGridHorizon, x, y, &lon, &lat));
    EXPECT_GE(lat, -2 * pixel) << text;
    const int value = std::atoi(text);
    if (std::fabs(lat - value * kDeg) < 2 * pixel) continue;  // an altitude
    ++azimuthLabels;
    // Shown from the south through the west: 2 pi - the frame's azimuth (south through east).
    EXPECT_LT(std::fabs(AngleDifference(2 * kPi - lon, value * kDeg)) * std::cos(lat), 2 * pixel) << text;
    EXPECT_GE(value, 0);
  }
  EXPECT_GE(azimuthLabels, 2);
}

// The compass points at their azimuths on the horizon and the zenith mark; with the horizon out
// of view, no compass point but still the zenith.
TEST(GridWalkers, HorizonPoints) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  for (const double altitude : {30.0, 75.0}) {
    SCOPED_TRACE(altitude);
    PanelSetup setup;
    setup.frame = kFrameHorizon;
    setup.fieldDeg = altitude < 50 ? 130.0 : 40.0;
    Built b;
    Build(&b, MakeChartType(setup, kCentreOnHorizon, 0.0, altitude * kDeg).get(), site, t, 0, 0.0, {0, 0, 500, 500});
    ASSERT_EQ(b.result, 1);
    const ChartScene* s = b.scene.get();
    ASSERT_EQ(SetupGrid(s, &b.lines, kGridHorizon, kGridReference, 0, kPi / 2), 1);
    std::map<std::string, std::pair<int32_t, int32_t>> marks;
    int32_t x, y, r, results = 0;
    char text[32];
    while ((r = NextHorizonPoint(s, &b.lines, &x, &y, text)) != kGridDone) {
      ++results;
      if (r == kGridNoPoint) continue;
      EXPECT_EQ(r, std::string(text) == "Zenith" ? kGridPoleMark : kGridCompassPoint) << text;
      marks[text] = {x, y};
    }
    EXPECT_EQ(results, 9);
    ASSERT_TRUE(marks.count("Zenith"));
    // Each point turns back into its azimuth (from the south through the east) on the horizon.
    const std::map<std::string, double> azimuths = {{"S", 0},   {"SE", 45},  {"E", 90},  {"NE", 135},
                                                    {"N", 180}, {"NW", 225}, {"W", 270}, {"SW", 315}};
    for (const auto& m : marks) {
      double ra, dec;
      ASSERT_EQ(ScenePixelToEquatorial(s, m.second.first, m.second.second, &ra, &dec), 1);
      ComputeApparentAltAz(&s->site, &s->time, &ra, &dec, nullptr, 1);
      const double pixel = 2.0 / s->pixelsPerRadian;
      if (m.first == "Zenith") {
        EXPECT_NEAR(dec, kPi / 2, pixel);
        continue;
      }
      EXPECT_NEAR(dec, s->site.horizonDip, pixel) << m.first;
      EXPECT_LT(std::fabs(AngleDifference(ra, azimuths.at(m.first) * kDeg)), pixel) << m.first;
    }
    if (altitude < 50) {
      // Looking south over 130 degrees: SE, S and SW on the horizon, not N.
      EXPECT_TRUE(marks.count("S") && marks.count("SE") && marks.count("SW"));
      EXPECT_FALSE(marks.count("N"));
    } else {
      EXPECT_EQ(marks.size(), 1u) << "the horizon is out of view";
    }
    // The reference mode's one line is the horizon.
    const Walked w = WalkLines(s, &b.lines);
    int onPanel = 0;
    for (const auto& p : w.points) {
      double lon, lat;
      if (!InClip(s, p.first, p.second) || !PixelToGrid(s, kGridHorizon, p.first, p.second, &lon, &lat)) continue;
      ++onPanel;
      EXPECT_NEAR(lat, s->site.horizonDip, 2.0 / s->pixelsPerRadian);
    }
    EXPECT_EQ(onPanel > 0, altitude < 50);
  }
}

// Set-up: another system is refused; the reference mode has no meridians; given steps are used.
TEST(GridWalkers, SetupChoices) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  Built b;
  Build(&b, MakeChartType({}, kCentreOnTarget, 1.0, 0.3).get(), site, t);
  ASSERT_EQ(b.result, 1);
  EXPECT_EQ(SetupGrid(b.scene.get(), &b.lines, 0, kGridFine, 0, 0), 0);
  EXPECT_EQ(SetupGrid(b.scene.get(), &b.lines, 4, kGridFine, 0, 0), 0);
  ASSERT_EQ(SetupGrid(b.scene.get(), &b.lines, kGridEquatorial, kGridCoarse, 2 * kDeg, 3 * kDeg), 1);
  EXPECT_EQ(b.lines.lonStep, 2 * kDeg);
  EXPECT_EQ(b.lines.latStep, 3 * kDeg);
  EXPECT_NEAR(OffMultiple(b.lines.latStart, 3 * kDeg), 0, 1e-12);
  ASSERT_EQ(SetupGrid(b.scene.get(), &b.lines, kGridEquatorial, kGridReference, 0, 0), 1);
  EXPECT_EQ(b.lines.latStep, kPi / 2);
  EXPECT_EQ(b.lines.lonStep, 2 * kPi);
  EXPECT_EQ(GridLabelFlag(kEdgeLeft), 0);
  EXPECT_EQ(GridLabelFlag(kEdgeRight), 4);
  EXPECT_EQ(GridLabelFlag(kEdgeTop), 2);
  EXPECT_EQ(GridLabelFlag(kEdgeBottom), 6);
}
