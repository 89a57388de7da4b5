// The shared tool helpers: the visibility cell painted into a memory DC, the list time limits,
// header help ids, the list check marks on a real list, the SCBitmap control and the error box.
#include "shell/tool_helpers.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "astro/time_text.h"
#include "shell/app_state.h"
#include "shell/fatal_errors.h"
#include "shell/shell_seams.h"
#include "store/observing_lists.h"
#include "support/test_support.h"
#include "ui/window_messages.h"

namespace {

// A fresh AppState for the helpers that read it, freed afterwards.
class AppStateTest : public ::testing::Test {
 protected:
  AppStateTest() {
    appState = CreateAppState();
    appInstance = GetModuleHandleA(nullptr);
    displayPreferences = DefaultDisplayPreferences();
  }
  ~AppStateTest() override {
    FreeAppState(appState);
    appState = nullptr;
  }
};

// A 32-bit top-down bitmap selected into a memory DC, read back pixel by pixel as 0x00BBGGRR.
class CellCanvas {
 public:
  CellCanvas(int w, int h) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    width_ = w;
  }
  ~CellCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
  int width_;
};

using VisibilityCellTest = AppStateTest;

// A 48-pixel cell, 20 high, with the dot style: altitude 128 puts the marker's centre row at
// 18 - 128 x 18 / 255 = 9 and its columns at 18..24 (h 3 around x 21).
TEST_F(VisibilityCellTest, DotSquareSpansColumns18To24AndTakesColourFromDarkness) {
  struct Case {
    int darkness;
    int altitude;
    COLORREF marker;  // CLR_INVALID: no marker
  };
  for (const Case& c : {Case{102, 128, RGB(0, 0, 0)}, Case{103, 128, RGB(255, 255, 255)}, Case{150, 0, CLR_INVALID}}) {
    SCOPED_TRACE(c.darkness);
    CellCanvas canvas(48, 20);
    DrawVisibilityCell(canvas.dc(), 0, 0, 48, 20, c.darkness, c.altitude, 1);
    const int grey = static_cast<int>(std::lround((1.0 - c.darkness / 300.0) * 255));
    const COLORREF fill = canvas.At(10, 15);
    EXPECT_NEAR(GetRValue(fill), grey, 1);
    EXPECT_EQ(GetRValue(fill), GetBValue(fill));
    EXPECT_EQ(canvas.At(0, 10), RGB(0, 0, 0)) << "black frame";
    if (c.marker == CLR_INVALID) {
      for (int x = 17; x <= 25; x++) EXPECT_EQ(canvas.At(x, 9), fill) << x;
      continue;
    }
    EXPECT_EQ(canvas.At(17, 9), fill);
    for (int x = 18; x <= 24; x++) EXPECT_EQ(canvas.At(x, 9), c.marker) << x;
    EXPECT_EQ(canvas.At(25, 9), fill);
    EXPECT_EQ(canvas.At(21, 6), c.marker);
    EXPECT_EQ(canvas.At(21, 12), c.marker);
    EXPECT_EQ(canvas.At(21, 13), fill);
  }
}

// The cross style sits at half the row height from the left; night vision paints in reds scaled
// by the brightness, with a frame of red 220 x brightness.
TEST_F(VisibilityCellTest, CrossMarkerAndNightColours) {
  appState->listItemHeight = 16;
  CellCanvas canvas(48, 20);
  DrawVisibilityCell(canvas.dc(), 0, 0, 48, 20, 0, 128, 0);
  const COLORREF fill = canvas.At(30, 15);
  EXPECT_EQ(fill, RGB(255, 255, 255));
  for (int x = 7; x <= 9; x++) EXPECT_EQ(canvas.At(x, 9), RGB(0, 0, 0)) << x;
  EXPECT_EQ(canvas.At(10, 9), fill);
  EXPECT_EQ(canvas.At(8, 8), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(8, 10), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(8, 11), fill);

  appState->nightVision = 1;
  displayPreferences.nightVisionBrightness = 0.5;
  CellCanvas night(48, 20);
  DrawVisibilityCell(night.dc(), 0, 0, 48, 20, 0, 0, 1);
  const COLORREF red = night.At(30, 15);
  EXPECT_NEAR(GetRValue(red), 128, 1);
  EXPECT_EQ(GetGValue(red), 0);
  EXPECT_EQ(GetBValue(red), 0);
  EXPECT_EQ(night.At(0, 10), RGB(110, 0, 0));
}

using ListLimitTest = AppStateTest;

TEST_F(ListLimitTest, HourLimitsAreStoredAndShownAsClockTimes) {
  SetClockFormat(0);
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  for (int id : {kListEndHourId, kListStartHourId})
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 10, dialog, reinterpret_cast<HMENU>(id), nullptr, nullptr);
  appState->tabDialog = dialog;
  char text[32];
  SetListHourLimit(30.5, 2);
  GetDlgItemTextA(dialog, kListEndHourId, text, sizeof text);
  EXPECT_STREQ(text, "06:30");
  EXPECT_EQ(appState->listEndHour, 30.5);
  SetListHourLimit(18.25, 1);
  GetDlgItemTextA(dialog, kListStartHourId, text, sizeof text);
  EXPECT_STREQ(text, "18:15");
  EXPECT_EQ(appState->listStartHour, 18.25);
  SetListHourLimit(20.0, 3);
  EXPECT_EQ(appState->listStartHour, 18.25);
  EXPECT_EQ(appState->listEndHour, 30.5);
  DestroyWindow(dialog);
}

// Items of widths 50, 80, 60: x 60 lies in the second; only the Observing Lists tab answers.
TEST_F(ListLimitTest, HeaderHelpIdsFollowTheListColumnWidths) {
  InitCommonControls();
  HWND header = CreateWindowExA(0, WC_HEADERA, "", WS_POPUP, 0, 0, 300, 20, nullptr, nullptr, nullptr, nullptr);
  const int widths[] = {50, 80, 60};
  for (int i = 0; i < 3; i++) {
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = widths[i];
    SendMessageA(header, HDM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    appState->listColumnWidths[i] = static_cast<int16_t>(widths[i]);
  }
  EXPECT_EQ(GetListHeaderHelpId(header, 10, 0), 350);
  EXPECT_EQ(GetListHeaderHelpId(header, 60, 0), 360);
  EXPECT_EQ(GetListHeaderHelpId(header, 189, 0), 370);
  EXPECT_EQ(GetListHeaderHelpId(header, 190, 0), 0);
  appState->currentTab = TabCurrentEvents;
  EXPECT_EQ(GetListHeaderHelpId(header, 60, 0), 0);
  int32_t read[64];
  ASSERT_EQ(GetHeaderWidths(header, read), 3);
  EXPECT_EQ(read[1], 80);

  // The column under the mouse: the lists' widths on tabs 0 and 4, none on the Current Events tab.
  ShowWindow(header, SW_SHOWNOACTIVATE);
  POINT at = {60, 5};
  ClientToScreen(header, &at);
  SetCursorPos(at.x, at.y);
  EXPECT_EQ(GetHeaderColumnAtCursor(header), -1);
  appState->currentTab = TabRealTime;
  EXPECT_EQ(GetHeaderColumnAtCursor(header), 1);
  appState->currentTab = TabSpecialEvents;
  appState->eventColumnGroup = 2;
  appState->eventColumnWidths[2][0] = 70;
  EXPECT_EQ(GetHeaderColumnAtCursor(header), 0);
  DestroyWindow(header);
}

// Four entries, the third invisible (visibility byte 0): the check operations on the list file.
TEST_F(ListLimitTest, CheckMarksOfTheCurrentList) {
  kvtest::TempDir dir;
  dir.Mkdir("user");
  kvtest::ScopedCwd cwd(dir.path());
  const int32_t list = CreateList("Tonight", nullptr);
  ASSERT_GE(list, 0);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  ASSERT_TRUE(f);
  for (uint8_t visible : {1, 5, 0, 255}) {
    ObjectRecord r;
    InitObjectRecord(&r);
    r.visible = visible;
    ASSERT_TRUE(AppendListEntry(f, &r, &count));
  }
  ASSERT_TRUE(StoreListEntryCount(f, list, count));
  appState->currentList = list;
  int16_t rows[] = {3, 1};
  appState->rowEntries = rows;
  appState->listRowCount = 2;

  EXPECT_EQ(CountCheckedListEntries(), 0);
  SetAllListChecks(1);
  EXPECT_EQ(CountCheckedListEntries(), 4);
  SetDisplayedListChecks(0);
  EXPECT_EQ(CountCheckedListEntries(), 2) << "the entries with visibility 0 and 255 keep their marks";
  EXPECT_EQ(IsListRowChecked(0), 1);
  EXPECT_EQ(IsListRowChecked(1), 0);
  EXPECT_EQ(IsListRowChecked(2), 0) << "past the rows";
  SetListEntryCheck(1, -1);
  EXPECT_EQ(IsListRowChecked(1), 1);
  SetListEntryCheck(1, -1);
  EXPECT_EQ(IsListRowChecked(1), 0);
  SetListEntryCheck(3, 0);
  SetListEntryCheck(9, 1);
  EXPECT_EQ(CountCheckedListEntries(), 1);
  appState->currentList = list + 1;
  EXPECT_EQ(CountCheckedListEntries(), 0);
  EXPECT_EQ(IsListRowChecked(0), 0);
  appState->rowEntries = nullptr;
}

using SCBitmapTest = AppStateTest;

COLORREF ScreenPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

// No icon: all grey. Icon 2 (the solar-system mask 0xE, bitmap resource 3, which the list rows
// show as the observing-log mark): the picture stretched over the control, a line of its page at
// source pixel (3, 5). Icon 21 (the satellite mask) has no bitmap: grey with the white edges only.
TEST_F(SCBitmapTest, ShowsTheClassBitmapOfTheMaskAndNothingPastTheTable) {
  RegisterSCBitmapClass(appInstance);
  HWND host = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr,
                              nullptr, nullptr);
  LoadClassIcons(host);
  HBITMAP bitmap = nullptr;
  DibInfo info = {};
  EXPECT_EQ(GetClassIcon(2, &bitmap, &info), 1);
  EXPECT_TRUE(bitmap);
  EXPECT_EQ(GetClassIcon(21, &bitmap, &info), 0);
  EXPECT_EQ(bitmap, nullptr);
  HWND control =
      CreateWindowExA(0, "SCBitmap", "", WS_CHILD | WS_VISIBLE, 0, 0, 56, 56, host, nullptr, appInstance, nullptr);
  auto show = [&](WPARAM mask, bool send) {
    if (send) SendMessageA(control, MsgSetClassIcon, mask, 0);
    UpdateWindow(control);
    Sleep(50);
  };
  const COLORREF grey = RGB(128, 128, 128);
  show(0, false);
  EXPECT_EQ(ScreenPixel(control, 0, 20), grey);
  EXPECT_EQ(ScreenPixel(control, 28, 28), grey);
  show(0x40000, true);
  EXPECT_EQ(ScreenPixel(control, 0, 20), RGB(255, 255, 255));
  EXPECT_EQ(ScreenPixel(control, 20, 0), RGB(255, 255, 255));
  EXPECT_EQ(ScreenPixel(control, 28, 28), grey);
  show(0xE, true);
  EXPECT_EQ(ScreenPixel(control, 14, 22), RGB(0, 0, 255));
  DestroyWindow(host);
  FreeClassIcons();
  EXPECT_EQ(appState->classIcons[2], nullptr);
}

std::string lastBox;
int NoteBox(HWND, const char* text, const char*, UINT) {
  lastBox = text;
  return IDOK;
}

// A detail text longer than the box's buffer is cut, never written past it.
TEST(ProgramErrorTest, LongDetailIsCutToTheBuffer) {
  shellSeams.messageBox = NoteBox;
  const std::string detail(3000, 'x');
  ShowProgramError(0, detail.c_str(), 0);
  shellSeams = DefaultShellSeams();
  EXPECT_EQ(lastBox.size(), 1023u);
  EXPECT_EQ(lastBox.rfind("Kelvaron has encountered an error:  \r\n\r\n    xxx", 0), 0u);
}

}  // namespace

namespace {

using ToolTextTest = AppStateTest;

// The night is named by the date on which it began: 02:30 on the 14th belongs to the evening of
// the 13th, 23:00 on the 13th too; the zone (+3 h here) is applied first.
TEST_F(ToolTextTest, EveningDateIsTheLocalDateTwelveHoursEarlier) {
  ObserverSite site;
  InitObserverSite(&site, 0.0, 0.9, 0.0, 6.0, 3.0, "Home");
  struct Case {
    int day;
    double ut;
    const char* evening;
    const char* local;
  };
  for (const Case& c : {Case{13, 23.5, "Evening of 2026 Dec 13", "2026 December 14  02h30m"},
                        Case{13, 20.0, "Evening of 2026 Dec 13", "2026 December 13  23h00m"},
                        Case{14, 8.0, "Evening of 2026 Dec 13", "2026 December 14  11h00m"},
                        Case{14, 10.0, "Evening of 2026 Dec 14", "2026 December 14  13h00m"}}) {
    AstroTime t = {};
    SetTimeFromDate(&t, &site, 12, c.day, 2026, c.ut, kHoursAreUT);
    char text[64];
    FormatEveningDate(&site, &t, text, sizeof text);
    EXPECT_STREQ(text, c.evening) << c.day << " " << c.ut;
    FormatLocalDateTime(&site, &t, text, sizeof text);
    EXPECT_STREQ(text, c.local) << c.day << " " << c.ut;
  }

  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "STATIC", "unchanged", WS_CHILD, 0, 0, 50, 10, dialog, reinterpret_cast<HMENU>(kEveningHeaderId),
                  nullptr, nullptr);
  appState->listsSite = site;
  SetTimeFromDate(&appState->listsTime, &site, 12, 14, 2026, 1.0, kHoursAreUT);
  appState->currentTab = TabRealTime;
  ShowEveningHeader(dialog);
  char text[64];
  GetDlgItemTextA(dialog, kEveningHeaderId, text, sizeof text);
  EXPECT_STREQ(text, "unchanged");
  appState->currentTab = TabObservingLists;
  ShowEveningHeader(dialog);
  GetDlgItemTextA(dialog, kEveningHeaderId, text, sizeof text);
  EXPECT_STREQ(text, "Evening of 2026 Dec 13");
  DestroyWindow(dialog);
}

}  // namespace
