// Visibility classes by source and magnitude, the observability score's thresholds and
// weights, and the slot arithmetic of the night axis with the dark window.
#include <gtest/gtest.h>

#include "catalog/sun_moon_times.h"
#include "engine/sky_darkness.h"

// Rows straddle each band edge, and a value equal to a bound takes the lower class: source 2 gives
// 8 at -6.01 but 7 at -6. Sources 10 and 11 use their own edges at 10 and 13. Source 1 gives 4 at
// both -30 and 30, and sources 0, 19, 20 and 255 give -1.
TEST(VisibilityScore, ClassesBySourceAndMagnitude) {
  struct Case {
    uint32_t source;
    double m;
    int32_t visibilityClass;
  } cases[] = {
      {2, -6.01, 8}, {2, -6, 7},   {4, -3.01, 7}, {5, -3, 6},  {7, 1.99, 6},  {12, 2, 5},  {14, 5.99, 5},  {5, 6, 4},
      {5, 9.99, 4},  {5, 10, 3},   {1, -30, 4},   {1, 30, 4},  {10, 9.99, 4}, {11, 10, 3}, {10, 12.99, 3}, {11, 13, 2},
      {15, 99.9, 8}, {3, 9.99, 3}, {6, 10, 2},    {8, 5, 3},   {9, 12, 2},    {13, 0, 3},  {16, 11, 2},    {17, 3, 3},
      {18, 20, 2},   {0, 5, -1},   {19, 5, -1},   {20, 5, -1}, {255, 5, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetVisibilityClass(c.source, c.m), c.visibilityClass) << c.source << " m " << c.m;
}

TEST(VisibilityScore, ThresholdsAndWeights) {
  struct Case {
    double d, a, minA, minD;
    int32_t visibilityClass;
    double score;
    const char* what;
  } cases[] = {
      {0.8, 0.5, 0.5, 0.1, 8, 0.0, "altitude equal to the minimum scores 0"},
      {0.8, 0.5 + 1e-12, 0.5, 0.1, 8, 0.5 + 1e-12, "just above it scores"},
      {0.3, 0.5, 0.1, 0.3, 8, 0.5, "darkness equal to the minimum passes"},
      {0.3 - 1e-12, 0.5, 0.1, 0.3, 8, 0.0, "just below it scores 0"},
      {0.8, 0.4, 0, 0, 0, 0.8, "class 0: darkness alone"},
      {0.8, 0.4, 0, 0, 1, 0.05 * 0.4 + 0.95 * 0.8, "class 1"},
      {0.8, 0.4, 0, 0, 2, 0.1 * 0.4 + 0.9 * 0.8, "class 2"},
      {0.8, 0.4, 0, 0, 3, 0.25 * 0.4 + 0.75 * 0.8, "class 3"},
      {0.8, 0.4, 0, 0, 4, 0.5 * 0.4 + 0.5 * 0.8, "class 4"},
      {0.8, 0.4, 0, 0, 5, 0.75 * 0.4 + 0.25 * 0.8, "class 5"},
      {0.8, 0.4, 0, 0, 6, 0.85 * 0.4 + 0.15 * 0.8, "class 6"},
      {0.8, 0.4, 0, 0, 7, 0.9 * 0.4 + 0.1 * 0.8, "class 7"},
      {0.8, 0.4, 0, 0, 8, 0.4, "class 8: altitude alone"},
      {0.8, 0.4, 0, 0, -1, 0.0, "no class"},
      {0.8, 0.4, 0, 0, 9, 0.0, "unknown class"},
      {1.0, -1.0, 0, 0, 8, 0.0, "below the horizon"},
  };
  // The 1e-15 tolerance is far below the 1e-12 offsets, so the rows just past each threshold
  // really test which side of it the value falls on.
  for (const Case& c : cases)
    EXPECT_NEAR(ComputeObservabilityScore(c.d, c.a, c.minA, c.minD, c.visibilityClass), c.score, 1e-15) << c.what;
}

TEST(NightSlots, SlotOfHourAndRange) {
  // 24/(n - 1) hours a slot; rounding half away from zero, no clamping.
  struct Slot {
    int32_t n;
    double hour;
    int32_t slot;
  } slots[] = {
      {640, 12, 0},  {640, 36, 639}, {640, 24, 320}, {640, 37, 666},
      {25, 12.5, 1}, {25, 12.49, 0}, {25, 11.5, -1}, {25, 35.5, 24},
  };
  // With n = 640 a slot is 24/639 h counted from hour 12. Hour 24 gives 319.5, rounded to 320, and
  // hour 37 gives 665.625, so 666 lies past the strip. With n = 25, hour 11.5 gives -0.5, which
  // rounds to -1.
  for (const Slot& s : slots) EXPECT_EQ(GetNightSlotOfHour(s.hour, s.n), s.slot) << s.n << " " << s.hour;

  // The range divides by 24/n and wraps each hour onto the night axis first.
  struct Range {
    double a, b;
    int32_t first, last;
  } ranges[] = {
      {0, 0, 0, 639},           // both 0: the whole strip
      {18, 6, 160, 480},        // 6 h / (24/640) = 160; 18 h / (24/640) = 480
      {12, 11.99, 0, 639},      // last clamped to n - 1
      {18.01, 5.99, 160, 479},  // truncation
      {6, 18, 480, 160},        // morning before evening: taken as given
  };
  // The axis starts at hour 12, so 18 lands 6 h in and 6 lands 18 h in. Hour 11.99 lands at slot
  // 639.7 and is clamped. Both ends 0 stand for the whole strip.
  for (const Range& r : ranges) {
    int32_t first = -9, last = -9;
    GetNightSlotRange(640, r.a, r.b, &first, &last);
    EXPECT_EQ(first, r.first) << r.a << " " << r.b;
    EXPECT_EQ(last, r.last) << r.a << " " << r.b;
  }
}

// Evening hours come back less 24, so a darkStart of 20 becomes -4. A moonset inside the window
// moves its start, a moonrise inside it moves its end, and a Moon up only in daylight changes
// nothing.
TEST(NightSlots, DarkWindow) {
  struct Case {
    double darkEnd, darkStart, moonRise, moonSet;
    int32_t result;
    double start, end;
    const char* what;
  } cases[] = {
      {4.5, 20.0, 10.0, 2.0, 1, 2.0, 4.5, "moonset after dusk starts the window"},
      {4.5, 20.0, 1.0, 13.0, 1, -4.0, 1.0, "moonrise before dawn ends it"},
      {4.5, 20.0, 10.0, 16.0, 1, -4.0, 4.5, "a Moon of the day leaves it alone"},
      {4.5, 20.0, 14.0, 2.0, 1, 2.0, -10.0, "a Moon risen before dusk: the hours as they stand"},
      {4.5, 20.0, -1.0, -1.0, 0, -1.0, -1.0, "the never-rises marker counts as an hour"},
      {0.0, 0.0, 10.0, 16.0, 0, 0.0, 0.0, "no astronomical night"},
  };
  for (const Case& c : cases) {
    SunMoonTimes t = {};
    t.darkEnd = c.darkEnd;
    t.darkStart = c.darkStart;
    t.moonRise = c.moonRise;
    t.moonSet = c.moonSet;
    // 99 is none of the expected values, so an output the call leaves unwritten shows up as a
    // mismatch.
    double start = 99, end = 99;
    int32_t result = GetDarkWindow(&t, &start, &end);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
  }
}

TEST(NightSlots, StripNeedsAStripAndTwoSlots) {
  ObserverSite site;
  InitObserverSite(&site, 0, 0.8, 0, 6, 0, "site");
  AstroTime night = {};
  uint8_t strip[2] = {7, 7};
  // A null strip or a single slot is refused with 0, and strip[0] keeping its 7 shows that nothing
  // was written.
  EXPECT_EQ(FillNightDarknessStrip(&site, &night, nullptr, 640), 0);
  EXPECT_EQ(FillNightDarknessStrip(&site, &night, strip, 1), 0);
  EXPECT_EQ(strip[0], 7);
}
