// ephemeris_menus.cpp: the Ephemerides table's two menus, "EphemMenu" for the whole table and
// "EphemPopMenu" for the row under a right click, and their commands: the atlas or a simulation
// chart for the table or one row, a printed chart, the object's information, a log entry and the
// telescope. A whole Nightly Optimal Viewing table is charted at the night nearest the middle of
// its span, with the other nights as the track's instants.
#include "tools/ephemeris_tab.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "catalog/object_loader.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/toolbar_commands.h"
#include "store/chart_types.h"
#include "tools/chart_openers.h"
#include "ui/ui_seams.h"

namespace {

// 1 after the "Ephemeris" menu, 0 after a row's menu.
int g_wholeTable = 0;
int32_t g_chartTypeItems = 0;
constexpr int kScopeMenuPosition = 3;

EphemerisRequest& Request() { return appState->ephemerisRequest; }

void CompleteTime(AstroTime* t) {
  JulianDayToTime(&Request().site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(&Request().site, t);
}

// currentObject: the request's object loaded at the site and time.
void LoadRequestObject(const AstroTime* time) {
  ObjectRecord& object = appState->currentObject;
  InitObjectRecord(&object);
  object.id = Request().id;
  object.source = static_cast<uint8_t>(Request().source);
  SetComponentIndex(&object, Request().component == 255 ? -1 : Request().component);
  LoadObjectById(&object, 0.0, &Request().site, time);
}

int SelectedRow(HWND dialog) { return static_cast<int>(SendDlgItemMessageA(dialog, kEphemList, LB_GETCURSEL, 0, 0)); }

void TrackMenu(HWND dialog, const char* name, POINT at, bool row) {
  HMENU bar = LoadMenuA(appInstance, name);
  if (!bar) return;
  HMENU popup = GetSubMenu(bar, 0);
  FillChartTypeMenu(popup, kEphemFirstChartType, kScopeMenuPosition, &g_chartTypeItems);
  if (row) {
    if (IsPushToTelescope()) ModifyMenuA(popup, kEphemSlewTo, MF_BYCOMMAND | MF_STRING, kEphemSlewTo, "Push To");
    EnableMenuItem(popup, kEphemSlewTo, MF_BYCOMMAND | (IsTelescopeConnected() ? MF_ENABLED : MF_GRAYED));
  } else if (SendDlgItemMessageA(dialog, kEphemList, LB_GETCOUNT, 0, 0) <= 0) {
    const int items = GetMenuItemCount(popup);
    for (int i = 0; i < items; i++) EnableMenuItem(popup, i, MF_BYPOSITION | MF_GRAYED);
  }
  uiSeams.trackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, dialog);
  DestroyMenu(bar);
}

// The nights of the stored table as the track's instants: the one nearest the middle of the span
// (the first on a tie, in the table's order) becomes the chart time and leaves the track.
int PlanNightlyTable(double middle, AstroTime* time) {
  EphemerisRequest& r = Request();
  const int32_t rows = r.rowCount;
  FILE* store = OpenEphemerisStore(&r);
  r.rowCount = rows;
  if (!store) return 0;
  ChartObjectTrack& track = appState->chartTrack;
  if (rows <= 0 || !ResizeChartTrack(&track, rows)) {
    std::fclose(store);
    return 0;
  }
  track.mode = 1;
  track.flag = 0;
  track.source = appState->currentObject.source;
  track.id = appState->currentObject.id;
  EphemerisRow row;
  for (int32_t i = 0; i < rows; i++) {
    if (!ReadNextEphemerisRow(store, &row)) {
      std::fclose(store);
      return 0;
    }
    track.points[i] = row.instant;
  }
  std::fclose(store);
  track.count = rows;
  int32_t nearest = -1;
  double smallest = 9999999999.0;
  for (int32_t i = 0; i < rows; i++) {
    const double difference = std::fabs(track.points[i] - middle);
    if (difference < smallest) {
      smallest = difference;
      nearest = i;
    }
  }
  if (nearest < 0) return 0;
  time->julianDay = track.points[nearest];
  for (int32_t i = nearest; i + 1 < rows; i++) track.points[i] = track.points[i + 1];
  track.count = rows - 1;
  return 1;
}

// The chart time, trail span (days) and trail mode of the whole table or the selected row;
// currentObject is loaded for the chart. 0 when there is nothing to chart.
int PlanChart(HWND dialog, int wholeTable, AstroTime* time, double* trailSpan, int* trailMode) {
  *trailSpan = 0.0;
  *trailMode = 0;
  *time = AstroTime{};
  if (!wholeTable) {
    const int row = SelectedRow(dialog);
    if (row < 0 || !LoadEphemerisRowTarget(row, nullptr)) return 0;
    *time = appState->ephemerisTime;
    return 1;
  }
  const EphemerisRequest& r = Request();
  const double span = EphemerisSpanDays(&r);
  time->julianDay = r.start + span / 2.0;
  CompleteTime(time);
  if (r.kind == kEphemerisNightly) {
    LoadRequestObject(&appState->ephemerisTime);
    if (!PlanNightlyTable(r.start + span / 2.0, time)) return 0;
    CompleteTime(time);
    LoadRequestObject(time);
    return 1;
  }
  LoadRequestObject(time);
  *trailSpan = span;
  *trailMode = r.kind == kEphemerisBinaryOrbit ? 4 : 1;
  return 1;
}

void RunRowCommand(HWND dialog, int id) {
  const int row = SelectedRow(dialog);
  if (row < 0) return;
  if (id == kEphemSlewTo && !IsTelescopeConnected()) return;
  if (!LoadEphemerisRowTarget(row, nullptr)) return;
  if (id == kEphemObjectInfo)
    OpenObjectInfo(dialog, &appState->currentObject, &Request().site, &appState->ephemerisTime);
  else if (id == kEphemLogEntry)
    CreateLogEntry(dialog, &appState->currentObject, &Request().site, &appState->ephemerisTime);
  else
    SlewTelescopeToObject(&appState->currentObject);
}

}  // namespace

void ShowEphemerisTableMenu(HWND dialog) {
  g_wholeTable = 1;
  POINT at;
  GetCursorPos(&at);
  TrackMenu(dialog, "EphemMenu", at, false);
}

void ShowEphemerisRowMenu(HWND dialog, POINT screen) {
  g_wholeTable = 0;
  HWND list = GetDlgItem(dialog, kEphemList);
  POINT client = screen;
  ScreenToClient(list, &client);
  const int height = appState->listItemHeight > 0 ? appState->listItemHeight : 1;
  const LRESULT row = SendMessageA(list, LB_GETTOPINDEX, 0, 0) + client.y / height;
  if (client.y < 0 || row >= SendMessageA(list, LB_GETCOUNT, 0, 0)) return;
  TrackMenu(dialog, "EphemPopMenu", screen, true);
}

int LoadEphemerisRowTarget(int32_t index, EphemerisRow* out) {
  EphemerisRequest scratch;
  FILE* store = OpenEphemerisStore(&scratch);
  if (!store) return 0;
  EphemerisRow row;
  const int read = index < scratch.rowCount && ReadEphemerisRow(store, index, &row);
  std::fclose(store);
  if (!read) return 0;
  AstroTime& t = appState->ephemerisTime;
  t.julianDay = Request().kind == kEphemerisBinaryOrbit ? DecimalYearToJulianDay(row.year) : row.instant;
  CompleteTime(&t);
  LoadRequestObject(&t);
  if (out) *out = row;
  return 1;
}

void ViewEphemerisChart(HWND dialog, int wholeTable, int chartIndex) {
  AstroTime time;
  double trailSpan;
  int trailMode;
  if (!PlanChart(dialog, wholeTable, &time, &trailSpan, &trailMode)) return;
  ObjectRecord* target = &appState->currentObject;
  if (chartIndex == 0) {
    CloseSimulation();
    OpenAtlas(&Request().site, &time, target, &appState->chartTrack, trailSpan, trailMode, nullptr, 0, 0);
  } else {
    CloseAtlas();
    OpenSimulation(&Request().site, &time, target, &appState->currentObserver, chartIndex, &appState->chartTrack,
                   trailSpan, trailMode, nullptr, 0, 0);
  }
}

void PrintEphemerisChart(HWND dialog, int wholeTable) {
  EmptyChartTrack(&appState->chartTrack);
  AstroTime time;
  double trailSpan;
  int trailMode;
  if (!PlanChart(dialog, wholeTable, &time, &trailSpan, &trailMode)) return;
  std::unique_ptr<ChartType> type(new (std::nothrow) ChartType);
  if (!type) return;
  if (!LoadChartTypeForTarget(&Request().site, &time, &appState->currentObject, &appState->chartTrack, type.get(), 0,
                              trailSpan, static_cast<uint8_t>(trailMode)))
    return;
  OpenPrintChartDialog(GetMainWindow(), appInstance, &Request().site, &time, &appState->currentObject,
                       &appState->currentObserver, &appState->chartTrack, type.get(), -1, &type->panels[0],
                       type->panelShown, 0.0, nullptr, nullptr, 0);
}

int HandleEphemerisMenuCommand(HWND dialog, int id) {
  switch (id) {
    case kEphemAtlas:
    case kEphemOverheadSky:
    case kEphemNakedEye: ViewEphemerisChart(dialog, g_wholeTable, id - kEphemAtlas); return 1;
    case kEphemPrintChart: PrintEphemerisChart(dialog, g_wholeTable); return 1;
    case kEphemPrint: RunPrintEphemerisDialog(dialog); return 1;
    case kEphemCopy: CopyEphemeris(dialog); return 1;
    case kEphemObjectInfo:
    case kEphemLogEntry:
    case kEphemSlewTo: RunRowCommand(dialog, id); return 1;
  }
  if (id >= kEphemFirstChartType && id < kEphemFirstChartType + g_chartTypeItems) {
    ViewEphemerisChart(dialog, g_wholeTable, id - kEphemFirstChartType + 3);
    return 1;
  }
  return 0;
}
