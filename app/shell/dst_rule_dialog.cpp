// dst_rule_dialog.cpp: "Daylight Savings Rules", the daylight-saving rule of the site being
// edited: week, weekday, month and time of the start and the end, the shift, and the US/Canada
// and EU presets. The times are set digit by digit with small arrows.
#include <windows.h>

#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "astro/numeric.h"
#include "astro/resource_strings.h"
#include "astro/time_scales.h"
#include "astro/time_text.h"
#include "shell/site_dialogs.h"

namespace {

constexpr int kShift = 2531, kUsPreset = 2532, kEuPreset = 2534, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16023;
constexpr int kWeekNameFirst = 9504;  // "First" .. "Last"

// The controls of one row: week, weekday and month lists, the time text and the digit arrows
// (tens of hours, units of hours, tens of minutes, units of minutes).
struct RuleRow {
  int week, weekday, month, time;
  int arrows[4];
};
constexpr RuleRow kStartRow = {2550, 2549, 2548, 2547, {2546, 2545, 2544, 2543}};
constexpr RuleRow kEndRow = {2542, 2541, 2540, 2539, {2538, 2537, 2536, 2535}};

struct RuleDialog {
  SiteDialogState* s;
  DstRule undo;
};

// From the digits: the rule keeps its hours in single precision, which the clock text would cut
// to the minute below (10:05 as 10:04).
void ShowTimes(HWND dialog, const SiteDialogState* s) {
  char text[16];
  SetDlgItemTextA(dialog, kStartRow.time, FormatClockTime(text, JoinRuleDigits(s->startDigits)));
  SetDlgItemTextA(dialog, kEndRow.time, FormatClockTime(text, JoinRuleDigits(s->endDigits)));
}

void ShowRule(HWND dialog, SiteDialogState* s) {
  const DstRule& r = s->site.dst;
  SplitRuleHours(r.startHour, s->startDigits);
  SplitRuleHours(r.endHour, s->endDigits);
  SendDlgItemMessageA(dialog, kStartRow.week, CB_SETCURSEL, r.startWeek, 0);
  SendDlgItemMessageA(dialog, kStartRow.weekday, CB_SETCURSEL, r.startWeekday, 0);
  SendDlgItemMessageA(dialog, kStartRow.month, CB_SETCURSEL, r.startMonth - 1, 0);
  SendDlgItemMessageA(dialog, kEndRow.week, CB_SETCURSEL, r.endWeek, 0);
  SendDlgItemMessageA(dialog, kEndRow.weekday, CB_SETCURSEL, r.endWeekday, 0);
  SendDlgItemMessageA(dialog, kEndRow.month, CB_SETCURSEL, r.endMonth - 1, 0);
  char text[32];
  std::snprintf(text, sizeof text, "%lg", (double)r.shift);
  SetDlgItemTextA(dialog, kShift, text);
  ShowTimes(dialog, s);
}

void FillRow(HWND dialog, const RuleRow& row) {
  for (int i = 0; i < 4; ++i)
    SendDlgItemMessageA(dialog, row.week, CB_ADDSTRING, 0, (LPARAM)GetResString(kWeekNameFirst + i));
  for (int i = 0; i < 7; ++i) SendDlgItemMessageA(dialog, row.weekday, CB_ADDSTRING, 0, (LPARAM)WeekdayName(i));
  for (int i = 1; i <= 12; ++i) SendDlgItemMessageA(dialog, row.month, CB_ADDSTRING, 0, (LPARAM)MonthName(i));
}

// A list's choice, or `keep` when it has none.
uint8_t ListChoice(HWND dialog, int id, int offset, uint8_t keep) {
  const LRESULT i = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  return i < 0 ? keep : (uint8_t)(i + offset);
}

void OnArrow(HWND dialog, SiteDialogState* s, int id, int code) {
  const int delta = code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0;
  if (!delta) return;
  for (int i = 0; i < 4; ++i) {
    if (id == kStartRow.arrows[i]) {
      StepRuleDigit(s->startDigits, i, delta);
      s->site.dst.startHour = (float)JoinRuleDigits(s->startDigits);
    } else if (id == kEndRow.arrows[i]) {
      StepRuleDigit(s->endDigits, i, delta);
      s->site.dst.endHour = (float)JoinRuleDigits(s->endDigits);
    }
  }
  ShowTimes(dialog, s);
}

void OnOk(HWND dialog, SiteDialogState* s) {
  DstRule& r = s->site.dst;
  char text[80];
  GetDlgItemTextA(dialog, kShift, text, sizeof text);
  const double shift = ParseSexagesimal(text);
  if (shift != kNoAngleValue) r.shift = (float)ReduceAngle(shift, 24.0);
  r.startWeek = ListChoice(dialog, kStartRow.week, 0, r.startWeek);
  r.startWeekday = ListChoice(dialog, kStartRow.weekday, 0, r.startWeekday);
  r.startMonth = ListChoice(dialog, kStartRow.month, 1, r.startMonth);
  r.endWeek = ListChoice(dialog, kEndRow.week, 0, r.endWeek);
  r.endWeekday = ListChoice(dialog, kEndRow.weekday, 0, r.endWeekday);
  r.endMonth = ListChoice(dialog, kEndRow.month, 1, r.endMonth);
}

INT_PTR CALLBACK DstRuleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* d = reinterpret_cast<RuleDialog*>(lParam);
    FillRow(dialog, kStartRow);
    FillRow(dialog, kEndRow);
    ShowRule(dialog, d->s);
    return TRUE;
  }
  auto* d = reinterpret_cast<RuleDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!d) return FALSE;
  SiteDialogState* s = d->s;
  switch (message) {
    case WM_VSCROLL: OnArrow(dialog, s, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam)); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kUsPreset:
          SetDefaultDstRule(&s->site.dst);
          ShowRule(dialog, s);
          return TRUE;
        case kEuPreset:
          SetEuDstRule(&s->site.dst, s->site.zoneOffset);
          ShowRule(dialog, s);
          return TRUE;
        case IDOK:
          OnOk(dialog, s);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          s->site.dst = d->undo;  // the arrows and presets changed the rule as they went
          EndDialog(dialog, 0);
          return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
      }
      return FALSE;
    case WM_CLOSE: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_HELP: ShowSiteContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  return FALSE;
}

}  // namespace

void SplitRuleHours(double hours, int32_t digits[4]) {
  int h = (int)std::floor(std::fabs(hours));
  int m = (int)std::lround((std::fabs(hours) - h) * 60.0);
  if (m == 60) {
    ++h;
    m = 0;
  }
  digits[0] = h / 10;
  digits[1] = h % 10;
  digits[2] = m / 10;
  digits[3] = m % 10;
}

double JoinRuleDigits(const int32_t digits[4]) {
  return 10.0 * digits[0] + digits[1] + digits[2] / 6.0 + digits[3] / 60.0;
}

void StepRuleDigit(int32_t digits[4], int which, int delta) {
  if (which < 0 || which > 3) return;
  // Hours run 00..23: the units go to 3 at most while the tens are 2.
  const int top = which == 0 ? 2 : which == 1 ? (digits[0] == 2 ? 3 : 9) : which == 2 ? 5 : 9;
  int d = digits[which] + delta;
  if (d > top) d = 0;
  if (d < 0) d = top;
  digits[which] = d;
  if (digits[0] == 2 && digits[1] > 3) digits[1] = 0;
}

void SetEuDstRule(DstRule* rule, double zoneOffset) {
  constexpr double kChangeUt = 1.0, kShiftHours = 1.0;
  rule->startWeek = kDstWeekLast;
  rule->startWeekday = 0;
  rule->startMonth = 3;
  rule->endWeek = kDstWeekLast;
  rule->endWeekday = 0;
  rule->endMonth = 10;
  rule->shift = (float)kShiftHours;
  // 01:00 UT is 01:00 + zone on the standard clock and an hour later on the daylight clock.
  rule->startHour = (float)std::fmod(kChangeUt + zoneOffset + 48.0, 24.0);
  rule->endHour = (float)std::fmod(kChangeUt + zoneOffset + kShiftHours + 48.0, 24.0);
}

int RunDstRuleDialog(HWND owner, SiteDialogState* s) {
  RuleDialog d = {s, s->site.dst};
  return DialogBoxParamA(s->instance, "DSDlg", owner, DstRuleProc, (LPARAM)&d) == 1;
}
