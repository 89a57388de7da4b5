// time_scales.h: one instant of observation (AstroTime) with UT, TT through Delta T, sidereal
// time, mean obliquity and nutation; the calendar arithmetic behind it; daylight saving by
// rule; the nutation series file.
//
// An instant is completed in a fixed order:
//   1. set it: SetTimeFromDate, or write julianDay and call JulianDayToTime, or SetTimeToNow;
//   2. ComputeDynamicalTime(t, 0);
//   3. ComputeSiderealTime(site, t).
// Stepping through time: add to julianDay, then JulianDayToTime and steps 2 and 3 again.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/observer_site.h"

#pragma pack(push, 1)
// One instant; 118 bytes, stored inside records that other modules write to files.
struct AstroTime {
  int16_t month;      // 1..12
  int16_t day;        // day of the month
  int16_t year;       // astronomical numbering (0 = 1 BC)
  double localHours;  // local civil time (zone and daylight saving applied)
  double utHours;     // UT hours from 0 h of the date in the date fields; may leave 0..24
  double decimalYear;
  double julianDay;     // UT
  double gmst;          // Greenwich mean sidereal time, radians
  uint8_t reserved[8];  // not read or written by the time routines
  double lmst;          // local mean sidereal time, radians
  double last;          // local apparent sidereal time, radians
  double centuriesUT;   // Julian centuries of 36525 days from JD 2451545.0 (UT)
  double deltaT;        // TT - UT, days
  double centuriesTT;   // centuriesUT + deltaT / 36525
  double obliquity;     // mean obliquity of the ecliptic of date, radians
  double nutLongitude;  // nutation in longitude, radians
  double nutObliquity;  // nutation in obliquity, radians
};
#pragma pack(pop)

static_assert(sizeof(AstroTime) == 118, "AstroTime layout");
static_assert(offsetof(AstroTime, day) == 2 && offsetof(AstroTime, year) == 4, "AstroTime layout");
static_assert(offsetof(AstroTime, localHours) == 6 && offsetof(AstroTime, utHours) == 14, "AstroTime layout");
static_assert(offsetof(AstroTime, decimalYear) == 22 && offsetof(AstroTime, julianDay) == 30, "AstroTime layout");
static_assert(offsetof(AstroTime, gmst) == 38 && offsetof(AstroTime, reserved) == 46, "AstroTime layout");
static_assert(offsetof(AstroTime, lmst) == 54 && offsetof(AstroTime, last) == 62, "AstroTime layout");
static_assert(offsetof(AstroTime, centuriesUT) == 70 && offsetof(AstroTime, deltaT) == 78, "AstroTime layout");
static_assert(offsetof(AstroTime, centuriesTT) == 86 && offsetof(AstroTime, obliquity) == 94, "AstroTime layout");
static_assert(offsetof(AstroTime, nutLongitude) == 102 && offsetof(AstroTime, nutObliquity) == 110, "AstroTime layout");

// SetTimeFromDate modes.
constexpr int32_t kHoursAreUT = 1;
constexpr int32_t kHoursAreLocal = 2;
// DaylightSavingOffset: which hours of the record to read.
constexpr int32_t kDstGivenUT = 1;
constexpr int32_t kDstGivenLocal = 2;

// ---- Instant ---------------------------------------------------------------------------------
// Date fields stored as given (not normalised); hours local civil (mode 2) or UT (other modes).
// Fills both clock times, the Julian day and the decimal year. 0 for a null t, else 1.
int SetTimeFromDate(AstroTime* t, const ObserverSite* site, int32_t month, int32_t day, int32_t year, double hours,
                    int32_t mode);
// Julian days whose dates the records can hold (16-bit years, about -32000 to +30800).
constexpr double kFirstCalendarJulianDay = -10000000.0;
constexpr double kLastCalendarJulianDay = 13000000.0;
// True for a Julian day in that range (false for a NaN).
bool IsCalendarJulianDay(double jd);
// From t->julianDay: the local date and clock time at the site, UT hours, decimal year. A day
// outside the calendar range (or a NaN) gives the date 0-0-0 and 0 hours.
void JulianDayToTime(const ObserverSite* site, AstroTime* t);
// Daylight-saving shift in hours in force at the record's instant (given: kDstGivenUT reads the
// date and UT hours, kDstGivenLocal the date and local hours). 0 for null pointers.
double DaylightSavingOffset(const ObserverSite* site, const AstroTime* t, int32_t given);
// Fills centuriesUT .. nutObliquity; deltaTSeconds 0 takes the built-in Delta T model.
void ComputeDynamicalTime(AstroTime* t, double deltaTSeconds);
// Fills gmst, lmst, last; needs centuriesUT, obliquity and nutLongitude.
void ComputeSiderealTime(const ObserverSite* site, AstroTime* t);
// Local midnight inside the night of source's date (the next date's 0 h when source's local
// time is 12 h or later), completed through all three steps.
void SetTimeToNightMidnight(const ObserverSite* site, const AstroTime* source, AstroTime* out);
// Treats t->julianDay as TT: subtracts the stored Delta T and calls JulianDayToTime.
void ConvertDynamicalToUniversal(const ObserverSite* site, AstroTime* t);

// ---- Calendar --------------------------------------------------------------------------------
// Julian day of a date (Gregorian from 1582 October 15, Julian before); days and hours
// outside their ranges carry over.
double CalendarToJulianDay(int32_t month, int32_t day, int32_t year, double hours);
int IsLeapYear(int32_t year);
int DayOfYear(int32_t month, int32_t day, int32_t year);
// Days in t's month (month and year read).
int DaysInMonth(const AstroTime* t);
int DaysInYear(int32_t year);
double DecimalYearOfDate(int32_t month, int32_t day, int32_t year, double hours);
double DecimalYearToJulianDay(double y);
double DecimalYearToCenturies(double y);
double JulianDayToCenturies(double jd);
double CenturiesToJulianDay(double t);
// 0 Sunday .. 6 Saturday, for a Julian day from 0 h up to noon of the date.
int WeekdayOfJulianDay(double jd);
const char* WeekdayNameOfJulianDay(double jd);
// Names; null outside 0..6 and 1..12.
const char* WeekdayName(int32_t weekday);
const char* MonthName(int32_t month);
const char* MonthAbbreviation(int32_t month);

// ---- Delta T ---------------------------------------------------------------------------------
// Linear interpolation in a table of whole seconds at two-year steps from firstYear.
double InterpolateDeltaTTable(double y, const uint8_t* table, int32_t firstYear);
// Delta T in seconds from 1972 on: the observed monthly table, and past its end the long-term
// parabola shifted to meet the table's last value.
double RecentDeltaT(double y);
// Decimal year of the last month in the observed table.
double LastObservedDeltaTYear();
// Mean obliquity of the ecliptic, radians, for T Julian centuries of TT.
double MeanObliquity(double t);

// ---- Nutation --------------------------------------------------------------------------------
// nutcon.bin: 62 rows of 9 little-endian i16 (multiples of M', M, F, D, Omega; S0 and C0 in
// 0.0001", S1 and C1 in 0.00001" per century).
constexpr int kNutationRows = 62;
constexpr int kNutationColumns = 9;
// Nutation in longitude and obliquity from t->centuriesTT; untouched while no series is loaded.
void ComputeNutation(AstroTime* t);
// Reads folder + "nutcon.bin" (folder ends in a path separator); 1 when all 558 values were
// read, else 0 (the series stays unloaded).
int LoadNutationSeries(const char* folder);
void FreeNutationSeries();
