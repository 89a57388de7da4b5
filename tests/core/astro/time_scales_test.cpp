// Calendar, instants, daylight saving, Delta T, sidereal time and nutation.
#include "astro/time_scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nutation_fixture.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kArcsec = kPi / 648000.0;
constexpr double kDeg = kPi / 180.0;

class WithNutation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadNutationFixture(dir_)); }
  void TearDown() override { FreeNutationSeries(); }
  kvtest::TempDir dir_;
};

ObserverSite Site(double zone, const char* name = "Test") {
  ObserverSite s;
  InitObserverSite(&s, 75.0 * kDeg, 40.0 * kDeg, 0.0, 6.0, zone, name);
  return s;
}

AstroTime FromJd(const ObserverSite* site, double jd) {
  AstroTime t{};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  return t;
}

}  // namespace

TEST(Calendar, JulianDaysAcrossTheGregorianSwitch) {
  struct Case {
    int m, d, y;
    double h, jd;
  } cases[] = {
      {1, 1, 2000, 12.0, 2451545.0},    {10, 15, 1582, 0.0, 2299160.5}, {10, 4, 1582, 0.0, 2299159.5},
      {1, 1, -4712, 12.0, 0.0},         {11, 10, 1582, 0.0, 2299186.5}, {1, 10, 1583, 0.0, 2299247.5},
      {10, 4, 1957, 19.44, 2436116.31}, {1, 27, 333, 12.0, 1842713.0},  {7, 12, -1000, 12.0, 1356001.0},
      {6, 19, 1987, 12.0, 2446966.0},   {1, 1, 1600, 0.0, 2305447.5},   {4, 10, 837, 7.2, 2026871.8},
      {2, 29, 2024, 0.0, 2460369.5},    {3, 1, 1900, 0.0, 2415079.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_NEAR(CalendarToJulianDay(c.m, c.d, c.y, c.h), c.jd, 1e-6);
    // Round trip (JulianDayToTime adds a millisecond's nudge).
    AstroTime t = FromJd(nullptr, c.jd);
    EXPECT_EQ(+t.year, c.y);
    EXPECT_EQ(+t.month, c.m);
    EXPECT_EQ(+t.day, c.d);
    EXPECT_NEAR(+t.utHours, c.h, 1e-5);
    EXPECT_EQ(+t.localHours, +t.utHours);
  }
  // Days and hours outside their ranges carry over.
  EXPECT_EQ(CalendarToJulianDay(1, 32, 2000, 0.0), CalendarToJulianDay(2, 1, 2000, 0.0));
  EXPECT_EQ(CalendarToJulianDay(1, 1, 2000, 36.0), CalendarToJulianDay(1, 2, 2000, 12.0));
  AstroTime t = FromJd(nullptr, 2299160.4);
  EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 15821004);
  EXPECT_NEAR(+t.localHours, 21.6, 1e-5);
}

TEST(Calendar, WeekdaysDayOfYearLeapYears) {
  EXPECT_EQ(WeekdayOfJulianDay(2451544.5), 6);  // 2000-01-01 Saturday
  EXPECT_EQ(WeekdayOfJulianDay(2434923.5), 3);  // 1954-06-30 Wednesday
  EXPECT_EQ(WeekdayOfJulianDay(2299160.5), 5);  // 1582-10-15 Friday, the day after Thursday 4th
  EXPECT_EQ(WeekdayOfJulianDay(2299159.5), 4);
  EXPECT_EQ(WeekdayOfJulianDay(-3.5), 5);  // before JD 0 the weekday stays in 0..6
  EXPECT_STREQ(WeekdayNameOfJulianDay(2451544.5), "Saturday");
  EXPECT_STREQ(WeekdayName(0), "Sunday");
  EXPECT_EQ(WeekdayName(7), nullptr);
  EXPECT_STREQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(0), nullptr);
  EXPECT_STREQ(MonthAbbreviation(9), "Sep");

  EXPECT_EQ(DayOfYear(11, 14, 1978), 318);
  EXPECT_EQ(DayOfYear(4, 22, 1988), 113);
  struct Leap {
    int y, leap;
  } leaps[] = {{1500, 1}, {1582, 0}, {1600, 1}, {1700, 0}, {-4, 1},
               {1900, 0}, {2000, 1}, {2023, 0}, {2024, 1}, {-1, 0}};
  for (const Leap& l : leaps) EXPECT_EQ(IsLeapYear(l.y), l.leap) << l.y;
  EXPECT_EQ(DaysInYear(1582), 355);
  EXPECT_EQ(DaysInYear(2000), 366);
  EXPECT_EQ(DaysInYear(1900), 365);
  AstroTime feb{};
  feb.month = 2;
  feb.year = 1900;
  EXPECT_EQ(DaysInMonth(&feb), 28);
  feb.year = 2000;
  EXPECT_EQ(DaysInMonth(&feb), 29);

  EXPECT_NEAR(DecimalYearOfDate(7, 2, 2001, 12.0), 2001.5, 1e-9);
  EXPECT_NEAR(DecimalYearOfDate(7, 2, -100, 12.0), -100.5, 0.01);
  EXPECT_LT(DecimalYearOfDate(7, 2, -100, 12.0), -100.0);
  EXPECT_NEAR(DecimalYearToJulianDay(2001.5), CalendarToJulianDay(7, 2, 2001, 12.0), 1e-6);
  EXPECT_NEAR(DecimalYearToCenturies(2000.0), -0.5 / 36525.0, 1e-12);
  EXPECT_EQ(CenturiesToJulianDay(JulianDayToCenturies(2460000.25)), 2460000.25);
}

TEST(Instant, ZoneOffsetAndDateFields) {
  ObserverSite site = Site(-5.0);
  AstroTime t = FromJd(&site, 2451545.0);
  EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20000101);
  EXPECT_NEAR(+t.localHours, 7.0, 1e-5);
  EXPECT_NEAR(+t.utHours, 12.0, 1e-5);

  AstroTime s{};
  EXPECT_EQ(SetTimeFromDate(nullptr, &site, 1, 1, 2000, 0.0, kHoursAreUT), 0);
  ASSERT_EQ(SetTimeFromDate(&s, &site, 1, 1, 2000, 7.0, kHoursAreLocal), 1);
  EXPECT_EQ(+s.julianDay, 2451545.0);
  EXPECT_EQ(+s.utHours, 12.0);
  // Not normalised: 26 h UT stays 26 h, local 21 h.
  ASSERT_EQ(SetTimeFromDate(&s, &site, 1, 1, 2000, 26.0, kHoursAreUT), 1);
  EXPECT_EQ(+s.localHours, 21.0);
  EXPECT_EQ(+s.day, 1);
  ASSERT_EQ(SetTimeFromDate(&s, nullptr, 3, 4, 2010, 5.0, kHoursAreLocal), 1);
  EXPECT_EQ(+s.localHours, 5.0);
  EXPECT_EQ(+s.utHours, 5.0);
}

// Each row: an instant in UT and the local clock reading the site's rule gives.
struct DstCase {
  int m, d, y;
  double ut, wantLocal;
  int wantDay;
  bool ambiguous = false;  // a clock reading of the hour repeated when daylight time ends
};

static void CheckDst(const ObserverSite& site, const DstCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const DstCase& c = cases[i];
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d) + " UT " +
                 std::to_string(c.ut));
    AstroTime t = FromJd(&site, CalendarToJulianDay(c.m, c.d, c.y, c.ut));
    EXPECT_NEAR(+t.localHours, c.wantLocal, 1e-5);
    EXPECT_EQ(+t.day, c.wantDay);
    // UT hours are unchanged by the shift (counted from the local date's 0 h).
    EXPECT_NEAR(CalendarToJulianDay(+t.month, +t.day, +t.year, +t.utHours), CalendarToJulianDay(c.m, c.d, c.y, c.ut),
                5e-7);
    if (c.ambiguous) continue;
    // Setting the same local clock reading back gives the same instant.
    AstroTime back{};
    SetTimeFromDate(&back, &site, t.month, t.day, t.year, t.localHours, kHoursAreLocal);
    EXPECT_NEAR(+back.julianDay, CalendarToJulianDay(c.m, c.d, c.y, c.ut), 5e-7);
  }
}

TEST(DaylightSaving, DefaultRuleStartsAtTwoStandardAndEndsAtTwoDaylight) {
  ObserverSite site = Site(-5.0);
  ASSERT_EQ(+site.dst.mode, kDstNone);
  site.dst.mode = kDstByRule;  // default rule: 2nd Sunday of March .. 1st Sunday of November
  // 2024: starts March 10 at 07:00 UT, ends November 3 at 06:00 UT (02:00 daylight time).
  const DstCase cases[] = {
      {3, 10, 2024, 6.0 + 59.0 / 60, 1.0 + 59.0 / 60, 10},  // a minute before the start
      {3, 10, 2024, 7.0 + 1.0 / 60, 3.0 + 1.0 / 60, 10},    // a minute after: the clock jumps
      {7, 1, 2024, 16.0, 12.0, 1},
      {11, 3, 2024, 5.0 + 59.0 / 60, 1.0 + 59.0 / 60, 3},      // 01:59 daylight time
      {11, 3, 2024, 6.0 + 1.0 / 60, 1.0 + 1.0 / 60, 3, true},  // 01:01 standard time
      {11, 3, 2024, 6.5, 1.5, 3, true},                        // would be 02:30 daylight if ending at 07:00 UT
      {1, 15, 2024, 17.0, 12.0, 15},
      {3, 11, 2024, 3.0, 23.0, 10},  // UT next day, local date the day before
  };
  CheckDst(site, cases, sizeof cases / sizeof cases[0]);
  AstroTime t{};
  SetTimeFromDate(&t, &site, 11, 3, 2024, 6.5, kHoursAreUT);
  EXPECT_EQ(DaylightSavingOffset(&site, &t, kDstGivenUT), 0.0);
  SetTimeFromDate(&t, &site, 11, 3, 2024, 5.5, kHoursAreUT);
  EXPECT_EQ(DaylightSavingOffset(&site, &t, kDstGivenUT), 1.0);
  EXPECT_EQ(+site.dst.mode, kDstByRule);  // the site record is left as it was
}

TEST(DaylightSaving, SouthernRuleWrapsTheYearEnd) {
  // Sydney: +10, daylight time from the first Sunday of October 02:00 standard to the first
  // Sunday of April 03:00 daylight.
  ObserverSite site = Site(10.0);
  ASSERT_EQ(SetDstRule(&site, kDstWeekFirst, 0, 10, 2.0, kDstWeekFirst, 0, 4, 3.0, 1.0, kDstByRule), 1);
  const DstCase cases[] = {
      {1, 15, 2024, 12.0, 23.0, 15},                           // January: daylight time
      {7, 15, 2024, 12.0, 22.0, 15},                           // July: standard time
      {4, 6, 2024, 15.0 + 59.0 / 60, 2.0 + 59.0 / 60, 7},      // April 7 02:59 daylight
      {4, 6, 2024, 16.0 + 1.0 / 60, 2.0 + 1.0 / 60, 7, true},  // April 7 02:01 standard
      {10, 5, 2024, 15.0 + 59.0 / 60, 1.0 + 59.0 / 60, 6},     // October 6 01:59 standard
      {10, 5, 2024, 16.0 + 1.0 / 60, 3.0 + 1.0 / 60, 6},       // October 6 03:01 daylight
      {12, 31, 2024, 12.0, 23.0, 31},
  };
  CheckDst(site, cases, sizeof cases / sizeof cases[0]);
}

TEST(DaylightSaving, ModesAndRejectedRules) {
  ObserverSite site = Site(1.0);
  AstroTime t{};
  SetTimeFromDate(&t, &site, 1, 15, 2024, 12.0, kHoursAreUT);
  EXPECT_EQ(DaylightSavingOffset(&site, &t, kDstGivenUT), 0.0);
  ASSERT_EQ(SetDstRule(&site, 0, 0, 3, 2.0, 0, 0, 11, 2.0, 1.0, kDstAlways), 1);
  EXPECT_EQ(DaylightSavingOffset(&site, &t, kDstGivenUT), 1.0);
  AstroTime j = FromJd(&site, CalendarToJulianDay(1, 15, 2024, 12.0));
  EXPECT_NEAR(+j.localHours, 14.0, 1e-5);
  EXPECT_NEAR(+j.utHours, 12.0, 1e-5);
  // A corrupt stored rule (month 0) counts as no daylight saving rather than reading past tables.
  site.dst.mode = kDstByRule;
  site.dst.startMonth = 0;
  EXPECT_EQ(DaylightSavingOffset(&site, &t, kDstGivenUT), 0.0);
  EXPECT_EQ(DaylightSavingOffset(nullptr, &t, kDstGivenUT), 0.0);
}

TEST(Instant, NightMidnight) {
  ObserverSite site = Site(-5.0);
  site.dst.mode = kDstByRule;
  AstroTime evening{}, morning{}, out{};
  SetTimeFromDate(&evening, &site, 7, 1, 2024, 20.0, kHoursAreLocal);
  SetTimeToNightMidnight(&site, &evening, &out);
  EXPECT_EQ(+out.julianDay, CalendarToJulianDay(7, 2, 2024, 4.0));  // 00:00 daylight time
  EXPECT_EQ(+out.day, 2);
  EXPECT_NEAR(+out.localHours, 0.0, 1e-5);
  EXPECT_GT(+out.deltaT, 0.0);
  SetTimeFromDate(&morning, &site, 7, 2, 2024, 3.0, kHoursAreLocal);
  SetTimeToNightMidnight(&site, &morning, &out);
  EXPECT_EQ(+out.julianDay, CalendarToJulianDay(7, 2, 2024, 4.0));
}

TEST(DeltaT, GivenValueAndBuiltInModel) {
  AstroTime t{};
  SetTimeFromDate(&t, nullptr, 6, 1, 1500, 0.0, kHoursAreUT);
  ComputeDynamicalTime(&t, 64.0);
  EXPECT_EQ(+t.deltaT, 64.0 / 86400.0);
  EXPECT_NEAR(t.centuriesTT - t.centuriesUT, 64.0 / 86400.0 / 36525.0, 1e-15);

  // Observed monthly values (first of the month, 0 h UT) and the early table and polynomials.
  struct Case {
    int m, d, y;
    double seconds, tol;
  } cases[] = {
      {1, 1, 2024, 69.0436, 1e-3},  // observed; the old linear extrapolation gave about 92 s
      {7, 1, 2024, 68.9881, 1e-3}, {6, 1, 1985, 54.5977, 1e-3},
      {1, 1, 1972, 42.2272, 1e-3},                               // the long-standing January figures are kept
      {1, 1, 1999, 63.4674, 1e-3}, {1, 1, 2002, 64.2998, 1e-3},  // observed, where the old quarterly table said 66.2
      {1, 1, 1700, 9.0, 1e-9},                                   // early table
      {1, 1, 1798, 14.0, 1e-9},    {1, 1, 1950, 29.15, 1.0},  // twentieth-century polynomial against the observed value
      {1, 1, 1870, 1.6, 1.5},                                 // nineteenth-century polynomial
  };
  for (const Case& c : cases) {
    SetTimeFromDate(&t, nullptr, c.m, c.d, c.y, 0.0, kHoursAreUT);
    ComputeDynamicalTime(&t, 0.0);
    EXPECT_NEAR(t.deltaT * 86400.0, c.seconds, c.tol) << c.y << "-" << c.m;
  }
  // 2000 January 1 12 h: between the January and February 2000 entries.
  SetTimeFromDate(&t, nullptr, 1, 1, 2000, 12.0, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0);
  EXPECT_NEAR(t.deltaT * 86400.0, 63.829, 0.002);
}

TEST(DeltaT, ContinuesWithoutStepsAfterTheTable) {
  const double last = LastObservedDeltaTYear();
  EXPECT_NEAR(last, DecimalYearOfDate(12, 1, 2026, 0.0), 1e-9);
  EXPECT_NEAR(RecentDeltaT(last - 1e-7), RecentDeltaT(last + 1e-7), 1e-4);
  EXPECT_NEAR(RecentDeltaT(last), 68.7581, 1e-3);
  // No step at 2050 where a fixed 132 s used to take over; rising by the parabola's rate.
  EXPECT_NEAR(RecentDeltaT(2050.0 - 1e-6), RecentDeltaT(2050.0 + 1e-6), 1e-3);
  EXPECT_GT(RecentDeltaT(2030.0), RecentDeltaT(last));
  EXPECT_LT(RecentDeltaT(2030.0), 75.0);
  double slope = RecentDeltaT(2100.0) - RecentDeltaT(2099.0);
  EXPECT_GT(slope, 1.0);
  EXPECT_LT(slope, 3.0);
  // The model through ComputeDynamicalTime is continuous at the table end as well.
  AstroTime a{}, b{};
  a.julianDay = DecimalYearToJulianDay(last) - 0.01;
  b.julianDay = a.julianDay + 0.02;
  JulianDayToTime(nullptr, &a);
  JulianDayToTime(nullptr, &b);
  ComputeDynamicalTime(&a, 0.0);
  ComputeDynamicalTime(&b, 0.0);
  EXPECT_NEAR(a.deltaT * 86400.0, b.deltaT * 86400.0, 1e-3);
}

TEST(DeltaT, EarlyTableAndMeanObliquity) {
  static const uint8_t table[] = {10, 20, 0};
  EXPECT_DOUBLE_EQ(InterpolateDeltaTTable(1621.0, table, 1620), 15.0);
  EXPECT_DOUBLE_EQ(InterpolateDeltaTTable(1622.0, table, 1620), 20.0);
  // ERFA obl80 (IAU 1980): see time_reference.py.
  struct Case {
    double jd, obliquity;
  } cases[] = {
      {2451545.000000, 0.409092804222329},
      {2446895.500000, 0.409121696045803},
      {2470000.300000, 0.408978123808676},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MeanObliquity(JulianDayToCenturies(c.jd)), c.obliquity, 0.01 * kArcsec) << c.jd;
}

TEST(SiderealTime, AgreesWithIau1982Gmst) {
  ObserverSite site = Site(0.0);
  // ERFA gmst82(jd, 0): see time_reference.py.
  struct Case {
    double jd, gmst;
  } cases[] = {
      {2451545.000000, 4.894961212823059}, {2446895.500000, 3.450397163508690}, {2460310.750000, 3.323090171053252},
      {2470000.300000, 3.820151470676890}, {2415020.000000, 4.881528013105587},
  };
  const double tol = 1e-4 / 86400.0 * 2.0 * kPi;  // 0.1 ms of time
  for (const Case& c : cases) {
    AstroTime t{};
    t.julianDay = c.jd;
    JulianDayToTime(&site, &t);
    ComputeDynamicalTime(&t, 0.0);
    ComputeSiderealTime(&site, &t);
    EXPECT_NEAR(+t.gmst, c.gmst, tol) << c.jd;
    // 75 degrees west: local mean sidereal time 5 h behind.
    EXPECT_NEAR(std::remainder(t.lmst - (c.gmst - 75.0 * kDeg), 2.0 * kPi), 0.0, tol);
  }
  AstroTime t{};
  t.centuriesUT = 0.0;
  ComputeSiderealTime(&site, &t);
  EXPECT_NEAR(+t.gmst, 280.46061837 * kDeg, 1e-12);
  ComputeSiderealTime(nullptr, &t);  // no effect, no crash
}

TEST_F(WithNutation, AgreesWithTheFullIau1980Series) {
  // ERFA nut80 (all 106 terms) at TT Julian days: see time_reference.py.
  struct Case {
    double jd, dpsi, deps;
  } cases[] = {
      {2451545.000000, -6.750247617532478e-05, -2.799221238377013e-05},
      {2446895.500000, -1.836389068475452e-05, 4.577836400510259e-05},
      {2460310.750000, -2.602354809636625e-05, 3.913007100097288e-05},
      {2470000.300000, 6.606227489331278e-05, -3.202730526600305e-05},
      {2415020.000000, 8.406380210385371e-05, -1.112714844414116e-05},
  };
  for (const Case& c : cases) {
    AstroTime t{};
    t.centuriesTT = JulianDayToCenturies(c.jd);
    ComputeNutation(&t);
    EXPECT_NEAR(+t.nutLongitude, c.dpsi, 0.01 * kArcsec) << c.jd;
    EXPECT_NEAR(+t.nutObliquity, c.deps, 0.01 * kArcsec) << c.jd;
  }
  // Apparent sidereal time carries the equation of the equinoxes.
  ObserverSite site = Site(0.0);
  AstroTime t{};
  t.julianDay = 2446895.5;
  JulianDayToTime(&site, &t);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  EXPECT_NEAR(t.last - t.lmst, t.nutLongitude * std::cos(+t.obliquity), 1e-12);
  EXPECT_NE(+t.nutLongitude, 0.0);
}

TEST(Nutation, SeriesFileErrorsLeaveItUnloaded) {
  kvtest::TempDir dir;
  std::string folder = dir.path() + "/";
  EXPECT_EQ(LoadNutationSeries(folder.c_str()), 0);  // missing
  kvtest::RecordWriter shortFile;
  shortFile.Fill(1114);
  ASSERT_TRUE(shortFile.WriteFile(dir.File("nutcon.bin")));
  EXPECT_EQ(LoadNutationSeries(folder.c_str()), 0);
  EXPECT_EQ(LoadNutationSeries(nullptr), 0);
  AstroTime t{};
  t.nutLongitude = 1.25;
  t.nutObliquity = -2.5;
  t.centuriesTT = 0.2;
  ComputeNutation(&t);
  EXPECT_EQ(+t.nutLongitude, 1.25);
  EXPECT_EQ(+t.nutObliquity, -2.5);
  // A whole instant never keeps what the record held before: no series, no nutation.
  ComputeDynamicalTime(&t, 0.0);
  EXPECT_EQ(+t.nutLongitude, 0.0);
  EXPECT_EQ(+t.nutObliquity, 0.0);
}
