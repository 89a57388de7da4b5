// mesh_warp.h: resampling a source picture into an output picture through an inverse mapping
// evaluated on a grid of control points; each grid cell is filled by bilinear interpolation of
// its corners' source positions. The adaptive form (planet textures) tests each cell's centre
// against the exact mapping and splits the cell where the interpolation misses; the plain forms
// (plotted images) fill every cell, 8-bit and 24-bit. Free of window headers; every parameter
// lives in the call, so warps on different threads share nothing.
#pragma once
#include <cstdint>

// A grid point with no source position.
constexpr int32_t kWarpNoPosition = -1000;

// The exact inverse mapping of the adaptive warp: output pixel (x, y) to the source position,
// as whole pixels in *sx, *sy and unrounded in *exactX, *exactY (the accuracy test reads those).
// Returns 1 for a valid position, 0 otherwise (the position may then be kWarpNoPosition).
struct WarpMapping {
  int (*map)(void* context, int32_t x, int32_t y, int32_t* sx, int32_t* sy, double* exactX, double* exactY);
  void* context;
};

// Fills the control grid of an output of width x height with cell `cell`: (width / cell + 1) x
// (height / cell + 1) points in rows from the top-left, point (k, j) for output (k cell, j cell).
void BuildWarpGrid(const WarpMapping& mapping, int32_t cell, int32_t width, int32_t height, int32_t* gridX,
                   int32_t* gridY, uint8_t* gridValid);

// Adaptive warp of 8-bit pixels, nearest-pixel sampling. Source rows have `sourceWidth` bytes;
// output rows the output width rounded up to 4. Cells whose test fails are split into quarters,
// down to single pixels, when all four corners are valid or `processAll` is set; the tolerance
// is in source pixels. Cells with a corner at kWarpNoPosition keep what the output held.
// Returns outputHeight / cell.
int32_t MeshWarp(const int32_t* gridX, const int32_t* gridY, const uint8_t* gridValid, int32_t cell,
                 int32_t sourceWidth, int32_t sourceHeight, int32_t outputWidth, int32_t outputHeight,
                 const uint8_t* source, uint8_t* output, int32_t processAll, double tolerance, uint8_t outside,
                 const WarpMapping& mapping);

// Plain warps: every cell filled from its corners. `bilinear` 0 samples the nearest pixel, 1
// interpolates (a 0 among the four neighbours, no data, gives 0). 8-bit: `sourceWidth` is the
// row stride. 24-bit: pixels blue, green, red; `outsideColour` is a COLORREF 0x00BBGGRR whose
// blue, green and red bytes are written outside the source. Return outputHeight / cell.
int32_t WarpImage8(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t outputWidth, int32_t outputHeight, const uint8_t* source, uint8_t* output, uint8_t outside,
                   int32_t bilinear);
// 8-bit indices written out as 24-bit colours from `table` (`tableCount` entries of blue, green,
// red, unused; an index past them is black), so that the outside takes a colour of its own
// rather than one of the table's. Source rows hold `sourceWidth` pixels in `sourceStride` bytes.
int32_t WarpImage8ToColours(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth,
                            int32_t sourceHeight, int32_t sourceStride, const uint8_t* table, int32_t tableCount,
                            int32_t outputWidth, int32_t outputHeight, const uint8_t* source, uint8_t* output,
                            uint32_t outsideColour, int32_t bilinear);
int32_t WarpImage24(const int32_t* gridX, const int32_t* gridY, int32_t cell, int32_t sourceWidth, int32_t sourceHeight,
                    int32_t sourceStride, int32_t outputWidth, int32_t outputHeight, const uint8_t* source,
                    uint8_t* output, uint32_t outsideColour, int32_t bilinear);
