// star_layer.cpp: the stars of the chart field, drawn as the scene's star scan hands them out,
// with their double-star bars, labels and hits, and the progress of the scan over its cells.
#include "catalog/chart_star_scan.h"
#include "catalog/object_record.h"
#include "catalog/star_labels.h"
#include "chart/chart_style.h"
#include "chart/object_layers.h"
#include "chart/object_symbols.h"
#include "ui/gdi_objects.h"

namespace {

constexpr int32_t kProgressSteps = 20;
constexpr int32_t kProgressPercent = 5;

// The hit id of the star just handed out: its 24-bit catalogue record, or its Guide Star
// Catalog region and number with bit 31 set.
int32_t StarHitId(const ChartScene* scene) {
  if (scene->currentExtended) return (int32_t)(scene->starRecord & 0xffffff);
  return (int32_t)(0x80000000u | (scene->gscRegion & 0x7fffu) | (uint32_t)(scene->gscNumber & 0x7fff) << 14);
}

}  // namespace

int32_t PaintStars(const ObjectLayerArgs* args) {
  ChartScene* scene = args->scene;
  HDC dc = args->dc;
  if (args->progress) args->progress(kStatusImagingStars, 0, nullptr);
  const StarLayerPens pens(dc, args->background, GetStarColour(args->preferences), args->records);
  const int32_t bars = (args->panel->viewSwitches & kViewDoubleStarLines) != 0;
  const int32_t ring = (args->panel->viewSwitches & kViewVariabilityCircles) != 0;

  RewindChartStarScan(scene);
  const int32_t cells = scene->tier == 2 ? scene->countB : scene->countA;
  const int32_t step = cells / kProgressSteps > 0 ? cells / kProgressSteps : 1;
  int32_t nextStep = step;
  ChartStar star;
  for (;;) {
    const int32_t r = NextChartStar(scene, &star);
    if (r <= 0) break;
    StarDrawRequest request = {};
    request.dc = dc;
    request.x = star.x;
    request.y = star.y;
    request.level = star.level;
    request.symbolSize = star.size;
    request.innerSize = star.size2;
    request.row = star.colour;
    request.colour = pens.colour();
    request.pen = pens.starPen();
    request.records = args->records;
    const bool multiple = (star.flags & kChartStarMultiple) != 0;
    if (r == kChartStarMerged) {
      // A component too close to its star: only its bar shows it.
      if (bars) DrawDoubleStarBar(dc, &request);
    } else {
      StarDrawRequest sprite = request;
      DrawStarSprite(args->sprites, args->background, args->preferences, ring, &sprite);
      if (bars && multiple) DrawDoubleStarBar(dc, &request);
      StarLabel label;
      const int32_t c = FormatStarChartLabel(scene, &scene->options, &star, &label);
      if (c > 0) AddChartObject(args->objects, kLabelKindStars, label.text, star.x, star.y, c - 1, 0);
      const int32_t component = multiple && scene->componentLetter >= 'A' ? scene->componentLetter - 'A' : 0;
      if (args->buckets)
        AddHitEntry(args->buckets, star.x, star.y, args->chartHeight, kSourceStar, 0, component, StarHitId(scene));
    }
    if (args->progress && scene->cursor > nextStep) {
      nextStep += step;
      if (args->progress(kProgressAdvance, kProgressPercent, nullptr)) break;
    }
  }
  if (args->progress) args->progress(kProgressFinished, 0, nullptr);
  return 1;
}
