// object_references.cpp: writing, reading and importing the user records that follow a
// reference to a user object, and the attachments of an object.
#include "catalog/object_references.h"

#include "catalog/object_record.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_object_file.h"
#include "store/user_stars.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
const ObjectAttachmentStores* g_attachments = nullptr;

// Packed angles: a right ascension is at most one turn, a declination at most a quarter turn.
constexpr int64_t kTurnUnits = 2147483647;
constexpr int64_t kQuarterTurnUnits = 536870912;
// Magnitudes x 100 from the Sun's -27 to the 99.9 of "unknown".
constexpr int kLowestMagnitude = -3000;
constexpr int kHighestMagnitude = 9990;

template <size_t N>
bool Terminated(const char (&field)[N]) {
  return memchr(field, 0, N) != nullptr;
}

bool PackedPlaceValid(uint32_t ra, int32_t dec) {
  return ra <= kTurnUnits && dec >= -kQuarterTurnUnits && dec <= kQuarterTurnUnits;
}
bool MagnitudeValid(int16_t m) { return m >= kLowestMagnitude && m <= kHighestMagnitude; }

// Refused blocks leave no pid behind that could name some unrelated local object.
int Refuse(int32_t* pid) {
  *pid = 0;
  return kUserRecordsRefused;
}

// The one record of a pid in the user-star or user deep-sky store.
int WriteStoredRecord(FILE* f, const UserObjectLayout* layout, int32_t pid) {
  int32_t count = 0;
  FILE* s = OpenUserObjectFile(layout, &count);
  if (!s) return 0;
  uint8_t record[kUserObjectMaxRecordSize];
  int found = ReadUserObjectByPid(layout, s, pid, record, nullptr);
  fclose(s);
  return found && PlatformFileWrite(record, (size_t)layout->recordSize, 1, f) == 1 ? 1 : 0;
}

// A count 0 first (u16 for comets, i32 for minor planets), the sets of the pid, then the count
// patched in; the file is left at the end of the block. open/begin/next are the store's.
template <class Count, class Record, class Next>
int WriteElementSets(FILE* f, int32_t pid, FILE* (*open)(int32_t*), int (*begin)(FILE*, Record*), Next next) {
  long start = ftell(f);
  Count written = 0;
  if (start < 0 || PlatformFileWrite(&written, sizeof written, 1, f) != 1) return 0;
  int32_t count = 0;
  FILE* s = open(&count);
  if (!s) return 0;
  Record set;
  memset(&set, 0, sizeof set);
  int ok = begin(s, &set);
  // Pid 0 would walk the first set of every object: a reference without an object has no sets.
  while (ok && pid > 0 && next(s, &set, pid, count)) {
    if (PlatformFileWrite(&set, sizeof set, 1, f) != 1)
      ok = 0;
    else
      ++written;
  }
  fclose(s);
  long end = ftell(f);
  return ok && end >= 0 && fseek(f, start, SEEK_SET) == 0 && PlatformFileWrite(&written, sizeof written, 1, f) == 1 &&
                 fseek(f, end, SEEK_SET) == 0
             ? 1
             : 0;
}

// Reads a count and that many sets, all of them checked. Failed when the count or a set cannot
// be read or the count does not fit the file; refused when a set is invalid.
template <class Count, class Record>
int ReadElementSets(FILE* f, int (*valid)(const Record*), std::vector<Record>* sets) {
  Count n = 0;
  if (fread(&n, sizeof n, 1, f) != 1) return kUserRecordsFailed;
  const int64_t count = n;
  long left = StreamBytesLeft(f);
  // A count that does not fit the file leaves nothing after it that could be found again.
  if (count < 0 || left < 0 || count > left / (long)sizeof(Record)) return kUserRecordsFailed;
  sets->resize((size_t)count);
  if (count > 0 && fread(sets->data(), sizeof(Record), (size_t)count, f) != (size_t)count) return kUserRecordsFailed;
  // A count of 0 is what a failed export leaves: the reference names no object.
  if (count == 0) return kUserRecordsRefused;
  for (const Record& set : *sets)
    if (!valid(&set)) return kUserRecordsRefused;
  return kUserRecordsRead;
}

int ImportComets(std::vector<UserCometRecord>* sets, int overwrite, int32_t* pid) {
  int32_t count = 0;
  FILE* s = OpenUserComets(&count);
  if (!s) return kUserRecordsFailed;
  bool stored = false;
  for (UserCometRecord& set : *sets) {
    // Every result but an error leaves the local pid in the set, "nothing to change" included.
    if (StoreUserComet(s, &set, overwrite) != 0) {
      *pid = set.pid;
      stored = true;
    }
  }
  fclose(s);
  return stored ? kUserRecordsRead : kUserRecordsFailed;
}

int ImportMinorPlanets(std::vector<UserMinorPlanetRecord>* sets, int32_t* pid) {
  int32_t count = 0;
  FILE* s = OpenUserMinorPlanets(&count);
  if (!s) return kUserRecordsFailed;
  bool stored = false, assign = false, refused = false, remembered = false;
  UserMinorPlanetRecord newObject;
  for (UserMinorPlanetRecord& set : *sets) {
    const int result = StoreUserMinorPlanet(s, &set, &count);
    if (result == kUserMinorPlanetNumberOutOfRange) refused = true;
    if (result <= 0) continue;
    if (result == kUserMinorPlanetAppended || result == kUserMinorPlanetRewritten) assign = true;
    if (stored) continue;
    stored = true;
    // The first stored set names the object: by its local pid, or, when it came in as a new
    // object (pid 0), by its number and name once the pids are given.
    if (set.pid != 0)
      *pid = set.pid;
    else {
      newObject = set;
      remembered = true;
    }
  }
  // Whatever was appended gets its pid, also when another set of the block was refused: the
  // store keeps no set without one.
  int32_t highest = 0;
  int ok = stored || refused ? kUserRecordsRead : kUserRecordsFailed;
  if (ok && assign && !AssignUserMinorPlanetPids(s, count, &highest)) ok = kUserRecordsFailed;
  if (ok && refused) {
    fclose(s);
    return Refuse(pid);
  }
  if (ok && remembered) {
    UserMinorPlanetRecord found;
    const int32_t number = newObject.number;  // the packed field is not aligned for a pointer
    int32_t local = FindUserMinorPlanetPid(s, newObject.name, &number, &found);
    if (local > 0)
      *pid = local;
    else
      ok = kUserRecordsFailed;
  }
  fclose(s);
  return ok;
}
}  // namespace

void SetObjectAttachmentStores(const ObjectAttachmentStores* stores) { g_attachments = stores; }

int UserStarRecordValid(const void* record) {
  const UserStarRecord* r = (const UserStarRecord*)record;
  return r && Terminated(r->name) && PackedPlaceValid(r->ra, r->dec) && MagnitudeValid(r->magnitude);
}

int UserDeepSkyRecordValid(const void* record) {
  const UserDeepSkyRecord* r = (const UserDeepSkyRecord*)record;
  return r && Terminated(r->name) && PackedPlaceValid(r->ra, r->dec) && MagnitudeValid(r->magnitude) &&
         UserDeepSkyTypeMask(r->objectClass) != 0 && r->majorAxis >= 0 && r->minorAxis >= 0 &&
         r->positionAngle >= -3600 && r->positionAngle <= 3600;
}

int UserMinorPlanetSetValid(const UserMinorPlanetRecord* set) {
  if (!set || !Terminated(set->name) || !Terminated(set->reference)) return 0;
  for (double v : {set->perihelionTime, set->epoch, set->q, set->a, set->e})
    if (!std::isfinite(v)) return 0;
  for (float v : {set->inclination, set->perihelionArgument, set->node, set->h, set->g, set->brightest})
    if (!std::isfinite(v)) return 0;
  // A set with neither number nor name could never be found again, by this import or any other.
  return set->number >= 0 && (set->number > 0 || set->name[0] != 0) && set->pid >= 0 && set->q > 0 && set->e >= 0;
}

int UserCometSetValid(const UserCometRecord* set) {
  if (!set || !Terminated(set->name) || !Terminated(set->designation) || !Terminated(set->reference)) return 0;
  if (set->orbitLetter < 'A' || set->orbitLetter > 'Z') return 0;
  for (double v : {set->perihelionTime, set->epoch})
    if (!std::isfinite(v)) return 0;
  for (float v : {set->q, set->e, set->perihelionArgument, set->node, set->inclination, set->h, set->g})
    if (!std::isfinite(v)) return 0;
  return set->q > 0 && set->e >= 0 && set->coma >= 0;
}

int WriteUserObjectRecords(FILE* f, int source, int32_t pid) {
  if (!f) return 0;
  switch (source) {
    case kSourceUserStar: return WriteStoredRecord(f, UserStarLayout(), pid);
    case kSourceUserDeepSky: return WriteStoredRecord(f, UserDeepSkyLayout(), pid);
    case kSourceUserComet:
      return WriteElementSets<uint16_t>(f, pid, OpenUserComets, BeginUserCometScan,
                                        [](FILE* s, UserCometRecord* set, int32_t wanted, int32_t count) {
                                          uint16_t index = 0;
                                          return NextUserCometRecord(s, set, &index, wanted, count);
                                        });
    case kSourceUserMinorPlanet:
      return WriteElementSets<int32_t>(f, pid, OpenUserMinorPlanets, BeginUserMinorPlanetScan,
                                       [](FILE* s, UserMinorPlanetRecord* set, int32_t wanted, int32_t count) {
                                         int32_t index = 0;
                                         return NextUserMinorPlanetRecord(s, set, &index, wanted, count);
                                       });
    default: return 1;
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
      std::vector<UserCometRecord> comets;
      std::vector<UserMinorPlanetRecord> minorPlanets;
      const bool comet = source == kSourceUserComet;
      int result = comet ? ReadElementSets<uint16_t>(f, UserCometSetValid, &comets)
                         : ReadElementSets<int32_t>(f, UserMinorPlanetSetValid, &minorPlanets);
      if (result == kUserRecordsRefused) return Refuse(pid);
      if (result != kUserRecordsRead || !import) return result;
      return comet ? ImportComets(&comets, overwrite, pid) : ImportMinorPlanets(&minorPlanets, pid);
    }
    default: return kUserRecordsRead;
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
