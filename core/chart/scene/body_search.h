// body_search.h: the Sun, Moon, planets, Earth's shadow, comets and minor planets (reference and
// the user's own) that lie in or near a chart at its instant, or anywhere along the chart's
// motion trail or traces: the found-body list, farthest first, that the solar-system painters
// draw and the trails follow. The search runs at the scene's current time and restores it.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/scene/found_bodies.h"
#include "chart/scene/moving_path.h"
#include "chart/scene/trace_request.h"

// The comet scan's time window of the solar-system layer: 30 years (10,950 days) in centuries.
constexpr double kCometSearchWindow = 0.2997946611909651;

// How far outside the search circle a body's centre may lie and still reach the chart (its disc,
// or the error of its theory), radians by body number; 0 for any other number.
double GetBodyPositionTolerance(int32_t body);
// The largest daily motion of a body against the stars, radians per day; 0 for other numbers.
double GetBodyMaximumDailyMotion(int32_t body);
// Appends entry `count` (the list grows by one entry; the first append allocates it). 1, or 0
// when memory fails (the list is then as it was).
int AppendFoundBody(FoundBodyEntry** list, int32_t count, uint32_t id, uint32_t source, double distance, double window,
                    double firstTime);
// qsort comparator: -1 when the first entry is farther, 1 when nearer, 0 when equal.
int CompareFoundBodiesByDistance(const void* a, const void* b);
// The radius (radians) around the chart centre that covers the chart: for fields up to 30
// degrees scanned along the top visible row, above that the half-diagonal; at most 2 pi.
double ChartSearchRadius(const ChartScene* scene);

// Fills *list (freed and replaced; null when nothing is found) and the scene's found count, and
// sets its cursor to 0. objectClasses: the panel's 16 class switches (comets +10, minor planets
// +11: bit 0 reference, bit 1 the user's; Sun +12, Moon +13, planets +14, Earth's shadow +15:
// bit 0). path: the panel's trail (kind 1 widens the search along its span); trace (may be
// null): instants at which bodies are also looked for. 1 done; 0 when no switch is on, a
// reference scan cannot be started, or a trail's step or tracker fails.
int FindSolarSystemBodies(ChartScene* scene, FoundBodyEntry** list, MovingPath* path, const TraceRequest* trace,
                          double cometWindow, const uint8_t* objectClasses, double minorPlanetLimit, double cometLimit,
                          int32_t cometLimitFlag, const int32_t* abort);
