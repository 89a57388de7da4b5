// list_print.cpp: the printout and the clipboard copy of the shown observing list. Both begin
// with the night (title, evening and site, Sun and Moon times, the dark interval and the Moon)
// and the filters in words; the printout adds a NightBar picture, the chosen columns under a
// header repeated on every page, rows in groups of five, and a key of the class abbreviations.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/resource_strings.h"
#include "astro/time_text.h"
#include "catalog/constellations.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/tool_helpers.h"
#include "tools/list_commands.h"
#include "tools/observing_lists_tab.h"
#include "ui/gdi_objects.h"
#include "ui/night_bar.h"
#include "ui/night_bar_model.h"
#include "ui/text_buffer.h"

namespace {

// Converts the NightBar's Moon phase from radians to degrees in FormatDarknessLine.
constexpr double kPi = 3.141592653589793;
// FitPrintFont reserves the printed width of this text once for each shown designation column when
// it tries a font height.
constexpr const char* kLongName = "Great Nebula in Orion";
// After every five printed rows, PrintListRows advances one more line, which leaves a blank line
// between groups.
constexpr int kGroupRows = 5;
// In the clipboard text, the Primary ID and Alt ID cells are padded with spaces or cut to exactly
// this many characters.
constexpr int kCopyDesignationWidth = 32;

// The width of `sample` in the current font is the column's printed width, before the designation
// columns share the spare room. `byte` minus 98 indexes PrintObsSettings::columns. A nonzero `bit`
// masks one bit of that byte, so two columns can live in one byte. Several pairs, such as RA and
// Dec, share a whole byte and are shown or hidden together.
struct PrintColumn {
  const char* title;
  const char* sample;
  int byte;  // offset in PrintObsSettings
  int bit;   // 0: the whole byte
};
// The array index is the print column k used throughout. Columns from index 30 on (No., Sep, Vis)
// appear only on the real-time tab. Byte 105 holds the two Uranometria columns as bits 1 and 2.
const PrintColumn kPrintColumns[kPrintColumnCount] = {
    {"Class", "XXXXXx", 116, 0},
    {"Primary ID", "X", 117, 0},
    {"Alt ID", "X", 112, 0},
    {"Con", "XXXX", 111, 0},
    {"RA (2000)", "88h88m88.8sX", 101, 0},
    {"Dec (2000)", "+88o88'88X", 101, 0},
    {"Ap. RA", "88h88m88.8sX", 100, 0},
    {"Ap. Dec", "+88o88'88X", 100, 0},
    {"Ecl. Lon", "+888o88'88X", 99, 0},
    {"Ecl. Lat", "+88o88'88X", 99, 0},
    {"Gal. Lon", "+888o88'88X", 98, 0},
    {"Gal. Lat", "+88o88'88X", 98, 0},
    {"Mag", "+88.8X", 110, 0},
    {"Size", "88.8dx88.8dX", 107, 0},
    {"SBr", "+88.8X", 115, 0},
    {"Rise", "88:88pX", 113, 0},
    {"Transit", "88:88pX", 113, 0},
    {"Set", "88:88pX", 113, 0},
    {"Begin", "88:88pX", 114, 0},
    {"Optimum", "88:88p XXX", 114, 0},
    {"End", "88:88pX", 114, 0},
    {"Alt.", "+88o88'X", 109, 0},
    {"Az.", "+888o88'X", 109, 0},
    {"H.A.", "-88h88mX", 106, 0},
    {"X", "88.8X", 108, 0},
    {"S.A.", "888X", 102, 0},
    {"Mill.", "III 8888X", 104, 0},
    {"U2000", "IXII 8888X", 105, 1},
    {"Ur. 2", "888XX", 105, 2},
    {"H-B", "B-88 C-88X", 103, 0},
    {"No.", "8888", 118, 0},
    {"Sep", "+888o88'X", 119, 0},
    {"Vis", "XXX", 120, 0},
};
// These indices must follow the order of kPrintColumns. Optimum gets a visibility square after its
// text, and Vis is drawn only as a square and is left out of the copy.
constexpr int kOptimumColumn = 19;
constexpr int kVisibilityColumn = 32;

// The key of the class abbreviations: eight lines of three (abbreviation, meaning) pairs.
const char* const kKeyLines[] = {
    "Open $Open Cluster $Doub $Double or Multiple Star $Con $Constellation ",
    "Glob $Globular Cluster $Bin $Binary Star (with orbit) $Pla $Sun, Moon or Planet ",
    "PNe $Planetary Nebula $Var $Variable Star $Com $Comet ",
    "Neb $Diffuse Nebula $DVar $Double & Variable $MP $Minor Planet ",
    "Gal $Galaxy $BVar $Binary & Variable $ $ ",
    "GalCl $Galaxy Cluster $ $ $ $ ",
    "Dark $Dark Nebula $ $ $ $ ",
    "QSO $Quasar $ $ $* $log entry ",
};

using RowTexts = char[kListColumnTextCount][64];

// Measures with whatever font is selected into dc at the time of the call, so the same text gives
// different widths before and after a font change.
int TextWidth(HDC dc, const char* text) {
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  return extent.cx;
}

// The print texts of a row: the screen texts with the print fillers, the class abbreviation in
// *classText. 0 when the entry cannot be read.
int FormatPrintRow(int row, RowTexts texts, std::string* classText, int darkness[2], int altitude[2]) {
  // FormatListRow fills the screen texts and returns the row kind, or 0 when the entry cannot be
  // read.
  int checked = 0;
  const int kind = FormatListRow(row, texts, &checked, darkness, altitude);
  if (!kind) return 0;
  // Slot 29 holds screen column 32. " -- " prints as a blank, and any other text becomes a
  // two-digit number, so "7" prints as "07".
  char* upload = texts[32 - 3];
  if (std::strcmp(upload, " -- ") == 0)
    std::strcpy(upload, " ");
  else
    std::snprintf(upload, 64, "%02d", std::atoi(upload));
  *classText = GetResString(9232 + (kind & 0xFFFF));
  if (kind & kListRowLogged) *classText += "*";
  return 1;
}

// The text of print column k >= 1 (screen column k + 2).
const char* ColumnText(RowTexts texts, int k) { return texts[k + 2 - 3]; }

// Pads with spaces or cuts to exactly n characters; a negative n gives an empty string. For
// example, "M 42" with n 6 becomes "M 42" followed by two spaces.
std::string FitDesignation(const char* text, int n) {
  std::string s(text);
  if (n < 0) n = 0;
  s.resize(static_cast<size_t>(n), ' ');
  return s;
}

// The result is -1 when no column is shown. The copy leaves out the tab after this column.
int HighestShownColumn(const PrintObsSettings* settings) {
  int highest = -1;
  for (int k = 0; k < kPrintColumnCount; k++)
    if (IsPrintColumnShown(settings, k)) highest = k;
  return highest;
}

// "%s Observing List" with the title of combo 1201, and "%s at %s" with the evening and the site.
void FormatTitleLines(char* title, size_t titleSize, char* evening, size_t eveningSize) {
  char listTitle[128] = "";
  char site[128] = "";
  // Without the tab dialog, the list title and site stay empty. An empty site then falls back to
  // the name of tool site 0.
  if (HWND dialog = appState->tabDialog) {
    GetDlgItemTextA(dialog, kObsListCombo, listTitle, sizeof listTitle);
    GetDlgItemTextA(dialog, kObsSiteLink, site, sizeof site);
  }
  if (!site[0]) std::snprintf(site, sizeof site, "%s", GetToolSite(0)->name);
  std::snprintf(title, titleSize, GetResString(9265), listTitle);
  char date[96];
  FormatEveningDate(GetToolSite(0), &appState->listsTime, date, sizeof date);
  std::snprintf(evening, eveningSize, GetResString(9266), date, site);
}

void FormatTimesLine(char* out, size_t size) {
  const SunMoonTimes& t = appState->nightTimes;
  char texts[6][16];
  // The order of these six hours must follow the six %s of the resource format.
  const double hours[6] = {t.sunSet, t.darkStart, t.darkEnd, t.sunRise, t.moonRise, t.moonSet};
  for (int i = 0; i < 6; i++) FormatListTime(texts[i], hours[i]);
  std::snprintf(out, size, GetResString(9268), texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
}

void FormatDarknessLine(char* out, size_t size) {
  double start = 0, end = 0;
  ComputeDarkInterval(&appState->nightTimes, &start, &end);
  std::string line;
  char text[160];
  // The dark interval can end after midnight as an hour past 24, which is written as the next
  // day's clock time: 26.5 is written as 2.5. A zero or negative length takes the other message.
  if (end - start > 0) {
    char from[16], to[16];
    FormatClockTime(from, start);
    FormatClockTime(to, end >= 24 ? end - 24 : end);
    std::snprintf(text, sizeof text, GetResString(9270), from, to);
    line = text;
  } else {
    line = GetResString(9269);
  }
  const double phase = appState->nightBar ? GetNightBarMoonPhase(appState->nightBar) : 0.0;
  // The phase in radians becomes eighths of a turn, rounded and clamped to 0..8. A phase of pi/2
  // is 90 degrees, octant 2, which reads resource 9298. Without a NightBar the phase is 0, octant
  // 0.
  const int octant = std::clamp(static_cast<int>(std::lround(phase * 180.0 / kPi / 45.0)), 0, 8);
  line += " ";
  line += GetResString(9296 + octant);
  line += " Moon. ";
  char zone[64] = "";
  FormatTimeZoneName(GetToolSite(0), &appState->listsTime, zone);
  std::snprintf(text, sizeof text, GetResString(9271), zone);
  line += text;
  std::snprintf(out, size, "%s", line.c_str());
}

void PrintCentred(HDC dc, PageLayout* layout, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  // Centres by character count times the average width, not by the measured extent, so
  // proportional text is only roughly centred.
  const int x = layout->pageWidth / 2 - (length / 2) * layout->averageWidth;
  TextOutA(dc, x, layout->y, text, length);
}

// A font selected for a stretch of the page; the layout's page-break font follows it.
class PageFont {
 public:
  // Selects the font for this object's lifetime and makes it the layout's font, so page breaks
  // reselect it. A null font selects nothing and leaves the layout font as it is, but the
  // destructor still restores the saved layout font.
  PageFont(HDC dc, PageLayout* layout, HFONT font)
      : dc_(dc), layout_(layout), font_(font), previousLayoutFont_(layout->font) {
    previous_ = font ? SelectObject(dc, font) : nullptr;
    if (font) layout->font = font;
  }
  // The destructor body runs before the members are destroyed, so the previous font is selected
  // back while font_ still holds the one being replaced.
  ~PageFont() {
    if (previous_) SelectObject(dc_, previous_);
    layout_->font = previousLayoutFont_;
  }
  // Copies are refused because each object holds a font and a saved selection that must be
  // restored exactly once.
  PageFont(const PageFont&) = delete;
  PageFont& operator=(const PageFont&) = delete;

 private:
  HDC dc_;
  PageLayout* layout_;
  // Holds the font passed in for as long as this object lives.
  ScopedFont font_;
  HFONT previousLayoutFont_;
  // Null when no font was selected, so the destructor selects nothing back.
  HGDIOBJ previous_ = nullptr;
};

// The column titles with a rule under each; the result of the line advance.
int PrintListHeader(HDC dc, PageLayout* layout, const PrintObsSettings* settings, const int widths[]) {
  // Each column keeps the width of one "X" as a gap after its title and rule.
  const int wX = TextWidth(dc, "X");
  int x = layout->left;
  for (int k = 0; k < kPrintColumnCount; k++) {
    if (!IsPrintColumnShown(settings, k)) continue;
    const char* title = kPrintColumns[k].title;
    const int room = widths[k] - wX;
    // The title is centred in the column's room, which is its width less the gap.
    TextOutA(dc, x + (room - TextWidth(dc, title)) / 2, layout->y, title, static_cast<int>(std::strlen(title)));
    // The rule is drawn one line height below the top of the title, across the room only.
    MoveToEx(dc, x, layout->y + layout->lineHeight, nullptr);
    LineTo(dc, x + room, layout->y + layout->lineHeight);
    x += widths[k];
  }
  // The half-line step plus the line advance puts the first row below the rule.
  layout->y += layout->lineHeight / 2;
  return AdvancePrintLine(dc, layout, 1);
}

// Advances; on a new page the header comes again. 1 when a page was begun.
int AdvanceListLine(HDC dc, PageLayout* layout, const PrintObsSettings* settings, const int widths[]) {
  // A changed page number after the advance means a page was begun, and the new page needs the
  // column header before any row.
  const int32_t page = layout->page;
  AdvancePrintLine(dc, layout, 1);
  if (layout->page == page) return 0;
  PrintListHeader(dc, layout, settings, widths);
  return 1;
}

void PrintListRows(HDC dc, PageLayout* layout, const PrintObsSettings* settings, const int widths[]) {
  const int wX = TextWidth(dc, "X");
  // The visibility square's side is three quarters of a line, placed 1/16 of a line below the top
  // of the text.
  const int side = static_cast<int>(std::lround(0.75 * layout->lineHeight));
  int group = 0;
  for (int row = 0; row < appState->listRowCount; row++) {
    RowTexts texts;
    std::string classText;
    int darkness[2], altitude[2];
    // An unreadable entry gets no line and does not count toward a group.
    if (!FormatPrintRow(row, texts, &classText, darkness, altitude)) continue;
    const int top = layout->y + static_cast<int>(std::lround(0.0625 * layout->lineHeight));
    int x = layout->left;
    for (int k = 0; k < kPrintColumnCount; k++) {
      if (!IsPrintColumnShown(settings, k)) continue;
      std::string text;
      if (k == 0) {
        text = classText;
      } else if (k == 1 || k == 2) {
        // The column width in average characters, less three, gives the character count. For
        // example, a width of 330 with an average of 10 gives 30 characters. A zero average width
        // is taken as 1 so that the division is defined.
        const int average = layout->averageWidth > 0 ? layout->averageWidth : 1;
        text = FitDesignation(ColumnText(texts, k), widths[k] / average - 3);
      } else if (k != kVisibilityColumn) {
        text = ColumnText(texts, k);
      }
      if (k == kVisibilityColumn) {
        // A darkness value of -1 means no square is drawn. Otherwise the square is centred in the
        // column.
        if (darkness[1] != -1) {
          const int left = x + (widths[k] - side) / 2;
          DrawVisibilityCell(dc, left, top, left + side, top + side, darkness[1], altitude[1], 1);
        }
      } else {
        TextOutA(dc, x, layout->y, text.c_str(), static_cast<int>(text.size()));
      }
      // Optimum's square follows its text after a gap of one "X".
      if (k == kOptimumColumn && darkness[0] != -1) {
        const int left = x + TextWidth(dc, text.c_str()) + wX;
        DrawVisibilityCell(dc, left, top, left + side, top + side, darkness[0], altitude[0], 1);
      }
      x += widths[k];
    }
    // A page break restarts the group count, so the grouping follows the page. The blank line
    // between groups can itself begin a page and bring the header.
    if (AdvanceListLine(dc, layout, settings, widths)) group = 0;
    if (++group == kGroupRows) {
      AdvanceListLine(dc, layout, settings, widths);  // a blank line between groups
      group = 0;
    }
    // The abort flag is checked after each row, so rendering stops between rows and never in the
    // middle of one.
    if (IsPrintAborted()) return;
  }
}

void PrintClassKey(HDC dc, PageLayout* layout, const PrintObsSettings* settings) {
  AdvancePrintLine(dc, layout, 1);
  // The key uses a three-quarter size font, which the PageFont puts back when the function
  // returns.
  PageFont font(dc, layout, CreatePageFont(layout, &settings->font, 0.75, FW_NORMAL));
  // Splits a key line at '$' into at most six fields; any text after a sixth '$' is dropped.
  auto fields = [](const char* line) {
    std::array<std::string, 6> f;
    size_t n = 0;
    for (const char* p = line; *p && n < f.size(); p++) {
      if (*p == '$')
        n++;
      else
        f[n] += *p;
    }
    return f;
  };
  const auto first = fields(kKeyLines[0]);
  const int wX = TextWidth(dc, "X");
  // The slot widths come from the first line only. Each abbreviation slot is two "X" plus the
  // width of "Doub ", and each meaning slot is four "X" plus the width of that line's second
  // meaning. All eight lines therefore align in the same columns.
  const int abbreviation = 2 * wX + TextWidth(dc, first[2].c_str());
  const int meaning = 4 * wX + TextWidth(dc, first[3].c_str());
  for (const char* line : kKeyLines) {
    const auto f = fields(line);
    int x = layout->left;
    // Odd fields are meanings, each placed after an abbreviation slot. Even fields are
    // abbreviations, each placed after a meaning slot.
    for (int i = 1; i < 6; i++) {
      x += (i % 2 == 1) ? abbreviation : meaning;
      TextOutA(dc, x, layout->y, f[i].c_str(), static_cast<int>(f[i].size()));
    }
    // The first abbreviation goes through PrintTextLine at the left edge after the other five
    // fields have been drawn on the same y.
    PrintTextLine(dc, layout, f[0].c_str());
  }
}

}  // namespace

void DefaultPrintObsSettings(PrintObsSettings* s) {
  // Zeroing first turns off every column byte and flag not set below.
  std::memset(s, 0, sizeof *s);
  for (PageMargin& edge : s->margins.edge) edge.margin = 0.5;
  s->nightBar = 1;
  s->key = 0;
  // Each listed byte turns on every column that uses it. For example, 100 turns on Ap. RA and Ap.
  // Dec, and 114 turns on Begin, Optimum and End.
  for (int byte : {100, 107, 109, 110, 111, 112, 114, 115, 116, 117}) s->columns[byte - 98] = 1;
  s->fitFont = 1;
  s->font.lfHeight = 16;
  s->font.lfWeight = FW_NORMAL;
  s->font.lfPitchAndFamily = 32;
  std::strcpy(s->font.lfFaceName, "Arial");
}

int IsPrintColumnShown(const PrintObsSettings* settings, int k) {
  if (k < 0 || k >= kPrintColumnCount) return 0;
  // No., Sep and Vis (k 30..32) show only on the real-time tab, whatever their bytes hold.
  if (k >= 30 && appState->currentTab != TabRealTime) return 0;
  const uint8_t value = settings->columns[kPrintColumns[k].byte - 98];
  // A mask column tests only its own bit. A byte 105 value of 2 shows Ur. 2 and hides U2000.
  return kPrintColumns[k].bit ? (value & kPrintColumns[k].bit) != 0 : value != 0;
}

// An out-of-range k gives an empty title.
const char* PrintColumnTitle(int k) { return k >= 0 && k < kPrintColumnCount ? kPrintColumns[k].title : ""; }

void FormatListFilterNarrative(char* out, size_t size) {
  const VisibilityCriteria& c = appState->listFilter;
  std::string text;
  char part[160];
  char className[64];
  // The class filter is clamped to 0..19 so that the resource read stays within that run of
  // strings.
  std::snprintf(className, sizeof className, "%s", GetResString(8464 + std::clamp(appState->listClassFilter, 0, 19)));
  std::snprintf(part, sizeof part, GetResString(9278), className);
  text = part;
  // Only constellation numbers 0..88 add a sentence. If the name file cannot be opened, the name
  // in it stays empty.
  if (c.constellation >= 0 && c.constellation < 89) {
    char name[24] = "";
    double ra = 0, dec = 0;
    if (FILE* f = OpenConstellationNames()) {
      ReadConstellationName(f, c.constellation, name, &ra, &dec);
      std::fclose(f);
    }
    std::snprintf(part, sizeof part, GetResString(9279), name);
    text += part;
  }
  std::string horizon, darkness;
  // Only horizon modes 1..5 and darkness modes 1..2 add words. "visible" appears only when at
  // least one of them does, and " and" joins them when both do.
  if (c.horizonMode >= 1 && c.horizonMode <= 5) horizon = GetResString(9279 + c.horizonMode);
  if (c.darknessMode >= 1 && c.darknessMode <= 2) darkness = GetResString(9284 + c.darknessMode);
  if (!horizon.empty() || !darkness.empty()) {
    text += " visible" + horizon;
    if (!horizon.empty() && !darkness.empty()) text += " and";
    text += darkness;
  }
  char clock[16];
  const double start = appState->listStartHour, end = appState->listEndHour;
  // Hours run from 12 to 36 across midnight. A start no later than 12.0333 (12h02m) or an end no
  // earlier than 35.9667 adds no limit. A start of 25.0 is written as the clock time 1.0.
  const bool after = start > 12.033333333;
  if (after) text += std::string(" after ") + FormatClockTime(clock, start >= 24 ? start - 24 : start);
  if (end < 35.9666666666) {
    if (after) text += " and";
    text += std::string(" before ") + FormatClockTime(clock, end >= 24 ? end - 24 : end);
  }
  text += ".";
  std::snprintf(out, size, "%s", text.c_str());
}

int MeasureListPrintColumns(HDC dc, const PrintObsSettings* settings, int available, int widths[kPrintColumnCount]) {
  int total = 0;
  for (int k = 0; k < kPrintColumnCount; k++) {
    // Hidden columns get width 0, and shown ones get their sample width in the font selected into
    // dc.
    widths[k] = IsPrintColumnShown(settings, k) ? TextWidth(dc, kPrintColumns[k].sample) : 0;
    total += widths[k];
  }
  const int w1 = TextWidth(dc, kPrintColumns[1].sample);
  // The designation columns share the room left over. Total already includes their "X" samples,
  // and 3 times w1 is added back. For example, available 3000, total 2400 and w1 20 give a spare
  // of 660, split as 330 and 330.
  const int spare = available + 3 * w1 - total;
  // With a spare of 2 or less, the sample widths stand.
  if (spare > 2) {
    widths[1] = static_cast<int>(std::lround(spare / 2.0));
    widths[2] = spare - widths[1];
  }
  // The returned total is the sum of the sample widths, before the spare is given out.
  return total;
}

HFONT FitPrintFont(HDC dc, const PrintObsSettings* settings, const LOGFONTA* model, int weight, int available,
                   int widths[kPrintColumnCount]) {
  // Each shown designation column needs room for one kLongName.
  const int extra = (IsPrintColumnShown(settings, 1) ? 1 : 0) + (IsPrintColumnShown(settings, 2) ? 1 : 0);
  LOGFONTA lf = *model;
  lf.lfWeight = weight;
  // The row with the fonts of height h, with `names` long names of room for the designations.
  auto measure = [&](int h, int names) {
    lf.lfHeight = h;
    ScopedFont font(CreateFontIndirectA(&lf));
    SelectGuard selected(dc, font.get());
    return MeasureListPrintColumns(dc, settings, available, widths) + names * TextWidth(dc, kLongName);
  };
  int bestSlack = 10000, best = 0;
  // The starting height is the model's height scaled by available/1024.
  int h = static_cast<int>(std::lround(std::abs(model->lfHeight) * available / 1024.0));
  // The first measure uses whatever font is selected into dc.
  int total = MeasureListPrintColumns(dc, settings, available, widths);
  int previous = h;
  for (int pass = 0; pass < 5; pass++) {
    const int start = h;
    // Rescales in proportion to the overshoot. For example, h 20, available 3000 and total 2400
    // give a next height of 25.
    int next = total > 0 ? static_cast<int>(std::lround(static_cast<double>(available) / total * h)) : h;
    // When the rescale repeats the last height, the height is nudged 5% down if the row is too
    // wide, otherwise up, so the search keeps moving.
    if (next == previous) {
      const int step = static_cast<int>(std::lround(0.05 * next));
      next += total > available ? -step : step;
    }
    next = std::max(next, 1);
    previous = next;
    total = measure(next, extra);
    // Among the heights that fit, the one leaving the least unused width is kept.
    if (total <= available && available - total < bestSlack) {
      bestSlack = available - total;
      best = next;
    }
    h = next;
    // The loop stops when the height has settled and fits, and runs at most five passes.
    if (h == start && total <= available) break;
  }
  // If no height fitted, the height shrinks by 2 from the last one, with room for two long names,
  // until the row fits or the height reaches 1.
  if (!best) {
    h = std::max(h, 1);
    while (h > 1 && measure(h, 2) > available) h = std::max(h - 2, 1);
    best = h;
  }
  lf.lfHeight = best;
  // The caller takes the returned font. widths still holds the last trial's measurements, not this
  // font's.
  return CreateFontIndirectA(&lf);
}

void RenderObservingList(HDC dc, PageLayout* layout, PrintObsSettings* settings) {
  // Black on white is set before any text and again after the NightBar is painted.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  char title[192], evening[256], line[512];
  FormatTitleLines(title, sizeof title, evening, sizeof evening);
  {
    HGDIOBJ previous = nullptr;
    // The title block uses a 1.25 size bold font, and the page layout is computed with it.
    ScopedFont titleFont(SelectPageFont(dc, layout, &settings->font, 1.25, FW_BOLD, &previous));
    ComputePageLayout(dc, layout, &settings->margins, titleFont.get());
    PrintCentred(dc, layout, title);
    AdvancePrintLine(dc, layout, 1);
    PrintCentred(dc, layout, evening);
    AdvancePrintLine(dc, layout, 2);
    // Restoring the previous font and clearing the layout font keeps later page breaks from
    // reselecting the title font, which goes out of scope at the end of the block.
    if (previous) SelectObject(dc, previous);
    layout->font = nullptr;
  }
  {
    // A normal-size font is selected only to update the layout metrics, and is deselected at the
    // end of the block.
    ScopedFont metrics(CreatePageFont(layout, &settings->font, 1.0, FW_NORMAL));
    SelectGuard selected(dc, metrics.get());
    UpdatePageLayoutMetrics(dc, layout, nullptr);
  }
  if (settings->nightBar && appState->nightBar) {
    PageFont font(dc, layout, CreatePageFont(layout, &settings->font, 0.75, FW_NORMAL));
    // The picture spans 3.75 lines from the current y. Its scale comes from the smaller page side
    // divided by 1024.
    const int top = layout->y, bottom = layout->y + layout->lineHeight * 15 / 4;
    const double scale = std::min(layout->pageWidth, layout->pageHeight) * 0.9 / 1024.0;
    PaintNightBar(appState->nightBar, dc, layout->x, top, layout->pageWidth - layout->left, bottom, 0, scale, 1);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    ScopedPen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    SelectGuard pen(dc, black.get());
    MoveToEx(dc, layout->x, top, nullptr);
    LineTo(dc, layout->pageWidth - layout->left, top);
    AdvancePrintLine(dc, layout, 3);
  }
  {
    // The night and filter lines use a 0.85 size font.
    PageFont font(dc, layout, CreatePageFont(layout, &settings->font, 0.85, FW_NORMAL));
    AdvancePrintLine(dc, layout, 1);
    FormatTimesLine(line, sizeof line);
    PrintTextLine(dc, layout, line);
    FormatDarknessLine(line, sizeof line);
    TextOutA(dc, layout->x, layout->y, line, static_cast<int>(std::strlen(line)));
    AdvancePrintLine(dc, layout, 2);
    FormatListFilterNarrative(line, sizeof line);
    TextOutA(dc, layout->x, layout->y, line, static_cast<int>(std::strlen(line)));
    AdvancePrintLine(dc, layout, 2);
  }
  // The columns must fit between the left and right margins.
  const int available = layout->right - layout->left;
  int widths[kPrintColumnCount] = {};
  // The column font is either fitted to the width or the model font at full size. The PageFont
  // below holds it either way.
  HFONT columns = settings->fitFont ? FitPrintFont(dc, settings, &settings->font, FW_NORMAL, available, widths)
                                    : CreatePageFont(layout, &settings->font, 1.0, FW_NORMAL);
  {
    PageFont font(dc, layout, columns);
    // The line height is set from the column font, so rows and page breaks follow it.
    UpdatePageLayoutMetrics(dc, layout, columns);
    // The columns are measured again with the chosen font selected, because FitPrintFont's widths
    // come from its last trial.
    MeasureListPrintColumns(dc, settings, available, widths);
    PrintListHeader(dc, layout, settings, widths);
    PrintListRows(dc, layout, settings, widths);
  }
  // The key is printed only when the print was not aborted.
  if (settings->key && !IsPrintAborted()) PrintClassKey(dc, layout, settings);
}

void PrintObservingList(PrintObsSettings* settings) {
  HWND dialog = appState->tabDialog;
  // The dialog is disabled while printing so that no input reaches it.
  EnableWindow(dialog, FALSE);
  // An empty list first sends the tab a refresh command.
  if (appState->listRowCount == 0) SendMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
  PageLayout layout = {};
  // Without a printer DC nothing is printed, but the dialog is still enabled again.
  if (HDC dc = BeginPrintJob(appInstance, dialog, &appState->printer, &layout, "Observing List")) {
    RenderObservingList(dc, &layout, settings);
    EndPrintJob(dc);
  }
  EnableWindow(dialog, TRUE);
}

std::string ObservingListCopyText(const PrintObsSettings* settings) {
  char title[192], evening[256], line[512];
  FormatTitleLines(title, sizeof title, evening, sizeof evening);
  // The evening follows the title after a comma, so its first letter is lowered.
  if (evening[0]) evening[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(evening[0])));
  // Lines end in CRLF for the clipboard text.
  std::string out = std::string(title) + ", " + evening + "\r\n";
  FormatTimesLine(line, sizeof line);
  out += std::string(line) + "\r\n";
  FormatDarknessLine(line, sizeof line);
  out += std::string(line) + "\r\n";
  FormatListFilterNarrative(line, sizeof line);
  out += std::string(line) + "\r\n\r\n";
  const int highest = HighestShownColumn(settings);
  // Every cell is followed by a tab except the highest shown column's cell.
  auto cell = [&](std::string* s, const std::string& value, int k) {
    *s += value;
    if (k != highest) *s += "\t";
  };
  for (int k = 0; k < kPrintColumnCount; k++)
    if (k != kVisibilityColumn && IsPrintColumnShown(settings, k)) cell(&out, kPrintColumns[k].title, k);
  out += "\r\n";
  for (int row = 0; row < appState->listRowCount; row++) {
    RowTexts texts;
    std::string classText;
    int darkness[2], altitude[2];
    // An unreadable row still ends its line, which leaves an empty line in its place.
    if (FormatPrintRow(row, texts, &classText, darkness, altitude)) {
      for (int k = 0; k < kPrintColumnCount; k++) {
        if (k == kVisibilityColumn || !IsPrintColumnShown(settings, k)) continue;
        if (k == 0)
          cell(&out, classText, k);
        else if (k == 1 || k == 2)
          cell(&out, FitDesignation(ColumnText(texts, k), kCopyDesignationWidth), k);
        else
          cell(&out, ColumnText(texts, k), k);
      }
    }
    out += "\r\n";
  }
  return out;
}

void CopyObservingList(const PrintObsSettings* settings) {
  TextBuffer buffer;
  // If the buffer cannot be set up, nothing is copied and the dialog is left untouched.
  if (!InitTextBuffer(&buffer)) return;
  HWND dialog = appState->tabDialog;
  EnableWindow(dialog, FALSE);
  if (appState->listRowCount == 0) SendMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
  AppendTextBuffer(&buffer, ObservingListCopyText(settings).c_str(), 0);
  CopyTextBufferToClipboard(&buffer, dialog);
  EnableWindow(dialog, TRUE);
}
