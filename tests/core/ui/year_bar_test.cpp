// The YearBar on a test dialog, driven by messages: its children and texts for M13 through a
// year, the hour menu, the year field, a month button (with the built series folder named by
// KV_SS_DIR), and its picture read through WM_PRINTCLIENT.
#include "ui/year_bar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/series_files.h"
#include "astro/time_text.h"
#include "support/test_dialog.h"
#include "ui/ui_seams.h"
#include "ui/window_classes.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

// Returns TRUE only for WM_INITDIALOG. The dialog serves only as a parent for the bar.
INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The command id that ChooseFromMenu picks, set by each test before the menu opens.
int g_menuChoice = 0;
// Used as uiSeams.trackPopupMenu. If the menu has an item with id g_menuChoice, it sends that
// WM_COMMAND to the owner as a click would and returns TRUE. An id not in the menu leaves text
// empty and returns FALSE, so nothing is chosen.
BOOL ChooseFromMenu(HMENU menu, UINT, int, int, HWND owner) {
  char text[16] = "";
  GetMenuStringA(menu, g_menuChoice, text, sizeof text, MF_BYCOMMAND);
  if (!text[0]) return FALSE;
  SendMessageA(owner, WM_COMMAND, g_menuChoice, 0);
  return TRUE;
}

// Reads a child's text by id, up to 159 characters.
std::string Text(HWND bar, int id) {
  char text[160] = "";
  GetWindowTextA(GetDlgItem(bar, id), text, sizeof text);
  return text;
}

class YearBarTest : public ::testing::Test {
 protected:
  // Runs once for the suite. It registers the classes the bar and its children use, and loads
  // ephemeris data only when KV_SS_DIR is set and non-empty, with a trailing "/" added.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterYearBarClass(GetModuleHandleA(nullptr));
    RegisterHyperTextClass(GetModuleHandleA(nullptr));
    const char* dir = std::getenv("KV_SS_DIR");
    data_ = dir && *dir && LoadEphemerisData((std::string(dir) + "/").c_str());
  }
  void SetUp() override {
    SetClockFormat(0);
    InitObserverSite(&site_, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
    InitObjectRecord(&m13_);
    m13_.source = kSourceGlobularCluster;
    m13_.id = 1;
    // The right ascension is 16h 41m 41.2s: hours times 15 give degrees, which are then converted
    // to radians. The declination is 36° 27′ 35″. The J2000 and apparent positions are set equal,
    // and the proper motion is zero.
    m13_.ra2000 = m13_.apparentRa = (16 + 41 / 60.0 + 41.2 / 3600) * 15 * kDeg;
    m13_.dec2000 = m13_.apparentDec = (36 + 27 / 60.0 + 35 / 3600.0) * kDeg;
    m13_.pmRa = m13_.pmDec = 0;
    m13_.magnitude = 5.8f;
    m13_.displaySize = m13_.majorSize = 20.0f;
    dialog_ = kvtest::CreateTestDialog(DialogProc, 0, WS_POPUP | WS_VISIBLE, 420, 120);
    ASSERT_TRUE(dialog_);
    // The bar is 600 by 150 at the dialog's origin. It is a child of dialog_, so it is destroyed
    // with the dialog in TearDown.
    bar_ = CreateYearBar(GetModuleHandleA(nullptr), dialog_, 0, 0, 600, 150, 0);
    ASSERT_TRUE(bar_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // The tests set uiSeams.trackPopupMenu directly, so the defaults are restored here.
    uiSeams = DefaultUiSeams();
  }
  // Shared by the whole suite. MonthButtonAndPicture skips itself when it is false.
  static inline bool data_ = false;
  ObserverSite site_;
  ObjectRecord m13_;
  HWND dialog_ = nullptr, bar_ = nullptr;
};

}  // namespace

TEST_F(YearBarTest, TextsMenuAndYearField) {
  EXPECT_DOUBLE_EQ(GetYearBarHour(bar_), 22.0);
  // Expects every id from the year field through the twelfth month button to name a child of the
  // bar.
  for (int id = kYearBarYearId; id < kYearBarFirstMonthId + 12; id++) EXPECT_TRUE(GetDlgItem(bar_, id)) << id;
  EXPECT_EQ(Text(bar_, kYearBarFirstMonthId + 11), "Dec");
  SetYearBarObject(bar_, &site_, &m13_, 2023, 22.0);
  EXPECT_EQ(Text(bar_, kYearBarBestId), "Best: May-Aug");
  EXPECT_EQ(Text(bar_, kYearBarYearId), "2023");
  EXPECT_EQ(Text(bar_, kYearBarHourId), "22:00");
  // "00:00" from the hour menu is hour 24; "03:00" is 3.
  uiSeams.trackPopupMenu = ChooseFromMenu;
  // Menu id 2477 is the "00:00" entry, which the bar keeps as hour 24 rather than 0.
  g_menuChoice = 2477;
  SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kYearBarHourId, 0), (LPARAM)GetDlgItem(bar_, kYearBarHourId));
  EXPECT_DOUBLE_EQ(GetYearBarHour(bar_), 24.0);
  EXPECT_EQ(Text(bar_, kYearBarHourId), "00:00");
  // 2480 is three ids later and gives 3:00. That is five hours after 22:00, so the "Best:" months
  // must differ.
  g_menuChoice = 2480;
  SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kYearBarHourId, 0), (LPARAM)GetDlgItem(bar_, kYearBarHourId));
  EXPECT_DOUBLE_EQ(GetYearBarHour(bar_), 3.0);
  const std::string early = Text(bar_, kYearBarBestId);
  EXPECT_EQ(early.rfind("Best: ", 0), 0u);
  EXPECT_NE(early, "Best: May-Aug") << "five hours later in the night M13 is high earlier in the year";
  // -1 keeps the hour.
  SetYearBarObject(bar_, &site_, &m13_, 2023, -1);
  EXPECT_DOUBLE_EQ(GetYearBarHour(bar_), 3.0);
  // Return in the year field: a number is the new year; other text changes nothing.
  HWND year = GetDlgItem(bar_, kYearBarYearId);
  // Sending VK_RETURN straight to the field makes the bar read the typed year.
  SetWindowTextA(year, "2024");
  SendMessageA(year, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Text(bar_, kYearBarYearId), "2024");
  SetWindowTextA(year, "next");
  SendMessageA(year, WM_KEYDOWN, VK_RETURN, 0);
  // -1 keeps the hour. The year shown is still 2024 after the text "next" was refused.
  SetYearBarObject(bar_, &site_, &m13_, 2024, -1);
  EXPECT_EQ(Text(bar_, kYearBarYearId), "2024");
  // An object always below the horizon at that hour: no "Best:" months.
  ObjectRecord south = m13_;
  // Only the declination changes, so the "Best:" label must be cleared rather than keep "May-Aug".
  south.dec2000 = south.apparentDec = -80 * kDeg;
  SetYearBarObject(bar_, &site_, &south, 2024, 22.0);
  EXPECT_EQ(Text(bar_, kYearBarBestId), "");
}

TEST_F(YearBarTest, MonthButtonAndPicture) {
  if (!data_) GTEST_SKIP() << "KV_SS_DIR does not name a built series folder";
  SetYearBarObject(bar_, &site_, &m13_, 2023, 22.0);
  // The sixth month button (index 5) is June. BN_CLICKED is sent with the button's handle, as a
  // click would send it.
  SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kYearBarFirstMonthId + 5, BN_CLICKED),
               (LPARAM)GetDlgItem(bar_, kYearBarFirstMonthId + 5));
  const std::string june = Text(bar_, kYearBarMonthTextId);
  EXPECT_EQ(june.rfind("Jun: ", 0), 0u) << june;
  EXPECT_NE(june, "Jun: not visible") << "M13 is high on June evenings";
  SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kYearBarFirstMonthId + 11, BN_CLICKED),
               (LPARAM)GetDlgItem(bar_, kYearBarFirstMonthId + 11));
  EXPECT_EQ(Text(bar_, kYearBarMonthTextId), "Dec: not visible") << "at 22:00 in December M13 is below 5 degrees";
  // The picture: night grey at 22:00 all year, and the orange curve.
  RECT r;
  GetClientRect(bar_, &r);
  BITMAPINFO bi = {};
  // The negative height makes the 32-bit DIB top-down, and it is sized to the bar's client area.
  bi.bmiHeader = {sizeof bi.bmiHeader, r.right, -r.bottom, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The bar paints its client area into the memory DC. GdiFlush makes sure the drawing is finished
  // before the bits are read.
  SendMessageA(bar_, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
  GdiFlush();
  const uint32_t* px = static_cast<const uint32_t*>(bits);
  int curve = 0, dark = 0;
  for (int i = 0; i < r.right * r.bottom; i++) {
    // Read as 0x00RRGGBB, 0xDC4000 is the orange curve.
    curve += (px[i] & 0xFFFFFF) == 0xDC4000;
    // A dark grey pixel has blue equal to green and a value under 0x606060, so its red byte is at
    // most 0x60.
    dark += (px[i] & 0xFFFFFF) < 0x606060 && (px[i] & 0xFF) == ((px[i] >> 8) & 0xFF);
  }
  EXPECT_GT(curve, 100);
  EXPECT_GT(dark, 1000);
  // The bitmap is selected out before it is deleted, because a bitmap still selected into a DC
  // cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
