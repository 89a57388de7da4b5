// sky_boxes.h: two spherical helpers of the chart layers: whether two right-ascension /
// declination boxes overlap (either may cross right ascension 0), and points equally spaced
// along the great circle between two positions. Radians throughout.
#pragma once
#include <cstdint>

// 1 when the boxes overlap; edges count as inside. A box whose maximum right ascension is below
// its minimum (the minimum beyond pi) crosses right ascension 0.
int TestSkyBoxOverlap(double raMin1, double raMax1, double decMin1, double decMax1, double raMin2, double raMax2,
                      double decMin2, double decMax2);

struct GreatCirclePath {
  double ra1, dec1;
  double course;  // at the start, from north
  double step;    // arc between points
  int32_t eastward;
  int32_t count;
};
// Points 0..n-1 from the first position to the second; 0 when n is below 2.
int InitGreatCirclePath(GreatCirclePath* path, double ra1, double dec1, double ra2, double dec2, int32_t n);
// Point i: 1, or 0 for i outside 0..n-1.
int GreatCirclePoint(const GreatCirclePath* path, int32_t i, double* ra, double* dec);
