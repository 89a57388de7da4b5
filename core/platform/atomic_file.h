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
#include <cstdio>

struct AtomicFile {
  FILE* file;           // the temporary twin, open "w+b" (it may be read back before commit)
  int failed;           // set by a failing AtomicFileWrite; commit then refuses
  char path[260];       // the destination
  char tempPath[264];   // the destination + ".tmp"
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
