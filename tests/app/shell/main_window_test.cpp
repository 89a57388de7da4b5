// The main window driven by messages: start-up, tabs, layout key, busy refusals, list lock.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>

#include "astro/time_scales.h"
#include "shell/data_version.h"
#include "shell/job_protocol.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "tools/observing_lists_tab.h"
#include "ui/date_pickers.h"
#include "ui/night_bar.h"
#include "ui/window_messages.h"

using namespace shelltest;

namespace {

// The text is empty when tab i does not exist, because the buffer starts empty and TCM_GETITEMA
// leaves it alone on failure.
std::string TabTitle(HWND tabs, int i) {
  char text[64] = "";
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Reads part 0 of the status bar into a 128-byte buffer.
std::string StatusText(HWND statusBar) {
  char text[128] = "";
  SendMessageA(statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

// Chooses tab `index` the way a click does: selection, then TCN_SELCHANGE to the main window.
void ClickTab(const RunningShell& shell, int index) {
  HWND tabs = shell.Item(kMainTabControlId);
  SendMessageA(tabs, TCM_SETCURSEL, index, 0);
  // TCM_SETCURSEL sends no selection notification of its own, so the main window learns of the
  // change only from this WM_NOTIFY.
  NMHDR header = {tabs, static_cast<UINT_PTR>(kMainTabControlId), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(shell.window, WM_NOTIFY, kMainTabControlId, reinterpret_cast<LPARAM>(&header));
}

using MainWindowTest = DataFolderTest;

// A first start without user data: the updater runs once, the window appears after the splash
// timer with its five tabs and the welcome, and creating the window made the store and key 33.
TEST_F(MainWindowTest, FirstStartShowsTabsAfterSplashTimerAndWritesMarkerAtCreation) {
  {
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    // The window is shown only after the splash timer has run, so at least 1400 ms pass from start
    // to show.
    EXPECT_GE(shell.shownAfter.count(), 1400);
    EXPECT_EQ(splashWindow, nullptr);
    HWND tabs = shell.Item(kMainTabControlId);
    // Asserted before the loop so that the loop reads only tabs that exist.
    ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(TabTitle(tabs, i), kToolTabTitles[i]);
    EXPECT_STREQ(kToolTabTitles[3], "Ephemerides");
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    // The progress bar is a child of the status bar, not of the main window.
    HWND progress = GetDlgItem(shell.Item(kMainStatusBarId), kStatusProgressId);
    char cls[32] = "", title[32] = "";
    GetClassNameA(progress, cls, sizeof cls);
    GetWindowTextA(progress, title, sizeof title);
    EXPECT_STREQ(cls, "msctls_progress32");
    EXPECT_STREQ(title, "Progress Bar");
    HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2");
    EXPECT_TRUE(welcome);
    SaveScreenshot(welcome, (shelltest::ExeFolder() + "\\welcome.bmp").c_str());
    // Command 1450 closes the welcome window; WelcomeFollowsKey23 checks that it is gone
    // afterwards.
    SendMessageA(welcome, WM_COMMAND, 1450, 0);
    EXPECT_EQ(CountLines("updater_runs.log"), 1);

    // The marker is checked while the window is still open, which shows it was written at creation
    // rather than at close.
    DataVersionMarker marker = {};
    ASSERT_TRUE(ReadSettingsBlob(&marker, sizeof marker, kDataVersionKey));
    EXPECT_EQ(CompareDataVersion(marker, kCurrentDataVersion), 0);

    ClickTab(shell, 2);
    EXPECT_EQ(appState->currentTab, 2);
    EXPECT_TRUE(IsWindowVisible(appState->tabDialog));
    SetMainStatusText("Kelvaron is ready");
    UpdateWindow(shell.window);
    Sleep(300);
    SaveScreenshot(shell.window, (shelltest::ExeFolder() + "\\main_window.bmp").c_str());
    ASSERT_TRUE(shell.Close());
    EXPECT_EQ(shell.result_, 0);
  }
  // Read after the shell's scope has closed it, so this is the layout stored at close, with the
  // tab chosen by ClickTab.
  MainWindowLayout layout = {};
  ASSERT_TRUE(ReadSettingsBlob(&layout, sizeof layout, kMainLayoutKey));
  EXPECT_EQ(layout.tab, 2);
}

TEST_F(MainWindowTest, WelcomeFollowsKey23) {
  ASSERT_TRUE(CreateSettingsStore());
  const struct {
    int stored;
    bool shown;
  } cases[] = {{-1, true}, {0, true}, {2, false}};
  for (const auto& c : cases) {
    if (c.stored >= 0) {
      const uint8_t v = static_cast<uint8_t>(c.stored);
      WriteSettingsBlob(&v, 1, kWelcomeKey);
    }
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2");
    EXPECT_EQ(welcome != nullptr, c.shown) << c.stored;
    if (welcome) {
      // "Don't show this window again", then Close: key 23 becomes 2.
      SendDlgItemMessageA(welcome, 1451, BM_SETCHECK, BST_CHECKED, 0);
      SendMessageA(welcome, WM_COMMAND, 1450, 0);
      EXPECT_FALSE(IsWindow(welcome));
      uint8_t v = 0;
      EXPECT_TRUE(ReadSettingsBlob(&v, 1, kWelcomeKey));
      EXPECT_EQ(v, 2);
      // Deleted so that each case starts from its own stored value, or from no key at all.
      DeleteSettingsBlob(kWelcomeKey);
    }
    ASSERT_TRUE(shell.Close());
  }
}

// Key 17 with tab 3 opens on Ephemerides at the stored place; after move, resize, minimise and
// restore the close stores the last normal rectangle.
TEST_F(MainWindowTest, LayoutKeyRestoresTabAndKeepsLastNormalRectangle) {
  ASSERT_TRUE(CreateSettingsStore());
  // The fields are tab, x, y, width and height, in the order that the checks below read them back.
  const MainWindowLayout stored = {3, 40, 30, 700, 480};
  ASSERT_TRUE(WriteSettingsBlob(&stored, sizeof stored, kMainLayoutKey));
  {
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    EXPECT_EQ(SendMessageA(shell.Item(kMainTabControlId), TCM_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(appState->currentTab, 3);
    RECT r;
    GetWindowRect(shell.window, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right - r.left, 700);
    SetWindowPos(shell.window, nullptr, 60, 50, 720, 500, SWP_NOZORDER);
    ShowWindow(shell.window, SW_MINIMIZE);
    ShowWindow(shell.window, SW_RESTORE);
    // The window ends minimised, restored and then maximised, so the rectangle stored at close
    // must be the 60, 50, 720 by 500 one set before, not a minimised or maximised one.
    ShowWindow(shell.window, SW_MAXIMIZE);
    ASSERT_TRUE(shell.Close());
  }
  MainWindowLayout layout = {};
  ASSERT_TRUE(ReadSettingsBlob(&layout, sizeof layout, kMainLayoutKey));
  EXPECT_EQ(layout.tab, 3);
  EXPECT_EQ(layout.x, 60);
  EXPECT_EQ(layout.y, 50);
  EXPECT_EQ(layout.width, 720);
  EXPECT_EQ(layout.height, 500);
  // A normal close also writes the display preferences, which CloseWithoutSaving below must not
  // do.
  uint8_t prefs[16];
  EXPECT_TRUE(ReadSettingsBlob(prefs, sizeof prefs, kDisplayPreferencesKey));
}

TEST_F(MainWindowTest, CloseWithoutSavingWritesNeitherLayoutNorPreferences) {
  ASSERT_TRUE(CreateSettingsStore());
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  // Run on the shell's own thread, where its window lives.
  shell.RunOnUi([] { CloseWithoutSaving(); });
  ASSERT_FALSE(IsWindow(shell.window));
  MainWindowLayout layout;
  uint8_t prefs[16];
  EXPECT_FALSE(ReadSettingsBlob(&layout, sizeof layout, kMainLayoutKey));
  EXPECT_FALSE(ReadSettingsBlob(prefs, sizeof prefs, kDisplayPreferencesKey));
}

// A job that runs until it is aborted, counting its starts.
std::atomic<int> g_jobRuns{0};
std::atomic<int> g_jobRunning{0};
// Checks the abort flag every 10 ms and reports progress 0 each time, so it runs until AbortTabJob
// sets the flag.
void WaitForAbort(void*, const std::atomic<int32_t>* abort, JobProgress progress) {
  g_jobRuns++;
  g_jobRunning = 1;
  while (!*abort) {
    progress(0);
    Sleep(10);
  }
  g_jobRunning = 0;
}

TEST_F(MainWindowTest, BusyJobRefusesTabChangeAndCloseUntilAborted) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tabs = shell.Item(kMainTabControlId);
  const TabJob job = {nullptr, nullptr, "Computing...", "Job complete", "Job Aborted", WaitForAbort, nullptr};
  int first = -1, second = -1;
  shell.RunOnUi([&] {
    // The first start returns 1 and the second returns 0, because a job is already running; the
    // job body starts only once.
    first = StartTabJob(job);
    second = StartTabJob(job);
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Waits up to 2 s for the worker to enter WaitForAbort.
  for (int i = 0; i < 200 && !g_jobRunning; i++) Sleep(10);
  EXPECT_EQ(g_jobRuns.load(), 1);
  EXPECT_EQ(StatusText(shell.Item(kMainStatusBarId)), "Computing...");
  EXPECT_FALSE(IsWindowEnabled(tabs));

  HWND tabDialog = appState->tabDialog;
  // While busy, a tab click leaves both the current tab and its dialog as they were.
  ClickTab(shell, 3);
  EXPECT_EQ(appState->currentTab, 0);
  EXPECT_EQ(appState->tabDialog, tabDialog);
  // WM_CLOSE is refused while the job runs, so the window still exists.
  SendMessageA(shell.window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(shell.window));

  shell.RunOnUi([] { AbortTabJob(); });
  // Waits up to 3 s. Sending WM_NULL makes the test wait each time until the window has handled
  // the messages that came before it.
  for (int i = 0; i < 300 && appState->busy; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);  // lets the posted job end through
    Sleep(10);
  }
  EXPECT_EQ(appState->busy.load(), 0);
  // Both flags are back at zero, so a new job could start.
  EXPECT_EQ(appState->abortRequested.load(), 0);
  EXPECT_EQ(StatusText(shell.Item(kMainStatusBarId)), "Job Aborted");
  EXPECT_TRUE(IsWindowEnabled(tabs));
  EXPECT_EQ(RunningJobCount(), 0);

  // Another worker of any kind also keeps the window open.
  {
    // Any RunningJob alive in this scope counts as a worker, and WM_CLOSE is refused until it is
    // destroyed at the scope's end.
    RunningJob download;
    SendMessageA(shell.window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(shell.window));
  }
  NeighbourCallLog().clear();
  ASSERT_TRUE(shell.Close());
  // On a close that is allowed, the neighbour windows are closed in this order.
  const std::vector<std::string> order = {"CloseAtlas", "CloseSimulation", "CloseImageViewer"};
  EXPECT_EQ(NeighbourCallLog(), order);
}

TEST_F(MainWindowTest, ListLockKeepsTabControlDisabledUntilEveryUnlock) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tabs = shell.Item(kMainTabControlId);
  HWND tabDialog = appState->tabDialog;
  // Locks are counted: two locks and one unlock leave the count at 1 and the tabs disabled, and
  // only the second unlock enables them.
  SendMessageA(tabDialog, MsgListLock, 0, 0);
  SendMessageA(tabDialog, MsgListLock, 0, 0);
  SendMessageA(tabDialog, MsgListUnlock, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(tabs));
  EXPECT_EQ(appState->listLockCount, 1);
  SendMessageA(tabDialog, MsgListUnlock, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(tabs));
}

// The Observing Lists tab holds the NightBar, whose start and end markers set the lists' time
// window; the Real Time page the NightBar alone; the other tabs neither.
TEST_F(MainWindowTest, ListsTabsShowTheirBars) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  char name[32] = "";
  ASSERT_TRUE(appState->nightBar);
  GetClassNameA(appState->nightBar, name, sizeof name);
  EXPECT_STREQ(name, "NightBar");
  EXPECT_EQ(GetParent(appState->nightBar), appState->tabDialog);
  SetNightBarStartMarker(appState->nightBar, 20.0);
  SetNightBarEndMarker(appState->nightBar, 4.5);
  EXPECT_NEAR(appState->listStartHour, 20.0, 0.1);
  // An end marker of 4.5 lies after midnight, so it is stored as 4.5 + 24 = 28.5, which keeps the
  // end after the 20.0 start.
  EXPECT_NEAR(appState->listEndHour, 28.5, 0.1);
  // The right click's menu ("NBRCMenu") is not tracked for real here.
  const ListMenuTracker tracker = listMenuTracker;
  // The tracker is replaced to return TRUE without showing a menu, and the old one is put back
  // before the checks.
  listMenuTracker = [](HMENU, UINT, int, int, HWND) -> BOOL { return TRUE; };
  SendMessageA(appState->nightBar, WM_RBUTTONUP, 0, MAKELPARAM(0, 5));
  listMenuTracker = tracker;
  // A click at x = 0, the bar's left edge, records hour 12.0.
  EXPECT_DOUBLE_EQ(appState->nightBarClickHour, 12.0);
  // Tab 4 keeps a NightBar and has no YearBar; on tab 1 the NightBar is gone.
  ClickTab(shell, 4);
  ASSERT_TRUE(appState->nightBar);
  EXPECT_FALSE(FindWindowExA(appState->tabDialog, nullptr, "YearBar", nullptr));
  ClickTab(shell, 1);
  EXPECT_FALSE(appState->nightBar);
  ASSERT_TRUE(shell.Close());
}

// The time handed out through the universalTime seam, set by each case before the call.
SYSTEMTIME g_clock;
void FixedClock(SYSTEMTIME* out) { *out = g_clock; }

// The lists night by the clock at a site on UT without daylight saving: before 08:00 the night
// that began the previous evening, from 08:00 the coming night.
TEST_F(MainWindowTest, ListsNightTurnsOverAtEightInTheMorning) {
  shellSeams.universalTime = FixedClock;
  const ObserverSite site = {};
  const struct {
    WORD hour, minute;
    int day;
  } cases[] = {{7, 59, 10}, {8, 0, 11}, {0, 0, 10}, {23, 59, 11}};
  for (const auto& c : cases) {
    // SYSTEMTIME order: year, month, day of week, day, hour, minute, second, milliseconds; so this
    // is March 10, 2026.
    g_clock = {2026, 3, 2, 10, c.hour, c.minute, 0, 0};
    AstroTime night = {};
    SetListsNightFromClock(&site, &night);
    EXPECT_DOUBLE_EQ(night.julianDay, CalendarToJulianDay(3, c.day, 2026, 0.0)) << c.hour << ":" << c.minute;
  }
}

// Key 19 restores the lists tab's fields; without it the defaults hold.
TEST_F(MainWindowTest, ListsTabRestoresKey19OrTakesDefaults) {
  ASSERT_TRUE(CreateSettingsStore());
  // Lists 0 to 7, so that the stored list 7 is there to be shown.
  for (int i = 0; i < 8; i++) ASSERT_EQ(CreateList("list", nullptr), i);
  // One settings store serves both passes: the first reads no key 19, and the second writes the
  // key before starting.
  for (bool stored : {false, true}) {
    if (stored) {
      // The 7, 3, 9.5 and 2 are the values read back below; the 30 ones from offset 415 set the
      // column switches; the block is padded to 445 bytes.
      const std::vector<uint8_t> blob = kvtest::RecordWriter()
                                            .PadTo(250)
                                            .I16(7)
                                            .I16(4)
                                            .I16(0)
                                            .U8(3)
                                            .U8(0)
                                            .U8(0)
                                            .U8(1)
                                            .U8(5)
                                            .U8(0)
                                            .F64(9.5)
                                            .I32(2)
                                            .PadTo(415)
                                            .Fill(30, 1)
                                            .PadTo(445)
                                            .bytes();
      ASSERT_TRUE(WriteSettingsBlob(blob.data(), static_cast<int32_t>(blob.size()), 19));
    }
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    EXPECT_EQ(appState->currentList, stored ? 7 : 0);
    EXPECT_EQ(appState->listClassFilter, stored ? 3 : 0);
    EXPECT_EQ(appState->listAutoRefresh, stored ? 0 : 1);
    EXPECT_EQ(appState->listMagnitudeLimit, stored ? 9.5 : 100.0);
    EXPECT_EQ(appState->listMagnitudeSource, stored ? 2 : -1);
    EXPECT_EQ(appState->listColumnSwitches[0], stored ? 1 : 0);
    // Switch 2 is 1 in both passes, so it does not tell the stored key from the defaults.
    EXPECT_EQ(appState->listColumnSwitches[2], 1);
    ASSERT_TRUE(shell.Close());
  }
}

}  // namespace

namespace {

// Polls up to 100 times at 50 ms, about 5 s, for a visible top-level window with this title;
// nullptr if none appears.
HWND WaitForShownWindow(const char* title) {
  for (int i = 0; i < 100; i++) {
    HWND w = FindWindowA(nullptr, title);
    if (w && IsWindowVisible(w)) return w;
    Sleep(50);
  }
  return nullptr;
}

// Polls the same 5 s and returns true only once the window has been destroyed.
bool WaitUntilGone(HWND w) {
  for (int i = 0; i < 100 && IsWindow(w); i++) Sleep(50);
  return !IsWindow(w);
}

}  // namespace

// The date and time pickers open from the main window's system menu: the evening sets the lists
// night, the date and time the Ephemerides start; not while a tab job runs. Julian days from ERFA
// (dtf2d: 2026-06-21 00:00 and 2026-06-16 03:00).
TEST_F(MainWindowTest, SystemMenuOpensTheDatePickers) {
  shellSeams.universalTime = FixedClock;
  g_clock = {2026, 6, 2, 16, 3, 0, 0, 0};
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HMENU menu = GetSystemMenu(shell.window, FALSE);
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[64] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    items.push_back(text);
  }
  // The date and time pick items are the last three entries of the system menu.
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[items.size() - 3], "Date of Local Evening...");
  EXPECT_EQ(items[items.size() - 2], "Local Date/Time...");
  EXPECT_EQ(items[items.size() - 1], "Local Time...");

  // The expected days and hours are those of a site on Greenwich time without daylight saving.
  InitObserverSite(&appState->listsSite, 0.0, 0.9, 0.0, 6.0, 0.0, "Greenwich");
  appState->busy = 1;
  // Sent with busy set by hand, so the refusal has happened by the time the check runs.
  SendMessageA(shell.window, WM_SYSCOMMAND, kPickNightCommand << 4, 0);
  EXPECT_FALSE(FindWindowA(nullptr, "Date of Local Evening")) << "no pick while a job runs";
  appState->busy = 0;

  // Posted, so the test thread is not held while the picker runs.
  PostMessageA(shell.window, WM_SYSCOMMAND, kPickNightCommand << 4, 0);
  HWND night = WaitForShownWindow("Date of Local Evening");
  ASSERT_TRUE(night);
  HWND edit = GetDlgItem(night, kNightQuickEdit);
  // The date is typed character by character into the quick edit, then Return and OK take it.
  for (const char* p = "2026 6 20"; *p; p++) SendMessageA(edit, WM_CHAR, (WPARAM)*p, 1);
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  SendMessageA(night, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntilGone(night));
  // The evening of June 20 gives the night into the 21st, whose midnight is JD 2461212.5.
  EXPECT_EQ(appState->listsTime.day, 21);
  EXPECT_NEAR(appState->listsTime.julianDay, 2461212.5, 1e-9);
  EXPECT_NE(appState->listsTime.centuriesTT, 0.0) << "the night is completed for the tabs";

  PostMessageA(shell.window, WM_SYSCOMMAND, kPickDateCommand << 4, 0);
  HWND date = WaitForShownWindow("Local Date/Time");
  ASSERT_TRUE(date);
  // Now takes the fixed clock of June 16, 03:00: 2461207.5 + 3/24 = 2461207.625.
  SendMessageA(date, WM_COMMAND, kDateNow, 0);
  SendMessageA(date, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntilGone(date));
  EXPECT_NEAR(appState->ephemerisTime.julianDay, 2461207.625, 1e-9);
  EXPECT_NE(appState->ephemerisTime.centuriesTT, 0.0);

  PostMessageA(shell.window, WM_SYSCOMMAND, kPickTimeCommand << 4, 0);
  HWND time = WaitForShownWindow("Local Time");
  ASSERT_TRUE(time);
  char text[32] = "";
  GetDlgItemTextA(time, kLocalTimeEdit, text, sizeof text);
  // With no earlier pick, the time field starts from the fixed clock's 03:00.
  EXPECT_STREQ(text, "03:00:00") << "the first pick starts from the clock";
  SaveScreenshot(time, (shelltest::ExeFolder() + "\\local_time_from_menu.bmp").c_str());
  SendMessageA(time, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntilGone(time));
}
