// event_charts.cpp: a chart of the selected event. A circumstance shows the event's object at
// the slot's instant; a whole event chooses by its kind: an eclipse centres on the Sun or the
// Earth's shadow at mid-eclipse and marks the Moon at the contacts, an occultation or transit
// centres on one body and marks the other, a Galilean event follows the moon over the event.
#include "tools/event_charts.h"

#include "astro/body_types.h"
#include "astro/time_scales.h"
#include "catalog/object_loader.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "engine/event_finders.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "tools/chart_openers.h"
#include "tools/events_tab.h"

namespace {

constexpr int32_t kCodeLastContact = kCodeFirstContact + 3;
constexpr uint8_t kTrackMarks = 1;  // both switches of the event's track
constexpr int kGalileanTrailMode = 3;

struct ChartSituation {
  double trailSpan;
  int trailMode;
};

// The chart type handed to the Print Chart dialog; it keeps the last one read.
ChartType printChartType;

bool IsMovingSource(int32_t source) {
  switch (source & 0xff) {
    case kSourceSolarSystem:
    case kSourceComet:
    case kSourceMinorPlanet:
    case kSourceUserComet:
    case kSourceUserMinorPlanet: return true;
    default: return false;
  }
}

int32_t BodyId(int32_t source, int32_t id) { return (source & 0xff) == kSourceSolarSystem ? (id & 0xffff) : id; }

bool IsMoon(int32_t source, int32_t id) {
  return (source & 0xff) == kSourceSolarSystem && BodyId(source, id) == kBodyMoon;
}

void SetChartTime(const EventSetHeader* set, double jd) {
  AstroTime* t = &appState->eventChartTime;
  *t = {};
  t->julianDay = jd;
  JulianDayToTime(&set->site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(&set->site, t);
}

// The target loaded at the chart's instant; a failed load leaves the cleared object, which the
// chart windows handle.
void LoadTarget(const EventSetHeader* set, int32_t source, int32_t id) {
  ObjectRecord* target = &appState->currentObject;
  InitObjectRecord(target);
  target->source = static_cast<uint8_t>(source & 0xff);
  target->id = BodyId(source, id);
  LoadObjectById(target, 0.0, &set->site, &appState->eventChartTime);
}

// A track of the body with room for every slot of the event; false without memory.
bool StartTrack(int32_t source, int32_t id, int32_t slots) {
  ChartObjectTrack* track = &appState->chartTrack;
  if (!ResizeChartTrack(track, slots) || !track->points) return false;
  track->source = source & 0xff;
  track->id = BodyId(source, id);
  track->mode = kTrackMarks;
  track->flag = kTrackMarks;
  return true;
}

// The Galilean events: a transit opens at its middle slot with a trail as long as the transit;
// an occultation by Jupiter at its start and an eclipse at its end, with trails long enough to
// show the moon coming out of or going into Jupiter's shadow.
void PrepareGalileanChart(const EventSetHeader* set, int32_t slots, ChartSituation* out) {
  const EventRecord& record = appState->currentEvent;
  if (slots == 1) {
    LoadEventSlotObject(set, 0);
    return;
  }
  const double first = record.slots[0].instant, last = record.slots[slots - 1].instant;
  const double d = last - first;
  const int32_t code = record.slots[0].code;
  double instant;
  if (code >= 1 && code <= 3) {
    instant = record.slots[slots - 2].instant;
    out->trailSpan = d;
  } else if (code >= 7 && code <= 9) {
    instant = first;
    out->trailSpan = 2.0 * d * 7.0 / 6.0;
  } else if (code >= 10 && code <= 12) {
    instant = last;
    out->trailSpan = 2.5 * d;
  } else {
    // Shadow transits (and codes of no group) show the moon at a contact, without a trail.
    LoadEventSlotObject(set, code >= 4 && code <= 6 ? slots - 2 : 0);
    return;
  }
  SetChartTime(set, instant);
  out->trailMode = kGalileanTrailMode;
  LoadTarget(set, record.source1, record.id1);
}

// The target, instant and track of the chart (appState's currentObject, eventChartTime and
// chartTrack). moonTarget: an occultation or transit by the Moon centres on the Moon. 0 when no
// chart is to open.
int PrepareEventChart(const EventSetHeader* set, int slot, bool moonTarget, ChartSituation* out) {
  *out = {0.0, 0};
  EmptyChartTrack(&appState->chartTrack);
  const EventRecord& record = appState->currentEvent;
  const int32_t slots = UsedSlotCount(&record);
  if (appState->currentEventIndex < 0 || slots == 0 || slot >= slots) return 0;
  if (slot >= 0) {
    LoadEventSlotObject(set, slot);
    return 1;
  }
  switch (record.kind) {
    case kEventSolarEclipse:
    case kEventLunarEclipse:
      if (!StartTrack(kSourceSolarSystem, kBodyMoon, slots)) return 0;
      CollectEventTrackTimes(set, slots);
      LoadTarget(set, kSourceSolarSystem, record.kind == kEventSolarEclipse ? kBodySun : kBodyEarthShadow);
      return 1;
    case kEventOccultation:
    case kEventTransit: {
      const int32_t sources[2] = {record.source1, record.source2}, ids[2] = {record.id1, record.id2};
      if (!IsMovingSource(sources[0]) && !IsMovingSource(sources[1])) return 0;
      const int front = record.front ? 1 : 0, other = 1 - front;
      int target = other, tracked = front;
      if (IsMoon(sources[front], ids[front]) && (moonTarget || IsMovingSource(sources[other]))) {
        target = front;
        tracked = other;
      }
      if (!StartTrack(sources[tracked], ids[tracked], slots)) return 0;
      CollectEventTrackTimes(set, slots);
      LoadTarget(set, sources[target], ids[target]);
      return 1;
    }
    case kEventGalilean: PrepareGalileanChart(set, slots, out); return 1;
    default: LoadEventSlotObject(set, 0); return 1;
  }
}

}  // namespace

void CollectEventTrackTimes(const EventSetHeader* set, int32_t count) {
  ChartObjectTrack* track = &appState->chartTrack;
  track->count = 0;
  const EventRecord& record = appState->currentEvent;
  double instant = 0.0;
  const int32_t slots = UsedSlotCount(&record);
  for (int32_t i = 0; i < slots; i++) {
    const EventSlot& s = record.slots[i];
    switch (s.code) {
      case kCodeMidEclipse:
      case kCodeMidOccultation:
      case kCodeMidTransit: instant = s.instant; break;
      case kCodeFirstContact:
      case kCodeLastContact:
      case kCodeEntry:
      case kCodeExit:
        // The track was sized for the event's slots: never written past that.
        if (track->points && track->count < count) track->points[track->count++] = s.instant;
        break;
    }
  }
  if (instant == 0.0 && track->count > 0) instant = track->points[0];
  SetChartTime(set, instant);
}

int OpenEventChart(HWND, EventSetHeader* set, int slot, int chartType) {
  ChartSituation situation;
  if (!PrepareEventChart(set, slot, false, &situation)) return 0;
  if (chartType == 0) {
    CloseSimulation();
    return OpenAtlas(&set->site, &appState->eventChartTime, &appState->currentObject, &appState->chartTrack,
                     situation.trailSpan, situation.trailMode, nullptr, 0, 0);
  }
  CloseAtlas();
  return OpenSimulation(&set->site, &appState->eventChartTime, &appState->currentObject, &appState->currentObserver,
                        chartType, &appState->chartTrack, situation.trailSpan, situation.trailMode, nullptr, 0, 0);
}

int PrintEventChart(HWND, EventSetHeader* set, int slot, int chartType) {
  ChartSituation situation;
  if (!PrepareEventChart(set, slot, true, &situation)) return 0;
  // An unreadable chart-type store leaves the last chart type read in the buffer.
  LoadChartTypeForTarget(&set->site, &appState->eventChartTime, &appState->currentObject, &appState->chartTrack,
                         &printChartType, chartType, situation.trailSpan, static_cast<uint8_t>(situation.trailMode));
  return OpenPrintChartDialog(mainWindow, appInstance, &set->site, &appState->eventChartTime, &appState->currentObject,
                              &appState->currentObserver, &appState->chartTrack, &printChartType, -1,
                              printChartType.panels, printChartType.panelShown, 0.0, nullptr, nullptr, 0);
}
