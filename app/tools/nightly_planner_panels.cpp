// nightly_planner_panels.cpp: the planner's two panels over the NightBar: the date on the left
// (month, day and year with their up-downs and click-to-change labels) and the site with Print,
// Copy and Help on the right.
#include <cstdio>

#include "astro/observer_site.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "tools/nightly_planner.h"
#include "ui/ui_seams.h"
#include "ui/value_editor.h"
#include "ui/window_messages.h"

namespace {

constexpr ULONG_PTR kHelpTopic = 18210;
// Presets offered by the in-place editors. Only the first preset of each is acted on, in
// WM_COMMAND below.
constexpr char kYearPresets[][32] = {"2001", "2002", "2003", "2004", "2005", "2006"};
constexpr char kDayPresets[][32] = {"Today"};

// The values the in-place editor writes.
int32_t g_editedYear = 0;
// Each editor writes into its global, which is seeded from the night when the editor opens;
// MsgValueEdited then applies it.
int32_t g_editedDay = 0;

// The choice comes back as WM_COMMAND 767 .. 778.
void ShowMonthMenu(HWND panel) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  // Month m gets command 767 + m - 1, so March is 769. The panel owns the menu, so LeftPanelProc's
  // WM_COMMAND maps the command back to a month.
  for (int m = 1; m <= 12; m++) AppendMenuA(menu, MF_STRING, kPlannerFirstMonthItem + m - 1, MonthName(m));
  POINT p;
  GetCursorPos(&p);
  uiSeams.trackPopupMenu(menu, TPM_LEFTALIGN, p.x, p.y, panel);
  DestroyMenu(menu);
}

// Makes the current date at the set's site the night.
void Today(NightlyPlannerState* s) {
  AstroTime now = {};
  SetTimeToNow(&s->set->site, &now);
  SetPlannerDate(s, now.month, now.day, now.year);
}

INT_PTR CALLBACK LeftPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  // Both panel procedures read the open planner's state on every message and do nothing while it
  // is closed.
  NightlyPlannerState* s = NightlyPlanner();
  if (!s) return FALSE;
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
      if (n->hdr.code != UDN_DELTAPOS || n->iDelta == 0) return FALSE;
      // A positive delta steps the date back and a negative one steps it forward; for example,
      // iDelta +1 on the day up-down turns day 15 into 14.
      const int step = n->iDelta > 0 ? -1 : 1;
      // Day steps keep the month and year and may give day 0 or 32, which SetPlannerDate carries
      // over. Month steps restart at day 1.
      if (n->hdr.idFrom == kPlannerDayUpDown)
        SetPlannerDate(s, s->night.month, s->night.day + step, s->night.year);
      else if (n->hdr.idFrom == kPlannerMonthUpDown)
        SetPlannerDate(s, s->night.month + step, 1, s->night.year);
      // Returning TRUE in DWLP_MSGRESULT blocks the up-down's own position change, since the date
      // is set here instead.
      SetWindowLongPtrA(panel, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_COMMAND: {
      int handled = 0;
      // HandleValueMenu reports in handled which control's preset menu produced the command.
      if (HandleValueMenu(panel, LOWORD(wParam), lParam, &handled)) {
        // The first preset: "2001" for the year, "Today" for the day.
        if (handled == kPlannerYear)
          SetPlannerDate(s, s->night.month, s->night.day, 2001);
        else if (handled == kPlannerDay)
          Today(s);
        return TRUE;
      }
      const int id = LOWORD(wParam);
      // Month menu commands: 767 is January, so id - 767 + 1 is the month, and the day restarts at
      // 1.
      if (id >= kPlannerFirstMonthItem && id < kPlannerFirstMonthItem + 12) {
        SetPlannerDate(s, id - kPlannerFirstMonthItem + 1, 1, s->night.year);
        return TRUE;
      }
      // Only notification code 0 (a click or a menu command) is handled past this point.
      if (HIWORD(wParam) != 0) return FALSE;
      switch (id) {
        case kPlannerMonth: ShowMonthMenu(panel); return TRUE;
        case kPlannerYear:
          g_editedYear = s->night.year;
          // The year editor offers six presets and accepts years from -4712 to 12000.
          EditValueInPlace(panel, kPlannerYear, kYearPresets, 6, -4712, 12000, "%8d", ValueInteger, &g_editedYear);
          return TRUE;
        case kPlannerDay:
          g_editedDay = s->night.day;
          // The day editor accepts 1 up to the number of days in the night's current month.
          EditValueInPlace(panel, kPlannerDay, kDayPresets, 1, 1, DaysInMonth(&s->night), "%4d", ValueInteger,
                           &g_editedDay);
          return TRUE;
      }
      return FALSE;
    }
    // The editor's message carries the edited control's id in wParam.
    case MsgValueEdited:
      if (wParam == kPlannerYear)
        SetPlannerDate(s, s->night.month, s->night.day, g_editedYear);
      else if (wParam == kPlannerDay)
        SetPlannerDate(s, s->night.month, g_editedDay, s->night.year);
      return TRUE;
    // Closes an editor left open when the panel is destroyed.
    case WM_DESTROY: CloseValueEditor(); return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK RightPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM) {
  NightlyPlannerState* s = NightlyPlanner();
  if (!s) return FALSE;
  if (message == WM_INITDIALOG) {
    SetDlgItemTextA(panel, kPlannerSite, s->set->site.name);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  // The planner window is the panel's parent and owns the print dialog, the copy and help.
  HWND window = GetParent(panel);
  switch (LOWORD(wParam)) {
    case kPlannerPrint: RunPlannerPrintDialog(s, window); return TRUE;
    case kPlannerCopy: CopyPlannerNight(s, window); return TRUE;
    case kPlannerHelp: shellSeams.winHelp(window, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
  }
  return FALSE;
}

// Gives 0 for a missing panel, so PlannerPanelsWidth still sums the panels that exist.
int WidthOf(HWND w) {
  RECT r = {};
  if (w) GetWindowRect(w, &r);
  return r.right - r.left;
}

}  // namespace

void PlacePlannerPanels(NightlyPlannerState* s, HWND window, int clientWidth) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  // Each panel is created only once. The date is shown as soon as the left panel exists, because
  // ShowPlannerDate does nothing without it.
  if (!s->leftPanel) {
    s->leftPanel = CreateDialogParamA(instance, "DailyLeftDlg", window, LeftPanelProc, 0);
    ShowPlannerDate(s);
  }
  if (!s->rightPanel) s->rightPanel = CreateDialogParamA(instance, "DailyRightDlg", window, RightPanelProc, 0);
  // Places the right edge one pixel inside the client width; with width 800 and a panel 200 wide,
  // x is 599.
  if (s->rightPanel)
    SetWindowPos(s->rightPanel, nullptr, clientWidth - WidthOf(s->rightPanel) - 1, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND panel : {s->leftPanel, s->rightPanel})
    if (panel) ShowWindow(panel, SW_SHOW);
}

void ShowPlannerDate(NightlyPlannerState* s) {
  if (!s->leftPanel) return;
  char text[16];
  const char* month = MonthName(s->night.month);
  SetDlgItemTextA(s->leftPanel, kPlannerMonth, month ? month : "");
  std::snprintf(text, sizeof text, "%d", s->night.year);
  SetDlgItemTextA(s->leftPanel, kPlannerYear, text);
  std::snprintf(text, sizeof text, "%2d", s->night.day);
  SetDlgItemTextA(s->leftPanel, kPlannerDay, text);
}

void SetPlannerDate(NightlyPlannerState* s, int32_t month, int32_t day, int32_t year) {
  const ObserverSite* site = &s->set->site;
  AstroTime t = {};
  // Sets the date at local hour 0 at the set's site, then completes the time's other scales before
  // it replaces the night.
  SetTimeFromDate(&t, site, month, day, year, 0.0, kHoursAreLocal);
  JulianDayToTime(site, &t);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(site, &t);
  s->night = t;
  ShowPlannerDate(s);
  // The layout runs only while the planner window exists.
  if (HWND window = NightlyPlannerWindow()) LayOutPlanner(s, window);
}

int PlannerPanelsWidth(const NightlyPlannerState* s) { return WidthOf(s->leftPanel) + WidthOf(s->rightPanel); }
