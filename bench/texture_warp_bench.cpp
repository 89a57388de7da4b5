// The texture warps alone, without the bitmaps around them: the Moon's picture (512 x 512) and
// a globe map (512 x 256) mapped onto whole discs of 200, 800 and 2000 pixels, grid and adaptive
// warp included. The Win32 benchmark times the whole render with the picture's load and the
// bitmap conversion; this one shows the part that grows with the disc.
#include <cstdint>
#include <vector>

#include "bench.h"
#include "chart/mesh_warp.h"
#include "chart/texture_mapping.h"

namespace {

void WarpDisc(bool moon, int32_t d, int64_t iterations) {
  const int32_t pw = 512, ph = moon ? 512 : 256;
  std::vector<uint8_t> picture((size_t)pw * ph);
  for (size_t k = 0; k < picture.size(); ++k) picture[k] = (uint8_t)(1 + k * 7919 % 250);
  const int32_t cell = TextureCellSize(d, moon);
  const int32_t w = (d + cell - 1) / cell * cell;
  const double centre = d / 2 + (w - d) / 2;
  MoonTextureMapping moonMapping;
  SphereTextureMapping sphereMapping;
  SetupMoonTextureMapping(&moonMapping, pw, ph, d, centre, centre, 0.3, -0.33, 1, 0);
  SetupSphereTextureMapping(&sphereMapping, ph, d, centre, centre, 2.0, 0.05, 2.82, 0.935, 0.3, 1, 0);
  const WarpMapping mapping =
      moon ? WarpMapping{&MapMoonPixel, &moonMapping} : WarpMapping{&MapSpherePixel, &sphereMapping};
  std::vector<int32_t> gridX((size_t)(w / cell + 1) * (w / cell + 1)), gridY(gridX.size());
  std::vector<uint8_t> gridValid(gridX.size()), image((size_t)w * w);
  for (int64_t i = 0; i < iterations; ++i) {
    std::fill(image.begin(), image.end(), moon ? 0 : 129);
    BuildWarpGrid(mapping, cell, w, w, gridX.data(), gridY.data(), gridValid.data());
    MeshWarp(gridX.data(), gridY.data(), gridValid.data(), cell, pw, ph, w, w, picture.data(), image.data(), 1,
             moon ? 1.0 : 2.0, 255, mapping);
    KvDoNotOptimize(image[(size_t)w * w / 2]);
  }
}

}  // namespace

KV_BENCH(TextureWarp_moon_200) { WarpDisc(true, 200, iterations); }
KV_BENCH(TextureWarp_moon_800) { WarpDisc(true, 800, iterations); }
KV_BENCH(TextureWarp_moon_2000) { WarpDisc(true, 2000, iterations); }
KV_BENCH(TextureWarp_globe_200) { WarpDisc(false, 200, iterations); }
KV_BENCH(TextureWarp_globe_800) { WarpDisc(false, 800, iterations); }
KV_BENCH(TextureWarp_globe_2000) { WarpDisc(false, 2000, iterations); }
