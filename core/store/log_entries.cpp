// log_entries.cpp: adding, finding as duplicates, updating and deleting observing-log entries,
// with the summary lists, class lists and index records that go with them.
//
// An entry file is written before any summary or index names it and deleted only after none
// does, so a failure at any step leaves no record pointing to a missing entry; an add that fails
// takes back what it wrote, in reverse order, as far as it can.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"
#include "store/user_deepsky.h"
#include "store/user_object_file.h"
#include "store/user_stars.h"

namespace {

constexpr double kSameInstantDays = 0.0006944;  // one minute
constexpr long kSummarySize = (long)sizeof(LogSummaryRecord);

char* InstrumentName(LogEntry* e) { return (char*)e->instrument + kLogInstrumentNameOffset; }
const char* InstrumentName(const uint8_t* instrument) { return (const char*)instrument + kLogInstrumentNameOffset; }

// Names and texts that may come from another computer's files end within their fields.
void TerminateFields(LogEntry* e) {
  e->observer.name[sizeof e->observer.name - 1] = 0;
  e->site.name[sizeof e->site.name - 1] = 0;
  InstrumentName(e)[kLogInstrumentNameSize - 1] = 0;
  e->conditions[sizeof e->conditions - 1] = 0;
}

int SameComment(const char* a, const char* b) {
  const size_t la = a ? std::strlen(a) : 0, lb = b ? std::strlen(b) : 0;
  if (la == 0 || lb == 0) return la == lb;
  return la == lb && CompareNoCase(a, b) == 0;
}

void BuildSummary(LogSummaryRecord* s, const LogEntry* e, int32_t number, const AstroTime* t, uint8_t constellation) {
  std::memset(s, 0, sizeof *s);
  s->entry = number;
  s->source = e->source;
  s->id = e->id;
  s->typeMask = e->typeMask;
  s->time = *t;
  s->site = e->site;
  s->observer = e->observer;
  std::memcpy(s->instrument, e->instrument, sizeof s->instrument);
  s->constellation = constellation;
}

// Appends the summary (record first, count last) and gives the count it had. 1/0.
int AppendSummary(const LogSummaryRecord* s, int isUser, int32_t* oldCount) {
  FILE* list = OpenObjectLogList(s->typeMask, s->id, isUser, oldCount);
  if (!list) return 0;
  const int32_t grown = *oldCount + 1;  // the count is written last: a summary before it is unseen
  const int ok = std::fseek(list, 4 + *oldCount * kSummarySize, SEEK_SET) == 0 &&
                 PlatformFileWrite(s, sizeof *s, 1, list) == 1 && std::fseek(list, 0, SEEK_SET) == 0 &&
                 PlatformFileWrite(&grown, sizeof grown, 1, list) == 1;
  return PlatformFileClose(list) == 0 && ok;
}

// Puts the list's count back to what it was before an append; a list left empty is deleted.
int TakeBackSummary(const LogSummaryRecord* s, int isUser, int32_t oldCount) {
  int32_t count = 0;
  FILE* list = OpenObjectLogList(s->typeMask, s->id, isUser, &count);
  if (!list) return 0;
  // Only a list as this add left it is touched: one summary more than before, or none.
  int ok = count == oldCount;
  if (count == oldCount + 1)
    ok = std::fseek(list, 0, SEEK_SET) == 0 && PlatformFileWrite(&oldCount, sizeof oldCount, 1, list) == 1;
  if (PlatformFileClose(list) != 0 || !ok) return 0;
  if (oldCount == 0) {
    char path[260];
    LogObjectListPath(s->typeMask, s->id, isUser, path, sizeof path);
    PlatformDeleteFile(path);
  }
  return 1;
}

// Rewrites the object's list without the summaries of entry `number` (deleting it when none is
// left). The remaining summaries in order, and the dropped one, are handed back.
int DropSummary(uint32_t typeMask, int32_t id, int isUser, int32_t number, LogSummaryRecord** kept, int32_t* keptCount,
                LogSummaryRecord* dropped) {
  LogSummaryRecord* all = nullptr;
  int32_t count = 0;
  if (!ReadLogSummaries(typeMask, id, isUser, &all, &count)) return -1;
  int32_t n = 0, found = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (all[i].entry == number) {
      if (!found) *dropped = all[i];
      found = 1;
    } else {
      all[n++] = all[i];
    }
  }
  *kept = all;
  *keptCount = n;
  if (!found) return 0;
  char path[260];
  LogObjectListPath(typeMask, id, isUser, path, sizeof path);
  if (n == 0) return PlatformDeleteFile(path) ? 1 : -1;
  return WriteLogFileWhole(path, &n, sizeof n, all, (size_t)n * sizeof(LogSummaryRecord)) ? 1 : -1;
}

}  // namespace

int SameLogName(const char* a, const char* b, size_t size) {
  char x[kLogFilterNameSize], y[kLogFilterNameSize];
  const int32_t bound = (int32_t)(size < sizeof x ? size : sizeof x);
  CopyStringBounded(x, a, bound);
  CopyStringBounded(y, b, bound);
  return CompareNoCase(x, y) == 0;
}

int BuildLogEntry(LogEntry* out, const ObserverSite* site, const SiteExtras* extras, const AstroTime* time,
                  const ObserverProfile* observer, const uint8_t* instrument, const ObjectRecord* object,
                  const char* conditions) {
  if (!out || !site || !time || !observer || !instrument || !object) return 0;
  std::memset(out, 0, sizeof *out);
  out->version[0] = 2;
  out->version[1] = 2;
  out->version[2] = 'h';
  out->julianDay = time->julianDay;
  out->site = *site;
  if (extras) out->extras = *extras;
  out->source = object->source;
  out->id = object->id;
  out->typeMask = object->typeMask;
  out->observer = *observer;
  std::memcpy(out->instrument, instrument, sizeof out->instrument);
  if (conditions) CopyStringBounded(out->conditions, conditions, (int32_t)sizeof out->conditions);
  out->commentLength = 1;
  TerminateFields(out);
  return 1;
}

int32_t FindDuplicateLogEntry(const LogEntry* entry, const ObjectRecord* object, const char* comment) {
  LogSummaryRecord* summaries = nullptr;
  int32_t count = 0;
  if (!ReadLogSummaries(entry->typeMask, object->id, IsUserSource(object->source), &summaries, &count)) return -1;
  int32_t found = -1;
  for (int32_t i = 0; i < count && found < 0; ++i) {
    const LogSummaryRecord& s = summaries[i];
    if (!SameLogName(s.observer.name, entry->observer.name, sizeof s.observer.name) ||
        !SameLogName(s.site.name, entry->site.name, sizeof s.site.name) ||
        !SameLogName(InstrumentName(s.instrument), InstrumentName(entry->instrument), kLogInstrumentNameSize) ||
        !(std::fabs(s.time.julianDay - entry->julianDay) < kSameInstantDays))
      continue;
    LogEntry stored;
    char* storedComment = nullptr;
    if (ReadLogEntry(entry->typeMask, s.entry, &stored, &storedComment) && SameComment(storedComment, comment))
      found = s.entry;
    std::free(storedComment);
  }
  std::free(summaries);
  return found;
}

int32_t AddLogEntry(LogEntry* entry, const char* comment) {
  if (!entry) return -1;
  const int logClass = GetLogClassFromTypeMask(entry->typeMask);
  if (logClass < 0) return -1;
  TerminateFields(entry);
  EnsureLogClassFiles();

  AstroTime t;
  CompleteLogTime(&entry->site, entry->julianDay, &t);
  // The user stores' derived indexes are rebuilt by the next lookup.
  if (entry->source == kSourceUserStar) DeleteUserStarIndexes();
  if (entry->source == kSourceUserDeepSky) DeleteUserDeepSkyIndexes();
  ObjectRecord object;
  const int32_t indexWritesFailed = UserIndexWritesFailed();
  // An object left unloaded because its store's index could not be written is not known to be
  // gone: filed without its constellation, the entry would be damaged for good.
  if (!LoadLogEntryObject(entry, entry->julianDay, &object) && UserIndexWritesFailed() != indexWritesFailed) return -1;
  LoggedObjectLists lists;
  if (!LoadLoggedObjectLists(&lists)) return -1;
  // A catalogue comet or minor planet already logged as a user object goes under that object.
  IsObjectLogged(&lists, &entry->site, &t, &object);
  FreeLoggedObjectLists(&lists);
  object.typeMask = entry->typeMask;
  entry->id = object.id;
  entry->source = object.source;

  const int32_t duplicate = FindDuplicateLogEntry(entry, &object, comment);
  if (duplicate >= 0) return duplicate;

  const int32_t number = TakeLogEntryNumber(logClass);
  if (number < 0) return -1;
  char entryPath[260];
  LogEntryPath(entry->typeMask, number, entryPath, sizeof entryPath);
  FILE* f = PlatformFileOpen(entryPath, "wb");
  if (!f) return -1;
  const int written = WriteLogEntryFile(f, entry, comment);
  if (PlatformFileClose(f) != 0 || !written) {
    PlatformDeleteFile(entryPath);
    return -1;
  }

  const int isUser = IsUserSource(entry->source);
  const int32_t key = MakeLogObjectKey(entry->source, entry->id);
  LogSummaryRecord summary;
  BuildSummary(&summary, entry, number, &t, object.constellation);
  int32_t oldCount = 0;
  if (!AppendSummary(&summary, isUser, &oldCount)) {
    if (TakeBackSummary(&summary, isUser, oldCount)) PlatformDeleteFile(entryPath);
    return -1;
  }
  int32_t next = 0, keyCount = 0, *keys = nullptr;
  int keyWasListed = 0;
  if (ReadLogClassList(logClass, &next, &keys, &keyCount)) {
    for (int32_t i = 0; i < keyCount; ++i) keyWasListed |= keys[i] == key;
    std::free(keys);
  }
  if (!AddLogClassKey(logClass, key)) {
    if (TakeBackSummary(&summary, isUser, oldCount)) PlatformDeleteFile(entryPath);
    return -1;
  }
  LogIndexUndo undo = {};
  if (!IndexLogSummary(&summary, logClass, key, &undo)) {
    if (UndoLogSummaryIndexes(&summary, logClass, key, &undo) && (keyWasListed || RemoveLogClassKey(logClass, key)) &&
        TakeBackSummary(&summary, isUser, oldCount))
      PlatformDeleteFile(entryPath);
    return -1;
  }
  return number;
}

int UpdateLogEntry(uint32_t typeMask, int32_t position, int32_t number, const LogEntry* entry, const char* comment) {
  if (!entry || position < 0 || GetLogClassFromTypeMask(typeMask) < 0) return 0;
  LogEntry updated = *entry;
  TerminateFields(&updated);
  LogEntry old;
  if (!ReadLogEntry(typeMask, number, &old, nullptr)) return 0;
  const int logClass = GetLogClassFromTypeMask(typeMask);
  const int isUser = IsUserSource(old.source);
  const int32_t key = MakeLogObjectKey(old.source, old.id);

  // The summary at `position` must be this entry's before anything is written.
  LogSummaryRecord* summaries = nullptr;
  int32_t count = 0;
  if (!ReadLogSummaries(typeMask, old.id, isUser, &summaries, &count) || position >= count ||
      summaries[position].entry != number) {
    std::free(summaries);
    return 0;
  }
  updated.source = old.source;  // the entry stays with its object
  updated.id = old.id;
  updated.typeMask = old.typeMask;
  if (!RewriteLogEntryFile(typeMask, number, &updated, comment)) {
    std::free(summaries);
    return 0;
  }

  int moved = 0;
  if (old.julianDay != updated.julianDay) {
    MoveNightIndexRecord(&updated, number, old.julianDay);
    MoveConstellationIndexRecord(&updated, number, old.julianDay);
    moved = 1;
  }
  if (!SameLogName(InstrumentName(old.instrument), InstrumentName(updated.instrument), kLogInstrumentNameSize)) {
    MoveInstrumentIndexRecord(&updated, number, InstrumentName(old.instrument));
    moved = 1;
  }
  if (!SameLogName(old.site.name, updated.site.name, sizeof old.site.name)) {
    MoveLocationIndexRecord(&updated, number, &old.site);
    moved = 1;
  }
  if (!SameLogName(old.observer.name, updated.observer.name, sizeof old.observer.name)) {
    MoveObserverIndexRecord(&updated, number, old.observer.name);
    moved = 1;
  }

  LogSummaryRecord& s = summaries[position];
  AstroTime t;
  CompleteLogTime(&updated.site, updated.julianDay, &t);
  const int32_t constellation = LogObjectConstellation(&updated, updated.julianDay);
  BuildSummary(&s, &updated, number, &t, constellation >= 0 ? (uint8_t)constellation : s.constellation);
  int32_t stored = 0;
  FILE* list = OpenObjectLogList(typeMask, old.id, isUser, &stored);
  int ok = list && stored == count && std::fseek(list, 4 + position * kSummarySize, SEEK_SET) == 0 &&
           PlatformFileWrite(&s, sizeof s, 1, list) == 1;
  if (list && PlatformFileClose(list) != 0) ok = 0;
  // Every night, name and constellation still carried by one of the object's entries lists it
  // again (a move takes the object out of an old key that another entry may share).
  if (ok) ReindexLogSummaries(summaries, count, logClass, key);
  std::free(summaries);
  if (!ok) return 0;
  return moved ? -1 : 1;
}

int DeleteLogEntry(const LogEntry* entry, int32_t number) {
  if (!entry) return 0;
  const int logClass = GetLogClassFromTypeMask(entry->typeMask);
  if (logClass < 0) return 0;
  LoggedObjectLists lists;
  if (!LoadLoggedObjectLists(&lists)) return -1;
  ObjectRecord object;
  InitObjectRecord(&object);
  object.source = entry->source;
  object.id = entry->id;
  object.typeMask = entry->typeMask;
  AstroTime t;
  CompleteLogTime(&entry->site, entry->julianDay, &t);
  const int logged = IsObjectLogged(&lists, &entry->site, &t, &object);
  FreeLoggedObjectLists(&lists);
  if (logged != 1) return 0;
  object.typeMask = entry->typeMask;
  const int isUser = IsUserSource(object.source);
  const int32_t key = MakeLogObjectKey(object.source, object.id);

  LogSummaryRecord* kept = nullptr;
  int32_t keptCount = 0;
  LogSummaryRecord dropped;
  const int listed = DropSummary(entry->typeMask, object.id, isUser, number, &kept, &keptCount, &dropped);
  if (listed != 1) {
    std::free(kept);
    return -1;
  }
  int result = 1;
  if (keptCount == 0 && !RemoveLogClassKey(logClass, key)) result = -2;
  struct Step {
    int kind;
    int code;
  };
  const Step steps[] = {{kLogIndexConstellation, -4}, {kLogIndexClass, -8},    {kLogIndexNight, -3},
                        {kLogIndexInstrument, -5},    {kLogIndexObserver, -6}, {kLogIndexLocation, -7}};
  for (const Step& step : steps) {
    if (result != 1) break;
    if (step.kind == kLogIndexClass && keptCount > 0) continue;  // the class still lists the object
    if (!RemoveLogSummaryKey(&dropped, step.kind, logClass, key)) result = step.code;
  }
  // The object's other entries list it again under their own keys (and under the class and
  // the constellation, whose records may have named the deleted entry).
  if (result == 1 && keptCount > 0 && !ReindexLogSummaries(kept, keptCount, logClass, key)) result = -9;
  std::free(kept);
  if (result != 1) return result;

  char path[260];
  LogEntryPath(entry->typeMask, number, path, sizeof path);
  return !PathExists(path) || PlatformDeleteFile(path) ? 1 : 0;
}

int DeleteObjectLogEntries(const ObjectRecord* object) {
  if (!object) return 0;
  const int isUser = IsUserSource(object->source);
  for (;;) {
    LogSummaryRecord* summaries = nullptr;
    int32_t count = 0;
    if (!ReadLogSummaries(object->typeMask, object->id, isUser, &summaries, &count) || count == 0) {
      std::free(summaries);
      return 1;
    }
    // The summary holds what the entry was indexed under, so an entry whose file is gone
    // is still taken out of the lists.
    LogEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.julianDay = summaries[0].time.julianDay;
    entry.site = summaries[0].site;
    entry.source = summaries[0].source;
    entry.id = summaries[0].id;
    entry.typeMask = summaries[0].typeMask;
    const int32_t number = summaries[0].entry;
    std::free(summaries);
    const int result = DeleteLogEntry(&entry, number);
    if (result != 1) return result;
  }
}
