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

// The loop of every iterator scanner. next(ra, dec, magnitude) gives the iterator's result
// (kSearchProgress, 0 or below at the end, else the identity it stands for) and may set *skip for
// an object the scanner does not keep; identity(result) gives the record's id.
template <class Next, class Identity>
int ScanIterator(SearchCriteria* c, ObjectRecord* out, uint8_t source, bool logged, Next next, Identity identity) {
  for (;;) {
    double ra = 0, dec = 0, magnitude = 99.9;
    bool skip = false;
    const int32_t result = next(&ra, &dec, &magnitude, &skip);
    if (result == kSearchProgress) return kSearchProgress;
    if (result <= 0) return kSearchDone;
    if (skip || !PassesIteratorVisibility(c, out, ra, dec)) continue;
    if (Finish(c, out, source, identity(result), GetObjectTypeMask(source, 0, 0, 0), ra, dec, magnitude, logged))
      return kSearchMatch;
  }
}

int32_t Same(int32_t result) { return result; }

}  // namespace

int NextUserStarSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->userStars.scan.stream) return kSearchDone;
  return ScanIterator(
      c, out, kSourceUserStar, true,
      [c](double* ra, double* dec, double* m, bool*) {
        char name[kUserObjectNameSize];
        return NextUserStarMatch(&c->userStars, name, ra, dec, m);
      },
      Same);
}

int NextUserDeepSkySearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->userDeepSky.scan.stream) return kSearchDone;
  return ScanIterator(
      c, out, kSourceUserDeepSky, true,
      [c](double* ra, double* dec, double* m, bool* skip) {
        UserDeepSkyValues v;
        const int32_t pid = NextUserDeepSkyMatch(&c->userDeepSky, &v);
        if (pid > 0) {
          *ra = v.ra, *dec = v.dec, *m = v.magnitude;
          *skip = !KindChosen(c, DeepSkyKindOfSource(v.objectClass));
        }
        return pid;
      },
      Same);
}

int NextCometSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->cometScan) return kSearchDone;
  return ScanIterator(
      c, out, kSourceComet, false,
      [c](double* ra, double* dec, double* m, bool*) {
        char display[kCometDisplaySize];
        double delta;
        return NextCometMatch(c->cometScan, display, ra, dec, &delta, m, nullptr);
      },
      [](int32_t result) { return result - 1; });
}

int NextMinorPlanetSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->minorPlanetScan) return kSearchDone;
  return ScanIterator(
      c, out, kSourceMinorPlanet, false,
      [c](double* ra, double* dec, double* m, bool*) {
        double delta;
        return NextMinorPlanetMatch(c->minorPlanetScan, ra, dec, &delta, m, nullptr);
      },
      Same);
}

int NextUserCometSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->cometScan) return kSearchDone;
  return ScanIterator(
      c, out, kSourceUserComet, false,
      [c](double* ra, double* dec, double* m, bool*) {
        char display[kCometDisplaySize];
        double delta;
        return NextUserCometMatch(c->cometScan, display, ra, dec, &delta, m, nullptr);
      },
      Same);
}

int NextUserMinorPlanetSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->minorPlanetScan) return kSearchDone;
  return ScanIterator(
      c, out, kSourceUserMinorPlanet, false,
      [c](double* ra, double* dec, double* m, bool*) {
        double delta;
        return NextUserMinorPlanetMatch(c->minorPlanetScan, ra, dec, &delta, m, nullptr);
      },
      Same);
}
