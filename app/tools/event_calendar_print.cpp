// event_calendar_print.cpp: "Print Calendar" (the page setup, the NightBar switch, kept under
// key 62) and the month on one page: the title, the weekday band, and in each day its number, the
// Moon, optionally a NightBar, the bulleted titles word-wrapped inside the cell and the good-night
// icon in black and white.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/draw_primitives.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"
#include "tools/event_calendar.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/night_bar.h"

namespace {

// Prints the shown month on one page from the calendar window's state. RunCalendarPrintDialog
// loads the stored print settings or the defaults; the dialog's OK reads the NightBar box and the
// margins, opens a print job and calls PrintEventCalendar, and the settings are written back when
// the dialog is destroyed. The page grid mirrors the window's, with every size scaled from the
// page, and each day's titles are laid out word by word through NextCalendarWord. The good-night
// test reads s->times, which the window fills when it builds its day controls.
constexpr ULONG_PTR kPrintHelp = 18510;
constexpr int kIconCorner = 18;  // pixels of the picture's top-left corner that are the icon

// Holds the settings for the modal dialog; its address is kept in DWLP_USER.
struct PrintDialog {
  CalendarPrintSettings settings;
};

// One day's text area on the page: where the next word goes and when the cell is full.
struct CellText {
  // The cell's text bounds in device units; x and y are where the next word's top-left corner
  // goes.
  int left, right, top, bottom;
  int x, y;
  int lineHeight;
};

// Moves to the next line unless it would not fit whole: 1 when the cell is full.
int AdvanceCalendarPrintLine(CellText* c, int lines) {
  // Lines are 5/4 of the line height apart: with lineHeight 40 and y 100, next is 100 + 40*5/4 =
  // 150, taken only when 190 is not below bottom.
  const int next = c->y + lines * c->lineHeight * 5 / 4;
  if (next + c->lineHeight > c->bottom) return 1;
  c->y = next;
  c->x = c->left;
  return 0;
}

int TextWidth(HDC dc, const char* text, int length) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size.cx;
}

// The day's bulleted titles inside the cell, word by word; the rest is dropped once it is full.
void PrintDayText(HDC dc, CellText* c, const std::string& text) {
  SIZE o = {};
  GetTextExtentPoint32A(dc, "O", 1, &o);
  const int q4 = o.cy / 4, blank = TextWidth(dc, " ", 1);
  int indent = 0;
  ScopedBrush black(CreateSolidBrush(RGB(0, 0, 0)));
  for (const char* p = text.c_str(); p;) {
    int kind = 0, length = 0;
    const char* next = NextCalendarWord(p, &kind, &length);
    if (kind == 1) {
      SelectGuard b(dc, black.get());
      SelectGuard pen(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, c->x, c->y + q4, c->x + 2 * q4 + 1, c->y + 3 * q4 + 1);
      indent = 3 * q4;
      c->x += indent;
      p = next;
      continue;
    }
    const int width = TextWidth(dc, p, length);
    // A space is reserved after a word only when more text follows it; a tab or CR adds none.
    const int room = width + (kind == 0 && next ? blank : 0);
    // Only a non-empty word that overflows a line already holding text past the indent wraps, so a
    // word wider than the cell is printed as is and runs over rather than wrapping forever.
    if (length > 0 && c->x + room > c->right && c->x > c->left + indent) {
      if (AdvanceCalendarPrintLine(c, 1)) return;
      c->x = c->left + indent;
    }
    if (length > 0) TextOutA(dc, c->x, c->y, p, length);
    c->x += room;
    // A CR ends the line except after the last title, so the cell never advances into an empty
    // line.
    if (kind == -1 && next && *next && AdvanceCalendarPrintLine(c, 1)) return;
    p = next;
  }
}

// Builds a hidden compact NightBar child of the calendar window the size of the box, gives it the
// day's times and night, paints it onto the printer DC at the box and destroys it.
void PrintNightBarInto(HDC dc, const EventCalendarState* s, const AstroTime* night, int d, const RECT& box, double o) {
  HWND bar = CreateNightBar(appInstance, EventCalendarWindow(), 0, 0, box.right - box.left, box.bottom - box.top, 0,
                            kNightBarCompact);
  if (!bar) return;
  ShowWindow(bar, SW_HIDE);
  SetNightBarNightTimes(bar, &s->times[d]);
  SetNightBarNight(bar, &s->set->site, night);
  PaintNightBar(bar, dc, box.left, box.top, box.right, box.bottom, 0, 0.9 * o, 1);
  DestroyWindow(bar);
}

INT_PTR CALLBACK CalPrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<PrintDialog*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    // Landscape is passed as 2 and portrait as 1.
    CheckDlgButton(dialog, kCalPrintNightBars, d->settings.nightBars ? BST_CHECKED : BST_UNCHECKED);
    FillPageSetup(dialog, EventCalendarPrinter(), &d->settings.font, &d->settings.margins,
                  d->settings.landscape ? 2 : 1);
    return TRUE;
  }
  auto* d = reinterpret_cast<PrintDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!d) return FALSE;
  if (message == WM_DESTROY) {
    WriteSettingsBlob(&d->settings, sizeof d->settings, kCalendarPrintKey);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK: {
        d->settings.nightBars = IsDlgButtonChecked(dialog, kCalPrintNightBars) == BST_CHECKED;
        // Margins that cannot be read keep the dialog open with nothing printed.
        if (!ReadPageSetupMargins(dialog, EventCalendarPrinter(), &d->settings.margins)) return TRUE;
        d->settings.landscape = GetPrinterOrientation(EventCalendarPrinter()) == DMORIENT_LANDSCAPE;
        // The dialog stays disabled while the job runs and is enabled again before it closes.
        EnableWindow(dialog, FALSE);
        PageLayout layout = {};
        if (HDC dc = BeginPrintJob(appInstance, EventCalendarWindow(), EventCalendarPrinter(), &layout, "Calendar")) {
          ComputePageLayout(dc, &layout, &d->settings.margins, nullptr);
          PrintEventCalendar(dc, &layout, &d->settings);
          EndPrintJob(dc);
        }
        EnableWindow(dialog, TRUE);
        EndDialog(dialog, 1);
        return TRUE;
      }
      case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      case kCalHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kPrintHelp); return TRUE;
    }
  }
  // Every other message, page setup controls included, goes to the shared page setup handler,
  // which may change the stored font.
  return HandlePageSetupCommand(dialog, message, wParam, lParam, EventCalendarPrinter(), &d->settings.font);
}

}  // namespace

CalendarPrintSettings DefaultCalendarPrintSettings() {
  CalendarPrintSettings p = {};
  // Half a unit on every edge, landscape, and night bars on.
  for (PageMargin& edge : p.margins.edge) edge.margin = 0.5;
  BuildLogFont(&p.font, "Ariel", 10, 32, FW_NORMAL, 0);
  p.landscape = 1;
  p.nightBars = 1;
  return p;
}

int RunCalendarPrintDialog(HWND owner) {
  PrintDialog d;
  // Falls back to the defaults when no stored blob can be read.
  if (!ReadSettingsBlob(&d.settings, sizeof d.settings, kCalendarPrintKey)) d.settings = DefaultCalendarPrintSettings();
  return DialogBoxParamA(appInstance, "CalPrintDlg", owner, CalPrintDlgProc, reinterpret_cast<LPARAM>(&d)) == 1;
}

void PrintEventCalendar(HDC dc, PageLayout* layout, const CalendarPrintSettings* settings) {
  const EventCalendarState* s = EventCalendar();
  if (!s) return;
  DibInfo iconInfo = {};
  // The icon loads against the printer DC; a failed load only leaves the icon off the page.
  HBITMAP icon = LoadBmpFile(dc, "bin/scope_iconbw.bmp", &iconInfo);
  AstroTime first = {};
  SetTimeFromDate(&first, &s->set->site, s->month.month, 1, s->month.year, 0.0, kHoursAreUT);
  const int weekday = WeekdayOfJulianDay(first.julianDay);
  int days = DaysInMonth(&s->month);
  if (days > kCalendarMaxDays) days = kCalendarMaxDays;
  const int rows = CalendarRows(weekday, days);
  std::string texts[kCalendarMaxDays];
  // Nothing is drawn when the event records cannot be opened, but the icon is still freed.
  if (CollectCalendarTitles(s->set, s->month.month, s->month.year, days, "\t", texts)) {
    // o is one 1024th of the larger page side: a 4000 by 3000 area gives o = 3.90625, so the 2*o
    // inset rounds to 8.
    const double o = std::fmax(layout->right - layout->left, layout->bottom - layout->top) / 1024.0;
    RECT area = {layout->left + RoundCalendar(2 * o), layout->top + RoundCalendar(2 * o),
                 layout->right - RoundCalendar(2 * o), layout->bottom - RoundCalendar(2 * o)};
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    {
      HGDIOBJ previous = nullptr;
      ScopedFont title(SelectPageFont(dc, layout, &settings->font, 1.75, FW_BOLD, &previous));
      char text[64];
      const char* name = MonthName(s->month.month);
      const int n = std::snprintf(text, sizeof text, "%s %d", name ? name : "", s->month.year);
      SIZE size = {};
      GetTextExtentPoint32A(dc, text, n, &size);
      TextOutA(dc, layout->x, layout->y, text, n);
      // The grid starts below the title, with a tenth of the title's height as a gap.
      area.top += size.cy + RoundCalendar(0.1 * size.cy);
      if (previous) SelectObject(dc, previous);
    }
    const int w = (area.right - area.left) / 7;
    // The area holds rows - 1 week rows plus a band of 0.2 row: 2080 high with rows 6 gives rh
    // 2080 / 5.2 = 400 and band 80.
    const int rh = static_cast<int>((area.bottom - area.top) / (rows - 0.8));
    const int band = RoundCalendar(0.2 * rh);
    {
      ScopedPen frame(CreatePen(PS_SOLID, RoundCalendar(3 * o), RGB(0, 0, 0)));
      SelectGuard p(dc, frame.get());
      SelectGuard b(dc, GetStockObject(NULL_BRUSH));
      const int g = RoundCalendar(2 * o);
      Rectangle(dc, area.left - g, area.top - g, area.right + g, area.bottom + g);
    }
    const int gridTop = area.top + band;
    {
      ScopedPen line(CreatePen(PS_SOLID, std::max(1, RoundCalendar(o)), RGB(0, 0, 0)));
      SelectGuard p(dc, line.get());
      for (int j = 1; j <= 6; j++) {
        MoveToEx(dc, area.left + RoundCalendar(j * w), gridTop, nullptr);
        LineTo(dc, area.left + RoundCalendar(j * w), area.bottom);
      }
      for (int i = 0; i <= rows - 2; i++) {
        MoveToEx(dc, area.left, gridTop + RoundCalendar(i * rh), nullptr);
        LineTo(dc, area.right, gridTop + RoundCalendar(i * rh));
      }
    }
    DrawCalendarWeekdayBand(dc, area.left, w, gridTop, band);
    // m is the strip at a cell's top for the NightBar; n puts the day number below that strip when
    // bars print and 5*o down otherwise.
    const int m = RoundCalendar(0.12 * rh), n = settings->nightBars ? m : RoundCalendar(5 * o);
    for (int d = 0; d < days; d++) {
      const int cell = weekday + d, column = cell % 7, row = cell / 7;
      const int left = area.left + RoundCalendar(column * w), top = gridTop + RoundCalendar(row * rh);
      const int right = area.left + RoundCalendar((column + 1) * w);
      DrawCalendarDayNumber(dc, d + 1, right - RoundCalendar(2 * o), top + n, RoundCalendar(1.05 * m));
      AstroTime night;
      CalendarDayTime(&s->set->site, s->month.month, d + 1, s->month.year, &night);
      DrawMoonPhaseIcon(dc, &night, &s->set->site, right - RoundCalendar(1.85 * m), top + n + m / 2,
                        RoundCalendar(0.45 * m));
      if (settings->nightBars) {
        const RECT box = {left + RoundCalendar(o), top + RoundCalendar(o),
                          left + RoundCalendar(o) + w - 1 - RoundCalendar(2 * o),
                          top + RoundCalendar(o) + m - RoundCalendar(2 * o)};
        PrintNightBarInto(dc, s, &night, d, box, o);
      }
      if (!texts[d].empty()) {
        HGDIOBJ previous = nullptr;
        // The body font is chosen per day with text, and UpdatePageLayoutMetrics refreshes the
        // lineHeight the text cell uses.
        ScopedFont body(SelectPageFont(dc, layout, &settings->font, 1.0, FW_NORMAL, &previous));
        UpdatePageLayoutMetrics(dc, layout, body.get());
        // g is an inset of 4% of the cell width; the text starts below the bar strip and the
        // number, and its bottom leaves 2*m plus both insets.
        const int g = RoundCalendar(0.04 * (w - 1));
        CellText c;
        c.left = left + g;
        c.top = top + m + n + g;
        c.right = c.left + (w - 1) - g - 1;
        c.bottom = c.top + rh - 2 * m - 2 * g - 1;
        c.x = c.left;
        c.y = c.top;
        c.lineHeight = layout->lineHeight;
        PrintDayText(dc, &c, texts[d]);
        if (previous) SelectObject(dc, previous);
      }
      // The icon sits left of the Moon as a square of m - 2, copied from the bitmap's top-left
      // kIconCorner pixels.
      if (s->options.ruleOn && icon && IsGoodCalendarNight(&s->times[d], &s->options)) {
        const RECT target = {right - RoundCalendar(2.6 * m) - 1 - (m - 2), top + n + 1,
                             right - RoundCalendar(2.6 * m) - 1, top + n + 1 + (m - 2)};
        const RECT source = {0, 0, kIconCorner, kIconCorner};
        StretchBitmapRect(dc, &target, icon, &source, &iconInfo, 0, 0);
      }
    }
  }
  FreeDIB(&icon, &iconInfo);
}
