// constellation_layers.cpp: the boundary, figure and name painters. The pens, the open file and
// the point buffer belong to the caller of each guarded body, so a fault inside it leaks nothing.
#include "chart/constellation_layers.h"

#include <cctype>
#include <cstring>

#include "chart/chart_style.h"
#include "chart/scene/constellation_readers.h"
#include "platform/fault_guard.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

constexpr int32_t kNameValue = 4;

struct BoundaryJob {
  HDC dc;
  const ChartScene* scene;
  ChartDataReader* reader;
  POINT points[kBoundaryPolylinePoints];
  int32_t count;
  POINT start;
  bool haveStart;
};

void FlushBoundary(BoundaryJob* job) {
  if (job->count >= 2) Polyline(job->dc, job->points, job->count);
  job->count = 0;
}

void PaintBoundaries(void* context) {
  BoundaryJob* job = static_cast<BoundaryJob*>(context);
  int32_t x, y, r;
  while ((r = NextBoundaryPoint(job->scene, job->reader, &x, &y)) > kChartDataEnd) {
    if (ClampToShortRange(&x, &y) && r == kChartDataLineTo) r = kChartDataHidden;
    if (r == kChartDataStart) {
      FlushBoundary(job);
      job->start = {x, y};
      job->haveStart = true;
    } else if (r == kChartDataLineTo) {
      if (job->count == 0 && job->haveStart) job->points[job->count++] = job->start;
      if (job->count < kBoundaryPolylinePoints) job->points[job->count++] = {x, y};
    }
  }
  FlushBoundary(job);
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

HPEN LineKindPen(const ChartPreferences* p, int32_t kind) {
  return CreateStylePen(p->lineKindStyle[kind], p->lineKindWidth[kind] & 0x7F, p->lineKindColour[kind]);
}

// Runs the painter with the pen selected, the background set and the DC's state kept round it.
void RunPainter(HDC dc, HPEN pen, COLORREF background, void (*body)(void*), void* job) {
  const int saved = SaveDC(dc);
  SetBkColor(dc, background);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, pen);
  RunFaultGuarded("ConBoundPaint Failed", body, job);
  if (saved) RestoreDC(dc, saved);
}

}  // namespace

int32_t ConBoundPaint(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                      const ChartPreferences* preferences) {
  if (!dc || !scene || !preferences) return 0;
  ChartDataReader reader;
  if (!OpenConstellationBoundaries(scene, lines, &reader)) return 0;
  ScopedPen pen(LineKindPen(preferences, kLineKindBoundaries));
  BoundaryJob* job = new BoundaryJob{dc, scene, &reader, {}, 0, {0, 0}, false};
  RunPainter(dc, pen.get(), background, PaintBoundaries, job);
  delete job;
  CloseChartDataFile(&reader);
  return 1;
}

int32_t PaintConstellationLines(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                                const ChartPreferences* preferences) {
  if (!dc || !scene || !preferences) return 0;
  ChartDataReader reader;
  if (!OpenConstellationLines(scene, lines, &reader)) return 0;
  ScopedPen pen(LineKindPen(preferences, kLineKindFigures));
  FigureJob job = {dc, scene, &reader};
  RunPainter(dc, pen.get(), background, PaintFigures, &job);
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
