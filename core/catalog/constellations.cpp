// constellations.cpp: constellation file readers, the constellation of a position, abbreviations.
#include "catalog/constellations.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "astro/precession.h"
#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kToRadians = kTwoPi / 2147483647.0;

constexpr int kNamesCode = 45;
constexpr int kBoundsCode = 46;
constexpr int kRectsCode = 55;

constexpr char kAbbreviations[kConstellationAbbreviations][4] = {
    "And", "Ant", "Aps", "Aqr", "Aql", "Ara", "Ari", "Aur", "Boo", "Cae", "Cam", "Cnc", "CVn", "CMa", "CMi",
    "Cap", "Car", "Cas", "Cen", "Cep", "Cet", "Cha", "Cir", "Col", "Com", "CrA", "CrB", "Crv", "Crt", "Cru",
    "Cyg", "Del", "Dor", "Dra", "Equ", "Eri", "For", "Gem", "Gru", "Her", "Hor", "Hya", "Hyi", "Ind", "Lac",
    "Leo", "LMi", "Lep", "Lib", "Lup", "Lyn", "Lyr", "Men", "Mic", "Mon", "Mus", "Nor", "Oct", "Oph", "Ori",
    "Pav", "Peg", "Per", "Phe", "Pic", "Psc", "PsA", "Pup", "Pyx", "Ret", "Sge", "Sgr", "Sco", "Scl", "Sct",
    "Ser", "Sex", "Tau", "Tel", "Tri", "TrA", "Tuc", "UMa", "UMi", "Vel", "Vir", "Vol", "Vul"};

int32_t LeI32(const uint8_t* p) {
  return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

FILE* OpenChartDataFile(int code) {
  char path[kCatalogPathSize];
  return PlatformFileOpen(CatalogFilePath(path, code, 0), "rb");
}

}  // namespace

namespace {

// The boundary table is in the B1875 frame; positions are taken there the way the boundary
// definition asks (FK4 at B1875, no proper motion).
void ToBoundaryFrame(double* ra, double* dec, double epoch) {
  PrecessionFrame frame;
  InitPrecessionFrame(&frame, epoch, kConstellationBoundaryEpoch, kFrameFK5, kFrameFK4);
  PrecessPosition(&frame, ra, dec, 0.0, 0.0, 0);
}

}  // namespace

FILE* OpenConstellationNames() { return OpenChartDataFile(kNamesCode); }
FILE* OpenConstellationBounds() { return OpenChartDataFile(kBoundsCode); }
FILE* OpenConstellationRects() { return OpenChartDataFile(kRectsCode); }

ByteFile* OpenConstellationNamesBytes() {
  char path[kCatalogPathSize];
  return OpenReferenceBytes(CatalogFilePath(path, kNamesCode, 0));
}

ByteFile* OpenConstellationBoundsBytes() {
  char path[kCatalogPathSize];
  return OpenReferenceBytes(CatalogFilePath(path, kBoundsCode, 0));
}

int ReadConstellationName(FILE* f, int id, char* name, double* ra, double* dec) {
  if (!f || id < -1) return 0;
  uint8_t rec[kConNameRecordSize];
  if (id >= 0 && std::fseek(f, (long)id * kConNameRecordSize, SEEK_SET) != 0) return 0;
  if (std::fread(rec, kConNameRecordSize, 1, f) != 1) return 0;
  std::memcpy(name, rec, kConNameSize);
  name[kConNameSize - 1] = 0;  // a name that fills its field is cut rather than left open
  *ra = LeI32(rec + 20) * kToRadians;
  *dec = LeI32(rec + 24) * kToRadians;
  return (int)(std::ftell(f) / kConNameRecordSize);
}

int FindConstellationByName(const char* text) {
  if (!GetCatalogFolder(0) || !text) return -1;
  FILE* f = OpenConstellationNames();
  if (!f) return -1;
  char name[kConNameSize];
  double ra, dec;
  int found = -1;
  for (int id = 0; ReadConstellationName(f, -1, name, &ra, &dec) > 0; ++id) {
    if (MatchPrefixNoCase(text, name)) {
      found = id;
      break;
    }
  }
  std::fclose(f);
  return found;
}

int ReadConstellationBounds(FILE* f, int id, double* raLow, double* raHigh, double* decLow, double* decHigh) {
  if (!f || id < -1 || id >= kConstellationIndexEntries) return 0;
  uint8_t rec[kConBoundRecordSize];
  if (id >= 0 && std::fseek(f, (long)id * kConBoundRecordSize, SEEK_SET) != 0) return 0;
  if (std::fread(rec, kConBoundRecordSize, 1, f) != 1) return 0;
  *decLow = LeI32(rec + 4) * kToRadians;
  *decHigh = LeI32(rec + 8) * kToRadians;
  *raLow = LeI32(rec + 12) * kToRadians;
  *raHigh = LeI32(rec + 16) * kToRadians;
  if (id >= 0) return id + 1;
  long next = std::ftell(f) / kConBoundRecordSize;
  return next < kConstellationIndexEntries ? (int)next : 0;
}

int ReadConstellationRects(FILE* f, int id, double rects[kMaxConstellationRects][4]) {
  if (!f || id < 0 || id >= kConstellationIndexEntries) return 0;
  uint8_t entry[kConRectIndexEntrySize];
  if (std::fseek(f, (long)id * kConRectIndexEntrySize, SEEK_SET) != 0) return 0;
  if (std::fread(entry, kConRectIndexEntrySize, 1, f) != 1) return 0;
  int32_t offset = LeI32(entry);
  int count = entry[4];
  // A count above 25 can only come from a damaged file. It used to end the whole program; the
  // caller is told "no constellation" instead, and never sees a rectangle past its array.
  if (count > kMaxConstellationRects) return 0;
  if (offset < 0 || std::fseek(f, offset, SEEK_SET) != 0) return 0;
  for (int i = 0; i < count; ++i) {
    uint8_t raw[kConRectSize];
    if (std::fread(raw, kConRectSize, 1, f) != 1) return 0;
    for (int k = 0; k < 4; ++k) rects[i][k] = LeI32(raw + 4 * k) * kToRadians;
  }
  return count;
}

int LoadConstellationOutline(int id, double rects[kMaxConstellationRects][4]) {
  FILE* f = OpenConstellationRects();
  if (!f) return 0;
  int count = ReadConstellationRects(f, id, rects);
  std::fclose(f);
  return count;
}

int IsInRect(double ra, double dec, double raPair[2], double decPair[2]) {
  if (std::fabs(raPair[0] - raPair[1]) > kPi) {
    double first = raPair[0] + kTwoPi;
    raPair[0] = raPair[1];
    raPair[1] = first;
    if (ra < kPi) ra += kTwoPi;
  }
  return raPair[0] <= ra && ra <= raPair[1] && decPair[0] <= dec && dec <= decPair[1];
}

namespace {

// Every constellation's rectangles as conrect.bin holds them, read once per file path and never
// changed or freed afterwards, so that any thread may search a table it has been handed.
struct ConstellationRectTable {
  int count[kConstellationIds];
  double rects[kConstellationIds][kMaxConstellationRects][4];
};

std::mutex g_rectTablesLock;
std::map<std::string, std::unique_ptr<const ConstellationRectTable>, std::less<>> g_rectTables;

// The table of the current chart-data folder; null while conrect.bin cannot be opened (a
// missing file is looked for again on the next call, so that it is found once it appears).
const ConstellationRectTable* RectTable() {
  char path[kCatalogPathSize];
  CatalogFilePath(path, kRectsCode, 0);
  {
    std::lock_guard<std::mutex> hold(g_rectTablesLock);
    auto found = g_rectTables.find(std::string_view(path));
    if (found != g_rectTables.end()) return found->second.get();
  }
  FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  auto table = std::make_unique<ConstellationRectTable>();
  // A constellation whose rectangles cannot be read (damaged index or count) has none.
  for (int id = 0; id < kConstellationIds; ++id) table->count[id] = ReadConstellationRects(f, id, table->rects[id]);
  std::fclose(f);
  std::lock_guard<std::mutex> hold(g_rectTablesLock);
  // Another thread may have read the same file meanwhile: the first table stays.
  auto& slot = g_rectTables[path];
  if (!slot) slot = std::move(table);
  return slot.get();
}

}  // namespace

int FindConstellationAt(double ra, double dec, double epoch) {
  const ConstellationRectTable* table = RectTable();
  if (!table) return -1;
  ToBoundaryFrame(&ra, &dec, epoch);
  for (int id = 0; id < kConstellationIds; ++id) {
    for (int i = 0; i < table->count[id]; ++i) {
      const double* r = table->rects[id][i];
      double raPair[2] = {r[0], r[1]};
      double decPair[2] = {r[2], r[3]};
      if (IsInRect(ra, dec, raPair, decPair)) return id;
    }
  }
  return -1;
}

int IsInConstellationOutline(double ra, double dec, double epoch, const double rects[kMaxConstellationRects][4],
                             int count) {
  ToBoundaryFrame(&ra, &dec, epoch);
  if (count > kMaxConstellationRects) count = kMaxConstellationRects;
  for (int i = 0; i < count; ++i) {
    double raPair[2] = {rects[i][0], rects[i][1]};
    double decPair[2] = {rects[i][2], rects[i][3]};
    if (IsInRect(ra, dec, raPair, decPair)) return 1;
  }
  return 0;
}

int GetConstellationAbbreviation(int id, char* out) {
  out[0] = 0;
  if (id < 0 || id >= kConstellationIds) return 0;
  int index = id <= 75 ? id : id - 1;
  std::memcpy(out, kAbbreviations[index], 4);
  return 1;
}

int FindConstellationByAbbreviation(const char* text) {
  if (!text) return -1;
  for (int i = 0; i < kConstellationAbbreviations; ++i)
    if (MatchPrefixNoCase(text, kAbbreviations[i])) return i;
  return -1;
}
