// user_minor_planet_position.cpp: where a user minor planet is at an instant, from the element
// set nearest in epoch, and the filtered scan over every object of user/mp.bin.
#include "astro/numeric.h"
#include "store/element_sets.h"
#include "store/user_minor_planet_file.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kRadToDeg = 57.295779513082320876798154814105;

// The orbit of one set with the H, G law. An open orbit is given by q, a closed one by a.
int BuildOrbit(const UserMinorPlanetRecord& s, OrbitalElements* orbit) {
  const bool open = s.e >= 1.0;
  if (!InitOrbitalElements(orbit, s.perihelionTime, 0, 0, open ? 0.0 : s.a, open ? s.q : 0.0, s.e,
                           s.perihelionArgument * kRadToDeg, s.node * kRadToDeg, s.inclination * kRadToDeg, 0, s.h, s.g,
                           kMagnitudeLawMinorPlanet)) {
    return 0;
  }
  ComputeOrbitFrame(orbit);
  return 1;
}
}  // namespace

int UserMinorPlanetPosition(FILE* f, const AstroTime* time, int32_t pid, char* name, double* ra, double* dec, double* r,
                            double* delta, double* elongation, double* magnitude, double* epoch, OrbitalElements* work,
                            int32_t* hint) {
  int32_t count = 0, highest = 0;
  if (f == nullptr || time == nullptr || work == nullptr ||
      !ReadUserObjectHeader(UserMinorPlanetLayout(), f, &count, &highest)) {
    return 0;
  }
  UserMinorPlanetRecord best;
  int32_t first = 0;
  if (hint != nullptr && *hint != 0) {
    first = *hint;
    if (first < 1 || first > count || !ReadUserMinorPlanet(f, &best, first - 1)) return 0;
  } else {
    if (!ReadUserMinorPlanetByPid(f, pid, &best, &first)) return 0;
    if (hint != nullptr) *hint = first;
  }
  // A stale hint fails rather than answering for another object.
  if (best.pid != pid) return 0;
  ChooseNearestSet(f, first, count, time->centuriesTT, ReadUserMinorPlanet, &best);
  if (!BuildOrbit(best, work)) return 0;
  ComputeOrbitPosition(time, work, ra, dec, r, delta, nullptr, elongation, magnitude);
  if (epoch) *epoch = best.epoch;
  if (name) memcpy(name, best.name, sizeof best.name);
  return 1;
}

int32_t NextUserMinorPlanetMatch(UserMinorPlanetScan* s, double* ra, double* dec, double* delta, double* magnitude,
                                 OrbitalElements* work) {
  if (s == nullptr || s->elements == nullptr) return 0;
  UserMinorPlanetRecord current, chosen;
  memcpy(&current, s->elementSets[0], sizeof current);
  if (s->counter == 0) {
    // First call: the count from the header and the first set read ahead.
    int32_t count = 0, highest = 0;
    if (!ReadUserObjectHeader(UserMinorPlanetLayout(), s->elements, &count, &highest) || count == 0 ||
        !ReadUserMinorPlanet(s->elements, &current, 0)) {
      return 0;
    }
    s->spare = count;
    s->counter = 1;
    s->progressStep = count / 20 > 0 ? count / 20 : 1;
    s->nextProgress = s->progressStep;
  }
  OrbitalElements local;
  OrbitalElements* orbit = work != nullptr ? work : &local;
  const double t = s->time.centuriesTT;
  const bool magnitudes = (s->flags1 & kScanMagnitude) != 0;
  // counter counts the sets read, the read-ahead set included: the walk ends once the last
  // set has been handed to an object.
  while (s->counter <= s->spare && !(s->abort != nullptr && *s->abort != 0)) {
    if (s->counter > s->nextProgress) {
      s->nextProgress += s->progressStep;
      memcpy(s->elementSets[0], &current, sizeof current);
      return kScanProgress;
    }
    TakeNearestOfObject(s->elements, &current, &chosen, &s->counter, s->spare, t, ReadUserMinorPlanet);
    memcpy(s->elementSets[0], &current, sizeof current);
    memcpy(s->elementSets[1], &chosen, sizeof chosen);
    // Sets still waiting for their pid are no object to report yet.
    if (chosen.pid <= 0) continue;
    if (magnitudes && chosen.brightest > s->magnitudeLimit) continue;
    if ((s->flags2 & kScanValue1Range) && !(s->value1Low < chosen.q && chosen.q <= s->value1High)) continue;
    if ((s->flags2 & kScanValue2Range) && !(s->value2Low < chosen.a && chosen.a <= s->value2High)) continue;
    if (!BuildOrbit(chosen, orbit)) continue;
    double a, d, r, dd, phase, elong, mag;
    ComputeOrbitPosition(&s->time, orbit, &a, &d, &r, &dd, &phase, &elong, &mag);
    if (magnitudes && (mag > s->magnitudeLimit || mag < s->magnitudeLow)) continue;
    if ((s->flags2 & kScanMinElongation) && elong < s->minElongation) continue;
    if ((s->flags2 & kScanMaxDistance) && dd > s->maxDistance) continue;
    if (!ScanPlacePasses(s->site, &s->time, &s->frame, dd, (s->flags2 & kScanConstellation) ? &s->outline : nullptr,
                         s->flags1 & kScanRadius, s->centreRa, s->centreDec, s->radius, &a, &d)) {
      continue;
    }
    if (ra) *ra = a;
    if (dec) *dec = d;
    if (delta) *delta = dd;
    if (magnitude) *magnitude = mag;
    return chosen.pid;
  }
  return 0;
}
