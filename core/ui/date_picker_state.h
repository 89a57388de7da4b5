// date_picker_state.h (inside core/ui): what the three date and time pickers share: the state of
// the open picker, the quick-entry edit and its field mark, the clock, the help and the dialogs'
// face brush.
#pragma once
#include <windows.h>

#include "astro/observer_site.h"
#include "astro/time_scales.h"

struct DatePickerState {
  WNDPROC previousEditProc;  // the quick-entry edit's own procedure while it is subclassed
  HWND dialog;
  AstroTime time;     // the working instant (date and night pickers)
  double timeOfDay;   // the working local time of day in hours (time picker)
  ObserverSite site;  // the caller's site or the neutral one
  HINSTANCE instance;
  int eveningMode;        // 1 while the night picker is open
  HBRUSH faceBrush;       // button-face brush of the night and time pickers
  int swallowReturnChar;  // the quick edit consumed a Return: drop the character it makes
};

// Which value the quick-entry edit is being used for (set by clicking a field of the date picker).
enum class QuickEditField { kNone, kYear, kMonth, kDay, kLocalTime, kUniversalTime, kJulianDay };

// The open picker's state (null when none is open) and the field mark.
extern DatePickerState* openDatePicker;
extern QuickEditField quickEditField;

INT_PTR CALLBACK DateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NightDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LocalTimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The PC clock's present instant at the picker's site.
void SetPickerTimeToNow(DatePickerState* s, AstroTime* t);
// Subclasses the quick-entry edit `id` of the open dialog.
void SubclassQuickEdit(DatePickerState* s, int id);
// Shows the working instant after an accepted quick entry: the date picker's fields, or the
// night picker's calendar. Defined by each of the two dialogs.
void ShowDateFields(DatePickerState* s);
void ShowNightCalendar(DatePickerState* s);
// The instant's local hours to carry over to another date: to the whole second, since the clock
// fields of a completed instant are nudged up a little (carried over pick after pick, the nudges
// would add up to a time that drifts).
double CarriedLocalHours(const AstroTime& t);
// Sets the instant to local `hours` of its own date at the site and completes the clock fields.
void SetLocalHoursOfDate(DatePickerState* s, AstroTime* t, int month, int day, int year, double hours);
// Help: the pickers' topics, F1 on a control (WM_HELP) and the button-face colours of a dialog
// (WM_CTLCOLOR...). Each returns non-zero when it handled the message.
void OpenPickerHelp(HWND dialog, int topic);
INT_PTR HandlePickerHelpKey(HWND dialog, const HELPINFO* info);
INT_PTR HandleFaceColours(DatePickerState* s, UINT message, WPARAM wParam);
