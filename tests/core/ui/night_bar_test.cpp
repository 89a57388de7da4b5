// The NightBar on a test dialog, driven by messages: marker messages, drags and right clicks,
// the "now" marker, the column a marker covers put back, and (with the built series folder named
// by KV_SS_DIR) real nights read through WM_PRINTCLIENT: the dark interval against PyEphem's
// dusk and dawn (bar_reference.inc), the Moon's disc, the tooltip, and a committed picture.
#include "ui/night_bar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/series_files.h"
#include "astro/time_text.h"
#include "catalog/sun_moon_times.h"
#include "support/test_dialog.h"
#include "ui/night_bar_model.h"
#include "ui/window_messages.h"

namespace {

#include "bar_reference.inc"

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

struct Note {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Note> notes;

INT_PTR CALLBACK BarDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MsgNightBarMarkerMoved || message == MsgNightBarMarkerDropped || message == MsgNightBarRightClick)
    notes.push_back({message, wParam, lParam});
  return message == WM_INITDIALOG;
}

// A picture of a window's client drawn through WM_PRINTCLIENT, 24-bit, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;  // bottom-up rows as the DIB holds them
  COLORREF At(int x, int y) const {
    const size_t stride = (size_t)((width * 3 + 3) & ~3);
    const uint8_t* p = &bits[(size_t)(height - 1 - y) * stride + 3 * x];
    return RGB(p[2], p[1], p[0]);
  }
};

void WriteBmp(const Picture& p, const std::string& path) {
  BITMAPFILEHEADER file = {0x4D42, (DWORD)(54 + p.bits.size()), 0, 0, 54};
  BITMAPINFOHEADER info = {sizeof info, p.width, p.height, 1, 24, BI_RGB, (DWORD)p.bits.size(), 2835, 2835, 0, 0};
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&info, sizeof info, 1, f);
  std::fwrite(p.bits.data(), 1, p.bits.size(), f);
  std::fclose(f);
}

Picture Print(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  Picture out;
  out.width = r.right;
  out.height = r.bottom;
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof bi.bmiHeader, r.right, r.bottom, 1, 24, BI_RGB};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(window, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
  GdiFlush();
  const size_t size = (size_t)((r.right * 3 + 3) & ~3) * r.bottom;
  out.bits.assign((uint8_t*)bits, (uint8_t*)bits + size);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // KV_SAVE_PICTURES=1 keeps every picture the tests read, to look at.
  static int saved = 0;
  if (std::getenv("KV_SAVE_PICTURES")) WriteBmp(out, "night_bar_" + std::to_string(saved++) + ".bmp");
  return out;
}

// The on-screen pixels of column x, rows 1 .. bottom - 1.
std::vector<COLORREF> ScreenColumn(HWND window, int x, int bottom) {
  std::vector<COLORREF> column;
  HDC dc = GetDC(window);
  for (int y = 1; y < bottom; y++) column.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return column;
}

ObserverSite AnchorSite() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
  return site;
}

AstroTime LocalMidnight(const ObserverSite& site, int month, int day, int year) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, year, 0.0, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

class NightBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterNightBarClass(GetModuleHandleA(nullptr));
    const char* dir = std::getenv("KV_SS_DIR");
    data_ = dir && *dir && LoadEphemerisData((std::string(dir) + "/").c_str());
  }
  void SetUp() override {
    notes.clear();
    SetClockFormat(0);
    dialog_ = kvtest::CreateTestDialog(BarDialogProc, 0, WS_POPUP | WS_VISIBLE, 420, 120);
    ASSERT_TRUE(dialog_);
  }
  void TearDown() override { DestroyWindow(dialog_); }
  HWND Make(int width, int height, int style) {
    HWND bar = CreateNightBar(GetModuleHandleA(nullptr), dialog_, 0, 0, width, height, 0, style);
    EXPECT_TRUE(bar);
    return bar;
  }
  void NeedData() {
    if (!data_) GTEST_SKIP() << "KV_SS_DIR does not name a built series folder";
  }
  static inline bool data_ = false;
  HWND dialog_ = nullptr;
};

// The curve area ends at the axis line, the first row of the label strip.
int CurveHeightOf(const Picture& p) {
  for (int y = p.height - 1; y > 0; y--)
    if (p.At(p.width / 2 + 1, y) == RGB(0, 160, 30) && p.At(p.width / 2 + 3, y) == RGB(0, 160, 30)) return y;
  return 0;
}
int CurveHeight(HWND bar) { return CurveHeightOf(Print(bar)); }

}  // namespace

TEST_F(NightBarTest, MarkerMessagesDragsAndRightClicks) {
  HWND bar = Make(481, 100, 0);
  SetNightBarStartMarker(bar, 2.5);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].message, (UINT)MsgNightBarMarkerMoved);
  EXPECT_EQ(notes[0].wParam, (WPARAM)1);
  EXPECT_EQ(notes[0].lParam, 265000);
  // The end marker at 20:00 (column 160); the start marker dragged from 02:30 towards it.
  SetNightBarEndMarker(bar, 20.0);
  SetNightBarStartMarker(bar, 12.0);
  notes.clear();
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 50));
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 50));
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(156, 50));  // within 6 px of the end: refused
  SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(156, 50));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].message, (UINT)MsgNightBarMarkerMoved);
  EXPECT_EQ(notes[0].lParam, NightBarMarkerHour(150, 481));
  EXPECT_EQ(notes[1].message, (UINT)MsgNightBarMarkerDropped);
  // The start marker stayed at 150: a grab there drags it again.
  notes.clear();
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(151, 50));
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 50));
  SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(100, 50));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].wParam, (WPARAM)1);
  EXPECT_EQ(notes[0].lParam, NightBarMarkerHour(100, 481));
  // Right clicks report hour x 100 on every style; the planner style cannot drag.
  for (int style : {0, kNightBarFixedMarkers, kNightBarCompact, kNightBarFixedMarkers | kNightBarNowMarker}) {
    HWND other = Make(481, 100, style);
    notes.clear();
    SendMessageA(other, WM_RBUTTONUP, 0, MAKELPARAM(170, 50));
    SendMessageA(other, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 50));
    SendMessageA(other, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 50));
    SendMessageA(other, WM_LBUTTONUP, 0, MAKELPARAM(40, 50));
    ASSERT_GE(notes.size(), 1u) << style;
    EXPECT_EQ(notes[0].message, (UINT)MsgNightBarRightClick);
    EXPECT_EQ(notes[0].lParam, 170 * 2400 / 480 + 1200);
    EXPECT_EQ(notes.size(), (style & kNightBarFixedMarkers) ? 1u : 3u) << style;
    DestroyWindow(other);
  }
}

TEST_F(NightBarTest, MarkersPutTheirColumnBack) {
  HWND bar = Make(481, 100, 0);
  UpdateWindow(bar);
  const int height = CurveHeight(bar);
  ASSERT_GT(height, 40);
  const int x = NightBarColumnOfHour(21.0, 481);
  const std::vector<COLORREF> before = ScreenColumn(bar, x, height);
  ASSERT_EQ(before[height / 2], GetSysColor(COLOR_WINDOW)) << "an empty night is white";
  SetNightBarStartMarker(bar, 21.0);
  EXPECT_EQ(ScreenColumn(bar, x, height)[height / 2], RGB(180, 0, 0));
  SetNightBarStartMarker(bar, 22.0);
  EXPECT_EQ(ScreenColumn(bar, x, height), before) << "the column under the marker comes back as it was";
  // The "now" marker moves only on a bar with style bit 2.
  const int now = NightBarColumnOfHour(1.0, 481);
  const std::vector<COLORREF> plain = ScreenColumn(bar, now, height);
  SetNightBarNowMarker(bar, 1.0);
  EXPECT_EQ(ScreenColumn(bar, now, height), plain);
  HWND realTime = Make(481, 100, kNightBarFixedMarkers | kNightBarNowMarker);
  UpdateWindow(realTime);
  SetNightBarNowMarker(realTime, 1.0);
  EXPECT_EQ(ScreenColumn(realTime, now, height)[height / 2], RGB(180, 180, 0));
  EXPECT_TRUE(notes.size() == 2u) << "the now marker tells nobody";
}

TEST_F(NightBarTest, DarkIntervalOfANewMoonNightAgainstPyEphem) {
  NeedData();
  if (IsSkipped()) return;
  const int width = 600;
  HWND bar = Make(width, 100, 0);
  const ObserverSite site = AnchorSite();
  const AstroTime night = LocalMidnight(site, 3, 21, 2023);
  SetNightBarNight(bar, &site, &night);
  const Picture p = Print(bar);
  // The completely dark columns (darkness above 0.988, level 252 or more) are shaded grey 52 or
  // darker.
  int first = -1, last = -1;
  for (int x = 0; x < width; x++)
    if (GetRValue(p.At(x, 2)) <= 52) {
      if (first < 0) first = x;
      last = x;
    }
  const double noonJd = night.julianDay - 0.5;
  const int duskColumn = NightBarColumnOfHour(12 + (kNewMoonDuskJd - noonJd) * 24, width);
  const int dawnColumn = NightBarColumnOfHour(12 + (kNewMoonDawnJd - noonJd) * 24, width);
  EXPECT_LE(std::abs(first - duskColumn), 1) << first << " vs " << duskColumn;
  EXPECT_LE(std::abs(last - dawnColumn), 1) << last << " vs " << dawnColumn;
  // The tooltip: dark from dusk to dawn, a new Moon.
  SunMoonTimes times;
  ComputeSunMoonTimes(&site, &night, &times);
  SetNightBarNightTimes(bar, &times);
  NMTTDISPINFOA info = {};
  info.hdr.hwndFrom = bar;
  info.hdr.code = TTN_NEEDTEXTA;
  SendMessageA(bar, WM_NOTIFY, 0, (LPARAM)&info);
  char dusk[16], dawn[16], expected[80];
  FormatClockTime(dusk, 12 + (kNewMoonDuskJd - noonJd) * 24);
  FormatClockTime(dawn, (kNewMoonDawnJd - noonJd) * 24 - 12);
  std::snprintf(expected, sizeof expected, "Completely dark from %s to %s. New moon.", dusk, dawn);
  EXPECT_STREQ(info.lpszText, expected);
}

TEST_F(NightBarTest, MoonDiscAtItsHighestSampleAndNoneWhenItStaysDown) {
  NeedData();
  if (IsSkipped()) return;
  const Picture full = [&] {
    HWND bar = Make(600, 100, 0);
    const ObserverSite site = AnchorSite();
    const AstroTime night = LocalMidnight(site, 3, 7, 2023);  // full Moon
    SetNightBarNight(bar, &site, &night);
    return Print(bar);
  }();
  // The disc (black, lit part light grey) inside the scales, and no Moon curve pixel above it.
  const int axis = CurveHeightOf(full);
  int discX = 0, discY = 0, discPixels = 0, topCurve = 1000;
  for (int y = 0; y < axis; y++)
    for (int x = 30; x < full.width - 30; x++) {
      const COLORREF c = full.At(x, y);
      if (c == RGB(0, 0, 0) || c == RGB(200, 200, 200)) discX += x, discY += y, discPixels++;
      if (c == RGB(0, 220, 220) && y < topCurve) topCurve = y;
    }
  ASSERT_GT(discPixels, 4);
  discX /= discPixels;
  discY /= discPixels;
  EXPECT_LE(std::abs(discX - 300), 40) << "a full Moon culminates near midnight";
  EXPECT_GE(topCurve, discY - 2) << "the disc sits at the top of the curve";
  // A December night at 70 N with the Moon far south: no Moon curve, no disc.
  HWND bar = Make(600, 100, 0);
  ObserverSite north;
  InitObserverSite(&north, -20 * kDeg, 70 * kDeg, 0, 6, 1, "north");
  AstroTime night = {};
  night.julianDay = kMoonDownMidnightJd;
  JulianDayToTime(&north, &night);
  ComputeDynamicalTime(&night, 0);
  ComputeSiderealTime(&north, &night);
  SetNightBarNight(bar, &north, &night);
  const Picture down = Print(bar);
  int cyan = 0, disc = 0;
  for (int y = 0; y < CurveHeightOf(down); y++)
    for (int x = 30; x < down.width - 30; x++) {
      const COLORREF c = down.At(x, y);
      cyan += c == RGB(0, 220, 220);
      disc += c == RGB(0, 0, 0) || c == RGB(200, 200, 200);
    }
  EXPECT_EQ(cyan, 0);
  EXPECT_EQ(disc, 0);
}

// The full-Moon night with an object, an event and the markers against its committed picture
// (tests/data/night_bar_full_moon.bmp; KV_WRITE_GOLDEN=1 rewrites it after a deliberate change).
TEST_F(NightBarTest, FullMoonNightAsCommitted) {
  NeedData();
  if (IsSkipped()) return;
  HWND bar = Make(600, 110, 0);
  const ObserverSite site = AnchorSite();
  const AstroTime night = LocalMidnight(site, 3, 7, 2023);
  SetNightBarNight(bar, &site, &night);
  ObjectRecord m13;
  InitObjectRecord(&m13);
  m13.source = kSourceGlobularCluster;
  m13.id = 1;
  m13.ra2000 = kM13Ra;
  m13.dec2000 = kM13Dec;
  m13.pmRa = m13.pmDec = 0;
  m13.magnitude = 5.8f;
  m13.riseTime = 0;
  m13.setTime = 0;
  AddNightBarCurve(bar, &site, &night, &m13, kNightBarObjectCurve);
  AddNightBarEvent(bar, &site, night.julianDay + 4.5 / 24, "M13 high");
  SetNightBarEndMarker(bar, 5.0);
  SetNightBarStartMarker(bar, 20.0);
  const Picture p = Print(bar);
  const std::string golden = "data/night_bar_full_moon.bmp";
  if (std::getenv("KV_WRITE_GOLDEN")) WriteBmp(p, golden);
  FILE* f = std::fopen(golden.c_str(), "rb");
  ASSERT_TRUE(f) << golden;
  std::vector<uint8_t> committed(54 + p.bits.size() + 1);
  const size_t n = std::fread(committed.data(), 1, committed.size(), f);
  std::fclose(f);
  ASSERT_EQ(n, 54 + p.bits.size()) << "the picture's size changed";
  size_t differing = 0;
  for (size_t i = 0; i < p.bits.size(); i++) differing += p.bits[i] != committed[54 + i];
  EXPECT_EQ(differing, 0u);
}
