// The NightBar's night axis, labels, dark interval and tooltip text, without a window.
#include "ui/night_bar_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "astro/time_text.h"

TEST(NightBarModel, AxisAndMessageValues) {
  // An hour before noon lies on the morning side: 11.5 counts as 35.5.
  EXPECT_EQ(NightBarColumnOfHour(11.5, 481), NightBarColumnOfHour(35.5, 481));
  EXPECT_EQ(NightBarColumnOfHour(11.5, 481), 470);
  EXPECT_EQ(NightBarColumnOfHour(12.0, 481), 0);
  EXPECT_EQ(NightBarColumnOfHour(36.0, 481), 480);
  // A marker at 02:30 reports 26.5 h x 10000, on bars of any width.
  for (int width : {481, 600, 97}) {
    const int column = NightBarColumnOfHour(2.5, width);
    if (width == 481) EXPECT_EQ(NightBarMarkerHour(column, width), 265000);
    EXPECT_NEAR(NightBarMarkerHour(column, width) / 10000.0, 26.5, 24.0 / (width - 1));
  }
  EXPECT_EQ(NightBarMarkerHour(0, 481), 120000);
  EXPECT_EQ(NightBarMarkerHour(480, 481), 360000);
  // A right click: hour x 100 by integer arithmetic.
  EXPECT_EQ(NightBarClickHour(0, 481), 1200);
  EXPECT_EQ(NightBarClickHour(170, 481), 170 * 2400 / 480 + 1200);
  EXPECT_EQ(NightBarClickHour(480, 481), 3600);
}

TEST(NightBarModel, HourLabels) {
  char label[16];
  struct Case {
    int t, pixels, clock12;
    const char* text;
  } cases[] = {
      {12, 24, 0, " Midnight"}, {12, 23, 0, " 0"},  {12, 24, 1, " Midnight"}, {0, 30, 0, "12"},
      {0, 30, 1, "12p"},        {1, 30, 0, "13"},   {1, 30, 1, " 1p"},        {13, 30, 0, " 1"},
      {13, 30, 1, " 1a"},       {23, 30, 1, "11a"}, {24, 30, 0, "12"},        {24, 30, 1, "12p"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatNightBarHourLabel(label, c.t, c.pixels, c.clock12), c.text) << c.t;
}

TEST(NightBarModel, DarkInterval) {
  // Astronomical night 20:00 - 04:00; the cases move one of its ends to the Moon.
  struct Case {
    double moonRise, moonTransit, moonSet, start, end;
    bool none;
  } cases[] = {
      {14.0, 19.0, 23.0, 23.0, 28.0, false},  // moonset in the night: dark after it
      {1.0, 7.0, 13.0, 20.0, 25.0, false},    // moonrise in the night: dark before it
      {10.0, 16.0, 19.0, 20.0, 28.0, false},  // the Moon set before the night
      {0.0, 23.0, 0.0, 20.0, 19.0, true},     // the Moon never sets
      {17.0, 23.5, 5.5, 20.0, 19.0, true},    // up all night: risen before the evening, set after dawn
  };
  for (const Case& c : cases) {
    SunMoonTimes t = {6.0, 12.0, 18.0, 4.0, 20.0, c.moonRise, c.moonTransit, c.moonSet};
    double start, end;
    ComputeDarkInterval(&t, &start, &end);
    if (c.none) {
      EXPECT_LT(end, start) << c.moonRise;
    } else {
      EXPECT_DOUBLE_EQ(start, c.start) << c.moonRise;
      EXPECT_DOUBLE_EQ(end, c.end) << c.moonRise;
    }
  }
}

TEST(NightBarModel, TooltipText) {
  SetClockFormat(0);
  char text[80];
  SunMoonTimes dark = {6.0, 12.0, 18.0, 4.5, 20.25, 10.0, 16.0, 19.0};
  EXPECT_STREQ(FormatNightBarTooltip(text, sizeof text, &dark, 3.1416, 0),
               "Completely dark from 20:15 to 04:30. Full moon.");
  EXPECT_STREQ(FormatNightBarTooltip(text, sizeof text, &dark, 0.0, 1), "Completely dark from 20:15 to 04:30. ");
  // A summer night without astronomical darkness.
  SunMoonTimes bright = {3.5, 12.0, 21.5, 0.0, 0.0, 10.0, 16.0, 19.0};
  EXPECT_STREQ(FormatNightBarTooltip(text, sizeof text, &bright, 4.0, 0),
               "Never completely dark. Waning Gibbous moon.");
  EXPECT_STREQ(FormatNightBarTooltip(text, sizeof text, &bright, 6.2, 0), "Never completely dark. New moon.");
  // At most 79 characters reach the tooltip's buffer.
  char small[12];
  FormatNightBarTooltip(small, sizeof small, &bright, 4.0, 0);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
}
