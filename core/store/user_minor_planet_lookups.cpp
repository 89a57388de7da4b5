// user_minor_planet_lookups.cpp: the number, pid and name indexes of user/mp.bin, the lookups
// through them and the walks of the picking lists.
#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "store/element_sets.h"
#include "store/user_minor_planet_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// A number slot holding this value has no set. It can be told apart from a record index only while
// the file has fewer records than there are slots.
constexpr int32_t kEmptySlot = kUserMinorPlanetNumberSlots;
// The number index holds two int32 values, the count of distinct numbers and the highest number,
// followed by one int32 record index per number. Number n sits at 8 + 4 x (n - 1), so number 3 is
// at byte 16.
constexpr long kNumberIndexHeader = 8;

// Returns 1 only when both the seek and one whole read succeed. A null stream gives 0 without
// touching anything, while WriteAt has no such check.
int ReadAt(FILE* f, long offset, void* data, size_t size) {
  return f != nullptr && fseek(f, offset, SEEK_SET) == 0 && fread(data, size, 1, f) == 1 ? 1 : 0;
}

int WriteAt(FILE* f, long offset, const void* data, size_t size) {
  return fseek(f, offset, SEEK_SET) == 0 && PlatformFileWrite(data, size, 1, f) == 1 ? 1 : 0;
}

// Sets of one object: the same pid and number, and for unnumbered sets the same name ignoring
// case (sets still waiting for their pid all carry 0).
bool SameObject(const UserMinorPlanetRecord& a, const UserMinorPlanetRecord& b) {
  return a.pid == b.pid && a.number == b.number && (a.number != 0 || CompareNoCase(a.name, b.name) == 0);
}

// Rebuilds the number index from the whole data file. For example, records numbered 5, 0, 5, 3
// give slot 5 = 0 and slot 3 = 3, with distinct 2 and highest 5. The later set of number 5 is
// skipped, so each slot names the first set of its number.
int BuildNumberIndex(FILE* f) {
  std::vector<UserMinorPlanetRecord> records;
  int ok = ReadAllUserMinorPlanets(f, &records, nullptr);
  // Slots start empty. table[n + 1] belongs to number n because the first two entries are the
  // header.
  std::vector<int32_t> table(2 + (size_t)kUserMinorPlanetNumberSlots, kEmptySlot);
  int32_t distinct = 0, highest = 0;
  for (int32_t i = 0; ok && i < (int32_t)records.size(); ++i) {
    int32_t n = records[i].number;
    // A number the index cannot hold (left by an older version) gets no slot instead of
    // making the whole index impossible.
    if (n < 1 || n > kUserMinorPlanetNumberSlots || table[(size_t)n + 1] != kEmptySlot) continue;
    table[(size_t)n + 1] = i;
    ++distinct;
    highest = std::max(highest, n);
  }
  // The header is filled only after the loop, once the counts are known.
  table[0] = distinct;
  table[1] = highest;
  AtomicFile out;
  // The index is written as one atomic replacement, so a reader never sees a half-written table.
  if (ok && BeginAtomicFile(&out, kUserMinorPlanetNumberIndexPath)) {
    AtomicFileWrite(&out, table.data(), table.size() * 4);
    if (CommitAtomicFile(&out)) return 1;
  }
  // Any failure leaves no index file at all, so the next OpenIndex tries to build it again instead
  // of reading a stale one.
  PlatformDeleteFile(kUserMinorPlanetNumberIndexPath);
  return 0;
}

// Folds each name to upper case and keeps only the first of consecutive records with the same
// folded name. For example, Ceres, CERES, Vesta give CERES at record 0 and VESTA at record 2.
// Duplicates are caught only when they are adjacent, and an empty name also becomes the new
// "previous".
int BuildNameIndex(FILE* f) {
  std::vector<UserMinorPlanetRecord> records;
  int ok = ReadAllUserMinorPlanets(f, &records, nullptr);
  std::vector<UserNameIndexEntry> entries;
  char previous[kUserObjectNameSize] = "";
  for (int32_t i = 0; ok && i < (int32_t)records.size(); ++i) {
    UserNameIndexEntry e;
    memset(&e, 0, sizeof e);
    CopyStringBounded(e.name, records[i].name, kUserObjectNameSize);
    FoldUpperCase(e.name);
    if (e.name[0] == 0 || strcmp(e.name, previous) == 0) {
      memcpy(previous, e.name, sizeof previous);
      continue;
    }
    memcpy(previous, e.name, sizeof previous);
    e.index = i;
    entries.push_back(e);
  }
  // When the data file could not be read, the name index is removed rather than left behind
  // describing a different record order.
  if (ok) return WriteUserNameIndex(kUserMinorPlanetNameIndexPath, entries.data(), (int32_t)entries.size());
  PlatformDeleteFile(kUserMinorPlanetNameIndexPath);
  return 0;
}

// Opens an index "r+b", building it first when missing.
FILE* OpenIndex(FILE* f, const char* path, int (*build)(FILE*)) {
  // The build runs only when the open fails. If the build also fails, the result is null.
  FILE* index = PlatformFileOpen(path, "r+b");
  if (index == nullptr && build(f)) index = PlatformFileOpen(path, "r+b");
  return index;
}

// From the object's first set at `first`: that set (epoch 0) or the set of the object with the
// epoch. Record index + 1, 0 when the object has no such set, -1 on a failed read.
int32_t FindEpochFrom(FILE* f, int32_t count, int32_t first, double epoch, UserMinorPlanetRecord* out) {
  // The loop starts at `first`, so the head set is compared with itself first. The loop stops at
  // the first set of another object, which relies on each object's sets being stored together.
  UserMinorPlanetRecord head;
  if (!ReadUserMinorPlanet(f, &head, first)) return -1;
  // An epoch of 0 asks for the object's first set. In the file's order that is its latest epoch.
  if (epoch == 0) {
    if (out != nullptr) *out = head;
    return first + 1;
  }
  for (int32_t i = first; i < count; ++i) {
    UserMinorPlanetRecord r;
    if (!ReadUserMinorPlanet(f, &r, i)) return -1;
    if (!SameObject(r, head)) return 0;
    if (std::fabs(r.epoch - epoch) < kSameEpochCenturies) {
      if (out != nullptr) *out = r;
      return i + 1;
    }
  }
  return 0;
}

// Whether the number index lacks the numbered last set of the data file (sets are appended, so
// the last one is the newest).
bool MissesLastSet(FILE* f, FILE* index) {
  // Any failed read or an empty file answers false, so a damaged header never forces a rebuild
  // here.
  int32_t count = 0, top = 0, slot = 0;
  UserMinorPlanetRecord last;
  if (!ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &top) || count == 0 ||
      !ReadUserMinorPlanet(f, &last, count - 1)) {
    return false;
  }
  if (last.number < 1 || last.number > kUserMinorPlanetNumberSlots) return false;
  // Checks only the newest set's own slot. A slot that is empty although that set exists means the
  // append was not recorded.
  return ReadAt(index, kNumberIndexHeader + 4L * (last.number - 1), &slot, 4) && slot == kEmptySlot;
}

// Turns the stream position into an entry number. With header 8 and entries of 4, position 20
// gives entry 3. A position inside the header gives -1.
int32_t CurrentIndex(FILE* f, long headerSize, long entrySize) {
  long at = ftell(f);
  return at < headerSize ? -1 : (int32_t)((at - headerSize) / entrySize);
}
}  // namespace

FILE* OpenUserMinorPlanetNumberIndex(FILE* f, int32_t* distinct, int32_t* highest) {
  FILE* index = OpenIndex(f, kUserMinorPlanetNumberIndexPath, BuildNumberIndex);
  int32_t header[2];
  if (index == nullptr) return nullptr;
  // The stale index is closed before it is rebuilt, and the freshly built file is reopened.
  if (MissesLastSet(f, index)) {
    // Left behind by a program stopped between a new set and its slot: built anew.
    fclose(index);
    index = BuildNumberIndex(f) ? PlatformFileOpen(kUserMinorPlanetNumberIndexPath, "r+b") : nullptr;
    if (index == nullptr) return nullptr;
  }
  // The header is read from whichever index file survives, the original or the rebuilt one.
  if (!ReadAt(index, 0, header, sizeof header)) {
    fclose(index);
    return nullptr;
  }
  if (distinct != nullptr) *distinct = header[0];
  if (highest != nullptr) *highest = header[1];
  return index;
}

FILE* OpenUserMinorPlanetNameIndex(FILE* f, int32_t* entries) {
  FILE* index = OpenIndex(f, kUserMinorPlanetNameIndexPath, BuildNameIndex);
  int32_t n = 0;
  if (index == nullptr) return nullptr;
  if (!ReadAt(index, 0, &n, 4)) {
    fclose(index);
    return nullptr;
  }
  if (entries != nullptr) *entries = n;
  return index;
}

void NoteAppendedUserMinorPlanet(const UserMinorPlanetRecord* record, int32_t index) {
  if (record->number == 0) {
    if (record->name[0] != 0 && PlatformFileExists(kUserMinorPlanetNameIndexPath)) {
      PlatformDeleteFile(kUserMinorPlanetNameIndexPath);
    }
    return;
  }
  // Only an existing number index is updated. When none exists, nothing is created, and the next
  // open builds a full one.
  FILE* numbers = PlatformFileOpen(kUserMinorPlanetNumberIndexPath, "r+b");
  if (numbers == nullptr) return;
  const long at = kNumberIndexHeader + 4L * (record->number - 1);
  int32_t header[2], slot = 0;
  int ok = ReadAt(numbers, 0, header, sizeof header) && ReadAt(numbers, at, &slot, 4);
  // A slot that is already filled keeps its earlier set as the number's first set, so the header
  // is left unchanged.
  if (ok && slot == kEmptySlot) {
    header[0] += 1;
    header[1] = std::max(header[1], (int32_t)record->number);
    // The slot is written before the header, so a stop between the two leaves a slot the header
    // does not yet count.
    ok = WriteAt(numbers, at, &index, 4) && WriteAt(numbers, 0, header, sizeof header);
  }
  ok = (fclose(numbers) == 0) && ok;
  // Any failure, including a failed close, drops the index so that the next open rebuilds it.
  if (!ok) PlatformDeleteFile(kUserMinorPlanetNumberIndexPath);
}

// Returns record index + 1 for a match, 0 when there is none, and -1 on a read error or a slot
// outside the file.
int32_t FindUserMinorPlanetByNumber(FILE* f, int32_t count, int32_t number, double epoch, UserMinorPlanetRecord* out) {
  if (f == nullptr) return -1;
  if (number <= 0) return 0;
  int32_t highest = 0;
  FILE* index = OpenUserMinorPlanetNumberIndex(f, nullptr, &highest);
  if (index == nullptr) return -1;
  int32_t slot = kEmptySlot;
  // Numbers above the header's highest have no filled slot, so the read is skipped and they count
  // as not found.
  int ok = number > highest || ReadAt(index, kNumberIndexHeader + 4L * (number - 1), &slot, 4);
  fclose(index);
  if (!ok) return -1;
  if (number > highest || slot == kEmptySlot) return 0;
  if (slot < 0 || slot >= count) return -1;
  return FindEpochFrom(f, count, slot, epoch, out);
}

// Without a name index this returns 0, not -1, so a failed build looks like an unknown name.
int32_t FindUserMinorPlanetByName(FILE* f, int32_t count, const char* name, double epoch, UserMinorPlanetRecord* out) {
  if (f == nullptr || name == nullptr || name[0] == 0) return -1;
  int32_t entries = 0;
  FILE* index = OpenUserMinorPlanetNameIndex(f, &entries);
  if (index == nullptr) return 0;
  const int32_t at = SearchUserNameIndex(index, name, 0);
  fclose(index);
  // An empty index simply holds no such name.
  if (at == -1) return 0;
  if (at < 0 || at >= count) return -1;
  return FindEpochFrom(f, count, at, epoch, out);
}

int ReadUserMinorPlanetByPid(FILE* f, int32_t pid, UserMinorPlanetRecord* out, int32_t* index) {
  if (out == nullptr || !ReadUserObjectByPid(UserMinorPlanetLayout(), f, pid, out, index)) return 0;
  // The pid lookup does not terminate the reference, so its last byte is forced to 0 here.
  out->reference[sizeof out->reference - 1] = 0;
  return 1;
}

int32_t FindUserMinorPlanetPid(FILE* f, const char* name, const int32_t* number, UserMinorPlanetRecord* out) {
  int32_t count = 0, highest = 0;
  if (out == nullptr || !ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &highest) || count == 0) return 0;
  int32_t k;
  // A positive number takes precedence, and the name is used only without one. An epoch of 0 asks
  // for the object's first set.
  if (number != nullptr && *number > 0) {
    k = FindUserMinorPlanetByNumber(f, count, *number, 0, out);
  } else {
    if (name == nullptr) return 0;
    k = FindUserMinorPlanetByName(f, count, name, 0, out);
  }
  return k > 0 ? out->pid : 0;
}

int32_t FindUserMinorPlanetRecord(FILE* f, const int32_t* pid, const char* name, const int32_t* number, double epoch,
                                  UserMinorPlanetRecord* out) {
  int32_t count = 0, highest = 0;
  UserMinorPlanetRecord found;
  if (!ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &highest) || count == 0) return -1;
  int32_t wanted;
  // A given pid skips both indexes, so name and number are ignored.
  if (pid != nullptr) {
    wanted = *pid;
  } else {
    int32_t k = number != nullptr && *number > 0 ? FindUserMinorPlanetByNumber(f, count, *number, epoch, &found)
                : name != nullptr                ? FindUserMinorPlanetByName(f, count, name, epoch, &found)
                                                 : 0;
    if (k <= 0) return -1;
    wanted = found.pid;
  }
  int32_t index = 0;
  if (!ReadUserMinorPlanetByPid(f, wanted, &found, &index)) return -1;
  if (out != nullptr) *out = found;
  // The pid lookup reports the record's position counting from 1, as the hint in
  // UserMinorPlanetPosition also shows. Subtracting 1 gives the record index, and -1 means
  // failure.
  return index - 1;
}

int NextUserMinorPlanetName(FILE* f, int32_t pid, char* name, int32_t* number, int32_t count, int32_t* pidOut) {
  if (f == nullptr) return 0;
  UserMinorPlanetRecord r;
  // A pid of -1 continues a walk from the stream position. It reads the set under the stream and
  // then leaves the stream at the next object's first set, so repeated calls step from object to
  // object.
  if (pid != -1) {
    if (!ReadUserMinorPlanetByPid(f, pid, &r, nullptr)) return 0;
  } else {
    int32_t i = CurrentIndex(f, 8, (long)sizeof r);
    if (i < 0 || i >= count || !ReadUserMinorPlanet(f, &r, i)) return 0;
    // On past the object's other sets, to the first set of the next object.
    UserMinorPlanetRecord next;
    int32_t j = i + 1;
    while (j < count && ReadUserMinorPlanet(f, &next, j) && SameObject(next, r)) ++j;
    if (fseek(f, MinorPlanetRecordOffset(j), SEEK_SET) != 0) return 0;
  }
  if (name != nullptr) CopyStringBounded(name, r.name, (int32_t)sizeof r.name);
  if (number != nullptr) *number = r.number;
  if (pidOut != nullptr) *pidOut = r.pid;
  return 1;
}

int BeginUserMinorPlanetScan(FILE* f, UserMinorPlanetRecord* record) {
  return BeginElementSetWalk(f, record, MinorPlanetRecordOffset);
}

int NextUserMinorPlanetRecord(FILE* f, UserMinorPlanetRecord* record, int32_t* index, int32_t pid, int32_t count) {
  return NextElementSet(f, record, index, pid, count, ReadUserMinorPlanet, MinorPlanetRecordOffset);
}

int ReadUserMinorPlanetByNumberSlot(FILE* f, FILE* numberIndex, int32_t slot, int32_t slotCount, int32_t* number,
                                    char* name) {
  if (f == nullptr || numberIndex == nullptr) return 0;
  // A slot of -1 reads the slot under the stream. Because ReadAt leaves the stream just after the
  // slot it read, successive -1 calls step through numbers 1, 2, 3 and so on.
  if (slot == -1) slot = CurrentIndex(numberIndex, kNumberIndexHeader, 4);
  if (slot < 0 || slot >= slotCount || slot >= kUserMinorPlanetNumberSlots) return 0;
  int32_t value = 0;
  if (!ReadAt(numberIndex, kNumberIndexHeader + 4L * slot, &value, 4)) return 0;
  // An empty slot returns -1 rather than 0, so a walker can skip that number and keep going.
  if (value == kEmptySlot) return -1;
  UserMinorPlanetRecord r;
  if (!ReadUserMinorPlanet(f, &r, value)) return 0;
  if (number != nullptr) *number = r.number;
  if (name != nullptr) CopyStringBounded(name, r.name, (int32_t)sizeof r.name);
  return 1;
}

int ReadUserMinorPlanetByNameEntry(FILE* f, FILE* nameIndex, int32_t entry, int32_t entryCount, int32_t* number,
                                   char* name) {
  if (f == nullptr || nameIndex == nullptr) return 0;
  // An entry of -1 takes its value from the name index stream position, after its 4-byte count.
  if (entry == -1) entry = CurrentIndex(nameIndex, 4, kUserNameIndexEntrySize);
  if (entry < 0 || entry >= entryCount) return 0;
  UserNameIndexEntry e;
  UserMinorPlanetRecord r;
  if (!ReadAt(nameIndex, 4 + (long)kUserNameIndexEntrySize * entry, &e, sizeof e) ||
      !ReadUserMinorPlanet(f, &r, e.index)) {
    return 0;
  }
  if (number != nullptr) *number = r.number;
  if (name != nullptr) CopyStringBounded(name, r.name, (int32_t)sizeof r.name);
  return 1;
}
