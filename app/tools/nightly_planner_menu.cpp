// nightly_planner_menu.cpp: the tree's pop-up menu: charts of the current event or circumstance
// in the atlas, the simulation or the Print Chart dialog, the object information and a new log
// entry. The planner keeps its own chart target, instant, track and chart type, so that a chart
// opened here leaves the events tabs' selection alone.
#include <memory>
#include <new>

#include "astro/body_types.h"
#include "catalog/object_loader.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/toolbar_commands.h"
#include "store/chart_types.h"
#include "tools/chart_openers.h"
#include "tools/events_tab.h"
#include "tools/nightly_planner.h"
#include "ui/ui_seams.h"

namespace {

constexpr int kChartTypeMenuPosition = 3;
constexpr uint8_t kGalileanTrailMode = 3;

struct PlannerChart {
  ObserverSite site;
  AstroTime time;
  ObjectRecord target;
  ChartObjectTrack track;
  double trailSpan;
  uint8_t trailMode;
};
PlannerChart g_chart = {};

bool IsMovingSource(int32_t source) {
  switch (source) {
    case kSourceSolarSystem:
    case kSourceComet:
    case kSourceMinorPlanet:
    case kSourceUserComet:
    case kSourceUserMinorPlanet: return true;
    default: return false;
  }
}

bool IsMoon(int32_t source, int32_t id) { return source == kSourceSolarSystem && id == kBodyMoon; }

void CompleteTime(const ObserverSite* site, AstroTime* t) {
  JulianDayToTime(site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(site, t);
}

void SetTarget(int32_t source, int32_t id) {
  InitObjectRecord(&g_chart.target);
  g_chart.target.source = static_cast<uint8_t>(source & 0xff);
  g_chart.target.id = source == kSourceSolarSystem ? (id & 0xffff) : id;
}

// The chart instant of an eclipse, occultation or transit from its mid slot (the first contact
// when there is none) and the track instants from its contacts, entries and exits.
int CollectTrackTimes(const EventRecord* r) {
  const int32_t n = UsedSlotCount(r);
  if (!ResizeChartTrack(&g_chart.track, n > 0 ? n : 1)) return 0;
  g_chart.track.mode = g_chart.track.flag = 1;
  g_chart.time = {};
  for (int32_t i = 0; i < n; i++) {
    const int32_t code = r->slots[i].code;
    if (code >= 1 && code <= 3) g_chart.time.julianDay = r->slots[i].instant;
    if (code == 4 || code == 7 || code == 12 || code == 13)
      g_chart.track.points[g_chart.track.count++] = r->slots[i].instant;
  }
  if (g_chart.time.julianDay == 0 && g_chart.track.count > 0) g_chart.time.julianDay = g_chart.track.points[0];
  CompleteTime(&g_chart.site, &g_chart.time);
  return 1;
}

// The target, instant, track and trail of the current event or slot; 0 when no chart opens.
int PrepareChart(NightlyPlannerState* s) {
  const EventRecord* r = &s->currentEvent;
  const EventSetHeader* set = s->set;
  g_chart.site = set->site;
  g_chart.trailSpan = 0;
  g_chart.trailMode = 0;
  EmptyChartTrack(&g_chart.track);
  const int32_t n = UsedSlotCount(r);
  if (n == 0) return 0;
  if (s->currentSlot >= 0) {
    LoadEventInstantObject(set, r, r->slots[s->currentSlot].instant, &g_chart.target, &g_chart.time);
    return 1;
  }
  switch (r->kind) {
    case kEventSolarEclipse:
    case kEventLunarEclipse:
      if (!CollectTrackTimes(r)) return 0;
      SetTarget(kSourceSolarSystem, r->kind == kEventSolarEclipse ? kBodySun : kBodyEarthShadow);
      g_chart.track.source = kSourceSolarSystem;
      g_chart.track.id = kBodyMoon;
      break;
    case kEventOccultation:
    case kEventTransit: {
      if (!IsMovingSource(r->source1) && !IsMovingSource(r->source2)) return 0;
      if (!CollectTrackTimes(r)) return 0;
      // The body in front is the target when it is the Moon, and the other body is tracked;
      // otherwise the body in front is tracked over the other.
      const int front = r->front == 1 ? 1 : 0;
      const int32_t frontSource = front ? r->source2 : r->source1, frontId = front ? r->id2 : r->id1;
      const int32_t otherSource = front ? r->source1 : r->source2, otherId = front ? r->id1 : r->id2;
      const bool moonTarget = IsMoon(frontSource, frontId);
      SetTarget(moonTarget ? frontSource : otherSource, moonTarget ? frontId : otherId);
      g_chart.track.source = moonTarget ? otherSource : frontSource;
      g_chart.track.id = moonTarget ? otherId : frontId;
      break;
    }
    case kEventGalilean: {
      if (n == 1) {
        LoadEventInstantObject(set, r, r->slots[0].instant, &g_chart.target, &g_chart.time);
        return 1;
      }
      const double d = r->slots[n - 1].instant - r->slots[0].instant;
      const int32_t c = r->slots[0].code;
      SetTarget(r->source1, r->id1);
      g_chart.time = {};
      if (c >= 4 && c <= 6) {
        LoadEventInstantObject(set, r, r->slots[n - 2].instant, &g_chart.target, &g_chart.time);
        return 1;
      }
      if (c >= 1 && c <= 3) {
        g_chart.time.julianDay = r->slots[n - 2].instant;
        g_chart.trailSpan = d;
      } else if (c >= 7 && c <= 9) {
        g_chart.time.julianDay = r->slots[0].instant;
        g_chart.trailSpan = 2 * d * 7 / 6;
      } else {
        g_chart.time.julianDay = r->slots[n - 1].instant;
        g_chart.trailSpan = 2.5 * d;
      }
      g_chart.trailMode = kGalileanTrailMode;
      CompleteTime(&g_chart.site, &g_chart.time);
      break;
    }
    default: LoadEventInstantObject(set, r, r->slots[0].instant, &g_chart.target, &g_chart.time); return 1;
  }
  LoadObjectById(&g_chart.target, 0.0, &g_chart.site, &g_chart.time);
  return 1;
}

void OpenChart(NightlyPlannerState* s, int32_t chartType) {
  if (!PrepareChart(s)) return;
  if (chartType == 0) {
    CloseSimulation();
    OpenAtlas(&g_chart.site, &g_chart.time, &g_chart.target, &g_chart.track, g_chart.trailSpan, g_chart.trailMode,
              nullptr, 0, 0);
  } else {
    CloseAtlas();
    OpenSimulation(&g_chart.site, &g_chart.time, &g_chart.target, &appState->currentObserver, chartType, &g_chart.track,
                   g_chart.trailSpan, g_chart.trailMode, nullptr, 0, 0);
  }
}

void PrintChart(NightlyPlannerState* s, HWND window) {
  if (!PrepareChart(s)) return;
  auto chartType = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kChartTypeRecordSize]());
  if (!chartType) return;
  LoadChartTypeForTarget(&g_chart.site, &g_chart.time, &g_chart.target, &g_chart.track, chartType.get(), 0,
                         g_chart.trailSpan, g_chart.trailMode);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  OpenPrintChartDialog(mainWindow, instance, &g_chart.site, &g_chart.time, &g_chart.target, &appState->currentObserver,
                       &g_chart.track, chartType.get(), -1, nullptr, nullptr, 0.0, nullptr, nullptr, 0);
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
    case kPlannerPrintChart: PrintChart(s, window); return 1;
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
