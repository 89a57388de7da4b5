// deepsky_clusters.cpp: oc.bin with its per-catalogue index oc_cross.bin, and glob.bin.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "deepsky_build.h"
#include "catalog/clusters.h"

namespace {

// Cluster catalogue codes of the designations the source carries.
enum ClusterCatalogCode : uint8_t {
  kCodeNGC = 0,
  kCodeIC = 1,
  kCodeCollinder = 5,
  kCodeRuprecht = 8,
  kCodeStock = 10,
  kCodeTrumpler = 11,
  kCodeMelotte = 24,
  kCodePleiades = 27,
  kCodeHyades = 32,
  kCodeVdBHagen = 33,
  kCodeMessier = 54,
};
constexpr uint32_t kHyadesMelotte = 25;

uint16_t Clamp16(double v) { return (uint16_t)std::clamp<long>(std::lround(v), 0, 0xFFFF); }

// Builds one oc.bin record. Designations go into at most five slots in a fixed priority order:
// Messier, NGC, IC, the two named clusters, Collinder, Melotte, Trumpler, Stock, Ruprecht,
// vdB-Hagen. Once five slots are filled, any later designations are dropped.
OpenClusterFileRecord OpenClusterRecordOf(const DeepSkyBuild& b, const DsoSource& s) {
  OpenClusterFileRecord r;
  std::memset(&r, 0, sizeof r);
  int n = 0;
  auto add = [&](uint8_t code, uint32_t number) {
    // Zero means the catalogue number is absent, so it is skipped, and numbers above 65535 cannot
    // fit the 16-bit slot. Because skipped entries leave no gap, readers can stop at the first
    // zero number.
    if (number && number < 65536 && n < 5) r.codes[n] = code, r.numbers[n++] = (uint16_t)number;
  };
  add(kCodeMessier, s.messier);
  add(kCodeNGC, s.ngc);
  add(kCodeIC, s.ic);
  // The two clusters the table names without a number carry 1 so that the list goes on.
  if (s.messier == 45) add(kCodePleiades, 1);
  // The Melotte number 25 marks the Hyades, which then also gets the Hyades code with number 1.
  if (s.melotte == kHyadesMelotte) add(kCodeHyades, 1);
  add(kCodeCollinder, s.collinder);
  add(kCodeMelotte, s.melotte);
  add(kCodeTrumpler, s.trumpler);
  add(kCodeStock, s.stock);
  add(kCodeRuprecht, s.ruprecht);
  add(kCodeVdBHagen, s.vdbHagen);
  r.commonName = CommonNameByte(b, &s);
  r.ra = (float)s.ra;
  r.dec = (float)s.dec;
  r.magnitude = MagnitudeByte(s);
  double rv = RadialVelocity(s);
  // The value must fit an int8, and -1 is reserved for none. So zero, |rv| of 127.5 or more, and
  // anything rounding to -1 (for example -0.7) are all stored as -1, while 127.4 becomes 127.
  r.radialVelocity = rv != 0 && std::fabs(rv) < 127.5 && std::lround(rv) != -1 ? (int8_t)std::lround(rv) : -1;
  r.metallicity = -1;
  r.colourExcess = 255;
  // The distance is scaled by 1000 and clamped to 16 bits, so 2.5 becomes 2500 and anything above
  // 65.535 saturates at 0xFFFF.
  r.distance = Clamp16(s.distance * 1000);
  // 600 is 60 arcminutes times 10, giving tenths of an arcminute: 0.5 becomes 300.
  r.diameter = Clamp16(s.majorAxis * 600);
  return r;
}

}  // namespace

int WriteClusterFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log) {
  std::vector<uint8_t> oc;
  std::vector<OpenClusterFileRecord> records;
  for (const DsoSource* s : b.openClusters) {
    records.push_back(OpenClusterRecordOf(b, *s));
    AppendRecord(oc, records.back());
  }
  int ok = WriteCountedFile(dir, "oc.bin", oc, records.size(), log);

  // oc_cross.bin: per catalogue code 2..55 {offset, highest number}, then a u16 id per number.
  std::vector<int> highest(kClusterCatalogCount, 0);
  // This first pass finds the highest number per catalogue code, which sizes that code's section.
  // Codes 0 and 1 (NGC, IC) are not indexed here.
  for (const OpenClusterFileRecord& r : records)
    for (int k = 0; k < 5 && r.numbers[k]; ++k)
      if (r.codes[k] >= 2) highest[r.codes[k]] = std::max<int>(highest[r.codes[k]], r.numbers[k]);
  // The header reserves 6 bytes for every code. The entries for codes 0 and 1 stay zero, and the
  // sections are appended after the header.
  std::vector<uint8_t> cross(6 * kClusterCatalogCount, 0);
  std::vector<size_t> offset(kClusterCatalogCount, 0);
  for (int code = 2; code < kClusterCatalogCount; ++code) {
    offset[code] = cross.size();
    // The stored offset is the absolute byte position in the file where this code's section
    // starts.
    StoreLe(cross, 6 * code, (uint32_t)cross.size(), 4);
    StoreLe(cross, 6 * code + 4, (uint32_t)highest[code], 2);
    // Each number 1..highest gets 2 bytes filled with 0xFF for no cluster. A code that no cluster
    // uses gets an empty section with highest 0.
    cross.resize(cross.size() + 2 * (size_t)highest[code], 0xFF);
  }
  size_t crossCount = 0;
  for (size_t id = 0; id < records.size(); ++id)
    for (int k = 0; k < 5 && records[id].numbers[k]; ++k) {
      int code = records[id].codes[k];
      if (code < 2) continue;
      // Number n sits at offset + 2(n - 1), so Trumpler 3 lands at the Trumpler offset + 4.
      size_t at = offset[code] + 2 * (size_t)(records[id].numbers[k] - 1);
      // Only the first record carrying a designation claims its slot. Later duplicates are neither
      // stored nor counted.
      if (cross[at] == 0xFF && cross[at + 1] == 0xFF) StoreLe(cross, at, (uint32_t)id, 2), ++crossCount;
    }
  ok &= WriteCountedFile(dir, "oc_cross.bin", cross, crossCount, log);

  std::vector<uint8_t> glob;
  for (const DsoSource* s : b.globulars) {
    GlobularClusterFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.ngc = (uint16_t)s->ngc;
    r.ic = (uint16_t)s->ic;
    r.messier = (uint8_t)s->messier;
    r.commonName = CommonNameByte(b, s);
    r.ra = PackTurnUnits(s->ra);
    r.dec = PackTurnUnits(s->dec);
    r.diameter = Clamp16(s->majorAxis * 600);
    r.distance = Clamp16(s->distance * 10);
    r.radialVelocity = (int16_t)std::clamp<long>(std::lround(RadialVelocity(*s)), -32768, 32767);
    uint8_t mag = MagnitudeByte(*s);
    // MagnitudeByte's 255 (none) becomes 0, which is this file's none value. A genuine 0 is raised
    // to 1 so it is not read as missing.
    r.magnitude = mag == 255 ? 0 : std::max<uint8_t>(mag, 1);
    std::string fallback;
    // A fallback name is built only when the globular has no NGC, IC or Messier number. Melotte is
    // tried first, then Collinder, then ESO.
    if (!s->ngc && !s->ic && !s->messier) {
      if (s->melotte)
        fallback = "Mel " + std::to_string(s->melotte);
      else if (s->collinder)
        fallback = "Cr " + std::to_string(s->collinder);
      else if (!s->eso.empty())
        fallback = "ESO " + s->eso;
    }
    CopyNameField(b, s, fallback, r.name, sizeof r.name);
    AppendRecord(glob, r);
  }
  ok &= WriteCountedFile(dir, "glob.bin", glob, b.globulars.size(), log);
  return ok;
}
