// eyep_store.cpp: the user's eyepiece pool user/eyep.bin and its undo copy eyep.bak.
#include "astro/string_helpers.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"
#include "store/counted_records.h"
#include "store/instrument_files.h"

#include <cstring>

namespace {
long RecordOffset(int32_t i) { return kIdCountHeaderSize + (long)i * (long)sizeof(EyepieceRecord); }

// The header; a count that claims more records than the file holds is refused.
int ReadHeader(FILE* f, uint16_t* lastId, int32_t* count) {
  return ReadIdCountHeader(f, sizeof(EyepieceRecord), lastId, count);
}

int WriteHeader(FILE* f, uint16_t lastId, int32_t count) {
  const uint16_t words[2] = {lastId, (uint16_t)count};
  return fseek(f, 0, SEEK_SET) == 0 && PlatformFileWrite(words, sizeof words, 1, f) == 1 ? 1 : 0;
}

int ReadRecord(FILE* f, int32_t i, EyepieceRecord* out) {
  if (fseek(f, RecordOffset(i), SEEK_SET) != 0 || fread(out, sizeof *out, 1, f) != 1) return 0;
  out->name[kEyepiecePoolNameSize - 1] = 0;
  return 1;
}

int WriteRecord(FILE* f, int32_t i, const EyepieceRecord* record) {
  return fseek(f, RecordOffset(i), SEEK_SET) == 0 && PlatformFileWrite(record, sizeof *record, 1, f) == 1 ? 1 : 0;
}

void TakeName(EyepieceRecord* record, const char* name) {
  memset(record->name, 0, sizeof record->name);
  CopyStringBounded(record->name, name, kMaxEditedNameLength + 1);
}

void GiveRecord(const EyepieceRecord& r, char* name, double* focalLength, double* apparentField) {
  if (name) CopyStringBounded(name, r.name, kEyepiecePoolNameSize);
  if (focalLength) *focalLength = r.focalLength;
  if (apparentField) *apparentField = r.apparentField;
}

// The open pool with its header; null when it cannot be read.
FILE* OpenWithHeader(uint16_t* lastId, int32_t* count) {
  FILE* f = OpenEyepieceStore();
  if (f && !ReadHeader(f, lastId, count)) {
    PlatformFileClose(f);
    return nullptr;
  }
  return f;
}
}  // namespace

FILE* OpenEyepieceStore() {
  EnsureFolder("user");
  if (!PathExists(kEyepiecePoolPath)) CopyFileChunked(kEyepiecePoolSeedPath, kEyepiecePoolPath);
  return PlatformFileOpen(kEyepiecePoolPath, "r+b");
}

int32_t EyepiecePoolCount() {
  uint16_t lastId;
  int32_t count;
  FILE* f = OpenWithHeader(&lastId, &count);
  if (!f) return -1;
  PlatformFileClose(f);
  return count;
}

uint16_t ReadEyepiece(int32_t index, char* name, double* focalLength, double* apparentField) {
  uint16_t lastId;
  int32_t count;
  FILE* f = OpenWithHeader(&lastId, &count);
  if (!f) return 0;
  EyepieceRecord r;
  const int ok = index >= 0 && index < count && ReadRecord(f, index, &r);
  PlatformFileClose(f);
  if (!ok) return 0;
  GiveRecord(r, name, focalLength, apparentField);
  return r.id;
}

int FindEyepieceById(uint16_t id, char* name, double* focalLength, double* apparentField) {
  uint16_t lastId;
  int32_t count;
  FILE* f = OpenWithHeader(&lastId, &count);
  if (!f) return 0;
  EyepieceRecord r;
  int found = 0;
  for (int32_t i = 0; !found && i < count && ReadRecord(f, i, &r); ++i) found = r.id == id;
  PlatformFileClose(f);
  if (found) GiveRecord(r, name, focalLength, apparentField);
  return found;
}

int UpdateEyepiece(int32_t index, const char* name, double focalLength, double apparentField) {
  uint16_t lastId;
  int32_t count;
  FILE* f = OpenWithHeader(&lastId, &count);
  if (!f) return 0;
  EyepieceRecord r;
  int ok = index >= 0 && index < count && ReadRecord(f, index, &r);
  if (ok) {
    if (name) TakeName(&r, name);
    r.focalLength = (float)focalLength;
    r.apparentField = (float)apparentField;
    ok = WriteRecord(f, index, &r);
  }
  PlatformFileClose(f);
  return ok;
}

uint16_t AppendEyepiece(const char* name, double focalLength, double apparentField) {
  uint16_t lastId;
  int32_t count;
  FILE* f = OpenWithHeader(&lastId, &count);
  if (!f) return 0;
  uint16_t id = 0;
  if (lastId < kMaxEyepieceId && count < 0xFFFF) {
    EyepieceRecord r;
    memset(&r, 0, sizeof r);
    TakeName(&r, name ? name : "");
    r.focalLength = (float)focalLength;
    r.apparentField = (float)apparentField;
    r.id = (uint16_t)(lastId + 1);
    if (WriteRecord(f, count, &r) && WriteHeader(f, r.id, count + 1)) id = r.id;
  }
  PlatformFileClose(f);
  return id;
}

int DeleteEyepiece(int32_t index) {
  uint16_t lastId;
  int32_t count;
  FILE* f = OpenWithHeader(&lastId, &count);
  if (!f) return 0;
  int ok = index >= 0 && index < count;
  EyepieceRecord r;
  for (int32_t i = index + 1; ok && i < count; ++i) ok = ReadRecord(f, i, &r) && WriteRecord(f, i - 1, &r);
  ok = ok && WriteHeader(f, lastId, count - 1);
  PlatformFileClose(f);
  return ok;
}

int BackupEyepieceStore() {
  if (FILE* f = OpenEyepieceStore()) PlatformFileClose(f);  // seeds the pool on first use
  return CopyIdCountedFile(kEyepiecePoolPath, kEyepiecePoolBackupPath, sizeof(EyepieceRecord));
}

int RestoreEyepieceStore() {
  return CopyIdCountedFile(kEyepiecePoolBackupPath, kEyepiecePoolPath, sizeof(EyepieceRecord));
}
