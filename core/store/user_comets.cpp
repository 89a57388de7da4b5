// user_comets.cpp: user/comet.bin's sets: reading, inserting, storing by apparition and epoch,
// sorting, deletion, compaction and packing.
#include "store/user_comets.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "store/element_sets.h"
#include "store/user_comet_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Both header fields are u16, so neither the set count nor the highest pid can exceed this.
constexpr int32_t kMaxSets = 65535;

int WriteAt(FILE* f, long offset, const void* data, size_t size) {
  // Returns 1 only when both the seek and the single block write succeed.
  return fseek(f, offset, SEEK_SET) == 0 && PlatformFileWrite(data, size, 1, f) == 1 ? 1 : 0;
}

// The file's order: numbered comets by number, then the others by folded designation, each
// comet's sets by perihelion time descending.
bool SortsBefore(const UserCometRecord& x, const UserCometRecord& y) {
  // Numbered comets come before unnumbered ones. When numbers are equal, including both being 0,
  // the designation is compared for unnumbered sets only. Then later perihelion comes first.
  if ((x.number != 0) != (y.number != 0)) return x.number != 0;
  if (x.number != y.number) return x.number < y.number;
  if (x.number == 0) {
    int c = CompareUpperCase(x.designation, y.designation);
    if (c != 0) return c < 0;
  }
  return x.perihelionTime > y.perihelionTime;
}

int WriteWholeFile(const std::vector<UserCometRecord>& records, int32_t highest) {
  AtomicFile out;
  if (!BeginAtomicFile(&out, kUserCometPath)) return 0;
  // Both values are cut to 16 bits. Callers keep at most 65535 sets, because they come from a file
  // whose count already fit.
  uint16_t header[2] = {(uint16_t)records.size(), (uint16_t)highest};
  AtomicFileWrite(&out, header, sizeof header);
  // An empty vector writes only the 4-byte header, which gives the {0, 0} file OpenUserComets
  // creates.
  if (!records.empty()) AtomicFileWrite(&out, records.data(), records.size() * sizeof(UserCometRecord));
  return CommitAtomicFile(&out);
}

// Every set of the file, read through a stream of its own that is closed again, so that the
// file can be replaced afterwards. 1/0.
int ReadWholeFile(std::vector<UserCometRecord>* records, int32_t* highest) {
  FILE* f = PlatformFileOpen(kUserCometPath, "rb");
  if (f == nullptr) return 0;
  int ok = ReadAllUserComets(f, records, highest);
  fclose(f);
  return ok;
}
// Inserts the set at `index` of `count` and stores `highest` as the highest pid, all in one
// replacement of the file: a stop at any point leaves every set present once. 1/0.
int InsertSet(FILE* f, const UserCometRecord* record, int32_t index, int32_t count, int32_t highest) {
  // index == count appends. count 65535 is refused because count + 1 would wrap the u16 header to
  // 0.
  if (f == nullptr || record == nullptr || index < 0 || index > count || count >= kMaxSets) return 0;
  uint16_t header[2] = {(uint16_t)(count + 1), (uint16_t)highest};
  return InsertRecordUnderStream(f, kUserCometPath, header, sizeof header, sizeof *record, record, index, count);
}
}  // namespace

// Example: set 2 starts at 4 + 130 × 2 = 264 bytes.
long UserCometOffset(int32_t index) { return 4L + (long)sizeof(UserCometRecord) * index; }

// Leaves the stream just after the header, at set 0. count must point to storage; only highest may
// be null.
int ReadUserCometHeader(FILE* f, int32_t* count, int32_t* highest) {
  uint16_t header[2];
  if (f == nullptr || fseek(f, 0, SEEK_SET) != 0 || fread(header, sizeof header, 1, f) != 1) return 0;
  *count = header[0];
  if (highest != nullptr) *highest = header[1];
  return 1;
}

int ReadAllUserComets(FILE* f, std::vector<UserCometRecord>* records, int32_t* highest) {
  int32_t count = 0;
  if (!ReadUserCometHeader(f, &count, highest)) return 0;
  // A damaged count larger than the file must not become one huge allocation.
  long left = StreamBytesLeft(f);
  // Example: a header count of 10 with 500 bytes left gives 500 / 130 = 3 whole sets, which is
  // fewer than 10, so the read fails before anything is allocated.
  if (left < 0 || left / (long)sizeof(UserCometRecord) < count) return 0;
  records->assign((size_t)count, UserCometRecord());
  // An empty store succeeds with an empty vector and reads nothing more.
  if (count == 0) return 1;
  if (fread(records->data(), sizeof(UserCometRecord), (size_t)count, f) != (size_t)count) return 0;
  for (UserCometRecord& r : *records) TerminateUserCometTexts(&r);
  return 1;
}

void TerminateUserCometTexts(UserCometRecord* r) {
  // The last byte of each text field is forced to 0, so a name read from the file never runs past
  // its 28 characters, whatever the file holds.
  r->name[sizeof r->name - 1] = 0;
  r->designation[sizeof r->designation - 1] = 0;
  r->reference[sizeof r->reference - 1] = 0;
}

int MoveUserCometsDown(FILE* f, int32_t first, int32_t run, int32_t count, int32_t highest) {
  // run must not exceed count; the new count is written as count − run.
  uint16_t header[2] = {(uint16_t)(count - run), (uint16_t)highest};
  return RemoveRecordsUnderStream(f, kUserCometPath, header, sizeof header, sizeof(UserCometRecord), first, run, count);
}

FILE* OpenUserComets(int32_t* count) {
  FILE* f = PlatformFileOpen(kUserCometPath, "r+b");
  if (f == nullptr) {
    // A file that exists but won't open is left alone rather than replaced with an empty one.
    if (PlatformFileExists(kUserCometPath)) return nullptr;
    PlatformMakeDirectory("user");
    if (!WriteWholeFile(std::vector<UserCometRecord>(), 0)) return nullptr;
    f = PlatformFileOpen(kUserCometPath, "r+b");
    if (f == nullptr) return nullptr;
  }
  int32_t n = 0;
  // The header read both checks the file and leaves the stream at set 0 for the caller.
  if (!ReadUserCometHeader(f, &n, nullptr)) {
    fclose(f);
    return nullptr;
  }
  if (count != nullptr) *count = n;
  return f;
}

int ReadUserComet(FILE* f, UserCometRecord* record, int32_t index) {
  // The index is not checked against the header count. A set past the stored data fails only when
  // fread comes up short.
  if (f == nullptr || record == nullptr || index < 0 || fseek(f, UserCometOffset(index), SEEK_SET) != 0 ||
      fread(record, sizeof *record, 1, f) != 1) {
    return 0;
  }
  TerminateUserCometTexts(record);
  return 1;
}

int WriteUserComet(FILE* f, const UserCometRecord* record, int32_t index) {
  int32_t count = 0;
  // The header count bounds the index, so this call never appends.
  if (record == nullptr || index < 0 || !ReadUserCometHeader(f, &count, nullptr) || index >= count) return 0;
  // The flush is part of success, so a write that can't be flushed reports 0.
  return WriteAt(f, UserCometOffset(index), record, sizeof *record) && fflush(f) == 0 ? 1 : 0;
}

int InsertUserComet(FILE* f, const UserCometRecord* record, int32_t index, int32_t count) {
  int32_t stored = 0, highest = 0;
  // The header count is read only for its highest pid; the insertion itself uses the caller's
  // count.
  if (!ReadUserCometHeader(f, &stored, &highest)) return 0;
  return InsertSet(f, record, index, count, highest);
}

int StoreUserComet(FILE* f, UserCometRecord* record, int replace) {
  int32_t count = 0, highest = 0;
  if (f == nullptr || record == nullptr || !ReadUserCometHeader(f, &count, &highest)) return 0;
  TerminateUserCometTexts(record);
  UserCometRecord r;
  int32_t found = -1;
  // A stored set matches on an equal non-zero number or on an equal folded designation. Since the
  // scan runs from 0, found is the comet's first set, its latest apparition.
  for (int32_t i = 0; i < count && found < 0; ++i) {
    if (!ReadUserComet(f, &r, i)) return 0;
    if ((record->number != 0 && r.number == record->number) ||
        (record->designation[0] != 0 && CompareUpperCase(r.designation, record->designation) == 0)) {
      found = i;
    }
  }
  if (found < 0) {
    // A new comet: inserted at its sorted place under a new pid.
    // A full count or an exhausted 16-bit pid refuses the comet before any pid is spent.
    if (highest >= kMaxSets || count >= kMaxSets) return 0;
    int32_t at = count;
    // A numbered comet goes before the first unnumbered set or before the first set with a number
    // at least its own. An unnumbered one passes all numbered sets and goes before the first
    // designation not below its own. With no such place, at stays count, which appends.
    for (int32_t i = 0; i < count; ++i) {
      if (!ReadUserComet(f, &r, i)) return 0;
      bool here = record->number != 0 ? (r.number == 0 || r.number >= record->number)
                                      : (r.number == 0 && CompareUpperCase(r.designation, record->designation) >= 0);
      if (here) {
        at = i;
        break;
      }
    }
    // The new pid is counted by the same replacement that brings the comet in.
    record->pid = (uint16_t)(highest + 1);
    return InsertSet(f, record, at, count, highest + 1) ? kUserCometInserted : 0;
  }
  const uint16_t pid = r.pid;
  UserCometRecord compared = r;
  int32_t target = found;
  if (record->orbitLetter == 'P') {
    // The comet's first set whose perihelion is not later than the new one, or its last set.
    UserCometRecord last = r;
    // The walk goes down the comet's sets while the new perihelion is earlier than the last one
    // read. Example: stored perihelia 0.20, 0.13, 0.06 and a new one of 0.10 end with compared at
    // 0.06, at found + 2.
    for (int32_t i = found + 1; record->perihelionTime < last.perihelionTime && last.pid == pid && i < count; ++i) {
      if (!ReadUserComet(f, &last, i)) return 0;
      if (last.pid == pid) {
        compared = last;
        target = i;
      }
    }
  }
  record->pid = pid;
  // Perihelion times are in centuries, so × 36525 gives days. In the example, |0.10 − 0.06| ×
  // 36525 = 1461 days, which is at least 180, so the new set is a separate apparition inserted
  // before the 0.06 set.
  if (record->orbitLetter == 'P' &&
      std::fabs(record->perihelionTime - compared.perihelionTime) * 36525.0 >= kUserCometApparitionDays) {
    // Another apparition: its own set, before the first set that is not later.
    int32_t at = compared.perihelionTime <= record->perihelionTime ? target : target + 1;
    return InsertUserComet(f, record, at, count) ? kUserCometInserted : 0;
  }
  // 3e-10 centuries is about one second; epochs closer than that count as the same epoch.
  if (std::fabs(record->epoch - compared.epoch) < 3e-10) {
    if (!replace) return kUserCometUnchanged;
  } else if (record->epoch <= compared.epoch) {
    return kUserCometUnchanged;
  }
  const bool defaultComa = record->coma == kUserCometDefaultComa;
  // Even with a newer epoch, identical elements leave the stored set and its epoch as they are. A
  // new name beginning with '*' never counts as unchanged.
  if (record->perihelionTime == compared.perihelionTime && record->e == compared.e && record->q == compared.q &&
      record->perihelionArgument == compared.perihelionArgument && record->node == compared.node &&
      record->inclination == compared.inclination && record->h == compared.h && record->g == compared.g &&
      (defaultComa || record->coma == compared.coma) && MatchPrefixNoCase(record->name, compared.name) &&
      record->name[0] != '*') {
    return kUserCometUnchanged;
  }
  // A set arriving with the default coma keeps the stored set's given coma instead of overwriting
  // it.
  if (defaultComa && compared.coma != kUserCometDefaultComa) record->coma = compared.coma;
  // A failed rewrite is a failure, not "nothing to change".
  return WriteUserComet(f, record, target) ? kUserCometRewritten : 0;
}

int SortUserComets() {
  std::vector<UserCometRecord> records;
  int32_t highest = 0;
  if (!ReadWholeFile(&records, &highest)) return 0;
  // The stable sort keeps sets that compare equal in their file order.
  std::stable_sort(records.begin(), records.end(), SortsBefore);
  // The sorted sets go to a new file that replaces the store whole: never a half-sorted file.
  return WriteWholeFile(records, highest);
}

int DeleteUserCometAt(FILE* f, int32_t index) {
  int32_t count = 0, highest = 0;
  // The index is checked against the header count before anything moves.
  if (index < 0 || !ReadUserCometHeader(f, &count, &highest) || index >= count) return 0;
  return MoveUserCometsDown(f, index, 1, count, highest);
}

int DeleteUserCometObject(FILE* f, int32_t pid) {
  int32_t count = 0, highest = 0, first = 0, run = 0;
  // Pid 0 is refused; it is never given out, and a scan uses it to mean "no comet yet".
  if (pid < 1 || !ReadUserCometHeader(f, &count, &highest) ||
      !FindElementSetRun<UserCometRecord>(f, pid, count, ReadUserComet, &first, &run)) {
    return 0;
  }
  return MoveUserCometsDown(f, first, run, count, highest);
}

int RemoveFlaggedUserComets(const uint8_t* flags, int32_t flagCount) {
  // Null flags are accepted only with a flagCount of 0 or below, which keeps every set.
  if (flags == nullptr && flagCount > 0) return 0;
  std::vector<UserCometRecord> records, kept;
  if (!ReadWholeFile(&records, nullptr)) return 0;
  int32_t highest = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    // Sets past flagCount are kept. Example: 5 sets with 3 flags: sets 3 and 4 always stay.
    if ((int32_t)i < flagCount && flags[i] != 0) continue;
    kept.push_back(records[i]);
    // The highest pid becomes the largest kept one, so pids above it are given out again later.
    // Example: kept pids 1 and 3 give 3; an empty result gives 0.
    highest = std::max(highest, (int32_t)records[i].pid);
  }
  return WriteWholeFile(kept, highest);
}

int PackUserComet(UserCometRecord* record, int32_t number, char letter, const char* name, const char* designation,
                  double perihelionTime, double epoch, double meanAnomaly, double meanMotion, double a, double q,
                  double e, double perihelionArgument, double node, double inclination, double h, double g, double coma,
                  const char* reference) {
  if (record == nullptr) return 0;
  if (name == nullptr) name = "";
  if (designation == nullptr) designation = "";
  // The number must fit the record's u16 field.
  if (number < 0 || number > 65535) return 0;
  // Example: number 0, name empty, designation "X" with letter ' ' is refused. The same
  // designation with letter 'C' is accepted.
  if (number == 0 && name[0] == 0 && (designation[0] == 0 || letter == ' ')) return 0;
  OrbitalElements orbit;
  if (!InitOrbitalElements(&orbit, perihelionTime, epoch, meanAnomaly, a, q, e, perihelionArgument, node, inclination,
                           meanMotion, h, g, kMagnitudeLawComet)) {
    return 0;
  }
  memset(record, 0, sizeof *record);
  record->number = (uint16_t)number;
  record->orbitLetter = letter;
  CopyStringBounded(record->name, name, (int32_t)sizeof record->name);
  CopyStringBounded(record->designation, designation, (int32_t)sizeof record->designation);
  CopyStringBounded(record->reference, reference != nullptr ? reference : "", (int32_t)sizeof record->reference);
  record->perihelionTime = orbit.perihelionTime;
  record->epoch = epoch;
  // The orbit's perihelion distance is used when it is filled; otherwise q is derived as (1 − e) ×
  // a. Example: a = 3, e = 0.5 gives 1.5.
  double completedQ = orbit.perihelionDistance != 0.0 ? orbit.perihelionDistance : (1.0 - e) * orbit.semiMajorAxis;
  record->q = (float)completedQ;
  record->e = (float)e;
  PackElementAngles(record, perihelionArgument, node, inclination, h, g);
  // Coma in AU goes to units of 1e-6 AU. Example: 0.0015 becomes 1500. Anything above 0.032767 is
  // capped at 32767, and 0 or below stores 0, which means "not given".
  record->coma = coma > 0.032767 ? (int16_t)32767 : coma > 0 ? (int16_t)(coma * 1e6) : (int16_t)0;
  return 1;
}

int32_t UnpackUserComet(const UserCometRecord* record, int32_t* number, char* letter, char* name, char* designation,
                        double* perihelionTime, double* epoch, double* a, double* q, double* e,
                        double* perihelionArgument, double* node, double* inclination, double* h, double* g,
                        double* coma, char* reference) {
  // record must not be null; it is dereferenced without a check.
  if (number) *number = record->number;
  if (letter) *letter = record->orbitLetter;
  if (name) CopyStringBounded(name, record->name, (int32_t)sizeof record->name);
  if (designation) CopyStringBounded(designation, record->designation, (int32_t)sizeof record->designation);
  UnpackElementSet(record, perihelionTime, epoch, a, q, e, perihelionArgument, node, inclination, h, g);
  // A stored 0 comes back as 0 AU, not as the 0.002 AU a position is computed with.
  if (coma) *coma = record->coma * 1e-6;
  if (reference) CopyStringBounded(reference, record->reference, (int32_t)sizeof record->reference);
  return record->pid;
}
