// visibility_criteria.h: the user's visibility criteria (horizon, darkness, time window,
// constellation and class filters), the tests of an object against them over a night and at one
// instant, the darkness an object needs, and an object's best time and observing window of a
// night. Shared by the observing-list evaluation, the ephemeris table and the event finders.
//
// The night: an AstroTime on the night's morning date (as SetTimeToNightMidnight gives it).
// Hours of the night are local clock hours on the 12..36 night axis (WrapHoursFrom12); hours
// stored in an ObjectRecord are local clock hours in [0, 24).
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"
#include "catalog/sun_moon_times.h"
#include "store/horizons.h"

// Horizon modes.
constexpr uint8_t kHorizonNone = 0;
constexpr uint8_t kHorizonDip = 1;        // above the site's horizon dip
constexpr uint8_t kHorizonProfile = 2;    // above the site's profile (as 1 without one)
constexpr uint8_t kHorizon30 = 3;         // higher than 30 degrees
constexpr uint8_t kHorizonTwoThirds = 4;  // at least two thirds of the culmination altitude
constexpr uint8_t kHorizon30AndTwoThirds = 5;
constexpr uint8_t kHorizon30OrTwoThirds = 6;
// Darkness modes.
constexpr uint8_t kDarknessNone = 0;
constexpr uint8_t kDarknessSunDown = 1;  // sky darkness at least 0.1
constexpr uint8_t kDarknessFull = 2;     // sky darkness at least 0.98
// Flag bits.
constexpr uint16_t kCriteriaLatestApplies = 0x2;
constexpr uint16_t kCriteriaEarliestApplies = 0x4;

// Refraction at the horizon: 34 minutes of arc.
constexpr double kHorizonRefraction = 0.009890204912398708;

#pragma pack(push, 1)
struct VisibilityCriteria {
  uint8_t horizonMode;
  uint8_t darknessMode;
  float earliest;  // local hours
  float latest;
  int8_t constellation;  // ObjectRecord::constellation; -1 any
  uint32_t classes;      // ObjectTypeMask bits; 0 any
  uint16_t flags;
};
#pragma pack(pop)
static_assert(sizeof(VisibilityCriteria) == 17, "visibility criteria are 17 bytes");
static_assert(offsetof(VisibilityCriteria, earliest) == 2 && offsetof(VisibilityCriteria, latest) == 6 &&
                  offsetof(VisibilityCriteria, constellation) == 10 && offsetof(VisibilityCriteria, classes) == 11 &&
                  offsetof(VisibilityCriteria, flags) == 15,
              "visibility criteria layout");

// ---- Darkness strip ---------------------------------------------------------------------------
// 12 + index x 24 / (count - 1).
double SlotHour(int32_t index, int32_t count);
// strip[index] / 255.
double StripDarkness(int32_t index, const uint8_t* strip, int32_t length);
// The darkness of the slot nearest to the hour of the night axis (clamped to the strip).
double StripDarknessAt(double hour, const uint8_t* strip, int32_t length);
// The darkness the entry needs: objects with an extent (not Sun, Moon or planets) by
// 23 / (37.67 - m), 0.98 without a magnitude; others (m + 30) / 14 - 1.928 within 0 .. 0.98.
double RequiredDarkness(const ObjectRecord* entry);

// ---- Tests ------------------------------------------------------------------------------------
// profile: null or a first azimuth of kNoHorizonProfile for none. Fractions of 90 degrees.
int PassesHorizonAndDarkness(const ObserverSite* site, const VisibilityCriteria* criteria,
                             const HorizonProfile* profile, double declination, double hourAngle, double culmination,
                             double darkness, double altitudeFraction);
// 1 when the local hour of the instant (Julian day, UT) lies in the criteria's window.
int PassesTimeWindow(const ObserverSite* site, double jdUt, const VisibilityCriteria* criteria);
// The entry (its apparent place) at the hour of the night axis; darkness from the strip when
// given, else from the Sun and Moon. 1 (and visible set) when it passes, else 0.
int EvaluateAtInstant(const ObserverSite* site, const AstroTime* night, ObjectRecord* entry,
                      const VisibilityCriteria* criteria, const HorizonProfile* profile, double hour,
                      const uint8_t* strip, int32_t length);
// Over the night (null: a declination test only). times: the night's Sun and Moon times or null.
// 1 visible, 0 not, -1 without a site; the answer goes into entry->visible.
int TestObjectVisibility(const ObserverSite* site, const AstroTime* night, ObjectRecord* entry,
                         const VisibilityCriteria* criteria, const HorizonProfile* profile, const uint8_t* strip,
                         int32_t length, const SunMoonTimes* times);
// The same at one instant (null: the declination test); with the darkness check the sky must be
// as dark as the entry needs.
int TestObjectVisibilityNow(const ObserverSite* site, const AstroTime* instant, ObjectRecord* entry,
                            const VisibilityCriteria* criteria, int darknessCheck, const HorizonProfile* profile,
                            const uint8_t* strip, int32_t length, const SunMoonTimes* times);

// ---- Best time and window ---------------------------------------------------------------------
// The best time of the night (bestTime, plannerValue; bestTime -1 when none). 1 done, -1 when
// the tracker cannot be started.
int ComputeListEntryBestTime(ObjectRecord* entry, const ObserverSite* site, const AstroTime* night,
                             const uint8_t* strip, int32_t length);
// The same for an entry just loaded for the night: a catalogue object's place, motion and
// magnitude are taken from the entry rather than read from the catalogue again.
int ComputeLoadedEntryBestTime(ObjectRecord* entry, const ObserverSite* site, const AstroTime* night,
                               const uint8_t* strip, int32_t length);
// The observing window around the best time (windowStart, windowEnd; also rise30Time and
// set30Time). 1 with the window stored; 0 with -1 stored when there is no best time or the
// entry never clears its horizon profile.
int ComputeObservingWindow(ObjectRecord* entry, const ObserverSite* site, const AstroTime* night,
                           const VisibilityCriteria* criteria, const uint8_t* strip, int32_t length,
                           const SunMoonTimes* times);
