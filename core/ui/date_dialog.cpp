// date_dialog.cpp: "Local Date/Time" (DateDlg): an instant shown as local date and time, universal
// time and Julian day, with a month calendar, the quick-entry edit and buttons for today, tomorrow,
// yesterday, now and the Sun's set, rise and astronomical-twilight limits.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "astro/resource_strings.h"
#include "astro/time_text.h"
#include "catalog/sun_moon_times.h"
#include "ui/date_picker_state.h"
#include "ui/date_pickers.h"
#include "ui/window_messages.h"

namespace {

constexpr int kDateHelpTopic = 16012;

// The fields that can be clicked, their quick-entry marks and their status-bar hints.
struct DateField {
  int id;
  QuickEditField mark;
  int hint;
};
constexpr DateField kFields[] = {
    {kDateYearField, QuickEditField::kYear, 9400},
    {kDateMonthField, QuickEditField::kMonth, 9401},
    {kDateDayField, QuickEditField::kDay, 9402},
    {kDateLocalTimeField, QuickEditField::kLocalTime, 9403},
    {kDateUniversalTimeField, QuickEditField::kUniversalTime, 9404},
    {kDateJulianDayField, QuickEditField::kJulianDay, 9405},
};

void SetHours(HWND dialog, int id, double hours) {
  char text[kTimeTextSize];
  SetDlgItemTextA(dialog, id, FormatClockTimeSeconds(text, hours < 0.0 ? hours + 24.0 : hours));
}

// Today's date at the site at local `hours` (0 for Today, 24 for Tomorrow, -24 for Yesterday).
void SetToday(DatePickerState* s, double hours) {
  AstroTime now;
  SetPickerTimeToNow(s, &now);
  SetLocalHoursOfDate(s, &s->time, now.month, now.day, now.year, hours);
}

// Sunset, Sunrise, TW Begin, TW End: the event of the night that begins this evening, on today's
// date (an hour before noon belongs to the next morning). A Sun that never sets or never rises
// gives the hours 0 and -1, which become 24 and 23.
void SetToSunEvent(DatePickerState* s, int button) {
  AstroTime evening;
  SetPickerTimeToNow(s, &evening);
  SetLocalHoursOfDate(s, &evening, evening.month, evening.day, evening.year, 23.0);
  ComputeDynamicalTime(&evening, 0.0);
  ComputeSiderealTime(&s->site, &evening);
  SunMoonTimes times;
  ComputeSunMoonTimes(&s->site, &evening, &times);
  double hours = times.sunSet;
  if (button == kDateSunrise) hours = times.sunRise;
  if (button == kDateTwilightBegin) hours = times.darkEnd;
  if (button == kDateTwilightEnd) hours = times.darkStart;
  if (hours < 12.0) hours += 24.0;
  SetLocalHoursOfDate(s, &s->time, evening.month, evening.day, evening.year, hours);
}

void OnInit(HWND dialog, DatePickerState* s) {
  s->dialog = dialog;
  SubclassQuickEdit(s, kDateQuickEdit);
  HWND status = GetDlgItem(dialog, kDateStatusBar);
  int parts[1] = {-1};
  SendMessageA(status, SB_SETPARTS, 1, (LPARAM)parts);
  SendMessageA(status, SB_SETTEXTA, 0, (LPARAM) "");
  ShowDateFields(s);
}

void OnFieldClick(HWND dialog, const DateField& field) {
  char text[64];
  GetDlgItemTextA(dialog, field.id, text, sizeof text);
  HWND edit = GetDlgItem(dialog, kDateQuickEdit);
  SetWindowTextA(edit, text);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  quickEditField = field.mark;
}

void ShowHint(HWND dialog, int hint) {
  SendDlgItemMessageA(dialog, kDateStatusBar, SB_SETTEXTA, 0, (LPARAM)(hint ? GetResString(hint) : ""));
}

INT_PTR OnCommand(HWND dialog, DatePickerState* s, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  for (const DateField& f : kFields) {
    if (f.id != id) continue;
    if (HIWORD(wParam) == NotifyHoverEnter) ShowHint(dialog, f.hint);
    if (HIWORD(wParam) == NotifyHoverLeave) ShowHint(dialog, 0);
    if (HIWORD(wParam) == 0) OnFieldClick(dialog, f);
    return TRUE;
  }
  switch (id) {
    case kDateCalendar: {
      const auto* picked = reinterpret_cast<const AstroTime*>(lParam);
      if (!picked) return TRUE;
      SetLocalHoursOfDate(s, &s->time, picked->month, picked->day, picked->year, CarriedLocalHours(s->time));
      break;
    }
    case kDateToday: SetToday(s, 0.0); break;
    case kDateTomorrow: SetToday(s, 24.0); break;
    case kDateYesterday: SetToday(s, -24.0); break;
    case kDateNow: SetPickerTimeToNow(s, &s->time); break;
    case kDateSunset:
    case kDateSunrise:
    case kDateTwilightBegin:
    case kDateTwilightEnd: SetToSunEvent(s, id); break;
    case IDOK: EndDialog(dialog, 1); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kPickerHelp: OpenPickerHelp(dialog, kDateHelpTopic); return TRUE;
    default: return FALSE;
  }
  ShowDateFields(s);
  return TRUE;
}

}  // namespace

void ShowDateFields(DatePickerState* s) {
  HWND dialog = s->dialog;
  const AstroTime& t = s->time;
  char text[32];
  std::snprintf(text, sizeof text, "%d", t.year);
  SetDlgItemTextA(dialog, kDateYearField, text);
  const char* month = MonthName(t.month);
  SetDlgItemTextA(dialog, kDateMonthField, month ? month : "");
  std::snprintf(text, sizeof text, "%d", t.day);
  SetDlgItemTextA(dialog, kDateDayField, text);
  SetHours(dialog, kDateLocalTimeField, t.localHours);
  SetHours(dialog, kDateUniversalTimeField, t.utHours);
  std::snprintf(text, sizeof text, "%15.5lf", t.julianDay);
  SetDlgItemTextA(dialog, kDateJulianDayField, text);
  SendDlgItemMessageA(dialog, kDateCalendar, MsgCalDateSetDate, 0, (LPARAM)&s->time);
}

INT_PTR CALLBACK DateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DatePickerState* s = openDatePicker;
  if (!s) return FALSE;
  switch (message) {
    case WM_INITDIALOG: OnInit(dialog, s); return TRUE;
    case WM_COMMAND: return OnCommand(dialog, s, wParam, lParam);
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_HELP: return HandlePickerHelpKey(dialog, reinterpret_cast<const HELPINFO*>(lParam));
  }
  return FALSE;
}
