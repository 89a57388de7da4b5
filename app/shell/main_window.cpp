#include "shell/main_window.h"

#include <commctrl.h>

#include <cstring>

#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "shell/lists_tab_bars.h"
#include "shell/neighbour_services.h"
#include "shell/observer_dialogs.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "shell/site_observer_menu.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "tools/ephemeris_tab.h"
#include "tools/events_tab.h"
#include "tools/observing_lists_tab.h"
#include "shell/data_version.h"
#include "store/settings_store.h"
#include "ui/date_pickers.h"
#include "ui/window_messages.h"

// The order matches the tab control's indices and the values of currentTab.
const char* const kToolTabTitles[5] = {"Observing Lists", "Current Events", "Special Events", "Ephemerides",
                                       "Real Time"};

namespace {

// System-menu commands of the date and time pickers, until the tabs that open them are built (the
// low four bits of a system command are the system's own).
constexpr UINT kPickNightSysCommand = kPickNightCommand << 4;
constexpr UINT kPickDateSysCommand = kPickDateCommand << 4;
constexpr UINT kPickTimeSysCommand = kPickTimeCommand << 4;

// The local time of day last picked with "Local Time..." (night hours, 12..36); below 0 until the
// first pick, which then starts from the clock.
double pickedTimeOfDay = -1.0;

// The clock seam's present instant at the site.
void ClockNow(const ObserverSite* site, AstroTime* t) {
  // The seam supplies UT, passed as fractional hours: 21:30:36 becomes 21.51. JulianDayToTime then
  // derives the site's fields from the Julian day.
  SYSTEMTIME now;
  shellSeams.universalTime(&now);
  SetTimeFromDate(t, site, now.wMonth, now.wDay, now.wYear, now.wHour + now.wMinute / 60.0 + now.wSecond / 3600.0,
                  kHoursAreUT);
  JulianDayToTime(site, t);
}

// Recomputes the dynamical and sidereal terms after a picker or the clock has changed a date.
void Complete(const ObserverSite* site, AstroTime* t) {
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(site, t);
}

// The pickers change what the tab workers read, so they wait while a job runs.
void RunPicker(HWND hwnd, UINT command) {
  if (appState->busy) return;
  // Every picker works at the Observing Lists site, including the Ephemerides start and the local
  // time of day.
  ObserverSite* site = &appState->listsSite;
  if (command == kPickNightSysCommand) {
    // The night of the Observing Lists tab: its own evening link when the tab is shown, which
    // also refreshes the list.
    if (appState->currentTab == TabObservingLists && appState->tabDialog) {
      SendMessageA(appState->tabDialog, WM_COMMAND, MAKEWPARAM(kEveningHeaderId, 0), 0);
      return;
    }
    // When PickNight returns false, nothing is recomputed.
    if (!PickNight(hwnd, appInstance, site, &appState->listsTime)) return;
    Complete(site, &appState->listsTime);
    ComputeSunMoonTimes(site, &appState->listsTime, &appState->nightTimes);
  } else if (command == kPickDateSysCommand) {
    // The start of the Ephemerides tab; the clock's present instant before it was ever set.
    AstroTime& t = appState->ephemerisTime;
    // A non-calendar Julian day or a month of 0 marks an ephemeris start that was never set.
    if (!IsCalendarJulianDay(t.julianDay) || t.month == 0) ClockNow(site, &t);
    if (PickDateTime(hwnd, appInstance, site, &t)) Complete(site, &t);
  } else if (command == kPickTimeSysCommand) {
    if (pickedTimeOfDay < 0.0) {
      AstroTime t = {};
      ClockNow(site, &t);
      pickedTimeOfDay = t.localHours;
    }
    PickLocalTime(hwnd, appInstance, site, &pickedTimeOfDay);
  }
}

// The outer height from the window rectangle, including borders.
int StatusBarHeight(HWND statusBar) {
  RECT r;
  GetWindowRect(statusBar, &r);
  return r.bottom - r.top;
}

// The progress bar fills part 1 of the status bar, inside its borders.
void PlaceStatusProgress(HWND statusBar) {
  if (!appState->statusProgress) return;
  int borders[3] = {};
  SendMessageA(statusBar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  RECT client;
  GetClientRect(statusBar, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // SB_GETBORDERS fills horizontal, vertical and between-part widths, and index 1 is the vertical
  // one. With a client width of 900, vertical 2 and height 20, the bar starts at x 602 and is 300
  // - 2 - 15 = 283 wide.
  const int vertical = borders[1];
  const int s = StatusBarHeight(statusBar);
  MoveWindow(appState->statusProgress, 2 * width / 3 + vertical, client.top + vertical,
             width / 3 - vertical - 3 * s / 4, height - vertical, TRUE);
}

void SetStatusParts(HWND statusBar, int width) {
  // Part 0 takes two thirds; -1 stretches part 1 to the right edge.
  int parts[2] = {2 * width / 3, -1};
  SendMessageA(statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void StoreNormalRect(HWND hwnd) {
  // Only a normal placement is kept, so the saved layout never holds a maximized or minimized
  // size.
  if (!IsIconic(hwnd) && !IsZoomed(hwnd)) GetWindowRect(hwnd, &appState->mainWindowRect);
}

void OnCreate(HWND hwnd) {
  LoadClassIcons(hwnd);
  MainWindowLayout layout;
  // A stored layout counts only when its tab is in range. Otherwise Observing Lists is used, and
  // if there is no store at all, a new one is created and stamped with the current data version.
  if (ReadSettingsBlob(&layout, sizeof layout, kMainLayoutKey) && layout.tab >= 0 && layout.tab < kToolTabCount) {
    appState->currentTab = layout.tab;
  } else {
    appState->currentTab = TabObservingLists;
    if (!HasSettingsStore() && CreateSettingsStore())
      WriteSettingsBlob(&kCurrentDataVersion, sizeof kCurrentDataVersion, kDataVersionKey);
  }
  GetDefaultSite(&appState->listsSite);
  GetDefaultObserver(&appState->currentObserver);
  appState->realTimeSite = appState->listsSite;
  appState->currentEventSet.site = appState->listsSite;
  appState->specialEventSet.site = appState->listsSite;
  const ObserverSite* site = GetToolSite(0);
  AstroTime start = {};
  // A fixed start of 1 January 2000, 0h UT, from which SetTimeToNightMidnight sets listsTime;
  // nightTimes follow from that.
  SetTimeFromDate(&start, site, 1, 1, 2000, 0.0, kHoursAreUT);
  ComputeDynamicalTime(&start, 0.0);
  ComputeSiderealTime(site, &start);
  appState->listsSiteDstMode = 0;
  SetTimeToNightMidnight(site, &start, &appState->listsTime);
  ComputeSunMoonTimes(site, &appState->listsTime, &appState->nightTimes);
}

void OnSize(HWND hwnd, WPARAM type, int w, int h) {
  // Maximized and minimized sizes are never stored, and a minimized window is not laid out at all.
  if (type != SIZE_MAXIMIZED && type != SIZE_MINIMIZED) StoreNormalRect(hwnd);
  if (type == SIZE_MINIMIZED) return;
  HWND statusBar = GetDlgItem(hwnd, kMainStatusBarId);
  int s = 0;
  if (statusBar) {
    s = StatusBarHeight(statusBar);
    MoveWindow(statusBar, 0, h - s, w, s, TRUE);
    SetStatusParts(statusBar, w);
    PlaceStatusProgress(statusBar);
  }
  // The banner keeps its own height and is stretched to the full width.
  if (HWND banner = GetDlgItem(hwnd, kMainBannerId)) {
    RECT r;
    GetClientRect(banner, &r);
    MoveWindow(banner, 0, 0, w, r.bottom, TRUE);
  }
  // The tab dialog fills the space between the bottom of the tab strip and the status bar.
  if (appState->tabDialog)
    MoveWindow(appState->tabDialog, 0, appState->tabStripBottom, w, h - s - appState->tabStripBottom, TRUE);
}

void OnDestroy() {
  if (IsTelescopeConnected()) {
    StopScopeStatusTimer();
    StopListRefreshTimer();
    DisconnectTelescope();
  }
  if (!skipLayoutSave) {
    const RECT& r = appState->mainWindowRect;
    // Packs the tab and the last normal rectangle into key 17 as 16-bit values, so a window closed
    // while maximized saves its restored size.
    MainWindowLayout layout = {static_cast<int16_t>(appState->currentTab), static_cast<int16_t>(r.left),
                               static_cast<int16_t>(r.top), static_cast<int16_t>(r.right - r.left),
                               static_cast<int16_t>(r.bottom - r.top)};
    WriteSettingsBlob(&layout, sizeof layout, kMainLayoutKey);
    WriteSettingsBlob(&displayPreferences, sizeof displayPreferences, kDisplayPreferencesKey);
  }
  EmptyChartTrack(&appState->chartTrack);
  FreeClassIcons();
  // HELP_QUIT goes through the winHelp seam for helpFilePath.
  shellSeams.winHelp(mainWindow, helpFilePath, HELP_QUIT, 0);
  PostQuitMessage(0);
}

// The tabs whose own dialogs are not built yet show an empty page under the tool bar (the
// Observing Lists and Real Time pages also show their NightBar).
INT_PTR CALLBACK StandInTabProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: CreateToolTabToolbar(dialog); return TRUE;
    // The dialog reports the command handled when DoToolbarCommand returns 0.
    case WM_COMMAND: return DoToolbarCommand(dialog, LOWORD(wParam)) == 0;
    case WM_NOTIFY:
      if (!HandleToolbarNotify(reinterpret_cast<const NMHDR*>(lParam))) return FALSE;
      // DWLP_MSGRESULT 0 is the notify result; TRUE tells the dialog manager to use it.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_HELP: ShowToolTabHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  // Only the Observing Lists and Real Time pages carry bars and list locks. WM_SIZE re-places the
  // bars, and lock and NightBar messages are routed to their handlers.
  if (appState->currentTab == TabObservingLists || appState->currentTab == TabRealTime) {
    if (message == WM_SIZE) {
      PlaceListsTabBars(dialog);
      return TRUE;
    }
    return HandleListLockMessage(message) || HandleNightBarMessage(message, wParam, lParam);
  }
  return FALSE;
}

constexpr int kRealTimeKey = 70;
// The byte length of the key 70 blob read by RestoreRealTimeTab.
constexpr int kRealTimeSettingsSize = 329;

template <class T>
T At(const uint8_t* blob, int offset) {
  T v;
  std::memcpy(&v, blob + offset, sizeof v);
  return v;
}

// The shared part of the Observing Lists (key 19) and Real Time (key 70) settings; `o` holds the
// offsets of each blob (site 0, then the rest).
struct ListsBlobOffsets {
  int list, observer, classFilter, dstMode, autoRefresh, refreshNotify, magnitude, magnitudeSource, altPrefs,
      columnWidths, columnSwitches;
};
// Byte offsets into each blob, with the site stored raw from byte 0.
constexpr ListsBlobOffsets kListsOffsets = {250, 254, 256, 257, 258, 259, 262, 270, 274, 345, 415};
constexpr ListsBlobOffsets kRealTimeOffsets = {132, 134, 136, 137, 138, 139, 146, 154, 158, 229, 299};

void RestoreListsBlob(const uint8_t* blob, const ListsBlobOffsets& o, ObserverSite* site) {
  std::memcpy(site, blob, sizeof *site);
  // Terminates the raw-copied name, so a damaged blob cannot leave it unterminated.
  site->name[sizeof site->name - 1] = '\0';
  appState->currentList = At<int16_t>(blob, o.list);
  appState->observerIndex = At<int16_t>(blob, o.observer);
  appState->listClassFilter = blob[o.classFilter];
  appState->listsSiteDstMode = blob[o.dstMode];
  appState->listAutoRefresh = blob[o.autoRefresh];
  appState->listRefreshNotify = blob[o.refreshNotify];
  appState->listMagnitudeLimit = At<double>(blob, o.magnitude);
  appState->listMagnitudeSource = At<int32_t>(blob, o.magnitudeSource);
  std::memcpy(&appState->altDesignationPrefs, blob + o.altPrefs, sizeof appState->altDesignationPrefs);
  std::memcpy(appState->listColumnWidths, blob + o.columnWidths, sizeof appState->listColumnWidths);
  std::memcpy(appState->listColumnSwitches, blob + o.columnSwitches, sizeof appState->listColumnSwitches);
}

void SetListsDefaults(bool realTime) {
  appState->listStartHour = 12.0;
  appState->listEndHour = 36.0;
  appState->listClassFilter = 0;
  appState->listStoredValue = 0;
  appState->currentList = 0;
  appState->listsSiteDstMode = 0;
  appState->listAutoRefresh = 1;
  appState->listRefreshNotify = 1;
  appState->observerIndex = 0;
  appState->refractionCorrection = 1;
  appState->telescopeSounds = 1;
  // Clears all 23 switches, then turns on seven defaults; Real Time also turns on 21 and 22.
  std::memset(appState->listColumnSwitches, 0, 23);
  for (int column : {2, 9, 12, 13, 16, 18, 19}) appState->listColumnSwitches[column] = 1;
  if (realTime) {
    appState->listColumnSwitches[21] = appState->listColumnSwitches[22] = 1;
    appState->listTabCheck = 0;
  }
}

void RestoreObservingListsTab() {
  uint8_t blob[kListTabSettingsSize];
  if (!ReadSettingsBlob(blob, sizeof blob, kListTabSettingsKey)) {
    SetListsDefaults(false);
    // No stored conditions: every entry of the whole night, in every class and constellation.
    appState->listFilter = {0, 0, 12.0f, 36.0f, -1, 0xFFFFFFFF, 1};
    appState->listsDisplayMode = 0;
    appState->listSortDescending = 0;
    return;
  }
  RestoreListsBlob(blob, kListsOffsets, &appState->listsSite);
  // listsTime is stored raw at byte 132, and only in the Observing Lists blob.
  std::memcpy(&appState->listsTime, blob + 132, sizeof appState->listsTime);
  appState->listStoredValue = At<int16_t>(blob, 252);
  RestoreListTabFilters(blob);
  // The NightBar markers follow the restored filter's time window.
  appState->listStartHour = appState->listFilter.earliest;
  appState->listEndHour = appState->listFilter.latest;
}

void RestoreRealTimeTab() {
  uint8_t blob[kRealTimeSettingsSize];
  // With no key 70 blob, Real Time falls back to the shared defaults plus its own columns.
  if (!ReadSettingsBlob(blob, sizeof blob, kRealTimeKey)) {
    SetListsDefaults(true);
    return;
  }
  RestoreListsBlob(blob, kRealTimeOffsets, &appState->realTimeSite);
  appState->refractionCorrection = blob[140];
  appState->telescopeSounds = blob[141];
  appState->listTabCheck = blob[143];
  appState->realTimeDisplayMode = blob[144];
}

}  // namespace

void SetListsNightFromClock(const ObserverSite* site, AstroTime* out) {
  AstroTime t = {};
  ClockNow(site, &t);
  // At 22:00 on 5 March this picks local hour 24 of 5 March; at 07:30 it picks hour 0, the
  // midnight just passed.
  const double hours = t.localHours >= 8.0 ? 24.0 : 0.0;
  SetTimeFromDate(&t, site, t.month, t.day, t.year, hours, kHoursAreLocal);
  JulianDayToTime(site, &t);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(site, &t);
  *out = t;
}

void SetMainStatusText(const char* text) {
  // A null text clears the part.
  SendDlgItemMessageA(mainWindow, kMainStatusBarId, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int HandleListLockMessage(UINT message) {
  if (message != MsgListLock && message != MsgListUnlock) return 0;
  // The lock count never drops below 0, so an extra unlock does no harm. The tab control is
  // enabled only with no locks and no busy job.
  appState->listLockCount += message == MsgListLock ? 1 : -1;
  if (appState->listLockCount < 0) appState->listLockCount = 0;
  EnableWindow(GetDlgItem(mainWindow, kMainTabControlId), appState->listLockCount == 0 && !appState->busy);
  return 1;
}

void CreateStatusProgress(HWND main) {
  HWND statusBar = GetDlgItem(main, kMainStatusBarId);
  if (!statusBar) return;
  RECT r;
  GetClientRect(statusBar, &r);
  // Leaves a square as wide as the bar is high free at the right end.
  r.right -= StatusBarHeight(statusBar);
  MapWindowPoints(statusBar, main, reinterpret_cast<POINT*>(&r), 2);
  SetStatusParts(statusBar, r.right - r.left);
  appState->statusProgress =
      CreateWindowExA(0, PROGRESS_CLASSA, "Progress Bar", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, statusBar,
                      reinterpret_cast<HMENU>(kStatusProgressId), appInstance, nullptr);
  PlaceStatusProgress(statusBar);
}

void InitMainTabs(HWND tabControl) {
  for (int i = 0; i < kToolTabCount; i++) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(kToolTabTitles[i]);
    SendMessageA(tabControl, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(tabControl, TCM_SETCURSEL, 0, 0);
  SetFocus(tabControl);
}

void SwitchToolTab(HWND main, int keepState) {
  HWND tabs = GetDlgItem(main, kMainTabControlId);
  // Syncs the tab control to currentTab first, since callers may set currentTab without a
  // selection change.
  SendMessageA(tabs, TCM_SETCURSEL, appState->currentTab, 0);
  if (appState->tabDialog) {
    DestroyWindow(appState->tabDialog);
    appState->tabDialog = nullptr;
    // The bars belonged to the page just destroyed, so their handles are dropped.
    ForgetListsTabBars();
  }
  const int tab = appState->currentTab;
  if (tab == TabObservingLists) {
    // keepState 0 reloads the stored blob; keepState 1 keeps the state in memory.
    if (!keepState) RestoreObservingListsTab();
    appState->listTabCheck = 0;
    // With todayOnListsTab set, the clock's night overrides any restored night.
    if (displayPreferences.todayOnListsTab) SetListsNightFromClock(&appState->listsSite, &appState->listsTime);
  }
  if (tab == TabRealTime && !keepState) RestoreRealTimeTab();
  if (tab == TabCurrentEvents) appState->eventOptionPage = nullptr;
  if (tab == TabSpecialEvents) appState->eventPanelGap = 0;
  if (tab == TabObservingLists)
    appState->tabDialog = OpenObservingListsTab(main);
  else if (tab == TabSpecialEvents || tab == TabCurrentEvents)
    appState->tabDialog = OpenSpecialEventsTab(main);
  else if (tab == TabEphemerides)
    appState->tabDialog = OpenEphemerisTab(main);
  else
    appState->tabDialog = CreateDialogParamA(appInstance, "ToolTabStandIn", main, StandInTabProc, 0);
  if (tab == TabObservingLists || tab == TabRealTime) {
    // The old dialog's locks are gone with it, so the count restarts and the tab control is
    // enabled.
    appState->listLockCount = 0;
    EnableWindow(tabs, TRUE);
  }
  if (!appState->tabDialog) return;
  RECT client;
  GetClientRect(main, &client);
  HWND statusBar = GetDlgItem(main, kMainStatusBarId);
  const int s = statusBar ? StatusBarHeight(statusBar) : 0;
  MoveWindow(appState->tabDialog, 0, appState->tabStripBottom, client.right,
             client.bottom - s - appState->tabStripBottom, TRUE);
  // Bars are created after the page is moved, because CreateListsTabBars places them from the
  // page's client rectangle.
  if (tab == TabRealTime) CreateListsTabBars(appState->tabDialog, 1);
  ShowWindow(appState->tabDialog, SW_SHOW);
  // The first refresh of the list shown.
  if (tab == TabObservingLists) PostMessageA(appState->tabDialog, WM_COMMAND, kObsStartRefresh, 0);
}

void CloseWithoutSaving() {
  // OnDestroy reads this flag and skips writing keys 17 and 65.
  skipLayoutSave = 1;
  DestroyWindow(mainWindow);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      OnCreate(hwnd);
      HMENU menu = GetSystemMenu(hwnd, FALSE);
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AddSiteObserverMenuItems(menu);
      AppendMenuA(menu, MF_STRING, kPickNightSysCommand, "Date of Local Evening...");
      AppendMenuA(menu, MF_STRING, kPickDateSysCommand, "Local Date/Time...");
      AppendMenuA(menu, MF_STRING, kPickTimeSysCommand, "Local Time...");
      break;
    }
    case WM_SYSCOMMAND:
      // Site and observer items are tried first and act on the tab dialog when one exists.
      if (HandleSiteObserverCommand(appState->tabDialog ? appState->tabDialog : hwnd, (UINT)wParam)) return 0;
      // The system keeps the low four bits of wParam for itself, so they are masked off before
      // comparing.
      switch (wParam & 0xFFF0) {
        case kPickNightSysCommand:
        case kPickDateSysCommand:
        case kPickTimeSysCommand: RunPicker(hwnd, wParam & 0xFFF0); return 0;
      }
      break;
    case WM_TIMER:
      // The splash timer fires once: it is killed, the splash is removed, then the main window and
      // welcome dialog are shown.
      if (wParam != kSplashTimerId) break;
      KillTimer(hwnd, kSplashTimerId);
      if (splashWindow) {
        DestroyWindow(splashWindow);
        splashWindow = nullptr;
      }
      ShowWindow(hwnd, SW_SHOW);
      ShowWelcomeDialog(hwnd);
      return 0;
    case WM_SIZE: OnSize(hwnd, wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOVE: StoreNormalRect(hwnd); return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {640, 320};
      // The maximized height is reduced by one border height.
      info->ptMaxSize.y = GetSystemMetrics(SM_CYMAXIMIZED) - GetSystemMetrics(SM_CYBORDER);
      return 0;
    }
    case WM_SETFOCUS:
      // Focus goes on to the tab dialog so its controls receive the keyboard.
      if (appState->tabDialog) {
        SetFocus(appState->tabDialog);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      // Every notification is ignored while busy, so the tab cannot change during a job.
      if (appState->busy) return 0;
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kMainTabControlId && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        // The selected index becomes currentTab directly, using the order of kToolTabTitles.
        appState->currentTab = static_cast<int32_t>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        SwitchToolTab(hwnd, 0);
      }
      return 0;
    }
    case WM_COMMAND:
      // After the banner reports painting, the whole tab control is invalidated and redrawn.
      if (LOWORD(wParam) == kMainBannerId && HIWORD(wParam) == NotifyDibPainted) {
        InvalidateRect(GetDlgItem(hwnd, kMainTabControlId), nullptr, TRUE);
        return 0;
      }
      break;
    case WM_CLOSE:
      // No close while any worker runs: they write into AppState and the user's files.
      if (appState->busy || RunningJobCount() > 0) return 0;
      // A nonzero BackupReminder result keeps the window open.
      if (!BackupReminder()) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case MsgTabJobEnded: FinishTabJob(wParam, lParam); return 0;
  }
  return DefDlgProcA(hwnd, message, wParam, lParam);
}
