// counted_records.cpp: record files headed by a 16-bit count.
#include "store/counted_records.h"

#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"

#include <cstdlib>

namespace {
long RecordOffset(int32_t index, size_t recordSize) { return (long)(kRecordCountSize + (size_t)index * recordSize); }

int WriteRecordCount(FILE* file, int32_t count) {
  uint16_t stored = (uint16_t)count;
  return fseek(file, 0, SEEK_SET) == 0 && PlatformFileWrite(&stored, sizeof stored, 1, file) == 1 ? 1 : 0;
}

// Whether the file is long enough for `count` records. 1/0.
int CountFitsFile(FILE* file, int32_t count, size_t recordSize) {
  if (fseek(file, 0, SEEK_END) != 0) return 0;
  long end = ftell(file);
  return end >= 0 && (uint64_t)end >= kRecordCountSize + (uint64_t)count * recordSize ? 1 : 0;
}

// The stored count, and whether `index` names one of the counted records. 1/0.
int CheckIndex(FILE* file, int32_t index, int32_t* count) {
  return ReadRecordCount(file, count) && index >= 0 && index < *count ? 1 : 0;
}
}  // namespace

int ReadRecordCount(FILE* file, int32_t* count) {
  uint16_t stored;
  if (!file || !count || fseek(file, 0, SEEK_SET) != 0 || fread(&stored, sizeof stored, 1, file) != 1) return 0;
  *count = stored;
  return 1;
}

FILE* OpenCountedRecords(const char* path, size_t recordSize, int32_t* count) {
  if (!path || !count) return nullptr;
  FILE* file = PlatformFileOpen(path, "r+b");
  if (!file) {
    // Only a missing file is created; an existing one that cannot be opened is left alone. The
    // new file appears whole with its count, so a stop while making it never leaves a file
    // without one (which would then be kept as damaged).
    if (PlatformFileExists(path)) return nullptr;
    AtomicFile out;
    const uint16_t zero = 0;
    if (!BeginAtomicFile(&out, path)) return nullptr;
    AtomicFileWrite(&out, &zero, sizeof zero);
    if (!CommitAtomicFile(&out)) return nullptr;
    file = PlatformFileOpen(path, "r+b");
    if (!file) return nullptr;
  }
  if (!ReadRecordCount(file, count) || !CountFitsFile(file, *count, recordSize) ||
      fseek(file, (long)kRecordCountSize, SEEK_SET) != 0) {
    PlatformFileClose(file);
    return nullptr;
  }
  return file;
}

int ReadCountedRecord(FILE* file, int32_t index, size_t recordSize, void* out) {
  int32_t count;
  if (!out || !CheckIndex(file, index, &count)) return 0;
  return fseek(file, RecordOffset(index, recordSize), SEEK_SET) == 0 && fread(out, recordSize, 1, file) == 1 ? 1 : 0;
}

int AppendCountedRecord(FILE* file, const void* record, size_t recordSize) {
  int32_t count;
  if (!record || !ReadRecordCount(file, &count) || count >= kMaxRecordCount ||
      !CountFitsFile(file, count, recordSize)) {
    return 0;
  }
  // The record goes in before the count counts it, so a failed write adds nothing.
  if (fseek(file, RecordOffset(count, recordSize), SEEK_SET) != 0 ||
      PlatformFileWrite(record, recordSize, 1, file) != 1) {
    return 0;
  }
  return WriteRecordCount(file, count + 1) && fflush(file) == 0 ? 1 : 0;
}

int WriteCountedRecord(FILE* file, int32_t index, size_t recordSize, const void* record) {
  int32_t count;
  if (!record || !CheckIndex(file, index, &count)) return 0;
  return fseek(file, RecordOffset(index, recordSize), SEEK_SET) == 0 &&
                 PlatformFileWrite(record, recordSize, 1, file) == 1 && fflush(file) == 0
             ? 1
             : 0;
}

int DeleteCountedRecord(FILE* file, const char* path, int32_t index, size_t recordSize) {
  int32_t count;
  if (!path || !CheckIndex(file, index, &count)) return 0;
  uint16_t lowered = (uint16_t)(count - 1);
  return RemoveRecordsUnderStream(file, path, &lowered, sizeof lowered, recordSize, index, 1, count);
}

int CopyCountedRecords(const char* source, const char* destination, size_t recordSize) {
  FILE* in = source ? PlatformFileOpen(source, "rb") : nullptr;
  if (!in) return 0;
  AtomicFile out;
  void* buffer = malloc(recordSize);
  int32_t count = 0;
  int ok = buffer && ReadRecordCount(in, &count) && BeginAtomicFile(&out, destination);
  if (ok) {
    uint16_t stored = (uint16_t)count;
    ok = AtomicFileWrite(&out, &stored, sizeof stored);
    for (int32_t i = 0; ok && i < count; ++i) {
      ok = fread(buffer, recordSize, 1, in) == 1 && AtomicFileWrite(&out, buffer, recordSize);
    }
    // A short source gives up here: the destination keeps its old contents.
    ok = ok ? CommitAtomicFile(&out) : (AbandonAtomicFile(&out), 0);
  }
  free(buffer);
  PlatformFileClose(in);
  return ok;
}

int ReadIdCountHeader(FILE* file, size_t recordSize, uint16_t* lastId, int32_t* count) {
  uint16_t words[2];
  if (!file || fseek(file, 0, SEEK_SET) != 0 || fread(words, sizeof words, 1, file) != 1) return 0;
  if (recordSize) {
    const long left = StreamBytesLeft(file);
    if (left < 0 || (uint64_t)words[1] * recordSize > (uint64_t)left) return 0;
  }
  if (lastId) *lastId = words[0];
  if (count) *count = words[1];
  return 1;
}

int CopyIdCountedFile(const char* source, const char* destination, size_t recordSize) {
  FILE* in = PlatformFileOpen(source, "rb");
  if (!in) return 0;
  uint16_t lastId;
  int32_t count;
  AtomicFile out;
  int ok = ReadIdCountHeader(in, recordSize, &lastId, &count) && BeginAtomicFile(&out, destination);
  if (ok) {
    const uint16_t words[2] = {lastId, (uint16_t)count};
    ok = AtomicFileWrite(&out, words, sizeof words) &&
         AtomicFileCopyRange(&out, in, kIdCountHeaderSize, kIdCountHeaderSize + (long)(count * recordSize));
    ok = ok ? CommitAtomicFile(&out) : (AbandonAtomicFile(&out), 0);
  }
  PlatformFileClose(in);
  return ok;
}
