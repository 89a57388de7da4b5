// planet_textures.cpp: loading the planet pictures and the texture cache's keys.
#include "chart/planet_textures.h"

#include <cstring>
#include <vector>

#include "chart/mesh_warp.h"
#include "chart/texture_mapping.h"

namespace {

constexpr double kEmptyDay = -1.0, kEmptyAngle = 100.0, kEmptyScale = -1.0;

int32_t LoadTexture(HDC dc, const char* picture, const char* palettePicture, double longitudeOffset, double flattening,
                    PlanetTexture* texture) {
  std::memset(texture, 0, sizeof *texture);
  texture->bitmap = LoadBmpFile(dc, IsPaletteDisplay() ? palettePicture : picture, &texture->dib);
  if (!texture->bitmap) {
    FreeDIB(&texture->bitmap, &texture->dib);  // a failed load may leave its header block
    return 0;
  }
  texture->width = GetBitmapWidth(texture->bitmap);
  texture->height = GetBitmapHeight(texture->bitmap);
  texture->stride = RoundUpToMultipleOf4(texture->width);
  texture->colours = 256;
  texture->longitudeOffset = longitudeOffset;
  texture->flattening = flattening;
  return 1;
}

}  // namespace

int32_t LoadMarsTexture(HDC dc, PlanetTexture* texture) {
  return LoadTexture(dc, "bin/mars.bmp", "bin/marsd.bmp", 3.141592653589793, 1.0, texture);
}

int32_t LoadJupiterTexture(HDC dc, PlanetTexture* texture) {
  return LoadTexture(dc, "bin/jup512a.bmp", "bin/jup512d.bmp", 2.8204520712228365, 0.935188947, texture);
}

int32_t LoadMoonTexture(HDC dc, PlanetTexture* texture) {
  // The Moon's flattening is never read.
  return LoadTexture(dc, "bin/moon512.bmp", "bin/moon512d.bmp", -0.33161255787892263, 1.0, texture);
}

int32_t LoadSaturnTexture(HDC dc, PlanetTexture* texture) {
  return LoadTexture(dc, "bin/sat512.bmp", "bin/sat512d.bmp", 0.0, 0.902, texture);
}

void FreePlanetTexture(PlanetTexture* texture) { FreeDIB(&texture->bitmap, &texture->dib); }

void InitPlanetTextureCache(PlanetTextureCache* cache) {
  std::memset(cache, 0, sizeof *cache);
  for (int k = 0; k < 3; ++k) {
    cache->day[k] = kEmptyDay;
    cache->angle[k] = kEmptyAngle;
    cache->scale[k] = kEmptyScale;
    cache->mirrorA[k] = cache->mirrorB[k] = -1;
  }
}

void FreePlanetTextureCache(PlanetTextureCache* cache) {
  for (int k = 0; k < 3; ++k) {
    if (cache->image[k]) DeleteObject(cache->image[k]);
    cache->image[k] = nullptr;
    cache->day[k] = kEmptyDay;
    cache->angle[k] = kEmptyAngle;
    cache->scale[k] = kEmptyScale;
  }
}

int32_t PlanetTextureCacheHit(const PlanetTextureCache* cache, int32_t k, double day, double angle, double scale,
                              int32_t pointX, int32_t pointY, int32_t mirrorA, int32_t mirrorB) {
  return cache->image[k] && cache->day[k] == day && cache->angle[k] == angle && cache->scale[k] == scale &&
         cache->pointX[k] == pointX && cache->pointY[k] == pointY && cache->mirrorA[k] == mirrorA &&
         cache->mirrorB[k] == mirrorB;
}

HBITMAP RenderMoonTexture(HDC dc, const PlanetTexture* texture, int32_t* width, int32_t* height, double discDiameter,
                          int32_t* centreX, int32_t* centreY, int32_t* imageWidth, double angle, int32_t mirrorA,
                          int32_t mirrorB) {
  if (!texture || !texture->bitmap || !texture->dib.bits || !texture->dib.header || *width <= 0 || *height <= 0)
    return nullptr;
  const int32_t cell = TextureCellSize(*width, 1);
  const int32_t w = (*width + cell - 1) / cell * cell, h = (*height + cell - 1) / cell * cell;
  const double cx = *centreX, cy = *centreY + (h - *height) / 2;
  MoonTextureMapping m;
  SetupMoonTextureMapping(&m, texture->width, texture->height, discDiameter, cx, cy, angle, texture->longitudeOffset,
                          mirrorA, mirrorB);
  WarpMapping mapping{&MapMoonPixel, &m};
  std::vector<int32_t> gridX((size_t)(w / cell + 1) * (h / cell + 1)), gridY(gridX.size());
  std::vector<uint8_t> gridValid(gridX.size()), image((size_t)RoundUpToMultipleOf4(w) * h, 0);
  BuildWarpGrid(mapping, cell, w, h, gridX.data(), gridY.data(), gridValid.data());
  MeshWarp(gridX.data(), gridY.data(), gridValid.data(), cell, texture->stride, texture->height, w, h,
           static_cast<const uint8_t*>(texture->dib.bits), image.data(), 1, 1.0, 255, mapping);

  // A 40-byte header for the image followed by the picture's colour table.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biCompression = BI_RGB;
  header->biClrUsed = 256;
  const uint8_t* pictureInfo = static_cast<const uint8_t*>(GlobalLock(texture->dib.header));
  if (!pictureInfo) return nullptr;
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), pictureInfo + sizeof(BITMAPINFOHEADER), 256 * sizeof(RGBQUAD));
  GlobalUnlock(texture->dib.header);
  HPALETTE previous = texture->dib.palette ? SelectPalette(dc, texture->dib.palette, FALSE) : nullptr;
  if (texture->dib.palette) RealizePalette(dc);
  HBITMAP bitmap =
      CreateDIBitmap(dc, header, CBM_INIT, image.data(), reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  if (previous) SelectPalette(dc, previous, FALSE);
  *height = h;
  *imageWidth = w;
  *centreX = (int32_t)cx;
  *centreY = (int32_t)(h - cy);
  return bitmap;
}
