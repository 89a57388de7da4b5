// The chart's background and star colours from the preferences, and the 16-bit coordinate clamp.
#include "chart/chart_style.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ChartStyle, BackgroundAndStarColours) {
  ChartPreferences p;
  // Zeroing every field leaves only the two custom colours and the byte under test able to affect
  // the result.
  std::memset(&p, 0, sizeof p);
  p.customBackground = 0x00123456;
  p.customStar = 0x00654321;
  const struct {
    uint8_t byte;
    // Byte 0 expects a white background with black stars, 1 the reverse, 2 the custom pair, and 3,
    // 7 and 255 expect zero for both.
    uint32_t background, star;
  } cases[] = {
      {0, 0x00FFFFFF, 0},          {1, 0, 0x00FFFFFF}, {2, 0x00123456, 0x00654321},
      {3, 0, 0} /* true colour */, {7, 0, 0},          {255, 0, 0},
  };
  for (const auto& c : cases) {
    p.background = c.byte;
    p.starColour = c.byte;
    EXPECT_EQ(GetChartBackgroundColour(&p), c.background) << (int)c.byte;
    EXPECT_EQ(GetStarColour(&p), c.star) << (int)c.byte;
  }
}

TEST(ChartStyle, ClampToShortRange) {
  const struct {
    // The clamp is symmetric at ±32767: -32768 becomes -32767 and counts as changed, while ±32767
    // itself is left unchanged.
    int32_t x, y, cx, cy, changed;
  } cases[] = {
      {40000, -50000, 32767, -32767, 1}, {100, 100, 100, 100, 0}, {32767, -32767, 32767, -32767, 0},
      {-32768, 5, -32767, 5, 1},         {0, 32768, 0, 32767, 1}, {INT32_MIN, INT32_MAX, -32767, 32767, 1},
  };
  for (const auto& c : cases) {
    int32_t x = c.x, y = c.y;
    EXPECT_EQ(ClampToShortRange(&x, &y), c.changed) << c.x << "," << c.y;
    EXPECT_EQ(x, c.cx);
    EXPECT_EQ(y, c.cy);
  }
}
