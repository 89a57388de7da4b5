// calendar.cpp: Julian day with the Gregorian switch, leap years, day of year, decimal years,
// weekdays and the month and weekday names.
#include <cmath>

#include "astro/numeric.h"
#include "astro/time_scales.h"

namespace {
const char kWeekdayNames[7][10] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char kMonthNames[12][10] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char kMonthAbbreviations[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

// Meeus's algorithm; dates from 1582 October 15 on are Gregorian.
double CalendarToJulianDay(int32_t month, int32_t day, int32_t year, double hours) {
  bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  if (month < 3) {
    year -= 1;
    month += 12;
  }
  double b = 0.0;
  if (gregorian) {
    int a = year / 100;
    b = 2 - a + std::floor(a / 4.0);
  }
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b - 1525.0 + hours / 24.0 + 0.5;
}

int IsLeapYear(int32_t year) {
  if (year <= 1581) return year % 4 == 0 ? 1 : 0;
  if (year == 1582) return 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

int DayOfYear(int32_t month, int32_t day, int32_t year) {
  int k = IsLeapYear(year) ? 1 : 2;
  return 275 * month / 9 - k * ((month + 9) / 12) + day - 30;
}

int DaysInMonth(const AstroTime* t) {
  int m = t->month;
  if (m < 1 || m > 12) return 0;
  if (m == 2 && IsLeapYear(t->year)) return 29;
  return kDaysPerMonth[m - 1];
}

int DaysInYear(int32_t year) {
  return (int)(CalendarToJulianDay(1, 1, year + 1, 0.0) - CalendarToJulianDay(1, 1, year, 0.0));
}

double DecimalYearOfDate(int32_t month, int32_t day, int32_t year, double hours) {
  double f = (DayOfYear(month, day, year) - 1 + hours / 24.0) / DaysInYear(year);
  return year >= 0 ? year + f : year - f;
}

double DecimalYearToJulianDay(double y) {
  int32_t whole = (int32_t)std::trunc(y);
  return CalendarToJulianDay(1, 1, whole, 0.0) + (y - whole) * DaysInYear(whole);
}

double DecimalYearToCenturies(double y) { return JulianDayToCenturies(DecimalYearToJulianDay(y)); }
double JulianDayToCenturies(double jd) { return (jd - 2451545.0) / 36525.0; }
double CenturiesToJulianDay(double t) { return 36525.0 * t + 2451545.0; }

int WeekdayOfJulianDay(double jd) {
  int w = (int)std::lround(7.0 * FractionalPart((std::floor(jd) + 2.0) / 7.0));
  // Before JD -2 the fractional part turns negative; fold it back into 0..6.
  return (w % 7 + 7) % 7;
}

const char* WeekdayNameOfJulianDay(double jd) { return WeekdayName(WeekdayOfJulianDay(jd)); }

const char* WeekdayName(int32_t weekday) { return weekday >= 0 && weekday <= 6 ? kWeekdayNames[weekday] : nullptr; }

const char* MonthName(int32_t month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : nullptr; }

const char* MonthAbbreviation(int32_t month) {
  return month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1] : nullptr;
}
