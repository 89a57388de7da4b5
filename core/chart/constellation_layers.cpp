// constellation_layers.cpp: the boundary, figure and name painters. The pens, the open file and
// the point buffer belong to the caller of each guarded body, so a fault inside it leaks nothing.
#include "chart/constellation_layers.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "chart/chart_style.h"
#include "chart/grid_layers.h"
#include "chart/scene/constellation_readers.h"
#include "chart/scene/local_horizon.h"
#include "chart/scene/milky_way.h"
#include "platform/fault_guard.h"
#include "ui/gdi_objects.h"

namespace {

constexpr int32_t kNameValue = 4;
// The figure painter reports its faults under the boundary painter's text.
constexpr char kConBoundFailText[] = "ConBoundPaint Failed";
constexpr char kMilkyWayFailText[] = "PaintMilkyWay Failed";
constexpr char kLocalHorizonFailText[] = "PaintLocalHorizon Failed";

int32_t NextProfilePoint(const ChartScene* scene, ChartDataReader* reader, int32_t* x, int32_t* y) {
  return NextLocalHorizonPoint(scene, reader, nullptr, nullptr, x, y);
}

// A line layer read point by point into polylines of a fixed capacity: a start code draws the
// pending polyline and remembers its point, a line code opens a polyline there when none is open
// and appends. A full polyline is drawn and the line goes on from its last point, so a long
// boundary is drawn whole instead of losing its end. A line point beyond the 16-bit range is
// dropped like a hidden one; with breakOnHidden a hidden or dropped point ends the polyline too
// and becomes the next start.
struct PolylineJob {
  HDC dc;
  const ChartScene* scene;
  ChartDataReader* reader;
  int32_t (*next)(const ChartScene*, ChartDataReader*, int32_t*, int32_t*);
  int32_t startCode, lineCode;
  bool breakOnHidden;
  std::vector<POINT> points;
  size_t capacity;
  POINT start;
  bool haveStart;
};

void FlushPolyline(PolylineJob* job) {
  if (job->points.size() >= 2) Polyline(job->dc, job->points.data(), (int)job->points.size());
  job->points.clear();
}

void PaintPolylines(void* context) {
  PolylineJob* job = static_cast<PolylineJob*>(context);
  int32_t x, y, r;
  while ((r = job->next(job->scene, job->reader, &x, &y)) > 0) {
    const bool clamped = ClampToShortRange(&x, &y) != 0;
    if (r == job->lineCode && !clamped) {
      if (job->points.empty() && job->haveStart) job->points.push_back(job->start);
      if (job->points.size() >= job->capacity) {
        const POINT last = job->points.back();
        FlushPolyline(job);
        job->points.push_back(last);
      }
      job->points.push_back({x, y});
    } else if (r == job->startCode || job->breakOnHidden) {
      FlushPolyline(job);
      job->start = {x, y};
      job->haveStart = true;
    }
  }
  FlushPolyline(job);
}

struct FigureJob {
  HDC dc;
  const ChartScene* scene;
  ChartDataReader* reader;
};

void PaintFigures(void* context) {
  const FigureJob* job = static_cast<const FigureJob*>(context);
  int32_t x1, y1, x2, y2, r;
  while ((r = NextConstellationLine(job->scene, job->reader, kFigureShortening, &x1, &y1, &x2, &y2)) > kChartDataEnd) {
    if (r != kChartDataStart || ClampToShortRange(&x1, &y1)) continue;
    ClampToShortRange(&x2, &y2);
    MoveToEx(job->dc, x1, y1, nullptr);
    LineTo(job->dc, x2, y2);
  }
}

// Runs the painter with the pen selected, the background set and the DC's state kept round it.
void RunPainter(HDC dc, HPEN pen, COLORREF background, void (*body)(void*), void* job, const char* failText) {
  const int saved = SaveDC(dc);
  SetBkColor(dc, background);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, pen);
  RunFaultGuarded(failText, body, job);
  if (saved) RestoreDC(dc, saved);
}

// The reader's points as polylines in the line kind's pen; the buffer is made before the guarded
// part so that a fault inside it leaks nothing.
void PaintReaderPolylines(HDC dc, const ChartScene* scene, ChartDataReader* reader, HPEN pen, COLORREF background,
                          int32_t (*next)(const ChartScene*, ChartDataReader*, int32_t*, int32_t*), int32_t startCode,
                          int32_t lineCode, bool breakOnHidden, size_t capacity, const char* failText) {
  PolylineJob job = {dc, scene, reader, next, startCode, lineCode, breakOnHidden, {}, capacity, {0, 0}, false};
  job.points.reserve(capacity);
  RunPainter(dc, pen, background, PaintPolylines, &job, failText);
  CloseChartDataFile(reader);
}

}  // namespace

int32_t ConBoundPaint(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                      const ChartPreferences* preferences) {
  if (!dc || !scene || !preferences) return 0;
  ChartDataReader reader;
  if (!OpenConstellationBoundaries(scene, lines, &reader)) return 0;
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindBoundaries));
  PaintReaderPolylines(dc, scene, &reader, pen.get(), background, NextBoundaryPoint, kChartDataStart, kChartDataLineTo,
                       false, kBoundaryPolylinePoints, kConBoundFailText);
  return 1;
}

int32_t PaintMilkyWay(HDC dc, const ChartScene* scene, COLORREF background, const ChartPreferences* preferences) {
  if (!dc || !scene || !preferences) return 0;
  ChartDataReader reader;
  if (!OpenMilkyWay(&reader)) return 0;
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindMilkyWay));
  PaintReaderPolylines(dc, scene, &reader, pen.get(), background, NextMilkyWayPoint, kOutlineMoveTo, kOutlineLineTo,
                       false, kMilkyWayPolylinePoints, kMilkyWayFailText);
  return 1;
}

int32_t PaintLocalHorizon(HDC dc, const ChartScene* scene, COLORREF background, const ChartPreferences* preferences) {
  if (!dc || !scene || !preferences) return 0;
  ChartDataReader reader;
  if (!OpenLocalHorizon(scene, &reader)) return 0;
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindHorizon));
  PaintReaderPolylines(dc, scene, &reader, pen.get(), background, NextProfilePoint, kOutlineMoveTo, kOutlineLineTo,
                       true, kLocalHorizonPolylinePoints, kLocalHorizonFailText);
  return 1;
}

int32_t PaintConstellationLines(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                                const ChartPreferences* preferences) {
  if (!dc || !scene || !preferences) return 0;
  ChartDataReader reader;
  if (!OpenConstellationLines(scene, lines, &reader)) return 0;
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindFigures));
  FigureJob job = {dc, scene, &reader};
  RunPainter(dc, pen.get(), background, PaintFigures, &job, kConBoundFailText);
  CloseChartDataFile(&reader);
  return 1;
}

int32_t PaintConstellationNames(const ChartScene* scene, ChartObjectList* list, int32_t kind) {
  if (!scene) return 0;
  ChartDataReader reader;
  if (!OpenChartConstellationNames(&reader)) return 0;
  int32_t x, y;
  char name[24];
  while (NextConstellationName(scene, &reader, &x, &y, name) == kChartDataStart) {
    for (char* c = name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    AddChartObject(list, kind, name, x, y, kNameValue, 0);
  }
  CloseChartDataFile(&reader);
  return 1;
}
