// event_finder_helpers.cpp: what the event finders share: the empty record, the darkness at an
// event's place and the visible flag of a slot.
#include <algorithm>

#include "astro/planet_positions.h"
#include "engine/event_finders.h"
#include "engine/two_body_trackers.h"
#include "engine/sky_darkness.h"

// Every field is reset first; the slot codes are then set to -1 because 0 is a real slot code
// (superior conjunction, closest approach), so an unused slot must not read as one.
void ClearEventRecord(EventRecord* record, uint8_t kind) {
  *record = EventRecord{};
  record->kind = kind;
  for (EventSlot& s : record->slots) s.code = -1;
}

uint16_t ComputeEventDarkness(const ObserverSite* site, double jdUt, double ra, double dec, double* darkness,
                              double* altitude, double* altitudeFraction, double* culmination) {
  double sunAltitude, sunSeparation, moonAltitude, moonFraction, moonSeparation, objectAltitude = 0.0, fraction;
  ComputeSunMoonGeometry(site, jdUt, ra, dec, &sunAltitude, &sunSeparation, &moonAltitude, &moonFraction,
                         &moonSeparation, &objectAltitude, culmination);
  // fraction is always computed, but it is only copied out when the caller asked for it; the
  // packed result is narrowed to 16 bits on return.
  const int32_t packed = ComputeSkyDarkness(site, sunAltitude, sunSeparation, moonAltitude, moonFraction,
                                            moonSeparation, objectAltitude, darkness, &fraction);
  // altitude and altitudeFraction may each be null; culmination goes straight to
  // ComputeSunMoonGeometry.
  if (altitude) *altitude = objectAltitude;
  if (altitudeFraction) *altitudeFraction = fraction;
  return (uint16_t)packed;
}

int IsEventSlotVisible(uint32_t source, double magnitude, double darkness, double altitudeFraction) {
  double minAltitude, minDarkness;
  // The minimum altitude and darkness depend on the magnitude alone; the score also weighs the
  // visibility class of source and magnitude, and only a score strictly above 0 counts as visible.
  GetMagnitudeVisibilityLimits(magnitude, &minAltitude, &minDarkness);
  return ComputeObservabilityScore(darkness, altitudeFraction, minAltitude, minDarkness,
                                   GetVisibilityClass(source, magnitude)) > 0.0;
}

int InsertFoundEvents(FILE* file, EventSetHeader* header, double spanDays, std::vector<EventRecord>* records) {
  // stable_sort keeps records with equal instants in the finder's order; sorted input lets
  // InsertEventRecord skip its binary search when each record falls after the last stored.
  std::stable_sort(records->begin(), records->end(),
                   [](const EventRecord& a, const EventRecord& b) { return a.instant < b.instant; });
  int inserted = 0;
  // checkSpan 1 drops records after header->start + spanDays; a record that replaces the same
  // event found again also returns 0, so only new records are counted.
  for (const EventRecord& r : *records) inserted += InsertEventRecord(file, header, spanDays, &r, 1);
  records->clear();
  return inserted;
}

void ComputeBodyAt(const ObserverSite* site, double jdUt, AstroTime* t, EclipticPosition* earth, BodyEphemeris* body) {
  // The order matters: the time is set first, the Earth's heliocentric place is needed for the
  // body's position, and the apparent topocentric place is derived from that position.
  SetApproachTime(site, t, jdUt);
  ComputeEarthHeliocentric(earth, t);
  ComputeBodyPosition(t, *earth, body);
  ComputeApparentTopocentric(site, t, body);
}
