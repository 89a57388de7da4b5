// log_index_moves.cpp: moving an object's record between index files when an edited entry
// changes its instant, observer, instrument or site.
#include "catalog/object_loader.h"
#include "store/observing_log.h"

namespace {

// Takes the object's record out of the old key's index (when that key has one) and puts it
// into the new key's index with the entry number. 1/0; nothing is put in when the removal
// fails.
int MoveLogIndex(int kind, int32_t oldNumber, const char* oldName, size_t oldSize, int32_t newNumber,
                 const char* newName, size_t newSize, int32_t logClass, int32_t key, int32_t entry) {
  // The path is only scratch space: LogKeyFilePath tells whether the old key has an index at all.
  // A night number of 0 or below, a constellation of -1 or an empty name gives none, and then the
  // record only goes into the new index.
  char path[260];
  if (LogKeyFilePath(kind, oldNumber, oldName, oldSize, ".idx", path, sizeof path)) {
    LogIndexFile old;
    if (!OpenLogIndex(kind, oldNumber, oldName, oldSize, &old)) return 0;
    // The old file is closed, and deleted if the drop left it empty, before `dropped` is checked.
    // A record missing from the old index (0) stops the move before anything is put in.
    const int dropped = DropLogIndexRecord(&old, logClass, key);
    CloseLogIndex(&old);
    RemoveLogIndexIfEmpty(kind, oldNumber, oldName, oldSize);
    if (!dropped) return 0;
  }
  // A new key with no index still returns 1, for example constellation -1 or an empty observer
  // name. The record has then only left the old index.
  if (!LogKeyFilePath(kind, newNumber, newName, newSize, ".idx", path, sizeof path)) return 1;
  LogIndexFile index;
  if (!OpenLogIndex(kind, newNumber, newName, newSize, &index)) return 0;
  // If the object is already listed under the new key, PutLogIndexRecord overwrites that record's
  // entry number instead of adding a second one.
  const int ok = PutLogIndexRecord(&index, logClass, key, entry, nullptr);
  CloseLogIndex(&index);
  return ok;
}

// Packs the entry's night as y * 10000 + m * 100 + d, the same number LogKeyFilePath splits back
// into a YYYYMMDD file name.
int32_t NightNumber(const ObserverSite* site, double julianDay) {
  int32_t y = 0, m = 0, d = 0;
  LogNightOfInstant(site, julianDay, &y, &m, &d);
  return y * 10000 + m * 100 + d;
}

int EntryClass(const LogEntry* e) { return GetLogClassFromTypeMask(e->typeMask); }
int32_t EntryKey(const LogEntry* e) { return MakeLogObjectKey(e->source, e->id); }

}  // namespace

// The time is zeroed first so no field of a previous value survives. Civil time at the site is
// filled from the Julian day, then dynamical time, then sidereal time from the same site.
void CompleteLogTime(const ObserverSite* site, double julianDay, AstroTime* t) {
  *t = AstroTime{};
  t->julianDay = julianDay;
  JulianDayToTime(site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(site, t);
}

// Loads the logged object as it stood at `julianDay`, seen from the entry's site, and returns the
// loader's result.
int LoadLogEntryObject(const LogEntry* entry, double julianDay, ObjectRecord* object) {
  InitObjectRecord(object);
  object->source = entry->source;
  object->id = entry->id;
  AstroTime t;
  CompleteLogTime(&entry->site, julianDay, &t);
  const int loaded = LoadObjectById(object, 0.0, &entry->site, &t);
  // The entry's own mask decides the class folder; the loader may give a finer star mask.
  object->source = entry->source;
  object->id = entry->id;
  object->typeMask = entry->typeMask;
  // 255 marks "no constellation". LogObjectConstellation turns it into -1, so an object that fails
  // to load touches no constellation index.
  if (!loaded) object->constellation = 255;
  return loaded;
}

int32_t LogObjectConstellation(const LogEntry* entry, double julianDay) {
  ObjectRecord object;
  LoadLogEntryObject(entry, julianDay, &object);
  // Only 0 to 88 are valid constellation numbers, matching the range LogKeyFilePath accepts;
  // anything else becomes -1.
  return object.constellation < 89 ? object.constellation : -1;
}

// Both nights are reckoned at the entry's current site. Only the instant differs between the old
// key and the new one.
int MoveNightIndexRecord(const LogEntry* entry, int32_t number, double oldJulianDay) {
  return MoveLogIndex(kLogIndexNight, NightNumber(&entry->site, oldJulianDay), nullptr, 0,
                      NightNumber(&entry->site, entry->julianDay), nullptr, 0, EntryClass(entry), EntryKey(entry),
                      number);
}

// The object is loaded once for each instant. A body whose position differs between the two
// instants can therefore land in a different constellation folder.
int MoveConstellationIndexRecord(const LogEntry* entry, int32_t number, double oldJulianDay) {
  return MoveLogIndex(kLogIndexConstellation, LogObjectConstellation(entry, oldJulianDay), nullptr, 0,
                      LogObjectConstellation(entry, entry->julianDay), nullptr, 0, EntryClass(entry), EntryKey(entry),
                      number);
}

int MoveObserverIndexRecord(const LogEntry* entry, int32_t number, const char* oldObserver) {
  return MoveLogIndex(kLogIndexObserver, 0, oldObserver, kObserverNameSize, 0, entry->observer.name, kObserverNameSize,
                      EntryClass(entry), EntryKey(entry), number);
}

int MoveInstrumentIndexRecord(const LogEntry* entry, int32_t number, const char* oldInstrument) {
  // The instrument's name is read from `kLogInstrumentNameOffset` bytes into the entry's
  // instrument block, within `kLogInstrumentNameSize` bytes.
  return MoveLogIndex(kLogIndexInstrument, 0, oldInstrument, kLogInstrumentNameSize, 0,
                      (const char*)entry->instrument + kLogInstrumentNameOffset, kLogInstrumentNameSize,
                      EntryClass(entry), EntryKey(entry), number);
}

// Only the old site's name is used, read within the size of its name field.
int MoveLocationIndexRecord(const LogEntry* entry, int32_t number, const ObserverSite* oldSite) {
  return MoveLogIndex(kLogIndexLocation, 0, oldSite->name, sizeof oldSite->name, 0, entry->site.name,
                      sizeof entry->site.name, EntryClass(entry), EntryKey(entry), number);
}
