// mesh_warp.cpp: the grid warp. One Warp value carries a call's parameters through the cell
// fills, tests and splits.
#include "chart/mesh_warp.h"

#include <cmath>

namespace {

// The source position that one output grid point maps to. An x of kWarpNoPosition means there is
// no position. `valid` is set only when the mapping returned 1.
struct Corner {
  int32_t x, y;
  uint8_t valid;
};

struct Warp {
  const uint8_t* source;
  int32_t sourceWidth, sourceHeight, sourceStride;
  uint8_t* output;
  int32_t outputStride;
  int bytes;  // 1 or 3 per pixel
  // Written for output pixels whose source position falls outside the source. Only the first
  // OutputBytes entries are used.
  uint8_t outside[3];
  // Nonzero means SampleChannel blends four source pixels; zero means it takes the nearest one.
  int32_t bilinear;
  const WarpMapping* mapping;
  // The largest difference in source pixels allowed between the mapped and the predicted cell
  // centre.
  double tolerance;
  // 8-bit sources written out as colours: entries of blue, green, red, unused; an index past
  // the table is black. None: pixels are copied as they are.
  const uint8_t* table = nullptr;
  int32_t tableCount = 0;
};

// Bytes an output pixel takes.
int OutputBytes(const Warp& w) { return w.table ? 3 : w.bytes; }

// Output rows are padded to a multiple of 4 bytes. For example, 5 becomes 8 and 8 stays 8.
int32_t RoundUp4(int32_t n) { return (n + 3) / 4 * 4; }

// One channel at a real position; `channel` is the byte within the pixel.
uint8_t SampleChannel(const Warp& w, double x, double y, int channel) {
  // Pixel centres lie at n + 0.5. A position of x = 3.7 gives column 3, with dx = 0.2 later. The
  // cast truncates toward zero.
  int32_t c = (int32_t)(x - 0.5), r = (int32_t)(y - 0.5);
  auto at = [&w, channel](int32_t col, int32_t row) {
    return w.source[(size_t)row * w.sourceStride + (size_t)col * w.bytes + channel];
  };
  if (!w.bilinear) return at(c, r);
  if (r == w.sourceHeight) --r;
  // On the last row or column there is no neighbour to blend with, so the nearest pixel is
  // returned.
  if (r >= w.sourceHeight - 1 || c >= w.sourceWidth - 1) return at(c, r);
  int h = at(c, r), l = at(c + 1, r), m = at(c, r + 1), o = at(c + 1, r + 1);
  if (!h || !l || !m || !o) return 0;  // 0 is no data: it must not bleed into its neighbours
  double dx = x - c - 0.5, dy = y - r - 0.5;
  // With h=10, l=20, m=30, o=40 and dx = dy = 0.5, the result is 10 + 5 + 10 + 0 = 25.
  return (uint8_t)(int)(h + dx * (l - h) + dy * (m - h) + dx * dy * (h + o - l - m));
}

// Fills the cell of size a at output (x0, y0) from its corners: top-left, top-right,
// bottom-left, bottom-right. A corner without a position leaves the cell as it was.
void FillCell(const Warp& w, int32_t a, int32_t x0, int32_t y0, const Corner c[4]) {
  for (int k = 0; k < 4; ++k)
    if (c[k].x == kWarpNoPosition) return;
  // These are per-pixel steps along the top and left edges. The cx and cy twist terms make pixel
  // (a, a) land exactly on corner 3: c0 + (c1-c0) + (c2-c0) + (c0+c3-c1-c2) = c3.
  const double ax = (double)(c[1].x - c[0].x) / a, bx = (double)(c[2].x - c[0].x) / a;
  const double ay = (double)(c[1].y - c[0].y) / a, by = (double)(c[2].y - c[0].y) / a;
  const double cx = (double)(c[0].x + c[3].x - c[1].x - c[2].x) / ((double)a * a);
  const double cy = (double)(c[0].y + c[3].y - c[1].y - c[2].y) / ((double)a * a);
  for (int32_t i = 0; i < a; ++i) {
    uint8_t* row = w.output + (size_t)(y0 + i) * w.outputStride;
    for (int32_t j = 0; j < a; ++j) {
      // The +0.5 moves to the pixel centre, matching the -0.5 in SampleChannel.
      double sx = c[0].x + ax * j + bx * i + cx * i * j + 0.5;
      double sy = c[0].y + ay * j + by * i + cy * i * j + 0.5;
      uint8_t* p = row + (size_t)(x0 + j) * OutputBytes(w);
      bool inside = sx >= 0 && sx < w.sourceWidth && sy >= 0 && sy < w.sourceHeight;
      if (!inside) {
        for (int k = 0; k < OutputBytes(w); ++k) p[k] = w.outside[k];
      } else if (w.table) {
        // In table mode, channel 0 is read as a colour index. With bilinear on, the neighbouring
        // indices themselves are blended.
        const int32_t index = SampleChannel(w, sx, sy, 0);
        for (int k = 0; k < 3; ++k) p[k] = index < w.tableCount ? w.table[4 * index + k] : 0;
      } else {
        for (int k = 0; k < w.bytes; ++k) p[k] = SampleChannel(w, sx, sy, k);
      }
    }
  }
}

// Asks the mapping where output point (x, y) lands. The corner is valid only when the map returns
// 1. The exact position is written only when exactX is given, and exactY is then written too.
Corner Evaluate(const Warp& w, int32_t x, int32_t y, double* exactX, double* exactY) {
  Corner c{kWarpNoPosition, kWarpNoPosition, 0};
  double ex = 0, ey = 0;
  c.valid = (uint8_t)(w.mapping->map(w.mapping->context, x, y, &c.x, &c.y, &ex, &ey) == 1);
  if (exactX) *exactX = ex, *exactY = ey;
  return c;
}

// The accuracy test of a cell: 1 accept, 0 reject (then *centre holds the mapped centre).
int CheckCell(const Warp& w, int32_t a, int32_t x0, int32_t y0, const Corner c[4], Corner* centre) {
  // A cell with no valid corner, or a cell of size 1 (r is 0), is accepted. This is what ends the
  // splitting.
  const int32_t r = a / 2;
  if (!(c[0].valid || c[1].valid || c[2].valid || c[3].valid) || r == 0) return 1;
  double exactX, exactY;
  *centre = Evaluate(w, x0 + r, y0 + r, &exactX, &exactY);
  // The cell is rejected, and so split, when its centre cannot be mapped or when any corner is
  // invalid.
  if (!centre->valid || a == 1 || !(c[0].valid && c[1].valid && c[2].valid && c[3].valid)) return 0;
  // The bilinear prediction at the cell's centre.
  double px = (c[0].x + c[1].x + c[2].x + c[3].x) / 4.0 + 0.5, py = (c[0].y + c[1].y + c[2].y + c[3].y) / 4.0 + 0.5;
  // Example: with tolerance 0.5 and a corner average of 100.0, px is 100.5. An exact x of 101.2
  // then rejects the cell.
  return std::fabs(exactX - px) <= w.tolerance && std::fabs(exactY - py) <= w.tolerance;
}

// WarpCell and SplitCell call each other.
void WarpCell(const Warp& w, int32_t a, int32_t x0, int32_t y0, const Corner c[4], bool test);

// Quarters of a rejected cell, each tested and filled or split again.
void SplitCell(const Warp& w, int32_t a, int32_t x0, int32_t y0, const Corner c[4], const Corner& centre) {
  const int32_t b = a / 2;
  // The edge midpoints are mapped fresh. The centre is reused from the rejected test.
  Corner top = Evaluate(w, x0 + b, y0, nullptr, nullptr), right = Evaluate(w, x0 + a, y0 + b, nullptr, nullptr);
  Corner bottom = Evaluate(w, x0 + b, y0 + a, nullptr, nullptr), left = Evaluate(w, x0, y0 + b, nullptr, nullptr);
  // Each quarter keeps the top-left, top-right, bottom-left, bottom-right corner order that
  // FillCell and CheckCell expect.
  const Corner q0[4] = {c[0], top, left, centre}, q1[4] = {top, c[1], centre, right};
  const Corner q2[4] = {left, centre, c[2], bottom}, q3[4] = {centre, right, bottom, c[3]};
  // Every quarter is tested again, so splitting continues until a quarter passes or reaches size
  // 1.
  WarpCell(w, b, x0, y0, q0, true);
  WarpCell(w, b, x0 + b, y0, q1, true);
  WarpCell(w, b, x0, y0 + b, q2, true);
  WarpCell(w, b, x0 + b, y0 + b, q3, true);
}

// Without a test, or once the test passes, the cell is filled if any corner is valid. FillCell
// still leaves the cell untouched when any corner lacks a position.
void WarpCell(const Warp& w, int32_t a, int32_t x0, int32_t y0, const Corner c[4], bool test) {
  Corner centre{kWarpNoPosition, kWarpNoPosition, 0};
  if (test && !CheckCell(w, a, x0, y0, c, &centre)) {
    SplitCell(w, a, x0, y0, c, centre);
    return;
  }
  if (c[0].valid || c[1].valid || c[2].valid || c[3].valid) FillCell(w, a, x0, y0, c);
}

// The four grid corners of cell (k, j).
void CellCorners(const int32_t* gridX, const int32_t* gridY, const uint8_t* gridValid, int32_t columns, int32_t k,
                 int32_t j, Corner c[4]) {
  // The grid is row-major with `columns` points per row. With columns = 5, cell (k=2, j=1) uses
  // points 7, 8, 12 and 13.
  const int32_t at[4] = {j * columns + k, j * columns + k + 1, (j + 1) * columns + k, (j + 1) * columns + k + 1};
  // Without a validity array, every corner counts as valid.
  for (int n = 0; n < 4; ++n) c[n] = {gridX[at[n]], gridY[at[n]], (uint8_t)(gridValid ? gridValid[at[n]] : 1)};
}

// Fills every whole cell with no accuracy test. Pixels right of or below the last whole cell are
// not written. Returns the number of cell rows.
int32_t PlainWarp(const Warp& w, const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t outputWidth,
                  int32_t outputHeight) {
  const int32_t columns = outputWidth / cell + 1;
  for (int32_t j = 0; j < outputHeight / cell; ++j)
    for (int32_t k = 0; k < outputWidth / cell; ++k) {
      Corner c[4];
      CellCorners(gridX, gridY, nullptr, columns, k, j, c);
      FillCell(w, cell, k * cell, j * cell, c);
    }
  return outputHeight / cell;
}

}  // namespace

// Fills grids of (width/cell + 1) by (height/cell + 1) points; a 100 by 60 image with cell 20
// gives 6 by 4 = 24. Each point is set to no position before mapping, so a failed map that writes
// nothing leaves that marker.
void BuildWarpGrid(const WarpMapping& mapping, int32_t cell, int32_t width, int32_t height, int32_t* gridX,
                   int32_t* gridY, uint8_t* gridValid) {
  const int32_t columns = width / cell + 1, rows = height / cell + 1;
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t k = 0; k < columns; ++k) {
      double ex, ey;
      size_t at = (size_t)j * columns + k;
      gridX[at] = gridY[at] = kWarpNoPosition;
      gridValid[at] =
          (uint8_t)(mapping.map(mapping.context, k * cell, j * cell, &gridX[at], &gridY[at], &ex, &ey) == 1);
    }
}

int32_t MeshWarp(const int32_t* gridX, const int32_t* gridY, const uint8_t* gridValid, int32_t cell,
                 int32_t sourceWidth, int32_t sourceHeight, int32_t outputWidth, int32_t outputHeight,
                 const uint8_t* source, uint8_t* output, int32_t processAll, double tolerance, uint8_t outside,
                 const WarpMapping& mapping) {
  // An 8-bit warp. Source rows are taken as sourceWidth bytes with no padding, and output rows are
  // padded. Sampling is nearest-pixel, and the outside value goes in byte 0.
  Warp w{source,          sourceWidth, sourceHeight, sourceWidth, output, RoundUp4(outputWidth), 1,
         {outside, 0, 0}, 0,           &mapping,     tolerance};
  const int32_t columns = outputWidth / cell + 1;
  for (int32_t j = 0; j < outputHeight / cell; ++j)
    for (int32_t k = 0; k < outputWidth / cell; ++k) {
      Corner c[4];
      CellCorners(gridX, gridY, gridValid, columns, k, j, c);
      bool allValid = c[0].valid && c[1].valid && c[2].valid && c[3].valid;
      // A cell with an invalid corner is tested only when processAll is set. Otherwise it is
      // filled directly, which writes it only if all four corners have positions.
      WarpCell(w, cell, k * cell, j * cell, c, processAll || allValid);
    }
  return outputHeight / cell;
}

// An 8-bit warp with nearest or bilinear sampling and no accuracy test. The grid's validity is not
// consulted.
int32_t WarpImage8(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t outputWidth, int32_t outputHeight, const uint8_t* source, uint8_t* output, uint8_t outside,
                   int32_t bilinear) {
  Warp w{source, sourceWidth,     sourceHeight, sourceWidth, output, RoundUp4(outputWidth),
         1,      {outside, 0, 0}, bilinear,     nullptr,     0};
  return PlainWarp(w, gridX, gridY, cell, outputWidth, outputHeight);
}

namespace {

// A plain warp into 24-bit output: `bytes` per source pixel (3, or 1 with a colour table).
int32_t ColourWarp(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t sourceStride, int bytes, const uint8_t* table, int32_t tableCount, int32_t outputWidth,
                   int32_t outputHeight, const uint8_t* source, uint8_t* output, uint32_t outsideColour,
                   int32_t bilinear) {
  // Pixels are stored blue, green, red; the COLORREF holds red in its low byte.
  Warp w{source,
         sourceWidth,
         sourceHeight,
         sourceStride,
         output,
         RoundUp4(3 * outputWidth),
         bytes,
         {(uint8_t)(outsideColour >> 16), (uint8_t)(outsideColour >> 8), (uint8_t)outsideColour},
         bilinear,
         nullptr,
         0,
         table,
         tableCount < 0 ? 0 : (tableCount > 256 ? 256 : tableCount)};
  return PlainWarp(w, gridX, gridY, cell, outputWidth, outputHeight);
}

}  // namespace

// One source byte indexes the colour table. The count is clamped to 0 through 256: a count of 300
// reads only 256 entries, and a count of 0 or less makes every pixel inside the source black.
int32_t WarpImage8ToColours(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth,
                            int32_t sourceHeight, int32_t sourceStride, const uint8_t* table, int32_t tableCount,
                            int32_t outputWidth, int32_t outputHeight, const uint8_t* source, uint8_t* output,
                            uint32_t outsideColour, int32_t bilinear) {
  return ColourWarp(gridX, gridY, cell, sourceWidth, sourceHeight, sourceStride, 1, table, tableCount, outputWidth,
                    outputHeight, source, output, outsideColour, bilinear);
}

// Each of the three stored bytes is sampled separately and written in the same order.
int32_t WarpImage24(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth, int32_t sourceHeight,
                    int32_t sourceStride, int32_t outputWidth, int32_t outputHeight, const uint8_t* source,
                    uint8_t* output, uint32_t outsideColour, int32_t bilinear) {
  return ColourWarp(gridX, gridY, cell, sourceWidth, sourceHeight, sourceStride, 3, nullptr, 0, outputWidth,
                    outputHeight, source, output, outsideColour, bilinear);
}
