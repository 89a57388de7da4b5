// chart_line_context.h: the walking state of the painters that draw lines across the sky
// (grids, horizon, constellation figures and boundaries, Milky Way and nebula outlines), the sky
// boxes that say which part of each coordinate system a panel shows, and the conversions between
// those systems and the chart's frame.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"

// Sky-box systems.
enum SkyBoxSystem : int32_t {
  kBoxJ2000 = 0,
  kBoxOfDate = 1,
  kBoxHorizon = 2,
  kBoxEcliptic = 3,
  kSkyBoxSystems = 4,
};

// Grid systems (ChartLineContext::gridSystem).
enum GridSystem : int32_t {
  kGridEquatorial = 1,  // J2000 on a J2000 chart, of date on every other
  kGridHorizon = 2,
  kGridEcliptic = 3,
};

// Line walking states.
enum LineWalkState : int32_t {
  kLineStart = 1,
  kLineInside = 2,
  kLineLast = 3,
  kLineDone = 5,
};

// What a panel shows of one system (radians). A box whose longitudes run across 0 in a system
// whose centre lies near 0 starts below 0; one that holds a pole spans 0..2 pi.
struct SkyBox {
  double lonMin, lonMax, latMin, latMax;
};

struct ChartLineContext {
  int32_t gridSystem;
  double lonStep, latStep;
  double lat, lon;
  SkyBox boxes[kSkyBoxSystems];
  double lonStart, lonEnd, latStart, latEnd;
  int32_t width, height;
  int32_t state;  // LineWalkState
  int32_t meridiansPending;
  uint8_t keepY, keepX;
  const ProjectionContext* projection;
  double sampleStepRadians;
  int32_t sampleStep;  // pixels
  int32_t previousX, previousY;
  int32_t density;  // 0 fine, 1 medium, 2 coarse, 3 reference mode
  int32_t labelEdge, labelStep, labelRefine;
  // The grid walkers' own state beyond the fields above: the first meridian, the longitude
  // sample of the parallels, the label walker's place along its edge and the grid cell of its
  // last sky position, and the next horizon point.
  double lonFirst, lonSample;
  int32_t labelPosition, labelHaveCell;
  double labelLonCell, labelLatCell;
  int32_t pointIndex;
};

// Stores the scene's projection, the sample step, the viewport size, the mirror flags and state
// 1, and fills the four sky boxes. 1, or 0 without a context or scene.
int SetupLineContext(const ChartScene* scene, ChartLineContext* context, uint8_t keepY, uint8_t keepX,
                     int32_t sampleStep);
// The four boxes of a built scene, from the edges of its viewport and the poles in view.
void ComputeGridSkyBoxes(const ChartScene* scene, SkyBox boxes[kSkyBoxSystems]);
// A position in box system 0..3 into the chart frame, in place (horizon: azimuth from the south
// towards the east and refracted altitude, as the horizon frame has them). 1, or 0 for another
// system.
int SystemToChartFrame(const ChartScene* scene, double* lon, double* lat, int32_t system);
// A chart-frame position into box system 0..3, in place; 1, or 0 for another system.
int ChartFrameToSystem(const ChartScene* scene, double* lon, double* lat, int32_t system);
// The box system of a grid system 1..3 on this scene; -1 for another value.
int GridBoxSystem(const ChartScene* scene, int32_t gridSystem);
// Grid system 1..3 <-> chart frame, in place; 0 for another system.
int GridToChartFrame(const ChartScene* scene, int32_t gridSystem, double* lon, double* lat);
int ChartFrameToGrid(const ChartScene* scene, int32_t gridSystem, double* lon, double* lat);
// A J2000 position precessed to the chart date (no nutation, no aberration) into the chart frame,
// in place. On a horizon chart the apparent-altitude conversion's result (0 below the horizon
// unless always is set); 1 otherwise.
int ChartFrameMeanPlace(const ChartScene* scene, double* ra, double* dec, int32_t always);
// Its inverse: chart frame to the mean J2000 place. 1.
int ChartFrameToMeanJ2000(const ChartScene* scene, double* lon, double* lat);
