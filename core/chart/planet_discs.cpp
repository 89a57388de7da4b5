// planet_discs.cpp: the disc painter by body, the visible part of a disc, and the phase shapes.
#include "chart/planet_discs.h"

#include <cmath>
#include <vector>

#include "astro/body_types.h"
#include "chart/app_palette.h"
#include "chart/draw_primitives.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// round(diameter x scale), 0 when 3 pixels or less (or beyond any chart).
int32_t DiscDiameter(double diameter, double scale) {
  // A product of 3.4 rounds to 3 and gives 0; 3.6 gives 4. The upper bound keeps the cast in
  // range, and a NaN fails both tests and gives 0.
  const double d = std::round(diameter * scale);
  return d > 3 && d < 1e9 ? (int32_t)d : 0;
}

int32_t Round(double v) { return (int32_t)std::lround(v); }

// The colour of a body: Mercury, Venus and Pluto turn to their inverse on a dark background.
COLORREF BodyColour(const COLORREF* colours, int32_t type, COLORREF background) {
  COLORREF c = colours ? colours[type] : RGB(255, 255, 255);
  // The background counts as dark when its RGB vector is shorter than 192: RGB(100, 100, 100) has
  // length 173, so such a body's colour is inverted channel by channel.
  const double r = GetRValue(background), g = GetGValue(background), b = GetBValue(background);
  if ((type == kBodyMercury || type == kBodyVenus || type == kBodyPluto) && std::sqrt(r * r + g * g + b * b) < 192)
    c = RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
  return c;
}

// The cached image of entry k for the current keys, rendered afresh when they changed; none when
// there is no image to draw. Mars and Jupiter load their picture first, on every draw; the Moon
// only when it must render.
struct DiscView {
  // Filled by CropDiscToClip: the cropped image's size, the disc centre inside it, and the chart
  // point where the cropped part is centred.
  int32_t width, height, discX, discY, centreX, centreY;
};

HBITMAP TextureImage(HDC dc, PlanetTextureCache* cache, int32_t k, const BodyEphemeris* body, const AstroTime* time,
                     double angle, double scale, double discScale, int32_t x, int32_t y, int32_t mirrorA,
                     int32_t mirrorB, const DiscView& view) {
  const double day = time ? time->julianDay : 0.0;
  PlanetTexture texture;
  const bool moon = k == kTextureMoon;
  bool loaded = false;
  // Mars and Jupiter load before the cache check; a failed load returns no image and leaves the
  // cache untouched.
  if (!moon) {
    loaded = (k == kTextureMars ? LoadMarsTexture(dc, &texture) : LoadJupiterTexture(dc, &texture)) != 0;
    if (!loaded) return nullptr;
  }
  // On a hit, matching every key passed, the freshly loaded picture is freed and the stored image
  // reused.
  if (PlanetTextureCacheHit(cache, k, day, angle, scale, x, y, mirrorA, mirrorB)) {
    if (loaded) FreePlanetTexture(&texture);
    return cache->image[k];
  }
  if (moon) loaded = LoadMoonTexture(dc, &texture) != 0;
  if (loaded) {
    int32_t width = view.width, height = view.height, cx = view.discX, cy = view.discY, imageWidth = 0;
    const double d = DiscDiameter(body->equatorialDiameter, discScale);
    HBITMAP image =
        moon ? RenderMoonTexture(dc, &texture, &width, &height, d, &cx, &cy, &imageWidth, angle, mirrorA, mirrorB)
             : RenderSphereTexture(dc, &texture, d, &width, &height, &imageWidth, &cx, &cy, body->centralMeridian,
                                   body->earthLatitude, angle, mirrorA, mirrorB);
    FreePlanetTexture(&texture);
    // The cache owns its images: the previous one is deleted before the new one, possibly null,
    // takes its place.
    if (cache->image[k]) DeleteObject(cache->image[k]);
    cache->image[k] = image;
    cache->width[k] = width, cache->height[k] = height;
    cache->centreX[k] = cx, cache->centreY[k] = cy;
  }
  // The Moon keeps its old image, and its keys, when its picture cannot be loaded.
  cache->mirrorA[k] = mirrorA, cache->mirrorB[k] = mirrorB;
  // Keys are stored on every miss, so the next call with the same keys is a hit and returns
  // whatever entry k then holds.
  cache->day[k] = day, cache->angle[k] = angle, cache->scale[k] = scale;
  cache->pointX[k] = x, cache->pointY[k] = y;
  return cache->image[k];
}

// The textured disc of entry k, its lit part only.
void DrawTexturedDisc(HDC dc, PlanetTextureCache* cache, int32_t k, HBITMAP image, const BodyEphemeris* body,
                      double scale, double v, const DiscView& view) {
  // Hands over the chart centre of the cropped view and the disc centre and size stored with the
  // cached image.
  DrawTexturedPhase(dc, image, GetAppPalette(), body, scale, v, view.centreX, view.centreY, cache->centreX[k],
                    cache->centreY[k], cache->width[k], cache->height[k]);
}

}  // namespace

int32_t CropDiscToClip(const RECT* clip, int32_t diameter, int32_t x, int32_t y, int32_t* width, int32_t* height,
                       int32_t* discX, int32_t* discY, int32_t* centreX, int32_t* centreY) {
  const int32_t half = diameter / 2;
  const int32_t L = clip->left, W = clip->right - clip->left, T = clip->top, H = clip->bottom - clip->top;
  const int32_t dx = x - L, dy = y - T;
  // No part of the disc lies inside the clip: 0, outputs unwritten.
  if (dx + half <= 0 || dx - half >= W || dy + half <= 0 || dy - half >= H) return 0;
  // The disc overhangs both sides, so the image spans the whole clip width, centred on the clip.
  if (dx <= half && W - dx < half) {
    *width = W, *discX = dx, *centreX = L + W / 2;
  } else {
    *width = diameter, *discX = half, *centreX = x;
    // Right overhang only: W = 100, dx = 90, half = 15 gives width 25 and centreX L + 88, discX
    // staying 15.
    if (dx + half > W) *width = W - dx + half, *centreX = L + W - *width / 2;
    // Left overhang only: dx = -10, half = 15 gives width 5 and discX -10, the centre lying left
    // of the image.
    if (dx < half) *width = dx + half, *discX = dx, *centreX = L + *width / 2;
  }
  // Rows of the images run bottom-up: the disc centre is counted from the bottom edge.
  if (dy <= half && H - dy < half) {
    *height = H, *discY = H - dy, *centreY = T + H / 2;
  } else {
    *height = diameter, *discY = half, *centreY = y;
    // Bottom overhang: H = 100, dy = 90, half = 15 gives height 25 and discY 10, the centre ten
    // rows above the image's bottom row.
    if (dy + half > H) *height = H - dy + half, *centreY = T + H - *height / 2, *discY = *height - half;
    // Top overhang: the lower half survives, so the centre stays half rows above the bottom.
    if (dy < half) *height = dy + half, *discY = half, *centreY = T + *height / 2;
  }
  return 1;
}

void DrawPhaseBackground(HDC dc, COLORREF colour, const BodyEphemeris* body, int32_t x, int32_t y, double scale,
                         double rotation, int32_t offsetColour) {
  // Semi-axes in pixels; equal ones draw a circle, otherwise the ellipse is filled rotated by the
  // bright-limb angle with axes one pixel smaller. offsetColour picks the offset-palette brush,
  // which DrawPlanetDisc asks for on the Moon.
  const int32_t e = Round(body->equatorialDiameter * 0.5 * scale), f = Round(body->polarDiameter * 0.5 * scale);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = offsetColour ? CreateOffsetPaletteBrush(colour) : CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  if (e == f)
    DrawClippedEllipse(dc, x, y, e, e);
  else
    FillRotatedEllipse(dc, x, y, e - 1, f - 1, rotation + body->brightLimbAngle, 1, 0);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

HRGN BuildPhaseRegion(HDC dc, COLORREF colour, const BodyEphemeris* body, int32_t x, int32_t y, double angle,
                      double scale, int32_t segments, int32_t yUp) {
  const int32_t e = Round(body->equatorialDiameter * 0.5 * scale), f = Round(body->polarDiameter * 0.5 * scale);
  PenBrushSelection selection;
  // The whole disc is painted in colour first; DrawPlanetDisc passes the background, so only the
  // returned region is later filled lit.
  SelectSolidPenAndBrush(dc, &selection, colour, colour);
  if (e != f)
    FillRotatedEllipse(dc, x, y, e - 1, f - 1, angle - kPi / 2, yUp, 0);
  else
    DrawClippedEllipse(dc, x, y, e, e);
  RestorePenAndBrush(dc, &selection);
  // From a phase angle of 3.08 radians on, no region is built and the caller keeps only the
  // painted disc.
  if (body->phaseAngle >= 3.08) return nullptr;
  // Segments default to 2e, the disc diameter in pixels, capped at 1000; a semi-axis of 20 gives
  // 40.
  int32_t n = segments > 0 ? segments : 2 * e;
  if (n > 1000) n = 1000;
  std::vector<POINT> points(1002);
  const int32_t count =
      BuildPhaseOutline(points.data(), (int32_t)points.size(), x, y, e, f, angle + kPi / 2, body->phaseAngle, n, yUp);
  return count > 0 ? CreatePolygonRgn(points.data(), count, ALTERNATE) : nullptr;
}

int32_t IntersectRegionWithRect(HRGN region, const RECT* rect) {
  HRGN box = CreateRectRgnIndirect(rect);
  // ERROR when the rectangle region cannot be made; otherwise CombineRgn's region kind, with
  // region clipped in place.
  if (!box) return ERROR;
  const int32_t result = CombineRgn(region, region, box, RGN_AND);
  DeleteObject(box);
  return result;
}

void DrawPlanetDisc(HDC dc, COLORREF background, PlanetTextureCache* cache, const AstroTime* time, BodyEphemeris* body,
                    const RECT* clip, int32_t x, int32_t y, double scale, int32_t mirrorA, int32_t mirrorB,
                    double rotation, const COLORREF* bodyColours, int32_t lineWidth, COLORREF lineColour) {
  if (!dc || !body || !clip || body->type < kBodySun || body->type > kBodyEarthShadow) return;
  const int32_t type = body->type;
  const double v = mirrorA == mirrorB ? -rotation : rotation;
  const COLORREF colour = BodyColour(bodyColours, type, background);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  // Types numbered from kBodyMoon up get no brush and draw with the null stock brush.
  HBRUSH brush = type >= kBodyMoon ? nullptr : CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush ? (HGDIOBJ)brush : GetStockObject(NULL_BRUSH));

  // The mirror switches turn the bright limb and the axis as they turn the chart.
  const double P = body->axisPositionAngle;
  double mirroredP = P;
  // With mirrorA 0 and mirrorB 1, P = 0.5 gives mirroredP 2 pi - 0.5; with both 0, 0.5 - pi; v is
  // then added. The bright-limb angle is reflected the same way in body itself and stays so after
  // the call.
  if (!mirrorA) body->brightLimbAngle = 2 * kPi - body->brightLimbAngle, mirroredP = 2 * kPi - P;
  if (!mirrorB) body->brightLimbAngle = kPi - body->brightLimbAngle, mirroredP = kPi - mirroredP;
  mirroredP += v;
  SetClipToRect(dc, clip);

  const double equatorial = body->equatorialDiameter * 0.5 * scale, polar = body->polarDiameter * 0.5 * scale;
  // Jupiter is sized at 1.08 times the scale; d is 0 for a disc of 3 pixels or less, which most
  // branches skip.
  int32_t d = DiscDiameter(body->equatorialDiameter, type == kBodyJupiter ? 1.08 * scale : scale);
  DiscView view;
  switch (type) {
    case kBodySun: DrawClippedEllipse(dc, x, y, Round(equatorial), Round(polar)); break;
    case kBodyMars:
    case kBodyJupiter:
    case kBodyMoon: {
      if (d <= 0 || !CropDiscToClip(clip, d, x, y, &view.width, &view.height, &view.discX, &view.discY, &view.centreX,
                                    &view.centreY))
        break;
      const int32_t k = type == kBodyMoon ? kTextureMoon : type == kBodyMars ? kTextureMars : kTextureJupiter;
      HBITMAP image = cache ? TextureImage(dc, cache, k, body, time, P - rotation, scale,
                                           type == kBodyJupiter ? 1.08 * scale : scale, x, y, mirrorA, mirrorB, view)
                            : nullptr;
      // Jupiter's texture is drawn without a background disc, its axis angle swapped to mirroredP
      // for the call and restored after; Mars and the Moon get a background disc first.
      if (image && type == kBodyJupiter) {
        body->axisPositionAngle = mirroredP;
        DrawTexturedDisc(dc, cache, k, image, body, scale, v, view);
        body->axisPositionAngle = P;
      } else if (image) {
        DrawPhaseBackground(dc, background, body, x, y, scale, v, type == kBodyMoon);
        DrawTexturedDisc(dc, cache, k, image, body, scale, v, view);
      }
      SetClipToRect(dc, clip);
      // Mars gets its axis and parallels only from a 21-pixel disc up.
      if (type == kBodyMars && d >= 21)
        DrawAxisAndParallels(dc, x, y, body->earthLatitude, mirroredP, d, 1.0, 1, lineWidth, lineColour);
      break;
    }
    case kBodySaturn:
      if (d > 0) DrawSaturn(dc, background, body, clip, x, y, mirroredP, scale);
      break;
    case kBodyMercury:
    case kBodyVenus:
    case kBodyUranus:
    case kBodyNeptune:
    case kBodyPluto: {
      if (d <= 0) break;
      // The region call paints the whole disc in the background and returns the lit shape, which
      // is filled with the body brush inside the clip rectangle.
      HRGN region = BuildPhaseRegion(dc, background, body, x, y, body->brightLimbAngle + v, scale, 0, 1);
      if (region) {
        IntersectRegionWithRect(region, clip);
        // SelectClipRgn keeps a copy, so the region can be deleted right after.
        SelectClipRgn(dc, region);
        FillRgn(dc, region, brush);
        DeleteObject(region);
      }
      SetClipToRect(dc, clip);
      if (d >= 21)
        DrawAxisAndParallels(dc, x, y, body->earthLatitude, mirroredP, Round(body->equatorialDiameter * scale), 1.0, 1,
                             lineWidth, lineColour);
      break;
    }
    case kBodyEarthShadow:
      if (d / 2 > 0) {
        DrawClippedEllipse(dc, x, y, Round(equatorial), Round(equatorial));
        DrawClippedEllipse(dc, x, y, Round(polar), Round(polar));
      }
      break;
    default: break;  // the Earth itself
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  if (brush) DeleteObject(brush);
}

int32_t DrawBitmapCentred(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, HPALETTE palette) {
  BITMAP info;
  if (!dc || !bitmap || !GetObject(bitmap, sizeof info, &info)) return 0;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return 0;
  HGDIOBJ old = SelectObject(source, bitmap);
  // The palette, when given, is selected into the target and realized for the copy, then the old
  // one restored.
  HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  // Centred by halving: a 101 by 51 bitmap at (200, 100) lands with its top-left at (150, 75).
  const int32_t result =
      BitBlt(dc, x - info.bmWidth / 2, y - info.bmHeight / 2, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  SelectObject(source, old);
  DeleteDC(source);
  return result;
}
