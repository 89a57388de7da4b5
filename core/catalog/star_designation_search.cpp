// The designation search's matchers over the star catalogues: proper names, Bayer letters,
// Flamsteed numbers and variable-star names by constellation, and the numbered catalogues
// listed a page (1000 numbers, a Durchmusterung zone, or a Tycho-2 or GSC region) at a time.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_search.h"
#include "catalog/designations.h"
#include "catalog/dm_designation.h"
#include "catalog/double_stars.h"
#include "catalog/guide_star_catalog.h"
#include "catalog/star_indexes.h"
#include "catalog/variable_stars.h"

namespace {

// Used both as the number of index entries walked and as the total reported.
constexpr int32_t kStarNameEntries = 332;
// One slot per Greek letter and superscript; the Bayer walk visits slots 0 to kBayerSlots - 1.
constexpr int32_t kBayerSlots = kGreekLetterCount * kBayerSuperscripts;
// A Tycho region page may list up to 1600 entries instead of kDesignationMaxEntries.
constexpr int32_t kTychoPageLimit = 1600;
// Totals reported to the list for Tycho-2 and GSC, whatever region is shown.
constexpr int32_t kTychoTotal = 1058332;
constexpr int32_t kGscTotal = 18839509;
// One page per region, so region r is page r - 1; GSC uses the same page count as Tycho-2.
constexpr int32_t kRegionLastPage = kTychoRegions - 1;
// BD suffix letters in the order the walk tries them; index 0 also stands for no letter.
constexpr char kBDSuffixes[] = "ABCDNPS";
// Must equal the length of kBDSuffixes without its terminator; the BD walk steps through exactly
// this many letters.
constexpr int32_t kBDSuffixCount = 7;

// The numbered catalogues walked number by number.
struct NumberedStarCatalog {
  int32_t kind;
  FILE* (*open)();  // the cross index; null: the double-star pair alone
  // The walk stops after this number on the last page.
  int32_t last;     // highest number
  // Reported to the list as its total.
  int32_t total;
  // Highest page index, stored in ctx->lastPage.
  int32_t lastPage;
  const char* prefix;  // list text "<prefix> <number>"; null: the CCDM designation
};

// The PPM supplement (700001 on) gets pages of its own after the main catalogue's, so that
// every PPM number lies on a page: pages 0..378 hold 1..378910, page 379 on 700001 on.
constexpr int32_t kPpmMainPages = (kPpmMainLast + kDesignationPageSize - 1) / kDesignationPageSize;  // 379
// Highest PPM number, in the supplement; PageOfNumber and PageNumbers clip to it.
constexpr int32_t kPpmLast = 789676;
// Last page index: 379 + (789676 - 700001) / 1000 = 379 + 89 = 468 with 1000-number pages.
constexpr int32_t kPpmLastPage = kPpmMainPages + (kPpmLast - kPpmSupplementFirst) / kDesignationPageSize;

// For the entries with literal bounds lastPage equals (last - 1) / 1000, e.g. HR (9110 - 1) / 1000
// = 9 and HD 359020 / 1000 = 359; kinds missing here are handled by StartDM, StartRegion or
// rejected.
const NumberedStarCatalog kNumberedCatalogs[] = {
    {kStarKindHR, OpenHRIndex, 9110, 9110, 9, "HR"},
    {kStarKindHD, OpenHDIndex, 359021, 359021, 359, "HD"},
    {kStarKindSAO, OpenSAOIndex, kSaoLast, kSaoLast, 258, "SAO"},
    {kStarKindPPM, OpenPPMIndex, kPpmLast, kPpmLast, kPpmLastPage, "PPM"},
    {kStarKindHIP, OpenHipIndex, 120416, 120416, 120, "HIP"},
    {kStarKindGC, OpenGCIndex, 33342, 33342, 33, "GC"},
    {kStarKindStruve, OpenStruveIndex, kStruveLast, kStruveLast, 5, "Struve"},
    {kStarKindADS, OpenAdsIndex, kAdsLast, kAdsLast, 17, "ADS"},
    {kStarKindCCDM, nullptr, kDoubleStarSystemCount, kDoubleStarSystemCount, 37, nullptr},
    {kStarKindNSV, OpenSuspectedVariableCatalog, kSuspectedVariableCount, kSuspectedVariableCount, 14, "NSV"},
};

// Linear search; null for any kind not in the table.
const NumberedStarCatalog* FindNumberedCatalog(int32_t kind) {
  for (const NumberedStarCatalog& c : kNumberedCatalogs)
    if (c.kind == kind) return &c;
  return nullptr;
}

// The page holding number n, -1 for a number the catalogue does not have.
int32_t PageOfNumber(const NumberedStarCatalog* c, int32_t n) {
  // PPM numbers between the main catalogue and the supplement belong to no page: 700001 and 701000
  // give page 379, 701001 gives 380, a number in the gap gives -1.
  if (c->kind == kStarKindPPM) {
    if (n >= 1 && n <= kPpmMainLast) return (n - 1) / kDesignationPageSize;
    if (n >= kPpmSupplementFirst && n <= kPpmLast)
      return kPpmMainPages + (n - kPpmSupplementFirst) / kDesignationPageSize;
    return -1;
  }
  // Other catalogues use plain 1000-number pages: 1 and 1000 give page 0, 1001 gives page 1.
  return n >= 1 && n <= c->last ? (n - 1) / kDesignationPageSize : -1;
}

// First and last number of a page.
void PageNumbers(const NumberedStarCatalog* c, int32_t page, int32_t* first, int32_t* last) {
  // Supplement pages count from kPpmSupplementFirst: page 380 covers 701001 to 702000, and page
  // 468 is cut at kPpmLast.
  if (c->kind == kStarKindPPM && page >= kPpmMainPages) {
    *first = kPpmSupplementFirst + (page - kPpmMainPages) * kDesignationPageSize;
    *last = *first + kDesignationPageSize - 1;
    if (*last > kPpmLast) *last = kPpmLast;
    return;
  }
  // Main PPM pages end at kPpmMainLast, so page 378 stops there instead of running into the gap.
  const int32_t end = c->kind == kStarKindPPM ? kPpmMainLast : c->last;
  *first = page * kDesignationPageSize + 1;
  *last = *first + kDesignationPageSize - 1;
  if (*last > end) *last = end;
}

// "CCDM 00014+3937", "00014+3937" or "00014 -3937": the parts after the first blank that is
// not followed by a letter. The number of values read, 0 for a designation outside the
// catalogue's ranges.
int32_t ReadCcdmText(const char* text, CcdmDesignation* out) {
  const char* p = text;
  // Blanks followed by a letter are passed over; for "CCDM 00014+3937" p becomes "00014+3937".
  for (const char* blank = std::strchr(text, ' '); blank; blank = std::strchr(blank + 1, ' '))
    if (!std::isalpha((unsigned char)blank[1])) {
      p = blank + 1;
      break;
    }
  int ra = 0, dec = 0;
  // That text reads ra 14 and dec +3937 (3937), two values; %9d caps each field at nine
  // characters.
  int read = std::sscanf(p, "%9d%9d", &ra, &dec);
  if (read < 1) return 0;
  // A lone RA part gets declination 1, the lowest value the range check below accepts.
  if (read == 1) dec = 1;
  out->raPart = ra;
  out->sign = dec < 0 ? '-' : '+';
  out->decPart = dec < 0 ? -dec : dec;
  // Out of range gives 0 even though out was already written.
  if (ra < 0 || ra > 23598 || out->decPart < 1 || out->decPart > 8915) return 0;
  return read;
}

// Does number n of the catalogue exist? The CCDM kind also gives the system's designation.
bool NumberExists(DesignationSearch* ctx, int32_t kind, int32_t n, CcdmDesignation* ccdm) {
  switch (kind) {
    // Each kind searches its own cross index, opened in ctx->primary by StartNumbered.
    case kStarKindHR: return FindHRStar(ctx->primary, n) != 0;
    case kStarKindSAO: return FindSAOStar(ctx->primary, n) != 0;
    case kStarKindPPM: return FindPPMStar(ctx->primary, n) != 0;
    case kStarKindHIP: return FindHipStar(ctx->primary, n) != 0;
    case kStarKindGC: return FindGCStar(ctx->primary, n) != 0;
    case kStarKindHD: {
      int32_t stars[2] = {0, 0};
      FindHDStars(ctx->primary, n, stars);
      // An HD number may name up to two stars; it exists if either is set.
      return stars[0] != 0 || stars[1] != 0;
    }
    case kStarKindStruve: {
      int32_t system = FindStruveSystem(ctx->primary, n);
      // The Struve index gives a 0-based system and double-star records are 1-based, hence + 1; a
      // read with no outputs only checks that the record can be read.
      return system >= 0 && ReadDoubleStar(ctx->doubleStars, system + 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, 0) >= 0;
    }
    case kStarKindADS: {
      int32_t systems[2] = {0, 0};
      if (FindAdsSystems(ctx->primary, n, systems) < 1) return false;
      // An ADS number may give two systems; the first nonzero one is checked.
      int32_t first = systems[0] ? systems[0] : systems[1];
      return ReadDoubleStar(ctx->doubleStars, first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, 0) >= 0;
    }
    case kStarKindCCDM:
      return ReadDoubleStar(ctx->doubleStars, n, nullptr, nullptr, nullptr, nullptr, nullptr, ccdm, nullptr, nullptr,
                            nullptr, nullptr, kDoubleStarIdentity) >= 0;
    case kStarKindNSV: {
      SuspectedVariableRecord r = {};
      // An NSV record counts only when its first star is set.
      return ReadSuspectedVariable(ctx->primary, n, 0, &r, kVariableDesignation) && r.star1 != 0;
    }
    default: return false;
  }
}

// The typed number of a numbered kind: 1 with *number read (CCDM: the system found, or the
// page where the search ended with no number); 0 when nothing can be listed.
int32_t ReadTypedNumber(int32_t kind, const char* text, int32_t* number, int32_t* pageOnly) {
  *pageOnly = -1;
  // Every kind but CCDM reads a plain number.
  if (kind != kStarKindCCDM) return ReadDesignationNumber(text, number);
  CcdmDesignation target = {0, 0, '+'};
  if (!ReadCcdmText(text, &target)) return 0;
  CcdmDesignation found = {-1, -1, 0};
  int32_t index = -1;
  FindDoubleStarByCcdm(&target, &index, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr, nullptr, nullptr,
                       nullptr, 0);
  // A found index outside 1 to kDoubleStarSystemCount lists nothing.
  if (index < 1 || index > kDoubleStarSystemCount) return 0;
  // An exact match selects that system; otherwise the page where the search stopped is shown with
  // nothing selected, e.g. index 2501 gives page 2.
  if (CompareCcdmDesignations(&target, &found) == 0) {
    *number = index;
  } else {
    *number = 0;
    *pageOnly = (index - 1) / kDesignationPageSize;
  }
  return 1;
}

int32_t StartNumbered(DesignationSearch* ctx, const NumberedStarCatalog* c, char* text, int32_t* page, int32_t* total,
                      int32_t* select) {
  int32_t number = 0;
  // With wildcard text the caller's *page is kept and nothing is selected.
  if (!IsWildcardText(text)) {
    int32_t pageOnly = -1;
    if (!ReadTypedNumber(c->kind, text, &number, &pageOnly)) return 0;
    // The page from an inexact CCDM search takes precedence over PageOfNumber.
    int32_t at = pageOnly >= 0 ? pageOnly : PageOfNumber(c, number);
    if (at >= 0) {
      *page = at;
      // A typedNumber of 0 matches no listed entry, since numbers start at 1; NextNumbered moves
      // the selection to the typed number when it lists it.
      ctx->typedNumber = pageOnly >= 0 ? 0 : number;
      *select = pageOnly >= 0 ? -1 : 0;
    } else {
      // A number the catalogue does not have (the PPM gap, say): its first page, nothing chosen.
      *page = 0;
      *select = -1;
    }
  } else {
    *select = -1;
  }
  *total = c->total;
  ctx->lastPage = c->lastPage;
  ctx->limit = kDesignationPageSize;
  // current and last bound this page's walk in NextNumbered.
  PageNumbers(c, *page, &ctx->current, &ctx->last);
  const bool pair = c->kind == kStarKindStruve || c->kind == kStarKindADS || c->kind == kStarKindCCDM;
  if (pair) {
    ctx->doubleStars = OpenDoubleStarCatalog();
    // Struve, ADS and CCDM need the double-star catalogue; failing to open it gives 0 for CCDM and
    // -1 for the others, both passed to EndDesignationSearch.
    if (!ctx->doubleStars) return c->kind == kStarKindCCDM ? 0 : -1;
  }
  // CCDM has no cross index (open is null) and walks the double-star catalogue alone.
  if (c->open) {
    ctx->primary = c->open();
    if (!ctx->primary) return 0;
  }
  ctx->started = 1;
  return 1;
}

int32_t NextNumbered(DesignationSearch* ctx, const NumberedStarCatalog* c, int32_t* select, int32_t* id,
                     char* listText) {
  // Each call gives at most one entry; current already points past it, so the next call resumes
  // there until the page ends or the limit is reached.
  while (ctx->listed < ctx->limit && ctx->current <= ctx->last) {
    const int32_t n = ctx->current++;
    CcdmDesignation ccdm = {0, 0, '+'};
    if (!NumberExists(ctx, c->kind, n, &ccdm)) continue;
    char entry[kDesignationListTextSize];
    if (c->prefix)
      std::snprintf(entry, sizeof entry, "%s %ld", c->prefix, (long)n);
    else
      FormatCCDMDesignation(entry, &ccdm);
    // The typed number is selected at its position in the list.
    if (n == ctx->typedNumber) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, n);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- Durchmusterung zones ------------------------------------------------------------------

// First zone code of each DM catalogue's pages: BD +89 (code 0), CD -22 (112), CP -18 (108).
int32_t FirstZoneCode(int32_t kind) { return kind == kStarKindBD ? 0 : kind == kStarKindCD ? 112 : 108; }
// Last page index per catalogue: CD pages run from zone code 112 to 112 + 67 = 179.
int32_t DMLastPage(int32_t kind) { return kind == kStarKindBD ? 113 : kind == kStarKindCD ? 67 : 71; }
int32_t DMTotal(int32_t kind) { return kind == kStarKindBD ? 256607 : kind == kStarKindCD ? 141401 : 154682; }

int32_t StartDM(DesignationSearch* ctx, int32_t kind, char* text, int32_t* page, int32_t* total, int32_t* select) {
  *select = -1;
  ctx->typedNumber = 0;
  ctx->wantedSuffix = 0;
  int32_t code = -1;
  if (!IsWildcardText(text)) {
    char buffer[kDesignationTypedSize + 1];
    const char* p = text;
    // A leading B or C skips three characters, the catalogue letters and one more, so "BD +12 345"
    // becomes "+12 345"; shorter text is skipped whole.
    if ((*p == 'B' || *p == 'b' || *p == 'C' || *p == 'c')) p += std::strlen(p) >= 3 ? 3 : std::strlen(p);
    // A missing sign defaults to '+'.
    if (*p == '+' || *p == '-')
      std::snprintf(buffer, sizeof buffer, "%s", p);
    else
      std::snprintf(buffer, sizeof buffer, "+%s", p);
    char sign = 0, suffix = 0;
    int zone = 0;
    long number = 0;
    // "+12 345a" reads sign '+', zone 12, number 345 and suffix 'a'.
    int read = std::sscanf(buffer, "%c%9d %9ld%c", &sign, &zone, &number, &suffix);
    if (read < 3) {
      // A zone alone is accepted and number 1 becomes the typed number.
      if (std::sscanf(buffer, "%c%9d", &sign, &zone) < 2) return 0;
      number = 1;
    } else if (read == 4) {
      // The suffix is upper-cased and its index kept; strchr finds the terminator for '\0', which
      // *at excludes; a typed 'A' gives index 0, the same as no letter.
      const char* at = std::strchr(kBDSuffixes, std::toupper((unsigned char)suffix));
      if (at && *at) ctx->wantedSuffix = (int32_t)(at - kBDSuffixes);
    }
    if (zone < 0) return 0;
    ctx->typedNumber = (int32_t)number;
    code = DMZoneCode(sign, zone);
    // The page is the zone code less the catalogue's first code; codes outside 0 to DMLastPage are
    // refused.
    if (code - FirstZoneCode(kind) < 0 || code - FirstZoneCode(kind) > DMLastPage(kind)) return 0;
    *page = code - FirstZoneCode(kind);
  } else {
    // With wildcard text the caller's page must lie in range.
    if (*page < 0 || *page > DMLastPage(kind)) return 0;
    code = *page + FirstZoneCode(kind);
  }
  uint32_t zone = 0;
  // Sign and zone are taken back from the code rather than from the typed text.
  DMZoneFromCode(code, &ctx->sign, &zone);
  ctx->zone = (int32_t)zone;
  uint32_t counts[3] = {0, 0, 0};
  // Star counts for the zone come for all three catalogues and are indexed by kind - kStarKindBD,
  // so BD, CD and CP kinds are taken as consecutive in that order; a failed read gives -1.
  if (!ReadDMZoneCounts(ctx->sign, ctx->zone, &counts[0], &counts[1], &counts[2])) return -1;
  ctx->last = (int32_t)counts[kind - kStarKindBD];
  *total = DMTotal(kind);
  ctx->lastPage = DMLastPage(kind);
  // DM pages hold kDesignationMaxEntries, overriding the page-size limit set by
  // FindNextStarNumber.
  ctx->limit = kDesignationMaxEntries;
  ctx->current = 1;
  // step is the index into kBDSuffixes for the BD walk.
  ctx->step = 0;
  ctx->primary = kind == kStarKindBD ? OpenBDIndex() : kind == kStarKindCD ? OpenCDIndex() : OpenCPIndex();
  if (!ctx->primary) return 0;
  ctx->started = 1;
  return 1;
}

int32_t NextDM(DesignationSearch* ctx, int32_t kind, int32_t* select, int32_t* id, char* listText) {
  while (ctx->listed < ctx->limit && ctx->current <= ctx->last) {
    const int32_t n = ctx->current;
    // The suffix index is taken before step advances, so the entry names the letter just tried.
    const int32_t suffixIndex = ctx->step;
    int32_t found;
    if (kind == kStarKindBD) {
      int32_t stars[4];  // every slot an entry holds
      found = FindBDStars(ctx->primary, ctx->zone, ctx->sign, n, kBDSuffixes[suffixIndex], stars);
      // A match or "other letters here" goes on to the next letter; -1 ends the number.
      if (found >= 0 && ++ctx->step < kBDSuffixCount) {
        // stay at this number
      } else {
        // After the last letter or a -1, step resets and the walk moves on: number 5 is tried with
        // A, B, C, D, N, P, S before 6.
        ctx->step = 0;
        ++ctx->current;
      }
    } else {
      int32_t stars[4];
      found = kind == kStarKindCD ? FindCDStars(ctx->primary, ctx->zone, ctx->sign, n, ' ', stars)
                                  : FindCPStars(ctx->primary, ctx->zone, ctx->sign, n, ' ', stars);
      // Only 0xFFFFFF ends the slots; a first slot of 0 is a number without a star.
      if (found > 0 && stars[0] == 0) found = 0;
      // CD and CP are tried once per number, with a blank suffix.
      ++ctx->current;
    }
    if (found <= 0) continue;
    // Suffix index 0 is written as a blank.
    DMDesignation dm = {(uint32_t)ctx->zone, ctx->sign, n, suffixIndex ? kBDSuffixes[suffixIndex] : ' '};
    char entry[kDesignationListTextSize];
    FormatDMDesignation(entry, kind - kStarKindBD + 1, dm);
    // Selection needs both the typed number and the typed suffix index.
    if (n == ctx->typedNumber && suffixIndex == ctx->wantedSuffix) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, 0);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- Tycho-2 and GSC regions ---------------------------------------------------------------

// The typed triple; 1-1 1 (what a bare "1" reads as) counts as nothing typed.
bool ReadTypedTriple(const char* text, CatalogTriple* triple, bool* typed) {
  *typed = false;
  // Wildcard text is valid, with nothing typed.
  if (IsWildcardText(text)) return true;
  if (!ParseCatalogTriple(text, triple)) return false;
  *typed = !(triple->region == 1 && triple->number == 1 && triple->component == 1);
  return true;
}

int32_t StartRegion(DesignationSearch* ctx, int32_t kind, char* text, int32_t* page, int32_t* total, int32_t* select) {
  bool typed = false;
  if (!ReadTypedTriple(text, &ctx->triple, &typed)) return 0;
  if (kind == kStarKindGSC) {
    // The GSC reader serves both the typed check and the walk.
    ctx->gsc = OpenGscReader();
    if (!ctx->gsc) return 0;
  }
  if (typed) {
    if (kind == kStarKindTycho) {
      FILE* index = OpenTychoIndex();
      // A typed Tycho triple must be in the index, which is closed straight after.
      int32_t star = index ? FindTychoStar(index, ctx->triple.region, ctx->triple.number, ctx->triple.component) : 0;
      if (index) std::fclose(index);
      if (!star) return 0;
    } else {
      int32_t reference = 0;
      // Only kGscFailed refuses a typed GSC number; an empty slot is accepted.
      if (ReadGscStar(ctx->gsc, ctx->triple.region, ctx->triple.number, &reference, nullptr, nullptr, nullptr,
                      nullptr) == kGscFailed)
        return 0;
    }
    *page = ctx->triple.region - 1;
    *select = 0;
  } else {
    // The cleared triple has region 0, which NextRegion never matches.
    ctx->triple = CatalogTriple{0, 0, 0};
    *select = -1;
  }
  // Page 0 is region 1; out-of-range regions are refused.
  ctx->region = *page + 1;
  if (ctx->region < 1 || ctx->region > kTychoRegions) return 0;
  *total = kind == kStarKindTycho ? kTychoTotal : kGscTotal;
  ctx->lastPage = kRegionLastPage;
  ctx->limit = kind == kStarKindTycho ? kTychoPageLimit : kDesignationMaxEntries;
  // current counts stars given out: the ordinal in the region for Tycho, the number for GSC.
  ctx->current = 0;
  if (kind == kStarKindTycho) {
    ctx->tycho = OpenTychoRegion(ctx->region);
    if (!ctx->tycho) return 0;
  }
  ctx->started = 1;
  return 1;
}

int32_t NextRegion(DesignationSearch* ctx, int32_t kind, int32_t* select, int32_t* id, char* listText) {
  char entry[kDesignationListTextSize];
  while (ctx->listed < ctx->limit) {
    int32_t number = 0, component = 1;
    if (kind == kStarKindTycho) {
      // Tycho stars come in file order, and their ordinal becomes the entry id.
      if (!NextTychoRegionStar(ctx->tycho, &number, &component)) break;
      ++ctx->current;
      FormatTychoDesignation(entry, ctx->region, number, component);
    } else {
      // GSC numbers are tried from 1 upward; kGscFailed ends the region and empty slots are
      // skipped.
      number = ++ctx->current;
      int32_t reference = 0;
      int32_t result = ReadGscStar(ctx->gsc, ctx->region, number, &reference, nullptr, nullptr, nullptr, nullptr);
      if (result == kGscFailed) break;
      if (result == kGscEmptySlot) continue;
      FormatGSCDesignation(entry, ctx->region, number);
    }
    // GSC ignores the component when matching the typed triple.
    if (ctx->triple.region == ctx->region && ctx->triple.number == number &&
        (kind == kStarKindGSC || ctx->triple.component == component))
      *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, kind == kStarKindTycho ? ctx->current : number);
  }
  return EndDesignationSearch(ctx, 0);
}

// Entry i of the alphabetical star-name index; its id is its 1-based record number.
bool ReadStarNameRecord(FILE* f, int32_t i, char* out, int32_t* id) {
  // The name is copied even when the entry read fails; an id of 0 marks the failure.
  char name[kStarNameIndexNameSize] = {};
  int32_t star = 0;
  *id = ReadStarNameIndexEntry(f, i, name, &star);
  CopyStringBounded(out, name, kDesignationListTextSize);
  return *id != 0;
}

}  // namespace

KV_DESIGNATION_MATCHER(FindNextStarName) {
  // The name-index size is passed both as the number of entries to walk and as the total reported.
  return NextDesignationRecord(ctx, OpenStarNameIndex, ReadStarNameRecord, kStarNameEntries, kStarNameEntries, text,
                               total, select, id, listText);
}

KV_DESIGNATION_MATCHER(FindNextFlamsteed) {
  const int32_t c = DesignationConstellationIndex(constellation);
  // An unknown constellation ends the search with 0.
  if (c < 0) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    ctx->primary = OpenFlamsteedIndex();
    if (!ctx->primary) return -1;
    int wanted = 1;
    // Text that is neither wildcard nor a number ends with -1; wildcard leaves 1 as the typed
    // number.
    if (!IsWildcardText(text) && std::sscanf(text, "%9d", &wanted) != 1) return EndDesignationSearch(ctx, -1);
    ctx->typedNumber = wanted;
    *select = -1;
    *total = 0;
    ctx->limit = kDesignationMaxEntries;
    ctx->current = 1;
    ctx->started = 1;
  }
  // Numbers 1 to kFlamsteedNumbers are tried; total grows with each star found.
  while (ctx->listed < ctx->limit && ctx->current <= kFlamsteedNumbers) {
    const int32_t n = ctx->current++;
    int32_t stars[2] = {0, 0};
    if (FindFlamsteedStars(ctx->primary, n, c, stars) <= 0) continue;
    char entry[kDesignationTextSize];
    // The number fills the low bits and the constellation starts at bit 8: n = 61 with c = 3 gives
    // 61 + 768 = 829.
    FormatFlamsteedDesignation(entry, (uint32_t)n | (uint32_t)c << 8);
    ++*total;
    if (n == ctx->typedNumber) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, n);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextBayer) {
  const int32_t c = DesignationConstellationIndex(constellation);
  if (c < 0) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    ctx->primary = OpenBayerIndex();
    if (!ctx->primary) return -1;
    *select = 0;
    *total = 0;
    ctx->limit = kDesignationMaxEntries;
    ctx->current = 0;  // slot (letter - 1) x 9 + superscript
    ctx->started = 1;
  }
  while (ctx->listed < ctx->limit && ctx->current < kBayerSlots) {
    const int32_t slot = ctx->current++;
    // Slot 20 with 9 superscripts gives letter 20 / 9 + 1 = 3 and superscript 20 % 9 = 2.
    const int32_t letter = slot / kBayerSuperscripts + 1;
    const int32_t superscript = slot % kBayerSuperscripts;
    int32_t stars[2] = {0, 0};
    // The index takes the letter 0-based.
    if (FindBayerStars(ctx->primary, letter - 1, superscript, c, stars) <= 0) continue;
    char entry[kDesignationTextSize];
    // Packed with the constellation at bit 8, the letter at bit 15 and the superscript at bit 20.
    FormatBayerDesignation(entry, (uint32_t)c << 8 | (uint32_t)letter << 15 | (uint32_t)superscript << 20);
    ++*total;
    // Only entries beginning with the typed text are listed, but total counts every Bayer star of
    // the constellation.
    if (MatchPrefixNoCase(text, entry)) return ListDesignationEntry(ctx, listText, entry, id, slot);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextVariable) {
  const int32_t c = DesignationConstellationIndex(constellation);
  if (c < 0) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    ctx->variableNames = OpenVariableNameIndex();
    // The index is selected by the 1-based constellation; a failed open or selection ends with -1.
    if (!ctx->variableNames || !SelectVariableNameConstellation(ctx->variableNames, c + 1))
      return EndDesignationSearch(ctx, -1);
    *select = 0;
    *total = 0;
    ctx->limit = kDesignationMaxEntries;
    ctx->started = 1;
  }
  char name[kVariableNameSize];
  int32_t record = 0;
  // Every name read adds to total; only names beginning with the typed text are listed.
  while (ctx->listed < ctx->limit && NextVariableName(ctx->variableNames, -1, &record, name)) {
    ++*total;
    if (MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, name, id, record);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextStarNumber) {
  const bool dm = kind == kStarKindBD || kind == kStarKindCD || kind == kStarKindCP;
  const bool region = kind == kStarKindTycho || kind == kStarKindGSC;
  // DM and region kinds bypass the table; other kinds must be in it or the search ends.
  const NumberedStarCatalog* catalog = dm || region ? nullptr : FindNumberedCatalog(kind);
  if (!dm && !region && !catalog) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    *select = 0;
    *total = 0;
    ctx->listed = 0;
    ctx->limit = kDesignationPageSize;
    // Each starter may widen the limit set just above and sets current and last for its walk.
    int32_t started = dm       ? StartDM(ctx, kind, text, page, total, select)
                      : region ? StartRegion(ctx, kind, text, page, total, select)
                               : StartNumbered(ctx, catalog, text, page, total, select);
    // A starter's 0 or -1 goes straight to EndDesignationSearch.
    if (started != 1) return EndDesignationSearch(ctx, started);
  }
  if (dm) return NextDM(ctx, kind, select, id, listText);
  if (region) return NextRegion(ctx, kind, select, id, listText);
  return NextNumbered(ctx, catalog, select, id, listText);
}
