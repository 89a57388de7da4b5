// grid_walkers.cpp: grid set-up and the line, crossing, label and horizon-point walkers. Every
// grid position goes through the grid system's conversion into the chart frame, the projection
// and the scene's mirror flags, so one walker serves all four chart frames.
#include "chart/scene/grid_walkers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"
#include "chart/grid_steps.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kArcsecond = kPi / 648000.0;
constexpr double kJumpRadians = 0.3490658503988659;  // 20 degrees
constexpr double kEpsilon = 1e-9;
constexpr int32_t kLabelPixelStep = 10;
constexpr int32_t kCompassPoints = 8;
constexpr const char* kCompassTexts[kCompassPoints] = {"S", "SE", "E", "NE", "N", "NW", "W", "SW"};

// A grid position as a panel pixel; false when the projection refuses it.
bool GridPixel(const ChartScene* scene, const ChartLineContext* c, double lon, double lat, int32_t* x, int32_t* y) {
  if (!GridToChartFrame(scene, c->gridSystem, &lon, &lat)) return false;
  if (!ProjectSkyToPixel(&scene->projection, lon, lat, x, y)) return false;
  MirrorChartPixel(scene, x, y);
  return true;
}

bool InPanel(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

// The projected point with the line bookkeeping: a move for the first point of a line and after
// a jump, a line otherwise; no point (and a new line after it) when it cannot be projected.
int32_t EmitLinePoint(const ChartScene* scene, ChartLineContext* c, double lon, double lat, bool lastOfLine, int32_t* x,
                      int32_t* y) {
  int32_t result;
  if (!GridPixel(scene, c, lon, lat, x, y)) {
    result = kGridNoPoint;
    c->state = kLineStart;
  } else {
    const double jump = kJumpRadians * scene->pixelsPerRadian;
    const bool jumped = std::abs(*x - c->previousX) > jump || std::abs(*y - c->previousY) > jump;
    result = c->state == kLineStart || jumped ? kGridMoveTo : kGridLineTo;
    c->state = kLineInside;
    c->previousX = *x;
    c->previousY = *y;
  }
  if (lastOfLine) c->state = kLineStart;
  return result;
}

bool MeridiansLeft(const ChartLineContext* c) {
  return c->lon <= c->lonEnd + kEpsilon && c->lon < c->lonFirst + kTwoPi - kEpsilon;
}

// Moves to the next parallel; false when there is none.
bool NextParallel(ChartLineContext* c) {
  if (c->latStep >= kHalfPi) return false;
  c->lat += c->latStep;
  return c->lat <= c->latEnd + kEpsilon;
}

// Sky position of a panel pixel in the grid system; false when there is none, or on the horizon
// grid below altitude 0.
bool GridPosition(const ChartScene* scene, const ChartLineContext* c, int32_t x, int32_t y, double* lon, double* lat) {
  MirrorChartPixel(scene, &x, &y);
  if (!ProjectPixelToSky(&scene->projection, x, y, lon, lat)) return false;
  if (!ChartFrameToGrid(scene, c->gridSystem, lon, lat)) return false;
  *lon = std::fmod(*lon, kTwoPi);
  if (*lon < 0.0) *lon += kTwoPi;
  return c->gridSystem != kGridHorizon || *lat >= 0.0;
}

// The label walker's steps: the grid's, undone to the coarse spacing.
double LabelLonStep(const ChartLineContext* c) { return c->lonStep / GridDensityMultiplier(c->density); }
double LabelLatStep(const ChartLineContext* c) { return c->latStep / GridDensityMultiplier(c->density); }

int32_t EdgeLength(const ChartScene* s, int32_t edge) {
  return edge <= kEdgeRight ? s->clipBottom - s->clipTop + 1 : s->clipRight - s->clipLeft + 1;
}

void EdgePixel(const ChartScene* s, int32_t edge, int32_t position, int32_t* x, int32_t* y) {
  switch (edge) {
    case kEdgeLeft: *x = s->clipLeft, *y = s->clipTop + position; break;
    case kEdgeRight: *x = s->clipRight, *y = s->clipTop + position; break;
    case kEdgeTop: *x = s->clipLeft + position, *y = s->clipTop; break;
    default: *x = s->clipLeft + position, *y = s->clipBottom; break;
  }
}

void FormatLongitudeLabel(const ChartLineContext* c, double lon, double step, char* text) {
  if (c->gridSystem != kGridHorizon) {
    FormatGridHours(text, lon, step);
    return;
  }
  // Azimuths are shown from the south through the west, or from the north through the east.
  double shown = kTwoPi - lon;
  if (IsAzimuthFromNorth() == 1) shown += kPi;
  shown = std::fmod(shown, kTwoPi);
  if (shown < 0.0) shown += kTwoPi;
  if (shown > kTwoPi - step / 2) shown = 0.0;
  char buffer[kAngleTextSize];
  std::snprintf(text, kAngleTextSize, "%s", FormatGridDegrees(buffer, shown, step));
}

void FormatLatitudeLabel(double lat, double step, char* text) {
  char buffer[kAngleTextSize];
  std::snprintf(text, kAngleTextSize, "%s", FormatGridDegrees(buffer, std::round(lat / step) * step, step));
}

}  // namespace

int32_t SetupGrid(const ChartScene* scene, ChartLineContext* context, int32_t system, int32_t density, double lonStep,
                  double latStep) {
  if (!scene || !context) return 0;
  const int32_t boxSystem = GridBoxSystem(scene, system);
  if (boxSystem < 0) return 0;
  ChartLineContext* c = context;
  const SkyBox& box = c->boxes[boxSystem];
  const bool automaticLon = lonStep == 0.0;
  c->gridSystem = system;
  c->density = density;
  if (density > kGridCoarse) {
    c->latStep = kHalfPi;
    c->lonStep = kTwoPi;
  } else {
    c->latStep = latStep != 0.0 ? latStep : GridStep(box.latMax - box.latMin, density, 0);
    c->lonStep = lonStep != 0.0 ? lonStep : GridStep(box.lonMax - box.lonMin, density, system != kGridHorizon);
  }
  c->lonStart = box.lonMin;
  c->lonEnd = box.lonMax;
  if (automaticLon && c->lonStart != 0.0 && c->lonEnd != kTwoPi) {
    c->lonStart -= c->sampleStepRadians;
    c->lonEnd += c->sampleStepRadians;
  }
  // Parallels on whole steps that cover the panel's latitudes; none through a pole itself, where
  // a parallel would be a point and the meridians crowd together.
  const double step = c->latStep;
  c->latStart = std::max(box.latMin, -kHalfPi);
  c->latEnd = std::min(box.latMax, kHalfPi);
  if (c->latEnd < kHalfPi) c->latEnd = std::min(std::ceil(c->latEnd / step - kEpsilon) * step, kHalfPi);
  if (c->latStart > -kHalfPi) c->latStart = std::max(std::floor(c->latStart / step + kEpsilon) * step, -kHalfPi);
  if (c->latEnd > kHalfPi - kArcsecond) c->latEnd -= step;
  if (c->latStart < -kHalfPi + kArcsecond) c->latStart += step;
  if (system == kGridHorizon) c->latStart = std::max(c->latStart, 0.0);
  if (latStep >= kPi) c->latStart = 0.0;
  c->lonFirst = std::floor(c->lonStart / c->lonStep) * c->lonStep;
  c->meridiansPending = 1;
  if (system == kGridHorizon && density == kGridReference) {
    c->meridiansPending = 0;
    c->latStart = scene->site.horizonDip + kArcsecond;
    c->latEnd = c->latStart + c->sampleStepRadians / 3.0;
  }
  const double meanLat = 0.5 * (c->latStart + c->latEnd);
  const double sample = c->sampleStepRadians > 0.0 ? c->sampleStepRadians : 0.01;
  c->sampleStepRadians = sample;
  c->lonSample = sample / (2.0 * std::max(std::cos(meanLat), 0.05));
  c->lon = c->lonFirst;
  c->lat = c->latStart;
  c->state = kLineStart;
  c->previousX = c->previousY = 0;
  c->labelEdge = kEdgeLeft;
  c->labelStep = kLabelPixelStep;
  c->labelRefine = 0;
  c->labelPosition = -1;
  c->labelHaveCell = 0;
  c->pointIndex = system == kGridHorizon ? 0 : kCompassPoints;
  return 1;
}

int32_t NextGridLinePoint(const ChartScene* scene, ChartLineContext* c, int32_t* x, int32_t* y) {
  if (!scene || !c || c->state == kLineDone) return kGridDone;
  if (c->meridiansPending) {
    if (MeridiansLeft(c)) {
      const double lon = c->lon, lat = c->lat;
      const bool last = lat >= c->latEnd - kEpsilon;
      if (last) {
        c->lon += c->lonStep;
        if (c->lonStep > kTwoPi) c->lon = c->lonEnd + 1.0;
        c->lat = c->latStart;
      } else {
        c->lat = std::min(std::min(lat + c->sampleStepRadians, c->latEnd), kHalfPi);
      }
      return EmitLinePoint(scene, c, lon, lat, last, x, y);
    }
    // The parallels follow, from the first longitude of the grid.
    c->meridiansPending = 0;
    c->state = kLineStart;
    c->lat = c->latStart;
    c->lon = c->lonStart;
  }
  if (c->lat > c->latEnd + kEpsilon) {
    c->state = kLineDone;
    return kGridDone;
  }
  const double lon = c->lon, lat = c->lat;
  const bool last = lon >= c->lonEnd - kEpsilon;
  if (last) {
    c->lon = c->lonStart;
    if (!NextParallel(c)) c->lat = c->latEnd + 1.0;
  } else {
    c->lon = std::min(lon + c->lonSample, c->lonEnd);
  }
  return EmitLinePoint(scene, c, lon, lat, last, x, y);
}

int32_t NextGridTickPoint(const ChartScene* scene, ChartLineContext* c, int32_t* x, int32_t* y) {
  if (!scene || !c || c->state == kLineDone) return kGridDone;
  if (!MeridiansLeft(c) || c->lat > c->latEnd + kEpsilon) {
    c->state = kLineDone;
    return kGridDone;
  }
  const double lon = c->lon, lat = c->lat;
  if (!NextParallel(c)) {
    c->lat = c->latStart;
    c->lon += c->lonStep;
  }
  return GridPixel(scene, c, lon, lat, x, y) ? kGridCrossing : kGridNoPoint;
}

int32_t NextGridLabel(const ChartScene* scene, ChartLineContext* c, int32_t* x, int32_t* y, char* text) {
  if (!scene || !c) return kGridDone;
  const double lonStep = LabelLonStep(c), latStep = LabelLatStep(c);
  while (c->labelEdge >= kEdgeLeft && c->labelEdge <= kEdgeBottom) {
    const int32_t edge = c->labelEdge, length = EdgeLength(scene, edge);
    if (c->labelPosition >= length - 1) {
      ++c->labelEdge;
      c->labelPosition = -1;
      c->labelHaveCell = 0;
      continue;
    }
    // The next sample 10 pixels on (the edge's first and last pixels are always sampled).
    const int32_t next = c->labelPosition < 0 ? 0 : std::min(c->labelPosition + c->labelStep, length - 1);
    int32_t px, py;
    double lon, lat;
    EdgePixel(scene, edge, next, &px, &py);
    if (!GridPosition(scene, c, px, py, &lon, &lat)) {
      c->labelHaveCell = 0;
      c->labelPosition = next;
      continue;
    }
    const double lonCell = std::floor(lon / lonStep), latCell = std::floor(lat / latStep);
    if (!c->labelHaveCell || (lonCell == c->labelLonCell && latCell == c->labelLatCell)) {
      c->labelHaveCell = 1;
      c->labelLonCell = lonCell;
      c->labelLatCell = latCell;
      c->labelPosition = next;
      continue;
    }
    // A coordinate moved into another cell: find the pixel where it does, one at a time.
    for (int32_t q = c->labelPosition + 1; q <= next; ++q) {
      EdgePixel(scene, edge, q, &px, &py);
      if (!GridPosition(scene, c, px, py, &lon, &lat)) continue;
      const double qLat = std::floor(lat / latStep), qLon = std::floor(lon / lonStep);
      if (qLat == c->labelLatCell && qLon == c->labelLonCell) continue;
      EdgePixel(scene, edge, q - 1, x, y);
      if (qLat != c->labelLatCell) {
        c->labelLatCell = qLat;
        FormatLatitudeLabel(lat, latStep, text);
      } else {
        c->labelLonCell = qLon;
        FormatLongitudeLabel(c, std::round(lon / lonStep) * lonStep, lonStep, text);
      }
      // Go on from here: the other coordinate may have moved at the same pixel.
      c->labelPosition = q - 1;
      return edge;
    }
    c->labelPosition = next;
  }
  return kGridDone;
}

int32_t NextHorizonPoint(const ChartScene* scene, ChartLineContext* c, int32_t* x, int32_t* y, char* text) {
  if (!scene || !c) return kGridDone;
  const int32_t i = c->pointIndex;
  const bool horizon = c->gridSystem == kGridHorizon;
  double lon, lat;
  int32_t found;
  if (i < kCompassPoints) {
    lon = i * (kPi / 4.0);
    lat = scene->site.horizonDip + kArcsecond;
    std::snprintf(text, 8, "%s", kCompassTexts[i]);
    found = kGridCompassPoint;
  } else if (i == kCompassPoints) {
    lon = 0.0;
    lat = kHalfPi;
    std::snprintf(text, 8, "%s", horizon ? "Zenith" : "NP");
    found = kGridPoleMark;
  } else if (i == kCompassPoints + 1 && !horizon) {
    lon = 0.0;
    lat = -kHalfPi;
    std::snprintf(text, 8, "SP");
    found = kGridPoleMark;
  } else {
    return kGridDone;
  }
  ++c->pointIndex;
  if (!GridPixel(scene, c, lon, lat, x, y) || !InPanel(scene, *x, *y)) return kGridNoPoint;
  return found;
}

int32_t GridLabelFlag(int32_t edge) {
  switch (edge) {
    case kEdgeRight: return 4;
    case kEdgeTop: return 2;
    case kEdgeBottom: return 6;
    default: return 0;
  }
}
