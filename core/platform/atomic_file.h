// atomic_file.h: whole-file replacement that never leaves a store without its file.
//
// Every store that writes a whole new version of one of its files (the settings store, and the
// stores of sites, observers, instruments, user objects, observing lists, attachment indexes,
// the log and the copies of backup and restore) does it through this helper and never by
// deleting the old file first:
//
//   AtomicFile out;
//   if (!BeginAtomicFile(&out, "user/loc.bin")) return 0;
//   AtomicFileWrite(&out, &count, 2);
//   AtomicFileWrite(&out, records, n * sizeof *records);
//   return CommitAtomicFile(&out);     // 1: the new file is in place; 0: the old one is untouched
//
// The new contents go to a temporary twin in the destination's own folder (the destination's
// path with ".tmp" appended), so that the final step is a rename within one volume. Commit
// flushes the twin to the disk and puts it in place of the destination in one step
// (PlatformReplaceFile: MoveFileEx with replace-existing and write-through on Win32, fsync and
// rename on the portable build). Until then the destination stays whole; any failure removes
// the twin and leaves the destination as it was. A twin left behind by a crash is overwritten
// by the next replacement of the same file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct AtomicFile {
  FILE* file;          // the temporary twin, open "w+b" (it may be read back before commit)
  int failed;          // set by a failing AtomicFileWrite; commit then refuses
  char path[260];      // the destination
  char tempPath[264];  // the destination + ".tmp"
};

// Creates the twin of `path` (truncating one left by a crash). 1, or 0 when the path is too
// long or the twin cannot be created (nothing is changed then).
int BeginAtomicFile(AtomicFile* out, const char* path);
// Writes `size` bytes to the twin through the platform's write seam. 1/0; a failure is
// remembered and makes the commit refuse.
int AtomicFileWrite(AtomicFile* out, const void* data, size_t size);
// Flushes and closes the twin and puts it in place of the destination. 1 when the new file is
// in place; 0 when anything failed, the destination then unchanged and the twin removed.
int CommitAtomicFile(AtomicFile* out);
// CommitAtomicFile for a destination that the caller's `stream` holds open: the stream lets go
// of it for the replacement and is opened "r+b" on the destination again, at its start (on the
// old file when the replacement failed). 1/0 as CommitAtomicFile.
int CommitAtomicFileUnderStream(AtomicFile* out, FILE* stream);
// Gives up: closes and removes the twin; the destination is untouched.
void AbandonAtomicFile(AtomicFile* out);

// Copies the bytes [from, to) of `in` to the twin in chunks (to = -1: up to the end of `in`).
// 1/0; a short read or write is remembered as a failed write.
int AtomicFileCopyRange(AtomicFile* out, FILE* in, long from, long to);

// Removes `run` fixed-size records from index `first` on out of a record file that `stream`
// holds open, in one replacement of `path`: the new file holds `header` (headerSize bytes, the
// new count), the records before `first`, the later ones moved down and then the old file's
// bytes from the old last `run` records on, so that the file keeps its length exactly as if the
// records had been moved down in place. The stream is on the new file afterwards (at its
// start), or on the old one when anything failed. 1/0.
int RemoveRecordsUnderStream(FILE* stream, const char* path, const void* header, size_t headerSize, size_t recordSize,
                             int32_t first, int32_t run, int32_t count);
// Inserts `record` at index `at` (0 <= at <= count) of the same kind of file, in one replacement:
// `header`, the records before `at`, the new one, the later ones moved up, then whatever the old
// file held past the new last record. Stream and result as RemoveRecordsUnderStream.
int InsertRecordUnderStream(FILE* stream, const char* path, const void* header, size_t headerSize, size_t recordSize,
                            const void* record, int32_t at, int32_t count);
