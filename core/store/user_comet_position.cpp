// user_comet_position.cpp: lookups and walks over user/comet.bin, a comet's place with coma and
// tail from the set nearest in epoch, and the filtered scan over every comet.
#include "astro/string_helpers.h"
#include "catalog/minor_planets.h"
#include "store/element_sets.h"
#include "store/user_comet_file.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr double kRadToDeg = 57.295779513082320876798154814105;
constexpr double kNoMagnitude = 99.9;

// Converts the stored radian angles to degrees for InitOrbitalElements. The orbit is built from
// perihelion time, q and e, with epoch, mean anomaly, semi-major axis and mean motion passed as 0.
// Returns 0 when the elements are refused, and 1 only after ComputeOrbitFrame has run on the
// filled orbit.
int BuildOrbit(const UserCometRecord& s, OrbitalElements* orbit) {
  if (!InitOrbitalElements(orbit, s.perihelionTime, 0, 0, 0, s.q, s.e, s.perihelionArgument * kRadToDeg,
                           s.node * kRadToDeg, s.inclination * kRadToDeg, 0, s.h, s.g, kMagnitudeLawComet)) {
    return 0;
  }
  ComputeOrbitFrame(orbit);
  return 1;
}

void DisplayName(const UserCometRecord& s, char* display) {
  FormatCometName(s.number, s.orbitLetter, s.name, s.designation, display);
}

// Index of the first set of the first comet (one set per pid run) that `matches`; -1 when none.
template <class Match>
int32_t FirstComet(FILE* f, Match matches, UserCometRecord* out) {
  // The whole file is read on every call, so each lookup costs one pass over all sets no matter
  // where the match lies.
  std::vector<UserCometRecord> sets;
  if (!ReadAllUserComets(f, &sets, nullptr)) return -1;
  for (size_t i = 0; i < sets.size(); ++i) {
    // Sets of one comet sit next to each other under the same pid, so only the first set of each
    // run is tested. With pids [4, 4, 7], indexes 0 and 2 are tested and index 1 is skipped.
    if (i > 0 && sets[i].pid == sets[i - 1].pid) continue;
    if (!matches(sets[i])) continue;
    if (out != nullptr) *out = sets[i];
    return (int32_t)i;
  }
  return -1;
}
}  // namespace

// Only one criterion is used, in the order name, then designation, then number; later arguments
// are ignored once an earlier one is non-null.
int32_t FindUserCometPid(FILE* f, const char* name, const char* designation, const int32_t* number) {
  if (f == nullptr) return -1;
  UserCometRecord found;
  int32_t at;
  if (name != nullptr) {
    at = FirstComet(
        f, [&](const UserCometRecord& c) { return MatchPrefixNoCase(name, c.name) != 0; }, &found);
  } else if (designation != nullptr) {
    at = FirstComet(
        f, [&](const UserCometRecord& c) { return MatchPrefixNoCase(designation, c.designation) != 0; }, &found);
  } else if (number != nullptr) {
    at = FirstComet(
        f, [&](const UserCometRecord& c) { return c.number == *number; }, &found);
  } else {
    return 0;
  }
  // A miss and an empty file both give 0, which no stored comet has as a pid, because new pids
  // start at highest + 1.
  return at < 0 ? 0 : found.pid;
}

int32_t FindUserCometRecord(FILE* f, const int32_t* pid, const char* name, const char* designation,
                            const int32_t* number, UserCometRecord* out) {
  // Unlike FindUserCometPid, the criteria here are combined with "or". A comet whose first set
  // meets any one of them is taken.
  if (f == nullptr || (pid == nullptr && name == nullptr && designation == nullptr && number == nullptr)) return -1;
  return FirstComet(
      f,
      [&](const UserCometRecord& c) {
        // A pid given here is tested against the first set of each comet only, which carries the
        // same pid as every later set of that comet.
        return (pid != nullptr && c.pid == *pid) || (name != nullptr && MatchPrefixNoCase(name, c.name)) ||
               (designation != nullptr && MatchPrefixNoCase(designation, c.designation)) ||
               (number != nullptr && c.number == *number);
      },
      out);
}

int NextUserCometName(FILE* f, UserCometRecord* record, int32_t pid, char* letter, char* name, char* designation,
                      int32_t* number, char* display, int32_t count, int32_t* read, int32_t* pidOut) {
  if (f == nullptr || record == nullptr) return 0;
  UserCometRecord r;
  bool found = false;
  // With a pid, the scan runs from set 0, so the set found is the first set of that comet's run.
  // *read is neither used nor updated on this path.
  if (pid != -1) {
    for (int32_t i = 0; i < count && !found; ++i) {
      if (!ReadUserComet(f, &r, i)) return 0;
      found = r.pid == pid;
    }
  } else {
    // On past the remaining sets of the comet in *record, to the first set of the next one.
    int32_t i = read != nullptr ? *read : 0;
    // A record pid of 0, as BeginUserCometScan leaves it, accepts the first set read. Example:
    // pids [1, 1, 2], record pid 1, *read 1: set 1 is skipped, set 2 is taken, and i ends at 3.
    for (; i < count && !found; ++i) {
      if (!ReadUserComet(f, &r, i)) return 0;
      found = record->pid == 0 || r.pid != record->pid;
    }
    // i is one past the set taken (3 in the example above), so the next call starts after it and
    // skips that comet's remaining sets.
    if (read != nullptr) *read = i;
  }
  if (!found) return 0;
  *record = r;
  if (letter) *letter = r.orbitLetter;
  if (name) memcpy(name, r.name, sizeof r.name);
  if (designation) memcpy(designation, r.designation, sizeof r.designation);
  if (number) *number = r.number;
  if (display) DisplayName(r, display);
  if (pidOut) *pidOut = r.pid;
  return 1;
}

int BeginUserCometScan(FILE* f, UserCometRecord* record) { return BeginElementSetWalk(f, record, UserCometOffset); }

int NextUserCometRecord(FILE* f, UserCometRecord* record, uint16_t* index, int32_t pid, int32_t count) {
  // at starts at 0 on each call, and whatever NextElementSet leaves in it becomes *index. A value
  // above 65535 would be cut to 16 bits.
  int32_t at = 0;
  int result = NextElementSet(f, record, &at, pid, count, ReadUserComet, UserCometOffset);
  if (index != nullptr) *index = (uint16_t)at;
  return result;
}

int UserCometPosition(FILE* f, const AstroTime* time, int32_t pid, char* display, double* ra, double* dec, double* r,
                      double* delta, double* elongation, double* magnitude, double* coma, double* tailLength,
                      double* tailAngle, double* epoch, OrbitalElements* work, int32_t* hint) {
  int32_t count = 0;
  // count must come from the header, not from the file's size, because the header alone says how
  // many sets are valid.
  if (f == nullptr || time == nullptr || !ReadUserCometHeader(f, &count, nullptr)) return 0;
  UserCometRecord best;
  int32_t first = -1;
  // A hint of 0 can't be told apart from "no hint". A comet whose first set is at index 0 is
  // therefore looked up again on every call, even though its hint was stored.
  if (hint != nullptr && *hint != 0) {
    first = *hint;
    if (first >= count || !ReadUserComet(f, &best, first)) return 0;
  } else {
    for (int32_t i = 0; i < count && first < 0; ++i) {
      if (!ReadUserComet(f, &best, i)) return 0;
      if (best.pid == pid) first = i;
    }
    if (first < 0) return 0;
    if (hint != nullptr) *hint = first;
  }
  // A stale hint fails rather than answering for another comet.
  if (best.pid != pid) return 0;
  // Starts with the comet's first set in best, then offers the sets after it, from first + 1 up to
  // count. The set whose epoch is nearest the time is left in best.
  ChooseNearestSet(f, first + 1, count, time->centuriesTT, ReadUserComet, &best);
  OrbitalElements local;
  // A caller-supplied work orbit keeps the built elements after the call; otherwise a local one is
  // used and discarded.
  OrbitalElements* orbit = work != nullptr ? work : &local;
  if (!BuildOrbit(best, orbit)) return 0;
  // A coma not given is taken as 0.002 AU across.
  // Read by value: the ternary would bind a reference to the packed (misaligned) field.
  const int16_t storedComa = best.coma;
  // The stored unit is 1e-6 AU. Example: a stored 1500 gives a diameter of 0.0015 AU.
  const double diameter = (storedComa != 0 ? storedComa : kUserCometDefaultComa) * 1e-6;
  ComputeCometPlace(time, orbit, diameter, ra, dec, r, delta, elongation, magnitude, coma, tailLength, tailAngle);
  if (display) DisplayName(best, display);
  if (epoch) *epoch = best.epoch;
  return 1;
}

int32_t NextUserCometMatch(UserCometScan* s, char* display, double* ra, double* dec, double* delta, double* magnitude,
                           OrbitalElements* work) {
  if (s == nullptr || s->file == nullptr) return 0;
  UserCometRecord current, chosen;
  // The set read ahead on the previous call is restored from the scan's buffer; on the first call
  // it is replaced just below.
  memcpy(&current, s->readAhead, sizeof current);
  if (s->current == 0) {
    // First call: the count from the header (bytes past it are stale) and set 0 read ahead.
    int32_t count = 0;
    if (!ReadUserCometHeader(s->file, &count, nullptr) || count == 0 || !ReadUserComet(s->file, &current, 0)) {
      return 0;
    }
    // spare holds the set count for the whole scan. current = 1 records that set 0 has been read
    // into current.
    s->spare = count;
    s->current = 1;
    // Progress comes about every twentieth of the sets. Example: 100 sets give a step of 5. With
    // 10 sets, 10/20 is 0, so the step becomes 1.
    s->progressStep = count / 20 > 0 ? count / 20 : 1;
    s->nextProgress = s->progressStep;
  }
  OrbitalElements local;
  OrbitalElements* orbit = work != nullptr ? work : &local;
  const double t = s->time.centuriesTT;
  // current counts the sets read, the read-ahead set included.
  while (s->current <= s->spare && !(s->abort != nullptr && *s->abort != 0)) {
    // The read-ahead set is saved before returning, so the next call resumes with the same set and
    // loses no comet.
    if (s->current > s->nextProgress) {
      s->nextProgress += s->progressStep;
      memcpy(s->readAhead, &current, sizeof current);
      return kScanProgress;
    }
    // Receives the read-ahead set and the sets-read counter and fills chosen with the set the
    // comet is judged by. The returned current is saved as the next read-ahead set.
    TakeNearestOfObject(s->file, &current, &chosen, &s->current, s->spare, t, ReadUserComet);
    memcpy(s->readAhead, &current, sizeof current);
    memcpy(s->best, &chosen, sizeof chosen);
    // Each rejected comet goes on to the next one through continue, so one call can pass over many
    // comets before it returns.
    if ((s->flags2 & kCometScanExcludeDefunct) && chosen.orbitLetter == 'D') continue;
    // Epochs and t are both in centuries TT, so epochWindow is in centuries too. The non-periodic
    // variant exempts only sets with letter 'P'.
    if (((s->flags2 & kCometScanEpochWindow) ||
         ((s->flags2 & kCometScanEpochWindowNonPeriodic) && chosen.orbitLetter != 'P')) &&
        std::fabs(chosen.epoch - t) > s->epochWindow) {
      continue;
    }
    // q must lie in [qLow, qHigh). Written with !(q < qHigh), a NaN q also fails the upper test
    // and is dropped.
    if ((s->flags2 & kCometScanQRange) && (chosen.q < s->qLow || !(chosen.q < s->qHigh))) continue;
    if (!BuildOrbit(chosen, orbit)) continue;
    double a, d, r, dd, phase, elong, mag;
    ComputeOrbitPosition(&s->time, orbit, &a, &d, &r, &dd, &phase, &elong, &mag);
    if (chosen.h == 0 && chosen.g == 0) mag = kNoMagnitude;
    // Both magnitude limits are inclusive. A comet given 99.9 for lack of h and g passes only when
    // magnitudeHigh is at least 99.9.
    if ((s->flags1 & kScanMagnitude) && (mag > s->magnitudeHigh || mag < s->magnitudeLow)) continue;
    if ((s->flags2 & kCometScanMinElongation) && elong < s->minElongation) continue;
    if ((s->flags2 & kCometScanMaxDistance) && dd > s->maxDistance) continue;
    // The place test runs last, after the cheaper element and magnitude filters. The constellation
    // outline is passed only when its flag is set.
    if (!ScanPlacePasses(s->site, &s->time, &s->frame, dd,
                         (s->flags2 & kCometScanConstellation) ? &s->outline : nullptr, s->flags1 & kScanRadius,
                         s->centreRa, s->centreDec, s->radius, &a, &d)) {
      continue;
    }
    if (display) DisplayName(chosen, display);
    if (ra) *ra = a;
    if (dec) *dec = d;
    if (delta) *delta = dd;
    if (magnitude) *magnitude = mag;
    // A stored pid is at least 1, so the result can't be mistaken for the 0 that ends the scan.
    return chosen.pid;
  }
  return 0;
}
