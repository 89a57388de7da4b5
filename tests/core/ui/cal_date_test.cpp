// The CalDate month calendar on a test dialog, driven by messages: the month menu, the month
// buttons, day clicks (the weekday row counts as the first week), six week rows, the year field,
// and what it paints (read back through WM_PRINTCLIENT; a screenshot is kept as cal_date.bmp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/time_scales.h"
#include "support/test_dialog.h"
#include "support/window_pictures.h"
#include "ui/ui_seams.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

constexpr int kCalendarId = 2005;
// 7 columns of 30 pixels, 8 rows of 20.
constexpr int kCellWidth = 30, kCellHeight = 20;

struct Report {
  UINT message;
  WPARAM id;
  AstroTime date;
};
std::vector<Report> reports;

INT_PTR CALLBACK ParentProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_COMMAND && LOWORD(wParam) == kCalendarId) || message == MsgCalDateDoubleClick)
    reports.push_back({message, wParam, *reinterpret_cast<const AstroTime*>(lParam)});
  return message == WM_INITDIALOG;
}

// The month menu, as the calendar hands it to the pop-up seam.
std::vector<std::pair<UINT, std::string>> menuItems;
BOOL NoteMenu(HMENU menu, UINT, int, int, HWND) {
  menuItems.clear();
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[32] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    menuItems.emplace_back(GetMenuItemID(menu, i), text);
  }
  return TRUE;
}

AstroTime Date(int year, int month, int day, double hours = 0.0) {
  AstroTime t = {};
  SetTimeFromDate(&t, nullptr, month, day, year, hours, kHoursAreUT);
  return t;
}

class CalDateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterHyperTextClass(GetModuleHandleA(nullptr));
    RegisterCalDateClass(GetModuleHandleA(nullptr));
  }
  void SetUp() override {
    reports.clear();
    uiSeams = DefaultUiSeams();
    uiSeams.trackPopupMenu = NoteMenu;
    dialog_ = kvtest::CreateTestDialog(ParentProc, 0, WS_POPUP | WS_VISIBLE, 200, 150);
    ASSERT_TRUE(dialog_);
    calendar_ = kvtest::AddTestControl(dialog_, "CalDate", kCalendarId, 10, 10, 7 * kCellWidth, 8 * kCellHeight);
    ASSERT_TRUE(calendar_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    uiSeams = DefaultUiSeams();
  }
  void Show(const AstroTime& t) { SendMessageA(calendar_, MsgCalDateSetDate, 0, (LPARAM)&t); }
  void ClickAt(int x, int y) {
    SendMessageA(calendar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(calendar_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  void ClickCell(int column, int row) { ClickAt(column * kCellWidth + kCellWidth / 2, row * kCellHeight + 3); }
  HWND Child(int id) const { return GetDlgItem(calendar_, id); }
  std::string Text(int id) const {
    char text[64] = "";
    GetWindowTextA(Child(id), text, sizeof text);
    return text;
  }
  void ClickChild(int id) {
    SendMessageA(Child(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageA(Child(id), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  }
  void TypeYear(const char* text) {
    HWND edit = Child(203);
    SetWindowTextA(edit, "");
    for (const char* p = text; *p; p++) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*p, 1);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageA(edit, WM_CHAR, VK_RETURN, 1);
  }
  void ExpectLast(int year, int month, int day) {
    ASSERT_FALSE(reports.empty());
    const Report& r = reports.back();
    EXPECT_EQ(r.message, (UINT)WM_COMMAND);
    EXPECT_EQ(r.id, (WPARAM)kCalendarId);
    EXPECT_EQ(r.date.year, year);
    EXPECT_EQ(r.date.month, month);
    EXPECT_EQ(r.date.day, day);
    EXPECT_EQ(r.date.utHours, 0.0);
    EXPECT_DOUBLE_EQ(r.date.julianDay, CalendarToJulianDay(month, day, year, 0.0));
  }
  HWND dialog_ = nullptr, calendar_ = nullptr;
};

}  // namespace

TEST_F(CalDateTest, MonthMenuKeepsTheDayOnlyWhereTheMonthHasIt) {
  Show(Date(2024, 1, 31, 17.5));
  EXPECT_EQ(Text(202), "January");
  EXPECT_EQ(Text(203), "2024");
  ClickChild(202);
  ASSERT_EQ(menuItems.size(), 12u);
  EXPECT_EQ(menuItems[0], std::make_pair(901u, std::string("January")));
  EXPECT_EQ(menuItems[11], std::make_pair(912u, std::string("December")));
  EXPECT_TRUE(reports.empty()) << "opening the menu changes nothing";

  SendMessageA(calendar_, WM_COMMAND, 902, 0);  // the menu's choice: February
  ExpectLast(2024, 2, 1);
  EXPECT_EQ(Text(202), "February");
  Show(Date(2024, 1, 15));
  SendMessageA(calendar_, WM_COMMAND, 902, 0);
  ExpectLast(2024, 2, 15);
  Show(Date(2023, 3, 29));
  SendMessageA(calendar_, WM_COMMAND, 902, 0);
  ExpectLast(2023, 2, 1);
  Show(Date(2024, 3, 29));
  SendMessageA(calendar_, WM_COMMAND, 902, 0);
  ExpectLast(2024, 2, 29);

  // The month buttons go to the 1st of the month before or after, across the year's end.
  Show(Date(2000, 1, 20));
  ClickChild(200);
  ExpectLast(1999, 12, 1);
  ClickChild(201);
  ClickChild(201);
  ExpectLast(2000, 2, 1);
  EXPECT_EQ(Text(203), "2000");
  const size_t before = reports.size();
  SendMessageA(calendar_, MsgCalDateSetDate, 0, 0);
  EXPECT_EQ(reports.size(), before) << "a null date is ignored, and setting tells nobody";
}

// January 2000 begins on a Saturday and has 31 days: its last two days need the sixth week row.
TEST_F(CalDateTest, SixWeekRowsAndDayClicks) {
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), face = GetSysColor(COLOR_BTNFACE);
  // Created on 1 January 2000: the 1st is the chosen day, in reverse, in the Saturday column.
  kvtest::ClientPicture p = kvtest::PrintClient(calendar_);
  auto inkIn = [&](const kvtest::ClientPicture& pic, int column, int row) {
    return pic.Count(ink, column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight);
  };
  const int cellArea = kCellWidth * kCellHeight;
  EXPECT_GT(inkIn(p, 6, 2), cellArea / 2) << "the chosen 1st is drawn reversed";
  EXPECT_EQ(inkIn(p, 5, 2), 0) << "Friday before the 1st is empty";
  EXPECT_GT(inkIn(p, 1, 7), 0) << "the 31st stands in the sixth week row";
  EXPECT_LT(inkIn(p, 1, 7), cellArea / 2);
  EXPECT_EQ(inkIn(p, 2, 7), 0) << "nothing after the 31st";
  for (int column = 0; column < 7; column++) EXPECT_GT(inkIn(p, column, 1), 0) << "weekday initial " << column;
  EXPECT_EQ(p.At(1, kCellHeight * 3 + 1), face);

  ClickCell(1, 7);
  ExpectLast(2000, 1, 31);
  p = kvtest::PrintClient(calendar_);
  EXPECT_GT(inkIn(p, 1, 7), cellArea / 2) << "the 31st is now the chosen day";
  EXPECT_LT(inkIn(p, 6, 2), cellArea / 2);
  // A click in the weekday row picks the first week's day under it.
  ClickCell(6, 1);
  ExpectLast(2000, 1, 1);
  const size_t before = reports.size();
  ClickCell(0, 1);  // before the 1st
  ClickCell(3, 0);  // the title row
  ClickCell(3, 7);  // after the 31st
  EXPECT_EQ(reports.size(), before);
  Show(Date(2026, 3, 20));  // March 2026 begins on a Sunday
  ClickCell(3, 1);
  ExpectLast(2026, 3, 4);
  SendMessageA(calendar_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 50));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().message, (UINT)MsgCalDateDoubleClick);
  EXPECT_EQ(reports.back().id, (WPARAM)kCalendarId);
  EXPECT_EQ(reports.back().date.day, 4);

  Show(Date(2000, 1, 31));
  UpdateWindow(dialog_);
  kvtest::SaveScreenshot(dialog_, "cal_date.bmp");
}

TEST_F(CalDateTest, YearFieldTakesAReadableYear) {
  Show(Date(2019, 6, 14));
  TypeYear("2024");
  ExpectLast(2024, 6, 14);
  EXPECT_EQ(Text(203), "2024");
  const size_t before = reports.size();
  TypeYear("abc");
  TypeYear("99999");
  EXPECT_EQ(reports.size(), before) << "unreadable text and years the record cannot hold are ignored";
  EXPECT_EQ(Text(203), "2024") << "the field shows the year kept";
  TypeYear("-43");
  ExpectLast(-43, 6, 14);
}
