// time_text.h: clock times and dates as text, the program-wide clock format, and the parsers
// of typed times of day and dates ("10:30pm", "3 UT", "2004 Jan 5 22:30", "JD 2451545").
//
// Formatters write into the caller's buffer, at most kTimeTextSize bytes with the terminator,
// and return it. They add kFormatNudge (angle_text.h) to the hours before splitting them.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"

// Buffer size that holds any formatter's text with its terminator.
constexpr int kTimeTextSize = 32;
// ParseTimeOfDay's "no value".
constexpr double kNoTimeValue = 2147483647.0;

// Clock format values.
constexpr int32_t kClock24Hour = 0;
constexpr int32_t kClock12Hour = 1;  // one-letter suffix 'a' or 'p'

// ---- Clock format ----------------------------------------------------------------------------
// Starts at kClock24Hour; set from the preferences by the user-interface thread and read by
// every thread that formats text.
void SetClockFormat(int32_t format);
int32_t GetClockFormat();

// ---- Clock times (hours of the day) ----------------------------------------------------------
// "%2.2d:%2.2d": minutes truncated, not rounded ("13:59" for 13.999 h). In the 12-hour format
// "%2.2d:%2.2d%c" with 'p' from 12 h on (hours above 12 less 12) and 'a' before (hour 0 shown
// as 12): "01:59p", "12:30a". Any other format value gives the 24-hour form.
// Note: hours outside [0, 24) are first brought into it (24.5 shows as 00:30, -1 as 23:00).
char* FormatClockTime(char* out, double hours);
// As FormatClockTime with rounded seconds, which carry at 59.5: "13:59:56", "01:59:56p".
char* FormatClockTimeSeconds(char* out, double hours);

// ---- Dates (Julian day, UT) ------------------------------------------------------------------
// "%4d %s %2d": the local date of jd at the site (null: UT), month abbreviated ("2004 Jan  5").
// With evening set, a local time before 12 h gives the date of jd - 0.5: the evening that
// begins the night. A jd outside IsCalendarJulianDay (a NaN too) gives an empty text, as does
// FormatCalendarDateTime.
char* FormatCalendarDate(char* out, const ObserverSite* site, double jd, int32_t evening);
// The same date followed by the local clock time of jd itself: "%4d %s %2d %s".
char* FormatCalendarDateTime(char* out, const ObserverSite* site, double jd, int32_t evening);
// The PC's local clock: "%04d %3s %02d %02d%02d" ("2004 Jan 05 2230").
char* FormatTimestampNow(char* out);

// ---- Parsers ---------------------------------------------------------------------------------
// Hours of a typed time of day: one number (ParseSexagesimal) with the words AM/a (a value of
// 12 or more less 12), PM/p (a value below 12 plus 12) and UT (the site's zone offset is added:
// local standard time, without daylight saving). "10:30pm" is 22.5, "12 am" is 0, "3 UT" in
// zone -5 is -2. Words match by their beginning, case ignored; no more than three blank-separated
// pieces are read.
// Returns 0.0 for a null text; kNoTimeValue when there is no number, a second non-zero number,
// an unreadable number, or more than 79 characters. The text is only read.
double ParseTimeOfDay(const char* text, const ObserverSite* site);

// Sets out from a typed date (local time at the site unless "UT" is named):
//   "JD 2451545.25"          a Julian day;
//   "2004 Jan 5 22:30"       year, month (number or name, by its beginning; '*' is January),
//                            day and time, in this order, with AD/BC, AM/PM and UT anywhere;
//   "2004 1 5.75"            a fractional day when no time is given (here 18 h);
//   "2004.5"                 a year alone is a decimal year.
// BC years count astronomically (44 BC is -43). A year and month without a day mean day 1.
// Returns 1; 0 for a null text or record, an empty text, a fifth number, a month outside
// 1..12, an unreadable number, a year beyond +-32000, or more than 79 characters; -1 when
// "JD" has no number after it. out changes only on success.
int32_t ParseDateTime(const char* text, const ObserverSite* site, AstroTime* out);
