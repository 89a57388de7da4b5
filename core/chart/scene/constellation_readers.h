// constellation_readers.h: the readers of the constellation layers: boundaries (conbound.bin),
// figures (conlines.bin) and name label points (connames.bin) of the chart-data folder. Each
// walks its file from the start and hands out one panel point, segment or name per call; the
// boundary and figure readers read only the constellations whose stored box meets the panel's
// J2000 box. Window-free, so the portable build and its sanitizers run them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/chart_scene.h"
#include "chart/scene/chart_line_context.h"

// Results of the readers.
enum ChartDataResult : int32_t {
  kChartDataError = -1,  // read error, or the file is not open
  kChartDataEnd = 0,     // the file has been closed
  kChartDataStart = 1,   // start a line here (boundaries); a segment (figures); a name
  kChartDataLineTo = 2,
  kChartDataHidden = 3,  // a hidden point; a skipped segment
};

// Figures stop this many pixels short of the stars they join.
constexpr int32_t kFigureShortening = 8;
// Boundary edges are traced in this many equal steps of right ascension and declination.
constexpr int32_t kBoundarySteps = 10;

struct ByteFile;

// Reading state of one chart-data file, read whole (from the thread's reference-file store when
// one is installed, reference_bytes.h).
struct ChartDataReader {
  ByteFile* file;
  SkyBox box;  // the panel's J2000 box (radians)
  // the current index record
  uint32_t listOffset;
  int32_t listCount;
  int32_t listTaken;      // a list is being read
  int32_t indexPosition;  // next index record, 0..89
  int32_t counter;        // vertices or segments of the list read so far
  int32_t step;           // interpolation steps taken along the current edge
  double ra, dec;         // current vertex (or point along the edge)
  double targetRa, targetDec;
  double stepRa, stepDec;
  int32_t lastX, lastY;
  int32_t visible;     // 2 visible, 1 hidden
  int32_t indexReads;  // index records read since the file was opened (for tests and timings)
  // outline readers (Milky Way, local horizon)
  int32_t contour;       // contours started so far
  int32_t pointsLeft;    // points of the current contour not yet read
  int32_t firstPoint;    // the next visible point starts the contour's line
  int32_t previousLine;  // the last point continued a line (local horizon)
  ByteFile* names;       // the common-name file, opened by the first label that needs it
};

// Opens "conbound.bin" of the chart-data folder for the panel (its J2000 box from `lines`). 1, or
// 0 without a scene or when the file cannot be opened.
int32_t OpenConstellationBoundaries(const ChartScene* scene, const ChartLineContext* lines, ChartDataReader* reader);
// The next boundary point: kChartDataStart (a new line: the first vertex of a line, after a
// hidden point or after a jump of more than 20 degrees worth of pixels), kChartDataLineTo,
// kChartDataHidden, kChartDataEnd (file closed) or kChartDataError.
int32_t NextBoundaryPoint(const ChartScene* scene, ChartDataReader* reader, int32_t* x, int32_t* y);
// Opens "conlines.bin" when the data folders are set; 1 or 0.
int32_t OpenConstellationLines(const ChartScene* scene, const ChartLineContext* lines, ChartDataReader* reader);
// The next figure segment, its ends pulled `shortening` pixels towards each other: kChartDataStart,
// kChartDataHidden for a segment with a hidden end, longer than 30 degrees worth of pixels or
// shorter than twice the shortening; kChartDataEnd, kChartDataError.
int32_t NextConstellationLine(const ChartScene* scene, ChartDataReader* reader, int32_t shortening, int32_t* x1,
                              int32_t* y1, int32_t* x2, int32_t* y2);
// Opens "connames.bin" when the data folders are set; 1 or 0.
int32_t OpenChartConstellationNames(ChartDataReader* reader);
// The next name whose label point lies inside the panel (edges included): kChartDataStart with
// the point and the name (20 bytes); kChartDataEnd at the end (file closed); kChartDataError when
// the file is not open.
int32_t NextConstellationName(const ChartScene* scene, ChartDataReader* reader, int32_t* x, int32_t* y, char* name);
// The box in the chart frame of the four corners (ra1 or ra2, dec1 or dec2) of a J2000 box,
// each converted as ChartDataPixel converts (a negative latitude counts as 0): the longitudes
// into ra1 (least) and ra2 (greatest), swapped when they lie more than pi apart (a box across
// longitude 0), the latitudes into dec1 and dec2. Nothing for a null argument.
void BoundaryBoxOfSegment(const ChartScene* scene, double* ra1, double* ra2, double* dec1, double* dec2);
// Starts a reader on an open file (null: 0, the reader cleared) with the panel's J2000 box from
// `lines` (without it, the whole sky). 1. The reader owns the file from here.
int32_t OpenChartDataFile(ChartDataReader* reader, ByteFile* file, const ChartLineContext* lines);
// Closes the file (and the common-name file) when open; 1.
int32_t CloseChartDataFile(ChartDataReader* reader);
// A J2000 position of the chart-data files as a panel pixel: precessed to the chart date and put
// into the chart frame, projected and mirrored. False when it is below the horizon of a horizon
// chart or the projection refuses it.
bool ChartDataPixel(const ChartScene* scene, double ra, double dec, int32_t* x, int32_t* y);
