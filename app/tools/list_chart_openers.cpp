// list_chart_openers.cpp: the charts of the observing-list rows. A row's chart is drawn at the
// entry's best time of the night (else its transit), kept inside the tab's time window; on the
// Real Time tab at the present instant. The checked rows go to the chart windows as their object
// list, and the NightBar's sky charts are centred on a point of the sky at the clicked hour.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "astro/coordinates.h"
#include "astro/time_scales.h"
#include "catalog/chart_projection.h"
#include "engine/visibility_criteria.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "shell/tool_helpers.h"
#include "store/chart_types.h"
#include "store/observing_lists.h"
#include "tools/chart_openers.h"
#include "tools/list_commands.h"
#include "tools/observing_lists_tab.h"
#include "ui/night_bar.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

AstroTime g_chartTime;
std::unique_ptr<uint8_t[]> g_chartType;
ObjectRecord g_skyPosition;
int32_t g_selectedCount = 0;

uint8_t* ChartTypeBuffer() {
  if (!g_chartType) g_chartType.reset(new (std::nothrow) uint8_t[kChartTypeRecordSize]());
  return g_chartType.get();
}

const uint8_t* DarknessStrip(int32_t* length) {
  *length = 0;
  return appState->nightBar ? GetNightBarDarkness(appState->nightBar, length) : nullptr;
}

// The entry's best time, computed for the lists night when it is not known yet.
void CompleteBestTime(ObjectRecord* entry) {
  if (entry->bestTime != -1.0f) return;
  int32_t length = 0;
  const uint8_t* strip = DarknessStrip(&length);
  ComputeListEntryBestTime(entry, GetToolSite(0), &appState->listsTime, strip, length);
}

bool IsRealTimeTab() { return appState->currentTab == TabRealTime; }

}  // namespace

void SetListNightTime(double hours, const ObserverSite* site, AstroTime* out) {
  const AstroTime& night = appState->listsTime;
  *out = {};
  SetTimeFromDate(out, site, night.month, night.day, night.year, hours, kHoursAreLocal);
  JulianDayToTime(site, out);
  ComputeDynamicalTime(out, 0.0);
  ComputeSiderealTime(site, out);
}

double ListRowChartHour(const ObjectRecord* entry) {
  double t = entry->bestTime != -1.0f ? entry->bestTime : entry->transitTime;
  // The night axis runs from noon to noon; an object without a time is charted at 23:00.
  if (t < 12) t += 24;
  if (t > appState->listEndHour) t = appState->listEndHour;
  if (t < appState->listStartHour) t = appState->listStartHour;
  if (t >= 12) t -= 24;
  return t;
}

int SetChartTimeForListRow(HWND dialog, AstroTime* out, int row, int kind) {
  ObjectRecord* entry = &appState->currentObject;
  if (!ReadListRowEntry(row, entry)) return 0;
  ObserverSite* site = GetToolSite(0);
  if (IsRealTimeTab()) {
    *out = {};
    SetTimeToNow(site, out);
  } else {
    CompleteBestTime(entry);
    const double t = entry->bestTime != -1.0f ? entry->bestTime : entry->transitTime;
    if (t == -1.0 && kind > 0) {
      shellSeams.messageBox(dialog, "The object never rises for this location.\r\nNo chart will be drawn.",
                            "Kelvaron Message", MB_OK | MB_ICONWARNING);
      return 0;
    }
    SetListNightTime(ListRowChartHour(entry), site, out);
  }
  ComputeDynamicalTime(out, 0.0);
  ComputeSiderealTime(site, out);
  EmptyChartTrack(&appState->chartTrack);
  return 1;
}

const AstroTime* ListChartTime() { return &g_chartTime; }

// Kind 0 the atlas, else the simulation with that chart type; the other chart window closes.
int OpenListChart(int kind, const ObjectRecord* objects, int32_t count, int follow) {
  ObserverSite* site = GetToolSite(0);
  if (kind > 0) {
    CloseAtlas();
    return OpenSimulation(site, &g_chartTime, &appState->currentObject, &appState->currentObserver, kind,
                          &appState->chartTrack, 0.0, 0, objects, count, follow);
  }
  CloseSimulation();
  return OpenAtlas(site, &g_chartTime, &appState->currentObject, &appState->chartTrack, 0.0, 0, objects, count, follow);
}

int OpenChartForListRow(HWND dialog, int row, int kind, int fromRealTime) {
  if (!SetChartTimeForListRow(dialog, &g_chartTime, row, kind)) return 0;
  return OpenListChart(kind, nullptr, 0, fromRealTime);
}

int PrintChartForListRow(HWND dialog, int row, int kind, int add) {
  if (!SetChartTimeForListRow(dialog, &g_chartTime, row, kind)) return 0;
  EmptyChartTrack(&appState->chartTrack);
  ObserverSite* site = GetToolSite(0);
  if (add) {
    AddChartPrintEntry(site, &g_chartTime, &appState->currentObject);
    return 1;
  }
  uint8_t* chartType = ChartTypeBuffer();
  if (!chartType) return 0;
  LoadChartTypeForTarget(site, &g_chartTime, &appState->currentObject, &appState->chartTrack, chartType, 0, 0.0, 0);
  return OpenPrintChartDialog(mainWindow, appInstance, site, &g_chartTime, &appState->currentObject,
                              &appState->currentObserver, &appState->chartTrack, chartType, -1, nullptr, nullptr, 0.0,
                              nullptr, nullptr, 0);
}

int CollectSelectedListEntries(int32_t* count) {
  *count = CountCheckedListEntries();
  if (*count <= 0) return 0;
  int32_t entries = 0;
  FILE* list = OpenList(appState->currentList, &entries);
  if (!list) return 0;
  auto* selected = new (std::nothrow) ObjectRecord[*count];
  if (!selected) {
    std::fclose(list);
    return 0;
  }
  delete[] appState->selectedObjects;
  appState->selectedObjects = selected;
  int32_t n = 0;
  bool targetFound = false;
  for (int32_t row = 0; row < appState->listRowCount && n < *count; row++) {
    ObjectRecord entry;
    if (!appState->rowEntries || !ReadListEntry(list, appState->rowEntries[row], entries, &entry)) continue;
    if (!IsListEntrySelected(&entry)) continue;
    if (!targetFound) {
      CompleteBestTime(&entry);
      if (entry.bestTime != -1.0f) {
        appState->currentObject = entry;
        targetFound = true;
      }
    }
    selected[n++] = entry;
  }
  std::fclose(list);
  *count = n;
  g_selectedCount = n;
  return 1;
}

// "... for all Checked Entries": the selected row (row 0 when none) is the centre, every checked
// entry is marked.
void OpenCheckedEntriesChart(HWND dialog, int kind) {
  int32_t count = 0;
  if (!CollectSelectedListEntries(&count)) return;
  const LRESULT selected = SendDlgItemMessageA(dialog, kObsListBox, LB_GETCURSEL, 0, 0);
  const int row = selected >= 0 ? static_cast<int>(selected) : 0;
  if (!SetChartTimeForListRow(dialog, &g_chartTime, row, kind)) return;
  OpenListChart(kind, appState->selectedObjects, count, IsRealTimeTab());
}

void PrintCheckedEntriesChart(HWND dialog) {
  int32_t count = 0;
  if (!CollectSelectedListEntries(&count)) return;
  const LRESULT selected = SendDlgItemMessageA(dialog, kObsListBox, LB_GETCURSEL, 0, 0);
  if (!SetChartTimeForListRow(dialog, &g_chartTime, selected >= 0 ? static_cast<int>(selected) : 0, 0)) return;
  uint8_t* chartType = ChartTypeBuffer();
  if (!chartType) return;
  ObserverSite* site = GetToolSite(0);
  LoadChartTypeForTarget(site, &g_chartTime, &appState->currentObject, &appState->chartTrack, chartType, 0, 0.0, 0);
  OpenPrintChartDialog(mainWindow, appInstance, site, &g_chartTime, &appState->currentObject,
                       &appState->currentObserver, &appState->chartTrack, chartType, -1, nullptr, nullptr, 0.0, nullptr,
                       appState->selectedObjects, count);
}

void PrintEachCheckedEntryChart(HWND dialog) {
  int printed = 0;
  for (int row = 0; row < appState->listRowCount; row++)
    if (IsListRowChecked(row) && PrintChartForListRow(dialog, row, 0, printed > 0)) printed++;
}

// The NightBar's sky charts: the point of the sky at azimuth/altitude (azimuth from the south
// towards the west) at the clicked hour of the evening.
void OpenNightBarSkyChart(double azimuthDegrees, double altitudeDegrees, int chartType) {
  double h = appState->nightBarClickHour;
  if (h >= 12) h -= 24;
  appState->nightBarClickHour = h;
  ObserverSite* site = GetToolSite(0);
  SetListNightTime(h, site, &g_chartTime);
  double hourAngle = 0, dec = 0;
  HorizontalToEquatorial(site, &hourAngle, &dec, azimuthDegrees * kDeg, altitudeDegrees * kDeg);
  const double ra = HourAnglePositive(&g_chartTime, hourAngle, kLocalApparentSidereal);
  MakeSkyPositionObject(&g_skyPosition, ra, dec, 0, 0);
  EmptyChartTrack(&appState->chartTrack);
  OpenSimulation(site, &g_chartTime, &g_skyPosition, &appState->currentObserver, chartType, &appState->chartTrack, 0.0,
                 0, nullptr, 0, 0);
}
