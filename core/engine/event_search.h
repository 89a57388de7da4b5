// event_search.h: the event searches of the Special Events and Current Events tabs, run on an
// event-set header: the span and separation limit taken from the header, the finders of
// event_finders.h called in a fixed order, progress reported through the caller's callback and
// the caller's abort flag polled; and the purge of old Current Events.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/time_scales.h"
#include "engine/event_finders.h"
#include "engine/event_sets.h"

// Progress codes of the Current Events search (0: one more step of 5 %).
constexpr int kProgressLunarPhases = 1;
constexpr int kProgressMeteorShowers = 2;
constexpr int kProgressEclipses = 3;
constexpr int kProgressPlanetaryPhenomena = 4;
constexpr int kProgressGalileanEvents = 5;
constexpr int kProgressElongations = 6;
constexpr int kProgressListedObjects = 7;

// Current Events class flags (EventSetHeader.classFlags) beside those of the general search.
constexpr uint32_t kClassEclipses = 1u << 28;
constexpr uint32_t kClassGalileanEvents = 1u << 29;
constexpr uint32_t kClassSatelliteElongations = 1u << 30;
constexpr uint32_t kClassPlanetaryPhenomena = 1u << 31;

// Purge options (EventSetHeader.purgeOption).
constexpr uint8_t kPurgeBeforeNow = 0;
constexpr uint8_t kPurgeMonthly = 1;
constexpr uint8_t kPurgeBeforeTonight = 2;
constexpr uint8_t kPurgeAfterAWeek = 3;
constexpr uint8_t kPurgeNever = 4;

// The header's separation value in radians by its unit (degrees, arcminutes, arcseconds).
double EventSeparationLimit(const EventSetHeader* header);
// The span in days of a Special Events search from the start by the header's span unit.
double SpecialEventSpan(const EventSetHeader* header, const AstroTime* start);

// The Current Events span: *start becomes local 0:00 of the header's start date (completed);
// the days from there to local 24:00 of the last day of the last month searched, which is the
// span's count of months ahead, one less when the start is before the 15th.
double CurrentEventsSpan(const EventSetHeader* header, AstroTime* start);

// The Special Events search by the header's set type. The number of events inserted; 0 when an
// occultation or close-approach search names the same body twice; -1 when the set cannot be
// opened or the close-approach tracker cannot start. progress may be null.
int SearchSpecialEvents(EventSetHeader* header, const int32_t* abort, EventProgressFn progress);
// The Current Events search from local 0:00 of the start's date to the end of the last month
// ahead (set type 9). The number inserted; -1 when the set cannot be opened.
int SearchCurrentEvents(EventSetHeader* header, const int32_t* abort, EventProgressFn progress);
// Drops the old events of a Current Events set by its purge option; the header takes the kept
// count and this month as the last purge month (the caller saves it). 1 when the records were
// rewritten, 0 when nothing was done.
int PurgeCurrentEvents(EventSetHeader* header);
