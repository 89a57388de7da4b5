// grid_walkers.h: the points of a panel's coordinate grid (equatorial, horizon or ecliptical, in
// any chart frame), the crossings of its lines, its labels along the panel edges and the points
// of the horizon layer. Each walker hands out one result per call from the state SetupGrid puts
// in the panel's ChartLineContext; the painters turn them into lines, crosses and labels.
// Window-free, so the portable build and its sanitizers run them.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/grid_steps.h"
#include "chart/scene/chart_line_context.h"

// Results of the walkers.
enum GridWalkResult : int32_t {
  kGridDone = 0,
  kGridMoveTo = 1,
  kGridLineTo = 2,
  kGridCrossing = 4,
  kGridNoPoint = 8,  // not drawable: lift the pen
  kGridCompassPoint = 32,
  kGridPoleMark = 96,  // a pole or the zenith: a mark and a label
};

// Label edges of NextGridLabel.
enum GridLabelEdge : int32_t { kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 3, kEdgeBottom = 4 };

// Sets up the grid of system 1..3 (GridSystem) at density 0..3 (GridDensity) with the given
// longitude and latitude steps in radians (0: chosen from the panel's sky box) and rewinds every
// walker. Density 3 on the horizon system is the reference mode: the horizon line alone. 1, or 0
// for another system (or without a scene or context).
int32_t SetupGrid(const ChartScene* scene, ChartLineContext* context, int32_t system, int32_t density, double lonStep,
                  double latStep);

// The next point of the grid's meridians, then its parallels, as a panel pixel: kGridMoveTo for
// the first point of a line and after a jump of more than 20 degrees worth of pixels,
// kGridLineTo to continue, kGridNoPoint for a point that cannot be projected, kGridDone at the
// end.
int32_t NextGridLinePoint(const ChartScene* scene, ChartLineContext* context, int32_t* x, int32_t* y);
// The next crossing of a meridian and a parallel: kGridCrossing, kGridNoPoint when it cannot be
// projected, kGridDone at the end.
int32_t NextGridTickPoint(const ChartScene* scene, ChartLineContext* context, int32_t* x, int32_t* y);
// The next label along the panel's edges (left and right downwards, top and bottom rightwards),
// at the pixel before the one where the grid coordinate enters the next multiple of the coarse
// step: returns the edge (GridLabelEdge) with the pixel and the text (at least 24 bytes), or
// kGridDone when all four edges are walked. The horizon grid labels nothing below altitude 0.
int32_t NextGridLabel(const ChartScene* scene, ChartLineContext* context, int32_t* x, int32_t* y, char* text);
// The next point of the horizon layer: on the horizon system the eight compass points on the
// horizon ("S", "SE", "E", ... from the south through the east) as kGridCompassPoint, then
// "Zenith"; on the other systems "NP" and "SP", as kGridPoleMark. Points outside the panel (or
// that cannot be projected) give kGridNoPoint; kGridDone at the end. Text: at least 8 bytes.
int32_t NextHorizonPoint(const ChartScene* scene, ChartLineContext* context, int32_t* x, int32_t* y, char* text);

// Label flag of an edge as the annotation painter reads it: left 0, right 4, top 2, bottom 6.
int32_t GridLabelFlag(int32_t edge);
