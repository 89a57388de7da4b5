// event_calendar_panels.cpp: the Events Calendar's two panels ("CalLeftDlg": the month and year;
// "CalRightDlg": the site, Options, Print and Help) and the good-night options dialog.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "tools/event_calendar.h"
#include "ui/value_editor.h"
#include "ui/window_messages.h"

namespace {

// Runs the calendar's two side panels and its options dialog. The left panel changes the month
// through the up-down control, the month popup or the in-place year editor, and every route ends
// in SetCalendarMonth, which recomputes the month's time and asks the window to rebuild its days.
// The right panel shows the site name and opens printing, options and help. The options dialog
// edits the calendar's options in place and puts back a snapshot on Cancel; a rebuild follows only
// after OK.
constexpr ULONG_PTR kCalendarHelp = 18200;
constexpr ULONG_PTR kOptionsHelp = 18270;
// First of the six consecutive years the year editor offers as presets.
constexpr int kFirstYearPreset = 2001;

// The year the in-place editor writes to.
int32_t editedYear = 0;

// The month link is left empty when MonthName gives no name.
void ShowCalendarMonth(HWND panel, const EventCalendarState* s) {
  const char* name = MonthName(s->month.month);
  SetDlgItemTextA(panel, kCalMonthLink, name ? name : "");
  char year[16];
  std::snprintf(year, sizeof year, "%d", s->month.year);
  SetDlgItemTextA(panel, kCalYearLink, year);
}

// The popup's commands come back as WM_COMMAND ids from kCalFirstMonthItem on, handled in
// CalLeftDlgProc; the menu is destroyed once TrackPopupMenu returns.
void ShowMonthMenu(HWND panel) {
  HMENU menu = LoadMenuA(appInstance, "CalMonthPopMenu");
  if (!menu) return;
  POINT p;
  GetCursorPos(&p);
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, panel, nullptr);
  DestroyMenu(menu);
}

// The presets are rebuilt on each call; the year is limited to -4712 through 12000 and written
// into editedYear, which the MsgValueEdited case reads.
void EditYear(HWND panel, EventCalendarState* s) {
  static char presets[6][32];
  for (int i = 0; i < 6; i++) std::snprintf(presets[i], sizeof presets[i], "%d", kFirstYearPreset + i);
  editedYear = s->month.year;
  EditValueInPlace(panel, kCalYearLink, presets, 6, -4712, 12000, "%8d", ValueInteger, &editedYear);
}

INT_PTR CALLBACK CalLeftDlgProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  EventCalendarState* s = EventCalendar();
  HWND window = EventCalendarWindow();
  // Without calendar state every message is refused, WM_INITDIALOG included.
  if (!s) return FALSE;
  switch (message) {
    case WM_INITDIALOG: ShowCalendarMonth(panel, s); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != kCalUpDown || header->code != UDN_DELTAPOS) return FALSE;
      const int step = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
      // A positive delta steps back one month and a negative one forward; the year goes to
      // SetCalendarMonth unchanged.
      if (step) SetCalendarMonth(window, s->month.month + (step > 0 ? -1 : 1), s->month.year);
      SetWindowLongPtrA(panel, DWLP_MSGRESULT, 1);  // the control keeps no position of its own
      return TRUE;
    }
    case MsgValueEdited: SetCalendarMonth(window, s->month.month, editedYear); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      int handled = 0;
      if (HandleValueMenu(panel, id, lParam, &handled)) {
        editedYear = kFirstYearPreset;
        SendMessageA(panel, MsgValueEdited, kCalYearLink, 0);
        return TRUE;
      }
      // A command HandleValueMenu reports as handled needs nothing more here.
      if (handled) return TRUE;
      if (id == kCalMonthLink) {
        ShowMonthMenu(panel);
      } else if (id == kCalYearLink) {
        EditYear(panel, s);
      } else if (id >= kCalFirstMonthItem && id < kCalFirstMonthItem + 12) {
        SetCalendarMonth(window, id - kCalFirstMonthItem + 1, s->month.year);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    // Returning FALSE lets the dialog's default destroy handling run as well.
    case WM_DESTROY: CloseValueEditor(); return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK CalRightDlgProc(HWND panel, UINT message, WPARAM wParam, LPARAM) {
  EventCalendarState* s = EventCalendar();
  HWND window = EventCalendarWindow();
  if (!s) return FALSE;
  if (message == WM_INITDIALOG) {
    SetDlgItemTextA(panel, kCalSiteName, s->set->site.name);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kCalPrint: RunCalendarPrintDialog(window); return TRUE;
    case kCalOptions:
      // RunCalendarOptions is true only after OK, so a cancelled dialog leaves the days as they
      // were built.
      if (RunCalendarOptions(window, s)) RebuildCalendarDays(window);
      return TRUE;
    case kCalHelp: shellSeams.winHelp(panel, helpFilePath, HELP_CONTEXT, kCalendarHelp); return TRUE;
  }
  return FALSE;
}

// Each time field is enabled only while the rule and its own check box are both on; the other
// controls follow the rule alone.
void EnableCalendarOptions(HWND dialog, const CalendarOptions* o) {
  EnableWindow(GetDlgItem(dialog, kCalBeforeOn), o->ruleOn);
  EnableWindow(GetDlgItem(dialog, kCalAfterOn), o->ruleOn);
  EnableWindow(GetDlgItem(dialog, kCalDarkHours), o->ruleOn);
  EnableWindow(GetDlgItem(dialog, kCalBeforeTime), o->ruleOn && o->beforeOn);
  EnableWindow(GetDlgItem(dialog, kCalAfterTime), o->ruleOn && o->afterOn);
}

// Lives on RunCalendarOptions's stack for the modal dialog's whole life; its address is kept in
// DWLP_USER, and saved holds the options as they were when the dialog opened.
struct OptionsDialog {
  EventCalendarState* state;
  CalendarOptions saved;
};

// The buffer starts empty, so a field that cannot be read is parsed as an empty string against the
// site.
double ReadTime(HWND dialog, int id, const ObserverSite* site) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return ParseTimeOfDay(text, site);
}

// Messages arriving before WM_INITDIALOG find no pointer in DWLP_USER and are refused.
INT_PTR CALLBACK CalOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<OptionsDialog*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    CalendarOptions& o = d->state->options;
    d->saved = o;
    CheckDlgButton(dialog, kCalRuleOn, o.ruleOn ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kCalBeforeOn, o.beforeOn ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kCalAfterOn, o.afterOn ? BST_CHECKED : BST_UNCHECKED);
    char text[64];
    std::snprintf(text, sizeof text, "%.1lf", o.darkHours);
    SetDlgItemTextA(dialog, kCalDarkHours, text);
    SetDlgItemTextA(dialog, kCalBeforeTime, FormatClockTime(text, o.beforeHour));
    SetDlgItemTextA(dialog, kCalAfterTime, FormatClockTime(text, o.afterHour));
    EnableCalendarOptions(dialog, &o);
    return TRUE;
  }
  auto* d = reinterpret_cast<OptionsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!d || message != WM_COMMAND) return FALSE;
  CalendarOptions& o = d->state->options;
  const ObserverSite* site = &d->state->set->site;
  switch (LOWORD(wParam)) {
    case kCalRuleOn:
    case kCalBeforeOn:
    case kCalAfterOn:
      // All three boxes are re-read whichever was clicked, and written straight into the
      // calendar's options.
      o.ruleOn = IsDlgButtonChecked(dialog, kCalRuleOn) == BST_CHECKED;
      o.beforeOn = IsDlgButtonChecked(dialog, kCalBeforeOn) == BST_CHECKED;
      o.afterOn = IsDlgButtonChecked(dialog, kCalAfterOn) == BST_CHECKED;
      EnableCalendarOptions(dialog, &o);
      return TRUE;
    case IDOK: {
      char text[64] = "";
      GetDlgItemTextA(dialog, kCalDarkHours, text, sizeof text);
      o.darkHours = ParseSexagesimal(text);
      o.beforeHour = ReadTime(dialog, kCalBeforeTime, site);
      o.afterHour = ReadTime(dialog, kCalAfterTime, site);
      EndDialog(dialog, 1);
      return TRUE;
    }
    case IDCANCEL:
      // Undoes the check box changes already written into the options.
      o = d->saved;
      EndDialog(dialog, 0);
      return TRUE;
    case kCalHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kOptionsHelp); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Each panel is created only while its slot is empty, but the right panel is moved on every call
// to sit one pixel in from the client's right edge: client width 800 and panel width 200 put it at
// x 599.
void CreateCalendarPanels(HWND window, EventCalendarState* s) {
  if (!s->leftPanel) s->leftPanel = CreateDialogParamA(appInstance, "CalLeftDlg", window, CalLeftDlgProc, 0);
  if (!s->rightPanel) s->rightPanel = CreateDialogParamA(appInstance, "CalRightDlg", window, CalRightDlgProc, 0);
  if (s->rightPanel) {
    RECT client, panel;
    GetClientRect(window, &client);
    GetWindowRect(s->rightPanel, &panel);
    SetWindowPos(s->rightPanel, nullptr, client.right - (panel.right - panel.left) - 1, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(s->rightPanel, SW_SHOW);
  }
  if (s->leftPanel) ShowWindow(s->leftPanel, SW_SHOW);
}

void SetCalendarMonth(HWND window, int32_t month, int32_t year) {
  EventCalendarState* s = EventCalendar();
  if (!s) return;
  const ObserverSite* site = &s->set->site;
  // Day 1 at local hour 0.0, then the date fields, dynamical and sidereal time are rebuilt in the
  // same order as CalendarDayTime.
  SetTimeFromDate(&s->month, site, month, 1, year, 0.0, kHoursAreLocal);
  JulianDayToTime(site, &s->month);
  ComputeDynamicalTime(&s->month, 0.0);
  ComputeSiderealTime(site, &s->month);
  s->selectedDay = -1;  // a day of the old month would name another date, or none
  if (s->leftPanel) ShowCalendarMonth(s->leftPanel, s);
  RebuildCalendarDays(window);
}

// Returns 1 only when the dialog ended with OK.
int RunCalendarOptions(HWND owner, EventCalendarState* state) {
  OptionsDialog d = {state, {}};
  return DialogBoxParamA(appInstance, "CalOptionsDlg", owner, CalOptionsDlgProc, reinterpret_cast<LPARAM>(&d)) == 1;
}
