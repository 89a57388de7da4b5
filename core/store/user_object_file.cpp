// user_object_file.cpp: the data file, name index and pid index shared by the user-star and
// user deep-sky stores.
#include "store/user_object_file.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "store/attachment_deletion.h"
#include "platform/binary_search.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kTurnUnits = 2147483647.0;
// The highest pid the pid index holds a slot for (an index of at most 4 MB). Pids are given out
// one by one and never again, so no store reaches it by use; a damaged pid beyond it gets no slot
// instead of sizing the index (and the memory that builds it) by its value.
constexpr int32_t kMaxIndexedPid = 0xFFFFF;
thread_local int32_t g_indexWritesFailed = 0;

long RecordOffset(const UserObjectLayout* layout, int32_t index) {
  return (long)layout->headerSize + (long)layout->recordSize * index;
}

int32_t RecordPid(const UserObjectLayout* layout, const void* record) {
  int32_t pid;
  memcpy(&pid, (const char*)record + layout->pidOffset, 4);
  return pid;
}

void SetRecordPid(const UserObjectLayout* layout, void* record, int32_t pid) {
  memcpy((char*)record + layout->pidOffset, &pid, 4);
}

char* RecordName(const UserObjectLayout* layout, void* record) { return (char*)record + layout->nameOffset; }

int WriteAt(FILE* f, long offset, const void* data, size_t size) {
  return fseek(f, offset, SEEK_SET) == 0 && PlatformFileWrite(data, size, 1, f) == 1 ? 1 : 0;
}

int ReadAt(FILE* f, long offset, void* data, size_t size) {
  return fseek(f, offset, SEEK_SET) == 0 && fread(data, size, 1, f) == 1 ? 1 : 0;
}

int WriteHeader(const UserObjectLayout* layout, FILE* f, int32_t count, int32_t highest) {
  unsigned char header[8];
  memcpy(header, &count, (size_t)layout->countBytes);  // little-endian: the low bytes
  memcpy(header + layout->countBytes, &highest, 4);
  return WriteAt(f, 0, header, (size_t)layout->headerSize);
}

// All records of the data file, read from its start. 1/0.
int ReadAllRecords(const UserObjectLayout* layout, FILE* f, std::vector<unsigned char>* records, int32_t* count) {
  int32_t highest;
  if (!ReadUserObjectHeader(layout, f, count, &highest)) return 0;
  // A damaged count larger than the file must not become one huge allocation.
  if (fseek(f, 0, SEEK_END) != 0) return 0;
  long end = ftell(f);
  if (end < 0 || (end - layout->headerSize) / layout->recordSize < *count) return 0;
  records->assign((size_t)*count * (size_t)layout->recordSize, 0);
  if (*count == 0) return 1;
  return ReadAt(f, RecordOffset(layout, 0), records->data(), records->size());
}

FILE* OpenIndex(const char* path) { return PlatformFileOpen(path, "rb"); }

struct NameKey {
  char folded[kUserObjectNameSize];
  int prefix;
};

// A key that is a case-insensitive prefix of the entry's name matches (with prefix set; else
// only the whole name); otherwise the folded key is compared with the name. An unreadable entry
// sends the search to the upper half.
int32_t CompareNameEntry(const void* key, FILE* f, int32_t mid, void** out) {
  UserNameIndexEntry entry;
  if (!ReadAt(f, 4 + (long)kUserNameIndexEntrySize * mid, &entry, sizeof entry)) return 1;
  entry.name[kUserObjectNameSize - 1] = 0;
  const char* folded = ((const NameKey*)key)->folded;
  if (((const NameKey*)key)->prefix ? MatchPrefixNoCase(folded, entry.name) : strcmp(folded, entry.name) == 0) {
    UserNameIndexEntry* copy = (UserNameIndexEntry*)malloc(sizeof entry);
    if (copy == nullptr) return 1;
    *copy = entry;
    *out = copy;
    return 0;
  }
  return strcmp(folded, entry.name) < 0 ? -1 : 1;
}

// Whether the open pid index (reaching up to `highest`) fails to find the data file's last record.
// Records are appended with rising pids, so the last one carries the newest pid; an index that
// does not lead to it was left behind by a program stopped between a new record and its slot.
bool IndexMissesLastRecord(const UserObjectLayout* layout, FILE* f, FILE* index, int32_t highest) {
  int32_t count = 0, top = 0, pid = 0, slot = 0, found = 0;
  if (!ReadUserObjectHeader(layout, f, &count, &top) || count == 0) return false;
  if (!ReadAt(f, RecordOffset(layout, count - 1) + layout->pidOffset, &pid, 4)) return false;
  if (pid <= 0 || pid > kMaxIndexedPid) return false;  // such a record gets no slot anyway
  if (pid > highest || !ReadAt(index, 4L * pid, &slot, 4) || slot < 0 || slot >= count) return true;
  return !ReadAt(f, RecordOffset(layout, slot) + layout->pidOffset, &found, 4) || found != pid;
}

// The highest pid stored at the head of an open pid index, when the index is as long as that
// says. 1/0: a damaged index is rebuilt, never trusted to size anything.
int ReadIndexHighest(FILE* index, int32_t* highest) {
  if (!ReadAt(index, 0, highest, 4) || *highest < 0 || *highest > kMaxIndexedPid) return 0;
  if (fseek(index, 0, SEEK_END) != 0) return 0;
  long end = ftell(index);
  return end >= 4L * (*highest + 1) ? 1 : 0;
}

// Opens the pid index with `mode` when it is whole and reaches the data file's last record,
// else builds it anew and opens that.
FILE* OpenPidIndex(const UserObjectLayout* layout, FILE* f, const char* mode, int32_t* highest) {
  FILE* index = PlatformFileOpen(layout->pidPath, mode);
  if (index != nullptr && ReadIndexHighest(index, highest) && !IndexMissesLastRecord(layout, f, index, *highest)) {
    return index;
  }
  if (index != nullptr) fclose(index);
  if (!BuildUserObjectPidIndex(layout, f)) return nullptr;
  index = PlatformFileOpen(layout->pidPath, mode);
  if (index != nullptr && ReadIndexHighest(index, highest)) return index;
  if (index != nullptr) fclose(index);
  return nullptr;
}

// Reads slot `pid` of the pid index (built when missing or stale): the record index, -1 when the
// pid lies beyond the index or the index cannot be read.
int32_t LookUpPidSlot(const UserObjectLayout* layout, FILE* f, int32_t pid) {
  if (pid <= 0) return -1;
  int32_t highest = 0, slot = -1;
  FILE* index = OpenPidIndex(layout, f, "rb", &highest);
  if (index == nullptr) return -1;
  if (pid > highest || !ReadAt(index, 4L * pid, &slot, 4)) slot = -1;
  fclose(index);
  return slot;
}
}  // namespace

uint32_t PackRightAscension(double ra) {
  double v = std::round(ra / kTwoPi * kTurnUnits);
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 4294967295u : (uint32_t)v;
}

int32_t PackDeclination(double dec) {
  double v = std::round(dec / kTwoPi * kTurnUnits);
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483647.0) return -2147483647;
  return (int32_t)v;
}

int16_t PackScaled16(double value, double scale) {
  // A size or magnitude beyond the field's range is held at its end rather than wrapped round.
  double v = std::round(value * scale);
  if (v != v) return 0;
  if (v > 32767.0) return 32767;
  if (v < -32768.0) return -32768;
  return (int16_t)v;
}

double UnpackTurnFraction(double packed) { return packed * kTwoPi / kTurnUnits; }

int ReadUserObjectHeader(const UserObjectLayout* layout, FILE* f, int32_t* count, int32_t* highest) {
  unsigned char header[8] = {0};
  if (f == nullptr || !ReadAt(f, 0, header, (size_t)layout->headerSize)) return 0;
  if (layout->countBytes == 2) {
    uint16_t n;
    memcpy(&n, header, 2);
    *count = n;
  } else {
    memcpy(count, header, 4);
  }
  memcpy(highest, header + layout->countBytes, 4);
  return *count >= 0 ? 1 : 0;
}

int CreateEmptyUserObjectFile(const UserObjectLayout* layout) {
  PlatformMakeDirectory("user");
  AtomicFile out;
  if (!BeginAtomicFile(&out, layout->path)) return 0;
  unsigned char header[8] = {0};
  AtomicFileWrite(&out, header, (size_t)layout->headerSize);
  int ok = CommitAtomicFile(&out);
  DeleteUserObjectIndexes(layout);
  return ok;
}

FILE* OpenUserObjectFile(const UserObjectLayout* layout, int32_t* count) {
  FILE* f = PlatformFileOpen(layout->path, "r+b");
  if (f == nullptr) {
    if (PlatformFileExists(layout->path) || !CreateEmptyUserObjectFile(layout)) return nullptr;
    f = PlatformFileOpen(layout->path, "r+b");
    if (f == nullptr) return nullptr;
  }
  int32_t n = 0, highest = 0;
  if (!ReadUserObjectHeader(layout, f, &n, &highest) || fseek(f, layout->headerSize, SEEK_SET) != 0) {
    fclose(f);
    return nullptr;
  }
  if (count != nullptr) *count = n;
  return f;
}

int ReadUserObjectAt(const UserObjectLayout* layout, FILE* f, void* record, int32_t index) {
  if (f == nullptr || record == nullptr || index < 0) return 0;
  if (!ReadAt(f, RecordOffset(layout, index), record, (size_t)layout->recordSize)) return 0;
  RecordName(layout, record)[kUserObjectNameSize - 1] = 0;
  return 1;
}

int WriteUserObjectAt(const UserObjectLayout* layout, FILE* f, const void* record, int32_t index) {
  int32_t count, highest;
  if (record == nullptr || index < 0 || !ReadUserObjectHeader(layout, f, &count, &highest) || index >= count) {
    return 0;
  }
  return WriteAt(f, RecordOffset(layout, index), record, (size_t)layout->recordSize) && fflush(f) == 0 ? 1 : 0;
}

int AppendUserObject(const UserObjectLayout* layout, FILE* f, void* record) {
  int32_t count, highest;
  if (record == nullptr || !ReadUserObjectHeader(layout, f, &count, &highest)) return 0;
  // A full count would wrap to 0 and hide every record; an exhausted pid would repeat.
  if (count >= layout->maxCount || highest >= kMaxIndexedPid || highest < 0) return 0;
  // A damaged count of more records than the file holds would grow the file to fit it.
  if (fseek(f, 0, SEEK_END) != 0 || ftell(f) < RecordOffset(layout, count)) return 0;
  SetRecordPid(layout, record, highest + 1);
  // A name index never outlives a change of the names it lists (the next lookup rebuilds it).
  if (PlatformFileExists(layout->namePath)) PlatformDeleteFile(layout->namePath);
  if (!WriteAt(f, RecordOffset(layout, count), record, (size_t)layout->recordSize)) return 0;
  return WriteHeader(layout, f, count + 1, highest + 1) && fflush(f) == 0 ? 1 : 0;
}

void DeleteUserObjectIndexes(const UserObjectLayout* layout) {
  if (PlatformFileExists(layout->namePath)) PlatformDeleteFile(layout->namePath);
  if (PlatformFileExists(layout->pidPath)) PlatformDeleteFile(layout->pidPath);
}

int BuildUserObjectNameIndex(const UserObjectLayout* layout, FILE* f) {
  std::vector<unsigned char> records;
  int32_t count = 0;
  int ok = ReadAllRecords(layout, f, &records, &count);
  std::vector<UserNameIndexEntry> entries;
  for (int32_t i = 0; ok && i < count; ++i) {
    const char* name = (const char*)records.data() + (size_t)i * layout->recordSize + layout->nameOffset;
    if (name[0] == 0) continue;
    UserNameIndexEntry e;
    memset(&e, 0, sizeof e);
    CopyStringBounded(e.name, name, kUserObjectNameSize);
    FoldUpperCase(e.name);
    e.index = i;
    entries.push_back(e);
  }
  if (ok) return WriteUserNameIndex(layout->namePath, entries.data(), (int32_t)entries.size());
  PlatformDeleteFile(layout->namePath);
  return 0;
}

int WriteUserNameIndex(const char* path, UserNameIndexEntry* entries, int32_t count) {
  if (count > 0) {
    qsort(entries, (size_t)count, sizeof(UserNameIndexEntry), [](const void* a, const void* b) {
      return strcmp(((const UserNameIndexEntry*)a)->name, ((const UserNameIndexEntry*)b)->name);
    });
  }
  AtomicFile out;
  if (BeginAtomicFile(&out, path)) {
    AtomicFileWrite(&out, &count, 4);
    if (count > 0) AtomicFileWrite(&out, entries, (size_t)count * sizeof(UserNameIndexEntry));
    if (CommitAtomicFile(&out)) return 1;
  }
  // A stale index would answer with wrong record indexes: better none.
  PlatformDeleteFile(path);
  ++g_indexWritesFailed;
  return 0;
}

int32_t UserIndexWritesFailed() { return g_indexWritesFailed; }

int32_t SearchUserNameIndex(FILE* index, const char* name, int prefix) {
  NameKey key;
  CopyStringBounded(key.folded, name, kUserObjectNameSize);
  FoldUpperCase(key.folded);
  key.prefix = prefix;
  int32_t entries = 0;
  UserNameIndexEntry* found = nullptr;
  if (ReadAt(index, 0, &entries, 4) && entries > 0) {
    found = (UserNameIndexEntry*)BinarySearchFileRecords(index, 0, entries - 1, &key, nullptr, CompareNameEntry);
  }
  if (found == nullptr) return -1;
  int32_t at = found->index;
  free(found);
  return at;
}

int BuildUserObjectPidIndex(const UserObjectLayout* layout, FILE* f) {
  std::vector<unsigned char> records;
  int32_t count = 0;
  int ok = ReadAllRecords(layout, f, &records, &count);
  std::vector<int32_t> slots(1, 0);
  int32_t previous = 0;
  for (int32_t i = 0; ok && i < count; ++i) {
    int32_t pid = RecordPid(layout, records.data() + (size_t)i * layout->recordSize);
    // A damaged pid beyond the index's limit gets no slot rather than a huge index.
    if (pid > 0 && pid != previous && pid <= kMaxIndexedPid) {
      if ((size_t)pid >= slots.size()) slots.resize((size_t)pid + 1, 0);
      slots[(size_t)pid] = i;
    }
    previous = pid;
  }
  slots[0] = (int32_t)slots.size() - 1;
  AtomicFile out;
  if (ok && BeginAtomicFile(&out, layout->pidPath)) {
    AtomicFileWrite(&out, slots.data(), slots.size() * 4);
    if (CommitAtomicFile(&out)) return 1;
  }
  PlatformDeleteFile(layout->pidPath);
  if (ok) ++g_indexWritesFailed;
  return 0;
}

int32_t FindUserObjectByName(const UserObjectLayout* layout, FILE* f, const char* name, void* record) {
  if (f == nullptr || name == nullptr || name[0] == 0) return -1;
  FILE* index = OpenIndex(layout->namePath);
  if (index == nullptr) {
    if (!BuildUserObjectNameIndex(layout, f)) return 0;
    index = OpenIndex(layout->namePath);
    if (index == nullptr) return 0;
  }
  const int32_t at = SearchUserNameIndex(index, name, 1);
  fclose(index);
  if (at < 0) return 0;
  unsigned char buffer[kUserObjectMaxRecordSize];
  void* target = record != nullptr ? record : buffer;
  return ReadUserObjectAt(layout, f, target, at) ? at + 1 : -1;
}

int ReadUserObjectByPid(const UserObjectLayout* layout, FILE* f, int32_t pid, void* record, int32_t* index) {
  if (f == nullptr || record == nullptr) return 0;
  int32_t slot = LookUpPidSlot(layout, f, pid), count = 0, highest = 0;
  // Absent pids read slot 0: only a counted record that carries the pid is its record.
  if (slot < 0 || !ReadUserObjectHeader(layout, f, &count, &highest) || slot >= count ||
      !ReadUserObjectAt(layout, f, record, slot) || RecordPid(layout, record) != pid) {
    return 0;
  }
  if (index != nullptr) *index = slot + 1;
  return 1;
}

int NextUserObjectName(const UserObjectLayout* layout, FILE* f, int32_t count, int32_t pid, char* name,
                       int32_t* pidOut) {
  if (f == nullptr || name == nullptr) return 0;
  unsigned char record[kUserObjectMaxRecordSize];
  if (pid == -1) {
    long at = ftell(f);
    if (at < layout->headerSize) return 0;
    long index = (at - layout->headerSize) / layout->recordSize;
    if (index >= count || fread(record, (size_t)layout->recordSize, 1, f) != 1) return 0;
    RecordName(layout, record)[kUserObjectNameSize - 1] = 0;
  } else if (!ReadUserObjectByPid(layout, f, pid, record, nullptr)) {
    return 0;
  }
  CopyStringBounded(name, RecordName(layout, record), kUserObjectNameSize);
  if (pidOut != nullptr) *pidOut = RecordPid(layout, record);
  return 1;
}

int SetUserObjectPidIndexEntry(const UserObjectLayout* layout, FILE* f, int32_t pid, int32_t index) {
  FILE* pidFile = PlatformFileOpen(layout->pidPath, "r+b");
  int32_t highest = 0;
  // Without an index, or with one whose head does not match its length, the index is built anew.
  if (pidFile != nullptr && !ReadIndexHighest(pidFile, &highest)) {
    fclose(pidFile);
    pidFile = nullptr;
  }
  if (pidFile == nullptr) return BuildUserObjectPidIndex(layout, f);
  if (pid <= 0) {
    fclose(pidFile);
    return 1;
  }
  int ok = pid <= kMaxIndexedPid;
  if (ok && pid > highest) {
    // Fill the slots between the old end and the new one, so that they read 0.
    static const int32_t kZeros[1024] = {0};
    ok = fseek(pidFile, 4L * (highest + 1), SEEK_SET) == 0;
    for (int32_t left = pid - highest - 1; ok && left > 0; left -= 1024) {
      size_t n = left < 1024 ? (size_t)left : 1024;
      ok = PlatformFileWrite(kZeros, 4, n, pidFile) == n;
    }
  }
  // The slot goes in before the head counts it.
  ok = ok && WriteAt(pidFile, 4L * pid, &index, 4);
  if (ok && pid > highest) ok = WriteAt(pidFile, 0, &pid, 4);
  ok = (fclose(pidFile) == 0) && ok;
  if (!ok) PlatformDeleteFile(layout->pidPath);
  return ok ? 1 : 0;
}

int StoreUserObject(const UserObjectLayout* layout, FILE* f, void* record, int replace) {
  if (f == nullptr || record == nullptr) return 0;
  std::vector<unsigned char> records;
  int32_t count = 0;
  if (!ReadAllRecords(layout, f, &records, &count)) return 0;
  char name[kUserObjectNameSize];
  CopyStringBounded(name, RecordName(layout, record), kUserObjectNameSize);
  for (int32_t i = 0; i < count; ++i) {
    unsigned char* stored = records.data() + (size_t)i * layout->recordSize;
    if (strncmp((const char*)stored + layout->nameOffset, name, kUserObjectNameSize) != 0) continue;
    if (!replace) memcpy(record, stored, (size_t)layout->recordSize);
    SetRecordPid(layout, record, RecordPid(layout, stored));
    if (!WriteUserObjectAt(layout, f, record, i)) return 0;
    return SetUserObjectPidIndexEntry(layout, f, RecordPid(layout, record), i) ? 2 : 0;
  }
  if (!AppendUserObject(layout, f, record)) return 0;
  return SetUserObjectPidIndexEntry(layout, f, RecordPid(layout, record), count) ? 1 : 0;
}

int DeleteUserObjectAt(const UserObjectLayout* layout, FILE* f, int32_t index) {
  int32_t count, highest;
  unsigned char record[kUserObjectMaxRecordSize];
  if (index < 0 || !ReadUserObjectHeader(layout, f, &count, &highest) || index >= count ||
      !ReadUserObjectAt(layout, f, record, index)) {
    return 0;
  }
  DeleteObjectAttachments(layout->source, layout->typeMask(record), RecordPid(layout, record));
  // The indexes go first: a program stopped after the new file is in place leaves none to
  // point at moved records, and the next lookup rebuilds them.
  DeleteUserObjectIndexes(layout);
  unsigned char header[8];
  int32_t lowered = count - 1;
  memcpy(header, &lowered, (size_t)layout->countBytes);  // little-endian: the low bytes
  memcpy(header + layout->countBytes, &highest, 4);
  return RemoveRecordsUnderStream(f, layout->path, header, (size_t)layout->headerSize, (size_t)layout->recordSize,
                                  index, 1, count);
}

int DeleteUserObjectByPid(const UserObjectLayout* layout, FILE* f, int32_t pid) {
  unsigned char record[kUserObjectMaxRecordSize];
  int32_t index = 0;
  if (!ReadUserObjectByPid(layout, f, pid, record, &index)) return 0;
  return DeleteUserObjectAt(layout, f, index - 1);
}

int RemoveFlaggedUserObjects(const UserObjectLayout* layout, const uint8_t* flags, int32_t flagCount) {
  if (flags == nullptr && flagCount > 0) return 0;
  FILE* f = PlatformFileOpen(layout->path, "rb");
  if (f == nullptr) return 0;
  std::vector<unsigned char> records;
  int32_t count = 0;
  int ok = ReadAllRecords(layout, f, &records, &count);
  fclose(f);
  if (!ok) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, layout->path)) return 0;
  unsigned char header[8] = {0};
  AtomicFileWrite(&out, header, (size_t)layout->headerSize);
  std::vector<int32_t> dropped;
  int32_t kept = 0, highest = 0;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* record = records.data() + (size_t)i * layout->recordSize;
    if (i < flagCount && flags[i] != 0) {
      dropped.push_back(i);
      continue;
    }
    AtomicFileWrite(&out, record, (size_t)layout->recordSize);
    if (RecordPid(layout, record) > highest) highest = RecordPid(layout, record);
    ++kept;
  }
  memcpy(header, &kept, (size_t)layout->countBytes);
  memcpy(header + layout->countBytes, &highest, 4);
  if (fseek(out.file, 0, SEEK_SET) != 0) {
    AbandonAtomicFile(&out);
    return 0;
  }
  AtomicFileWrite(&out, header, (size_t)layout->headerSize);
  // The indexes go before the new file: none may outlive the record order it describes.
  DeleteUserObjectIndexes(layout);
  if (!CommitAtomicFile(&out)) return 0;
  // Attachments go only once their objects are gone from the store for good.
  for (int32_t i : dropped) {
    const unsigned char* record = records.data() + (size_t)i * layout->recordSize;
    DeleteObjectAttachments(layout->source, layout->typeMask(record), RecordPid(layout, record));
  }
  f = PlatformFileOpen(layout->path, "rb");
  if (f == nullptr) return 0;
  fclose(f);
  return 1;
}
