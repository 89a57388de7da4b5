// list_sort.cpp: the sort of the Observing Lists tab by any of its columns. The sort rewrites the
// list file in the new order (through a temporary twin, so a failed write leaves the old order
// whole) and rebuilds the row table from the entries it read.
#include "tools/observing_lists_tab.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "astro/angle_text.h"
#include "catalog/object_place.h"
#include "engine/sky_darkness.h"
#include "platform/atomic_file.h"
#include "platform/fault_guard.h"
#include "shell/fatal_errors.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "store/observing_lists.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kSortFailedText = 12012;  // "ObsSort failed"

// Returns -1, 0 or 1. Values that are neither greater nor less, such as NaN, compare as 0.
template <class T>
int Compare(T a, T b) {
  return a > b ? 1 : a < b ? -1 : 0;
}

// Every night-time column is compared through this wrapping, not by raw hours.
double Night(double hours) { return WrapHoursFrom12(hours); }

double SortAzimuth(double azimuth) {
  double a = azimuth;
  // Azimuths counted from north are turned half a turn, modulo 2π, before comparing.
  if (IsAzimuthFromNorth()) a = std::fmod(a + kTwoPi / 2, kTwoPi);
  // Values above this bound sort as 0.
  return a > 6.28303986313343 ? 0.0 : a;
}

// Airmasses below 1 sort as 99.9, after every real airmass in ascending order.
double SortAirmass(double x) { return x < 1.0 ? 99.9 : x; }

double Separation(const ObjectRecord& e) {
  double d;
  std::memcpy(&d, e.reserved112, sizeof d);
  return d;
}

double VisibilityScore(const ObjectRecord& e) {
  // Both byte halves of satelliteVisibility are scaled to 0..1 before scoring: a darkness byte of
  // 255 gives 1.0.
  return ComputeObservabilityScore((e.satelliteVisibility >> 8) / 255.0, (e.satelliteVisibility & 0xFF) / 255.0, 0.0,
                                   0.0, GetVisibilityClass(e.source, e.magnitude));
}

// The "Optimum" column: the earlier time of the night first; within a minute the object at or past
// its transit (setting) before one still rising, then the lower altitude, then the id.
int CompareOptimum(const ObjectRecord& a, const ObjectRecord& b, const ListSortOptions& o, bool* decided) {
  const double ta = Night(a.bestTime != -1.0f ? a.bestTime : a.transitTime);
  const double tb = Night(b.bestTime != -1.0f ? b.bestTime : b.transitTime);
  *decided = true;
  // On the Real Time tab the order is by distance from the present hour, which sets decided, so
  // ties never fall back to source and id.
  if (o.realTime) {
    const double now = Night(o.nowHour);
    return Compare(std::fabs(ta - now), std::fabs(tb - now));
  }
  // 0.016667 hours is one minute. With 21.50 and 21.51 the gap of 0.01 is too small, so the
  // transit test decides.
  if (std::fabs(ta - tb) >= 0.016667) return ta < tb ? -1 : 1;
  const bool aSetting = Night(a.transitTime) <= ta, bSetting = Night(b.transitTime) <= tb;
  if (aSetting != bSetting) return aSetting ? -1 : 1;
  const int altitude = Compare(a.plannerValue & 0xFF, b.plannerValue & 0xFF);
  if (altitude) return altitude;
  return Compare(a.id, b.id);
}

int CompareField(const ListSortItem& x, const ListSortItem& y, const ListSortOptions& o, bool* decided) {
  const ObjectRecord& a = x.entry;
  const ObjectRecord& b = y.entry;
  *decided = false;
  switch (o.column) {
    case 0: return Compare(a.typeMask, b.typeMask);
    // Columns 1, 2, 23 and 34 compare b with a, so checked and logged entries, higher altitudes
    // and higher scores come first in ascending order.
    case 1: return Compare(b.flags & kListEntrySelected, a.flags & kListEntrySelected);
    case 2: return Compare(b.component & kListEntryLogged, a.component & kListEntryLogged);
    case 3:
    case 4: return CompareDesignations(&x, &y);
    case 5: return Compare(a.constellation, b.constellation);
    case 6: return Compare(a.ra2000, b.ra2000);
    case 7: return Compare(a.dec2000, b.dec2000);
    case 8: return Compare(a.apparentRa, b.apparentRa);
    case 9: return Compare(a.apparentDec, b.apparentDec);
    case 10: return Compare(a.eclipticLon, b.eclipticLon);
    case 11: return Compare(a.eclipticLat, b.eclipticLat);
    case 12: return Compare(a.galacticLon, b.galacticLon);
    case 13: return Compare(a.galacticLat, b.galacticLat);
    case 14: return Compare(a.magnitude, b.magnitude);
    case 15: return Compare(a.majorSize, b.majorSize);
    case 16: return Compare(a.magnitude2, b.magnitude2);
    case 17: return Compare(Night(a.riseTime), Night(b.riseTime));
    case 18: return Compare(Night(a.transitTime), Night(b.transitTime));
    case 19: return Compare(Night(a.setTime), Night(b.setTime));
    case 20: return Compare(Night(a.windowStart), Night(b.windowStart));
    case 21: return CompareOptimum(a, b, o, decided);
    case 22: return Compare(Night(a.windowEnd), Night(b.windowEnd));
    case 23: return Compare(b.altitude, a.altitude);
    case 24: return Compare(SortAzimuth(a.azimuth), SortAzimuth(b.azimuth));
    case 25: return Compare(a.hourAngle, b.hourAngle);
    case 26: return Compare(SortAirmass(a.airmass), SortAirmass(b.airmass));
    case 27: return Compare(a.chartSkyAtlas2000, b.chartSkyAtlas2000);
    case 28: return Compare(a.chartMillennium, b.chartMillennium);
    // Only the volume and chart bits are compared here. The top byte is column 30's own key.
    case 29: return Compare(a.chartUranometria & 0xFFFFFFu, b.chartUranometria & 0xFFFFFFu);
    case 30: return Compare(a.chartUranometria >> 24, b.chartUranometria >> 24);
    case 31: return Compare(a.chartAstroatlas, b.chartAstroatlas);
    case 32: return Compare(static_cast<uint16_t>(a.listValue), static_cast<uint16_t>(b.listValue));
    case 33: return Compare(Separation(a), Separation(b));
    case 34: return Compare(VisibilityScore(b), VisibilityScore(a));
  }
  return 0;
}

}  // namespace

int CompareDesignations(const ListSortItem* a, const ListSortItem* b) {
  if (a->xid.none || b->xid.none) {
    // When either side has no parsed designation the upper-case keys are compared, with empty keys
    // sorting after filled ones.
    if (!a->key[0] != !b->key[0]) return a->key[0] ? -1 : 1;
    const int c = std::strcmp(a->key, b->key);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (!a->xid.prefix[0] != !b->xid.prefix[0]) return a->xid.prefix[0] ? -1 : 1;
  const int prefix = std::strcmp(a->xid.prefix, b->xid.prefix);
  if (prefix) return prefix < 0 ? -1 : 1;
  // The number of parts compared comes from a's count alone, clamped to 0..3.
  const int n = std::min(std::max(a->xid.count, 0), 3);
  for (int i = 0; i < n; i++)
    if (a->xid.numbers[i] != b->xid.numbers[i]) return a->xid.numbers[i] < b->xid.numbers[i] ? -1 : 1;
  return 0;
}

int CompareListSortItems(const ListSortItem* a, const ListSortItem* b, const ListSortOptions* options) {
  bool decided = false;
  int f = CompareField(*a, *b, *options, &decided);
  // Equal fields fall back to the source, then the id, unless the column has already decided.
  // Descending order reverses these tie-breaks too.
  if (f == 0 && !decided) {
    f = Compare(a->entry.source, b->entry.source);
    if (f == 0) f = Compare(a->entry.id, b->entry.id);
  }
  return options->descending ? -f : f;
}

void FillListSortKey(ListSortItem* item, int column, const AltDesignationPrefs* prefs) {
  item->key[0] = '\0';
  std::memset(&item->xid, 0, sizeof item->xid);
  item->xid.none = 1;
  // Only the designation columns need a key. Other columns keep an empty key and none set.
  if (column != 3 && column != 4) return;
  char name[kObjectNameSize] = "", alternate[kObjectNameSize] = "";
  if (column == 3) {
    FormatObjectName(&item->entry, name, nullptr, nullptr, &item->xid);
    std::snprintf(item->key, sizeof item->key, "%s", name);
  } else {
    FormatObjectName(&item->entry, name, prefs, alternate, &item->xid);
    std::snprintf(item->key, sizeof item->key, "%s", alternate);
  }
  // The key is upper-cased in ASCII so the strcmp in CompareDesignations ignores case.
  for (char* c = item->key; *c; c++)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

int SortListFile(int32_t list, const ListSortOptions* options, const AltDesignationPrefs* prefs,
                 const std::atomic<int32_t>* abort, const int16_t* listedRows, int32_t listedCount,
                 ListSortResult* result) {
  result->rows = nullptr;
  result->rowCount = 0;
  int32_t count = 0;
  FILE* file = OpenList(list, &count);
  if (!file) return 0;
  ListFileHeader header;
  // At least one item is allocated, so a list with count 0 still gets a valid array.
  ListSortItem* items = new (std::nothrow) ListSortItem[count > 0 ? count : 1];
  int ok = items && std::fread(&header, sizeof header, 1, file) == 1;
  for (int32_t i = 0; ok && i < count; i++) {
    ok = ReadListEntry(file, i, count, &items[i].entry);
    items[i].index = i;
    if (ok) FillListSortKey(&items[i], options->column, prefs);
  }
  if (!ok) {
    std::fclose(file);
    delete[] items;
    return 0;
  }
  // A stable sort keeps the file order of entries that compare equal.
  std::stable_sort(items, items + count, [options](const ListSortItem& a, const ListSortItem& b) {
    return CompareListSortItems(&a, &b, options) < 0;
  });
  // An abort after the sort returns 1 with rows still null. The caller then leaves the file and
  // the row table as they were.
  if (abort && *abort) {
    std::fclose(file);
    delete[] items;
    return 1;
  }
  // The row table gets a slot for every entry read, whatever the last refresh allocated. The rows
  // stay the entries listed before (an aborted refresh left stale visible bytes on the others).
  int16_t* rows = new (std::nothrow) int16_t[count > 0 ? count : 1];
  // listed is indexed by an entry's position before the sort, and the new rows hold positions
  // after it. If entry 7 was listed and sorts to place 2, row value 2 is written.
  std::vector<uint8_t> listed(count > 0 ? count : 1, 0);
  if (listedRows) {
    for (int32_t r = 0; r < listedCount; r++)
      if (listedRows[r] >= 0 && listedRows[r] < count) listed[listedRows[r]] = 1;
  } else {
    // Without a previous row table, each entry's own visible flag decides whether it is listed.
    for (int32_t i = 0; i < count; i++) listed[items[i].index] = items[i].entry.visible != 0;
  }
  char path[64];
  AtomicFile out;
  ok = rows && FormatListFilePath(path, sizeof path, list) && BeginAtomicFile(&out, path);
  if (ok) {
    AtomicFileWrite(&out, &header, sizeof header);
    int32_t rowCount = 0;
    for (int32_t i = 0; i < count; i++) {
      AtomicFileWrite(&out, &items[i].entry, sizeof items[i].entry);
      if (listed[items[i].index]) rows[rowCount++] = static_cast<int16_t>(i);
    }
    // Records past the count are stale but stay: the list file is never shortened.
    AtomicFileCopyRange(&out, file, static_cast<long>(sizeof header + sizeof(ObjectRecord) * count), -1);
    std::fclose(file);
    file = nullptr;
    // The file read from is closed before the commit, which is what replaces it.
    ok = CommitAtomicFile(&out);
    result->rowCount = rowCount;
  }
  if (file) std::fclose(file);
  delete[] items;
  if (!ok) {
    delete[] rows;
    result->rowCount = 0;
    return 0;
  }
  result->rows = rows;
  return 1;
}

int SortObservingListFile() {
  HWND dialog = appState->tabDialog;
  // No sort starts while the writer guard is held or no tab dialog exists.
  if (!dialog || appState->busy) return 0;
  ListSortOptions options = {};
  options.column = appState->listsDisplayMode;
  options.descending = appState->listSortDescending;
  options.realTime = appState->currentTab == TabRealTime;
  if (options.realTime) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // For example, 21:30:36 gives 21 + 0.5 + 0.01 = 21.51 hours.
    options.nowHour = now.wHour + now.wMinute / 60.0 + now.wSecond / 3600.0;
  }
  // The abort flag is cleared before the sort, and the tab's controls stay disabled until it
  // returns.
  appState->abortRequested = 0;
  EnableListTabControls(dialog, 0);
  // A fault inside the sort ends the program with its own text rather than the general one.
  struct Run {
    const ListSortOptions* options;
    ListSortResult result;
    int ok;
  } run = {&options, {nullptr, 0}, 0};
  const FaultReportHook hook = SetFaultReportHook(nullptr);
  const int32_t completed = RunFaultGuarded(
      "ObsSort failed",
      [](void* context) {
        Run* r = static_cast<Run*>(context);
        r->ok = SortListFile(appState->currentList, r->options, &appState->altDesignationPrefs,
                             &appState->abortRequested, appState->rowEntries, appState->listRowCount, &r->result);
      },
      &run);
  SetFaultReportHook(hook);
  if (!completed) ShowProgramError(kSortFailedText, nullptr, 1);
  const int ok = run.ok;
  const ListSortResult& result = run.result;
  EnableListTabControls(dialog, 1);
  // A failed sort, or an aborted one with no rows, leaves the row table and the list box
  // untouched.
  if (!ok || !result.rows) return ok;
  delete[] appState->rowEntries;
  appState->rowEntries = result.rows;
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  // The rows on screen follow the rows found in the file now.
  if (result.rowCount != appState->listRowCount) {
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < result.rowCount; i++) SendMessageA(listBox, LB_ADDSTRING, 0, i + 1);
    appState->listRowCount = result.rowCount;
  }
  InvalidateRect(listBox, nullptr, TRUE);
  ReselectCurrentListObject();
  return 1;
}

void ClickListColumn(int column) {
  if (column < 0 || column > 34) return;
  // Clicking the sorted column again reverses the order. A new column always starts ascending.
  if (appState->listsDisplayMode == column)
    appState->listSortDescending = !appState->listSortDescending;
  else {
    appState->listsDisplayMode = column;
    appState->listSortDescending = 0;
  }
  SortObservingListFile();
}
