// log_entry_indexes.cpp: the index records that one logged entry gives its object (class,
// night, observer, instrument, site, constellation), put in, taken back and rebuilt from the
// object's summaries.
#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"

namespace {

// The order in which an entry's records are put into the indexes.
const int kPutOrder[kLogIndexKinds] = {kLogIndexClass,      kLogIndexNight,    kLogIndexObserver,
                                       kLogIndexInstrument, kLogIndexLocation, kLogIndexConstellation};

}  // namespace

// Each kind keys its index either by a number (class, night, constellation) or by a name pointing
// into the summary's own observer, instrument or site field together with that field's size.
void LogSummaryIndexKey(const LogSummaryRecord* s, int kind, int32_t logClass, int32_t* number, const char** name,
                        size_t* nameSize) {
  *number = 0;
  *name = nullptr;
  *nameSize = 0;
  switch (kind) {
    case kLogIndexClass: *number = logClass; break;
    case kLogIndexNight: {
      int32_t y = 0, m = 0, d = 0;
      LogNightOfInstant(&s->site, s->time.julianDay, &y, &m, &d);
      *number = y * 10000 + m * 100 + d;
      break;
    }
    case kLogIndexObserver:
      *name = s->observer.name;
      *nameSize = sizeof s->observer.name;
      break;
    case kLogIndexInstrument:
      *name = (const char*)s->instrument + kLogInstrumentNameOffset;
      *nameSize = kLogInstrumentNameSize;
      break;
    case kLogIndexLocation:
      *name = s->site.name;
      *nameSize = sizeof s->site.name;
      break;
    // A stored value of 89 or more becomes -1.
    case kLogIndexConstellation: *number = s->constellation < 89 ? s->constellation : -1; break;
    default: break;
  }
}

int PutLogSummaryKey(const LogSummaryRecord* s, int kind, int32_t logClass, int32_t key, int32_t* previousEntry,
                     int* listed) {
  int32_t number = 0;
  const char* name = nullptr;
  size_t size = 0;
  LogSummaryIndexKey(s, kind, logClass, &number, &name, &size);
  char path[260];
  *listed = 0;
  // A key for which no index path can be built is not indexed at all, which counts as success with
  // nothing listed.
  if (!LogKeyFilePath(kind, number, name, size, ".idx", path, sizeof path)) return 1;  // no index for this key
  LogIndexFile index;
  if (!OpenLogIndex(kind, number, name, size, &index)) return 0;
  const int ok = PutLogIndexRecord(&index, logClass, key, s->entry, previousEntry);
  CloseLogIndex(&index);
  // A failed put leaves no empty index file behind.
  if (!ok) RemoveLogIndexIfEmpty(kind, number, name, size);
  *listed = ok;
  return ok;
}

int RemoveLogSummaryKey(const LogSummaryRecord* s, int kind, int32_t logClass, int32_t key) {
  int32_t number = 0;
  const char* name = nullptr;
  size_t size = 0;
  LogSummaryIndexKey(s, kind, logClass, &number, &name, &size);
  char path[260];
  // No path or no index file means there is nothing to take out.
  if (!LogKeyFilePath(kind, number, name, size, ".idx", path, sizeof path) || !PathExists(path)) return 1;
  LogIndexFile index;
  if (!OpenLogIndex(kind, number, name, size, &index)) return 0;
  const int32_t at = FindLogIndexRecord(&index, logClass, key, nullptr);
  // -1 from the search means the object is not in this index, which is success; other negative
  // values are failures.
  const int ok = at == -1 || (at >= 0 && DropLogIndexRecord(&index, logClass, key));
  CloseLogIndex(&index);
  // Called whether or not the drop worked, so an index this removal emptied is deleted.
  RemoveLogIndexIfEmpty(kind, number, name, size);
  return ok;
}

int IndexLogSummary(const LogSummaryRecord* s, int32_t logClass, int32_t key, LogIndexUndo* undo) {
  for (int i = 0; i < kLogIndexKinds; ++i) {
    const int kind = kPutOrder[i];
    int32_t previous = -1;
    int listed = 0;
    const int ok = PutLogSummaryKey(s, kind, logClass, key, &previous, &listed);
    // Recorded before the result is checked, so the undo also sees the kind that failed (with
    // listed 0); kinds after a failure keep whatever the caller put in undo.
    if (undo) {
      undo->put[kind] = listed;
      undo->previousEntry[kind] = previous;
    }
    if (!ok) return 0;
  }
  return 1;
}

int UndoLogSummaryIndexes(const LogSummaryRecord* s, int32_t logClass, int32_t key, const LogIndexUndo* undo) {
  // Kinds are taken back in reverse put order; the first failure stops the undo.
  for (int i = kLogIndexKinds - 1; i >= 0; --i) {
    const int kind = kPutOrder[i];
    if (!undo->put[kind]) continue;
    if (undo->previousEntry[kind] < 0) {
      if (!RemoveLogSummaryKey(s, kind, logClass, key)) return 0;
    } else {
      // The record named an earlier entry of the object before: it names that one again.
      LogSummaryRecord earlier = *s;
      earlier.entry = undo->previousEntry[kind];
      int32_t ignored = 0;
      int listed = 0;
      if (!PutLogSummaryKey(&earlier, kind, logClass, key, &ignored, &listed)) return 0;
    }
  }
  return 1;
}

int ReindexLogSummaries(const LogSummaryRecord* summaries, int32_t count, int32_t logClass, int32_t key) {
  int ok = 1;
  // The index call comes before && ok, so every summary is indexed even after one fails; the
  // result is 0 if any did.
  for (int32_t i = 0; i < count; ++i) ok = IndexLogSummary(&summaries[i], logClass, key, nullptr) && ok;
  return ok;
}
