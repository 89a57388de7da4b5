// The observing-list row commands in the running program: the charts of one row, of the checked
// rows and of the NightBar's sky read back from the chart-window stand-ins, the row menus' grey
// items, the list edits (delete, checks) under the list-writer guard, and the keys of the list.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "list_commands_fixture.h"
#include "modal_driver.h"
#include "store/chart_types.h"
#include "tools/list_dialogs.h"
#include "ui/window_messages.h"

using namespace listtest;

namespace {

struct MenuItem {
  UINT id;
  UINT state;
  std::string text;
};
std::vector<MenuItem> g_menu;
void RecordItems(HMENU menu) {
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[96] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    g_menu.push_back({GetMenuItemID(menu, i), GetMenuState(menu, i, MF_BYPOSITION), text});
    if (HMENU sub = GetSubMenu(menu, i)) RecordItems(sub);
  }
}
BOOL RecordMenu(HMENU menu, UINT, int, int, HWND) {
  g_menu.clear();
  RecordItems(menu);
  return TRUE;
}
const MenuItem* Item(UINT id) {
  for (const MenuItem& m : g_menu)
    if (m.id == id) return &m;
  return nullptr;
}

class ListCommandsTest : public DataFolderTest {
 protected:
  ListCommandsTest() : tracker_(listMenuTracker) {
    listMenuTracker = RecordMenu;
    ResetChartWindowStandIns();
    NeighbourCallLog().clear();
  }
  ~ListCommandsTest() override { listMenuTracker = tracker_; }
  void Send(RunningShell& shell, int command) {
    shell.RunOnUi([command] { SendMessageA(appState->tabDialog, WM_COMMAND, command, 0); });
  }
  void Select(RunningShell& shell, int row) {
    shell.RunOnUi([row] { SendDlgItemMessageA(appState->tabDialog, kObsListBox, LB_SETCURSEL, row, 0); });
  }
  const ListMenuTracker tracker_;
};

// Five entries: best times 22:30, 03:00 and 21:00, two of them checked, one never rising.
std::vector<ObjectRecord> FiveEntries() {
  return {Entry(1, 10, 22.5f), Entry(2, 20, 3.0f, true), Entry(3, 30, 21.0f), Entry(4, -80, -1.0f),
          Entry(5, 50, 22.0f, true)};
}

// The checked rows' charts centre on the selected row (row 0 without one) and mark every checked
// entry; a row's simulation chart closes the atlas first; a best time after the window's end is
// charted at the end; an object that never rises gets no simulation chart but an atlas at 23:00.
TEST_F(ListCommandsTest, ChartsOfRowsAndCheckedRows) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, FiveEntries());
  Select(shell, -1);
  Send(shell, kCheckedViewAtlas);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  const ChartWindowCall& atlas = ChartWindowCalls()[0];
  EXPECT_EQ(atlas.name, "OpenAtlas");
  EXPECT_NEAR(FromBytes<ObjectRecord>(atlas.target).apparentRa, 1 * 15 * kDeg, 1e-9) << "row 0 is the centre";
  const std::vector<ObjectRecord> marked = MarkedObjects(atlas);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(atlas.markCount, 2);
  EXPECT_NEAR(marked[0].apparentRa, 2 * 15 * kDeg, 1e-9);
  EXPECT_NEAR(marked[1].apparentRa, 5 * 15 * kDeg, 1e-9);
  EXPECT_NEAR(FromBytes<AstroTime>(atlas.time).localHours, 22.5, 1e-4) << "row 0's best time";

  // "View Naked Eye" of row 2 while the atlas is open.
  NeighbourCallLog().clear();
  Select(shell, 2);
  Send(shell, kRowViewNakedEye);
  const std::vector<std::string> calls = NeighbourCallLog();
  const auto close = std::find(calls.begin(), calls.end(), "CloseAtlas");
  const auto open = std::find(calls.begin(), calls.end(), "OpenSimulation");
  ASSERT_TRUE(close != calls.end() && open != calls.end());
  EXPECT_LT(close - calls.begin(), open - calls.begin()) << "the atlas closes first";
  EXPECT_EQ(ChartWindowCalls().back().chartTypeIndex, 2);
  EXPECT_FALSE(IsAtlasOpen());
  const AstroTime nine = FromBytes<AstroTime>(ChartWindowCalls().back().time);
  EXPECT_NEAR(nine.localHours, 21.0, 1e-4);
  EXPECT_EQ(nine.day, 10) << "21:00 of the evening that begins the night";

  // Best time 3 h, window ending at 1 h.
  shell.RunOnUi([] { appState->listEndHour = 25.0; });
  Select(shell, 1);
  Send(shell, kRowViewAtlas);
  const AstroTime one = FromBytes<AstroTime>(ChartWindowCalls().back().time);
  EXPECT_EQ(ChartWindowCalls().back().name, "OpenAtlas");
  EXPECT_NEAR(one.localHours, 1.0, 1e-4);
  EXPECT_EQ(one.day, 11);

  // Never rises: no simulation, the message; the atlas at 23:00.
  shell.RunOnUi([] { appState->listEndHour = 36.0; });
  Select(shell, 3);
  const size_t before = ChartWindowCalls().size();
  Send(shell, kRowViewOverhead);
  EXPECT_EQ(ChartWindowCalls().size(), before);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "The object never rises for this location.\r\nNo chart will be drawn.");
  Send(shell, kRowViewAtlas);
  ASSERT_EQ(ChartWindowCalls().size(), before + 1);
  EXPECT_NEAR(FromBytes<AstroTime>(ChartWindowCalls().back().time).localHours, 23.0, 1e-4);

  // Print Chart of all checked entries, and one chart per checked entry.
  Select(shell, -1);
  Send(shell, kCheckedPrintEach);
  ASSERT_GE(ChartWindowCalls().size(), 2u);
  const ChartWindowCall& first = ChartWindowCalls()[ChartWindowCalls().size() - 2];
  EXPECT_EQ(first.name, "OpenPrintChartDialog");
  EXPECT_EQ(first.chartType.size(), kChartTypeRecordSize);
  EXPECT_EQ(ChartWindowCalls().back().name, "AddChartPrintEntry");
  EXPECT_NEAR(FromBytes<ObjectRecord>(ChartWindowCalls().back().target).apparentRa, 5 * 15 * kDeg, 1e-9);
}

// The NightBar's charts: a right click at 20:30 charts 20:30 of the evening; the overhead chart
// is centred on the zenith (declination = latitude) and the naked-eye chart to the north at 30
// degrees on the meridian below the pole (declination 180 - 40 - 60 = 80).
TEST_F(ListCommandsTest, NightBarCharts) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  shell.RunOnUi([] { SendMessageA(appState->tabDialog, MsgNightBarRightClick, 0, 2050); });
  ASSERT_TRUE(Item(kNightBarOverhead)) << "NBRCMenu was tracked";
  EXPECT_EQ(Item(kNightBarNorth)->text, "N");
  Send(shell, kNightBarOverhead);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  const ChartWindowCall& overhead = ChartWindowCalls()[0];
  EXPECT_EQ(overhead.name, "OpenSimulation");
  EXPECT_EQ(overhead.chartTypeIndex, 1);
  const AstroTime t = FromBytes<AstroTime>(overhead.time);
  EXPECT_NEAR(t.localHours, 20.5, 1e-4);
  EXPECT_EQ(t.day, 10);
  const ObjectRecord zenith = FromBytes<ObjectRecord>(overhead.target);
  EXPECT_NEAR(zenith.apparentDec / kDeg, 40.0, 0.5);
  EXPECT_NEAR(appState->nightBarClickHour, -3.5, 1e-9);
  Send(shell, kNightBarNorth);
  const ChartWindowCall& north = ChartWindowCalls().back();
  EXPECT_EQ(north.chartTypeIndex, 2);
  EXPECT_NEAR(FromBytes<ObjectRecord>(north.target).apparentDec / kDeg, 80.0, 0.5);
}

// The checked-rows menu is all grey with "Hide Checked" on (and with nothing checked); the
// one-row menu greys the telescope and retarget items without a telescope or an open chart.
TEST_F(ListCommandsTest, MenusGreyed) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, FiveEntries());
  auto allGrey = [] {
    int enabled = 0;
    for (const MenuItem& m : g_menu)
      if (!(m.state & (MF_GRAYED | MF_SEPARATOR))) enabled++;
    return enabled == 0;
  };
  shell.RunOnUi([] { SendMessageA(appState->tabDialog, MsgShowListMenu, 0, 0); });
  ASSERT_TRUE(Item(kCheckedViewAtlas));
  EXPECT_FALSE(allGrey()) << "two entries are checked";
  shell.RunOnUi([] {
    appState->listViewFlag = 1;
    SendMessageA(appState->tabDialog, MsgShowListMenu, 0, 0);
  });
  EXPECT_TRUE(allGrey());
  shell.RunOnUi([] { appState->listViewFlag = 0; });

  Select(shell, 0);
  shell.RunOnUi([] { SendMessageA(appState->tabDialog, MsgShowListMenu, 1, 0); });
  ASSERT_TRUE(Item(kRowObjectInfo));
  EXPECT_TRUE(Item(kRowSlew)->state & MF_GRAYED);
  EXPECT_TRUE(Item(kRowSlewAndCenter)->state & MF_GRAYED);
  EXPECT_TRUE(Item(kRowCenter)->state & MF_GRAYED);
  EXPECT_FALSE(Item(kRowViewAtlas)->state & MF_GRAYED);
  Send(shell, kRowViewAtlas);
  shell.RunOnUi([] { SendMessageA(appState->tabDialog, MsgShowListMenu, 1, 0); });
  EXPECT_FALSE(Item(kRowCenter)->state & MF_GRAYED) << "the atlas is open";
}

// Delete Entry and Delete Checked Entries refresh the list at once with auto refresh off; no
// edit or check runs while the list-writer guard is held.
TEST_F(ListCommandsTest, EditsUnderTheGuard) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, FiveEntries());
  ASSERT_EQ(appState->listAutoRefresh, 0);
  Select(shell, 2);
  shell.RunOnUi([] { appState->busy = 1; });
  Send(shell, kRowDelete);
  shell.RunOnUi([] {
    // A check click while the guard is held is refused too.
    SendMessageA(appState->tabDialog, WM_COMMAND, MAKEWPARAM(kObsListBox, ListNotifyCheckClick), 0);
  });
  EXPECT_EQ(ListEntries().size(), 5u) << "refused while a refresh runs";
  EXPECT_EQ(ListEntries()[0].flags & 1, 0);
  shell.RunOnUi([] { appState->busy = 0; });
  shell.RunOnUi(
      [] { SendMessageA(appState->tabDialog, WM_COMMAND, MAKEWPARAM(kObsListBox, ListNotifyCheckClick), 0); });
  EXPECT_EQ(ListEntries()[0].flags & 1, 1) << "the click checked row 0";

  Send(shell, kRowDelete);
  WaitIdle(shell);
  std::vector<ObjectRecord> left = ListEntries();
  ASSERT_EQ(left.size(), 4u);
  EXPECT_NEAR(left[2].apparentRa, 4 * 15 * kDeg, 0.05) << "row 2 went";
  char status[160] = "";
  SendDlgItemMessageA(mainWindow, kMainStatusBarId, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(status));
  EXPECT_NE(std::string(status).find("out of 4"), std::string::npos) << status;

  Send(shell, kCheckedDelete);
  WaitIdle(shell);
  left = ListEntries();
  ASSERT_EQ(left.size(), 1u) << "rows 0, 1 and 4 were checked";
  EXPECT_NEAR(left[0].apparentRa, 4 * 15 * kDeg, 0.05);
}

// Copy To and Move To through the modal add-to-list dialog: the copy of the selected row leaves
// the shown list whole; the move of the checked rows takes them out; Cancel does nothing.
TEST_F(ListCommandsTest, CopyAndMoveToAnotherList) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, FiveEntries());
  ASSERT_EQ(CreateList("Other", nullptr), 1);
  // The command posted, the dialog's answer chosen: "Other" on OK, else Cancel.
  auto runEdit = [&](int command, bool ok) {
    const size_t boxes = Boxes().size();
    PostMessageA(appState->tabDialog, WM_COMMAND, command, 0);
    HWND d = WaitForDialog("Add Object to Observing List");
    if (!d) return std::string("no dialog");
    const LRESULT other =
        SendDlgItemMessageA(d, kAddListCombo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Other"));
    SendDlgItemMessageA(d, kAddListCombo, CB_SETCURSEL, other, 0);
    Command(d, kAddListCombo, CBN_SELCHANGE);
    PostCommand(d, ok ? IDOK : IDCANCEL);
    if (!WaitGone(d)) return std::string("the dialog stayed");
    WaitIdle(shell);
    return Boxes().size() > boxes ? Boxes().back() : std::string();
  };
  auto ras = [](int32_t list) {
    std::vector<int> hours;
    for (const ObjectRecord& r : ListEntries(list))
      hours.push_back(static_cast<int>(std::lround(r.apparentRa / (15 * kDeg))));
    return hours;
  };

  Select(shell, 2);
  EXPECT_EQ(runEdit(kRowCopyTo, true), "Copy Complete");
  EXPECT_EQ(ras(0), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ras(1), (std::vector<int>{3}));

  EXPECT_EQ(runEdit(kCheckedMoveTo, false), "");
  EXPECT_EQ(ras(0).size(), 5u) << "cancelled";

  EXPECT_EQ(runEdit(kCheckedMoveTo, true), "Move Complete");
  EXPECT_EQ(ras(0), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(ras(1), (std::vector<int>{3, 2, 5}));
  EXPECT_EQ(appState->listEntryCount, 3);
}

// Keys released in the list: the letters act on the selected row, Delete deletes it.
TEST_F(ListCommandsTest, ListKeys) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, FiveEntries());
  Select(shell, 0);
  HWND list = GetDlgItem(appState->tabDialog, kObsListBox);
  auto release = [&](WPARAM key) { shell.RunOnUi([&] { SendMessageA(list, WM_KEYUP, key, 0xC0000001); }); };
  release('I');
  release('L');
  release('D');
  const std::vector<std::string>& calls = NeighbourCallLog();
  for (const char* name : {"OpenObjectInfo", "CreateLogEntry", "OpenGetImageDialog"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), name), calls.end()) << name;
  release('A');
  ASSERT_FALSE(ChartWindowCalls().empty());
  EXPECT_EQ(ChartWindowCalls().back().name, "OpenAtlas");
  release(VK_DELETE);
  WaitIdle(shell);
  EXPECT_EQ(ListEntries().size(), 4u);
}

}  // namespace
