// event_calendar_model.cpp: the Events Calendar's window-free side: the grid's rows, the night an
// event belongs to, the one pass that gathers each night's titles, the good-night rule, the Moon's
// phase and the word breaking of the printout.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/body_types.h"
#include "astro/physical_ephemeris.h"
#include "catalog/object_place.h"
#include "engine/event_texts.h"
#include "tools/event_calendar.h"
#include "ui/night_bar_model.h"

// Holds the calendar logic that needs no window, used by both the window and the printout: the
// grid's row count, integer date keys that sort like dates, the night each event is filed under,
// one pass over an event set that builds each day's title text, the good-night test, the Moon's
// phase figures and a tokenizer for the title text.
const char* const kCalendarWeekdays[7] = {"Su", "M", "T", "W", "Th", "F", "Sa"};

CalendarOptions DefaultCalendarOptions() {
  CalendarOptions o = {};
  o.ruleOn = 1;
  o.beforeOn = 1;
  o.afterOn = 0;
  o.darkHours = 1.0;
  o.beforeHour = 1.0;
  o.afterHour = 12.0;
  o.width = -1;
  return o;
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundCalendar(double x) { return static_cast<int>(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)); }

// Returns one more than the number of week rows the callers draw: weekday 5 with 31 days gives 36
// > 35, so 7 rows and six week rows; weekday 0 with 28 days gives 6 rows and five week rows.
int CalendarRows(int weekday, int days) { return weekday + days > 35 ? 7 : 6; }

// Within one month two keys differ by the day difference, which CollectCalendarTitles uses as an
// array index.
int32_t CalendarDateKey(int32_t year, int32_t month, int32_t day) { return year * 10000 + month * 100 + day; }

// Files an event under the evening it starts from: half a day is subtracted before the date is
// taken, so an instant 14 hours into a day keeps that day's key while one 3 hours in gets the
// previous day's.
int32_t CalendarNightKey(const ObserverSite* site, const EventRecord* record) {
  AstroTime t = {};
  t.julianDay = EarliestEventInstant(record) - 0.5;
  JulianDayToTime(site, &t);
  return CalendarDateKey(t.year, t.month, t.day);
}

// All kCalendarMaxDays texts are cleared first, so when the records cannot be opened (return 0)
// every day is empty. Each event appends prefix, at most kEventTextCell - 1 characters from offset
// kEventTextCell of its formatted title, and CR LF.
int CollectCalendarTitles(const EventSetHeader* set, int32_t month, int32_t year, int32_t days, const char* prefix,
                          std::string texts[kCalendarMaxDays]) {
  for (int d = 0; d < kCalendarMaxDays; d++) texts[d].clear();
  FILE* f = OpenEventSetRecords(set);
  if (!f) return 0;
  // The clamp keeps night - first inside texts.
  if (days > kCalendarMaxDays) days = kCalendarMaxDays;
  const int32_t first = CalendarDateKey(year, month, 1), last = CalendarDateKey(year, month, days);
  EventRecord r;
  // The events are in time order: the pass ends at the first night after the month.
  for (int32_t n = 0; (n = ReadNextVisibleEvent(f, set, &r)) > 0;) {
    const int32_t night = CalendarNightKey(&set->site, &r);
    if (night < first) continue;
    if (night > last) break;
    char title[kEventTitleSize];
    if (!FormatEventRecordTitle(set, &r, title)) continue;
    std::string& text = texts[night - first];
    text += prefix;
    text.append(title + kEventTextCell, strnlen(title + kEventTextCell, kEventTextCell - 1));
    text += "\r\n";
  }
  std::fclose(f);
  return 1;
}

int IsGoodCalendarNight(const SunMoonTimes* times, const CalendarOptions* o) {
  double start, end;
  ComputeDarkInterval(times, &start, &end);
  if (!(end - start >= o->darkHours)) return 0;
  if (o->afterOn) {
    const double after = WrapHoursFrom12(o->afterHour);
    if (after > end || !(end - after >= o->darkHours)) return 0;
  }
  if (o->beforeOn) {
    const double before = WrapHoursFrom12(o->beforeHour);
    if (before < start || !(before - start >= o->darkHours)) return 0;
  }
  return 1;
}

// Returns 0 without touching the outputs when the Moon's position cannot be computed.
int ComputeCalendarMoon(const AstroTime* time, const ObserverSite* site, double* phaseAngle, double* brightLimb) {
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, time);
  BodyEphemeris moon = {};
  moon.type = kBodyMoon;
  if (!ComputeBodyPosition(time, earth, &moon)) return 0;
  ComputeApparentTopocentric(site, time, &moon);
  ComputePhysicalEphemeris(time, &moon, earth);
  *phaseAngle = moon.phaseAngle;
  *brightLimb = moon.brightLimbAngle;
  return 1;
}

// Local hour 24.0 of the given day, followed by the same chain SetCalendarMonth uses for hour 0.0.
void CalendarDayTime(const ObserverSite* site, int32_t month, int32_t day, int32_t year, AstroTime* out) {
  *out = AstroTime{};
  SetTimeFromDate(out, site, month, day, year, 24.0, kHoursAreLocal);
  JulianDayToTime(site, out);
  ComputeDynamicalTime(out, 0.0);
  ComputeSiderealTime(site, out);
}

// Gives the token's length and what ended it: kind 0 for a space, 1 for a tab, -1 for CR (a
// following LF is skipped too). At the string's end kind is 0 and the return is null. For "\tAb
// cd\r\n" the calls give length 0 kind 1, then "Ab" kind 0, then "cd" kind -1 returning the empty
// tail, then null.
const char* NextCalendarWord(const char* text, int* kind, int* length) {
  const char* p = text;
  while (*p && *p != ' ' && *p != '\r' && *p != '\t') p++;
  *length = static_cast<int>(p - text);
  switch (*p) {
    case ' ': *kind = 0; return p + 1;
    case '\t': *kind = 1; return p + 1;
    case '\r': *kind = -1; return p[1] == '\n' ? p + 2 : p + 1;
    default: *kind = 0; return nullptr;
  }
}
