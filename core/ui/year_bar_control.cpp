// year_bar_control.cpp: the "YearBar" window: its children, recomputation, painting and input.
#include "ui/year_bar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "chart/app_palette.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/ui_seams.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"
#include "ui/year_bar_model.h"

namespace {

constexpr double kUnparsed = 2147483647.0;
const char* const kMonthButtons[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct YearBarState {
  int16_t* columns;
  int16_t* values;
  int32_t count;
  int32_t capacity;
  int32_t highest;
  int32_t graphWidth;
  int32_t graphHeight;
  int32_t margin;
  int32_t labelStrip;  // round(1.3 L)
  int32_t year;
  double hour;
  const ObserverSite* site;
  const ObjectRecord* object;
  HWND months[12];
  HWND yearEdit, hourLabel, best, monthText;
  WNDPROC editProc;
  HFONT font;
  uint8_t* strip;
  int32_t nightVision;
};

int g_createNightVision = 0;

YearBarState* State(HWND bar) { return bar ? reinterpret_cast<YearBarState*>(GetWindowLongPtrA(bar, 0)) : nullptr; }

// Halves away from zero.
int Round(double x) { return (int)std::lround(x); }

void ShowComputing(HWND bar) {
  WindowDc window(bar);
  if (!window) return;
  RECT r;
  GetClientRect(bar, &r);
  SetTextColor(window.get(), RGB(0, 0, 0));
  SetBkColor(window.get(), RGB(192, 192, 192));
  SetBkMode(window.get(), OPAQUE);
  DrawTextA(window.get(), "Computing...", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Recompute(HWND bar, YearBarState* s) {
  if (!s->site || !s->object || !s->strip) return;
  ShowComputing(bar);
  FillYearDarknessStrip(s->site, s->year, s->hour, s->strip, s->graphWidth);
  s->count = SampleYearAltitudes(s->site, s->object, s->year, s->hour, s->graphWidth, s->columns, s->values,
                                 s->capacity, &s->highest);
  char text[160];
  FormatBestMonths(text, sizeof text, s->columns, s->values, s->count, s->highest, s->graphWidth, s->year);
  SetWindowTextA(s->best, text);
  std::snprintf(text, sizeof text, "%d", s->year);
  SetWindowTextA(s->yearEdit, text);
  FormatClockTime(text, s->hour);
  SetWindowTextA(s->hourLabel, text);
  InvalidateRect(bar, nullptr, FALSE);
}

void ShowMonth(HWND bar, YearBarState* s, int month) {
  if (!s->site || !s->object) return;
  uint8_t visible[31];
  const int days = FindVisibleDays(s->site, s->object, month, s->year, s->hour, visible);
  char text[160];
  FormatVisibleDays(text, sizeof text, month, visible, days);
  SetWindowTextA(s->monthText, text);
  SetFocus(bar);
}

void ShowHourMenu(HWND bar) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (int i = 0; i < kYearBarHourCommands; i++) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:00", (18 + i) % 24);
    AppendMenuA(menu, MF_STRING, kYearBarFirstHourCommand + i, text);
  }
  POINT at;
  GetCursorPos(&at);
  uiSeams.trackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, bar);
  DestroyMenu(menu);
}

// The year field: Return takes a new year.
LRESULT CALLBACK YearEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND bar = GetParent(edit);
  YearBarState* s = State(bar);
  if (!s) return DefWindowProcA(edit, message, wParam, lParam);
  if (message == WM_CHAR && wParam == '\r') return 0;
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    char text[32] = "";
    GetWindowTextA(edit, text, sizeof text);
    if (text[0]) {
      const double year = ParseSexagesimal(text);
      if (year != kUnparsed && std::fabs(year) < 30000) {
        s->year = Round(year);
        Recompute(bar, s);
      }
    }
    SetFocus(bar);
    return 0;
  }
  return CallWindowProcA(s->editProc, edit, message, wParam, lParam);
}

HWND Child(HWND bar, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, HFONT font) {
  HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, bar, (HMENU)(INT_PTR)id,
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(bar, GWLP_HINSTANCE)), nullptr);
  if (child) SendMessageA(child, WM_SETFONT, (WPARAM)font, FALSE);
  return child;
}

LRESULT Create(HWND bar) {
  auto* s = new (std::nothrow) YearBarState();
  if (!s) return 0;
  SetWindowLongPtrA(bar, 0, (LONG_PTR)s);
  s->nightVision = g_createNightVision;
  s->hour = 22.0;
  RECT client;
  GetClientRect(bar, &client);
  TEXTMETRICA tm = {};
  {
    WindowDc parent(GetParent(bar));
    if (parent) GetTextMetricsA(parent.get(), &tm);
  }
  const int L = tm.tmHeight + tm.tmExternalLeading;
  s->font = CreateSimpleFont(Round(0.9 * L), FF_SWISS, FW_NORMAL, 0);
  SIZE space = {}, digits = {};
  {
    WindowDc window(bar);
    if (window) {
      SelectGuard use(window.get(), s->font);
      GetTextExtentPoint32A(window.get(), "00 ", 3, &space);
      GetTextExtentPoint32A(window.get(), "00000", 5, &digits);
    }
  }
  s->margin = space.cx;
  s->labelStrip = Round(1.3 * L);
  s->graphWidth = Round(0.8 * client.right) - s->margin;
  s->graphHeight = client.bottom - s->labelStrip;
  if (s->graphWidth <= 0) return 0;
  s->capacity = s->graphWidth / 2;
  s->columns = new (std::nothrow) int16_t[(size_t)s->capacity];
  s->values = new (std::nothrow) int16_t[(size_t)s->capacity];
  s->strip = new (std::nothrow) uint8_t[(size_t)s->graphWidth + 2]();
  if (!s->columns || !s->values || !s->strip) {
    // Without its arrays the bar shows only its background.
    delete[] s->columns;
    delete[] s->values;
    delete[] s->strip;
    s->columns = s->values = nullptr;
    s->strip = nullptr;
    s->capacity = 0;
    return 0;
  }
  for (int i = 0; i < 12; i++)
    s->months[i] =
        Child(bar, "button", kMonthButtons[i], BS_PUSHBUTTON | BS_CENTER, Round(i / 12.0 * s->graphWidth) + s->margin,
              s->graphHeight + 1, s->graphWidth / 12, s->labelStrip - 1, kYearBarFirstMonthId + i, s->font);
  const int h = digits.cy;
  const int graphRight = s->margin + s->graphWidth;
  s->yearEdit = Child(bar, "edit", "", ES_RIGHT | ES_MULTILINE | ES_WANTRETURN, client.right - digits.cx - 4, 2,
                      digits.cx, digits.cy, kYearBarYearId, s->font);
  if (s->yearEdit) s->editProc = (WNDPROC)SetWindowLongPtrA(s->yearEdit, GWLP_WNDPROC, (LONG_PTR)YearEditProc);
  s->hourLabel = Child(bar, "HyperText", "", 1, graphRight + 2, 2, digits.cx, digits.cy, kYearBarHourId, s->font);
  if (s->hourLabel) SendMessageA(s->hourLabel, MsgSetTextBackColor, 0, GetSysColor(COLOR_BTNFACE));
  const int textWidth = client.right - graphRight - 4;
  s->best = Child(bar, "static", "", SS_LEFT, graphRight + 2, h + 2, textWidth, 2 * h + 4, kYearBarBestId, s->font);
  s->monthText = Child(bar, "static", "", SS_LEFT, graphRight + 2, 3 * h + 6, textWidth, 2 * (h + 2),
                       kYearBarMonthTextId, s->font);
  return 0;
}

void Destroy(HWND bar) {
  YearBarState* s = State(bar);
  if (!s) return;
  if (s->yearEdit && s->editProc) SetWindowLongPtrA(s->yearEdit, GWLP_WNDPROC, (LONG_PTR)s->editProc);
  SetWindowLongPtrA(bar, 0, 0);
  delete[] s->columns;
  delete[] s->values;
  delete[] s->strip;
  if (s->font) DeleteObject(s->font);
  delete s;
}

void Paint(HWND bar, HDC dc) {
  RECT client;
  GetClientRect(bar, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  YearBarState* s = State(bar);
  if (!s || !s->strip) return;
  HPALETTE palette = SelectAppPalette(dc);
  SelectGuard useFont(dc, s->font);
  const int left = s->margin, width = s->graphWidth, bottom = s->graphHeight;
  for (int i = 0; i < width;) {
    int j = i + 1;
    while (j < width && s->strip[j] == s->strip[i]) j++;
    const int g = 255 - s->strip[i] * 205 / 255;
    ScopedBrush brush(CreateSolidBrush(s->nightVision ? PALETTERGB(g, 0, 0) : PALETTERGB(g, g, g)));
    const RECT run = {left + i, 0, left + j, bottom};
    FillRect(dc, &run, brush.get());
    i = j;
  }
  const RECT strip = {0, bottom, client.right, client.bottom};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
  // Altitude scale.
  const COLORREF scale =
      GetDeviceCaps(dc, NUMCOLORS) != -1 && GetDeviceCaps(dc, NUMCOLORS) < 16 ? RGB(0, 0, 0) : PALETTERGB(0, 160, 30);
  ScopedPen grid(CreatePen(PS_SOLID, 1, scale));
  SelectGuard useGrid(dc, grid.get());
  SetTextColor(dc, scale);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SIZE zeros = {};
  GetTextExtentPoint32A(dc, "00", 2, &zeros);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  for (int a = 15; a <= 75; a += 15) {
    const int y = bottom - Round(a * (s->graphHeight - 1) / 90.0);
    MoveToEx(dc, zeros.cx, y, nullptr);
    LineTo(dc, a == 30 ? left + width : left, y);
    char number[8];
    const int n = std::snprintf(number, sizeof number, "%d", a);
    TextOutA(dc, 0, y - tm.tmHeight / 2, number, n);
  }
  if (s->count > 0) {
    ScopedPen pen(CreatePen(PS_SOLID, width > 300 ? 2 : 1, PALETTERGB(220, 64, 0)));
    SelectGuard use(dc, pen.get());
    int strokeStart = -100000;
    for (int k = 0; k < s->count; k++) {
      if (s->values[k] < 0) continue;
      const int x = left + s->columns[k];
      const int y = bottom - Round(s->values[k] / 32767.0 * s->graphHeight);
      if (std::abs(s->columns[k] - strokeStart) <= kYearBarSampleStep) {
        LineTo(dc, x, y);
      } else {
        MoveToEx(dc, x, y, nullptr);
        strokeStart = s->columns[k];
      }
    }
  }
  if (palette) SelectPalette(dc, palette, FALSE);
}

void PaintWindow(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  Paint(bar, dc);
  EndPaint(bar, &ps);
}

LRESULT CALLBACK YearBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  YearBarState* s = State(bar);
  switch (message) {
    case WM_CREATE: return Create(bar);
    case WM_DESTROY: Destroy(bar); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintWindow(bar); return 0;
    case WM_PRINTCLIENT: Paint(bar, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_COMMAND: {
      if (!s) break;
      const int id = LOWORD(wParam);
      if (id == kYearBarHourId && HIWORD(wParam) == 0) {
        ShowHourMenu(bar);
      } else if (id >= kYearBarFirstHourCommand && id < kYearBarFirstHourCommand + kYearBarHourCommands) {
        double hour = id - 2453;
        if (hour > 24) hour -= 24;
        s->hour = hour;
        Recompute(bar, s);
      } else if (id >= kYearBarFirstMonthId && id < kYearBarFirstMonthId + 12 && HIWORD(wParam) == BN_CLICKED) {
        ShowMonth(bar, s, id - kYearBarFirstMonthId + 1);
      }
      return 0;
    }
  }
  return DefWindowProcA(bar, message, wParam, lParam);
}

}  // namespace

ATOM RegisterYearBarClass(HINSTANCE instance) {
  return RegisterControlClass(
      instance, {"YearBar", CS_VREDRAW | CS_HREDRAW, sizeof(LONG_PTR), nullptr, IDC_ARROW, COLOR_WINDOWTEXT},
      YearBarProc);
}

HWND CreateYearBar(HINSTANCE instance, HWND parent, int x, int y, int width, int height, int nightVision) {
  g_createNightVision = nightVision;
  HWND bar = CreateWindowExA(0, "YearBar", "YearBar", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                             instance, nullptr);
  g_createNightVision = 0;
  return bar;
}

void SetYearBarObject(HWND bar, const ObserverSite* site, const ObjectRecord* object, int32_t year, double hour) {
  YearBarState* s = State(bar);
  if (!s) return;
  s->site = site;
  s->object = object;
  s->year = year;
  if (hour != -1) s->hour = hour;
  Recompute(bar, s);
}

double GetYearBarHour(HWND bar) {
  YearBarState* s = State(bar);
  return s ? s->hour : 22.0;
}
