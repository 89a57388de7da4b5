// log_indexes.cpp: the sorted index files of the observing log (one record per object under a
// class, night, site, observer, instrument or constellation): their names, opening, searching,
// inserting and removing records, and the night an observation belongs to.
#include <cstdlib>
#include <cstring>

#include "astro/file_names.h"
#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/binary_search.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"

namespace {

// An index file is an i32 count followed by records sorted by class, then by key. Record i starts
// at byte 4 + i * kRecordSize.
constexpr long kRecordSize = (long)sizeof(LogIndexRecord);

// The key handed to the binary search. The comparator can only return an ordering, so a read error
// is carried out through `readFailed`.
struct SoughtRecord {
  int32_t logClass;
  int32_t key;
  int readFailed;
};

// Returns 0 when the record at `mid` matches, -1 when it sorts after the sought one (higher class,
// or equal class and higher key), and 1 when it sorts before.
int32_t CompareIndexRecord(const void* key, FILE* f, int32_t mid) {
  SoughtRecord* sought = (SoughtRecord*)key;
  LogIndexRecord r;
  if (std::fseek(f, 4 + mid * kRecordSize, SEEK_SET) != 0 || std::fread(&r, sizeof r, 1, f) != 1) {
    sought->readFailed = 1;  // stop here; the caller turns this into an error
    return 0;
  }
  if (r.logClass == sought->logClass && r.key == sought->key) return 0;
  if (r.logClass > sought->logClass || (r.logClass == sought->logClass && r.key > sought->key)) return -1;
  return 1;
}

// On success the stream is left just after the count, where ReadAllRecords reads the records next.
int ReadCount(FILE* f, int32_t* count) {
  return f && std::fseek(f, 0, SEEK_SET) == 0 && std::fread(count, sizeof *count, 1, f) == 1;
}

// All counted records (malloc'd, room for one more), the count checked against the file.
int ReadAllRecords(LogIndexFile* index, LogIndexRecord** records, int32_t* count) {
  *records = nullptr;
  // The count is checked against the bytes left after it. A corrupt count bigger than the file is
  // rejected before any allocation. The extra slot is the room PutLogIndexRecord's memmove uses
  // when inserting.
  if (!ReadCount(index->file, count) || *count < 0 || (long)*count > StreamBytesLeft(index->file) / kRecordSize)
    return 0;
  *records = static_cast<LogIndexRecord*>(std::malloc(((size_t)*count + 1) * sizeof(LogIndexRecord)));
  if (!*records) return 0;
  if (*count > 0 && std::fread(*records, sizeof(LogIndexRecord), (size_t)*count, index->file) != (size_t)*count) {
    std::free(*records);
    *records = nullptr;
    return 0;
  }
  return 1;
}

// Replaces the index file whole with these records; the stream is opened on the new file.
int RewriteIndex(LogIndexFile* index, const LogIndexRecord* records, int32_t count) {
  // The whole file is written to a temporary and committed in place of the old one. index->count
  // changes only after the commit succeeds.
  AtomicFile out;
  if (!BeginAtomicFile(&out, index->path)) return 0;
  AtomicFileWrite(&out, &count, sizeof count);
  if (count > 0) AtomicFileWrite(&out, records, (size_t)count * sizeof(LogIndexRecord));
  if (!CommitAtomicFileUnderStream(&out, index->file)) return 0;
  index->count = count;
  return 1;
}

// The flush puts the new count on disk before the caller relies on it.
int WriteCountInPlace(LogIndexFile* index, int32_t count) {
  if (std::fseek(index->file, 0, SEEK_SET) != 0 || PlatformFileWrite(&count, sizeof count, 1, index->file) != 1 ||
      std::fflush(index->file) != 0)
    return 0;
  index->count = count;
  return 1;
}

// The record is written and flushed before the count is raised, so an interruption leaves the old
// count and the extra bytes uncounted. With count 3, the record goes at 4 + 3 * kRecordSize and
// the count becomes 4.
int AppendInPlace(LogIndexFile* index, const LogIndexRecord* record, int32_t count) {
  return std::fseek(index->file, 4 + count * kRecordSize, SEEK_SET) == 0 &&
         PlatformFileWrite(record, sizeof *record, 1, index->file) == 1 && std::fflush(index->file) == 0 &&
         WriteCountInPlace(index, count + 1);
}

int LogIndexFolderPath(int kind, char* out, size_t size) {
  const char* folder = LogIndexFolderName(kind);
  if (!folder) return 0;
  int n = std::snprintf(out, size, "%s/%s", kLogFolder, folder);
  return n > 0 && (size_t)n < size;
}

}  // namespace

// The instant's local date is re-set with 12 hours taken off the local hours and then read back.
// Anything before local noon belongs to the night that began the evening before. For example,
// local 02:00 becomes hours -10, which the second JulianDayToTime resolves into the previous day,
// while 15:00 keeps its date.
void LogNightOfInstant(const ObserverSite* site, double julianDay, int32_t* year, int32_t* month, int32_t* day) {
  AstroTime t = {};
  t.julianDay = julianDay;
  JulianDayToTime(site, &t);
  AstroTime noon = {};
  SetTimeFromDate(&noon, site, t.month, t.day, t.year, t.localHours - 12.0, kHoursAreLocal);
  JulianDayToTime(site, &noon);
  *year = noon.year;
  *month = noon.month;
  *day = noon.day;
}

// Returns 0 when the key has no index file: a number out of range, a night of 0 or below, an empty
// name, or a path that does not fit. The move code relies on this to tell whether a key has an
// index.
int LogKeyFilePath(int kind, int32_t number, const char* name, size_t nameSize, const char* extension, char* out,
                   size_t size) {
  char folder[64];
  if (!LogIndexFolderPath(kind, folder, sizeof folder)) return 0;
  char stem[kLogFilterNameSize];
  switch (kind) {
    case kLogIndexClass:
    case kLogIndexConstellation:
      // Classes run from 0 to kLogClassCount - 1 and constellations from 0 to 88, written with two
      // digits, so 5 gives "05".
      if (number < 0 || number > (kind == kLogIndexClass ? kLogClassCount - 1 : 88)) return 0;
      std::snprintf(stem, sizeof stem, "%02d", number);
      break;
    case kLogIndexNight:
      if (number <= 0) return 0;
      // The packed night is split back into year (number / 10000), month (number / 100 % 100) and
      // day (number % 100), zero-padded to eight digits.
      std::snprintf(stem, sizeof stem, "%04d%02d%02d", number / 10000, number / 100 % 100, number % 100);
      break;
    default:
      // A name from a record is read within its field, whether or not it ends there.
      if (!name || nameSize == 0) return 0;
      CopyStringBounded(stem, name, (int32_t)(nameSize < sizeof stem ? nameSize : sizeof stem));
      if (!stem[0]) return 0;
      EscapeFileName(stem);
      break;
  }
  int n = std::snprintf(out, size, "%s/%s%s", folder, stem, extension);
  return n > 0 && (size_t)n < size;
}

// Opens the key's index for reading and writing, creating the folders and an empty index (count 0)
// when the file does not exist. On failure out->file is null.
int OpenLogIndex(int kind, int32_t number, const char* name, size_t nameSize, LogIndexFile* out) {
  out->file = nullptr;
  out->count = 0;
  char folder[64];
  if (!LogKeyFilePath(kind, number, name, nameSize, ".idx", out->path, sizeof out->path) ||
      !LogIndexFolderPath(kind, folder, sizeof folder) || !EnsureFolder(kLogFolder) || !EnsureFolder(folder))
    return 0;
  out->file = PlatformFileOpen(out->path, "r+b");
  // A new file is created only when opening failed and the file does not exist, so an existing
  // file that cannot be opened is not overwritten. If writing the zero count or closing fails, the
  // partial file is deleted.
  if (!out->file && !PathExists(out->path)) {
    FILE* f = PlatformFileOpen(out->path, "wb");
    if (!f) return 0;
    const int32_t zero = 0;
    const int ok = PlatformFileWrite(&zero, sizeof zero, 1, f) == 1;
    if (PlatformFileClose(f) != 0 || !ok) {
      PlatformDeleteFile(out->path);
      return 0;
    }
    out->file = PlatformFileOpen(out->path, "r+b");
  }
  if (!out->file) return 0;
  // out->count is taken from the file, and the stream is left just after it.
  if (!ReadCount(out->file, &out->count)) {
    CloseLogIndex(out);
    return 0;
  }
  return 1;
}

int OpenLogClassIndex(int logClass, LogIndexFile* out) {
  return OpenLogIndex(kLogIndexClass, logClass, nullptr, 0, out);
}
int OpenNightIndex(int32_t year, int32_t month, int32_t day, LogIndexFile* out) {
  // Uses the same yyyymmdd packing as the night numbers of the move code.
  return OpenLogIndex(kLogIndexNight, year * 10000 + month * 100 + day, nullptr, 0, out);
}
int OpenObserverIndex(const char* observer, LogIndexFile* out) {
  return OpenLogIndex(kLogIndexObserver, 0, observer, kObserverNameSize, out);
}
int OpenInstrumentIndex(const char* instrument, LogIndexFile* out) {
  return OpenLogIndex(kLogIndexInstrument, 0, instrument, kLogInstrumentNameSize, out);
}
int OpenLocationIndex(const char* site, LogIndexFile* out) {
  return OpenLogIndex(kLogIndexLocation, 0, site, sizeof(ObserverSite::name), out);
}
int OpenConstellationIndex(int32_t constellation, LogIndexFile* out) {
  return OpenLogIndex(kLogIndexConstellation, constellation, nullptr, 0, out);
}

void CloseLogIndex(LogIndexFile* index) {
  if (index && index->file) PlatformFileClose(index->file);
  if (index) index->file = nullptr;
}

void RemoveLogIndexIfEmpty(int kind, int32_t number, const char* name, size_t nameSize) {
  char path[260];
  // Class indexes are never deleted, because NextClassIndex reads their counts to hide empty
  // classes. Other indexes are deleted only when their count could be read and is 0 or less; an
  // unreadable file is kept.
  if (kind == kLogIndexClass || !LogKeyFilePath(kind, number, name, nameSize, ".idx", path, sizeof path)) return;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return;
  int32_t count = 0;
  const int read = ReadCount(f, &count);
  PlatformFileClose(f);
  if (read && count <= 0) PlatformDeleteFile(path);
}

void RemoveNightIndexIfEmpty(int32_t year, int32_t month, int32_t day) {
  RemoveLogIndexIfEmpty(kLogIndexNight, year * 10000 + month * 100 + day, nullptr, 0);
}
void RemoveObserverIndexIfEmpty(const char* observer) {
  RemoveLogIndexIfEmpty(kLogIndexObserver, 0, observer, kObserverNameSize);
}
void RemoveInstrumentIndexIfEmpty(const char* instrument) {
  RemoveLogIndexIfEmpty(kLogIndexInstrument, 0, instrument, kLogInstrumentNameSize);
}
void RemoveLocationIndexIfEmpty(const char* site) {
  RemoveLogIndexIfEmpty(kLogIndexLocation, 0, site, sizeof(ObserverSite::name));
}
void RemoveConstellationIndexIfEmpty(int32_t constellation) {
  RemoveLogIndexIfEmpty(kLogIndexConstellation, constellation, nullptr, 0);
}

// Returns the position of the matching record, -1 when it is absent or the index is empty, and -2
// when a read fails. The count is read from the file itself, not from index->count.
int32_t FindLogIndexRecord(LogIndexFile* index, int32_t logClass, int32_t key, int32_t* count) {
  int32_t stored = 0;
  if (!index || !ReadCount(index->file, &stored)) return -2;
  if (count) *count = stored;
  if (stored <= 0) return -1;
  SoughtRecord sought = {logClass, key, 0};
  const int32_t at = BinarySearchFileIndex(index->file, 0, stored - 1, &sought, CompareIndexRecord);
  return sought.readFailed ? -2 : at;
}

// The stored key is split into the id (left in out->key) and the user flag. The result is 2 for a
// user object and 1 otherwise.
int ReadLogIndexRecord(LogIndexFile* index, int32_t i, LogIndexRecord* out) {
  if (!index || !index->file || i < 0 || std::fseek(index->file, 4 + i * kRecordSize, SEEK_SET) != 0 ||
      std::fread(out, sizeof *out, 1, index->file) != 1)
    return 0;
  int isUser = 0;
  out->key = SplitLogObjectKey(out->key, &isUser);
  return isUser ? 2 : 1;
}

// Inserts or updates a record. If the object is listed already, only its entry number is
// overwritten in place, and the old one is handed out. Otherwise the record is inserted in sorted
// order and `previousEntry` gets -1. A negative entry or a class out of range gives 0.
int PutLogIndexRecord(LogIndexFile* index, int32_t logClass, int32_t key, int32_t entry, int32_t* previousEntry) {
  if (!index || !index->file || entry < 0 || logClass < 0 || logClass >= kLogClassCount) return 0;
  const int32_t at = FindLogIndexRecord(index, logClass, key, nullptr);
  if (at == -2) return 0;
  const LogIndexRecord record = {key, logClass, entry};
  if (at >= 0) {
    LogIndexRecord old;
    if (std::fseek(index->file, 4 + at * kRecordSize, SEEK_SET) != 0 ||
        std::fread(&old, sizeof old, 1, index->file) != 1 ||
        std::fseek(index->file, 4 + at * kRecordSize, SEEK_SET) != 0 ||
        PlatformFileWrite(&record, sizeof record, 1, index->file) != 1 || std::fflush(index->file) != 0)
      return 0;
    if (previousEntry) *previousEntry = old.entry;
    return 1;
  }
  LogIndexRecord* records = nullptr;
  int32_t count = 0;
  if (!ReadAllRecords(index, &records, &count)) return 0;
  // Finds the first record that sorts after (logClass, key). With records (1,5), (1,9) and (2,3),
  // inserting (1,7) gives slot 1.
  int32_t slot = 0;
  while (slot < count &&
         (records[slot].logClass < logClass || (records[slot].logClass == logClass && records[slot].key < key)))
    ++slot;
  int ok;
  if (slot == count) {
    // Nothing moves: the record goes after the last one and the count follows it.
    ok = AppendInPlace(index, &record, count);
  } else {
    // The extra slot ReadAllRecords allocated takes the record shifted off the end.
    std::memmove(records + slot + 1, records + slot, (size_t)(count - slot) * sizeof(LogIndexRecord));
    records[slot] = record;
    ok = RewriteIndex(index, records, count + 1);
  }
  std::free(records);
  if (ok && previousEntry) *previousEntry = -1;
  return ok;
}

// Returns 0 when the record is absent, when a read fails, or when the rewrite fails.
int DropLogIndexRecord(LogIndexFile* index, int32_t logClass, int32_t key) {
  const int32_t at = FindLogIndexRecord(index, logClass, key, nullptr);
  if (at < 0) return 0;
  LogIndexRecord* records = nullptr;
  int32_t count = 0;
  if (!ReadAllRecords(index, &records, &count)) return 0;
  // The position came from the count read during the search; this check keeps it within the count
  // ReadAllRecords read.
  int ok = at < count;
  // The record bytes stay in the file past the new count and are no longer counted.
  if (ok && at == count - 1) {
    ok = WriteCountInPlace(index, count - 1);  // the last record: only the count changes
  } else if (ok) {
    std::memmove(records + at, records + at + 1, (size_t)(count - at - 1) * sizeof(LogIndexRecord));
    ok = RewriteIndex(index, records, count - 1);
  }
  std::free(records);
  return ok;
}

// The class comes from the object's type mask and the key from its source and id, the same pair
// the move code builds from a log entry.
int InsertLogIndexRecord(LogIndexFile* index, const ObjectRecord* object, int32_t entry) {
  if (!object) return 0;
  return PutLogIndexRecord(index, GetLogClassFromTypeMask(object->typeMask),
                           MakeLogObjectKey(object->source, object->id), entry, nullptr);
}

int RemoveLogIndexRecord(LogIndexFile* index, const ObjectRecord* object) {
  if (!object) return 0;
  return DropLogIndexRecord(index, GetLogClassFromTypeMask(object->typeMask),
                            MakeLogObjectKey(object->source, object->id));
}
