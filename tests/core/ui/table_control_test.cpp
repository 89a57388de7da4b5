// The Table control on a test dialog, driven by messages: titles and widths, the check column
// and its clicks, read-only checks, notifications, and a drawn three-row table.
#include "ui/table_control.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_dialog.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// The Table's id, which its notifications carry in the low word.
constexpr int kTableId = 2101;

struct Note {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Every message the dialog recorded, in order; SetUp clears it.
std::vector<Note> notes;

// Records WM_COMMAND and the Table's two row messages. It returns TRUE only for WM_INITDIALOG.
INT_PTR CALLBACK TableDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == MsgTableRowDoubleClick || message == MsgTableRowRightClick)
    notes.push_back({message, wParam, lParam});
  return message == WM_INITDIALOG;
}

class TableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registers the common control classes, among them the header control the Table contains.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterTableClass(GetModuleHandleA(nullptr));
  }
  void SetUp() override {
    notes.clear();
    dialog_ = kvtest::CreateTestDialog(TableDialogProc, 0, WS_POPUP | WS_VISIBLE, 200, 120);
    ASSERT_TRUE(dialog_);
  }
  void TearDown() override { DestroyWindow(dialog_); }
  // Builds a 300 x 120 Table and finds its list and header children. It can be called again to
  // replace table_; the old Table stays a child of the dialog until TearDown.
  HWND Make(DWORD style = 0) {
    table_ = CreateWindowExA(0, "Table", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 120, dialog_,
                             (HMENU)(INT_PTR)kTableId, GetModuleHandleA(nullptr), nullptr);
    EXPECT_TRUE(table_);
    list_ = GetDlgItem(table_, kTableListId);
    header_ = GetDlgItem(table_, kTableHeaderId);
    return table_;
  }
  // Three rows under "File\tSize\tDate", with a check column of `checks` states.
  void Fill(bool withChecks) {
    // The titles come first, so the columns exist before the check column and the rows.
    SetWindowTextA(table_, "File\tSize\tDate");
    // Three check states, one per row, all starting at 0 because lParam is 0.
    if (withChecks) SendMessageA(table_, MsgTableAddCheckColumn, 3, 0);
    for (const char* row : {"loc.bin\t1 KB\t2026 Dec 12", "obs.bin\t12 KB\t2026 Dec 11", "ins.bin\t3 KB\t2026 Nov 30"})
      SendMessageA(table_, LB_ADDSTRING, 0, (LPARAM)row);
  }
  // A y two pixels inside the given row, assuming the rows start at the top of the list's client
  // area.
  int RowY(int row) const { return (int)SendMessageA(list_, LB_GETITEMHEIGHT, 0, 0) * row + 2; }
  // The Table's own array of check states, one byte per row; it is null while there is no check
  // column.
  const uint8_t* Checks() const {
    return reinterpret_cast<const uint8_t*>(SendMessageA(table_, MsgTableGetChecks, 0, 0));
  }

  HWND dialog_ = nullptr, table_ = nullptr, list_ = nullptr, header_ = nullptr;
};

}  // namespace

TEST_F(TableTest, TitlesAndWidths) {
  Make();
  SetWindowTextA(table_, "File\tSize\tDate");
  EXPECT_EQ(SendMessageA(table_, MsgTableGetColumnCount, 0, 0), 3);
  EXPECT_EQ(SendMessageA(header_, HDM_GETITEMCOUNT, 0, 0), 3);
  RECT client;
  GetClientRect(list_, &client);
  const int16_t* widths = reinterpret_cast<const int16_t*>(SendMessageA(table_, MsgTableGetColumnWidths, 0, 0));
  // Without a check column, the list's client width is shared equally among the three columns.
  EXPECT_EQ(widths[0], client.right / 3);
  EXPECT_EQ(SendMessageA(table_, MsgTableGetChecks, 0, 0), 0);
  EXPECT_EQ(SendMessageA(table_, MsgTableGetCheckCount, 0, 0), 0);
  // A check column: 15 pixels first, the rest shared.
  SendMessageA(table_, MsgTableAddCheckColumn, 3, 1);
  EXPECT_EQ(SendMessageA(table_, MsgTableGetColumnCount, 0, 0), 4);
  EXPECT_EQ(widths[0], 15);
  EXPECT_EQ(widths[1], (client.right - 15) / 3);
  EXPECT_EQ(SendMessageA(table_, MsgTableGetCheckCount, 0, 0), 3);
  EXPECT_EQ(Checks()[2], 1);
  // A width of 0 spans the header.
  const int16_t set[2] = {0, 40};
  SetWindowTextA(table_, "Whole\tPart");
  SendMessageA(table_, MsgTableAddCheckColumn, 0, 0);
  Make();
  SetWindowTextA(table_, "Whole\tPart");
  SendMessageA(table_, MsgTableSetColumnWidths, 2, (LPARAM)set);
  RECT item, headerClient;
  GetClientRect(header_, &headerClient);
  ASSERT_TRUE(SendMessageA(header_, HDM_GETITEMRECT, 0, (LPARAM)&item));
  EXPECT_EQ(item.right - item.left, headerClient.right);
  ASSERT_TRUE(SendMessageA(header_, HDM_GETITEMRECT, 1, (LPARAM)&item));
  EXPECT_EQ(item.right - item.left, 40);
}

TEST_F(TableTest, CheckClicksLeaveTheSelection) {
  Make();
  Fill(true);
  EXPECT_EQ(SendMessageA(table_, LB_SETCURSEL, 1, 0), 1);
  notes.clear();
  // x = 5 lies inside the 15-pixel check column, so this click toggles row 2's check from 0 to 1.
  SendMessageA(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, RowY(2)));
  SendMessageA(list_, WM_LBUTTONUP, 0, MAKELPARAM(5, RowY(2)));
  EXPECT_EQ(Checks()[2], 1);
  EXPECT_EQ(SendMessageA(table_, LB_GETCURSEL, 0, 0), 1) << "the selection stays";
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0].wParam, MAKEWPARAM(kTableId, ListNotifyCheckClick));
  // lParam carries the row and the new state.
  EXPECT_EQ(notes[0].lParam, MAKELPARAM(2, 1));
  // A right click there toggles it too and tells the dialog the row.
  notes.clear();
  // Only a press is sent. Other notes may come first, so the row message is looked for at the
  // back.
  SendMessageA(list_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, RowY(2)));
  EXPECT_EQ(Checks()[2], 0);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().message, (UINT)MsgTableRowRightClick);
  EXPECT_EQ(notes.back().wParam, (WPARAM)2);
  // Right of the check column a click selects; a double click reports the row.
  notes.clear();
  // x = 60 lies in the File column, so this click selects row 0 and leaves its check alone.
  SendMessageA(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, RowY(0)));
  SendMessageA(list_, WM_LBUTTONUP, 0, MAKELPARAM(60, RowY(0)));
  EXPECT_EQ(SendMessageA(table_, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Checks()[0], 0);
  bool selChange = false;
  // The list's LBN_SELCHANGE reaches the dialog carrying the Table's id and the list's handle.
  for (const Note& n : notes) selChange |= n.wParam == MAKEWPARAM(kTableId, LBN_SELCHANGE) && n.lParam == (LPARAM)list_;
  EXPECT_TRUE(selChange);
  notes.clear();
  // A double click gives exactly one note: the row message, with the row in wParam.
  SendMessageA(list_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, RowY(1)));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].message, (UINT)MsgTableRowDoubleClick);
  EXPECT_EQ(notes[0].wParam, (WPARAM)1);
  // Forwarded list-box messages.
  char text[64];
  // 25 is the length of the row's text, tabs included.
  EXPECT_EQ(SendMessageA(table_, LB_GETTEXT, 1, (LPARAM)text), 25);
  EXPECT_STREQ(text, "obs.bin\t12 KB\t2026 Dec 11");
  SendMessageA(table_, LB_DELETESTRING, 0, 0);
  // Both messages are forwarded to the list, which ends up empty.
  SendMessageA(table_, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(list_, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(TableTest, ReadOnlyChecks) {
  // With kTableReadOnlyChecks, neither left nor right clicks in the check column change a check.
  Make(kTableReadOnlyChecks);
  Fill(true);
  SendMessageA(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, RowY(1)));
  SendMessageA(list_, WM_LBUTTONUP, 0, MAKELPARAM(5, RowY(1)));
  SendMessageA(list_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, RowY(2)));
  EXPECT_EQ(Checks()[1], 0);
  EXPECT_EQ(Checks()[2], 0);
  // The dialog still sets them through the array.
  const_cast<uint8_t*>(Checks())[1] = 1;
  EXPECT_EQ(Checks()[1], 1);
}

namespace {

// The Table as drawn: its list box and then its header (which lies over the list's top) painted
// through WM_PRINTCLIENT into one 24-bit picture at their places in the Table.
std::vector<uint8_t> DrawTable(HWND table, int* width, int* height) {
  RECT r;
  GetClientRect(table, &r);
  *width = r.right;
  *height = r.bottom;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = r.right;
  // A positive height makes a bottom-up DIB, the same row order as a .bmp file, so the bytes can
  // be written out unchanged.
  bi.bmiHeader.biHeight = r.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Filled with the face colour first, so any area no child covers has a known colour.
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  for (int id : {kTableListId, kTableHeaderId}) {
    HWND child = GetDlgItem(table, id);
    RECT c;
    GetWindowRect(child, &c);
    MapWindowPoints(nullptr, table, (POINT*)&c, 2);
    POINT origin;
    // The borders are drawn with the origin at the child's window rectangle. The old origin is
    // saved so it can be restored after each child.
    SetViewportOrgEx(dc, c.left, c.top, &origin);
    SendMessageA(child, WM_PRINT, (WPARAM)dc, PRF_NONCLIENT);
    RECT inner;
    GetClientRect(child, &inner);
    POINT at = {0, 0};
    MapWindowPoints(child, table, &at, 1);
    // The client area then moves the origin to the client's own top-left corner, which lies inside
    // the borders.
    SetViewportOrgEx(dc, at.x, at.y, nullptr);
    SendMessageA(child, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT | PRF_ERASEBKGND);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  }
  // GDI may batch drawing, so it is flushed before the DIB's bits are read directly.
  GdiFlush();
  // Row size rounded up to 4 bytes, times the rows; a width of 300 gives 900 bytes per row,
  // already a multiple of 4.
  const size_t size = (size_t)((r.right * 3 + 3) & ~3) * r.bottom;
  // Copied out before the bitmap is deleted.
  std::vector<uint8_t> out((uint8_t*)bits, (uint8_t*)bits + size);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

}  // namespace

// The three-row table of the Data Manager's kind against its committed picture
// (tests/data/table_three_rows.bmp; KV_WRITE_GOLDEN=1 rewrites it after a deliberate change).
TEST_F(TableTest, ThreeRowsAsCommitted) {
  Make();
  // An 11-pixel font without smoothing, so the same pixels come out on every run.
  HFONT font = CreateFontA(-11, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, FF_SWISS, "Arial");
  SendMessageA(list_, WM_SETFONT, (WPARAM)font, 0);
  SendMessageA(header_, WM_SETFONT, (WPARAM)font, 0);
  Fill(true);
  // The picture shows row 1 checked and row 2 selected.
  uint8_t* checks = reinterpret_cast<uint8_t*>(SendMessageA(table_, MsgTableGetChecks, 0, 0));
  checks[1] = 1;
  SendMessageA(table_, LB_SETCURSEL, 2, 0);
  int width, height;
  const std::vector<uint8_t> drawn = DrawTable(table_, &width, &height);
  const std::string golden = "data/table_three_rows.bmp";
  // 0x4D42 is "BM" stored little-endian; the pixel data starts after 54 header bytes.
  BITMAPFILEHEADER file = {0x4D42, (DWORD)(54 + drawn.size()), 0, 0, 54};
  BITMAPINFOHEADER info = {sizeof info, width, height, 1, 24, BI_RGB, (DWORD)drawn.size(), 2835, 2835, 0, 0};
  // When set, the picture is rewritten first, so the comparison below then matches.
  if (getenv("KV_WRITE_GOLDEN")) {
    FILE* f = fopen(golden.c_str(), "wb");
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    fwrite(drawn.data(), 1, drawn.size(), f);
    fclose(f);
  }
  FILE* f = fopen(golden.c_str(), "rb");
  ASSERT_TRUE(f) << golden;
  // One byte more than expected, so a longer file shows up as a size mismatch.
  std::vector<uint8_t> committed(54 + drawn.size() + 1);
  const size_t n = fread(committed.data(), 1, committed.size(), f);
  fclose(f);
  ASSERT_EQ(n, 54 + drawn.size()) << "the picture's size changed";
  size_t differing = 0;
  // Only the pixel bytes after the 54-byte header are compared.
  for (size_t i = 0; i < drawn.size(); i++) differing += drawn[i] != committed[54 + i];
  EXPECT_EQ(differing, 0u);
  DeleteObject(font);
}
