// The Observing Lists tab's refresh as the user meets it: the worker thread started from the tab,
// its evaluation of every entry and the list-box items added on the UI thread, until the status
// text is written. 1,000 galaxies spread over gal.bin at 106 W, 35 N for the night of 2024 Sep
// 2/3, above the horizon in complete darkness (the objects and conditions that
// bench/compare_list_refresh.py gives astroplan, 0.46 s: target under 46 ms): cold (every entry
// recomputed) and warm (the stored results of the same night); and 32,767 entries warm.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "shell/app_state.h"
#include "store/observing_lists.h"
#include "tools/observing_lists_tab.h"
#include "ui/night_bar.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MsgListRowsFound) AddFoundListRows(hwnd);
  if (message == MsgListRefreshEnded) FinishListRefresh(hwnd, (int)wParam, (int32_t)lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A hidden stand-in for the tab dialog: the list box, the filter combos and the NightBar of the
// night, with AppState set up for the lists site and night.
struct TabHost {
  bool ok = false;
  HWND host = nullptr;
  int32_t lists[2] = {-1, -1};  // 1,000 and 32,767 entries
  TabHost() {
    const int32_t galaxies = UseBuiltGalaxyData();
    if (galaxies == 0) return;
    const std::string folder = KvBenchScratchFolder("kv_lists_tab_bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "user");
    std::filesystem::current_path(folder);
    const int sizes[2] = {1000, 32767};
    for (int k = 0; k < 2; k++) {
      lists[k] = CreateList(k ? "all" : "thousand", nullptr);
      int32_t count = 0;
      FILE* f = OpenList(lists[k], &count);
      if (!f) return;
      for (int i = 0; i < sizes[k]; ++i) {
        ObjectRecord r;
        InitObjectRecord(&r);
        r.source = kSourceGalaxy;
        r.id = 1 + (int32_t)((int64_t)i * (galaxies - 2) / sizes[k]);
        r.flags = 2;
        r.bestTime = -2;
        AppendListEntry(f, &r, &count);
      }
      if (StoreListEntryCount(f, lists[k], count) != 1 || count != sizes[k]) return;
    }

    appInstance = GetModuleHandleA(nullptr);
    appState = CreateAppState();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = appInstance;
    wc.lpszClassName = "KVListsTabBenchHost";
    RegisterClassA(&wc);
    RegisterNightBarClass(appInstance);
    host = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, appInstance,
                           nullptr);
    CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 0, 0, 700, 400, host,
                    (HMENU)kObsListBox, appInstance, nullptr);
    const struct {
      int id, items, selection;
    } combos[] = {
        {kObsClassCombo, 20, 0}, {kObsConstellationCombo, 90, 0}, {kObsHorizonCombo, 6, 1}, {kObsDarknessCombo, 3, 2}};
    for (const auto& c : combos) {
      HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 200, host,
                                   (HMENU)(INT_PTR)c.id, appInstance, nullptr);
      for (int i = 0; i < c.items; i++) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "x");
      SendMessageA(combo, CB_SETCURSEL, c.selection, 0);
    }
    appState->tabDialog = host;
    appState->currentTab = TabObservingLists;
    appState->listRefreshNotify = 0;
    appState->listStartHour = 12.0;
    appState->listEndHour = 36.0;
    InitObserverSite(&appState->listsSite, 106 * kDeg, 35 * kDeg, 0, 6, -7, "bench");
    SetTimeFromDate(&appState->listsTime, &appState->listsSite, 9, 3, 2024, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&appState->listsTime, 0);
    ComputeSiderealTime(&appState->listsSite, &appState->listsTime);
    ComputeSunMoonTimes(&appState->listsSite, &appState->listsTime, &appState->nightTimes);
    appState->nightBar = CreateNightBar(appInstance, host, 0, 420, 700, 100, 0, 0);
    SetNightBarNight(appState->nightBar, &appState->listsSite, &appState->listsTime);
    ok = appState->nightBar != nullptr;
  }
};

int Refresh(TabHost& h, int k, bool cold);

// Made once, with both lists refreshed once so that their stored results hold for the night.
TabHost& Host() {
  static TabHost host;
  static const bool warmed = host.ok && Refresh(host, 0, false) >= 0 && Refresh(host, 1, false) >= 0;
  KvDoNotOptimize(warmed);
  return host;
}

// One refresh of list k from the tab to the status text; the rows listed.
int Refresh(TabHost& h, int k, bool cold) {
  appState->currentList = h.lists[k];
  if (cold) {
    int32_t count = 0;
    FILE* f = OpenList(h.lists[k], &count);
    ResetListVisibilityCache(f);
    std::fclose(f);
  }
  if (!StartListRefresh(h.host, 0)) return -1;
  MSG msg;
  while (appState->busy && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return appState->listRowCount;
}

}  // namespace

// The lists and the hidden tab, made and refreshed once (timed apart from the refreshes).
KV_BENCH(Lists_tab_refresh_0_setup) {
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Host().ok);
}

KV_BENCH(Lists_tab_refresh_1000_deep_sky_cold) {
  TabHost& h = Host();
  if (!h.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Refresh(h, 0, true));
}

KV_BENCH(Lists_tab_refresh_1000_deep_sky_warm) {
  TabHost& h = Host();
  if (!h.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Refresh(h, 0, false));
}

KV_BENCH(Lists_tab_refresh_32767_deep_sky_warm) {
  TabHost& h = Host();
  if (!h.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Refresh(h, 1, false));
}
