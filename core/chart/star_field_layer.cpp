// star_field_layer.cpp: the downloaded faint-star fields on a chart: the fields whose circle
// reaches the chart, each read brightest first down to the chart's limit.
#include <cstdio>

#include "astro/numeric.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "chart/chart_style.h"
#include "chart/object_layers.h"
#include "chart/star_sprites.h"
#include "platform/platform.h"
#include "store/star_fields.h"
#include "ui/gdi_objects.h"

namespace {

constexpr long kIndexHeaderBytes = 8;  // next id, field count

// The handle is reset to null after closing, so a second call on the same handle does nothing.
// EndStarFieldLayer relies on this after a failed read.
void CloseFile(FILE** f) {
  if (*f) std::fclose(*f);
  *f = nullptr;
}

// Opens the next field of the index that reaches the chart: 1, 0 when none is left, -1 when
// its file cannot be opened.
int32_t OpenNextField(StarFieldLayer* layer, const ChartScene* scene) {
  CloseFile(&layer->field);
  // fieldsRead counts the headers already consumed, so each call resumes the index scan where the
  // last one stopped. A short read of a header ends the scan as if no field were left.
  while (layer->index && layer->fieldsRead < layer->fieldCount) {
    StarFieldHeader header;
    if (std::fread(&header, sizeof header, 1, layer->index) != 1) break;
    layer->fieldsRead++;
    const double distance = AngularSeparation(scene->centreRa, scene->centreDec, header.ra, header.dec);
    // A field is kept when the distance between the centres is at most half the chart field plus
    // the field's radius, so the two circles touch. Example: field 2 and radius 0.5 keep a
    // distance of 1.4 and skip 1.6. The negated test also skips a NaN distance.
    if (!(distance <= scene->field / 2.0 + header.radius)) continue;
    char path[64];
    // The field file is named by its id padded to five digits, e.g. id 42 gives 00042.bin in the
    // star-field folder.
    std::snprintf(path, sizeof path, "%s/%05d.bin", kStarFieldFolder, header.id);
    layer->field = PlatformFileOpen(path, "rb");
    StarFieldHeader own;
    // Each field file repeats a header. Its starCount bounds how many star records are read from
    // that file.
    if (!layer->field || std::fread(&own, sizeof own, 1, layer->field) != 1) {
      CloseFile(&layer->field);
      return -1;
    }
    layer->starsLeft = own.starCount;
    return 1;
  }
  return 0;
}

}  // namespace

// Maps the stored byte linearly onto 13.5..23.0. Code 0 gives 13.5, 255 gives 23.0, and 128 gives
// about 18.27.
double StarFieldMagnitude(uint8_t code) { return code / 255.0 * 9.5 + 13.5; }

int32_t BeginStarFieldLayer(StarFieldLayer* layer, ChartScene* scene) {
  if (!layer) return -1;
  *layer = StarFieldLayer{};
  if (!scene) return -1;
  char path[64];
  std::snprintf(path, sizeof path, "%s/index.bin", kStarFieldFolder);
  layer->index = PlatformFileOpen(path, "rb");
  // The index begins with two int32 values, and only the second, the field count, is kept. A
  // missing index or a negative count returns 0, not -1.
  int32_t head[2];
  if (!layer->index || std::fread(head, sizeof head, 1, layer->index) != 1 || head[1] < 0) {
    EndStarFieldLayer(layer);
    return 0;
  }
  layer->fieldCount = head[1];
  const int32_t r = OpenNextField(layer, scene);
  // On 1 the first matching field is open. On 0 or -1 both files are already closed, so the caller
  // need not end the layer.
  if (r <= 0) EndStarFieldLayer(layer);
  return r;
}

int32_t NextStarFieldStar(StarFieldLayer* layer, ChartScene* scene, ChartStar* star) {
  if (!layer || !scene) return -1;
  for (;;) {
    if (!layer->field) return 0;
    // starsLeft at zero means the current field is used up or was cut off at the limit, so the
    // next reaching field is opened and the loop reads from it.
    if (layer->starsLeft <= 0) {
      const int32_t r = OpenNextField(layer, scene);
      if (r <= 0) return r;
      continue;
    }
    StarFieldStar s;
    if (std::fread(&s, sizeof s, 1, layer->field) != 1) {
      CloseFile(&layer->field);
      return -1;
    }
    layer->starsLeft--;
    double ra, dec, m;
    DecodeStarFieldStar(&s, &ra, &dec, &m);
    m = StarFieldMagnitude(s.magnitude);
    // Stars are stored brightest first: the first one too faint ends its field.
    if (m > scene->limit) {
      // Zeroing starsLeft makes the next turn move to the next field instead of reading the
      // fainter rest of this one.
      layer->starsLeft = 0;
      continue;
    }
    // The frame conversion can change the magnitude, so the limit is tested again after it. Stars
    // that fail conversion or projection are skipped without ending their field.
    if (!CatalogToChartFrame(scene, &ra, &dec, 0.0, 0.0, &m) || m > scene->limit) continue;
    int32_t x, y;
    if (!ProjectSkyToPixel(&scene->projection, ra, dec, &x, &y)) continue;
    MirrorChartPixel(scene, &x, &y);
    *star = ChartStar{};
    star->x = x;
    star->y = y;
    star->size = star->size2 = MagnitudeToSymbolSize(scene, m);
    star->level = (uint8_t)MagnitudeToLevel(scene, m);
    return 1;
  }
}

void EndStarFieldLayer(StarFieldLayer* layer) {
  if (!layer) return;
  CloseFile(&layer->field);
  CloseFile(&layer->index);
}

int32_t DrawStarOfLayer(const ObjectLayerArgs* args, const ChartStar* star, COLORREF colour, HPEN pen) {
  StarDrawRequest request = {};
  request.dc = args->dc;
  request.x = star->x;
  request.y = star->y;
  request.level = star->level;
  request.symbolSize = star->size;
  request.innerSize = star->size2;
  request.colour = colour;
  request.pen = pen;
  request.records = args->records;
  if (args->sprites) DrawStarSprite(args->sprites, args->background, args->preferences, 0, &request);
  // The symbol size is returned even when args has no sprite cache and nothing is drawn.
  return star->size;
}

int32_t PaintStarFields(const ObjectLayerArgs* args) {
  StarFieldLayer layer;
  if (BeginStarFieldLayer(&layer, args->scene) <= 0) return 0;
  const StarLayerPens pens(args->dc, args->background, GetStarColour(args->preferences), args->records);
  ChartStar star;
  while (NextStarFieldStar(&layer, args->scene, &star) > 0) DrawStarOfLayer(args, &star, pens.colour(), pens.starPen());
  EndStarFieldLayer(&layer);
  return 1;
}
