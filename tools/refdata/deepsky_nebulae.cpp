// deepsky_nebulae.cpp: neb.bin with its Sharpless, RCW, LBN, van den Bergh and
// other-designation indexes, and the dark clouds of dn.bin with their LDN and Barnard indexes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "deepsky_build.h"
#include "catalog/nebulae.h"

namespace {

constexpr uint8_t kKindBrightNebula = 0;
constexpr uint8_t kKindSupernovaRemnant = 1;
constexpr int kOtherDesignationSize = 17;
constexpr int kOtherDesignationText = 15;

// A 16-bit slot per number 1..count holding the nebula id + `idOffset`; `empty` marks no nebula
// (the bright-nebula indexes store the id with -1 for none, the dark-nebula ones id + 1 and 0).
int WriteIdSlots(const std::vector<const DsoSource*>& list, uint32_t DsoSource::*number, int count, uint16_t empty,
                 int idOffset, const std::string& dir, const char* file, std::string* log) {
  std::vector<uint8_t> slots(2 * (size_t)count);
  for (int n = 0; n < count; ++n) StoreLe(slots, 2 * (size_t)n, empty, 2);
  size_t filled = 0;
  for (size_t id = 0; id < list.size(); ++id) {
    uint32_t n = list[id]->*number;
    if (n < 1 || n > (uint32_t)count || (slots[2 * (n - 1)] | slots[2 * (n - 1) + 1] << 8) != empty) continue;
    StoreLe(slots, 2 * (n - 1), (uint32_t)id + idOffset, 2);
    ++filled;
  }
  return WriteCountedFile(dir, file, slots, filled, log);
}

uint16_t SizeField(double degrees, double unitsPerArcmin) {
  return (uint16_t)std::clamp<long>(std::lround(degrees * 60 * unitsPerArcmin), 0, 0xFFFF);
}

}  // namespace

int WriteNebulaFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log) {
  std::vector<uint8_t> neb;
  for (const DsoSource* s : b.brightNebulae) {
    BrightNebulaFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.ra = PackTurnUnits(s->ra);
    r.dec = PackTurnUnits(s->dec);
    r.kind = s->type == kDsoSupernovaRemnant ? kKindSupernovaRemnant : kKindBrightNebula;
    r.commonName = CommonNameByte(b, s);
    r.messier = (uint8_t)s->messier;
    r.ngc[0] = (uint16_t)s->ngc;
    r.ic[0] = (uint16_t)s->ic;
    r.vdb = s->vdb < 256 ? (uint8_t)s->vdb : 0;
    r.rcw = s->rcw < 256 ? (uint8_t)s->rcw : 0;
    r.sharpless = (uint16_t)s->sharpless;
    r.lbn = (uint16_t)s->lbn;
    r.magnitude = MagnitudeByte(*s);
    r.size = SizeField(s->majorAxis, 10);
    std::string fallback = !s->ced.empty() ? "Ced " + s->ced : !s->snrg.empty() ? "SNR " + s->snrg : "";
    CopyNameField(b, s, fallback, r.name, sizeof r.name);
    AppendRecord(neb, r);
  }
  int ok = WriteCountedFile(dir, "neb.bin", neb, b.brightNebulae.size(), log);
  ok &= WriteIdSlots(b.brightNebulae, &DsoSource::sharpless, 312, 0xFFFF, 0, dir, "sh.bin", log);
  ok &= WriteIdSlots(b.brightNebulae, &DsoSource::rcw, 158, 0xFFFF, 0, dir, "RCW.bin", log);
  ok &= WriteIdSlots(b.brightNebulae, &DsoSource::lbn, 1627, 0xFFFF, 0, dir, "LBN.bin", log);
  ok &= WriteIdSlots(b.brightNebulae, &DsoSource::vdb, 152, 0xFFFF, 0, dir, "vdB.bin", log);

  // nebother.bin: the Cederblad designations, those of nebulae with no other indexed number
  // first, up to the fixed count; sorted byte-wise and padded with records that sort last.
  struct Other {
    bool hasOther;
    int number;
    std::string text;
    int id;
  };
  std::vector<Other> others;
  for (size_t id = 0; id < b.brightNebulae.size(); ++id) {
    const DsoSource* s = b.brightNebulae[id];
    std::string text = "Ced " + s->ced;
    if (s->ced.empty() || text.size() >= (size_t)kOtherDesignationText) continue;
    bool hasOther = s->messier || s->ngc || s->ic || s->sharpless || s->lbn || s->rcw || s->vdb;
    others.push_back({hasOther, std::atoi(s->ced.c_str()), text, (int)id});
  }
  std::sort(others.begin(), others.end(), [](const Other& x, const Other& y) {
    if (x.hasOther != y.hasOther) return !x.hasOther;
    return x.number != y.number ? x.number < y.number : x.text < y.text;
  });
  std::set<std::string> seen;
  std::vector<Other> kept;
  for (const Other& o : others)
    if ((int)kept.size() < kOtherNebulaRecords && seen.insert(o.text).second) kept.push_back(o);
  std::sort(kept.begin(), kept.end(), [](const Other& x, const Other& y) { return x.text < y.text; });
  std::vector<uint8_t> other(kOtherDesignationSize * (size_t)kOtherNebulaRecords, 0);
  for (int i = 0; i < kOtherNebulaRecords; ++i) {
    size_t at = kOtherDesignationSize * (size_t)i;
    if (i < (int)kept.size()) {
      StoreLe(other, at, (uint32_t)kept[i].id, 2);
      std::memcpy(&other[at + 2], kept[i].text.c_str(), kept[i].text.size());
    } else {
      StoreLe(other, at, 0xFFFF, 2);  // id -1 under a text above every designation
      std::memset(&other[at + 2], 0x7E, kOtherDesignationText - 1);
    }
  }
  ok &= WriteCountedFile(dir, "nebother.bin", other, kept.size(), log);

  // Dark clouds; the source has no globules, so the file ends before the globule section.
  std::vector<uint8_t> dn;
  for (const DsoSource* s : b.darkNebulae) {
    DarkCloudFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.ra = PackTurnUnits(s->ra);
    r.dec = PackTurnUnits(s->dec);
    // The source keeps the Lynds opacity class in its V magnitude field.
    double opacity = s->vMag;
    r.opacity = opacity >= 1 && opacity <= 6 && opacity == std::floor(opacity) ? (uint8_t)opacity : 0;
    r.size = SizeField(s->majorAxis, 100);
    r.commonName = CommonNameByte(b, s);
    r.ldn = (uint16_t)s->ldn;
    r.barnard = (uint16_t)s->barnard;
    AppendRecord(dn, r);
  }
  ok &= WriteCountedFile(dir, "dn.bin", dn, b.darkNebulae.size(), log);
  ok &= WriteIdSlots(b.darkNebulae, &DsoSource::ldn, kLDNCount, 0, 1, dir, "ldn.bin", log);
  ok &= WriteIdSlots(b.darkNebulae, &DsoSource::barnard, kBarnardCount, 0, 1, dir, "Barnard.bin", log);
  return ok;
}
