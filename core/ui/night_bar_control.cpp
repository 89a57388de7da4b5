// night_bar_control.cpp: the "NightBar" window: its state, painting, markers, mouse and tooltip.
#include "ui/night_bar.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "astro/body_types.h"
#include "astro/time_text.h"
#include "catalog/object_loader.h"
#include "chart/app_palette.h"
#include "engine/sky_darkness.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/night_bar_model.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// Implements the NightBar window, whose heap state is reached through the window's extra bytes and
// is made on WM_CREATE from settings passed through two globals around CreateWindowExA. WM_SIZE
// measures the layout and rebuilds everything that depends on the size: the darkness strip, the
// curve arrays, the Sun and Moon curves and the saved marker columns. Painting draws the whole
// picture with PaintNightBar into a memory bitmap and then draws the markers on top, first saving
// the one-pixel column under each marker. This lets a dragged marker restore what it covered
// without a full repaint. Mouse drags move the start and end markers and report each move and the
// drop to the parent, and the tooltip asks for its text through WM_NOTIFY.
constexpr double kPi = 3.141592653589793;
constexpr int kMarkers = 3;  // start, end, now
constexpr int kMarkerStart = 0, kMarkerEnd = 1, kMarkerNow = 2;
// A marker can be grabbed from this many pixels on either side of its column.
constexpr int kGrabDistance = 2;
// The start marker stays more than this many pixels left of the end marker, and the end marker
// more than this many pixels right of the start marker.
constexpr int kMarkerGap = 6;
// 31 characters and the terminator.
constexpr int kLabelSize = 32;

struct NightBarEvent {
  // Local hours after noon; morning hours have 24 added.
  double hour;  // 12..36
  char label[kLabelSize];
};

// The curve arrays, the strip and the marker columns all follow the client width and are rebuilt
// together by Resize.
struct NightBarState {
  NightBarCurve curves[3];
  // Each curve slot takes two consecutive arrays of width/2 entries, its columns and its values.
  int16_t* curveStore;  // the six curve arrays in one block; null when they could not be had
  int32_t width;
  int32_t curveHeight;
  NightBarMoon moon;
  int32_t column[kMarkers];  // start, end, now
  // The dragged marker's index plus one, which is the wParam sent with each move.
  int32_t drag;              // 0 none, 1 start, 2 end
  // The pixel column under each marker, kept so that moving the marker puts it back.
  HDC markerDc[kMarkers];
  // One bitmap per marker, one pixel wide and curveHeight - 1 rows tall, selected into markerDc;
  // markerOld is restored before the DC is deleted.
  HBITMAP markerBitmap[kMarkers];
  HGDIOBJ markerOld[kMarkers];
  // saved: a column was copied for the marker. drawn: the marker is on the screen now, so erasing
  // it must put the column back.
  uint8_t saved[kMarkers];
  uint8_t drawn[kMarkers];
  // The cursor that was shown before the move cursor replaced it, restored when the mouse leaves
  // the markers.
  HCURSOR keptCursor;
  HCURSOR moveCursor;
  // Not owned; only read for the tooltip text.
  const SunMoonTimes* times;
  // One darkness level per column, allocated width + 2 and zero-filled.
  uint8_t* strip;
  ObserverSite site;
  AstroTime night;
  uint8_t nightSet;
  // Set once a marker has been moved, so that Resize scales its column instead of resetting it.
  uint8_t placed[kMarkers];
  NightBarEvent* events;
  int32_t eventCount;
  int32_t nightVision;
  double brightness;
  int32_t lineHeight;
  int32_t style;
  HWND tooltip;
};

// Read by WM_CREATE while CreateNightBar is inside CreateWindowExA, and zero at all other times.
int g_createNightVision = 0;
int32_t g_createStyle = 0;

NightBarState* State(HWND bar) { return bar ? reinterpret_cast<NightBarState*>(GetWindowLongPtrA(bar, 0)) : nullptr; }

// kNightBarCompact includes the kNightBarFixedMarkers bit, so a compact bar also ignores the mouse
// buttons and paints no start or end marker.
bool Compact(const NightBarState* s) { return (s->style & kNightBarCompact) == kNightBarCompact; }

// Halves away from zero.
int Round(double x) { return (int)std::lround(x); }

// The height of the client, which is where the marker handles sit.
int ClientBottom(HWND bar) {
  RECT r;
  GetClientRect(bar, &r);
  return r.bottom;
}

// ---- Allocation of what depends on the size ------------------------------------------------

void FreeCurves(NightBarState* s) {
  // The six arrays share one block, so one delete frees them all; the slots are emptied so that no
  // stale pointer is drawn.
  delete[] s->curveStore;
  s->curveStore = nullptr;
  for (NightBarCurve& c : s->curves) c = {};
}

// Room for width/2 samples per curve; without it the bar draws its shading only.
void AllocateCurves(NightBarState* s) {
  FreeCurves(s);
  const int capacity = s->width / 2;
  // The sample count is held in int16_t, hence the 32767 limit. For example, a width of 400 gives
  // 200 samples per curve and a block of 1200 values.
  if (Compact(s) || capacity <= 0 || capacity > 32767) return;
  s->curveStore = new (std::nothrow) int16_t[(size_t)capacity * 6];
  if (!s->curveStore) return;
  for (int i = 0; i < 3; i++)
    s->curves[i] = {s->curveStore + 2 * i * capacity, s->curveStore + (2 * i + 1) * capacity, 0, (int16_t)capacity};
}

void FreeMarkerColumns(NightBarState* s) {
  for (int k = 0; k < kMarkers; k++) {
    if (s->markerDc[k]) {
      // The original bitmap goes back in before DeleteDC, so that the marker bitmap is no longer
      // selected when it is deleted.
      SelectObject(s->markerDc[k], s->markerOld[k]);
      DeleteDC(s->markerDc[k]);
    }
    if (s->markerBitmap[k]) DeleteObject(s->markerBitmap[k]);
    s->markerDc[k] = nullptr;
    s->markerBitmap[k] = nullptr;
    s->saved[k] = 0;
  }
}

void AllocateMarkerColumns(HWND bar, NightBarState* s) {
  FreeMarkerColumns(s);
  // The saved column is curveHeight - 1 rows tall, so a shorter curve area leaves the markers
  // without columns.
  if (s->curveHeight < 2) return;
  WindowDc window(bar);
  for (int k = 0; k < kMarkers && window; k++) {
    s->markerDc[k] = CreateCompatibleDC(window.get());
    s->markerBitmap[k] = CreateCompatibleBitmap(window.get(), 1, s->curveHeight - 1);
    if (!s->markerDc[k] || !s->markerBitmap[k]) {
      // Freeing all three on any failure keeps the allocation all-or-nothing, so HasMarkerColumns
      // only needs to test the first DC.
      FreeMarkerColumns(s);  // markers are then neither saved nor drawn
      return;
    }
    s->markerOld[k] = SelectObject(s->markerDc[k], s->markerBitmap[k]);
  }
}

bool HasMarkerColumns(const NightBarState* s) { return s->markerDc[0] != nullptr; }

void MeasureLayout(HWND bar, NightBarState* s) {
  RECT r;
  GetClientRect(bar, &r);
  s->width = r.right;
  WindowDc window(bar);
  TEXTMETRICA tm = {};
  if (window) {
    // The font is the same one PaintNightBar selects at scale 1, so the layout matches the screen
    // picture.
    HGDIOBJ previous = SelectSimpleFont(window.get(), kNightBarFontHeight, FF_SWISS, FW_NORMAL, 0);
    GetTextMetricsA(window.get(), &tm);
    RestoreGdiObject(window.get(), previous);
  }
  s->lineHeight = tm.tmHeight + tm.tmExternalLeading;
  // The strip below the curves is 7/4 of a line. For example, a line of 16 pixels and a client 120
  // high give a curve height of 92. Without a DC the text metrics stay zero and the curves take
  // the whole height.
  s->curveHeight = Compact(s) ? r.bottom : r.bottom - s->lineHeight * 7 / 4;
}

// ---- Curves and pictures -------------------------------------------------------------------

// Draws one curve; returns its highest drawn point, or false when no sample was drawn.
bool DrawCurve(HDC dc, const NightBarCurve& c, int x0, double px, int curveBottom, int curveHeight, int joinColumns,
               POINT* highest) {
  bool any = false;
  int strokeStart = -100000;
  for (int i = 0; i < c.count; i++) {
    // Negative samples are not plotted.
    if (c.values[i] < 0) continue;
    const int x = x0 + Round(c.columns[i] * px);
    // A value of 32767 reaches the top of the curve area. For example, 16384 with a height of 92
    // lies 46 pixels above curveBottom.
    const int y = curveBottom - Round(c.values[i] / 32767.0 * curveHeight);
    if (std::abs(c.columns[i] - strokeStart) <= joinColumns) {
      LineTo(dc, x, y);
    } else {
      MoveToEx(dc, x, y, nullptr);
      strokeStart = c.columns[i];
    }
    // The highest point is the smallest y; the disc and the Moon phase are drawn there.
    if (!any || y < highest->y) *highest = {x, y};
    any = true;
  }
  return any;
}

void FillDisc(HDC dc, int cx, int cy, int r, COLORREF colour) {
  ScopedBrush brush(CreateSolidBrush(colour));
  SelectGuard useBrush(dc, brush.get());
  SelectGuard usePen(dc, GetStockObject(NULL_PEN));
  // Ellipse leaves out its right and bottom edges, so +1 gives a disc 2r + 1 pixels across centred
  // on (cx, cy).
  Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
}

// The lit part of the Moon's disc.
void DrawMoonPhase(HDC dc, int cx, int cy, int r, const NightBarMoon& moon) {
  if (moon.phaseAngle >= 3.08 || r <= 0) return;
  POINT points[256];
  int n = 0;
  // The brightLimb test picks a rotation of either 0 or pi, which turns the lit half to one side
  // or the other.
  const double rho = moon.brightLimb >= 0 && moon.brightLimb < kPi ? kPi : 0.0;
  // One half of the outline is a semicircle of radius r. In the other half, cos(phaseAngle) scales
  // the sine part, which makes the terminator an ellipse. The step pi/r gives about 2r points, for
  // example 16 for r = 8, capped at 256.
  for (double theta = 0; theta < 2 * kPi && n < 256; theta += kPi / r) {
    double a = r * std::sin(theta);
    const double b = r * std::cos(theta);
    if (theta > kPi) a *= std::cos(moon.phaseAngle);
    points[n++] = {cx + Round(a * std::cos(rho) - b * std::sin(rho)),
                   cy - Round(a * std::sin(rho) + b * std::cos(rho))};
  }
  if (n < 3) return;
  const COLORREF lit = PALETTERGB(200, 200, 200);
  ScopedBrush brush(CreateSolidBrush(lit));
  ScopedPen pen(CreatePen(PS_SOLID, 1, lit));
  SelectGuard useBrush(dc, brush.get());
  SelectGuard usePen(dc, pen.get());
  Polygon(dc, points, n);
}

void DrawEvents(HDC dc, const NightBarState* s, int curveBottom, int curveHeight, int lineHeight, double scale,
                int printing) {
  const NightBarCurve& c = s->curves[kNightBarObjectCurve];
  const COLORREF colour = PALETTERGB(197, 168, 78);
  HGDIOBJ previous = SelectSimpleFont(dc, Round(12.4 * scale), FF_SWISS, FW_BOLD, 0);
  ScopedBrush brush(CreateSolidBrush(colour));
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  SelectGuard useBrush(dc, brush.get());
  SelectGuard usePen(dc, pen.get());
  SetTextColor(dc, printing ? RGB(0, 0, 0) : colour);
  // For example, a line of 16 pixels gives a radius of 3.
  const int radius = (int)(lineHeight * 0.23255813953488373);
  for (int e = 0; e < s->eventCount; e++) {
    // The event's column on the bar. For example, hour 24 (midnight) on a bar 401 wide gives
    // column 200.
    const int x = Round((s->events[e].hour - 12) / 24 * (s->width - 1));
    for (int i = 0; i + 1 < c.count; i++) {
      const int a = c.columns[i], b = c.columns[i + 1];
      // Only a pair of object samples whose columns enclose the event gets a mark; an event
      // outside every pair is not drawn.
      if (x < a || x > b || b <= a) continue;
      const double ya = curveBottom - Round(c.values[i] / 32767.0 * curveHeight);
      const double yb = curveBottom - Round(c.values[i + 1] / 32767.0 * curveHeight);
      const int y = Round(ya + (yb - ya) * (x - a) / (b - a));
      Ellipse(dc, x - radius, y - radius, x + radius + 1, y + radius + 1);
      int labelY = y - 2 * lineHeight / 3;
      // The label is kept at least one line above the bottom of the curve area.
      if (labelY > s->curveHeight - lineHeight - 1) labelY = s->curveHeight - lineHeight - 1;
      TextOutA(dc, x + lineHeight / 2, labelY, s->events[e].label, lstrlenA(s->events[e].label));
      break;
    }
  }
  RestoreGdiObject(dc, previous);
}

// ---- Markers ---------------------------------------------------------------------------------

COLORREF MarkerColour(int k) { return k == kMarkerNow ? PALETTERGB(180, 180, 0) : PALETTERGB(180, 0, 0); }

void SaveMarkerColumn(NightBarState* s, HDC dc, int k, int x) {
  if (!HasMarkerColumns(s)) return;
  // Rows 1 to curveHeight - 1, exactly the rows DrawMarker's line covers, are copied before the
  // marker is drawn over them.
  BitBlt(s->markerDc[k], 0, 0, 1, s->curveHeight - 1, dc, x, 1, SRCCOPY);
  s->saved[k] = 1;
}

void DrawMarker(NightBarState* s, HDC dc, int k, int x, int bottom) {
  if (!HasMarkerColumns(s)) return;
  const COLORREF colour = MarkerColour(k);
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  ScopedBrush brush(CreateSolidBrush(colour));
  SelectGuard usePen(dc, pen.get());
  SelectGuard useBrush(dc, brush.get());
  MoveToEx(dc, x, 1, nullptr);
  LineTo(dc, x, s->curveHeight - 1);
  // A triangle 7 pixels wide and 3 tall, with its tip on the marker's column, just above the
  // bottom edge; EraseMarker clears the same rectangle.
  const POINT handle[3] = {{x, bottom - 4}, {x - 3, bottom - 1}, {x + 3, bottom - 1}};
  Polygon(dc, handle, 3);
  s->drawn[k] = 1;
}

void EraseMarker(NightBarState* s, HDC dc, int k, int x, int bottom) {
  if (!HasMarkerColumns(s) || !s->drawn[k]) return;
  const RECT handle = {x - 3, bottom - 4, x + 4, bottom};
  // The handle lies in the axis strip, which is filled with the window colour on screen, so
  // filling is enough to remove it.
  FillRect(dc, &handle, GetSysColorBrush(COLOR_WINDOW));
  if (s->saved[k]) BitBlt(dc, x, 1, 1, s->curveHeight - 1, s->markerDc[k], 0, 0, SRCCOPY);
  s->drawn[k] = 0;
}

// Moves marker k on the screen: erase at the old column, save and draw at the new one.
void MoveMarker(HWND bar, NightBarState* s, int k, int column) {
  WindowDc window(bar);
  if (window) {
    const int bottom = ClientBottom(bar);
    // Erasing first restores the old column before anything new is saved. Saving before drawing
    // copies clean pixels, even when the new column is next to the old one.
    EraseMarker(s, window.get(), k, s->column[k], bottom);
    SaveMarkerColumn(s, window.get(), k, column);
    DrawMarker(s, window.get(), k, column, bottom);
  }
  // The column and the placed flag change even without a DC, so the next full paint shows the
  // marker in its new place.
  s->column[k] = column;
  s->placed[k] = 1;
}

void NotifyMarkerMoved(HWND bar, const NightBarState* s, int k) {
  // wParam is 1 for start, 2 for end and 3 for now; lParam is the marker's column converted to an
  // hour.
  SendMessageA(GetParent(bar), MsgNightBarMarkerMoved, k + 1, NightBarMarkerHour(s->column[k], s->width));
}

void SetMarkerHour(HWND bar, int k, double hour) {
  NightBarState* s = State(bar);
  if (!s) return;
  // This moves and notifies at once, with no check against the other marker or the drag gap.
  MoveMarker(bar, s, k, NightBarColumnOfHour(hour, s->width));
  NotifyMarkerMoved(bar, s, k);
}

// Which markers a full repaint shows.
bool MarkerShown(const NightBarState* s, int k) {
  if (k == kMarkerNow) return (s->style & kNightBarNowMarker) != 0;
  return !(s->style & kNightBarFixedMarkers);
}

// The whole bar into `dc` (a memory picture of the client on screen, or any DC for
// WM_PRINTCLIENT); `screen` saves the columns under the markers from the fresh picture.
void PaintClient(HWND bar, HDC dc, bool screen) {
  NightBarState* s = State(bar);
  RECT r;
  GetClientRect(bar, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  if (!s) return;
  PaintNightBar(bar, dc, 0, 0, r.right, r.bottom, 1, 1.0, 0);
  for (int k = 0; k < kMarkers; k++) {
    if (!MarkerShown(s, k)) continue;
    const uint8_t onScreen = s->drawn[k];
    if (screen) SaveMarkerColumn(s, dc, k, s->column[k]);
    DrawMarker(s, dc, k, s->column[k], r.bottom);
    // A print draws markers into another DC; restoring the flags keeps EraseMarker from thinking
    // the screen changed.
    if (!screen) s->drawn[k] = onScreen;  // what is on the screen did not change
  }
}

void PaintWindow(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  RECT r;
  GetClientRect(bar, &r);
  NightBarState* s = State(bar);
  if (s)
    for (uint8_t& d : s->drawn) d = 0;
  MemoryDc memory(dc);
  // The bitmap is at least 1 x 1, so an empty client still gets a memory picture; without one,
  // painting goes straight to the screen.
  ScopedBitmap picture(memory ? CreateCompatibleBitmap(dc, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1)
                              : nullptr);
  if (picture) {
    SelectGuard use(memory.get(), picture.get());
    PaintClient(bar, memory.get(), true);
    BitBlt(dc, 0, 0, r.right, r.bottom, memory.get(), 0, 0, SRCCOPY);
  } else {
    PaintClient(bar, dc, true);
  }
  EndPaint(bar, &ps);
}

void ShowComputing(HWND bar, const NightBarState* s) {
  WindowDc window(bar);
  if (!window) return;
  RECT r;
  GetClientRect(bar, &r);
  HDC dc = window.get();
  HGDIOBJ previous = nullptr;
  // A short bar gets a font of 0.85 of its curve height, for example 34 for 40, so that the text
  // fits.
  if (s->curveHeight < 50) previous = SelectSimpleFont(dc, Round(0.85 * s->curveHeight), FF_SWISS, FW_NORMAL, 0);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(192, 192, 192));
  SetBkMode(dc, OPAQUE);
  DrawTextA(dc, "Computing...", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (previous) RestoreGdiObject(dc, previous);
}

// The Sun and Moon curves of the stored night; false when either cannot be loaded.
bool ComputeSunAndMoon(HWND bar, NightBarState* s) {
  const int32_t bodies[2] = {kBodySun, kBodyMoon};
  for (int i = 0; i < 2; i++) {
    ObjectRecord record;
    InitObjectRecord(&record);
    record.source = kSourceSolarSystem;
    record.id = bodies[i];
    // This stops at the first body that fails, so the Sun can be new while the Moon still belongs
    // to the previous night.
    if (!LoadObjectById(&record, 0.0, &s->site, &s->night)) return false;
    AddNightBarCurve(bar, &s->site, &s->night, &record, kNightBarSunCurve + i);
  }
  // The object curve belongs to the previous night, so it is emptied and must be added again.
  s->curves[kNightBarObjectCurve].count = 0;
  return true;
}

void Resize(HWND bar, NightBarState* s) {
  const int oldWidth = s->width;
  MeasureLayout(bar, s);
  delete[] s->strip;
  // The new strip is zero-filled and stays blank until a night has been set.
  s->strip = new (std::nothrow) uint8_t[(size_t)s->width + 2]();
  if (s->strip && s->nightSet) FillNightDarknessStrip(&s->site, &s->night, s->strip, s->width);
  AllocateCurves(s);
  // Curves are only sampled when their arrays exist; AllocateCurves has already emptied every
  // slot, so the object curve is lost on each resize.
  if (s->nightSet && s->curveStore) ComputeSunAndMoon(bar, s);
  AllocateMarkerColumns(bar, s);
  for (int k = 0; k < kMarkers; k++) {
    s->drawn[k] = 0;
    // Moved markers keep their place in proportion. For example, column 100 at width 400 becomes
    // 150 at width 600.
    if (s->placed[k] && oldWidth > 0) s->column[k] = Round((double)s->column[k] * s->width / oldWidth);
  }
  // An end marker that was never moved stays on the last column.
  if (!s->placed[kMarkerEnd]) s->column[kMarkerEnd] = s->width - 1;
  InvalidateRect(bar, nullptr, FALSE);
}

void AddTooltip(HWND bar, NightBarState* s) {
  s->tooltip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, bar, nullptr,
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(bar, GWLP_HINSTANCE)), nullptr);
  if (!s->tooltip) return;
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  // TTF_SUBCLASS lets the tooltip see the bar's mouse messages itself. LPSTR_TEXTCALLBACKA makes
  // it ask for the text with TTN_NEEDTEXTA, which the window procedure answers.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = bar;
  tool.uId = (UINT_PTR)bar;
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(s->tooltip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
}

LRESULT Create(HWND bar) {
  auto* s = new (std::nothrow) NightBarState();
  if (!s) return 0;  // the window lives on without state: every call returns at once
  SetWindowLongPtrA(bar, 0, (LONG_PTR)s);
  // Only the low three style bits of the window are merged with the style passed through the
  // global.
  s->style = g_createStyle | (int32_t)(GetWindowLongA(bar, GWL_STYLE) & 0x7);
  s->nightVision = g_createNightVision;
  s->brightness = 1.0;
  MeasureLayout(bar, s);
  s->strip = new (std::nothrow) uint8_t[(size_t)s->width + 2]();
  AllocateCurves(s);
  s->column[kMarkerEnd] = s->width - 1;
  AllocateMarkerColumns(bar, s);
  s->moveCursor = LoadCursorA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(bar, GWLP_HINSTANCE)), "MoveCur");
  // IDC_SIZEWE is the fallback when the instance has no "MoveCur" cursor.
  if (!s->moveCursor) s->moveCursor = LoadCursorA(nullptr, IDC_SIZEWE);
  AddTooltip(bar, s);
  return 0;
}

void Destroy(HWND bar) {
  NightBarState* s = State(bar);
  if (!s) return;
  // Clearing the pointer first means that messages arriving while the tooltip is destroyed find no
  // state.
  SetWindowLongPtrA(bar, 0, 0);
  FreeCurves(s);
  FreeMarkerColumns(s);
  delete[] s->strip;
  delete[] s->events;
  if (s->tooltip) DestroyWindow(s->tooltip);
  // The move cursor is a shared resource cursor (LoadCursor): it is not destroyed.
  delete s;
}

// ---- Mouse -----------------------------------------------------------------------------------

bool NearMarker(const NightBarState* s, int x) {
  // For example, a start marker at 50 can be grabbed anywhere from 48 to 52.
  return std::abs(x - s->column[kMarkerStart]) <= kGrabDistance || std::abs(x - s->column[kMarkerEnd]) <= kGrabDistance;
}

void ButtonDown(HWND bar, NightBarState* s, int x) {
  // The start marker is tested first, so it wins when both markers are within reach.
  if (std::abs(x - s->column[kMarkerStart]) <= kGrabDistance)
    s->drag = 1;
  else if (std::abs(x - s->column[kMarkerEnd]) <= kGrabDistance)
    s->drag = 2;
  else
    return;
  // Capture keeps the move messages coming while the mouse is outside the bar.
  SetCapture(bar);
}

void MouseMove(HWND bar, NightBarState* s, int x, WPARAM keys) {
  if (s->drag && (keys & MK_LBUTTON)) {
    const int k = s->drag - 1;
    // The start marker must stay left of end - 6 (up to 293 for an end at 300); the end marker
    // must stay right of start + 6 and inside the width. A refused position leaves the marker
    // where it is.
    bool accepted = false;
    if (k == kMarkerStart)
      accepted = x != s->column[k] && x < s->column[kMarkerEnd] - kMarkerGap;
    else
      accepted = x != s->column[k] && x > s->column[kMarkerStart] + kMarkerGap && x < s->width;
    if (accepted) {
      MoveMarker(bar, s, k, x);
      NotifyMarkerMoved(bar, s, k);
    }
    // The move cursor is set again on each move, because the class cursor would otherwise come
    // back.
    SetCursor(s->moveCursor);
    return;
  }
  if (NearMarker(s, x)) {
    HCURSOR previous = SetCursor(s->moveCursor);
    // Only a cursor that differs from the move cursor is kept, so the cursor in use before the
    // first hover is the one restored.
    if (previous != s->moveCursor) s->keptCursor = previous;
  } else if (s->keptCursor) {
    SetCursor(s->keptCursor);
    s->keptCursor = nullptr;
  }
}

void ButtonUp(HWND bar, NightBarState* s) {
  ReleaseCapture();
  // The parent is told of a drop only after a drag; a plain click gives no message.
  if (s->drag) SendMessageA(GetParent(bar), MsgNightBarMarkerDropped, 0, 0);
  s->drag = 0;
}

LRESULT CALLBACK NightBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  NightBarState* s = State(bar);
  // Sign-extended so that captured positions left of the bar come out negative.
  const int x = (short)LOWORD(lParam);
  switch (message) {
    case WM_CREATE: return Create(bar);
    case WM_DESTROY: Destroy(bar); return 0;
    // PaintWindow covers the whole client, so skipping the erase avoids a flash.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintWindow(bar); return 0;
    case WM_PRINTCLIENT: PaintClient(bar, reinterpret_cast<HDC>(wParam), false); return 0;
    case WM_SIZE:
      if (s) Resize(bar, s);
      return 0;
    case WM_LBUTTONDOWN:
      if (s && !(s->style & kNightBarFixedMarkers)) ButtonDown(bar, s, x);
      return 0;
    case WM_MOUSEMOVE:
      if (s && !(s->style & kNightBarFixedMarkers)) MouseMove(bar, s, x, wParam);
      return 0;
    case WM_LBUTTONUP:
      if (s && !(s->style & kNightBarFixedMarkers)) ButtonUp(bar, s);
      return 0;
    case WM_RBUTTONUP:
      if (s) SendMessageA(GetParent(bar), MsgNightBarRightClick, 0, NightBarClickHour(x, s->width));
      return 0;
    case WM_NOTIFY: {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
      if (!s || info->hdr.code != TTN_NEEDTEXTA) break;
      info->lpszText = info->szText;
      info->szText[0] = '\0';
      // The text goes into the notification's own szText buffer; without a times record the
      // tooltip is empty.
      if (s->times) FormatNightBarTooltip(info->szText, sizeof info->szText, s->times, s->moon.elongation, Compact(s));
      return 0;
    }
  }
  return DefWindowProcA(bar, message, wParam, lParam);
}

}  // namespace

ATOM RegisterNightBarClass(HINSTANCE instance) {
  return RegisterControlClass(
      instance, {"NightBar", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, sizeof(LONG_PTR), nullptr, IDC_ARROW, COLOR_WINDOW},
      NightBarProc);
}

HWND CreateNightBar(HINSTANCE instance, HWND parent, int x, int y, int width, int height, int nightVision,
                    int32_t style) {
  // WM_CREATE runs inside CreateWindowExA and reads these globals; resetting them afterwards keeps
  // later bars from inheriting them.
  g_createNightVision = nightVision;
  g_createStyle = style;
  HWND bar = CreateWindowExA(0, "NightBar", "NightBar", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                             instance, nullptr);
  g_createNightVision = 0;
  g_createStyle = 0;
  return bar;
}

void SetNightBarNight(HWND bar, const ObserverSite* site, const AstroTime* night) {
  NightBarState* s = State(bar);
  if (!s || !site || !night) return;
  // The message shows on the screen while the strip and the curves are computed in this call.
  ShowComputing(bar, s);
  if (s->strip) FillNightDarknessStrip(site, night, s->strip, s->width);
  s->site = *site;
  s->night = *night;
  s->nightSet = 1;
  // A compact bar has no curves. When a body cannot be loaded, the function returns without
  // invalidating, so the new strip only shows at the next paint.
  if (!Compact(s) && !ComputeSunAndMoon(bar, s)) return;
  // Passing the current values back only invalidates the bar.
  SetNightBarNightVision(bar, s->nightVision, s->brightness);
}

void AddNightBarCurve(HWND bar, const ObserverSite* site, const AstroTime* night, const ObjectRecord* object,
                      int32_t index) {
  NightBarState* s = State(bar);
  if (!s || !site || !night || !object || index < 0 || index > 2) return;
  // Only the Moon slot also updates the moon record that the phase drawing and the tooltip read.
  SampleNightBarCurve(site, night, object, s->width, &s->curves[index],
                      index == kNightBarMoonCurve ? &s->moon : nullptr);
}

void ClearNightBarEvents(HWND bar) {
  NightBarState* s = State(bar);
  if (!s) return;
  delete[] s->events;
  s->events = nullptr;
  s->eventCount = 0;
}

void AddNightBarEvent(HWND bar, const ObserverSite* site, double jd, const char* label) {
  NightBarState* s = State(bar);
  if (!s || !site) return;
  // The array grows by one on every call, with the old events copied across.
  auto* grown = new (std::nothrow) NightBarEvent[(size_t)s->eventCount + 1];
  if (!grown) return;
  if (s->eventCount) std::memcpy(grown, s->events, sizeof *grown * s->eventCount);
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  NightBarEvent& e = grown[s->eventCount];
  // For example, a local time of 02:00 is stored as 26.
  e.hour = t.localHours < 12 ? t.localHours + 24 : t.localHours;
  // snprintf keeps at most 31 characters and always terminates the label.
  std::snprintf(e.label, sizeof e.label, "%s", label ? label : "");
  delete[] s->events;
  s->events = grown;
  s->eventCount++;
}

void SetNightBarNightTimes(HWND bar, const SunMoonTimes* times) {
  if (NightBarState* s = State(bar)) s->times = times;
}

const uint8_t* GetNightBarDarkness(HWND bar, int32_t* count) {
  NightBarState* s = State(bar);
  // The count is the width, even though the strip has two more bytes.
  if (count) *count = s ? s->width : 0;
  return s ? s->strip : nullptr;
}

double GetNightBarMoonPhase(HWND bar) {
  NightBarState* s = State(bar);
  return s ? s->moon.elongation : 0.0;
}

void SetNightBarNightVision(HWND bar, int flag, double brightness) {
  NightBarState* s = State(bar);
  if (!s) return;
  s->nightVision = flag;
  s->brightness = brightness;
  InvalidateRect(bar, nullptr, FALSE);
}

void SetNightBarStartMarker(HWND bar, double hour) { SetMarkerHour(bar, kMarkerStart, hour); }
void SetNightBarEndMarker(HWND bar, double hour) { SetMarkerHour(bar, kMarkerEnd, hour); }

void SetNightBarNowMarker(HWND bar, double hour) {
  NightBarState* s = State(bar);
  if (!s || !(s->style & kNightBarNowMarker)) return;
  const int column = NightBarColumnOfHour(hour, s->width);
  // Repeated calls for the same column do nothing, so a ticking clock does not redraw the marker.
  if (column != s->column[kMarkerNow] || !s->placed[kMarkerNow]) MoveMarker(bar, s, kMarkerNow, column);
}

int PaintNightBar(HWND bar, HDC dc, int left, int top, int right, int bottom, int drawObject, double scale,
                  int printing) {
  NightBarState* s = State(bar);
  if (!s || !dc || s->width <= 0) return 0;
  // On screen the scale is always 1; for printing, scales below 1 are raised to 1.
  if (!printing || scale < 1) scale = 1.0;
  // Printing selects no palette; on screen the previous palette is put back before returning.
  HPALETTE palette = printing ? nullptr : SelectAppPalette(dc);
  const int w = s->width;
  // The ratio of output pixels to bar columns. For example, a printout 2000 wide of a bar 400 wide
  // gives 5.
  const double px = (double)(right - left) / w;
  const int x0 = left;
  HGDIOBJ previousFont = SelectSimpleFont(dc, Round(kNightBarFontHeight * scale), FF_SWISS, FW_NORMAL, 0);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  const int L = tm.tmHeight + tm.tmExternalLeading;
  // L, S and A are the line height, the height of the axis strip and the bottom of the curve area,
  // measured with the scaled font so that printouts keep the proportions.
  const int S = Compact(s) ? 0 : L * 7 / 4;
  const int A = bottom - S;

  // Darkness shading, one run of equal levels at a time.
  if (s->strip) {
    for (int i = 0; i < w;) {
      int j = i + 1;
      while (j < w && s->strip[j] == s->strip[i]) j++;
      // Level 0 gives 255 (white) and level 255 gives 50. In night vision only red is used, scaled
      // by the brightness: level 255 at brightness 1 gives a red of 40.
      const int g = 255 - s->strip[i] * 205 / 255;
      const COLORREF colour =
          s->nightVision && !printing ? PALETTERGB(Round(g * s->brightness * 0.8), 0, 0) : PALETTERGB(g, g, g);
      ScopedBrush brush(CreateSolidBrush(colour));
      const RECT run = {x0 + Round(i * px), top, x0 + Round(j * px), A};
      FillRect(dc, &run, brush.get());
      i = j;
    }
  }
  if (Compact(s)) {
    RestoreGdiObject(dc, previousFont);
    if (palette) SelectPalette(dc, palette, FALSE);
    return 1;
  }

  if (!printing) {
    const RECT strip = {left, A, right, bottom};
    FillRect(dc, &strip, GetSysColorBrush(COLOR_WINDOW));
  }
  SetBkMode(dc, TRANSPARENT);
  ScopedPen grid(CreatePen(PS_SOLID, 1, PALETTERGB(0, 160, 30)));
  SelectGuard useGrid(dc, grid.get());
  SetTextColor(dc, printing ? RGB(0, 0, 0) : s->nightVision ? PALETTERGB(255, 0, 0) : PALETTERGB(0, 0, 0));
  MoveToEx(dc, left, A, nullptr);
  LineTo(dc, right, A);
  // Passed to the label formatter, which can choose shorter labels when the hours are close
  // together.
  const int pixelsPerHour = Round((w - 1) / 24.0 * px);
  for (int t = 0; t <= 24; t++) {
    const int x = x0 + Round(t * (w - 1) / 24.0 * px);
    MoveToEx(dc, x, A, nullptr);
    LineTo(dc, x, A + L / 2);
    char label[16];
    FormatNightBarHourLabel(label, t, pixelsPerHour, GetClockFormat());
    const int n = lstrlenA(label);
    // Labels are centred on their tick by the average character width. The last label moves left
    // one character, and no label starts left of the rectangle.
    int lx = x - (n / 2) * tm.tmAveCharWidth;
    if (t == 24) lx -= tm.tmAveCharWidth;
    if (lx < left) lx = left;
    TextOutA(dc, lx, A + L / 2 - 1, label, n);
  }
  // Altitude scale.
  const double unit = (A - top - 1) / 90.0;
  SIZE eights = {};
  GetTextExtentPoint32A(dc, "88", 2, &eights);
  for (int a = 15; a <= 75; a += 15) {
    const int y = A - Round(a * unit);
    // Only the 30 degree line crosses the whole bar; the other altitudes get short ticks at both
    // edges.
    if (a == 30) {
      MoveToEx(dc, x0, y, nullptr);
      LineTo(dc, right, y);
    } else {
      MoveToEx(dc, x0, y, nullptr);
      LineTo(dc, x0 + L / 2, y);
      MoveToEx(dc, right - 1, y, nullptr);
      LineTo(dc, right - L / 2 - 1, y);
    }
    char number[8];
    const int n = std::snprintf(number, sizeof number, "%d", a);
    TextOutA(dc, x0 + L / 2, y - L / 2, number, n);
    // The width of "88" right-aligns the two-digit numbers at the right edge.
    TextOutA(dc, right - eights.cx - L / 2 - 2, y - L / 2, number, n);
  }

  const int curveHeight = A - top;
  POINT high;
  {  // the Moon, with its phase at its highest point
    ScopedPen pen(CreatePen(PS_SOLID, 1, PALETTERGB(0, 220, 220)));
    SelectGuard use(dc, pen.get());
    if (DrawCurve(dc, s->curves[kNightBarMoonCurve], x0, px, A, curveHeight, kNightBarSampleStep, &high)) {
      // A black disc one pixel smaller than the lit shape gives the unlit Moon; the phase is then
      // drawn over it.
      FillDisc(dc, high.x, high.y, L / 2 - 1, RGB(0, 0, 0));
      DrawMoonPhase(dc, high.x, high.y, L / 2, s->moon);
    }
  }
  {  // the Sun
    const COLORREF sun = PALETTERGB(200, 180, 0);
    ScopedPen pen(CreatePen(PS_SOLID, 1, sun));
    SelectGuard use(dc, pen.get());
    if (DrawCurve(dc, s->curves[kNightBarSunCurve], x0, px, A, curveHeight, kNightBarSampleStep, &high))
      FillDisc(dc, high.x, high.y, L / 2, sun);
  }
  // The font goes back before the object curve, because DrawEvents selects and restores its own
  // bold font.
  RestoreGdiObject(dc, previousFont);
  // Event marks are only drawn with an object curve, since their positions come from it.
  if (drawObject && s->curves[kNightBarObjectCurve].count > 0) {
    {
      ScopedPen pen(CreatePen(PS_SOLID, 1, PALETTERGB(220, 64, 0)));
      SelectGuard use(dc, pen.get());
      DrawCurve(dc, s->curves[kNightBarObjectCurve], x0, px, A, curveHeight, kNightBarSampleStep, &high);
    }
    DrawEvents(dc, s, A, curveHeight, L, scale, printing);
  }
  SetBkMode(dc, OPAQUE);
  if (palette) SelectPalette(dc, palette, FALSE);
  return 1;
}
