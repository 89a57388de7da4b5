// event_calendar_window.cpp: the "KVEventCalendar" window: its state, placement, the month grid
// and its day controls, the selection and the mouse.
#include <windows.h>
#include <richedit.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "chart/draw_primitives.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "store/settings_store.h"
#include "tools/event_calendar.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/night_bar.h"
#include "ui/window_classes.h"

namespace {

// Runs the single calendar window. OpenEventCalendar allocates the state and publishes it in file
// globals before creating the window, so WM_CREATE can load the stored options, and WM_DESTROY
// saves them and deletes the state. Each paint lays the grid out from the client size and stores
// cell sizes in the state for hit tests and selection frames; while the rebuild flag is set it
// also collects the titles and creates a NightBar and a read-only rich edit box per day, and the
// panels. RebuildCalendarDays destroys those controls and sets the flag, so month, size and option
// changes reach the screen through the next paint. Clicks on day controls are redirected to the
// window.
constexpr const char* kClassName = "KVEventCalendar";
constexpr int kPanelBand = 28;  // pixels above the grid for the panels
// Bullet indent handed to the rich edit paragraph format, in twips.
constexpr int kBulletOffsetTwips = 110;

HWND calendarWindow = nullptr;
EventCalendarState* calendar = nullptr;
PrinterSetup calendarPrinter;
// Set once InitPrinterSetup succeeds, so the printer setup is initialised once per process.
int printerReady = 0;

// True only when the window is neither maximized nor minimized.
bool Restored(HWND window) { return !IsZoomed(window) && !IsIconic(window); }

// The grid's geometry for the month shown: weekday of day 1, days, rows, cell size and origin.
struct Grid {
  RECT area;
  int rows;
  int band;
};

// Also stores the weekday of day 1, the day count, cell size and grid origin in the state, which
// DayAt, the cell edges and the selection frame read until the next paint. The area sits 28 pixels
// lower for the panels and holds rows - 1 week rows plus a quarter-row band: 525 high with rows 6
// gives cellHeight 525 / 5.25 = 100 and band 25.
Grid LayOutGrid(HWND window, EventCalendarState* s) {
  AstroTime first = {};
  SetTimeFromDate(&first, &s->set->site, s->month.month, 1, s->month.year, 0.0, kHoursAreUT);
  s->weekday = WeekdayOfJulianDay(first.julianDay);
  s->days = DaysInMonth(&s->month);
  if (s->days > kCalendarMaxDays) s->days = kCalendarMaxDays;
  Grid g;
  g.rows = CalendarRows(s->weekday, s->days);
  GetClientRect(window, &g.area);
  g.area.left += s->margins[0];
  g.area.right -= s->margins[1];
  g.area.top += s->margins[2] + kPanelBand;
  g.area.bottom -= s->margins[3];
  s->cellWidth = (g.area.right - g.area.left) / 7.0;
  s->cellHeight = (g.area.bottom - g.area.top) / (g.rows - 0.75);
  g.band = RoundCalendar(0.25 * s->cellHeight);
  s->gridLeft = g.area.left;
  s->gridTop = g.area.top + g.band;
  return g;
}

// Edges come from the fractional cell size rounded per column, so widths differ by at most a pixel
// and no error builds up across the row.
int CellLeft(const EventCalendarState* s, int column) { return s->gridLeft + RoundCalendar(column * s->cellWidth); }
int CellTop(const EventCalendarState* s, int row) { return s->gridTop + RoundCalendar(row * s->cellHeight); }

// The day under a client point: its 0-based index, or -1 (blank cells, the band, outside).
int DayAt(const EventCalendarState* s, int x, int y, int* column, int* row) {
  // A point on the top or left grid line counts as outside.
  if (y <= s->gridTop || x <= s->gridLeft || s->cellWidth <= 0 || s->cellHeight <= 0) return -1;
  *row = static_cast<int>(std::floor((y - s->gridTop) / s->cellHeight));
  *column = static_cast<int>(std::floor((x - s->gridLeft) / s->cellWidth));
  // Points right of the grid are refused here, and those below the last day fall out through the
  // index test. With weekday 3, row 1 and column 2 give 7 + 2 - 3 = 4, the fifth day.
  if (*column > 6) return -1;
  const int index = 7 * *row + *column - s->weekday;
  return index >= 0 && index < s->days ? index : -1;
}

// The right and bottom edges go one pixel further so the frame covers the grid lines on those
// sides too.
void FrameCell(HDC dc, const EventCalendarState* s, int column, int row, COLORREF colour) {
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  SelectGuard p(dc, pen.get());
  SelectGuard b(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, CellLeft(s, column), CellTop(s, row), CellLeft(s, column + 1) + 1, CellTop(s, row + 1) + 1);
}

// Draws straight to the window outside WM_PAINT: a previously framed cell other than the selected
// one is redrawn in the grid's blue, then the selection in red, and its place is kept for the next
// erase.
void DrawCalendarSelection(HWND window) {
  EventCalendarState* s = calendar;
  if (!s || s->selectedDay < 0) return;
  WindowDc dc(window);
  if (s->drawnColumn >= 0 && (s->drawnColumn != s->selectedColumn || s->drawnRow != s->selectedRow))
    FrameCell(dc.get(), s, s->drawnColumn, s->drawnRow, RGB(0, 0, 200));
  FrameCell(dc.get(), s, s->selectedColumn, s->selectedRow, RGB(255, 0, 0));
  s->drawnColumn = s->selectedColumn;
  s->drawnRow = s->selectedRow;
}

// Every slot is cleared so DayIndexOf and later loops see no destroyed handles.
void DestroyDayControls(EventCalendarState* s) {
  for (int d = 0; d < kCalendarMaxDays; d++) {
    if (s->bars[d]) DestroyWindow(s->bars[d]);
    if (s->texts[d]) DestroyWindow(s->texts[d]);
    s->bars[d] = s->texts[d] = nullptr;
  }
  s->dayControls = 0;
}

void OpenPlannerOn(int day) {
  EventCalendarState* s = calendar;
  // The planner reads the evening's date from the date fields: they must not roll over to the
  // next day as a completed 24:00 would.
  AstroTime t = {};
  SetTimeFromDate(&t, &s->set->site, s->month.month, day + 1, s->month.year, 24.0, kHoursAreLocal);
  OpenNightlyEventsPlanner(s->set, &t);
}

// Linear search of the per-day handles; -1 for a control that is not listed.
int DayIndexOf(HWND control, const HWND* list) {
  for (int d = 0; d < kCalendarMaxDays; d++)
    if (list[d] == control) return d;
  return -1;
}

// Mouse clicks on a day's NightBar or text act as clicks on the calendar at that point.
LPARAM ToCalendarPoint(HWND control, LPARAM lParam) {
  // Going through short keeps positions left of or above the control negative.
  POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  MapWindowPoints(control, calendarWindow, &p, 1);
  return MAKELPARAM(p.x, p.y);
}

// Subclass procedure for the day NightBars: clicks are sent synchronously to the calendar in its
// client coordinates, so a bar click selects, opens or shows the menu for its day, and every other
// message reaches the bar's saved procedure.
LRESULT CALLBACK CalendarNightBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  const int d = calendar ? DayIndexOf(bar, calendar->bars) : -1;
  if (d < 0) return DefWindowProcA(bar, message, wParam, lParam);
  if (message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONUP)
    return SendMessageA(calendarWindow, message, wParam, ToCalendarPoint(bar, lParam));
  return CallWindowProcA(calendar->barProcs[d], bar, message, wParam, lParam);
}

// Clicks are posted, not sent, so the calendar handles them after the edit box's own message; a
// double-click also drops the mouse capture and stops there, while the other clicks still reach
// the edit box.
LRESULT CALLBACK CalendarDayTextProc(HWND text, UINT message, WPARAM wParam, LPARAM lParam) {
  const int d = calendar ? DayIndexOf(text, calendar->texts) : -1;
  if (d < 0) return DefWindowProcA(text, message, wParam, lParam);
  if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_LBUTTONDBLCLK) {
    PostMessageA(calendarWindow, message, wParam, ToCalendarPoint(text, lParam));
    if (message == WM_LBUTTONDBLCLK) {
      ReleaseCapture();
      return 0;
    }
  }
  return CallWindowProcA(calendar->textProcs[d], text, message, wParam, lParam);
}

// Trims the final CR LF from the text in place and sizes the box from a 4% inset and two strips of
// h below the cell top to one pixel inside the cell's bottom-right corner.
HWND MakeDayText(HWND window, EventCalendarState* s, int d, int left, int top, int h, std::string& text) {
  if (text.size() >= 2) text.resize(text.size() - 2);  // no line break after the last title
  const int cellRight = left + RoundCalendar(s->cellWidth), cellBottom = top + RoundCalendar(s->cellHeight);
  const int x = left + RoundCalendar(0.04 * (s->cellWidth - 1)), y = top + 2 * h;
  HWND edit = CreateWindowExA(0, "RichEdit", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, x, y,
                              cellRight - 1 - x, cellBottom - 1 - y, window, nullptr, appInstance, nullptr);
  if (!edit) return nullptr;
  SendMessageA(edit, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(s->textFont), FALSE);
  SetWindowTextA(edit, text.c_str());
  PARAFORMAT format = {};
  format.cbSize = sizeof format;
  format.dwMask = PFM_NUMBERING | PFM_OFFSET;
  format.wNumbering = PFN_BULLET;
  format.dxOffset = kBulletOffsetTwips;
  // The whole text is selected so the bullet format reaches every paragraph, then the caret goes
  // back to the start.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
  SendMessageA(edit, EM_SETSEL, 0, 0);
  s->textProcs[d] =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CalendarDayTextProc)));
  return edit;
}

void MakeDayBar(HWND window, EventCalendarState* s, int d, int left, int top, int h, const AstroTime* night) {
  // The day's Sun and Moon times are stored before the bar is made, so the good-night test and
  // printing have them even when creation fails.
  ComputeSunMoonTimes(&s->set->site, night, &s->times[d]);
  double brightness = 0;
  // A bar made while night vision is on starts in it at the current brightness.
  const int nightVision = GetNightVision(&brightness);
  HWND bar =
      CreateNightBar(appInstance, window, left + 1, top + 1, RoundCalendar(s->cellWidth) - 1, h, 0, kNightBarCompact);
  if (!bar) return;
  s->bars[d] = bar;
  s->barProcs[d] =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CalendarNightBarProc)));
  SetNightBarNightTimes(bar, &s->times[d]);
  SetNightBarNight(bar, &s->set->site, night);
  if (nightVision) SetNightBarNightVision(bar, 1, brightness);
}

// The icon is a square of h - 2 left of the Moon; a bitmap whose width is within 4 pixels of that
// is drawn at its own size, otherwise a resized copy is drawn and deleted. Pure green is the
// transparent colour. With h 15 the side is 13, so a 16-wide bitmap is drawn unscaled.
void DrawGoodNightIcon(HDC dc, const EventCalendarState* s, int right, int top, int h) {
  const int side = h - 2;
  if (!s->icon || side <= 0) return;
  const int x = right - RoundCalendar(2.5 * h) - 1 - side, y = top + h + 1;
  const int own = GetBitmapWidth(s->icon);
  if (std::abs(own - side) < 5) {
    DrawTransparentBitmap(dc, x, y, own, GetBitmapHeight(s->icon), s->icon, 0, 0, RGB(0, 255, 0), s->iconInfo.palette);
    return;
  }
  HBITMAP sized = ResizeBitmap(s->icon, side, side);
  if (!sized) return;
  DrawTransparentBitmap(dc, x, y, side, side, sized, 0, 0, RGB(0, 255, 0), s->iconInfo.palette);
  DeleteObject(sized);
}

// Paints button face from one pixel inside the left and top edges, leaving those grid lines
// visible; an empty span draws nothing.
void FillBlank(HDC dc, int left, int top, int right, int bottom) {
  if (right <= left) return;
  ScopedPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)));
  ScopedBrush brush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  SelectGuard p(dc, pen.get());
  SelectGuard b(dc, brush.get());
  Rectangle(dc, left + 1, top + 1, right, bottom);
}

void PaintEventCalendar(HDC dc, HWND window, EventCalendarState* s) {
  // The painting flag covers the whole pass and is cleared on each return.
  s->painting = 1;
  SetTimeTwelveHoursBack(&s->set->site, &s->today);
  const Grid g = LayOutGrid(window, s);
  std::string texts[kCalendarMaxDays];
  const bool rebuild = s->rebuild != 0;
  if (rebuild) {
    // A failed collection returns with rebuild still set, so the next paint tries again.
    if (!CollectCalendarTitles(s->set, s->month.month, s->month.year, s->days, "", texts)) {
      s->painting = 0;
      return;
    }
    // The text font is remade below once h is known for the new size.
    if (s->textFont) DeleteObject(s->textFont);
    s->textFont = nullptr;
  }
  const RECT& a = g.area;
  {
    ScopedPen frame(CreatePen(PS_SOLID, 3, RGB(220, 0, 0)));
    SelectGuard p(dc, frame.get());
    SelectGuard b(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, a.left - 2, a.top - 2, a.right + 2, a.bottom + 2);
  }
  {
    ScopedPen line(CreatePen(PS_SOLID, 1, RGB(0, 0, 200)));
    SelectGuard p(dc, line.get());
    for (int j = 1; j <= 6; j++) {
      MoveToEx(dc, CellLeft(s, j), s->gridTop, nullptr);
      LineTo(dc, CellLeft(s, j), a.bottom);
    }
    for (int i = 0; i <= g.rows - 2; i++) {
      MoveToEx(dc, a.left, CellTop(s, i), nullptr);
      LineTo(dc, a.right, CellTop(s, i));
    }
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawCalendarWeekdayBand(dc, s->gridLeft, s->cellWidth, s->gridTop, g.band);
  // Blanks the cells before day 1 on the first row.
  FillBlank(dc, s->gridLeft, s->gridTop, CellLeft(s, s->weekday), CellTop(s, 1));

  // h is the strip at each cell's top: cellHeight 100 gives h 15, a day number 16 high and a text
  // font 11 high.
  const int h = RoundCalendar(0.15 * s->cellHeight);
  if (rebuild) s->textFont = CreateSimpleFont(RoundCalendar(0.7 * h), 0, FW_NORMAL, 0);
  const int todayKey = CalendarDateKey(s->today.year, s->today.month, s->today.day);
  for (int d = 0; d < s->days; d++) {
    const int cell = s->weekday + d, column = cell % 7, row = cell / 7;
    const int left = CellLeft(s, column), top = CellTop(s, row), right = CellLeft(s, column + 1);
    AstroTime night;
    CalendarDayTime(&s->set->site, s->month.month, d + 1, s->month.year, &night);
    const bool today = CalendarDateKey(s->month.year, s->month.month, d + 1) == todayKey;
    SetTextColor(dc, today ? RGB(200, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    DrawCalendarDayNumber(dc, d + 1, right - 3, top + h, RoundCalendar(1.05 * h));
    DrawMoonPhaseIcon(dc, &night, &s->set->site, right - RoundCalendar(1.75 * h), top + RoundCalendar(1.5 * h),
                      RoundCalendar(0.45 * h));
    if (rebuild) {
      MakeDayBar(window, s, d, left, top, h, &night);
      if (!texts[d].empty()) s->texts[d] = MakeDayText(window, s, d, left, top, h, texts[d]);
      s->dayControls++;
    }
    // Reads the times MakeDayBar stored during the last rebuild.
    if (s->options.ruleOn && IsGoodCalendarNight(&s->times[d], &s->options)) DrawGoodNightIcon(dc, s, right, top, h);
  }
  const int lastCell = s->weekday + s->days - 1, lastRow = lastCell / 7;
  // Blanks the cells after the last day on its row.
  FillBlank(dc, CellLeft(s, lastCell % 7 + 1), CellTop(s, lastRow), a.right, CellTop(s, lastRow + 1));
  if (rebuild) CreateCalendarPanels(window, s);
  // The repaint has wiped any old frame, so nothing is erased before the selection is drawn again.
  s->drawnColumn = s->drawnRow = -1;
  if (s->selectedDay >= 0) DrawCalendarSelection(window);
  s->rebuild = 0;
  s->painting = 0;
}

// Only a restored window updates the options, so the saved rectangle stays the last restored one.
void StorePlacement(HWND window, EventCalendarState* s, bool position, bool size) {
  if (!Restored(window)) return;
  RECT r;
  GetWindowRect(window, &r);
  if (position) {
    s->options.x = r.left;
    s->options.y = r.top;
  }
  if (size) {
    s->options.width = r.right - r.left;
    s->options.height = r.bottom - r.top;
  }
}

void OnCreate(HWND window, EventCalendarState* s) {
  // A width of -1, as the defaults have, means no stored placement is applied.
  if (!ReadSettingsBlob(&s->options, sizeof s->options, kCalendarOptionsKey)) s->options = DefaultCalendarOptions();
  s->textFont = nullptr;
  s->leftPanel = s->rightPanel = nullptr;
  s->painting = 0;
  s->rebuild = 1;
  s->dayControls = 0;
  s->drawnColumn = s->drawnRow = -1;
  s->selectedDay = -1;
  {
    WindowDc screen(nullptr);
    // The icon file depends on whether the display uses a palette.
    s->icon =
        LoadBmpFile(screen.get(), IsPaletteDisplay() ? "bin/scope_icond.bmp" : "bin/scope_icon.bmp", &s->iconInfo);
  }
  const CalendarOptions& o = s->options;
  if (o.width != -1 && !o.maximized) MoveWindow(window, o.x, o.y, o.width, o.height, FALSE);
  ShowWindow(window, o.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void OnDestroy(HWND window, EventCalendarState* s) {
  // Controls and GDI objects go first, then placement and the maximized state are saved, and
  // finally the state is deleted and both globals cleared so every later call sees no calendar.
  DestroyDayControls(s);
  if (s->textFont) DeleteObject(s->textFont);
  FreeDIB(&s->icon, &s->iconInfo);
  s->options.maximized = IsZoomed(window) ? 1 : 0;
  StorePlacement(window, s, true, true);
  WriteSettingsBlob(&s->options, sizeof s->options, kCalendarOptionsKey);
  delete s;
  calendar = nullptr;
  calendarWindow = nullptr;
}

// Paints a red frame over a blank client while the size is dragged, since the day controls are
// rebuilt only when the drag ends.
void PaintSizingFrame(HWND window) {
  WindowDc dc(window);
  RECT r;
  GetClientRect(window, &r);
  ScopedPen pen(CreatePen(PS_INSIDEFRAME, 3, RGB(200, 0, 0)));
  ScopedBrush brush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  SelectGuard p(dc.get(), pen.get());
  SelectGuard b(dc.get(), brush.get());
  Rectangle(dc.get(), r.left, r.top, r.right, r.bottom);
}

LRESULT CALLBACK EventCalendarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EventCalendarState* s = calendar;
  // Messages arriving before OpenEventCalendar sets the state, and those of any other window of
  // the class, go to the default procedure.
  if (!s || (calendarWindow && window != calendarWindow)) return DefWindowProcA(window, message, wParam, lParam);
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE:
      calendarWindow = window;
      OnCreate(window, s);
      return 0;
    case WM_DESTROY: OnDestroy(window, s); return 0;
    case WM_MOVE: StorePlacement(window, s, true, false); return 0;
    case WM_EXITSIZEMOVE:
      RebuildCalendarDays(window);
      StorePlacement(window, s, false, true);
      return 0;
    case WM_SIZE:
      if (Restored(window)) PaintSizingFrame(window);
      // Maximizing and restoring end no move loop, so they rebuild here; maximizedFlag makes only
      // the restore from a maximized state rebuild.
      if (wParam == SIZE_MAXIMIZED) {
        s->maximizedFlag = 1;
        RebuildCalendarDays(window);
      } else if (wParam == SIZE_RESTORED && s->maximizedFlag) {
        s->maximizedFlag = 0;
        RebuildCalendarDays(window);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      PaintEventCalendar(dc, window, s);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONUP: {
      int column, row;
      const int d = DayAt(s, x, y, &column, &row);
      if (d < 0) return 0;
      s->selectedDay = d;
      s->selectedColumn = column;
      s->selectedRow = row;
      DrawCalendarSelection(window);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int column, row;
      const int d = DayAt(s, x, y, &column, &row);
      if (d >= 0) OpenPlannerOn(d);
      return 0;
    }
    case WM_RBUTTONUP: {
      int column, row;
      if (DayAt(s, x, y, &column, &row) < 0) return 0;
      // Selects the day first, as a left click would.
      SendMessageA(window, WM_LBUTTONUP, 0, lParam);
      HMENU menu = LoadMenuA(appInstance, "EventCalPopMenu");
      if (!menu) return 0;
      POINT p = {x, y};
      ClientToScreen(window, &p);
      TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
      DestroyMenu(menu);
      return 0;
    }
    case WM_COMMAND:
      // The popup's planner command acts on the selected day.
      if (LOWORD(wParam) == kCalOpenPlanner && s->selectedDay >= 0) {
        OpenPlannerOn(s->selectedDay);
        return 0;
      }
      break;
    case WM_CLOSE: DestroyWindow(window); return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

ATOM RegisterEventCalendarClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  // CS_DBLCLKS lets the window receive double-clicks; there is no class brush, so WM_PAINT fills
  // the background itself.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EventCalendarWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kCalendarSmallIcon), IMAGE_ICON, 16, 16, 0));
  wc.lpszClassName = kClassName;
  return RegisterClassExA(&wc);
}

int OpenEventCalendar(EventSetSite* set, const AstroTime* time) {
  // An open calendar is left as it is, and the given set and time are ignored.
  if (calendarWindow) return 1;
  if (!set || !time) return 0;
  auto* s = new (std::nothrow) EventCalendarState{};
  if (!s) return 0;
  s->set = set;
  s->month = *time;
  // Two-pixel margins around the grid on every side.
  s->margins[0] = s->margins[1] = s->margins[2] = s->margins[3] = 2;
  if (!printerReady) printerReady = InitPrinterSetup(&calendarPrinter);
  // Published before creation so WM_CREATE finds it.
  calendar = s;
  HWND w = CreateWindowExA(0, kClassName, "Events Calendar", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, appInstance, nullptr);
  if (!w) {
    if (calendar == s) delete s;  // a window that failed in WM_CREATE has freed nothing
    calendar = nullptr;
    calendarWindow = nullptr;
    return 0;
  }
  return 1;
}

void CloseEventCalendar() {
  if (calendarWindow) DestroyWindow(calendarWindow);
}

void SetEventCalendarNightVision(int on, double brightness) {
  if (!calendarWindow) return;
  // Each existing bar switches, then the whole window repaints for the rest of the grid.
  for (HWND bar : calendar->bars)
    if (bar) SetNightBarNightVision(bar, on, brightness);
  InvalidateRect(calendarWindow, nullptr, TRUE);
}

void RebuildCalendarDays(HWND window) {
  EventCalendarState* s = calendar;
  if (!s) return;
  // The controls are destroyed only when no rebuild is pending, so repeated calls before a paint
  // do nothing more; the next paint recreates them.
  if (!s->rebuild) {
    DestroyDayControls(s);
    s->rebuild = 1;
  }
  InvalidateRect(window, nullptr, TRUE);
}

void DrawCalendarWeekdayBand(HDC dc, int left, double cellWidth, int gridTop, int band) {
  // The font is 75% of the band and each label is centred in a box one band high starting 0.95
  // band above the grid top: band 25 gives a 19-high font from gridTop - 24.
  ScopedFont font(CreateSimpleFont(RoundCalendar(0.75 * band), 0, FW_BOLD, 0));
  SelectGuard f(dc, font.get());
  const int top = gridTop - RoundCalendar(0.95 * band);
  for (int c = 0; c < 7; c++) {
    RECT box = {left + RoundCalendar(c * cellWidth), top, left + RoundCalendar((c + 1) * cellWidth), top + band};
    DrawTextA(dc, kCalendarWeekdays[c], -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

void DrawCalendarDayNumber(HDC dc, int day, int right, int top, int height) {
  ScopedFont font(CreateSimpleFont(height, 0, FW_BOLD, 0));
  SelectGuard f(dc, font.get());
  // The previous alignment is restored so later text keeps its anchor.
  const UINT align = SetTextAlign(dc, TA_RIGHT | TA_TOP);
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", day);
  TextOutA(dc, right, top, text, n);
  SetTextAlign(dc, align);
}

HWND EventCalendarWindow() { return calendarWindow; }
EventCalendarState* EventCalendar() { return calendar; }
PrinterSetup* EventCalendarPrinter() { return &calendarPrinter; }

// Always draws a dark disc of radius r - 1; when the Moon is known, r is positive and the phase
// angle is below 3.08, a lit polygon goes over it and Polygon's result is returned, otherwise 1.
int DrawMoonPhaseIcon(HDC dc, const AstroTime* time, const ObserverSite* site, int x, int y, int r) {
  double i = 0, p = 0;
  const int known = ComputeCalendarMoon(time, site, &i, &p);
  {
    ScopedBrush dark(CreateSolidBrush(PALETTERGB(0, 0, 0)));
    SelectGuard b(dc, dark.get());
    SelectGuard pen(dc, GetStockObject(NULL_PEN));
    DrawClippedEllipse(dc, x, y, r - 1, r - 1);
  }
  if (!known || i >= 3.08 || r <= 0) return 1;
  // The outline takes 4*r points: up to pi a full-radius half circle on the right, past pi the
  // left half with its width scaled by the cosine of the phase angle, so 0 lights the whole disc
  // and pi/2 half of it. r 7 gives 28 points pi/14 apart plus the closing one.
  const double step = 2 * 3.141592653589793 / (4 * r);
  // A bright limb value in [0, pi) turns the figure half a turn, putting the full half circle on
  // the left.
  const double turn = p >= 0 && p < 3.141592653589793 ? 3.141592653589793 : 0.0;
  const double c = std::cos(turn), sn = std::sin(turn), ci = std::cos(i);
  std::vector<POINT> points(4 * static_cast<size_t>(r) + 1);
  int n = 0;
  for (int k = 0; k < 4 * r; k++) {
    const double t = k * step;
    const double u = r * std::sin(t) * (t > 3.141592653589793 ? ci : 1.0), v = r * std::cos(t);
    const double u2 = u * c - v * sn, v2 = u * sn + v * c;
    points[n++] = {x + RoundCalendar(u2), y - RoundCalendar(v2)};
  }
  points[n++] = points[0];
  ScopedBrush lit(CreateSolidBrush(PALETTERGB(240, 240, 240)));
  SelectGuard b(dc, lit.get());
  SelectGuard pen(dc, GetStockObject(NULL_PEN));
  return Polygon(dc, points.data(), n);
}
