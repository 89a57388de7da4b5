// object_tracker.cpp: one object followed through time: its place in the chosen frame and its
// apparent place at every step, with its distances, elongation, phase and magnitude.
#include "engine/object_tracker.h"

#include <cmath>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "catalog/chart_projection.h"
#include "catalog/comets.h"
#include "catalog/object_loader.h"
#include "catalog/object_record.h"
#include "store/user_comets.h"
#include "store/user_minor_planets.h"

namespace {

constexpr double kSunAberration = 20.49552 / 206264.80624709636;  // radians at 1 AU

// Phase angle at the body from its Sun and Earth distances and the Earth's from the Sun.
double PhaseAngleOfTriangle(double r, double delta, double earthSun) {
  if (r <= 0.0 || delta <= 0.0) return 0.0;
  double c = (r * r + delta * delta - earthSun * earthSun) / (2.0 * r * delta);
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  return std::acos(c);
}

void CopyName(char* name, const char* text) {
  if (!name) return;
  std::snprintf(name, kTrackerNameSize, "%s", text ? text : "");
}

// Sun, Moon, planets and the Earth's shadow.
void SolarSystemPosition(ObjectTracker* k, BodyEphemeris* body, TrackedBodyValues* v, double* ra, double* dec,
                         double* apparentRa, double* apparentDec) {
  const AstroTime* t = &k->time;
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, t);
  std::memset(body, 0, sizeof *body);
  body->type = k->index;
  ComputeBodyPosition(t, earth, body);
  ComputeApparentTopocentric(k->site, t, body);
  *apparentRa = body->apparentRa;
  *apparentDec = body->apparentDec;
  double fra = body->ra, fdec = body->dec;
  ComputePhaseAndMagnitude(t, body, earth);
  const bool moon = k->index == kBodyMoon;
  v->magnitude = body->magnitude;
  v->earthDistance = moon ? body->topocentricDistance : body->distance;
  v->sunDistance = moon ? 1.0 : body->heliocentric.R;
  v->phaseAngle = body->phaseAngle;
  if (k->index == kBodySun) {
    v->elongation = 0.0;
  } else {
    BodyEphemeris sun = {};
    sun.type = kBodySun;
    ComputeBodyPosition(t, earth, &sun);
    ComputeApparentTopocentric(k->site, t, &sun);
    v->elongation = AngularSeparation(body->apparentRa, body->apparentDec, sun.apparentRa, sun.apparentDec);
  }
  // The lunar theory's mean place carries no annual aberration (the Moon travels with the
  // Earth), so the Moon's places take nutation alone, as its apparent place does.
  if (k->frame == kTrackApparentOfDate) {
    if (k->topocentric) {
      fra = body->apparentRa;
      fdec = body->apparentDec;
    } else if (moon) {
      ApplyNutation(t, &fra, &fdec, 1);
    } else if (k->index == kBodyEarthShadow) {
      // The shadow points away from the Sun as the Earth receives its light: opposite the
      // apparent Sun, whose aberration takes it 20.5" back along the ecliptic.
      EclipticToEquatorial(t, &fra, &fdec, body->longitude - kSunAberration / earth.R + t->nutLongitude, body->latitude,
                           kTrueObliquity);
      fra = ReduceAngle(fra, 2 * 3.141592653589793);
    } else {
      MeanToApparentPlace(t, &fra, &fdec, kAberrationFull);
    }
  } else {
    if (k->frame == kTrackTopocentricJ2000) ComputeTopocentricPosition(k->site, t, body, &fra, &fdec);
    PrecessPosition(&k->toJ2000, &fra, &fdec, 0.0, 0.0, 0);
  }
  *ra = fra;
  *dec = fdec;
}

// Comets and minor planets, the reference ones and the user's.
void SmallBodyPosition(ObjectTracker* k, TrackedBodyValues* v, double* ra, double* dec, double* apparentRa,
                       double* apparentDec) {
  const AstroTime* t = &k->time;
  double a = 0.0, d = 0.0, r = 0.0, delta = 0.0, phase = -1.0, elongation = 0.0, magnitude = 99.9;
  double coma, tail, tailAngle, epoch;
  switch (k->source) {
    case kSourceComet:
      ComputeOrbitPosition(t, &k->elements, &a, &d, &r, &delta, &phase, &elongation, &magnitude);
      break;
    case kSourceMinorPlanet:
      ComputeMinorPlanetPosition(k->minorPlanet, t, k->index, &a, &d, &r, &delta, &elongation, &magnitude);
      break;
    case kSourceUserComet:
      UserCometPosition(k->userFile, t, k->index, nullptr, &a, &d, &r, &delta, &elongation, &magnitude, &coma, &tail,
                        &tailAngle, &epoch, &k->elements, &k->recordHint);
      break;
    default:
      UserMinorPlanetPosition(k->userFile, t, k->index, nullptr, &a, &d, &r, &delta, &elongation, &magnitude, &epoch,
                              &k->elements, &k->recordHint);
      break;
  }
  if (phase < 0.0) {
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, t);
    phase = PhaseAngleOfTriangle(r, delta, earth.R);
  }
  v->earthDistance = delta;
  v->sunDistance = r;
  v->elongation = elongation;
  v->phaseAngle = phase;
  v->magnitude = magnitude;

  // Apparent place of date, geocentric and then topocentric.
  double ga = a, gd = d;
  PrecessPosition(&k->toDate, &ga, &gd, 0.0, 0.0, 0);
  MeanToApparentPlace(t, &ga, &gd, kAberrationFull);
  double ta = ga, td = gd;
  ApplyParallax(k->site, t, delta, &ta, &td);
  *apparentRa = ta;
  *apparentDec = td;
  if (k->frame == kTrackApparentOfDate) {
    *ra = k->topocentric ? ta : ga;
    *dec = k->topocentric ? td : gd;
  } else if (k->frame == kTrackTopocentricJ2000) {
    PrecessPosition(&k->toDate, &a, &d, 0.0, 0.0, 0);
    ApplyParallax(k->site, t, delta, &a, &d);
    PrecessPosition(&k->toJ2000, &a, &d, 0.0, 0.0, 0);
    *ra = a;
    *dec = d;
  } else {
    *ra = a;
    *dec = d;
  }
}

// Objects whose J2000 place only moves by its proper motion.
void FixedPosition(ObjectTracker* k, TrackedBodyValues* v, double* ra, double* dec, double* apparentRa,
                   double* apparentDec) {
  const double from[4] = {k->fixedRa, k->fixedDec, k->fixedPmRa, k->fixedPmDec};
  if (std::memcmp(from, k->meanOfDateFrom, sizeof from) != 0) {
    k->meanOfDate[0] = k->fixedRa;
    k->meanOfDate[1] = k->fixedDec;
    PrecessPosition(&k->toDate, &k->meanOfDate[0], &k->meanOfDate[1], k->fixedPmRa, k->fixedPmDec, 0);
    std::memcpy(k->meanOfDateFrom, from, sizeof from);
  }
  double a = k->meanOfDate[0], d = k->meanOfDate[1];
  MeanToApparentPlace(&k->time, &a, &d, kAberrationFull);
  *apparentRa = a;
  *apparentDec = d;
  double fa = k->fixedRa, fd = k->fixedDec;
  if (k->frame == kTrackApparentOfDate) {
    fa = a;
    fd = d;
  } else if (k->frame == kTrackTopocentricJ2000 && (k->fixedPmRa != 0.0 || k->fixedPmDec != 0.0)) {
    ApplyProperMotion(&k->toDate, &fa, &fd, k->fixedPmRa, k->fixedPmDec);
  }
  *ra = fa;
  *dec = fd;
  v->earthDistance = v->sunDistance = v->elongation = 0.0;
  v->phaseAngle = 0.0;
  v->magnitude = k->fixedMagnitude;
}

}  // namespace

namespace {

// The instants trackers were recently set to, per thread. The best-time searches of a list's
// objects over one night step through the same instants (the walk's, and the refinement grids
// around the same steps), and the full time computation, nutation above all, costs more than the
// rest of a step. An entry is reused only for the same Julian day at a byte-identical site, so
// it holds exactly what the computation would give.
struct InstantMemo {
  bool used;
  double jdUt;
  ObserverSite site;
  AstroTime time;
};
constexpr int kInstantMemoSize = 1024;
thread_local InstantMemo* g_instants = nullptr;

InstantMemo* MemoSlot(double jdUt) {
  if (!g_instants) {
    static thread_local InstantMemo table[kInstantMemoSize];
    g_instants = table;
  }
  uint64_t bits;
  std::memcpy(&bits, &jdUt, sizeof bits);
  bits ^= bits >> 29;
  bits *= 0x9E3779B97F4A7C15ull;
  return &g_instants[bits >> 54];
}

}  // namespace

void SetTrackerJulianDay(ObjectTracker* tracker, double jdUt) {
  const ObserverSite* site = tracker->site;
  InstantMemo* memo = site ? MemoSlot(jdUt) : nullptr;
  if (memo && memo->used && memo->jdUt == jdUt && std::memcmp(&memo->site, site, sizeof *site) == 0) {
    tracker->time = memo->time;
    return;
  }
  tracker->time.julianDay = jdUt;
  JulianDayToTime(site, &tracker->time);
  ComputeDynamicalTime(&tracker->time, 0.0);
  ComputeSiderealTime(site, &tracker->time);
  if (memo) {
    memo->used = true;
    memo->jdUt = jdUt;
    memo->site = *site;
    memo->time = tracker->time;
  }
}

namespace {

// What every tracker starts with: the time and span, the frames, no fixed place yet.
void StartTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step, double span,
                  int32_t source, int32_t index, int32_t frame, int32_t topocentric) {
  std::memset(tracker, 0, sizeof *tracker);
  tracker->site = site;
  tracker->time = *start;
  tracker->step = step;
  tracker->source = source;
  tracker->index = index;
  tracker->frame = frame;
  tracker->meanOfDateFrom[0] = std::nan("");  // no fixed place precessed yet
  tracker->topocentric = frame == kTrackMeanJ2000 ? 0 : frame == kTrackTopocentricJ2000 ? 1 : topocentric;
  ComputeDynamicalTime(&tracker->time, 0.0);
  ComputeSiderealTime(site, &tracker->time);
  tracker->end = span / 36525.0 + tracker->time.centuriesTT;
  InitPrecessionFrame(&tracker->toDate, 0.0, tracker->time.centuriesUT, kFrameFK5, kFrameFK5);
  InitPrecessionFrame(&tracker->toJ2000, tracker->time.centuriesUT, 0.0, kFrameFK5, kFrameFK5);
}

void TakeFixedPlace(ObjectTracker* tracker, const ObjectRecord* rec) {
  tracker->fixedRa = rec->ra2000;
  tracker->fixedDec = rec->dec2000;
  tracker->fixedPmRa = rec->pmRa;
  tracker->fixedPmDec = rec->pmDec;
  tracker->fixedMagnitude = rec->magnitude;
}

}  // namespace

int InitLoadedObjectTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step,
                            double span, const ObjectRecord* loaded, int32_t frame, int32_t topocentric) {
  const int32_t source = loaded->source;
  if (source == kSourceNone || source == kSourceSolarSystem || source == kSourceComet || source == kSourceMinorPlanet ||
      source == kSourceUserComet || source == kSourceUserMinorPlanet || source == kSourceSkyPosition ||
      source == kSourceEarthSatellite)
    return 0;
  StartTracker(site, tracker, start, step, span, source, loaded->id, frame, topocentric);
  TakeFixedPlace(tracker, loaded);
  return 1;
}

int InitObjectTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step,
                      double span, int32_t source, int32_t index, double ra, double dec, int32_t frame,
                      int32_t topocentric, char* name) {
  StartTracker(site, tracker, start, step, span, source, index, frame, topocentric);
  if (name) name[0] = '\0';
  switch (source) {
    case kSourceNone: return 1;
    case kSourceSolarSystem:
      if (index < kBodySun || index > kBodyEarthShadow) return 0;
      CopyName(name, GetBodyName(index));
      return 1;
    case kSourceComet: {
      char display[kCometDisplaySize] = "";
      if (!ComputeCometPosition(&tracker->time, index, display, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, &tracker->elements))
        return 0;
      CopyName(name, display);
      return 1;
    }
    case kSourceMinorPlanet: {
      tracker->minorPlanet = CreateMinorPlanetEphemeris();
      if (!tracker->minorPlanet) return 0;
      if (FILE* names = OpenMinorPlanetNames()) {
        char text[18] = "";
        if (ReadMinorPlanetName(names, index, text)) CopyName(name, text);
        std::fclose(names);
      }
      return 1;
    }
    case kSourceUserComet:
    case kSourceUserMinorPlanet: {
      int32_t count = 0;
      const bool comet = source == kSourceUserComet;
      tracker->userFile = comet ? OpenUserComets(&count) : OpenUserMinorPlanets(&count);
      if (!tracker->userFile) return 0;
      tracker->recordHint = 0;
      char text[kCometDisplaySize] = "";
      double a, d, r, delta, elongation, magnitude, coma, tail, tailAngle, epoch;
      const int ok =
          comet ? UserCometPosition(tracker->userFile, &tracker->time, index, text, &a, &d, &r, &delta, &elongation,
                                    &magnitude, &coma, &tail, &tailAngle, &epoch, &tracker->elements,
                                    &tracker->recordHint)
                : UserMinorPlanetPosition(tracker->userFile, &tracker->time, index, text, &a, &d, &r, &delta,
                                          &elongation, &magnitude, &epoch, &tracker->elements, &tracker->recordHint);
      if (!ok) {
        std::fclose(tracker->userFile);
        tracker->userFile = nullptr;
        return 0;
      }
      CopyName(name, text);
      return 1;
    }
    default: {
      ObjectRecord rec;
      InitObjectRecord(&rec);
      if (source == kSourceSkyPosition) {
        MakeSkyPositionObject(&rec, ra, dec, 0.0, 0.0);
      } else {
        rec.source = (uint8_t)source;
        rec.id = index;
      }
      // The tracker takes only the catalogue place, motion and magnitude from the record: the
      // site's part of a load (apparent place, rise and set, horizon crossings) is left out,
      // except for a satellite, whose loader needs the site.
      if (!LoadObjectById(&rec, 0.0, source == kSourceEarthSatellite ? site : nullptr, &tracker->time)) return 0;
      TakeFixedPlace(tracker, &rec);
      return 1;
    }
  }
}

void ComputeTrackerPosition(ObjectTracker* tracker, BodyEphemeris* body, TrackedBodyValues* values, double* ra,
                            double* dec, double* apparentRa, double* apparentDec) {
  switch (tracker->source) {
    case kSourceSolarSystem: SolarSystemPosition(tracker, body, values, ra, dec, apparentRa, apparentDec); break;
    case kSourceComet:
    case kSourceMinorPlanet:
    case kSourceUserComet:
    case kSourceUserMinorPlanet: SmallBodyPosition(tracker, values, ra, dec, apparentRa, apparentDec); break;
    default: FixedPosition(tracker, values, ra, dec, apparentRa, apparentDec); break;
  }
}

int StepObjectTracker(ObjectTracker* tracker, BodyEphemeris* body, TrackedBodyValues* values, AstroTime* out,
                      double* ra, double* dec, double* apparentRa, double* apparentDec) {
  if (tracker->time.centuriesTT > tracker->end) return 0;
  ComputeTrackerPosition(tracker, body, values, ra, dec, apparentRa, apparentDec);
  *out = tracker->time;
  SetTrackerJulianDay(tracker, tracker->time.julianDay + tracker->step);
  return 1;
}

void CloseObjectTracker(ObjectTracker* tracker) {
  if (tracker->minorPlanet) FreeMinorPlanetEphemeris(tracker->minorPlanet);
  tracker->minorPlanet = nullptr;
  if (tracker->userFile) std::fclose(tracker->userFile);
  tracker->userFile = nullptr;
}
