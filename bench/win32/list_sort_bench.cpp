// The Observing Lists tab's sort of a full list (32,767 galaxies) including the rewrite of the
// list file, by designation (each key formatted once from the catalogue) and by optimum time; and
// one screen of 30 rows with every column painted, each row reading its entry from the list file.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench.h"
#include "bench_data.h"
#include "shell/app_state.h"
#include "store/observing_lists.h"
#include "tools/observing_lists_tab.h"

namespace {

struct SortHost {
  bool ok = false;
  int32_t list = -1;
  SortHost() {
    const int32_t galaxies = UseBuiltGalaxyData();
    if (galaxies == 0) return;
    const std::string folder = KvBenchScratchFolder("kv_list_sort_bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "user");
    std::filesystem::current_path(folder);
    list = CreateList("sort", nullptr);
    int32_t count = 0;
    FILE* f = OpenList(list, &count);
    if (!f) return;
    for (int i = 0; i < kMaxListEntries; ++i) {
      ObjectRecord r;
      InitObjectRecord(&r);
      r.source = kSourceGalaxy;
      // A scattered order, so that every sort moves entries.
      r.id = 1 + static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % (galaxies - 2));
      r.bestTime = static_cast<float>((i * 37) % 1440) / 60.0f;
      r.transitTime = r.bestTime;
      r.visible = 1;
      AppendListEntry(f, &r, &count);
    }
    if (StoreListEntryCount(f, list, count) != 1) return;
    if (!appState) appState = CreateAppState();
    appState->currentList = list;
    appState->rowEntries = new int16_t[kMaxListEntries];
    for (int i = 0; i < kMaxListEntries; i++) appState->rowEntries[i] = static_cast<int16_t>(i);
    appState->listRowCount = kMaxListEntries;
    ok = true;
  }
};

SortHost& Host() {
  static SortHost host;
  return host;
}

void Sort(int column, int64_t iterations) {
  SortHost& h = Host();
  if (!h.ok) return;
  for (int64_t i = 0; i < iterations; ++i) {
    const ListSortOptions options = {column, static_cast<int>(i & 1), 0, 0.0};
    ListSortResult result;
    KvDoNotOptimize(SortListFile(h.list, &options, nullptr, nullptr, nullptr, 0, &result));
    delete[] result.rows;
  }
}

}  // namespace

KV_BENCH(List_sort_32767_by_designation) { Sort(3, iterations); }
KV_BENCH(List_sort_32767_by_optimum) { Sort(21, iterations); }

KV_BENCH(List_rows_paint_one_screen) {
  SortHost& h = Host();
  if (!h.ok) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 700, 30 * 16);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Every column shown, each 40 pixels wide (the row is cut at 700).
  std::memset(appState->listColumnSwitches, 3, sizeof appState->listColumnSwitches);
  for (int16_t& w : appState->listColumnWidths) w = 40;
  for (int64_t i = 0; i < iterations; ++i) {
    for (int row = 0; row < 30; row++) {
      DRAWITEMSTRUCT item = {};
      item.CtlType = ODT_LISTBOX;
      item.itemID = row;
      item.hDC = dc;
      item.rcItem = {0, row * 16, 700, row * 16 + 16};
      DrawListRow(&item);
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}
