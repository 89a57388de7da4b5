// lunar_phase_events.cpp: the four principal phases of the Moon within a span as kind-0 events.
#include <cmath>

#include "astro/lunar_phases.h"
#include "astro/planet_positions.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "engine/two_body_trackers.h"

int FindLunarPhases(EventSetHeader* header, FILE* file, const AstroTime* start, double spanDays) {
  const ObserverSite* site = &header->site;
  const double end = start->julianDay + spanDays;
  EventRecord record;
  ClearEventRecord(&record, kEventPhenomenon);
  record.source1 = kSourceSolarSystem;
  record.id1 = kBodyMoon;
  record.slotCount = 1;
  // Lunation by lunation from the one before the start's: the year's lunation number taken
  // toward zero (as FindMoonPhase takes it) would skip the phases of the first weeks of 2000
  // and jump a lunation for earlier years.
  const double lunations = 12.3685;
  int inserted = 0;
  for (double k = std::floor((start->decimalYear - 2000) * lunations) - 1;; k += 1) {
    double last = 0.0;
    for (int32_t p = kNewMoon; p <= kLastQuarter; ++p) {
      // The phase comes on the dynamical time scale; events are kept in UT, so Delta T at the
      // phase is taken off (it would otherwise land about a minute late).
      const double jde = MoonPhaseOfLunation(k + 0.25 * p, p);
      AstroTime at = {};
      SetApproachTime(site, &at, jde);
      const double t = jde - at.deltaT;
      last = t;
      if (t < start->julianDay || t > end) continue;
      EclipticPosition earth;
      BodyEphemeris moon = {};
      moon.type = kBodyMoon;
      ComputeBodyAt(site, t, &at, &earth, &moon);
      EventSlot& s = record.slots[0];
      s.code = kCodeNewMoon + 2 * p;
      s.instant = t;
      s.valueA = 0.0;
      double darkness, altitude;  // the slot is packed: no pointers into it
      s.packed =
          ComputeEventDarkness(site, t, moon.apparentRa, moon.apparentDec, &darkness, &altitude, nullptr, nullptr);
      s.valueB = darkness;
      s.valueC = altitude;
      s.visible = 1;
      record.instant = t;
      inserted += InsertEventRecord(file, header, spanDays, &record, 1);
    }
    if (last >= end) break;
  }
  return inserted;
}
