// The YearBar's "Best:" months, visible-day runs and darkness thresholds, without a window; the
// altitudes of M13 through a year against PyEphem (bar_reference.inc, made by
// make_bar_reference.py).
#include "ui/year_bar_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/coordinates.h"
#include "ui/night_bar_model.h"

namespace {

#include "bar_reference.inc"

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

ObserverSite AnchorSite() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
  return site;
}

ObjectRecord FixedObject(int source, double ra, double dec, float magnitude, float size) {
  ObjectRecord r;
  InitObjectRecord(&r);
  r.source = (uint8_t)source;
  r.id = 1;
  r.ra2000 = ra;
  r.dec2000 = dec;
  r.pmRa = r.pmDec = 0;
  r.magnitude = magnitude;
  r.displaySize = size;
  r.majorSize = size;
  return r;
}

// Samples of a graph 400 wide from altitudes, as the bar stores them.
struct Samples {
  std::vector<int16_t> columns, values;
  int32_t highest = -32768;
};
Samples FromAltitudes(const std::vector<double>& altitudes, double h0) {
  Samples s;
  for (size_t k = 0; k < altitudes.size(); k++) {
    const int v = (int)std::lround((altitudes[k] - h0) / (kPi / 2 - h0) * 32767);
    s.columns.push_back((int16_t)(4 * k));
    s.values.push_back((int16_t)v);
    if (v > s.highest) s.highest = v;
  }
  return s;
}

std::string Best(const Samples& s, int year = 2023) {
  char text[160];
  return FormatBestMonths(text, sizeof text, s.columns.data(), s.values.data(), (int)s.columns.size(), s.highest, 400,
                          year);
}

}  // namespace

TEST(YearBarModel, BestMonthsFromSamples) {
  // Constant altitude (a star at the pole): one period over the whole year.
  EXPECT_EQ(Best(FromAltitudes(std::vector<double>(100, 35 * kDeg), -0.009891)), "Best: Jan-Dec");
  // High only in one week of May: that month alone.
  std::vector<double> week(100, 5 * kDeg);
  week[34] = 60 * kDeg;  // column 136: day 124, 4 May; the period ends at the next sample, 8 May
  EXPECT_EQ(Best(FromAltitudes(week, -0.009891)), "Best: May");
  // January to March and September; a period into the next month only is written with ",".
  std::vector<double> two(100, 5 * kDeg);
  for (int k = 0; k < 22; k++) two[k] = 50 * kDeg;
  for (int k = 68; k < 72; k++) two[k] = 50 * kDeg;
  EXPECT_EQ(Best(FromAltitudes(two, -0.009891)), "Best: Jan-Mar,Sep");
  std::vector<double> pair(100, 5 * kDeg);
  for (int k = 22; k < 28; k++) pair[k] = 50 * kDeg;  // days 80 .. 100, ending at day 102
  EXPECT_EQ(Best(FromAltitudes(pair, -0.009891)), "Best: Mar,Apr");
  // Below the horizon all year at that hour: no period and an empty line.
  EXPECT_EQ(Best(FromAltitudes(std::vector<double>(100, -20 * kDeg), -0.009891)), "");
}

TEST(YearBarModel, VisibleDayRuns) {
  char text[96];
  uint8_t days[31] = {};
  EXPECT_STREQ(FormatVisibleDays(text, sizeof text, 3, days, 31), "Mar: not visible");
  days[2] = days[3] = days[6] = 1;  // 3, 4 and 7
  EXPECT_STREQ(FormatVisibleDays(text, sizeof text, 3, days, 31), "Mar: 3,4,7");
  for (int d = 9; d <= 31; d++) days[d - 1] = 1;
  EXPECT_STREQ(FormatVisibleDays(text, sizeof text, 3, days, 31), "Mar: 3,4,7,9-31");
  // At most twelve runs; every other day of a month gives the first twelve.
  uint8_t alternate[31] = {};
  for (int d = 1; d <= 31; d += 2) alternate[d - 1] = 1;
  EXPECT_STREQ(FormatVisibleDays(text, sizeof text, 1, alternate, 31), "Jan: 1,3,5,7,9,11,13,15,17,19,21,23");
  // A short buffer is cut, never overrun.
  char shortText[8];
  FormatVisibleDays(shortText, sizeof shortText, 3, days, 31);
  EXPECT_STREQ(shortText, "Mar: 3,");
}

TEST(YearBarModel, DarknessThresholds) {
  // A faint galaxy needs 23/23.67; a star of magnitude 4 about 0.50; neither goes above 0.98.
  const ObjectRecord galaxy = FixedObject(6, 0, 0, 14.0f, 5.0f);
  EXPECT_NEAR(YearBarDarknessThreshold(&galaxy), 23 / 23.67, 1e-6);
  const ObjectRecord star = FixedObject(5, 0, 0, 4.0f, 0.0f);
  EXPECT_NEAR(YearBarDarknessThreshold(&star), 34.0 / 14 - 1.928, 1e-6);
  const ObjectRecord faint = FixedObject(6, 0, 0, 16.0f, 2.0f);
  EXPECT_DOUBLE_EQ(YearBarDarknessThreshold(&faint), 0.98);
  const ObjectRecord unknown = FixedObject(6, 0, 0, 99.9f, 2.0f);
  EXPECT_DOUBLE_EQ(YearBarDarknessThreshold(&unknown), 0.98);
  const ObjectRecord bright = FixedObject(5, 0, 0, -5.0f, 0.0f);
  EXPECT_DOUBLE_EQ(YearBarDarknessThreshold(&bright), 0.0);
}

TEST(YearBarModel, M13ThroughTheYearAgainstPyEphem) {
  const ObserverSite site = AnchorSite();
  const ObjectRecord m13 = FixedObject(11, kM13Ra, kM13Dec, 5.8f, 20.0f);
  std::vector<int16_t> columns(kYearGraphWidth / 2), values(kYearGraphWidth / 2);
  int32_t highest;
  const int n = SampleYearAltitudes(&site, &m13, 2023, 22.0, kYearGraphWidth, columns.data(), values.data(),
                                    (int)columns.size(), &highest);
  const int expected = (int)(sizeof kM13Altitudes / sizeof kM13Altitudes[0]);
  ASSERT_EQ(n, expected);
  std::vector<double> reference;
  const double h0 = NightBarHorizon(&site, 11, 1);
  for (int k = 0; k < n; k++) {
    double alt = kM13Altitudes[k];
    if (alt < 10 * kDeg) alt += RefractionFromTrueAltitude(alt);
    reference.push_back(alt);
    const double ours = h0 + values[k] / 32767.0 * (kPi / 2 - h0);
    EXPECT_NEAR(ours, alt, 0.02 * kDeg) << "column " << columns[k];
  }
  Samples ours;
  ours.columns.assign(columns.begin(), columns.begin() + n);
  ours.values.assign(values.begin(), values.begin() + n);
  ours.highest = highest;
  const std::string best = Best(ours);
  EXPECT_EQ(best, Best(FromAltitudes(reference, h0)));
  EXPECT_EQ(best, "Best: May-Aug") << "M13 stands high at 22:00 in the summer months";
  // A star 2 degrees from the pole stays near the latitude's altitude all year: one period.
  const ObjectRecord polar = FixedObject(5, 2.5, 88 * kDeg, 2.0f, 0.0f);
  SampleYearAltitudes(&site, &polar, 2023, 22.0, kYearGraphWidth, columns.data(), values.data(), (int)columns.size(),
                      &highest);
  char text[64];
  EXPECT_STREQ(FormatBestMonths(text, sizeof text, columns.data(), values.data(), n, highest, kYearGraphWidth, 2023),
               "Best: Jan-Dec");
}
