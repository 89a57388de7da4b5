// Planet discs drawn into 24-bit DIB sections: the visible part of a disc, body colours on dark
// and light backgrounds, phases, Saturn's rings, the axis ticks and parallels, moons and the
// shadows they cast on Jupiter.
#include "chart/planet_discs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/body_types.h"
#include "astro/observer_site.h"
#include "astro/physical_ephemeris.h"
#include "astro/series_files.h"
#include "dib_canvas.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);

// One colour for every body, the line colour red.
struct Colours {
  COLORREF c[12];
  explicit Colours(COLORREF colour) {
    for (COLORREF& e : c) e = colour;
  }
};

BodyEphemeris Body(int32_t type, double diameter) {
  BodyEphemeris b = {};
  b.type = type;
  b.equatorialDiameter = b.polarDiameter = diameter;
  b.distance = 1.0;
  return b;
}

// Draws a copy of the body at (100, 100) into a 200 x 200 canvas, 1 pixel per radian of size.
void Draw(DibCanvas* canvas, BodyEphemeris body, COLORREF background, COLORREF colour, int32_t mirrorA = 1,
          int32_t mirrorB = 1, double rotation = 0, int32_t x = 100, int32_t y = 100) {
  PlanetTextureCache cache;
  InitPlanetTextureCache(&cache);
  const RECT clip = {0, 0, canvas->width(), canvas->height()};
  const Colours colours(colour);
  DrawPlanetDisc(canvas->dc(), background, &cache, nullptr, &body, &clip, x, y, 1.0, mirrorA, mirrorB, rotation,
                 colours.c, 1, kRed);
  FreePlanetTextureCache(&cache);
}

}  // namespace

TEST(PlanetDiscs, CropDiscToClip) {
  struct Case {
    RECT clip;
    int32_t diameter, x, y;
    int32_t ok, width, height, discX, discY, centreX, centreY;
  } cases[] = {
      // A 50 px Moon 10 px left of a panel starting at x = 30: the 15 columns from that edge.
      {{30, 0, 230, 200}, 50, 20, 100, 1, 15, 50, -10, 25, 37, 100},
      {{30, 0, 230, 200}, 50, 5, 100, 0},                             // wholly outside
      {{0, 0, 200, 100}, 50, 100, 90, 1, 50, 35, 25, 10, 100, 83},    // over the bottom edge
      {{0, 0, 200, 100}, 50, 100, 10, 1, 50, 35, 25, 25, 100, 17},    // over the top edge
      {{0, 0, 40, 30}, 50, 20, 10, 1, 40, 30, 20, 20, 20, 15},        // over both edges
      {{0, 0, 200, 200}, 51, 100, 100, 1, 51, 51, 25, 25, 100, 100},  // inside
  };
  for (const Case& c : cases) {
    int32_t w = -1, h = -1, dx = -1, dy = -1, cx = -1, cy = -1;
    ASSERT_EQ(CropDiscToClip(&c.clip, c.diameter, c.x, c.y, &w, &h, &dx, &dy, &cx, &cy), c.ok) << c.x << "," << c.y;
    if (!c.ok) continue;
    EXPECT_EQ(w, c.width) << c.x << "," << c.y;
    EXPECT_EQ(h, c.height) << c.x << "," << c.y;
    EXPECT_EQ(dx, c.discX) << c.x << "," << c.y;
    EXPECT_EQ(dy, c.discY) << c.x << "," << c.y;
    EXPECT_EQ(cx, c.centreX) << c.x << "," << c.y;
    EXPECT_EQ(cy, c.centreY) << c.x << "," << c.y;
  }
}

TEST(PlanetDiscs, VenusTurnsToItsInverseOnDarkBackgrounds) {
  const COLORREF table = RGB(250, 240, 100), inverse = RGB(5, 15, 155);
  for (COLORREF background : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
    DibCanvas canvas(200, 200, background);
    Draw(&canvas, Body(kBodyVenus, 40), background, table);
    const bool dark = background == RGB(0, 0, 0);
    EXPECT_GT(canvas.Count(dark ? inverse : table), 1000) << dark;
    EXPECT_EQ(canvas.Count(dark ? table : inverse), 0) << dark;
  }
  DibCanvas canvas(200, 200, RGB(0, 0, 0));
  Draw(&canvas, Body(kBodyVenus, 40), RGB(0, 0, 0), table, 1, 1, 0, -30, 100);  // wholly outside
  EXPECT_EQ(canvas.CountNot(RGB(0, 0, 0)), 0);
}

TEST(PlanetDiscs, MercuryPhases) {
  // Bright limb toward the top of the chart: at phase angle pi/2 the upper half is lit.
  for (double phase : {kPi / 2, 3.08, 3.1}) {
    DibCanvas canvas(200, 200, RGB(0, 0, 0));
    BodyEphemeris mercury = Body(kBodyMercury, 100);
    mercury.phaseAngle = phase;
    Draw(&canvas, mercury, RGB(255, 255, 255), kBlue);
    int upper = 0, lower = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (canvas.At(x, y) == kBlue) {
          (y < 100 ? upper : lower)++;
        }
    if (phase < 3) {
      EXPECT_NEAR(upper, kPi * 50 * 50 / 2, 200);
      EXPECT_LT(lower, 150);
    } else {
      EXPECT_EQ(upper + lower, 0) << phase;
    }
  }
}

TEST(PlanetDiscs, SaturnsRings) {
  // Outer ring half-axis A = round(s x 0.0018197 / 2): 20 or 15 pixels; the globe 8 pixels.
  for (int32_t A : {20, 15}) {
    for (double tilt : {0.0, 0.3}) {
      const double s = 2 * A / 0.0018197481520446433;
      BodyEphemeris saturn = Body(kBodySaturn, 16 / s);
      saturn.earthLatitude = tilt;
      DibCanvas canvas(200, 200, RGB(255, 255, 255));
      PlanetTextureCache cache;
      InitPlanetTextureCache(&cache);
      const RECT clip = {0, 0, 200, 200};
      const Colours colours(kBlue);
      DrawPlanetDisc(canvas.dc(), RGB(255, 255, 255), &cache, nullptr, &saturn, &clip, 100, 100, s, 1, 1, 0.0,
                     colours.c, 1, kRed);
      if (tilt == 0.0) {
        // Flat rings: nothing beyond the globe but the rings' line.
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 200; ++x)
            if (std::abs(y - 100) > 1 && std::abs(x - 100) > 10) {
              EXPECT_EQ(canvas.At(x, y), RGB(255, 255, 255)) << x << "," << y;
            }
        continue;
      }
      // The Cassini division's outline on the major axis, only for an outer half-axis above 15.
      const int32_t cassini = (int32_t)std::lround(0.8764 * A);
      bool outline = false;
      for (int dx = -1; dx <= 1; ++dx) outline |= canvas.At(100 + cassini + dx, 100) == RGB(0, 0, 0);
      EXPECT_EQ(outline, A > 15) << A;
      // The near half of the globe (toward the top for a northern tilt) covers the inner ring's
      // outline; the far half shows it.
      int nearBlack = 0, farBlack = 0;
      for (int y = 96; y <= 104; ++y)
        for (int x = 96; x <= 104; ++x)
          if (y != 100 && canvas.At(x, y) == RGB(0, 0, 0)) (y < 100 ? nearBlack : farBlack)++;
      canvas.Save(A > 15 ? "saturn20" : "saturn15");
      EXPECT_EQ(nearBlack, 0) << A;
      EXPECT_GT(farBlack, 0) << A;
    }
  }
}

TEST(PlanetDiscs, AxisTicksAndParallelsOnlyForLargeDiscsOfSomeBodies) {
  struct Case {
    int32_t type;
    double diameter;
    bool lines;
  } cases[] = {{kBodyMars, 40, true},    {kBodyMars, 20, false},  {kBodyMercury, 40, true},
               {kBodyVenus, 21, true},   {kBodyUranus, 40, true}, {kBodyNeptune, 40, true},
               {kBodyPluto, 40, true},   {kBodySun, 40, false},   {kBodyJupiter, 40, false},
               {kBodySaturn, 40, false}, {kBodyMoon, 40, false},  {kBodyEarthShadow, 40, false}};
  for (const Case& c : cases) {
    DibCanvas canvas(200, 200, RGB(255, 255, 255));
    BodyEphemeris body = Body(c.type, c.diameter);
    body.earthLatitude = 0.3;
    Draw(&canvas, body, RGB(255, 255, 255), kBlue);
    EXPECT_EQ(canvas.Count(kRed) > 0, c.lines) << c.type << " " << c.diameter;
  }
}

TEST(PlanetDiscs, MarsNorthTickLeavesAtThePositionAngle) {
  // North up and east left (A = 1, B = 1) the tick points along the position angle P, north
  // through east; mirrored in x (A = 0) it turns the other way; the field rotation adds to it.
  struct Case {
    double P, rotation;
    int32_t mirrorA;
    double screenAngle;  // of the tick from the centre: counter-clockwise from up
  } cases[] = {{0.4, 0, 1, 0.4}, {5.5, 0, 1, 5.5}, {0.4, 0, 0, -0.4}, {0.4, 0.3, 0, -0.1}};
  for (const Case& c : cases) {
    DibCanvas canvas(300, 300, RGB(255, 255, 255));
    BodyEphemeris mars = Body(kBodyMars, 200);
    mars.axisPositionAngle = c.P;
    mars.earthLatitude = 0.25;
    Draw(&canvas, mars, RGB(255, 255, 255), kBlue, c.mirrorA, 1, c.rotation, 150, 150);
    // Red pixels off the disc belong to the tick: each within 1 pixel of the ray.
    const double ux = -std::sin(c.screenAngle), uy = -std::cos(c.screenAngle);
    int n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) {
        const double dx = x + 0.5 - 150, dy = y + 0.5 - 150;
        if (canvas.At(x, y) != kRed || dx * dx + dy * dy < 102 * 102) continue;
        ++n;
        EXPECT_GT(dx * ux + dy * uy, 0) << c.P << " at " << x << "," << y;
        EXPECT_LE(std::fabs(dx * uy - dy * ux), 1.5) << c.P << " at " << x << "," << y;
      }
    EXPECT_GT(n, 3) << c.P;
  }
}

TEST(PlanetDiscs, MarsNorthTickOnARealDate) {
  // Mars at its opposition of 2025 January 16, 0 h UT, from the built series: on a chart with
  // north up and east left the tick leaves the 200-pixel disc at the ephemeris' position angle.
  const char* out = std::getenv("KV_REFDATA_OUT");
  if (!out || !*out) GTEST_SKIP() << "no built reference data (set KV_REFDATA_OUT)";
  const std::string ss = std::string(out[0] == '/' ? "Z:" : "") + out + "/ss/";
  if (!LoadEphemerisData(ss.c_str())) GTEST_SKIP() << "no series in " << ss;
  ObserverSite site;
  InitObserverSite(&site, 0.0, 0.9, 0.0, 6.0, 0.0, "test");
  AstroTime time = {};
  SetTimeFromDate(&time, &site, 1, 16, 2025, 0.0, kHoursAreUT);
  ComputeDynamicalTime(&time, 69.0);
  ComputeSiderealTime(&site, &time);
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &time);
  BodyEphemeris mars = {};
  mars.type = kBodyMars;
  ASSERT_EQ(ComputeBodyPosition(&time, earth, &mars), 1);
  ComputeApparentTopocentric(&site, &time, &mars);
  ComputePhysicalEphemeris(&time, &mars, earth);
  FreeEphemerisData();
  ASSERT_GT(mars.equatorialDiameter, 0);
  const double P = mars.axisPositionAngle;
  DibCanvas canvas(300, 300, RGB(255, 255, 255));
  PlanetTextureCache cache;
  InitPlanetTextureCache(&cache);
  const RECT clip = {0, 0, 300, 300};
  const Colours colours(kBlue);
  DrawPlanetDisc(canvas.dc(), RGB(255, 255, 255), &cache, &time, &mars, &clip, 150, 150, 200 / mars.equatorialDiameter,
                 1, 1, 0.0, colours.c, 1, kRed);
  FreePlanetTextureCache(&cache);
  // Where the tick crosses 101..103 pixels from the centre, against the ray at P.
  const double ux = -std::sin(P), uy = -std::cos(P);
  int n = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const double dx = x + 0.5 - 150, dy = y + 0.5 - 150, r = std::hypot(dx, dy);
      if (canvas.At(x, y) != kRed || r < 101 || r > 104) continue;
      ++n;
      EXPECT_GT(dx * ux + dy * uy, 0) << "P " << P << " at " << x << "," << y;
      EXPECT_LE(std::fabs(dx * uy - dy * ux), 1.0) << "P " << P << " at " << x << "," << y;
    }
  EXPECT_GT(n, 0) << "P " << P;
}

TEST(PlanetDiscs, MoonsAndTheirShadowsOnJupiter) {
  // A moon of radius 1 is drawn as one of radius 2.
  int sizes[2];
  for (int32_t r : {1, 2}) {
    DibCanvas canvas(40, 40, RGB(0, 0, 0));
    DrawMoonOrShadow(canvas.dc(), nullptr, 20, 20, r, 0, 0, 0, 0, 1, kDrawMoon);
    BodyEphemeris jupiter = Body(kBodyJupiter, 1);
    DrawMoonOrShadow(canvas.dc(), &jupiter, 20, 20, r, 0, 0, 0, 0, 1, kDrawMoon);
    sizes[r - 1] = canvas.CountNot(RGB(0, 0, 0));
  }
  EXPECT_GT(sizes[0], 4);
  EXPECT_EQ(sizes[0], sizes[1]);

  // Jupiter of radius 50 at (100, 100), grey on white; a shadow (umbra 5, penumbra 12) near its
  // top limb.
  BodyEphemeris jupiter = Body(kBodyJupiter, 1.0);
  const COLORREF grey = RGB(200, 200, 200);
  auto paint = [&](DibCanvas* canvas) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if ((x - 100) * (x - 100) + (100 - y) * (100 - y) <= 49 * 49) canvas->Set(x, y, grey);
  };
  DibCanvas canvas(200, 200, RGB(255, 255, 255));
  paint(&canvas);
  DrawMoonOrShadow(canvas.dc(), &jupiter, 100, 56, 5, 12, 0.4, 100, 100, 100, kDrawMoonShadow);
  int umbra = 0, dimmed = 0;
  for (int y = 44; y < 68; ++y)
    for (int x = 88; x < 112; ++x) {
      const double r = std::hypot(x - 100, 100 - y);
      const int g = (int)std::sqrt((double)((x - 100) * (x - 100) + (y - 56) * (y - 56)));
      const COLORREF c = canvas.At(x, y);
      if (r > 51) {
        EXPECT_EQ(c, RGB(255, 255, 255)) << "off the planet " << x << "," << y;
      } else if (r < 48 && g <= 5) {
        EXPECT_EQ(c, RGB(0, 0, 0)) << x << "," << y;
        ++umbra;
      } else if (r < 48 && g <= 12) {
        EXPECT_LE(GetRValue(c), 170) << x << "," << y;
        dimmed += GetRValue(c) < 170;
      }
    }
  EXPECT_GT(umbra, 60);
  EXPECT_GT(dimmed, 100);

  // Where the target cannot be read back (a metafile) the umbra is drawn as a disc; on other
  // planets the shadow is a black umbra disc, on Mars nothing.
  DibCanvas replayed(200, 200, RGB(255, 255, 255));
  ReplayIntoCanvas(
      &replayed, [&](HDC dc) { DrawMoonOrShadow(dc, &jupiter, 100, 56, 5, 12, 0.4, 100, 100, 100, kDrawMoonShadow); });
  EXPECT_EQ(replayed.At(100, 56), RGB(0, 0, 0));
  EXPECT_EQ(replayed.At(100, 65), RGB(255, 255, 255));
  for (int32_t type : {kBodySaturn, kBodyMars}) {
    DibCanvas other(40, 40, RGB(255, 255, 255));
    BodyEphemeris planet = Body(type, 1.0);
    DrawMoonOrShadow(other.dc(), &planet, 20, 20, 4, 8, 0.4, 20, 20, 10, kDrawMoonShadow);
    EXPECT_EQ(other.At(20, 20) == RGB(0, 0, 0), type == kBodySaturn) << type;
  }
}

TEST(PlanetDiscs, PenumbraFractionStaysFiniteToTheEdges) {
  // From the umbra's edge to the penumbra's, the cosines rounding just outside [-1, 1] included.
  for (double d = 5.0; d <= 12.0; d += 0.25) {
    const double f = ComputePenumbraFraction(5, 12, 0.4, d);
    EXPECT_TRUE(std::isfinite(f)) << d;
    EXPECT_GE(f, -1e-9) << d;
    EXPECT_LE(f, 1 + 1e-9) << d;
  }
  EXPECT_TRUE(std::isfinite(ComputePenumbraFraction(3, 7, 0.4, 7.0000000001)));
}

TEST(PlanetDiscs, GlobeGridBitmapAndMoonMagnitudes) {
  DibCanvas canvas(200, 200, RGB(255, 255, 255));
  DrawGlobeGrid(canvas.dc(), 100, 100, 120, 1.0, 0.3, 1, kRed);
  int inside = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (canvas.At(x, y) == kRed) {
        (std::hypot(x + 0.5 - 100, y + 0.5 - 100) <= 62 ? inside : outside)++;
      }
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);

  DibCanvas target(20, 20, RGB(255, 255, 255));
  HBITMAP bitmap = CreateCompatibleBitmap(target.dc(), 4, 4);
  HDC bitmapDc = CreateCompatibleDC(target.dc());
  HGDIOBJ old = SelectObject(bitmapDc, bitmap);
  PatBlt(bitmapDc, 0, 0, 4, 4, BLACKNESS);
  SelectObject(bitmapDc, old);
  DeleteDC(bitmapDc);
  EXPECT_NE(DrawBitmapCentred(target.dc(), bitmap, 10, 10, nullptr), 0);
  DeleteObject(bitmap);
  EXPECT_EQ(target.Count(RGB(0, 0, 0)), 16);
  EXPECT_EQ(target.At(8, 8), RGB(0, 0, 0));
  EXPECT_EQ(target.At(11, 11), RGB(0, 0, 0));

  EXPECT_DOUBLE_EQ(MoonMagnitudeAtDistance(kBodyJupiter, 5.0, 4.203), 5.0);
  EXPECT_NEAR(MoonMagnitudeAtDistance(kBodyNeptune, 13.5, 290.6), 18.5, 1e-12);
  EXPECT_EQ(MoonMagnitudeAtDistance(kBodyPluto, 13.5, 30.0), 13.5);  // no table entry
}
