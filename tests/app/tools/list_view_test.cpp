// The observing-list view in the running program: rows read back through FormatListRow (time
// sentinels, blank magnitude and size, atlas charts, upload numbers), the columns left when every
// optional one is hidden, ten rows with every column against a committed picture, the clicks and
// right clicks of the check column, the header's divider drag, double click and check menu, and
// "ColumnConfigDlg" and "AltDesDlg" opened from the tab's menu.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/chart_projection.h"
#include "list_commands_fixture.h"
#include "modal_driver.h"
#include "shell/main_window.h"
#include "shell/tool_helpers.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "tools/observing_lists_tab.h"
#include "ui/window_messages.h"

using namespace shelltest;

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// Key 19 with a site at 40 N on the night of 2026 Oct 10/11, auto refresh off, the given column
// switches and measured widths.
void StoreTab(const std::vector<int>& switchesOn) { listtest::StoreTab(switchesOn, 10); }

std::vector<int> AllSwitches() {
  std::vector<int> all;
  for (int s = 0; s < kListColumnSwitchCount; s++) all.push_back(s);
  return all;
}

ObjectRecord Position(double raHours, double decDegrees) {
  ObjectRecord r;
  MakeSkyPositionObject(&r, raHours * 15 * kDeg, decDegrees * kDeg, 0, 0);
  r.ra2000 = r.apparentRa - 0.005;
  r.dec2000 = r.apparentDec - 0.001;
  r.eclipticLon = r.apparentRa + 0.1;
  r.eclipticLat = r.apparentDec / 2;
  r.galacticLon = 2.0 + raHours / 10;
  r.galacticLat = -r.apparentDec / 3;
  r.altitude = 0.5;
  r.azimuth = raHours / 4;
  r.hourAngle = raHours - 3;
  return r;
}

// The class pictures the program loads from bin/ at start.
void CopyClassPictures() {
  CreateDirectoryA("bin", nullptr);
  for (int n = 1; n <= 20; n++) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.bmp", n);
    CopyFileA((ExeFolder() + "\\..\\bin\\" + name).c_str(), (std::string("bin\\") + name).c_str(), FALSE);
  }
}

// Ten entries: a comet always up, an object whose times are all 23, a bright object with charts
// in every atlas and an upload number, and seven plain positions.
std::vector<ObjectRecord> TenEntries() {
  std::vector<ObjectRecord> e;
  ObjectRecord comet = Position(1, 80);
  comet.typeMask = kTypeComet;
  comet.riseTime = comet.setTime = 0.0f;
  comet.transitTime = 1.5f;
  comet.windowStart = comet.windowEnd = 0.0f;
  comet.bestTime = 2.0f;
  comet.plannerValue = 0x8040;
  comet.flags = 1;  // checked
  e.push_back(comet);
  ObjectRecord late = Position(2, 10);
  late.riseTime = late.transitTime = late.setTime = 23.0f;
  late.component = 0x80;  // has log entries
  e.push_back(late);
  ObjectRecord bright = Position(3, 20);
  bright.typeMask = kTypeGalaxy;
  bright.magnitude = 5.3f;
  bright.magnitude2 = 13.5f;
  bright.majorSize = bright.minorSize = static_cast<float>(10.0 / 60.0 * kDeg);
  bright.riseTime = 18.0f;
  bright.horizonRiseTime = 20.25f;
  bright.transitTime = 23.0f;
  bright.setTime = 4.0f;
  bright.airmass = 1.5;
  bright.chartSkyAtlas2000 = 12;
  bright.chartMillennium = 2 | (1234u << 16);
  bright.chartUranometria = 100 | (3u << 16) | (55u << 24);
  bright.chartAstroatlas = 3 | (12u << 16);
  bright.listValue = 7;
  e.push_back(bright);
  for (int i = 0; i < 7; i++) {
    ObjectRecord r = Position(4 + i, -10 + 5 * i);
    r.magnitude = 6.0f + i;
    r.riseTime = 17.0f + i * 0.25f;
    r.transitTime = 22.0f;
    r.setTime = 3.0f + i * 0.5f;
    r.windowStart = 21.0f;
    r.bestTime = 22.5f;
    r.windowEnd = 1.0f;
    r.plannerValue = static_cast<uint16_t>((40 * i) << 8 | (30 * i));
    r.flags = i % 2;
    r.airmass = 1.0 + i * 0.3;
    e.push_back(r);
  }
  return e;
}

// List 0 with the entries, shown row for row (no refresh has to run).
void ShowEntries(RunningShell& shell, const std::vector<ObjectRecord>& entries) {
  const int32_t list = CreateList("View", nullptr);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  for (const ObjectRecord& r : entries) AppendListEntry(f, &r, &count);
  StoreListEntryCount(f, list, count);
  shell.RunOnUi([n = static_cast<int>(entries.size())] {
    HWND dialog = appState->tabDialog;
    FillListTitleCombo(dialog);
    delete[] appState->rowEntries;
    appState->rowEntries = new int16_t[n];
    for (int i = 0; i < n; i++) appState->rowEntries[i] = static_cast<int16_t>(i);
    appState->listRowCount = n;
    SendDlgItemMessageA(dialog, kObsListBox, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < n; i++) SendDlgItemMessageA(dialog, kObsListBox, LB_ADDSTRING, 0, i + 1);
  });
  // An append clears the selection bit: the marks are set afterwards.
  for (size_t i = 0; i < entries.size(); i++)
    if (entries[i].flags & 1) SetListEntryCheck(static_cast<int>(i), 1);
}

// Lets the UI thread run until the refresh a header change posted has ended.
void WaitIdle(RunningShell& shell) {
  shell.RunOnUi([] {});
  for (int i = 0; i < 1000 && appState->busy; i++) Sleep(10);
  SendMessageA(appState->tabDialog, WM_NULL, 0, 0);
}

struct Row {
  std::vector<std::string> texts;
  int kind = 0, checked = 0, darkness[2] = {}, altitude[2] = {};
  const std::string& operator[](int column) const { return texts[column - 3]; }
};

Row ReadRow(RunningShell& shell, int row) {
  Row r;
  shell.RunOnUi([&] {
    char texts[kListColumnTextCount][64];
    r.kind = FormatListRow(row, texts, &r.checked, r.darkness, r.altitude);
    for (auto& t : texts) r.texts.emplace_back(t);
  });
  return r;
}

int EntryFlags(int entry) {
  int32_t count = 0;
  ObjectRecord r = {};
  if (FILE* f = OpenList(0, &count)) {
    ReadListEntry(f, entry, count, &r);
    std::fclose(f);
  }
  return r.flags;
}

std::vector<int> HeaderIds() { return {appState->listColumnIds, appState->listColumnIds + appState->listColumnCount}; }

int HeaderWidthSum(HWND header) {
  int32_t widths[64];
  int sum = 0;
  for (int i = 0, n = GetHeaderWidths(header, widths); i < n; i++) sum += widths[i];
  return sum;
}

// The header as it paints itself and ten rows as the tab draws them for the list box, in one
// 24-bit picture 1000 pixels wide.
std::vector<uint8_t> DrawView(HWND dialog, int* width, int* height) {
  HWND header = GetDlgItem(dialog, kObsColumnHeader), list = GetDlgItem(dialog, kObsListBox);
  RECT h;
  GetClientRect(header, &h);
  const int rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  *width = 1000;
  *height = h.bottom + 10 * rowHeight;
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof bi.bmiHeader, *width, *height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(header, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  for (int row = 0; row < 10; row++) {
    DRAWITEMSTRUCT item = {ODT_LISTBOX, kObsListBox, static_cast<UINT>(row), ODA_DRAWENTIRE, 0, list, dc};
    item.rcItem = {0, h.bottom + row * rowHeight, *width, h.bottom + (row + 1) * rowHeight};
    SendMessageA(dialog, WM_DRAWITEM, kObsListBox, reinterpret_cast<LPARAM>(&item));
  }
  SelectObject(dc, oldFont);
  GdiFlush();
  const size_t stride = (static_cast<size_t>(*width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> pixels(static_cast<const uint8_t*>(bits), static_cast<const uint8_t*>(bits) + stride * *height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// Compares with the committed picture (KV_WRITE_GOLDEN=1 rewrites the copy in the test folder,
// which then goes to tests/data after a look at it).
void ExpectAsCommitted(const std::vector<uint8_t>& drawn, int width, int height, const char* name) {
  const std::string golden = ExeFolder() + "\\data\\" + name;
  BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(54 + drawn.size()), 0, 0, 54};
  BITMAPINFOHEADER info = {sizeof info, width, height, 1, 24, BI_RGB, static_cast<DWORD>(drawn.size()),
                           2835,        2835,  0,      0};
  if (std::getenv("KV_WRITE_GOLDEN")) {
    FILE* f = std::fopen(golden.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::fwrite(drawn.data(), 1, drawn.size(), f);
    std::fclose(f);
  }
  FILE* f = std::fopen(golden.c_str(), "rb");
  ASSERT_TRUE(f) << golden;
  std::vector<uint8_t> committed(54 + drawn.size() + 1);
  const size_t n = std::fread(committed.data(), 1, committed.size(), f);
  std::fclose(f);
  ASSERT_EQ(n, 54 + drawn.size()) << "the picture's size changed";
  size_t differing = 0;
  for (size_t i = 0; i < drawn.size(); i++) differing += drawn[i] != committed[54 + i];
  EXPECT_EQ(differing, 0u);
}

// What a tracked menu offered.
std::vector<std::string> g_menuTexts;
UINT g_hideState;
BOOL RecordMenu(HMENU menu, UINT, int, int, HWND) {
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[80] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    g_menuTexts.emplace_back(text);
  }
  g_hideState = GetMenuState(menu, kCheckHideChecked, MF_BYCOMMAND);
  return TRUE;
}

WNDPROC g_tabProc;
std::vector<std::pair<WPARAM, LPARAM>> g_listMenus;
LRESULT CALLBACK RecordListMenu(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
  if (m == MsgShowListMenu) g_listMenus.emplace_back(wParam, lParam);
  return CallWindowProcA(g_tabProc, w, m, wParam, lParam);
}

class ListViewTest : public DataFolderTest {
 protected:
  // The right clicks of the rows open their menus too: recorded, never tracked for real.
  ListViewTest() : tracker_(listMenuTracker) { listMenuTracker = RecordMenu; }
  ~ListViewTest() override { listMenuTracker = tracker_; }
  const ListMenuTracker tracker_;
};

// Rows read back through the formatter, the columns left with every optional one off, and ten
// rows with every column against the committed picture.
TEST_F(ListViewTest, RowsColumnsAndPicture) {
  StoreTab(AllSwitches());
  CopyClassPictures();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND dialog = appState->tabDialog;
  ShowEntries(shell, TenEntries());
  EXPECT_EQ(appState->listColumnCount, kListColumnCount) << "every column shown";

  const Row comet = ReadRow(shell, 0);
  EXPECT_EQ(comet.kind, 4) << "the comet's class symbol";
  EXPECT_EQ(comet[17], "  -  ");
  EXPECT_EQ(comet[18], "01:30");
  EXPECT_EQ(comet[19], "  -  ");
  EXPECT_EQ(comet[20], "  -  ") << "an always-open window has no begin";
  EXPECT_EQ(comet[21], "02:00");
  EXPECT_EQ(comet[22], "  -  ");
  EXPECT_EQ(comet[14], " ") << "magnitude 99.9 is blank";
  EXPECT_EQ(comet[15], "") << "size 0 x 0 is empty";
  EXPECT_EQ(comet[16], " ");
  EXPECT_EQ(comet[26], " ");
  EXPECT_EQ(comet[27], " ");
  EXPECT_EQ(comet[28], "   ");
  EXPECT_EQ(comet[29], "   ");
  EXPECT_EQ(comet[30], "   ");
  EXPECT_EQ(comet[31], "   ");
  EXPECT_EQ(comet[33], "  ---  ") << "no telescope";
  EXPECT_EQ(comet.checked, 1);
  EXPECT_EQ(comet.darkness[0], 0x80);
  EXPECT_EQ(comet.altitude[0], 0x40);
  EXPECT_EQ(comet.darkness[1], -1) << "no present cell on this tab";

  const Row late = ReadRow(shell, 1);
  EXPECT_EQ(late.kind & kListRowLogged, kListRowLogged);
  EXPECT_EQ(late.checked, 0);
  for (int column : {17, 18, 19}) EXPECT_EQ(late[column], "  -  ") << column;
  EXPECT_EQ(late.darkness[0], -1) << "no best time";

  const Row bright = ReadRow(shell, 2);
  EXPECT_EQ(bright.kind, 12);
  EXPECT_EQ(bright[14], "  5.3");
  EXPECT_NE(bright[15].find("10"), std::string::npos) << bright[15];
  EXPECT_EQ(bright[16], "13.5");
  EXPECT_EQ(bright[17], "20:15") << "the rise against the obstructed horizon";
  EXPECT_EQ(bright[18], "23:00") << "a transit of 23 alone is a time";
  EXPECT_EQ(bright[19], "04:00");
  EXPECT_EQ(bright[26], "1.5");
  EXPECT_EQ(bright[27], " 12");
  EXPECT_EQ(bright[28], "III-1234");
  EXPECT_EQ(bright[29], "I+II-100");
  EXPECT_EQ(bright[30], "55");
  EXPECT_EQ(bright[31], "B-03 C-12");
  EXPECT_EQ(bright[32], "7");
  EXPECT_EQ(comet[32], " -- ");
  EXPECT_EQ(bright[8].substr(0, 3), "03h") << "no sign before the RA";
  EXPECT_EQ(ReadRow(shell, 10).kind, 0) << "past the rows";

  // Ten rows with every column, as committed: header and rows 1000 pixels wide whatever the size
  // of the main window.
  shell.RunOnUi([&] {
    HWND header = GetDlgItem(dialog, kObsColumnHeader);
    RECT h;
    GetClientRect(header, &h);
    SetWindowPos(header, nullptr, 0, 0, 1000, h.bottom, SWP_NOMOVE | SWP_NOZORDER);
  });
  int width = 0, height = 0;
  std::vector<uint8_t> drawn;
  shell.RunOnUi([&] { drawn = DrawView(dialog, &width, &height); });
  ExpectAsCommitted(drawn, width, height, "list_ten_rows.bmp");

  // Every optional column off: the icon, check and log columns stay.
  shell.RunOnUi([&] {
    std::memset(appState->listColumnSwitches, 0, sizeof appState->listColumnSwitches);
    BuildListColumnHeader(dialog);
  });
  EXPECT_EQ(HeaderIds(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SendDlgItemMessageA(dialog, kObsColumnHeader, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_TRUE(IsListColumnShown(35) && IsListColumnShown(36));
  EXPECT_FALSE(IsListColumnShown(37));
}

// A left click in the check column flips the mark and leaves the selection; a right click there
// selects the row, leaves the mark and asks for the checked-rows menu; a right click on the
// check column's header opens "CheckMenu", whose "Hide Checked" hides the column's picture.
TEST_F(ListViewTest, CheckColumnClicksAndMenus) {
  StoreTab({kSwitchPrimary, kSwitchMagnitude});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND dialog = appState->tabDialog;
  ShowEntries(shell, TenEntries());
  HWND list = GetDlgItem(dialog, kObsListBox);
  shell.RunOnUi([&] {
    g_tabProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordListMenu)));
  });
  g_listMenus.clear();
  const int rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  const int checkX = appState->listColumnWidths[0] + 5;
  const LPARAM row3 = MAKELPARAM(checkX, 3 * rowHeight + 2);

  SendMessageA(list, LB_SETCURSEL, 1, 0);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, row3);
  SendMessageA(list, WM_LBUTTONUP, 0, row3);
  EXPECT_EQ(EntryFlags(3) & 1, 1) << "the click checked the entry";
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "and did not select its row";

  SendMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, row3);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3) << "the right click selected the row";
  EXPECT_EQ(EntryFlags(3) & 1, 1) << "without toggling its mark";
  ASSERT_EQ(g_listMenus.size(), 1u);
  EXPECT_EQ(g_listMenus[0].first, 0u) << "the checked-rows menu";
  const LPARAM row5 = MAKELPARAM(checkX + 200, 5 * rowHeight + 2);
  SendMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, row5);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 5);
  ASSERT_EQ(g_listMenus.size(), 2u);
  EXPECT_EQ(g_listMenus[1].first, 1u) << "the one-row menu";

  // The header's check column.
  HWND header = GetDlgItem(dialog, kObsColumnHeader);
  RECT item;
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(header, &p);
  SetCursorPos(p.x, p.y);
  g_menuTexts.clear();
  listMenuTracker = RecordMenu;
  shell.RunOnUi([&] {
    NMHDR n = {header, kObsColumnHeader, static_cast<UINT>(NM_RCLICK)};
    SendMessageA(dialog, WM_NOTIFY, kObsColumnHeader, reinterpret_cast<LPARAM>(&n));
  });
  ASSERT_FALSE(g_menuTexts.empty()) << "the check menu was tracked";
  EXPECT_EQ(g_menuTexts[0], "Hide Checked");
  EXPECT_FALSE(g_hideState & MF_CHECKED);
  SendMessageA(dialog, WM_COMMAND, kCheckHideChecked, 0);
  EXPECT_EQ(appState->listViewFlag, 1);
  HDITEMA h = {};
  h.mask = HDI_FORMAT;
  SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&h));
  EXPECT_FALSE(h.fmt & HDF_BITMAP) << "no picture while checked rows are hidden";
  shell.RunOnUi([&] { SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tabProc)); });
}

// A divider drag stores the column's width and refreshes; a double click makes the shown columns
// fill the header less one header height; "ColumnConfigDlg" turns No., Sep and Vis off on this
// tab and a new column on; "AltDesDlg" changes a class's designation only on OK.
TEST_F(ListViewTest, HeaderLayoutAndColumnDialogs) {
  StoreTab({kSwitchPrimary, kSwitchMagnitude, kSwitchUploadNumber, kSwitchSeparation, kSwitchVisibilityIcon});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND dialog = appState->tabDialog;
  HWND header = GetDlgItem(dialog, kObsColumnHeader);
  ShowEntries(shell, TenEntries());
  EXPECT_EQ(HeaderIds(), (std::vector<int>{0, 1, 2, 3, 14, 32, 33, 34}));

  shell.RunOnUi([&] {
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = 140;
    NMHEADERA n = {{header, kObsColumnHeader, static_cast<UINT>(HDN_ENDTRACKA)}, 3, 0, &item};
    SendMessageA(dialog, WM_NOTIFY, kObsColumnHeader, reinterpret_cast<LPARAM>(&n));
  });
  EXPECT_EQ(appState->listColumnWidths[3], 140);
  WaitIdle(shell);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kObsListBox, LB_GETCOUNT, 0, 0), 10) << "the list was refreshed";

  shell.RunOnUi([&] {
    NMHEADERA n = {{header, kObsColumnHeader, static_cast<UINT>(HDN_ITEMDBLCLICKA)}, 4, 0, nullptr};
    SendMessageA(dialog, WM_NOTIFY, kObsColumnHeader, reinterpret_cast<LPARAM>(&n));
  });
  RECT r;
  GetClientRect(header, &r);
  EXPECT_EQ(HeaderWidthSum(header), r.right - r.bottom) << "the columns fill the header less its height";
  const int filled = appState->listColumnWidths[14];
  shell.RunOnUi([&] {
    NMHEADERA n = {{header, kObsColumnHeader, static_cast<UINT>(HDN_ITEMDBLCLICKA)}, 4, 0, nullptr};
    SendMessageA(dialog, WM_NOTIFY, kObsColumnHeader, reinterpret_cast<LPARAM>(&n));
  });
  EXPECT_EQ(appState->listColumnWidths[14], filled) << "nothing left to fill";

  WaitIdle(shell);
  PostMessageA(dialog, WM_COMMAND, kObsConfigureColumns, 0);
  HWND d = WaitForDialog("Configure Display Columns");
  ASSERT_TRUE(d);
  for (int s : {kSwitchUploadNumber, kSwitchSeparation, kSwitchVisibilityIcon}) {
    EXPECT_EQ(IsDlgButtonChecked(d, ColumnSwitchBox(s)), BST_CHECKED) << s;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ColumnSwitchBox(s)))) << s;
  }
  EXPECT_EQ(IsDlgButtonChecked(d, ColumnSwitchBox(kSwitchPrimary)), BST_CHECKED);
  CheckDlgButton(d, ColumnSwitchBox(kSwitchConstellation), BST_CHECKED);
  CheckDlgButton(d, kColumnBoxUranometria2, BST_CHECKED);
  Command(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  shell.RunOnUi([] {});
  EXPECT_EQ(appState->listColumnSwitches[kSwitchUploadNumber], 0);
  EXPECT_EQ(appState->listColumnSwitches[kSwitchSeparation], 0);
  EXPECT_EQ(appState->listColumnSwitches[kSwitchVisibilityIcon], 0);
  EXPECT_EQ(appState->listColumnSwitches[kSwitchUranometria], 2);
  EXPECT_EQ(HeaderIds(), (std::vector<int>{0, 1, 2, 3, 5, 14, 30}));

  // "AltDesDlg": Cancel keeps the preferences, OK takes the galaxies' new choice.
  const AltDesignationPrefs before = appState->altDesignationPrefs;
  for (int ok : {0, 1}) {
    WaitIdle(shell);
    PostMessageA(dialog, WM_COMMAND, kObsConfigureAltDesignation, 0);
    HWND a = WaitForDialog("Alternate Designation Setup");
    ASSERT_TRUE(a);
    ASSERT_EQ(ListCount(a, kAltDesClassList), 9);
    EXPECT_EQ(ListText(a, kAltDesClassList, 0), "Stars");
    EXPECT_EQ(ListText(a, kAltDesClassList, 8), "Globular Clusters");
    EXPECT_EQ(ListSelection(a, kAltDesClassList), 0);
    EXPECT_EQ(SendDlgItemMessageA(a, kAltDesKindCombo, CB_GETCOUNT, 0, 0), 19) << "the star designations";
    SelectRow(a, kAltDesClassList, 1);
    EXPECT_EQ(SendDlgItemMessageA(a, kAltDesKindCombo, CB_GETCOUNT, 0, 0), 10) << "the galaxy designations";
    ChooseEntry(a, kAltDesKindCombo, 2);
    SendMessageA(a, WM_COMMAND, MAKEWPARAM(kAltDesFallThrough, BN_CLICKED), 0);
    Command(a, ok ? IDOK : IDCANCEL);
    ASSERT_TRUE(WaitGone(a));
    if (!ok) EXPECT_EQ(std::memcmp(&before, &appState->altDesignationPrefs, sizeof before), 0);
  }
  EXPECT_EQ(appState->altDesignationPrefs.firstKind[5], 2) << "galaxies are source 6";
  EXPECT_EQ(appState->altDesignationPrefs.flags[5] & 1, (before.flags[5] & 1) ^ 1);
  EXPECT_EQ(appState->altDesignationPrefs.firstKind[4], before.firstKind[4]);
}

}  // namespace
