#include "shell/main_window.h"

#include <commctrl.h>

#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "shell/data_version.h"
#include "store/settings_store.h"
#include "ui/window_messages.h"

const char* const kToolTabTitles[5] = {"Observing Lists", "Current Events", "Special Events", "Ephemerides",
                                       "Real Time"};

namespace {

int StatusBarHeight(HWND statusBar) {
    RECT r;
    GetWindowRect(statusBar, &r);
    return r.bottom - r.top;
}

// The progress bar fills part 1 of the status bar, inside its borders.
void PlaceStatusProgress(HWND statusBar) {
    if (!appState->statusProgress)
        return;
    int borders[3] = {};
    SendMessageA(statusBar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    RECT client;
    GetClientRect(statusBar, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int vertical = borders[1];
    const int s = StatusBarHeight(statusBar);
    MoveWindow(appState->statusProgress, 2 * width / 3 + vertical, client.top + vertical,
               width / 3 - vertical - 3 * s / 4, height - vertical, TRUE);
}

void SetStatusParts(HWND statusBar, int width) {
    int parts[2] = {2 * width / 3, -1};
    SendMessageA(statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void StoreNormalRect(HWND hwnd) {
    if (!IsIconic(hwnd) && !IsZoomed(hwnd))
        GetWindowRect(hwnd, &appState->mainWindowRect);
}

void OnCreate() {
    MainWindowLayout layout;
    if (ReadSettingsBlob(&layout, sizeof layout, kMainLayoutKey) && layout.tab >= 0 && layout.tab < kToolTabCount) {
        appState->currentTab = layout.tab;
    } else {
        appState->currentTab = TabObservingLists;
        if (!HasSettingsStore() && CreateSettingsStore())
            WriteSettingsBlob(&kCurrentDataVersion, sizeof kCurrentDataVersion, kDataVersionKey);
    }
    // The site and observer stay at their cleared values until the default site and observer
    // stores are read here.
    appState->realTimeSite = appState->listsSite;
    appState->currentEventSet.site = appState->listsSite;
    appState->specialEventSet.site = appState->listsSite;
    const ObserverSite* site = GetToolSite(0);
    AstroTime start = {};
    SetTimeFromDate(&start, site, 1, 1, 2000, 0.0, kHoursAreUT);
    ComputeDynamicalTime(&start, 0.0);
    ComputeSiderealTime(site, &start);
    appState->listsSiteDstMode = 0;
    SetTimeToNightMidnight(site, &start, &appState->listsTime);
    ComputeSunMoonTimes(site, &appState->listsTime, &appState->nightTimes);
}

void OnSize(HWND hwnd, WPARAM type, int w, int h) {
    if (type != SIZE_MAXIMIZED && type != SIZE_MINIMIZED)
        StoreNormalRect(hwnd);
    if (type == SIZE_MINIMIZED)
        return;
    HWND statusBar = GetDlgItem(hwnd, kMainStatusBarId);
    int s = 0;
    if (statusBar) {
        s = StatusBarHeight(statusBar);
        MoveWindow(statusBar, 0, h - s, w, s, TRUE);
        SetStatusParts(statusBar, w);
        PlaceStatusProgress(statusBar);
    }
    if (HWND banner = GetDlgItem(hwnd, kMainBannerId)) {
        RECT r;
        GetClientRect(banner, &r);
        MoveWindow(banner, 0, 0, w, r.bottom, TRUE);
    }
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
        MainWindowLayout layout = {static_cast<int16_t>(appState->currentTab), static_cast<int16_t>(r.left),
                                   static_cast<int16_t>(r.top), static_cast<int16_t>(r.right - r.left),
                                   static_cast<int16_t>(r.bottom - r.top)};
        WriteSettingsBlob(&layout, sizeof layout, kMainLayoutKey);
        WriteSettingsBlob(&displayPreferences, sizeof displayPreferences, kDisplayPreferencesKey);
    }
    delete[] appState->chartTrack.points;
    appState->chartTrack.points = nullptr;
    appState->chartTrack.count = 0;
    shellSeams.winHelp(mainWindow, helpFilePath, HELP_QUIT, 0);
    PostQuitMessage(0);
}

// The tabs whose own dialogs are not built yet show an empty page.
INT_PTR CALLBACK StandInTabProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (appState->currentTab == TabObservingLists || appState->currentTab == TabRealTime)
        return HandleListLockMessage(message);
    return FALSE;
}

}  // namespace

void SetMainStatusText(const char* text) {
    SendDlgItemMessageA(mainWindow, kMainStatusBarId, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int HandleListLockMessage(UINT message) {
    if (message != MsgListLock && message != MsgListUnlock)
        return 0;
    appState->listLockCount += message == MsgListLock ? 1 : -1;
    if (appState->listLockCount < 0)
        appState->listLockCount = 0;
    EnableWindow(GetDlgItem(mainWindow, kMainTabControlId), appState->listLockCount == 0 && !appState->busy);
    return 1;
}

void CreateStatusProgress(HWND main) {
    HWND statusBar = GetDlgItem(main, kMainStatusBarId);
    if (!statusBar)
        return;
    RECT r;
    GetClientRect(statusBar, &r);
    r.right -= StatusBarHeight(statusBar);
    MapWindowPoints(statusBar, main, reinterpret_cast<POINT*>(&r), 2);
    SetStatusParts(statusBar, r.right - r.left);
    appState->statusProgress = CreateWindowExA(0, PROGRESS_CLASSA, "Progress Bar", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                               statusBar, reinterpret_cast<HMENU>(kStatusProgressId), appInstance,
                                               nullptr);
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

void SwitchToolTab(HWND main, int /*keepState*/) {
    HWND tabs = GetDlgItem(main, kMainTabControlId);
    SendMessageA(tabs, TCM_SETCURSEL, appState->currentTab, 0);
    if (appState->tabDialog) {
        DestroyWindow(appState->tabDialog);
        appState->tabDialog = nullptr;
        appState->nightBar = nullptr;
    }
    const int tab = appState->currentTab;
    if (tab == TabObservingLists)
        appState->listTabCheck = 0;
    if (tab == TabCurrentEvents)
        appState->eventOptionPage = nullptr;
    if (tab == TabSpecialEvents)
        appState->eventPanelGap = 0;
    appState->tabDialog = CreateDialogParamA(appInstance, "ToolTabStandIn", main, StandInTabProc, 0);
    if (tab == TabObservingLists || tab == TabRealTime) {
        appState->listLockCount = 0;
        EnableWindow(tabs, TRUE);
    }
    if (!appState->tabDialog)
        return;
    RECT client;
    GetClientRect(main, &client);
    HWND statusBar = GetDlgItem(main, kMainStatusBarId);
    const int s = statusBar ? StatusBarHeight(statusBar) : 0;
    MoveWindow(appState->tabDialog, 0, appState->tabStripBottom, client.right,
               client.bottom - s - appState->tabStripBottom, TRUE);
    ShowWindow(appState->tabDialog, SW_SHOW);
}

void CloseWithoutSaving() {
    skipLayoutSave = 1;
    DestroyWindow(mainWindow);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        break;
    case WM_TIMER:
        if (wParam != kSplashTimerId)
            break;
        KillTimer(hwnd, kSplashTimerId);
        if (splashWindow) {
            DestroyWindow(splashWindow);
            splashWindow = nullptr;
        }
        ShowWindow(hwnd, SW_SHOW);
        ShowWelcomeDialog(hwnd);
        return 0;
    case WM_SIZE:
        OnSize(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MOVE:
        StoreNormalRect(hwnd);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {640, 320};
        info->ptMaxSize.y = GetSystemMetrics(SM_CYMAXIMIZED) - GetSystemMetrics(SM_CYBORDER);
        return 0;
    }
    case WM_SETFOCUS:
        if (appState->tabDialog) {
            SetFocus(appState->tabDialog);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        if (appState->busy)
            return 0;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kMainTabControlId && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
            appState->currentTab = static_cast<int32_t>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            SwitchToolTab(hwnd, 0);
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kMainBannerId && HIWORD(wParam) == NotifyDibPainted) {
            InvalidateRect(GetDlgItem(hwnd, kMainTabControlId), nullptr, TRUE);
            return 0;
        }
        break;
    case WM_CLOSE:
        // No close while any worker runs: they write into AppState and the user's files.
        if (appState->busy || RunningJobCount() > 0)
            return 0;
        if (!BackupReminder())
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case MsgTabJobEnded:
        FinishTabJob(wParam, lParam);
        return 0;
    }
    return DefDlgProcA(hwnd, message, wParam, lParam);
}
