// The designation search's matchers over the constellations, the Sun, Moon and planets, the
// reference comets and minor planets, and the user's own stars, deep-sky objects, comets and
// minor planets.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "astro/series_files.h"
#include "astro/string_helpers.h"
#include "catalog/comets.h"
#include "catalog/constellations.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_search.h"
#include "catalog/minor_planets.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_object_file.h"
#include "store/user_stars.h"

namespace {

// Bodies are numbered 1 to 12. Body 4 is skipped, which leaves 11 listed.
constexpr int32_t kBodyCount = 12;
constexpr int32_t kBodyEarth = 4;
constexpr int32_t kBodiesListed = 11;
// The total reported for the periodic-comet list; the walk itself does not count it.
constexpr int32_t kPeriodicCometTotal = 152;
// Page size of the user-store lists: each call series lists at most 1000 entries, and page n
// starts 1000 x n entries or pids in.
constexpr int32_t kUserStorePage = 1000;

// "(1) Ceres" is cut to "Ceres": a text of more than one character that begins with '(' and
// has more than two characters from its ')' on continues two characters after the ')'.
void CutNumberInParentheses(char* text) {
  // Texts of zero or one character, or not starting with '(', are left as they are.
  if (std::strlen(text) <= 1 || text[0] != '(') return;
  const char* close = std::strchr(text, ')');
  // Exactly two characters after ')' are dropped, ')' and the space after it. In "(1) Ceres" the
  // tail ") Ceres" has 7 characters, and the text becomes "Ceres".
  if (!close || std::strlen(close) <= 2) return;
  std::memmove(text, close + 2, std::strlen(close + 2) + 1);
}

// A minor-planet number typed as "123", or as text whose fifth character starts it ("MPN 123").
bool ReadMinorPlanetNumber(const char* text, int32_t* number) {
  int n = 0;
  // "%9d" reads at most nine digits, so the int cannot overflow. "123" is read directly; for "MPN
  // 123" the first scan fails on 'M' and the second reads "123" from text + 4.
  if (std::sscanf(text, "%9d", &n) == 1 || (std::strlen(text) > 4 && std::sscanf(text + 4, "%9d", &n) == 1)) {
    *number = n;
    return true;
  }
  return false;
}

// ---- User stars and deep-sky objects: one walk over either store -----------------------------

int32_t NextUserObject(const UserObjectLayout* layout, DesignationSearch* ctx, char* text, int32_t* page,
                       int32_t* total, int32_t* select, int32_t* id, char* listText) {
  // The first call of a search opens the store and sets up its paging. Later calls resume from the
  // state kept in ctx, and each call lists at most one match.
  if (!ctx->started) {
    int32_t count = 0;
    ctx->primary = OpenUserObjectFile(layout, &count);
    if (!ctx->primary) return -1;
    ctx->storeCount = count;
    *total = count;
    *select = 0;
    ctx->limit = kUserStorePage;
    // For example, 2500 records give lastPage 2.
    ctx->lastPage = count / kUserStorePage;
    ctx->started = 1;
    ctx->current = 0;
    if (*page > 0) {
      // The page begins at the record of pid page x 1000 + 1; without one the page is empty.
      unsigned char record[kUserObjectMaxRecordSize];
      int32_t index = 0;
      // Page 2 looks for pid 2001. If no record has that pid, the search ends with an empty page.
      if (!ReadUserObjectByPid(layout, ctx->primary, *page * kUserStorePage + 1, record, &index))
        return EndDesignationSearch(ctx, 0);
      // ReadUserObjectByPid's index is taken as 1-based here, so the walk starts at the found
      // record.
      ctx->current = index - 1;
    }
    ctx->position = 0;  // records read
  }
  unsigned char record[kUserObjectMaxRecordSize];
  // The walk stops after 1000 listed entries, at the end of the store, or after storeCount reads.
  while (ctx->listed < ctx->limit && ctx->position < ctx->storeCount && ctx->current < ctx->storeCount) {
    ++ctx->position;
    if (!ReadUserObjectAt(layout, ctx->primary, record, ctx->current++)) break;
    const char* name = (const char*)record + layout->nameOffset;
    int32_t pid = 0;
    std::memcpy(&pid, record + layout->pidOffset, sizeof pid);
    // The record's pid becomes the listed id, so the caller can fetch the object with it.
    if (MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, name, id, pid);
  }
  return EndDesignationSearch(ctx, 0);
}

// Record i of the constellation list; its id is the 1-based record number.
bool ReadConstellationRecord(FILE* f, int32_t i, char* out, int32_t* id) {
  // The name is zero-filled, so a failed read still copies an empty string.
  char name[kConNameSize] = {};
  double ra = 0, dec = 0;
  *id = ReadConstellationName(f, i, name, &ra, &dec);
  CopyStringBounded(out, name, kDesignationListTextSize);
  return *id != 0;
}

// ---- Reference comets -------------------------------------------------------------------------

int32_t NextCometByName(DesignationSearch* ctx, char* text, int32_t* total, int32_t* id, char* listText) {
  char name[30], display[kCometDisplaySize];
  int32_t comet = 0;
  while (ctx->listed < ctx->limit) {
    // ctx->position is used for the first read only and is then set to -1, so later reads carry on
    // from the file's position.
    if (!ReadCometName(ctx->primary, ctx->position, name, display, &comet)) break;
    ctx->position = -1;
    // total counts every name read, not only the ones that match.
    ++*total;
    if (MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, display, id, comet);
  }
  return EndDesignationSearch(ctx, 0);
}

int32_t NextCometByDesignation(DesignationSearch* ctx, char* text, int32_t* total, int32_t* id, char* listText) {
  char designation[kCometDesignationSize], display[kCometDisplaySize];
  while (ctx->listed < ctx->limit) {
    // The record number is taken before the read, so the listed id is the index of the matching
    // record.
    const int32_t record = ctx->current;
    if (!ReadCometRecord(ctx->primary, ctx->position, designation, display)) break;
    ctx->position = -1;
    ++ctx->current;
    // Designations shorter than three characters are neither counted nor matched.
    if (std::strlen(designation) < 3) continue;
    ++*total;
    const char* slash = std::strchr(designation, '/');
    // The match runs on the part after '/', so "1995" matches a designation "C/1995 ...".
    if (MatchPrefixNoCase(text, slash ? slash + 1 : designation))
      return ListDesignationEntry(ctx, listText, display, id, record);
  }
  return EndDesignationSearch(ctx, 0);
}

// Lists every periodic comet whatever the typed text, and marks the one whose number was typed as
// the selection.
int32_t NextPeriodicComet(DesignationSearch* ctx, int32_t* select, int32_t* id, char* listText) {
  char display[kCometDisplaySize];
  while (ctx->listed < ctx->limit) {
    const int32_t record = ctx->current;
    int32_t number = 0;
    if (!ReadCometNumber(ctx->primary, ctx->position, &number, display)) break;
    ctx->position = -1;
    ++ctx->current;
    // The walk stops at the first record without a number.
    if (number == 0) break;  // the periodic comets come first
    // Repeated numbers are listed once, but only when the records with them are next to each
    // other.
    if (number == ctx->lastPeriodic) continue;
    ctx->lastPeriodic = number;
    if (number == ctx->typedNumber) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, display, id, record);
  }
  return EndDesignationSearch(ctx, 0);
}

}  // namespace

KV_DESIGNATION_MATCHER(FindNextConstellation) {
  return NextDesignationRecord(ctx, OpenConstellationNames, ReadConstellationRecord, kConstellationIds,
                               kConstellationIds, text, total, select, id, listText);
}

KV_DESIGNATION_MATCHER(FindNextBody) {
  // Set up on the first call only: 11 entries, with the first one selected.
  if (!ctx->started) {
    *total = kBodiesListed;
    *select = 0;
    ctx->limit = kBodiesListed;
    ctx->current = 1;
    ctx->started = 1;
  }
  while (ctx->listed < ctx->limit && ctx->current <= kBodyCount) {
    const int32_t body = ctx->current++;
    if (body == kBodyEarth) continue;
    // Body n of the list is body type n - 1 of the solar-system tables.
    const char* name = GetBodyName(body - 1);
    if (name && MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, name, id, body);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextComet) {
  // Any other kind ends the search at once.
  if (kind < kCometKindName || kind > kCometKindPeriodic) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    int wanted = 1;
    // A periodic search needs a whole number of at least 1 unless the text is a wildcard; a
    // wildcard keeps 1 as the number to select.
    if (kind == kCometKindPeriodic && !IsWildcardText(text) && (std::sscanf(text, "%9d", &wanted) != 1 || wanted < 1))
      return EndDesignationSearch(ctx, 0);
    // The name search reads the names file; the IAU and periodic searches read the comet
    // catalogue.
    ctx->primary = kind == kCometKindName ? OpenCometNames() : OpenCometCatalog();
    if (!ctx->primary) return -1;
    ctx->limit = kCometNameRecords;
    ctx->position = 0;
    ctx->current = 0;
    ctx->typedNumber = wanted;
    ctx->lastPeriodic = 0;
    *total = kind == kCometKindPeriodic ? kPeriodicCometTotal : 0;
    *select = kind == kCometKindPeriodic ? -1 : 0;
    ctx->started = 1;
  }
  if (kind == kCometKindName) return NextCometByName(ctx, text, total, id, listText);
  if (kind == kCometKindIAU) return NextCometByDesignation(ctx, text, total, id, listText);
  return NextPeriodicComet(ctx, select, id, listText);
}

KV_DESIGNATION_MATCHER(FindNextMinorPlanet) {
  if (kind != kMinorPlanetKindName && kind != kMinorPlanetKindNumber) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    if (kind == kMinorPlanetKindName) {
      // CutNumberInParentheses changes text in place, so "(1) Ceres" is looked up as "Ceres".
      CutNumberInParentheses(text);
      // The alphabetical index is opened at the typed initial in upper case; an empty text or '*'
      // uses ' '.
      const char initial = text[0] == 0 || text[0] == '*' ? ' ' : (char)std::toupper((unsigned char)text[0]);
      ctx->primary = OpenMinorPlanetAlphaAt(initial);
      if (!ctx->primary) return -1;
      *select = 0;
    } else {
      int32_t wanted = 1;
      // Without a wildcard, a text that holds no number ends the search.
      if (!IsWildcardText(text) && !ReadMinorPlanetNumber(text, &wanted)) return EndDesignationSearch(ctx, 0);
      ctx->primary = OpenMinorPlanetNames();
      if (!ctx->primary) return -1;
      ctx->typedNumber = wanted;
      // The number list starts at minor planet 1 and counts up, one name per record.
      ctx->current = 1;
      *select = -1;
    }
    *total = 0;
    ctx->limit = kMinorPlanetCount;
    ctx->started = 1;
  }
  char name[18], entry[kDesignationListTextSize];
  if (kind == kMinorPlanetKindName) {
    int32_t number = 0;
    // The walk goes on to the index's end: names with later initials are read (and counted).
    while (ctx->listed < ctx->limit && ReadMinorPlanetAlphaEntry(ctx->primary, -1, name, &number)) {
      ++*total;
      if (!MatchPrefixNoCase(text, name)) continue;
      std::snprintf(entry, sizeof entry, "%s (%d)", name, (int)number);
      return ListDesignationEntry(ctx, listText, entry, id, number);
    }
    return EndDesignationSearch(ctx, 0);
  }
  // The first read asks for record 1 and later ones for the next (-1), so each call lists exactly
  // the next numbered minor planet, such as "0001 (Ceres)".
  if (ctx->listed < ctx->limit && ReadMinorPlanetName(ctx->primary, ctx->current == 1 ? 1 : -1, name)) {
    const int32_t number = ctx->current++;
    ++*total;
    std::snprintf(entry, sizeof entry, "%04d (%s)", (int)number, name);
    if (number == ctx->typedNumber) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, number);
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextUserStar) {
  // User stars and user deep-sky objects share one walk; only the layout of their records differs.
  return NextUserObject(UserStarLayout(), ctx, text, page, total, select, id, listText);
}

KV_DESIGNATION_MATCHER(FindNextUserDeepSky) {
  return NextUserObject(UserDeepSkyLayout(), ctx, text, page, total, select, id, listText);
}

KV_DESIGNATION_MATCHER(FindNextUserComet) {
  if (!ctx->started) {
    int32_t count = 0;
    ctx->primary = OpenUserComets(&count);
    if (!ctx->primary) return -1;
    ctx->storeCount = count;
    if (kind == kCometKindPeriodic) {
      int wanted = 0;
      // A user periodic-comet search needs a typed number; otherwise it ends with -1.
      if (std::sscanf(text, "%9d", &wanted) != 1) return EndDesignationSearch(ctx, -1);
      ctx->typedNumber = wanted;
      *select = -1;
    } else {
      *select = 0;
    }
    *total = 0;
    ctx->limit = kDesignationMaxEntries;
    ctx->storeRead = 0;
    // The scan state lives in ctx->userComet and is carried from call to call.
    if (!BeginUserCometScan(ctx->primary, &ctx->userComet)) return EndDesignationSearch(ctx, 0);
    ctx->started = 1;
  }
  // The kind is checked only after the store is opened and the scan begun, so a bad kind ends the
  // search there.
  if (kind < kCometKindName || kind > kCometKindPeriodic) return EndDesignationSearch(ctx, -1);
  char letter = 0, name[30] = {}, designation[18] = {}, display[kCometDisplaySize];
  int32_t number = 0, pid = 0;
  while (ctx->listed < ctx->limit && NextUserCometName(ctx->primary, &ctx->userComet, -1, &letter, name, designation,
                                                       &number, display, ctx->storeCount, &ctx->storeRead, &pid)) {
    // Both fields are cut at their last byte, so a name that fills its field still ends there.
    name[sizeof name - 1] = 0;
    designation[sizeof designation - 1] = 0;
    char entry[kDesignationListTextSize];
    if (kind == kCometKindName) {
      ++*total;
      if (MatchPrefixNoCase(text, name)) return ListDesignationEntry(ctx, listText, display, id, pid);
    } else if (kind == kCometKindIAU) {
      // Designations of two characters or fewer are skipped uncounted.
      if (std::strlen(designation) <= 2) continue;
      ++*total;
      if (!MatchPrefixNoCase(text, designation)) continue;
      if (number > 0)
        std::snprintf(entry, sizeof entry, "%d%c/%s (%s)", (int)number, letter, designation, name);
      else
        std::snprintf(entry, sizeof entry, "%c/%s (%s)", letter, designation, name);
      return ListDesignationEntry(ctx, listText, entry, id, pid);
    } else if (number > 0) {
      ++*total;
      if (number == ctx->typedNumber) *select = ctx->listed;
      return ListDesignationEntry(ctx, listText, display, id, pid);
    }
  }
  return EndDesignationSearch(ctx, 0);
}

KV_DESIGNATION_MATCHER(FindNextUserMinorPlanet) {
  if (kind != kMinorPlanetKindName && kind != kMinorPlanetKindNumber) return EndDesignationSearch(ctx, 0);
  if (!ctx->started) {
    int32_t count = 0;
    ctx->primary = OpenUserMinorPlanets(&count);
    if (!ctx->primary) return -1;
    ctx->storeCount = count;
    ctx->limit = kUserStorePage;
    if (kind == kMinorPlanetKindName) {
      int32_t entries = 0;
      ctx->secondary = OpenUserMinorPlanetNameIndex(ctx->primary, &entries);
      // A missing name index ends the search with -1.
      if (!ctx->secondary) return EndDesignationSearch(ctx, -1);
      *total = entries;
      ctx->last = entries;
      // An empty text becomes "*". Any text of more than one character resets the page to 0 and
      // drops a leading "(n) ".
      if (text[0] == 0) CopyStringBounded(text, "*", kDesignationTypedSize);
      if (std::strlen(text) > 1) {
        *page = 0;
        CutNumberInParentheses(text);
      }
      *select = 0;
      ctx->lastPage = entries / kUserStorePage;
      // The name walk starts at the page's first index entry, entry 1000 x page.
      ctx->current = *page * kUserStorePage;
    } else {
      int32_t distinct = 0, highest = 0;
      ctx->secondary = OpenUserMinorPlanetNumberIndex(ctx->primary, &distinct, &highest);
      if (!ctx->secondary) return EndDesignationSearch(ctx, -1);
      *total = distinct;
      ctx->highest = highest;
      // Pages of the number list count existing entries, not number slots.
      ctx->lastPage = distinct / kUserStorePage;
      int32_t wanted = 0;
      if (!IsWildcardText(text)) {
        if (!ReadMinorPlanetNumber(text, &wanted) || wanted <= 0) return EndDesignationSearch(ctx, -1);
        // The page of the typed number: the existing entries up to its own, counted in order.
        int32_t existing = 0, number = 0;
        // Counts the existing slots among the first min(highest, wanted) slots. For example, 1500
        // existing slots give page (1500 - 1) / 1000 = 1.
        for (int32_t slot = 0; slot < highest && slot < wanted; ++slot)
          if (ReadUserMinorPlanetByNumberSlot(ctx->primary, ctx->secondary, slot, highest, &number, nullptr) == 1)
            ++existing;
        *page = existing > 0 ? (existing - 1) / kUserStorePage : 0;
        *select = 0;
      } else {
        *select = -1;
      }
      ctx->typedNumber = wanted;
      ctx->current = 0;                      // next slot
      // A page is reached by skipping that many existing entries from slot 0, because empty slots
      // (result < 0) do not count.
      ctx->second = *page * kUserStorePage;  // existing entries still to skip
    }
    ctx->started = 1;
  }
  char name[kUserObjectNameSize], entry[kDesignationListTextSize];
  int32_t number = 0;
  if (kind == kMinorPlanetKindName) {
    while (ctx->listed < ctx->limit && ctx->current < ctx->last) {
      if (!ReadUserMinorPlanetByNameEntry(ctx->primary, ctx->secondary, ctx->current++, ctx->last, &number, name))
        break;
      if (!MatchPrefixNoCase(text, name)) continue;
      if (number > 0)
        std::snprintf(entry, sizeof entry, "%s (%d)", name, (int)number);
      else
        CopyStringBounded(entry, name, sizeof entry);
      // User minor planets are listed with id 0.
      return ListDesignationEntry(ctx, listText, entry, id, 0);
    }
    return EndDesignationSearch(ctx, 0);
  }
  while (ctx->listed < ctx->limit && ctx->current < ctx->highest) {
    const int32_t result =
        ReadUserMinorPlanetByNumberSlot(ctx->primary, ctx->secondary, ctx->current++, ctx->highest, &number, name);
    // A result of 0 ends the walk; a negative result is an empty slot and is skipped uncounted.
    if (result == 0) break;
    if (result < 0) continue;
    if (ctx->second > 0) {
      --ctx->second;
      continue;
    }
    // Numbers are padded to five digits, as in "(00042) name".
    std::snprintf(entry, sizeof entry, "(%05d) %s", (int)number, name);
    if (number == ctx->typedNumber) *select = ctx->listed;
    return ListDesignationEntry(ctx, listText, entry, id, 0);
  }
  return EndDesignationSearch(ctx, 0);
}
