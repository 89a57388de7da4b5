// observing_window.cpp: an entry's best time of the night from the object tracker and the
// window around it bounded by the Sun, twilight, the Moon, the entry's own rise and set and the
// darkness the entry needs.
#include <cmath>

#include "catalog/object_place.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"
#include "engine/visibility_criteria.h"

namespace {

// The full int32 range of packedRa and packedDec maps onto this one turn, so 2147483647 decodes to
// 2π.
const double kTwoPi = 6.283185307179586;
// One minute in hours; events closer than this to the best time count as coinciding with it.
const double kMinute = 0.01666667;
const double kAltitude30 = 0.5235987755982988;
// Bounds outside any hour of the night axis; a side still at its bound had no event limiting it
// and is collapsed to the best time at the end.
const double kOpenStart = -48.0, kOpenEnd = 48.0;

// The order must match the event array built in ComputeObservingWindow, since each index picks
// both the time and the rule for it.
enum Event {
  kSunRise,
  kRise30,
  kSunSet,
  kTwilightStart,
  kTwilightEnd,
  kMoonRise,
  kSet30,
  kMoonSet,
  kRise,
  kSet,
  kEvents
};

// Night-axis hour back to a local clock hour in [0, 24).
double ToClock(double x) { return x >= 24.0 ? x - 24.0 : x; }

}  // namespace

namespace {

// Returns -1 only when no tracker can be set up; otherwise 1, with bestTime left at -1 when the
// score never peaks. The tracker starts at hour -12 local of the night's date and runs one day in
// steps of 0.013888888 day, which is 20 minutes or 72 steps.
int BestTimeOfEntry(ObjectRecord* entry, bool loaded, const ObserverSite* site, const AstroTime* night,
                    const uint8_t* strip, int32_t length) {
  AstroTime start = {};
  SetTimeFromDate(&start, site, night->month, night->day, night->year, -12.0, kHoursAreLocal);
  ComputeDynamicalTime(&start, 0);
  ComputeSiderealTime(site, &start);

  ObjectTracker tracker = {};
  const double ra = entry->packedRa * kTwoPi / 2147483647.0, dec = entry->packedDec * kTwoPi / 2147483647.0;
  const double step = 0.013888888, span = 1.0;
  // A loaded record is tried first so the catalogue is not read again; InitLoadedObjectTracker
  // returns 0 for non-catalogue sources, which then fall through to the full initialisation.
  if (!(loaded && InitLoadedObjectTracker(site, &tracker, &start, step, span, entry, kTrackApparentOfDate, 1)) &&
      !InitObjectTracker(site, &tracker, &start, step, span, entry->source, entry->id, ra, dec, kTrackApparentOfDate, 1,
                         nullptr)) {
    // Closing after a failed start releases any file or ephemeris the initialisation opened.
    CloseObjectTracker(&tracker);
    return -1;
  }
  entry->bestTime = -1.0f;
  BodyEphemeris body;
  TrackedBodyValues values;
  double bestJd, bestRa, bestDec, darkness, fraction;
  uint16_t packed = 0;
  if (FindBestObservingTime(&tracker, &body, &values, &bestJd, &bestRa, &bestDec, strip, length, &darkness, &fraction,
                            nullptr, &packed)) {
    entry->plannerValue = packed;
    AstroTime best = {};
    best.julianDay = bestJd;
    JulianDayToTime(site, &best);
    entry->bestTime = (float)best.localHours;
  }
  CloseObjectTracker(&tracker);
  return 1;
}

}  // namespace

int ComputeListEntryBestTime(ObjectRecord* entry, const ObserverSite* site, const AstroTime* night,
                             const uint8_t* strip, int32_t length) {
  return BestTimeOfEntry(entry, false, site, night, strip, length);
}

int ComputeLoadedEntryBestTime(ObjectRecord* entry, const ObserverSite* site, const AstroTime* night,
                               const uint8_t* strip, int32_t length) {
  return BestTimeOfEntry(entry, true, site, night, strip, length);
}

int ComputeObservingWindow(ObjectRecord* entry, const ObserverSite* site, const AstroTime* night,
                           const VisibilityCriteria* criteria, const uint8_t* strip, int32_t length,
                           const SunMoonTimes* times) {
  (void)criteria;
  if (entry->bestTime == -1.0f) {
    entry->windowStart = entry->windowEnd = -1.0f;
    return 0;
  }
  // Horizon crossings take precedence; -1 falls back to the plain rise and set times.
  double rise = entry->horizonRiseTime, set = entry->horizonSetTime;
  if (rise == -1.0) rise = entry->riseTime;
  if (set == -1.0) set = entry->setTime;
  if (rise == -2.0 && set == -2.0) {
    entry->windowStart = entry->windowEnd = -1.0f;
    return 0;
  }
  // Working on a copy keeps the entry's own rise and set times; only the 30° crossings are stored.
  ObjectRecord copy = *entry;
  ComputeRiseTransitSet(site, night, kAltitude30, &copy);
  entry->rise30Time = copy.riseTime;
  entry->set30Time = copy.setTime;
  // Both 30° crossings must be other than 23 before they can bound the window.
  const bool both30 = entry->rise30Time != 23.0f && entry->set30Time != 23.0f;

  SunMoonTimes own;
  if (!times) {
    ComputeSunMoonTimes(site, night, &own);
    times = &own;
  }
  const double event[kEvents] = {times->sunRise,  entry->rise30Time, times->sunSet,  times->darkEnd, times->darkStart,
                                 times->moonRise, entry->set30Time,  times->moonSet, rise,           set};
  const double b = WrapHoursFrom12(entry->bestTime);
  const double m = entry->magnitude;
  const bool alwaysUp = rise == 0.0 || set == 0.0;
  double start = kOpenStart, end = kOpenEnd;
  // start ends as the latest bounding event before the best time, and end as the earliest one
  // after it.
  for (int i = 0; i < kEvents; ++i) {
    if (event[i] == -1.0) continue;
    const double e = WrapHoursFrom12(event[i]);
    const double d = b - e;
    bool before;
    // An event within a minute counts as before for the opening events. Example: best 21.000,
    // sunset 20.995, d = 0.005 < 0.0167, so sunset opens the window at about the best time.
    const bool near = std::fabs(d) < kMinute;
    if (!near)
      before = d >= 0;
    else
      before = i == kRise30 || i == kSunSet || i == kTwilightEnd || i == kMoonSet || i == kRise;
    bool bounds = false;
    switch (i) {
      // Only entries fainter than -3 are limited by the Sun, fainter than -1 by twilight, and
      // fainter than 4 by the Moon.
      case kSunRise: bounds = m > -3 && !before; break;
      case kSunSet: bounds = m > -3 && before; break;
      case kTwilightStart: bounds = m > -1 && !before; break;
      case kTwilightEnd: bounds = m > -1 && before; break;
      case kMoonRise: bounds = m > 4 && !before; break;
      case kMoonSet: bounds = m > 4 && before; break;
      case kRise30: bounds = both30 && before; break;
      case kSet30: bounds = both30 && !before; break;
      case kRise: bounds = !alwaysUp && (before || near); break;
      case kSet: bounds = !alwaysUp && (!before || near); break;
      default: break;
    }
    if (!bounds) continue;
    if (before && e > start) start = e;
    if (!before && e < end) end = e;
  }

  const double r = RequiredDarkness(entry);
  const double w = StripDarknessAt(b, strip, length);
  bool moveStart = false, moveEnd = false;
  // Ends are moved only when the best time itself is dark enough; an end lying in too bright a sky
  // is then pulled inward.
  if (w >= r) {
    moveStart = start != kOpenStart && StripDarknessAt(start, strip, length) < r;
    moveEnd = end != kOpenEnd && StripDarknessAt(end, strip, length) < r;
  }
  // With hardly any darkness at the best time, the window falls back to the 30° crossings, or else
  // to rise and set.
  if (w < 0.01) {
    if (both30) {
      start = WrapHoursFrom12(entry->rise30Time);
      end = WrapHoursFrom12(entry->set30Time);
    } else {
      start = WrapHoursFrom12(rise);
      end = WrapHoursFrom12(set);
    }
    moveStart = moveEnd = false;
  }
  if (strip && length >= 2) {
    int32_t first, last;
    if (moveStart) {
      // The start moves forward to the first slot between it and the best time that meets the
      // needed darkness; the end below moves back symmetrically.
      GetNightSlotRange(length, ToClock(start), ToClock(b), &first, &last);
      for (int32_t s = first; s <= last; ++s)
        if (StripDarkness(s, strip, length) >= r) {
          start = SlotHour(s, length);
          break;
        }
    }
    if (moveEnd) {
      GetNightSlotRange(length, ToClock(b), ToClock(end), &first, &last);
      for (int32_t s = last; s >= first; --s)
        if (StripDarkness(s, strip, length) >= r) {
          end = SlotHour(s, length);
          break;
        }
    }
  }
  // A start less than 5 hours after the best time is pulled back to it. Example: best 22, start
  // 23, so start becomes 22.
  if (start == kOpenStart || (start > b && start - b < 5.0)) start = b;
  if (end == kOpenEnd || (end < b && b - end < 5.0)) end = b;
  entry->windowStart = (float)ToClock(start);
  entry->windowEnd = (float)ToClock(end);
  return 1;
}
