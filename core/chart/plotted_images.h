// plotted_images.h: the user's plottable images drawn as pictures on a chart. Each entry of a
// panel's plotted-image list holds one loaded picture (user/images/<plate file name>) with its
// plate; at paint time the picture is warped from its own projection, scale and rotation into
// the chart's projection, clipped to the plate's outline on the chart, and kept in the entry: a
// repaint with the same scale, mirror switches and visible part is one clipped blit.
//
// GIF, JPEG and FITS pictures are decoded by the program's image loaders, which live above the
// chart engine: the program installs them in `plottedImageLoaders` at start-up. Without them only
// .bmp plates load.
#pragma once
#include <windows.h>

#include <cstdint>

#include "catalog/chart_projection.h"
#include "catalog/chart_scene.h"
#include "chart/bitmaps.h"
#include "chart/chart_model.h"
#include "chart/deep_sky_layers.h"
#include "store/image_plates.h"

// The picture loaders and adjustments of the image viewer. Any entry may be null: a picture
// whose loader is missing does not load, an adjustment that is missing is not made.
struct PlottedImageLoaders {
  HBITMAP (*loadGif)(HDC dc, const char* path, DibInfo* info);
  HBITMAP (*loadJpeg)(HDC dc, const char* path, DibInfo* info);
  HBITMAP (*loadFits)(HDC dc, const char* path, DibInfo* info, int32_t contrast, int32_t brightness, int32_t invert);
  int32_t (*invert)(HDC dc, HBITMAP bitmap, DibInfo* info);
  int32_t (*adjustContrast)(HDC dc, HBITMAP bitmap, DibInfo* info, int32_t contrast, int32_t brightness);
};
extern PlottedImageLoaders plottedImageLoaders;

// One entry of a panel's plotted-image list.
struct PlottedImage {
  int32_t width, height;       // the loaded picture, pixels
  int32_t bytesPerPixel;       // 1: sampled as 8-bit indices; 3: as blue, green, red
  double angularHeight;        // radians
  double centreRa, centreDec;  // J2000, radians
  int32_t projection;          // 1 cylindrical, 2 orthographic (0 is drawn as 2)
  // What the warped picture was rendered for: the visible part's size as the crop gave it and its
  // centre on the chart, the scale and the panel's mirror switches.
  int32_t visibleWidth, visibleHeight;
  int32_t visibleX, visibleY;
  double scale;  // chart pixels per radian
  int32_t mirrorA, mirrorB;
  int32_t sourceStride;               // width x bytes per pixel rounded up to 4
  HBITMAP picture;                    // none when the load failed
  DibInfo info;                       // of the picture
  int32_t adjusted;                   // the bitmap was inverted or its contrast changed: its own rows are stale
  HBITMAP warped;                     // the last rendering in chart geometry, none before the first
  int32_t warpedWidth, warpedHeight;  // its own size: the visible size rounded up to the cell
  int32_t imageId;                    // the plate's index in the store
  ImagePlate plate;
};

// Loads the plate's picture into a cleared entry: "user/images/" + its file name, by the plate's
// image type; invert (bit 0 of the plate's invert field) and contrast are applied to every type
// but FITS, whose loader takes them. A file name that is not a plain image file name is refused.
// 1, or 0 (the entry holds nothing to free) when the picture cannot be loaded.
int32_t LoadPlottedImage(HDC dc, PlottedImage* entry, const ImagePlate* plate, int32_t imageId);
// Frees the picture and the warped picture; both handles become none. Safe to call twice.
void FreePlottedImage(PlottedImage* entry);

// Draws the entry warped onto the chart of `scene`, clipped to the picture's outline and to
// `chartClip` (a region, none for no limit), the visible part taken from `clip`. The warped
// picture is rendered again only when the scale, a mirror switch or the visible part changed.
// The DC's clip is left as `chartClip`. 1, or 0 when a corner of the picture has no place on the
// chart (nothing is drawn).
int32_t DrawPlottedImage(HDC dc, HRGN chartClip, PlottedImage* entry, const ChartScene* scene, const RECT* clip,
                         double pixelsPerRadian, int32_t mirrorA, int32_t mirrorB, COLORREF background);

// Brings a panel's list in step with the wanted plate ids: kept entries stay in their order,
// entries no longer wanted are freed, wanted ids not yet loaded are read from the image-plate
// store and loaded, in the order of `ids`. No ids frees the whole list. When the store cannot be
// opened only the wanted entries already loaded stay; when memory runs out the list is unchanged.
void SyncPlottedImageList(HDC dc, PlottedImage** list, int32_t* count, const int32_t* ids, int32_t idCount);
// Frees every entry and the array.
void FreePlottedImageList(PlottedImage* list, int32_t count);

constexpr int32_t kStatusImagingPlottableImages = 9334;  // "Imaging Plottable Images..."
constexpr int32_t kProgressBarReset = -3;
// The live layer of plotted images: every entry drawn into `rect` of the panel's chart (with the
// panel's mirror switches and the chart background outside the pictures), the progress bar
// advanced between images; a stop answered by the callback ends the layer. 1.
int32_t PaintPlottedImagesLayer(HDC dc, const ChartScene* scene, const RECT* rect, const ChartPanel* panel,
                                const ChartPreferences* preferences, PlottedImage* list, int32_t count,
                                ChartProgressCallback progress);

// ---- pieces, shared by the painter's files and read by the tests ------------------------------

// A picture's own projection (the image-plate outline's, so a picture fills exactly its outline)
// and what maps a chart pixel back to the source pixel the warp samples.
struct PlateMapping {
  const ChartScene* scene;
  ProjectionContext plate;
  int32_t width, height;
  int32_t rowFlip;  // 1: source row 0 is the picture's north edge, 0: its south edge
  int32_t rotated;
  double sinTurn, cosTurn;  // sin and cos of pi - rotation
  double centreX, centreY;  // of the turn
  double edgeMargin;        // source pixels outside the picture still read as its edge
};
// The picture's projection for the entry; 0 when the plate has no size or projection.
int32_t SetupPlateMapping(PlateMapping* mapping, const PlottedImage* entry, const ChartScene* scene);
// The picture's four corner pixels (0, 0), (w - 1, 0), (w - 1, h - 1), (0, h - 1) on the chart. 0 when any of them has
// no place there (off the chart's projection, or below the horizon of a horizon chart).
int32_t PlaceImageCorners(const PlateMapping* mapping, POINT corners[4]);
// Chart pixel (x, y) to the source pixel (column, row of the bottom-up source rows) it shows.
// 0 when the pixel has no sky position or the position does not project onto the picture's plane.
int32_t ChartPixelToPlatePixel(const PlateMapping* mapping, int32_t x, int32_t y, int32_t* sourceX, int32_t* sourceY);

// The warp cell for a picture box `boxWidth` pixels wide on the chart: a power of two growing with
// the box (20 -> 2, 24 -> 4, 256 -> 32), at most 64.
int32_t PlottedImageCell(int32_t boxWidth);
// The part of a w x h box centred on (x, y) that lies inside `clip`: its size and centre. An axis
// the box overflows on both sides takes the clip's whole extent, centred on the clip. 0 when the
// box lies wholly outside.
int32_t CropImageToClip(const RECT* clip, int32_t w, int32_t h, int32_t x, int32_t y, int32_t* visibleWidth,
                        int32_t* visibleHeight, int32_t* visibleX, int32_t* visibleY);

// Warped pictures rendered on this thread, counted for the tests of the cache.
struct PlottedImageCounts {
  int64_t renders;
};
PlottedImageCounts* CurrentPlottedImageCounts();
