// The tab pages' tool bar: help contexts per tab, the chart-type menu, the buttons in the running
// program and the dispatch of their commands to the tools.
#include "shell/toolbar_commands.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "chart_type_files.h"
#include "modal_driver.h"
#include "shell/neighbour_services.h"
#include "shell_harness.h"
#include "store/chart_types.h"

using namespace shelltest;

namespace {

// Each call through the WinHelp seam is kept as (command, data), so the tests check help contexts
// without opening any help.
std::vector<std::pair<UINT, ULONG_PTR>> helpCalls;
BOOL NoteHelp(HWND, const char*, UINT command, ULONG_PTR data) {
  helpCalls.emplace_back(command, data);
  return TRUE;
}

// Each test gets a fresh AppState and the noting help seam. The destructor restores the default
// seams before it frees the state.
class ToolbarCommandTest : public ::testing::Test {
 protected:
  ToolbarCommandTest() {
    appState = CreateAppState();
    helpCalls.clear();
    shellSeams.winHelp = NoteHelp;
  }
  ~ToolbarCommandTest() override {
    shellSeams = DefaultShellSeams();
    FreeAppState(appState);
    appState = nullptr;
  }
};

TEST_F(ToolbarCommandTest, HelpContextsPerTab) {
  // Both arrays are indexed by tab, so they need an entry for each of the kToolTabCount tabs. Tabs
  // 0 and 4 share the usage help context 18890.
  const ULONG_PTR tabHelp[] = {18280, 18130, 18830, 18840, 20510};
  const ULONG_PTR useHelp[] = {18890, 18900, 18910, 18920, 18890};
  for (int tab = 0; tab < kToolTabCount; tab++) {
    appState->currentTab = tab;
    helpCalls.clear();
    EXPECT_EQ(DoToolbarCommand(nullptr, CmdHelpTab), 0);
    EXPECT_EQ(DoToolbarCommand(nullptr, CmdHelpTabUse), 0);
    ASSERT_EQ(helpCalls.size(), 2u);
    EXPECT_EQ(helpCalls[0], std::make_pair(static_cast<UINT>(HELP_CONTEXT), tabHelp[tab])) << tab;
    EXPECT_EQ(helpCalls[1], std::make_pair(static_cast<UINT>(HELP_CONTEXT), useHelp[tab])) << tab;
  }
  helpCalls.clear();
  EXPECT_EQ(DoToolbarCommand(nullptr, CmdHelpContents), 0);
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_EQ(helpCalls[0].first, static_cast<UINT>(HELP_CONTENTS));
  // DoToolbarCommand returns 0 for the commands it handles and 1 for any other id.
  EXPECT_EQ(DoToolbarCommand(nullptr, 906), 1) << "not a command of the bar";
  EXPECT_EQ(DoToolbarCommand(nullptr, 1200), 1);
}

// The buffer starts empty, so a failed read gives "".
std::string MenuText(HMENU menu, int position) {
  char text[80] = "";
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// The pop-up starts with a placeholder item that always goes; types 0 to 2 are never listed.
TEST_F(ToolbarCommandTest, ChartTypeMenuListsTypesFromIndexThree) {
  kvtest::TempDir dir;
  dir.Mkdir("user");
  kvtest::ScopedCwd cwd(dir.path());
  // The -1 case must run first, while the folder still holds no chart types file. The later cases
  // write over the file. With 3 types none is listed, since listing starts at index three. With 5
  // types, types 3 and 4 are listed.
  for (int types : {-1, 3, 5}) {
    SCOPED_TRACE(types);
    if (types >= 0) WriteChartTypes(types);
    HMENU menu = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "placeholder");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Chart");
    int32_t count = -1;
    // With base id 700, type 3 gets 700 and type 4 gets 701. The placeholder is removed, so an
    // empty result leaves the pop-up with no items.
    FillChartTypeMenu(menu, 700, 0, &count);
    EXPECT_EQ(count, types == 5 ? 2 : 0);
    ASSERT_EQ(GetMenuItemCount(popup), count);
    if (types == 5) {
      EXPECT_EQ(MenuText(popup, 0), "Type 3");
      EXPECT_EQ(MenuText(popup, 1), "Type 4");
      EXPECT_EQ(GetMenuItemID(popup, 1), 701u);
    }
    DestroyMenu(menu);
  }
}

using ToolBarShellTest = DataFolderTest;

// TCM_SETCURSEL does not send TCN_SELCHANGE itself. The test therefore sends the notification to
// the main window, so that the shell switches its page as it would for a click.
void ClickTab(const RunningShell& shell, int index) {
  HWND tabs = shell.Item(kMainTabControlId);
  SendMessageA(tabs, TCM_SETCURSEL, index, 0);
  NMHDR header = {tabs, static_cast<UINT_PTR>(kMainTabControlId), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(shell.window, WM_NOTIFY, kMainTabControlId, reinterpret_cast<LPARAM>(&header));
}

// An entry matches only when the whole noted name is equal.
bool Called(const char* name) {
  for (const std::string& s : NeighbourCallLog())
    if (s == name) return true;
  return false;
}

// Every tab carries the bar; its buttons send their commands to the tools, and a button's help
// id comes from the pop-up table.
TEST_F(ToolBarShellTest, EveryTabCarriesTheBarAndItsCommandsReachTheTools) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  for (int tab = 0; tab < kToolTabCount; tab++) {
    ClickTab(shell, tab);
    // The bar is looked up in the tab dialog that is current after the click. TB_COMMANDTOINDEX
    // gives -1 when the night vision button is missing.
    HWND bar = GetDlgItem(appState->tabDialog, kToolBarId);
    ASSERT_TRUE(bar) << tab;
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, CmdNightVision, 0) >= 0, true);
  }
  ClickTab(shell, 0);
  HWND bar = GetDlgItem(appState->tabDialog, kToolBarId);
  const int chart = static_cast<int>(SendMessageA(bar, TB_COMMANDTOINDEX, CmdChart, 0));
  const int configure = static_cast<int>(SendMessageA(bar, TB_COMMANDTOINDEX, CmdConfigure, 0));
  RECT r;
  ASSERT_TRUE(SendMessageA(bar, TB_GETITEMRECT, chart, reinterpret_cast<LPARAM>(&r)));
  // The help id is checked at the centre of each button's rectangle. A point far outside the bar
  // yields 0.
  EXPECT_EQ(GetToolbarHelpId(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2), 100);
  ASSERT_TRUE(SendMessageA(bar, TB_GETITEMRECT, configure, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(GetToolbarHelpId(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2), 170);
  EXPECT_EQ(GetToolbarHelpId(bar, 5000, 5), 0);
  SaveScreenshot(shell.window, (ExeFolder() + "\\toolbar.bmp").c_str());

  struct Case {
    int command;
    const char* tool;
  };
  for (const Case& c : {Case{CmdObservingLog, "OpenLogBrowser"}}) {
    NeighbourCallLog().clear();
    SendMessageA(appState->tabDialog, WM_COMMAND, c.command, 0);
    EXPECT_TRUE(Called(c.tool)) << c.command;
  }
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdNightlyPlanner, 0);
  HWND planner = FindWindowA("KVDailyEvents", "Nightly Events Planner");
  ASSERT_TRUE(planner);
  SendMessageA(planner, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(planner));
  // The telescope and binocular buttons open their dialogs.
  for (const auto& c :
       {std::make_pair(CmdTelescopes, "FavoriteTelescopes"), std::make_pair(CmdBinoculars, "Favorite Binoculars")}) {
    // The command is posted rather than sent, so the test does not wait for it to return before it
    // looks for the dialog and cancels it.
    PostMessageA(appState->tabDialog, WM_COMMAND, c.first, 0);
    HWND dialog = WaitForDialog(c.second);
    ASSERT_TRUE(dialog) << c.second;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitGone(dialog)) << c.second;
  }

  SendMessageA(appState->tabDialog, WM_COMMAND, CmdDataManager, 0);
  ASSERT_NE(DataManager(), nullptr);
  EXPECT_TRUE(IsWindowVisible(DataManager()->window));
  // The data manager is closed on the shell's UI thread, and afterwards DataManager() returns
  // null.
  shell.RunOnUi([] { CloseDataManager(); });
  EXPECT_EQ(DataManager(), nullptr);

  // The calendar works on the Current Events set put at the tool site, with the lists' daylight
  // saving mode; while an event search fills that set, the calendar and planner stay shut.
  shell.RunOnUi([] {
    appState->listsSiteDstMode = 2;
    std::strcpy(appState->listsSite.name, "Home Field");
    appState->listsSite.dst.mode = 0;
  });
  NeighbourCallLog().clear();
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdEventsCalendar, 0);
  EXPECT_STREQ(appState->currentEventSet.site.name, "Home Field");
  EXPECT_EQ(appState->currentEventSet.site.dst.mode, 2);
  EXPECT_EQ(appState->currentEventSet.setType, 9) << "the set was initialised for the site";
  EXPECT_TRUE(NeighbourCallLog().empty());
  ASSERT_TRUE(EventCalendarWindow());
  EXPECT_STREQ(EventCalendar()->set->site.name, "Home Field");
  shell.RunOnUi([] { CloseEventCalendar(); });

  ClickTab(shell, TabCurrentEvents);
  // While the shell is busy, both commands do nothing. No neighbour call is made, and neither the
  // planner nor the calendar window appears.
  appState->busy = 1;
  NeighbourCallLog().clear();
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdEventsCalendar, 0);
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdNightlyPlanner, 0);
  EXPECT_TRUE(NeighbourCallLog().empty());
  EXPECT_FALSE(FindWindowA("KVDailyEvents", nullptr));
  EXPECT_FALSE(EventCalendarWindow());
  appState->busy = 0;
}

// The chart button: without a readable chart type nothing opens; with one, the chart controls
// get the current tab's site and time and a cancel there stops it.
TEST_F(ToolBarShellTest, ChartCommandStopsWithoutChartTypesAndOnCancel) {
  // The data folder starts without chart types, so the first chart command must not reach
  // EditChartControls. Writing three types lets the second one through.
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  NeighbourCallLog().clear();
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdChart, 0);
  EXPECT_FALSE(Called("EditChartControls"));
  WriteChartTypes(3);
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdChart, 0);
  EXPECT_TRUE(Called("EditChartControls"));
  EXPECT_FALSE(Called("OpenAtlas"));
  EXPECT_EQ(appState->currentObject.source, 2) << "the default target, Mercury";
  EXPECT_EQ(appState->currentObject.id, 1);
  EXPECT_EQ(ChartTime()->julianDay, appState->listsTime.julianDay);
}

}  // namespace
