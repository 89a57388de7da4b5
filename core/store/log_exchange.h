// log_exchange.h: sharing the observing log as exchange files, and its dated backup.
//
// Kind 6 (log entries): after the header and description, entry records ended by an i32 0:
//   i32 C (the comment's length with its NUL, at least 1), the 9,124-byte LogEntry, C bytes of
//   comment, then for a user source the object's user records (object_references.h).
// The observing-list exchange embeds the same records per object, ended by the same i32 0.
// Kind 7 (log comments): 134-byte LogCommentRecords, each followed by its text, its NUL and one
//   padding byte, ended by a record whose folder bit is 0.
// Kind 8 (log notes): LogNoteHeader and text (length + 1 bytes) per note, ended by a header
//   with an empty name and length 0 and one NUL byte.
// Every finished export and every successful import registers the file's title and stamp in
// user/log/registry.bin (i32 count, then 46-byte records), so that the Data Manager can tell a
// file imported before.
//
// The backup, the sub-folder "/logs" of a dated backup folder, holds the entry files of the
// thirteen class folders, the note files of "misc", the comment files of the six index folders
// and the registry. Summary lists, pid.bin, index files and the note index are rebuilt by the
// restore, which adds every saved entry and note again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/exchange_header.h"
#include "store/observing_log.h"

constexpr const char* kLogRegistryPath = "user/log/registry.bin";
constexpr int kLogRegistryTitleMax = 37;

// Folder bits of a kind-7 comment record.
enum LogCommentFolderBit : int16_t {
  kLogCommentClass = 1,
  kLogCommentNight = 2,
  kLogCommentObserver = 4,
  kLogCommentLocation = 8,
  kLogCommentInstrument = 16,
  kLogCommentConstellation = 32,
};

#pragma pack(push, 1)
struct LogRegistryEntry {
  char title[38];  // at most 37 characters and a NUL
  uint64_t stamp;  // FILETIME of the exchange file
};
struct LogCommentRecord {
  int16_t folderBit;
  int32_t length;  // text length + 1
  char key[128];
};
#pragma pack(pop)
static_assert(sizeof(LogRegistryEntry) == 46 && offsetof(LogRegistryEntry, stamp) == 38, "registry entry layout");
static_assert(sizeof(LogCommentRecord) == 134 && offsetof(LogCommentRecord, key) == 6, "comment record layout");

// Progress: called with 10 after every tenth of the expected records. May be null.
typedef void (*LogExchangeProgress)(int percent, void* context);

// ---- Registry --------------------------------------------------------------------------------
// Index of the title's entry (titles compared case-insensitively on their first 37 characters),
// its stamp copied out; -1 when absent or the registry cannot be read.
int32_t FindLogExchangeTitle(const char* title, uint64_t* stamp);
// Adds the title with its stamp, or overwrites the stamp of its entry. 1/0.
int RegisterLogExchangeFile(const char* title, uint64_t stamp);

// ---- Kind 6: entries -------------------------------------------------------------------------
// Creates the file "w+b" and writes a kind-6 header (stamped now) and the description. The open
// stream, or null.
FILE* BeginLogEntryExport(const char* path, const char* title, const char* description);
// Writes the entry records of one object: entry `entryNumber`, or every entry with -1; with
// `earliest` (a Julian day) only entries later than it. The number written, 0 when the object
// is not logged, -1 on failure. A catalogue comet or minor planet logged as a user object is
// exported under that user object (site and time serve the name match).
int32_t ExportObjectLogEntries(FILE* f, const ObserverSite* site, const AstroTime* time, ObjectRecord* object,
                               int32_t entryNumber, const double* earliest);
// Writes the entry records of the object with log key `key` (as the class lists hold it: the user
// bit and the id) that pass every given filter: observer, instrument and site names equal ignoring
// case (null or "" for any); the entry's night year, month, day (a year of -10000 or less for any
// night); the object's constellation at the entry's instant (below 0 for any). The number
// written, or -1 when an entry cannot be read or written.
int32_t ExportMatchingLogEntries(FILE* f, uint32_t typeMask, int32_t key, int32_t year, int32_t month, int32_t day,
                                 const char* observer, const char* instrument, const char* site, int32_t constellation);
// Writes every entry of the log into a new kind-6 file: the number of entries, or -1 (the file
// is deleted then).
int32_t ExportAllLogEntries(const char* path, const char* title, const char* description);
// The i32 0 that ends a run of entry records. 1/0.
int WriteLogExportEnd(FILE* f);
// The end marker, the count into the header, the title and stamp registered; closes f. 1/0.
int FinishLogExport(FILE* f, int32_t count);
// Imports a kind-6 file: the number of entry records read (entries present already count, but
// are not added twice); -1 for a file of another kind or a failed read or add; 0 when the file
// cannot be opened. The header and description (malloc'd, the caller frees it) are handed out
// when asked for.
int32_t ImportLogEntryFile(const char* path, ExchangeHeader* header, char** description, LogExchangeProgress progress,
                           void* context);
// Reads entry records from the stream's position up to the i32 0 end marker, each added to the
// log; user objects are found in or added to the local database. The number read, -1 on failure.
int32_t ImportLogEntryRecords(FILE* f, int32_t expected, LogExchangeProgress progress, void* context);

// ---- Kind 7: comments ------------------------------------------------------------------------
// Writes every non-empty comment of the index folders chosen by `folderBits`: the number of
// comments, -1 on a write failure, 0 when the counts cannot be set.
int32_t ExportLogComments(int folderBits, const char* path, const char* title, const char* description);
// Merges the comments of a kind-7 file into the local ones: the number merged; -1 for a bad
// file or a failed read.
int32_t ImportLogComments(const char* path, ExchangeHeader* header, char** description, LogExchangeProgress progress,
                          void* context);
// Merges one comment: 1 merged, 2 already contained, 0 for a folder bit not listed, a key that
// does not parse, or a failure. Named keys reach the file system only escaped.
int ImportLogComment(const LogCommentRecord* record, const char* text);

// ---- Kind 8: notes ---------------------------------------------------------------------------
FILE* BeginLogNoteExport(const char* path, const char* title, const char* description);
// Writes the named note; 1 also when it is empty or nameless (nothing written); 0 when it is not
// found or cannot be read.
int ExportLogNote(FILE* f, const char* name);
// The end header, the count into the header, title and stamp registered; closes f. 1/0.
int FinishLogNoteExport(FILE* f, int32_t count);
// The number of notes added (a note whose name exists is passed over); -1 for a bad file or a
// failure.
int32_t ImportLogNotes(const char* path, ExchangeHeader* header, char** description, LogExchangeProgress progress,
                       void* context);

// ---- Backup and restore ----------------------------------------------------------------------
// Results of RestoreObservingLog.
enum LogRestoreResult : int {
  kLogRestored = 1,
  kLogRestoreRollBackFailed = -1,
  kLogRestoreNoBackup = -100,
  kLogRestoreSaveClasses = -101,
  kLogRestoreSaveMisc = -102,
  kLogRestoreSaveIndexes = -103,
  kLogRestoreClearClasses = -104,
  kLogRestoreClearIndexes = -105,
  kLogRestoreOpenEntry = -500,
  kLogRestoreReadEntry = -501,
  kLogRestoreAddEntry = -502,
  kLogRestoreOpenNote = -600,
  kLogRestoreReadNote = -601,
  kLogRestoreAddNote = -602,
  kLogRestoreCopyComments = -700,
};
// 1; 2 when this backup's "/logs" folder exists already (nothing copied); 0 on failure.
int BackupObservingLog(const char* folder, const char* date);
// LogRestoreResult. A failure after the log was touched copies the saved files back from
// tmp/log; what the restore had added by then stays beside them.
int RestoreObservingLog(const char* folder, const char* date);
// Removes tmp/log with everything in it.
void RemoveLogTempFolder();
