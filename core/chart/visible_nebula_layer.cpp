// visible_nebula_layer.cpp: the visible-nebula painter. The style, the open file and the polygon
// buffer belong to the caller of the guarded body, so a fault inside it leaks nothing.
#include "chart/visible_nebula_layer.h"

#include <vector>

#include "catalog/object_record.h"
#include "chart/chart_style.h"
#include "chart/object_symbols.h"
#include "chart/scene/visible_nebulae.h"
#include "platform/fault_guard.h"

namespace {

constexpr char kFailText[] = "VisNebPaint Failed";

// Carries the arguments, the open reader and the point buffer through the guard's void pointer
// into the guarded body.
struct NebulaJob {
  const DeepSkyLayerArgs* args;
  ChartDataReader* reader;
  std::vector<POINT> points;
};

// An outline with fewer than two points is not drawn. The buffer is emptied either way, so each
// outline starts afresh.
void FlushPolygon(HDC dc, std::vector<POINT>* points) {
  if (points->size() >= 2) Polygon(dc, points->data(), (int)points->size());
  points->clear();
}

void Append(std::vector<POINT>* points, int32_t x, int32_t y) {
  if (points->size() < (size_t)kVisibleNebulaPolygonPoints) points->push_back({x, y});
}

void PaintOutlines(void* context) {
  NebulaJob* job = static_cast<NebulaJob*>(context);
  const DeepSkyLayerArgs* a = job->args;
  ChartScene* scene = a->scene;
  char label[kDeepSkyLabelSize];
  int32_t x, y, size = 0, code;
  // Codes above kOutlineEnd are points. Hidden points are skipped entirely, and a line-to point
  // that had to be clamped is dropped with its label and hit.
  while ((code = NextVisibleNebulaPoint(scene, job->reader, &scene->options, &x, &y, &size, label)) > kOutlineEnd) {
    if (code == kOutlineHidden) continue;
    if (ClampToShortRange(&x, &y) && code == kOutlineLineTo) continue;
    if (code == kOutlineLabel && label[0]) AddChartObject(a->objects, a->kind, label, x, y, size / 2, 0);
    if (a->buckets) AddHitEntry(a->buckets, x, y, a->chartHeight, kSourceBrightNebula, 0, 0, scene->traceStep);
    switch (code) {
      case kOutlineMoveTo:
        FlushPolygon(a->dc, &job->points);
        Append(&job->points, x, y);
        break;
      case kOutlineLineTo: Append(&job->points, x, y); break;
      case kOutlineClose:
        Append(&job->points, x, y);
        FlushPolygon(a->dc, &job->points);
        break;
      default: break;
    }
  }
  // Draws an outline left open when the stream ends.
  FlushPolygon(a->dc, &job->points);
}

}  // namespace

int32_t VisNebPaint(const DeepSkyLayerArgs* args, const ChartLineContext* lines) {
  if (!args || !args->dc || !args->scene || !args->preferences) return 0;
  ChartDataReader reader;
  if (!OpenVisibleNebulae(args->scene, args->limit, lines, &reader)) return 0;
  HDC dc = args->dc;
  const int saved = SaveDC(dc);
  SetBkColor(dc, args->background);
  SetBkMode(dc, TRANSPARENT);
  DeepSkyStyle style;
  CreateDeepSkyStyle(args->preferences, kComponentRenderedNebulae, &style);
  SelectDeepSkyStyle(dc, &style);
  NebulaJob job = {args, &reader, {}};
  job.points.reserve(kVisibleNebulaPolygonPoints);
  RunFaultGuarded(kFailText, PaintOutlines, &job);
  // The saved state is restored before the style is deleted, so its pen and brush are no longer
  // selected into the DC when they are freed.
  if (saved) RestoreDC(dc, saved);
  DeleteDeepSkyStyle(&style);
  CloseChartDataFile(&reader);
  return 1;
}
