// atomic_file.cpp: write a temporary twin, then replace the destination in one step.
#include "platform/atomic_file.h"

#include "platform/platform.h"

#include <cstring>

int BeginAtomicFile(AtomicFile* out, const char* path) {
  if (!out) return 0;
  // Zeroed before any check, so a failed begin leaves no file, and abandoning or committing it
  // returns at once.
  memset(out, 0, sizeof *out);
  if (!path || !*path) return 0;
  int n = snprintf(out->path, sizeof out->path, "%s", path);
  // A truncated path is refused; tempPath is four bytes longer, so ".tmp" always fits once the
  // path does.
  if (n < 0 || (size_t)n >= sizeof out->path) return 0;
  snprintf(out->tempPath, sizeof out->tempPath, "%s.tmp", path);
  out->file = PlatformFileOpen(out->tempPath, "w+b");
  return out->file ? 1 : 0;
}

int AtomicFileWrite(AtomicFile* out, const void* data, size_t size) {
  if (!out || !out->file || out->failed) return 0;
  if (size == 0) return 1;
  // A short write is sticky: later writes, copies and the commit all refuse.
  if (!data || PlatformFileWrite(data, 1, size, out->file) != size) {
    out->failed = 1;
    return 0;
  }
  return 1;
}

namespace {
// Flushes and closes the twin, then puts it in place (through `stream` when one holds the
// destination open).
int FinishAtomicFile(AtomicFile* out, FILE* stream) {
  if (!out || !out->file) return 0;
  // The twin is flushed only when nothing failed, but it is closed in every case.
  int ok = !out->failed && PlatformFileCommit(out->file);
  if (PlatformFileClose(out->file) != 0) ok = 0;
  out->file = nullptr;
  if (ok && (stream ? PlatformReplaceFileUnderStream(stream, out->tempPath, out->path, "r+b")
                    : PlatformReplaceFile(out->tempPath, out->path)))
    return 1;
  // Any failure removes the twin and leaves the destination as it was.
  PlatformDeleteFile(out->tempPath);
  return 0;
}
}  // namespace

int CommitAtomicFile(AtomicFile* out) { return FinishAtomicFile(out, nullptr); }

int CommitAtomicFileUnderStream(AtomicFile* out, FILE* stream) {
  // Without a stream the twin is abandoned and 0 returned.
  return stream ? FinishAtomicFile(out, stream) : (AbandonAtomicFile(out), 0);
}

void AbandonAtomicFile(AtomicFile* out) {
  if (!out || !out->file) return;
  PlatformFileClose(out->file);
  out->file = nullptr;
  PlatformDeleteFile(out->tempPath);
}

int AtomicFileCopyRange(AtomicFile* out, FILE* in, long from, long to) {
  if (!out || !out->file || out->failed || !in) return 0;
  if (from < 0 || (to >= 0 && to < from) || fseek(in, from, SEEK_SET) != 0) {
    out->failed = 1;
    return 0;
  }
  char chunk[4096];
  // -1 means copy up to the end of `in`.
  long left = to < 0 ? -1 : to - from;
  while (left != 0) {
    size_t want = left < 0 || left > (long)sizeof chunk ? sizeof chunk : (size_t)left;
    size_t got = fread(chunk, 1, want, in);
    if (got == 0) {
      // Reaching the end ends an open-ended copy successfully; in a bounded range it is a short
      // read.
      if (left < 0 && feof(in)) return 1;
      out->failed = 1;
      return 0;
    }
    if (!AtomicFileWrite(out, chunk, got)) return 0;
    if (left > 0) left -= (long)got;
  }
  return 1;
}

int RemoveRecordsUnderStream(FILE* stream, const char* path, const void* header, size_t headerSize, size_t recordSize,
                             int32_t first, int32_t run, int32_t count) {
  if (!stream || !header || first < 0 || run < 1 || first + run > count) return 0;
  auto offset = [&](int32_t i) { return (long)(headerSize + recordSize * (size_t)i); };
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  // Results go unchecked because a failed write is remembered and the commit then refuses.
  AtomicFileWrite(&out, header, headerSize);
  AtomicFileCopyRange(&out, stream, offset(0), offset(first));
  AtomicFileCopyRange(&out, stream, offset(first + run), offset(count));
  // With count 5, first 1 and run 2, records 0, 3 and 4 are written, then the old bytes from
  // record 3 on.
  AtomicFileCopyRange(&out, stream, offset(count - run), -1);
  return CommitAtomicFileUnderStream(&out, stream);
}

int InsertRecordUnderStream(FILE* stream, const char* path, const void* header, size_t headerSize, size_t recordSize,
                            const void* record, int32_t at, int32_t count) {
  if (!stream || !header || !record || at < 0 || at > count) return 0;
  auto offset = [&](int32_t i) { return (long)(headerSize + recordSize * (size_t)i); };
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  AtomicFileWrite(&out, header, headerSize);
  AtomicFileCopyRange(&out, stream, offset(0), offset(at));
  AtomicFileWrite(&out, record, recordSize);
  AtomicFileCopyRange(&out, stream, offset(at), offset(count));
  // With at 2 and count 4, the twin holds records 0, 1, the new one, 2 and 3, then the old bytes
  // from offset 5 on.
  AtomicFileCopyRange(&out, stream, offset(count + 1), -1);
  return CommitAtomicFileUnderStream(&out, stream);
}
