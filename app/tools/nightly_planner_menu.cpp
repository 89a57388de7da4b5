// nightly_planner_menu.cpp: the tree's pop-up menu: charts of the current event or circumstance
// in the atlas, the simulation or the Print Chart dialog, the object information and a new log
// entry. The planner keeps its own chart target, instant and track, so that a chart opened here
// leaves the events tabs' selection alone.
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/toolbar_commands.h"
#include "tools/event_charts.h"
#include "tools/events_tab.h"
#include "tools/nightly_planner.h"
#include "ui/ui_seams.h"

namespace {

constexpr int kChartTypeMenuPosition = 3;
// The planner's own chart target, instant and track: the chart windows keep pointing at them
// after the planner closes.
struct PlannerChart {
  ObserverSite site;
  AstroTime time;
  ObjectRecord target;
  ChartObjectTrack track;
};
PlannerChart g_chart = {};

// The events tabs' chart of the current event or slot, on the planner's records; for
// occultations and transits the Moon in front is the target on screen too, as on paper.
int PrepareChart(NightlyPlannerState* s, EventChart* chart) {
  g_chart.site = s->set->site;
  *chart = {&g_chart.time, &g_chart.target, &g_chart.track, 0.0, 0};
  return PrepareEventChart(s->set, &s->currentEvent, s->currentSlot, true, chart);
}

void OpenChart(NightlyPlannerState* s, int32_t chartType) {
  EventChart chart;
  if (PrepareChart(s, &chart)) OpenEventChartWindow(&g_chart.site, &chart, chartType);
}

void PrintChart(NightlyPlannerState* s) {
  EventChart chart;
  if (PrepareChart(s, &chart)) PrintEventChartOf(&g_chart.site, &chart, 0);
}

// The object of the current event at the current slot's instant (the event's for the whole event).
void LoadCurrentObject(NightlyPlannerState* s, ObjectRecord* object, AstroTime* time) {
  const EventRecord* r = &s->currentEvent;
  const double jd = s->currentSlot >= 0 ? r->slots[s->currentSlot].instant : r->instant;
  LoadEventInstantObject(s->set, r, jd, object, time);
}

HMENU BuildMenu() {
  HMENU menu = CreatePopupMenu();
  HMENU scopes = CreatePopupMenu();
  if (!menu || !scopes) {
    if (menu) DestroyMenu(menu);
    if (scopes) DestroyMenu(scopes);
    return nullptr;
  }
  AppendMenuA(scopes, MF_STRING, kPlannerFirstChartType, "");  // replaced by the chart types
  AppendMenuA(menu, MF_STRING, kPlannerAtlas, "View Interactive Atlas");
  AppendMenuA(menu, MF_STRING, kPlannerOverheadSky, "View Overhead Sky");
  AppendMenuA(menu, MF_STRING, kPlannerNakedEye, "View Naked Eye");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(scopes), "View Scope/Binocs");
  AppendMenuA(menu, MF_STRING, kPlannerPrintChart, "Print Chart");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kPlannerObjectInfo, "Object Information");
  AppendMenuA(menu, MF_STRING, kPlannerLogEntry, "Create Log Entry");
  // The telescope is slewed from the events tabs only.
  AppendMenuA(menu, MF_STRING | MF_GRAYED, kPlannerSlewTo, "Slew To");
  return menu;
}

}  // namespace

void ShowPlannerMenu(NightlyPlannerState* s, HWND window) {
  HTREEITEM item = TreeView_GetSelection(s->tree);
  if (!item) return;
  int32_t slot;
  PlannerEvent* e = PlannerEventOf(s, item, &slot);
  if (!e) return;
  s->currentEvent = e->record;
  s->currentSlot = slot;
  HMENU menu = BuildMenu();
  if (!menu) return;
  FillChartTypeMenu(menu, kPlannerFirstChartType, kChartTypeMenuPosition, &s->chartTypeCount);
  POINT p;
  GetCursorPos(&p);
  uiSeams.trackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, window);
  DestroyMenu(menu);
}

int DoPlannerCommand(NightlyPlannerState* s, HWND window, int id) {
  switch (id) {
    case kPlannerAtlas: OpenChart(s, 0); return 1;
    case kPlannerOverheadSky: OpenChart(s, 1); return 1;
    case kPlannerNakedEye: OpenChart(s, 2); return 1;
    case kPlannerPrintChart: PrintChart(s); return 1;
    case kPlannerObjectInfo:
    case kPlannerLogEntry: {
      if (UsedSlotCount(&s->currentEvent) == 0) return 1;
      ObjectRecord object;
      AstroTime time;
      LoadCurrentObject(s, &object, &time);
      if (id == kPlannerObjectInfo)
        OpenObjectInfo(window, &object, &s->set->site, &time);
      else
        CreateLogEntry(window, &object, &s->set->site, &time);
      return 1;
    }
  }
  if (id >= kPlannerFirstChartType && id < kPlannerFirstChartType + s->chartTypeCount) {
    OpenChart(s, id - kPlannerFirstChartType + 3);
    return 1;
  }
  return 0;
}
