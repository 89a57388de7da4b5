// star_catalog_step.cpp: the master star catalogue stars.bin and its cross-indexes (hc, hd,
// sao, hrbs, bayer, flamstd), the proper names (csn, csn_alp), the variable-star and
// double-star files laid out by the star set, and the sources' licence and credits.
//
// stars.bin keeps its fixed geometry: the full-record section always spans 1,121,815 records,
// so the HIP stars fill its start and the rest of it holds records that read as "no star"
// (no magnitude, no colour, no identifier); the short records follow from byte 86,379,755.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "catalog/catalog_files.h"
#include "catalog/star_catalog.h"
#include "catalog/star_indexes.h"
#include "refdata.h"
#include "series_output.h"
#include "star_set.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// NaN and values at or below 0 give 0, values at or above hi give hi, and anything between is
// truncated.
uint32_t Clamp(double v, uint32_t hi) {
  if (!(v > 0)) return 0;
  return v >= hi ? hi : (uint32_t)v;
}

// Spectral code: letter 1..13 of "OBAFGKMRNSCPI", subclass x 10 + 10, luminosity class I..V.
uint16_t SpectralCode(const std::string& text) {
  // A letter's position plus one gives codes 1..13 in the low four bits.
  static const char kLetters[] = "OBAFGKMRNSCPI";
  size_t i = text.find_first_not_of(" (");
  if (i == std::string::npos) return 0;
  const char* at = std::strchr(kLetters, text[i]);
  // strchr finds the terminator when asked for '\0', so a NUL character has to be rejected
  // separately.
  if (!at || !text[i]) return 0;
  uint32_t code = (uint32_t)(at - kLetters) + 1;
  ++i;
  if (i < text.size() && std::isdigit((unsigned char)text[i])) {
    // The subclass is stored as (sub + 1) x 10 in bits 4..10, so decimals survive: "G2" gives 30
    // and "B9.5" gives 105. As a worked case, "K3III" gives 6 | 40 << 4 | 3 << 11 = 6790.
    double sub = std::atof(text.c_str() + i);
    code |= (Clamp(std::lround((sub + 1.0) * 10.0), 127) & 0x7F) << 4;
    while (i < text.size() && (std::isdigit((unsigned char)text[i]) || text[i] == '.')) ++i;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  int lum = 0;
  // Longer numerals are tried first; otherwise "III" and "IV" would both match "I".
  if (text.compare(i, 3, "III") == 0)
    lum = 3;
  else if (text.compare(i, 2, "IV") == 0)
    lum = 4;
  else if (text.compare(i, 2, "II") == 0)
    lum = 2;
  else if (text.compare(i, 1, "I") == 0)
    lum = 1;
  else if (text.compare(i, 1, "V") == 0)
    lum = 5;
  return (uint16_t)(code | lum << 11);
}

uint32_t MagnitudeField(double v) {  // m x 0.01 - 1.6, 0x7FF none
  if (v >= kNoSourceValue - 0.01) return 0x7FF;
  return Clamp(std::lround((v + 1.6) * 100.0), 0x7FE);
}

// Stored in thousandths of a magnitude and clamped to +/-32, so +/-32000 fits in 16 bits. For
// example, 0.65 gives 650, and 0x7FFF means no colour.
int16_t ColourField(double bv) {
  if (bv >= kNoSourceValue - 0.01) return 0x7FFF;
  return (int16_t)std::lround(std::max(-32.0, std::min(32.0, bv)) * 1000.0);
}

// Packs Flamsteed number into bits 0..7, constellation into 8..14, Greek letter into 15..19 and
// superscript into 20..23. The result is 0 without a constellation or without either name, and the
// 24 bits are split 16 + 8 into the record.
uint32_t BayerFlamsteedCode(const SourceStar& s) {
  if (s.constellation < 0 || (!s.greek && !s.flamsteed)) return 0;
  return (uint32_t)(s.flamsteed & 0xFF) | (uint32_t)s.constellation << 8 | (uint32_t)(s.greek & 0x1F) << 15 |
         (uint32_t)(s.superscript & 0xF) << 20;
}

FullStarRecord EncodeFull(const SourceStar& s, int32_t name, int32_t variable, int32_t dbl) {
  FullStarRecord r;
  // Zeroing first makes padding and unset fields, such as the Landolt and quality bits, read as 0.
  std::memset(&r, 0, sizeof r);
  r.ra = AngleField(s.ra);
  r.dec = AngleField(s.dec);
  // The csn record shares this word: 21 bits of motion, with the name in bits 21..31. That 11-bit
  // field is why names stop at 1023.
  r.pmRaName = ProperMotionField(s.pmRa) | (uint32_t)(name & 0x7FF) << 21;
  r.pmDecLandolt = ProperMotionField(s.pmDec);
  r.spectral = SpectralCode(s.spectral);
  // Parallax is stored as (p + 920) x 100 in 18 bits, so 10.00 gives 93000 and 0 gives 92000.
  uint32_t plx = s.parallax != 0 ? Clamp(std::lround((s.parallax + 920.0) * 100.0), 0x3FFFF) : 92000;
  r.parallaxHr = plx | (uint32_t)(s.hr & 0x3FFF) << 18;
  r.parallaxError = (uint16_t)Clamp(std::lround(s.parallaxError * 100.0), 0xFFFF);
  r.colourBV = ColourField(s.colourBV);
  // HIP goes in 17 bits, with the vref record above it in 15 bits.
  r.hipVariable = (uint32_t)(s.hip & 0x1FFFF) | (uint32_t)(variable & 0x7FFF) << 17;
  r.hdDdo = (uint32_t)(s.hd & 0x7FFFF);
  r.saoNsv = (uint32_t)(s.sao & 0x3FFFF);
  // Magnitude goes in 11 bits and the ccdm_i record in bits 11..27, and HIP stars also get the
  // value 4 in bits 28..30.
  r.magnitudeDouble = MagnitudeField(s.magnitude) | (uint32_t)(dbl & 0x1FFFF) << 11 | (s.hip ? 4u << 28 : 0u);
  uint32_t bf = BayerFlamsteedCode(s);
  r.bayerFlamsteed = (uint16_t)(bf & 0xFFFF);
  r.bayerFlamsteedHigh = (uint8_t)(bf >> 16);
  r.code = ' ';
  return r;
}

// Fills every full-section record from fullCount up to kFullStarRecordCount.
FullStarRecord NoStarRecord() {
  FullStarRecord r;
  std::memset(&r, 0, sizeof r);
  r.magnitudeDouble = 0x7FF;
  r.colourBV = 0x7FFF;
  r.code = ' ';
  return r;
}

// Holds only position, motion, magnitude (above the 21-bit right-ascension motion) and colour;
// short records carry no identifiers.
ShortStarRecord EncodeShort(const SourceStar& s) {
  ShortStarRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = AngleField(s.ra);
  r.dec = AngleField(s.dec);
  uint32_t v = MagnitudeField(s.magnitude);
  r.pmRaMagnitude = ProperMotionField(s.pmRa) | v << 21;
  r.pmDecQuality = ProperMotionField(s.pmDec);
  r.colourBV = ColourField(s.colourBV);
  return r;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteBinaryFile(path, bytes.data(), bytes.size()) == 1;
}

// Index files are arrays of 24-bit stars.bin record numbers, `slots` to an entry. Zero marks a
// free slot, which is why records count from 1. A star arriving at an already full entry is not
// stored.
void PutStar(std::vector<uint8_t>* file, size_t entry, size_t slots, int32_t record) {
  // Two-star entries keep the first star found; a second goes to the second slot.
  for (size_t k = 0; k < slots; ++k) {
    uint8_t* p = file->data() + entry * slots * 3 + k * 3;
    if (!(p[0] | p[1] | p[2])) {
      PutU24(p, (uint32_t)record);
      return;
    }
  }
}

}  // namespace

const char kStarCreditsText[] =
    "Star data: licence and credits\n"
    "==============================\n\n"
    "The star files of this folder (stars.bin, hc, hd, sao, hrbs, bayer, flamstd, csn, csn_alp,\n"
    "vindex, vref, vnames, ccdm, ccdm_i, struve) and the star tiers of the map folders (mag7,\n"
    "mag10, mag15) are converted from public catalogues shipped in Debian packages. They are\n"
    "derived works of those packages' data and are distributed under the same terms: the GNU\n"
    "General Public License, version 2 or later (see /usr/share/common-licenses/GPL-2 on a\n"
    "Debian system). The programs that read them are not affected by this licence.\n\n"
    "Sources (stellarium-data 0.22.2, /usr/share/stellarium/stars/default and skycultures/western):\n"
    "- Positions, proper motions, parallaxes, magnitudes, colours and spectra: the Hipparcos and\n"
    "  Tycho-2 catalogues (ESA 1997, The Hipparcos and Tycho Catalogues, ESA SP-1200; Hog et al.\n"
    "  2000, A&A 355, L27) and NOMAD (Zacharias et al. 2004), as merged by the Stellarium project\n"
    "  into its star files to V 10.5.\n"
    "- HIP to SAO, HD and HR cross-identifications, Bayer and Flamsteed names, double-star\n"
    "  discoverer names, proper names of the western sky culture: Stellarium project.\n"
    "- Variable stars: General Catalogue of Variable Stars (Samus et al., GCVS 2013), the part\n"
    "  that are Hipparcos stars.\n"
    "- Double stars: Washington Double Star Catalog (Mason et al., USNO), the part measured on\n"
    "  Hipparcos stars; written here with WDS designations in the CCDM designation form.\n"
    "- HR numbers: Yale Bright Star Catalogue, 5th revised edition (Hoffleit & Warren 1991), as\n"
    "  shipped by the xplanet package (GPL-2+).\n\n"
    "Changes made (as the NOMAD terms ask): the stars were re-encoded into this system's record\n"
    "layouts, positions rounded to 2 pi / 2^31 radians, magnitudes to 0.01, proper motions to\n"
    "0.01 mas/yr; stars fainter than V 10.5 are absent (the sources carry none), and the\n"
    "identifiers above are the only ones present (no PPM, GC, BD/CD/CP, GSC or Tycho-2 numbers).\n";

// For example, 0 arcsec/yr gives 750000, and the field covers -7.5 to about +13.47 arcsec/yr.
uint32_t ProperMotionField(double arcsecPerYear) {
  return Clamp(std::lround((arcsecPerYear + 7.5) * 100000.0), 0x1FFFFF);
}

// In effect degrees x 2147483647 / 360, so 90 degrees gives 536870912. The result is clamped to
// the int32 range.
int32_t AngleField(double degrees) {
  double v = std::round(degrees * kPi / 180.0 * 2147483647.0 / (2.0 * kPi));
  return (int32_t)std::max(-2147483647.0, std::min(2147483647.0, v));
}

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
void PutU24(uint8_t* p, uint32_t v) { StoreU24(&v, p); }
// The low three bytes go through PutU24, then the top byte is added.
void PutU32(uint8_t* p, uint32_t v) {
  PutU24(p, v);
  p[3] = (uint8_t)(v >> 24);
}
// Stores the float's bit pattern, copied with memcpy, little-endian.
void PutF32(uint8_t* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutU32(p, u);
}

int BuildStarSet(const std::string& cacheDir, StarSet* set, std::string* error) {
  if (!LoadStarSources(cacheDir, &set->sources, error)) return 0;
  const std::vector<SourceStar>& stars = set->sources.stars;
  std::vector<int32_t> full, rest;
  // Every source star ends up in exactly one list, so every star gets a record number.
  for (size_t i = 0; i < stars.size(); ++i) (stars[i].hip ? full : rest).push_back((int32_t)i);
  // A stable sort keeps source order among stars that share a HIP number; the other stars are
  // ordered by right ascension, then declination.
  std::stable_sort(full.begin(), full.end(), [&](int32_t a, int32_t b) { return stars[a].hip < stars[b].hip; });
  std::stable_sort(rest.begin(), rest.end(), [&](int32_t a, int32_t b) {
    return stars[a].ra != stars[b].ra ? stars[a].ra < stars[b].ra : stars[a].dec < stars[b].dec;
  });
  // The full section has a fixed size, and the short section gets whatever space kStarCatalogCount
  // leaves after it.
  if ((int32_t)full.size() > kFullStarRecordCount || (int32_t)rest.size() > kStarCatalogCount - kFullStarRecordCount) {
    *error = "more stars than stars.bin has room for";
    return 0;
  }
  set->fullCount = (int32_t)full.size();
  set->order = full;
  set->order.insert(set->order.end(), rest.begin(), rest.end());
  set->recordOf.assign(stars.size(), 0);
  for (size_t k = 0; k < full.size(); ++k) set->recordOf[full[k]] = (int32_t)k + 1;
  // Short records are numbered from kFullStarRecordCount + 1 whatever fullCount is, because the
  // no-star padding fills the gap.
  for (size_t k = 0; k < rest.size(); ++k) set->recordOf[rest[k]] = kFullStarRecordCount + 1 + (int32_t)k;
  // Proper names: one csn record per named star, in record order.
  set->nameRecord.assign(stars.size(), 0);
  int32_t names = 0;
  // Only HIP stars are named, in HIP order, so past 1023 the later stars lose their names.
  for (int32_t i : full)
    if (!stars[i].names.empty() && names < 1023) set->nameRecord[i] = ++names;
  // These layouts run last, once record numbers and name records exist.
  LayOutVariableStars(set);
  LayOutDoubleStars(set);
  return 1;
}

KV_REFDATA_STEP(stars,
                "ref/stars.bin, hc, hd, sao, hrbs, bayer, flamstd, csn, csn_alp, vindex, vref, vnames, "
                "ccdm, ccdm_i, struve, STARS-CREDITS.txt") {
  auto started = std::chrono::steady_clock::now();
  const std::string ref = ctx.outDir + "/ref/";
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing.
  std::filesystem::create_directories(ref, ec);
  StarSet set;
  std::string error;
  if (ec || !BuildStarSet(ctx.cacheDir, &set, &error)) {
    std::fprintf(stderr, "stars: %s\n", ec ? "cannot create the ref folder" : error.c_str());
    return 0;
  }
  const std::vector<SourceStar>& stars = set.sources.stars;

  // stars.bin: HIP stars, padding to the full section's end, then the short records.
  {
    // The full section is always allocated at its whole size; short records are added only for the
    // stars that have them.
    std::vector<uint8_t> bytes((size_t)kFullStarRecordCount * kFullStarRecordSize +
                               (set.order.size() - (size_t)set.fullCount) * kShortStarRecordSize);
    FullStarRecord none = NoStarRecord();
    for (int32_t r = 0; r < kFullStarRecordCount; ++r) {
      FullStarRecord rec = none;
      if (r < set.fullCount) {
        int32_t i = set.order[r];
        rec = EncodeFull(stars[i], set.nameRecord[i], set.variableRecord[i], set.doubleRecord[i]);
      }
      std::memcpy(bytes.data() + (size_t)r * kFullStarRecordSize, &rec, sizeof rec);
    }
    size_t at = (size_t)kFullStarRecordCount * kFullStarRecordSize;
    for (size_t k = (size_t)set.fullCount; k < set.order.size(); ++k, at += kShortStarRecordSize) {
      ShortStarRecord rec = EncodeShort(stars[set.order[k]]);
      std::memcpy(bytes.data() + at, &rec, sizeof rec);
    }
    if (!Write(ref + "stars.bin", bytes)) return 0;
  }

  // Direct indexes by catalogue number.
  int32_t maxHip = 0, maxHd = 0, maxHr = 0;
  for (const SourceStar& s : stars) {
    maxHip = std::max(maxHip, s.hip);
    maxHd = std::max(maxHd, s.hd);
    maxHr = std::max(maxHr, s.hr);
  }
  std::vector<uint8_t> hc((size_t)maxHip * 3), hd((size_t)maxHd * 6), sao((size_t)kSaoLast * 3),
      hrbs((size_t)maxHr * 3), bayer((size_t)88 * 24 * kBayerSuperscripts * 6),
      flamstd((size_t)88 * kFlamsteedNumbers * 6);
  // Only full records are indexed, so stars in short records are not reachable through these
  // files.
  for (int32_t r = 1; r <= set.fullCount; ++r) {
    const SourceStar& s = stars[set.order[r - 1]];
    if (s.hip) PutStar(&hc, (size_t)s.hip - 1, 1, r);
    if (s.hd) PutStar(&hd, (size_t)s.hd - 1, 2, r);
    if (s.sao > 0 && s.sao <= kSaoLast) PutStar(&sao, (size_t)s.sao - 1, 1, r);
    if (s.hr) PutStar(&hrbs, (size_t)s.hr - 1, 1, r);
    // The entry is (constellation x 24 + letter - 1) x kBayerSuperscripts + superscript; for
    // example, alpha with no superscript in constellation 0 is entry 0.
    if (s.constellation >= 0 && s.greek >= 1 && s.greek <= 24 && s.superscript < kBayerSuperscripts)
      PutStar(&bayer, ((size_t)s.constellation * 24 + s.greek - 1) * kBayerSuperscripts + s.superscript, 2, r);
    if (s.constellation >= 0 && s.flamsteed >= 1 && s.flamsteed <= kFlamsteedNumbers)
      PutStar(&flamstd, (size_t)s.constellation * kFlamsteedNumbers + s.flamsteed - 1, 2, r);
  }

  // Proper names: csn by name record, csn_alp every name in case-blind alphabetical order.
  std::vector<uint8_t> csn;
  std::vector<std::pair<std::string, int32_t>> alphabetical;
  // The loop follows record order, the same order in which name records were given out, so csn
  // record n belongs to the n-th named star.
  for (int32_t r = 1; r <= set.fullCount; ++r) {
    int32_t i = set.order[r - 1];
    if (!set.nameRecord[i]) continue;
    size_t at = csn.size();
    csn.resize(at + kStarNameRecordSize);
    // The bytes from resize are zeroed, and snprintf truncates the name to fit with a NUL, so each
    // record stays fixed-width.
    std::snprintf((char*)csn.data() + at, kStarNameRecordSize, "%s", stars[i].names[0].c_str());
    // Every name of the star is listed, each pointing to the star's stars.bin record rather than
    // its csn record.
    for (const std::string& n : stars[i].names) alphabetical.push_back({n, r});
  }
  auto upper = [](std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
  };
  // Names are compared in upper case, and equal names are ordered by record number.
  std::stable_sort(alphabetical.begin(), alphabetical.end(), [&](const auto& a, const auto& b) {
    std::string ua = upper(a.first), ub = upper(b.first);
    return ua != ub ? ua < ub : a.second < b.second;
  });
  std::vector<uint8_t> csnAlp(alphabetical.size() * kStarNameIndexRecordSize);
  for (size_t k = 0; k < alphabetical.size(); ++k) {
    // Each entry is a little-endian u32 record number followed by the NUL-terminated, truncated
    // name.
    uint8_t* p = csnAlp.data() + k * kStarNameIndexRecordSize;
    PutU32(p, (uint32_t)alphabetical[k].second);
    std::snprintf((char*)p + 4, kStarNameIndexNameSize, "%s", alphabetical[k].first.c_str());
  }

  std::string credits(kStarCreditsText);
  std::vector<uint8_t> creditBytes(credits.begin(), credits.end());
  // The || chain stops at the first failed write, and the later files are not written.
  if (!Write(ref + "hc.bin", hc) || !Write(ref + "hd.bin", hd) || !Write(ref + "sao.bin", sao) ||
      !Write(ref + "hrbs.bin", hrbs) || !Write(ref + "bayer.bin", bayer) || !Write(ref + "flamstd.bin", flamstd) ||
      !Write(ref + "csn.bin", csn) || !Write(ref + "csn_alp.bin", csnAlp) || !Write(ref + "vindex.bin", set.vindex) ||
      !Write(ref + "vref.bin", set.vref) || !Write(ref + "vnames.bin", set.vnames) ||
      !Write(ref + "ccdm_i.bin", set.ccdmSystems) || !Write(ref + "ccdm.bin", set.ccdmComponents) ||
      !Write(ref + "struve.bin", set.struve) || !Write(ref + "STARS-CREDITS.txt", creditBytes))
    return 0;

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // csn.size() / kStarNameRecordSize gives the number of named stars, while alphabetical.size()
  // counts every name.
  std::printf(
      "  %d full records (HIP), %zu short records, %zu proper names of %zu stars, %d variables"
      " (%d left out: codes past the variable file's room), %d double-star systems; %.2f s\n",
      set.fullCount, set.order.size() - (size_t)set.fullCount, alphabetical.size(), csn.size() / kStarNameRecordSize,
      set.variablesKept, set.variablesDropped, set.doubleSystems, seconds);
  return 1;
}
