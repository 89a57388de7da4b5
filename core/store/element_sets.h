// element_sets.h: what the user minor-planet and comet stores share about element-set files,
// whose sets of one object lie together under its pid: walking the sets of one object or the
// first set of each object, finding an object's run of sets, and choosing the
// set whose epoch is nearest an instant. Records need the fields pid and epoch; read(f, &r, i)
// reads set i (1/0) and offset(i) is its place in the file.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>

// pid > 0: on the first call (record's pid another) moves on to the object's first set, then
// each call hands over the next set: 1 while it has the pid, 0 at another object. pid 0: the
// first set of the next object (the record's pid is the object before; 0 at the start). *index
// (may be null) gets the set's index. 0 at the end or on a failed read.
template <class Record, class Reader, class Offset>
int NextElementSet(FILE* f, Record* record, int32_t* index, int32_t pid, int32_t count, Reader read, Offset offset) {
  if (f == nullptr || record == nullptr) return 0;
  long at = ftell(f);
  if (at < offset(0)) return 0;
  int32_t i = (int32_t)((at - offset(0)) / (long)sizeof(Record));
  const int32_t previous = record->pid;
  const bool firstOfPid = pid > 0 && previous != pid;
  for (; i < count; ++i) {
    Record r;
    if (!read(f, &r, i)) return 0;
    const bool take = pid > 0 ? (!firstOfPid || (int32_t)r.pid == pid) : (previous == 0 || (int32_t)r.pid != previous);
    if (!take) continue;
    *record = r;
    if (index != nullptr) *index = i;
    if (fseek(f, offset(i + 1), SEEK_SET) != 0) return 0;
    return pid > 0 ? ((int32_t)r.pid == pid ? 1 : 0) : 1;
  }
  return 0;
}

// The first run of sets of pid: *first and *run. 1 found, 0 absent or on a failed read.
template <class Record, class Reader>
int FindElementSetRun(FILE* f, int32_t pid, int32_t count, Reader read, int32_t* first, int32_t* run) {
  *first = -1;
  *run = 0;
  for (int32_t i = 0; i < count; ++i) {
    Record r;
    if (!read(f, &r, i)) return 0;
    if ((int32_t)r.pid == pid) {
      if (*first < 0) *first = i;
      ++*run;
    } else if (*first >= 0) {
      break;
    }
  }
  return *first >= 0 ? 1 : 0;
}

// Keeps in *best the set whose epoch is nearest t; an equal distance keeps the earlier set.
template <class Record>
void KeepNearerEpoch(const Record& candidate, double t, Record* best) {
  if (std::fabs(candidate.epoch - t) < std::fabs(best->epoch - t)) *best = candidate;
}

// From set `next` on, while the sets keep best's pid: the one nearest t in epoch into *best.
template <class Record, class Reader>
void ChooseNearestSet(FILE* f, int32_t next, int32_t count, double t, Reader read, Record* best) {
  for (int32_t i = next; i < count; ++i) {
    Record r;
    if (!read(f, &r, i) || r.pid != best->pid) break;
    KeepNearerEpoch(r, t, best);
  }
}

// The scans' step over one object: from the read-ahead set *current, the set of its object
// nearest t in epoch into *chosen; *read counts the sets read of `total`, the read-ahead set
// included. The next object's first set is left in *current; past the last object (or at a
// failed read) *read becomes total + 1. Sets still without a pid (0) are objects of their own.
template <class Record, class Reader>
void TakeNearestOfObject(FILE* f, Record* current, Record* chosen, int32_t* read, int32_t total, double t,
                         Reader readSet) {
  *chosen = *current;
  while (*read < total) {
    Record next;
    const int ok = readSet(f, &next, *read);
    ++*read;
    if (!ok) break;
    if (next.pid != chosen->pid || chosen->pid == 0) {
      *current = next;
      return;
    }
    KeepNearerEpoch(next, t, chosen);
  }
  *read = total + 1;
}

// Stream at set 0 and the record's pid cleared, for NextElementSet. 1/0.
template <class Record, class Offset>
int BeginElementSetWalk(FILE* f, Record* record, Offset offset) {
  if (f == nullptr || record == nullptr || fseek(f, offset(0), SEEK_SET) != 0) return 0;
  record->pid = 0;
  return 1;
}

// The orbit fields both records share, packed from degrees (angles kept in radians, 32 bits)...
template <class Record>
void PackElementAngles(Record* r, double perihelionArgument, double node, double inclination, double h, double g) {
  constexpr double kDegToRad = 0.017453292519943295769236907684886;
  r->perihelionArgument = (float)(perihelionArgument * kDegToRad);
  r->node = (float)(node * kDegToRad);
  r->inclination = (float)(inclination * kDegToRad);
  r->h = (float)h;
  r->g = (float)g;
}

// ... and unpacked (a = q / (1 - e), 0 for a parabola; angles in degrees). Null outputs skipped.
template <class Record>
void UnpackElementSet(const Record* r, double* perihelionTime, double* epoch, double* a, double* q, double* e,
                      double* perihelionArgument, double* node, double* inclination, double* h, double* g) {
  constexpr double kRadToDeg = 57.295779513082320876798154814105;
  if (perihelionTime) *perihelionTime = r->perihelionTime;
  if (epoch) *epoch = r->epoch;
  if (a) *a = r->e != 1 ? r->q / (1.0 - r->e) : 0.0;
  if (q) *q = r->q;
  if (e) *e = r->e;
  if (perihelionArgument) *perihelionArgument = r->perihelionArgument * kRadToDeg;
  if (node) *node = r->node * kRadToDeg;
  if (inclination) *inclination = r->inclination * kRadToDeg;
  if (h) *h = r->h;
  if (g) *g = r->g;
}
