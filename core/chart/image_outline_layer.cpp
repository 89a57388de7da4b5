// image_outline_layer.cpp: the user's image plates on a chart: each plate's own projection
// places its four corners on the sky and from there on the chart; small or unplotted plates are
// outlined, plotted ones large enough to show go to the live-image list.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/numeric.h"
#include "catalog/chart_frames.h"
#include "catalog/object_record.h"
#include "chart/object_layers.h"
#include "platform/platform.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kOutlineLineKind = 7;  // the preferences' line kind of image outlines
// A plotted plate goes to the live-image list only when its corner box is more than this many
// pixels both wide and tall; smaller plates are outlined instead.
constexpr int32_t kLiveImageMinimum = 12;
// Half-side of the corner marker before scaling: at a symbol scale of 1 it rounds to 3, giving a
// 7-pixel square.
constexpr double kPlateMarkerSize = 3.3;
// What the context keeps of the plate beside the projection.
enum PlateContextSlot { kPlateRotation = 0, kPlateWidth = 1, kPlateHeight = 2 };

// Adds or subtracts one half and then truncates, so halves move away from zero: 2.5 gives 3 and
// -2.5 gives -3.
int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }

// The clip edges count as inside.
bool InsideClip(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

// A J2000 place to a reflected chart pixel: 1; 0 when it cannot be converted; -1 when it
// converts but does not project.
int32_t PlaceOnChart(const ChartScene* scene, double ra, double dec, int32_t* x, int32_t* y) {
  if (!CatalogToChartFrame(scene, &ra, &dec, 0.0, 0.0, nullptr)) return 0;
  if (!ProjectSkyToPixel(&scene->projection, ra, dec, x, y)) return -1;
  MirrorChartPixel(scene, x, y);
  return 1;
}

}  // namespace

// Sets the projection up twice. The first pass has no offset and only finds where the plate centre
// falls. The second pass shifts that point onto pixel ((w-1)/2, (h-1)/2), for example (49, 49) for
// a 100-pixel plate. Returns 0 if either set-up fails.
int32_t ProjectImagePlate(const ImagePlate* plate, ProjectionContext* context, double rotation) {
  const int32_t w = plate->widthPixels, h = plate->heightPixels;
  // The negated test also rejects a NaN height.
  if (w <= 0 || h <= 0 || !(plate->height > 0.0)) return 0;
  // A projection kind of 0 means kind 2.
  const uint32_t kind = plate->projection ? plate->projection : 2;
  const double poleLat = plate->dec + (kind == 1 || kind == 5 ? kPi / 2 : 0.0);
  // The latitude band is centred on |dec| and is one plate height tall.
  const double low = std::fabs(plate->dec) - plate->height / 2.0, high = low + plate->height;
  const double parameter = kind == 3 ? kPi / 2 : 0.0;
  if (!InitProjection(context, w, h, low, high, plate->ra, poleLat, parameter, 0.0, 1, 0, 0, 0, 0, 0.0, kind)) return 0;
  int32_t x = 0, y = 0;
  ProjectSkyToPixel(context, plate->ra, plate->dec, &x, &y);
  if (!InitProjection(context, w, h, low, high, plate->ra, poleLat, parameter, 0.0, 1, x - (w - 1) / 2, y - (h - 1) / 2,
                      0, 0, 0.0, kind))
    return 0;
  // PlatePixelToSky reads the rotation and size stored here, so it must follow a successful call.
  context->imageRotation[kPlateRotation] = rotation;
  context->imageRotation[kPlateWidth] = w;
  context->imageRotation[kPlateHeight] = h;
  return 1;
}

int32_t PlatePixelToSky(const ProjectionContext* context, double x, double y, double* ra, double* dec) {
  const double r = context->imageRotation[kPlateRotation];
  if (r != 0.0) {
    // Turned about the image centre; with sin and cos of pi - r a rotation of 0 leaves the pixel.
    const double cx = context->imageRotation[kPlateWidth] / 2.0 + 0.5;
    const double cy = context->imageRotation[kPlateHeight] / 2.0 + 0.5;
    const double s = std::sin(kPi - r), c = std::cos(kPi - r);
    const double dx = x - cx, dy = y - cy;
    x = cx - dx * c + dy * s;
    y = cy - dx * s - dy * c;
  }
  // The rotated pixel is rounded to whole pixels before the inverse projection.
  return ProjectPixelToSky(context, RoundHalfAway(x), RoundHalfAway(y), ra, dec) ? 1 : 0;
}

// Opens the plate store and reads the plate count from bytes 5 to 8 of the header. Returns 1 with
// the file positioned at the first record, or 0 with no file held.
int32_t BeginImagePlateScan(ImagePlateScan* scan, uint8_t mode) {
  if (!scan) return 0;
  *scan = ImagePlateScan{};
  scan->mode = mode;
  scan->file = PlatformFileOpen(kImagePlatePath, "rb");
  if (!scan->file) return 0;
  uint8_t head[kImagePlateFirstOffset];
  // These values stay -1 if the header read or the seek fails, so the check below rejects the
  // store.
  int32_t count = -1;
  long length = -1;
  if (std::fread(head, 1, sizeof head, scan->file) == sizeof head && std::fseek(scan->file, 0, SEEK_END) == 0) {
    length = std::ftell(scan->file);
    std::memcpy(&count, head + 5, 4);
  }
  // A count of more plates than the file holds is a damaged store.
  if (count < 0 || length < kImagePlateFirstOffset ||
      count > (length - kImagePlateFirstOffset) / (long)sizeof(ImagePlate) ||
      std::fseek(scan->file, kImagePlateFirstOffset, SEEK_SET) != 0) {
    std::fclose(scan->file);
    scan->file = nullptr;
    return 0;
  }
  scan->count = count;
  return 1;
}

// Returns 1 with `outline` filled for the next plate that touches the view, 0 once the store is
// exhausted or a read fails, and -1 for bad arguments or an unopened scan. Reaching 0 closes the
// file.
int32_t NextImagePlateOutline(ImagePlateScan* scan, ChartScene* scene, ImagePlateOutline* outline) {
  if (!scan || !scene || !scan->file) return -1;
  while (scan->read < scan->count) {
    ImagePlate plate;
    if (std::fread(&plate, sizeof plate, 1, scan->file) != 1) break;
    const int32_t index = scan->read++;
    // Mode 1 treats every plate as plotted, mode 3 only plates flagged to draw their image, and
    // any other mode none.
    const int32_t plotted = scan->mode == 1 ? 1 : scan->mode == 3 ? (int32_t)(plate.flags & kPlateDrawImage) : 0;
    int32_t cx = 0, cy = 0;
    // The centre pixel also seeds the first corner's fallback.
    const bool centreIn = PlaceOnChart(scene, plate.ra, plate.dec, &cx, &cy) == 1 && InsideClip(scene, cx, cy);
    ProjectionContext context;
    if (!ProjectImagePlate(&plate, &context, plate.rotation)) continue;
    const double w = plate.widthPixels, h = plate.heightPixels;
    const double pixels[4][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    POINT corners[4];
    int32_t px = cx, py = cy;
    bool projected = true;
    // A corner that cannot be converted takes the previous corner's pixel, and the first corner
    // takes the centre's. A corner that converts but does not project drops the whole plate.
    for (int32_t k = 0; k < 4 && projected; ++k) {
      double ra, dec;
      int32_t x = px, y = py;
      if (PlatePixelToSky(&context, pixels[k][0], pixels[k][1], &ra, &dec)) {
        const int32_t r = PlaceOnChart(scene, ra, dec, &x, &y);
        if (r < 0) projected = false;
        if (r <= 0) x = px, y = py;
      }
      corners[k] = {x, y};
      px = x;
      py = y;
    }
    if (!projected) continue;
    // A plate shows when its centre or any corner lies inside the clip.
    bool shown = centreIn;
    LONG left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const POINT& p : corners) {
      shown = shown || InsideClip(scene, p.x, p.y);
      left = p.x < left ? p.x : left;
      right = p.x > right ? p.x : right;
      top = p.y < top ? p.y : top;
      bottom = p.y > bottom ? p.y : bottom;
    }
    // A plate wider or taller than the clip with no point inside may still cover the view. It is
    // kept when its centre lies within 1.3 times the sum of the two half-fields of the chart
    // centre.
    if (!shown &&
        (bottom - top > scene->clipBottom - scene->clipTop || right - left > scene->clipRight - scene->clipLeft))
      shown = AngularSeparation(scene->centreRa, scene->centreDec, plate.ra, plate.dec) <
              1.3 * (scene->field / 2.0 + plate.height / 2.0);
    if (!shown) continue;
    std::memcpy(outline->corners, corners, sizeof corners);
    outline->index = index;
    outline->plotted = plotted;
    std::memcpy(outline->fileName, plate.fileName, sizeof outline->fileName);
    // The stored name need not end in a terminator, so one is forced.
    outline->fileName[kImagePlateNameSize - 1] = 0;
    return 1;
  }
  std::fclose(scan->file);
  scan->file = nullptr;
  return 0;
}

// Resets the list to all zeros, so it can be grown again by the next paint.
void FreePlottedImageList(PlottedImageList* images) {
  if (!images) return;
  std::free(images->ids);
  *images = PlottedImageList{};
}

namespace {
// Ignores duplicates. When the list is full the index is dropped, and with no buffer nothing is
// added.
void AddLiveImage(PlottedImageList* images, int32_t index) {
  if (!images || !images->ids) return;
  for (int32_t i = 0; i < images->count; ++i)
    if (images->ids[i] == index) return;
  if (images->count < images->capacity) images->ids[images->count++] = index;
}
}  // namespace

// Returns 0 when plate display is off or the store cannot be opened, otherwise 1. Each shown plate
// gets an outline or a live-image entry, plus a marker, a label and a hit entry.
int32_t PaintImageOutlines(const ObjectLayerArgs* args, int32_t marker, PlottedImageList* images) {
  const uint8_t mode = args->panel->plottedImages;
  if (mode == 0) return 0;
  ImagePlateScan scan;
  if (!BeginImagePlateScan(&scan, mode)) return 0;
  // If the reallocation fails, the old buffer and capacity stay, and plates past the capacity are
  // not listed.
  if (images && images->capacity < scan.count) {
    int32_t* grown = (int32_t*)std::realloc(images->ids, sizeof(int32_t) * (size_t)(scan.count > 0 ? scan.count : 1));
    if (grown) {
      images->ids = grown;
      images->capacity = scan.count;
    }
  }
  const ChartPreferences* p = args->preferences;
  const COLORREF colour = p->lineKindColour[kOutlineLineKind];
  HDC dc = args->dc;
  ScopedPen pen(CreateStylePen(p->lineKindStyle[kOutlineLineKind], p->lineKindWidth[kOutlineLineKind], colour));
  ScopedBrush brush(CreateSolidBrush(colour));
  // The guards are declared after the pen and brush, so the selections are undone before the
  // objects are deleted.
  SelectGuard penSelected(dc, pen.get());
  SelectGuard brushSelected(dc, brush.get());
  const int32_t d = RoundHalfAway(kPlateMarkerSize * args->symbolScale);
  ImagePlateOutline outline;
  while (NextImagePlateOutline(&scan, args->scene, &outline) > 0) {
    const POINT* c = outline.corners;
    LONG left = c[0].x, right = left, top = c[0].y, bottom = top;
    // Keeps the first corner with the largest x; the marker, label and hit entry are anchored
    // there.
    int32_t east = 0;
    for (int32_t k = 0; k < 4; ++k) {
      left = c[k].x < left ? c[k].x : left;
      right = c[k].x > right ? c[k].x : right;
      top = c[k].y < top ? c[k].y : top;
      bottom = c[k].y > bottom ? c[k].y : bottom;
      if (c[k].x > c[east].x) east = k;
    }
    // Live images are not outlined, but they still get the marker and label below.
    if (outline.plotted && right - left > kLiveImageMinimum && bottom - top > kLiveImageMinimum) {
      AddLiveImage(images, outline.index);
    } else {
      const POINT closed[5] = {c[0], c[1], c[2], c[3], c[0]};
      Polyline(dc, closed, 5);
    }
    const int32_t x = c[east].x, y = c[east].y;
    if (marker) Rectangle(dc, x - d, y - d, x + d + 1, y + d + 1);
    char name[kChartObjectNameSize];
    std::snprintf(name, sizeof name, "%s", outline.fileName);
    AddChartObject(args->objects, kLabelKindImagePlates, name, x, y, d, 0);
    if (args->buckets) AddHitEntry(args->buckets, x, y, args->chartHeight, kSourcePlottedImage, 0, 0, outline.index);
  }
  return 1;
}
