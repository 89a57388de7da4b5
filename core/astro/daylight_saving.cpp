// daylight_saving.cpp: the daylight-saving shift a site's rule puts in force at an instant.
#include "astro/time_scales.h"

namespace {

int WeekdayOfDate(int month, int day, int year) {
  return WeekdayOfJulianDay(CalendarToJulianDay(month, day, year, 0.0));
}

// Day of the month of the rule's weekday in the given week (0..2 first..third, 3 last).
int RuleDay(int week, int weekday, int month, int year) {
  if (week == kDstWeekLast) {
    AstroTime m{};
    m.month = (int16_t)month;
    m.year = (int16_t)year;
    int n = DaysInMonth(&m);
    int d = weekday - WeekdayOfDate(month, n, year);
    if (d > 0) d -= 7;
    return d + n;
  }
  int d = weekday - WeekdayOfDate(month, 1, year);
  if (d < 0) d += 7;
  return d + 1 + 7 * week;
}

bool RuleIsSound(const DstRule& r) {
  return r.startWeek <= 3 && r.endWeek <= 3 && r.startWeekday <= 6 && r.endWeekday <= 6 && r.startMonth >= 1 &&
         r.startMonth <= 12 && r.endMonth >= 1 && r.endMonth <= 12;
}

}  // namespace

// The transitions are computed straight from the rule in UT; the site record is never written,
// so a site may be shared between threads.
double DaylightSavingOffset(const ObserverSite* site, const AstroTime* t, int32_t given) {
  if (!site || !t) return 0.0;
  const DstRule& r = site->dst;
  if (r.mode == kDstNone || r.shift == 0.0f) return 0.0;
  if (r.mode == kDstAlways) return r.shift;
  if (r.mode != kDstByRule || !RuleIsSound(r)) return 0.0;

  const double zone = site->zoneOffset;
  // Julian days on the UT scale, except that a local reading (given 2) counts the clock as if on
  // standard time throughout.
  double h = given == kDstGivenLocal ? t->localHours - zone : t->utHours;
  double instant = CalendarToJulianDay(t->month, t->day, t->year, h);
  int year = t->year;
  // Start: local standard time.
  double start = CalendarToJulianDay(r.startMonth, RuleDay(r.startWeek, r.startWeekday, r.startMonth, year), year,
                                     r.startHour - zone);
  // End: a daylight-time clock reading (02:00 daylight time is 01:00 standard time). A local
  // reading given as if standard compares with the clock reading as it is.
  double endStandardHour = given == kDstGivenLocal ? r.endHour : r.endHour - r.shift;
  double end =
      CalendarToJulianDay(r.endMonth, RuleDay(r.endWeek, r.endWeekday, r.endMonth, year), year, endStandardHour - zone);
  bool inForce;
  if (start <= end)
    inForce = instant >= start && instant <= end;
  else  // southern hemisphere: from the start to the year's end, and from its beginning to the end
    inForce = instant >= start || instant <= end;
  return inForce ? r.shift : 0.0;
}
