// Overlays, target marks, the direction indicator, titles and the label layer, drawn on 24-bit
// DIB sections (circles and marks recorded into metafiles and replayed, as their layer slots
// are): circle radii, mark sizes and arms, the turned arrows of an eyepiece view, the titles of
// multi-panel chart types, the gate table's switches and colours, and on the built reference
// data a Pleiades chart whose labels keep inside the panel, apart, and off what was taken first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_star_scan.h"
#include "chart/chart_annotations.h"
#include "chart/chart_overlays.h"
#include "chart/object_layers.h"
#include "chart/object_symbols.h"
#include "chart/scene/scene_transforms.h"
#include "chart/solar_system_layer.h"
#include "store/instruments.h"
#include "dib_canvas.h"
#include "layer_test_support.h"
#include "scene/scene_fixture.h"

using scenetest::kDeg;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr double kArcminute = 0.0002908882086657216;

// A 600 x 400 atlas scene (no data needed) with its scale set to `pixelsPerRadian`.
struct OverlayScene {
  std::unique_ptr<ChartType> type;
  scenetest::Built built;
  OverlayScene(double pixelsPerRadian = 400.0, double fieldDeg = 20.0) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    type = scenetest::MakeChartType(setup, kCentreOnTarget, 1.0, 0.3);
    const ObserverSite site = scenetest::TestSite();
    scenetest::Build(&built, type.get(), site, scenetest::TestTime(site));
    if (pixelsPerRadian > 0.0) built.scene->pixelsPerRadian = pixelsPerRadian;
  }
  ChartScene* scene() { return built.scene.get(); }
};

// Box of the pixels of a colour (right and bottom inclusive); left -1 when there are none.
RECT InkBox(const DibCanvas& c, COLORREF colour) {
  RECT r = {-1, -1, -1, -1};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.At(x, y) == colour) {
        if (r.left < 0) r = {x, y, x, y};
        r.left = std::min<LONG>(r.left, x), r.right = std::max<LONG>(r.right, x);
        r.top = std::min<LONG>(r.top, y), r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

}  // namespace

TEST(ChartOverlays, FieldCirclesReticleAndInsetFromTheirMetafiles) {
  OverlayScene s;
  ChartPreferences prefs = {};
  prefs.lineKindColour[kLineKindFieldCircles] = kBlue;
  prefs.lineKindWidth[kLineKindFieldCircles] = 1 | kRedReflexRings;
  prefs.lineKindColour[kLineKindInset] = kBlack;
  prefs.lineKindWidth[kLineKindInset] = 1;
  const int cx = 300, cy = 200;  // the middle of the viewport

  DibCanvas canvas(600, 400);
  int32_t radius = 0, zero = 0;
  ASSERT_GT(ReplayIntoCanvas(&canvas,
                             [&](HDC dc) {
                               radius = DrawFieldCircle(dc, s.scene(), &prefs, 2.0 * kDeg, nullptr, 0);
                               zero = DrawFieldCircle(dc, s.scene(), &prefs, 0.0, nullptr, 0);
                             }),
            0u);
  EXPECT_EQ(radius, 7);  // round(6.98)
  EXPECT_EQ(zero, 1);
  // The ring spans 2 x 7 pixels about the middle; the zero circle drew nothing.
  const RECT ring = InkBox(canvas, kBlue);
  EXPECT_NEAR(ring.right - ring.left, 14, 1);
  EXPECT_NEAR(ring.bottom - ring.top, 14, 1);
  // About the middle; the replay's frame rounding may move it by a pixel or so.
  EXPECT_NEAR((ring.left + ring.right) / 2.0, cx, 2);
  EXPECT_NEAR((ring.top + ring.bottom) / 2.0, cy, 2);
  EXPECT_EQ(canvas.CountNot(kWhite), canvas.Count(kBlue));

  // A ring in red when the thickness byte's red bit is set; without it, the line colour.
  DibCanvas rings(600, 400);
  ReplayIntoCanvas(&rings, [&](HDC dc) { DrawFieldCircle(dc, s.scene(), &prefs, 10.0 * kDeg, nullptr, 1); });
  EXPECT_GT(rings.Count(RGB(255, 0, 0)), 0);
  EXPECT_EQ(rings.Count(kBlue), 0);

  // The tick reticle at 2,000 px/rad: the outer ticks 70 px out, 14 long; the inner ones 22 out.
  OverlayScene fine(2000.0);
  DibCanvas ticks(600, 400);
  int32_t last = 0;
  ReplayIntoCanvas(&ticks, [&](HDC dc) { last = DrawTickReticle(dc, fine.scene(), &prefs, nullptr); });
  EXPECT_EQ(last, (int32_t)std::lround(7 * kArcminute * 2000.0));
  const RECT span = InkBox(ticks, RGB(255, 0, 0));
  EXPECT_NEAR(span.right - span.left, 2 * 70, 2);
  EXPECT_NEAR(span.bottom - span.top, 2 * 70, 2);
  const int mx = (span.left + span.right) / 2, my = (span.top + span.bottom) / 2;
  EXPECT_EQ(ticks.At(mx, my), kWhite);                     // nothing at the centre
  EXPECT_EQ(ticks.At(span.left + 5, my), RGB(255, 0, 0));  // the outer tick
  EXPECT_EQ(ticks.At(span.left + 20, my), kWhite);         // between the outer two
  EXPECT_EQ(ticks.At(mx - 22 + 1, my), RGB(255, 0, 0));    // the innermost
  EXPECT_EQ(ticks.At(mx - 10, my), kWhite);

  // The inset frame: 4 degrees high, 1.5 wide for high, at 400 px/rad: h = 14, w = 21.
  DibCanvas inset(600, 400);
  InsetView view = {1.5, 4.0 * kDeg};
  ReplayIntoCanvas(&inset, [&](HDC dc) { DrawInsetFrame(dc, s.scene(), &view, nullptr, &prefs); });
  const RECT frame = InkBox(inset, kBlack);
  EXPECT_NEAR(frame.right - frame.left, 2 * 21, 1);
  EXPECT_NEAR(frame.bottom - frame.top, 2 * 14, 1);
  EXPECT_NEAR((frame.left + frame.right) / 2.0, cx, 1);
}

TEST(ChartOverlays, APanelsOverlaysBySwitchesAndInstrument) {
  OverlayScene s;
  ChartPreferences prefs = {};
  prefs.lineKindColour[kLineKindFieldCircles] = kBlue;
  prefs.lineKindWidth[kLineKindFieldCircles] = 1 | kRedReflexRings;
  prefs.lineKindColour[kLineKindInset] = kBlack;
  prefs.lineKindWidth[kLineKindInset] = 1;
  std::unique_ptr<InstrumentRecord> scope(new InstrumentRecord());
  scope->main.trueField = 2.0 * kDeg;
  scope->reflexSight = 1;  // a bullseye
  scope->ringRadius[0] = (float)(8.0 * kDeg), scope->ringRadius[1] = (float)(16.0 * kDeg);
  ChartType* type = s.type.get();
  type->panels[1].instrumentField = 6.0 * kDeg;
  const ExtraCircle extra = {s.scene()->centreRa, s.scene()->centreDec, 4.0 * kDeg};
  const InsetView inset = {1.0, 3.0 * kDeg};
  struct Case {
    uint16_t view;
    bool instrument, withInset;
    int32_t extras, drawn;
  } cases[] = {
      {0, true, false, 0, 0},
      {kViewEyepieceCircle, false, false, 0, 0},
      {kViewEyepieceCircle, true, false, 0, 1},
      {kViewFinderCircle, false, false, 0, 1},
      {kViewReflexSight, true, false, 0, 2},  // the two rings given
      {kViewEyepieceCircle | kViewFinderCircle | kViewReflexSight, true, true, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    type->panels[0].viewSwitches = c.view;
    type->panels[2].instrumentField = 0.0;
    DibCanvas canvas(600, 400);
    int32_t drawn = -1;
    ReplayIntoCanvas(&canvas, [&](HDC dc) {
      drawn = DrawPanelOverlays(dc, s.scene(), type, 0, c.instrument ? scope.get() : nullptr,
                                c.withInset ? &inset : nullptr, &extra, c.extras, &prefs);
    });
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(type->panels[2].instrumentField, (c.view & kViewEyepieceCircle) && c.instrument ? 2.0 * kDeg : 0.0);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0)) > 0, (c.view & kViewReflexSight) != 0);  // the rings in red
  }
  // The Rigel style draws the tick reticle instead.
  scope->reflexSight = 0x11;
  type->panels[0].viewSwitches = kViewReflexSight;
  DibCanvas ticks(600, 400);
  int32_t drawn = 0;
  ReplayIntoCanvas(&ticks, [&](HDC dc) {
    drawn = DrawPanelOverlays(dc, s.scene(), type, 0, scope.get(), nullptr, nullptr, 0, &prefs);
  });
  EXPECT_EQ(drawn, 1);
}

TEST(ChartOverlays, TargetMarksBySizeSymbolAndViewport) {
  OverlayScene s;
  ChartScene* scene = s.scene();
  ChartPreferences prefs = {};
  prefs.lineColour[kComponentTargets] = kBlue;
  prefs.lineWidth[kComponentTargets] = 1;
  ChartObjectList objects = {};
  ChartPanel* panel = &s.type->panels[0];
  double limits[10];
  for (double& l : limits) l = 12.0;
  const double ra = scene->centreRa, dec = scene->centreDec;
  struct Case {
    const char* what;
    int32_t kind;
    double size, magnitude;
    int32_t s;
  } cases[] = {
      {"size 0: the star symbol", kSourceStar, 0.0, 6.0, MagnitudeToSymbolSize(scene, 6.0)},
      {"a quasar always by its symbol", kSourceQuasar, 5 * kArcminute, 6.0, MagnitudeToSymbolSize(scene, 6.0)},
      {"a 10' galaxy: round(1.16) / 2 = 0, then 1", kSourceGalaxy, 10 * kArcminute, 10.0, 1},
      {"a 2-degree cluster", kSourceOpenCluster, 2 * kDeg, 5.0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearChartObjectList(&objects, kLabelKindTargets);
    DibCanvas canvas(600, 400);
    ReplayIntoCanvas(&canvas, [&](HDC dc) {
      DrawTargetMark(dc, scene, panel, &objects, ra, dec, 0, 0, c.kind, limits, c.size, c.magnitude, "T", 0, &prefs,
                     1.0);
    });
    char name[kChartObjectNameSize];
    int32_t x, y, value, flag;
    ASSERT_EQ(GetChartObject(&objects, kLabelKindTargets, 0, name, &x, &y, &value, &flag), 1);
    EXPECT_EQ(value, 3 * c.s + 2);
    EXPECT_EQ(flag, 2);
    const int32_t arm = 3 * c.s / 2;
    if (arm > 0) {
      EXPECT_EQ(canvas.At(x - 3 * c.s, y), kBlue);  // the arm's outer end
      EXPECT_EQ(canvas.At(x, y), kWhite);           // the centre stays clear
    } else {
      EXPECT_EQ(canvas.Count(kBlue), 0);
    }
  }
  // Fixed symbols: a galaxy within its class limit gets the fixed size.
  panel->deepSkyDrawing = 1;
  panel->fixedSymbolSize = 100.0f;
  ClearChartObjectList(&objects, kLabelKindTargets);
  DibCanvas fixed(600, 400);
  ReplayIntoCanvas(&fixed, [&](HDC dc) {
    DrawTargetMark(dc, scene, panel, &objects, ra, dec, 0, 0, kSourceGalaxy, limits, 10 * kArcminute, 10.0, "G", 0,
                   &prefs, 1.0);
  });
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  ASSERT_EQ(GetChartObject(&objects, kLabelKindTargets, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_EQ(value, 3 * 5 + 2);  // round(4.6875)
  panel->deepSkyDrawing = 0;

  // Arms a third of the viewport long or more are left out; the label stays.
  ClearChartObjectList(&objects, kLabelKindTargets);
  DibCanvas huge(600, 400);
  const double big = 178.0 / 400.0;  // s = 89, arm 133: a third of the 400-pixel height
  ReplayIntoCanvas(&huge, [&](HDC dc) {
    DrawTargetMark(dc, scene, panel, &objects, ra, dec, 0, 0, kSourceOpenCluster, limits, big, 5.0, "Big", 0, &prefs,
                   1.0);
  });
  EXPECT_EQ(huge.Count(kBlue), 0);
  EXPECT_EQ(objects.counts[kLabelKindTargets], 1);
  ClearChartObjectList(&objects, kLabelKindTargets);
}

TEST(ChartOverlays, TheTargetOrOnlyTheListsObjectsAreMarked) {
  OverlayScene s;
  ChartPreferences prefs = {};
  ChartObjectList objects = {};
  double limits[10] = {};
  auto sky = [](double raDeg, double decDeg) {
    ObjectRecord o = {};
    o.source = kSourceSkyPosition;
    o.packedRa = (int32_t)std::lround(raDeg / 360.0 * 2147483647.0);
    o.packedDec = (int32_t)std::lround(decDeg / 360.0 * 2147483647.0);
    o.ra2000 = raDeg * kDeg, o.dec2000 = decDeg * kDeg;
    o.magnitude = 99.9f;
    return o;
  };
  const double cra = s.scene()->centreRa / kDeg, cdec = s.scene()->centreDec / kDeg;
  ObjectRecord target = sky(cra, cdec);
  ObjectRecord list[3] = {sky(cra + 1, cdec), sky(cra - 1, cdec + 1), sky(cra, cdec)};
  list[2].source = kSourceConstellation;
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(DrawTargetMarks(dc, s.scene(), &s.type->panels[0], &objects, &target, nullptr, 0, limits, 0, &prefs, 1.0),
            1);
  EXPECT_EQ(objects.counts[kLabelKindTargets], 1);
  ObjectRecord constellation = target;
  constellation.source = kSourceConstellation;
  EXPECT_EQ(
      DrawTargetMarks(dc, s.scene(), &s.type->panels[0], &objects, &constellation, nullptr, 0, limits, 0, &prefs, 1.0),
      0);
  EXPECT_EQ(objects.counts[kLabelKindTargets], 0);
  // With a list the target is not marked: the two sky positions are, the constellation is not.
  EXPECT_EQ(DrawTargetMarks(dc, s.scene(), &s.type->panels[0], &objects, &target, list, 3, limits, 0, &prefs, 1.0), 2);
  ASSERT_EQ(objects.counts[kLabelKindTargets], 2);
  int32_t px, py;
  ASSERT_EQ(ProjectCatalogPosition(s.scene(), list[1].ra2000, list[1].dec2000, 0, 0, &px, &py), 1);
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  GetChartObject(&objects, kLabelKindTargets, 1, name, &x, &y, &value, &flag);
  EXPECT_EQ(x, px);
  EXPECT_EQ(y, py);
  ClearChartObjectList(&objects, kLabelKindTargets);
  DeleteDC(dc);
}

namespace {

// A chart type of `panels` panels, panel 0 of `kind`, for the indicator and titles.
std::unique_ptr<ChartType> IndicatorType(uint8_t kind, int panels, uint8_t eastWest, uint8_t northSouth) {
  scenetest::PanelSetup setup;
  setup.kind = kind;
  setup.eastWest = eastWest;
  setup.northSouth = northSouth;
  auto type = scenetest::MakeChartType(setup);
  type->panelCount = (uint8_t)panels;
  return type;
}

// The centre of the pixels of a colour.
POINT InkCentre(const DibCanvas& c, COLORREF colour) {
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.At(x, y) == colour) sx += x, sy += y, ++n;
  return n ? POINT{sx / n, sy / n} : POINT{-1, -1};
}

}  // namespace

TEST(ChartOverlays, EyepieceArrowsTurnWithTheMirrorBytes) {
  ChartPreferences prefs = {};
  prefs.lineColour[kComponentDirectionIndicator] = kBlue;
  prefs.lineWidth[kComponentDirectionIndicator] = 1;
  const RECT rect = {0, 0, 300, 300};
  // North up: the E arrow points left when +4 and +5 are equal, right when they differ.
  POINT east[2];
  for (int differ = 0; differ < 2; ++differ) {
    auto type = IndicatorType(kPanelEyepiece, 3, differ ? 0 : 1, 1);
    DibCanvas canvas(300, 300);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    // Only the E arrow's letter and shaft: draw N straight up, then compare where ink lies
    // to the right or left of the origin.
    DrawDirectionIndicator(canvas.dc(), type.get(), 0, nullptr, &rect, 0.0, 1.0, &prefs);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
    east[differ] = InkCentre(canvas, kBlue);
    canvas.Save(differ ? "indicator_turned" : "indicator");
  }
  // The ink's centre moves from left of the origin column to right of it.
  EXPECT_LT(east[0].x, east[1].x - 10);
}

TEST(ChartOverlays, TitlesOnlyForChartTypesOfSeveralPanels) {
  char title[64];
  auto one = IndicatorType(kPanelNakedEye, 1, 1, 1);
  FormatPanelTitle(title, sizeof title, one.get(), 0, "SW", "");
  EXPECT_STREQ(title, "");
  auto three = IndicatorType(kPanelNakedEye, 3, 1, 1);
  FormatPanelTitle(title, sizeof title, three.get(), 0, "SW", "");
  EXPECT_STREQ(title, "Naked-Eye: SW");
  three->panels[0].kind = kPanelFinder;
  FormatPanelTitle(title, sizeof title, three.get(), 0, "", "");
  EXPECT_STREQ(title, "Finder");
  three->panelCount = 2;
  FormatPanelTitle(title, sizeof title, three.get(), 0, "", "");
  EXPECT_STREQ(title, "Binoculars");
  three->panels[0].kind = kPanelEyepiece;
  const std::string longName(200, 'x');
  char small[16];
  FormatPanelTitle(small, sizeof small, three.get(), 0, "", longName.c_str());
  EXPECT_STREQ(small, "Eyepiece: xxxxx");  // cut to its buffer
  three->panels[0].kind = kPanelOverheadSky;
  FormatPanelTitle(title, sizeof title, three.get(), 0, "", "");
  EXPECT_STREQ(title, "Overhead Sky");

  // The compass point of a naked-eye view's centre: due south at transit, west six hours later.
  const ObserverSite site = scenetest::TestSite();
  AstroTime t = scenetest::TestTime(site);
  auto view = IndicatorType(kPanelNakedEye, 3, 1, 1);
  view->centreA = t.last;
  view->centreB = 0.0;
  char point[3];
  GetChartCentreCompassPoint(&site, &t, view.get(), point);
  EXPECT_STREQ(point, "S");
  view->centreA = t.last - 6.0 * 15.0 * kDeg;
  GetChartCentreCompassPoint(&site, &t, view.get(), point);
  EXPECT_STREQ(point, "W");
  view->panels[0].kind = kPanelAtlas;
  GetChartCentreCompassPoint(&site, &t, view.get(), point);
  EXPECT_STREQ(point, "");

  // A one-panel chart type draws no title even with the target below the horizon.
  ChartPreferences prefs = {};
  prefs.labelFont[kLabelFontTitles].height = -14;
  std::strcpy(prefs.labelFont[kLabelFontTitles].faceName, "Arial");
  DibCanvas canvas(300, 200);
  ChartAnnotationArgs a = {};
  a.dc = canvas.dc();
  a.instance = GetModuleHandleA(nullptr);
  a.preferences = &prefs;
  a.type = one.get();
  a.targetBelowHorizon = 1;
  a.rect = {0, 0, 300, 200};
  a.sizeFactor = 1.0;
  a.boxedTitles = 1;
  EXPECT_EQ(PaintChartAnnotations(&a), 1);
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
  a.type = three.get();  // the overhead panel of a three-panel type: its title and the notice
  PaintChartAnnotations(&a);
  EXPECT_GT(canvas.CountNot(kWhite), 0);
}

TEST(ChartOverlays, LabelKindsAreDrawnUnderTheirSwitchesInTheirColours) {
  auto type = IndicatorType(kPanelAtlas, 1, 1, 1);
  ChartPanel* panel = &type->panels[0];
  ChartPreferences prefs = {};
  for (int f = 0; f < kChartLabelKinds; ++f) {
    prefs.labelFont[f].height = -14;
    std::strcpy(prefs.labelFont[f].faceName, "Arial");
    prefs.labelColour[f] = RGB(10 * f, 0, 255 - 10 * f);  // a colour per font
  }
  struct Case {
    int32_t kind;
    void (*on)(ChartPanel*);
    int32_t font;
  } cases[] = {
      {0, [](ChartPanel* p) { p->grid = 1, p->labelSwitches |= kLabelGrid; }, 21},
      {3, [](ChartPanel* p) { p->objectClasses[12] = 1, p->labelSwitches |= kLabelSun; }, 1},
      {6, [](ChartPanel* p) { p->objectClasses[15] = 1, p->labelSwitches |= 1u << 9; }, 3},
      {7, [](ChartPanel* p) { p->objectClasses[14] = 1, p->labelSwitches |= kLabelSatellites; }, 5},
      {9, [](ChartPanel* p) { p->track.labelTicks = 1; }, 8},
      {12, [](ChartPanel* p) { p->objectClasses[11] = 2, p->labelSwitches |= kLabelMinorPlanets; }, 7},
      {13, [](ChartPanel* p) { p->objectClasses[0] = 1, p->labelsOn[0] = 1, p->labelMagnitude[0] = 1; }, 9},
      {19, [](ChartPanel* p) { p->objectClasses[6] = 1, p->labelsOn[6] = 1, p->labelDesignation[6] = 1; }, 14},
      {30, [](ChartPanel* p) { p->objectClasses[5] = 2, p->labelUserObjects[5] = 1; }, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ChartObjectList objects = {};
    AddChartObject(&objects, c.kind, "Label", 150, 100, 3, c.kind == 0 ? 0 : 1);
    for (int with = 0; with < 2; ++with) {
      std::memset(panel->objectClasses, 0, sizeof panel->objectClasses);
      panel->labelSwitches = kLabelsActive;
      panel->grid = 0, panel->track.labelTicks = 0;
      std::memset(panel->labelsOn, 0, sizeof panel->labelsOn);
      if (with) c.on(panel);
      EXPECT_EQ(IsLabelKindShown(c.kind, panel, 0), with);
      DibCanvas canvas(300, 200);
      ChartAnnotationArgs a = {};
      a.dc = canvas.dc();
      a.objects = &objects;
      a.preferences = &prefs;
      a.type = type.get();
      a.rect = {0, 0, 300, 200};
      a.sizeFactor = 1.0;
      PaintChartAnnotations(&a);
      EXPECT_EQ(canvas.Count(prefs.labelColour[c.font]) > 0, with == 1);
      EXPECT_EQ(canvas.CountNot(kWhite) > 0, with == 1);
    }
    ClearChartObjectList(&objects, c.kind);
  }
  // Labels on but neither a grid kind nor +162 bit 2: grid labels stay undrawn.
  EXPECT_EQ(IsLabelKindShown(0, panel, 0), 0);
  panel->labelSwitches = kLabelsActive | kLabelGrid;
  panel->grid = 0x80;  // ticks alone are no grid kind
  EXPECT_EQ(IsLabelKindShown(0, panel, 0), 0);
  panel->viewSwitches = 1u << 2;
  EXPECT_EQ(IsLabelKindShown(0, panel, 0), 1);
  // The trace labels follow the trace options' switch.
  EXPECT_EQ(IsLabelKindShown(10, panel, 0), 0);
  EXPECT_EQ(IsLabelKindShown(10, panel, 1), 1);
  // Labels off: nothing at all.
  panel->labelSwitches = kLabelGrid;
  EXPECT_EQ(IsLabelKindShown(0, panel, 0), 1);
}

namespace {

class AnnotationsOnData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* env = std::getenv("KV_REFDATA_OUT");
    if (!env || !*env) return;
    const std::string root = std::string(env) + "/";
    struct stat st;
    if (stat((root + "map/gal.bin").c_str(), &st) != 0) return;
    const std::string map = root + "map/", ref = root + "ref/";
    loaded_ = LoadEphemerisData((root + "ss/").c_str()) && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) &&
              SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str());
  }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
  }
  static inline int loaded_ = 0;
};

}  // namespace

TEST_F(AnnotationsOnData, PleiadesLabelsStayInsideApartAndOffWhatWasTakenFirst) {
  scenetest::PanelSetup setup;
  setup.fieldDeg = 3.0;
  auto type = scenetest::MakeChartType(setup, kCentreOnTarget, 56.75 * kDeg, 24.12 * kDeg);
  ChartPanel* panel = &type->panels[0];
  panel->limitingMagnitude = 10.0;
  panel->objectClasses[0] = 1;
  panel->labelSwitches = kLabelsActive;
  panel->labelsOn[0] = 1;
  panel->labelMagnitude[0] = 1;
  panel->viewSwitches = kViewDirectionIndicator;
  const ObserverSite site = scenetest::TestSite();
  scenetest::Built built;
  scenetest::Build(&built, type.get(), site, scenetest::TestTime(site), 1);
  ASSERT_EQ(built.result, 1);
  LayerOutputs out;
  ChartScene* scene = built.scene.get();
  scene->options.labelsOn[0] = 1;
  scene->options.labelMagnitude[0] = 1;
  DibCanvas canvas(600, 400);
  ObjectLayerArgs stars = out.ObjectArgs(canvas.dc(), panel, scene);
  ASSERT_EQ(PaintStars(&stars), 1);
  ASSERT_GT(out.objects.counts[kLabelKindStars], 20);

  ChartPreferences prefs = {};
  for (int f = 0; f < kChartLabelKinds; ++f) {
    prefs.labelFont[f].height = -14;
    std::strcpy(prefs.labelFont[f].faceName, "Arial");
  }
  LabelSpace taken, placed;
  InitLabelSpace(&taken, 0, 0, 600, 400);
  InitLabelSpace(&placed, 0, 0, 600, 400);
  ReserveLabelRect(&taken, 280, 320, 180, 220);  // a planet's disc in the middle
  ChartAnnotationArgs a = {};
  a.dc = canvas.dc();
  a.objects = &out.objects;
  a.taken = &taken;
  a.preferences = &prefs;
  a.type = type.get();
  a.rect = {0, 0, 600, 400};
  a.sizeFactor = 1.0;
  a.placed = &placed;
  ASSERT_EQ(PaintChartAnnotations(&a), 1);
  canvas.Save("pleiades_labels");
  // The disc first, then the indicator's corner, then the labels.
  ASSERT_GT(placed.count, 12);
  EXPECT_EQ(placed.rects[0].x1, 280);
  EXPECT_EQ(placed.rects[0].y2, 220);
  EXPECT_EQ(placed.rects[1].x1, 0);
  for (int32_t i = 2; i < placed.count; ++i) {
    const LabelRect& r = placed.rects[i];
    EXPECT_TRUE(r.x1 >= 0 && r.x2 <= 600 && r.y1 >= 0 && r.y2 <= 400) << i;
    for (int32_t j = 0; j < i; ++j) EXPECT_FALSE(RectsOverlap(&r, &placed.rects[j])) << i << " meets " << j;
  }
  FreeLabelSpace(&taken);
  FreeLabelSpace(&placed);
}
