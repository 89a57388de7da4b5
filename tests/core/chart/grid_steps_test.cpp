// Grid spacing by range and density, and the grid label texts.
#include "chart/grid_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
// Angles are in radians throughout; these constants turn degrees, arcminutes, arcseconds and hours
// of right ascension into radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr double kArcmin = kDeg / 60.0, kArcsec = kDeg / 3600.0;
// One hour of right ascension is 15 degrees, so kMinute is a quarter degree of arc.
constexpr double kHour = 15.0 * kDeg, kMinute = kHour / 60.0;
}  // namespace

// A nonzero hours field asks for a step in hours of right ascension; a zero or negative range
// still yields a step, as the cases with 0 and -1 show.
TEST(GridSteps, StepByRangeAndDensity) {
  const struct {
    double range;
    int density;
    int hours;
    double step;
  } cases[] = {
      {1 * kDeg, kGridCoarse, 0, 30 * kArcmin},  // arcminute units, e = 60
      {1 * kDeg, kGridFine, 0, 5 * kArcmin},
      {90 * kDeg, kGridFine, 0, 5 * kDeg},  // 30 degrees x 1/6
      {90 * kDeg, kGridCoarse, 0, 30 * kDeg},
      {30 * kDeg, kGridMedium, 0, 5 * kDeg},  // e = 30: 10 degrees x 1/2
      {0, kGridFine, 0, 30 * kDeg},
      {-1, kGridCoarse, 1, 30 * kDeg},
      {10 * kDeg, kGridReference, 0, 90 * kDeg},
      {90 * kDeg, kGridCoarse, 1, 2 * kHour},    // e = 6 hours
      {360 * kDeg, kGridCoarse, 1, 3 * kHour},   // e = 24
      {2 * kDeg, kGridCoarse, 0, 30 * kArcmin},  // not above 2 degrees: arcminutes, e = 120
      {5 * kArcmin, kGridCoarse, 0, 2 * kArcmin},
      {3 * kArcmin, kGridCoarse, 0, 1 * kArcmin},
      {1.5 * kArcmin, kGridCoarse, 0, 0.5 * kArcmin},  // not above 2': arcseconds, e = 90 -> 30"
      {0.5 * kArcsec, kGridCoarse, 0, 0.1 * kArcsec},
      {2 * kMinute, kGridCoarse, 1, 1 * kMinute},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(GridStep(c.range, c.density, c.hours), c.step, 1e-12) << c.range / kDeg << " " << c.density;
}

TEST(GridSteps, LabelTexts) {
  char out[32];
  EXPECT_STREQ(FormatGridHours(out, 23 * kHour, kHour), "23h");
  EXPECT_STREQ(FormatGridHours(out, 24 * kHour - 1e-9, kHour), "00h") << "0h, not 24h";
  // Minus one hour comes out as 23h, so negative angles are wrapped into the day before
  // formatting.
  EXPECT_STREQ(FormatGridHours(out, -kHour, 2 * kHour), "23h");
  EXPECT_STREQ(FormatGridHours(out, 0, kHour), "00h");
  // Steps under an hour add minutes to the label, and such labels begin with a space.
  EXPECT_STREQ(FormatGridHours(out, 12.5 * kHour, 10 * kMinute), " 12h30m");
  // 10 * kMinute / 60 is ten seconds of time: 0.51h is 30.6 minutes, that is 30m36s.
  EXPECT_STREQ(FormatGridHours(out, 12.51 * kHour, 10 * kMinute / 60), " 12h30m36s");
  // A step of a tenth of a second of time adds one decimal: 36.0s.
  EXPECT_STREQ(FormatGridHours(out, 12.51 * kHour, kMinute / 600), " 12h30m36.0s");

  EXPECT_STREQ(FormatGridDegrees(out, 30 * kDeg, 10 * kDeg), "+30\xB0");
  EXPECT_STREQ(FormatGridDegrees(out, -5 * kDeg, 5 * kDeg), "-5\xB0");
  EXPECT_STREQ(FormatGridDegrees(out, 0, kDeg), "+0\xB0");
  EXPECT_STREQ(FormatGridDegrees(out, 0.5 * kDeg, 30 * kArcmin),
               "+00\xB0"
               "30'");
  // 30.6' is 30'36"; with a ten-arcsecond step only the minutes and seconds are written.
  EXPECT_STREQ(FormatGridDegrees(out, (12 + 30.6 / 60) * kDeg, 10 * kArcsec), "30'36\"") << "the part after the degree";
}
