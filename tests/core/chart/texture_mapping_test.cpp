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

TEST(TextureMapping, GlobeWarpStaysWithinItsTolerance) {
  // A 256 x 128 map whose pixels hold their own column and row; the warp's samples, read back,
  // stay within 2 pixels (plus rounding) of the exact per-pixel mapping anywhere on the disc,
  // across the map's seam (the third case looks at longitude pi) and near the poles.
  const int pw = 256, ph = 128, w = 224;
  std::vector<uint8_t> xs(pw * ph), ys(pw * ph);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) xs[y * pw + x] = (uint8_t)x, ys[y * pw + x] = (uint8_t)y;
  struct Case {
    double centralMeridian, earthLatitude, angle;
    int32_t mirrorA, mirrorB;
  } cases[] = {{0.0, 0.0, 0.0, 1, 1}, {3.0, 0.4, 0.7, 1, 0}, {5.5, -1.2, -2.0, 0, 1}};
  for (const Case& c : cases) {
    SphereTextureMapping m;
    ASSERT_EQ(SetupSphereTextureMapping(&m, ph, 200, 112, 112, c.centralMeridian, c.earthLatitude, 0.5, 0.935, c.angle,
                                        c.mirrorA, c.mirrorB),
              1);
    EXPECT_EQ(m.map.imageWidth, pw);
    WarpMapping mapping{&MapSpherePixel, &m};
    const int32_t cell = TextureCellSize(200, 0);
    std::vector<int32_t> gx((w / cell + 1) * (w / cell + 1)), gy(gx.size());
    std::vector<uint8_t> valid(gx.size()), outX(w * w, 129), outY(w * w, 129);
    BuildWarpGrid(mapping, cell, w, w, gx.data(), gy.data(), valid.data());
    MeshWarp(gx.data(), gy.data(), valid.data(), cell, pw, ph, w, w, xs.data(), outX.data(), 1, 2.0, 255, mapping);
    MeshWarp(gx.data(), gy.data(), valid.data(), cell, pw, ph, w, w, ys.data(), outY.data(), 1, 2.0, 255, mapping);
    double worst = 0;
    int checked = 0;
    for (int j = 0; j < w; ++j)
      for (int i = 0; i < w; ++i) {
        // Inside 95 % of the squashed and turned disc, clear of the limb cells.
        int32_t di, dj;
        RotateAboutDiscCentre(&m, i, j, &di, &dj);
        const double dx = di + 0.5 - 112, dy = (dj + 0.5 - 112) / 0.935;
        if (dx * dx + dy * dy > 95.0 * 95.0) continue;
        int32_t sx, sy;
        double ex, ey;
        ASSERT_EQ(MapSpherePixel(&m, i, j, &sx, &sy, &ex, &ey), 1) << i << "," << j;
        // Distances on the globe, in map pixels: a step along a parallel shrinks by the cosine
        // of the latitude (at a pole every column is the same place), and the map wraps.
        double ax = std::fabs(outX[j * w + i] - ex);
        ax = std::fmin(ax, pw - ax) * std::cos((ey - ph / 2) * 3.14159265358979323846 / ph);
        worst = std::fmax(worst, std::fmax(ax, std::fabs(outY[j * w + i] - ey)));
        ++checked;
      }
    EXPECT_GT(checked, 25000);
    // Rounding: the grid corners and then the sample are truncated, up to a pixel each.
    EXPECT_LE(worst, 2.0 + 2.0) << c.centralMeridian << " " << c.earthLatitude << " " << c.angle;
  }
}

TEST(TextureMapping, GlobeMappingOffTheDiscAndBadSetups) {
  SphereTextureMapping m;
  ASSERT_EQ(SetupSphereTextureMapping(&m, 128, 100, 50, 50, 0, 0, 0, 1.0, 0, 1, 1), 1);
  int32_t x, y;
  double ex, ey;
  EXPECT_EQ(MapSpherePixel(&m, 50, 50, &x, &y, &ex, &ey), 1);
  EXPECT_NEAR(x, 128, 1);  // the sub-Earth point at longitude 0: the middle of the map
  EXPECT_NEAR(y, 64, 1);
  EXPECT_EQ(MapSpherePixel(&m, 2, 2, &x, &y, &ex, &ey), 0);  // a corner, off the disc
  EXPECT_EQ(x, kWarpNoPosition);
  EXPECT_EQ(y, kWarpNoPosition);
  EXPECT_EQ(SetupSphereTextureMapping(&m, 128, 1, 0, 0, 0, 0, 0, 1.0, 0, 1, 1), 0);
  EXPECT_EQ(SetupSphereTextureMapping(&m, 0, 100, 50, 50, 0, 0, 0, 1.0, 0, 1, 1), 0);
  EXPECT_EQ(SetupSphereTextureMapping(&m, 128, 100, 50, 50, 0, 0, 0, 0.0, 0, 1, 1), 0);
}
