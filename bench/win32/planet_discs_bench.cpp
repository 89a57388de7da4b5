// Planet discs: every body drawn at 400 pixels per draw (the textured Moon, Mars and Jupiter
// from a warm cache, as a repaint draws them: their renders are timed with the textures), and a
// moon's shadow on Jupiter with a penumbra 800 pixels across, worked on the pixels it reads back.
#include <windows.h>

#include "astro/body_types.h"
#include "bench.h"
#include "built_pictures.h"
#include "chart/planet_discs.h"

namespace {

constexpr int kCanvas = 900;

HDC CanvasDc() { return BenchCanvas<kCanvas>(); }

const HDC warmCanvas = CanvasDc();

void DiscBench(int32_t type, int64_t iterations) {
  EnterBuiltPictures();  // without the pictures the textured bodies draw no lit part
  BodyEphemeris body = {};
  body.type = type;
  body.equatorialDiameter = 400;
  body.polarDiameter = type == kBodyJupiter ? 374 : type == kBodySaturn ? 360 : 400;
  if (type == kBodyEarthShadow) body.polarDiameter = 800;  // the penumbra
  body.distance = 9.5;
  body.phaseAngle = type == kBodySaturn || type >= kBodyJupiter ? 0.1 : 0.8;
  body.brightLimbAngle = 1.2;
  body.axisPositionAngle = 0.4;
  body.earthLatitude = 0.3;
  body.centralMeridian = 2.0;
  COLORREF colours[12];
  for (COLORREF& c : colours) c = RGB(220, 200, 160);
  AstroTime time = {};
  time.julianDay = 2461000.5;
  PlanetTextureCache cache;
  InitPlanetTextureCache(&cache);
  const RECT clip = {0, 0, kCanvas, kCanvas};
  // Saturn's rings 400 pixels across at this scale.
  const double scale = type == kBodySaturn ? 400 * 9.5 / 0.0018197481520446433 : 1.0;
  if (type == kBodySaturn) body.equatorialDiameter = body.polarDiameter = 170 / scale;
  HDC dc = CanvasDc();
  for (int64_t i = 0; i < iterations; ++i) {
    BodyEphemeris copy = body;
    DrawPlanetDisc(dc, RGB(0, 0, 40), &cache, &time, &copy, &clip, kCanvas / 2, kCanvas / 2, scale, 1, 0, 0.1, colours,
                   1, RGB(255, 0, 0));
  }
  FreePlanetTextureCache(&cache);
}

void ShadowBench(int64_t iterations) {
  BodyEphemeris jupiter = {};
  jupiter.type = kBodyJupiter;
  jupiter.equatorialDiameter = 1.0;
  jupiter.polarDiameter = 0.935;
  HDC dc = CanvasDc();
  for (int64_t i = 0; i < iterations; ++i)
    DrawMoonOrShadow(dc, &jupiter, kCanvas / 2, kCanvas / 2, 150, 400, 0.4, kCanvas / 2, kCanvas / 2, 1000,
                     kDrawMoonShadow);
}

}  // namespace

KV_BENCH(DrawPlanetDisc_400_sun) { DiscBench(kBodySun, iterations); }
KV_BENCH(DrawPlanetDisc_400_mercury) { DiscBench(kBodyMercury, iterations); }
KV_BENCH(DrawPlanetDisc_400_venus) { DiscBench(kBodyVenus, iterations); }
KV_BENCH(DrawPlanetDisc_400_mars_cached) { DiscBench(kBodyMars, iterations); }
KV_BENCH(DrawPlanetDisc_400_jupiter_cached) { DiscBench(kBodyJupiter, iterations); }
KV_BENCH(DrawPlanetDisc_400_saturn) { DiscBench(kBodySaturn, iterations); }
KV_BENCH(DrawPlanetDisc_400_uranus) { DiscBench(kBodyUranus, iterations); }
KV_BENCH(DrawPlanetDisc_400_neptune) { DiscBench(kBodyNeptune, iterations); }
KV_BENCH(DrawPlanetDisc_400_pluto) { DiscBench(kBodyPluto, iterations); }
KV_BENCH(DrawPlanetDisc_400_moon_cached) { DiscBench(kBodyMoon, iterations); }
KV_BENCH(DrawPlanetDisc_400_earth_shadow) { DiscBench(kBodyEarthShadow, iterations); }
KV_BENCH(DrawMoonOrShadow_jupiter_shadow_800) { ShadowBench(iterations); }
