// instruments.cpp: the instruments in user/instr.bin and their undo copy.
#include "store/instruments.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "store/counted_records.h"

#include <cstdlib>
#include <cstring>

namespace {
// Records follow the header whose u16 last id sits at offset 0 and whose u16 count sits at offset
// 2, as WriteCount and AppendInstrument write them.
long RecordOffset(int32_t i) { return kIdCountHeaderSize + (long)i * (long)sizeof(InstrumentRecord); }

int ReadHeader(FILE* store, uint16_t* lastId, int32_t* count) { return ReadIdCountHeader(store, 0, lastId, count); }

int WriteCount(FILE* store, int32_t count) {
  // The count is kept in 16 bits.
  uint16_t stored = (uint16_t)count;
  return fseek(store, 2, SEEK_SET) == 0 && PlatformFileWrite(&stored, sizeof stored, 1, store) == 1 ? 1 : 0;
}

// A record's name as text, whatever the file holds.
void NameOf(const InstrumentRecord* record, char* name) { CopyFixedField(name, record->name, kInstrumentNameSize); }
}  // namespace

int CreateInstrumentStore() {
  AtomicFile out;
  // Last id 0 and count 0, so the first instrument appended gets id 1.
  uint16_t words[2] = {0, 0};
  if (!BeginAtomicFile(&out, kInstrumentStorePath)) return 0;
  AtomicFileWrite(&out, words, sizeof words);
  return CommitAtomicFile(&out);
}

FILE* OpenInstrumentStore(int32_t* count) {
  if (!count) return nullptr;
  // The store is opened only if it exists; it is not created here.
  FILE* store = PlatformFileOpen(kInstrumentStorePath, "r+b");
  int32_t stored;
  if (!store) return nullptr;
  if (!ReadHeader(store, nullptr, &stored)) {
    PlatformFileClose(store);
    return nullptr;
  }
  *count = stored;
  return store;
}

int ReadInstrument(FILE* store, InstrumentRecord* record, int32_t i) {
  // The count is not checked: a record past the count reads when the file has its bytes.
  return store && record && i >= 0 && fseek(store, RecordOffset(i), SEEK_SET) == 0 &&
                 fread(record, sizeof *record, 1, store) == 1
             ? 1
             : 0;
}

int WriteInstrument(FILE* store, const InstrumentRecord* record, int32_t i) {
  int32_t count;
  if (!record || !ReadHeader(store, nullptr, &count) || i < 0 || i >= count) return 0;
  return fseek(store, RecordOffset(i), SEEK_SET) == 0 && PlatformFileWrite(record, sizeof *record, 1, store) == 1 &&
                 fflush(store) == 0
             ? 1
             : 0;
}

int AppendInstrument(FILE* store, InstrumentRecord* record) {
  uint16_t lastId;
  int32_t count;
  if (!record || !ReadHeader(store, &lastId, &count)) return 0;
  // Ids are never given twice, and after UINT16_MAX the next id would wrap to 0. The caller's
  // record gets its new id even when a later write fails.
  if (count >= kMaxInstruments || lastId == UINT16_MAX) return 0;
  record->id = (uint16_t)(lastId + 1);
  // The record goes in before the header counts it, so a failed write adds nothing.
  uint16_t words[2] = {record->id, (uint16_t)(count + 1)};
  return fseek(store, RecordOffset(count), SEEK_SET) == 0 && PlatformFileWrite(record, sizeof *record, 1, store) == 1 &&
                 fseek(store, 0, SEEK_SET) == 0 && PlatformFileWrite(words, sizeof words, 1, store) == 1 &&
                 fflush(store) == 0
             ? 1
             : 0;
}

int DeleteInstrument(FILE* store, int32_t i) {
  int32_t count;
  if (!ReadHeader(store, nullptr, &count) || i < 0 || i >= count) return 0;
  // With count 5 and i 1, the 3 records at 2..4 move down to 1..3. Deleting the last record moves
  // nothing.
  int32_t later = count - i - 1;
  if (later > 0) {
    // All later records are read before any is written, so a failed read changes nothing.
    size_t size = (size_t)later * sizeof(InstrumentRecord);
    if (fseek(store, RecordOffset(i + 1), SEEK_SET) != 0 || StreamBytesLeft(store) < (long)size) return 0;
    void* block = malloc(size);
    int ok = block && fread(block, size, 1, store) == 1 && fseek(store, RecordOffset(i), SEEK_SET) == 0 &&
             PlatformFileWrite(block, size, 1, store) == 1;
    free(block);
    if (!ok) return 0;
  }
  // The file is not shortened: the old copy of the last record stays past the count.
  return WriteCount(store, count - 1) && fflush(store) == 0 ? 1 : 0;
}

int MoveInstrument(FILE* store, int32_t i, int32_t n, int32_t direction) {
  InstrumentRecord record, other;
  if ((direction != 1 && direction != -1) || n < 2 || !ReadInstrument(store, &record, i)) return 0;
  // Swaps record i with the nearest record of the same kind in that direction, skipping other
  // kinds. With kinds A, B, A at 0..2, moving 0 forward swaps it with 2. It gives 0 when none is
  // found before 0 or n.
  for (int32_t j = i + direction; j >= 0 && j < n; j += direction) {
    if (!ReadInstrument(store, &other, j)) return 0;
    if (other.kind != record.kind) continue;
    return WriteInstrument(store, &record, j) && WriteInstrument(store, &other, i) ? 1 : 0;
  }
  return 0;
}

int FindInstrumentById(FILE* store, InstrumentRecord* out, uint16_t id) {
  int32_t count;
  if (!out || !ReadHeader(store, nullptr, &count)) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadInstrument(store, out, i)) return 0;
    // The scan is in file order, so the first record with that id wins. On a miss `out` holds the
    // last record read.
    if (out->id == id) return 1;
  }
  return 0;
}

int FindInstrumentByName(FILE* store, InstrumentRecord* record, int32_t n, int32_t* index) {
  if (!store || !record) return 0;
  char wanted[kInstrumentNameSize + 1];
  NameOf(record, wanted);
  InstrumentRecord stored;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadInstrument(store, &stored, i)) return 0;
    char name[kInstrumentNameSize + 1];
    NameOf(&stored, name);
    // The names must match exactly, byte for byte, within the first n records.
    if (strcmp(name, wanted) != 0) continue;
    *record = stored;
    if (index) *index = i;
    return 1;
  }
  return 0;
}

int BackupInstrumentStore() {
  return CopyIdCountedFile(kInstrumentStorePath, kInstrumentBackupPath, sizeof(InstrumentRecord));
}

int RestoreInstrumentStore() {
  return CopyIdCountedFile(kInstrumentBackupPath, kInstrumentStorePath, sizeof(InstrumentRecord));
}

int32_t NextInstrumentId(FILE* store) {
  uint16_t lastId;
  // When the ids have run out this gives 65536, an id AppendInstrument refuses; -1 when the header
  // cannot be read.
  return ReadHeader(store, &lastId, nullptr) ? (int32_t)lastId + 1 : -1;
}
