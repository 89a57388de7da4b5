// deepsky_galaxies.cpp: gal.bin and its PGC, UGC, ESO and Arp cross-indexes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/galaxies.h"
#include "deepsky_build.h"

GalaxyFileRecord GalaxyRecordOf(const DeepSkyBuild& b, const DsoSource& s) {
  GalaxyFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.pgc = s.pgc;
  // The Arp number is capped at 1023 and placed in bits 22-31. The low 22 bits are left zero.
  r.mcgArp = (std::min<uint32_t>(s.arp, 1023)) << 22;
  int field = 0, number = 0, suffix = 0;
  if (ParseESODesignation(s.eso, &field, &number, &suffix) && field < 4096 && number < 256) {
    // The field takes the upper 12 bits and the suffix the low 4: field 12 with suffix 1 gives
    // 193.
    r.esoField = (uint16_t)(field << 4 | suffix);
    r.esoNumber = (uint8_t)number;
  }
  // NGC or IC numbers of 8192 and above do not fit and are stored as 0, meaning none.
  r.ngc = s.ngc < 8192 ? (uint16_t)s.ngc : 0;
  r.ic = s.ic < 8192 ? (uint16_t)s.ic : 0;
  r.messier = (uint8_t)s.messier;
  r.ugc = s.ugc < 65536 ? (uint16_t)s.ugc : 0;
  r.commonName = CommonNameByte(b, &s);
  r.ra = PackTurnUnits(s.ra);
  r.dec = PackTurnUnits(s.dec);
  int code = 0, subClass = 0;
  GalaxyMorphology(s.morphology, &code, &subClass);
  // The morphology code occupies bits 0-4 and the subclass starts at bit 5.
  r.morphology = (uint16_t)(code | subClass << 5);
  r.magnitude = MagnitudeByte(s);
  r.surfaceBrightness = 255;
  // A redshift of 90 or more is the source's missing value and yields -1.
  r.radialVelocity = s.redshift < 90 ? (int32_t)std::lround(RadialVelocity(s)) : -1;
  r.rotationVelocity = 0xFFFF;
  bool elongated = s.majorAxis > 0 && s.minorAxis > 0 && s.minorAxis < s.majorAxis;
  // The angle is kept only for galaxies with a minor axis shorter than the major one, reduced
  // modulo 180. Round or unmeasured galaxies get 0xFFFF.
  r.positionAngle = elongated ? (uint16_t)(s.positionAngle % 180) : 0xFFFF;
  r.colourUB = 255;
  double bv = s.bMag < 90 && s.vMag < 90 ? s.bMag - s.vMag : 99;
  // B-V is offset by 0.71 and stored in hundredths: 0.9 gives 161. The upper bound keeps the
  // rounded value at 254 or less, so 255 stays free for none.
  r.colourBV = bv + 0.71 >= 0 && bv + 0.71 < 2.545 ? (uint8_t)std::lround((bv + 0.71) * 100) : 255;
  auto axis = [](double degrees) -> uint16_t {
    if (degrees <= 0) return 0xFFFF;
    // The unit is 1/62 arcminute, so 0.1 degree (6') gives 372. Any positive size is clamped to
    // 1..0xFFFE, keeping 0xFFFF for none.
    return (uint16_t)std::clamp<long>(std::lround(degrees * 60 * 62), 1, 0xFFFE);
  };
  r.majorAxis = axis(s.majorAxis);
  r.minorAxis = axis(s.minorAxis);
  return r;
}

int WriteGalaxyFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log) {
  std::vector<uint8_t> gal;
  // These maxima size each index so that the highest number has a slot.
  uint32_t maxPGC = 0, maxUGC = 0, maxArp = 0;
  int maxField = 0;
  for (const DsoSource* s : b.galaxies) {
    AppendRecord(gal, GalaxyRecordOf(b, *s));
    maxPGC = std::max(maxPGC, s->pgc);
    maxUGC = std::max(maxUGC, s->ugc);
    maxArp = std::max(maxArp, s->arp);
    int field, number, suffix;
    if (ParseESODesignation(s->eso, &field, &number, &suffix)) maxField = std::max(maxField, field);
  }
  int ok = WriteCountedFile(dir, "gal.bin", gal, b.galaxies.size(), log);

  // PGC and Arp: one 3-byte slot per number, the first galaxy of a number winning.
  std::vector<uint8_t> pgc(3 * (size_t)maxPGC, 0xFF), arp(3 * (size_t)maxArp, 0xFF), ugc(27 * (size_t)maxUGC, 0xFF);
  size_t pgcCount = 0, arpCount = 0, ugcCount = 0;
  for (size_t i = 0; i < b.galaxies.size(); ++i) {
    const DsoSource& s = *b.galaxies[i];
    // Records are stored 1-based, and a slot of all 0xFF bytes is empty.
    uint32_t record = (uint32_t)i + 1;
    if (s.pgc && pgc[3 * (s.pgc - 1)] == 0xFF && pgc[3 * (s.pgc - 1) + 1] == 0xFF && pgc[3 * (s.pgc - 1) + 2] == 0xFF)
      StoreLe(pgc, 3 * (s.pgc - 1), record, 3), ++pgcCount;
    if (s.arp && arp[3 * (s.arp - 1)] == 0xFF && arp[3 * (s.arp - 1) + 1] == 0xFF && arp[3 * (s.arp - 1) + 2] == 0xFF)
      StoreLe(arp, 3 * (s.arp - 1), record, 3), ++arpCount;
    // The galaxy must fit the 20 bits given to it. A tenth galaxy with the same UGC number finds
    // no free slot and is dropped.
    if (s.ugc && record < (1u << 20)) {
      // Nine slots per number: bits 0-19 the galaxy, 20-23 its suffix (none in the source).
      for (int slot = 0; slot < 9; ++slot) {
        size_t at = 27 * (size_t)(s.ugc - 1) + 3 * slot;
        if (ugc[at] == 0xFF && ugc[at + 1] == 0xFF && ugc[at + 2] == 0xFF) {
          StoreLe(ugc, at, record, 3);
          ++ugcCount;
          break;
        }
      }
    }
  }
  ok &= WriteCountedFile(dir, "pgc.bin", pgc, pgcCount, log);
  ok &= WriteCountedFile(dir, "arp.bin", arp, arpCount, log);
  ok &= WriteCountedFile(dir, "ugc.bin", ugc, ugcCount, log);

  // ESO: a 6-byte entry per field, then per field three 4-byte slots (suffix 0..2) per number.
  std::vector<int> highest(maxField + 1, 1);
  for (const DsoSource* s : b.galaxies) {
    int field, number, suffix;
    if (ParseESODesignation(s->eso, &field, &number, &suffix)) highest[field] = std::max(highest[field], number);
  }
  // There is one 6-byte header entry per field 1..maxField; field f's entry sits at 6(f - 1).
  std::vector<uint8_t> eso(6 * (size_t)maxField);
  std::vector<size_t> fieldOffset(maxField + 1);
  for (int f = 1; f <= maxField; ++f) {
    fieldOffset[f] = eso.size();
    StoreLe(eso, 6 * (size_t)(f - 1), (uint32_t)eso.size(), 4);
    // The header stores the highest number minus one, not the count.
    StoreLe(eso, 6 * (size_t)(f - 1) + 4, (uint32_t)(highest[f] - 1), 2);
    // Each number takes 12 bytes, three 4-byte slots for suffixes 0..2.
    eso.resize(eso.size() + 12 * (size_t)highest[f], 0xFF);
  }
  size_t esoCount = 0;
  for (size_t i = 0; i < b.galaxies.size(); ++i) {
    int field, number, suffix;
    if (!ParseESODesignation(b.galaxies[i]->eso, &field, &number, &suffix) || suffix > 2) continue;
    // For example, number 5 with suffix 2 lands at the field offset + 4 × (4 × 3 + 2) = offset +
    // 56.
    size_t at = fieldOffset[field] + 4 * (size_t)((number - 1) * 3 + suffix);
    uint32_t slot = (uint32_t)eso[at] | eso[at + 1] << 8 | eso[at + 2] << 16 | (uint32_t)eso[at + 3] << 24;
    int32_t record = (int32_t)i + 1;
    if (slot == 0xFFFFFFFFu) {
      if (record >= (1 << 20)) continue;
      StoreLe(eso, at, (uint32_t)record, 4);
      ++esoCount;
    } else if ((slot >> 20) == 0) {
      // A second galaxy of the same designation: its distance from the first, if it fits.
      int32_t diff = record - (int32_t)(slot & 0xFFFFF);
      if (diff < -2048 || diff > 2047 || diff == 0) continue;
      // The low 20 bits keep the first record and bits 20-31 the signed difference. For first 100
      // and second 105 the slot becomes 100 | 5 << 20. A third galaxy finds high bits set and is
      // skipped.
      StoreLe(eso, at, (slot & 0xFFFFF) | ((uint32_t)diff & 0xFFF) << 20, 4);
      ++esoCount;
    }
  }
  ok &= WriteCountedFile(dir, "esob.bin", eso, esoCount, log);
  return ok;
}
