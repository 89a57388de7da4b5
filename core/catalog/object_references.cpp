// object_references.cpp: writing, reading and importing the user records that follow a
// reference to a user object, and the attachments of an object.
#include "catalog/object_references.h"

#include "catalog/byte_order.h"
#include "catalog/object_record.h"
#include "store/file_helpers.h"
#include "store/user_deepsky.h"
#include "store/user_object_file.h"
#include "store/user_stars.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
const UserElementSetStore* g_minorPlanets = nullptr;
const UserElementSetStore* g_comets = nullptr;
const ObjectAttachmentStores* g_attachments = nullptr;

// Packed angles: a right ascension is at most one turn, a declination at most a quarter turn.
constexpr int64_t kTurnUnits = 2147483647;
constexpr int64_t kQuarterTurnUnits = 536870912;
// Magnitudes x 100 from the Sun's -27 to the 99.9 of "unknown".
constexpr int kLowestMagnitude = -3000;
constexpr int kHighestMagnitude = 9990;

// Element-set fields.
constexpr int kMpNumber = 33, kMpQ = 53, kMpE = 69, kMpPid = 97, kMpReference = 105;
constexpr int kMpF64[] = {37, 45, 53, 61, 69};
constexpr int kMpF32[] = {77, 81, 85, 89, 93, 101};
constexpr int kCometLetter = 2, kCometName = 3, kCometDesignation = 32, kCometPid = 49, kCometQ = 67,
              kCometE = 71, kCometComa = 95, kCometReference = 97;
constexpr int kCometF64[] = {51, 59};
constexpr int kCometF32[] = {67, 71, 75, 79, 83, 87, 91};

bool Terminated(const void* field, size_t size) { return memchr(field, 0, size) != nullptr; }

double F64At(const uint8_t* p) {
  double v;
  memcpy(&v, p, sizeof v);
  return v;
}
float F32At(const uint8_t* p) {
  float v;
  memcpy(&v, p, sizeof v);
  return v;
}

bool PackedPlaceValid(uint32_t ra, int32_t dec) {
  return ra <= kTurnUnits && dec >= -kQuarterTurnUnits && dec <= kQuarterTurnUnits;
}
bool MagnitudeValid(int16_t m) { return m >= kLowestMagnitude && m <= kHighestMagnitude; }

void PutLe(uint8_t* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = (uint8_t)(v >> (8 * i));
}

int32_t SetPid(const UserElementSetStore* store, const uint8_t* set) {
  return store == g_comets ? LeU16(set + kCometPid) : LeI32(set + kMpPid);
}

// The one record of a pid in the user-star or user deep-sky store.
int WriteStoredRecord(FILE* f, const UserObjectLayout* layout, int32_t pid) {
  int32_t count = 0;
  FILE* s = OpenUserObjectFile(layout, &count);
  if (!s) return 0;
  uint8_t record[kUserObjectMaxRecordSize];
  int found = ReadUserObjectByPid(layout, s, pid, record, nullptr);
  fclose(s);
  return found && fwrite(record, (size_t)layout->recordSize, 1, f) == 1 ? 1 : 0;
}

// A u16 (comets) or i32 (minor planets) count 0 first, the sets of the pid, then the count
// patched in; the file is left at the end of the block.
int WriteElementSets(FILE* f, const UserElementSetStore* store, int32_t pid, int countBytes, int32_t setSize) {
  if (!store) return 0;
  long start = ftell(f);
  uint8_t countField[4] = {0, 0, 0, 0};
  if (start < 0 || fwrite(countField, (size_t)countBytes, 1, f) != 1) return 0;
  int32_t count = 0;
  FILE* s = store->open(&count);
  if (!s) return 0;
  std::vector<uint8_t> set((size_t)setSize);
  int32_t cursor = 0;
  uint32_t written = 0;
  int ok = 1;
  while (store->nextSetOfPid(s, pid, count, &cursor, set.data())) {
    if (fwrite(set.data(), set.size(), 1, f) != 1) {
      ok = 0;
      break;
    }
    ++written;
  }
  fclose(s);
  if (!ok) return 0;
  long end = ftell(f);
  PutLe(countField, written, countBytes);
  if (end < 0 || fseek(f, start, SEEK_SET) != 0 || fwrite(countField, (size_t)countBytes, 1, f) != 1 ||
      fseek(f, end, SEEK_SET) != 0) {
    return 0;
  }
  return 1;
}

// Reads a count of `countBytes` and that many sets, all of them checked. Failed when the count or
// a set cannot be read or the count does not fit the file; refused when a set is invalid.
int ReadElementSets(FILE* f, int countBytes, int32_t setSize, int (*valid)(const uint8_t*),
                    std::vector<uint8_t>* sets, int32_t* n) {
  uint8_t countField[4];
  if (fread(countField, (size_t)countBytes, 1, f) != 1) return kUserRecordsFailed;
  int64_t count = countBytes == 2 ? (int64_t)LeU16(countField) : (int64_t)LeI32(countField);
  long left = StreamBytesLeft(f);
  // A count that does not fit the file leaves nothing after it that could be found again.
  if (count < 0 || left < 0 || count > left / setSize) return kUserRecordsFailed;
  sets->resize((size_t)(count * setSize));
  if (count > 0 && fread(sets->data(), sets->size(), 1, f) != 1) return kUserRecordsFailed;
  *n = (int32_t)count;
  // A count of 0 is what a failed export leaves: the reference names no object.
  if (count == 0) return kUserRecordsRefused;
  for (int32_t i = 0; i < *n; ++i)
    if (!valid(sets->data() + (size_t)i * setSize)) return kUserRecordsRefused;
  return kUserRecordsRead;
}

int ImportComets(const std::vector<uint8_t>& sets, int32_t n, int overwrite, int32_t* pid) {
  int32_t count = 0;
  FILE* s = g_comets->open(&count);
  if (!s) return kUserRecordsFailed;
  bool stored = false;
  std::vector<uint8_t> set(kUserCometSetSize);
  for (int32_t i = 0; i < n; ++i) {
    memcpy(set.data(), sets.data() + (size_t)i * kUserCometSetSize, set.size());
    if (g_comets->storeSet(s, set.data(), overwrite, &count) != 0) {
      *pid = SetPid(g_comets, set.data());
      stored = true;
    }
  }
  fclose(s);
  return stored ? kUserRecordsRead : kUserRecordsFailed;
}

int ImportMinorPlanets(const std::vector<uint8_t>& sets, int32_t n, int32_t* pid) {
  int32_t count = 0;
  FILE* s = g_minorPlanets->open(&count);
  if (!s) return kUserRecordsFailed;
  bool stored = false, assign = false, remembered = false;
  std::vector<uint8_t> set(kUserMinorPlanetSetSize), newSet(kUserMinorPlanetSetSize);
  for (int32_t i = 0; i < n; ++i) {
    memcpy(set.data(), sets.data() + (size_t)i * kUserMinorPlanetSetSize, set.size());
    int result = g_minorPlanets->storeSet(s, set.data(), 0, &count);
    if (result == 0) continue;
    if (result == 1 || result == 2) assign = true;
    if (stored) continue;
    stored = true;
    // The first stored set names the object: by its local pid, or, when it came in as a new
    // object (pid 0), by its number and name once the pids are given.
    int32_t localPid = SetPid(g_minorPlanets, set.data());
    if (localPid != 0) *pid = localPid;
    else {
      newSet = set;
      remembered = true;
    }
  }
  int ok = stored ? kUserRecordsRead : kUserRecordsFailed;
  if (ok && assign && !g_minorPlanets->assignPids(s, count)) ok = kUserRecordsFailed;
  if (ok && remembered) {
    char name[34];
    memcpy(name, newSet.data(), 33);
    name[33] = 0;
    int32_t found = g_minorPlanets->findPid(s, name, LeI32(newSet.data() + kMpNumber));
    if (found > 0) *pid = found;
    else ok = kUserRecordsFailed;
  }
  fclose(s);
  return ok;
}

// Refused blocks leave no pid behind that could name some unrelated local object.
int Refuse(int32_t* pid) {
  *pid = 0;
  return kUserRecordsRefused;
}
}  // namespace

void SetUserElementSetStores(const UserElementSetStore* minorPlanets, const UserElementSetStore* comets) {
  g_minorPlanets = minorPlanets;
  g_comets = comets;
}

void SetObjectAttachmentStores(const ObjectAttachmentStores* stores) { g_attachments = stores; }

int UserStarRecordValid(const void* record) {
  const UserStarRecord* r = (const UserStarRecord*)record;
  return r && Terminated(r->name, sizeof r->name) && PackedPlaceValid(r->ra, r->dec) && MagnitudeValid(r->magnitude);
}

int UserDeepSkyRecordValid(const void* record) {
  const UserDeepSkyRecord* r = (const UserDeepSkyRecord*)record;
  return r && Terminated(r->name, sizeof r->name) && PackedPlaceValid(r->ra, r->dec) &&
         MagnitudeValid(r->magnitude) && UserDeepSkyTypeMask(r->objectClass) != 0 && r->majorAxis >= 0 &&
         r->minorAxis >= 0 && r->positionAngle >= -3600 && r->positionAngle <= 3600;
}

int UserMinorPlanetSetValid(const uint8_t* set) {
  if (!set || !Terminated(set, 33) || !Terminated(set + kMpReference, 11)) return 0;
  for (int off : kMpF64)
    if (!std::isfinite(F64At(set + off))) return 0;
  for (int off : kMpF32)
    if (!std::isfinite(F32At(set + off))) return 0;
  return LeI32(set + kMpNumber) >= 0 && LeI32(set + kMpPid) >= 0 && F64At(set + kMpQ) > 0 && F64At(set + kMpE) >= 0;
}

int UserCometSetValid(const uint8_t* set) {
  if (!set || !Terminated(set + kCometName, 29) || !Terminated(set + kCometDesignation, 17) ||
      !Terminated(set + kCometReference, 33)) {
    return 0;
  }
  if (set[kCometLetter] < 'A' || set[kCometLetter] > 'Z') return 0;
  for (int off : kCometF64)
    if (!std::isfinite(F64At(set + off))) return 0;
  for (int off : kCometF32)
    if (!std::isfinite(F32At(set + off))) return 0;
  return F32At(set + kCometQ) > 0 && F32At(set + kCometE) >= 0 && LeI16(set + kCometComa) >= 0;
}

int WriteUserObjectRecords(FILE* f, int source, int32_t pid) {
  if (!f) return 0;
  switch (source) {
    case kSourceUserStar:
      return WriteStoredRecord(f, UserStarLayout(), pid);
    case kSourceUserDeepSky:
      return WriteStoredRecord(f, UserDeepSkyLayout(), pid);
    case kSourceUserComet:
      return WriteElementSets(f, g_comets, pid, 2, kUserCometSetSize);
    case kSourceUserMinorPlanet:
      return WriteElementSets(f, g_minorPlanets, pid, 4, kUserMinorPlanetSetSize);
    default:
      return 1;
  }
}

int ReadUserObjectRecords(FILE* f, int source, int32_t* pid, uint32_t* typeMask, int overwrite, int import) {
  if (!f) return kUserRecordsFailed;
  int32_t unusedPid = 0;
  if (!pid) pid = &unusedPid;
  int32_t count = 0;
  switch (source) {
    case kSourceUserStar: {
      UserStarRecord r;
      // A short read means a damaged file: the reference cannot be resolved.
      if (fread(&r, sizeof r, 1, f) != 1) return kUserRecordsFailed;
      if (!UserStarRecordValid(&r)) return Refuse(pid);
      if (!import) return kUserRecordsRead;
      FILE* s = OpenUserStars(&count);
      if (!s) return kUserRecordsFailed;
      int stored = StoreUserStar(s, &r, overwrite);
      fclose(s);
      if (stored == 0) return kUserRecordsFailed;
      // A new name: the name index no longer covers the store.
      if (stored == 1) DeleteUserStarIndexes();
      *pid = r.pid;
      return kUserRecordsRead;
    }
    case kSourceUserDeepSky: {
      UserDeepSkyRecord r;
      if (fread(&r, sizeof r, 1, f) != 1) return kUserRecordsFailed;
      if (!UserDeepSkyRecordValid(&r)) return Refuse(pid);
      if (typeMask) *typeMask = GetObjectTypeMask(r.objectClass, 0, 0, 0);
      if (!import) return kUserRecordsRead;
      FILE* s = OpenUserDeepSky(&count);
      if (!s) return kUserRecordsFailed;
      int stored = StoreUserDeepSky(s, &r);
      fclose(s);
      if (stored == 0) return kUserRecordsFailed;
      if (stored == 1) DeleteUserDeepSkyIndexes();
      *pid = r.pid;
      return kUserRecordsRead;
    }
    case kSourceUserComet:
    case kSourceUserMinorPlanet: {
      const bool comet = source == kSourceUserComet;
      const UserElementSetStore* store = comet ? g_comets : g_minorPlanets;
      if (!store) return kUserRecordsFailed;
      std::vector<uint8_t> sets;
      int32_t n = 0;
      int result = comet ? ReadElementSets(f, 2, kUserCometSetSize, UserCometSetValid, &sets, &n)
                         : ReadElementSets(f, 4, kUserMinorPlanetSetSize, UserMinorPlanetSetValid, &sets, &n);
      if (result == kUserRecordsRefused) return Refuse(pid);
      if (result != kUserRecordsRead || !import) return result;
      return comet ? ImportComets(sets, n, overwrite, pid) : ImportMinorPlanets(sets, n, pid);
    }
    default:
      return kUserRecordsRead;
  }
}

int RefreshUserObjectCopies(int source, uint32_t typeMask, int32_t pid) {
  if (!IsUserSource(source) || !g_attachments) return 0;
  int note = g_attachments->rewriteNoteUserRecords ? g_attachments->rewriteNoteUserRecords(source, typeMask, pid) : 0;
  int log = g_attachments->rewriteLogUserRecords ? g_attachments->rewriteLogUserRecords(source, typeMask, pid) : 0;
  return note == 1 || log == 1 ? 1 : 0;
}

int DeleteAttachmentsOfObject(uint8_t source, uint32_t typeMask, int32_t id) {
  ObjectRecord object;
  memset(&object, 0, sizeof object);
  InitObjectRecord(&object);
  object.id = id;
  object.source = source;
  object.typeMask = typeMask;
  if (!g_attachments) return 0;
  if (g_attachments->deleteNote) g_attachments->deleteNote(&object, 1);
  if (g_attachments->deleteLinks) g_attachments->deleteLinks(&object, 1);
  return g_attachments->deleteImages ? g_attachments->deleteImages(&object, 1) : 0;
}
