// date_pickers.cpp: the entry points of the three pickers, their shared state, and the quick-entry
// edit of the date and night pickers, which reads a typed year, month, day, time or Julian day
// (for the field clicked last) or a free date text.
#include "ui/date_pickers.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "ui/date_picker_state.h"
#include "ui/ui_seams.h"

DatePickerState* openDatePicker = nullptr;
QuickEditField quickEditField = QuickEditField::kNone;

namespace {

// Longest quick entry read; the parsers refuse longer texts anyway.
constexpr int kQuickTextSize = 80;

// Years and days the date record holds (its fields are 16 bits).
constexpr double kLargestDateField = 32000.0;

void UnreadableValue(HWND dialog) {
  uiSeams.messageBox(dialog, "Unable to read value", "Kelvaron Message", MB_ICONERROR);
}

// A whole number from the text (fraction dropped), or false.
bool ReadWhole(const char* text, double limit, int* out) {
  const double v = ParseSexagesimal(text);
  if (v == kNoAngleValue || std::fabs(v) > limit) return false;
  *out = (int)v;
  return true;
}

// The year typed: "n BC" (any case) is year 1 - n, else the number.
bool ReadYear(const char* text, int* year) {
  char copy[kQuickTextSize];
  lstrcpynA(copy, text, sizeof copy);
  for (char* p = copy; *p; p++) {
    if (std::toupper((unsigned char)p[0]) == 'B' && std::toupper((unsigned char)p[1]) == 'C') {
      *p = '\0';
      int n;
      if (!ReadWhole(copy, kLargestDateField, &n)) return false;
      *year = 1 - n;
      return true;
    }
  }
  return ReadWhole(copy, kLargestDateField, year);
}

// The first month whose name begins with the text, case ignored; '*' stands for January.
int MatchMonth(const char* text, int month) {
  if (text[0] == '*') return 1;
  for (int m = 1; m <= 12; m++) {
    const char* name = MonthName(m);
    size_t i = 0;
    while (text[i] && name[i] && std::toupper((unsigned char)text[i]) == std::toupper((unsigned char)name[i])) i++;
    if (!text[i]) return m;
  }
  return month;
}

// Reads an Enter in the quick edit into the working instant. 1 accepted, 0 not (a box has said
// why when a number could not be read).
int ReadQuickEntry(DatePickerState* s, const char* text) {
  AstroTime& t = s->time;
  const ObserverSite* site = &s->site;
  switch (quickEditField) {
    case QuickEditField::kYear:
    case QuickEditField::kMonth:
    case QuickEditField::kDay: {
      int month = t.month, day = t.day, year = t.year;
      bool read = true;
      if (quickEditField == QuickEditField::kYear) read = ReadYear(text, &year);
      if (quickEditField == QuickEditField::kMonth) month = MatchMonth(text, month);
      if (quickEditField == QuickEditField::kDay) read = ReadWhole(text, kLargestDateField, &day);
      if (!read) {
        UnreadableValue(s->dialog);
        return 0;
      }
      // The date fields keep what was typed (day 31 of a 30-day month shows as 31); the Julian
      // day follows from them.
      SetTimeFromDate(&t, site, month, day, year, CarriedLocalHours(t), kHoursAreLocal);
      return 1;
    }
    case QuickEditField::kLocalTime:
    case QuickEditField::kUniversalTime: {
      const double hours = ParseTimeOfDay(text, site);
      if (hours == kNoTimeValue) {
        UnreadableValue(s->dialog);
        return 0;
      }
      if (quickEditField == QuickEditField::kLocalTime) {
        SetTimeFromDate(&t, site, t.month, t.day, t.year, hours, kHoursAreLocal);
      } else {
        SetTimeFromDate(&t, site, t.month, t.day, t.year, hours, kHoursAreUT);
        // A UT hour that falls on the local date before the one shown belongs to the next UT date.
        if (t.localHours < -(site->zoneOffset + DaylightSavingOffset(site, &t, kDstGivenUT)))
          SetTimeFromDate(&t, site, t.month, t.day + 1, t.year, hours, kHoursAreUT);
      }
      JulianDayToTime(site, &t);
      return 1;
    }
    case QuickEditField::kJulianDay: {
      const double jd = ParseSexagesimal(text);
      if (jd == kNoAngleValue || !IsCalendarJulianDay(jd)) {
        UnreadableValue(s->dialog);
        return 0;
      }
      t.julianDay = jd;
      JulianDayToTime(site, &t);
      return 1;
    }
    case QuickEditField::kNone: {
      if (ParseDateTime(text, site, &t) != 1) return 0;
      JulianDayToTime(site, &t);
      return 1;
    }
  }
  return 0;
}

LRESULT CALLBACK QuickEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  DatePickerState* s = openDatePicker;
  if (!s) return DefWindowProcA(edit, message, wParam, lParam);
  if (message == WM_CHAR && wParam == VK_RETURN && s->swallowReturnChar) {
    s->swallowReturnChar = 0;
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    char text[kQuickTextSize];
    if (GetWindowTextA(edit, text, sizeof text) > 0 && ReadQuickEntry(s, text)) {
      if (s->eveningMode)
        ShowNightCalendar(s);
      else
        ShowDateFields(s);
      SetWindowTextA(edit, "");
      quickEditField = QuickEditField::kNone;
      SetFocus(GetDlgItem(s->dialog, IDOK));
      s->swallowReturnChar = 1;
      return 0;
    }
  }
  return CallWindowProcA(s->previousEditProc, edit, message, wParam, lParam);
}

// The site, or the neutral one: longitude, latitude, elevation and zone 0, magnitude 6.5.
void CopySite(const ObserverSite* site, ObserverSite* out) {
  if (site) {
    *out = *site;
    return;
  }
  std::memset(out, 0, sizeof *out);
  InitObserverSite(out, 0.0, 0.0, 0.0, 6.5, 0.0, "");
}

// A fresh state for one dialog, or null when a picker is open or memory is short.
DatePickerState* OpenState(HINSTANCE instance, const ObserverSite* site) {
  if (openDatePicker) return nullptr;
  auto* s = new (std::nothrow) DatePickerState{};
  if (!s) return nullptr;
  s->instance = instance;
  CopySite(site, &s->site);
  openDatePicker = s;
  // A field clicked in an earlier dialog and never entered must not steer this one's entries.
  quickEditField = QuickEditField::kNone;
  return s;
}

int RunDialog(HWND owner, DatePickerState* s, const char* name, DLGPROC proc) {
  const INT_PTR result = DialogBoxParamA(s->instance, name, owner, proc, (LPARAM)s);
  return result > 0 ? (int)result : 0;
}

void CloseState(DatePickerState* s) {
  if (s->faceBrush) DeleteObject(s->faceBrush);
  openDatePicker = nullptr;
  quickEditField = QuickEditField::kNone;
  delete s;
}

struct HelpTopic {
  int control, topic;
};
const HelpTopic kControlTopics[] = {
    {kNightTonight, 10000},       {kNightTomorrow, 10010},      {kNightLastNight, 10020},
    {kNightQuickEdit, 10025},     {kDateYearField, 9070},       {kDateMonthField, 9080},
    {kDateDayField, 9090},        {kDateLocalTimeField, 10030}, {kDateUniversalTimeField, 10040},
    {kDateJulianDayField, 10045}, {kDateQuickEdit, 10050},      {kDateToday, 10055},
    {kDateTomorrow, 10060},       {kDateYesterday, 10070},      {kDateNow, 10080},
    {kDateSunset, 10090},         {kDateTwilightEnd, 10100},    {kDateTwilightBegin, 10110},
    {kDateSunrise, 10120},
};

}  // namespace

void SetPickerTimeToNow(DatePickerState* s, AstroTime* t) {
  SYSTEMTIME now;
  uiSeams.universalTime(&now);
  SetTimeFromDate(t, &s->site, now.wMonth, now.wDay, now.wYear, now.wHour + now.wMinute / 60.0 + now.wSecond / 3600.0,
                  kHoursAreUT);
  JulianDayToTime(&s->site, t);
}

double CarriedLocalHours(const AstroTime& t) { return std::round(t.localHours * 3600.0) / 3600.0; }

void SetLocalHoursOfDate(DatePickerState* s, AstroTime* t, int month, int day, int year, double hours) {
  SetTimeFromDate(t, &s->site, month, day, year, hours, kHoursAreLocal);
  JulianDayToTime(&s->site, t);
}

void SubclassQuickEdit(DatePickerState* s, int id) {
  HWND edit = GetDlgItem(s->dialog, id);
  if (edit) s->previousEditProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)QuickEditProc);
}

void OpenPickerHelp(HWND dialog, int topic) { uiSeams.help(dialog, HELP_CONTEXT, topic); }

INT_PTR HandlePickerHelpKey(HWND dialog, const HELPINFO* info) {
  if (info && info->iContextType == HELPINFO_WINDOW) {
    for (const HelpTopic& h : kControlTopics) {
      if (h.control == info->iCtrlId) {
        uiSeams.help((HWND)info->hItemHandle, HELP_CONTEXTPOPUP, h.topic);
        return TRUE;
      }
    }
  }
  uiSeams.help(dialog, HELP_CONTENTS, 0);
  return TRUE;
}

INT_PTR HandleFaceColours(DatePickerState* s, UINT message, WPARAM wParam) {
  if (!s || !s->faceBrush) return 0;
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN) return 0;
  SetBkColor((HDC)wParam, GetSysColor(COLOR_BTNFACE));
  return (INT_PTR)s->faceBrush;
}

int PickDateTime(HWND owner, HINSTANCE instance, const ObserverSite* site, AstroTime* time) {
  if (!time) return 0;
  DatePickerState* s = OpenState(instance, site);
  if (!s) return 0;
  s->time = *time;
  const int result = RunDialog(owner, s, "DateDlg", DateDialogProc);
  if (result > 0) *time = s->time;
  CloseState(s);
  return result;
}

int PickNight(HWND owner, HINSTANCE instance, const ObserverSite* site, AstroTime* time) {
  if (!time) return 0;
  DatePickerState* s = OpenState(instance, site);
  if (!s) return 0;
  s->eveningMode = 1;
  s->time = *time;
  // A time after midnight belongs to the evening before.
  SetLocalHoursOfDate(s, &s->time, time->month, time->day, time->year, time->localHours - 12.0);
  const int result = RunDialog(owner, s, "NightDlg", NightDialogProc);
  if (result > 0) {
    *time = s->time;
    SetTimeFromDate(time, &s->site, time->month, time->day, time->year, 24.0, kHoursAreLocal);
    JulianDayToTime(&s->site, time);
  }
  CloseState(s);
  return result;
}

int PickLocalTime(HWND owner, HINSTANCE instance, const ObserverSite* site, double* hours) {
  if (!hours) return 0;
  DatePickerState* s = OpenState(instance, site);
  if (!s) return 0;
  s->timeOfDay = *hours;
  const int result = RunDialog(owner, s, "LocalTimeDlg", LocalTimeDialogProc);
  if (result > 0) *hours = s->timeOfDay;
  CloseState(s);
  return result;
}
