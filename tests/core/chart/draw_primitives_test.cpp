// Drawing primitives on a 24-bit DIB section: guarded ellipses, rotated ellipse points, arrow
// heads, point lists, turned text, the comet symbol, pens and brushes, clipping.
#include "chart/draw_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "astro/planet_positions.h"
#include "core/chart/dib_canvas.h"
#include "ui/gdi_helpers.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
}  // namespace

TEST(DrawPrimitives, GuardedEllipses) {
  DibCanvas c(64, 64);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DrawClippedEllipse(c.dc(), 20, 30, 0, 5000);  // one black pixel, however large b is
  EXPECT_EQ(c.CountNot(kWhite), 1);
  EXPECT_EQ(c.At(20, 30), kBlack);
  c.Fill(kWhite);
  DrawClippedEllipse(c.dc(), 20, 30, 20000, 10);  // box beyond the GDI limit: nothing
  EXPECT_EQ(c.CountNot(kWhite), 0);
  DrawClippedEllipse(c.dc(), 32, 32, 10, 5);
  EXPECT_EQ(c.At(22, 32), kBlack);  // the box is (x - a, y - b) to (x + a + 1, y + b + 1)
  EXPECT_EQ(c.At(42, 32), kBlack);
  EXPECT_EQ(c.At(32, 27), kBlack);
  EXPECT_EQ(c.At(32, 37), kBlack);
  EXPECT_EQ(c.At(43, 32), kWhite);

  c.Fill(kWhite);
  FillRotatedEllipse(c.dc(), 10, 10, 1, 1, 0.3, 0, 0);  // a one-pixel line, not a polygon
  EXPECT_EQ(c.CountNot(kWhite), 1);
  EXPECT_EQ(c.At(10, 10), kBlack);
  DrawRotatedEllipse(c.dc(), 30, 30, 0, 0, 0.3, 0, 0);
  EXPECT_EQ(c.CountNot(kWhite), 1);
  DrawRotatedEllipse(c.dc(), 32, 32, 0, 20, 0.0, 0, 8);  // degenerate: a line along b
  EXPECT_EQ(c.At(32, 20), kBlack);
  c.Save("ellipses");
}

TEST(DrawPrimitives, RotatedEllipsePoints) {
  POINT p[12];
  std::memset(p, 0x55, sizeof p);
  EXPECT_EQ(BuildRotatedEllipse(p, 100, 50, 20, 10, 0.0, 0, 10), 11);
  EXPECT_EQ(p[0].x, p[10].x);
  EXPECT_EQ(p[0].y, p[10].y);
  EXPECT_EQ(p[11].x, p[0].x);
  EXPECT_EQ(p[0].x, 80);
  EXPECT_EQ(p[0].y, 50);
  // Every point on (or within rounding of) the ellipse; upper half first, then back below.
  for (int i = 0; i <= 10; ++i) {
    const double u = (p[i].x - 100) / 20.0, v = (p[i].y - 50) / 10.0;
    EXPECT_NEAR(u * u + v * v, 1.0, 0.15) << i;
  }
  EXPECT_GT(p[2].y, 50);  // y grows downwards without the y-up switch: w c added
  EXPECT_LT(p[8].y, 50);
  // A quarter turn with y up: the major axis stands vertical.
  BuildRotatedEllipse(p, 0, 0, 20, 10, std::acos(0.0), 1, 10);
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 20);

  // Filled at 45 degrees (y up): ink along the rising diagonal, none along the falling one.
  DibCanvas c(80, 80);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(GRAY_BRUSH));
  FillRotatedEllipse(c.dc(), 40, 40, 30, 8, std::acos(0.0) / 2, 1, 0);
  DrawRotatedEllipse(c.dc(), 40, 40, 12, 12, 0.0, 0, 24);
  c.Save("rotated_ellipses");
  EXPECT_NE(c.At(40 + 18, 40 - 18), kWhite);
  EXPECT_NE(c.At(40 - 18, 40 + 18), kWhite);
  EXPECT_EQ(c.At(40 + 18, 40 + 18), kWhite);
  EXPECT_EQ(c.At(40 - 18, 40 - 18), kWhite);
  EXPECT_EQ(c.At(40 + 12, 40), kBlack);  // the circle's outline
}

TEST(DrawPrimitives, ArrowHeads) {
  struct Case {
    int32_t head;
    int32_t length;
  } cases[] = {{4, 7}, {10, 10}};
  for (const Case& k : cases) {
    DibCanvas c(100, 60);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DrawArrow(c.dc(), 10, 30, 90, 30, k.head, 1.0, 0, 0);
    // The barbs run back from the tip; the leftmost barb pixel off the shaft row is at
    // tip - length + 1 (lines stop short of their end point).
    int left = 100;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x)
        if (y != 30 && c.At(x, y) == kBlack && x < left) left = x;
    EXPECT_EQ(left, 90 - k.length + 1) << k.head;
    EXPECT_EQ(c.At(90 - k.length + 1, 30 - k.length / 2 + 1) == kBlack ||
                  c.At(90 - k.length + 1, 30 - k.length / 2) == kBlack,
              true)
        << k.head;
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  }
  DibCanvas c(40, 40);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DrawArrow(c.dc(), 20, 20, 30, 20, 4, 1.0, 1, 1);  // start circle, inverted
  EXPECT_EQ(GetROP2(c.dc()), R2_NOT);
  EXPECT_EQ(c.At(15, 20), kBlack);  // the circle's left edge
  EXPECT_EQ(c.At(20, 20), kBlack);  // the shaft
  EXPECT_EQ(c.At(18, 20), kWhite);  // inside the circle, not filled
}

TEST(DrawPrimitives, PointLists) {
  DibCanvas c(40, 40);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  PointList list;
  ASSERT_EQ(InitPointList(&list, 3), 1);
  EXPECT_EQ(AddPointToList(&list, 5, 5), 1);
  DrawPointList(c.dc(), &list, 1);  // one point: nothing drawn, the list is freed
  EXPECT_EQ(c.CountNot(kWhite), 0);
  EXPECT_EQ(list.points, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(AddPointToList(&list, 1, 1), 0);

  ASSERT_EQ(InitPointList(&list, 3), 1);
  EXPECT_EQ(AddPointToList(&list, 5, 5), 1);
  EXPECT_EQ(AddPointToList(&list, 30, 5), 1);
  EXPECT_EQ(AddPointToList(&list, 30, 30), 1);
  EXPECT_EQ(AddPointToList(&list, 5, 30), 0);  // beyond capacity
  DrawPointList(c.dc(), &list, 1);
  EXPECT_EQ(c.At(25, 10), kBlack);  // inside the filled triangle
  EXPECT_EQ(c.At(10, 25), kWhite);
  EXPECT_EQ(list.points, nullptr);
  EXPECT_EQ(InitPointList(nullptr, 3), 0);
  EXPECT_EQ(InitPointList(&list, -1), 0);
}

TEST(DrawPrimitives, RotatedTextReadsBottomToTop) {
  // Without antialiasing, so the reference drawn on the colour canvas has the same glyph pixels.
  LOGFONTA lf = {};
  lf.lfHeight = 18;
  lf.lfWeight = 700;
  lf.lfQuality = NONANTIALIASED_QUALITY;
  HFONT font = CreateFontIndirectA(&lf);
  const char* text = "Ly7";
  DibCanvas flat(80, 80), turned(80, 80, RGB(0, 0, 255));
  SelectObject(flat.dc(), font);
  SIZE size;
  GetTextExtentPoint32A(flat.dc(), text, 3, &size);
  ASSERT_GT(size.cx, 10);
  ASSERT_LT(size.cx, 70);
  SetBkMode(flat.dc(), TRANSPARENT);
  TextOutA(flat.dc(), 0, 0, text, 3);

  SetTextColor(turned.dc(), RGB(255, 0, 0));
  SetBkColor(turned.dc(), RGB(1, 2, 3));
  EXPECT_EQ(DrawRotatedText(turned.dc(), font, 5, 5 + size.cx, text, 3), 1);
  EXPECT_EQ(GetBkColor(turned.dc()), RGB(1, 2, 3));
  // Column c, row r of the flat text is column r, row (width - 1 - c) of the turned text.
  int glyph = 0, mismatches = 0;
  for (int r = 0; r < size.cy; ++r)
    for (int col = 0; col < size.cx; ++col) {
      const bool ink = flat.At(col, r) == kBlack;
      const COLORREF t = turned.At(5 + r, 5 + size.cx - 1 - col);
      glyph += ink;
      mismatches += t != (ink ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
  EXPECT_GT(glyph, 30);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(turned.Count(RGB(255, 0, 0)), glyph) << "nothing drawn outside the glyphs";
  turned.Save("rotated_text");
  DeleteObject(font);
}

TEST(DrawPrimitives, CometTailsFollowTheMirrors) {
  BodyEphemeris comet = {};
  comet.equatorialDiameter = 0.01;  // coma radius 5 at 1,000 pixels per radian
  comet.polarDiameter = 0.06;       // tail 30 pixels
  comet.brightLimbAngle = 0;
  struct Case {
    int32_t mirrorA, mirrorB;
    int dx, dy;
  } cases[] = {
      {1, 1, 0, -1},  // A = pi: straight up
      {1, 0, 0, 1},   // pi - A: straight down
      {0, 1, 0, -1},  // -A
  };
  for (const Case& k : cases) {
    DibCanvas c(80, 80);
    DrawComet(c.dc(), &comet, 40, 40, 1000.0, k.mirrorA, k.mirrorB, 0.0, kWhite, RGB(0, 0, 255), PS_SOLID, 1, 0, 0);
    EXPECT_EQ(c.At(40 + 20 * k.dx, 40 + 20 * k.dy), RGB(0, 0, 255)) << k.mirrorA << k.mirrorB;
    EXPECT_EQ(c.At(40 - 20 * k.dx, 40 - 20 * k.dy), kWhite) << k.mirrorA << k.mirrorB;
    EXPECT_EQ(c.At(35, 40), RGB(0, 0, 255));  // the coma circle
    EXPECT_EQ(c.At(38, 40), kWhite);          // not filled
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
  }
  // A field rotation of a quarter turn, mirrors equal (negated): A = pi - pi/2, the tail to +x.
  DibCanvas c(80, 80);
  DrawComet(c.dc(), &comet, 40, 40, 1000.0, 1, 1, std::acos(0.0), kWhite, RGB(0, 0, 255), PS_SOLID, 1, 0, 0);
  EXPECT_EQ(c.At(60, 40), RGB(0, 0, 255));
  EXPECT_EQ(c.At(40, 20), kWhite);
  // A small filled coma: the 5-pixel circle filled, its cross in the background colour.
  comet.equatorialDiameter = 0.001;
  comet.polarDiameter = 0;
  c.Fill(RGB(0, 128, 0));
  DrawComet(c.dc(), &comet, 40, 40, 1000.0, 1, 1, 0.0, RGB(0, 128, 0), RGB(0, 0, 255), PS_SOLID, 1, 1,
            RGB(255, 255, 0));
  EXPECT_EQ(c.At(40, 40), RGB(0, 128, 0));
  EXPECT_EQ(c.At(39, 41), RGB(0, 128, 0));
  EXPECT_EQ(c.At(41, 40), RGB(255, 255, 0));
  EXPECT_EQ(c.At(35, 40), RGB(0, 0, 255));
  c.Save("comet");
}

TEST(DrawPrimitives, PensBrushesAndClipping) {
  DibCanvas c(40, 40);
  const HGDIOBJ pen0 = GetCurrentObject(c.dc(), OBJ_PEN), brush0 = GetCurrentObject(c.dc(), OBJ_BRUSH);
  PenBrushSelection sel;
  SelectSolidPenAndBrush(c.dc(), &sel, RGB(255, 0, 0), RGB(0, 255, 0));
  Rectangle(c.dc(), 2, 2, 10, 10);
  const HPEN pen = sel.pen;
  RestorePenAndBrush(c.dc(), &sel);
  EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(c.At(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen0);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), brush0);
  EXPECT_EQ(GetObjectType(pen), 0u);

  const RECT clip = {20, 20, 30, 30}, all = {0, 0, 40, 40};
  SetClipToRect(c.dc(), &clip);
  FillRectSolid(c.dc(), RGB(0, 0, 255), &all);
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.Count(RGB(0, 0, 255)), 100);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen0);

  struct Case {
    COLORREF in, out;
  } cases[] = {{RGB(0x30, 0x20, 0x10), 0x02101B2B}, {RGB(17, 16, 255), 0x02FA100C}, {0, 0x02000000}};
  for (const Case& k : cases) EXPECT_EQ(OffsetPaletteColour(k.in), k.out) << std::hex << k.in;
  HBRUSH brush = CreateOffsetPaletteBrush(RGB(100, 100, 100));
  LOGBRUSH lb;
  GetObjectA(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, 0x025F5F5Fu);
  DeleteObject(brush);
  EXPECT_EQ(MakeDeepColour(RGB(255, 0, 0)), RGB(115, 23, 23));
}
