// cal_date_control.cpp: "CalDate", a month calendar: a title row with "<<" and ">>" month buttons,
// the month name (a link that drops a month menu) and the year (an edit field), a row of weekday
// initials and up to six week rows of day numbers with the chosen day in reverse colours. A click
// picks a day and tells the parent with WM_COMMAND (wParam the control's id, lParam the control's
// date record); a double click sends MsgCalDateDoubleClick the same way.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <new>

#include "astro/angle_text.h"
#include "astro/time_scales.h"
#include "ui/control_paint.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/ui_seams.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

enum : int {
  kPreviousId = 200,
  kNextId = 201,
  kMonthId = 202,
  kYearId = 203,
  kFirstMonthCommand = 901,  // "CDMonthPopup": 901 January .. 912 December
};

// Years the date record holds (its year field is 16 bits).
constexpr int kLargestYear = 32000;

const char* const kWeekdayInitials[7] = {"Su", "M", "T", "W", "Th", "F", "Sa"};

struct CalDateState {
  AstroTime date;  // 0 h UT of the chosen date, no site: only month, day and year matter
  HFONT font;
  HFONT boldFont;
  HWND previous, next, month, year;
  WNDPROC yearEditProc;
};

CalDateState* State(HWND hwnd) { return reinterpret_cast<CalDateState*>(GetWindowLongPtrA(hwnd, 0)); }

void SetDate(CalDateState* s, int month, int day, int year) {
  SetTimeFromDate(&s->date, nullptr, month, day, year, 0.0, kHoursAreUT);
}

struct Cells {
  int width, height;
};
Cells CellSize(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return {r.right / 7, r.bottom / 8};
}

// Weekday (0 Sunday) of the 1st of the shown month and the month's length.
void MonthShape(const AstroTime& date, int* firstWeekday, int* days) {
  *firstWeekday = WeekdayOfJulianDay(CalendarToJulianDay(date.month, 1, date.year, 0.0));
  *days = DaysInMonth(&date);
}

SIZE TextSize(HDC dc, const char* text) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
  return size;
}

// Places the title row's children for the date shown, in the bold font.
void LayOutTitle(HWND hwnd, CalDateState* s) {
  RECT client;
  GetClientRect(hwnd, &client);
  const Cells cell = CellSize(hwnd);
  WindowDc dc(hwnd);
  SelectGuard font(dc.get(), s->boldFont);
  const char* name = MonthName(s->date.month);
  if (!name) name = "";
  char padded[40];
  std::snprintf(padded, sizeof padded, "%sXXXXXX", name);
  const SIZE title = TextSize(dc.get(), padded);
  const SIZE yearBox = TextSize(dc.get(), "XXXXX");
  const int x = (client.right - title.cx) / 2;
  SetWindowPos(s->previous, nullptr, 4, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(s->next, nullptr, client.right - cell.width, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextA(s->month, name);
  SetWindowPos(s->month, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  char year[16];
  std::snprintf(year, sizeof year, "%d", s->date.year);
  SetWindowTextA(s->year, year);
  SetWindowPos(s->year, nullptr, x + title.cx - yearBox.cx, 0, yearBox.cx, yearBox.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The calendar's two fonts for the present cell size; the children get the bold one.
void MakeFonts(HWND hwnd, CalDateState* s) {
  const Cells cell = CellSize(hwnd);
  int height;
  {
    WindowDc dc(hwnd);
    height = FitFontToWidth(dc.get(), (int)std::lround(0.85 * cell.width), 2, FF_SWISS, 400);
  }
  const int rowLimit = (int)std::lround(0.9 * cell.height);
  if (rowLimit < height) height = rowLimit;
  ScopedFont oldFont(s->font), oldBold(s->boldFont);
  s->font = CreateSimpleFont(height, FF_SWISS, 400, 0);
  s->boldFont = CreateSimpleFont(height, FF_SWISS, 700, 0);
  for (HWND child : {s->previous, s->next, s->month, s->year})
    SendMessageA(child, WM_SETFONT, (WPARAM)s->boldFont, TRUE);
  // The labels measure themselves when their text is set: set it again in the new font.
  SetWindowTextA(s->previous, "<<");
  SetWindowTextA(s->next, ">>");
  LayOutTitle(hwnd, s);
}

void DrawCentred(HDC dc, const char* text, const RECT& cell) {
  RECT r = cell;
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND hwnd, HDC target) {
  const CalDateState* s = State(hwnd);
  if (!s) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(target, &client, GetSysColorBrush(COLOR_BTNFACE));
  const Cells cell = CellSize(hwnd);
  int firstWeekday, days;
  MonthShape(s->date, &firstWeekday, &days);
  SelectGuard font(target, s->font);
  const int oldMode = SetBkMode(target, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(target, GetSysColor(COLOR_WINDOWTEXT));
  for (int c = 0; c < 7; c++) {
    const RECT r = {c * cell.width, cell.height, (c + 1) * cell.width, 2 * cell.height};
    DrawCentred(target, kWeekdayInitials[c], r);
  }
  for (int day = 1; day <= days; day++) {
    const int slot = firstWeekday + day - 1;
    const RECT r = {slot % 7 * cell.width, (2 + slot / 7) * cell.height, (slot % 7 + 1) * cell.width,
                    (3 + slot / 7) * cell.height};
    char text[8];
    std::snprintf(text, sizeof text, "%d", day);
    const bool chosen = day == s->date.day;
    if (chosen) FillRect(target, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    SetTextColor(target, GetSysColor(chosen ? COLOR_BTNFACE : COLOR_WINDOWTEXT));
    DrawCentred(target, text, r);
  }
  SetTextColor(target, oldColour);
  SetBkMode(target, oldMode);
}

// After every change of the date: show it and tell the parent.
void DateChanged(HWND hwnd, CalDateState* s) {
  LayOutTitle(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  SendMessageA(GetParent(hwnd), WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), (LPARAM)&s->date);
}

void StepMonth(HWND hwnd, CalDateState* s, int step) {
  int month = s->date.month + step, year = s->date.year;
  if (month < 1) month = 12, year--;
  if (month > 12) month = 1, year++;
  if (year < -kLargestYear || year > kLargestYear) return;
  SetDate(s, month, 1, year);
  DateChanged(hwnd, s);
}

void ChooseMonth(HWND hwnd, CalDateState* s, int month) {
  AstroTime probe = s->date;
  probe.month = (int16_t)month;
  const int day = s->date.day > DaysInMonth(&probe) ? 1 : s->date.day;
  SetDate(s, month, day, s->date.year);
  DateChanged(hwnd, s);
}

void ShowMonthMenu(HWND hwnd) {
  HMENU bar = LoadMenuA((HINSTANCE)GetWindowLongPtrA(hwnd, GWLP_HINSTANCE), "CDMonthPopup");
  if (!bar) return;
  POINT at;
  GetCursorPos(&at);
  uiSeams.trackPopupMenu(GetSubMenu(bar, 0), TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, hwnd);
  DestroyMenu(bar);
}

// Return in the year field: a readable number becomes the year; other keys are the edit's.
LRESULT CALLBACK YearEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND calendar = GetParent(edit);
  CalDateState* s = State(calendar);
  if (!s) return DefWindowProcA(edit, message, wParam, lParam);
  if ((message == WM_CHAR || message == WM_KEYUP) && wParam == VK_RETURN) return 0;
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    char text[32];
    if (GetWindowTextA(edit, text, sizeof text) > 0) {
      const double value = ParseSexagesimal(text);
      if (value != kNoAngleValue && std::fabs(value) <= kLargestYear) {
        SetDate(s, s->date.month, s->date.day, (int)value);
        DateChanged(calendar, s);
        SetFocus(calendar);
      } else {
        LayOutTitle(calendar, s);  // the field shows the year kept
      }
    }
    return 0;
  }
  return CallWindowProcA(s->yearEditProc, edit, message, wParam, lParam);
}

HWND MakeChild(HWND hwnd, const char* cls, const char* text, DWORD style, int id) {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd, (HMENU)(INT_PTR)id,
                         (HINSTANCE)GetWindowLongPtrA(hwnd, GWLP_HINSTANCE), nullptr);
}

int OnCreate(HWND hwnd) {
  auto* s = new (std::nothrow) CalDateState{};
  if (!s) return -1;
  SetWindowLongPtrA(hwnd, 0, (LONG_PTR)s);
  SetDate(s, 1, 1, 2000);
  s->previous = MakeChild(hwnd, "HyperText", "<<", 1, kPreviousId);
  s->next = MakeChild(hwnd, "HyperText", ">>", 1, kNextId);
  s->month = MakeChild(hwnd, "HyperText", "", 1, kMonthId);
  s->year = MakeChild(hwnd, "edit", "", WS_TABSTOP | ES_MULTILINE | ES_RIGHT | ES_WANTRETURN, kYearId);
  if (!s->previous || !s->next || !s->month || !s->year) return -1;
  for (HWND label : {s->previous, s->next, s->month})
    SendMessageA(label, MsgSetTextBackColor, 0, (LPARAM)GetSysColor(COLOR_BTNFACE));
  s->yearEditProc = (WNDPROC)SetWindowLongPtrA(s->year, GWLP_WNDPROC, (LONG_PTR)YearEditProc);
  MakeFonts(hwnd, s);
  return 0;
}

LRESULT CALLBACK CalDateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted;
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  CalDateState* s = State(hwnd);
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_DESTROY:
      // The children go first, while the fonts they were given still exist.
      if (s) {
        for (HWND child : {s->previous, s->next, s->month, s->year})
          if (child) DestroyWindow(child);
        s->previous = s->next = s->month = s->year = nullptr;
      }
      return 0;
    case WM_NCDESTROY:
      if (s) {
        if (s->font) DeleteObject(s->font);
        if (s->boldFont) DeleteObject(s->boldFont);
        delete s;
        SetWindowLongPtrA(hwnd, 0, 0);
      }
      break;
    case WM_SIZE:
      if (s) MakeFonts(hwnd, s);
      return 0;
    case MsgCalDateSetDate:
      if (s && lParam) {
        const auto* given = reinterpret_cast<const AstroTime*>(lParam);
        s->date = *given;
        SetDate(s, given->month, given->day, given->year);
        LayOutTitle(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_COMMAND:
      if (!s) break;
      switch (LOWORD(wParam)) {
        case kPreviousId: StepMonth(hwnd, s, -1); return 0;
        case kNextId: StepMonth(hwnd, s, 1); return 0;
        case kMonthId: ShowMonthMenu(hwnd); return 0;
        default:
          if (LOWORD(wParam) >= kFirstMonthCommand && LOWORD(wParam) < kFirstMonthCommand + 12)
            ChooseMonth(hwnd, s, LOWORD(wParam) - kFirstMonthCommand + 1);
          return 0;
      }
    case WM_LBUTTONUP: {
      if (!s) break;
      const Cells cell = CellSize(hwnd);
      const int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
      if (cell.width <= 0 || cell.height <= 0 || y < cell.height) return 0;
      // The weekday row counts as the first week: the row index is truncated towards zero.
      const int row = (int)((double)(y - 2 * cell.height) / cell.height);
      int firstWeekday, days;
      MonthShape(s->date, &firstWeekday, &days);
      const int day = row * 7 + x / cell.width - firstWeekday + 1;
      if (day < 1 || day > days) return 0;
      SetDate(s, s->date.month, day, s->date.year);
      DateChanged(hwnd, s);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (s) SendMessageA(GetParent(hwnd), MsgCalDateDoubleClick, (WPARAM)GetDlgCtrlID(hwnd), (LPARAM)&s->date);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

ATOM RegisterCalDateClass(HINSTANCE instance) {
  // The state block's pointer takes a pointer's width of extra bytes.
  return RegisterControlClass(
      instance, {"CalDate", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, sizeof(LONG_PTR), nullptr, IDC_ARROW, COLOR_BTNFACE},
      CalDateProc);
}
