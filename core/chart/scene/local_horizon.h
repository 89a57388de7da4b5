// local_horizon.h: the reader of the site's local horizon (its horizon profile, 61 points every
// 6 degrees of azimuth from north through east), handed out as panel points with drawing codes.
// Window-free, so the portable build and its sanitizers run it.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/scene/constellation_readers.h"
#include "chart/scene/milky_way.h"

// Opens the profile of the scene's site when the data folders are set; 1 or 0 (no profile).
int32_t OpenLocalHorizon(const ChartScene* scene, ChartDataReader* reader);
// The next profile point, at its altitude above the site's horizon dip: kOutlineMoveTo for the
// first point in the panel and after a jump of more than 90 % of the panel's width or height,
// kOutlineLineTo; a point outside the panel continues a line that was being drawn (kOutlineLineTo,
// once) and otherwise moves; kOutlineHidden when it cannot be projected; kOutlineEnd after the
// 61st point (file closed); kOutlineError for a short read. The chart-frame azimuth (from the
// south through the east) and altitude are handed back when asked for.
int32_t NextLocalHorizonPoint(const ChartScene* scene, ChartDataReader* reader, double* azimuth, double* altitude,
                              int32_t* x, int32_t* y);
