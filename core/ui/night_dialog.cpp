// night_dialog.cpp: "Date of Local Evening" (NightDlg): the date of an observing night, picked on a
// month calendar, with Tonight, Tomorrow and Last Night, or typed in the quick-entry edit.
#include "catalog/sun_moon_times.h"
#include "ui/date_picker_state.h"
#include "ui/date_pickers.h"
#include "ui/window_messages.h"

namespace {

constexpr int kNightHelpTopic = 16011;

// Tonight is the evening of today's date once the Sun has risen on it; before sunrise the night in
// progress is the one that began yesterday. `days` moves on from there (Tomorrow 1, Last Night -1).
void SetEvening(DatePickerState* s, int days) {
  AstroTime& t = s->time;
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&s->site, &t);
  SunMoonTimes times;
  ComputeSunMoonTimes(&s->site, &t, &times);
  AstroTime now;
  SetPickerTimeToNow(s, &now);
  const double hours = (now.localHours >= times.sunRise ? 0.0 : -24.0) + 24.0 * days;
  SetLocalHoursOfDate(s, &t, now.month, now.day, now.year, hours);
}

}  // namespace

void ShowNightCalendar(DatePickerState* s) {
  SendDlgItemMessageA(s->dialog, kNightCalendar, MsgCalDateSetDate, 0, (LPARAM)&s->time);
}

INT_PTR CALLBACK NightDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DatePickerState* s = openDatePicker;
  if (!s) return FALSE;
  if (INT_PTR brush = HandleFaceColours(s, message, wParam)) return brush;
  switch (message) {
    case WM_INITDIALOG:
      s->dialog = dialog;
      SubclassQuickEdit(s, kNightQuickEdit);
      ShowNightCalendar(s);
      s->faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      return TRUE;
    case MsgCalDateDoubleClick: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kNightCalendar: {
          const auto* picked = reinterpret_cast<const AstroTime*>(lParam);
          if (!picked) return TRUE;
          SetLocalHoursOfDate(s, &s->time, picked->month, picked->day, picked->year, 0.0);
          ShowNightCalendar(s);
          return TRUE;
        }
        case kNightTonight: SetEvening(s, 0); break;
        case kNightTomorrow: SetEvening(s, 1); break;
        case kNightLastNight: SetEvening(s, -1); break;
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kPickerHelp: OpenPickerHelp(dialog, kNightHelpTopic); return TRUE;
        default: return FALSE;
      }
      ShowNightCalendar(s);
      return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_HELP: return HandlePickerHelpKey(dialog, reinterpret_cast<const HELPINFO*>(lParam));
  }
  return FALSE;
}
