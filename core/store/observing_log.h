// observing_log.h: the observing log under user/log: the thirteen log classes and their folders,
// the sorted index files that answer "which objects were logged on this night, by this observer,
// with this instrument, at this site, in this constellation or class", the entries with their
// per-object summary lists, the table of logged objects, the log search, the comments kept per
// index key and the named log notes.
//
// Layout under the data folder:
//   user/log/<class folder>/   pid.bin, the entry files "%08d.bin" and the per-object lists
//                              "%09d.pix" (catalogue object) or "%09ds.pix" (user object)
//   user/log/class|night|loc|observer|instrument|cons/   index files *.idx, comment files *.bin
//   user/log/misc/             the log notes "%08d.bin" and their name index index.bin
//
// pid.bin: i32 next entry number, i32 count k, k i32 object keys ascending (signed). An object
// key is the object's id with bit 30 set for a user source, so user objects sort last.
// Index file: i32 count n, then n LogIndexRecords sorted by class, then key (signed); one
// record per object, naming the entry that last put it there. Bytes after the last counted
// record are stale.
//
// Writing order keeps every pointer good: an entry file is written before any summary or index
// record names it, and removed only after every summary and index record that named it is gone.
// Files whose records move are rewritten whole through the atomic replace helper.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/optics.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"
#include "store/sites_store.h"

// ---- Classes ---------------------------------------------------------------------------------
constexpr int kLogClassCount = 13;           // classes 0..12
constexpr int kLogClassFolderNameSize = 19;  // at most 18 characters and the NUL
constexpr int32_t kLogUserKeyBit = 0x40000000;
constexpr const char* kLogFolder = "user/log";

// The six index folders, in their fixed order.
enum LogIndexKind : int {
  kLogIndexClass = 0,
  kLogIndexNight = 1,
  kLogIndexLocation = 2,
  kLogIndexObserver = 3,
  kLogIndexInstrument = 4,
  kLogIndexConstellation = 5,
};
constexpr int kLogIndexKinds = 6;

// The embedded instrument: the whole 8,750-byte instrument record of the instrument store, its
// name (char[30], NUL-terminated) at this offset.
constexpr size_t kLogInstrumentSize = 8750;
constexpr size_t kLogInstrumentNameOffset = 8718;
constexpr size_t kLogInstrumentNameSize = 30;
constexpr size_t kLogConditionsSize = 129;
// Names held by the search filter: 64 characters and the NUL.
constexpr size_t kLogFilterNameSize = 65;

#pragma pack(push, 1)
struct LogIndexRecord {
  int32_t key;       // object id, bit 30 for a user object
  int32_t logClass;  // 0..12
  int32_t entry;     // entry number in the class folder
};

struct LogEntry {
  uint16_t reserved;
  uint8_t version[3];  // 2, 2, 'h'
  double julianDay;    // instant of the observation, UT
  ObserverSite site;
  SiteExtras extras;
  uint8_t source;     // ObjectSource
  int32_t id;         // without bit 30
  uint32_t typeMask;  // ObjectTypeMask
  ObserverProfile observer;
  uint8_t instrument[kLogInstrumentSize];
  char conditions[kLogConditionsSize];
  int32_t commentLength;  // including the NUL; 1 without a comment
};

struct LogSummaryRecord {
  int32_t entry;
  uint8_t source;
  int32_t id;
  uint32_t typeMask;
  AstroTime time;  // the entry's instant at its site
  ObserverSite site;
  ObserverProfile observer;
  uint8_t instrument[kLogInstrumentSize];
  uint8_t constellation;  // of the object at the entry's instant, 255 unknown
};

struct LogNoteHeader {
  uint16_t signature;  // 55555
  uint8_t version[3];  // 2, 2, 'h'
  char name[49];
  int32_t length;  // text length without the NUL
};

struct LogNoteIndexEntry {
  char name[49];
  int32_t number;
};
#pragma pack(pop)

static_assert(sizeof(LogIndexRecord) == 12, "log index record is 12 bytes on disk");
static_assert(sizeof(LogEntry) == 9124, "log entry is 9,124 bytes on disk");
static_assert(offsetof(LogEntry, julianDay) == 5 && offsetof(LogEntry, site) == 13, "log entry layout");
static_assert(offsetof(LogEntry, extras) == 145 && offsetof(LogEntry, source) == 148, "log entry layout");
static_assert(offsetof(LogEntry, id) == 149 && offsetof(LogEntry, typeMask) == 153, "log entry layout");
static_assert(offsetof(LogEntry, observer) == 157 && offsetof(LogEntry, instrument) == 241, "log entry layout");
static_assert(offsetof(LogEntry, conditions) == 8991 && offsetof(LogEntry, commentLength) == 9120, "log entry layout");
static_assert(sizeof(LogSummaryRecord) == 9098, "log summary is 9,098 bytes on disk");
static_assert(offsetof(LogSummaryRecord, time) == 13 && offsetof(LogSummaryRecord, site) == 131, "summary layout");
static_assert(offsetof(LogSummaryRecord, observer) == 263 && offsetof(LogSummaryRecord, instrument) == 347,
              "summary layout");
static_assert(offsetof(LogSummaryRecord, constellation) == 9097, "summary layout");
static_assert(sizeof(LogNoteHeader) == 58 && offsetof(LogNoteHeader, length) == 54, "note header layout");
static_assert(sizeof(LogNoteIndexEntry) == 53 && offsetof(LogNoteIndexEntry, number) == 49, "note index layout");

// Class 0..12 of a type mask (exact masks first; any other mask with a star bit 0xF0 is class
// 4); -1 when the mask has no class (sky positions, satellites): such objects cannot be logged.
int GetLogClassFromTypeMask(uint32_t mask);
// The table's mask of a class (0x10 for class 4), 0 for any other number.
uint32_t GetTypeMaskFromLogClass(int logClass);
// 1 and the folder name (kLogClassFolderNameSize bytes) for 0..12, else 0.
int GetLogClassFolderName(int logClass, char* out);
// A cursor over the class folder names kept by the store: 1 and the next name; after class 12
// (or out of range) the cursor goes back to 0 and the result is 0.
int NextLogClassFolderName(char* out);
// 1 when the class folder's pid.bin exists.
int LogClassFilesExist(int logClass);
// Makes user/log, the six index folders and the class folder, and writes a new pid.bin of two
// zero words. 1 only when both words were written.
int CreateLogClassFiles(int logClass);
// Creates the files of every class whose pid.bin cannot be opened. 1.
int EnsureLogClassFiles();
// "user/log/<folder>/pid.bin" of the mask's class, or "" when it has none (after
// EnsureLogClassFiles). size is the buffer size.
void LogClassListPath(uint32_t mask, char* out, size_t size);

// The object key of a source and id, and its split back (isUser may be null).
int32_t MakeLogObjectKey(int source, int32_t id);
int32_t SplitLogObjectKey(int32_t key, int* isUser);

// Reads pid.bin of a class: next number and the keys (malloc'd, null when count 0; the caller
// frees them). 1/0; counts are checked against the file's length.
int ReadLogClassList(int logClass, int32_t* next, int32_t** keys, int32_t* count);
// Rewrites pid.bin of a class whole (atomic replace). 1/0.
int WriteLogClassList(int logClass, int32_t next, const int32_t* keys, int32_t count);

// Shared by the log's own files: the path of a file in a class folder, an index folder's name
// ("class", "night", ...; null outside 0..5), the pid.bin key list kept in order (adding a
// listed key or removing an unlisted one changes nothing; remove: 0 when the key was absent),
// and the next entry number taken (pid.bin rewritten with it raised; -1 on failure).
int LogClassFilePath(int logClass, const char* file, char* out, size_t size);
const char* LogIndexFolderName(int kind);
int AddLogClassKey(int logClass, int32_t key);
int RemoveLogClassKey(int logClass, int32_t key);
int32_t TakeLogEntryNumber(int logClass);
// Replaces a file whole (atomic replace) with a head and a body. 1/0.
int WriteLogFileWhole(const char* path, const void* head, size_t headSize, const void* body, size_t bodySize);

// ---- Index files -----------------------------------------------------------------------------
// An open index file with the path it was opened from (rewrites replace it whole).
struct LogIndexFile {
  FILE* file;
  int32_t count;  // as read at the open
  char path[260];
};

// The night of an observation: the local calendar date of the local time minus 12 hours at the
// site. An observation at 02:30 on 5 March belongs to the night of 4 March.
void LogNightOfInstant(const ObserverSite* site, double julianDay, int32_t* year, int32_t* month, int32_t* day);

// The file of an index key, with `extension` (".idx" or ".bin"): class and constellation by
// `number` (0..88, 0..12), night by year, month and day packed as y*10000+m*100+d in
// `number`, the named kinds by `name` (read within nameSize bytes, escaped). 1, or 0 when the
// key has no file (an empty name, a number out of range, a path too long).
int LogKeyFilePath(int kind, int32_t number, const char* name, size_t nameSize, const char* extension, char* out,
                   size_t size);

// Opens the index "r+b" (made with a count of 0 when missing, its folder first) with its count
// read. 1/0; on 0 nothing stays open.
int OpenLogIndex(int kind, int32_t number, const char* name, size_t nameSize, LogIndexFile* out);
int OpenLogClassIndex(int logClass, LogIndexFile* out);
int OpenNightIndex(int32_t year, int32_t month, int32_t day, LogIndexFile* out);
int OpenObserverIndex(const char* observer, LogIndexFile* out);
int OpenInstrumentIndex(const char* instrument, LogIndexFile* out);
int OpenLocationIndex(const char* site, LogIndexFile* out);
int OpenConstellationIndex(int32_t constellation, LogIndexFile* out);
void CloseLogIndex(LogIndexFile* index);
// Deletes the index file of a key when its count is 0 or less; class index files stay.
void RemoveLogIndexIfEmpty(int kind, int32_t number, const char* name, size_t nameSize);
void RemoveNightIndexIfEmpty(int32_t year, int32_t month, int32_t day);
void RemoveObserverIndexIfEmpty(const char* observer);
void RemoveInstrumentIndexIfEmpty(const char* instrument);
void RemoveLocationIndexIfEmpty(const char* site);
void RemoveConstellationIndexIfEmpty(int32_t constellation);

// Index of the record of (class, key); -1 when absent or the count is 0 or less; -2 when the
// index is missing or its count or a record cannot be read (never taken for a match).
int32_t FindLogIndexRecord(LogIndexFile* index, int32_t logClass, int32_t key, int32_t* count);
// Record i with bit 30 cleared from its key: 2 for a user object, 1 for a catalogue object, 0
// on a failed read or i < 0.
int ReadLogIndexRecord(LogIndexFile* index, int32_t i, LogIndexRecord* out);
// Puts {key, class, entry}: a listed (class, key) only takes the new entry number, a new one is
// inserted in order. previousEntry (may be null) gets the entry it named before, -1 when new.
// 1/0.
int PutLogIndexRecord(LogIndexFile* index, int32_t logClass, int32_t key, int32_t entry, int32_t* previousEntry);
// Removes the record of (class, key). 1, 0 when absent or on failure.
int DropLogIndexRecord(LogIndexFile* index, int32_t logClass, int32_t key);
// The same for an object (class of its type mask, key of its source and id).
int InsertLogIndexRecord(LogIndexFile* index, const ObjectRecord* object, int32_t entry);
int RemoveLogIndexRecord(LogIndexFile* index, const ObjectRecord* object);

// ---- Scans of the index folders --------------------------------------------------------------
// The *.idx files of one index folder, in the order the file system lists them.
struct LogIndexScan {
  int kind;
  int32_t count;
  int32_t next;
  char (*names)[260];
};
// 1 when the folder holds a first index file; EndLogIndexScan releases the state either way.
int BeginLogIndexScan(int kind, LogIndexScan* scan);
void EndLogIndexScan(LogIndexScan* scan);
// Each reports the current file and advances: 1, 0 at the end, -1 when the name does not give
// a key of the folder (the file is passed over).
// Class index files whose count is 0 are skipped; folderName gets kLogClassFolderNameSize bytes.
int NextClassIndex(LogIndexScan* scan, int32_t* logClass, char* folderName);
int NextNightIndex(LogIndexScan* scan, int32_t* year, int32_t* month, int32_t* day);
// "%4d %3.3s %2d" of year, month name and day (size >= 16).
int NextNightIndexLabel(LogIndexScan* scan, char* label, size_t size);
// The observer, instrument or site name (unescaped).
int NextNamedIndex(LogIndexScan* scan, char* name, size_t size);
// The constellation number and its abbreviation (abbreviation set) or full name (size >= 21).
int NextConstellationIndex(LogIndexScan* scan, int abbreviation, int32_t* constellation, char* name, size_t size);

// ---- Index moves of an edited entry (entry: the new entry and its number) --------------------
int MoveNightIndexRecord(const LogEntry* entry, int32_t number, double oldJulianDay);
int MoveConstellationIndexRecord(const LogEntry* entry, int32_t number, double oldJulianDay);
int MoveObserverIndexRecord(const LogEntry* entry, int32_t number, const char* oldObserver);
int MoveInstrumentIndexRecord(const LogEntry* entry, int32_t number, const char* oldInstrument);
int MoveLocationIndexRecord(const LogEntry* entry, int32_t number, const ObserverSite* oldSite);

// ---- Entries ---------------------------------------------------------------------------------
// Fills the record (instrument: kLogInstrumentSize bytes; conditions cut to 128 characters;
// comment length 1). 1, 0 for a missing record.
int BuildLogEntry(LogEntry* out, const ObserverSite* site, const SiteExtras* extras, const AstroTime* time,
                  const ObserverProfile* observer, const uint8_t* instrument, const ObjectRecord* object,
                  const char* conditions);
// Adds the entry: its number, that of an equal entry already stored (nothing written), or -1
// (a type mask without a class, a failed write, an object left unloaded by a failed write of its
// store's index). The entry file is written first; a failure
// after it takes back what this add wrote. entry gets the id and source the object was logged
// under; its name fields are terminated within their fields.
int32_t AddLogEntry(LogEntry* entry, const char* comment);
// Names of fixed fields of `size` bytes equal, ignoring case (at most 64 characters compared).
int SameLogName(const char* a, const char* b, size_t size);
// The number of an entry of the object with the same observer, site and instrument names (case
// ignored), an instant within one minute and the same comment (case ignored); -1 when none.
int32_t FindDuplicateLogEntry(const LogEntry* entry, const ObjectRecord* object, const char* comment);
// Reads entry `number` of the mask's class; a translated user-object id is written back.
// comment (may be null) gets a malloc'd text the caller frees. 1/0.
int ReadLogEntry(uint32_t typeMask, int32_t number, LogEntry* out, char** comment);
// Rewrites entry `number` (at `position` in its object's list) with `entry` and moves its index
// records. 1; -1 when written and index records moved; 0 on failure.
int UpdateLogEntry(uint32_t typeMask, int32_t position, int32_t number, const LogEntry* entry, const char* comment);
// Deletes entry `number`: the object's list and pid.bin key, then its index records, last the
// entry file. 1; 0 when the object is not logged or the entry file cannot be deleted; -1 the
// logged table, or the list does not hold the entry or cannot be rewritten; -2 pid.bin, -3 night, -4
// constellation, -5 instrument, -6 observer, -7 location, -8 class, -9 re-inserting the
// remaining entries.
int DeleteLogEntry(const LogEntry* entry, int32_t number);
// Deletes every entry of the object: 1 when none is left, else the first failing result (0 when
// an entry cannot be read).
int DeleteObjectLogEntries(const ObjectRecord* object);
// Writes the record (comment length set), the user-object records of a user source and the
// comment with its NUL at the stream's position. 1/0.
int WriteLogEntryFile(FILE* f, const LogEntry* entry, const char* comment);
// Reads the record, steps over (translate: finds or adds) the user-object records, and when
// comment is given reads the comment into a malloc'd text. rewrite: a translated id is written
// back into the file. 1/0.
int ReadLogEntryFile(FILE* f, LogEntry* out, char** comment, int translate, int rewrite);
// The object's summary list opened "r+b" (made with a count of 0 when missing), positioned at
// its first summary. Null on failure.
FILE* OpenObjectLogList(uint32_t typeMask, int32_t id, int isUser, int32_t* count);
// The next summary: its entry number, -1 at the end or on error.
int32_t ReadNextLogSummary(FILE* list, LogSummaryRecord* out);
// Paths ("" when the mask has no class). size is the buffer size.
void LogObjectListPath(uint32_t typeMask, int32_t id, int isUser, char* out, size_t size);
void LogEntryPath(uint32_t typeMask, int32_t number, char* out, size_t size);
// Writes every entry of a user object back with its current user-object records. 1 when all
// were rewritten; 0 for other sources or without a list.
int RewriteUserObjectLogEntries(int source, uint32_t typeMask, int32_t id);

// Shared by the log's own files.
// A complete instant (local fields, dynamical and sidereal time) of a Julian day at a site.
void CompleteLogTime(const ObserverSite* site, double julianDay, AstroTime* t);
// The entry's object loaded at its site and the given instant, with the entry's own source, id
// and type mask (constellation 255 when it cannot be loaded). The loader's result.
int LoadLogEntryObject(const LogEntry* entry, double julianDay, ObjectRecord* object);
// The constellation 0..88 of the entry's object at the instant, -1 when unknown.
int32_t LogObjectConstellation(const LogEntry* entry, double julianDay);
// The index key of one summary for an index kind (the class given; no file for an empty name
// or an unknown constellation).
void LogSummaryIndexKey(const LogSummaryRecord* s, int kind, int32_t logClass, int32_t* number, const char** name,
                        size_t* nameSize);
// What IndexLogSummary changed, so that a failed add can take it back.
struct LogIndexUndo {
  int put[kLogIndexKinds];                // 1 where a record was put
  int32_t previousEntry[kLogIndexKinds];  // the entry it named before, -1 when it was new
};
// Puts the summary's object into its six indexes (class, night, observer, instrument, site,
// constellation; keys without an index file are passed over). 1, 0 at the first failure.
int IndexLogSummary(const LogSummaryRecord* s, int32_t logClass, int32_t key, LogIndexUndo* undo);
// Takes back, in reverse order, what IndexLogSummary recorded. 1, 0 at the first failure.
int UndoLogSummaryIndexes(const LogSummaryRecord* s, int32_t logClass, int32_t key, const LogIndexUndo* undo);
// Takes the object's record out of the summary's index of that kind (an absent record or key
// is no failure) and removes the index file when it became empty. 1/0.
int RemoveLogSummaryKey(const LogSummaryRecord* s, int kind, int32_t logClass, int32_t key);
// IndexLogSummary for every summary in order; 1 when all were put.
int ReindexLogSummaries(const LogSummaryRecord* summaries, int32_t count, int32_t logClass, int32_t key);
// Replaces entry file `number` whole with the entry and comment. 1/0.
int RewriteLogEntryFile(uint32_t typeMask, int32_t number, const LogEntry* entry, const char* comment);
// The whole summary list of an object (malloc'd, the caller frees it); a missing list is an
// empty one. 1/0.
int ReadLogSummaries(uint32_t typeMask, int32_t id, int isUser, LogSummaryRecord** summaries, int32_t* count);

// ---- Logged objects --------------------------------------------------------------------------
// The key lists of the thirteen pid.bin files.
struct LoggedObjectLists {
  int32_t* keys[kLogClassCount];
  int32_t counts[kLogClassCount];
};
// 1; 0 with everything released when a pid.bin cannot be read or memory runs out.
int LoadLoggedObjectLists(LoggedObjectLists* lists);
void FreeLoggedObjectLists(LoggedObjectLists* lists);
// 1 logged, 0 not, -1 when a catalogue file needed for the name match cannot be read. A
// catalogue minor planet or comet logged as the user object of the same name or number takes
// that user object's record.
int IsObjectLogged(const LoggedObjectLists* lists, const ObserverSite* site, const AstroTime* time,
                   ObjectRecord* object);
// flags[pid] = 1 for each logged object of the user source (pid below length). 1 when every
// class was read; 0 otherwise and for other sources.
int MarkLoggedUserObjects(int source, uint8_t* flags, int32_t length);

// ---- Search ----------------------------------------------------------------------------------
// total flag bytes; a byte is a class or constellation number (or scan position flag), 0xFF
// when not selected; `selected` counts the others.
struct LogSelection {
  int32_t total;
  int32_t selected;
  uint8_t* flags;
};
int InitLogSelection(LogSelection* selection, int32_t total, int32_t selected);
void FreeLogSelection(LogSelection* selection);

struct LogSearchFilter {
  LogSelection classes;
  LogSelection constellations;
  char (*observers)[kLogFilterNameSize];
  char (*sites)[kLogFilterNameSize];
  char (*instruments)[kLogFilterNameSize];
  int32_t observerCount;
  int32_t siteCount;
  int32_t instrumentCount;
  int32_t fromYear, fromMonth, fromDay, toYear, toMonth, toDay;
};

#pragma pack(push, 1)
struct LogSearchHit {
  uint8_t source;
  int32_t id;  // bit 30 for a user object
  uint32_t typeMask;
};
#pragma pack(pop)
static_assert(sizeof(LogSearchHit) == 9, "search hit is 9 bytes");

// Copies the selections and dates; the observer, site and instrument selections are by scan
// position of their index folders and their names are copied. The selections stay the
// caller's (the filter holds copies of the class and constellation bytes). 1/0.
int BuildLogSearchFilter(LogSearchFilter* filter, int32_t fromYear, int32_t fromMonth, int32_t fromDay, int32_t toYear,
                         int32_t toMonth, int32_t toDay, const LogSelection* classes, const LogSelection* observers,
                         const LogSelection* sites, const LogSelection* instruments,
                         const LogSelection* constellations);
void FreeLogSearchFilter(LogSearchFilter* filter);
// The objects with an entry that passes the filter, in class order: 1 when there is at least
// one (hits malloc'd, the caller frees them), else 0.
int SearchLogEntries(const LogSearchFilter* filter, LogSearchHit** hits, int32_t* count);

// ---- Comments per index key ------------------------------------------------------------------
// The comment file of a key (as LogKeyFilePath with ".bin"), opened "r+b", made with a length
// of 0 when missing; positioned at 0. Null when it cannot be had.
FILE* OpenLogComment(int kind, int32_t number, const char* name, size_t nameSize);
FILE* OpenClassComments(int logClass);
FILE* OpenNightComments(int32_t year, int32_t month, int32_t day);
FILE* OpenObserverComments(const char* observer);
FILE* OpenLocationComments(const char* site);
FILE* OpenInstrumentComments(const char* instrument);
FILE* OpenConstellationComments(int32_t constellation);
// 1 with a malloc'd text (empty when the stored length is below 1); 0 on a failed read.
int ReadLogComment(FILE* f, char** text);
// Writes length (negative as 0) and that many bytes of text from offset 0. 1/0.
int WriteLogComment(FILE* f, const char* text, int32_t length);
// Appends an imported comment (length including its NUL): 1 merged and written, 2 already
// contained (nothing written), 0 on failure or length <= 0.
int MergeLogComment(FILE* f, const char* text, int32_t length);

// ---- Notes -----------------------------------------------------------------------------------
constexpr uint16_t kLogNoteSignature = 55555;
constexpr int kLogNoteNameMax = 48;

FILE* OpenLogNoteIndex();
FILE* OpenLogNote(int32_t number);
// Header and a malloc'd text of length + 1 bytes. 1/0.
int ReadLogNote(FILE* f, LogNoteHeader* header, char** text);
// Signature and version set, negative length taken as 0; the text (length + 1 bytes) when
// given. 1/0.
int WriteLogNote(FILE* f, const LogNoteHeader* header, const char* text);
// Note number of a name (case ignored), -1 when absent or unreadable.
int32_t FindLogNote(const char* name);
// 1 added; 2 a note of that name exists; 0 on failure (also for an empty name).
int AddLogNote(const char* name, const char* text);
// Rewrites note `number`; a new name renames it (a new number). 1/0; 2 when another note
// already has the new name (nothing changed).
int UpdateLogNote(int32_t number, const LogNoteHeader* header, const char* text);
// 1 when the index entry was removed and the file deleted.
int DeleteLogNote(int32_t number);
// 1 with a malloc'd copy of the index entries in file order (null when none); 0 on failure.
int LoadLogNoteIndex(LogNoteIndexEntry** entries, int32_t* count);
