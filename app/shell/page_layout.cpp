// page_layout.cpp: the printed page in device units: edges from the margins, line metrics from
// the font, line output with page breaks, word wrap, and fonts scaled to the page.
#include "shell/printing.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

int32_t RoundUnits(double v) { return (int32_t)std::lround(v); }  // halves away from zero

void ReadMetrics(HDC dc, PageLayout* layout) {
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  layout->lineHeight = tm.tmHeight + tm.tmExternalLeading;
  layout->averageWidth = tm.tmAveCharWidth;
  layout->charsPerLine = layout->averageWidth > 0 ? (layout->right - layout->left) / layout->averageWidth : 0;
  layout->linesPerPage = layout->lineHeight > 0 ? (layout->bottom - layout->top) / layout->lineHeight : 0;
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.data(), (int)text.size(), &size);
  return size.cx;
}

}  // namespace

void ComputePageLayout(HDC dc, PageLayout* layout, PageMargins* margins, HFONT font) {
  for (PageMargin& m : margins->edge) m.effective = m.margin > m.minimum ? m.margin - m.minimum : 0.0;
  const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  layout->left = RoundUnits(margins->edge[0].effective * dpiX);
  layout->right = layout->pageWidth - RoundUnits(margins->edge[1].effective * dpiX);
  layout->top = RoundUnits(margins->edge[2].effective * dpiY);
  layout->bottom = layout->pageHeight - RoundUnits(margins->edge[3].effective * dpiY);
  layout->indent = RoundUnits(0.25 * dpiX);
  layout->page = 1;
  ReadMetrics(dc, layout);
  layout->x = layout->left;
  layout->y = layout->top;
  layout->font = font;
}

void UpdatePageLayoutMetrics(HDC dc, PageLayout* layout, HFONT font) {
  ReadMetrics(dc, layout);
  layout->page = 1;
  layout->font = font;
}

int AdvancePrintLine(HDC dc, PageLayout* layout, int lines) {
  layout->y += layout->lineHeight * lines * 8 / 7;
  int begun = 0;
  if (layout->bottom < layout->y + layout->lineHeight) {
    EndPage(dc);
    begun = StartPage(dc);
    layout->page++;
    layout->y = layout->top;
    // A new page starts with the DC's default objects.
    if (begun > 0) {
      if (layout->font) SelectObject(dc, layout->font);
    } else {
      ShowSpoolerError(begun);
    }
  }
  layout->x = layout->left;
  return begun;
}

void PrintTextLine(HDC dc, PageLayout* layout, const char* text) {
  TextOutA(dc, layout->x, layout->y, text, (int)std::strlen(text));
  AdvancePrintLine(dc, layout, 1);
}

int PrintWrappedText(HDC dc, PageLayout* layout, const char* text) {
  const int width = layout->right - layout->left;
  std::string line;
  size_t wordStart = 0;  // where the word being read begins in `line`
  // The words before the one being read go out as a line; that word starts the next one.
  auto breakBeforeWord = [&] {
    std::string word = line.substr(wordStart);
    line.resize(wordStart);
    PrintTextLine(dc, layout, line.c_str());
    line = std::move(word);
    wordStart = 0;
  };
  for (const char* p = text;; p++) {
    const char c = *p;
    if (c == '\r') continue;
    if (c == ' ') {
      // A first word wider than the line leaves an empty line before it.
      if (TextWidth(dc, line) >= width) breakBeforeWord();
      line += ' ';
      wordStart = line.size();
    } else if (c == '\n' || c == '\0') {
      // The last word of a paragraph wraps like the others when words precede it.
      if (wordStart > 0 && TextWidth(dc, line) >= width) breakBeforeWord();
      PrintTextLine(dc, layout, line.c_str());
      line.clear();
      wordStart = 0;
      if (c == '\0') break;
    } else {
      line += c;
    }
  }
  return 1;
}

HFONT CreatePageFont(const PageLayout* layout, const LOGFONTA* model, double scale, int32_t weight) {
  LOGFONTA lf = *model;
  lf.lfWeight = weight;
  lf.lfHeight = RoundUnits(model->lfHeight * scale * layout->pageWidth / 1024.0);
  return CreateFontIndirectA(&lf);
}

HFONT SelectPageFont(HDC dc, const PageLayout* layout, const LOGFONTA* model, double scale, int32_t weight,
                     HGDIOBJ* old) {
  HFONT font = CreatePageFont(layout, model, scale, weight);
  *old = font ? SelectObject(dc, font) : nullptr;
  return font;
}
