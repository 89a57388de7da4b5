// The sort of the Observing Lists tab: the column orders of the comparator, the rewrite of the
// list file (a failed write leaves the old order whole) and a header click in the running program.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/chart_projection.h"
#include "catalog/object_loader.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "tools/observing_lists_tab.h"
#include "ui/data_paths.h"

using namespace shelltest;

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

ListSortItem Item(int32_t id) {
  ListSortItem item = {};
  item.entry.id = id;
  item.entry.source = kSourceGalaxy;
  item.entry.bestTime = -1;
  item.xid.none = 1;
  return item;
}

// The ids in the order the comparator gives.
std::vector<int32_t> Sorted(std::vector<ListSortItem> items, int column, int descending) {
  ListSortOptions options = {column, descending, 0, 0.0};
  std::stable_sort(items.begin(), items.end(), [&](const ListSortItem& a, const ListSortItem& b) {
    return CompareListSortItems(&a, &b, &options) < 0;
  });
  std::vector<int32_t> ids;
  for (const ListSortItem& i : items) ids.push_back(i.entry.id);
  return ids;
}

ListSortItem Messier(int32_t number) {
  ListSortItem item = Item(number);
  std::snprintf(item.key, sizeof item.key, "M %d", number);
  item.xid.none = 0;
  std::strcpy(item.xid.prefix, "M");
  item.xid.count = 1;
  item.xid.numbers[0] = number;
  return item;
}

TEST(ListSort, ColumnOrders) {
  // Magnitude: brightest first, the second click faintest first.
  std::vector<ListSortItem> mags = {Item(1), Item(2), Item(3)};
  mags[0].entry.magnitude = 8.1f;
  mags[1].entry.magnitude = 3.4f;
  mags[2].entry.magnitude = 99.9f;
  EXPECT_EQ(Sorted(mags, 14, 0), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(Sorted(mags, 14, 1), (std::vector<int32_t>{3, 1, 2}));

  // Designations by catalogue number, not by text.
  EXPECT_EQ(Sorted({Messier(31), Messier(101), Messier(5)}, 3, 0), (std::vector<int32_t>{5, 31, 101}));
  // Without an identification the texts decide, an empty one last.
  ListSortItem named = Item(7), unnamed = Item(8);
  std::strcpy(named.key, "ALBIREO");
  EXPECT_EQ(Sorted({unnamed, named, Messier(2)}, 3, 0), (std::vector<int32_t>{7, 2, 8}));

  // Optimum: at equal best times the setting object (past its transit) before the rising one.
  std::vector<ListSortItem> optimum = {Item(1), Item(2)};
  optimum[0].entry.bestTime = optimum[1].entry.bestTime = 22.0f;
  optimum[0].entry.transitTime = 1.0f;   // still rising at 22:00
  optimum[1].entry.transitTime = 20.0f;  // setting
  EXPECT_EQ(Sorted(optimum, 21, 0), (std::vector<int32_t>{2, 1}));
  // A minute apart the earlier time decides; a missing best time takes the transit.
  optimum[0].entry.bestTime = 21.5f;
  EXPECT_EQ(Sorted(optimum, 21, 0), (std::vector<int32_t>{1, 2}));
  optimum[0].entry.bestTime = -1.0f;
  EXPECT_EQ(Sorted(optimum, 21, 0), (std::vector<int32_t>{2, 1}));

  // Rise: evening risers in night order, a circumpolar object (rise 0 = 24 h) after them.
  std::vector<ListSortItem> rise = {Item(1), Item(2), Item(3)};
  rise[0].entry.riseTime = 0.0f;
  rise[1].entry.riseTime = 23.0f;
  rise[2].entry.riseTime = 19.5f;
  EXPECT_EQ(Sorted(rise, 17, 0), (std::vector<int32_t>{3, 2, 1}));

  // X: no airmass (0 or below 1) last.
  std::vector<ListSortItem> airmass = {Item(1), Item(2), Item(3)};
  airmass[0].entry.airmass = 0.0;
  airmass[1].entry.airmass = 2.5;
  airmass[2].entry.airmass = 1.1;
  EXPECT_EQ(Sorted(airmass, 26, 0), (std::vector<int32_t>{3, 2, 1}));

  // The same object twice stays together in a descending sort.
  std::vector<ListSortItem> twice = {Item(5), Item(9), Item(5)};
  for (ListSortItem& i : twice) i.entry.magnitude = 6.0f;
  EXPECT_EQ(Sorted(twice, 14, 1), (std::vector<int32_t>{9, 5, 5}));

  // Checked entries first; altitude highest first.
  std::vector<ListSortItem> checked = {Item(1), Item(2)};
  checked[1].entry.flags = kListEntrySelected;
  checked[0].entry.altitude = 0.1;
  checked[1].entry.altitude = 0.5;
  EXPECT_EQ(Sorted(checked, 1, 0), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(Sorted(checked, 23, 0), (std::vector<int32_t>{2, 1}));
}

ObjectRecord Entry(int32_t id, float magnitude, uint8_t visible) {
  ObjectRecord r = {};
  r.source = kSourceGalaxy;
  r.id = id;
  r.magnitude = magnitude;
  r.visible = visible;
  r.bestTime = -1;
  return r;
}

// Entry ids of a list file in file order.
std::vector<int32_t> ListIds(int32_t list) {
  std::vector<int32_t> ids;
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  if (!f) return ids;
  ObjectRecord r;
  for (int32_t i = 0; i < count && ReadListEntry(f, i, count, &r); i++) ids.push_back(r.id);
  std::fclose(f);
  return ids;
}

class ListSortFileTest : public DataFolderTest {};

// The file takes the sorted order; the rows are the entries evaluated visible, in that order. A
// write that fails leaves the old order whole.
TEST_F(ListSortFileTest, RewritesTheListFileOnlyWhenComplete) {
  const int32_t list = CreateList("Sorted", nullptr);
  ASSERT_GE(list, 0);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  for (const ObjectRecord& r : {Entry(1, 9.0f, 1), Entry(2, 4.0f, 0), Entry(3, 6.0f, 1), Entry(4, 1.0f, 1)})
    AppendListEntry(f, &r, &count);
  StoreListEntryCount(f, list, count);
  const ListSortOptions byMagnitude = {14, 0, 0, 0.0};
  ListSortResult result;
  ASSERT_EQ(SortListFile(list, &byMagnitude, nullptr, nullptr, nullptr, 0, &result), 1);
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{4, 2, 3, 1}));
  ASSERT_EQ(result.rowCount, 3);
  EXPECT_EQ(std::vector<int16_t>(result.rows, result.rows + 3), (std::vector<int16_t>{0, 2, 3}));
  delete[] result.rows;
  // Given the rows listed before, those entries are the rows, in the new order.
  const int16_t before[] = {3, 1};  // ids 1 and 2
  const ListSortOptions byId = {0, 0, 0, 0.0};
  ASSERT_EQ(SortListFile(list, &byId, nullptr, nullptr, before, 2, &result), 1);
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{1, 2, 3, 4}));
  ASSERT_EQ(result.rowCount, 2);
  EXPECT_EQ(std::vector<int16_t>(result.rows, result.rows + 2), (std::vector<int16_t>{0, 1}));
  delete[] result.rows;

  const ListSortOptions descending = {14, 1, 0, 0.0};
  PlatformFailWritesFrom(2);
  EXPECT_EQ(SortListFile(list, &descending, nullptr, nullptr, nullptr, 0, &result), 0);
  PlatformFailWritesFrom(0);
  EXPECT_EQ(result.rows, nullptr);
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{1, 2, 3, 4})) << "the old order stays whole";
  EXPECT_FALSE(PlatformFileExists("user/lists21/obs.000.tmp"));

  // Stop after the sort: nothing written.
  std::atomic<int32_t> stop{1};
  EXPECT_EQ(SortListFile(list, &descending, nullptr, &stop, nullptr, 0, &result), 1);
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(SortListFile(list + 1, &descending, nullptr, nullptr, nullptr, 0, &result), 0) << "no such list";
}

// Three sky positions, every one listed; clicks on the "RA" header sort by apparent RA, then the
// other way; the order is the file's and survives a restart.
TEST_F(ListSortFileTest, HeaderClickSortsAndTheOrderPersists) {
  const char* root = std::getenv("KV_REFDATA_OUT");
  if (!root || !*root) GTEST_SKIP() << "no built reference data";
  std::string base = WindowsPath(root);
  if (GetFileAttributesA((base + "\\ss").c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no built data";
  if (FILE* ini = std::fopen(kIniFileName, "w")) {
    for (const char* folder : {"ref", "ref", "ref", "map", "map", "map", "ss", "ss"})
      std::fprintf(ini, "%s/%s/\n", base.c_str(), folder);
    std::fclose(ini);
  }
  ASSERT_EQ(LoadDataPaths("kelvaron"), 1);
  const int32_t list = CreateList("Three", nullptr);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  for (double ra : {12.0, 2.0, 20.0}) {
    ObjectRecord r;
    MakeSkyPositionObject(&r, ra * 15 * kDeg, 89 * kDeg, 0, 0);
    r.flags = 2;
    r.bestTime = -2;
    AppendListEntry(f, &r, &count);
  }
  StoreListEntryCount(f, list, count);
  const auto ras = [&] {
    std::vector<int> hours;
    int32_t n = 0;
    FILE* l = OpenList(list, &n);
    ObjectRecord r;
    for (int32_t i = 0; l && i < n && ReadListEntry(l, i, n, &r); i++)
      hours.push_back(static_cast<int>(r.ra2000 / (15 * kDeg) + 0.5));
    if (l) std::fclose(l);
    return hours;
  };
  // A click on the header item of a column id.
  const auto click = [](RunningShell& shell, int column) {
    shell.RunOnUi([column] {
      int item = 0;
      while (item < appState->listColumnCount && appState->listColumnIds[item] != column) item++;
      NMHEADERA n = {};
      n.hdr.hwndFrom = GetDlgItem(appState->tabDialog, kObsColumnHeader);
      n.hdr.idFrom = kObsColumnHeader;
      n.hdr.code = HDN_ITEMCLICKA;
      n.iItem = item;
      SendMessageA(appState->tabDialog, WM_NOTIFY, kObsColumnHeader, reinterpret_cast<LPARAM>(&n));
    });
  };
  {
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    for (int i = 0; i < 300 && (appState->busy || appState->listRowCount < 3); i++) Sleep(20);
    shell.RunOnUi([] {});
    ASSERT_EQ(appState->listRowCount, 3);
    click(shell, 8);  // apparent RA: the RA 2000 order of these places
    EXPECT_EQ(appState->listsDisplayMode, 8);
    EXPECT_EQ(appState->listSortDescending, 0);
    EXPECT_EQ(ras(), (std::vector<int>{2, 12, 20}));
    click(shell, 8);
    EXPECT_EQ(appState->listSortDescending, 1);
    EXPECT_EQ(ras(), (std::vector<int>{20, 12, 2}));
    EXPECT_EQ(appState->listRowCount, 3);
    EXPECT_EQ(SendDlgItemMessageA(appState->tabDialog, kObsListBox, LB_GETCOUNT, 0, 0), 3);
    ASSERT_TRUE(shell.Close());
  }
  RunningShell again;
  ASSERT_TRUE(again.window);
  for (int i = 0; i < 300 && appState->busy; i++) Sleep(20);
  again.RunOnUi([] {});
  EXPECT_EQ(appState->listsDisplayMode, 8);
  EXPECT_EQ(appState->listSortDescending, 1);
  EXPECT_EQ(ras(), (std::vector<int>{20, 12, 2}));
}

}  // namespace
