// supplemental_search.cpp: the thin scanners of the database search over iterators that apply
// the magnitude, radius and constellation limits themselves and report their own progress: the
// user's stars and deep-sky objects, the reference comets and minor planets, and the user's
// comets and minor planets.
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_place.h"
#include "engine/database_search.h"
#include "store/user_comets.h"
#include "store/user_minor_planets.h"

namespace {

// The iterator's place through the visibility test, when it is on: 1 passes.
int PassesIteratorVisibility(SearchCriteria* c, ObjectRecord* out, double ra, double dec) {
  if (!(c->flags & kSearchVisibility)) return 1;
  out->apparentRa = ra;
  out->apparentDec = dec;
  out->constellation = (uint8_t)FindConstellationAt(ra, dec, c->night.centuriesTT);
  ComputeRiseTransitSet(&c->site, &c->midnight, 0.0, out);
  TestObjectVisibility(&c->site, &c->midnight, out, &c->visibility, &c->horizon, c->strip, (int32_t)c->stripSlots,
                       &c->times);
  return out->visible != 0;
}

// Identity, the logged filter (user sources only) and the finished record: 1 kept.
int Finish(SearchCriteria* c, ObjectRecord* out, uint8_t source, int32_t id, uint32_t typeMask, double ra, double dec,
           double magnitude, bool logged) {
  out->apparentRa = ra;
  out->apparentDec = dec;
  if (logged) return KeepSearchMatch(c, out, source, id, typeMask, magnitude);
  out->source = source;
  out->id = id;
  out->typeMask = typeMask;
  out->magnitude = (float)magnitude;
  return 1;
}

// The deep-sky kind (0..7) of a user object's class; -1 for others.
int DeepSkyKindOfSource(uint8_t source) {
  switch (source) {
    case kSourceGalaxy: return 0;
    case kSourceGalaxyGroup: return 1;
    case kSourceQuasar: return 2;
    case kSourcePlanetaryNebula: return 3;
    case kSourceBrightNebula: return 4;
    case kSourceDarkNebula: return 5;
    case kSourceOpenCluster: return 6;
    case kSourceGlobularCluster: return 7;
    default: return -1;
  }
}

// The choice among the first (count - 1) kind choices.
bool KindChosen(const SearchCriteria* c, int kind) {
  return kind >= 0 && c->kindChoices && kind < c->kindChoiceCount - 1 && c->kindChoices[kind] != 0;
}

}  // namespace

int NextUserStarSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->userStars.scan.stream) return kSearchDone;
  for (;;) {
    char name[kUserObjectNameSize];
    double ra, dec, magnitude;
    const int32_t pid = NextUserStarMatch(&c->userStars, name, &ra, &dec, &magnitude);
    if (pid == kSearchProgress || pid <= 0) return pid == kSearchProgress ? kSearchProgress : kSearchDone;
    if (!PassesIteratorVisibility(c, out, ra, dec)) continue;
    if (Finish(c, out, kSourceUserStar, pid, GetObjectTypeMask(kSourceUserStar, 0, 0, 0), ra, dec, magnitude, true))
      return kSearchMatch;
  }
}

int NextUserDeepSkySearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->userDeepSky.scan.stream) return kSearchDone;
  for (;;) {
    UserDeepSkyValues v;
    const int32_t pid = NextUserDeepSkyMatch(&c->userDeepSky, &v);
    if (pid == kSearchProgress || pid <= 0) return pid == kSearchProgress ? kSearchProgress : kSearchDone;
    if (!KindChosen(c, DeepSkyKindOfSource(v.objectClass))) continue;
    if (!PassesIteratorVisibility(c, out, v.ra, v.dec)) continue;
    if (Finish(c, out, kSourceUserDeepSky, pid, GetObjectTypeMask(kSourceUserDeepSky, 0, 0, 0), v.ra, v.dec,
               v.magnitude, true))
      return kSearchMatch;
  }
}

int NextCometSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->cometScan) return kSearchDone;
  for (;;) {
    char display[kCometDisplaySize];
    double ra, dec, delta, magnitude;
    const int result = NextCometMatch(c->cometScan, display, &ra, &dec, &delta, &magnitude, nullptr);
    if (result == kSearchProgress || result <= 0) return result == kSearchProgress ? kSearchProgress : kSearchDone;
    if (!PassesIteratorVisibility(c, out, ra, dec)) continue;
    Finish(c, out, kSourceComet, result - 1, GetObjectTypeMask(kSourceComet, 0, 0, 0), ra, dec, magnitude, false);
    return kSearchMatch;
  }
}

int NextMinorPlanetSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->minorPlanetScan) return kSearchDone;
  for (;;) {
    double ra, dec, delta, magnitude;
    const int result = NextMinorPlanetMatch(c->minorPlanetScan, &ra, &dec, &delta, &magnitude, nullptr);
    if (result == kSearchProgress || result <= 0) return result == kSearchProgress ? kSearchProgress : kSearchDone;
    if (!PassesIteratorVisibility(c, out, ra, dec)) continue;
    Finish(c, out, kSourceMinorPlanet, result, GetObjectTypeMask(kSourceMinorPlanet, 0, 0, 0), ra, dec, magnitude,
           false);
    return kSearchMatch;
  }
}

int NextUserCometSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->cometScan) return kSearchDone;
  for (;;) {
    char display[kCometDisplaySize];
    double ra, dec, delta, magnitude;
    const int32_t pid = NextUserCometMatch(c->cometScan, display, &ra, &dec, &delta, &magnitude, nullptr);
    if (pid == kSearchProgress || pid <= 0) return pid == kSearchProgress ? kSearchProgress : kSearchDone;
    if (!PassesIteratorVisibility(c, out, ra, dec)) continue;
    Finish(c, out, kSourceUserComet, pid, GetObjectTypeMask(kSourceUserComet, 0, 0, 0), ra, dec, magnitude, false);
    return kSearchMatch;
  }
}

int NextUserMinorPlanetSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->minorPlanetScan) return kSearchDone;
  for (;;) {
    double ra, dec, delta, magnitude;
    const int32_t pid = NextUserMinorPlanetMatch(c->minorPlanetScan, &ra, &dec, &delta, &magnitude, nullptr);
    if (pid == kSearchProgress || pid <= 0) return pid == kSearchProgress ? kSearchProgress : kSearchDone;
    if (!PassesIteratorVisibility(c, out, ra, dec)) continue;
    Finish(c, out, kSourceUserMinorPlanet, pid, GetObjectTypeMask(kSourceUserMinorPlanet, 0, 0, 0), ra, dec, magnitude,
           false);
    return kSearchMatch;
  }
}
