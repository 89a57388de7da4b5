// variable_star_layout.cpp: vindex.bin, vref.bin and vnames.bin from the GCVS variables that
// are HIP stars.
//
// Within a constellation a variable with an ordinary code (R .. V4095) sits at the record its
// code names, so each constellation's section is as long as its highest code, with empty
// records in the gaps; Greek-letter and other named variables follow as its named section.
// The readers stop at record 28,485, so when the sections would not fit, the highest codes
// are left out (one common limit for all constellations) rather than writing records no
// reader reaches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "astro/resource_strings.h"
#include "catalog/designations.h"
#include "catalog/variable_stars.h"
#include "star_set.h"

namespace {

struct Entry {
  int32_t constellation, code, superscript, source;  // source: index into sources.variables
};

// The longest string-table code of group `group` (all groups when -1) that `text` starts with.
int MatchCode(const std::string& text, size_t at, bool subtype, int group, int* foundGroup, int* foundN) {
  size_t best = 0;
  for (int g = 0; g < 8; ++g) {
    if (group >= 0 && g != group) continue;
    for (int n = 0; n < (subtype ? 10 : 14); ++n) {
      const char* code = subtype ? GetVariableSubtypeCode(g, n) : GetVariableTypeCode(g, n);
      size_t len = code ? std::strlen(code) : 0;
      if (len > best && text.compare(at, len, code) == 0) {
        best = len;
        *foundGroup = g;
        *foundN = n;
      }
    }
  }
  return (int)best;
}

// GCVS type text ("EA/RS", "SRA:", "M+ZAND") into up to four 3-byte type parts, 0xFF ended.
void EncodeTypeParts(const std::string& type, uint8_t parts[12]) {
  std::memset(parts, 0xFF, 12);
  size_t at = 0;
  int count = 0;
  while (at < type.size() && count < 4) {
    size_t end = type.find('+', at);
    std::string part = type.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? type.size() : end + 1;
    bool uncertain = part.find(':') != std::string::npos;
    part.erase(std::remove(part.begin(), part.end(), ':'), part.end());
    int g, t;
    int len = MatchCode(part, 0, false, -1, &g, &t);
    if (!len) continue;
    uint16_t subtypes = 0xFFFF;
    int nSub = 0;
    for (size_t i = (size_t)len; i < part.size() && nSub < 4;) {
      if (part[i] == '/') {
        ++i;
        continue;
      }
      int sg, s;
      int sl = MatchCode(part, i, true, g, &sg, &s);
      if (!sl) break;
      subtypes = (uint16_t)((subtypes & ~(0xF << (4 * nSub))) | (s << (4 * nSub)));
      ++nSub;
      i += (size_t)sl;
    }
    uint8_t* p = parts + 3 * count++;
    p[0] = (uint8_t)((g & 7) | (t & 15) << 3 | (uncertain ? 0x80 : 0));
    PutU16(p + 1, subtypes);
  }
}

void EncodeRecord(const SourceVariable& v, const SourceStar& star, int32_t starRecord, const Entry& e, uint8_t* r) {
  PutU32(r, (uint32_t)AngleField(star.ra));
  PutU32(r + 4, (uint32_t)AngleField(star.dec));
  PutU24(r + 8, ProperMotionField(star.pmRa));
  PutU24(r + 11, ProperMotionField(star.pmDec));
  auto field = [](double m, double offset) -> uint32_t {
    if (m >= kNoSourceValue - 0.01) return 0xFFF;
    long f = std::lround((m + offset) * 100.0);
    return f < 0 ? 0 : (f > 0xFFE ? 0xFFE : (uint32_t)f);
  };
  uint32_t name = (uint32_t)e.constellation | (e.code >= 9000 ? 0x80u : 0u) |
                  (uint32_t)((e.code >= 9000 ? e.code - 9000 : e.code) & 0xFFF) << 8;
  // The minimum (or, when the source gives one, the amplitude) rides in the second-name word.
  PutU32(r + 14, field(v.magnitudeMin, 1.0) << 20);
  PutU32(r + 18, name | field(v.magnitudeMax, 6.0) << 20);
  double whole = v.epoch > 0 ? std::floor(v.epoch) : 0;
  uint32_t rise = v.risePercent >= 0 && v.risePercent < 255 ? (uint32_t)v.risePercent : 0xFF;
  PutU32(r + 22, (v.epoch > 0 ? (uint32_t)whole : 0xFFFFFFu) | rise << 24);
  PutF32(r + 26, v.epoch > 0 ? (float)(v.epoch - whole) : 0.0f);
  PutF32(r + 30, (float)v.period);
  r[34] = (uint8_t)((e.superscript & 15) << 4);
  PutU32(r + 35, (v.period > 0 ? 0u : 4u << 8) | 0xFFFu << 20);
  PutU32(r + 39, (uint32_t)starRecord | (uint32_t)' ' << 24);
  PutU32(r + 43, (uint32_t)' ' << 24);
  EncodeTypeParts(v.type, r + 47);
}

// A gap record: no name, no magnitudes, no epoch, no year, no type.
void EmptyRecord(uint8_t* r) {
  std::memset(r, 0, kVariableStarRecordSize);
  PutU32(r + 14, 0xFFFu << 20);
  PutU32(r + 18, 0xFFFu << 20);
  PutU32(r + 22, 0xFFFFFFFFu);
  PutU32(r + 35, 4u << 8 | 0xFFFu << 20);
  std::memset(r + 47, 0xFF, 12);
}

}  // namespace

void LayOutVariableStars(StarSet* set) {
  const StarSources& src = set->sources;
  set->variableRecord.assign(src.stars.size(), 0);
  std::map<int32_t, int32_t> starOfHip;
  for (int32_t r = 1; r <= set->fullCount; ++r) starOfHip.emplace(src.stars[set->order[r - 1]].hip, set->order[r - 1]);

  // Names into (constellation, code, superscript); Greek letters are written out for the parser.
  std::vector<Entry> entries;
  for (size_t i = 0; i < src.variables.size(); ++i) {
    const std::string& name = src.variables[i].name;
    size_t blank = name.rfind(' ');
    if (blank == std::string::npos) continue;
    std::string star = name.substr(0, blank), text = name;
    int superscript = 0;
    int32_t greek = GreekLetterOfText(star);
    if (greek) {
      size_t digits = star.find_first_of("0123456789");
      if (digits != std::string::npos) superscript = std::atoi(star.c_str() + digits);
      text = std::string(GreekLetterNames[greek - 1]) + name.substr(blank);
    }
    int32_t constellation, codes[3];
    if (!ParseVariableStarName(&constellation, codes, text.c_str()) || constellation < 1 || constellation > 88)
      continue;
    entries.push_back({constellation, codes[0], superscript, (int32_t)i});
  }
  // One star per (constellation, code, superscript): the first one listed.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.constellation != b.constellation) return a.constellation < b.constellation;
    if (a.code != b.code) return a.code < b.code;
    return a.superscript < b.superscript;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Entry& a, const Entry& b) {
                              return a.constellation == b.constellation && a.code == b.code &&
                                     a.superscript == b.superscript;
                            }),
                entries.end());
  // The common code limit that lets every section fit.
  auto total = [&](int32_t limit) {
    int32_t highest[89] = {0}, named = 0;
    for (const Entry& e : entries) {
      if (e.code >= 9000)
        ++named;
      else if (e.code <= limit)
        highest[e.constellation] = std::max(highest[e.constellation], e.code);
    }
    int32_t sum = named;
    for (int k = 1; k <= 88; ++k) sum += highest[k];
    return sum;
  };
  int32_t limit = 4095;
  while (limit > 0 && total(limit) > kVariableStarCount) --limit;

  set->vindex.assign(88 * kVariableIndexEntrySize, 0);
  set->vref.clear();
  std::vector<std::vector<uint8_t>> nameLists(89);
  set->variablesKept = set->variablesDropped = 0;
  for (int k = 1; k <= 88; ++k) {
    std::vector<const Entry*> plain, named;
    for (const Entry& e : entries)
      if (e.constellation == k) (e.code >= 9000 ? named : plain).push_back(&e);
    int32_t highest = 0;
    for (const Entry* e : plain)
      if (e->code <= limit) highest = std::max(highest, e->code);
    size_t first = set->vref.size();
    set->vref.resize(first + (size_t)(highest + (int32_t)named.size()) * kVariableStarRecordSize, 0);
    for (size_t at = first; at < set->vref.size(); at += kVariableStarRecordSize) EmptyRecord(set->vref.data() + at);
    uint8_t* head = set->vindex.data() + (k - 1) * kVariableIndexEntrySize;
    PutU32(head, (uint32_t)first);
    PutU16(head + 4, (uint32_t)highest);
    PutU16(head + 6, (uint32_t)named.size());
    std::vector<std::pair<const Entry*, int32_t>> placed;  // entry, 0-based slot in the section
    for (const Entry* e : plain) {
      if (e->code <= limit)
        placed.push_back({e, e->code - 1});
      else
        ++set->variablesDropped;
    }
    for (size_t j = 0; j < named.size(); ++j) placed.push_back({named[j], highest + (int32_t)j});
    for (const auto& p : placed) {
      const SourceVariable& v = src.variables[p.first->source];
      int32_t starIndex = starOfHip.at(v.hip);
      int32_t record = (int32_t)(first / kVariableStarRecordSize) + p.second + 1;
      EncodeRecord(v, src.stars[starIndex], set->recordOf[starIndex], *p.first,
                   set->vref.data() + first + (size_t)p.second * kVariableStarRecordSize);
      if (!set->variableRecord[starIndex]) set->variableRecord[starIndex] = record;
      uint8_t entry[kVariableNameEntrySize];
      PutU16(entry, (uint32_t)p.first->code);
      entry[2] = (uint8_t)p.first->superscript;
      PutU16(entry + 3, (uint32_t)record);
      nameLists[k].insert(nameLists[k].end(), entry, entry + kVariableNameEntrySize);
      ++set->variablesKept;
    }
  }
  set->vnames.assign(88 * kVariableNameHeadSize, 0);
  for (int k = 1; k <= 88; ++k) {
    PutU32(set->vnames.data() + (k - 1) * kVariableNameHeadSize, (uint32_t)set->vnames.size());
    PutU16(set->vnames.data() + (k - 1) * kVariableNameHeadSize + 4, (uint32_t)(nameLists[k].size() / 5));
    set->vnames.insert(set->vnames.end(), nameLists[k].begin(), nameLists[k].end());
  }
}
