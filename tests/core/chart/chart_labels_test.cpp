// Placed labels recorded into an enhanced metafile (text runs, fonts, leader lines) and replayed
// into a 24-bit DIB section: Bayer letters and the Struve sigma in the Symbol font.
#include "chart/chart_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/chart/dib_canvas.h"
#include "ui/gdi_helpers.h"

namespace {

constexpr int kW = 200, kH = 120;
const COLORREF kWhite = RGB(255, 255, 255);

// One text-output record with the face and charset of the font selected when it was recorded.
struct TextRun {
  std::string text;
  std::string face;
  int charset;
};

struct Recording {
  std::vector<TextRun> runs;
  int lines = 0;
};

std::string Narrow(const wchar_t* w, size_t n) {
  std::string s;
  // Keeps only the low byte of each wide character, enough for the ASCII texts compared here.
  for (size_t i = 0; i < n; ++i) s += (char)w[i];
  return s;
}

struct EnumState {
  Recording* out;
  // Font records keyed by their handle-table index.
  std::vector<std::pair<DWORD, TextRun>> fonts;  // handle index -> face and charset
  TextRun current;
};

int CALLBACK Collect(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM param) {
  EnumState* st = (EnumState*)param;
  switch (rec->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
      const EMREXTCREATEFONTINDIRECTW* f = (const EMREXTCREATEFONTINDIRECTW*)rec;
      const LOGFONTW& lf = f->elfw.elfLogFont;
      st->fonts.push_back({f->ihFont, {"", Narrow(lf.lfFaceName, wcslen(lf.lfFaceName)), lf.lfCharSet}});
      break;
    }
    case EMR_SELECTOBJECT: {
      const DWORD index = ((const EMRSELECTOBJECT*)rec)->ihObject;
      // Searched newest first, so an index used more than once maps to the last font created under
      // it. Selecting anything not in the list leaves the current font as it was.
      for (auto it = st->fonts.rbegin(); it != st->fonts.rend(); ++it)
        if (it->first == index) {
          st->current = it->second;
          break;
        }
      break;
    }
    case EMR_EXTTEXTOUTW: {
      const EMREXTTEXTOUTW* t = (const EMREXTTEXTOUTW*)rec;
      TextRun run = st->current;
      // The characters start offString bytes from the record's start, nChars wide characters long.
      run.text = Narrow((const wchar_t*)((const BYTE*)rec + t->emrtext.offString), t->emrtext.nChars);
      st->out->runs.push_back(run);
      break;
    }
    case EMR_EXTTEXTOUTA: {
      const EMREXTTEXTOUTA* t = (const EMREXTTEXTOUTA*)rec;
      TextRun run = st->current;
      run.text.assign((const char*)rec + t->emrtext.offString, t->emrtext.nChars);
      st->out->runs.push_back(run);
      break;
    }
    // Each LineTo counts as one leader segment.
    case EMR_LINETO: ++st->out->lines; break;
  }
  return 1;
}

// Records one label into a metafile the size of the canvas, lists it and replays it there.
Recording RecordLabel(DibCanvas* canvas, const char* text, int32_t radius, int32_t flags, int32_t entry,
                      int32_t* result) {
  const HDC ref = canvas->dc();
  // The frame is in hundredths of a millimetre: pixels x millimetres per device width x 100 /
  // pixels per device width. This makes the metafile cover exactly the canvas.
  const RECT frame = {0, 0, kW * GetDeviceCaps(ref, HORZSIZE) * 100 / GetDeviceCaps(ref, HORZRES),
                      kH * GetDeviceCaps(ref, VERTSIZE) * 100 / GetDeviceCaps(ref, VERTRES)};
  HDC dc = CreateEnhMetaFileA(ref, nullptr, &frame, nullptr);
  HFONT font = CreateSimpleFont(16, FF_SWISS, 400, 0);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  LabelSpace space;
  InitLabelSpace(&space, 0, 0, kW, kH);
  *result = DrawPlacedLabel(dc, font, &space, 1.0, 100, 60, radius, text, flags, entry);
  FreeLabelSpace(&space);
  SelectObject(dc, oldFont);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  DeleteObject(font);
  Recording rec;
  EnumState st = {&rec, {}, {}};
  // Enumerating with a null DC only lists the records, and PlayEnhMetaFile then draws them onto
  // the canvas.
  EnumEnhMetaFile(nullptr, emf, Collect, &st, nullptr);
  const RECT all = {0, 0, kW, kH};
  PlayEnhMetaFile(canvas->dc(), emf, &all);
  DeleteEnhMetaFile(emf);
  return rec;
}

}  // namespace

TEST(ChartLabels, BayerLetterInTheSymbolFont) {
  DibCanvas replayed(kW, kH);
  int32_t result = 0;
  // The asserts below expect three runs: a Symbol-font letter, the digit, and the rest of the
  // text.
  const Recording rec = RecordLabel(&replayed, "\x01\x01\x03 A", 2, kPlaceAround, 0, &result);
  replayed.Save("bayer_label");
  EXPECT_EQ(result, 1);
  ASSERT_EQ(rec.runs.size(), 3u);
  EXPECT_EQ(rec.runs[0].text, "a");
  EXPECT_EQ(rec.runs[0].face, "Symbol");
  EXPECT_EQ(rec.runs[0].charset, SYMBOL_CHARSET);
  EXPECT_EQ(rec.runs[1].text, "2");
  EXPECT_NE(rec.runs[1].charset, SYMBOL_CHARSET);
  EXPECT_EQ(rec.runs[2].text, " A");
  EXPECT_EQ(rec.lines, 1) << "one leader segment (a star in ring 0)";

  // The first run equals the Symbol font's 'a' drawn alone where the label was placed.
  DibCanvas alone(kW, kH);
  HFONT font = CreateSimpleFont(16, FF_SWISS, 400, 0);
  SelectObject(alone.dc(), font);
  SIZE xx;
  GetTextExtentPoint32A(alone.dc(), "Xx", 2, &xx);
  LabelSpace space;
  InitLabelSpace(&space, 0, 0, kW, kH);
  int32_t tx, ty;
  LabelLeader leader;
  // The same space, point, radius, flags and entry as in RecordLabel, with the "Xx" extent as the
  // label size, find the spot where the first run was drawn.
  ASSERT_EQ(PlaceLabel(&space, 1.0, 100, 60, 2, xx.cx, xx.cy, &tx, &ty, &leader, kPlaceAround, 0), 1);
  FreeLabelSpace(&space);
  SetBkMode(alone.dc(), TRANSPARENT);
  // The Symbol font is 1.2 times the text height, for example lround(1.2 x 16) = 19 for a 16-pixel
  // extent.
  HGDIOBJ previous = SelectSimpleFont(alone.dc(), (int32_t)std::lround(1.2 * xx.cy), 80, 400, 1);
  char face[32] = "";
  GetTextFaceA(alone.dc(), sizeof face, face);
  EXPECT_STREQ(face, "Symbol") << "the Symbol font is installed";
  TextOutW(alone.dc(), tx, ty, L"a", 1);
  SIZE letter;
  GetTextExtentPoint32W(alone.dc(), L"a", 1, &letter);
  // A character the font lacks, to tell a real glyph from the missing-glyph box.
  DibCanvas missing(kW, kH);
  SelectObject(missing.dc(), GetCurrentObject(alone.dc(), OBJ_FONT));
  TextOutW(missing.dc(), tx, ty, L"\x4E00", 1);
  // The font is deselected from missing.dc() before alone's previous font is restored.
  SelectObject(missing.dc(), GetStockObject(SYSTEM_FONT));
  RestoreGdiObject(alone.dc(), previous);
  int ink = 0, differ = 0, notBox = 0;
  // Over the letter's box, counts ink, differences from the replay, and differences from the
  // missing-glyph box.
  for (int y = ty; y < ty + letter.cy; ++y)
    for (int x = tx; x < tx + letter.cx; ++x) {
      ink += alone.At(x, y) != kWhite;
      differ += alone.At(x, y) != replayed.At(x, y);
      notBox += alone.At(x, y) != missing.At(x, y);
    }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(notBox, 10) << "alpha, not the missing-glyph box";
  DeleteObject(font);
}

TEST(ChartLabels, StruveSigmaAndOtherTexts) {
  struct Case {
    const char* text;
    std::vector<std::string> runs;
    bool symbolFirst;
  } cases[] = {
      {"\x02 ", {"S"}, true},  // two bytes: only the sigma
      {"\x02 123", {"S", " 123"}, true},
      {"\x01\x19\x01 A", {" A"}, false},      // letter number 25: no letter
      {"\x01\x18\x01 A", {"w", " A"}, true},  // omega, no superscript
      {"M 31", {"M 31"}, false},
  };
  for (const Case& c : cases) {
    DibCanvas canvas(kW, kH);
    int32_t result = 0;
    const Recording rec = RecordLabel(&canvas, c.text, 6, kPlaceAround, 0, &result);
    // Each case must be placed, with its runs matching exactly and a Symbol font on the first run
    // only where symbolFirst says so.
    EXPECT_EQ(result, 1) << c.runs.back();
    ASSERT_EQ(rec.runs.size(), c.runs.size()) << c.runs.back();
    for (size_t i = 0; i < c.runs.size(); ++i) EXPECT_EQ(rec.runs[i].text, c.runs[i]);
    EXPECT_EQ(rec.runs[0].charset == SYMBOL_CHARSET, c.symbolFirst) << c.runs.back();
    EXPECT_EQ(rec.lines, 0) << "ring 0 of a disc has no leader";
    EXPECT_GT(canvas.CountNot(kWhite), 10);
  }
}

TEST(ChartLabels, TurnedAndUnplaceableLabels) {
  // No room: neither text nor leader.
  DibCanvas canvas(kW, kH);
  LabelSpace tiny;
  InitLabelSpace(&tiny, 0, 0, 8, 8);
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  // An 8 x 8 space around (4, 4) leaves no room, so the call returns 0, draws nothing and records
  // no label.
  EXPECT_EQ(DrawPlacedLabel(canvas.dc(), nullptr, &tiny, 1.0, 4, 4, 1, "\x01\x01\x03 A", kPlaceAround, 0), 0);
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
  EXPECT_EQ(tiny.count, 0);
  FreeLabelSpace(&tiny);

  // Above the object in turned text: drawn through the rotated-text path, the ink taller than wide.
  HFONT font = CreateSimpleFont(16, FF_SWISS, 400, 0);
  SelectObject(canvas.dc(), font);
  int32_t result = 0;
  // Side placement restricted to a single side yields the turned label, which reports -1.
  const Recording rec = RecordLabel(&canvas, "Dec +20", 3, kPlaceSides | kPlaceSingleSide, 0, &result);
  EXPECT_EQ(result, -1);
  int minX = kW, maxX = 0, minY = kH, maxY = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (canvas.At(x, y) != kWhite) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  // The bounding box of the ink must be more than twice as tall as it is wide, as turned text is.
  EXPECT_GT(maxY - minY, 2 * (maxX - minX));
  EXPECT_LT(maxY, 60) << "above the object";
  canvas.Save("turned_label");
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
