// GDI helpers: the simple font and its symbol variant, selecting and restoring it, the geometric
// pen and its cosmetic fallback, and the handle owners releasing what they hold.
#include "ui/gdi_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/gdi_objects.h"

TEST(GdiHelpers, SimpleFontsSelectedAndRestored) {
  struct Case {
    int32_t height, family, weight, symbol;
    const char* face;
  } cases[] = {
      {18, FF_SWISS, 700, 0, ""},
      {-14, FF_DECORATIVE, 400, 1, "Symbol"},
  };
  for (const Case& c : cases) {
    MemoryDc dc(nullptr);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_FONT);
    HGDIOBJ previous = SelectSimpleFont(dc.get(), c.height, c.family, c.weight, c.symbol);
    EXPECT_EQ(previous, original);
    HGDIOBJ font = GetCurrentObject(dc.get(), OBJ_FONT);
    LOGFONTA lf;
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), (int)sizeof lf);
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfPitchAndFamily, c.family);
    EXPECT_EQ(lf.lfCharSet, c.symbol ? SYMBOL_CHARSET : ANSI_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, c.face);
    EXPECT_EQ(lf.lfItalic | lf.lfUnderline | lf.lfWidth | lf.lfEscapement, 0);
    if (c.symbol) {
      char face[32] = "";
      GetTextFaceA(dc.get(), sizeof face, face);
      EXPECT_STREQ(face, "Symbol") << "the Symbol font is installed (fonts-wine)";
    }
    RestoreGdiObject(dc.get(), previous);
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), original);
    // RestoreGdiObject deletes the font it deselects, and GetObjectType returns 0 for a handle
    // that is no longer valid.
    EXPECT_EQ(GetObjectType(font), 0u) << "the selected font was deleted";
  }
}

TEST(GdiHelpers, StylePens) {
  HPEN pen = CreateStylePen(PS_DASH, 5, RGB(1, 2, 3));
  ASSERT_TRUE(pen);
  EXTLOGPEN elp;
  ASSERT_GT(GetObjectA(pen, sizeof elp, &elp), 0);
  // Besides the requested dash style, the geometric pen gets square end caps and a solid brush.
  EXPECT_EQ(elp.elpPenStyle, (DWORD)(PS_DASH | PS_GEOMETRIC | PS_ENDCAP_SQUARE));
  EXPECT_EQ(elp.elpWidth, 5u);
  EXPECT_EQ(elp.elpColor, RGB(1, 2, 3));
  EXPECT_EQ(elp.elpBrushStyle, (UINT)BS_SOLID);
  DeleteObject(pen);
  // A style no geometric pen takes: a cosmetic pen of width 1.
  pen = CreateStylePen(PS_ALTERNATE, 4, RGB(9, 9, 9));
  ASSERT_TRUE(pen);
  LOGPEN lp;
  // Depending on how the pen was made, GetObjectA fills a LOGPEN or only an EXTLOGPEN. Both
  // branches require width 1.
  if (GetObjectA(pen, sizeof lp, &lp) == (int)sizeof lp) {
    EXPECT_EQ(lp.lopnWidth.x, 1);
  } else {
    ASSERT_GT(GetObjectA(pen, sizeof elp, &elp), 0);
    EXPECT_EQ(elp.elpPenStyle & PS_TYPE_MASK, (DWORD)PS_COSMETIC);
    EXPECT_EQ(elp.elpWidth, 1u);
  }
  DeleteObject(pen);
}

// SelectGuard puts the previous pen back when it leaves scope. Moving a ScopedPen empties the
// source, so only moved deletes the pen, and MemoryDc deletes its DC.
TEST(GdiHelpers, OwnersReleaseTheirHandles) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HDC raw;
  {
    MemoryDc dc(nullptr);
    raw = dc.get();
    ScopedPen owned(pen);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_PEN);
    {
      SelectGuard sel(dc.get(), owned.get());
      EXPECT_TRUE(sel);
      EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), pen);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), original);
    ScopedPen moved(std::move(owned));
    EXPECT_EQ(owned.get(), nullptr);
    EXPECT_EQ(moved.get(), pen);
  }
  // Both handles must be invalid once the outer scope has ended.
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(GdiHelpers, LogFontBuilder) {
  LOGFONTA lf;
  // After the 0x5A fill, the fields BuildLogFont does not take as arguments, such as charset,
  // italic, width and quality, must read 0.
  std::memset(&lf, 0x5A, sizeof lf);
  EXPECT_EQ(BuildLogFont(&lf, "Arial", 16, 32, 400, 0), &lf);
  EXPECT_EQ(lf.lfHeight, 16);
  EXPECT_EQ(lf.lfPitchAndFamily, 32);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfCharSet | lf.lfItalic | lf.lfWidth | lf.lfQuality, 0);
  // A null face together with symbol set gives the face "Symbol".
  BuildLogFont(&lf, nullptr, -12, FF_ROMAN, 700, 1);
  EXPECT_STREQ(lf.lfFaceName, "Symbol");
  EXPECT_EQ(lf.lfCharSet, SYMBOL_CHARSET);
  // A face longer than the field is cut, still terminated.
  const std::string longFace(60, 'F');
  BuildLogFont(&lf, longFace.c_str(), 10, 0, 400, 0);
  // LF_FACESIZE is 32, so 31 characters survive, followed by the terminator.
  EXPECT_EQ(std::string(lf.lfFaceName), longFace.substr(0, LF_FACESIZE - 1));
}

TEST(GdiHelpers, FontFittedToAWidth) {
  MemoryDc dc(nullptr);
  // The returned height must make 60 average characters span the width within 12%; at width 800
  // that means within 96 pixels.
  for (int32_t width : {300, 800, 1600}) {
    const int32_t chars = 60;
    const int32_t height = FitFontToWidth(dc.get(), width, chars, FF_MODERN | FIXED_PITCH, 400);
    ScopedFont font(CreateSimpleFont(height, FF_MODERN | FIXED_PITCH, 400, 0));
    SelectGuard select(dc.get(), font.get());
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc.get(), &tm));
    EXPECT_NEAR(tm.tmAveCharWidth * chars, width, width * 0.12) << "height " << height;
  }
  EXPECT_EQ(FitFontToWidth(dc.get(), 500, 0, 0, 400), 20) << "no characters: the starting height";
}

TEST(GdiHelpers, TextLineHeightOfAWindow) {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  WindowDc dc(window);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc.get(), &tm));
  // The line height is tmHeight plus tmDescent for the font in the window's DC; a STATIC popup is
  // enough to supply that DC.
  EXPECT_EQ(GetTextLineHeight(window), tm.tmHeight + tm.tmDescent);
  EXPECT_GT(GetTextLineHeight(window), 0);
  DestroyWindow(window);
}
