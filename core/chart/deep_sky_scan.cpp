// deep_sky_scan.cpp: the enumerators of the deep-sky catalogue layers: each reads its class's
// file record by record, derives the magnitude, skips what is too faint, converts, projects and
// reflects the position, sizes the symbol and builds the label.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/catalog_files.h"
#include "catalog/chart_frames.h"
#include "catalog/clusters.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/object_names.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/reference_bytes.h"
#include "catalog/star_tiers.h"
#include "catalog/chart_star_scan.h"
#include "chart/chart_data_files.h"
#include "chart/deep_sky_layers.h"
#include "chart/scene/scene_transforms.h"
#include "platform/platform.h"

namespace {

// Turns the deep-sky catalogue files into chart symbols, one object per call. A Begin function
// resets the shared DeepSkyScan through BeginScan and hands it the class file. Each Next call then
// returns 1 with a placed, sized and labelled symbol, 0 when the class is done, or -1 for no file
// or bad input. Galaxies walk one bright file or a tile file per cell of the scene. Dark nebulae
// have their own loop, and every other class runs the same NextOfClass loop driven by a
// RecordClass table. The common-name file and the full galaxy catalogue are opened on first use
// and kept across scans until EndDeepSkyScan closes them with the current file.
constexpr double kPi = 3.14159265358979323846;
// A full turn of packed angle is this many units.
constexpr double kTurnUnits = 2147483647.0;
constexpr double kArcsecond = kPi / 648000.0;
constexpr double kArcminute = kPi / 10800.0;
// The number of designation kinds each class offers to BuildDeepSkyLabel. Its designation function
// answers for kinds 0 up to one below this count.
constexpr int32_t kGalaxyKinds = 10, kGroupKinds = 3, kQuasarKinds = 3, kPlanetaryKinds = 14, kBrightKinds = 10,
                  kCloudKinds = 4, kOpenClusterKinds = 53, kGlobularKinds = 7;
// Galaxies whose catalogued axes are drawn smaller.
constexpr int32_t kHalfAxisGalaxy = 17223, kThreeQuarterAxisGalaxy = 3085;

// Packed right ascension to radians, with 2147483647 units per turn. For example, 536870912 comes
// to about pi/2.
double PackedRa(uint32_t v) { return (double)v * 2.0 * kPi / kTurnUnits; }
// The same scale as PackedRa, but signed, so negative declinations stay negative.
double PackedDec(int32_t v) { return (double)v * 2.0 * kPi / kTurnUnits; }
// Byte in tenths, where 255 means absent. For example, 123 gives 12.3 and 255 gives `none`.
double Tenths(uint8_t v, double none) { return v == 255 ? none : v / 10.0; }
// Little-endian read of two bytes. For example, {0x34, 0x12} gives 0x1234.
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }

// Null-safe close that also clears the handle, so a second close or a later test of the pointer
// sees null.
void CloseFile(FILE** f) {
  if (*f) std::fclose(*f);
  *f = nullptr;
}

void CloseFile(ByteFile** f) {
  CloseByteFile(*f);
  *f = nullptr;
}

// Reads one record; 1, 0 at the end of the file, -1 for a record cut short.
int32_t ReadRecord(ByteFile* f, void* record, size_t size) {
  const size_t n = ReadByteFile(f, record, size);
  return n == size ? 1 : n == 0 ? 0 : -1;
}

// The end of a class file: closed, 0.
int32_t EndOfFile(DeepSkyScan* scan) {
  CloseFile(&scan->file);
  return 0;
}

// Converts (with the extinction of a horizon chart), tests the magnitude again, projects and
// reflects. 1 when the object lands on a pixel.
int32_t PlaceObject(const ChartScene* scene, double ra, double dec, double* magnitude, double limit, int32_t* x,
                    int32_t* y) {
  // CatalogToChartFrame may change the magnitude through extinction, which is why the limit is
  // checked a second time after it. A null magnitude skips that check.
  if (!CatalogToChartFrame(scene, &ra, &dec, 0.0, 0.0, magnitude)) return 0;
  if (magnitude && *magnitude > limit) return 0;
  if (!ProjectSkyToPixel(&scene->projection, ra, dec, x, y)) return 0;
  MirrorChartPixel(scene, x, y);
  return 1;
}

// The angle is set before the call because ComputeSymbolEllipse reads it as input. The computed
// axes and angle are then copied into the symbol.
void SizeEllipse(const ChartScene* scene, double ra, double dec, double major, double minor, double angle,
                 DeepSkySymbol* symbol) {
  SymbolEllipse e;
  e.angle = angle;
  ComputeSymbolEllipse(scene, ra, dec, major, minor, &e);
  symbol->a = e.major;
  symbol->b = e.minor;
  symbol->positionAngle = e.angle;
}

void StartSymbol(DeepSkySymbol* symbol, double magnitude) {
  // Zeroing leaves the label empty and the radii at 0. Callers rely on this, for example the
  // dark-cloud label loop, which stops at the first non-empty label.
  std::memset(symbol, 0, sizeof *symbol);
  symbol->magnitude = magnitude;
  symbol->magnitude2 = kNoMagnitude;
}

// A negative index means no common name. The name file is opened on first use and stays open in
// scan->names, so a failed open is tried again on the next call. An empty name also gives 0.
int32_t CommonName(DeepSkyScan* scan, int32_t index, char* out) {
  if (index < 0) return 0;
  if (!scan->names) scan->names = OpenCommonNameBytes();
  char name[kCommonNameSize];
  if (!scan->names || !ReadCommonNameBytes(scan->names, index, name) || !name[0]) return 0;
  std::snprintf(out, kDeepSkyLabelSize, "%s", name);
  return 1;
}

// Always reports success. snprintf truncates output to the label size.
int32_t Print(char* out, const char* format, int32_t value) {
  std::snprintf(out, kDeepSkyLabelSize, format, value);
  return 1;
}

int32_t Print2(char* out, const char* format, int32_t a, int32_t b) {
  std::snprintf(out, kDeepSkyLabelSize, format, a, b);
  return 1;
}

// Copies at most `size` bytes, and at most one less than the label size, then terminates the copy.
// This lets fixed-width fields without a terminator be used. For example, a 14-byte field holding
// "Ab" and zeros gives "Ab". An empty result returns 0.
int32_t CopyText(char* out, const char* text, size_t size) {
  char buffer[kDeepSkyLabelSize];
  const size_t n = size < sizeof buffer - 1 ? size : sizeof buffer - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  if (!buffer[0]) return 0;
  std::snprintf(out, kDeepSkyLabelSize, "%s", buffer);
  return 1;
}

// ---- galaxies ------------------------------------------------------------------------------

struct GalaxyLabelContext {
  // One context per galaxy label, built fresh in NextGalaxy for each symbol.
  DeepSkyScan* scan;
  const GalaxyTileRecord* tile;  // null for the bright-galaxy file
  int32_t galaxy;
  // Mutable because the designation callback only receives a const context but still fills this
  // lazily.
  mutable GalaxyRecord full;
  mutable int32_t fullState;  // 0 not read, 1 read, -1 unreadable
};

// Reads the full catalogue record at most once per context. The state is set to -1 before trying,
// so a failed open or read is not repeated for the other kinds. The galaxy catalogue handle lives
// in the scan and is reused by later galaxies.
const GalaxyRecord* FullGalaxy(const GalaxyLabelContext* c) {
  if (c->fullState == 0) {
    c->fullState = -1;
    if (!c->scan->galaxies) c->scan->galaxies = OpenGalaxyCatalog();
    std::memset(&c->full, 0, sizeof c->full);
    c->full.commonName = -1;
    if (c->scan->galaxies && ReadGalaxy(c->scan->galaxies, c->galaxy, &c->full, kFieldNames)) c->fullState = 1;
  }
  return c->fullState == 1 ? &c->full : nullptr;
}

// Tile records answer kinds 0, 1, 2, 3 and 6 directly, without touching the full catalogue. When a
// tile field is zero, the answer is 0 and the full record is not consulted. All other kinds, and
// every kind for the bright file (null tile), go to the full record.
int32_t GalaxyDesignation(const void* context, int32_t kind, char* out) {
  const GalaxyLabelContext* c = (const GalaxyLabelContext*)context;
  char text[kDeepSkyLabelSize];
  if (c->tile) {
    const GalaxyTileRecord* t = c->tile;
    switch (kind) {
      case 0: return CommonName(c->scan, t->commonName == 255 ? -1 : t->commonName, out);
      case 1: return t->messier ? Print(out, "M%d", t->messier) : 0;
      case 2:
        // The low 13 bits hold the NGC number, and the bits above go to the formatter as a
        // separate argument. The first four characters of the formatted text are then dropped.
        if (!(t->ngc & 0x1fff)) return 0;
        FormatNGCDesignation(text, t->ngc & 0x1fff, t->ngc >> 13);
        return CopyText(out, text + 4, sizeof text - 4);
      case 3:
        if (!(t->ic & 0x1fff)) return 0;
        FormatICDesignation(text, t->ic & 0x1fff, t->ic >> 13);
        return CopyText(out, text, sizeof text);
      // Printed for every tile record, with no test for a zero number.
      case 6: return Print(out, "PGC %d", t->pgc);
      default: break;
    }
  }
  if (kind < 0 || kind >= kGalaxyKinds) return 0;
  const GalaxyRecord* g = FullGalaxy(c);
  if (!g) return 0;
  if (kind == 0) return CommonName(c->scan, g->commonName, out);
  // For kind 2 the first four characters are dropped, as in the tile path, but only when the text
  // is longer than four.
  if (FormatGalaxyDesignation(g, kind, c->galaxy, text, nullptr) <= 0 || !text[0]) return 0;
  return CopyText(out, kind == 2 && std::strlen(text) > 4 ? text + 4 : text, sizeof text);
}

// The full path of a file below the mag10 tier root.
int32_t GalaxyFilePath(char* path, size_t size, const char* name) {
  const char* root = GetStarTierFolder(1);
  if (!root) return 0;
  // Returns 0 when the tier folder is unknown or the joined path would not fit.
  return std::snprintf(path, size, "%s%s", root, name) < (int)size;
}

}  // namespace

// Maps a designation kind plus one to a cluster-catalogue code, shifting each range. For example,
// 2 gives 54, 6 gives 2, 30 gives 28, 34 gives 33, 44 gives 44 and 53 gives 55. Inputs 1, 5 and
// anything outside 2..53 give -1.
int32_t OpenClusterKindCode(int32_t t) {
  if (t == 2) return 54;
  if (t == 3) return 0;
  if (t == 4) return 1;
  if (t >= 6 && t <= 29) return t - 4;
  if (t >= 30 && t <= 33) return t - 2;
  if (t >= 34 && t <= 43) return t - 1;
  if (t >= 44 && t <= 52) return t;
  if (t == 53) return 55;
  return -1;
}

// Null-safe. Closes the class file as well as the shared name and galaxy handles that the scans
// kept open.
void EndDeepSkyScan(DeepSkyScan* scan) {
  if (!scan) return;
  CloseFile(&scan->file);
  CloseFile(&scan->names);
  CloseFile(&scan->galaxies);
}

namespace {
// Takes ownership of `file`. With a null scan the file is closed and 0 is returned. Any file from
// an earlier scan is closed, and the counters are reset. Returns 1 only when a file was supplied,
// while the name and galaxy handles stay open.
int32_t BeginScan(DeepSkyScan* scan, double limit, ByteFile* file) {
  if (!scan) {
    CloseByteFile(file);
    return 0;
  }
  CloseFile(&scan->file);
  scan->limit = limit;
  scan->record = 0;
  scan->part = 0;
  scan->bright = 0;
  scan->cell = 0;
  scan->id = 0;
  scan->file = file;
  return file ? 1 : 0;
}
}  // namespace

int32_t BeginGalaxyScan(DeepSkyScan* scan, ChartScene* scene, double limit) {
  if (!scene) return 0;
  // Only resets the state here, so its return value is not used. The galaxy file is opened below.
  BeginScan(scan, limit, nullptr);
  // Any tier other than 1 reads one tile file per cell listed in scene->cellsB. This returns 1
  // even when there are no cells, and NextGalaxy then returns 0 at once.
  if (scene->tier != 1) return OpenNextGalaxyFile(scan, scene) >= 0 ? 1 : 0;
  char path[kCatalogPathSize * 2];
  if (!GalaxyFilePath(path, sizeof path, kBrightGalaxyFile)) return 0;
  // Tier 1 reads the single bright-galaxy file. `bright` stops NextGalaxy from moving on to cells
  // when that file ends.
  scan->bright = 1;
  scan->file = OpenReferenceBytes(path);
  return scan->file ? 1 : 0;
}

// Returns 1 when the next cell's file is open, 0 when the cells are exhausted, and -1 for bad cell
// geometry, a path that is too long or a failed open. The cell index advances even on failure.
int32_t OpenNextGalaxyFile(DeepSkyScan* scan, ChartScene* scene) {
  CloseFile(&scan->file);
  if (scan->cell >= scene->countB) return 0;
  TierCell cell;
  if (!TierCellGeometry(2, (uint16_t)scene->cellsB[scan->cell++], &cell)) return -1;
  // The geometry of the cell now being read is stored on the scene before any of its records are
  // converted.
  scene->cellRa = cell.raOrigin;
  scene->cellDec = cell.decOrigin;
  scene->cellWidth = cell.width;
  scene->cellHeight = cell.height;
  scene->cellPolar = cell.polar;
  char name[64], path[kCatalogPathSize * 2];
  std::snprintf(name, sizeof name, kGalaxyTileNameFormat, cell.band, cell.cell);
  if (!GalaxyFilePath(path, sizeof path, name)) return -1;
  scan->file = OpenReferenceBytes(path);
  return scan->file ? 1 : -1;
}

// Returns 1 with a symbol, 0 when all files are done, or -1 on a failed file or a record cut
// short. Reaching the end of one cell's file, or its first galaxy too faint, moves on to the next
// cell.
int32_t NextGalaxy(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options, DeepSkySymbol* symbol) {
  if (!scan || !scene) return -1;
  for (;;) {
    if (!scan->file) {
      if (scan->bright) return 0;
      const int32_t opened = OpenNextGalaxyFile(scan, scene);
      if (opened <= 0) return opened;
    }
    GalaxyTileRecord tile;
    int32_t r;
    if (scan->bright) {
      BrightGalaxyRecord b;
      r = ReadRecord(scan->file, &b, sizeof b);
      // The bright record only carries these fields, so the rest of the tile is zeroed. Its name
      // fields are never read, because the label context gets a null tile for the bright file.
      std::memset(&tile, 0, sizeof tile);
      tile.galaxy = b.galaxy;
      tile.ra = b.ra;
      tile.dec = b.dec;
      tile.magnitude = b.magnitude;
      tile.angle = b.angle;
      tile.majorAxis = b.majorAxis;
      tile.minorAxis = b.minorAxis;
    } else {
      r = ReadRecord(scan->file, &tile, sizeof tile);
    }
    if (r < 0) {
      CloseFile(&scan->file);
      return -1;
    }
    if (r == 0) {
      CloseFile(&scan->file);
      continue;
    }
    scan->record++;
    double m = Tenths(tile.magnitude, kNoMagnitude);
    // Files are sorted by magnitude: the first galaxy too faint ends this file.
    if (m > scan->limit) {
      CloseFile(&scan->file);
      continue;
    }
    StartSymbol(symbol, m);
    const double ra = PackedRa(tile.ra), dec = PackedDec(tile.dec);
    // Objects that fail to convert, become too faint after extinction or fall off the projection
    // are skipped. This does not end the file.
    if (!PlaceObject(scene, ra, dec, &symbol->magnitude, scan->limit, &symbol->x, &symbol->y)) continue;
    // The tiles carry the catalogued diameters; the outline is drawn with the half-axes.
    double scale = 0.5 * kGalaxyTileAxisUnit * kArcsecond;
    // These two ids get half and three-quarters of the usual scale.
    if (tile.galaxy == kHalfAxisGalaxy) scale *= 0.5;
    if (tile.galaxy == kThreeQuarterAxisGalaxy) scale *= 0.75;
    const double major = (tile.majorAxis == kGalaxyTileNoAxis ? 0 : tile.majorAxis) * scale;
    const double minor = (tile.minorAxis == kGalaxyTileNoAxis ? 0 : tile.minorAxis) * scale;
    // The low 9 bits hold the position angle in degrees. The no-angle value is drawn at pi/2.
    const int32_t angle = tile.angle & 0x1ff;
    SizeEllipse(scene, ra, dec, major, minor, angle == kGalaxyTileNoAngle ? kPi / 2 : angle * kPi / 180.0, symbol);
    if (!IsSymbolInView(scene, symbol)) continue;
    GalaxyLabelContext context = {scan, scan->bright ? nullptr : &tile, tile.galaxy, {}, 0};
    BuildDeepSkyLabel(options, kClassGalaxies, kGalaxyKinds, symbol->magnitude, GalaxyDesignation, &context,
                      symbol->label);
    // Set only when a galaxy is returned, so it names the last symbol handed out.
    scan->id = tile.galaxy;
    return 1;
  }
}

// ---- the common next step ------------------------------------------------------------------

namespace {
struct RecordLabelContext {
  DeepSkyScan* scan;
  // Points at the caller's record buffer, so it is only valid during the BuildDeepSkyLabel call.
  const uint8_t* r;
};

// How one class reads its records; the steps between are the same for all of them.
struct RecordClass {
  // Must not exceed kLargestRecord, the size of the buffer NextOfClass reads into.
  int32_t recordSize;
  int32_t objectClass, kindCount;
  DeepSkyDesignationFn designation;
  // Position (radians) and magnitude of a record; false skips it.
  bool (*decode)(const uint8_t* r, double* ra, double* dec, double* magnitude);
  // Symbol radii (and second magnitude) of a placed record.
  void (*sizeSymbol)(const ChartScene* scene, const uint8_t* r, double ra, double dec, DeepSkySymbol* symbol);
  // The object id of record `index` (counted from 0).
  int32_t (*id)(const uint8_t* r, int32_t index);
  bool centreInClip;  // in view when the centre is (quasars), else IsSymbolInView
};

constexpr int32_t kLargestRecord = 72;

// Returns -1 without a file, and otherwise 0 at the end. A record cut short also ends the scan
// with 0. The magnitude is tested before placing and again after extinction in PlaceObject.
int32_t NextOfClass(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options, DeepSkySymbol* symbol,
                    const RecordClass& c) {
  if (!scan || !scene || !scan->file) return -1;
  uint8_t r[kLargestRecord];
  for (;;) {
    if (ReadRecord(scan->file, r, (size_t)c.recordSize) != 1) return EndOfFile(scan);
    // Counted before decoding, so skipped records still use up an index and ids stay tied to the
    // record's place in the file.
    const int32_t index = scan->record++;
    double ra, dec, m;
    if (!c.decode(r, &ra, &dec, &m) || m > scan->limit) continue;
    StartSymbol(symbol, m);
    if (!PlaceObject(scene, ra, dec, &symbol->magnitude, scan->limit, &symbol->x, &symbol->y)) continue;
    c.sizeSymbol(scene, r, ra, dec, symbol);
    // The clip test is inclusive on all four edges.
    const bool inView = c.centreInClip ? symbol->x >= scene->clipLeft && symbol->x <= scene->clipRight &&
                                             symbol->y >= scene->clipTop && symbol->y <= scene->clipBottom
                                       : IsSymbolInView(scene, symbol) != 0;
    if (!inView) continue;
    RecordLabelContext context = {scan, r};
    BuildDeepSkyLabel(options, c.objectClass, c.kindCount, symbol->magnitude, c.designation, &context, symbol->label);
    scan->id = c.id(r, index);
    return 1;
  }
}

// The object id is the record's place in the file, counted from 0.
int32_t IdFromZero(const uint8_t*, int32_t index) { return index; }
// The same place counted from 1. Galaxy groups and globular clusters use this.
int32_t IdFromOne(const uint8_t*, int32_t index) { return index + 1; }
}  // namespace

// ---- galaxy groups -------------------------------------------------------------------------

namespace {
int32_t GroupDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  switch (kind) {
    // Byte 11 indexes the common name, with 255 for none. AGC is at bytes 8..9 and Hickson at byte
    // 10.
    case 0: return CommonName(c->scan, c->r[11] == 255 ? -1 : c->r[11], out);
    case 1: return U16(c->r + 8) ? Print(out, "AGC %d", U16(c->r + 8)) : 0;
    case 2: return c->r[10] ? Print(out, "Hickson %d", c->r[10]) : 0;
    default: return 0;
  }
}
}  // namespace

// The group file is opened here, and BeginScan takes ownership of it.
int32_t BeginGalaxyGroupScan(DeepSkyScan* scan, double limit) { return BeginScan(scan, limit, OpenGalaxyGroupBytes()); }

int32_t NextGalaxyGroup(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                        DeepSkySymbol* symbol) {
  static const RecordClass kGroups = {
      kGalaxyGroupRecordSize,
      kClassGalaxyGroups,
      kGroupKinds,
      GroupDesignation,
      [](const uint8_t* r, double* ra, double* dec, double* m) {
        *ra = PackedRa(U32(r));
        *dec = PackedDec((int32_t)U32(r + 4));
        *m = r[13] != 255 ? r[13] / 10.0 : r[14] != 255 ? r[14] / 10.0 : Tenths(r[12], kNoMagnitude);
        // The first present value of bytes 13, 14 and 12, in that order, in tenths. Otherwise the
        // record gets kNoMagnitude and is still tested against the limit.
        return true;
      },
      [](const ChartScene* scene, const uint8_t* r, double, double, DeepSkySymbol* symbol) {
        // The size is in tenths of an arcminute, with 65535 meaning none. For example, 100 gives
        // 10 arcminutes times pixelsPerRadian, rounded.
        const uint16_t size = U16(r + 18);
        symbol->a = size == 65535 ? 0 : RoundHalfAway(size * 0.1 * kArcminute * scene->pixelsPerRadian);
      },
      IdFromOne,
      false};
  return NextOfClass(scan, scene, options, symbol, kGroups);
}

// ---- quasars -------------------------------------------------------------------------------

namespace {
int32_t QuasarDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  const ChartQuasarRecord* q = (const ChartQuasarRecord*)c->r;
  switch (kind) {
    case 0: return CommonName(c->scan, q->commonName == 255 ? -1 : q->commonName, out);
    case 1: return CopyText(out, q->designation, sizeof q->designation);
    case 2:
      if (!q->hbFirst && !q->hbSecond) return 0;
      // For example, 123, -45 and 'A' give "Q0123-0045A". Without a letter, a space is printed and
      // then cut off.
      std::snprintf(out, kDeepSkyLabelSize, "Q%04d%+05d%c", q->hbFirst, q->hbSecond, q->hbLetter ? q->hbLetter : ' ');
      if (!q->hbLetter) out[std::strlen(out) - 1] = 0;
      return 1;
    default: return 0;
  }
}
}  // namespace

int32_t BeginQuasarScan(DeepSkyScan* scan, double limit) {
  char path[kCatalogPathSize * 2];
  const char* root = GetStarTierFolder(0);
  ByteFile* f = nullptr;
  // Needs both the catalogue folder and the tier-0 folder, and a path that fits. Otherwise
  // BeginScan still resets the scan but returns 0.
  if (GetCatalogFolder(0) && root &&
      std::snprintf(path, sizeof path, "%s%s", root, kChartQuasarFile) < (int)sizeof path)
    f = OpenReferenceBytes(path);
  return BeginScan(scan, limit, f);
}

int32_t NextQuasar(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options, DeepSkySymbol* symbol) {
  static const RecordClass kQuasars = {
      sizeof(ChartQuasarRecord),
      kClassQuasars,
      kQuasarKinds,
      QuasarDesignation,
      [](const uint8_t* r, double* ra, double* dec, double* m) {
        const ChartQuasarRecord* q = (const ChartQuasarRecord*)r;
        *ra = PackedRa(q->ra);
        *dec = PackedDec(q->dec);
        *m = Tenths(q->magnitude, kNoMagnitude);
        return true;
      },
      [](const ChartScene* scene, const uint8_t*, double, double, DeepSkySymbol* symbol) {
        // Sized by magnitude alone, after PlaceObject has applied extinction to it.
        symbol->a = MagnitudeToSymbolSize(scene, symbol->magnitude);
      },
      [](const uint8_t* r, int32_t) { return ((const ChartQuasarRecord*)r)->quasar; },
      true};
  return NextOfClass(scan, scene, options, symbol, kQuasars);
}

// ---- planetary nebulae ---------------------------------------------------------------------

namespace {
int32_t PlanetaryDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  const PlanetaryNebulaFileRecord* p = (const PlanetaryNebulaFileRecord*)c->r;
  char text[kDesignationTextSize];
  switch (kind) {
    // The common name is stored one higher, so 0 means none (index -1).
    case 0: return CommonName(c->scan, p->commonName - 1, out);
    case 1: return p->messier ? Print(out, "M%d", p->messier) : 0;
    case 2: return p->ngc ? Print(out, "%d", (uint16_t)p->ngc) : 0;
    case 3:
      if (!p->ic) return 0;
      FormatICDesignation(text, (uint16_t)p->ic, 0);
      return CopyText(out, text, sizeof text);
    case 4: return p->abell ? Print(out, "Abell %d", p->abell) : 0;
    // Low byte first, then high byte. For example, 0x0203 gives "M 3-2".
    case 5: return p->minkowski ? Print2(out, "M %d-%d", p->minkowski & 0xff, p->minkowski >> 8) : 0;
    case 6: {
      // Three Henize fields: bits 22 and up, bits 11..21, and bits 0..10. The first non-zero one
      // is printed as "He n-value", with n from 1 to 3.
      const int32_t he[3] = {(int32_t)(p->henize >> 22), (int32_t)(p->henize >> 11 & 0x7ff),
                             (int32_t)(p->henize & 0x7ff)};
      for (int32_t i = 0; i < 3; ++i)
        if (he[i]) return Print2(out, "He %d-%d", i + 1, he[i]);
      return 0;
    }
    case 7: return p->haro ? Print2(out, "H %d-%d", p->haro & 0xff, p->haro >> 8) : 0;
    case 8: return p->kohoutek ? Print2(out, "K %d-%d", p->kohoutek & 0xff, p->kohoutek >> 8) : 0;
    case 9:
      if (!p->pngLongitude && !p->pngLatitude) return 0;
      FormatPNGDesignation(text, p->pngLongitude * 0.1, p->pngLatitude * 0.1);
      return CopyText(out, text, sizeof text);
    case 10: {
      if (!p->pk) return 0;
      // Bits 0..8 and 10..19 are the two numbers, and bit 9 picks the sign: set is '+', clear is
      // '-'.
      const PkDesignation pk = {(int32_t)(p->pk & 0x1ff), (int32_t)(p->pk >> 10 & 0x3ff)};
      FormatPKDesignation(text, &pk, (p->pk >> 9 & 1) ? '+' : '-');
      return CopyText(out, text, sizeof text);
    }
    case 11: return p->aro ? Print(out, "ARO %d", p->aro) : 0;
    // The low 16 bits come first, then the high 16.
    case 12: return p->eso ? Print2(out, "ESO %d-%d", (int32_t)(p->eso & 0xffff), (int32_t)(p->eso >> 16)) : 0;
    case 13: return CopyText(out, p->name, sizeof p->name);
    default: return 0;
  }
}
}  // namespace

int32_t BeginPlanetaryNebulaScan(DeepSkyScan* scan, double limit) {
  return BeginScan(scan, limit, OpenPlanetaryNebulaBytes());
}

int32_t NextPlanetaryNebula(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                            DeepSkySymbol* symbol) {
  static const RecordClass kPlanetaries = {
      kPlanetaryNebulaRecordSize,
      kClassPlanetaryNebulae,
      kPlanetaryKinds,
      PlanetaryDesignation,
      [](const uint8_t* r, double* ra, double* dec, double* m) {
        const PlanetaryNebulaFileRecord* p = (const PlanetaryNebulaFileRecord*)r;
        *ra = PackedRa((uint32_t)p->ra);
        *dec = PackedDec(p->dec);
        *m = Tenths(p->magnitude, 16.0);
        return true;
      },
      [](const ChartScene* scene, const uint8_t* r, double, double, DeepSkySymbol* symbol) {
        const PlanetaryNebulaFileRecord* p = (const PlanetaryNebulaFileRecord*)r;
        // The star magnitude goes into the symbol's second magnitude. 255 means none.
        symbol->magnitude2 = Tenths(p->starMagnitude, kNoMagnitude);
        // The diameter is in units of 0.05 arcsecond, with 65535 meaning none. Unlike the galaxy
        // groups, the pixel size is truncated rather than rounded.
        symbol->a = p->diameter == 65535 ? 0 : (int32_t)(p->diameter * 0.05 * kArcsecond * scene->pixelsPerRadian);
      },
      IdFromZero,
      false};
  return NextOfClass(scan, scene, options, symbol, kPlanetaries);
}

// ---- bright nebulae ------------------------------------------------------------------------

namespace {
int32_t BrightDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  const BrightNebulaFileRecord* n = (const BrightNebulaFileRecord*)c->r;
  char text[kDesignationTextSize];
  switch (kind) {
    case 0: return CommonName(c->scan, n->commonName == 255 ? -1 : n->commonName, out);
    case 1: return n->messier ? Print(out, "M%d", n->messier) : 0;
    case 2:
      if (!n->ngc[0]) return 0;
      FormatNGCDesignation(text, n->ngc[0], 0);
      return CopyText(out, text, sizeof text);
    case 3:
      if (!n->ic[0]) return 0;
      FormatICDesignation(text, n->ic[0], 0);
      return CopyText(out, text, sizeof text);
    case 4: return n->sharpless ? Print(out, "Sh 2-%d", n->sharpless) : 0;
    case 5: return n->vdb ? Print(out, "vdB %d", n->vdb) : 0;
    case 6: return n->gum ? Print(out, "Gum %d", n->gum) : 0;
    case 7: return n->rcw ? Print(out, "RCW %d", n->rcw) : 0;
    case 8: return n->lbn ? Print(out, "LBN %d", n->lbn) : 0;
    case 9: return CopyText(out, n->name, sizeof n->name);
    default: return 0;
  }
}

// Every cluster and bright-nebula record is sized as a circle of its one size.
void SizeRound(const ChartScene* scene, double ra, double dec, uint16_t size, DeepSkySymbol* symbol) {
  // The size is in units of 3 arcseconds and is passed as both axes, with angle 0.
  const double r = size * 3.0 * kArcsecond;
  SizeEllipse(scene, ra, dec, r, r, 0.0, symbol);
}
}  // namespace

int32_t BeginBrightNebulaScan(DeepSkyScan* scan, double limit) {
  return BeginScan(scan, limit, OpenBrightNebulaBytes());
}

int32_t NextBrightNebula(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                         DeepSkySymbol* symbol) {
  static const RecordClass kBright = {
      kBrightNebulaRecordSize,
      kClassBrightNebulae,
      kBrightKinds,
      BrightDesignation,
      [](const uint8_t* r, double* ra, double* dec, double* m) {
        const BrightNebulaFileRecord* n = (const BrightNebulaFileRecord*)r;
        *ra = PackedRa((uint32_t)n->ra);
        *dec = PackedDec(n->dec);
        // No magnitude, and any fainter than 15.0, count as 15.0.
        *m = n->magnitude == 255 || n->magnitude > 150 ? 15.0 : n->magnitude / 10.0;
        // Records with bit 7 of kind set are skipped but still counted.
        return !(n->kind & 0x80);  // never drawn
      },
      [](const ChartScene* scene, const uint8_t* r, double ra, double dec, DeepSkySymbol* symbol) {
        SizeRound(scene, ra, dec, ((const BrightNebulaFileRecord*)r)->size, symbol);
      },
      IdFromZero,
      false};
  return NextOfClass(scan, scene, options, symbol, kBright);
}

// ---- dark nebulae --------------------------------------------------------------------------

namespace {
int32_t CloudDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  const DarkCloudFileRecord* d = (const DarkCloudFileRecord*)c->r;
  switch (kind) {
    case 0: return CommonName(c->scan, d->commonName == 255 ? -1 : d->commonName, out);
    case 1:
      if (!(d->barnard & 0x7fff)) return 0;
      std::snprintf(out, kDeepSkyLabelSize, "B %d%s", d->barnard & 0x7fff, (d->barnard & 0x8000) ? "A" : "");
      return 1;
    case 2: return d->ldn ? Print(out, "LDN %d", d->ldn) : 0;
    case 3: {
      const int32_t letter = d->dcLongitude >> 13;
      if (!(d->dcLongitude & 0x1fff) && !d->dcLatitude) return 0;
      std::snprintf(out, kDeepSkyLabelSize, "DC %05.1lf%+05.1lf%s", (d->dcLongitude & 0x1fff) * 0.1,
                    d->dcLatitude * 0.1, "");
      if (letter) {
        const size_t n = std::strlen(out);
        if (n + 1 < kDeepSkyLabelSize) {
          out[n] = (char)(64 + letter);
          out[n + 1] = 0;
        }
      }
      return 1;
    }
    default: return 0;
  }
}

double CloudMagnitude(uint8_t kind) {
  static const double kOffsets[6] = {0.4, 0.2, 0.0, -0.2, -0.4, -0.6};
  // Kinds 1 to 6 give 6.4 down to 5.4 in steps of 0.2. For example, kind 3 gives 6.0. Any other
  // kind also gives 6.0.
  return kind >= 1 && kind <= 6 ? 6.0 + kOffsets[kind - 1] : 6.0;
}
}  // namespace

int32_t BeginDarkNebulaScan(DeepSkyScan* scan, double limit, int32_t globules) {
  // BeginScan resets part and record. They must be set after it: the globule file numbers its ids
  // from kFirstGlobule.
  const int32_t r = BeginScan(scan, limit, OpenDarkNebulaBytes(globules ? 1 : 0));
  if (scan) {
    scan->part = globules ? 1 : 0;
    scan->record = globules ? kFirstGlobule : 0;
  }
  return r;
}

int32_t NextDarkNebula(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                       DeepSkySymbol* symbol) {
  // Returns -1 without a file. Reaching the end, a record cut short, or, in the cloud pass, the
  // first record with kind above 7 ends the scan with 0.
  if (!scan || !scene || !scan->file) return -1;
  uint8_t r[kDarkNebulaRecordSize];
  for (;;) {
    if (ReadRecord(scan->file, r, sizeof r) != 1) return EndOfFile(scan);
    const int32_t id = scan->record++;
    const uint8_t kind = r[8];
    // Clouds come first in the file; the first record past them ends the cloud scan.
    if (scan->part == 0 && kind > 7) return EndOfFile(scan);
    const double ra = PackedRa(U32(r)), dec = PackedDec((int32_t)U32(r + 4));
    double m;
    if (scan->part == 0) {
      m = CloudMagnitude(kind);
      // Both passes test against the scene's limit, not the limit given to the scan.
      if (m > scene->limit) continue;
    } else {
      m = kGlobuleMagnitude;
      // Written as a negation so that a limit that is not a number also skips globules.
      if (!(m <= scene->limit)) continue;
    }
    StartSymbol(symbol, m);
    if (!PlaceObject(scene, ra, dec, &symbol->magnitude, scene->limit, &symbol->x, &symbol->y)) continue;
    if (scan->part == 0) {
      // A cloud's size is at bytes 9..10, in units of 0.3 arcsecond, drawn as a circle. A globule
      // has two axes at bytes 9 and 10, in units of 3 arcseconds, at angle pi.
      const double size = U16(r + 9) * 0.3 * kArcsecond;
      SizeEllipse(scene, ra, dec, size, size, 0.0, symbol);
    } else {
      SizeEllipse(scene, ra, dec, r[9] * 3.0 * kArcsecond, r[10] * 3.0 * kArcsecond, kPi, symbol);
    }
    if (!IsSymbolInView(scene, symbol)) continue;
    // Only after the view test is the magnitude replaced by the kind byte, which is also kept in
    // the scan.
    symbol->magnitude = kind;
    scan->kindByte = kind;
    if (scan->part == 0) {
      // Clouds are named by the first of their first four places that yields a designation.
      RecordLabelContext context = {scan, r};
      // Goes through up to kCloudKinds order slots. Each disabled slot, out-of-range kind or empty
      // designation leaves the label empty, so the first kind that yields a designation wins.
      for (int32_t i = 0; i < kCloudKinds && !symbol->label[0]; ++i) {
        if (!options->designationEnabled[kClassDarkNebulae][i]) continue;
        const int32_t k = options->designationOrder[kClassDarkNebulae][i];
        if (k >= kCloudKinds || !CloudDesignation(&context, k, symbol->label)) symbol->label[0] = 0;
      }
    } else if (options->labelSwitches & kLabelDarkGlobules) {
      // A globule's name is the 14 bytes from offset 11, used only when the globule-label switch
      // is on.
      CopyText(symbol->label, (const char*)r + 11, 14);
    }
    scan->id = id;
    return 1;
  }
}

// ---- open clusters -------------------------------------------------------------------------

namespace {
int32_t OpenClusterDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  const OpenClusterFileRecord* o = (const OpenClusterFileRecord*)c->r;
  if (kind == 0) return CommonName(c->scan, o->commonName == 255 ? -1 : o->commonName, out);
  if (kind == 4) {
    if (!o->ocl) return 0;
    // For example, 123 gives "OCL 12.3" and 120 gives "OCL 12", once the trailing ".0" is removed.
    std::snprintf(out, kDeepSkyLabelSize, "OCL %.1lf", o->ocl * 0.1);
    const size_t n = std::strlen(out);
    if (n > 2 && std::strcmp(out + n - 2, ".0") == 0) out[n - 2] = 0;
    return 1;
  }
  // Other kinds map to catalogue codes. For example, kind 1 gives 54, kind 2 gives 0, kind 3 gives
  // 1 and kind 5 gives 2.
  const int32_t code = OpenClusterKindCode(kind + 1);
  if (code < 0) return 0;
  // Up to five number/code pairs, ending at the first zero number. The first pair whose code
  // matches is formatted.
  for (int32_t i = 0; i < 5 && o->numbers[i]; ++i) {
    if (o->codes[i] != code) continue;
    char text[kDesignationTextSize];
    if (!FormatClusterCatalogDesignation(code, o->numbers[i], text)) return 0;
    return CopyText(out, text, sizeof text);
  }
  return 0;
}
}  // namespace

// The open-cluster file is opened here, and BeginScan takes ownership of it.
int32_t BeginOpenClusterScan(DeepSkyScan* scan, double limit) { return BeginScan(scan, limit, OpenOpenClusterBytes()); }

int32_t NextOpenCluster(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                        DeepSkySymbol* symbol) {
  static const RecordClass kOpen = {
      kOpenClusterRecordSize,
      kClassOpenClusters,
      kOpenClusterKinds,
      OpenClusterDesignation,
      [](const uint8_t* r, double* ra, double* dec, double* m) {
        // oc.bin holds its positions as radians in floats, unlike the packed angles of the others.
        const OpenClusterFileRecord* o = (const OpenClusterFileRecord*)r;
        *ra = o->ra;
        *dec = o->dec;
        *m = Tenths(o->magnitude, 15.0);
        // Records whose position is not a finite number are skipped.
        return std::isfinite(*ra) && std::isfinite(*dec);
      },
      [](const ChartScene* scene, const uint8_t* r, double ra, double dec, DeepSkySymbol* symbol) {
        // The diameter is drawn with the same 3-arcsecond circle as the bright nebulae.
        SizeRound(scene, ra, dec, ((const OpenClusterFileRecord*)r)->diameter, symbol);
      },
      IdFromZero,
      false};
  return NextOfClass(scan, scene, options, symbol, kOpen);
}

// ---- globular clusters ---------------------------------------------------------------------

namespace {
int32_t GlobularDesignation(const void* context, int32_t kind, char* out) {
  const RecordLabelContext* c = (const RecordLabelContext*)context;
  const GlobularClusterFileRecord* g = (const GlobularClusterFileRecord*)c->r;
  switch (kind) {
    case 0: return CommonName(c->scan, g->commonName == 255 ? -1 : g->commonName, out);
    case 1: return g->messier ? Print(out, "M%d", g->messier) : 0;
    // Only the bare number is printed, as with the planetary nebulae' NGC kind.
    case 2: return g->ngc ? Print(out, "%d", g->ngc) : 0;
    case 3: return g->ic ? Print(out, "IC %d", g->ic) : 0;
    case 4: return g->palomar ? Print(out, "Palomar %d", g->palomar) : 0;
    case 5: return g->terzan ? Print(out, "Terzan %d", g->terzan) : 0;
    case 6: return CopyText(out, g->name, sizeof g->name);
    default: return 0;
  }
}
}  // namespace

int32_t BeginGlobularClusterScan(DeepSkyScan* scan, double limit) {
  // The globular-cluster file is opened here, and BeginScan takes ownership of it.
  return BeginScan(scan, limit, OpenGlobularClusterBytes());
}

int32_t NextGlobularCluster(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                            DeepSkySymbol* symbol) {
  static const RecordClass kGlobular = {
      kGlobularClusterRecordSize,
      kClassGlobularClusters,
      kGlobularKinds,
      GlobularDesignation,
      [](const uint8_t* r, double* ra, double* dec, double* m) {
        const GlobularClusterFileRecord* g = (const GlobularClusterFileRecord*)r;
        *ra = PackedRa((uint32_t)g->ra);
        *dec = PackedDec(g->dec);
        *m = g->magnitude / 10.0;
        // A record at RA 0 and Dec 0 is skipped as empty.
        return g->ra != 0 || g->dec != 0;
      },
      [](const ChartScene* scene, const uint8_t* r, double ra, double dec, DeepSkySymbol* symbol) {
        SizeRound(scene, ra, dec, ((const GlobularClusterFileRecord*)r)->diameter, symbol);
      },
      IdFromOne,
      false};
  // Globular-cluster ids count from 1, and the outline uses the same round 3-arcsecond sizing as
  // the bright nebulae.
  return NextOfClass(scan, scene, options, symbol, kGlobular);
}
