// log_exchange.cpp: exchange files of log entries, log comments and log notes, and the registry
// of the files exchanged.
#include "store/log_exchange.h"

#include "astro/string_helpers.h"
#include "catalog/object_references.h"
#include "platform/platform.h"
#include "store/exchange_file.h"
#include "platform/file_helpers.h"

#include <cstdlib>
#include <cstring>

namespace {
// Calls the progress callback with 10 after every tenth of `expected` records.
struct Progress {
  // Called with 10 and the context at each step; may be null, in which case records are only
  // counted.
  LogExchangeProgress callback;
  void* context;
  int32_t step;
  int32_t done = 0;
  Progress(LogExchangeProgress cb, void* ctx, int32_t expected)
      : callback(cb), context(ctx), step(expected / 10 > 1 ? expected / 10 : 1) {}
  void Count() {
    if (++done % step == 0 && callback) callback(10, context);
  }
};

// The count into the header and the title registered; closes f. 1/0.
int FinishExport(FILE* f, int32_t count) {
  ExchangeHeader header;
  // header is filled by UpdateExchangeCounts; its title and stamp are registered only if the
  // counts were written and the file closed.
  int ok = UpdateExchangeCounts(f, &header, 0, (uint32_t)count, 0, 0, 0);
  if (PlatformFileClose(f) != 0) ok = 0;
  return ok && RegisterLogExchangeFile(header.title, ExchangeStamp(&header)) ? 1 : 0;
}

// Opens an exchange file of `kind` and reads its header and description. The stream at the
// first body record, or null (*opened tells a file that did not open from one refused).
FILE* OpenImport(const char* path, uint8_t kind, ExchangeHeader* header, char** description, int* opened) {
  *opened = 0;
  if (description) *description = nullptr;
  FILE* f = path ? PlatformFileOpen(path, "rb") : nullptr;
  if (!f) return nullptr;
  *opened = 1;
  char* text = nullptr;
  if (!ReadExchangeHeader(f, header, &text) || !ExchangeHeaderAccepted(header, kind)) {
    std::free(text);
    PlatformFileClose(f);
    return nullptr;
  }
  // The description becomes the caller's to free; without a place for it, it is freed here.
  if (description)
    *description = text;
  else
    std::free(text);
  return f;
}

void RegistryTitle(char* field, const char* title) {
  // The whole field is zeroed so the bytes after the title are 0 when the record is written; a
  // null title becomes empty.
  std::memset(field, 0, sizeof(LogRegistryEntry::title));
  CopyStringBounded(field, title ? title : "", kLogRegistryTitleMax + 1);
}

// One entry record: C, the entry, the comment with its NUL, the user records. 1/0.
int WriteEntryRecord(FILE* f, const LogEntry* entry, const char* comment) {
  const char* text = comment ? comment : "";
  // C counts the NUL, so an empty or null comment still gives C = 1 and one text byte; C is never
  // 0, which is left for the end marker.
  int32_t c = (int32_t)std::strlen(text) + 1;
  LogEntry e = *entry;
  e.commentLength = c;
  // Here the user records follow the comment, the order ImportLogEntryRecords reads them in,
  // unlike the entry files where they come before it.
  return PlatformFileWrite(&c, sizeof c, 1, f) == 1 && PlatformFileWrite(&e, sizeof e, 1, f) == 1 &&
                 PlatformFileWrite(text, 1, (size_t)c, f) == (size_t)c && WriteUserObjectRecords(f, e.source, e.id)
             ? 1
             : 0;
}

// What an entry must match to be exported; empty names and out-of-range values match all.
struct EntryFilter {
  int32_t year = -10000, month = 0, day = 0;  // the entry's night; a year of -10000 or less: any
  const char* observer = nullptr;
  const char* instrument = nullptr;
  const char* site = nullptr;
  int32_t constellation = -1;  // of the object at the entry's instant; below 0: any
};

int NameMatches(const char* wanted, const char* field, size_t size) {
  return !wanted || !wanted[0] || SameLogName(wanted, field, size);
}

int EntryPasses(const EntryFilter& filter, const LogEntry& e) {
  if (!NameMatches(filter.observer, e.observer.name, sizeof e.observer.name) ||
      !NameMatches(filter.instrument, (const char*)e.instrument + kLogInstrumentNameOffset, kLogInstrumentNameSize) ||
      !NameMatches(filter.site, e.site.name, sizeof e.site.name))
    return 0;
  if (filter.year > -10000) {
    int32_t y = 0, m = 0, d = 0;
    LogNightOfInstant(&e.site, e.julianDay, &y, &m, &d);
    if (y != filter.year || m != filter.month || d != filter.day) return 0;
  }
  // The constellation is worked out for the entry's own instant, and only when the filter asks for
  // one.
  return filter.constellation < 0 || LogObjectConstellation(&e, e.julianDay) == filter.constellation;
}

// Writes the entries of the summary list of (mask, id, user) that pass `earliest`, `only`
// (an entry number, or -1 for all) and the filter. The number written or -1.
int32_t WriteObjectEntries(FILE* f, uint32_t typeMask, int32_t id, int isUser, int32_t only, const double* earliest,
                           const EntryFilter& filter = EntryFilter()) {
  LogSummaryRecord* summaries = nullptr;
  int32_t count = 0;
  if (!ReadLogSummaries(typeMask, id, isUser, &summaries, &count)) return -1;
  int32_t written = 0;
  for (int32_t i = 0; i < count && written >= 0; ++i) {
    if (only >= 0 && summaries[i].entry != only) continue;
    LogEntry entry;
    char* comment = nullptr;
    // An entry that cannot be read stops the whole object with -1 rather than being skipped.
    if (!ReadLogEntry(typeMask, summaries[i].entry, &entry, &comment)) {
      written = -1;
      break;
    }
    // earliest is exclusive: an entry at exactly that Julian day is not written.
    if ((!earliest || entry.julianDay > *earliest) && EntryPasses(filter, entry))
      written = WriteEntryRecord(f, &entry, comment) ? written + 1 : -1;
    std::free(comment);
  }
  std::free(summaries);
  return written;
}
}  // namespace

// ---- Registry --------------------------------------------------------------------------------

int32_t FindLogExchangeTitle(const char* title, uint64_t* stamp) {
  FILE* f = PlatformFileOpen(kLogRegistryPath, "rb");
  if (!f) return -1;
  char wanted[sizeof(LogRegistryEntry::title)];
  RegistryTitle(wanted, title);
  int32_t count = 0, found = -1;
  // The count must fit the bytes after it, so a damaged count cannot make the loop read past the
  // file.
  if (std::fread(&count, sizeof count, 1, f) == 1 && count >= 0 &&
      (int64_t)count * (int64_t)sizeof(LogRegistryEntry) <= StreamBytesLeft(f)) {
    LogRegistryEntry entry;
    for (int32_t i = 0; i < count && std::fread(&entry, sizeof entry, 1, f) == 1; ++i) {
      // Forced to end within its field before comparing, since the file may hold an unterminated
      // title.
      entry.title[sizeof entry.title - 1] = 0;
      // Compared without case against the wanted title after it went through RegistryTitle, the
      // same way stored titles were written.
      if (CompareNoCase(entry.title, wanted) == 0) {
        if (stamp) *stamp = entry.stamp;
        found = i;
        break;
      }
    }
  }
  PlatformFileClose(f);
  return found;
}

int RegisterLogExchangeFile(const char* title, uint64_t stamp) {
  if (!EnsureFolder(kLogFolder)) return 0;
  int32_t found = FindLogExchangeTitle(title, nullptr);
  FILE* f = PlatformFileOpen(kLogRegistryPath, "r+b");
  int32_t count = 0;
  if (!f) {
    // An existing registry that will not open is not replaced by an empty one.
    if (PathExists(kLogRegistryPath)) return 0;
    f = PlatformFileOpen(kLogRegistryPath, "w+b");
    if (!f || PlatformFileWrite(&count, sizeof count, 1, f) != 1) {
      if (f) PlatformFileClose(f);
      return 0;
    }
  } else if (std::fread(&count, sizeof count, 1, f) != 1 || count < 0) {
    PlatformFileClose(f);
    return 0;
  }
  LogRegistryEntry entry;
  RegistryTitle(entry.title, title);
  entry.stamp = stamp;
  // A known title keeps its slot and only its stamp changes; a new one goes after the last, e.g.
  // with 4 entries into slot 4 at byte 4 + 4 * sizeof entry.
  int32_t slot = found >= 0 ? found : count;
  int ok = std::fseek(f, 4 + (long)slot * (long)sizeof entry, SEEK_SET) == 0 &&
           PlatformFileWrite(&entry, sizeof entry, 1, f) == 1;
  // The count is raised only after the new record is written, so a failed write leaves the record
  // past the counted ones.
  if (ok && found < 0) {
    ++count;
    ok = std::fseek(f, 0, SEEK_SET) == 0 && PlatformFileWrite(&count, sizeof count, 1, f) == 1;
  }
  if (PlatformFileClose(f) != 0) ok = 0;
  return ok ? 1 : 0;
}

// ---- Kind 6 ----------------------------------------------------------------------------------

FILE* BeginLogEntryExport(const char* path, const char* title, const char* description) {
  // Records then go in with ExportObjectLogEntries or ExportMatchingLogEntries, and
  // FinishLogExport writes the end marker and the count.
  return CreateExchangeFile(path, kExchangeLogEntries, title, description);
}

int32_t ExportObjectLogEntries(FILE* f, const ObserverSite* site, const AstroTime* time, ObjectRecord* object,
                               int32_t entryNumber, const double* earliest) {
  if (!f || !object) return -1;
  LoggedObjectLists lists;
  if (!LoadLoggedObjectLists(&lists)) return -1;
  // The object is passed non-const, and the type mask, id and source used below are read after
  // this lookup.
  int logged = IsObjectLogged(&lists, site, time, object);
  FreeLoggedObjectLists(&lists);
  // -1 on a failed lookup, 0 when the object has no log, otherwise the number of entries written.
  if (logged < 0) return -1;
  if (logged == 0) return 0;
  return WriteObjectEntries(f, object->typeMask, object->id, IsUserSource(object->source), entryNumber, earliest);
}

int32_t ExportMatchingLogEntries(FILE* f, uint32_t typeMask, int32_t key, int32_t year, int32_t month, int32_t day,
                                 const char* observer, const char* instrument, const char* site,
                                 int32_t constellation) {
  if (!f) return -1;
  const EntryFilter filter{year, month, day, observer, instrument, site, constellation};
  int isUser = 0;
  const int32_t id = SplitLogObjectKey(key, &isUser);
  return WriteObjectEntries(f, typeMask, id, isUser, -1, nullptr, filter);
}

int32_t ExportAllLogEntries(const char* path, const char* title, const char* description) {
  FILE* f = BeginLogEntryExport(path, title, description);
  if (!f) return -1;
  int32_t total = 0;
  for (int logClass = 0; logClass < kLogClassCount && total >= 0; ++logClass) {
    // Classes without files are skipped; a class whose object list cannot be read fails the whole
    // export.
    if (!LogClassFilesExist(logClass)) continue;
    int32_t next = 0, count = 0, *keys = nullptr;
    if (!ReadLogClassList(logClass, &next, &keys, &count)) {
      total = -1;
      break;
    }
    for (int32_t k = 0; k < count; ++k) {
      int isUser = 0;
      int32_t id = SplitLogObjectKey(keys[k], &isUser);
      int32_t written = WriteObjectEntries(f, GetTypeMaskFromLogClass(logClass), id, isUser, -1, nullptr);
      if (written < 0) {
        total = -1;
        break;
      }
      total += written;
    }
    std::free(keys);
  }
  // On any failure the partial file is closed and deleted, so no half-written export stays at the
  // path.
  if (total < 0 || !WriteLogExportEnd(f)) {
    PlatformFileClose(f);
    PlatformDeleteFile(path);
    return -1;
  }
  if (!FinishExport(f, total)) {  // closes f
    PlatformDeleteFile(path);
    return -1;
  }
  return total;
}

int WriteLogExportEnd(FILE* f) {
  int32_t zero = 0;
  // The end marker is a zero where the next record's C would be; WriteEntryRecord never writes C =
  // 0.
  return f && PlatformFileWrite(&zero, sizeof zero, 1, f) == 1 ? 1 : 0;
}

int FinishLogExport(FILE* f, int32_t count) {
  // On a failed end marker the file is closed but left at its path; count is the caller's tally of
  // records written.
  if (!f) return 0;
  if (!WriteLogExportEnd(f)) {
    PlatformFileClose(f);
    return 0;
  }
  return FinishExport(f, count);
}

int32_t ImportLogEntryRecords(FILE* f, int32_t expected, LogExchangeProgress progress, void* context) {
  if (!f) return -1;
  Progress step(progress, context, expected);
  for (int32_t read = 0;; ++read) {
    int32_t c = 0;
    if (std::fread(&c, sizeof c, 1, f) != 1) return -1;
    // C = 0 is the end marker; read counts every record taken, including those left out below.
    if (c == 0) return read;
    LogEntry entry;
    // C plus the entry must fit in the bytes left, so a damaged length is refused before it is
    // allocated.
    if (c < 0 || (int64_t)c + (int64_t)sizeof entry > StreamBytesLeft(f) || std::fread(&entry, sizeof entry, 1, f) != 1)
      return -1;
    char* comment = static_cast<char*>(std::malloc((size_t)c + 1));
    if (!comment) return -1;
    int ok = std::fread(comment, 1, (size_t)c, f) == (size_t)c;
    // C already counts the NUL; the extra byte keeps the text terminated if the file's copy lacks
    // one.
    comment[c] = 0;
    int add = 1;
    if (ok && IsUserSource(entry.source)) {
      int32_t pid = entry.id;
      // The user records follow the comment; translating may give the object another pid, which
      // the entry takes.
      int result = ReadUserObjectRecords(f, entry.source, &pid, nullptr, 0, 1);
      ok = result != kUserRecordsFailed;
      add = result == kUserRecordsRead;  // a refused block names no object: that entry is left out
      entry.id = pid;
    }
    // AddLogEntry gives back an existing entry's number for a duplicate, so records already in the
    // log are not added again and are not an error.
    if (ok && add) ok = AddLogEntry(&entry, comment) >= 0;
    std::free(comment);
    if (!ok) return -1;
    step.Count();
  }
}

int32_t ImportLogEntryFile(const char* path, ExchangeHeader* header, char** description, LogExchangeProgress progress,
                           void* context) {
  ExchangeHeader local;
  ExchangeHeader* h = header ? header : &local;
  int opened = 0;
  FILE* f = OpenImport(path, kExchangeLogEntries, h, description, &opened);
  // 0 when the file did not open, -1 when its header was refused.
  if (!f) return opened ? -1 : 0;
  int32_t read = ImportLogEntryRecords(f, (int32_t)h->logEntries, progress, context);
  PlatformFileClose(f);
  // The file is registered only when every record up to the end marker was read.
  if (read >= 0) RegisterLogExchangeFile(h->title, ExchangeStamp(h));
  return read;
}

// ---- Kind 7 ----------------------------------------------------------------------------------

namespace {
struct CommentFolder {
  // bit is the folder flag tested in folderBits and stored in each record; kind is the index
  // scanned for that folder.
  int16_t bit;
  int kind;
};
constexpr CommentFolder kCommentFolders[] = {
    {kLogCommentClass, kLogIndexClass},           {kLogCommentNight, kLogIndexNight},
    {kLogCommentObserver, kLogIndexObserver},     {kLogCommentLocation, kLogIndexLocation},
    {kLogCommentInstrument, kLogIndexInstrument}, {kLogCommentConstellation, kLogIndexConstellation},
};

// The comment file of the scan's next key with the key text: 1, 0 at the end, -1 passed over.
int NextCommentKey(LogIndexScan* scan, int16_t bit, char* key, size_t size, FILE** comments) {
  *comments = nullptr;
  int32_t a = 0, b = 0, c = 0;
  char name[260];
  int r;
  // Key texts are what ImportLogComment parses back: a class or constellation as one number, a
  // night as year, month and day (month 3, day 7 end in 03 07); names are copied as they are.
  switch (bit) {
    case kLogCommentClass:
      r = NextClassIndex(scan, &a, name);
      if (r == 1) snprintf(key, size, "%d", a), *comments = OpenClassComments(a);
      return r;
    case kLogCommentNight:
      r = NextNightIndex(scan, &a, &b, &c);
      if (r == 1) snprintf(key, size, "%04d %02d %02d", a, b, c), *comments = OpenNightComments(a, b, c);
      return r;
    case kLogCommentConstellation:
      r = NextConstellationIndex(scan, 1, &a, name, sizeof name);
      if (r == 1) snprintf(key, size, "%d", a), *comments = OpenConstellationComments(a);
      return r;
    default:
      r = NextNamedIndex(scan, name, sizeof name);
      if (r != 1) return r;
      CopyStringBounded(key, name, (int32_t)size);
      *comments = bit == kLogCommentObserver   ? OpenObserverComments(key)
                  : bit == kLogCommentLocation ? OpenLocationComments(key)
                                               : OpenInstrumentComments(key);
      return 1;
  }
}
}  // namespace

int32_t ExportLogComments(int folderBits, const char* path, const char* title, const char* description) {
  FILE* f = CreateExchangeFile(path, kExchangeLogComments, title, description);
  if (!f) return -1;
  int32_t count = 0;
  int failed = 0;
  for (const CommentFolder& folder : kCommentFolders) {
    if (!(folderBits & folder.bit)) continue;
    LogIndexScan scan;
    // A folder whose scan cannot begin is skipped, not failed; its scan is still ended.
    if (!BeginLogIndexScan(folder.kind, &scan)) {
      EndLogIndexScan(&scan);
      continue;
    }
    LogCommentRecord record;
    FILE* comments = nullptr;
    int r;
    while (!failed && (r = NextCommentKey(&scan, folder.bit, record.key, sizeof record.key, &comments)) != 0) {
      // A key passed over, or one whose comment file did not open, writes nothing.
      if (r < 0 || !comments) continue;
      char* text = nullptr;
      if (ReadLogComment(comments, &text) && text && text[0]) {
        record.folderBit = folder.bit;
        // The length counts the NUL; a zero pad byte follows the text, so length + 1 bytes come
        // after each record, as ImportLogComments reads them back.
        record.length = (int32_t)std::strlen(text) + 1;
        const char pad = 0;
        failed = !(PlatformFileWrite(&record, sizeof record, 1, f) == 1 &&
                   PlatformFileWrite(text, 1, (size_t)record.length, f) == (size_t)record.length &&
                   PlatformFileWrite(&pad, 1, 1, f) == 1);
        if (!failed) ++count;
      }
      std::free(text);
      PlatformFileClose(comments);
    }
    EndLogIndexScan(&scan);
  }
  // A zeroed record, whose folderBit of 0 ImportLogComments takes as the end.
  LogCommentRecord end{};
  if (failed || PlatformFileWrite(&end, sizeof end, 1, f) != 1) {
    PlatformFileClose(f);
    return -1;
  }
  return FinishExport(f, count) ? count : 0;
}

int ImportLogComment(const LogCommentRecord* record, const char* text) {
  if (!record || !text) return 0;
  // One byte more than the record's key field, so a key that fills its field is still terminated.
  char key[sizeof record->key + 1];
  std::memcpy(key, record->key, sizeof record->key);
  key[sizeof record->key] = 0;
  int32_t a = 0, b = 0, c = 0;
  FILE* f = nullptr;
  switch (record->folderBit) {
    case kLogCommentClass:
      if (sscanf(key, "%d", &a) == 1) f = OpenClassComments(a);
      break;
    case kLogCommentNight:
      // The night key is read back as three numbers, the form NextCommentKey writes.
      if (sscanf(key, "%d %d %d", &a, &b, &c) == 3) f = OpenNightComments(a, b, c);
      break;
    case kLogCommentConstellation:
      if (sscanf(key, "%d", &a) == 1) f = OpenConstellationComments(a);
      break;
    // Names come from the file: the comment store escapes them into a file name of the
    // index folder, so no name can lead out of it.
    case kLogCommentObserver: f = OpenObserverComments(key); break;
    case kLogCommentLocation: f = OpenLocationComments(key); break;
    case kLogCommentInstrument: f = OpenInstrumentComments(key); break;
    default: return 0;
  }
  if (!f) return 0;
  int result = MergeLogComment(f, text, (int32_t)std::strlen(text) + 1);
  PlatformFileClose(f);
  return result;
}

int32_t ImportLogComments(const char* path, ExchangeHeader* header, char** description, LogExchangeProgress progress,
                          void* context) {
  ExchangeHeader local;
  ExchangeHeader* h = header ? header : &local;
  int opened = 0;
  FILE* f = OpenImport(path, kExchangeLogComments, h, description, &opened);
  // Unlike entry files, a file that does not open is also -1.
  if (!f) return -1;
  Progress step(progress, context, (int32_t)h->logEntries);
  int32_t merged = 0;
  for (;;) {
    LogCommentRecord record;
    if (std::fread(&record, sizeof record, 1, f) != 1) break;
    // folderBit 0 is the end record: only a file that reaches it is registered.
    if (record.folderBit == 0) {
      PlatformFileClose(f);
      RegisterLogExchangeFile(h->title, ExchangeStamp(h));
      return merged;
    }
    // The text with its NUL and the pad byte, length + 1 bytes, must remain in the file.
    if (record.length < 1 || (int64_t)record.length + 1 > StreamBytesLeft(f)) break;
    char* text = static_cast<char*>(std::malloc((size_t)record.length + 1));
    if (!text) break;
    int ok = std::fread(text, 1, (size_t)record.length + 1, f) == (size_t)record.length + 1;
    // The last byte read is the pad; zeroing it keeps the text terminated.
    text[record.length] = 0;
    // A comment that does not merge is not counted but does not stop the import.
    if (ok && ImportLogComment(&record, text) == 1) ++merged;
    std::free(text);
    if (!ok) break;
    step.Count();
  }
  PlatformFileClose(f);
  return -1;
}

// ---- Kind 8 ----------------------------------------------------------------------------------

FILE* BeginLogNoteExport(const char* path, const char* title, const char* description) {
  return CreateExchangeFile(path, kExchangeLogNotes, title, description);
}

int ExportLogNote(FILE* f, const char* name) {
  // Notes are found by name; no name, no such note or no stream gives 0.
  int32_t number = name ? FindLogNote(name) : -1;
  if (!f || number < 0) return 0;
  FILE* note = OpenLogNote(number);
  LogNoteHeader header;
  char* text = nullptr;
  int ok = note && ReadLogNote(note, &header, &text);
  if (note) PlatformFileClose(note);
  // A note with no text or no name is passed over and still gives 1.
  if (ok && header.length > 0 && header.name[0]) ok = WriteLogNote(f, &header, text);
  std::free(text);
  return ok ? 1 : 0;
}

int FinishLogNoteExport(FILE* f, int32_t count) {
  if (!f) return 0;
  LogNoteHeader end{};
  // A zeroed header with length 0 is the end marker ImportLogNotes stops at.
  if (!WriteLogNote(f, &end, "")) {
    PlatformFileClose(f);
    return 0;
  }
  return FinishExport(f, count);
}

int32_t ImportLogNotes(const char* path, ExchangeHeader* header, char** description, LogExchangeProgress progress,
                       void* context) {
  ExchangeHeader local;
  ExchangeHeader* h = header ? header : &local;
  int opened = 0;
  FILE* f = OpenImport(path, kExchangeLogNotes, h, description, &opened);
  if (!f) return -1;
  Progress step(progress, context, (int32_t)h->logEntries);
  int32_t added = 0;
  for (;;) {
    LogNoteHeader note;
    if (std::fread(&note, sizeof note, 1, f) != 1) break;
    // A header with length 0 or less ends the notes, and only then is the file registered.
    if (note.length <= 0) {
      PlatformFileClose(f);
      RegisterLogExchangeFile(h->title, ExchangeStamp(h));
      return added;
    }
    // The reader takes length + 1 bytes after each header, which must remain in the file.
    if ((int64_t)note.length + 1 > StreamBytesLeft(f)) break;
    note.name[sizeof note.name - 1] = 0;
    char* text = static_cast<char*>(std::malloc((size_t)note.length + 1));
    if (!text) break;
    int ok = std::fread(text, 1, (size_t)note.length + 1, f) == (size_t)note.length + 1;
    text[note.length] = 0;
    int result = ok ? AddLogNote(note.name, text) : 0;
    std::free(text);
    // AddLogNote returning 0 stops the import with -1; 1 counts as added, and any other result is
    // passed over without counting.
    if (result == 0) break;
    if (result == 1) ++added;
    step.Count();
  }
  PlatformFileClose(f);
  return -1;
}
