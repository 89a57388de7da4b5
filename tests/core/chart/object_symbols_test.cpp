// Object symbols, legend samples and the double-star bar on a 24-bit DIB section, and the
// symbols replayed from an enhanced metafile.
#include "chart/object_symbols.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/chart/dib_canvas.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// Box of the pixels that differ from white.
RECT Inked(const DibCanvas& c) {
  // Left and top start huge and right and bottom at -1, so the first inked pixel sets all four; on
  // a blank canvas the box stays inverted. The box is inclusive: right and bottom are the last
  // inked column and row, not one past.
  RECT r = {1 << 30, 1 << 30, -1, -1};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.At(x, y) != kWhite) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

}  // namespace

TEST(ObjectSymbols, SizeOffsetAndShapes) {
  DibCanvas c(60, 60);
  int32_t offset = 0;
  // offset is an out-parameter; it starts at 0 here so the check below sees only what the call
  // wrote.
  DrawObjectSymbol(c.dc(), 30, 30, &offset, 100, 1, kRed, kSymbolGlobularCluster);
  EXPECT_EQ(offset, 6) << "d = 5: 3.75 rounds to 4, made odd";
  // The ring at radius 5 and both diameters.
  EXPECT_EQ(c.At(25, 30), kRed);
  EXPECT_EQ(c.At(35, 30), kRed);
  EXPECT_EQ(c.At(30, 25), kRed);
  EXPECT_EQ(c.At(30, 35), kRed);
  EXPECT_EQ(c.At(30, 30), kRed);
  EXPECT_EQ(c.At(30, 27), kRed);
  EXPECT_EQ(c.At(36, 30), kWhite);
  const RECT box = Inked(c);
  // An inclusive box from 25 to 35 about centre 30 is the ring of radius 5 and nothing beyond it.
  EXPECT_EQ(box.left, 25);
  EXPECT_EQ(box.right, 35);
  EXPECT_EQ(box.top, 25);
  EXPECT_EQ(box.bottom, 35);

  c.Fill(kWhite);
  offset = 0;
  // Shape 11 is outside the symbol kinds, yet the offset is still written, and nothing is drawn.
  DrawObjectSymbol(c.dc(), 30, 30, &offset, 100, 1, kRed, 11);
  EXPECT_EQ(offset, 6);
  EXPECT_EQ(c.CountNot(kWhite), 0) << "shape 11 draws nothing";
  DrawObjectSymbol(c.dc(), 30, 30, &offset, 200, 2, kRed, -1);
  EXPECT_EQ(offset, 17) << "d = round(15) = 15, offset round(16.5)";
  EXPECT_EQ(c.CountNot(kWhite), 0);

  // Every shape draws within its extent about the centre: d, or 1.25 d for the galaxy, or the
  // comet's tail to (x + 2d, y - 2d); with the pen's colour only, and the pen put back.
  struct Case {
    int shape;
    // Galaxy: 1.25 × 9 = 11.25 gives 11 to each side. Comet: its tail runs 2 d = 18 right and up
    // from the centre.
    int left, top, right, bottom;  // extent from the centre with d = 9, h = 4
  } cases[] = {
      {kSymbolGlobularCluster, -9, -9, 9, 9}, {kSymbolOpenCluster, -9, -9, 9, 9},
      {kSymbolPlanetaryNebula, -9, -9, 9, 9}, {kSymbolDiffuseNebula, -9, -9, 9, 9},
      {kSymbolDarkNebula, -9, -9, 9, 9},      {kSymbolGalaxy, -11, -7, 11, 7},
      {kSymbolQuasar, -9, -9, 9, 9},          {kSymbolGalaxyGroup, -9, -9, 9, 9},
      {kSymbolMinorPlanet, -8, -8, 8, 8},     {kSymbolDarkGlobule, -9, -9, 9, 9},
      {kSymbolComet, -9, -18, 18, 9},
  };
  // Each symbol gets a 50-pixel column picked by its shape value, so this 550-pixel strip fits
  // shape values 0 to 10.
  DibCanvas all(11 * 50, 50);
  for (const Case& k : cases) {
    c.Fill(kWhite);
    // Keep the selected pen and brush so the checks below can show the call puts both back.
    HGDIOBJ pen = GetCurrentObject(c.dc(), OBJ_PEN), brush = GetCurrentObject(c.dc(), OBJ_BRUSH);
    DrawObjectSymbol(c.dc(), 30, 30, &offset, 100, 2.4, kRed, k.shape);  // d = round(9) = 9
    DrawObjectSymbol(all.dc(), 25 + 50 * k.shape, 27, &offset, 100, 2.4, kRed, k.shape);
    // With d = 9 the offset is 10, as 5 gave 6 and 15 gave 17 above.
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), brush);
    // Every non-white pixel is red: the symbol adds no blended or second colour.
    EXPECT_EQ(c.Count(kRed), c.CountNot(kWhite)) << k.shape;
    const RECT box = Inked(c);
    EXPECT_EQ(box.left - 30, k.left) << k.shape;
    EXPECT_EQ(box.top - 30, k.top) << k.shape;
    EXPECT_EQ(box.right - 30, k.right) << k.shape;
    EXPECT_EQ(box.bottom - 30, k.bottom) << k.shape;
    EXPECT_EQ(c.At(30, 30) == kRed, k.shape != kSymbolPlanetaryNebula && k.shape != kSymbolQuasar &&
                                        k.shape != kSymbolGalaxyGroup && k.shape != kSymbolMinorPlanet &&
                                        k.shape != kSymbolDarkGlobule)
        << "only the symbols with a line through the centre ink it: " << k.shape;
  }
  all.Save("object_symbols");

  // The same symbols replayed from a metafile, within a pixel.
  DibCanvas replayed(11 * 50, 50);
  // ASSERT stops the test here, so the comparisons below never run against an empty replay.
  ASSERT_GT(ReplayIntoCanvas(&replayed,
                             [&](HDC dc) {
                               for (const Case& k : cases)
                                 DrawObjectSymbol(dc, 25 + 50 * k.shape, 27, &offset, 100, 2.4, kRed, k.shape);
                             }),
            0u);
  // Metafile playback may rasterise a few pixels differently, so the red totals need only agree
  // within an eighth.
  EXPECT_NEAR(replayed.Count(kRed), all.Count(kRed), all.Count(kRed) / 8);
  for (const Case& k : cases) {
    // The leftmost extent at the centre row, or the pixel beside it, must be inked. The comet and
    // the minor planet are exempt from this check.
    EXPECT_EQ(replayed.At(25 + 50 * k.shape + k.left, 27) == kRed ||
                  replayed.At(25 + 50 * k.shape + k.left + 1, 27) == kRed || k.shape == kSymbolComet ||
                  k.shape == kSymbolMinorPlanet,
              true)
        << k.shape;
  }
}

TEST(ObjectSymbols, DoubleStarBar) {
  DibCanvas c(40, 20);
  // The test owns this pen and deletes it once the bar no longer has it selected.
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  StarDrawRequest star = {};
  star.x = 20;
  star.y = 10;
  star.pen = pen;
  star.symbolSize = 3;
  DrawDoubleStarBar(c.dc(), &star);
  // Size 3 gives 9 pixels: x from 16 to 24, 4 to each side of 20.
  EXPECT_EQ(c.Count(kRed), 9);
  EXPECT_EQ(c.At(16, 10), kRed);
  EXPECT_EQ(c.At(24, 10), kRed);
  EXPECT_EQ(c.At(15, 10), kWhite);
  EXPECT_EQ(c.At(25, 10), kWhite);
  c.Fill(kWhite);
  star.symbolSize = 1;
  // Size 1 draws no bar at all.
  DrawDoubleStarBar(c.dc(), &star);
  EXPECT_EQ(c.CountNot(kWhite), 0);
  star.symbolSize = 2;  // round(2.66) = 3
  // The canvas is still blank after size 1, so the count below is this bar alone: 7 pixels, 3 to
  // each side.
  DrawDoubleStarBar(c.dc(), &star);
  EXPECT_EQ(c.Count(kRed), 7);
  EXPECT_NE(GetCurrentObject(c.dc(), OBJ_PEN), pen) << "the previous pen is back";
  DeleteObject(pen);
}

TEST(ObjectSymbols, LegendSamplesTakeTheComponentsPenAndFill) {
  ChartPreferences prefs;
  // Zero every field, so only the colours, widths and fill flags set below can affect the samples.
  std::memset(&prefs, 0, sizeof prefs);
  for (int j = 0; j < kChartComponents; ++j) {
    prefs.lineColour[j] = RGB(0, 0, 200);
    prefs.fillColour[j] = RGB(0, 160, 0);
    prefs.lineWidth[j] = 1;
    prefs.filled[j] = 1;
  }
  prefs.filled[kComponentOpenClusters] = 0;
  prefs.filled[kComponentGalaxies] = 0;
  // A comet colour unlike the others lets the tail be told apart from the shared line colour.
  prefs.lineColour[kComponentComets] = RGB(200, 0, 200);
  StarSpriteCache cache = {};  // vector stars: no images needed
  DibCanvas c(11 * 40, 40);
  // Kind k is centred at x = 20 + 40 k, y = 24, size 8, so each sample has its own 40-pixel
  // column.
  for (int kind = 0; kind <= 10; ++kind) DrawLegendSymbol(c.dc(), &cache, kWhite, &prefs, 20 + 40 * kind, 24, 8, kind);
  c.Save("legend_samples");
  const COLORREF line = RGB(0, 0, 200), fill = RGB(0, 160, 0);
  EXPECT_EQ(c.At(20, 24), fill) << "globular clusters filled";
  // 12 = 20 − 8: the outline lies one size left of the centre.
  EXPECT_EQ(c.At(12, 24), line);
  EXPECT_EQ(c.At(60, 24), kWhite) << "open clusters not filled";
  EXPECT_EQ(c.At(52, 24), line);
  EXPECT_EQ(c.At(140, 24), fill) << "square";
  EXPECT_EQ(c.At(132, 17), line) << "square corner";
  EXPECT_EQ(c.At(180, 16), line) << "diamond's top";
  EXPECT_EQ(c.At(173, 17), kWhite) << "outside the diamond";
  EXPECT_EQ(c.At(220, 24), kWhite) << "galaxy outline only";
  EXPECT_EQ(c.At(260, 24), fill) << "quasar: a star in the fill colour";
  EXPECT_EQ(c.At(340, 24), fill) << "minor planet: a star in the fill colour";
  EXPECT_EQ(c.At(380, 24), fill) << "dark globule filled polygon";
  // Comet: a tail of 3p toward the upper right.
  EXPECT_EQ(c.At(428, 16), RGB(200, 0, 200));
  EXPECT_EQ(c.At(435, 9), RGB(200, 0, 200));
  // (412, 32) is the same distance down and to the left, where no tail is drawn.
  EXPECT_EQ(c.At(412, 32), kWhite);
  // The galaxy's centre is white, so count its line-coloured pixels to show the outline was drawn.
  int galaxyInk = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 200; x < 240; ++x) galaxyInk += c.At(x, y) == line;
  EXPECT_GT(galaxyInk, 20);
  c.Fill(kWhite);
  // Kind 11 is past the last legend kind.
  DrawLegendSymbol(c.dc(), &cache, kWhite, &prefs, 20, 20, 8, 11);
  EXPECT_EQ(c.CountNot(kWhite), 0) << "no such legend kind";
}
