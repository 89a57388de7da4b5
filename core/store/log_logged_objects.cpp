// log_logged_objects.cpp: the in-memory table of logged objects (the thirteen pid.bin key
// lists), the logged test with its name match of catalogue comets and minor planets against
// the user's own, and the marking of logged user objects.
#include <cstdlib>
#include <cstring>

#include "catalog/comets.h"
#include "catalog/designation_kinds.h"
#include "catalog/minor_planets.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"
#include "store/observing_log.h"

namespace {

// Binary search over the ascending key list of one log class; the keys must be sorted or a listed
// key can be missed. An empty list gives hi = -1, so the loop never runs and the result is 0.
int KeyListed(const LoggedObjectLists* lists, int logClass, int32_t key) {
  int32_t lo = 0, hi = lists->counts[logClass] - 1;
  const int32_t* keys = lists->keys[logClass];
  while (lo <= hi) {
    // lo + (hi - lo) / 2 keeps the midpoint inside int32_t even for large bounds.
    const int32_t mid = lo + (hi - lo) / 2;
    if (keys[mid] == key) return 1;
    if (keys[mid] < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0;
}

// The user object of a designation, when it is logged: copied over *object. 1/0.
int LoggedUserObject(const LoggedObjectLists* lists, uint8_t source, int32_t kind, const char* text,
                     const ObserverSite* site, const AstroTime* time, ObjectRecord* object) {
  // Only candidates[0] is used. Its source and subKind are set before the load as the user source
  // and designation kind sought.
  ObjectRecord candidates[kMaxLoadCandidates];
  for (ObjectRecord& c : candidates) InitObjectRecord(&c);
  candidates[0].source = source;
  candidates[0].subKind = (uint8_t)kind;
  if (LoadObjectByDesignation(source, (uint8_t)kind, 0, 0, text, 0.0, site, time, candidates) < 1) return 0;
  // The source is set again after the load, so the key below and the record copied out carry the
  // user source whatever the load left in that field.
  candidates[0].source = source;
  // A type mask with no log class (negative result) can never be logged.
  const int logClass = GetLogClassFromTypeMask(candidates[0].typeMask);
  if (logClass < 0 || !KeyListed(lists, logClass, MakeLogObjectKey(source, candidates[0].id))) return 0;
  *object = candidates[0];
  return 1;
}

}  // namespace

// The struct is zeroed first so that FreeLoggedObjectLists can run on a half-filled table. Each
// class list is read in turn; the first failure frees the lists already read and returns 0. The
// next-number value each read returns is not kept.
int LoadLoggedObjectLists(LoggedObjectLists* lists) {
  std::memset(lists, 0, sizeof *lists);
  for (int c = 0; c < kLogClassCount; ++c) {
    int32_t next = 0;
    if (!ReadLogClassList(c, &next, &lists->keys[c], &lists->counts[c])) {
      FreeLoggedObjectLists(lists);
      return 0;
    }
  }
  return 1;
}

// Pointers and counts are reset, so freeing twice, or searching the freed table with KeyListed,
// sees empty lists.
void FreeLoggedObjectLists(LoggedObjectLists* lists) {
  if (!lists) return;
  for (int c = 0; c < kLogClassCount; ++c) {
    std::free(lists->keys[c]);
    lists->keys[c] = nullptr;
    lists->counts[c] = 0;
  }
}

// Returns 1 when logged, 0 when not, and -1 when a catalogue file or record cannot be read. After
// the direct key test, a catalogue minor planet or comet also counts as logged when a logged user
// object has the same designation. On that match *object is overwritten with the user object's
// record.
int IsObjectLogged(const LoggedObjectLists* lists, const ObserverSite* site, const AstroTime* time,
                   ObjectRecord* object) {
  if (!lists || !object) return 0;
  const int logClass = GetLogClassFromTypeMask(object->typeMask);
  if (logClass < 0) return 0;
  if (KeyListed(lists, logClass, MakeLogObjectKey(object->source, object->id))) return 1;
  // Both the source and the plain type mask must match; other type masks fall through to 0.
  if (object->source == kSourceMinorPlanet && object->typeMask == kTypeMinorPlanet) {
    FILE* f = OpenMinorPlanetNames();
    if (!f) return -1;
    char name[18] = {};
    const int read = ReadMinorPlanetName(f, object->id, name);
    std::fclose(f);
    if (!read) return -1;
    // An empty name ends the test with 0 and no lookup.
    return name[0] && LoggedUserObject(lists, kSourceUserMinorPlanet, kMinorPlanetKindName, name, site, time, object);
  }
  if (object->source == kSourceComet && object->typeMask == kTypeComet) {
    FILE* f = OpenCometCatalog();
    if (!f) return -1;
    CometRecord record;
    // A negative id counts as a failed read (-1) rather than seeking before the file's start.
    // Records are fixed size, so record n starts at n * sizeof record.
    const int read = object->id >= 0 && std::fseek(f, (long)object->id * (long)sizeof record, SEEK_SET) == 0 &&
                     std::fread(&record, sizeof record, 1, f) == 1;
    std::fclose(f);
    if (!read) return -1;
    char text[32];
    int32_t kind = 0;
    // The text is chosen in order: number, then IAU designation, then name. For example, number 2
    // gives "2P" with the periodic kind. A record with none of the three gives -1.
    if (record.number != 0) {
      std::snprintf(text, sizeof text, "%dP", record.number);
      kind = kCometKindPeriodic;
    } else if (record.designation[0]) {
      // %.*s stops at the field's size, so a designation filling its field without a terminator is
      // still read safely.
      std::snprintf(text, sizeof text, "%.*s", (int)sizeof record.designation, record.designation);
      kind = kCometKindIAU;
    } else if (record.name[0]) {
      std::snprintf(text, sizeof text, "%.*s", (int)sizeof record.name, record.name);
      kind = kCometKindName;
    } else {
      return -1;
    }
    return LoggedUserObject(lists, kSourceUserComet, kind, text, site, time, object);
  }
  return 0;
}

// For a user source, sets flags[pid] = 1 for every logged user-object key whose pid is below
// length. User deep-sky objects span six log classes, and each is read in turn. Returns 0 for a
// non-user source, null flags or a failed list read; flags set for earlier classes stay set.
int MarkLoggedUserObjects(int source, uint8_t* flags, int32_t length) {
  if (!IsUserSource(source) || !flags) return 0;
  uint32_t masks[6];
  int classes = 0;
  if (source == kSourceUserDeepSky) {
    const uint8_t deepSky[6] = {kSourceGalaxy,       kSourceQuasar,      kSourcePlanetaryNebula,
                                kSourceBrightNebula, kSourceOpenCluster, kSourceGlobularCluster};
    for (uint8_t s : deepSky) masks[classes++] = GetObjectTypeMask(s, 0, 0, 0);
  } else {
    masks[classes++] = GetObjectTypeMask((uint8_t)source, 0, 0, 0);
  }
  for (int i = 0; i < classes; ++i) {
    int32_t next = 0, count = 0, *keys = nullptr;
    if (!ReadLogClassList(GetLogClassFromTypeMask(masks[i]), &next, &keys, &count)) return 0;
    if (count == 0) continue;  // nothing of this class logged; the next class may have some
    for (int32_t k = 0; k < count; ++k) {
      // Only keys with kLogUserKeyBit belong to user objects. Clearing the bit leaves the pid used
      // as the index into flags.
      if (!(keys[k] & kLogUserKeyBit)) continue;
      const int32_t pid = keys[k] & ~kLogUserKeyBit;
      if (pid < length) flags[pid] = 1;
    }
    std::free(keys);
  }
  return 1;
}
