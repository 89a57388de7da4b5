// log_search.cpp: the log search: the filter built from the log window's selections (classes,
// constellations, and observers, sites and instruments by their index files) and the walk over
// the class indexes and the objects' summaries.
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "store/observing_log.h"

namespace {

// Marks an unselected position. Any other flag value is the selected item's own value: a log class
// in SearchLogEntries, a constellation in SummaryPasses.
constexpr uint8_t kNotSelected = 0xFF;

// The stored selected count must equal the number of flags that are not kNotSelected. For example,
// total 3 with flags {0xFF, 4, 7} is valid only with selected 2. Null selections, negative counts
// and missing flags are refused.
int SelectionValid(const LogSelection* s) {
  if (!s || s->total < 0 || s->selected < 0 || (s->total > 0 && !s->flags)) return 0;
  int32_t selected = 0;
  for (int32_t i = 0; i < s->total; ++i) selected += s->flags[i] != kNotSelected;
  return selected == s->selected;
}

int CopySelection(LogSelection* to, const LogSelection* from) {
  // The flags are allocated all unselected, then overwritten with the source's values.
  if (!InitLogSelection(to, from->total, from->selected)) return 0;
  if (from->total > 0) std::memcpy(to->flags, from->flags, (size_t)from->total);
  return 1;
}

// The names of the selected scan positions of an index folder; the folder must hold exactly
// `total` index files.
int CopySelectedNames(int kind, const LogSelection* selection, char (**names)[kLogFilterNameSize], int32_t* count) {
  *names = nullptr;
  *count = 0;
  // No selection yields null names and count 0 as a success. SearchLogEntries later returns no
  // hits for such a filter.
  if (selection->selected == 0) return 1;
  *names = static_cast<char(*)[kLogFilterNameSize]>(std::calloc((size_t)selection->selected, kLogFilterNameSize));
  if (!*names) return 0;
  LogIndexScan scan;
  BeginLogIndexScan(kind, &scan);
  int32_t position = 0;
  char name[kLogFilterNameSize];
  int result;
  // Positions follow the scan order, so the selection's flags must line up with the folder's file
  // order. A result other than 0 or 1 still takes up a position but gives no name.
  while ((result = NextNamedIndex(&scan, name, sizeof name)) != 0) {
    if (result == 1 && position < selection->total && selection->flags[position] != kNotSelected &&
        *count < selection->selected)
      CopyStringBounded((*names)[(*count)++], name, kLogFilterNameSize);
    ++position;
  }
  EndLogIndexScan(&scan);
  // When the folder holds a different number of index files than the selection's total, the
  // selection no longer matches and the copy fails.
  if (position != selection->total) {
    std::free(*names);
    *names = nullptr;
    *count = 0;
    return 0;
  }
  return 1;
}

int NameAmong(const char* field, size_t fieldSize, char (*names)[kLogFilterNameSize], int32_t count) {
  char name[kLogFilterNameSize];
  // The record field may lack a terminator, so the copy is bounded by the smaller of the field and
  // the buffer.
  CopyStringBounded(name, field, (int32_t)(fieldSize < sizeof name ? fieldSize : sizeof name));
  for (int32_t i = 0; i < count; ++i)
    if (CompareNoCase(name, names[i]) == 0) return 1;
  return 0;
}

// Passes a summary when its night lies in the date range, its observer, site and instrument names
// are all selected (ignoring case), and its constellation is selected.
int SummaryPasses(const LogSearchFilter* f, const LogSummaryRecord* s) {
  int32_t y = 0, m = 0, d = 0;
  LogNightOfInstant(&s->site, s->time.julianDay, &y, &m, &d);
  // Year, month and day fold into Y * 10000 + M * 100 + D, so one integer comparison orders them.
  // Month 12 day 31 gives 1231, below the next year's January 1 by 10000 - 1231 + 101. Both range
  // ends are inclusive.
  const int32_t night = y * 10000 + m * 100 + d;
  if (night < f->fromYear * 10000 + f->fromMonth * 100 + f->fromDay ||
      night > f->toYear * 10000 + f->toMonth * 100 + f->toDay)
    return 0;
  if (!NameAmong(s->observer.name, sizeof s->observer.name, f->observers, f->observerCount) ||
      !NameAmong(s->site.name, sizeof s->site.name, f->sites, f->siteCount) ||
      !NameAmong((const char*)s->instrument + kLogInstrumentNameOffset, kLogInstrumentNameSize, f->instruments,
                 f->instrumentCount))
    return 0;
  // A constellation passes only when some selected flag equals the summary's constellation value.
  for (int32_t i = 0; i < f->constellations.total; ++i)
    if (f->constellations.flags[i] != kNotSelected && f->constellations.flags[i] == s->constellation) return 1;
  return 0;
}

}  // namespace

// Every flag starts unselected while selected is stored as given. The caller must set that many
// flags before SelectionValid accepts the selection.
int InitLogSelection(LogSelection* selection, int32_t total, int32_t selected) {
  if (!selection || total < 0) return 0;
  selection->total = total;
  selection->selected = selected;
  selection->flags = total > 0 ? static_cast<uint8_t*>(std::malloc((size_t)total)) : nullptr;
  if (total > 0 && !selection->flags) return 0;
  if (total > 0) std::memset(selection->flags, kNotSelected, (size_t)total);
  return 1;
}

void FreeLogSelection(LogSelection* selection) {
  if (!selection) return;
  std::free(selection->flags);
  selection->flags = nullptr;
  selection->total = selection->selected = 0;
}

int BuildLogSearchFilter(LogSearchFilter* filter, int32_t fromYear, int32_t fromMonth, int32_t fromDay, int32_t toYear,
                         int32_t toMonth, int32_t toDay, const LogSelection* classes, const LogSelection* observers,
                         const LogSelection* sites, const LogSelection* instruments,
                         const LogSelection* constellations) {
  if (!filter) return 0;
  // Zeroing first lets FreeLogSearchFilter clean up after any failed step below.
  std::memset(filter, 0, sizeof *filter);
  if (!SelectionValid(classes) || !SelectionValid(observers) || !SelectionValid(sites) ||
      !SelectionValid(instruments) || !SelectionValid(constellations))
    return 0;
  filter->fromYear = fromYear;
  filter->fromMonth = fromMonth;
  filter->fromDay = fromDay;
  filter->toYear = toYear;
  filter->toMonth = toMonth;
  filter->toDay = toDay;
  if (CopySelection(&filter->classes, classes) && CopySelection(&filter->constellations, constellations) &&
      CopySelectedNames(kLogIndexObserver, observers, &filter->observers, &filter->observerCount) &&
      CopySelectedNames(kLogIndexLocation, sites, &filter->sites, &filter->siteCount) &&
      CopySelectedNames(kLogIndexInstrument, instruments, &filter->instruments, &filter->instrumentCount))
    return 1;
  FreeLogSearchFilter(filter);
  return 0;
}

void FreeLogSearchFilter(LogSearchFilter* filter) {
  if (!filter) return;
  FreeLogSelection(&filter->classes);
  FreeLogSelection(&filter->constellations);
  std::free(filter->observers);
  std::free(filter->sites);
  std::free(filter->instruments);
  filter->observers = filter->sites = filter->instruments = nullptr;
  filter->observerCount = filter->siteCount = filter->instrumentCount = 0;
}

// Returns 1 with hits, which the caller frees, or 0 with null hits for an empty category, no match
// or an allocation failure. Classes whose index cannot be opened are skipped.
int SearchLogEntries(const LogSearchFilter* filter, LogSearchHit** hits, int32_t* count) {
  *hits = nullptr;
  *count = 0;
  if (!filter || filter->observerCount == 0 || filter->siteCount == 0 || filter->instrumentCount == 0 ||
      filter->classes.selected == 0 || filter->constellations.selected == 0)
    return 0;
  for (int32_t c = 0; c < filter->classes.total; ++c) {
    const int logClass = filter->classes.flags[c];
    if (logClass == kNotSelected || logClass >= kLogClassCount) continue;
    LogIndexFile index;
    if (!OpenLogClassIndex(logClass, &index)) continue;
    const uint32_t mask = GetTypeMaskFromLogClass(logClass);
    for (int32_t i = 0; i < index.count; ++i) {
      LogIndexRecord record;
      const int kind = ReadLogIndexRecord(&index, i, &record);
      // A record kind of 0 ends this class's walk; kind 2 marks a user-object key.
      if (kind == 0) break;
      LogSummaryRecord* summaries = nullptr;
      int32_t n = 0;
      // An object whose summaries cannot be read is skipped, not treated as a failure.
      if (!ReadLogSummaries(mask, record.key, kind == 2, &summaries, &n)) continue;
      for (int32_t s = 0; s < n; ++s) {
        if (!SummaryPasses(filter, &summaries[s])) continue;
        // The array grows by one per hit. If it cannot grow, all hits gathered so far are
        // discarded.
        auto* grown = static_cast<LogSearchHit*>(std::realloc(*hits, ((size_t)*count + 1) * sizeof(LogSearchHit)));
        if (!grown) {
          std::free(summaries);
          CloseLogIndex(&index);
          std::free(*hits);
          *hits = nullptr;
          *count = 0;
          return 0;
        }
        *hits = grown;
        LogSearchHit& hit = (*hits)[(*count)++];
        hit.source = summaries[s].source;
        // A user object's hit carries kLogUserKeyBit in its id, as the log keys do.
        hit.id = kind == 2 ? (record.key | kLogUserKeyBit) : record.key;
        hit.typeMask = summaries[s].typeMask;
        // Only the first passing summary makes a hit, so each object appears at most once per
        // class.
        break;
      }
      std::free(summaries);
    }
    CloseLogIndex(&index);
  }
  return *count > 0;
}
