// The Database Power Search Tool's search as the user meets it, against the database search
// engine alone on the same criteria: every deep-sky kind (the eight classes and the supplemental
// objects) brighter than magnitude 14, at 106 W, 35 N for the night of 2024 Sep 2/3, once with
// every object and once above 30 degrees in complete darkness.
//
// The tool side opens the real "ObsSearchDlg", chooses the kinds on its Deep Sky page and presses
// Search: the worker thread runs the engine kind by kind and writes "obs.bin", the dialog fills
// and paints the result list, and the time ends when the tool is idle again. The engine side
// runs StartDatabaseSearch / NextDatabaseMatch / EndDatabaseSearch over the same kinds with the
// criteria the tool read, counting the matches. Each iteration runs both, one after the other, so
// that the load of the machine falls on both alike; each call prints the median times of its
// iterations, the matches of each side and the ratio tool / engine.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "astro/resource_strings.h"
#include "bench.h"
#include "bench_data.h"
#include "shell/app_state.h"
#include "tools/database_search_tool.h"
#include "ui/data_paths.h"
#include "ui/window_classes.h"

namespace {

const double kDeg = 3.141592653589793 / 180;
constexpr double kMagnitudeLimit = 14.0;
constexpr int kHorizonAbove30 = 3;    // "Above 2X (Airmass) Only"
constexpr int kCompleteDarkness = 2;  // "Complete Darkness Only"
constexpr int kDeepSkyTab = 1;
constexpr int kDeepSkyClassCount = 8;

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDatabaseSearchMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The tool open on its Deep Sky page with every kind chosen, in a scratch folder whose
// kelvaron.ini names the built reference data.
struct ToolHost {
  bool ok = false;
  HWND tool = nullptr;
  ToolHost() {
    const std::string ref = BuiltDataFolder("ref", "gal.bin");
    const std::string map = BuiltDataFolder("map", "milkyway.bin");
    const std::string ss = BuiltDataFolder("ss", "nutcon.bin");
    if (ref.empty() || map.empty() || ss.empty()) return;
    const std::string refAbs = std::filesystem::absolute(ref).string() + "/";
    const std::string mapAbs = std::filesystem::absolute(map).string() + "/";
    const std::string ssAbs = std::filesystem::absolute(ss).string() + "/";
    const std::string folder = KvBenchScratchFolder("kv_search_tool_bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "user");
    std::filesystem::current_path(folder);
    if (FILE* ini = std::fopen(kIniFileName, "w")) {
      for (const std::string* f : {&refAbs, &refAbs, &refAbs, &mapAbs, &mapAbs, &mapAbs, &ssAbs, &ssAbs})
        std::fprintf(ini, "%s\n", f->c_str());
      std::fclose(ini);
    }
    if (LoadDataPaths("kelvaron") != 1) {
      std::printf("  (the built reference folders could not be used; skipped)\n");
      return;
    }

    appInstance = GetModuleHandleA(nullptr);
    InitResourceAccess(nullptr);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterHyperTextClass(appInstance);
    appState = CreateAppState();
    if (!appState) return;
    InitObserverSite(&appState->listsSite, 106 * kDeg, 35 * kDeg, 0, 6, -7, "bench");
    SetTimeFromDate(&appState->listsTime, &appState->listsSite, 9, 2, 2024, 21.0, kHoursAreLocal);
    ComputeDynamicalTime(&appState->listsTime, 0);
    ComputeSiderealTime(&appState->listsSite, &appState->listsTime);

    OpenDatabaseSearchTool(nullptr, appInstance, nullptr);
    if (!searchTool) return;
    tool = searchTool->dialog;
    SendDlgItemMessageA(tool, kSearchTabs, TCM_SETCURSEL, kDeepSkyTab, 0);
    NMHDR change = {GetDlgItem(tool, kSearchTabs), static_cast<UINT_PTR>(kSearchTabs),
                    static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(tool, WM_NOTIFY, kSearchTabs, reinterpret_cast<LPARAM>(&change));
    HWND page = searchTool->page;
    if (!page) return;
    SendDlgItemMessageA(page, kDeepClasses, LB_SETSEL, TRUE, -1);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kDeepClasses, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, kDeepClasses)));
    CheckDlgButton(page, kPageSupplemental, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kPageSupplemental, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, kPageSupplemental)));
    // What the value editor stores when the user picks the limit.
    searchTool->criteria.magnitudeMax = kMagnitudeLimit;
    Pump();
    ok = SendDlgItemMessageA(page, kDeepClasses, LB_GETSELCOUNT, 0, 0) == kDeepSkyClassCount;
  }
};

ToolHost& Host() {
  static ToolHost host;
  return host;
}

void SetVisibility(HWND tool, bool visible) {
  SendDlgItemMessageA(tool, kSearchHorizonCombo, CB_SETCURSEL, visible ? kHorizonAbove30 : 0, 0);
  SendDlgItemMessageA(tool, kSearchDarknessCombo, CB_SETCURSEL, visible ? kCompleteDarkness : 0, 0);
}

// Search pressed in the tool, until the tool is idle with its list filled and painted: the matches.
int ToolSearch(const ToolHost& h) {
  SendMessageA(h.tool, WM_COMMAND, MAKEWPARAM(kSearchStart, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(h.tool, kSearchStart)));
  MSG msg;
  while (searchTool->busy && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDatabaseSearchMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  UpdateWindow(GetDlgItem(h.tool, kSearchResults));
  return static_cast<int>(SendDlgItemMessageA(h.tool, kSearchResults, LB_GETCOUNT, 0, 0));
}

// The engine alone over the same kinds with the criteria the tool read on its last Search.
int EngineSearch() {
  const SearchToolState* t = searchTool;
  auto c = std::make_unique<SearchCriteria>();
  *c = t->criteria;
  int32_t kinds[9];
  for (int k = 0; k < kDeepSkyClassCount; ++k) kinds[k] = c->deepSkyClasses[k];
  kinds[8] = c->supplementalDeepSky;
  VisibilityCriteria v = t->visibility;
  v.constellation = -1;
  int found = 0;
  for (uint32_t kind = 0; kind < 9; ++kind) {
    if (!kinds[kind]) continue;
    if (!StartDatabaseSearch(c.get(), &t->site, &t->night, &v, kind, kinds, 9, &t->abort)) {
      EndDatabaseSearch(c.get());
      return -1;
    }
    ObjectRecord out;
    for (int r; (r = NextDatabaseMatch(c.get(), &out)) != kSearchDone;)
      if (r == kSearchMatch) ++found;
    EndDatabaseSearch(c.get());
  }
  return found;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Compare(int64_t iterations, bool visible) {
  ToolHost& h = Host();
  if (!h.ok) return;
  SetVisibility(h.tool, visible);
  std::vector<double> toolMs, engineMs;
  int toolFound = 0, engineFound = 0;
  for (int64_t i = 0; i < iterations; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    toolFound = ToolSearch(h);
    auto t1 = std::chrono::steady_clock::now();
    engineFound = EngineSearch();
    auto t2 = std::chrono::steady_clock::now();
    toolMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    engineMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const double tool = Median(toolMs), engine = Median(engineMs);
  std::printf("  %s: tool %.1f ms (%d found), engine alone %.1f ms (%d found), tool / engine %.2f%s\n",
              visible ? "visible" : "all", tool, toolFound, engine, engineFound, engine > 0 ? tool / engine : 0.0,
              toolFound == engineFound ? "" : "  MATCHES DIFFER");
}

}  // namespace

// The tool opened on its Deep Sky page (timed apart from the searches).
KV_BENCH(Database_search_tool_0_setup) {
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Host().ok);
}

// One iteration: a search from the tool and the same search by the engine alone.
KV_BENCH(Database_search_tool_vs_engine_all_deep_sky_magnitude_14) { Compare(iterations, false); }

KV_BENCH(Database_search_tool_vs_engine_all_deep_sky_magnitude_14_visible) { Compare(iterations, true); }
