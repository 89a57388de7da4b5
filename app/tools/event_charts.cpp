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
#include "chart/scene/scene_time.h"
#include "engine/event_finders.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "tools/chart_openers.h"
#include "tools/events_tab.h"

namespace {

constexpr int32_t kCodeLastContact = kCodeFirstContact + 3;
constexpr uint8_t kTrackMarks = 1;  // both switches of the event's track
constexpr int kGalileanTrailMode = 3;

// The chart type handed to the Print Chart dialog; it keeps the last one read.
ChartType printChartType;

int32_t BodyId(int32_t source, int32_t id) { return (source & 0xff) == kSourceSolarSystem ? (id & 0xffff) : id; }

bool IsMoon(int32_t source, int32_t id) {
  return (source & 0xff) == kSourceSolarSystem && BodyId(source, id) == kBodyMoon;
}

void SetChartTime(const EventSetHeader* set, double jd, EventChart* out) {
  AstroTime* t = out->time;
  *t = {};
  t->julianDay = jd;
  JulianDayToTime(&set->site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(&set->site, t);
}

// The target loaded at the chart's instant; a failed load leaves the cleared object, which the
// chart windows handle.
void LoadTarget(const EventSetHeader* set, int32_t source, int32_t id, EventChart* out) {
  ObjectRecord* target = out->target;
  InitObjectRecord(target);
  target->source = static_cast<uint8_t>(source & 0xff);
  target->id = BodyId(source, id);
  LoadObjectById(target, 0.0, &set->site, out->time);
}

void LoadSlotObject(const EventSetHeader* set, const EventRecord& record, int slot, EventChart* out) {
  LoadEventInstantObject(set, &record, record.slots[slot].instant, out->target, out->time);
}

// A track of the body with room for every slot of the event; false without memory.
bool StartTrack(int32_t source, int32_t id, int32_t slots, EventChart* out) {
  ChartObjectTrack* track = out->track;
  if (!ResizeChartTrack(track, slots) || !track->points) return false;
  track->source = source & 0xff;
  track->id = BodyId(source, id);
  track->mode = kTrackMarks;
  track->flag = kTrackMarks;
  return true;
}

// The contact instants into the track (sized for `count`) and the mid instant as the chart's.
void CollectTrackTimes(const EventSetHeader* set, const EventRecord& record, int32_t count, EventChart* out) {
  ChartObjectTrack* track = out->track;
  track->count = 0;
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
  SetChartTime(set, instant, out);
}

// The Galilean events: a transit opens at its middle slot with a trail as long as the transit;
// an occultation by Jupiter at its start and an eclipse at its end, with trails long enough to
// show the moon coming out of or going into Jupiter's shadow.
void PrepareGalileanChart(const EventSetHeader* set, const EventRecord& record, int32_t slots, EventChart* out) {
  if (slots == 1) {
    LoadSlotObject(set, record, 0, out);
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
    LoadSlotObject(set, record, code >= 4 && code <= 6 ? slots - 2 : 0, out);
    return;
  }
  SetChartTime(set, instant, out);
  out->trailMode = kGalileanTrailMode;
  LoadTarget(set, record.source1, record.id1, out);
}

// The tabs' chart: appState's currentObject, eventChartTime and chartTrack for the current event.
EventChart TabEventChart() {
  EventChart chart = {};
  chart.time = &appState->eventChartTime;
  chart.target = &appState->currentObject;
  chart.track = &appState->chartTrack;
  return chart;
}

}  // namespace

int PrepareEventChart(const EventSetHeader* set, const EventRecord* record, int slot, bool moonTarget,
                      EventChart* out) {
  out->trailSpan = 0.0;
  out->trailMode = 0;
  EmptyChartTrack(out->track);
  const int32_t slots = UsedSlotCount(record);
  if (slots == 0 || slot >= slots) return 0;
  if (slot >= 0) {
    LoadSlotObject(set, *record, slot, out);
    return 1;
  }
  switch (record->kind) {
    case kEventSolarEclipse:
    case kEventLunarEclipse:
      if (!StartTrack(kSourceSolarSystem, kBodyMoon, slots, out)) return 0;
      CollectTrackTimes(set, *record, slots, out);
      LoadTarget(set, kSourceSolarSystem, record->kind == kEventSolarEclipse ? kBodySun : kBodyEarthShadow, out);
      return 1;
    case kEventOccultation:
    case kEventTransit: {
      const int32_t sources[2] = {record->source1, record->source2}, ids[2] = {record->id1, record->id2};
      // The object's source is the low byte of an event's source.
      const bool moving[2] = {IsMovingSource(static_cast<uint8_t>(sources[0])) != 0,
                              IsMovingSource(static_cast<uint8_t>(sources[1])) != 0};
      if (!moving[0] && !moving[1]) return 0;
      const int front = record->front ? 1 : 0, other = 1 - front;
      int target = other, tracked = front;
      if (IsMoon(sources[front], ids[front]) && (moonTarget || moving[other])) {
        target = front;
        tracked = other;
      }
      if (!StartTrack(sources[tracked], ids[tracked], slots, out)) return 0;
      CollectTrackTimes(set, *record, slots, out);
      LoadTarget(set, sources[target], ids[target], out);
      return 1;
    }
    case kEventGalilean: PrepareGalileanChart(set, *record, slots, out); return 1;
    default: LoadSlotObject(set, *record, 0, out); return 1;
  }
}

void CollectEventTrackTimes(const EventSetHeader* set, int32_t count) {
  EventChart chart = TabEventChart();
  CollectTrackTimes(set, appState->currentEvent, count, &chart);
}

int OpenEventChart(HWND, EventSetHeader* set, int slot, int chartType) {
  EventChart chart = TabEventChart();
  if (appState->currentEventIndex < 0) return 0;
  if (!PrepareEventChart(set, &appState->currentEvent, slot, false, &chart)) return 0;
  return OpenEventChartWindow(&set->site, &chart, chartType);
}

int OpenEventChartWindow(ObserverSite* site, EventChart* chart, int chartType) {
  if (chartType == 0) {
    CloseSimulation();
    return OpenAtlas(site, chart->time, chart->target, chart->track, chart->trailSpan, chart->trailMode, nullptr, 0, 0);
  }
  CloseAtlas();
  return OpenSimulation(site, chart->time, chart->target, &appState->currentObserver, chartType, chart->track,
                        chart->trailSpan, chart->trailMode, nullptr, 0, 0);
}

int PrintEventChart(HWND, EventSetHeader* set, int slot, int chartType) {
  EventChart chart = TabEventChart();
  if (appState->currentEventIndex < 0) return 0;
  if (!PrepareEventChart(set, &appState->currentEvent, slot, true, &chart)) return 0;
  return PrintEventChartOf(&set->site, &chart, chartType);
}

int PrintEventChartOf(const ObserverSite* site, EventChart* chart, int chartType) {
  // An unreadable chart-type store leaves the last chart type read in the buffer.
  LoadChartTypeForTarget(site, chart->time, chart->target, chart->track, &printChartType, chartType, chart->trailSpan,
                         static_cast<uint8_t>(chart->trailMode));
  return OpenPrintChartDialog(mainWindow, appInstance, site, chart->time, chart->target, &appState->currentObserver,
                              chart->track, &printChartType, -1, printChartType.panels, printChartType.panelShown, 0.0,
                              nullptr, nullptr, 0);
}
