// plotted_image_list.cpp: the pictures of a panel's plotted-image list: loaded from the user's
// image folder, kept in step with the plate ids the outline layer wants live, and painted in
// list order with the chart job's progress between them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/chart_style.h"
#include "chart/object_layers.h"
#include "chart/plotted_images.h"
#include "ui/gdi_objects.h"

PlottedImageLoaders plottedImageLoaders = {};

namespace {

bool Contains(const int32_t* ids, int32_t count, int32_t id) {
  for (int32_t i = 0; i < count; ++i)
    if (ids[i] == id) return true;
  return false;
}

bool Loaded(const PlottedImage* list, int32_t count, int32_t id) {
  for (int32_t i = 0; i < count; ++i)
    if (list[i].imageId == id) return true;
  return false;
}

int32_t BitCount(const DibInfo* info) {
  const auto* header = info->header ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(info->header)) : nullptr;
  if (!header) return 0;
  const int32_t bits = header->biBitCount;
  GlobalUnlock(info->header);
  return bits;
}

HBITMAP LoadPicture(HDC dc, const ImagePlate* plate, const char* path, DibInfo* info) {
  const PlottedImageLoaders& l = plottedImageLoaders;
  switch (plate->imageType) {
    case kPlateGif: return l.loadGif ? l.loadGif(dc, path, info) : nullptr;
    case kPlateBmp: return LoadBmpFile(dc, path, info);
    case kPlateJpeg: return l.loadJpeg ? l.loadJpeg(dc, path, info) : nullptr;
    case kPlateFits:
      return l.loadFits ? l.loadFits(dc, path, info, plate->contrast, plate->brightness, plate->invert & 1) : nullptr;
    default: return nullptr;
  }
}

}  // namespace

int32_t LoadPlottedImage(HDC dc, PlottedImage* entry, const ImagePlate* plate, int32_t imageId) {
  *entry = PlottedImage{};
  if (!plate) return 0;
  // The stored name is only trusted as a plain image file name inside user/images.
  char name[kImagePlateNameSize + 1];
  std::memcpy(name, plate->fileName, kImagePlateNameSize);
  name[kImagePlateNameSize] = 0;
  char path[128];
  if (!FormatImagePlatePath(name, path, sizeof path)) return 0;
  entry->picture = LoadPicture(dc, plate, path, &entry->info);
  if (!entry->picture) {
    FreeDIB(&entry->picture, &entry->info);  // a failed load may leave its header block
    return 0;
  }
  entry->bytesPerPixel = BitCount(&entry->info) == 8 ? 1 : 3;
  entry->angularHeight = plate->height;
  entry->centreRa = plate->ra;
  entry->centreDec = plate->dec;
  entry->projection = plate->projection;
  entry->imageId = imageId;
  entry->plate = *plate;
  entry->width = GetBitmapWidth(entry->picture);
  entry->height = GetBitmapHeight(entry->picture);
  if (plate->imageType != kPlateFits) {
    const PlottedImageLoaders& l = plottedImageLoaders;
    bool changed = false;
    if ((plate->invert & 1) && l.invert) changed = l.invert(dc, entry->picture, &entry->info) != 0;
    // Neutral settings change nothing: the pixels are not read and written back for them.
    if ((plate->contrast || plate->brightness) && l.adjustContrast)
      changed = l.adjustContrast(dc, entry->picture, &entry->info, plate->contrast, plate->brightness) || changed;
    // The adjustments change the bitmap's pixels, not the rows it was made from: those are read
    // back from the bitmap, as 24-bit pixels.
    if (changed) entry->bytesPerPixel = 3, entry->adjusted = 1;
  }
  entry->sourceStride = RoundUpToMultipleOf4(entry->width * entry->bytesPerPixel);
  return 1;
}

void FreePlottedImage(PlottedImage* entry) {
  if (!entry) return;
  if (entry->picture || entry->info.header || entry->info.bits) FreeDIB(&entry->picture, &entry->info);
  if (entry->warped) DeleteObject(entry->warped);
  entry->picture = nullptr;
  entry->warped = nullptr;
}

void FreePlottedImageList(PlottedImage* list, int32_t count) {
  if (!list) return;
  for (int32_t i = 0; i < count; ++i) FreePlottedImage(&list[i]);
  std::free(list);
}

void SyncPlottedImageList(HDC dc, PlottedImage** list, int32_t* count, const int32_t* ids, int32_t idCount) {
  if (!list || !count) return;
  if (!ids || idCount <= 0) {
    FreePlottedImageList(*list, *count);
    *list = nullptr;
    *count = 0;
    return;
  }
  auto* fresh = static_cast<PlottedImage*>(std::calloc((size_t)idCount, sizeof(PlottedImage)));
  if (!fresh) return;
  int32_t n = 0;
  PlottedImage* old = *list;
  for (int32_t i = 0; old && i < *count; ++i) {
    if (n < idCount && Contains(ids, idCount, old[i].imageId) && !Loaded(fresh, n, old[i].imageId))
      fresh[n++] = old[i];
    else
      FreePlottedImage(&old[i]);
  }
  std::free(old);
  // Read only: painting a chart never creates the store.
  ImagePlateScan scan;
  if (BeginImagePlateScan(&scan, 0)) {
    for (int32_t i = 0; i < idCount && n < idCount; ++i) {
      const int32_t id = ids[i];
      ImagePlate plate;
      if (id < 0 || id >= scan.count || Loaded(fresh, n, id) || !ReadImagePlate(scan.file, &plate, id)) continue;
      if (LoadPlottedImage(dc, &fresh[n], &plate, id)) ++n;
    }
    std::fclose(scan.file);
  }
  *list = fresh;
  *count = n;
}

int32_t PaintPlottedImagesLayer(HDC dc, const ChartScene* scene, const RECT* rect, const ChartPanel* panel,
                                const ChartPreferences* preferences, PlottedImage* list, int32_t count,
                                ChartProgressCallback progress) {
  if (!dc || !scene || !rect || !panel || !preferences) return 1;
  const COLORREF background = GetChartBackgroundColour(preferences);
  ScopedRegion region(CreateRectRgnIndirect(rect));
  if (progress) progress(kStatusImagingPlottableImages, 0, nullptr);
  const int32_t step = count > 0 ? 100 / count : 0;
  for (int32_t i = 0; i < count; ++i) {
    DrawPlottedImage(dc, region.get(), &list[i], scene, rect, scene->pixelsPerRadian, panel->eastWest,
                     panel->northSouth, background);
    if (progress && progress(kProgressAdvance, step, nullptr)) break;
  }
  if (progress) {
    progress(kProgressFinished, 0, nullptr);
    progress(kProgressBarReset, 0, nullptr);
  }
  return 1;
}
