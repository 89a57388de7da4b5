// Texts that the tab dialogs show: the evening header, local date and time, the observer's name
// and the limits of the list time window; and the stretching of a control to the dialog width.
#include "shell/tool_helpers.h"

#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"

namespace {

// Gives "" when MonthName returns null, so the month field is printed empty.
const char* MonthText(int month) {
  const char* name = MonthName(month);
  return name ? name : "";
}

}  // namespace

void FormatEveningDate(const ObserverSite* site, const AstroTime* time, char* out, size_t size) {
  AstroTime evening = *time;
  // Going back half a day before converting makes any instant of one night give the same date. Two
  // examples: 21h on the 13th becomes 09h on the 13th, and 03h on the 14th becomes 15h on the
  // 13th; both print the 13th.
  evening.julianDay -= 0.5;
  JulianDayToTime(site, &evening);
  // %3.3s keeps only the first three letters of the month name, e.g. "December" prints as "Dec".
  std::snprintf(out, size, "Evening of %d %3.3s %d", evening.year, MonthText(evening.month), evening.day);
}

void FormatLocalDateTime(const ObserverSite* site, const AstroTime* time, char* out, size_t size) {
  AstroTime local = *time;
  JulianDayToTime(site, &local);
  char clock[32];
  FormatHourMin(clock, local.localHours);
  std::snprintf(out, size, "%d %s %d %s", local.year, MonthText(local.month), local.day, clock);
}

void ShowEveningHeader(HWND dialog) {
  if (appState->currentTab == TabRealTime) return;
  const ObserverSite* site = GetToolSite(0);
  char text[160];
  FormatEveningDate(site, &appState->listsTime, text, sizeof text);
  char zone[64] = "";
  // The zone label is added only when FormatTimeZoneName succeeds and gives non-empty text. It is
  // written after the existing text, limited to the room left in the buffer.
  if (FormatTimeZoneName(site, &appState->listsTime, zone) && zone[0]) {
    const size_t n = std::strlen(text);
    std::snprintf(text + n, sizeof text - n, " %s", zone);
  }
  SetDlgItemTextA(dialog, kEveningHeaderId, text);
}

void ShowObserverName(HWND dialog, int id, const ObserverProfile* observer) {
  SetDlgItemTextA(dialog, id, observer ? observer->name : "");
}

void SetListHourLimit(double hours, int which) {
  int id;
  if (which == 1) {
    appState->listStartHour = hours;
    id = kListStartHourId;
  } else if (which == 2) {
    appState->listEndHour = hours;
    id = kListEndHourId;
  } else {
    return;
  }
  char text[32];
  // Only the shown clock wraps; the stored limit keeps hours past 24. For example, 26.5 is saved
  // as 26.5 but shown as 2.5.
  FormatClockTime(text, hours > 24.0 ? hours - 24.0 : hours);
  SetDlgItemTextA(appState->tabDialog, id, text);
}

void StretchControlToWidth(HWND dialog, int id, int width) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT r;
  GetWindowRect(control, &r);
  // Treats the RECT as two POINTs and maps them from screen to dialog client coordinates, so left
  // and top are dialog positions.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  // Leaves a right margin equal to the left one, e.g. left 8 in a 400-wide dialog gives a width of
  // 384.
  MoveWindow(control, r.left, r.top, width - 2 * r.left, r.bottom - r.top, TRUE);
  InvalidateRect(control, nullptr, TRUE);
}
