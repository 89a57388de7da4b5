// Clock times, azimuths, dates and the parsers of typed times and dates.
#include "astro/time_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "astro/angle_text.h"
#include "platform/platform.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

ObserverSite Site(double zone) {
  ObserverSite s;
  InitObserverSite(&s, 75.0 * kDeg, 40.0 * kDeg, 0.0, 6.0, zone, "Test");
  return s;
}

// Restores the program-wide display settings after each test.
class DisplaySettings : public ::testing::Test {
 protected:
  // Clock format and azimuth origin are program-wide settings that these tests change, so each
  // test puts them back; otherwise a later test would inherit a 12-hour clock or north-based
  // azimuths.
  void TearDown() override {
    SetClockFormat(kClock24Hour);
    SetAzimuthFromNorth(0);
  }
};

// Each formatter writes into the given buffer and returns it, so one table can mix FormatClockTime
// and FormatClockTimeSeconds and compare their results directly.
typedef char* (*Formatter)(char*, double);

}  // namespace

// GetClockFormat echoes even unknown values such as 7 and -1, which print in 24-hour form. Worked
// case: 13.999 h is 13 h 59.94 min, printed 13:59 because minutes are truncated; the seconds form
// gives 59.94 min = 59 min 56.4 s, printed 13:59:56. Hours of 24.5 and -1.0 wrap into 0..24.
TEST_F(DisplaySettings, ClockTimes) {
  struct Case {
    Formatter f;
    int32_t format;
    double hours;
    const char* want;
  } cases[] = {
      {FormatClockTime, kClock24Hour, 13.999, "13:59"},  // minutes truncated
      {FormatClockTime, kClock12Hour, 13.999, "01:59p"},
      {FormatClockTime, kClock12Hour, 0.5, "12:30a"},
      {FormatClockTime, kClock12Hour, 12.25, "12:15p"},
      {FormatClockTime, kClock12Hour, 11.9999, "11:59a"},
      {FormatClockTime, kClock24Hour, 23.9999999, "00:00"},  // the nudge reaches 24 h
      {FormatClockTime, kClock24Hour, 24.5, "00:30"},
      {FormatClockTime, kClock24Hour, -1.0, "23:00"},
      {FormatClockTime, 7, 13.999, "13:59"},  // unknown format: 24-hour form
      {FormatClockTime, -1, 0.5, "00:30"},
      {FormatClockTime, kClock24Hour, NAN, "00:00"},
      {FormatClockTimeSeconds, kClock24Hour, 13.999, "13:59:56"},
      {FormatClockTimeSeconds, kClock24Hour, 23.99993, "00:00:00"},  // carries wrap
      {FormatClockTimeSeconds, kClock24Hour, 10.0 + 59.5 / 3600, "10:01:00"},
      {FormatClockTimeSeconds, kClock12Hour, 0.25, "12:15:00a"},
      {FormatClockTimeSeconds, kClock12Hour, 13.999, "01:59:56p"},
      {FormatClockTimeSeconds, 3, 13.999, "13:59:56"},
  };
  for (const Case& c : cases) {
    SetClockFormat(c.format);
    EXPECT_EQ(GetClockFormat(), c.format);
    char out[kTimeTextSize];
    // Filling the buffer with 'x' first means a missing terminator would show up as trailing x's
    // in the string comparison.
    std::memset(out, 'x', sizeof out);
    EXPECT_STREQ(c.f(out, c.hours), c.want) << c.hours << " in format " << c.format;
  }
}

// With the north origin set, 180 is added and the result wrapped: 10.5 becomes 190.5 (+190°30'),
// 200 becomes 20, and 359.99999 becomes 539.99999, which rounds to 540 and wraps to 180. Each
// literal is split after \xB0 because a hex escape would otherwise swallow the digits that follow.
TEST_F(DisplaySettings, Azimuths) {
  struct Case {
    Formatter f;
    int32_t north;
    double azimuth;
    const char* want;
  } cases[] = {
      {FormatAzimuthDegMin, 0, 10.5,
       "+010\xB0"
       "30'"},
      {FormatAzimuthDegMin, 1, 10.5,
       "+190\xB0"
       "30'"},
      {FormatAzimuthDegMin, 1, 200.0,
       "+020\xB0"
       "00'"},
      {FormatAzimuthDegMinSec, 1, 359.99999,
       "+180\xB0"
       "00'00\""},
      {FormatAzimuthDegMinSec, 0, 123.51,
       "+123\xB0"
       "30'36\""},
      {FormatAzimuthDegrees, 0, 45.4, "045\xB0"},
      {FormatAzimuthDegrees, 1, 45.6, "226\xB0"},
  };
  for (const Case& c : cases) {
    SetAzimuthFromNorth(c.north);
    EXPECT_EQ(IsAzimuthFromNorth(), c.north);
    char out[kAngleTextSize];
    EXPECT_STREQ(c.f(out, c.azimuth), c.want) << c.azimuth;
  }
}

// The evening flag labels an instant with the date of the night it belongs to. JD 2451545.0 is 12
// h UT, so 07:00 local at zone -5: a morning, dated Dec 31 with the flag, while the clock still
// reads 07:00. JD 2451545.5 is 0 h UT on Jan 2, so 19:00 on Jan 1: an evening, and the date is
// unchanged.
TEST_F(DisplaySettings, CalendarDates) {
  ObserverSite east5 = Site(-5.0);  // local = UT - 5 h, no daylight saving
  struct Case {
    const ObserverSite* site;
    double jd;
    int32_t evening;
    const char* date;
    const char* dateTime;
  } cases[] = {
      {&east5, 2451545.0, 0, "2000 Jan  1", "2000 Jan  1 07:00"},
      // The morning belongs to the night that began the evening before.
      {&east5, 2451545.0, 1, "1999 Dec 31", "1999 Dec 31 07:00"},
      {&east5, 2451545.5, 1, "2000 Jan  1", "2000 Jan  1 19:00"},
      {nullptr, 2451545.0, 0, "2000 Jan  1", "2000 Jan  1 12:00"},
      {nullptr, 2299160.5, 0, "1582 Oct 15", "1582 Oct 15 00:00"},
  };
  for (const Case& c : cases) {
    char out[kTimeTextSize];
    EXPECT_STREQ(FormatCalendarDate(out, c.site, c.jd, c.evening), c.date) << c.jd;
    EXPECT_STREQ(FormatCalendarDateTime(out, c.site, c.jd, c.evening), c.dateTime) << c.jd;
  }
  SetClockFormat(kClock12Hour);
  char out[kTimeTextSize];
  // In 12-hour format, 19:00 local prints as 07:00p.
  EXPECT_STREQ(FormatCalendarDateTime(out, &east5, 2451545.5, 0), "2000 Jan  1 07:00p");
}

// Reading the local clock before formatting gives the expected year and month; the 16-character
// stamp starts with the four-digit year and a blank, followed by the month's three-letter
// abbreviation.
TEST(TimeText, TimestampNow) {
  PlatformClock before;
  PlatformGetLocalTime(&before);
  char out[kTimeTextSize];
  std::string got = FormatTimestampNow(out);
  ASSERT_EQ(got.size(), 16u) << got;
  char year[8];
  std::snprintf(year, sizeof year, "%04d ", before.year);
  EXPECT_EQ(got.substr(0, 5), year);
  EXPECT_EQ(got.substr(5, 3), std::string(MonthName(before.month)).substr(0, 3));
}

// With a site, a UT reading is converted to local time without wrapping into 0..24, so 3 UT at
// zone -5 gives -2 and 11 p UT (23 UT) gives 18. A leading zero number is accepted ("0 12:30"),
// but a second non-zero number is refused. Every refusal returns kNoTimeValue.
TEST(TimeText, ParseTimeOfDay) {
  ObserverSite east5 = Site(-5.0);
  struct Case {
    const char* text;
    const ObserverSite* site;
    double want;
  } cases[] = {
      {"10:30pm", nullptr, 22.5},       {"12 am", nullptr, 0.0},           {"3 UT", &east5, -2.0},
      {"3 UT", nullptr, 3.0},           {"10:30", nullptr, 10.5},          {"10:30 PM", nullptr, 22.5},
      {"12:00 pm", nullptr, 12.0},      {"10:30a", nullptr, 10.5},         {"12:30a", nullptr, 0.5},
      {"0 12:30", nullptr, 12.5},       {"  7  ", nullptr, 7.0},           {"11 p UT", &east5, 18.0},
      {"12 30", nullptr, kNoTimeValue},  // a second non-zero number
      {"pm", nullptr, kNoTimeValue},    {"", nullptr, kNoTimeValue},       {"abc", nullptr, kNoTimeValue},
      {"1x:y", nullptr, kNoTimeValue},  {"12::30", nullptr, kNoTimeValue}, {"10:30PM", nullptr, 22.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTimeOfDay(c.text, c.site), c.want) << '"' << c.text << '"';
  }
  // A null text yields 0.0, not kNoTimeValue.
  EXPECT_EQ(ParseTimeOfDay(nullptr, nullptr), 0.0);
}

TEST(TimeText, ParseTimeOfDayLeavesTheCallersTextAlone) {
  // Exactly sized: the suffix blank goes into a private copy, not past this buffer.
  char text[] = "10:30pm";
  EXPECT_EQ(ParseTimeOfDay(text, nullptr), 22.5);
  EXPECT_STREQ(text, "10:30pm");

  // Input is limited by length: 79 characters (76 blanks plus "1pm") still parse, while 80
  // characters are refused.
  std::string longest = std::string(76, ' ') + "1pm";
  std::string tooLong = " " + longest;
  EXPECT_EQ(ParseTimeOfDay(longest.c_str(), nullptr), 13.0);
  EXPECT_EQ(ParseTimeOfDay(tooLong.c_str(), nullptr), kNoTimeValue);
  // A run of 100000 digits is refused rather than read as a huge hour.
  std::string digits(100000, '1');
  EXPECT_EQ(ParseTimeOfDay(digits.c_str(), nullptr), kNoTimeValue);
}

// Local readings become UT through the zone. 2004 Jan 5 22:30 at -5 is 03:30 UT on Jan 6, giving
// 2453010.5 + 3.5/24. A fractional day of 5.75 means 18 h local, which is 23 h UT on Jan 5. 44 BC
// is stored as year -43. 2004.5 lands 183 days after Jan 1, on July 2. With JD the Julian day is
// taken as given, and local hours are derived from it (2451545.25 is 18 h UT, so 13 h at -5).
TEST(TimeText, ParseDateTime) {
  // Julian days of the Gregorian dates from ERFA's cal2jd, plus the hours / 24; the Julian
  // calendar's 44 BC March 15 from the Julian-calendar day count.
  ObserverSite east5 = Site(-5.0);
  struct Case {
    const char* text;
    const ObserverSite* site;
    int32_t result;
    double jd;
    int month, day, year;
    double localHours;
  } cases[] = {
      {"2004 Jan 5 22:30", &east5, 1, 2453010.5 + 3.5 / 24, 1, 5, 2004, 22.5},
      {"2004 1 5.75", &east5, 1, 2453010.5 - 1.0 / 24, 1, 5, 2004, 18.0},
      {"2004 1 5 10:30 AM", nullptr, 1, 2453009.5 + 10.5 / 24, 1, 5, 2004, 10.5},
      {"2004 1 5 10:30 PM", nullptr, 1, 2453009.5 + 22.5 / 24, 1, 5, 2004, 22.5},
      {"2004 1 5 10:30pm", nullptr, 1, 2453009.5 + 22.5 / 24, 1, 5, 2004, 22.5},
      {"2004 January 5 3 UT", &east5, 1, 2453009.5 + 3.0 / 24, 1, 5, 2004, -2.0},
      {"44 BC 3 15", nullptr, 1, 1705425.5, 3, 15, -43, 0.0},
      {"bc 44 mar 15", nullptr, 1, 1705425.5, 3, 15, -43, 0.0},
      {"2004 * 5", nullptr, 1, 2453009.5, 1, 5, 2004, 0.0},
      {"2004 Jan", nullptr, 1, 2453005.5, 1, 1, 2004, 0.0},  // no day: the first
      {"  2004   Dec   31  ", nullptr, 1, 2453370.5, 12, 31, 2004, 0.0},
      {"2004.5", nullptr, 1, 2453005.5 + 183.0, 7, 2, 2004, 0.0},
      {"JD 2451545", nullptr, 1, 2451545.0, 1, 1, 2000, 12.0},
      {"jd 2451545.25", &east5, 1, 2451545.25, 1, 1, 2000, 13.0},
  };
  for (const Case& c : cases) {
    AstroTime t{};
    ASSERT_EQ(ParseDateTime(c.text, c.site, &t), c.result) << '"' << c.text << '"';
    EXPECT_NEAR(t.julianDay, c.jd, 1e-8) << '"' << c.text << '"';
    EXPECT_EQ(t.month, c.month) << '"' << c.text << '"';
    EXPECT_EQ(t.day, c.day) << '"' << c.text << '"';
    EXPECT_EQ(t.year, c.year) << '"' << c.text << '"';
    EXPECT_NEAR(t.localHours, c.localHours, 1e-5) << '"' << c.text << '"';
  }
}

// Filling the record with 0x5A bytes and comparing it byte for byte shows that a refusal writes
// nothing. A bare "JD" returns -1, which is distinct from the 0 of the other refusals.
TEST(TimeText, ParseDateTimeRefusals) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {
      {"2004 13 1", 0}, {"2004 0 1", 0}, {"2004 1 5 6 7", 0},  {"JD", -1},          {"JD abc", 0},
      {"", 0},          {"   ", 0},      {"AD PM", 0},         {"2004 x 1", 0},     {"99999 1 1", 0},
      {"1e9", 0},       {"JD 1e40", 0},  {"2004 1 1 1e30", 0}, {"2004 1 99999", 0},
  };
  for (const Case& c : cases) {
    AstroTime t;
    std::memset(&t, 0x5A, sizeof t);
    AstroTime before = t;
    EXPECT_EQ(ParseDateTime(c.text, nullptr, &t), c.want) << '"' << c.text << '"';
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0) << '"' << c.text << '"';
  }
  AstroTime t{};
  EXPECT_EQ(ParseDateTime(nullptr, nullptr, &t), 0);
  EXPECT_EQ(ParseDateTime("2004 1 1", nullptr, nullptr), 0);
  // This text is 88 characters long, beyond what the parser accepts.
  std::string tooLong = "2004 1 1" + std::string(80, ' ');
  EXPECT_EQ(ParseDateTime(tooLong.c_str(), nullptr, &t), 0);
}

// Seconds text rounds to the nearest second, so reading it back lands within half a second; the
// difference is also taken across 24 h because 23.99993 prints as 00:00:00.
TEST_F(DisplaySettings, FormattedTimesAndDatesReadBack) {
  ObserverSite east5 = Site(-5.0);
  for (int32_t format : {kClock24Hour, kClock12Hour}) {
    SetClockFormat(format);
    // Clock times: within the half second the seconds form rounds to.
    for (int i = 0; i < 2000; ++i) {
      double hours = std::fmod(i * 0.0123456789, 24.0);
      char out[kTimeTextSize];
      double back = ParseTimeOfDay(FormatClockTimeSeconds(out, hours), nullptr);
      double diff = std::fabs(back - hours);
      EXPECT_LT(std::fmin(diff, 24.0 - diff), 0.5 / 3600 + 1e-9) << out;
    }
    // Date and clock time: within the minute that the clock text truncates.
    for (int i = 0; i < 500; ++i) {
      // Steps of 137.03125 days plus a growing fraction spread 500 instants over about 188 years
      // and many times of day. The clock text truncates to the minute, so the parsed day is at
      // most 1/1440 earlier and never later beyond 1e-6 of rounding.
      double jd = 2400000.5 + i * 137.03125 + i * 0.0001234;
      char out[kTimeTextSize];
      FormatCalendarDateTime(out, &east5, jd, 0);
      AstroTime t{};
      ASSERT_EQ(ParseDateTime(out, &east5, &t), 1) << out;
      EXPECT_GE(jd - t.julianDay, -1e-6) << out;
      EXPECT_LT(jd - t.julianDay, 1.0 / 1440) << out;
    }
  }
}
