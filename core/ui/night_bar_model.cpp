// night_bar_model.cpp: the NightBar's night axis, curves, dark interval and texts.
#include "ui/night_bar_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/body_types.h"
#include "astro/coordinates.h"
#include "astro/physical_ephemeris.h"
#include "astro/resource_strings.h"
#include "astro/time_text.h"
#include "catalog/object_place.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"

namespace {

// Half turn in radians; the curve scale, the lowest starting altitude and the phase octants are
// all built from it.
constexpr double kPi = 3.141592653589793;
// Ten degrees in radians: refraction is added only to altitudes below this.
constexpr double kTenDegrees = 0.17453292519943295;
// Maps a packed angle onto radians so that 2147483647 is a full turn; for example, 1073741823
// gives about pi.
constexpr double kFixedToRadians = 2 * kPi / 2147483647.0;
// Resource string ids read with GetResString; kFirstPhaseName + k for k = 0..8 selects one of nine
// consecutive phase names.
constexpr int32_t kNeverCompletelyDark = 9269;
constexpr int32_t kCompletelyDarkFromTo = 9270;
constexpr int32_t kFirstPhaseName = 9296;

// Result lies in [0, 2 pi): fmod keeps the sign of x, so a negative remainder is lifted by one
// turn, e.g. -0.5 becomes about 5.783.
double Reduce2Pi(double x) {
  x = std::fmod(x, 2 * kPi);
  return x < 0 ? x + 2 * kPi : x;
}

}  // namespace

int NightBarColumnOfHour(double hour, int32_t width) {
  // Hours before noon belong to the next morning, so the axis runs 12..36.
  const double h = hour >= 12 ? hour : hour + 24;
  // Example with width 481: hour 18 gives 6/24 x 480 = 120; hour 3 becomes 27 and gives 300; hour
  // 12 gives column 0.
  return (int)std::round((h - 12) / 24 * (width - 1));
}

int32_t NightBarMarkerHour(int32_t column, int32_t width) {
  // With fewer than two columns, width - 1 would be zero, so noon is returned.
  if (width < 2) return 120000;
  // Example with width 481: column 120 gives 120/480 x 24 + 12 = 18, returned as 180000. The cast
  // truncates.
  return (int32_t)(((double)column / (width - 1) * 24 + 12) * 10000);
}

int32_t NightBarClickHour(int32_t x, int32_t width) {
  // Integer division truncates: with width 481, x = 120 gives 288000 / 480 = 600, plus 1200 =
  // 1800.
  if (width < 2) return 1200;
  return x * 2400 / (width - 1) + 1200;
}

double NightBarHorizon(const ObserverSite* site, int32_t source, int32_t id) {
  // Angles here are radians. The Sun and the Moon replace this default, and the site's dip is
  // added only when its elevation is positive.
  double h0 = -0.009891;
  if (source == kSourceSolarSystem && id == kBodySun) h0 = -0.01454;
  if (source == kSourceSolarSystem && id == kBodyMoon) h0 = -0.0129;
  if (site->elevation > 0) h0 += site->horizonDip;
  return h0;
}

int32_t SampleNightBarCurve(const ObserverSite* site, const AstroTime* night, const ObjectRecord* object, int32_t width,
                            NightBarCurve* curve, NightBarMoon* moon) {
  // Cleared first, so every early return leaves an empty curve.
  curve->count = 0;
  const int32_t source = object->source;
  // An id of 0 has nothing to track unless the source is the Solar System or a sky position.
  if (object->id == 0 && source != kSourceSolarSystem && source != kSourceSkyPosition) return 0;
  if (width <= 0 || curve->capacity <= 0 || !curve->columns || !curve->values) return 0;
  const double h0 = NightBarHorizon(site, source, object->id);
  const double rise = object->riseTime, set = object->setTime;
  // The -1 rise time marks an object that never rises; no samples are taken.
  if (rise == -1.0f) return 0;  // never rises
  // Zero rise and set times mean the object never sets. Sampling then starts at hour -12 instead
  // of at the rise.
  const bool alwaysUp = rise == 0 && set == 0;
  int32_t first, last;
  GetNightSlotRange(width, rise, set, &first, &last);
  // The span crosses the right edge, so it is unrolled past width; the loop folds those columns
  // back.
  if (last < first) last += width;

  AstroTime start = {};
  SetTimeFromDate(&start, site, night->month, night->day, night->year, alwaysUp ? -12.0 : WrapHoursTo12(rise),
                  kHoursAreLocal);
  // Dynamical time and then sidereal time must be set before a tracker is started from this time.
  ComputeDynamicalTime(&start, 0.0);
  ComputeSiderealTime(site, &start);
  const double ra = object->packedRa * kFixedToRadians, dec = object->packedDec * kFixedToRadians;
  ObjectTracker tracker;
  // The tracker is zeroed before either initialiser runs, so the failure path closes a known
  // state.
  std::memset(&tracker, 0, sizeof tracker);
  // One column as a fraction of a day, because the bar spans 24 hours; width 480 gives 1/480 day,
  // which is 3 minutes.
  const double step = 1.0 / width;
  // The loaded object's own tracker is tried first. The generic one, built from source, id and the
  // unpacked coordinates, is used only if that fails.
  int ready = InitLoadedObjectTracker(site, &tracker, &start, step, 1.0, object, kTrackApparentOfDate, 1);
  if (!ready)
    ready = InitObjectTracker(site, &tracker, &start, step, 1.0, source, object->id, ra, dec, kTrackApparentOfDate, 1,
                              nullptr);
  if (!ready) {
    CloseObjectTracker(&tracker);
    return 0;
  }
  // The Moon's physical data is computed only when the caller passes *moon and the object is the
  // Moon.
  const bool isMoon = moon && source == kSourceSolarSystem && object->id == kBodyMoon;
  // Starting at -pi/2 lets the first Moon sample above the nadir become the highest.
  double highest = -kPi / 2;
  // Rounds the span to a whole number of 8-column steps. For first 100 and last 345: 245/8 =
  // 30.625 rounds to 31, so end = 348, which overshoots last by up to 4.
  const int32_t end = first + kNightBarSampleStep * (int32_t)std::round((last - first) / 8.0);
  bool wrapped = false;
  for (int32_t c = first; c <= end && curve->count < curve->capacity; c += kNightBarSampleStep) {
    int32_t column = c;
    if (c >= width) {
      // Columns past the right end are drawn from the left end, one day earlier.
      if (!wrapped) SetTrackerJulianDay(&tracker, tracker.time.julianDay - 1.0);
      // The flag makes the one-day step back happen only at the first wrapped column. Width 480
      // and c = 488 draw at column 8.
      wrapped = true;
      column = c - width;
    }
    BodyEphemeris body;
    TrackedBodyValues values;
    double fra, fdec, ara, adec;
    ComputeTrackerPosition(&tracker, &body, &values, &fra, &fdec, &ara, &adec);
    // The hour angle of the apparent RA against local apparent sidereal time gives the true
    // altitude.
    double alt = ComputeAltitude(site, HourAngle(&tracker.time, ara, kLocalApparentSidereal), adec);
    if (alt < kTenDegrees) alt += RefractionFromTrueAltitude(alt);
    // The costly ephemeris is recomputed only when a new highest Moon sample appears.
    if (isMoon && alt > highest) {
      highest = alt;
      EclipticPosition earth;
      ComputeEarthHeliocentric(&earth, &tracker.time);
      ComputePhysicalEphemeris(&tracker.time, &body, earth);
      // The Sun's geocentric longitude is the Earth's heliocentric L plus pi. For example, Moon
      // 1.0 and L 4.0 give 1 - 7.142 = -6.142, reduced to about 0.142.
      moon->elongation = Reduce2Pi(body.longitude - (earth.L + kPi));
      moon->phaseAngle = body.phaseAngle;
      moon->brightLimb = body.brightLimbAngle;
    }
    curve->columns[curve->count] = (int16_t)column;
    // h0 maps to 0 and the zenith to 32767. Halfway between them gives 16383.5, which rounds to
    // 16384; altitudes below h0 go negative.
    curve->values[curve->count] = (int16_t)std::round((alt - h0) / (kPi / 2 - h0) * 32767);
    curve->count++;
    // Time advances by 8 columns of the day for each sample.
    SetTrackerJulianDay(&tracker, tracker.time.julianDay + (double)kNightBarSampleStep / width);
  }
  CloseObjectTracker(&tracker);
  return curve->count;
}

void ComputeDarkInterval(const SunMoonTimes* t, double* start, double* end) {
  // All times move to the 12..36 axis so that comparisons cross midnight.
  const double evening = WrapHoursFrom12(t->darkStart), morning = WrapHoursFrom12(t->darkEnd);
  const double rise = WrapHoursFrom12(t->moonRise), set = WrapHoursFrom12(t->moonSet);
  const double transit = WrapHoursFrom12(t->moonTransit);
  double s = evening, e = morning;
  // The Moon trims the interval only when both dark times are nonzero.
  if (t->darkStart != 0 && t->darkEnd != 0) {
    // The Moon rising inside the dark interval ends it. Evening 20, morning 29 and rise 26 give an
    // end of 26.
    if (s < rise && rise < e) e = rise;
    // The Moon is already up at dark start, so darkness begins at moonset.
    if (rise < s && s < set) s = set;
    // A moonset inside the interval moves the start to the set.
    if (s < set && set < e) s = set;
    // Rise and set both after midnight with the transit before it, and no trim already made, leave
    // no interval: e = s - 1.
    if (rise > 24 && set > 24 && transit < 24 && rise != e && set != s) e = s - 1;
    // A rise before dark with the set earlier on the axis than the rise leaves no interval.
    if (rise < evening && set < rise) e = s - 1;
  }
  // Zero moon rise and set with a positive transit also give end < start, meaning no interval.
  if (t->moonRise == 0 && t->moonSet == 0 && t->moonTransit > 0) e = s - 1;
  *start = s;
  *end = e;
}

// t counts hours from the evening's noon. With a 12-hour clock, t = 6 prints " 6p" and t = 15
// prints " 3a"; with a 24-hour clock they print "18" and " 3". Midnight is spelled out only when
// ticks are at least 24 pixels apart.
char* FormatNightBarHourLabel(char* out, int32_t t, int32_t pixelsPerHour, int32_t clock12) {
  const size_t n = 16;
  if (t == 12) {
    std::snprintf(out, n, "%s", pixelsPerHour > 23 ? " Midnight" : " 0");
  } else if (t == 0 || t == 24) {
    std::snprintf(out, n, clock12 ? "%2dp" : "%2d", 12);
  } else if (t < 12) {
    std::snprintf(out, n, clock12 ? "%2dp" : "%2d", clock12 ? t : t + 12);
  } else {
    std::snprintf(out, n, clock12 ? "%2da" : "%2d", t - 12);
  }
  return out;
}

char* FormatNightBarTooltip(char* out, size_t size, const SunMoonTimes* times, double moonElongation, int32_t compact) {
  // A zero size leaves out untouched.
  if (!size) return out;
  char text[256];
  double start, end;
  ComputeDarkInterval(times, &start, &end);
  // end - start <= 0 is the signal for no interval. An end past 24 is folded back to a clock time.
  if (end - start > 0) {
    char from[16], to[16];
    FormatClockTime(from, start);
    FormatClockTime(to, end >= 24 ? end - 24 : end);
    std::snprintf(text, sizeof text, GetResString(kCompletelyDarkFromTo), from, to);
  } else {
    std::snprintf(text, sizeof text, "%s", GetResString(kNeverCompletelyDark));
  }
  size_t used = std::strlen(text);
  if (!compact) {
    // Elongation in whole octants: pi gives 180/45 = 4. Values near 2 pi give 8, which is the name
    // after the seven between.
    int k = (int)std::round(moonElongation * 180 / kPi / 45);
    // Anything outside 0..8 falls back to the first name.
    if (k < 0 || k > 8) k = 0;
    std::snprintf(text + used, sizeof text - used, " %s moon.", GetResString(kFirstPhaseName + k));
  } else {
    // The compact form appends only a space.
    std::snprintf(text + used, sizeof text - used, " ");
  }
  // snprintf truncates to size - 1 characters plus the terminator.
  std::snprintf(out, size, "%s", text);
  return out;
}
