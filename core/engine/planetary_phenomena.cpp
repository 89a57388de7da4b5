// planetary_phenomena.cpp: conjunctions with the Sun, oppositions and greatest elongations of
// the planets and bright minor planets over a span, as kind-0 events. Each (body, phenomenon)
// pair is one two-body tracker over the whole span: the planet against the Sun or the Earth's
// shadow, minimising the difference in longitude, or the inverse of the elongation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/physical_ephemeris.h"
#include "astro/planet_positions.h"
#include "catalog/minor_planets.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "engine/two_body_trackers.h"

namespace {

constexpr double kOneSecond = 1.157407e-5;  // days
const int32_t kClassPlanets[8] = {kBodyMercury, kBodyVenus,  kBodyMars,    kBodyJupiter,
                                  kBodySaturn,  kBodyUranus, kBodyNeptune, kBodyPluto};

enum Phenomenon { kConjunction, kOpposition, kElongation };

bool IsInner(int32_t body) { return body == kBodyMercury || body == kBodyVenus; }

// The magnitude and apparent diameter of a planet at the instant, seen from the site.
void PlanetAppearance(const ObserverSite* site, int32_t planet, double jd, double* magnitude, double* diameter) {
  AstroTime t = {};
  EclipticPosition earth;
  BodyEphemeris body = {};
  body.type = planet;
  ComputeBodyAt(site, jd, &t, &earth, &body);
  ComputePhysicalEphemeris(&t, &body, earth);
  *magnitude = body.magnitude;
  *diameter = body.equatorialDiameter;
}

// One tracker over the span for the body (planet > 0, minor planet -n) and phenomenon, its
// events added to found; 0 when the tracker cannot start.
int SearchPair(EventSetHeader* header, const AstroTime* start, double spanDays, int32_t body, Phenomenon what,
               const int32_t* abort, std::vector<EventRecord>* found) {
  const bool minor = body < 0;
  const int32_t source = minor ? kSourceMinorPlanet : kSourceSolarSystem;
  const int32_t id = minor ? -body : body;
  const int32_t other = what == kOpposition ? kBodyEarthShadow : kBodySun;
  const int32_t mode = what == kElongation ? kMetricInverse : kMetricRaDifference;
  TwoBodyTracker k;
  if (!InitTwoBodyTracker(&k, &header->site, start, spanDays, kOneSecond, 0.0, source, id, kSourceSolarSystem, other,
                          kTrackMeanJ2000, mode, 0.0, 0.0, abort)) {
    CloseTwoBodyTracker(&k);
    return 0;
  }
  EventRecord record;
  ClearEventRecord(&record, kEventPhenomenon);
  record.source1 = source;
  record.id1 = id;
  record.slotCount = 1;
  double jd, metric, values[2];
  int r;
  while ((r = NextTwoBodyApproach(&k, &jd, &metric, values)) != kApproachEnd) {
    if (r == kApproachProgress) continue;
    EventSlot& s = record.slots[0];
    s = EventSlot{};
    if (minor) {
      // Too faint here: this body's phenomenon ends.
      if (values[0] > header->minorPlanetLimit) break;
      s.valueC = values[0];
    }
    switch (what) {
      case kConjunction:
        s.code = !IsInner(body)             ? kCodeConjunction
                 : r == kApproachBody2Front ? kCodeSuperiorConjunction
                                            : kCodeInferiorConjunction;
        break;
      case kOpposition: s.code = kCodeOpposition; break;
      case kElongation: s.code = r == kApproachBody2Front ? kCodeWesternElongation : kCodeEasternElongation; break;
    }
    if (!minor && s.code > kCodeConjunction) {
      double magnitude, diameter;  // the slot is packed: no pointers into it
      PlanetAppearance(&header->site, body, jd, &magnitude, &diameter);
      s.valueC = magnitude;
      s.valueA = diameter;
    }
    s.instant = jd;
    s.visible = 1;
    record.instant = jd;
    found->push_back(record);
  }
  CloseTwoBodyTracker(&k);
  return 1;
}

}  // namespace

int FindPlanetaryPhenomena(EventSetHeader* header, FILE* file, const AstroTime* start, double spanDays,
                           const VisibilityCriteria* /*criteria*/, const int32_t* abort, EventProgressFn progress) {
  const uint32_t flags = header->classFlags;
  std::vector<int32_t> bodies;
  for (int i = 0; i < 8; ++i) {
    if (flags & (1u << (kClassFirstPlanet + i))) bodies.push_back(kClassPlanets[i]);
  }
  if (flags & kClassMinorPlanets) {
    UserMinorPlanetScan* scan =
        CreateMinorPlanetScan(&header->site, start, nullptr, 0.0, 0.0, 0.0, -99.0, header->minorPlanetLimit, 0.0, 0.0,
                              0.0, 0.0, 0.0, 0.0, -1, kScanMagnitude, abort);
    if (scan) {
      double ra, dec, delta, magnitude;
      int n;
      while ((n = NextMinorPlanetMatch(scan, &ra, &dec, &delta, &magnitude, nullptr)) != 0) {
        if (n > 0) bodies.push_back(-n);
      }
      FreeMinorPlanetScan(scan);
    }
  }
  const size_t every = std::max<size_t>(1, bodies.size() / 4);
  std::vector<EventRecord> found;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const int32_t body = bodies[i];
    const bool planet = body > 0;
    const bool wanted[3] = {(flags & kClassConjunctions) && planet, (flags & kClassOppositions) && !IsInner(body),
                            (flags & kClassElongations) && IsInner(body)};
    for (int what = kConjunction; what <= kElongation; ++what) {
      if (!wanted[what]) continue;
      if (!SearchPair(header, start, spanDays, body, (Phenomenon)what, abort, &found)) {
        InsertFoundEvents(file, header, spanDays, &found);
        return 0;
      }
    }
    if (progress && (i + 1) % every == 0) progress(0);
  }
  return InsertFoundEvents(file, header, spanDays, &found);
}
