// The three date and time pickers, run modal as the program runs them: a timer started before each
// picker drives the open dialog by messages (typed characters and Return to the edits, clicks on
// the fields, the calendar and the buttons) and reads its controls back, with the clock fixed
// behind uiSeams. The Sun's events and the Julian days of a month of local dates are checked
// against PyEphem and ERFA (date_picker_reference.inc, made by make_date_picker_reference.py);
// the Sun's tests need the built series folder (KV_SS_DIR) and are skipped without it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "astro/series_files.h"
#include "astro/time_scales.h"
#include "support/window_pictures.h"
#include "ui/date_picker_state.h"
#include "ui/date_pickers.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"
#include "ui_test_seams.h"

namespace {

// A reference case: a site, a date, and that date's four Sun events as UT Julian days.
struct SunRow {
  double latitude, eastLongitude, zone;
  int year, month, day;
  double sunset, sunrise, twilightBegin, twilightEnd;  // Julian days (UT)
};
// A day of March 2026 and the Julian day expected for 21:30 local time on it.
struct MonthRow {
  int day;
  double julianDay;
};
// The expected Julian days for the polar-day sunset and the polar-night sunrise at the 80° site.
struct PolarRow {
  double polarDayMidnight, polarNight23h;
};
#define KV_SUN_ROWS
const SunRow kSunRows[] = {
#include "date_picker_reference.inc"
};
#undef KV_SUN_ROWS
#define KV_MONTH_ROWS
const MonthRow kMonthRows[] = {
#include "date_picker_reference.inc"
};
#undef KV_MONTH_ROWS
#define KV_POLAR_ROWS
const PolarRow kPolar[] = {
#include "date_picker_reference.inc"
};
#undef KV_POLAR_ROWS

// The degree-to-radian factor, and one minute and one second expressed in days, used as the
// tolerances on Julian days.
constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr double kOneMinute = 1.0 / 1440.0;
constexpr double kOneSecond = 1.0 / 86400.0;

// The UT instant that FixedClock hands the pickers through uiSeams.universalTime. SetClock zeroes
// every other field, seconds included.
SYSTEMTIME clockNow;
void FixedClock(SYSTEMTIME* out) { *out = clockNow; }
void SetClock(int year, int month, int day, int hour, int minute) {
  clockNow = {};
  clockNow.wYear = (WORD)year;
  clockNow.wMonth = (WORD)month;
  clockNow.wDay = (WORD)day;
  clockNow.wHour = (WORD)hour;
  clockNow.wMinute = (WORD)minute;
}

// One call on the help seam, kept so that the order of help commands can be checked.
struct HelpCall {
  UINT command;
  ULONG_PTR data;
};
std::vector<HelpCall> helpCalls;
// Records the command and its data instead of opening help, and reports success.
BOOL NoteHelp(HWND, UINT command, ULONG_PTR data) {
  helpCalls.push_back({command, data});
  return TRUE;
}

// The east longitude is negated and turned to radians, because InitObserverSite takes the opposite
// sign convention. zone is in hours, so -7 means local time is UT minus 7 hours.
ObserverSite Site(double latitude, double eastLongitude, double zone) {
  ObserverSite s = {};
  InitObserverSite(&s, -eastLongitude * kDeg, latitude * kDeg, 0.0, 6.5, zone, "test");
  return s;
}

// Sets the instant from a local date and time at the site, then recomputes the time's fields from
// its Julian day.
AstroTime LocalTime(const ObserverSite& site, int year, int month, int day, double hours) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, year, hours, kHoursAreLocal);
  JulianDayToTime(&site, &t);
  return t;
}

// The body the timer runs inside the open dialog's modal loop.
std::function<void(HWND)> script;
// This runs once inside the picker's modal loop. The timer is killed first, and the script is
// moved out before it runs, so it cannot run twice. An ASSERT failure inside body returns early,
// which is why the dialog is ended afterwards if it is still visible. Otherwise the picker would
// block the test.
void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto body = std::move(script);
  script = nullptr;
  HWND dialog = openDatePicker ? openDatePicker->dialog : nullptr;
  // openDatePicker is the picker that is now open. Without it there is no dialog to drive.
  ASSERT_TRUE(dialog);
  body(dialog);
  // A script that failed part-way still ends the dialog (an ended dialog is hidden at once).
  if (openDatePicker && IsWindowVisible(dialog)) EndDialog(dialog, 0);
}

// The 1 ms thread timer has no window, so it only fires once pick() has entered its modal message
// loop. RunPicker returns whatever the picker returns when the script ends it.
template <class Pick>
int RunPicker(Pick pick, std::function<void(HWND)> body) {
  script = std::move(body);
  SetTimer(nullptr, 0, 1, RunScript);
  return pick();
}

// Reads at most 127 characters of a control's text.
std::string Text(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A modal dialog shows itself only once its loop first goes idle: show and draw it now.
void Snapshot(HWND dialog, const char* file) {
  // SW_SHOWNORMAL and a synchronous redraw make the screenshot show the painted dialog rather than
  // an unshown window.
  ShowWindow(dialog, SW_SHOWNORMAL);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kvtest::SaveScreenshot(dialog, file);
}

// Sends the BN_CLICKED command straight to the dialog, the same command a button click on control
// id would send.
void Press(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Characters typed into the edit, then Return.
void Type(HWND dialog, int id, const char* text) {
  // The Return goes both as WM_KEYDOWN and as WM_CHAR, the way a real keystroke arrives, so
  // whichever of the two the edit acts on is sent.
  HWND edit = GetDlgItem(dialog, id);
  for (const char* p = text; *p; p++) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*p, 1);
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  SendMessageA(edit, WM_CHAR, VK_RETURN, 1);
}

// A press and release at (1,1), inside the field's client area.
void ClickField(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

// A click on day `day` of the month the calendar shows (the month of `shown`).
void ClickCalendarDay(HWND dialog, int id, const AstroTime& shown, int day) {
  HWND calendar = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(calendar, &r);
  // The calendar is 7 columns by 8 rows: a title row, a weekday row and six week rows.
  const int cw = r.right / 7, ch = r.bottom / 8;
  // The slot counts cells from the first week row's first column. It is the column of the 1st plus
  // day - 1.
  const int slot = WeekdayOfJulianDay(CalendarToJulianDay(shown.month, 1, shown.year, 0.0)) + day - 1;
  // The week rows start at row 2. For a month whose 1st is in column 6, day 31 is slot 36: column
  // 1, row 2 + 5 = 7, the sixth week row.
  const LPARAM at = MAKELPARAM(slot % 7 * cw + cw / 2, (2 + slot / 7) * ch + ch / 2);
  SendMessageA(calendar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(calendar, WM_LBUTTONUP, 0, at);
}

class DatePickersTest : public ::testing::Test {
 protected:
  // ICC_BAR_CLASSES provides the status bar that the date picker uses. The series loads only when
  // KV_SS_DIR is set, is not empty and names a folder that loads. A slash is added to the folder
  // name.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterHyperTextClass(GetModuleHandleA(nullptr));
    RegisterCalDateClass(GetModuleHandleA(nullptr));
    const char* dir = std::getenv("KV_SS_DIR");
    seriesLoaded_ = dir && *dir && LoadEphemerisData((std::string(dir) + "/").c_str());
  }
  // The series data is freed once, after every test of the suite.
  static void TearDownTestSuite() { FreeEphemerisData(); }
  // Every test sees the fixed clock and the help recorder, and starts with an empty help record.
  void SetUp() override {
    uiSeams.universalTime = FixedClock;
    uiSeams.help = NoteHelp;
    helpCalls.clear();
  }
  // GTEST_SKIP in a helper only returns from the helper, so each caller must also check
  // IsSkipped() and return.
  void RequireSeries() {
    if (!seriesLoaded_) GTEST_SKIP() << "KV_SS_DIR does not name a built series folder";
  }
  // Both helpers open their picker with no owner window.
  static int PickDate(const ObserverSite* site, AstroTime* t) {
    return PickDateTime(nullptr, GetModuleHandleA(nullptr), site, t);
  }
  static int PickEvening(const ObserverSite* site, AstroTime* t) {
    return PickNight(nullptr, GetModuleHandleA(nullptr), site, t);
  }
  uitest::ScopedUiSeams seams_;
  // Shared by every test of the suite and set once in SetUpTestSuite.
  static inline bool seriesLoaded_ = false;
};

}  // namespace

// Field entries of the quick-entry edit: BC years, month prefixes, a day past the month's end.
TEST_F(DatePickersTest, QuickEntryOfYearMonthAndDay) {
  // At zone -7, 21:30 local on the 10th is 04:30 UT on the 11th.
  const ObserverSite site = Site(40.0, -105.0, -7.0);
  AstroTime t = LocalTime(site, 2026, 9, 10, 21.5);
  const int result = RunPicker(
      [&] { return PickDate(&site, &t); },
      [&](HWND dialog) {
        EXPECT_EQ(Text(dialog, kDateYearField), "2026");
        EXPECT_EQ(Text(dialog, kDateMonthField), "September");
        EXPECT_EQ(Text(dialog, kDateLocalTimeField), "21:30:00");
        EXPECT_EQ(Text(dialog, kDateUniversalTimeField), "04:30:00") << "UT past midnight shows within the day";
        ClickField(dialog, kDateYearField);
        // A click on a field copies its text into the quick edit and gives the edit the focus. The
        // test empties the edit before typing.
        EXPECT_EQ(Text(dialog, kDateQuickEdit), "2026") << "the field's text is copied for editing";
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kDateQuickEdit));
        SetDlgItemTextA(dialog, kDateQuickEdit, "");
        // "5 BC" is year -4 and "1 bc" is year 0: 1 BC counts as 0, 2 BC as -1, and so on.
        Type(dialog, kDateQuickEdit, "5 BC");
        EXPECT_EQ(Text(dialog, kDateYearField), "-4");
        EXPECT_EQ(Text(dialog, kDateQuickEdit), "") << "an accepted entry empties the edit";
        ClickField(dialog, kDateYearField);
        SetDlgItemTextA(dialog, kDateQuickEdit, "");
        Type(dialog, kDateQuickEdit, "1 bc");
        EXPECT_EQ(Text(dialog, kDateYearField), "0");
        // "Ju" takes June, the first month that matches; "*" gives January. "Xyz" leaves December,
        // the month that "dec" set just before it.
        for (auto [typed, month] :
             {std::pair{"Ju", "June"}, {"Jul", "July"}, {"*", "January"}, {"dec", "December"}, {"Xyz", "December"}}) {
          ClickField(dialog, kDateMonthField);
          SetDlgItemTextA(dialog, kDateQuickEdit, "");
          Type(dialog, kDateQuickEdit, typed);
          EXPECT_EQ(Text(dialog, kDateMonthField), month) << typed;
        }
        ClickField(dialog, kDateYearField);
        SetDlgItemTextA(dialog, kDateQuickEdit, "");
        Type(dialog, kDateQuickEdit, "2026");
        ClickField(dialog, kDateMonthField);
        SetDlgItemTextA(dialog, kDateQuickEdit, "");
        Type(dialog, kDateQuickEdit, "Nov");
        ClickField(dialog, kDateDayField);
        SetDlgItemTextA(dialog, kDateQuickEdit, "");
        // Day 31 of November is shown as typed, but the instant rolls on to December 1, as the
        // Julian day field below shows.
        Type(dialog, kDateQuickEdit, "31");
        EXPECT_EQ(Text(dialog, kDateDayField), "31") << "the day is shown as typed";
        EXPECT_EQ(Text(dialog, kDateMonthField), "November");
        // 2026 December 1, 21:30 local at zone -7: 04:30 UT on the 2nd (ERFA: dtf2d 2026-12-02 04:30).
        EXPECT_EQ(Text(dialog, kDateJulianDayField), "  2461376.68750");
        // An unreadable number: a box, and nothing changes.
        ClickField(dialog, kDateDayField);
        SetDlgItemTextA(dialog, kDateQuickEdit, "");
        Type(dialog, kDateQuickEdit, "x");
        // The typed "x" is refused with one error box, recorded through the test seams.
        ASSERT_EQ(uitest::Boxes().size(), 1u);
        EXPECT_EQ(uitest::Boxes()[0].text, "Unable to read value");
        EXPECT_EQ(uitest::Boxes()[0].caption, "Kelvaron Message");
        EXPECT_EQ(uitest::Boxes()[0].type, (UINT)MB_ICONERROR);
        EXPECT_EQ(Text(dialog, kDateDayField), "31");
        Press(dialog, IDOK);
      });
  // OK hands back the day as typed, 31, together with the Julian day of December 1.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(t.day, 31);
  EXPECT_NEAR(t.julianDay, 2461376.6875, 1e-9);
}

TEST_F(DatePickersTest, TimeEntriesJulianDayAndFreeText) {
  const ObserverSite site = Site(40.0, -105.0, -7.0);
  AstroTime t = LocalTime(site, 2026, 9, 10, 12.0);
  const AstroTime given = t;
  RunPicker([&] { return PickDate(&site, &t); },
            [&](HWND dialog) {
              ClickField(dialog, kDateLocalTimeField);
              SetDlgItemTextA(dialog, kDateQuickEdit, "");
              // 10:30 pm is 22:30 local, which is 05:30 UT on the next day at zone -7.
              Type(dialog, kDateQuickEdit, "10:30pm");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "22:30:00");
              EXPECT_EQ(Text(dialog, kDateUniversalTimeField), "05:30:00");
              // UT 02:00 on the local date shown would fall on the evening before: it is taken on the next
              // UT date, the evening of the date shown (19:00 local on the 10th).
              ClickField(dialog, kDateUniversalTimeField);
              SetDlgItemTextA(dialog, kDateQuickEdit, "02:00");
              // The text is already in the edit, so an empty Type sends only Return.
              Type(dialog, kDateQuickEdit, "");
              EXPECT_EQ(Text(dialog, kDateDayField), "10");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "19:00:00");
              ClickField(dialog, kDateJulianDayField);
              SetDlgItemTextA(dialog, kDateQuickEdit, "");
              // 2451545.0 is 2000 January 1 at 12:00 UT. Adding 0.25 gives 18:00 UT, which is
              // 11:00 local at zone -7.
              Type(dialog, kDateQuickEdit, "2451545.25");
              EXPECT_EQ(Text(dialog, kDateYearField), "2000");
              EXPECT_EQ(Text(dialog, kDateDayField), "1");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "11:00:00");
              // An accepted entry clears the field mark: the next text is a free date text.
              Type(dialog, kDateQuickEdit, "2004 Jan 5 22:30");
              EXPECT_EQ(Text(dialog, kDateDayField), "5");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "22:30:00");
              Type(dialog, kDateQuickEdit, "no date here");
              EXPECT_TRUE(uitest::Boxes().empty()) << "an unreadable free text is ignored without a box";
              // A field clicked but never entered: forgotten when the next picker opens.
              ClickField(dialog, kDateYearField);
              Press(dialog, IDCANCEL);
            });
  // The bytes are compared, so every field must be untouched after Cancel, not only the date.
  EXPECT_EQ(std::memcmp(&t, &given, sizeof t), 0) << "Cancel leaves the caller's instant";
  AstroTime night = LocalTime(site, 2026, 9, 10, 21.0);
  RunPicker([&] { return PickEvening(&site, &night); },
            [&](HWND dialog) {
              // Read as a free date, this is 5 March. The night picker then hands back the
              // midnight that ends that evening, 00:00 on the 6th.
              Type(dialog, kNightQuickEdit, "2026 3 5");  // a year entry would refuse this text
              Press(dialog, IDOK);
            });
  EXPECT_EQ(night.month, 3);
  EXPECT_EQ(night.day, 6);
  EXPECT_NEAR(night.localHours, 0.0, 1e-4);
}

TEST_F(DatePickersTest, ButtonsHintsHelpAndOneDialogAtATime) {
  const ObserverSite site = Site(40.0, -105.0, -7.0);
  // 03:20 UT on the 16th is 20:20 local on the 15th at zone -7.
  SetClock(2026, 6, 16, 3, 20);  // 20:20 local on the 15th
  AstroTime t = LocalTime(site, 2020, 1, 1, 0.0);
  RunPicker([&] { return PickDate(&site, &t); },
            [&](HWND dialog) {
              Press(dialog, kDateNow);
              EXPECT_EQ(Text(dialog, kDateDayField), "15");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "20:20:00");
              // Tomorrow gives 00:00 on the 16th. Yesterday then gives the 14th, so both count
              // from today's date by the clock, not from the day shown.
              Press(dialog, kDateTomorrow);
              EXPECT_EQ(Text(dialog, kDateDayField), "16");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "00:00:00");
              Press(dialog, kDateYesterday);
              EXPECT_EQ(Text(dialog, kDateDayField), "14");
              Press(dialog, kDateToday);
              EXPECT_EQ(Text(dialog, kDateDayField), "15");
              // The calendar's day keeps the local time.
              Press(dialog, kDateNow);
              // The calendar is clicked on the month of the instant that Now set.
              AstroTime shown = openDatePicker->time;
              ClickCalendarDay(dialog, kDateCalendar, shown, 3);
              EXPECT_EQ(Text(dialog, kDateDayField), "3");
              EXPECT_EQ(Text(dialog, kDateLocalTimeField), "20:20:00");
              // Hints while the pointer is over a field.
              HWND status = GetDlgItem(dialog, kDateStatusBar);
              char text[64] = "";
              HWND year = GetDlgItem(dialog, kDateYearField);
              SendMessageA(year, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
              SendMessageA(status, SB_GETTEXTA, 0, (LPARAM)text);
              EXPECT_STREQ(text, "Year--click to change");
              // (-5,-5) lies outside the field, so the hint is cleared.
              SendMessageA(year, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
              SendMessageA(status, SB_GETTEXTA, 0, (LPARAM)text);
              EXPECT_STREQ(text, "");
              SendMessageA(GetDlgItem(dialog, kDateJulianDayField), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
              SendMessageA(status, SB_GETTEXTA, 0, (LPARAM)text);
              EXPECT_STREQ(text, "Julian Day Number--click to change");
              SendMessageA(GetDlgItem(dialog, kDateJulianDayField), WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
              // Help, and F1 on a control.
              Press(dialog, kPickerHelp);
              HELPINFO info = {sizeof info, HELPINFO_WINDOW, kDateSunset, GetDlgItem(dialog, kDateSunset), 0, {0, 0}};
              SendMessageA(dialog, WM_HELP, 0, (LPARAM)&info);
              info.iCtrlId = -1;
              SendMessageA(dialog, WM_HELP, 0, (LPARAM)&info);
              // No second picker while this one is open.
              AstroTime other = t;
              double hours = 21.0;
              // While one picker is open another refuses with 0 and leaves its argument as it was.
              EXPECT_EQ(PickNight(dialog, GetModuleHandleA(nullptr), &site, &other), 0);
              EXPECT_EQ(PickLocalTime(dialog, GetModuleHandleA(nullptr), &site, &hours), 0);
              EXPECT_EQ(hours, 21.0);
              Snapshot(dialog, "date_dialog.bmp");
              Press(dialog, IDOK);
            });
  EXPECT_EQ(t.day, 3);
  EXPECT_EQ(t.month, 6);
  // These are the three calls made by the help button and the two WM_HELP messages above.
  ASSERT_EQ(helpCalls.size(), 3u);
  EXPECT_EQ(helpCalls[0].command, (UINT)HELP_CONTEXT);
  EXPECT_EQ(helpCalls[0].data, 16012u);
  EXPECT_EQ(helpCalls[1].command, (UINT)HELP_CONTEXTPOPUP);
  EXPECT_EQ(helpCalls[1].data, 10090u);
  EXPECT_EQ(helpCalls[2].command, (UINT)HELP_CONTENTS);
}

// PickNight: 01:30 on the 5th belongs to the evening of the 4th; the result is the midnight that
// ends the chosen evening. Tonight before sunrise is yesterday's evening.
TEST_F(DatePickersTest, NightOpensOnTheEveningAndReturnsItsMidnight) {
  // 01:30 on the 5th opens on the evening of the 4th. OK hands back 00:00 local on the 5th, which
  // is 07:00 UT.
  const ObserverSite site = Site(40.0, -105.0, -7.0);
  AstroTime t = LocalTime(site, 2026, 6, 5, 1.5);
  int result = RunPicker([&] { return PickEvening(&site, &t); },
                         [&](HWND dialog) {
                           HWND calendar = GetDlgItem(dialog, kNightCalendar);
                           EXPECT_EQ(openDatePicker->time.day, 4);
                           char text[32] = "";
                           // Child 202 of the calendar shows the month's name.
                           GetWindowTextA(GetDlgItem(calendar, 202), text, sizeof text);
                           EXPECT_STREQ(text, "June");
                           Snapshot(dialog, "night_dialog.bmp");
                           // The 4th is the chosen day: its cell is drawn reversed.
                           const kvtest::ClientPicture p = kvtest::PrintClient(calendar);
                           const int cw = p.width / 7, ch = p.height / 8;
                           // Plus 3 is the 4th's slot. More than half of its cell in window-text
                           // colour means the cell is drawn reversed.
                           const int slot = WeekdayOfJulianDay(CalendarToJulianDay(6, 1, 2026, 0.0)) + 3;
                           EXPECT_GT(p.Count(GetSysColor(COLOR_WINDOWTEXT), slot % 7 * cw, (2 + slot / 7) * ch,
                                             (slot % 7 + 1) * cw, (3 + slot / 7) * ch),
                                     cw * ch / 2);
                           Press(dialog, IDOK);
                         });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(t.day, 5);
  EXPECT_NEAR(t.localHours, 0.0, 1e-4);
  EXPECT_NEAR(t.julianDay, 2461196.791667, 1e-6);  // 2026 June 5 07:00 UT (ERFA dtf2d)

  // A day picked on the calendar, then a double click on it ends the dialog.
  result = RunPicker([&] { return PickEvening(&site, &t); },
                     [&](HWND dialog) {
                       ClickCalendarDay(dialog, kNightCalendar, openDatePicker->time, 20);
                       EXPECT_EQ(openDatePicker->time.day, 20);
                       EXPECT_NEAR(openDatePicker->time.localHours, 0.0, 1e-4);
                       // The double click ends the dialog with OK, so the picked evening of the
                       // 20th comes back as midnight on the 21st.
                       SendMessageA(GetDlgItem(dialog, kNightCalendar), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
                     });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(t.day, 21);
  EXPECT_NEAR(t.localHours, 0.0, 1e-4);
}

TEST_F(DatePickersTest, TonightBeforeSunriseIsYesterdaysEvening) {
  RequireSeries();
  // The skip in RequireSeries only left the helper, so this return is what ends the test.
  if (IsSkipped()) return;
  const ObserverSite site = Site(40.0, -105.0, -7.0);
  AstroTime t = LocalTime(site, 2026, 6, 20, 23.0);
  struct Case {
    int hourUT, button, evening;
  } cases[] = {
      {9, kNightTonight, 15},    // 02:00 local on the 16th, before sunrise: the 15th
      {16, kNightTonight, 16},   // 09:00 local on the 16th, after sunrise
      {9, kNightTomorrow, 16},   //
      {9, kNightLastNight, 14},  //
  };
  // 09 UT is 02:00 local and 16 UT is 09:00 local on the 16th. Tomorrow and Last Night count from
  // the evening that Tonight gives at that hour, the 15th.
  for (const Case& c : cases) {
    SetClock(2026, 6, 16, c.hourUT, 0);
    AstroTime night = t;
    RunPicker([&] { return PickEvening(&site, &night); },
              [&](HWND dialog) {
                Press(dialog, c.button);
                EXPECT_EQ(openDatePicker->time.day, c.evening) << c.hourUT << " " << c.button;
                Press(dialog, IDOK);
              });
    // The picker hands back the midnight that ends the evening, the day after it.
    EXPECT_EQ(night.day, c.evening + 1);
  }
}

TEST_F(DatePickersTest, SunButtonsGiveTheSunsEventsOfTheEvening) {
  RequireSeries();
  if (IsSkipped()) return;
  for (const SunRow& r : kSunRows) {
    const ObserverSite site = Site(r.latitude, r.eastLongitude, r.zone);
    // Local noon is 12 - zone in UT, for example 19 at zone -7. The cast drops any fraction of the
    // zone.
    SetClock(r.year, r.month, r.day, (int)(12 - r.zone), 0);  // local noon
    // The starting date does not matter: each Sun button works from the clock's day.
    AstroTime t = LocalTime(site, 2000, 1, 1, 0.0);
    RunPicker([&] { return PickDate(&site, &t); },
              [&](HWND dialog) {
                const struct {
                  int button;
                  double expected;
                } events[] = {{kDateSunset, r.sunset},
                              {kDateSunrise, r.sunrise},
                              {kDateTwilightBegin, r.twilightBegin},
                              {kDateTwilightEnd, r.twilightEnd}};
                for (const auto& e : events) {
                  Press(dialog, e.button);
                  // Each event must be within one minute of the reference.
                  EXPECT_NEAR(openDatePicker->time.julianDay, e.expected, kOneMinute)
                      << r.latitude << " button " << e.button;
                }
                Press(dialog, IDCANCEL);
              });
  }
  // Where the Sun never sets, or never rises, that day: 24:00 and 23:00 local time.
  const ObserverSite polar = Site(80.0, 15.0, 1.0);
  const struct {
    int month, day, button;
    double expected;
  } cases[] = {{6, 21, kDateSunset, kPolar[0].polarDayMidnight}, {12, 21, kDateSunrise, kPolar[0].polarNight23h}};
  for (const auto& c : cases) {
    SetClock(2026, c.month, c.day, 11, 0);
    AstroTime t = LocalTime(polar, 2000, 1, 1, 0.0);
    RunPicker([&] { return PickDate(&polar, &t); },
              [&](HWND dialog) {
                Press(dialog, c.button);
                Press(dialog, IDOK);
              });
    // These events are exact local hours, so they are held to one second.
    EXPECT_NEAR(t.julianDay, c.expected, kOneSecond) << c.month;
  }
}

// Every evening of March 2026 at 21:30 local time, picked on the calendar, at zone -5 with the
// daylight-saving rule that starts on the 8th.
TEST_F(DatePickersTest, AMonthOfPickedDatesGivesErfasJulianDays) {
  ObserverSite site = Site(40.0, -75.0, -5.0);
  // The default rule is set and then switched on by rule, so March 8 changes the offset partway
  // through the month.
  SetDefaultDstRule(&site.dst);
  site.dst.mode = kDstByRule;
  AstroTime t = LocalTime(site, 2026, 2, 10, 9.0);
  RunPicker([&] { return PickDate(&site, &t); },
            [&](HWND dialog) {
              // A free text moves the picker to 21:30 on March 1 before the calendar clicks.
              Type(dialog, kDateQuickEdit, "2026 3 1 21:30");
              for (const MonthRow& row : kMonthRows) {
                ClickCalendarDay(dialog, kDateCalendar, openDatePicker->time, row.day);
                // The local time must stay 21:30 across the change of offset. The shown Julian day
                // is held to 1e-5, and the picker's own instant to one second.
                EXPECT_EQ(Text(dialog, kDateLocalTimeField), "21:30:00") << row.day;
                EXPECT_NEAR(std::stod(Text(dialog, kDateJulianDayField)), row.julianDay, 1e-5) << row.day;
                EXPECT_NEAR(openDatePicker->time.julianDay, row.julianDay, kOneSecond) << row.day;
              }
              Press(dialog, IDOK);
            });
  // The last row is March 31, so kMonthRows is taken to have 31 rows.
  EXPECT_EQ(t.day, 31);
  EXPECT_NEAR(t.julianDay, kMonthRows[30].julianDay, kOneSecond);
}

TEST_F(DatePickersTest, LocalTimeOnTheNightsAxis) {
  const ObserverSite site = Site(40.0, -105.0, -7.0);
  struct Case {
    const char* typed;
    int result;
    double hours;
  } cases[] = {{"06:00", 1, 30.0}, {"24:00", 1, 24.0}, {"21:15", 1, 21.25}, {"0", 1, 24.0},
               {"25:00", 0, 20.0}, {"-1", 0, 20.0},    {"late", 0, 20.0}};
  for (const Case& c : cases) {
    uitest::Boxes().clear();
    double hours = 20.0;
    const int result = RunPicker([&] { return PickLocalTime(nullptr, GetModuleHandleA(nullptr), &site, &hours); },
                                 [&](HWND dialog) {
                                   EXPECT_EQ(Text(dialog, kLocalTimeEdit), "20:00:00");
                                   SetDlgItemTextA(dialog, kLocalTimeEdit, c.typed);
                                   Press(dialog, IDOK);
                                   // A refused time shows a warning box and keeps the dialog open.
                                   // It is then cancelled, and hours keeps 20.
                                   if (!c.result) {
                                     EXPECT_TRUE(IsWindow(dialog)) << "a refused time keeps the dialog open";
                                     Press(dialog, IDCANCEL);
                                   }
                                 });
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_EQ(hours, c.hours) << c.typed;
    EXPECT_EQ(uitest::Boxes().size(), c.result ? 0u : 1u) << c.typed;
    if (!c.result && !uitest::Boxes().empty()) {
      EXPECT_EQ(uitest::Boxes()[0].text, "Error in Time: Please re-enter");
      EXPECT_EQ(uitest::Boxes()[0].type, (UINT)MB_ICONWARNING);
    }
  }
  // 04:45 UT on the 16th is 21:45 local on the 15th, so Current fills in 21:45:00 and OK returns
  // 21.75.
  SetClock(2026, 6, 16, 4, 45);  // 21:45 local on the 15th
  double hours = 20.0;
  RunPicker([&] { return PickLocalTime(nullptr, GetModuleHandleA(nullptr), &site, &hours); },
            [&](HWND dialog) {
              Press(dialog, kLocalTimeCurrent);
              EXPECT_EQ(Text(dialog, kLocalTimeEdit), "21:45:00");
              Snapshot(dialog, "local_time_dialog.bmp");
              Press(dialog, IDOK);
            });
  EXPECT_EQ(hours, 21.75);
}
