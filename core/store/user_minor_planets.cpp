// user_minor_planets.cpp: user/mp.bin's records, packing, storing, pid assignment, deletion
// and compaction.
#include "store/user_minor_planets.h"

#include "astro/physical_ephemeris.h"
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
int NumberInRange(int32_t number) { return number >= 0 && number <= kUserMinorPlanetNumberSlots; }

void FinishRecord(UserMinorPlanetRecord* record) {
  record->brightest = (float)UserMinorPlanetBrightest(record->q, record->h, record->g);
}

int WriteRecordAt(FILE* f, const UserMinorPlanetRecord* record, int32_t index) {
  return fseek(f, MinorPlanetRecordOffset(index), SEEK_SET) == 0 && PlatformFileWrite(record, sizeof *record, 1, f) == 1
             ? 1
             : 0;
}

int WriteHeader(FILE* f, int32_t count, int32_t highest) {
  int32_t header[2] = {count, highest};
  return fseek(f, 0, SEEK_SET) == 0 && PlatformFileWrite(header, sizeof header, 1, f) == 1 ? 1 : 0;
}

// The file's order. Unnumbered names equal but for case stay apart (exact bytes break the tie
// before the pid), so that each spelling's new sets lie together and become one object.
bool SortsBefore(const UserMinorPlanetRecord& x, const UserMinorPlanetRecord& y) {
  if ((x.number != 0) != (y.number != 0)) return x.number != 0;
  if (x.number != y.number) return x.number < y.number;
  if (x.number == 0) {
    int c = CompareUpperCase(x.name, y.name);
    if (c != 0) return c < 0;
    c = strcmp(x.name, y.name);
    if (c != 0) return c < 0;
  }
  if (x.pid != y.pid) return x.pid > y.pid;
  if (x.epoch != y.epoch) return x.epoch > y.epoch;
  return x.number != 0 && strcmp(x.name, y.name) < 0;
}
// Writes set `index` anew. When its number, name or pid changes the indexes would point
// wrongly: they are dropped and rebuilt by the next lookup.
int RewriteSet(FILE* f, const UserMinorPlanetRecord* record, int32_t index) {
  UserMinorPlanetRecord old;
  const bool known = ReadUserMinorPlanet(f, &old, index) == 1;
  // Dropped before the write, so that no stop between the two leaves them pointing wrongly.
  if (!known || old.number != record->number || old.pid != record->pid ||
      strncmp(old.name, record->name, sizeof old.name) != 0) {
    DeleteUserMinorPlanetIndexes();
  }
  return WriteUserObjectAt(UserMinorPlanetLayout(), f, record, index);
}
}  // namespace

const UserObjectLayout* UserMinorPlanetLayout() {
  static const UserObjectLayout layout = {kUserMinorPlanetPath,
                                          kUserMinorPlanetNameIndexPath,
                                          kUserMinorPlanetPidIndexPath,
                                          4,
                                          8,
                                          (int32_t)sizeof(UserMinorPlanetRecord),
                                          (int32_t)offsetof(UserMinorPlanetRecord, name),
                                          2147483647,
                                          kUserMinorPlanetSource,
                                          [](const void*) { return kUserMinorPlanetTypeMask; },
                                          (int32_t)offsetof(UserMinorPlanetRecord, pid)};
  return &layout;
}

long MinorPlanetRecordOffset(int32_t index) { return 8L + (long)sizeof(UserMinorPlanetRecord) * index; }

int ReadAllUserMinorPlanets(FILE* f, std::vector<UserMinorPlanetRecord>* records, int32_t* highest) {
  int32_t count = 0, top = 0;
  if (!ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &top)) return 0;
  // A damaged count larger than the file must not become one huge allocation.
  if (fseek(f, 0, SEEK_END) != 0) return 0;
  long end = ftell(f);
  if (end < 8 || (end - 8) / (long)sizeof(UserMinorPlanetRecord) < count) return 0;
  records->assign((size_t)count, UserMinorPlanetRecord());
  if (highest != nullptr) *highest = top;
  if (count == 0) return 1;
  if (fseek(f, MinorPlanetRecordOffset(0), SEEK_SET) != 0 ||
      fread(records->data(), sizeof(UserMinorPlanetRecord), (size_t)count, f) != (size_t)count) {
    return 0;
  }
  for (UserMinorPlanetRecord& r : *records) {
    r.name[sizeof r.name - 1] = 0;
    r.reference[sizeof r.reference - 1] = 0;
  }
  return 1;
}

double UserMinorPlanetBrightest(double q, double h, double g) {
  double m = MinorPlanetMagnitude(q, std::fabs(q - 1.0), 0.0, h, g);
  // q = 1 puts the Earth on the orbit: as bright as anything can be, but a finite number.
  return std::isfinite(m) ? std::max(m, -30.0) : -30.0;
}

FILE* OpenUserMinorPlanets(int32_t* count) {
  int existed = PlatformFileExists(kUserMinorPlanetPath);
  FILE* f = OpenUserObjectFile(UserMinorPlanetLayout(), count);
  if (f != nullptr && !existed) DeleteUserMinorPlanetIndexes();
  return f;
}

int ReadUserMinorPlanet(FILE* f, UserMinorPlanetRecord* record, int32_t index) {
  if (!ReadUserObjectAt(UserMinorPlanetLayout(), f, record, index)) return 0;
  record->reference[sizeof record->reference - 1] = 0;
  return 1;
}

int WriteUserMinorPlanet(FILE* f, const UserMinorPlanetRecord* record, int32_t index) {
  if (record == nullptr || !NumberInRange(record->number)) return 0;
  UserMinorPlanetRecord copy = *record;
  FinishRecord(&copy);
  return RewriteSet(f, &copy, index);
}

int AppendUserMinorPlanet(FILE* f, UserMinorPlanetRecord* record, int32_t* count) {
  int32_t n = 0, highest = 0;
  if (record == nullptr || !NumberInRange(record->number) ||
      !ReadUserObjectHeader(UserMinorPlanetLayout(), f, &n, &highest) || n == 2147483647) {
    return 0;
  }
  record->pid = 0;
  FinishRecord(record);
  // A name index that would miss the new name goes first, so that a program stopped after the
  // append leaves none behind (the number index is checked against the last set when opened).
  if (record->number == 0 && record->name[0] != 0 && PlatformFileExists(kUserMinorPlanetNameIndexPath)) {
    PlatformDeleteFile(kUserMinorPlanetNameIndexPath);
  }
  // The set goes in before the count counts it, so a failed write adds nothing.
  if (!WriteRecordAt(f, record, n) || !WriteHeader(f, n + 1, highest) || fflush(f) != 0) return 0;
  if (count != nullptr) *count = n + 1;
  NoteAppendedUserMinorPlanet(record, n);
  return 1;
}

void DeleteUserMinorPlanetIndexes() {
  DeleteUserObjectIndexes(UserMinorPlanetLayout());
  if (PlatformFileExists(kUserMinorPlanetNumberIndexPath)) PlatformDeleteFile(kUserMinorPlanetNumberIndexPath);
}

int StoreUserMinorPlanet(FILE* f, UserMinorPlanetRecord* record, int32_t* count) {
  if (f == nullptr || record == nullptr || count == nullptr) return 0;
  if (!NumberInRange(record->number)) return kUserMinorPlanetNumberOutOfRange;
  record->name[sizeof record->name - 1] = 0;
  UserMinorPlanetRecord stored;
  int32_t k = FindUserMinorPlanetByNumber(f, *count, record->number, record->epoch, &stored);
  // A set without a name can only be found by its number.
  if (k == 0 && record->name[0] != 0) k = FindUserMinorPlanetByName(f, *count, record->name, record->epoch, &stored);
  if (k < 0) return 0;
  if (k == 0) return AppendUserMinorPlanet(f, record, count) ? kUserMinorPlanetAppended : 0;
  record->pid = stored.pid;
  if (std::fabs(record->perihelionTime - stored.perihelionTime) < kSameEpochCenturies && record->q == stored.q &&
      record->a == stored.a && record->e == stored.e && record->inclination == stored.inclination &&
      record->perihelionArgument == stored.perihelionArgument && record->node == stored.node && record->h == stored.h &&
      record->g == stored.g) {
    return kUserMinorPlanetUnchanged;
  }
  // Whatever the caller's record carries, the stored brightest magnitude follows its q, H and G.
  FinishRecord(record);
  return RewriteSet(f, record, k - 1) ? kUserMinorPlanetRewritten : 0;
}

int AssignUserMinorPlanetPids(FILE* f, int32_t count, int32_t* highest) {
  if (f == nullptr || highest == nullptr) return 0;
  std::vector<UserMinorPlanetRecord> records;
  int32_t top = 0;
  if (!ReadAllUserMinorPlanets(f, &records, &top) || (int32_t)records.size() != count) return 0;
  std::stable_sort(records.begin(), records.end(), SortsBefore);
  int32_t previousNumber = -1, previousPid = 0;
  const char* previousName = nullptr;
  for (UserMinorPlanetRecord& r : records) {
    bool fresh =
        previousName == nullptr || r.number != previousNumber || (r.number == 0 && strcmp(r.name, previousName) != 0);
    if (fresh) {
      if (r.pid == 0) {
        if (top >= 0x1FFFFFFE) return 0;  // the pid index could not address another one
        r.pid = ++top;
      }
      previousPid = r.pid;
    } else if (r.pid == 0) {
      r.pid = previousPid;
    }
    previousNumber = r.number;
    previousName = r.name;
  }
  // New sets of a known object now carry its pid: sorted again, they take their place among
  // its sets by epoch, latest first.
  std::stable_sort(records.begin(), records.end(), SortsBefore);
  // The sorted file is written anew and replaces the store whole: a failure at any point leaves
  // the old file, never a half-sorted one.
  AtomicFile out;
  if (!BeginAtomicFile(&out, kUserMinorPlanetPath)) return 0;
  int32_t header[2] = {count, top};
  AtomicFileWrite(&out, header, sizeof header);
  if (count > 0) AtomicFileWrite(&out, records.data(), records.size() * sizeof(UserMinorPlanetRecord));
  // The indexes go before the new file: none may outlive the record order it describes.
  DeleteUserMinorPlanetIndexes();
  if (!CommitAtomicFileUnderStream(&out, f)) {
    fseek(f, MinorPlanetRecordOffset(0), SEEK_SET);
    return 0;
  }
  *highest = top;
  return fseek(f, MinorPlanetRecordOffset(0), SEEK_SET) == 0 ? 1 : 0;
}

int DeleteUserMinorPlanetAt(FILE* f, int32_t index) {
  int32_t count = 0, highest = 0;
  if (index < 0 || !ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &highest) || index >= count) return 0;
  return MoveUserMinorPlanetsDown(f, index, 1, count, highest);
}

int DeleteUserMinorPlanetObject(FILE* f, int32_t pid) {
  int32_t count = 0, highest = 0, first = 0, run = 0;
  if (pid < 1 || !ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &highest) ||
      !FindElementSetRun<UserMinorPlanetRecord>(f, pid, count, ReadUserMinorPlanet, &first, &run)) {
    return 0;
  }
  return MoveUserMinorPlanetsDown(f, first, run, count, highest);
}

int MoveUserMinorPlanetsDown(FILE* f, int32_t first, int32_t run, int32_t count, int32_t highest) {
  // Every later set gets a new record index: the indexes go before the new file is in place, so
  // that none can point at the wrong sets.
  DeleteUserMinorPlanetIndexes();
  int32_t header[2] = {count - run, highest};
  return RemoveRecordsUnderStream(f, kUserMinorPlanetPath, header, sizeof header, sizeof(UserMinorPlanetRecord), first,
                                  run, count);
}

int RemoveFlaggedUserMinorPlanets(const uint8_t* flags, int32_t flagCount) {
  if (flags == nullptr && flagCount > 0) return 0;
  FILE* f = PlatformFileOpen(kUserMinorPlanetPath, "rb");
  if (f == nullptr) return 0;
  std::vector<UserMinorPlanetRecord> records;
  int ok = ReadAllUserMinorPlanets(f, &records, nullptr);
  fclose(f);
  if (!ok) return 0;
  std::vector<UserMinorPlanetRecord> kept;
  int32_t highest = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if ((int32_t)i < flagCount && flags[i] != 0) continue;
    kept.push_back(records[i]);
    highest = std::max(highest, (int32_t)records[i].pid);
  }
  AtomicFile out;
  if (!BeginAtomicFile(&out, kUserMinorPlanetPath)) return 0;
  int32_t header[2] = {(int32_t)kept.size(), highest};
  AtomicFileWrite(&out, header, sizeof header);
  if (!kept.empty()) AtomicFileWrite(&out, kept.data(), kept.size() * sizeof(UserMinorPlanetRecord));
  // The indexes go before the new file: none may outlive the record order it describes.
  DeleteUserMinorPlanetIndexes();
  return CommitAtomicFile(&out);
}

int PackUserMinorPlanet(UserMinorPlanetRecord* record, int32_t number, const char* name, double perihelionTime,
                        double epoch, double meanAnomaly, double meanMotion, double a, double q, double e,
                        double perihelionArgument, double node, double inclination, double h, double g,
                        const char* reference) {
  if (record == nullptr) return 0;
  if (name == nullptr) name = "";
  if (number == 0 && name[0] == 0) return 0;
  OrbitalElements orbit;
  if (!InitOrbitalElements(&orbit, perihelionTime, epoch, meanAnomaly, a, q, e, perihelionArgument, node, inclination,
                           meanMotion, h, g, kMagnitudeLawMinorPlanet)) {
    return 0;
  }
  int32_t pid = record->pid;
  float brightest = record->brightest;
  memset(record, 0, sizeof *record);
  record->pid = pid;
  record->brightest = brightest;
  CopyStringBounded(record->name, name, (int32_t)sizeof record->name);
  CopyStringBounded(record->reference, reference != nullptr ? reference : "", (int32_t)sizeof record->reference);
  record->number = number;
  record->perihelionTime = orbit.perihelionTime;
  record->epoch = epoch;
  record->e = e;
  if (e < 1.0) {
    record->a = orbit.semiMajorAxis;
    record->q = orbit.semiMajorAxis * (1.0 - e);
  } else {
    record->q = orbit.perihelionDistance;
    record->a = e > 1.0 ? orbit.perihelionDistance / (1.0 - e) : 0.0;
  }
  PackElementAngles(record, perihelionArgument, node, inclination, h, g);
  return 1;
}

void UnpackUserMinorPlanet(const UserMinorPlanetRecord* record, int32_t* number, char* name, double* perihelionTime,
                           double* epoch, double* a, double* q, double* e, double* perihelionArgument, double* node,
                           double* inclination, double* h, double* g, char* reference) {
  if (number) *number = record->number;
  if (name) CopyStringBounded(name, record->name, (int32_t)sizeof record->name);
  UnpackElementSet(record, perihelionTime, epoch, a, q, e, perihelionArgument, node, inclination, h, g);
  if (reference) CopyStringBounded(reference, record->reference, (int32_t)sizeof record->reference);
}
