// chart_star_scan.cpp: tier choice, the sampling of the screen into tier cells, and the
// sequential reading of each cell's stars and components.
#include "astro/trig_kernels.h"
#include "catalog/chart_star_scan.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "astro/binary_orbits.h"
#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/byte_order.h"
#include "catalog/chart_frames.h"
#include "catalog/double_stars.h"
#include "catalog/star_cell_cache.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kArcsecond = kPi / 648000.0;
constexpr double kDegree = kPi / 180.0;
constexpr double kNoMagnitude = 99.9;
constexpr double kProperMotionMargin = 0.00004993580915428221;  // 10.3 arcseconds a year
constexpr double kTier3Field = 0.0872664625997164739;           // 5 degrees
constexpr double kTier2Field = 0.2617993877991494;              // 15 degrees

int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }

// ---- cell lists --------------------------------------------------------------------------------
bool AddCell(int16_t** list, int32_t* count, int32_t* capacity, uint8_t* seen, uint16_t code) {
  code &= 0x7FFF;
  if (seen[code >> 3] & (1 << (code & 7))) return true;
  if (*count == *capacity) {
    const int32_t grown = *capacity ? *capacity * 2 : 64;
    int16_t* bigger = (int16_t*)std::realloc(*list, (size_t)grown * sizeof(int16_t));
    if (!bigger) return false;  // the cell is left out; the scan goes on with what it has
    *list = bigger;
    *capacity = grown;
  }
  (*list)[(*count)++] = (int16_t)code;
  seen[code >> 3] |= (uint8_t)(1 << (code & 7));
  return true;
}

void ClearLists(ChartScene* s) {
  std::free(s->cellsA);
  std::free(s->cellsB);
  s->cellsA = s->cellsB = nullptr;
  s->countA = s->countB = s->capacityA = s->capacityB = 0;
  s->cursor = 0;
  std::memset(s->seenA, 0, sizeof s->seenA);
  std::memset(s->seenB, 0, sizeof s->seenB);
}

// Cosine of the angle between a catalogue place and the chart's centre.
double CosineFromCentre(const ChartScene* s, double ra, double dec) {
  return Sine(dec) * s->centreSinDec + Cosine(dec) * s->centreCosDec * Cosine(ra - s->centreRa);
}

// Adds the cells of the sky position under a screen pixel.
void SamplePixel(ChartScene* s, int32_t x, int32_t y) {
  int32_t px = x, py = y;
  MirrorChartPixel(s, &px, &py);
  double ra, dec;
  if (!ProjectPixelToSkyByVector(&s->projection, px, py, &ra, &dec)) {
    s->viewCosLimit = -2.0;  // part of the screen is off the projection: no bound
    return;
  }
  ChartFrameToCatalog(s, &ra, &dec, s->centrePmRa, s->centrePmDec);
  if (s->viewCosLimit >= -1.0) s->viewCosLimit = std::min(s->viewCosLimit, CosineFromCentre(s, ra, dec));
  if (s->tier == 2) {
    AddCell(&s->cellsB, &s->countB, &s->capacityB, s->seenB, TierCellAt(2, ra, dec));
  } else {
    AddCell(&s->cellsA, &s->countA, &s->capacityA, s->seenA, TierCellAt(s->tier, ra, dec));
    if (s->tier == 3) AddCell(&s->cellsB, &s->countB, &s->capacityB, s->seenB, TierCellAt(2, ra, dec));
  }
}

bool Unprojects(const ChartScene* s, int32_t x, int32_t y, double* ra, double* dec) {
  MirrorChartPixel(s, &x, &y);
  return ProjectPixelToSky(&s->projection, x, y, ra, dec) != 0;
}

// Angle across the sampled box's diagonal.
double DiagonalAngle(const ChartScene* s, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t W = right - left + 1, H = bottom - top + 1;
  if (s->field >= kHalfPi) return s->field * W / H;
  double ra1 = 0, dec1 = 0, ra2 = 0, dec2 = 0;
  for (int32_t x = left;; ++x) {
    const int32_t y = top + RoundHalfAway((double)(x - left) * H / W);
    if (Unprojects(s, x, y, &ra1, &dec1) || x >= right / 2 || y >= bottom / 2) break;
  }
  for (int32_t x = right;; --x) {
    const int32_t y = bottom - RoundHalfAway((double)(right - x) * H / W);
    if (Unprojects(s, x, y, &ra2, &dec2) || x <= right / 2 || y <= bottom / 2) break;
  }
  const double d = AngularSeparation(ra1, dec1, ra2, dec2);
  return d != 0.0 ? d : W * s->field / H;
}

// Every pixel of the rectangle at `step`, and its last row and column.
void SampleRect(ChartScene* s, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t step) {
  for (int32_t y = top; y <= bottom; y += step)
    for (int32_t x = left; x <= right; x += step) SamplePixel(s, x, y);
  for (int32_t x = left; x <= right; x += step) SamplePixel(s, x, bottom);
  for (int32_t y = top; y <= bottom; y += step) SamplePixel(s, right, y);
  SamplePixel(s, right, bottom);
}

void BuildCellLists(ChartScene* s) {
  ClearLists(s);
  SineCosine(s->centreDec, &s->centreSinDec, &s->centreCosDec);
  SineCosine(s->centreRa, &s->centreSinRa, &s->centreCosRa);
  s->viewCosLimit = 1.0;  // narrowed by every sampled pixel, dropped when one cannot be placed
  const int32_t margin =
      s->tier == 3 ? (int32_t)(std::fabs(s->time.decimalYear - 2000.0) * kProperMotionMargin * s->pixelsPerRadian) : 0;
  const int32_t left = s->clipLeft - margin, right = s->clipRight + margin;
  const int32_t top = s->clipTop - margin, bottom = s->clipBottom + margin;
  const int32_t W = right - left + 1, H = bottom - top + 1;
  if (W < 1 || H < 1) return;
  const double cellAngle = s->tier == 1   ? 0.1308996938995747
                           : s->tier == 2 ? 0.04363323129985824
                                          : 0.006824237375297829;
  const double diagonal = DiagonalAngle(s, left, top, right, bottom);
  int32_t step = (int32_t)(std::sqrt((double)W * W + (double)H * H) * cellAngle / diagonal);
  if (step < 1) step = 1;
  const int32_t xStep = std::max(1, (W - 1) / ((W - 1) / step + 1));
  const int32_t yStep = std::max(1, (H - 1) / ((H - 1) / step + 1));
  for (int32_t y = top; y <= bottom; y += yStep)
    for (int32_t x = left; x <= right; x += xStep) SamplePixel(s, x, y);
  // The grid may stop short of the far edges, and a cell that only clips a screen edge can
  // fall between its points: walk the whole border more finely.
  const int32_t edgeStep = std::max(1, std::min(xStep, yStep) / 8);
  for (int32_t x = left; x <= right; x += edgeStep) {
    SamplePixel(s, x, top);
    SamplePixel(s, x, bottom);
  }
  for (int32_t y = top; y <= bottom; y += edgeStep) {
    SamplePixel(s, left, y);
    SamplePixel(s, right, y);
  }
  SamplePixel(s, right, bottom);
  // The screen's farthest place lies on its border, sampled every edgeStep pixels. The bound
  // widens by that spacing, by the most a star's proper motion carries it from its catalogue
  // place, and by a degree for aberration, refraction and the stars kept near the centre.
  if (s->viewCosLimit >= -1.0) {
    double angle = std::acos(std::max(-1.0, std::min(1.0, s->viewCosLimit)));
    angle += 2.0 * edgeStep * s->radiansPerPixel + std::fabs(s->time.decimalYear - 2000.0) * kProperMotionMargin +
             (s->frame == kFrameHorizon ? 2.0 : 1.0) * kDegree;
    s->viewCosLimit = angle < kPi ? Cosine(angle) : -2.0;
  }
}

// ---- records -------------------------------------------------------------------------------------
// The next n bytes of the current cell; false (and the cell's end reached) when it holds fewer.
bool ReadBytes(ChartScene* s, void* buffer, size_t n) {
  if (!s->cellBytes || s->cellSize - s->cellPos < n) {
    s->cellPos = s->cellSize;
    return false;
  }
  std::memcpy(buffer, s->cellBytes + s->cellPos, n);
  s->cellPos += (uint32_t)n;
  return true;
}

double ProperMotion(const uint8_t* p) { return ((LeU24(p) & 0x1FFFFF) * 0.00001 - 7.5) * kArcsecond; }

// Position of a short or extended record's first bytes in the current cell.
void DecodePosition(ChartScene* s, const uint8_t* r) {
  if (s->cellPolar) {
    double ra = LeI32(r) * kTwoPi / kTierAbsoluteRaScale;
    if (ra < 0.0) ra += kTwoPi;
    s->ra = ra;
    s->dec = s->cellDec + LeU24(r + 4) / kTierPolarDecScale * s->cellHeight;
  } else {
    const uint32_t word = LeU32(r);
    const uint32_t decOffset = (uint32_t)r[4] * 4096u + (word >> 20);
    s->ra = s->cellRa + (word & 0xFFFFF) / kTierOffsetScale * s->cellWidth;
    s->dec = s->cellDec + decOffset / kTierOffsetScale * s->cellHeight;
  }
}

// Extension magnitudes: first and second, kNoMagnitude when unset.
void DecodeExtension(const uint8_t* e, double* f, double* g, uint8_t* marker) {
  const uint32_t first = LeU32(e) >> 20;
  const uint16_t word = LeU16(e + 4);
  const uint32_t second = word & 0x7FFF;
  *f = first == kTierNoExtensionMagnitude ? kNoMagnitude : first * 0.01 - 6.0;
  *g = second == kTierNoExtensionMagnitude ? kNoMagnitude : second * 0.01 - 1.0;
  *marker = (word & kTierExtensionMarker) ? 1 : 0;
}

// The unit vector (SkyUnitVector's axes) of a place of date from the sines and cosines of its
// mean place: ApplyApparentPlaceFrame's rotation and aberration, the length taken in place of its
// return to angles.
void ApparentUnitVector(const ApparentPlaceFrame& f, double sinRa, double cosRa, double sinDec, double cosDec,
                        double v[3]) {
  const double e[3] = {cosDec * cosRa, cosDec * sinRa, sinDec};
  double p[3];
  for (int i = 0; i < 3; ++i)
    p[i] = f.rotation[i][0] * e[0] + f.rotation[i][1] * e[1] + f.rotation[i][2] * e[2] + f.aberration[i];
  const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  v[0] = p[0] / n;
  v[1] = -p[1] / n;
  v[2] = p[2] / n;
}

// Converts, projects, mirrors and clips the current star; sizes and level into out. False
// drops it.
bool ProjectChartStar(ChartScene* s, ChartStar* out, bool nearCentreStays) {
  double ra = s->ra, dec = s->dec, extinction = 0.0;
  // The sines and cosines of the place serve the reach test and, where the projection takes
  // unit vectors, the projection too (unless the frame change moves the place).
  const bool culls = s->viewCosLimit >= -1.0, byVector = ProjectionTakesVectors(&s->projection) != 0;
  double sinRa = 0.0, cosRa = 1.0, sinDec = 0.0, cosDec = 1.0;
  if (culls || byVector) {
    SineCosine(ra, &sinRa, &cosRa);
    SineCosine(dec, &sinDec, &cosDec);
  }
  // A star of the listed cells that lies beyond the screen's reach costs no conversion.
  if (culls && sinDec * s->centreSinDec + cosDec * s->centreCosDec * (cosRa * s->centreCosRa + sinRa * s->centreSinRa) <
                   s->viewCosLimit)
    return false;
  // The sines and cosines again where the frame change has moved the place.
  auto retrig = [&] {
    if (ra == s->ra && dec == s->dec) return;
    SineCosine(ra, &sinRa, &cosRa);
    SineCosine(dec, &sinDec, &cosDec);
  };
  int32_t x, y;
  if (byVector && s->frame == kFrameOfDate && s->toApparentReady) {
    // The place of date stays a vector from the catalogue's sines and cosines to the pixel.
    if (s->toDate.interval != 0.0 && (s->pmRa != 0.0 || s->pmDec != 0.0)) {
      const double years = 100.0 * s->toDate.interval;  // as CatalogToChartFrame moves it
      ra += years * s->pmRa;
      dec += years * s->pmDec;
    }
    retrig();
    double v[3];
    ApparentUnitVector(s->toApparent, sinRa, cosRa, sinDec, cosDec, v);
    // The angles of date from the vector, for the projection's tests at its latitude limit.
    const double lat = ArcTangent2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));
    const double lon = v[0] == 0.0 && v[1] == 0.0 ? 0.0 : -ArcTangent2(v[1], v[0]);
    if (!ProjectSkyVectorToPixel(&s->projection, lon, lat, v, &x, &y)) return false;
  } else if (!CatalogToChartFrame(s, &ra, &dec, s->pmRa, s->pmDec, &extinction)) {
    return false;
  } else if (byVector) {
    retrig();
    double v[3];
    SkyUnitVector(sinRa, cosRa, sinDec, cosDec, v);
    if (!ProjectSkyVectorToPixel(&s->projection, ra, dec, v, &x, &y)) return false;
  } else if (!ProjectSkyToPixel(&s->projection, ra, dec, &x, &y)) {
    return false;
  }
  MirrorChartPixel(s, &x, &y);
  if (x < s->clipLeft || x > s->clipRight || y < s->clipTop || y > s->clipBottom) {
    if (!nearCentreStays || AngularSeparation(s->ra, s->dec, s->centreRa, s->centreDec) > kDegree) return false;
  }
  s->magnitude = s->magnitude0;
  s->magnitude2 = s->magnitude20;
  if (s->frame == kFrameHorizon) {
    s->magnitude += extinction;
    s->magnitude2 += extinction;
    if (s->magnitude > s->limit) return false;
  }
  out->x = x;
  out->y = y;
  out->size = MagnitudeToSymbolSize(s, s->magnitude);
  out->size2 = s->magnitude2 != s->magnitude ? MagnitudeToSymbolSize(s, s->magnitude2) : out->size;
  out->level = (uint8_t)MagnitudeToLevel(s, s->magnitude);
  return true;
}

// Reads and places the next component. -1 on a failed read, 0 when nothing is handed out.
int32_t NextComponent(ChartScene* s, ChartStar* out) {
  if (!ReadBytes(s, s->component, sizeof s->component)) return kChartStarError;
  s->componentsRead++;
  const uint8_t* c = s->component;
  const uint8_t link = c[7];
  const bool hasExtension = (link & kTierComponentHasExtension) != 0;
  const bool byOrbit = (link & kTierComponentHasOrbit) != 0;
  if (hasExtension && !ReadBytes(s, s->extension, sizeof s->extension)) return kChartStarError;
  if (byOrbit && !ReadBytes(s, s->orbit, sizeof s->orbit)) return kChartStarError;
  // The table holds the star and 22 components; further stored components are skipped.
  if (s->componentsRead > kMaxStarComponents) return 0;
  const uint32_t word = LeU32(c + 2);
  double f = kNoMagnitude, g = kNoMagnitude;
  uint8_t marker = 0;
  if (hasExtension) {
    DecodeExtension(s->extension, &f, &g, &marker);
    if (f == kNoMagnitude && g == kNoMagnitude) f = g = s->previousMagnitude;
    if (g == kNoMagnitude) g = f;
  }
  double angle = (word & 0x1FF), separation = LeU16(c) * 0.01;
  if (byOrbit) {
    TierOrbit o;
    std::memcpy(&o, s->orbit, sizeof o);
    BinaryOrbit orbit;
    InitBinaryOrbit(&orbit, o.period, o.periastronTime, o.eccentricity, o.semiMajorAxis, o.inclination / kDegree,
                    o.node / kDegree, o.periastronArgument / kDegree, o.equinox);
    ComputeBinaryPositionAngle(o.orbitNumber, &orbit, s->time.decimalYear, 0.0, &angle, &separation);
  }
  if (f == kNoMagnitude && g == kNoMagnitude) {
    double m = (word >> 9) * 21.2 / 8388607.0 - 1.6;
    if (!byOrbit && m < 0.0) m += 21.2;
    f = g = m;
  }
  // The reference must be an entry already filled (the star or an earlier component).
  const int32_t reference = link & kTierComponentReferenceMask;
  if (reference >= s->componentEntries) return 0;
  const ComponentEntry ref = s->components[reference];
  if (!byOrbit && ref.ra == 0.0 && ref.dec == 0.0) return 0;
  const double separationRadians = separation * kArcsecond;
  ComponentEntry entry;
  OffsetByPositionAngle(angle * kDegree, separationRadians, ref.ra, ref.dec, &entry.ra, &entry.dec);
  entry.magnitude = f;
  const bool merged = separationRadians < s->radiansPerPixel;
  if (merged) {
    entry = ref;
    f = g = ref.magnitude;
  }
  s->components[s->componentEntries++] = entry;
  s->ra = entry.ra;
  s->dec = entry.dec;
  s->magnitude0 = f;
  s->magnitude20 = g;
  s->componentLetter = (char)c[6];
  s->extensionMarker = marker;
  if (!ProjectChartStar(s, out, false)) return 0;
  out->colour = 0;
  out->marker = 0;
  int16_t flags = kChartStarExtended | kChartStarMultiple;
  if (word & kTierComponentBit30) flags |= kChartStarExtension | (marker ? kChartStarExtensionMark : 0);
  if (byOrbit) flags |= kChartStarByOrbit;
  out->flags = flags;
  s->previousMagnitude = s->magnitude0;
  if (merged) return kChartStarMerged;
  return s->magnitude <= s->limit ? kChartStarFound : 0;
}

// ---- cells ---------------------------------------------------------------------------------------
void CloseTierFile(ChartScene* s) {
  if (s->file) std::fclose(s->file);
  s->file = nullptr;
  s->fileBand = s->fileCell = -1;
  s->fileEntries = 0;
}

// The scan's cell store: the one attached to the scene, or one of its own made on first use.
// Null when the memory cannot be had.
StarCellCache* CellStore(ChartScene* s) {
  if (!s->cellCache) {
    s->cellCache = (StarCellCache*)std::calloc(1, sizeof(StarCellCache));
    if (!s->cellCache) return nullptr;
    s->ownsCellCache = 1;
    BeginStarCellCacheUse(s->cellCache);
  }
  return s->cellCache;
}

// Frees the store the scan made for itself; an attached one is only let go.
void ReleaseCellStore(ChartScene* s) {
  if (s->ownsCellCache) {
    FreeStarCellCache(s->cellCache);
    std::free(s->cellCache);
  }
  s->cellCache = nullptr;
  s->ownsCellCache = 0;
}

// The first bytes of a tier-3 file read as it is opened: the whole of a small file, so that its
// index and cells come in with one read. A file of the brighter tiers holds a whole band, much
// more than a chart lists of it, and is read from its index on.
constexpr size_t kTierHeadRead = size_t{64} << 10;

// Makes the tier file of a cell the open one, with its length and cell index (as many complete
// entries as the file holds). A file it opens has its first bytes read into the store's scratch
// buffer: *head and *headBytes say which (none for a file already open). False when it cannot be
// opened or measured.
bool OpenTierFile(ChartScene* s, StarCellCache* store, const TierCell& cell, uint8_t** head, size_t* headBytes) {
  *head = nullptr;
  *headBytes = 0;
  const int32_t fileCell = s->tier == 3 ? cell.cell : 0;
  if (s->file && s->fileBand == cell.band && s->fileCell == fileCell) return true;
  CloseTierFile(s);
  const int32_t entries = TierFileCellCount(s->tier, cell.band);
  char path[kTierPathSize];
  if (entries <= 0 || entries > kTierMaxFileCells || !TierCellFileName(s->tier, cell.band, cell.cell, path))
    return false;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return false;
  uint8_t* buffer = s->tier == 3 ? StarCellScratch(store, kTierHeadRead) : nullptr;
  size_t got = buffer ? std::fread(buffer, 1, kTierHeadRead, f) : 0;
  if (std::ferror(f)) got = 0;
  long length = -1;
  if (buffer && got < kTierHeadRead && std::feof(f)) {
    length = (long)got;  // the whole file is in
  } else if (std::fseek(f, 0, SEEK_END) != 0 || (length = std::ftell(f)) < 0) {
    std::fclose(f);
    return false;
  }
  got = std::min(got, (size_t)length);
  const size_t indexBytes = (size_t)std::min<long>(length, (long)entries * (long)sizeof(TierCellIndexEntry));
  if (buffer && indexBytes <= got) {
    std::memcpy(s->fileIndex, buffer, indexBytes);
  } else if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(s->fileIndex, 1, indexBytes, f) != indexBytes) {
    std::fclose(f);
    return false;
  }
  s->file = f;
  s->fileLength = length;
  s->fileEntries = (int32_t)(indexBytes / sizeof(TierCellIndexEntry));
  s->fileBand = cell.band;
  s->fileCell = fileCell;
  *head = buffer;
  *headBytes = got;
  return true;
}

// The bytes of cell `index` of the open file: from its index offset to the next offset above it
// (or the file's end). False for an entry the file does not hold or an offset past its end.
bool CellExtent(const ChartScene* s, int32_t index, long* offset, uint32_t* size, uint16_t* records) {
  if (index < 0 || index >= s->fileEntries) return false;
  const uint8_t* entry = s->fileIndex + (size_t)index * sizeof(TierCellIndexEntry);
  const long start = (long)LeU32(entry);
  if (start < 0 || start >= s->fileLength) return false;
  long end = s->fileLength;
  for (int32_t k = 0; k < s->fileEntries; ++k) {
    const long other = (long)LeU32(s->fileIndex + (size_t)k * sizeof(TierCellIndexEntry));
    if (other > start && other < end) end = other;
  }
  *offset = start;
  *size = (uint32_t)(end - start);
  *records = LeU16(entry + 4);
  return true;
}

bool ReadAt(FILE* f, long offset, uint8_t* out, uint32_t size) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}

// The most bytes one read brings in for the cells of a tier file; a wider spread of them is read
// cell by cell.
constexpr uint32_t kTierSpanRead = 1u << 20;

// A listed cell of the open file the store does not hold yet.
struct FileCell {
  uint16_t code;
  uint16_t records;
  uint32_t size;
  long offset;
};

// The later listed cells of the open file (after the cursor) the store does not hold yet, in list
// order; their count.
int32_t LaterCellsOfFile(ChartScene* s, StarCellCache* store, const TierCell& cell, FileCell* out) {
  const int16_t* list = s->tier == 2 ? s->cellsB : s->cellsA;
  const int32_t count = s->tier == 2 ? s->countB : s->countA;
  int32_t n = 0;
  for (int32_t i = s->cursor + 1; i < count && n < kTierMaxFileCells; ++i) {
    // Code bits 0-4 are the band, 5-10 the right-ascension cell (which names a tier-3 file).
    const uint16_t other = (uint16_t)list[i];
    if ((other & 31) != cell.band || (s->tier == 3 && ((other >> 5) & 63) != cell.cell)) continue;
    TierCell next;
    FileCell& c = out[n];
    if (FindStarCell(store, s->tier, other) || !TierCellGeometry(s->tier, other, &next) ||
        !CellExtent(s, next.index, &c.offset, &c.size, &c.records))
      continue;
    c.code = other;
    ++n;
  }
  return n;
}

// Reads a cell into the store (or, when it does not fit, the store's scratch buffer), then every
// later listed cell of the same file the store does not hold yet, so that the file is opened once
// for all of them: from the bytes read with the file's opening when they hold them all, else in
// one read from the first byte of them to the last where that spread is small, else cell by cell.
// False when the cell itself cannot be read.
bool ReadCellFromFile(ChartScene* s, StarCellCache* store, const TierCell& cell, uint16_t code, const uint8_t** bytes,
                      uint32_t* size, uint16_t* records) {
  long offset;
  uint8_t* head;
  size_t headBytes;
  if (!OpenTierFile(s, store, cell, &head, &headBytes) || !CellExtent(s, cell.index, &offset, size, records))
    return false;
  FileCell later[kTierMaxFileCells];
  const int32_t laterCount = LaterCellsOfFile(s, store, cell, later);
  long first = offset, last = offset + (long)*size;
  for (int32_t i = 0; i < laterCount; ++i) {
    first = std::min(first, later[i].offset);
    last = std::max(last, later[i].offset + (long)later[i].size);
  }
  // base holds the file's bytes from baseOffset on: the head read with the opening, or the spread
  // read now.
  uint8_t* base = nullptr;
  long baseOffset = 0;
  if ((size_t)last <= headBytes) {
    base = head;
  } else if ((uint64_t)(last - first) <= kTierSpanRead) {
    base = StarCellScratch(store, (size_t)(last - first));
    baseOffset = first;
    if (base && !ReadAt(s->file, first, base, (uint32_t)(last - first))) base = nullptr;
  }
  if (base) {
    // The cells go into the store together, in one allocation; what it cannot take is read in
    // its turn.
    uint16_t codes[kTierMaxFileCells + 1] = {code}, counts[kTierMaxFileCells + 1] = {*records};
    uint32_t sizes[kTierMaxFileCells + 1] = {*size};
    long offsets[kTierMaxFileCells + 1] = {offset};
    for (int32_t i = 0; i < laterCount; ++i) {
      codes[i + 1] = later[i].code;
      counts[i + 1] = later[i].records;
      sizes[i + 1] = later[i].size;
      offsets[i + 1] = later[i].offset;
    }
    StarCachedCell* cells[kTierMaxFileCells + 1];
    AddStarCells(store, s->tier, laterCount + 1, codes, sizes, counts, cells);
    for (int32_t i = 0; i <= laterCount; ++i)
      if (cells[i]) std::memcpy(cells[i]->bytes, base + (offsets[i] - baseOffset), sizes[i]);
    StarCachedCell* kept = cells[0];
    // A cell the store cannot take is scanned from the scratch buffer, moved to its start.
    if (!kept) std::memmove(base, base + (offset - baseOffset), *size);
    *bytes = kept ? kept->bytes : base;
    return true;
  }
  StarCachedCell* kept = AddStarCell(store, s->tier, code, *size, *records);
  uint8_t* out = kept ? kept->bytes : StarCellScratch(store, *size);
  if (!out || !ReadAt(s->file, offset, out, *size)) {
    if (kept) DropStarCell(store, s->tier, code);
    return false;
  }
  *bytes = out;
  for (int32_t i = 0; i < laterCount; ++i) {
    StarCachedCell* extra = AddStarCell(store, s->tier, later[i].code, later[i].size, later[i].records);
    if (!extra) break;
    if (!ReadAt(s->file, later[i].offset, extra->bytes, later[i].size)) DropStarCell(store, s->tier, later[i].code);
  }
  return true;
}

// Opens the next listed cell: 1, 0 at the end of the list, -1 on a failure.
int32_t OpenNextCell(ChartScene* s) {
  const int16_t* list = s->tier == 2 ? s->cellsB : s->cellsA;
  const int32_t count = s->tier == 2 ? s->countB : s->countA;
  s->cellBytes = nullptr;
  s->cellSize = s->cellPos = 0;
  if (s->cursor >= count) {
    CloseTierFile(s);
    return kChartStarDone;
  }
  const uint16_t code = (uint16_t)list[s->cursor];
  TierCell cell;
  StarCellCache* store = CellStore(s);
  if (!store || !TierCellGeometry(s->tier, code, &cell)) return kChartStarError;
  if (RefreshStarCellCache(store)) CloseTierFile(s);
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint16_t records = 0;
  if (const StarCachedCell* held = FindStarCell(store, s->tier, code)) {
    bytes = held->bytes;
    size = held->size;
    records = held->records;
  } else if (!ReadCellFromFile(s, store, cell, code, &bytes, &size, &records)) {
    CloseTierFile(s);
    return kChartStarError;
  }
  s->cellBytes = bytes;
  s->cellSize = size;
  s->cellPos = 1;  // past the flag byte
  s->cellRecords = records;
  s->cellRead = 0;
  s->cellRa = cell.raOrigin;
  s->cellDec = cell.decOrigin;
  s->cellWidth = cell.width;
  s->cellHeight = cell.height;
  s->cellPolar = cell.polar;
  s->nextExtended = bytes[0] == 1;
  s->lastExtended = 0;
  s->componentsAnnounced = s->componentsRead = 0;
  s->cursor++;
  return kChartStarFound;
}

// Reads the next star record of the cell. 1 a star handed out, 0 none (read on), -1 failure,
// 2 the cell is over.
int32_t NextRecord(ChartScene* s, ChartStar* out) {
  if (s->cellRead >= s->cellRecords) return 2;
  const bool extended = s->nextExtended != 0;
  const size_t size = extended ? (s->cellPolar ? 19 : 17) : (s->cellPolar ? 12 : 10);
  uint8_t* r = extended ? s->extendedRecord : s->shortRecord;
  if (!ReadBytes(s, r, size)) {
    s->cellRead = s->cellRecords;
    return 2;
  }
  s->cellRead++;
  s->lastExtended = extended;
  s->currentExtended = extended;
  DecodePosition(s, r);
  if (!extended) {
    const uint8_t* tail = r + (s->cellPolar ? 7 : 5);
    const uint16_t region = LeU16(tail);
    s->gscRegion = region & 0x7FFF;
    s->gscNumber = LeU16(tail + 2) & 0x7FFF;
    s->nextExtended = (region & kTierShortNextExtended) != 0;
    const double m = tail[4] * 22.8 / 255.0 - 1.6;
    // Records are stored brightest first: the first one past the limit ends the cell.
    if (m > s->limit) {
      s->cellRead = s->cellRecords;
      return 2;
    }
    s->pmRa = s->pmDec = 0.0;
    s->magnitude0 = s->magnitude20 = m;
    s->componentsAnnounced = s->componentsRead = 0;
    if (!ProjectChartStar(s, out, false)) return 0;
    out->colour = 0;
    out->marker = 0;
    out->flags = 0;
    s->previousMagnitude = s->magnitude0;
    return kChartStarFound;
  }
  const uint8_t* tail = r + (s->cellPolar ? 7 : 5);
  s->pmDec = ProperMotion(tail + 3);
  s->pmRa = ProperMotion(tail) / Cosine(s->dec);
  s->starRecord = LeU24(tail + 6);
  const uint16_t magnitudeWord = LeU16(tail + 9);
  const uint8_t flags = tail[11];
  s->recordFlags = flags;
  s->nextExtended = (flags & kTierNextExtended) != 0;
  const double m = (magnitudeWord & 0x7FF) * 0.01 - 1.6;
  if (m > s->limit) {
    s->cellRead = s->cellRecords;
    return 2;
  }
  double f = m, g = m;
  uint8_t marker = 0;
  int16_t starFlags = kChartStarExtended;
  if (flags & kTierHasExtension) {
    if (!ReadBytes(s, s->extension, sizeof s->extension)) return kChartStarError;
    DecodeExtension(s->extension, &f, &g, &marker);
    if (f == kNoMagnitude && g == kNoMagnitude) f = g = m;
    if (g == kNoMagnitude) g = f;
    if (std::fabs(m - f) > 2.0 && g == f) f = g = m;
    starFlags |= kChartStarExtension | (marker ? kChartStarExtensionMark : 0);
  }
  s->extensionMarker = marker;
  s->magnitude0 = f;
  s->magnitude20 = g;
  s->componentsAnnounced = s->componentsRead = 0;
  const bool multiple = (flags & kTierHasComponents) != 0;
  if (multiple) {
    uint8_t count = 0;
    if (!ReadBytes(s, &count, 1)) return kChartStarError;
    s->componentsAnnounced = count;
    std::memset(s->components, 0, sizeof s->components);
    s->components[0] = ComponentEntry{s->ra, s->dec, f};
    s->componentEntries = 1;
    s->componentLetter = 'A';
    starFlags |= kChartStarMultiple;
  }
  s->previousMagnitude = f;
  if (!ProjectChartStar(s, out, multiple)) return 0;
  out->colour = (uint8_t)(magnitudeWord >> 11);
  out->marker = (flags & kTierMarker) ? 1 : 0;
  out->flags = starFlags;
  return kChartStarFound;
}

}  // namespace

int InitChartStarScan(ChartScene* scene) {
  if (!scene) return 0;
  std::memset(scene, 0, sizeof *scene);
  scene->projectionKind = 1;
  scene->projection.kind = 1;
  scene->limit = 6.5;
  scene->fileBand = scene->fileCell = -1;
  scene->viewCosLimit = -2.0;
  return 1;
}

void SetChartSceneTime(ChartScene* scene, const ObserverSite* site, const AstroTime* time) {
  scene->site = *site;
  scene->time = *time;
  scene->baseTime = *time;
  PrepareChartConversions(scene);
}

void SetStarSizing(ChartScene* scene, double limit, int32_t zoom, int32_t logarithmic, int32_t percent, int32_t base,
                   int32_t keepY, int32_t keepX, double factor) {
  scene->limit = limit;
  scene->sizeLimit = limit;
  scene->sizeMode = logarithmic ? 1 : 0;
  scene->baseSize = base - 1;
  scene->sizeScale = logarithmic ? percent * 0.01 : percent * (zoom ? zoom : 1) * 0.01;
  scene->sizeScale *= factor;
  scene->keepY = (uint8_t)(keepY != 0);
  scene->keepX = (uint8_t)(keepX != 0);
}

void CopyPanelDisplayOptions(ChartScene* scene, const PanelDisplayOptions* options) {
  scene->options = *options;
  scene->optionsCleared = 0;
}

int ChooseStarTier(double field, double limit) {
  if (limit > 10.0 || field < kTier3Field) return 3;
  if (limit > 7.1 || field <= kTier2Field) return 2;
  return 1;
}

int BeginChartStarScan(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double field,
                       int32_t widthMinus1, int32_t heightMinus1, int32_t xOffset, int32_t yOffset,
                       double projectionParameter, double parameter2, double rotation, uint8_t projectionKind,
                       uint8_t poleMode, uint8_t frame, int32_t buildLists) {
  if (!scene || field <= 0.0 || heightMinus1 <= 0 || widthMinus1 <= 0) return 0;
  scene->pixelsPerRadian = heightMinus1 / field;
  scene->radiansPerPixel = 1.0 / scene->pixelsPerRadian;
  scene->tier = (uint8_t)ChooseStarTier(field, scene->limit);
  InitPrecessionFrame(&scene->toDate, 0.0, scene->time.centuriesUT, kFrameFK5, kFrameFK5);
  InitPrecessionFrame(&scene->toJ2000, scene->time.centuriesUT, 0.0, kFrameFK5, kFrameFK5);
  PrepareChartConversions(scene);
  scene->field = field;
  scene->width = widthMinus1;
  scene->height = heightMinus1;
  scene->offsetX = xOffset;
  scene->offsetY = yOffset;
  scene->projectionKind = projectionKind;
  scene->poleMode = poleMode;
  scene->frame = frame;
  scene->valid = 0;
  scene->viewCosLimit = -2.0;
  if (!SetupChartView(scene, ra, dec, pmRa, pmDec, projectionParameter, parameter2, rotation)) return 0;
  scene->valid = 1;
  if (!buildLists) return 1;
  CloseStarScanFile(scene);
  BuildCellLists(scene);
  return 1;
}

int BeginStarScanAtPosition(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double field,
                            int32_t widthMinus1, int32_t heightMinus1, int32_t xOffset, int32_t yOffset,
                            double projectionParameter, double parameter2, double rotation, uint8_t projectionKind,
                            uint8_t poleMode, uint8_t frame) {
  if (!BeginChartStarScan(scene, ra, dec, pmRa, pmDec, field, widthMinus1, heightMinus1, xOffset, yOffset,
                          projectionParameter, parameter2, rotation, projectionKind, poleMode, frame, 0))
    return 0;
  CloseStarScanFile(scene);
  ClearLists(scene);
  SamplePixel(scene, scene->clipLeft + scene->centreX, scene->clipTop + scene->centreY);
  return 1;
}

int BeginStarScanForPixelRect(ChartScene* scene, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!scene || !scene->valid || right < left || bottom < top) return 0;
  EndChartStarScan(scene);
  scene->clipLeft = left;
  scene->clipTop = top;
  scene->clipRight = right;
  scene->clipBottom = bottom;
  const int32_t smaller = std::min(right - left, bottom - top);
  SampleRect(scene, left, top, right, bottom, std::max(1, std::min(10, smaller / 2)));
  return 1;
}

void GetScanStarPosition(const ChartScene* scene, double* ra, double* dec, double* pmRa, double* pmDec) {
  *ra = scene->ra;
  *dec = scene->dec;
  *pmRa = scene->pmRa;
  *pmDec = scene->pmDec;
}

void GetScanStarMagnitudes(const ChartScene* scene, double* magnitude, double* magnitude2) {
  *magnitude = scene->magnitude;
  *magnitude2 = scene->magnitude2;
}

int32_t NextChartStar(ChartScene* scene, ChartStar* out) {
  if (!scene || !scene->valid) return kChartStarDone;
  for (;;) {
    while (scene->componentsRead < scene->componentsAnnounced) {
      if (!scene->cellBytes) return kChartStarError;
      const int32_t r = NextComponent(scene, out);
      if (r != 0) return r;
    }
    if (!scene->cellBytes || scene->cellRead >= scene->cellRecords) {
      const int32_t opened = OpenNextCell(scene);
      if (opened != kChartStarFound) return opened;
      continue;
    }
    const int32_t r = NextRecord(scene, out);
    if (r == kChartStarFound || r == kChartStarError) return r;
  }
}

void CloseStarScanFile(ChartScene* scene) {
  CloseTierFile(scene);
  scene->cellBytes = nullptr;
  scene->cellSize = scene->cellPos = 0;
  scene->cursor = 0;
  scene->cellRecords = 0;
  scene->cellRead = 0;
  scene->componentsAnnounced = scene->componentsRead = 0;
}

void RewindChartStarScan(ChartScene* scene) {
  if (scene) CloseStarScanFile(scene);
}

void EndChartStarScan(ChartScene* scene) {
  if (!scene) return;
  CloseStarScanFile(scene);
  ClearLists(scene);
  ReleaseCellStore(scene);
}

void AttachStarCellCache(ChartScene* scene, StarCellCache* cache) {
  if (!scene || !cache || scene->cellCache == cache) return;
  CloseStarScanFile(scene);
  ReleaseCellStore(scene);
  scene->cellCache = cache;
  scene->ownsCellCache = 0;
  BeginStarCellCacheUse(cache);
}

int32_t MagnitudeToSymbolSize(const ChartScene* scene, double m) {
  const double a = scene->sizeMode == 1 ? (std::pow(10.0, (scene->sizeLimit - m) * 0.08695652173913043) - 1.0) * 3.2
                                        : scene->sizeLimit - m;
  const double size = (double)(int32_t)(a * scene->sizeScale) + scene->baseSize;
  return size < 0.0 ? 0 : (int32_t)size;
}

int32_t MagnitudeToLevel(const ChartScene* scene, double m) {
  const double range = scene->limit >= 8.5 ? 10.0 : scene->limit + 1.5;
  const int32_t level = (int32_t)((scene->limit - m) / range * 50.0);
  return level < 0 ? 0 : level > 50 ? 50 : level;
}
