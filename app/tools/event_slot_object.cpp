// event_slot_object.cpp: the object and instant of one circumstance of the selected event, for
// the commands that act on an object (object information, log entry, telescope).
#include <cmath>

#include "astro/time_scales.h"
#include "catalog/object_loader.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "shell/app_state.h"
#include "tools/events_tab.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

int32_t PackedTurns(double radians) { return static_cast<int32_t>(std::lround(radians / kTwoPi * 2147483647.0)); }

}  // namespace

int IsMeteorShowerEvent(const EventRecord* record) { return record->kind == 0 && record->slots[0].code > 99; }

void LoadEventSlotObject(const EventSetHeader* set, int slot) {
  const EventRecord& record = appState->currentEvent;
  LoadEventInstantObject(set, &record, record.slots[slot].instant, &appState->currentObject, &appState->eventChartTime);
}

void LoadEventInstantObject(const EventSetHeader* set, const EventRecord* record, double jd, ObjectRecord* target,
                            AstroTime* t) {
  *t = {};
  t->julianDay = jd;
  JulianDayToTime(&set->site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(&set->site, t);
  InitObjectRecord(target);
  if (IsMeteorShowerEvent(record)) {
    // A shower has no catalogue object: its radiant in the year of the event stands in for it.
    AstroTime year = {};
    year.julianDay = record->instant;
    JulianDayToTime(nullptr, &year);
    ShowerRecord shower;
    AstroTime peak;
    if (ReadShowerPeak(record->id1, year.year, &shower, &peak)) {
      target->source = kSourceSkyPosition;
      target->packedRa = PackedTurns(shower.radiantRa);
      target->packedDec = PackedTurns(shower.radiantDec);
    }
  } else {
    target->source = static_cast<uint8_t>(record->source1 & 0xff);
    target->id = target->source == kSourceSolarSystem ? (record->id1 & 0xffff) : record->id1;
  }
  LoadObjectById(target, 0.0, &set->site, t);
}
