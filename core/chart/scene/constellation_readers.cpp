// constellation_readers.cpp: the index scan shared by the boundary and figure files, the
// boundary tracer, the figure segments and the name points. Positions in the files are 32-bit
// fractions of a turn, J2000.
#include "chart/scene/constellation_readers.h"

#include <cmath>
#include <cstring>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"
#include "catalog/constellations.h"
#include "catalog/reference_bytes.h"
#include "catalog/sky_boxes.h"

namespace {

// Reads the constellation boundary, figure and name files through a ChartDataReader. The boundary
// and figure files begin with an index of records, each giving a list offset, a J2000 box and a
// count. TakeNextList skips records whose box misses the reader's box and seeks to the list of the
// next one that meets it. NextBoundaryPoint hands out each vertex and the points between vertices,
// and starts a new line after a hidden point or a large jump. NextConstellationLine hands out one
// segment per call, and NextConstellationName scans the name records in order. Reaching the end
// closes the reader's files through Close.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// A stored 2147483647 is a full turn, and 536870912 is about pi/2. Negative stored values give
// negative angles.
constexpr double kTurnUnit = kTwoPi / 2147483647.0;
constexpr double kJumpRadians = 0.3490658503988659;     // 20 degrees
constexpr double kSegmentRadians = 0.5235987755982988;  // 30 degrees
constexpr int32_t kIndexRecords = kConstellationIds;    // 89
constexpr int32_t kVertexSize = 9;
constexpr int32_t kSegmentSize = 16;

// Little-endian, as stored in the files.
int32_t ReadI32(const uint8_t* p) {
  uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
  return (int32_t)v;
}

double Angle(const uint8_t* p) { return ReadI32(p) * kTurnUnit; }

// Takes the next index record whose box meets the panel's and positions the file at its list;
// false when every record has been seen (or one cannot be read).
bool TakeNextList(ChartDataReader* r) {
  // Cleared first, so a failed read or the end of the index leaves no list taken.
  r->listTaken = 0;
  while (r->indexPosition < kIndexRecords) {
    uint8_t record[kConBoundRecordSize];
    // Index record k starts at k record sizes from the start of the file.
    if (SeekByteFile(r->file, (long)r->indexPosition * kConBoundRecordSize) != 0 ||
        ReadByteFile(r->file, record, sizeof record) != sizeof record)
      return false;
    ++r->indexPosition;
    ++r->indexReads;
    // Layout: list offset at 0, declination min and max at 4 and 8, right ascension min and max at
    // 12 and 16, and a 16-bit count at 20.
    const uint32_t offset = (uint32_t)ReadI32(record);
    const double decMin = Angle(record + 4), decMax = Angle(record + 8);
    const double raMin = Angle(record + 12);
    double raMax = Angle(record + 16);
    const int16_t count = (int16_t)(record[20] | record[21] << 8);
    // A range across 0 hours, such as 350..10 degrees, becomes 350..370 degrees.
    if (raMax < raMin) raMax += kTwoPi;
    if (count <= 0) continue;
    if (!TestSkyBoxOverlap(r->box.lonMin, r->box.lonMax, r->box.latMin, r->box.latMax, raMin, raMax, decMin, decMax))
      continue;
    if (SeekByteFile(r->file, (long)offset) != 0) return false;
    r->listOffset = offset;
    r->listCount = count;
    r->counter = 0;
    r->listTaken = 1;
    return true;
  }
  return false;
}

// Closes the reader's files and passes the result through.
int32_t Close(ChartDataReader* r, int32_t result) {
  CloseChartDataFile(r);
  return result;
}

// The angle limit becomes pixels at the scene's scale, and a jump on either axis counts.
bool Jumped(const ChartScene* s, const ChartDataReader* r, int32_t x, int32_t y, double limit) {
  const double pixels = limit * s->pixelsPerRadian;
  return std::abs(x - r->lastX) > pixels || std::abs(y - r->lastY) > pixels;
}

// A vertex that starts a line: 1 when visible, else 3.
int32_t StartAt(const ChartScene* s, ChartDataReader* r, int32_t* x, int32_t* y) {
  // Marks the edge as finished, so the next call reads a fresh vertex instead of interpolating.
  r->step = kBoundarySteps;
  if (!ChartDataPixel(s, r->ra, r->dec, x, y)) {
    r->visible = 1;
    return kChartDataHidden;
  }
  r->visible = 2;
  r->lastX = *x;
  r->lastY = *y;
  return kChartDataStart;
}

}  // namespace

bool ChartDataPixel(const ChartScene* scene, double ra, double dec, int32_t* x, int32_t* y) {
  // Passing 0 makes a point below the horizon of a horizon chart fail here.
  if (!ChartFrameMeanPlace(scene, &ra, &dec, 0)) return false;
  if (!ProjectSkyToPixel(&scene->projection, ra, dec, x, y)) return false;
  MirrorChartPixel(scene, x, y);
  return true;
}

void BoundaryBoxOfSegment(const ChartScene* scene, double* ra1, double* ra2, double* dec1, double* dec2) {
  if (!scene || !ra1 || !ra2 || !dec1 || !dec2) return;
  double lonMin = 0.0, lonMax = 0.0, latMin = 0.0, latMax = 0.0;
  // Bit 0 of i picks ra1 or ra2, and bit 1 picks dec1 or dec2, so all four corners are visited.
  // The first corner sets the bounds.
  for (int i = 0; i < 4; ++i) {
    double lon = i & 1 ? *ra2 : *ra1, lat = i & 2 ? *dec2 : *dec1;
    ChartFrameMeanPlace(scene, &lon, &lat, 1);
    if (lat < 0.0) lat = 0.0;
    lonMin = i ? std::fmin(lonMin, lon) : lon;
    lonMax = i ? std::fmax(lonMax, lon) : lon;
    latMin = i ? std::fmin(latMin, lat) : lat;
    latMax = i ? std::fmax(latMax, lat) : lat;
  }
  // For example, corner longitudes 0.1 and 6.2 span more than pi, so ra1 becomes 6.2 and ra2
  // becomes 0.1.
  const bool across = lonMax - lonMin > kPi;
  *ra1 = across ? lonMax : lonMin;
  *ra2 = across ? lonMin : lonMax;
  *dec1 = latMin;
  *dec2 = latMax;
}

int32_t OpenChartDataFile(ChartDataReader* r, ByteFile* file, const ChartLineContext* lines) {
  // The reader is cleared even when the file is null.
  std::memset(r, 0, sizeof *r);
  if (!file) return 0;
  r->file = file;
  // Without a line context the box is the whole sky.
  r->box = lines ? lines->boxes[kBoxJ2000] : SkyBox{0.0, kTwoPi, -kPi / 2, kPi / 2};
  r->visible = 1;
  return 1;
}

int32_t CloseChartDataFile(ChartDataReader* reader) {
  if (!reader) return 1;
  CloseByteFile(reader->file);
  reader->file = nullptr;
  CloseByteFile(reader->names);
  reader->names = nullptr;
  return 1;
}

int32_t OpenConstellationBoundaries(const ChartScene* scene, const ChartLineContext* lines, ChartDataReader* reader) {
  if (!scene || !reader) return 0;
  return OpenChartDataFile(reader, OpenConstellationBoundsBytes(), lines);
}

int32_t OpenConstellationLines(const ChartScene* scene, const ChartLineContext* lines, ChartDataReader* reader) {
  if (!scene || !reader || !GetCatalogFolder(0)) return 0;
  char path[kCatalogPathSize];
  std::snprintf(path, sizeof path, "%sconlines.bin", GetCatalogFolder(0));
  return OpenChartDataFile(reader, OpenReferenceBytes(path), lines);
}

int32_t OpenChartConstellationNames(ChartDataReader* reader) {
  if (!reader || !GetCatalogFolder(0)) return 0;
  return OpenChartDataFile(reader, OpenConstellationNamesBytes(), nullptr);
}

int32_t NextBoundaryPoint(const ChartScene* scene, ChartDataReader* r, int32_t* x, int32_t* y) {
  if (!scene || !r || !r->file) return kChartDataError;
  uint8_t vertex[kVertexSize];
  // A new list is needed when none is taken, or when every vertex of the list has been read and
  // the last edge is finished.
  if (!r->listTaken || (r->counter >= r->listCount && r->step >= kBoundarySteps)) {
    if (!TakeNextList(r)) return Close(r, kChartDataEnd);
    if (ReadByteFile(r->file, vertex, sizeof vertex) != sizeof vertex) return Close(r, kChartDataEnd);
    r->counter = 1;
    r->ra = Angle(vertex);
    r->dec = Angle(vertex + 4);
    return StartAt(scene, r, x, y);
  }
  if (r->step >= kBoundarySteps) {
    if (ReadByteFile(r->file, vertex, sizeof vertex) != sizeof vertex) return Close(r, kChartDataEnd);
    ++r->counter;
    const double ra = Angle(vertex), dec = Angle(vertex + 4);
    // A nonzero flag byte makes the vertex start a new line at once, with no edge traced to it.
    if (vertex[8] != 0) {
      r->ra = ra;
      r->dec = dec;
      return StartAt(scene, r, x, y);
    }
    r->targetRa = ra;
    r->targetDec = dec;
    r->stepRa = AngleDifference(r->ra, ra) / kBoundarySteps;
    // Each step is a tenth of the edge; for example, declination 0.1 to 0.2 gives steps of 0.01.
    r->stepDec = (dec - r->dec) / kBoundarySteps;
    r->step = 0;
  }
  ++r->step;
  if (r->step == kBoundarySteps) {
    // The tenth step lands on the vertex itself.
    r->ra = r->targetRa;
    r->dec = r->targetDec;
  } else {
    r->ra += r->stepRa;
    r->dec += r->stepDec;
  }
  if (r->ra < 0.0) r->ra += kTwoPi;
  if (r->ra >= kTwoPi) r->ra -= kTwoPi;
  if (!ChartDataPixel(scene, r->ra, r->dec, x, y)) {
    r->visible = 1;
    return kChartDataHidden;
  }
  const bool jumped = Jumped(scene, r, *x, *y, kJumpRadians);
  // A point after a hidden one must start a new line instead of joining across the gap.
  const bool afterHidden = r->visible != 2;
  r->visible = 2;
  r->lastX = *x;
  r->lastY = *y;
  return jumped || afterHidden ? kChartDataStart : kChartDataLineTo;
}

int32_t NextConstellationLine(const ChartScene* scene, ChartDataReader* r, int32_t shortening, int32_t* x1, int32_t* y1,
                              int32_t* x2, int32_t* y2) {
  if (!scene || !r || !r->file) return kChartDataError;
  // Skips lists until one still has unread segments.
  while (!r->listTaken || r->counter >= r->listCount)
    if (!TakeNextList(r)) return Close(r, kChartDataEnd);
  uint8_t segment[kSegmentSize];
  // A short read closes the file and returns an error.
  if (ReadByteFile(r->file, segment, sizeof segment) != sizeof segment) return Close(r, kChartDataError);
  ++r->counter;
  if (!ChartDataPixel(scene, Angle(segment), Angle(segment + 4), x1, y1) ||
      !ChartDataPixel(scene, Angle(segment + 8), Angle(segment + 12), x2, y2))
    return kChartDataHidden;
  const double dx = *x2 - *x1, dy = *y2 - *y1;
  const double limit = kSegmentRadians * scene->pixelsPerRadian;
  // For example, at 1000 pixels per radian a segment wider or taller than about 524 pixels is
  // skipped.
  if (std::fabs(dx) > limit || std::fabs(dy) > limit) return kChartDataHidden;
  if (shortening > 0) {
    // Ends pulled in from a shorter segment would cross, so with a shortening of 8, a segment of
    // length 15 is skipped.
    if (static_cast<int32_t>(std::hypot(dx, dy)) < 2 * shortening) return kChartDataHidden;
    const double theta = std::atan2(dy, dx);
    // The offsets are truncated toward zero. For dx 30 and dy 40, shortening 8 gives offsets of 4
    // and 6.
    const int32_t ox = static_cast<int32_t>(shortening * std::cos(theta));
    const int32_t oy = static_cast<int32_t>(shortening * std::sin(theta));
    *x1 += ox;
    *y1 += oy;
    *x2 -= ox;
    *y2 -= oy;
  }
  return kChartDataStart;
}

int32_t NextConstellationName(const ChartScene* scene, ChartDataReader* r, int32_t* x, int32_t* y, char* name) {
  if (!scene || !r || !r->file) return kChartDataError;
  uint8_t record[kConNameRecordSize];
  // Records are read in order until a short read; points that are hidden or outside the clip are
  // passed over.
  while (ReadByteFile(r->file, record, sizeof record) == sizeof record) {
    if (!ChartDataPixel(scene, Angle(record + kConNameSize), Angle(record + kConNameSize + 4), x, y)) continue;
    if (*x < scene->clipLeft || *x > scene->clipRight || *y < scene->clipTop || *y > scene->clipBottom) continue;
    std::memcpy(name, record, kConNameSize);
    // The last byte is forced to NUL, so the copied name is always terminated.
    name[kConNameSize - 1] = '\0';
    return kChartDataStart;
  }
  return Close(r, kChartDataEnd);
}
