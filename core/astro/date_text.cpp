// date_text.cpp: calendar dates of a Julian day at a site, and the PC clock's time stamp.
#include <cstdio>

#include "astro/time_text.h"
#include "platform/platform.h"

namespace {
const char* Abbreviation(int32_t month) {
  const char* name = MonthAbbreviation(month);
  return name != nullptr ? name : "???";
}

// The local date of jd at the site; with evening set, a morning gives the evening before.
// localHours receives the local clock time of jd itself.
AstroTime DateOfNight(const ObserverSite* site, double jd, int32_t evening, double* localHours) {
  AstroTime t{};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  *localHours = t.localHours;
  if (evening != 0 && t.localHours < 12.0) {
    // half a day back lands in the evening that began the night
    AstroTime before{};
    before.julianDay = jd - 0.5;
    JulianDayToTime(site, &before);
    return before;
  }
  return t;
}

// A day no calendar date can be given for (a NaN, or beyond the records' years): empty text.
char* NoDate(char* out) {
  out[0] = 0;
  return out;
}
}  // namespace

char* FormatCalendarDate(char* out, const ObserverSite* site, double jd, int32_t evening) {
  if (!IsCalendarJulianDay(jd)) return NoDate(out);
  double hours;
  AstroTime d = DateOfNight(site, jd, evening, &hours);
  std::snprintf(out, kTimeTextSize, "%4d %.3s %2d", d.year, Abbreviation(d.month), d.day);
  return out;
}

char* FormatCalendarDateTime(char* out, const ObserverSite* site, double jd, int32_t evening) {
  if (!IsCalendarJulianDay(jd)) return NoDate(out);
  double hours;
  AstroTime d = DateOfNight(site, jd, evening, &hours);
  char clock[kTimeTextSize];
  FormatClockTime(clock, hours);
  std::snprintf(out, kTimeTextSize, "%4d %.3s %2d %.7s", d.year, Abbreviation(d.month), d.day, clock);
  return out;
}

char* FormatTimestampNow(char* out) {
  PlatformClock now;
  PlatformGetLocalTime(&now);
  std::snprintf(out, kTimeTextSize, "%04d %.3s %02d %02d%02d", now.year, Abbreviation(now.month), now.day, now.hour,
                now.minute);
  return out;
}
