// atomic_file.cpp: write a temporary twin, then replace the destination in one step.
#include "platform/atomic_file.h"

#include "platform/platform.h"

#include <cstring>

int BeginAtomicFile(AtomicFile* out, const char* path) {
  if (!out) return 0;
  memset(out, 0, sizeof *out);
  if (!path || !*path) return 0;
  int n = snprintf(out->path, sizeof out->path, "%s", path);
  if (n < 0 || (size_t)n >= sizeof out->path) return 0;
  snprintf(out->tempPath, sizeof out->tempPath, "%s.tmp", path);
  out->file = PlatformFileOpen(out->tempPath, "w+b");
  return out->file ? 1 : 0;
}

int AtomicFileWrite(AtomicFile* out, const void* data, size_t size) {
  if (!out || !out->file || out->failed) return 0;
  if (size == 0) return 1;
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
  int ok = !out->failed && PlatformFileCommit(out->file);
  if (PlatformFileClose(out->file) != 0) ok = 0;
  out->file = nullptr;
  if (ok && (stream ? PlatformReplaceFileUnderStream(stream, out->tempPath, out->path, "r+b")
                    : PlatformReplaceFile(out->tempPath, out->path)))
    return 1;
  PlatformDeleteFile(out->tempPath);
  return 0;
}
}  // namespace

int CommitAtomicFile(AtomicFile* out) {
  return FinishAtomicFile(out, nullptr);
}

int CommitAtomicFileUnderStream(AtomicFile* out, FILE* stream) {
  return stream ? FinishAtomicFile(out, stream) : (AbandonAtomicFile(out), 0);
}

void AbandonAtomicFile(AtomicFile* out) {
  if (!out || !out->file) return;
  PlatformFileClose(out->file);
  out->file = nullptr;
  PlatformDeleteFile(out->tempPath);
}
