// The grid warp: the fill, sampling and splitting cases on small pictures, and the adaptive warp's
// accuracy against an exact per-pixel mapping.
#include "chart/mesh_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A mapping from a lambda: output (x, y) -> exact source position; invalid where `valid` says so.
struct LambdaMapping {
  std::function<void(double, double, double*, double*)> exact;
  std::function<bool(int32_t, int32_t)> valid = [](int32_t, int32_t) { return true; };
  int calls = 0;
  static int Map(void* self, int32_t x, int32_t y, int32_t* sx, int32_t* sy, double* ex, double* ey) {
    auto* m = static_cast<LambdaMapping*>(self);
    ++m->calls;
    if (!m->valid(x, y)) {
      *sx = *sy = kWarpNoPosition;
      return 0;
    }
    m->exact(x, y, ex, ey);
    *sx = (int32_t)std::floor(*ex), *sy = (int32_t)std::floor(*ey);
    return 1;
  }
  WarpMapping Get() { return {&LambdaMapping::Map, this}; }
};

struct Grid {
  std::vector<int32_t> x, y;
  std::vector<uint8_t> valid;
  Grid(WarpMapping m, int cell, int w, int h) : x((w / cell + 1) * (h / cell + 1)), y(x.size()), valid(x.size()) {
    BuildWarpGrid(m, cell, w, h, x.data(), y.data(), valid.data());
  }
};

// A 64 x 64 source whose value is 1 + (x + 2 y) mod 250, never 0.
std::vector<uint8_t> Ramp() {
  std::vector<uint8_t> s(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) s[y * 64 + x] = (uint8_t)(1 + (x + 2 * y) % 250);
  return s;
}

}  // namespace

TEST(MeshWarp, FillsCellsLikeAPerPixelEvaluation) {
  // A linear map: every cell is filled exactly as evaluating each pixel would, plain or adaptive.
  LambdaMapping linear;
  linear.exact = [](double x, double y, double* ex, double* ey) { *ex = 2 * x + 3, *ey = y + 1; };
  Grid g(linear.Get(), 8, 16, 16);
  std::vector<uint8_t> src = Ramp(), plain(16 * 16, 7), adaptive(16 * 16, 7);
  EXPECT_EQ(WarpImage8(g.x.data(), g.y.data(), 8, 64, 64, 16, 16, src.data(), plain.data(), 255, 0), 2);
  EXPECT_EQ(MeshWarp(g.x.data(), g.y.data(), g.valid.data(), 8, 64, 64, 16, 16, src.data(), adaptive.data(), 0, 1.0,
                     255, linear.Get()),
            2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(plain[y * 16 + x], src[(y + 1) * 64 + 2 * x + 3]) << x << "," << y;
      EXPECT_EQ(adaptive[y * 16 + x], plain[y * 16 + x]) << x << "," << y;
    }
}

TEST(MeshWarp, CellCases) {
  std::vector<uint8_t> src = Ramp();
  struct Case {
    const char* what;
    int processAll;
    int validBelowX;    // grid points at x >= this have no position
    int filledColumns;  // leading output columns written (the rest keep the pre-fill 7)
  } cases[] = {
      {"a corner at -1000 keeps the pre-fill", 0, 3, 0},
      {"process-all splits a mixed cell down to single pixels", 1, 3, 2},
      {"all corners valid", 0, 99, 4},
  };
  for (const Case& c : cases) {
    LambdaMapping m;
    m.exact = [](double x, double y, double* ex, double* ey) { *ex = x, *ey = y; };
    int limit = c.validBelowX;
    m.valid = [limit](int32_t x, int32_t) { return x < limit; };
    Grid g(m.Get(), 4, 4, 4);
    std::vector<uint8_t> out(4 * 4, 7);
    MeshWarp(g.x.data(), g.y.data(), g.valid.data(), 4, 64, 64, 4, 4, src.data(), out.data(), c.processAll, 1.0, 255,
             m.Get());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(out[y * 4 + x], x < c.filledColumns ? src[y * 64 + x] : 7) << c.what << " at " << x << "," << y;
  }
  // A one-pixel cell whose position lies outside the source takes the outside value.
  LambdaMapping outside;
  outside.exact = [](double x, double y, double* ex, double* ey) { *ex = x + 63, *ey = y; };
  Grid g(outside.Get(), 4, 4, 4);
  std::vector<uint8_t> out(4 * 4, 7);
  MeshWarp(g.x.data(), g.y.data(), g.valid.data(), 4, 64, 64, 4, 4, src.data(), out.data(), 1, 0.0, 200, outside.Get());
  EXPECT_EQ(out[0], src[63]);
  EXPECT_EQ(out[1], 200);
}

TEST(MeshWarp, Sampling) {
  // Source 4 x 2 (8-bit) and the same in 24 bits with distinct channels.
  const uint8_t grey[8] = {10, 20, 0, 40, 50, 60, 70, 80};
  std::vector<uint8_t> rgb(2 * 12);
  for (int i = 0; i < 8; ++i)
    rgb[(i / 4) * 12 + (i % 4) * 3] = grey[i], rgb[(i / 4) * 12 + (i % 4) * 3 + 1] = 100,
                                 rgb[(i / 4) * 12 + (i % 4) * 3 + 2] = (uint8_t)(200 + i);
  // One cell of one pixel at each grid position: corners are source positions of a 1 x 1 output.
  auto one = [&](int32_t sx, int32_t sy, int bilinear, uint8_t* out8, uint8_t* out24) {
    int32_t gx[4] = {sx, sx + 1, sx, sx + 1}, gy[4] = {sy, sy, sy + 1, sy + 1};
    // With a cell of 1 the fill's position is corner 0 + 0.5: the pixel centre (sx + 0.5, sy + 0.5).
    WarpImage8(gx, gy, 1, 4, 2, 1, 1, grey, out8, 255, bilinear);
    WarpImage24(gx, gy, 1, 4, 2, 12, 1, 1, rgb.data(), out24, 0x00112233, bilinear);
  };
  uint8_t o8[4], o24[4];
  one(0, 0, 1, o8, o24);
  EXPECT_EQ(o8[0], 10);  // at a pixel centre bilinear is that pixel
  EXPECT_EQ(o24[0], 10);
  EXPECT_EQ(o24[1], 100);
  one(1, 0, 1, o8, o24);
  EXPECT_EQ(o8[0], 0);  // next to a 0 pixel: no data
  EXPECT_EQ(o24[0], 0);
  EXPECT_EQ(o24[1], 100);  // other channels have no 0 around them
  one(3, 0, 1, o8, o24);
  EXPECT_EQ(o8[0], 40);  // the last column takes the nearest pixel
  EXPECT_EQ(o24[0], 40);
  EXPECT_EQ(o24[2], 203);
  one(4, 0, 0, o8, o24);
  EXPECT_EQ(o8[0], 255);    // outside the source
  EXPECT_EQ(o24[0], 0x11);  // COLORREF 0x00112233: blue 0x11, green 0x22, red 0x33, stored in that order
  EXPECT_EQ(o24[1], 0x22);
  EXPECT_EQ(o24[2], 0x33);
  // A 2 x 2 cell at pixel centres reproduces the pixels (bilinear), the last row the nearest.
  int32_t gx[4] = {0, 2, 0, 2}, gy[4] = {0, 0, 2, 2};
  uint8_t out[4 * 2] = {};
  const uint8_t block[8] = {50, 60, 90, 90, 70, 80, 90, 90};
  WarpImage8(gx, gy, 2, 4, 2, 2, 2, block, out, 255, 1);
  EXPECT_EQ(out[0], 50);
  EXPECT_EQ(out[1], 60);
  EXPECT_EQ(out[4], 70);
}

TEST(MeshWarp, IndicesComeOutInTheirTableColoursAndTheOutsideInItsOwn) {
  // 3 x 1 indices in rows of 4 bytes: the padding byte is no pixel. Table: index 2 red, 0 grey.
  const uint8_t source[4] = {2, 0, 5, 2};
  const uint8_t table[3 * 4] = {128, 128, 128, 0, 0, 255, 0, 0, 0, 0, 255, 0};
  struct Case {
    int32_t sx;
    uint8_t blue, green, red;
  };
  const Case cases[] = {{0, 0, 0, 255},
                        {1, 128, 128, 128},
                        {2, 0, 0, 0} /* past the table */,
                        {3, 0x11, 0x22, 0x33} /* padding: outside */,
                        {-1, 0x11, 0x22, 0x33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sx);
    int32_t gx[4] = {c.sx, c.sx + 1, c.sx, c.sx + 1}, gy[4] = {0, 0, 1, 1};
    uint8_t out[4] = {};
    WarpImage8ToColours(gx, gy, 1, 3, 1, 4, table, 3, 1, 1, source, out, 0x00112233, 0);
    EXPECT_EQ(out[0], c.blue);
    EXPECT_EQ(out[1], c.green);
    EXPECT_EQ(out[2], c.red);
  }
}

TEST(MeshWarp, AdaptiveWarpStaysWithinItsTolerance) {
  // A curved mapping: the warp's samples stay within the tolerance (plus rounding) of the exact
  // per-pixel positions, read back through sources that hold their own x and y coordinates.
  for (double tolerance : {1.0, 2.0}) {
    LambdaMapping m;
    m.exact = [](double x, double y, double* ex, double* ey) {
      *ex = 120 + 100 * std::sin((x - 128) / 90),
      *ey = 120 + 100 * std::sin((y - 128) / 90) * std::cos((x - 128) / 200);
    };
    m.valid = [](int32_t x, int32_t y) { return (x - 128) * (x - 128) + (y - 128) * (y - 128) <= 120 * 120; };
    const int w = 256;
    Grid g(m.Get(), 32, w, w);
    std::vector<uint8_t> xs(240 * 240), ys(240 * 240), outX(w * w, 0), outY(w * w, 0);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 240; ++x) xs[y * 240 + x] = (uint8_t)x, ys[y * 240 + x] = (uint8_t)y;
    MeshWarp(g.x.data(), g.y.data(), g.valid.data(), 32, 240, 240, w, w, xs.data(), outX.data(), 1, tolerance, 255,
             m.Get());
    int callsAfterX = m.calls;
    MeshWarp(g.x.data(), g.y.data(), g.valid.data(), 32, 240, 240, w, w, ys.data(), outY.data(), 1, tolerance, 255,
             m.Get());
    EXPECT_LT(callsAfterX, w * w / 4);  // far fewer evaluations than pixels
    double worst = 0;
    int checked = 0;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) {
        if ((x - 128) * (x - 128) + (y - 128) * (y - 128) > 110 * 110) continue;
        double ex, ey;
        m.exact(x, y, &ex, &ey);
        worst = std::fmax(worst, std::fmax(std::fabs(outX[y * w + x] - ex), std::fabs(outY[y * w + x] - ey)));
        ++checked;
      }
    EXPECT_GT(checked, 30000);
    EXPECT_LE(worst, tolerance + 1.5) << "tolerance " << tolerance;
  }
}
