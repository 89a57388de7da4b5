// plotted_image_mapping.cpp: where a plotted picture lies on a chart. The picture keeps the
// projection and turn of its plate's outline (object_layers.h); the warp walks the other way,
// from a chart pixel through the sky to the picture, with the exact inverse of that turn.
#include <cmath>

#include "chart/mesh_warp.h"
#include "chart/object_layers.h"
#include "chart/plotted_images.h"
#include "chart/scene/scene_transforms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Source positions are kept well inside 32 bits; anything this far off lies outside the picture.
constexpr double kFarOff = 1.0e7;

// Rounded to the nearest source pixel.
int32_t ToSourcePixel(double v) {
  if (!(v > -kFarOff)) v = -kFarOff;
  if (!(v < kFarOff)) v = kFarOff;
  const int32_t p = (int32_t)std::floor(v + 0.5);
  return p == kWarpNoPosition ? p - 1 : p;  // the warp reads -1000 as "no position"
}

// The chart pixels the outline takes in map back to the picture only to within the whole-pixel
// roundings on the way (the chart's and the plate's): a position that close outside the picture
// is its edge pixel, so that no seam of the outside colour shows along the outline.
double ClampNearEdge(double v, int32_t size, double margin) {
  if (v < 0.0 && v > -margin) return 0.0;
  if (v > size - 1 && v < size - 1 + margin) return size - 1;
  return v;
}

}  // namespace

int32_t SetupPlateMapping(PlateMapping* mapping, const PlottedImage* entry, const ChartScene* scene) {
  *mapping = PlateMapping{};
  mapping->scene = scene;
  // The picture as loaded decides the pixel grid; the plate its place, field and projection.
  ImagePlate plate = entry->plate;
  plate.widthPixels = entry->width;
  plate.heightPixels = entry->height;
  plate.ra = entry->centreRa;
  plate.dec = entry->centreDec;
  plate.height = entry->angularHeight;
  plate.projection = (uint8_t)entry->projection;
  if (!ProjectImagePlate(&plate, &mapping->plate, plate.rotation)) return 0;
  mapping->width = entry->width;
  mapping->height = entry->height;
  // The plate's pixel rows count from its south edge, as the rows of a picture whose top row is
  // north do when they run bottom-up. A FITS image's first row is its south edge.
  mapping->rowFlip = plate.imageType == kPlateFits;
  // One source pixel, and the source pixels one chart pixel spans (a picture shown smaller
  // than its own size).
  const double sourcePerChart = entry->height / (entry->angularHeight * scene->pixelsPerRadian);
  mapping->edgeMargin = 1.0 + (std::isfinite(sourcePerChart) && sourcePerChart > 0.0 ? sourcePerChart : 0.0);
  mapping->rotated = plate.rotation != 0.0;
  if (mapping->rotated) {
    mapping->sinTurn = std::sin(kPi - plate.rotation);
    mapping->cosTurn = std::cos(kPi - plate.rotation);
    mapping->centreX = entry->width * 0.5 + 0.5;
    mapping->centreY = entry->height * 0.5 + 0.5;
  }
  return 1;
}

int32_t PlaceImageCorners(const PlateMapping* mapping, POINT corners[4]) {
  // The corner pixels themselves: the outline runs through their centres, so nothing beyond the
  // picture's last pixels (the warp's outside value) shows inside it.
  const double w = mapping->width - 1, h = mapping->height - 1;
  const double pixels[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int32_t k = 0; k < 4; ++k) {
    double ra, dec;
    int32_t x, y;
    if (!PlatePixelToSky(&mapping->plate, pixels[k][0], pixels[k][1], &ra, &dec) ||
        !ProjectCatalogPosition(mapping->scene, ra, dec, 0.0, 0.0, &x, &y))
      return 0;
    corners[k] = {x, y};
  }
  return 1;
}

int32_t ChartPixelToPlatePixel(const PlateMapping* mapping, int32_t x, int32_t y, int32_t* sourceX, int32_t* sourceY) {
  double ra, dec;
  int32_t px, py;
  if (!ScenePixelToCatalog(mapping->scene, x, y, &ra, &dec) || !ProjectSkyToPixel(&mapping->plate, ra, dec, &px, &py))
    return 0;
  // The plate's own position before its whole-pixel rounding (a plate pixel spans [p, p + 1)),
  // where the projection keeps it; then whole numbers at pixel centres, as the outline's corners
  // are placed (PlatePixelToSky). The turn is undone on that and the result rounded once.
  double u = px + 0.5, v = py + 0.5;
  const uint32_t kind = mapping->plate.kind;
  if (kind == 1 || kind == 2 || kind == 3 || kind == 8) {
    const ProjectionTrace* trace = CurrentProjectionTrace();
    u = trace->x - mapping->plate.offsetX;
    v = trace->y - mapping->plate.offsetY;
  }
  u -= 0.5, v -= 0.5;
  if (mapping->rotated) {
    const double s = mapping->sinTurn, c = mapping->cosTurn;
    const double dx = u - mapping->centreX, dy = v - mapping->centreY;
    u = mapping->centreX - c * dx - s * dy;
    v = mapping->centreY + s * dx - c * dy;
  }
  if (mapping->rowFlip) v = mapping->height - 1 - v;
  *sourceX = ToSourcePixel(ClampNearEdge(u, mapping->width, mapping->edgeMargin));
  *sourceY = ToSourcePixel(ClampNearEdge(v, mapping->height, mapping->edgeMargin));
  return 1;
}
