// planet_textures.cpp: loading the planet pictures and the texture cache's keys.
#include "chart/planet_textures.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "astro/body_types.h"

#include "chart/mesh_warp.h"
#include "chart/texture_mapping.h"

namespace {

// Values an empty entry's keys hold. PlanetTextureCacheHit also needs a non-null image, so an
// empty entry never hits whatever its keys are.
constexpr double kEmptyDay = -1.0, kEmptyAngle = 100.0, kEmptyScale = -1.0;

// Each thread counts its own loads and renders. CurrentPlanetTextureCounts hands out the address
// of the calling thread's pair.
thread_local PlanetTextureCounts gCounts = {0, 0};

// The texture is zeroed before anything else, so a failed load leaves no handle to free. The load
// is counted even when it fails. Palette displays read the second picture name.
int32_t LoadTexture(HDC dc, const char* picture, const char* palettePicture, double longitudeOffset, double flattening,
                    PlanetTexture* texture) {
  std::memset(texture, 0, sizeof *texture);
  ++gCounts.loads;
  texture->bitmap = LoadBmpFile(dc, IsPaletteDisplay() ? palettePicture : picture, &texture->dib);
  // The warp reads the rows as one byte a pixel and the colour table as 256 entries.
  const BITMAPINFOHEADER* header =
      texture->dib.header ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(texture->dib.header)) : nullptr;
  const bool eightBit = header && header->biBitCount == 8;
  if (header) GlobalUnlock(texture->dib.header);
  if (!texture->bitmap || !eightBit) {
    FreeDIB(&texture->bitmap, &texture->dib);  // a failed load may leave its header block
    return 0;
  }
  texture->width = GetBitmapWidth(texture->bitmap);
  texture->height = GetBitmapHeight(texture->bitmap);
  // Rows of a one-byte-a-pixel picture are padded to 4 bytes, so for example a width of 510 gives
  // a stride of 512, the row step the warp uses.
  texture->stride = RoundUpToMultipleOf4(texture->width);
  texture->colours = 256;
  texture->longitudeOffset = longitudeOffset;
  texture->flattening = flattening;
  return 1;
}

}  // namespace

PlanetTextureCounts* CurrentPlanetTextureCounts() { return &gCounts; }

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

// The sentinels are put over the zeroed block. Mirror switches of -1 match no real switch value
// (an unreflected chart passes 1 and 0).
void InitPlanetTextureCache(PlanetTextureCache* cache) {
  std::memset(cache, 0, sizeof *cache);
  for (int k = 0; k < 3; ++k) {
    cache->day[k] = kEmptyDay;
    cache->angle[k] = kEmptyAngle;
    cache->scale[k] = kEmptyScale;
    cache->mirrorA[k] = cache->mirrorB[k] = -1;
  }
}

// The entry can be reused without InitPlanetTextureCache. The null image alone already makes every
// later hit test fail.
void FreePlanetTextureCache(PlanetTextureCache* cache) {
  for (int k = 0; k < 3; ++k) {
    if (cache->image[k]) DeleteObject(cache->image[k]);
    cache->image[k] = nullptr;
    cache->day[k] = kEmptyDay;
    cache->angle[k] = kEmptyAngle;
    cache->scale[k] = kEmptyScale;
  }
}

// Every key is compared exactly, doubles included, so any change in day, angle or scale forces a
// new render.
int32_t PlanetTextureCacheHit(const PlanetTextureCache* cache, int32_t k, double day, double angle, double scale,
                              int32_t pointX, int32_t pointY, int32_t mirrorA, int32_t mirrorB) {
  return cache->image[k] && cache->day[k] == day && cache->angle[k] == angle && cache->scale[k] == scale &&
         cache->pointX[k] == pointX && cache->pointY[k] == pointY && cache->mirrorA[k] == mirrorA &&
         cache->mirrorB[k] == mirrorB;
}

namespace {

// A rendered 8-bit image (rows bottom-up, width rounded up to 4) as a device-dependent bitmap on
// the picture's colour table (as many entries as the picture holds), with the picture's palette
// realised during the conversion. None when it cannot be made.
HBITMAP ImageToBitmap(HDC dc, const PlanetTexture* texture, const std::vector<uint8_t>& image, int32_t w, int32_t h) {
  // The colour table sits right after the BITMAPINFOHEADER in the locked header block. At most 256
  // of its entries are passed on.
  const uint8_t* pictureInfo = static_cast<const uint8_t*>(GlobalLock(texture->dib.header));
  if (!pictureInfo) return nullptr;
  const int32_t colours = CountDIBColors(pictureInfo);
  HBITMAP bitmap = CreateBitmapFromRows(dc, w, h, 8, image.data(),
                                        reinterpret_cast<const RGBQUAD*>(pictureInfo + sizeof(BITMAPINFOHEADER)),
                                        colours < 256 ? colours : 256, texture->dib.palette);
  GlobalUnlock(texture->dib.header);
  return bitmap;
}

bool UsableTexture(const PlanetTexture* texture) {
  return texture && texture->bitmap && texture->dib.bits && texture->dib.header && texture->width > 0 &&
         texture->height > 0;
}

// The picture warped through `mapping` (adaptive, every cell tested) into a w x h image first
// filled with `fill`, as a bitmap; none when it cannot be made.
HBITMAP RenderThrough(HDC dc, const PlanetTexture* texture, const WarpMapping& mapping, int32_t cell, int32_t w,
                      int32_t h, double tolerance, uint8_t fill) {
  // Rows are padded to 4 bytes, and the grid has one point more than cells on each axis. For
  // example w = 96, h = 64 and cell = 16 give 7 x 5 grid points.
  std::vector<uint8_t> image((size_t)RoundUpToMultipleOf4(w) * h, fill);
  std::vector<int32_t> gridX((size_t)(w / cell + 1) * (h / cell + 1)), gridY(gridX.size());
  std::vector<uint8_t> gridValid(gridX.size());
  // The render is counted before the warp, so one whose bitmap cannot be made still counts.
  ++gCounts.renders;
  BuildWarpGrid(mapping, cell, w, h, gridX.data(), gridY.data(), gridValid.data());
  MeshWarp(gridX.data(), gridY.data(), gridValid.data(), cell, texture->stride, texture->height, w, h,
           static_cast<const uint8_t*>(texture->dib.bits), image.data(), 1, tolerance, 255, mapping);
  return ImageToBitmap(dc, texture, image, w, h);
}

}  // namespace

HBITMAP RenderMoonTexture(HDC dc, const PlanetTexture* texture, int32_t* width, int32_t* height, double discDiameter,
                          int32_t* centreX, int32_t* centreY, int32_t* imageWidth, double angle, int32_t mirrorA,
                          int32_t mirrorB) {
  if (!UsableTexture(texture) || *width <= 0 || *height <= 0) return nullptr;
  const int32_t cell = TextureCellSize(*width, 1);
  // Both sides are rounded up to whole cells. For example a width of 100 with a cell of 16 becomes
  // 112.
  const int32_t w = (*width + cell - 1) / cell * cell, h = (*height + cell - 1) / cell * cell;
  // Only the rows are padded symmetrically for the Moon. The centre's y moves by half the added
  // rows (12 rows added: 6), while x stays where the caller put it.
  const double cx = *centreX, cy = *centreY + (h - *height) / 2;
  MoonTextureMapping m;
  SetupMoonTextureMapping(&m, texture->width, texture->height, discDiameter, cx, cy, angle, texture->longitudeOffset,
                          mirrorA, mirrorB);
  HBITMAP bitmap = RenderThrough(dc, texture, WarpMapping{&MapMoonPixel, &m}, cell, w, h, 1.0, 0);
  if (!bitmap) return nullptr;
  *height = h;
  *imageWidth = w;
  *centreX = (int32_t)cx;
  *centreY = (int32_t)(h - cy);
  return bitmap;
}

HBITMAP RenderSphereTexture(HDC dc, const PlanetTexture* texture, double discDiameter, int32_t* width, int32_t* height,
                            int32_t* imageWidth, int32_t* centreX, int32_t* centreY, double centralMeridian,
                            double earthLatitude, double angle, int32_t mirrorA, int32_t mirrorB) {
  if (!UsableTexture(texture) || *width <= 0 || *height <= 0) return nullptr;
  const int32_t cell = TextureCellSize(*width, 0);
  const int32_t w = (*width + cell - 1) / cell * cell, h = (*height + cell - 1) / cell * cell;
  // Unlike the Moon's, both centre coordinates shift by half the padding added on their axis.
  const double cx = *centreX + (w - *width) / 2, cy = *centreY + (h - *height) / 2;
  SphereTextureMapping m;
  // When the mapping cannot be set up, nothing is rendered and the caller's sizes and centre are
  // left untouched.
  if (!SetupSphereTextureMapping(&m, texture->height, discDiameter, cx, cy, centralMeridian, earthLatitude,
                                 texture->longitudeOffset, texture->flattening, angle, mirrorA, mirrorB))
    return nullptr;
  // Pixels whose cell reaches off the disc keep the fill of 129.
  HBITMAP bitmap = RenderThrough(dc, texture, WarpMapping{&MapSpherePixel, &m}, cell, w, h, 2.0, 129);
  if (!bitmap) return nullptr;
  *width = w;
  *height = h;
  *imageWidth = w;
  *centreX = (int32_t)cx;
  *centreY = (int32_t)(h - cy);
  return bitmap;
}

// Point s sits at t = 2 pi s / n around the ellipse. For t up to pi the points trace the limb
// half. Beyond pi the across offset is scaled by cos(phase angle). At phase 0 that gives the full
// ellipse, at pi/2 a straight terminator (half disc), and past pi/2 a negative factor folds the
// terminator over to make a crescent. Each (u, v) is then turned by m, and yUp negates the turned
// vertical offset before it is added to y.
int32_t BuildPhaseOutline(POINT* points, int32_t capacity, int32_t x, int32_t y, double a, double b, double m,
                          double phaseAngle, int32_t n, int32_t yUp) {
  const double pi = 3.14159265358979323846;
  if (n > 1000) n = 1000;
  if (n < 3) n = 3;  // a shape even for the smallest disc
  if (capacity < n + 2) return 0;
  const double cosI = std::cos(phaseAngle), cosM = std::cos(m), sinM = std::sin(m);
  const int32_t sign = yUp ? -1 : 1;
  int32_t count = 0;
  for (int32_t s = 0; s < n; ++s) {
    double t = 2 * pi * s / n;
    double u = a * std::sin(t) * (t > pi ? cosI : 1.0), v = b * std::cos(t);
    // With n = 4 the points lie at t = 0, pi/2, pi and 3pi/2. The last of these has u = -a
    // cos(phase angle), the only point on the terminator side.
    points[count++] = {x + (LONG)std::lround(u * cosM - v * sinM), y + sign * (LONG)std::lround(v * cosM + u * sinM)};
  }
  points[count++] = points[0];
  return count;
}

int32_t BuildPhasePolygon(const BodyEphemeris* body, double scale, double rotation, int32_t x, int32_t y, POINT* points,
                          int32_t capacity) {
  const double pi = 3.14159265358979323846;
  // A missing body, or one at or beyond 3.08 rad of phase, gives no shape, so callers draw nothing
  // lit.
  if (!body || body->phaseAngle >= 3.08) return 0;
  // Half-axes in pixels: half the angular diameter times pixels per radian.
  const double c = body->equatorialDiameter * 0.5 * scale, e = body->polarDiameter * 0.5 * scale;
  const bool byAxis = body->type >= kBodyJupiter && body->type <= kBodyPluto;
  const double m = byAxis ? body->axisPositionAngle : body->brightLimbAngle + pi / 2 + rotation;
  // Segments are trunc(2c) capped at 1000. For example c = 20 gives 40 segments, and discs under
  // 1.5 pixels wide are raised to 3 by the outline. The shape is always built with yUp set.
  return BuildPhaseOutline(points, capacity, x, y, c, e, m, body->phaseAngle, (int32_t)std::fmin(2 * c, 1000.0), 1);
}

int32_t DrawTexturedPhase(HDC dc, HBITMAP image, HPALETTE palette, const BodyEphemeris* body, double scale,
                          double rotation, int32_t centreX, int32_t centreY, int32_t centreOffsetX,
                          int32_t centreOffsetY, int32_t width, int32_t height) {
  if (!dc || !image || width <= 0 || height <= 0) return 0;
  // There are 1002 entries, so the capacity check of n + 2 passes even at the cap of 1000
  // segments.
  std::vector<POINT> points(1002);
  int32_t count =
      BuildPhasePolygon(body, scale, rotation, centreOffsetX, centreOffsetY, points.data(), (int32_t)points.size());
  HDC maskDc = CreateCompatibleDC(dc), imageDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (!maskDc || !imageDc || !mask) {
    if (mask) DeleteObject(mask);
    if (maskDc) DeleteDC(maskDc);
    if (imageDc) DeleteDC(imageDc);
    return 0;
  }
  HGDIOBJ oldMask = SelectObject(maskDc, mask), oldImage = SelectObject(imageDc, image);
  // 1. The mask: white, the lit shape black.
  PatBlt(maskDc, 0, 0, width, height, WHITENESS);
  // With no shape, the mask stays all white. Step 2 then leaves the target alone and step 3 turns
  // the whole image black, so the OR in step 4 adds nothing.
  if (count > 0) {
    HGDIOBJ oldBrush = SelectObject(maskDc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(maskDc, GetStockObject(NULL_PEN));
    Polygon(maskDc, points.data(), count);
    SelectObject(maskDc, oldPen);
    SelectObject(maskDc, oldBrush);
  }
  // 2. The target's lit area cleared.
  const int32_t left = centreX - width / 2, top = centreY - height / 2;
  // When a monochrome mask is blitted onto colour, white bits take the background colour and black
  // bits the text colour. ANDing therefore keeps the target under white and clears it under black.
  COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255)), oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, left, top, width, height, maskDc, 0, 0, SRCAND);
  // 3. The image blackened outside the lit area (the cached image keeps this).
  PatBlt(maskDc, 0, 0, width, height, DSTINVERT);
  COLORREF oldImageBack = SetBkColor(imageDc, RGB(255, 255, 255)), oldImageText = SetTextColor(imageDc, RGB(0, 0, 0));
  BitBlt(imageDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
  SetBkColor(imageDc, oldImageBack);
  SetTextColor(imageDc, oldImageText);
  // 4. The image ORed onto the target with its palette.
  HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  // ORing the image into the cleared area lays its lit pixels there exactly. Outside the shape the
  // image is black, so the OR leaves the target as it was.
  int32_t result = BitBlt(dc, left, top, width, height, imageDc, 0, 0, SRCPAINT);
  // The previous palette, colours and selections are restored before the mask and memory DCs are
  // deleted. The caller's image bitmap survives because it is selected out first.
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(maskDc, oldMask);
  SelectObject(imageDc, oldImage);
  DeleteObject(mask);
  DeleteDC(maskDc);
  DeleteDC(imageDc);
  return result;
}
