// The designation search's context, its calling protocol, the dispatch from (source, kind) to
// the catalogue matchers, and the text readers the matchers share.
#include "catalog/designation_search.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_text.h"
#include "catalog/object_designation.h"
#include "catalog/double_stars.h"
#include "catalog/guide_star_catalog.h"
#include "catalog/deepsky_index.h"
#include "catalog/object_record.h"
#include "catalog/star_indexes.h"
#include "catalog/variable_stars.h"

namespace {

// Runs a resumable designation search of typed text against one object source, one listed entry
// per call. FindNextByDesignation picks the matcher for (source, kind) and copies the typed text
// into the context at the start of a search. It then calls the matcher, and on any result other
// than 1 it closes every file and scan the context holds. NextDesignationRecord is the shared loop
// for file-backed lists. It opens its file on the first call, then reads records from ctx->current
// until one matches the text as a prefix, the listing limit is hit, or the file ends. The context
// starts zeroed through ResetDesignationSearch, since its handles and started flag are read as set
// or unset.
template <class T>
void CloseFile(T** handle, void (*close)(T*)) {
  // The handle is cleared after closing, so a second close does nothing.
  if (*handle) close(*handle);
  *handle = nullptr;
}

void CloseStdFile(FILE** f) {
  if (*f) std::fclose(*f);
  *f = nullptr;
}

}  // namespace

void ResetDesignationSearch(DesignationSearch* ctx) {
  // Open handles are dropped without being closed, so CloseDesignationSearch comes first on a used
  // context.
  if (ctx) std::memset(ctx, 0, sizeof *ctx);
}

void CloseDesignationSearch(DesignationSearch* ctx) {
  if (!ctx) return;
  CloseStdFile(&ctx->primary);
  CloseStdFile(&ctx->secondary);
  CloseFile(&ctx->variableNames, CloseVariableNameIndex);
  CloseFile(&ctx->ngcScan, FreeNGCScan);
  CloseFile(&ctx->icScan, FreeICScan);
  CloseFile(&ctx->doubleStars, CloseDoubleStarCatalog);
  CloseFile(&ctx->gsc, CloseGscReader);
  CloseFile(&ctx->tycho, CloseTychoRegion);
  CloseDeepSkyScans(ctx);
  // With started cleared, the next call reopens its files and restarts.
  ctx->started = 0;
}

int32_t ListDesignationEntry(DesignationSearch* ctx, char* listText, const char* entry, int32_t* id, int32_t idValue) {
  // The entry is cut to fit the list buffer and counts toward ctx->limit. The return is always 1.
  CopyStringBounded(listText, entry, kDesignationListTextSize);
  *id = idValue;
  ++ctx->listed;
  return 1;
}

int32_t EndDesignationSearch(DesignationSearch* ctx, int32_t result) {
  CloseDesignationSearch(ctx);
  return result;
}

int32_t NextDesignationRecord(DesignationSearch* ctx, FILE* (*open)(), DesignationRecordReader read, int32_t fixedTotal,
                              int32_t limit, const char* text, int32_t* total, int32_t* select, int32_t* id,
                              char* listText) {
  if (!ctx->started) {
    ctx->primary = open();
    // A failed open returns -1 before started is set, so the next call tries to open again.
    if (!ctx->primary) return -1;
    *total = fixedTotal >= 0 ? fixedTotal : 0;
    *select = 0;
    ctx->limit = limit;
    ctx->current = 0;
    ctx->started = 1;
  }
  char name[kDesignationListTextSize];
  int32_t value = 0;
  // With limit 3, at most three entries are listed. The next call then ends the search with 0.
  while (ctx->listed < ctx->limit && read(ctx->primary, ctx->current, name, &value)) {
    ++ctx->current;
    if (fixedTotal < 0) ++*total;
    if (MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, name, id, value);
  }
  return EndDesignationSearch(ctx, 0);
}

int32_t IsWildcardText(const char* text) { return text && text[0] == '*'; }

int32_t ReadDesignationNumber(const char* text, int32_t* number) { return ParseNumberAfterBlank(text, number); }

int32_t ParseNumberAndSuffix(const char* text, int32_t* number, int32_t* suffix) {
  // Empty text and the "*" wildcard give no number.
  if (!text || text[0] == 0 || text[0] == '*') return 0;
  char buffer[kDesignationTypedSize];
  CopyStringBounded(buffer, text, sizeof buffer);
  size_t length = std::strlen(buffer);
  int32_t letter = 0;
  // A trailing capital letter is the suffix ('A' is 1) and is cut off: "IC 434B" gives 434 and 2.
  // A lower-case letter only stops the scan, with suffix 0.
  if (buffer[length - 1] >= 'A' && buffer[length - 1] <= 'Z') {
    letter = buffer[length - 1] - 64;
    buffer[--length] = 0;
  }
  const char* p = buffer;
  if (!std::isdigit((unsigned char)*p)) {
    const char* blank = std::strchr(p, ' ');
    if (blank) p = blank + 1;
  }
  // The long catalogue names are stepped over from where they stand, never past the end.
  if (const char* found = std::strstr(p, "den Bergh-Hagen")) p = SkipChars(found, 16);
  if (const char* found = std::strstr(p, "den Bergh")) p = SkipChars(found, 10);
  long n = 0;
  if (std::sscanf(p, "%9ld", &n) != 1) return 0;
  if (number) *number = (int32_t)n;
  if (suffix) *suffix = letter;
  return 1;
}

int32_t ParseCatalogTriple(const char* text, CatalogTriple* out) {
  if (!out) return 0;
  *out = CatalogTriple{0, 0, 0};
  if (!text) return 0;
  const char* p = text;
  // A text not starting with a digit has up to four characters skipped.
  if (!std::isdigit((unsigned char)*p)) p += std::strlen(p) >= 4 ? 4 : std::strlen(p);
  int region = 0, number = 0, component = 0;
  int read = std::sscanf(p, "%9d-%9d %9d", &region, &number, &component);
  if (read < 1) return 0;
  out->region = region;
  // A missing number or component defaults to 1: "1234-567" gives 1234, 567 and 1.
  out->number = read >= 2 ? number : 1;
  out->component = read >= 3 ? component : 1;
  return 1;
}

int32_t DesignationConstellationIndex(int32_t constellation) {
  if (constellation < 1 || constellation > kDesignationConstellationArgumentLast) return -1;
  int32_t index = constellation - 1;
  // Arguments above 76 shift down one more place, so 76 maps to 75 and 77 also maps to 75.
  if (constellation > 76) --index;
  return index;
}

namespace {

typedef DesignationMatcher Matcher;

Matcher StarMatcher(uint8_t kind) {
  switch (kind) {
    case kStarKindName: return FindNextStarName;
    case kStarKindBayer: return FindNextBayer;
    case kStarKindFlamsteed: return FindNextFlamsteed;
    case kStarKindVariable: return FindNextVariable;
    // HR through GSC share one number matcher. Any other kind has none, and the search returns 0.
    default: return kind >= kStarKindHR && kind <= kStarKindGSC ? FindNextStarNumber : nullptr;
  }
}

Matcher SelectMatcher(uint8_t source, uint8_t kind) {
  switch (source) {
    case kSourceConstellation: return FindNextConstellation;
    case kSourceSolarSystem: return FindNextBody;
    // Comet kinds 1 to 3 and minor-planet kinds 1 and 2 have matchers. Sources not listed here go
    // to the deep-sky matchers.
    case kSourceComet: return kind >= 1 && kind <= 3 ? FindNextComet : nullptr;
    case kSourceMinorPlanet: return kind == 1 || kind == 2 ? FindNextMinorPlanet : nullptr;
    case kSourceStar: return StarMatcher(kind);
    case kSourceUserStar: return FindNextUserStar;
    case kSourceUserComet: return kind >= 1 && kind <= 3 ? FindNextUserComet : nullptr;
    case kSourceUserMinorPlanet: return kind == 1 || kind == 2 ? FindNextUserMinorPlanet : nullptr;
    case kSourceUserDeepSky: return FindNextUserDeepSky;
    default: return FindDeepSkyMatcher(source, kind);
  }
}

}  // namespace

int32_t FindNextByDesignation(DesignationSearch* ctx, uint8_t source, uint8_t kind, int32_t constellation,
                              const char* text, int32_t* page, int32_t* total, int32_t* select, int32_t* id,
                              char* listText) {
  // A null context gives -1, and an unknown source or kind gives 0 without touching the context.
  if (!ctx) return -1;
  Matcher matcher = SelectMatcher(source, kind);
  if (!matcher) return 0;
  int32_t pageLocal = 0, totalLocal = 0, selectLocal = 0, idLocal = 0;
  char textLocal[kDesignationListTextSize];
  // Null outputs are pointed at locals, so the matchers can always write through them.
  if (!page) page = &pageLocal;
  if (!total) total = &totalLocal;
  if (!select) select = &selectLocal;
  if (!id) id = &idLocal;
  if (!listText) listText = textLocal;
  // The typed text is read once, into the search's own buffer: matchers that rewrite it (a
  // minor-planet name cut out of "(1) Ceres", an empty text made "*") never write into the
  // caller's buffer, whatever its size.
  if (!ctx->started) CopyStringBounded(ctx->typed, text ? text : "*", kDesignationTypedSize);
  int32_t result = matcher(ctx, source, kind, constellation, ctx->typed, page, total, select, id, listText);
  if (result != 1) CloseDesignationSearch(ctx);
  return result;
}
