// path_walk.h: what the motion-trail sources share: pixels of chart-frame places, the sky's
// orientation taken at the base time while the current time is stepped, and the point handling
// common to every kind of path.
#pragma once
#include <cstdint>

#include "chart/scene/moving_path.h"

// Chart-frame place to pixel, reflected by the scene's mirror flags; the projection's result.
int ProjectChartPlace(const ChartScene* scene, double lon, double lat, int32_t* x, int32_t* y);
// CatalogToChartFrame with the scene's base time standing in for the current one.
int CatalogToChartFrameAtBase(ChartScene* scene, double* ra, double* dec, double pmRa, double pmDec, double* magnitude);
// SetupChartView at the base time with the chart's projection parameters and a rotation.
int RecentreChart(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double rotation);
// Moves the current time on by the path's step.
void AdvancePath(ChartScene* scene, const MovingPath* path);
// Steps 5 and 6 of every path: the first point of a segment (a move), a line, a jump over ten
// point spacings (a move) or a tick mark with its label; the time advances by the step.
int32_t HandlePathPoint(ChartScene* scene, MovingPath* path, int32_t x, int32_t y, int32_t* tickX, int32_t* tickY,
                        char* label, int32_t shortLabels);
// 1 when the pixel lies inside the scene's viewport.
int IsInsideViewport(const ChartScene* scene, int32_t x, int32_t y);
// The current object of a kind 0 or 1 path (comets: record index + 1). 0 when none is left.
int CurrentPathObject(const ChartScene* scene, const FoundBodyEntry* found, const MovingPath* path, uint32_t* source,
                      uint32_t* id);
// The object's chart-frame pixel at the current time: 1 projected, 0 not (or not converted),
// -1 when the position cannot be computed.
int PathObjectPixel(ChartScene* scene, MovingPath* path, uint32_t source, uint32_t id, int32_t* x, int32_t* y);
// 1 when moon m of the system shows: on the near side of its planet, or clear of the disc both as
// seen from the Earth and from the Sun (Jupiter's north offsets stretched by its flattening).
int MoonIsVisible(const SatelliteSystem* s, int32_t m);
// A planet's moon m placed about the chart centre; as MoonPathPoint.
int MoonPathPointOf(ChartScene* scene, MovingPath* path, int32_t moon, int32_t* x, int32_t* y, char* name,
                    int32_t* visible);
// The companion of a kind 3 path at the current time; as PathObjectPixel.
int CompanionPixel(ChartScene* scene, MovingPath* path, int32_t* x, int32_t* y);
// Reads the target star's orbit for a kind 3 path (kept in the path); the name "%s %c". 1/0.
int LoadCompanionOrbit(ChartScene* scene, MovingPath* path, uint32_t id, char* name);
