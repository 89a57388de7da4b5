// galilean_events.cpp: transits, shadow transits, occultations and eclipses of Jupiter's four
// large moons: each conjunction of a moon (or of its shadow) with Jupiter's centre is found by
// converging on the moon's angle about the planet, kept when the moon crosses the disc, and
// given its contacts from the chord it crosses.
#include <cmath>

#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_moons.h"
#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "engine/event_finders.h"
#include "engine/two_body_trackers.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGalileanTolerance = 0.0001157407;  // ten seconds
constexpr double kJupiterFlattening = 1.071374;      // scales offsets across the equator
const double kOrbitRadius[4] = {0.0028208957787968507, 0.004485357980030063, 0.0071525082542953314,
                                0.012587077610129074};

struct GalileanScan : SatelliteScan {
  double end;     // Julian day (UT)
  double period;  // days
  int32_t moon;   // 0..3
  int32_t type;   // kGalileanTransit .. kGalileanEclipse
  double jd;
};

void Compute(GalileanScan* g, double jd, double reuse = kPlanetReuse) { ComputeScanBodies(g, jd, g->moon, reuse); }

bool UsesShadow(int32_t type) { return type == kGalileanShadowTransit || type == kGalileanEclipse; }

// The moon's (or its shadow's) angle about Jupiter, less the angle of the conjunction sought
// (pi in front, 0 behind); the first reduced into [0, 2 pi) so the search only goes forward,
// later ones signed.
double AngleToConjunction(const GalileanScan* g, bool first) {
  const SatelliteSystem& s = g->system;
  const double theta = UsesShadow(g->type) ? s.shadowAngle[g->moon] : s.angle[g->moon];
  const double target = g->type == kGalileanTransit || g->type == kGalileanShadowTransit ? kPi : 0.0;
  const double d = ReduceAngle(theta - target, 2 * kPi);
  return first || d <= kPi ? d : d - 2 * kPi;
}

// The offset across Jupiter's equator of the moon or its shadow.
double OffsetAcrossEquator(const GalileanScan* g) {
  const SatelliteSystem& s = g->system;
  const int m = g->moon;
  if (UsesShadow(g->type)) return s.shadowSeparation[m] * std::cos(s.shadowPositionAngle[m] - s.axisPositionAngle);
  return s.separation[m] * std::cos(s.positionAngle[m] - s.axisPositionAngle);
}

// Near opposition the moon passes behind the limb and into the shadow at nearly the same
// place: the limb and shadow contacts are told apart only when the phase angle opens them.
bool AreLimbAndShadowEventsSeparate(const GalileanScan* g, double c) {
  const SatelliteSystem& s = g->system;
  const double r = s.heliocentric.R, earthR = g->earth.R, delta = s.distance;
  const double cosI = (r * r + delta * delta - earthR * earthR) / (2 * r * delta);
  const double sinI = std::sqrt(std::fmax(0.0, 1 - cosI * cosI));
  const double rho = kOrbitRadius[g->moon] / delta;
  return 2 * c < sinI * std::sqrt(std::fmax(0.0, rho * rho - c * c));
}

// The slot at the instant with the darkness at Jupiter's place; 1 when it passes the viewing
// conditions.
int FillSlot(GalileanScan* g, double jd, int32_t code, EventSlot* slot) {
  Compute(g, jd, 0.0);
  const SatelliteSystem& s = g->system;
  double darkness, altitude, fraction, culmination;
  *slot = EventSlot{};
  slot->code = code;
  slot->instant = jd;
  slot->packed =
      ComputeEventDarkness(g->site, jd, s.apparentRa, s.apparentDec, &darkness, &altitude, &fraction, &culmination);
  slot->valueB = darkness;
  slot->valueC = altitude;
  slot->visible = (uint8_t)IsEventSlotVisible(kSourceSolarSystem, s.moonMagnitude[g->moon], darkness, fraction);
  const double hourAngle = g->criteria->horizonMode == kHorizonProfile ? g->time.last - s.apparentRa : 0.0;
  return PassesHorizonAndDarkness(g->site, g->criteria, g->profile, s.apparentDec, hourAngle, culmination, darkness,
                                  fraction) &&
         PassesTimeWindow(g->site, jd, g->criteria);
}

// The number of slots of the next event (in time order), 0 at the end, -1 on abort.
int NextGalileanEvent(GalileanScan* g, EventRecord* record) {
  while (g->jd < g->end) {
    if (g->abort && *g->abort) return -1;
    Compute(g, g->jd);
    // Converge on the conjunction.
    double dt = g->period * AngleToConjunction(g, true) / (2 * kPi);
    for (int i = 0; i < 50 && std::fabs(dt) > kGalileanTolerance; ++i) {
      g->jd += dt;
      Compute(g, g->jd);
      dt = g->period * AngleToConjunction(g, false) / (2 * kPi);
    }
    const double mid = g->jd;
    const SatelliteSystem& s = g->system;
    const double radius = s.equatorialDiameter / 2;
    const double y = OffsetAcrossEquator(g) * kJupiterFlattening;
    g->jd = mid + 0.9 * g->period;
    if (!(std::fabs(y) < radius)) continue;

    const double c = std::sqrt(radius * radius - y * y);
    const double h = g->period * SafeAsin(c * s.distance / kOrbitRadius[g->moon]) / (2 * kPi);
    const bool separate = AreLimbAndShadowEventsSeparate(g, c);
    const double shadowAngle = s.shadowAngle[g->moon], angle = s.angle[g->moon];
    bool before = true, after = true;
    if (g->type == kGalileanOccultation) {
      const bool sunward = shadowAngle > 0 && shadowAngle < kPi;
      before = separate || sunward;
      after = separate || !sunward;
    } else if (g->type == kGalileanEclipse) {
      const bool inside = angle >= 0 && angle <= kPi;
      before = separate || !inside;
      after = separate || inside;
    }
    const int32_t code = 1 + 3 * g->type;  // mid; ingress + 1, egress + 2
    EventSlot mids;
    const int midPasses = FillSlot(g, mid, code, &mids);
    const bool hidden = g->type == kGalileanOccultation || g->type == kGalileanEclipse;
    if (hidden) mids.visible = 0;
    int n = 0;
    EventSlot slot;
    if (before && FillSlot(g, mid - h, code + 1, &slot)) record->slots[n++] = slot;
    record->slots[n++] = mids;
    if (after && FillSlot(g, mid + h, code + 2, &slot)) record->slots[n++] = slot;
    if (n == 1 && (hidden || !midPasses)) continue;
    for (int k = n; k < kEventSlotCount; ++k) record->slots[k].code = -1;
    record->slotCount = n;
    record->instant = record->slots[0].instant;
    return n;
  }
  return 0;
}

}  // namespace

int FindGalileanEvents(EventSetHeader* header, FILE* file, const HorizonProfile* profile, const AstroTime* start,
                       double spanDays, const VisibilityCriteria* criteria, const int32_t* abort,
                       EventProgressFn progress) {
  int selected = 0;
  for (int m = 0; m < 4; ++m) selected += (header->moonSelection >> (kGalileanSelectionBit + m)) & 1;
  const int every = selected / 4 > 1 ? selected / 4 : 1;
  EventRecord record;
  ClearEventRecord(&record, kEventGalilean);
  record.source1 = kSourceSolarSystem;
  record.id1 = kBodyJupiter;
  std::vector<EventRecord> found;
  int done = 0;
  for (int m = 0; m < 4; ++m) {
    if (!((header->moonSelection >> (kGalileanSelectionBit + m)) & 1)) continue;
    const double period = GetMoonOrbitalPeriod(kBodyJupiter - kBodyMars, m);
    for (int32_t type = kGalileanTransit; type <= kGalileanEclipse && period > 0 && period < kMoonTableMissing;
         ++type) {
      if (!((header->galileanTypes >> type) & 1)) continue;
      GalileanScan* g = new GalileanScan{};
      g->site = &header->site;
      g->criteria = criteria;
      g->profile = profile;
      g->abort = abort;
      g->jd = start->julianDay;
      g->end = start->julianDay + spanDays;
      g->period = period;
      g->moon = m;
      g->type = type;
      g->system.type = kBodyJupiter;
      record.id2 = m;
      int r;
      while ((r = NextGalileanEvent(g, &record)) > 0) found.push_back(record);
      delete g;
      if (r < 0) return InsertFoundEvents(file, header, spanDays, &found);
    }
    if (progress && ++done % every == 0) progress(0);
  }
  return InsertFoundEvents(file, header, spanDays, &found);
}
