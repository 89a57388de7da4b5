// colour_hsv.cpp: the hexcone model, channels scaled to 0..1.
#include "chart/colour_hsv.h"

#include <cmath>

void RgbToHsv(uint32_t colour, double* hue, double* saturation, double* value) {
  const double r = (colour & 0xFF) / 255.0;
  const double g = ((colour >> 8) & 0xFF) / 255.0;
  const double b = ((colour >> 16) & 0xFF) / 255.0;
  const double v = std::fmax(r, std::fmax(g, b));
  const double m = std::fmin(r, std::fmin(g, b));
  // Black (v 0) takes saturation 0 here, so the division by v is never reached.
  const double s = v == 0 ? 0 : (v - m) / v;
  *value = v;
  *saturation = s;
  // A grey has no hue, so -1 marks it; returning here also avoids dividing by v - m, which is 0.
  if (s == 0) {
    *hue = -1.0;
    return;
  }
  // Each channel's distance below the maximum, relative to the spread; the maximum channel itself
  // gives 0.
  const double rc = (v - r) / (v - m), gc = (v - g) / (v - m), bc = (v - b) / (v - m);
  double h = 0;
  // In this order, a later match overriding an earlier one.
  if (r == v) h = bc - gc;
  if (g == v) h = 2 + rc - bc;
  if (b == v) h = 4 + gc - rc;
  h *= 60;
  // The red branch gives negative hues on the magenta side: bc - gc = -0.5 gives -30, stored as
  // 330.
  if (h < 0) h += 360;
  *hue = h;
}

namespace {
// Rounds a 0..1 channel to 0..255; the mask keeps any result inside its own byte.
uint32_t Channel(double x) { return (uint32_t)std::lround(x * 255) & 0xFF; }
}  // namespace

void HsvToRgb(double hue, double saturation, double value, uint32_t* colour) {
  double r, g, b;
  if (saturation == 0) {
    r = g = b = value;
  } else {
    // Outside the domain the sector would be undefined: wrap by whole turns.
    if (!std::isfinite(hue)) hue = 0;
    if (hue < 0 || hue > 360) hue = std::fmod(std::fmod(hue, 360) + 360, 360);
    // Hue 360 would give sector 6 and fall to the default case with f 0, so it is taken as 0.
    if (hue == 360) hue = 0;
    const double h = hue / 60;
    // Sector 0..5 of the hexcone, with f the position inside it and p, q, t the low, falling and
    // rising levels: hue 90, s 1, v 1 gives i 1, f 0.5, q 0.5, so r 0.5, g 1, b 0.
    const int i = (int)h;
    const double f = h - i;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    switch (i) {
      case 0:
        r = value;
        g = t;
        b = p;
        break;
      case 1:
        r = q;
        g = value;
        b = p;
        break;
      case 2:
        r = p;
        g = value;
        b = t;
        break;
      case 3:
        r = p;
        g = q;
        b = value;
        break;
      case 4:
        r = t;
        g = p;
        b = value;
        break;
      default:
        r = value;
        g = p;
        b = q;
        break;
    }
  }
  *colour = Channel(r) | Channel(g) << 8 | Channel(b) << 16;
}
