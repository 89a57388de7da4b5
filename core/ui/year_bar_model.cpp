// year_bar_model.cpp: the YearBar's darkness strip, altitude samples and texts.
#include "ui/year_bar_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/coordinates.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"
#include "engine/visibility_criteria.h"
#include "ui/night_bar_model.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kFiveDegrees = 0.08726646259971647;
constexpr double kFixedToRadians = 2 * kPi / 2147483647.0;
constexpr int kMaxPeriods = 10;
constexpr int kMaxRuns = 12;

int DayOfColumn(int32_t column, int32_t width) { return (int)std::round((double)column / width * 365); }

// Month (1..12) of the day `days` after 1 January.
int MonthOfDay(int32_t year, int days) {
  AstroTime t = {};
  t.year = (int16_t)year;
  for (int m = 1; m <= 12; m++) {
    t.month = (int16_t)m;
    const int n = DaysInMonth(&t);
    if (days < n) return m;
    days -= n;
  }
  return 12;
}

void Complete(const ObserverSite* site, AstroTime* t) {
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(site, t);
}

}  // namespace

void YearBarColumnTime(const ObserverSite* site, int32_t year, double hour, int32_t column, int32_t width,
                       AstroTime* out) {
  // The date is taken at local noon, so that hours past midnight (24..30) move every column's
  // instant by the same day.
  AstroTime t = {};
  SetTimeFromDate(&t, site, 1, 1, year, 12.0, kHoursAreLocal);
  t.julianDay += DayOfColumn(column, width);
  JulianDayToTime(site, &t);
  SetTimeFromDate(&t, site, t.month, t.day, t.year, hour, kHoursAreLocal);
  Complete(site, &t);
  *out = t;
}

void FillYearDarknessStrip(const ObserverSite* site, int32_t year, double hour, uint8_t* strip, int32_t width) {
  for (int32_t i = 0; i < width; i++) {
    AstroTime t;
    YearBarColumnTime(site, year, hour, i, width, &t);
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, unused, darkness, fraction;
    ComputeSunMoonGeometry(site, t.julianDay, 0.0, kNoObject, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep,
                           &unused, nullptr);
    strip[i] = (uint8_t)(ComputeSkyDarkness(site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, -kPi / 2, &darkness,
                                            &fraction) >>
                         8);
  }
}

int32_t SampleYearAltitudes(const ObserverSite* site, const ObjectRecord* object, int32_t year, double hour,
                            int32_t width, int16_t* columns, int16_t* values, int32_t capacity, int32_t* highest) {
  *highest = -32768;
  if (width <= 0 || capacity <= 0) return 0;
  const double h0 = NightBarHorizon(site, object->source, object->id);
  AstroTime start;
  YearBarColumnTime(site, year, hour, 0, width, &start);
  ObjectTracker tracker;
  std::memset(&tracker, 0, sizeof tracker);
  int ready = InitLoadedObjectTracker(site, &tracker, &start, 1.0, 366.0, object, kTrackApparentOfDate, 1);
  if (!ready)
    ready = InitObjectTracker(site, &tracker, &start, 1.0, 366.0, object->source, object->id,
                              object->packedRa * kFixedToRadians, object->packedDec * kFixedToRadians,
                              kTrackApparentOfDate, 1, nullptr);
  int32_t count = 0;
  for (int32_t g = 0; ready && g < width && count < capacity; g += kYearBarSampleStep) {
    AstroTime t;
    YearBarColumnTime(site, year, hour, g, width, &t);
    tracker.time = t;
    BodyEphemeris body;
    TrackedBodyValues v;
    double fra, fdec, ara, adec;
    ComputeTrackerPosition(&tracker, &body, &v, &fra, &fdec, &ara, &adec);
    double alt = ComputeAltitude(site, HourAngle(&tracker.time, ara, kLocalApparentSidereal), adec);
    if (alt < kTenDegrees) alt += RefractionFromTrueAltitude(alt);
    const int32_t value = (int32_t)std::round((alt - h0) / (kPi / 2 - h0) * 32767);
    columns[count] = (int16_t)g;
    values[count] = (int16_t)value;
    if (value > *highest) *highest = value;
    count++;
  }
  CloseObjectTracker(&tracker);
  return count;
}

char* FormatBestMonths(char* out, size_t size, const int16_t* columns, const int16_t* values, int32_t count,
                       int32_t highest, int32_t width, int32_t year) {
  if (!size) return out;
  out[0] = '\0';
  // An object that never rises at this hour has no best months at all.
  if (count <= 0 || highest <= 0 || width <= 0) return out;
  const int32_t threshold = (int32_t)std::round(0.65 * highest);
  int starts[kMaxPeriods], ends[kMaxPeriods];
  int periods = 0;
  bool open = false;
  for (int32_t k = 0; k < count; k++) {
    const bool high = values[k] >= threshold;
    if (high && !open) {
      if (periods == kMaxPeriods) periods--;  // the last slot is reused
      starts[periods] = columns[k];
      open = true;
    } else if (!high && open) {
      ends[periods++] = columns[k];
      open = false;
    }
  }
  if (open) ends[periods++] = columns[count - 1];
  if (!periods) {
    std::snprintf(out, size, "Never visible");
    return out;
  }
  size_t used = (size_t)std::snprintf(out, size, "Best: ");
  for (int p = 0; p < periods && used < size; p++) {
    const int first = MonthOfDay(year, DayOfColumn(starts[p], width));
    const int last = MonthOfDay(year, DayOfColumn(ends[p], width));
    int n = std::snprintf(out + used, size - used, "%s%s", p ? "," : "", MonthAbbreviation(first));
    if (n > 0) used += (size_t)n;
    if (last != first && used < size) {
      n = std::snprintf(out + used, size - used, "%s%s", last == first + 1 ? "," : "-", MonthAbbreviation(last));
      if (n > 0) used += (size_t)n;
    }
  }
  return out;
}

double YearBarDarknessThreshold(const ObjectRecord* object) {
  double t = RequiredDarkness(object);
  if (t < 0) t = 0;
  if (t > 1) t = 0.98;
  return t;
}

char* FormatVisibleDays(char* out, size_t size, int32_t month, const uint8_t* visible, int32_t days) {
  if (!size) return out;
  const char* name = MonthAbbreviation(month);
  if (!name) name = "";
  int first[kMaxRuns], last[kMaxRuns];
  int runs = 0;
  for (int d = 1; d <= days && runs < kMaxRuns; d++) {
    if (!visible[d - 1]) continue;
    first[runs] = d;
    while (d < days && visible[d]) d++;
    last[runs++] = d;
  }
  if (!runs) {
    std::snprintf(out, size, "%s: not visible", name);
    return out;
  }
  size_t used = (size_t)std::snprintf(out, size, "%s: ", name);
  for (int r = 0; r < runs && used < size; r++) {
    const char* sep = r ? "," : "";
    int n;
    if (last[r] == first[r])
      n = std::snprintf(out + used, size - used, "%s%d", sep, first[r]);
    else if (last[r] == first[r] + 1)
      n = std::snprintf(out + used, size - used, "%s%d,%d", sep, first[r], last[r]);
    else
      n = std::snprintf(out + used, size - used, "%s%d-%d", sep, first[r], last[r]);
    if (n > 0) used += (size_t)n;
  }
  return out;
}

int32_t FindVisibleDays(const ObserverSite* site, const ObjectRecord* object, int32_t month, int32_t year, double hour,
                        uint8_t* visible) {
  AstroTime t = {};
  t.month = (int16_t)month;
  t.year = (int16_t)year;
  const int32_t days = DaysInMonth(&t);
  const double threshold = YearBarDarknessThreshold(object);
  for (int32_t d = 1; d <= days; d++) {
    SetTimeFromDate(&t, site, month, d, year, hour, kHoursAreLocal);
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt = -kPi / 2, darkness, fraction;
    ComputeSunMoonGeometry(site, t.julianDay, object->apparentRa, object->apparentDec, &sunAlt, &sunSep, &moonAlt,
                           &moonFraction, &moonSep, &objectAlt, nullptr);
    ComputeSkyDarkness(site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, &darkness, &fraction);
    visible[d - 1] = darkness >= threshold && objectAlt > kFiveDegrees;
  }
  return days;
}
