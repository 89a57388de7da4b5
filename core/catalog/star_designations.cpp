// star_designations.cpp: the master-catalogue records (or Guide Star Catalog identity) of a
// typed star designation of any of the nineteen star kinds.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_text.h"
#include "catalog/double_stars.h"
#include "catalog/guide_star_catalog.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"
#include "catalog/star_indexes.h"
#include "catalog/variable_stars.h"

namespace {

// Most star records one designation can name: 8 variable-star records of 2 stars each.
constexpr int kMaxStarMatches = 16;

// Keeps the first non-zero records of found[0..count) in ids, at most kMaxLoadCandidates.
int KeepCandidates(const int32_t* found, int count, int32_t ids[kMaxLoadCandidates]) {
  // Zeros are dropped and order kept: found {0, 17, 0, 42} gives ids {17, 42} and returns 2.
  int kept = 0;
  for (int i = 0; i < count && kept < kMaxLoadCandidates; ++i)
    if (found[i] != 0) ids[kept++] = found[i];
  return kept;
}

// One lookup of a direct index file: its record for n, 0 when none.
int32_t LookupDirect(FILE* (*open)(), int32_t (*find)(FILE*, int32_t), int32_t n) {
  // A failed open reads as no star; the file is closed after the one lookup.
  FILE* f = open();
  if (!f) return 0;
  const int32_t star = find(f, n);
  std::fclose(f);
  return star;
}

int32_t StarByName(int32_t number, const char* text) {
  int32_t star = 0;
  // A nonzero number is a 1-based index entry, read at number - 1.
  if (number != 0) {
    FILE* f = OpenStarNameIndex();
    if (!f) return 0;
    char name[kStarNameIndexNameSize + 1];
    const int32_t read = ReadStarNameIndexEntry(f, number - 1, name, &star);
    std::fclose(f);
    return read > 0 ? star : 0;
  }
  // A trailing blank and single character is the component letter, not part of the name.
  char name[kDesignationTextLimit];
  CopyStringBounded(name, text, sizeof name);
  const size_t length = std::strlen(name);
  // A blank in the second-to-last place marks a component letter: "Mizar B" is looked up as
  // "Mizar".
  if (length >= 2 && name[length - 2] == ' ') name[length - 2] = '\0';
  return FindStarByName(name, &star) >= 0 ? star : 0;
}

int BayerStars(const char* text, int32_t* constellationOut, int32_t stars[2]) {
  int32_t letter = 0, superscript = 0, constellation = 0;
  if (!ParseBayerDesignation(text, &letter, &superscript, &constellation)) return 0;
  FILE* f = OpenBayerIndex();
  if (!f) return 0;
  int count = FindBayerStars(f, letter, superscript, constellation, stars);
  // "alpha Cen" also finds a star catalogued only as alpha 1 Cen.
  if (count <= 0 && superscript == 0) count = FindBayerStars(f, letter, 1, constellation, stars);
  std::fclose(f);
  // The constellation is returned 1-based: index 0 gives 1.
  if (count > 0) *constellationOut = constellation + 1;
  return count;
}

int FlamsteedStars(const char* text, int32_t* constellationOut, int32_t stars[2]) {
  int32_t number = 0, constellation = 0;
  if (!ParseFlamsteedDesignation(text, &number, &constellation)) return 0;
  FILE* f = OpenFlamsteedIndex();
  if (!f) return 0;
  const int count = FindFlamsteedStars(f, number, constellation, stars);
  std::fclose(f);
  if (count > 0) *constellationOut = constellation + 1;
  return count;
}

int VariableStars(const char* text, int32_t* constellationOut, int32_t stars[kMaxStarMatches]) {
  CatalogFilePair* pair = OpenVariableStarCatalog();
  if (!pair) return 0;
  // At most 8 records of two stars each, which fills kMaxStarMatches.
  VariableStarRecord records[8];
  const int32_t found = FindVariableStarsByName(pair, text, records, 8, kVariableDesignation);
  CloseVariableStarCatalog(pair);
  if (found <= 0) return 0;
  *constellationOut = records[0].constellation;
  int count = 0;
  for (int32_t i = 0; i < found; ++i) {
    // Both slots are copied even when zero; KeepCandidates drops the zeros.
    stars[count++] = records[i].star1;
    stars[count++] = records[i].star2;
  }
  return count;
}

int DurchmusterungStars(int kind, const char* text, int32_t stars[4]) {
  DMDesignation dm;
  if (!ParseDMDesignation(text, &dm)) return 0;
  // The kind picks the index file, and the parsed suffix is passed as read.
  FILE* f = kind == kStarKindBD ? OpenBDIndex() : kind == kStarKindCD ? OpenCDIndex() : OpenCPIndex();
  if (!f) return 0;
  const int32_t zone = static_cast<int32_t>(dm.zone);
  int count = 0;
  if (kind == kStarKindBD)
    count = FindBDStars(f, zone, dm.sign, dm.number, dm.suffix, stars);
  else if (kind == kStarKindCD)
    count = FindCDStars(f, zone, dm.sign, dm.number, dm.suffix, stars);
  else
    count = FindCPStars(f, zone, dm.sign, dm.number, dm.suffix, stars);
  std::fclose(f);
  return count;
}

// The stars.bin record of double-star system `system` (1-based), 0 when it has none.
int32_t StarOfSystem(int32_t system) {
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return 0;
  int32_t star = 0;
  const int32_t read = ReadDoubleStar(pair, system, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &star,
                                      nullptr, nullptr, nullptr, kDoubleStarIdentity);
  CloseDoubleStarCatalog(pair);
  // A negative read gives 0, no star.
  return read >= 0 ? star : 0;
}

int32_t StruveStar(int32_t n) {
  FILE* f = OpenStruveIndex();
  if (!f) return 0;
  const int32_t index = FindStruveSystem(f, n);
  std::fclose(f);
  // The Struve index is 0-based and double-star systems 1-based, hence + 1.
  return index >= 0 ? StarOfSystem(index + 1) : 0;
}

int32_t AdsStar(int32_t n) {
  FILE* f = OpenAdsIndex();
  if (!f) return 0;
  int32_t systems[2] = {0, 0};
  const int32_t count = FindAdsSystems(f, n, systems);
  std::fclose(f);
  if (count <= 0) return 0;
  // The first nonzero of the two ADS systems is used.
  return StarOfSystem(systems[0] != 0 ? systems[0] : systems[1]);
}

int32_t CcdmStar(const char* text) {
  CcdmDesignation target = {};
  if (!ParseCCDMDesignation(text, &target)) return 0;
  CcdmDesignation probed = {};
  int32_t index = 0, star = 0;
  FindDoubleStarByCcdm(&target, &index, nullptr, nullptr, nullptr, nullptr, nullptr, &probed, &star, nullptr, nullptr,
                       nullptr, kDoubleStarIdentity);
  // A system without readable pairs is still found: the designation decides, not the count.
  return CompareCcdmDesignations(&target, &probed) == 0 ? star : 0;
}

int SuspectedVariableStars(int32_t n, int32_t stars[2]) {
  FILE* f = OpenSuspectedVariableCatalog();
  if (!f) return 0;
  SuspectedVariableRecord record;
  // On success both slots are returned, count 2, and zero slots are filtered later.
  const int32_t ok = ReadSuspectedVariable(f, n, 0, &record, kVariableDesignation);
  std::fclose(f);
  if (!ok) return 0;
  stars[0] = record.star1;
  stars[1] = record.star2;
  return 2;
}

int32_t TychoStar(const char* text) {
  CatalogTriple tyc;
  if (!ParseCatalogTriple(text, &tyc)) return 0;
  FILE* f = OpenTychoIndex();
  if (!f) return 0;
  const int32_t star = FindTychoStar(f, tyc.region, tyc.number, tyc.component);
  std::fclose(f);
  return star;
}

// A star only in the Guide Star Catalog is named by its region and number with bit 31 set.
int32_t GscStar(const char* text) {
  CatalogTriple gsc;
  // Region and number must each lie in 1 to 0x3FFF, the 14 bits each takes below.
  if (!ParseCatalogTriple(text, &gsc) || gsc.region < 1 || gsc.region > 0x3FFF || gsc.number < 1 || gsc.number > 0x3FFF)
    return 0;
  GscReader* reader = OpenGscReader();
  if (!reader) return 0;
  int32_t reference = 0;
  const int32_t kind = ReadGscStar(reader, gsc.region, gsc.number, &reference, nullptr, nullptr, nullptr, nullptr);
  CloseGscReader(reader);
  // A slot referring to a master record gives that record; anything but a plain GSC star gives 0.
  if (kind == kGscReference) return reference;
  if (kind != kGscStar) return 0;
  // Region in bits 0 to 13, number from bit 14, bit 31 set: region 5 and number 3 give 0x8000C005,
  // a negative int.
  return static_cast<int32_t>(static_cast<uint32_t>(gsc.region) | static_cast<uint32_t>(gsc.number) << 14 |
                              0x80000000u);
}

}  // namespace

int FindStarsByDesignation(int kind, int32_t number, const char* text, int32_t* designationConstellation,
                           int32_t ids[kMaxLoadCandidates]) {
  // Null arguments give 0 candidates.
  if (!text || !designationConstellation || !ids) return 0;
  // Zeroed so slots a lookup does not fill read as no star.
  int32_t found[kMaxStarMatches] = {};
  int count = 0;
  int32_t n = 0, suffix = 0;
  switch (kind) {
    // Single-result kinds set count 1 even when the lookup found nothing; the zero is dropped by
    // KeepCandidates.
    case kStarKindName:
      found[0] = StarByName(number, text);
      count = 1;
      break;
    case kStarKindBayer: count = BayerStars(text, designationConstellation, found); break;
    case kStarKindFlamsteed: count = FlamsteedStars(text, designationConstellation, found); break;
    case kStarKindVariable: count = VariableStars(text, designationConstellation, found); break;
    case kStarKindBD:
    case kStarKindCD:
    case kStarKindCP: count = DurchmusterungStars(kind, text, found); break;
    case kStarKindCCDM:
      found[0] = CcdmStar(text);
      count = 1;
      break;
    case kStarKindTycho:
      found[0] = TychoStar(text);
      count = 1;
      break;
    case kStarKindGSC:
      found[0] = GscStar(text);
      count = 1;
      break;
    default:
      // The remaining kinds first need a catalogue number from number or text; failure gives 0.
      if (!DesignationNumber(number, text, &n, &suffix)) return 0;
      count = 1;
      switch (kind) {
        case kStarKindHR: found[0] = LookupDirect(OpenHRIndex, FindHRStar, n); break;
        case kStarKindHD: {
          FILE* f = OpenHDIndex();
          if (!f) return 0;
          // An HD number can give more than one star, so its count comes from the lookup.
          count = FindHDStars(f, n, found);
          std::fclose(f);
          break;
        }
        case kStarKindSAO: found[0] = LookupDirect(OpenSAOIndex, FindSAOStar, n); break;
        case kStarKindPPM: found[0] = LookupDirect(OpenPPMIndex, FindPPMStar, n); break;
        case kStarKindHIP: found[0] = LookupDirect(OpenHipIndex, FindHipStar, n); break;
        case kStarKindGC: found[0] = LookupDirect(OpenGCIndex, FindGCStar, n); break;
        case kStarKindStruve: found[0] = StruveStar(n); break;
        case kStarKindADS: found[0] = AdsStar(n); break;
        case kStarKindNSV: count = SuspectedVariableStars(n, found); break;
        default: return 0;
      }
  }
  // The count is clamped to the found array before filtering.
  if (count > kMaxStarMatches) count = kMaxStarMatches;
  return count > 0 ? KeepCandidates(found, count, ids) : 0;
}
