// The Events Calendar in the running program, driven by messages: the month grid's rows and
// clicks, the month navigation, the cells of a Current Events set that the engine built for a real
// site (the lunar phases of January 2026 against PyEphem, lunar_phase_reference.inc), the Moon of
// each date against PyEphem (calendar_moon_reference.inc, made by make_calendar_moon_reference.py),
// the good-night rule, the options, the placement, and the printed month read back from a
// metafile (built reference data named by KV_REFDATA_OUT; skipped without it).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "astro/time_scales.h"
#include "engine/event_finders.h"
#include "engine/event_search.h"
#include "engine/event_sets.h"
#include "engine/sky_darkness.h"
#include "events_tab_driver.h"
#include "metafile_texts.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell_harness.h"
#include "store/settings_store.h"
#include "support/window_pictures.h"
#include "test_printer.h"
#include "tools/event_calendar.h"
#include "tools/nightly_planner.h"
#include "ui/night_bar.h"

using namespace shelltest;

namespace {

#include "calendar_moon_reference.inc"
#include "lunar_phase_reference.inc"

constexpr double kPi = 3.141592653589793;
constexpr double kZone = -5.0;  // FortyNorthSite
// A long title of plain words (no digits, so that the page's day numbers stay apart).
constexpr const char* kLongTitle =
    "Observing session with the astronomy club at the dark field behind the old barn near the river";

// --- The window-free side.

TEST(EventCalendarModel, RowsNightsWordsAndGoodNights) {
  struct Month {
    int month, year, weekday, days, rows;
  };
  // August 2026 starts on a Saturday with 31 days: 6 week rows; February 2026 starts on a Sunday
  // with 28: 4 week rows in the grid of 5.
  for (const Month& m : {Month{8, 2026, 6, 31, 7}, Month{2, 2026, 0, 28, 6}, Month{1, 2026, 4, 31, 6}}) {
    AstroTime t = {};
    t.month = static_cast<int16_t>(m.month);
    t.year = static_cast<int16_t>(m.year);
    EXPECT_EQ(WeekdayOfJulianDay(CalendarToJulianDay(m.month, 1, m.year, 0.0)), m.weekday) << m.month;
    EXPECT_EQ(DaysInMonth(&t), m.days) << m.month;
    EXPECT_EQ(CalendarRows(m.weekday, m.days), m.rows) << m.month;
  }

  // An event at 02:00 local belongs to the previous date's night; one at 13:00 to its own date.
  const ObserverSite site = FortyNorthSite("Nights");
  struct Night {
    double localHour;
    int slotHour;  // a slot earlier than the record's instant decides; -1 none
    int key;
  };
  for (const Night& n :
       {Night{2.0, -1, 20260119}, Night{13.0, -1, 20260120}, Night{11.9, -1, 20260119}, Night{13.0, 1, 20260119}}) {
    EventRecord r = {};
    r.instant = CalendarToJulianDay(1, 20, 2026, n.localHour - kZone);
    r.slotCount = 1;
    r.slots[0] = {0, r.instant, 0, 0, 0, 0, 1};
    if (n.slotHour >= 0) r.slots[0].instant = CalendarToJulianDay(1, 20, 2026, n.slotHour - kZone);
    EXPECT_EQ(CalendarNightKey(&site, &r), n.key) << n.localHour;
  }

  struct Word {
    const char* text;
    int kind, length;
    const char* rest;  // null: the end
  };
  for (const Word& w : {Word{"\tFull Moon\r\n", 1, 0, "Full Moon\r\n"}, Word{"Full Moon\r\n", 0, 4, "Moon\r\n"},
                        Word{"Moon\r\n\tNew", -1, 4, "\tNew"}, Word{"last", 0, 4, nullptr}}) {
    int kind = 9, length = -1;
    const char* next = NextCalendarWord(w.text, &kind, &length);
    EXPECT_EQ(kind, w.kind) << w.text;
    EXPECT_EQ(length, w.length) << w.text;
    if (w.rest)
      EXPECT_STREQ(next, w.rest) << w.text;
    else
      EXPECT_EQ(next, nullptr) << w.text;
  }

  // The good-night rule on the night's dark interval: dark from 21:00 until the Moon rises.
  CalendarOptions afterOnly = DefaultCalendarOptions();
  afterOnly.beforeOn = 0;
  afterOnly.afterOn = 1;
  afterOnly.afterHour = 23.0;
  afterOnly.darkHours = 1.0;
  CalendarOptions beforeOnly = DefaultCalendarOptions();  // before 01:00 for 1 hour
  struct Case {
    double moonRise;
    const CalendarOptions* options;
    int good;
  };
  for (const Case& c :
       {Case{23.5, &afterOnly, 0}, Case{0.5, &afterOnly, 1}, Case{23.5, &beforeOnly, 1}, Case{21.5, &beforeOnly, 0}}) {
    SunMoonTimes t = {6.5, 12.0, 17.5, 4.5, 21.0, c.moonRise, c.moonRise > 12 ? 6.0 : 7.0, 13.0};
    EXPECT_EQ(IsGoodCalendarNight(&t, c.options), c.good) << c.moonRise;
  }
  CalendarOptions unreadable = beforeOnly;
  unreadable.darkHours = 2147483647.0;  // stored as parsed: no night meets it
  SunMoonTimes moonless = {6.5, 12.0, 17.5, 4.5, 21.0, 13.0, 18.0, 19.0};
  EXPECT_EQ(IsGoodCalendarNight(&moonless, &beforeOnly), 1);
  EXPECT_EQ(IsGoodCalendarNight(&moonless, &unreadable), 0);
}

// --- The window in the running program.

void CopyCalendarPictures() {
  CreateDirectoryA("bin", nullptr);
  for (const char* name : {"scope_icon.bmp", "scope_icond.bmp", "scope_iconbw.bmp"})
    CopyFileA((ExeFolder() + "\\..\\bin\\" + name).c_str(), (std::string("bin\\") + name).c_str(), FALSE);
}

std::string WindowText(HWND w) {
  char text[4096] = "";
  if (w) GetWindowTextA(w, text, sizeof text);
  return text;
}

// The cell's lines (the RichEdit text split at line breaks).
std::vector<std::string> CellLines(int day) {
  std::vector<std::string> lines;
  std::string text = WindowText(EventCalendar()->texts[day]);
  std::string line;
  for (char c : text + "\r") {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

// The client point in the middle of a grid cell.
LPARAM CellPoint(int column, int row) {
  const EventCalendarState* s = EventCalendar();
  return MAKELPARAM(s->gridLeft + static_cast<int>((column + 0.5) * s->cellWidth),
                    s->gridTop + static_cast<int>((row + 0.5) * s->cellHeight));
}

// The evening the open planner shows ({0, 0, 0} while it is closed).
std::tuple<int, int, int> PlannerNight() {
  const NightlyPlannerState* p = NightlyPlanner();
  if (!p) return {0, 0, 0};
  return {p->night.day, p->night.month, p->night.year};
}

class EventCalendarTest : public DataFolderTest {
 protected:
  void SetUp() override {
    if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data (KV_REFDATA_OUT)";
    CopyCalendarPictures();
  }
  // The Current Events set of a site 40 N 75 W: the lunar phases of January and February 2026
  // found by the engine, and one described event at 02:00 local on January 20 with a long title.
  static void BuildSet() {
    EventSetHeader& set = appState->currentEventSet;
    set = {};
    set.site = FortyNorthSite("Forty North");
    set.setType = kEventSetCurrent;
    set.monthsAhead = 2;
    set.span = 2;  // months searched ahead
    set.purgeOption = kPurgeNever;
    set.lastPurgeMonth = -1;
    set.separationLimit = 1;
    set.classFlags = kClassLunarPhases;
    set.start = CalendarToJulianDay(1, 1, 2026, 12.0 - kZone);
    int32_t abort = 0;
    ASSERT_GT(SearchCurrentEvents(&set, &abort, nullptr), 0);
    ASSERT_TRUE(AppendEventDescription(kLongTitle));
    EventRecord r = {};
    r.kind = kEventDescribed;
    r.instant = CalendarToJulianDay(1, 20, 2026, 2.0 - kZone);
    r.slotCount = 1;
    r.slots[0] = {0, r.instant, 0, 0, 0, 0, 1};
    FILE* f = OpenEventSet(&set);
    ASSERT_TRUE(f);
    ASSERT_EQ(InsertEventRecord(f, &set, 1000, &r, 0), 1);
    std::fclose(f);
    ASSERT_TRUE(SaveEventSetHeader(&set));
    appState->listsSite = set.site;
    appState->listsSiteDstMode = 0;
  }
  static void OpenFromToolbar() { SendMessageA(appState->tabDialog, WM_COMMAND, CmdEventsCalendar, 0); }
  static void ShowMonth(RunningShell& shell, int month, int year) {
    shell.RunOnUi([=] {
      SetCalendarMonth(EventCalendarWindow(), month, year);
      UpdateWindow(EventCalendarWindow());
    });
  }
  // The set built, the calendar opened from the tool bar on January 2026; false without a window.
  static bool OpenOnJanuary(RunningShell& shell) {
    shell.RunOnUi([] { BuildSet(); });
    OpenFromToolbar();
    if (!EventCalendarWindow()) return false;
    ShowMonth(shell, 1, 2026);
    return true;
  }
};

// The phase names the engine gives the four principal phases, in PyEphem's numbering.
bool NamesPhase(const std::string& title, int phase) {
  static const char* const kNames[4] = {"New", "First", "Full", "Third"};
  return title.find(kNames[phase]) != std::string::npos;
}

TEST_F(EventCalendarTest, MonthCellsMoonNavigationAndClicks) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  shell.RunOnUi([] { BuildSet(); });
  OpenFromToolbar();
  HWND calendar = EventCalendarWindow();
  ASSERT_TRUE(calendar);
  char cls[32] = "", title[64] = "";
  GetClassNameA(calendar, cls, sizeof cls);
  GetWindowTextA(calendar, title, sizeof title);
  EXPECT_STREQ(cls, "KVEventCalendar");
  EXPECT_STREQ(title, "Events Calendar");
  EXPECT_EQ(GetWindow(calendar, GW_OWNER), nullptr);
  EventCalendarState* s = EventCalendar();
  SYSTEMTIME now;
  GetSystemTime(&now);
  EXPECT_TRUE(s->month.month == now.wMonth || std::abs(s->month.month - now.wMonth) == 1 ||
              std::abs(s->month.month - now.wMonth) == 11)
      << "the present month at the site";

  // January 2026: each cell lists exactly the visible events of its night.
  ShowMonth(shell, 1, 2026);
  EXPECT_EQ(Text(s->leftPanel, kCalMonthLink), "January");
  EXPECT_EQ(Text(s->leftPanel, kCalYearLink), "2026");
  EXPECT_EQ(Text(s->rightPanel, kCalSiteName), "Forty North");
  EXPECT_TRUE(s->icon) << "bin/scope_icon.bmp";
  std::map<int, std::vector<int>> phasesOfNight;  // day -> PyEphem phases
  for (const PhaseReference& p : kPyEphemPhases) {
    AstroTime evening = {};  // the local date 12 hours before the phase
    evening.julianDay = p.jd - 0.5;
    JulianDayToTime(&s->set->site, &evening);
    if (evening.year == 2026 && evening.month == 1) phasesOfNight[evening.day].push_back(p.phase);
  }
  ASSERT_EQ(phasesOfNight.size(), 4u);
  for (int day = 1; day <= 31; day++) {
    SCOPED_TRACE(day);
    std::vector<std::string> lines = CellLines(day - 1);
    std::vector<int> expected = phasesOfNight.count(day) ? phasesOfNight[day] : std::vector<int>{};
    const bool described = day == 19;
    ASSERT_EQ(lines.size(), expected.size() + (described ? 1 : 0));
    EXPECT_EQ(s->texts[day - 1] != nullptr, !lines.empty()) << "a text control only for a day with events";
    for (size_t i = 0; i < expected.size(); i++) {
      const bool found =
          std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return NamesPhase(l, expected[i]); });
      EXPECT_TRUE(found) << lines[0];
    }
    if (described) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), kLongTitle), lines.end()) << "02:00 on the 20th: the 19th";
    }
    EXPECT_TRUE(s->bars[day - 1]);
  }
  EXPECT_EQ(s->dayControls, 31);
  EXPECT_EQ(s->bars[31 - 1] ? 1 : 0, 1);

  // The Moon of each date at local 24:00 against PyEphem: illuminated fraction and the bright
  // limb on the waxing or waning side; and the icon of a full and of a new Moon.
  for (const CalendarMoonReference& ref : kPyEphemCalendarMoon) {
    AstroTime t;
    CalendarDayTime(&s->set->site, 1, ref.day, 2026, &t);
    double i = 0, p = 0;
    ASSERT_TRUE(ComputeCalendarMoon(&t, &s->set->site, &i, &p));
    EXPECT_NEAR((1 + std::cos(i)) / 2, ref.fraction, 0.005) << ref.day;
    EXPECT_EQ(std::fmod(p + 4 * kPi, 2 * kPi) >= kPi, ref.waxing == 1) << ref.day << " bright limb west " << p;
  }
  auto litPixels = [&](int day) {
    AstroTime t;
    CalendarDayTime(&s->set->site, 1, day, 2026, &t);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawMoonPhaseIcon(dc, &t, &s->set->site, 20, 20, 15);
    int lit = 0, dark = 0;
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 40; x++) {
        const COLORREF c = GetPixel(dc, x, y);
        lit += c == RGB(240, 240, 240);
        dark += c == RGB(0, 0, 0);
      }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return std::make_pair(lit, dark);
  };
  std::pair<int, int> full, fresh, quarter;
  shell.RunOnUi([&] {
    full = litPixels(2);
    fresh = litPixels(18);
    quarter = litPixels(25);
  });
  EXPECT_GT(full.first, 600) << "a disc of radius 15 nearly all lit";
  EXPECT_LT(fresh.first, 15) << "hardly a lit part 9 hours after new";
  EXPECT_GT(fresh.second, 600);
  EXPECT_GT(quarter.first, 200);
  EXPECT_GT(quarter.second, 200);

  shell.RunOnUi(
      [] { kvtest::SaveWindowPicture(EventCalendarWindow(), (ExeFolder() + "\\event_calendar.bmp").c_str()); });

  // The telescope (its tube is RGB(0, 0, 160)) stands in exactly the cells whose night meets the
  // rule on the times the cell's NightBar was given; January has good and bad nights.
  int good = 0, bad = 0;
  shell.RunOnUi([&] {
    HDC dc = GetDC(calendar);
    const int h = static_cast<int>(std::floor(0.15 * s->cellHeight + 0.5));
    for (int d = 0; d < 31; d++) {
      const int cell = s->weekday + d, column = cell % 7, row = cell / 7;
      const int right = s->gridLeft + static_cast<int>(std::floor((column + 1) * s->cellWidth + 0.5));
      const int top = s->gridTop + static_cast<int>(std::floor(row * s->cellHeight + 0.5));
      const int x0 = right - static_cast<int>(std::floor(2.5 * h + 0.5)) - 1 - (h - 2), y0 = top + h + 1;
      int tube = 0;
      for (int y = y0; y < y0 + h - 2; y++)
        for (int x = x0; x < x0 + h - 2; x++) tube += GetPixel(dc, x, y) == RGB(0, 0, 160);
      const int rule = IsGoodCalendarNight(&s->times[d], &s->options);
      EXPECT_EQ(tube > 0, rule == 1) << "January " << d + 1;
      (rule ? good : bad)++;
    }
    ReleaseDC(calendar, dc);
  });
  EXPECT_GT(good, 5);
  EXPECT_GT(bad, 5);

  // Reopening from the tool bar keeps the month; a double click on a day opens the planner.
  OpenFromToolbar();
  EXPECT_EQ(EventCalendarWindow(), calendar);
  EXPECT_EQ(s->month.month, 1);
  EXPECT_EQ(s->month.year, 2026);
  const int jan19 = 4 + 18;  // Thursday the 1st
  SendMessageA(calendar, WM_LBUTTONDBLCLK, 0, CellPoint(jan19 % 7, jan19 / 7));
  EXPECT_EQ(PlannerNight(), std::make_tuple(19, 1, 2026));
  shell.RunOnUi([] { CloseNightlyEventsPlanner(); });

  // August 2026 (31 days from a Saturday): 6 week rows, the 31st in the sixth; blank cells select
  // and open nothing.
  ShowMonth(shell, 8, 2026);
  RECT client;
  GetClientRect(calendar, &client);
  const double gridHeight = client.bottom - 4 - 28;
  EXPECT_NEAR(s->cellHeight, gridHeight / 6.25, 1e-9);
  SendMessageA(calendar, WM_LBUTTONUP, 0, CellPoint(1, 5));
  EXPECT_EQ(s->selectedDay, 30);
  for (const auto& blank : {std::make_pair(0, 0), std::make_pair(5, 0), std::make_pair(2, 5), std::make_pair(6, 5)}) {
    SendMessageA(calendar, WM_LBUTTONUP, 0, CellPoint(blank.first, blank.second));
    SendMessageA(calendar, WM_LBUTTONDBLCLK, 0, CellPoint(blank.first, blank.second));
    EXPECT_EQ(s->selectedDay, 30) << blank.first << "," << blank.second;
  }
  SendMessageA(calendar, WM_LBUTTONUP, 0, MAKELPARAM(s->gridLeft + 10, s->gridTop - 3));  // the weekday band
  EXPECT_EQ(s->selectedDay, 30);
  EXPECT_FALSE(NightlyPlannerWindow());
  // A click on a day's NightBar selects the day.
  const int aug3 = 6 + 2;
  POINT inBar = {3, 2};
  shell.RunOnUi([&] { SendMessageA(s->bars[2], WM_LBUTTONUP, 0, MAKELPARAM(inBar.x, inBar.y)); });
  EXPECT_EQ(s->selectedDay, 2);
  EXPECT_EQ(s->selectedColumn, aug3 % 7);
  EXPECT_EQ(s->selectedRow, aug3 / 7);

  // February 2026 (28 days from a Sunday): 4 week rows in a grid of 5; the fifth row is blank.
  ShowMonth(shell, 2, 2026);
  EXPECT_NEAR(s->cellHeight, gridHeight / 5.25, 1e-9);
  EXPECT_EQ(s->selectedDay, -1) << "a new month starts without a selection";
  SendMessageA(calendar, WM_LBUTTONUP, 0, CellPoint(0, 4));
  EXPECT_EQ(s->selectedDay, -1);
  SendMessageA(calendar, WM_LBUTTONUP, 0, CellPoint(6, 3));
  EXPECT_EQ(s->selectedDay, 27);

  // The up-down arrow past December goes to January of the next year, and back.
  ShowMonth(shell, 12, 2026);
  auto step = [&](int delta) {
    NMUPDOWN n = {};
    n.hdr = {GetDlgItem(s->leftPanel, kCalUpDown), static_cast<UINT_PTR>(kCalUpDown), static_cast<UINT>(UDN_DELTAPOS)};
    n.iDelta = delta;
    SendMessageA(s->leftPanel, WM_NOTIFY, kCalUpDown, reinterpret_cast<LPARAM>(&n));
  };
  step(-1);
  EXPECT_EQ(s->month.month, 1);
  EXPECT_EQ(s->month.year, 2027);
  EXPECT_EQ(Text(s->leftPanel, kCalMonthLink), "January");
  EXPECT_EQ(Text(s->leftPanel, kCalYearLink), "2027");
  step(1);
  EXPECT_EQ(s->month.month, 12);
  EXPECT_EQ(s->month.year, 2026);
  // The month menu's items.
  SendMessageA(s->leftPanel, WM_COMMAND, kCalFirstMonthItem + 2, 0);
  EXPECT_EQ(s->month.month, 3);
  EXPECT_EQ(Text(s->leftPanel, kCalMonthLink), "March");

  // Options: after 23:00 only, Cancel keeps the rule, OK stores it; closing writes key 40 with the
  // placement, which the next opening takes.
  PostMessageA(s->rightPanel, WM_COMMAND, kCalOptions, 0);
  HWND options = WaitForDialog("Event Calendar Options");
  ASSERT_TRUE(options);
  HelpContexts().clear();
  shellSeams.winHelp = NoteHelpContexts;
  Command(s->rightPanel, kCalHelp);
  Command(options, kCalHelp);
  EXPECT_EQ(HelpContexts(), (std::vector<ULONG_PTR>{18200, 18270}));
  EXPECT_EQ(Text(options, kCalDarkHours), "1.0");
  EXPECT_EQ(IsDlgButtonChecked(options, kCalBeforeOn), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(options, kCalAfterTime)));
  Check(options, kCalBeforeOn, false);
  Check(options, kCalAfterOn, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(options, kCalAfterTime)));
  SetDlgItemTextA(options, kCalAfterTime, "23:00");
  Command(options, IDOK);
  EXPECT_TRUE(WaitGone(options));
  EXPECT_EQ(s->options.afterOn, 1);
  EXPECT_EQ(s->options.beforeOn, 0);
  EXPECT_DOUBLE_EQ(s->options.afterHour, 23.0);
  PostMessageA(s->rightPanel, WM_COMMAND, kCalOptions, 0);
  options = WaitForDialog("Event Calendar Options");
  ASSERT_TRUE(options);
  Check(options, kCalRuleOn, false);
  Command(options, IDCANCEL);
  EXPECT_TRUE(WaitGone(options));
  EXPECT_EQ(s->options.ruleOn, 1);

  shell.RunOnUi([&] { MoveWindow(calendar, 40, 30, 900, 700, TRUE); });
  shell.RunOnUi([] { CloseEventCalendar(); });
  EXPECT_EQ(EventCalendarWindow(), nullptr);
  CalendarOptions stored = {};
  ASSERT_TRUE(ReadSettingsBlob(&stored, sizeof stored, kCalendarOptionsKey));
  EXPECT_EQ(stored.afterOn, 1);
  EXPECT_EQ(stored.width, 900);
  EXPECT_EQ(stored.height, 700);
  OpenFromToolbar();
  ASSERT_TRUE(EventCalendarWindow());
  RECT placed;
  GetWindowRect(EventCalendarWindow(), &placed);
  EXPECT_EQ(placed.right - placed.left, 900);
  EXPECT_EQ(EventCalendar()->options.afterOn, 1);
  shell.RunOnUi([] { CloseEventCalendar(); });
}

}  // namespace

namespace {

// The month printed on a metafile page of 3300 x 2550 units (landscape letter at 300 dpi with
// margins of 100 units); its texts, and the page saved as a picture beside the test program.
std::vector<DrawnText> PrintPage(RunningShell& shell, const CalendarPrintSettings& settings, const char* picture) {
  std::vector<DrawnText> texts;
  shell.RunOnUi([&] {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PageLayout layout = {};
    layout.pageWidth = 3300;
    layout.pageHeight = 2550;
    layout.left = layout.x = 100;
    layout.right = 3200;
    layout.top = layout.y = 100;
    layout.bottom = 2450;
    PrintEventCalendar(dc, &layout, &settings);
    HENHMETAFILE page = CloseEnhMetaFile(dc);
    texts = DrawnTexts(page);
    if (picture) {
      HDC screen = GetDC(nullptr);
      HDC mem = CreateCompatibleDC(screen);
      BITMAPINFO bi = {};
      bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1100, -850, 1, 24, BI_RGB};
      void* bits = nullptr;
      HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      HGDIOBJ old = SelectObject(mem, dib);
      RECT all = {0, 0, 1100, 850};
      FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      PlayEnhMetaFile(mem, page, &all);
      GdiFlush();
      BITMAPINFOHEADER header = bi.bmiHeader;
      header.biHeight = 850;
      std::vector<unsigned char> rows(((1100 * 3 + 3) & ~3) * 850);
      GetDIBits(mem, dib, 0, 850, rows.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
      kvtest::WriteBmpFile((ExeFolder() + "\\" + picture).c_str(), header, rows.data());
      SelectObject(mem, old);
      DeleteObject(dib);
      DeleteDC(mem);
      ReleaseDC(nullptr, screen);
    }
    DeleteEnhMetaFile(page);
  });
  return texts;
}

const DrawnText* Find(const std::vector<DrawnText>& texts, const std::string& text) {
  for (const DrawnText& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}

// The day numbers printed, in order.
std::vector<int> DayNumbers(const std::vector<DrawnText>& texts) {
  std::vector<int> days;
  for (const DrawnText& t : texts)
    if (!t.text.empty() && t.text.find_first_not_of("0123456789") == std::string::npos)
      days.push_back(std::atoi(t.text.c_str()));
  return days;
}

// Each day's NightBar shows the night that begins on that day's evening, not the next one: its
// darkness strip is the one of the midnight after 22:00 local on the day itself.
TEST_F(EventCalendarTest, DaysShowTheirOwnEveningsNight) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ASSERT_TRUE(OpenOnJanuary(shell));
  const EventCalendarState* s = EventCalendar();
  shell.RunOnUi([s] {
    const ObserverSite* site = &s->set->site;
    for (int d = 0; d < 31; d++) {
      int32_t n = 0;
      const uint8_t* shown = GetNightBarDarkness(s->bars[d], &n);
      ASSERT_TRUE(shown && n > 1) << "January " << d + 1;
      AstroTime midnight = {};
      SetTimeFromDate(&midnight, site, 1, d + 1, 2026, 22.0, kHoursAreLocal);
      midnight.julianDay += 2.0 / 24;
      JulianDayToTime(site, &midnight);
      ComputeDynamicalTime(&midnight, 0.0);
      ComputeSiderealTime(site, &midnight);
      std::vector<uint8_t> own(n);
      FillNightDarknessStrip(site, &midnight, own.data(), n);
      EXPECT_EQ(std::vector<uint8_t>(shown, shown + n), own) << "January " << d + 1;
    }
  });
}

#include "event_calendar_page.inc"

TEST_F(EventCalendarTest, PrintedMonth) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ASSERT_TRUE(OpenOnJanuary(shell));
  EventCalendarState* s = EventCalendar();

  // Without key 62 the dialog offers NightBars in "Ariel" 10 on a landscape page, and keeps them.
  PostMessageA(s->rightPanel, WM_COMMAND, kCalPrint, 0);
  HWND dialog = WaitForDialog("Print Calendar");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCalPrintNightBars), BST_CHECKED);
  EXPECT_NE(Text(dialog, PageSetupFontLine).find("Ariel"), std::string::npos) << Text(dialog, PageSetupFontLine);
  HelpContexts().clear();
  shellSeams.winHelp = NoteHelpContexts;
  Command(dialog, kCalHelp);
  EXPECT_EQ(HelpContexts(), (std::vector<ULONG_PTR>{18510}));
  Command(dialog, IDCANCEL);
  EXPECT_TRUE(WaitGone(dialog));
  CalendarPrintSettings settings = {};
  ASSERT_TRUE(ReadSettingsBlob(&settings, sizeof settings, kCalendarPrintKey));
  EXPECT_STREQ(settings.font.lfFaceName, "Ariel");
  EXPECT_EQ(settings.font.lfHeight, 10);
  EXPECT_EQ(settings.font.lfPitchAndFamily, 32);
  EXPECT_EQ(settings.landscape, 1);
  EXPECT_EQ(settings.nightBars, 1);

  // January 2026 (5 week rows): its 31 days once each, the title, the weekday band.
  const std::vector<DrawnText> withBars = PrintPage(shell, settings, "event_calendar_page.bmp");
  std::vector<int> expectedDays(31);
  for (int d = 0; d < 31; d++) expectedDays[d] = d + 1;
  EXPECT_EQ(DayNumbers(withBars), expectedDays);
  EXPECT_TRUE(Find(withBars, "January 2026"));
  for (const char* day : {"Su", "M", "T", "W", "Th", "F", "Sa"}) EXPECT_TRUE(Find(withBars, day)) << day;
  const DrawnText* one = Find(withBars, "1");
  const DrawnText* eight = Find(withBars, "8");
  ASSERT_TRUE(one && eight);
  const int pitch = eight->y - one->y;
  EXPECT_EQ(eight->x, one->x) << "the same column a week later";

  // With the NightBar switch off the numbers move up to round(5 o) below the cell's top.
  settings.nightBars = 0;
  const std::vector<DrawnText> plain = PrintPage(shell, settings, "event_calendar_page_plain.bmp");
  const double o = 3100 / 1024.0;
  const int m = static_cast<int>(std::floor(0.12 * pitch + 0.5)), up = m - static_cast<int>(std::floor(5 * o + 0.5));
  ASSERT_TRUE(Find(plain, "1"));
  EXPECT_EQ(Find(plain, "1")->y, one->y - up);

  // The long title wraps at blanks, each line continuing at the bullet's indent.
  std::vector<const DrawnText*> words;  // the title's words, printed one after another
  const int titleWords = static_cast<int>(std::count(kLongTitle, kLongTitle + std::strlen(kLongTitle), ' ')) + 1;
  for (size_t i = 0; i < plain.size(); i++)
    if (plain[i].text == "Observing" && i + titleWords <= plain.size())
      for (int k = 0; k < titleWords; k++) words.push_back(&plain[i + k]);
  std::string joined;
  std::vector<int> lineStarts;
  int lastY = -1;
  for (const DrawnText* w : words) {
    joined += (joined.empty() ? "" : " ") + w->text;
    if (w->y != lastY) lineStarts.push_back(w->x);
    lastY = w->y;
  }
  EXPECT_EQ(joined, kLongTitle);
  ASSERT_GE(lineStarts.size(), 3u) << "a long title on several lines";
  for (int x : lineStarts) EXPECT_EQ(x, lineStarts[0]) << "the bullet's indent";

  // A committed reference of this page: every text and where it stands.
  std::string actual;
  for (const DrawnText& t : plain) actual += t.text + "|" + std::to_string(t.x) + "|" + std::to_string(t.y) + "\n";
  if (FILE* f = std::fopen((ExeFolder() + "\\event_calendar_page.txt").c_str(), "w")) {
    std::fputs(actual.c_str(), f);
    std::fclose(f);
  }
  EXPECT_EQ(actual, kCalendarPageReference) << "written to event_calendar_page.txt beside the test program";

  // August 2026 needs 6 week rows: the height below the title is divided by 6.2, not 5.2.
  ShowMonth(shell, 8, 2026);
  const std::vector<DrawnText> august = PrintPage(shell, settings, nullptr);
  ASSERT_TRUE(Find(august, "1") && Find(august, "8"));
  const int augustPitch = Find(august, "8")->y - Find(august, "1")->y;
  EXPECT_NEAR(augustPitch * 6.2, pitch * 5.2, 6.2);
  // February 2026: 28 days; nothing is printed for the days of the next month.
  ShowMonth(shell, 2, 2026);
  const std::vector<DrawnText> february = PrintPage(shell, settings, nullptr);
  std::vector<int> februaryDays(28);
  for (int d = 0; d < 28; d++) februaryDays[d] = d + 1;
  EXPECT_EQ(DayNumbers(february), februaryDays);
  shell.RunOnUi([] { CloseEventCalendar(); });
}

// "Print Calendar" printing to the print-to-file printer: the file holds one page, titled as the
// job.
class CalendarPrinterTest : public EventCalendarTest {
 protected:
  static void SetUpTestSuite() { printer_ = InstallTestPrinter(); }
  static void TearDownTestSuite() { RemoveTestPrinter(); }
  static bool printer_;
};
bool CalendarPrinterTest::printer_ = false;

TEST_F(CalendarPrinterTest, PrintsTheMonthThroughTheDialog) {
  ASSERT_TRUE(printer_) << "the print-to-file printer could not be installed";
  const std::string output = dir_.File("calendar.ps");
  PrintJobsToFile(output);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ASSERT_TRUE(OpenOnJanuary(shell));
  PostMessageA(EventCalendar()->rightPanel, WM_COMMAND, kCalPrint, 0);
  HWND dialog = WaitForDialog("Print Calendar");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Text(dialog, PageSetupPrinterLine), std::string(kTestPrinterName) + " (landscape)");
  PostCommand(dialog, IDOK);
  ASSERT_TRUE(WaitGone(dialog));
  SendMessageA(shell.window, WM_NULL, 0, 0);
  ExpectOnePrintedPage(output, "Calendar");
  shell.RunOnUi([] { CloseEventCalendar(); });
}

}  // namespace
