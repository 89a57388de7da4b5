// Planet textures: a new Moon or Jupiter image (the picture loaded, mapped onto the whole disc
// and released, as a draw that misses the cache does it) at disc sizes of 200, 800 and 2000
// pixels (target: 800 pixels under 50 ms), and a repaint from the cache: the key check and the
// one masked blit of the kept image. The pictures are the built ones, read from
// KV_REFDATA_OUT/bin (default build/native/refdata-out/bin).
#include <windows.h>

#include "astro/body_types.h"
#include "bench.h"
#include "built_pictures.h"
#include "chart/planet_textures.h"

namespace {

constexpr int kCanvas = 2100;

HDC CanvasDc() { return BenchCanvas<kCanvas>(); }

const HDC warmCanvas = CanvasDc();

// Renders the whole disc of diameter d once; the image, its width and height and the disc centre.
struct Rendered {
  HBITMAP image = nullptr;
  HPALETTE palette = nullptr;
  int32_t width = 0, height = 0, cx = 0, cy = 0;
};

Rendered RenderOnce(bool moon, int32_t d) {
  Rendered r;
  PlanetTexture t;
  HDC dc = CanvasDc();
  if (!(moon ? LoadMoonTexture(dc, &t) : LoadJupiterTexture(dc, &t))) return r;
  int32_t imageWidth = 0;
  r.width = r.height = d;
  r.cx = r.cy = d / 2;
  r.image = moon ? RenderMoonTexture(dc, &t, &r.width, &r.height, d, &r.cx, &r.cy, &imageWidth, 0.3, 1, 0)
                 : RenderSphereTexture(dc, &t, d, &r.width, &r.height, &imageWidth, &r.cx, &r.cy, 2.0, 0.05, 0.3, 1, 0);
  FreePlanetTexture(&t);
  return r;
}

void RenderBench(bool moon, int32_t d, int64_t iterations) {
  if (!EnterBuiltPictures()) return;
  for (int64_t i = 0; i < iterations; ++i) {
    Rendered r = RenderOnce(moon, d);
    KvDoNotOptimize(r.image);
    if (r.image) DeleteObject(r.image);
  }
}

void RepaintBench(bool moon, int32_t d, int64_t iterations) {
  if (!EnterBuiltPictures()) return;
  PlanetTextureCache cache;
  InitPlanetTextureCache(&cache);
  const int k = moon ? kTextureMoon : kTextureJupiter;
  Rendered r = RenderOnce(moon, d);
  cache.image[k] = r.image;
  cache.day[k] = 2461000.5, cache.angle[k] = 0.3, cache.scale[k] = d;
  cache.pointX[k] = cache.pointY[k] = kCanvas / 2, cache.mirrorA[k] = 1, cache.mirrorB[k] = 0;
  BodyEphemeris body = {};
  body.type = moon ? kBodyMoon : kBodyJupiter;
  body.equatorialDiameter = 1.0;
  body.polarDiameter = moon ? 1.0 : 0.935;
  body.phaseAngle = 0.4;
  HDC dc = CanvasDc();
  for (int64_t i = 0; i < iterations; ++i) {
    if (!PlanetTextureCacheHit(&cache, k, 2461000.5, 0.3, d, kCanvas / 2, kCanvas / 2, 1, 0)) continue;
    KvDoNotOptimize(DrawTexturedPhase(dc, cache.image[k], r.palette, &body, d, 0.0, kCanvas / 2, kCanvas / 2, r.cx,
                                      r.cy, r.width, r.height));
  }
  FreePlanetTextureCache(&cache);
}

}  // namespace

KV_BENCH(RenderMoonTexture_200) { RenderBench(true, 200, iterations); }
KV_BENCH(RenderMoonTexture_800) { RenderBench(true, 800, iterations); }
KV_BENCH(RenderMoonTexture_2000) { RenderBench(true, 2000, iterations); }
KV_BENCH(RenderSphereTexture_jupiter_200) { RenderBench(false, 200, iterations); }
KV_BENCH(RenderSphereTexture_jupiter_800) { RenderBench(false, 800, iterations); }
KV_BENCH(RenderSphereTexture_jupiter_2000) { RenderBench(false, 2000, iterations); }
KV_BENCH(TexturedPhase_cached_repaint_moon_800) { RepaintBench(true, 800, iterations); }
KV_BENCH(TexturedPhase_cached_repaint_jupiter_800) { RepaintBench(false, 800, iterations); }
