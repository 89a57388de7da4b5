// RGB and HSV conversions, against Python's colorsys for the coloured cases:
//   /usr/bin/python3 -c "import colorsys; print(colorsys.rgb_to_hsv(r/255, g/255, b/255))"
// (hue there is a fraction of a turn: times 360 here).
#include "chart/colour_hsv.h"

#include <gtest/gtest.h>

TEST(ColourHsv, RgbToHsv) {
  struct Case {
    uint32_t colour;
    double h, s, v;
  } cases[] = {
      {0x000000, -1.0, 0, 0},
      {0x808080, -1.0, 0, 128 / 255.0},
      {0x0000FF, 0, 1, 1},    // pure red (red is the low byte)
      {0xFF0000, 240, 1, 1},  // pure blue
      {0x00FF00, 120, 1, 1},
      {0x2040C0, 11.999999999999996, 0.8333333333333334, 0.7529411764705882},
      {0x10E0A0, 78.46153846153845, 0.9285714285714286, 0.8784313725490196},
  };
  for (const Case& c : cases) {
    double h, s, v;
    RgbToHsv(c.colour, &h, &s, &v);
    EXPECT_NEAR(h, c.h, 1e-9) << std::hex << c.colour;
    EXPECT_NEAR(s, c.s, 1e-12) << std::hex << c.colour;
    EXPECT_NEAR(v, c.v, 1e-12) << std::hex << c.colour;
  }
}

TEST(ColourHsv, HsvToRgb) {
  uint32_t a, b;
  HsvToRgb(360, 1, 1, &a);
  HsvToRgb(0, 1, 1, &b);
  EXPECT_EQ(a, 0x0000FFu);
  EXPECT_EQ(a, b);
  HsvToRgb(-1.0, 0, 0.5, &a);  // grey: 127.5 rounds away from zero, the hue is not read
  EXPECT_EQ(a, 0x808080u);
  HsvToRgb(240, 1, 1, &a);
  EXPECT_EQ(a, 0xFF0000u);
  // Round trips through both conversions.
  for (uint32_t c : {0x2040C0u, 0x10E0A0u, 0x0102FEu, 0xFFFFFFu, 0x7F0000u}) {
    double h, s, v;
    RgbToHsv(c, &h, &s, &v);
    HsvToRgb(h, s, v, &a);
    EXPECT_EQ(a, c) << std::hex << c;
  }
  HsvToRgb(720 + 240, 1, 1, &a);  // outside the domain: whole turns dropped
  EXPECT_EQ(a, 0xFF0000u);
}
