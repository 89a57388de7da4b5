// Texture warp cell sizes, and the Moon picture's mapping through the mesh warp: a marker in the
// picture lands where the turn and the mirror switches put it.
#include "chart/texture_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/mesh_warp.h"

TEST(TextureMapping, CellSizes) {
  struct Case {
    int32_t width, moon, cell;
  } cases[] = {{200, 1, 32}, {200, 0, 32}, {96, 1, 8}, {8, 1, 2}, {8, 0, 4}, {4, 0, 2}, {1, 1, 2}, {800, 1, 64}};
  for (const Case& c : cases) EXPECT_EQ(TextureCellSize(c.width, c.moon), c.cell) << c.width << " " << c.moon;
}

TEST(TextureMapping, MoonMarkerTurnsWithTheAngleAndMirrors) {
  // A 64 x 64 picture, value 1, with a 5 x 5 marker of 200 centred 16 pixels right of the centre;
  // the disc diameter makes one picture pixel per image pixel.
  const int n = 64;
  std::vector<uint8_t> picture(n * n, 1);
  for (int y = 30; y <= 34; ++y)
    for (int x = 46; x <= 50; ++x) picture[y * n + x] = 200;
  const double pi = 3.14159265358979323846, offset = -0.33161255787892263;
  struct Case {
    double angle;  // total turn a (angle + offset)
    int32_t mirrorA, mirrorB;
  } cases[] = {{0, 1, 0}, {0, 0, 0}, {pi / 2, 1, 0}, {pi / 2, 1, 1}, {-pi / 3, 0, 1}, {2.5, 1, 0}};
  for (const Case& c : cases) {
    MoonTextureMapping m;
    SetupMoonTextureMapping(&m, n, n, (n - 4) * 0.985, 32, 32, c.angle - offset, offset, c.mirrorA, c.mirrorB);
    WarpMapping mapping{&MapMoonPixel, &m};
    const int32_t cell = TextureCellSize(n, 1);
    std::vector<int32_t> gx((n / cell + 1) * (n / cell + 1)), gy(gx.size());
    std::vector<uint8_t> valid(gx.size()), image(n * n, 0);
    BuildWarpGrid(mapping, cell, n, n, gx.data(), gy.data(), valid.data());
    MeshWarp(gx.data(), gy.data(), valid.data(), cell, n, n, n, n, picture.data(), image.data(), 1, 1.0, 255, mapping);
    // Picture offset (16, 0) from the centre: u cos a + v sin a = 16, v cos a - u sin a = 0.
    double u = 16 * std::cos(c.angle), v = 16 * std::sin(c.angle);
    double i = c.mirrorA ? u + 32 - 0.5 : 32 - 0.5 - u, j = c.mirrorB ? v + 32 - 0.5 : 32 - 0.5 - v;
    EXPECT_EQ(image[(int)std::lround(j) * n + (int)std::lround(i)], 200)
        << c.angle << " " << c.mirrorA << " " << c.mirrorB << " at " << i << "," << j;
    if (std::fabs(i - 31.5) > 5) {
      EXPECT_NE(image[(int)std::lround(j) * n + 63 - (int)std::lround(i)], 200) << "the mirrored place";
    }
  }
}
