// Star sprites on a 24-bit DIB section and replayed from an enhanced metafile: the sprite rows
// and their cells, the raster operation on light, dark and mid-grey charts, the shaded discs, the
// vector star's pixel patterns and rings, and the true-colour rows.
#include "chart/star_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart/colour_hsv.h"
#include "core/chart/dib_canvas.h"
#include "support/test_support.h"

namespace {

// Mid-grey sits exactly on the raster operation's threshold: 128 is not above it, so a grey chart
// takes SRCPAINT like a black one.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGrey = RGB(128, 128, 128);

// The whole struct is zeroed first, so every field besides style and colour is 0.
ChartPreferences Preferences(uint8_t style, uint8_t starColour) {
  ChartPreferences p;
  std::memset(&p, 0, sizeof p);
  p.starStyle = style;
  p.starColour = starColour;
  return p;
}

// Zeroed the same way; only the disc sizing and the true-colour saturation are set.
ChartPanel Panel(float minimumSize, float growth, float saturation) {
  ChartPanel panel;
  std::memset(&panel, 0, sizeof panel);
  panel.discMinimumSize = minimumSize;
  panel.discGrowth = growth;
  panel.colourSaturation = saturation;
  return panel;
}

// The box of pixels that differ from the background.
struct Box {
  // Starts inverted so the first lit pixel sets all four edges; with no lit pixel Width() and
  // Height() come out negative.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};
// Exact colour comparison: a pixel that blends back to the background colour does not count as
// lit.
Box Lit(const DibCanvas& c, COLORREF background) {
  Box b;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.At(x, y) != background) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Pixels of `a` with no pixel of the same colour in the 3 x 3 square about them in `b`.
int UnmatchedPixels(const DibCanvas& a, const DibCanvas& b) {
  // A one-pixel shift is tolerated; neighbours outside `b` are skipped, so edge pixels only look
  // inward. The tests call it both ways round, so neither picture can hold a colour absent near
  // the same place in the other.
  int unmatched = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && b.At(u, v) == a.At(x, y);
        }
      unmatched += !found;
    }
  return unmatched;
}

// Zeroing leaves colour, pen and records empty unless a test sets them; level picks a shaded-disc
// cell and row a colour row.
StarDrawRequest Star(HDC dc, int x, int y, int symbolSize, int innerSize = 0, uint8_t level = 0, uint8_t row = 0) {
  StarDrawRequest r;
  std::memset(&r, 0, sizeof r);
  r.dc = dc;
  r.x = x;
  r.y = y;
  r.symbolSize = symbolSize;
  r.innerSize = innerSize;
  r.level = level;
  r.row = row;
  return r;
}

// The program folder of the build (bin/ holds the star pictures) as the current folder.
class StarPictures : public ::testing::Test {
 protected:
  // Built with each fixture, so every StarPictures test body runs with the build root as its
  // current folder.
  kvtest::ScopedCwd cwd{KV_BUILD_ROOT};
};

}  // namespace

// Row 0 is white, and rows past the end or below zero give black. A background brighter than 128
// takes SRCAND so stars darken it; any other takes SRCPAINT so they lighten it.
TEST(StarSprites, RowColoursAndRasterOps) {
  EXPECT_EQ(GetStarRowColour(0), kWhite);
  EXPECT_EQ(GetStarRowColour(1), RGB(120, 152, 255));
  EXPECT_EQ(GetStarRowColour(14), RGB(255, 80, 65));
  EXPECT_EQ(GetStarRowColour(15), kBlack);
  EXPECT_EQ(GetStarRowColour(-1), kBlack);
  EXPECT_EQ(ChooseSpriteRasterOp(kWhite), (uint32_t)SRCAND);
  EXPECT_EQ(ChooseSpriteRasterOp(kBlack), (uint32_t)SRCPAINT);
  EXPECT_EQ(ChooseSpriteRasterOp(kGrey), (uint32_t)SRCPAINT) << "128 is not above 128";
  EXPECT_EQ(ChooseSpriteRasterOp(RGB(129, 129, 129)), (uint32_t)SRCAND);
}

// The row width 2116 is 46 squared, the sum 1 + 3 + ... + 91 if cells grow by two pixels, which
// fits the last cell starting at 2116 - 91.
TEST_F(StarPictures, SpriteRowsHoldFortySixCellsAndDrawCentred) {
  DibCanvas c(200, 200, kBlack);
  const ChartPreferences prefs = Preferences(kStarsSprites, kStarsWhite);
  const ChartPanel panel = Panel(1, 1, 1);
  StarSpriteCache cache = {};
  BuildStarSpriteCache(c.dc(), &cache, kBlack, &prefs, &panel);
  ASSERT_EQ(cache.sizeCount, 46);
  // A black background is not above 128, so OR.
  EXPECT_EQ(cache.rasterOp, (uint32_t)SRCPAINT);
  for (int row = 0; row < kStarColourRows; ++row) {
    ASSERT_TRUE(cache.rows[row]) << row;
    BITMAP bm;
    GetObjectA(cache.rows[row], sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 2116);
    EXPECT_EQ(bm.bmHeight, 91);
    EXPECT_EQ(cache.sizes[row][0], 1);
    EXPECT_EQ(cache.sizes[row][45], 91);
    EXPECT_EQ(cache.offsets[row][45], 2116 - 91);
  }

  // The 91-pixel cell is centred on the point: 100 - 45 = 55 for left and top.
  StarDrawRequest big = Star(c.dc(), 100, 100, 60, 0, 0, 3);  // index capped at 45
  DrawStarSprite(&cache, kBlack, &prefs, 0, &big);
  c.Save("sprite_91");
  const Box b = Lit(c, kBlack);
  EXPECT_EQ(b.left, 100 - 45);
  EXPECT_EQ(b.top, 100 - 45);
  EXPECT_EQ(b.Width(), 91);
  EXPECT_EQ(b.Height(), 91);
  EXPECT_EQ(c.At(100, 100), kWhite);

  // Size 0 takes the 1-pixel cell; its green above 160 shows the star's light is kept, not cut to
  // its outer rim.
  c.Fill(kBlack);
  StarDrawRequest tiny = Star(c.dc(), 40, 50, 0);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &tiny);
  EXPECT_EQ(c.CountNot(kBlack), 1);
  EXPECT_GT(GetGValue(c.At(40, 50)), 160) << "the whole star averaged into one pixel";
  // Adds exactly one pixel, taking the count from 1 to 2.
  StarDrawRequest negative = Star(c.dc(), 60, 50, -7);  // clamped to the 1-pixel cell
  DrawStarSprite(&cache, kBlack, &prefs, 0, &negative);
  EXPECT_EQ(c.CountNot(kBlack), 2);
  // An out-of-range row draws nothing, so the count stays 2.
  StarDrawRequest badRow = Star(c.dc(), 80, 50, 3, 0, 0, 200);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &badRow);
  EXPECT_EQ(c.CountNot(kBlack), 2);

  // Freeing clears the sizes and every row's bitmap, size and offset arrays but leaves rasterOp;
  // the second call on the emptied cache must do nothing.
  FreeStarSpriteCache(&cache);
  EXPECT_EQ(cache.sizeCount, 0);
  for (int row = 0; row < kStarColourRows; ++row)
    EXPECT_FALSE(cache.rows[row] || cache.sizes[row] || cache.offsets[row]);
  EXPECT_EQ(cache.rasterOp, (uint32_t)SRCPAINT) << "the raster operation stays";
  FreeStarSpriteCache(&cache);  // an empty cache: nothing to do
}

TEST_F(StarPictures, SpritesAndOnLightChartsOrOnDarkAndGreyOnes) {
  struct Case {
    COLORREF background;
    uint8_t starColour;
    COLORREF centre;
    bool darkens;  // every pixel at most the background (AND), else at least it (OR)
  } cases[] = {
      {kWhite, kStarsBlack, kBlack, true},
      {kBlack, kStarsWhite, kWhite, false},
      {kGrey, kStarsWhite, kWhite, false},
  };
  for (const Case& k : cases) {
    DibCanvas c(120, 120, k.background);
    ChartPreferences prefs = Preferences(kStarsSprites, k.starColour);
    prefs.background = 2;
    prefs.customBackground = k.background;
    const ChartPanel panel = Panel(1, 1, 1);
    StarSpriteCache cache = {};
    BuildStarSpriteCache(c.dc(), &cache, k.background, &prefs, &panel);
    StarDrawRequest star = Star(c.dc(), 60, 60, 10);
    DrawStarSprite(&cache, k.background, &prefs, 0, &star);
    EXPECT_EQ(c.At(60, 60), k.centre);
    // Only the red channel is read, which is enough because every colour here is a grey.
    int rim = 0;  // pixels between the background and the star's centre colour
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        const int v = GetRValue(c.At(x, y)), bg = GetRValue(k.background);
        // AND can only lower a channel and OR only raise it, so any pixel on the wrong side of the
        // background means the wrong operation was used.
        EXPECT_TRUE(k.darkens ? v <= bg : v >= bg) << x << "," << y;
        rim += v != bg && v != GetRValue(k.centre);
      }
    EXPECT_GT(rim, 0) << "a soft rim";
    const Box b = Lit(c, k.background);
    // 19 to 21 pixels for size 10: about a 21-pixel cell whose outermost pixels may blend back to
    // the background.
    EXPECT_LE(b.Width(), 21);
    EXPECT_GE(b.Width(), 19);
    if (k.background == kGrey) c.Save("sprite_on_grey");
    FreeStarSpriteCache(&cache);
  }
}

// An empty temporary folder holds no star pictures: building must leave every row empty and
// drawing must paint nothing rather than fail.
TEST(StarSprites, MissingPictureLeavesTheCacheWithoutRows) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  DibCanvas c(40, 40, kBlack);
  const ChartPreferences prefs = Preferences(kStarsSprites, kStarsWhite);
  const ChartPanel panel = Panel(1, 1, 1);
  StarSpriteCache cache = {};
  BuildStarSpriteCache(c.dc(), &cache, kBlack, &prefs, &panel);
  for (int row = 0; row < kStarColourRows; ++row) EXPECT_FALSE(cache.rows[row]);
  StarDrawRequest star = Star(c.dc(), 20, 20, 5);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &star);
  EXPECT_EQ(c.CountNot(kBlack), 0);
  FreeStarSpriteCache(&cache);
}

TEST(StarSprites, ShadedDiscs) {
  // Magnitude 0 at minimum size 1 and growth 1 gives radius 3; with the third argument 1 the same
  // radius is written through the pointer.
  EXPECT_EQ(ComputeStarDiscRadius(1, 1, 0, 0, nullptr), 3);
  int32_t radius = 0;
  ComputeStarDiscRadius(1, 1, 1, 0, &radius);
  EXPECT_EQ(radius, 3) << "both variants";
  // m = 10, size 1: W = 1 + e, P = 600.
  const double w = 1 + std::exp(1.0), k = 2 * std::sqrt(2 * std::log(2.0));
  // k turns a full width at half maximum into a Gaussian's sigma, and sqrt(2 ln P) sigma is where
  // a peak of P falls to 1. Here sigma = 3.718 / 2.355 = 1.579, and 3.577 x 1.579 = 5.65 rounds to
  // 6.
  EXPECT_EQ(ComputeStarDiscRadius(1, 1, 0, 10, nullptr), std::lround(std::sqrt(2 * std::log(600.0)) * w / k));
  // Growth 30 would give a huge disc; the result is held at 64.
  EXPECT_EQ(ComputeStarDiscRadius(1, 30, 0, 10, nullptr), 64) << "an extreme size setting is clamped";

  DibCanvas c(160, 120, kBlack);
  const ChartPreferences prefs = Preferences(kStarsShadedDiscs, kStarsTrueColour);
  const ChartPanel panel = Panel(1, 1, 1);
  StarSpriteCache cache = {};
  BuildStarSpriteCache(c.dc(), &cache, kBlack, &prefs, &panel);
  // Cells lie side by side: each offset is the sum of the widths before it, each width twice the
  // radius at level 0.2 s, and the bitmap is as tall as the last cell.
  ASSERT_EQ(cache.sizeCount, 51);
  for (int row = 0; row < kStarColourRows; ++row) {
    ASSERT_TRUE(cache.rows[row]);
    int sum = 0;
    for (int s = 0; s <= 51; ++s) {
      EXPECT_EQ(cache.offsets[row][s], sum);
      EXPECT_EQ(cache.sizes[row][s], 2 * ComputeStarDiscRadius(1, 1, 0, 0.2 * s, nullptr));
      sum += cache.sizes[row][s];
    }
    EXPECT_EQ(GetBitmapWidth(cache.rows[row]), sum);
    EXPECT_EQ(GetBitmapHeight(cache.rows[row]), cache.sizes[row][51]);
  }

  // Level 50 uses cell 50; level 200 is capped to it. One pixel lower than a sprite.
  StarDrawRequest bright = Star(c.dc(), 40, 60, 0, 0, 50, 0);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &bright);
  const Box b50 = Lit(c, kBlack);
  // The disc's faint edge may fade to black, so up to two columns narrower than its cell.
  const int cell = cache.sizes[0][50];
  EXPECT_LE(b50.Width(), cell);
  EXPECT_GE(b50.Width(), cell - 2);
  EXPECT_EQ(c.At(40, 61), kWhite) << "the flat top of a bright star";
  // Level 200 is drawn 80 pixels right of level 50; the two halves of the canvas must match pixel
  // for pixel.
  StarDrawRequest capped = Star(c.dc(), 120, 60, 0, 0, 200, 0);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &capped);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(c.At(x, y), c.At(x + 80, y)) << x << "," << y;

  // A blue row tints the disc blue; a faint star is small and dim.
  c.Fill(kBlack);
  // Level 25 in row 1, the blue row, must come out with more blue than red at the disc's centre.
  StarDrawRequest blue = Star(c.dc(), 40, 60, 0, 0, 25, 1);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &blue);
  const COLORREF centre = c.At(40, 61);
  EXPECT_GT(GetBValue(centre), GetRValue(centre));
  StarDrawRequest faint = Star(c.dc(), 120, 60, 0, 0, 0, 0);
  DrawStarSprite(&cache, kBlack, &prefs, 0, &faint);
  // Level 0 has radius 3, as the first check above shows, so nothing lit lies right of 120 + 3.
  EXPECT_LE(Lit(c, kBlack).right, 123);
  EXPECT_LT(GetRValue(c.At(120, 61)), 100) << "peak 80 of 255";
  c.Save("shaded_discs");
  FreeStarSpriteCache(&cache);
}

TEST(StarSprites, VectorStarPixelPatterns) {
  // The paper differs from both the background and the star, so pixels the background pen drew are
  // told apart from untouched ones.
  const COLORREF paper = RGB(0, 0, 160), star = RGB(255, 255, 0), background = RGB(0, 0, 0);
  const ChartPreferences prefs = Preferences(kStarsVector, kStarsCustom);
  StarSpriteCache cache = {};
  DibCanvas c(40, 40, paper);
  HPEN backgroundPen = CreatePen(PS_SOLID, 1, background), starPen = CreatePen(PS_SOLID, 1, star);
  HBRUSH brush = CreateSolidBrush(star);
  // The DC carries the background pen and the star's brush; the request's own pen draws the star
  // itself.
  SelectObject(c.dc(), backgroundPen);
  SelectObject(c.dc(), brush);

  // Inner size 0: the star pixel and four background neighbours.
  StarDrawRequest dot = Star(c.dc(), 10, 10, 0, 0);
  dot.colour = star;
  dot.pen = starPen;
  DrawStarSprite(&cache, background, &prefs, 1, &dot);
  // The request is written back: size 0 is raised to 1 for both sizes.
  EXPECT_EQ(dot.innerSize, 1);
  EXPECT_EQ(dot.symbolSize, 1);
  EXPECT_EQ(c.At(10, 10), star);
  EXPECT_EQ(c.At(10, 9), background);
  EXPECT_EQ(c.At(10, 11), background);
  EXPECT_EQ(c.At(9, 10), background);
  EXPECT_EQ(c.At(11, 10), background);
  // Five: the star pixel and its four neighbours.
  EXPECT_EQ(c.CountNot(paper), 5);

  // Inner = symbol = 2: the 4 x 4 rounded dot in its background outline.
  c.Fill(paper);
  StarDrawRequest rounded = Star(c.dc(), 20, 20, 2, 2);
  rounded.colour = star;
  rounded.pen = starPen;
  DrawStarSprite(&cache, background, &prefs, 1, &rounded);
  c.Save("vector_rounded_dot");
  const char* expected[] = {
      // x from 17 to 24, y from 17 to 24
      "........",  //
      "...bb...",  // y - 2
      "..bssb..",  // y - 1
      ".bssssb.",  // y
      ".bssssb.",  // y + 1
      "..bssb..",  // y + 2
      "...bb...",  // y + 3
      "........",  //
  };
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const char e = expected[j][i];
      const COLORREF want = e == 's' ? star : e == 'b' ? background : paper;
      EXPECT_EQ(c.At(17 + i, 17 + j), want) << "x " << 17 + i << " y " << 17 + j;
    }
  // Twelve star pixels: rows of 2, 4, 4 and 2.
  EXPECT_EQ(c.Count(star), 12);

  // A brighter size draws its ring only with the ring switch.
  for (int ring = 0; ring < 2; ++ring) {
    c.Fill(paper);
    StarDrawRequest variable = Star(c.dc(), 20, 20, 6, 1);
    variable.colour = star;
    variable.pen = starPen;
    DrawStarSprite(&cache, background, &prefs, ring, &variable);
    // Symbol size 6 puts the ring at radius 7, so x = 13 is star-coloured only when the ring
    // switch is 1.
    EXPECT_EQ(c.At(20 - 7, 20) == star, ring == 1) << ring;
    EXPECT_EQ(c.At(20, 20), star);
  }
  // Selecting the stock objects hands back the background pen and the brush, which are deleted
  // here; the star pen was never selected into the DC.
  DeleteObject(SelectObject(c.dc(), GetStockObject(BLACK_PEN)));
  DeleteObject(SelectObject(c.dc(), GetStockObject(WHITE_BRUSH)));
  DeleteObject(starPen);
}

// Vector style builds no cells, so sizeCount is 0, but colours are still filled: saturation
// becomes 0.75 times the setting, held at 1 for 2.0, while hue and value stay.
TEST(StarSprites, TrueColourRowsUseThePanelSaturation) {
  const ChartPreferences prefs = Preferences(kStarsVector, kStarsTrueColour);
  for (float setting : {0.5f, 1.0f, 2.0f}) {
    const ChartPanel panel = Panel(1, 1, setting);
    StarSpriteCache cache = {};
    DibCanvas c(40, 40, kBlack);
    BuildStarSpriteCache(c.dc(), &cache, kBlack, &prefs, &panel);
    EXPECT_EQ(cache.sizeCount, 0);
    EXPECT_EQ(cache.colours[0], kWhite) << "white stays white";
    for (int row = 1; row < kStarColourRows; ++row) {
      double h, s, v, h2, s2, v2;
      RgbToHsv(GetStarRowColour(row), &h, &s, &v);
      RgbToHsv(cache.colours[row], &h2, &s2, &v2);
      EXPECT_NEAR(s2, std::fmin(1.0, 0.75 * setting), 0.02) << row;
      EXPECT_NEAR(v2, v, 0.01) << row;
      EXPECT_NEAR(h2, h, 3.0) << row;
    }
    // A star of row 13 is drawn in the row's colour whatever the request says.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    StarDrawRequest r = Star(c.dc(), 20, 20, 5, 5, 0, 13);
    r.colour = RGB(0, 255, 0);
    r.pen = (HPEN)GetStockObject(WHITE_PEN);
    DrawStarSprite(&cache, kBlack, &prefs, 0, &r);
    EXPECT_EQ(c.At(20, 20), cache.colours[13]);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH)) << "brush restored";
  }
}

// Each style is drawn straight onto a canvas and again through a metafile played into another
// canvas.
TEST_F(StarPictures, MetafileReplayDrawsTheSameStars) {
  for (uint8_t style : {kStarsVector, kStarsSprites, kStarsShadedDiscs}) {
    DibCanvas direct(160, 100, kBlack), replayed(160, 100, kBlack);
    const ChartPreferences prefs = Preferences(style, kStarsWhite);
    const ChartPanel panel = Panel(1, 1, 1);
    StarSpriteCache cache = {};
    BuildStarSpriteCache(direct.dc(), &cache, kBlack, &prefs, &panel);
    auto draw = [&](HDC dc) {
      HPEN pen = CreatePen(PS_SOLID, 1, kBlack), starPen = CreatePen(PS_SOLID, 1, kWhite);
      HBRUSH brush = CreateSolidBrush(kWhite);
      HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
      for (int i = 0; i < 6; ++i) {
        // Six stars, with sizes 0 to 10, inner sizes 0 to 5, levels 0 to 50 and rows 0 to 5.
        StarDrawRequest r = Star(dc, 20 + 25 * i, 30 + 8 * i, 2 * i, i, (uint8_t)(10 * i), (uint8_t)i);
        r.colour = kWhite;
        r.pen = starPen;
        DrawStarSprite(&cache, kBlack, &prefs, 1, &r);
      }
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      DeleteObject(starPen);
      DeleteObject(brush);
    };
    draw(direct.dc());
    const UINT bytes = ReplayIntoCanvas(&replayed, draw);
    ASSERT_GT(bytes, 0u);
    // Six stars under 240000 bytes means each records only its own cell, not its row's bitmap.
    EXPECT_LT(bytes, 6u * 40000u) << "a star records its cell, not its whole row of cells";
    if (style == kStarsSprites) replayed.Save("sprites_replayed");
    // Wine's metafile replay may move a figure's right and bottom edge by a pixel.
    EXPECT_GT(direct.CountNot(kBlack), 20) << (int)style;
    // Checked both ways, so a replay that loses pixels fails as well as one that adds them.
    EXPECT_EQ(UnmatchedPixels(direct, replayed), 0) << "style " << (int)style;
    EXPECT_EQ(UnmatchedPixels(replayed, direct), 0) << "style " << (int)style;
    FreeStarSpriteCache(&cache);
  }
}
