// platform.h: the one door from the portable core to the operating system.
// Two implementations: platform_win32.cpp (the product) and platform_posix.cpp (the portable build).
// Nothing else under core/astro, core/catalog, core/store or core/engine includes <windows.h>.
#pragma once
#include <cstdint>
#include <cstddef>
#include <cstdio>

// ---- String table ----------------------------------------------------------------------------
// Remembers the module whose string table the lookups read (null: the running program).
void PlatformSetResourceModule(void* module);
// Copies entry `id` into buf (at most size-1 bytes, always terminated). Returns the length
// copied, 0 when the table has no such entry (buf then holds "").
int PlatformLoadString(int id, char* buf, int size);

// ---- Clock and time zone ---------------------------------------------------------------------
struct PlatformClock {
  int year, month, day;  // civil date, month 1-12
  int hour, minute, second, millisecond;
  int weekday;  // 0 Sunday .. 6 Saturday
};
// The PC clock's local civil time.
void PlatformGetLocalTime(PlatformClock* out);
// The PC clock's time in UT.
void PlatformGetUniversalTime(PlatformClock* out);

struct PlatformTimeZone {
  int standardOffsetMinutes;  // local standard time minus UT, positive east
  int daylightOffsetMinutes;  // extra shift while daylight time is in force (0: none)
  int daylightNow;            // 1 when daylight time is in force now
  int daylightRule;           // 1 when the zone has daylight-time transitions at all
  char standardName[32];
  char daylightName[32];
};
// Reads the PC's time-zone setting. Returns 1, or 0 when the system gives none (then all zero).
int PlatformGetTimeZone(PlatformTimeZone* out);

// ---- FILETIME --------------------------------------------------------------------------------
// Windows FILETIME: 100-nanosecond intervals since 1601-01-01 UT, as stored in exchange files.
uint64_t PlatformFileTimeNow();
// Julian day (UT) of a FILETIME value, and back.
double PlatformFileTimeToJulianDay(uint64_t filetime);
uint64_t PlatformJulianDayToFileTime(double jd);

// ---- Files and folders -----------------------------------------------------------------------
// All return 1 on success and 0 on failure. Paths use '/' or '\\'; both builds accept either.
int PlatformCopyFile(const char* from, const char* to);  // overwrites `to`
int PlatformDeleteFile(const char* path);
int PlatformRenameFile(const char* from, const char* to);  // fails if `to` exists
// Replaces `to` by `from` in one step (the old `to` stays whole if this fails). Counts as a
// write of the failure seam below.
int PlatformReplaceFile(const char* from, const char* to);
// PlatformReplaceFile for a destination that `stream` holds open (Windows refuses to replace an
// open file): the stream lets go of `to`, the replacement is made, and the stream is opened on
// `to` again with `mode`, at its start. 1 replaced and reopened; 0 not replaced (the old `to`
// whole) or not reopened. Either way the stream stays a valid stream the caller closes: on `to`
// (new or old), or on the null device (every read at its end) should `to` not open again.
int PlatformReplaceFileUnderStream(FILE* stream, const char* from, const char* to, const char* mode);
int PlatformFileExists(const char* path);
// 1 when the open `stream` is the file at `path` (the same file on disk, not a copy).
int PlatformStreamIsFile(FILE* stream, const char* path);
int PlatformIsDirectory(const char* path);
int PlatformMakeDirectory(const char* path);    // 1 also when it exists
int PlatformRemoveDirectory(const char* path);  // empty folders only
// A symbolic link or junction (not what it points to). PlatformRemoveLink removes the link
// itself, leaving its target alone. 1/0.
int PlatformIsLink(const char* path);
int PlatformRemoveLink(const char* path);
// Size in bytes, -1 when the file cannot be read.
int64_t PlatformFileSize(const char* path);

// Calls fn for each entry of `folder` whose name matches `pattern` ("*" and "?" wildcards,
// case-insensitive as on Windows), skipping "." and "..". isDir tells a folder.
// fn returns 0 to go on, non-zero to stop. Returns the number of entries reported, -1 when
// the folder cannot be read.
typedef int (*PlatformDirCallback)(const char* name, int isDir, void* ctx);
int PlatformListDirectory(const char* folder, const char* pattern, PlatformDirCallback fn, void* ctx);

// Case-insensitive wildcard match of `name` against `pattern` ('*' any run, '?' one character).
int PlatformMatchWildcard(const char* pattern, const char* name);

// Hidden or system files (on the portable build: names beginning with '.'). 1/0.
int PlatformIsHiddenFile(const char* path);

// ---- File streams with a failure seam --------------------------------------------------------
// The user data stores open, write and close their files through these, so that a test can
// stop a store operation at any write and look at what is left on disk. Reads use the C
// library's fread/fseek on the returned stream as usual.
// fopen with '/' or '\\' separators in either build.
FILE* PlatformFileOpen(const char* path, const char* mode);
// fwrite; returns the number of items written (fewer when the seam stops this write).
size_t PlatformFileWrite(const void* data, size_t size, size_t count, FILE* file);
// Flushes the stream and asks the system to put its data on the disk before going on
// (fsync / _commit). 1/0. Counts as a write.
int PlatformFileCommit(FILE* file);
// fclose; 0 on success as fclose.
int PlatformFileClose(FILE* file);
// `size` bytes at byte `offset` of the stream's file, read or written straight through its
// descriptor (pread/pwrite, a positioned ReadFile/WriteFile): one call of the system instead of
// a seek, a buffer fill and a flush. The caller flushes the stream first, and the stream's next
// access must seek. 1 when every byte was read or written; the write counts for the seam.
int PlatformFileReadAt(FILE* file, int64_t offset, void* data, size_t size);
int PlatformFileWriteAt(FILE* file, int64_t offset, const void* data, size_t size);

// Test hook: counting from this call, write number n and every later write fail (as if the
// machine stopped there) until the hook is set again; n = 0 lets every write through.
// Writes are PlatformFileWrite, PlatformFileCommit and PlatformReplaceFile calls.
void PlatformFailWritesFrom(int n);
// Test hook: counting from this call, only write number n fails (a passing fault, so that what
// runs after it, such as a roll-back, can be watched); PlatformFailWritesFrom(0) clears it.
void PlatformFailOneWrite(int n);
// Writes attempted since the last PlatformFailWritesFrom call.
int PlatformWritesCounted();
