// milky_way.h: the reader of the Milky Way outline (milkyway.bin of the first star-tier folder):
// up to 15 contours of J2000 points, handed out one panel point at a time with a drawing code.
// Window-free, so the portable build and its sanitizers run it.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/scene/constellation_readers.h"

// Contours read at most; any after them are never read.
constexpr int32_t kMilkyWayContours = 15;

// Results of the outline readers.
enum OutlineResult : int32_t {
  kOutlineError = -1,
  kOutlineEnd = 0,
  kOutlineMoveTo = 1,
  kOutlineLineTo = 2,
  kOutlineClose = 4,  // the point that closes an outline (visible nebulae)
  kOutlineHidden = 8,
  kOutlineLabel = 32,  // the label point of the outline that follows (visible nebulae)
};

// Opens "milkyway.bin" when the star-tier folders are set; 1 or 0.
int32_t OpenMilkyWay(ChartDataReader* reader);
// The next outline point: kOutlineMoveTo for a contour's first point, a point outside the panel
// or one after a jump of more than 10 degrees worth of pixels or 90 % of the panel's width or
// height; kOutlineLineTo; kOutlineHidden (the last point unchanged); kOutlineEnd after the last
// contour (file closed); kOutlineError for a short read or a file not open.
int32_t NextMilkyWayPoint(const ChartScene* scene, ChartDataReader* reader, int32_t* x, int32_t* y);
