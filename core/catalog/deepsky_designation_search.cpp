// The designation search's matchers over the deep-sky catalogues: the name lists, the
// catalogues walked number by number (plain and group-numbered), the Messier, NGC and IC lists
// of one class, the galaxy catalogues with their pages, and the designations made of a
// position (PN G, PK, dark clouds, Hewitt-Burbidge quasars) with the OCL numbers.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/resource_strings.h"
#include "astro/string_helpers.h"
#include "catalog/clusters.h"
#include "catalog/deepsky_index.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_search.h"
#include "catalog/designations.h"
#include "catalog/galaxies.h"
#include "catalog/nebulae.h"
#include "catalog/object_designation.h"
#include "catalog/object_record.h"
#include "catalog/pick_lists.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"

namespace {

// The cap on the entries that one name list walk may list.
constexpr int32_t kNameListLimit = kDesignationMaxEntries;
// The open-cluster kind k (6..53) is listed with its kind-list text, string entry 8346 + k.
constexpr int32_t kOpenClusterKindTextBase = 8346;

// The text after its first blank when it does not begin with a digit (or, where signed
// numbers are read, a sign).
const char* AfterPrefix(const char* text, bool signedNumbers = false) {
  // Example: "Sh 2-155" gives "2-155", "155" is returned whole, and "-12 3" stays whole when
  // signedNumbers is set.
  const unsigned char c = (unsigned char)text[0];
  if (std::isdigit(c) || (signedNumbers && (c == '-' || c == '+'))) return text;
  const char* blank = std::strchr(text, ' ');
  // Text without a blank is returned whole.
  return blank ? blank + 1 : text;
}

// ---- 1. Name lists ---------------------------------------------------------------------------

bool ReadQuasarName(FILE* f, int32_t i, char* out, int32_t* id) {
  // The reader's result becomes the id, and only a positive result counts as a name.
  char name[kQuasarDesignationSize] = {};
  int r = ReadQuasarDesignation(f, i, name);
  CopyStringBounded(out, name, kDesignationListTextSize);
  *id = r;
  return r > 0;
}
bool ReadPNName(FILE* f, int32_t i, char* out, int32_t* id) {
  char name[kPNDesignationSize] = {};
  // An index past the record count reads nothing and gives -1; the PN and other-nebula lists
  // accept any id of 0 or more.
  int r = i < kPNDesignationRecords ? ReadPNDesignation(f, i, name) : -1;
  CopyStringBounded(out, name, kDesignationListTextSize);
  *id = r;
  return r >= 0;
}
bool ReadOtherNebulaName(FILE* f, int32_t i, char* out, int32_t* id) {
  char name[kOtherNebulaDesignationSize] = {};
  int r = i < kOtherNebulaRecords ? ReadOtherNebulaDesignation(f, i, name) : -1;
  CopyStringBounded(out, name, kDesignationListTextSize);
  *id = r;
  return r >= 0;
}
bool ReadGlobularName(FILE* f, int32_t i, char* out, int32_t* id) {
  char name[kGlobularDesignationSize + 1] = {};
  // Here an index past the count gives 0, which is rejected along with any other result that is
  // not positive.
  int r = i < kGlobularDesignationRecords ? ReadGlobularDesignation(f, i, name) : 0;
  CopyStringBounded(out, name, kDesignationListTextSize);
  *id = r;
  return r > 0;
}
bool ReadGlobuleName(FILE* f, int32_t i, char* out, int32_t* id) {
  char name[kGlobuleDesignationSize] = {};
  int r = ReadGlobuleDesignation(f, i, name);
  CopyStringBounded(out, name, kDesignationListTextSize);
  *id = r;
  return r > 0;
}

// Each name-list matcher hands its opener and reader to NextDesignationRecord with the same limit.
KV_DESIGNATION_MATCHER(FindNextQuasarName) {
  return NextDesignationRecord(ctx, OpenQuasarDesignations, ReadQuasarName, -1, kNameListLimit, text, total, select, id,
                               listText);
}
KV_DESIGNATION_MATCHER(FindNextPNDiscovery) {
  return NextDesignationRecord(ctx, OpenPNDesignations, ReadPNName, -1, kNameListLimit, text, total, select, id,
                               listText);
}
KV_DESIGNATION_MATCHER(FindNextOtherNebula) {
  return NextDesignationRecord(ctx, OpenOtherNebulaDesignations, ReadOtherNebulaName, -1, kNameListLimit, text, total,
                               select, id, listText);
}
KV_DESIGNATION_MATCHER(FindNextGlobularDiscovery) {
  return NextDesignationRecord(ctx, OpenGlobularDesignations, ReadGlobularName, -1, kNameListLimit, text, total, select,
                               id, listText);
}
KV_DESIGNATION_MATCHER(FindNextGlobule) {
  return NextDesignationRecord(ctx, OpenGlobuleDesignations, ReadGlobuleName, -1, kNameListLimit, text, total, select,
                               id, listText);
}

// Common names: only the names whose class belongs to the source are counted and matched.
KV_DESIGNATION_MATCHER(FindNextCommonName) {
  // The first call opens both files; if either is missing the search ends with -1, and total and
  // select are reset only here.
  if (!ctx->started) {
    ctx->primary = OpenCommonNames();
    ctx->secondary = OpenCommonNameIndex();
    if (!ctx->primary || !ctx->secondary) return EndDesignationSearch(ctx, -1);
    *total = 0;
    *select = 0;
    ctx->limit = kCommonNameCount;
    ctx->current = 0;
    ctx->started = 1;
  }
  char name[kCommonNameSize];
  // Each call resumes at ctx->current and returns after one listed entry; a failed read ends the
  // walk.
  while (ctx->listed < ctx->limit && ctx->current < kCommonNameCount) {
    const int32_t i = ctx->current++;
    int32_t deepSkyClass = -1, record = 0;
    if (!ReadCommonName(ctx->primary, i, name) || !ReadCommonNameIndex(ctx->secondary, i, &deepSkyClass, &record))
      break;
    // Names of other classes are skipped and not counted.
    if (deepSkyClass < 0 || DeepSkyClassToSource((unsigned)deepSkyClass) != source) continue;
    ++*total;
    // The total counts every name of the source's class met so far, matching or not; the id is the
    // 1-based index.
    if (MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, name, id, i + 1);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- 2. Catalogues walked number by number -----------------------------------------------------

enum NumberedId { kIdNumber, kIdListPosition, kIdNothing };

// Describes one catalogue walked by FindNextNumberedDeepSky from number 1 upward.
struct NumberedDeepSky {
  uint8_t source, kind;
  FILE* (*open)();            // null: every number exists
  int (*lookup)(FILE*, int);  // an id >= 0 when the number exists
  int32_t last;               // 0: until the lookup reports the end (cluster catalogues)
  const char* format;         // null: the kind's own list text and the number
  int32_t total;              // -1: counted
  int32_t select;             // at the start
  // Picks the id handed to each listed entry: its number, its list position, or 0.
  NumberedId idKind;
  int32_t unreadable;  // result for text that cannot be read
  int32_t missing;     // result for a missing file
};

// Looks up the plain Barnard number, with a blank for the letter.
int LookupBarnardPlain(FILE* f, int n) { return LookupBarnard(f, n, ' '); }

// The open-cluster entry must stay last, because FindNumberedDeepSky reaches it by position for
// every catalogue kind. Entries without an opener list every number up to their last. Abell has a
// preset total, and the others count their entries.
const NumberedDeepSky kNumberedDeepSky[] = {
    {kSourcePlanetaryNebula, kPNKindAbell, OpenAbellPNIndex, LookupAbellPN, 87, "Abell %d", 86, -1, kIdNumber, -1, -1},
    {kSourcePlanetaryNebula, kPNKindARO, OpenAROIndex, LookupARO, 557, "ARO %d", -1, -1, kIdNumber, -1, -1},
    {kSourceBrightNebula, kBrightNebulaKindSharpless, OpenSharplessIndex, LookupSharpless, 312, "Sh 2-%d", -1, -1,
     kIdListPosition, -1, -1},
    {kSourceBrightNebula, kBrightNebulaKindVdB, OpenVdBIndex, LookupVdB, 152, "vdB %d", -1, -1, kIdListPosition, -1,
     -1},
    {kSourceBrightNebula, kBrightNebulaKindGum, OpenGumIndex, LookupGum, 80, "Gum %d", -1, -1, kIdListPosition, -1, -1},
    {kSourceBrightNebula, kBrightNebulaKindRCW, OpenRCWIndex, LookupRCW, 158, "RCW %d", -1, -1, kIdListPosition, -1,
     -1},
    {kSourceBrightNebula, kBrightNebulaKindLBN, OpenLBNIndex, LookupLBN, 1627, "LBN %d", -1, -1, kIdListPosition, -1,
     -1},
    {kSourceDarkNebula, kDarkNebulaKindBarnard, OpenBarnardIndex, LookupBarnardPlain, 369, "B %d", -1, 0,
     kIdListPosition, 0, 0},
    {kSourceDarkNebula, kDarkNebulaKindLDN, OpenLDNIndex, LookupLDN, 1802, "LDN %d", -1, 0, kIdNothing, 0, 0},
    {kSourceGlobularCluster, kGlobularKindPalomar, nullptr, nullptr, 15, "Palomar %d", -1, 0, kIdNumber, -1, -1},
    {kSourceGlobularCluster, kGlobularKindTerzan, nullptr, nullptr, 11, "Terzan %d", -1, 0, kIdNumber, -1, -1},
    {kSourceGalaxyGroup, kGalaxyGroupKindAGC, nullptr, nullptr, 4076, "AGC %d", -1, -1, kIdNumber, 0, 0},
    {kSourceGalaxyGroup, kGalaxyGroupKindHickson, nullptr, nullptr, 100, "Hickson %d", -1, -1, kIdNumber, 0, 0},
    {kSourceOpenCluster, 0, OpenClusterCrossIndex, nullptr, 0, nullptr, -1, 0, kIdNumber, -1, -1},
};

const NumberedDeepSky* FindNumberedDeepSky(uint8_t source, uint8_t kind) {
  // All open-cluster catalogue kinds share the final entry.
  if (source == kSourceOpenCluster && kind >= kOpenClusterKindFirstCatalog && kind <= kOpenClusterKindLastCatalog)
    return &kNumberedDeepSky[sizeof kNumberedDeepSky / sizeof kNumberedDeepSky[0] - 1];
  // Answers the first entry whose source and kind both match.
  for (const NumberedDeepSky& c : kNumberedDeepSky)
    if (c.source == source && c.kind == kind) return &c;
  return nullptr;
}

// Each call lists at most one number and keeps its place in ctx->current between calls.
KV_DESIGNATION_MATCHER(FindNextNumberedDeepSky) {
  const NumberedDeepSky* c = FindNumberedDeepSky(source, kind);
  if (!c) return EndDesignationSearch(ctx, 0);
  const bool clusterCatalog = source == kSourceOpenCluster;
  if (!ctx->started) {
    // With a wildcard, galaxy groups choose number 1; elsewhere 0 chooses nothing, because numbers
    // start at 1, and select keeps the table's value.
    int32_t wanted = source == kSourceGalaxyGroup ? 1 : 0;
    if (!IsWildcardText(text)) {
      int32_t number = 0, suffix = 0, first = 0;
      bool read;
      if (clusterCatalog) {
        // The suffix is read but only the number is used.
        read = ParseNumberAndSuffix(text, &number, &suffix) == 1;
      } else if (kind == kBrightNebulaKindSharpless && source == kSourceBrightNebula) {
        // "Sh 2-155": the number after the dash; a bare number chooses nothing.
        read = std::sscanf(AfterPrefix(text), "%9d-%9d", &first, &number) >= 1;
        // Example: "Sh 2-155" gives first 2 and number 155, while "Sh 155" reads 155 into first
        // and then clears number because there is no dash.
        if (read && std::strchr(text, '-') == nullptr) number = 0;
      } else {
        read = ReadDesignationNumber(text, &number) == 1;
      }
      // Text that cannot be read ends the search with the entry's own result.
      if (!read) return EndDesignationSearch(ctx, c->unreadable);
      wanted = number;
    }
    // An entry with a null opener uses no file and leaves ctx->primary untouched.
    if (c->open) {
      ctx->primary = c->open();
      if (!ctx->primary) return EndDesignationSearch(ctx, c->missing);
    }
    ctx->typedNumber = wanted;
    *total = c->total >= 0 ? c->total : 0;
    *select = c->select;
    // Numbers start at 1.
    ctx->limit = kDesignationMaxEntries;
    ctx->current = 1;
    ctx->started = 1;
  }
  // When last is 0 the walk runs until the cluster lookup reports the end.
  while (ctx->listed < ctx->limit && (c->last == 0 || ctx->current <= c->last)) {
    const int32_t n = ctx->current++;
    char entry[kDesignationListTextSize];
    if (clusterCatalog) {
      // -2 ends the catalogue; other negative results are gaps that are skipped.
      const int found = LookupClusterDesignation(ctx->primary, OpenClusterCatalogOfKind(kind), n);
      if (found == -2) break;  // the end of that catalogue
      if (found < 0) continue;
      // The kind's own list text (at most 63 characters), cut to leave room for the number.
      char prefix[kDesignationListTextSize];
      // The list text is resource string 8346 plus the kind; the %.48s keeps room for the number.
      LoadResStringTo(prefix, kOpenClusterKindTextBase + kind);
      std::snprintf(entry, sizeof entry, "%.48s %d", prefix, (int)n);
    } else {
      // Without a lookup every number exists.
      if (c->lookup && c->lookup(ctx->primary, n) < 0) continue;
      std::snprintf(entry, sizeof entry, c->format, (int)n);
    }
    if (c->total < 0) ++*total;
    // Select takes ctx->listed as it stands before this entry is listed.
    if (n == ctx->typedNumber) *select = ctx->listed;
    // Example: LDN always passes 0, and Sharpless passes the list position.
    const int32_t value = c->idKind == kIdNumber ? n : c->idKind == kIdListPosition ? ctx->listed : 0;
    return ListDesignationEntry(ctx, listText, entry, id, value);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- 3. Group-numbered planetary nebulae -----------------------------------------------------

struct GroupedPN {
  uint8_t kind;
  FILE* (*open)();
  int (*lookup)(FILE*, int, int);
  // The count of groups, numbered from 1.
  int32_t groups;
  // The highest number probed in each group, indexed by group minus 1.
  int32_t highest[4];
  const char* format;
  // A preset total, since the walk does not count.
  int32_t total;
};

// Example: for Henize, group 2 probes numbers 1 to 466.
const GroupedPN kGroupedPN[] = {
    {kPNKindMinkowski, OpenMinkowskiIndex, LookupMinkowski, 3, {92, 56, 55, 0}, "M %d-%d", 187},
    {kPNKindHenize, OpenHenizeIndex, LookupHenize, 3, {7, 466, 1863, 0}, "He %d-%d", 873},
    {kPNKindHaro, OpenHaroIndex, LookupHaro, 4, {67, 48, 75, 1}, "H %d-%d", 104},
    {kPNKindKohoutek, OpenKohoutekIndex, LookupKohoutek, 4, {33, 17, 94, 58}, "K %d-%d", 500},
};

// "M 1-92" or "1-92": 1 with group and number, 0 when the text gives no pair.
bool ReadNumberPair(const char* text, int32_t* first, int32_t* second) {
  // Answers true only when the parser reports a pair.
  return ParseNumberPairAfterBlank(text, first, second) == 1;
}

// Walks group by group and number by number, listing one existing pair per call; the id is the
// list position.
KV_DESIGNATION_MATCHER(FindNextGroupedPN) {
  const GroupedPN* c = nullptr;
  for (const GroupedPN& g : kGroupedPN)
    if (g.kind == kind) c = &g;
  if (!c) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    ctx->wanted[0] = ctx->wanted[1] = 0;
    // A typed pair needs a group from 1 to groups and a number of at least 1, so "He 4-1" ends
    // with -1 because Henize has 3 groups.
    if (!IsWildcardText(text) && (!ReadNumberPair(text, &ctx->wanted[0], &ctx->wanted[1]) || ctx->wanted[0] < 1 ||
                                  ctx->wanted[0] > c->groups || ctx->wanted[1] < 1))
      return EndDesignationSearch(ctx, -1);
    ctx->primary = c->open();
    if (!ctx->primary) return EndDesignationSearch(ctx, -1);
    *total = c->total;
    *select = -1;
    ctx->limit = kDesignationMaxEntries;
    ctx->zone = 1;     // group
    ctx->current = 1;  // number within the group
    ctx->started = 1;
  }
  while (ctx->listed < ctx->limit && ctx->zone <= c->groups) {
    // Past the group's highest number the walk moves on; for example Minkowski 1-92 is followed by
    // 2-1.
    if (ctx->current > c->highest[ctx->zone - 1]) {
      ++ctx->zone;
      ctx->current = 1;
      continue;
    }
    const int32_t group = ctx->zone, n = ctx->current++;
    // Pairs with no entry are skipped.
    if (c->lookup(ctx->primary, group, n) < 0) continue;
    char entry[kDesignationListTextSize];
    std::snprintf(entry, sizeof entry, c->format, (int)group, (int)n);
    // Only an exact pair is chosen; otherwise select stays -1.
    if (group == ctx->wanted[0] && n == ctx->wanted[1]) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, ctx->listed);
  }
  return EndDesignationSearch(ctx, 0);
}

// Fields 11 to 595 are probed, with numbers 1 to 81 in each.
constexpr int32_t kEsoPNFirstField = 11, kEsoPNLastField = 595, kEsoPNNumbers = 81;

KV_DESIGNATION_MATCHER(FindNextESOPN) {
  if (!ctx->started) {
    ctx->wanted[0] = ctx->wanted[1] = 0;
    // Fields 1 to 10 are accepted but never probed, so typing them chooses nothing.
    if (!IsWildcardText(text) && (!ReadNumberPair(text, &ctx->wanted[0], &ctx->wanted[1]) || ctx->wanted[0] < 1 ||
                                  ctx->wanted[0] > kEsoPNLastField || ctx->wanted[1] < 1))
      return EndDesignationSearch(ctx, -1);
    ctx->primary = OpenESOPNIndex();
    if (!ctx->primary) return EndDesignationSearch(ctx, -1);
    *total = 0;
    *select = -1;
    ctx->limit = kDesignationMaxEntries;
    ctx->zone = kEsoPNFirstField;
    ctx->current = 1;
    // Counts every slot probed, missing or not, so field 11 number 3 gives 3 and field 12 number 1
    // gives 82; that count is the entry's id.
    ctx->position = 0;  // slots read
    ctx->step = 0;      // 1 once the typed field has been met
    ctx->started = 1;
  }
  while (ctx->listed < ctx->limit && ctx->zone <= kEsoPNLastField) {
    if (ctx->current > kEsoPNNumbers) {
      ++ctx->zone;
      ctx->current = 1;
      continue;
    }
    const int32_t field = ctx->zone, n = ctx->current++;
    ++ctx->position;
    if (LookupESOPN(ctx->primary, field, n) < 0) continue;
    char entry[kDesignationListTextSize];
    std::snprintf(entry, sizeof entry, "ESO %d-%d", (int)field, (int)n);
    ++*total;
    // Example: for "ESO 40-7" the first entry listed from field 40 is chosen, and the choice moves
    // to 40-7 only if that entry is listed later.
    if (field == ctx->wanted[0]) {
      // The field's first entry until the typed number itself is listed.
      if (!ctx->step || n == ctx->wanted[1]) *select = ctx->listed;
      ctx->step = 1;
    }
    return ListDesignationEntry(ctx, listText, entry, id, ctx->position);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- 4. Messier, NGC and IC of one class -------------------------------------------------------

constexpr int32_t kMessierLast = 110;

KV_DESIGNATION_MATCHER(FindNextMessierNgcIc) {
  // Kinds outside Messier to IC end with -1.
  if (kind < kDeepSkyKindMessier || kind > kDeepSkyKindIC) return EndDesignationSearch(ctx, -1);
  if (!ctx->started) {
    int32_t wanted = 0, suffix = 0;
    if (!IsWildcardText(text)) {
      if (!ReadDesignationNumber(text, &wanted)) return EndDesignationSearch(ctx, -1);
      // NGC and IC read the number again with its letter suffix; Messier keeps the number alone.
      if (kind != kDeepSkyKindMessier) ParseNumberAndSuffix(text, &wanted, &suffix);
    }
    ctx->typedNumber = wanted;
    ctx->wantedSuffix = suffix;
    *select = -1;
    *total = 0;
    ctx->limit = kDesignationMaxEntries;
    // A source outside the class table gives -1, which makes NGC and IC end with -1.
    const int32_t deepSkyClass = source < sizeof DeepSkyClassOfSource ? DeepSkyClassOfSource[source] : -1;
    if (kind == kDeepSkyKindMessier) {
      ctx->primary = OpenMessierIndex();
      if (!ctx->primary) return EndDesignationSearch(ctx, -1);
      // The Messier walk is capped at kMessierLast entries instead of kDesignationMaxEntries.
      ctx->limit = kMessierLast;
      ctx->current = 1;
    } else if (kind == kDeepSkyKindNGC) {
      if (deepSkyClass < 0 || !(ctx->ngcScan = CreateNGCScan(1, deepSkyClass))) return EndDesignationSearch(ctx, -1);
    } else {
      if (deepSkyClass < 0 || !(ctx->icScan = CreateICScan(1, deepSkyClass))) return EndDesignationSearch(ctx, -1);
    }
    ctx->started = 1;
  }
  char entry[kDesignationListTextSize];
  if (kind == kDeepSkyKindMessier) {
    while (ctx->listed < ctx->limit && ctx->current <= kMessierLast) {
      const int32_t n = ctx->current++;
      int32_t deepSkyClass = -1, record = 0;
      // Numbers without an entry are skipped.
      if (!ReadMessierEntry(ctx->primary, n, &deepSkyClass, &record)) continue;
      // Messier objects of other classes are skipped and not counted.
      if (DeepSkyClassToSource((unsigned)deepSkyClass) != source) continue;
      FormatMessierDesignation(entry, n);
      ++*total;
      if (n == ctx->typedNumber) *select = ctx->listed;
      return ListDesignationEntry(ctx, listText, entry, id, n);
    }
    return EndDesignationSearch(ctx, 0);
  }
  while (ctx->listed < ctx->limit) {
    int32_t number = 0, suffix = -1;
    const int r = kind == kDeepSkyKindNGC ? NextNGCMatch(ctx->ngcScan, &number, &suffix)
                                          : NextICMatch(ctx->icScan, &number, &suffix);
    // A negative result ends the scan and 0 skips a candidate.
    if (r < 0) break;
    if (r == 0) continue;
    if (kind == kDeepSkyKindNGC)
      FormatNGCDesignation(entry, number, suffix);
    else
      FormatICDesignation(entry, number, suffix);
    ++*total;
    // A choice needs both the number and the suffix to match, so "NGC 5194" does not choose an
    // entry carrying a suffix.
    if (number == ctx->typedNumber && suffix == ctx->wantedSuffix) *select = ctx->listed;
    // NGC and IC entries are listed with id 0.
    return ListDesignationEntry(ctx, listText, entry, id, 0);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- 5. Galaxy catalogues --------------------------------------------------------------------

constexpr int32_t kArpLast = 338;
constexpr int32_t kMarkarianLast = 1517;
// The last PGC number, against kPgcTotal galaxies; a page holds kDesignationPageSize numbers.
constexpr int32_t kPgcLast = 2801114;
constexpr int32_t kPgcTotal = 2801113;
constexpr int32_t kPgcLastPage = 2801;
constexpr int32_t kMcgFirstZone = -7, kMcgLastZone = 15;
// MCG ranges: fields 1 to 60, numbers up to 213 and suffixes 0 to 5 in each zone.
constexpr int32_t kMcgFields = 60, kMcgNumbers = 213, kMcgSuffixes = 6;
constexpr int32_t kUgcLast = 12921, kUgcSuffixes = 3;
constexpr int32_t kEsoFields = 606, kEsoNumbers = 206, kEsoSuffixes = 10;

// The typed galaxy designation: up to three numbers and the suffix of the last one read.
int32_t ReadGalaxyDesignation(const char* text, int32_t numbers[3], int32_t* suffix) {
  const char* p = AfterPrefix(text, true);
  long a = 0, b = 0, c = 0;
  char letter = 0;
  // The count read decides where the letter is taken from; at most three numbers are returned.
  int read = std::sscanf(p, "%9ld %9ld %9ld%c", &a, &b, &c, &letter);
  if (read < 1) return 0;
  // Example: "UGC 12345A" stops after 12345 at the 'A', so it is read again to take the 'A',
  // giving suffix 1.
  if (read == 1) {
    letter = 0;
    std::sscanf(p, "%9ld%c", &a, &letter);
  } else if (read == 2) {
    // Two numbers (an ESO designation): the letter after the second.
    letter = 0;
    // Example: "123 45B" reads two numbers and then takes 'B' as suffix 2.
    std::sscanf(p, "%9ld %9ld%c", &a, &b, &letter);
  } else if (read == 3) {
    // Three numbers with nothing after them have no letter.
    letter = 0;
  }
  numbers[0] = (int32_t)a;
  numbers[1] = (int32_t)b;
  numbers[2] = (int32_t)c;
  // Letters A to Z become 1 to 26 and anything else becomes 0.
  const int up = std::toupper((unsigned char)letter);
  *suffix = up >= 'A' && up <= 'Z' ? up - 64 : 0;
  return read > 3 ? 3 : read;
}

// Prepares ctx for one galaxy kind and answers 1, or 0 for unreadable text, an unknown kind, a
// page out of range or an index that did not open. Untyped text keeps the page the caller passed.
int32_t StartGalaxyNumber(DesignationSearch* ctx, uint8_t kind, char* text, int32_t* page, int32_t* total,
                          int32_t* select) {
  int32_t typed = 0;
  ctx->wanted[0] = ctx->wanted[1] = ctx->wanted[2] = 0;
  ctx->wantedSuffix = 0;
  if (!IsWildcardText(text)) {
    typed = ReadGalaxyDesignation(text, ctx->wanted, &ctx->wantedSuffix);
    if (!typed) return 0;
    // Only the first number keeps its sign, since an MCG zone can be negative.
    ctx->wanted[1] = std::abs(ctx->wanted[1]);
    ctx->wanted[2] = std::abs(ctx->wanted[2]);
  }
  *select = -1;
  ctx->lastPage = 0;
  ctx->current = 1;
  ctx->step = 0;
  switch (kind) {
    // Arp uses no file, and its limit equals its last number.
    case kGalaxyKindArp: *total = ctx->limit = kArpLast; break;
    case kGalaxyKindMarkarian:
      *total = ctx->limit = kMarkarianLast;
      ctx->primary = OpenMarkarianIndex();
      break;
    case kGalaxyKindPGC:
      *total = kPgcTotal;
      ctx->limit = kDesignationPageSize;
      ctx->lastPage = kPgcLastPage;
      // Example: typed 123456 opens page 123; a number out of range opens page 0.
      if (typed) *page = ctx->wanted[0] >= 1 && ctx->wanted[0] <= kPgcLast ? (ctx->wanted[0] - 1) / 1000 : 0;
      // A page p starts at p * kDesignationPageSize + 1.
      ctx->current = *page * kDesignationPageSize + 1;
      ctx->primary = OpenPGCIndex();
      break;
    case kGalaxyKindMCG:
      *total = 30627;
      ctx->limit = 2100;
      ctx->lastPage = kMcgLastZone - kMcgFirstZone;
      // A typed zone opens its page (zone +00 included).
      if (typed && ctx->wanted[0] >= kMcgFirstZone && ctx->wanted[0] <= kMcgLastZone)
        *page = ctx->wanted[0] - kMcgFirstZone;
      if (*page < 0 || *page > ctx->lastPage) return 0;
      // The walk starts in the page's zone at field 1 and number 0, with suffix 0.
      ctx->mcg = McgDesignation{(int16_t)(*page + kMcgFirstZone), 1, 0, 0};
      ctx->primary = OpenMCGIndex();
      break;
    case kGalaxyKindUGC:
      *total = ctx->limit = 13277;
      ctx->primary = OpenUGCIndex();
      break;
    case kGalaxyKindESO:
      *total = 556;
      ctx->limit = 154;
      ctx->lastPage = kEsoFields;
      // A typed "1 1" keeps the page already given; other fields 1 to 607 open page field - 1.
      if (typed && !(ctx->wanted[0] == 1 && ctx->wanted[1] == 1) && ctx->wanted[0] >= 1 &&
          ctx->wanted[0] <= kEsoFields + 1)
        *page = ctx->wanted[0] - 1;
      if (*page < 0 || *page > ctx->lastPage) return 0;
      ctx->eso = EsoDesignation{(uint16_t)(*page + 1), 1, 0};
      ctx->primary = OpenESOIndex();
      break;
    default: return 0;
  }
  // Every kind except Arp needs its index to have opened.
  if (kind != kGalaxyKindArp && !ctx->primary) return 0;
  ctx->started = 1;
  return 1;
}

KV_DESIGNATION_MATCHER(FindNextGalaxyNumber) {
  if (!ctx->started) {
    const int32_t r = StartGalaxyNumber(ctx, kind, text, page, total, select);
    // A start that fails ends the search with 0.
    if (r != 1) return EndDesignationSearch(ctx, r);
  }
  char entry[kDesignationListTextSize];
  while (ctx->listed < ctx->limit) {
    bool found = false, chosen = false;
    // Every Arp number exists and is listed with itself as id.
    if (kind == kGalaxyKindArp) {
      if (ctx->current > kArpLast) break;
      const int32_t n = ctx->current++;
      FormatArpDesignation(entry, n);
      found = true;
      chosen = n == ctx->wanted[0];
      if (found) {
        if (chosen) *select = ctx->listed;
        return ListDesignationEntry(ctx, listText, entry, id, n);
      }
    } else if (kind == kGalaxyKindMarkarian || kind == kGalaxyKindUGC) {
      const int32_t suffixes = kind == kGalaxyKindUGC ? kUgcSuffixes : 2;
      const int32_t last = kind == kGalaxyKindUGC ? kUgcLast : kMarkarianLast;
      if (ctx->current > last) break;
      const int32_t parts[2] = {ctx->current, ctx->step};
      // Suffixes are walked before numbers: UGC 5 probes suffixes 0, 1 and 2 before moving to 6.
      if (++ctx->step >= suffixes) {
        ctx->step = 0;
        ++ctx->current;
      }
      int32_t records[10];  // the most galaxies one UGC (or Markarian) designation covers
      found = kind == kGalaxyKindUGC ? LookupUGC(ctx->primary, parts, records) > 0
                                     : LookupMarkarian(ctx->primary, parts, records) > 0;
      if (!found) continue;
      if (kind == kGalaxyKindUGC)
        FormatUGCDesignation(entry, parts[0], parts[1]);
      else
        FormatMarkarianDesignation(entry, parts[0], parts[1]);
      // A choice needs the suffix too, so 0 means no letter and 1 means 'A'.
      chosen = parts[0] == ctx->wanted[0] && parts[1] == ctx->wantedSuffix;
    } else if (kind == kGalaxyKindPGC) {
      // The walk stops at the end of the current page or after the last PGC number.
      if (ctx->current > kPgcLast || ctx->current > (*page + 1) * kDesignationPageSize) break;
      const int32_t n = ctx->current++;
      if (LookupPGC(ctx->primary, n) <= 0) continue;
      FormatPGCDesignation(entry, n);
      // A typed number without a galaxy chooses the next one listed.
      chosen = ctx->wanted[0] > 0 && n >= ctx->wanted[0] && !ctx->step;
      if (chosen) ctx->step = 1;
    } else if (kind == kGalaxyKindMCG) {
      McgDesignation& m = ctx->mcg;
      if (m.second > kMcgFields) break;
      const McgDesignation probe = m;
      // Advances like an odometer, suffix 0 to 5, then number up to 213, then field; only the
      // page's zone is walked.
      if (++m.suffix >= kMcgSuffixes) {
        m.suffix = 0;
        if (++m.third > kMcgNumbers) {
          m.third = 1;
          ++m.second;
        }
      }
      const int16_t parts[4] = {probe.zone, probe.second, probe.third, probe.suffix};
      if (LookupMCG(ctx->primary, parts) <= 0) continue;
      FormatMCGDesignation(entry, &probe);
      // A choice needs zone, field, number and suffix to all match.
      chosen = probe.zone == ctx->wanted[0] && probe.second == ctx->wanted[1] && probe.third == ctx->wanted[2] &&
               probe.suffix == ctx->wantedSuffix;
    } else {
      EsoDesignation& e = ctx->eso;
      if (e.number > kEsoNumbers) break;
      const EsoDesignation probe = e;
      // Suffixes 0 to 9 for each number; the walk ends once the number passes 206 in the page's
      // field.
      if (++e.suffix >= kEsoSuffixes) {
        e.suffix = 0;
        ++e.number;
      }
      int32_t records[5];  // the most galaxies one ESO designation covers
      const uint16_t parts[3] = {probe.field, probe.number, probe.suffix};
      if (LookupESO(ctx->primary, parts, records) <= 0) continue;
      FormatESODesignation(entry, &probe);
      chosen = probe.field == ctx->wanted[0] && probe.number == ctx->wanted[1] && probe.suffix == ctx->wantedSuffix;
    }
    // Galaxy entries other than Arp are listed with id 0.
    if (chosen) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, 0);
  }
  return EndDesignationSearch(ctx, 0);
}

// ---- 6. Designations made of a position, and OCL numbers ---------------------------------------

double RoundToTenths(double v) { return std::floor(v * 10.0 + 0.5) / 10.0; }
// Values closer than half a tenth count as the same tenth.
bool SameTenth(double a, double b) { return std::fabs(a - b) < 0.05; }

KV_DESIGNATION_MATCHER(FindNextPNG) {
  if (!ctx->started) {
    ctx->step = 0;
    if (!IsWildcardText(text)) {
      const char* p = text;
      if (!std::isdigit((unsigned char)*p)) {
        // Text not starting with a digit is read from just after its first 'G'; for example "PN G
        // 12.3+04.5" reads 12.3 and 4.5.
        const char* g = std::strpbrk(p, "Gg");
        p = g ? g + 1 : p;
      }
      double longitude = 0, latitude = 0;
      if (std::sscanf(p, "%lf%lf", &longitude, &latitude) != 2) return EndDesignationSearch(ctx, -1);
      longitude = RoundToTenths(longitude);
      latitude = RoundToTenths(latitude);
      // A position outside the accepted range ends with -1.
      if (!(longitude >= 0 && longitude <= 359.9 && latitude >= -76.1 && latitude <= 88.4))
        return EndDesignationSearch(ctx, -1);
      // The OCL fields carry the typed longitude and latitude here.
      ctx->oclTyped = longitude;
      ctx->oclValue = latitude;
      ctx->step = 1;  // something typed
    }
    ctx->pngScan = CreatePNGScan(0.0, -99.0);
    ctx->current = 0;  // the longitude last listed, in tenths
    if (!ctx->pngScan) return EndDesignationSearch(ctx, -1);
    *total = 0;
    *select = -1;
    ctx->limit = kDesignationMaxEntries;
    ctx->started = 1;
  }
  double place[2];
  // The scan wraps from 359 to 0 and never ends by itself: the walk ends when it comes back
  // round, so that each nebula is listed once.
  if (ctx->listed < ctx->limit && NextPNGMatch(ctx->pngScan, place) && place[0] >= ctx->current / 10.0 - 0.05) {
    ctx->current = (int32_t)std::lround(place[0] * 10.0);
    char entry[kDesignationListTextSize];
    FormatPNGDesignation(entry, place[0], place[1]);
    ++*total;
    // Step 1 chooses the first nebula at the typed longitude; after that only an exact latitude
    // moves the choice.
    if (ctx->step && SameTenth(place[0], ctx->oclTyped)) {
      if (ctx->step == 1 || SameTenth(place[1], ctx->oclValue)) *select = ctx->listed;
      ctx->step = 2;  // the longitude has been met
    }
    // The id is the 1-based list position.
    return ListDesignationEntry(ctx, listText, entry, id, ctx->listed + 1);
  }
  return EndDesignationSearch(ctx, 0);
}

constexpr int32_t kPKTotal = 1245, kPKCells = 360, kPKStartLatitude = -741;

KV_DESIGNATION_MATCHER(FindNextPK) {
  if (!ctx->started) {
    ctx->wanted[0] = -1;  // no longitude wanted
    ctx->wanted[1] = 0;
    if (!IsWildcardText(text)) {
      int32_t typed[2] = {0, 0};
      // PK text that cannot be read ends with 0, not -1.
      if (!ParsePKDesignation(text, typed)) return EndDesignationSearch(ctx, 0);
      ctx->wanted[0] = typed[0];
      ctx->wanted[1] = typed[1];
    }
    *total = kPKTotal;
    *select = -1;
    ctx->limit = kDesignationMaxEntries;
    ctx->current = 0;  // longitude cell
    ctx->step = 0;
    ctx->started = 1;
  }
  while (ctx->listed < ctx->limit && ctx->current < kPKCells) {
    // One scan is opened per longitude cell, lazily, starting at kPKStartLatitude.
    if (!ctx->pkScan) {
      const int32_t start[2] = {ctx->current, kPKStartLatitude};
      ctx->pkScan = CreatePKScan(start);
      if (!ctx->pkScan) return EndDesignationSearch(ctx, -1);
    }
    int32_t parts[2] = {0, 0};
    // An exhausted scan is freed and the walk goes on to the next cell.
    if (NextPKMatch(ctx->pkScan, parts) < 0) {
      FreePKScan(ctx->pkScan);
      ctx->pkScan = nullptr;
      ++ctx->current;
      continue;
    }
    // The sign comes from the latitude part and the value is formatted unsigned.
    const PkDesignation pk = {parts[0], std::abs(parts[1])};
    char entry[kDesignationListTextSize];
    FormatPKDesignation(entry, &pk, parts[1] < 0 ? '-' : '+');
    // As in ESO: the first entry at the typed longitude is chosen, then only the exact latitude.
    if (parts[0] == ctx->wanted[0]) {
      if (!ctx->step || parts[1] == ctx->wanted[1]) *select = ctx->listed;
      ctx->step = 1;
    }
    return ListDesignationEntry(ctx, listText, entry, id, 0);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextDarkCloud) {
  if (!ctx->started) {
    ctx->step = 0;  // 0 nothing typed, 1 longitude only, 2 longitude and latitude
    ctx->sign = 0;  // the letter wanted, 0 any
    if (!IsWildcardText(text)) {
      // The prefix's letters go; a letter right after a digit is the cloud's own.
      char digits[kDesignationTypedSize];
      size_t k = 0;
      // Example: "DC 291.0-5.5a" keeps " 291.0-5.5a", which reads longitude 291.0, latitude -5.5
      // and letter 'A'.
      for (size_t i = 0; text[i] && k + 1 < sizeof digits; ++i) {
        const unsigned char ch = (unsigned char)text[i];
        if (!std::isalpha(ch) || (i > 0 && std::isdigit((unsigned char)text[i - 1]))) digits[k++] = (char)ch;
      }
      digits[k] = 0;
      double longitude = 0, latitude = 0;
      char letter = 0;
      const int read = std::sscanf(digits, "%lf%lf%c", &longitude, &latitude, &letter);
      // Text with no number ends with 0.
      if (read < 1) return EndDesignationSearch(ctx, 0);
      ctx->oclTyped = RoundToTenths(longitude);
      ctx->oclValue = RoundToTenths(latitude);
      ctx->step = read >= 2 ? 2 : 1;
      if (read == 3 && std::isalpha((unsigned char)letter)) ctx->sign = (char)std::toupper((unsigned char)letter);
    }
    // The scan starts at longitude 0 and latitude -90.
    ctx->dcScan = CreateDCScan(0.0, -90.0, 0);
    if (!ctx->dcScan) return EndDesignationSearch(ctx, 0);
    *total = 0;
    *select = -1;
    ctx->limit = kDesignationMaxEntries;
    ctx->position = 0;  // 1 once the typed cloud has been chosen
    ctx->started = 1;
  }
  char entry[kNebulaNameSize];
  double longitude = 0, latitude = 0;
  char letter = ' ';
  if (ctx->listed < ctx->limit && NextDCMatch(ctx->dcScan, &longitude, &latitude, &letter, entry) > 0) {
    ++*total;
    // Only the first cloud that matches is chosen, because position blocks any later one.
    if (ctx->step && !ctx->position && SameTenth(longitude, ctx->oclTyped) &&
        (ctx->step < 2 || SameTenth(latitude, ctx->oclValue)) &&
        (!ctx->sign || std::toupper((unsigned char)letter) == ctx->sign)) {
      *select = ctx->listed;
      ctx->position = 1;
    }
    return ListDesignationEntry(ctx, listText, entry, id, 0);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextHewittBurbidge) {
  if (!ctx->started) {
    ctx->step = 0;  // 0 nothing typed or met; 1 right ascension met; 2 both parts; 3 the letter too
    ctx->wanted[0] = -1;
    ctx->wanted[1] = -99999;
    ctx->sign = ' ';
    if (!IsWildcardText(text)) {
      const char* p = text;
      // An optional Q and one blank are skipped.
      if (*p == 'Q' || *p == 'q') ++p;
      if (*p == ' ') ++p;
      char buffer[kDesignationTypedSize + 2];
      // A trailing blank is added so that %c always has something to read after the second number.
      std::snprintf(buffer, sizeof buffer, "%s ", p);
      int first = 0, second = 0;
      char letter = ' ';
      // Example: "Q 0957+561A" reads 957, 561 and 'A'; without a sign only the first number is
      // read.
      if (std::strpbrk(p, "+-")) {
        if (std::sscanf(buffer, "%9d%9d%c", &first, &second, &letter) < 2) return EndDesignationSearch(ctx, -1);
        ctx->wanted[1] = second;
        ctx->sign = letter;
      } else if (std::sscanf(buffer, "%9d", &first) != 1) {
        return EndDesignationSearch(ctx, -1);
      }
      ctx->wanted[0] = first;
    }
    ctx->hbScan = CreateHBScan(0, -9999, 0);
    if (!ctx->hbScan) return EndDesignationSearch(ctx, -1);
    *total = 0;
    *select = -1;
    ctx->limit = kDesignationMaxEntries;
    ctx->started = 1;
  }
  char entry[kQuasarDesignationSize];
  int32_t first = 0, second = 0;
  char letter = 0;
  int32_t quasar;
  if (ctx->listed < ctx->limit && (quasar = NextHBMatch(ctx->hbScan, &first, &second, &letter, entry)) > 0) {
    ++*total;
    // The choice sharpens in steps: the first right-ascension match is chosen, then an exact pair
    // if none was met yet, then a pair with the typed letter.
    if (first == ctx->wanted[0]) {
      const bool both = second == ctx->wanted[1];
      const bool withLetter = both && ctx->sign != ' ' && ctx->sign != 0 &&
                              std::toupper((unsigned char)letter) == std::toupper((unsigned char)ctx->sign);
      if (ctx->step == 0 || (both && ctx->step < 2) || withLetter) *select = ctx->listed;
      ctx->step = withLetter ? 3 : both && ctx->step < 2 ? 2 : ctx->step == 0 ? 1 : ctx->step;
    }
    // The id is the quasar number the scan returns.
    return ListDesignationEntry(ctx, listText, entry, id, quasar);
  }
  return EndDesignationSearch(ctx, 0);
}

constexpr int32_t kOclLast = 1039;
constexpr int32_t kOclLastDecimal = 8;

KV_DESIGNATION_MATCHER(FindNextOCL) {
  if (!ctx->started) {
    double typed = -1;
    // A wildcard keeps -1, which no OCL value ever matches.
    if (!IsWildcardText(text) && std::sscanf(AfterPrefix(text), "%lf", &typed) != 1)
      return EndDesignationSearch(ctx, 0);
    ctx->primary = OpenOCLIndex();
    if (!ctx->primary) return EndDesignationSearch(ctx, -1);
    ctx->oclTyped = typed;
    *total = 0;
    *select = 0;
    ctx->limit = kDesignationMaxEntries;
    ctx->current = 0;  // whole part
    ctx->step = 0;     // decimal
    ctx->started = 1;
  }
  while (ctx->listed < ctx->limit && ctx->current <= kOclLast) {
    // Decimals are probed only while they keep existing: if 12.0 and 12.1 exist but 12.2 does not,
    // the walk moves on to 13.0, and after 12.8 it also goes to 13.0.
    const double value = ctx->current + ctx->step / 10.0;
    const bool exists = LookupOCL(ctx->primary, value) >= 0;
    // After a value that exists the next decimal; after x.8 or a missing value the next number.
    if (exists && ctx->step < kOclLastDecimal) {
      ++ctx->step;
    } else {
      ctx->step = 0;
      ++ctx->current;
    }
    if (!exists) continue;
    char entry[kDesignationListTextSize];
    std::snprintf(entry, sizeof entry, "OCL %.1lf", value);
    const size_t length = std::strlen(entry);
    // A whole value drops its ".0", so "OCL 12.0" is listed as "OCL 12".
    if (length > 2 && std::strcmp(entry + length - 2, ".0") == 0) entry[length - 2] = 0;
    ++*total;
    if (SameTenth(value, ctx->oclTyped)) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, ctx->listed);
  }
  return EndDesignationSearch(ctx, 0);
}

}  // namespace

// Answers null for sources that are not deep-sky. The common-name matcher serves every deep-sky
// source, and the Messier, NGC and IC kinds go to one shared matcher only for the classic sources.
DesignationMatcher FindDeepSkyMatcher(uint8_t source, uint8_t kind) {
  const bool classic = source == kSourceGalaxy || source == kSourcePlanetaryNebula || source == kSourceBrightNebula ||
                       source == kSourceOpenCluster || source == kSourceGlobularCluster;
  const bool deepSky =
      classic || source == kSourceQuasar || source == kSourceGalaxyGroup || source == kSourceDarkNebula;
  if (!deepSky) return nullptr;
  if (kind == kDeepSkyKindName) return FindNextCommonName;
  if (classic && kind >= kDeepSkyKindMessier && kind <= kDeepSkyKindIC) return FindNextMessierNgcIc;
  switch (source) {
    case kSourceGalaxy: return kind >= kGalaxyKindArp && kind <= kGalaxyKindESO ? FindNextGalaxyNumber : nullptr;
    case kSourceQuasar:
      return kind == kQuasarKindDiscoverer       ? FindNextQuasarName
             : kind == kQuasarKindHewittBurbidge ? FindNextHewittBurbidge
                                                 : nullptr;
    case kSourcePlanetaryNebula:
      switch (kind) {
        case kPNKindAbell:
        case kPNKindARO: return FindNextNumberedDeepSky;
        case kPNKindMinkowski:
        case kPNKindHenize:
        case kPNKindHaro:
        case kPNKindKohoutek: return FindNextGroupedPN;
        case kPNKindPNG: return FindNextPNG;
        case kPNKindPK: return FindNextPK;
        case kPNKindESO: return FindNextESOPN;
        case kPNKindDiscovery: return FindNextPNDiscovery;
        default: return FindNextMessierNgcIc;  // answers -1 for the kinds it does not know
      }
    case kSourceBrightNebula:
      if (kind == kBrightNebulaKindOther) return FindNextOtherNebula;
      // Other kinds fall to FindNextMessierNgcIc, which answers -1 for kinds outside Messier to
      // IC.
      return kind >= kBrightNebulaKindSharpless && kind <= kBrightNebulaKindLBN ? FindNextNumberedDeepSky
                                                                                : FindNextMessierNgcIc;
    case kSourceOpenCluster:
      if (kind == kOpenClusterKindOCL) return FindNextOCL;
      return kind >= kOpenClusterKindFirstCatalog && kind <= kOpenClusterKindLastCatalog ? FindNextNumberedDeepSky
                                                                                         : FindNextMessierNgcIc;
    case kSourceGlobularCluster:
      if (kind == kGlobularKindDiscovery) return FindNextGlobularDiscovery;
      return kind == kGlobularKindPalomar || kind == kGlobularKindTerzan ? FindNextNumberedDeepSky
                                                                         : FindNextMessierNgcIc;
    case kSourceGalaxyGroup:
      return kind == kGalaxyGroupKindAGC || kind == kGalaxyGroupKindHickson ? FindNextNumberedDeepSky : nullptr;
    case kSourceDarkNebula:
      switch (kind) {
        case kDarkNebulaKindBarnard:
        case kDarkNebulaKindLDN: return FindNextNumberedDeepSky;
        case kDarkNebulaKindDC: return FindNextDarkCloud;
        case kDarkNebulaKindGlobule: return FindNextGlobule;
        default: return nullptr;
      }
    default: return nullptr;
  }
}

// Frees each position scan present and nulls it, so a second call does nothing more; ctx->primary
// and the NGC and IC scans are left as they are.
void CloseDeepSkyScans(DesignationSearch* ctx) {
  if (ctx->pkScan) FreePKScan(ctx->pkScan);
  if (ctx->pngScan) FreePNGScan(ctx->pngScan);
  if (ctx->hbScan) FreeHBScan(ctx->hbScan);
  if (ctx->dcScan) FreeDCScan(ctx->dcScan);
  ctx->pkScan = nullptr;
  ctx->pngScan = nullptr;
  ctx->hbScan = nullptr;
  ctx->dcScan = nullptr;
}
