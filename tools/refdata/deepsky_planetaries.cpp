// deepsky_planetaries.cpp: pln.bin with its PK and PN G indexes, and the galaxy groups of gg.bin.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "deepsky_build.h"
#include "catalog/planetary_nebulae.h"

namespace {

constexpr int kPNGLongitudes = 361;  // a 360 entry too, so a longitude of exactly 360 reads nothing
// This bit in the notes field marks a possible planetary nebula.
constexpr uint16_t kStatusPossible = 1 << 11;

}  // namespace

int WritePlanetaryNebulaFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log) {
  std::vector<uint8_t> pln;
  for (const DsoSource* s : b.planetaries) {
    PlanetaryNebulaFileRecord r;
    std::memset(&r, 0, sizeof r);
    int lt = 0, bt = 0, l = 0;
    // Both values are in tenths of a degree as ParsePNGDesignation returns them.
    if (ParsePNGDesignation(s->png, &lt, &bt)) r.pngLongitude = (int16_t)lt, r.pngLatitude = (int16_t)bt;
    r.ra = PackTurnUnits(s->ra);
    r.dec = PackTurnUnits(s->dec);
    r.prefix = ' ';
    std::string fallback = !s->png.empty() ? "PN G" + s->png : !s->pk.empty() ? "PK " + s->pk : "";
    CopyNameField(b, s, fallback, r.name, sizeof r.name);
    // Longitude goes in bits 0-8, bit 9 is set for a non-negative latitude, and |latitude| starts
    // at bit 10. So l = 12 with latitude -3 gives 12 | 3 << 10 = 3084.
    if (ParsePKDesignation(s->pk, &l, &bt)) r.pk = (uint32_t)l | (bt >= 0 ? 1u << 9 : 0) | (uint32_t)std::abs(bt) << 10;
    r.ngc = (int16_t)s->ngc;
    r.ic = (int16_t)s->ic;
    r.messier = (uint8_t)s->messier;
    uint8_t cn = CommonNameByte(b, s);
    // The file stores the common-name index plus one, so 0 means none. An index of 0 becomes 1 and
    // 255 becomes 0.
    r.commonName = cn == 255 ? 0 : (uint8_t)(cn + 1);
    double rv = RadialVelocity(*s);
    r.radialVelocity = rv != 0 && std::fabs(rv) < 32000 ? (int16_t)std::lround(rv) : 0x7FFF;
    r.magnitude = MagnitudeByte(*s);
    r.starMagnitude = 255;
    r.expansionVelocity = 255;
    // 36000 is 3600 × 10, giving tenths of an arcsecond: 0.01 becomes 360. Known sizes are clamped
    // to 1..0xFFFE because 0xFFFF marks unknown.
    r.diameter = s->majorAxis > 0 ? (uint16_t)std::clamp<long>(std::lround(s->majorAxis * 36000), 1, 0xFFFE) : 0xFFFF;
    // The distance is scaled by 1000, with 0xFFFF for none. Known values are clamped to at least
    // 1.
    r.distance = s->distance > 0 ? (uint16_t)std::clamp<long>(std::lround(s->distance * 1000), 1, 0xFFFE) : 0xFFFF;
    if (s->type == kDsoPossiblePlanetaryNebula) r.notes |= kStatusPossible;
    AppendRecord(pln, r);
  }
  int ok = WriteCountedFile(dir, "pln.bin", pln, b.planetaries.size(), log);

  // pk.bin: per longitude {offset, last slot}, then u16 ids per latitude slot 0..last.
  std::vector<std::vector<int>> pkSlots(360);
  size_t pkCount = 0;
  for (size_t id = 0; id < b.planetaries.size(); ++id) {
    int l, bt;
    if (!ParsePKDesignation(b.planetaries[id]->pk, &l, &bt)) continue;
    std::vector<int>& slots = pkSlots[l];
    // Adding 741 shifts latitudes so negative values index from zero: latitude -3 uses slot 738.
    int slot = bt + 741;
    if ((int)slots.size() <= slot) slots.resize(slot + 1, -1);
    // The first planetary with a designation keeps the slot, and duplicates are not counted.
    if (slots[slot] < 0) slots[slot] = (int)id, ++pkCount;
  }
  std::vector<uint8_t> pk(6 * 360);
  for (int l = 0; l < 360; ++l) {
    std::vector<int>& slots = pkSlots[l];
    // A longitude with no entries still gets a single empty slot, so its last-slot value is 0
    // rather than underflowing.
    if (slots.empty()) slots.push_back(-1);  // one empty slot: every lookup finds nothing
    // The offset is absolute: the 2160-byte header plus all earlier sections.
    StoreLe(pk, 6 * l, (uint32_t)pk.size(), 4);
    // This field holds the last slot index, one less than the number of slots.
    StoreLe(pk, 6 * l + 4, (uint32_t)slots.size() - 1, 2);
    for (int id : slots) {
      // Ids are written little-endian as 16 bits, with -1 written as 0xFFFF.
      pk.push_back(id < 0 ? 0xFF : (uint8_t)id);
      pk.push_back(id < 0 ? 0xFF : (uint8_t)(id >> 8));
    }
  }
  ok &= WriteCountedFile(dir, "pk.bin", pk, pkCount, log);

  // PNG.bin: per integer longitude {offset, count}, then {tenths, latitude, id} in designation order.
  struct Entry {
    int tenths, latitude, id;
  };
  std::vector<std::vector<Entry>> byLongitude(kPNGLongitudes);
  size_t pngCount = 0;
  for (size_t id = 0; id < b.planetaries.size(); ++id) {
    int lt, bt;
    if (!ParsePNGDesignation(b.planetaries[id]->png, &lt, &bt)) continue;
    // Entries are bucketed by integer degree, so a longitude of 3594 tenths goes to bucket 359
    // with tenths 4.
    byLongitude[lt / 10].push_back({lt % 10, bt, (int)id});
    ++pngCount;
  }
  std::vector<uint8_t> png(6 * kPNGLongitudes);
  for (int l = 0; l < kPNGLongitudes; ++l) {
    std::vector<Entry>& list = byLongitude[l];
    // stable_sort keeps entries with equal tenths and latitude in id order.
    std::stable_sort(list.begin(), list.end(), [](const Entry& x, const Entry& y) {
      return x.tenths != y.tenths ? x.tenths < y.tenths : x.latitude < y.latitude;
    });
    StoreLe(png, 6 * l, (uint32_t)png.size(), 4);
    StoreLe(png, 6 * l + 4, (uint32_t)list.size(), 2);
    for (const Entry& e : list) {
      size_t at = png.size();
      // Each entry is 5 bytes: 1 for tenths, 2 for latitude and 2 for id.
      png.resize(at + 5);
      StoreLe(png, at, (uint32_t)e.tenths, 1);
      // The latitude is stored as a two's-complement 16-bit value.
      StoreLe(png, at + 1, (uint32_t)(uint16_t)(int16_t)e.latitude, 2);
      StoreLe(png, at + 3, (uint32_t)e.id, 2);
    }
  }
  ok &= WriteCountedFile(dir, "PNG.bin", png, pngCount, log);
  return ok;
}

int WriteGalaxyGroupFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log) {
  // The 4-byte header: u16 55555, then the bytes 0 and 2.
  std::vector<uint8_t> gg = {55555 & 0xFF, 55555 >> 8, 0, 2};
  size_t count = 0;
  // Magnitudes of 90 or more are missing and become 255. Others are stored in tenths clamped to
  // 0..254: 12.34 gives 123.
  auto mag = [](double m) -> uint8_t { return m < 90 ? (uint8_t)std::clamp<long>(std::lround(m * 10), 0, 254) : 255; };
  // Every Abell number gets a record, even when blank, so group n stays at its fixed file
  // position. Only filled groups are counted.
  for (int n = 1; n <= kAbellClusterCount; ++n) {
    GalaxyGroupFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.commonName = 255;
    r.tenthMagnitude = r.magnitude = r.thirdMagnitude = 255;
    // abellClusters is indexed from n - 1 and needs kAbellClusterCount entries. A null entry means
    // no cluster for that number.
    if (const DsoSource* s = b.abellClusters[n - 1]) {
      r.ra = PackTurnUnits(s->ra);
      r.dec = PackTurnUnits(s->dec);
      r.agc = (uint16_t)n;
      r.commonName = CommonNameByte(b, s);
      r.tenthMagnitude = mag(BestMagnitude(*s));  // the source gives the tenth-brightest member
      r.redshift =
          s->redshift < 90 && s->redshift > 0 ? (uint16_t)std::min<long>(std::lround(s->redshift * 10000), 0xFFFF) : 0;
      r.size = (uint16_t)std::clamp<long>(std::lround(s->majorAxis * 600), 0, 0xFFFF);
      ++count;
    }
    AppendRecord(gg, r);
  }
  // Hickson groups follow the Abell block in source order. An entry with number 0 is written as a
  // blank record so later positions do not shift.
  for (const HicksonGroup& g : b.hicksonGroups) {
    GalaxyGroupFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.commonName = 255;
    r.tenthMagnitude = r.magnitude = r.thirdMagnitude = 255;
    if (g.number) {
      r.ra = PackTurnUnits(g.ra);
      r.dec = PackTurnUnits(g.dec);
      r.hickson = (uint8_t)g.number;
      // The list supplies the first, third and tenth magnitudes when long enough, and each missing
      // one stays 255.
      if (g.magnitudes.size() >= 1) r.magnitude = mag(g.magnitudes[0]);
      if (g.magnitudes.size() >= 3) r.thirdMagnitude = mag(g.magnitudes[2]);
      if (g.magnitudes.size() >= 10) r.tenthMagnitude = mag(g.magnitudes[9]);
      r.members = (uint8_t)std::min(g.members, 255);
      r.redshift =
          g.redshift < 90 && g.redshift > 0 ? (uint16_t)std::min<long>(std::lround(g.redshift * 10000), 0xFFFF) : 0;
      r.size = (uint16_t)std::clamp<long>(std::lround(g.sizeArcmin * 10), 0, 0xFFFF);
      ++count;
    }
    AppendRecord(gg, r);
  }
  // The count covers filled groups only, not blank records or the 4-byte header.
  return WriteCountedFile(dir, "gg.bin", gg, count, log);
}
