// satellite_elongations.cpp: the greatest elongations of the moons of Mars to Pluto from their
// planet, followed in steps of a twelfth of the moon's period and refined to a minute.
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
constexpr double kElongationTolerance = 0.0006944442;  // one minute

// Moons selectable per planet (Mars .. Pluto) and the first selection bit of each.
const int32_t kSelectableMoons[6] = {2, 4, 8, 4, 1, 1};
const int32_t kFirstSelectionBit[6] = {0, 2, 6, 14, 18, 19};

struct ElongationScan : SatelliteScan {
  double start, end;  // Julian days (UT)
  double step;        // days
  int32_t moon;       // slot 0..7
  double jd;          // the current instant
  double previous;
  int previousFalling;
};

double SeparationAt(ElongationScan* e, double jd, double reuse = kPlanetReuse) {
  ComputeScanBodies(e, jd, e->moon, reuse);
  return e->system.separation[e->moon];
}

// The largest separation near best: on a grid of 20 sub-steps of a tenth of the step from one
// step before, again around each new best, until it moves by the tolerance or less. Within a
// step of the coarse maximum the separation has that one maximum, so each grid is walked
// uphill from its middle (the last best) instead of being sampled whole: the same grid point
// at a few computations a round instead of 21. Ties go to the earlier point, as a scan from
// the start keeping the first largest would choose.
double RefineElongation(ElongationScan* e, double best) {
  double step = e->step;
  for (int round = 0; round < 50; ++round) {
    const double from = best - step;
    step /= 10.0;
    int i = 10;
    double v = SeparationAt(e, from + i * step);
    double left = SeparationAt(e, from + (i - 1) * step);
    if (left >= v) {
      do {
        v = left;
        if (--i == 0) break;
        left = SeparationAt(e, from + (i - 1) * step);
      } while (left >= v);
    } else {
      for (; i < 20; ++i) {
        const double right = SeparationAt(e, from + (i + 1) * step);
        if (!(right > v)) break;
        v = right;
      }
    }
    const double at = from + i * step;
    const double moved = std::fabs(at - best);
    best = at;
    if (moved <= kElongationTolerance && step <= kElongationTolerance) break;
  }
  return best;
}

// 1 with the record's slot filled, 0 at the end, -1 on abort.
int NextElongation(ElongationScan* e, EventRecord* record) {
  while (e->jd < e->end) {
    if (e->abort && *e->abort) return -1;
    const double now = e->jd;
    const double v = SeparationAt(e, now, kPlanetReuseCoarse);
    const int falling = v < e->previous;
    const bool maximum = falling && !e->previousFalling;
    e->previousFalling = falling;
    e->previous = v;
    double best = 0.0;
    if (maximum) best = RefineElongation(e, now - e->step);
    e->jd = now + e->step;
    if (!maximum) continue;

    SatelliteSystem& s = e->system;
    SeparationAt(e, best, 0.0);
    double darkness, altitude, fraction, culmination;
    const uint16_t packed =
        ComputeEventDarkness(e->site, best, s.apparentRa, s.apparentDec, &darkness, &altitude, &fraction, &culmination);
    const double hourAngle = e->criteria->horizonMode == kHorizonProfile ? e->time.last - s.apparentRa : 0.0;
    if (!PassesHorizonAndDarkness(e->site, e->criteria, e->profile, s.apparentDec, hourAngle, culmination, darkness,
                                  fraction) ||
        best < e->start || !PassesTimeWindow(e->site, best, e->criteria)) {
      continue;
    }
    const double magnitude = s.moonMagnitude[e->moon];
    EventSlot& slot = record->slots[0];
    slot = EventSlot{};
    slot.code = ElongationCode(s.positionAngle[e->moon]);
    slot.instant = best;
    slot.valueA = s.separation[e->moon];
    slot.valueB = darkness;
    slot.valueC = altitude;
    slot.packed = packed;
    slot.visible = (uint8_t)IsEventSlotVisible(kSourceSolarSystem, magnitude, darkness, fraction);
    record->instant = best;
    record->slotCount = 1;
    return 1;
  }
  return 0;
}

}  // namespace

void ComputeSatelliteScanBodies(const ObserverSite* site, double jdUt, AstroTime* t, EclipticPosition* earth,
                                SatelliteSystem* s, int32_t which, PlanetReuse* last, double reuse) {
  // The planet moves across the sky a hundred times slower than its nearest moons about it:
  // within a short while its place is kept and only the moons' theory time moves on.
  if (last->jd != 0.0 && std::fabs(jdUt - last->jd) < reuse) {
    const double dt = (jdUt - t->julianDay) / 36525.0;
    t->julianDay = jdUt;
    t->centuriesUT += dt;
    t->centuriesTT += dt;
    ComputePlanetMoons(t, s, which);
    const double scale = last->distance / (last->distance + last->rate * (jdUt - last->jd));
    for (int k = 0; k < kMaxPlanetMoons; ++k) {
      if (which != 0 && k != which - 1) continue;
      s->separation[k] *= scale;
      s->offsetX[k] *= scale;
      s->offsetY[k] *= scale;
      s->shadowSeparation[k] *= scale;
    }
    return;
  }
  ComputeBodyAt(site, jdUt, t, earth, s);
  ComputePhysicalEphemeris(t, s, *earth);
  ComputePlanetMoons(t, s, which);
  const double span = jdUt - last->jd;
  last->rate =
      last->jd != 0.0 && std::fabs(span) > 1e-6 && std::fabs(span) < 2.0 ? (s->distance - last->distance) / span : 0.0;
  last->jd = jdUt;
  last->distance = s->distance;
}

int32_t ElongationCode(double positionAngle) {
  const int32_t code = (int32_t)std::lround(ReduceAngle(positionAngle, 2 * kPi) * 2 / kPi) + 1;
  return code > 4 ? 1 : code;
}

int FindSatelliteElongations(EventSetHeader* header, FILE* file, const HorizonProfile* profile, const AstroTime* start,
                             double spanDays, const VisibilityCriteria* criteria, const int32_t* abort,
                             EventProgressFn progress) {
  int selected = 0;
  for (int p = 0; p < 6; ++p) {
    for (int j = 0; j < kSelectableMoons[p]; ++j)
      selected += (header->moonSelection >> (kFirstSelectionBit[p] + j)) & 1;
  }
  const int every = selected / 4 > 1 ? selected / 4 : 1;
  EventRecord record;
  ClearEventRecord(&record, kEventElongation);
  record.source1 = kSourceSolarSystem;
  std::vector<EventRecord> found;
  int done = 0;
  for (int p = 0; p < 6; ++p) {
    for (int j = 0; j < kSelectableMoons[p]; ++j) {
      if (!((header->moonSelection >> (kFirstSelectionBit[p] + j)) & 1)) continue;
      const double period = GetMoonOrbitalPeriod(p, j);
      if (period > 0.0 && period < kMoonTableMissing) {
        ElongationScan* e = new ElongationScan{};
        e->site = &header->site;
        e->criteria = criteria;
        e->profile = profile;
        e->abort = abort;
        e->start = e->jd = start->julianDay;
        e->end = start->julianDay + spanDays;
        e->step = period / 12.0;
        e->moon = j;
        e->previousFalling = 1;
        e->system.type = kBodyMars + p;
        record.id1 = kBodyMars + p;
        record.id2 = j;
        int r;
        while ((r = NextElongation(e, &record)) == 1) found.push_back(record);
        delete e;
        if (r < 0) return InsertFoundEvents(file, header, spanDays, &found);
      }
      if (progress && ++done % every == 0) progress(0);
    }
  }
  return InsertFoundEvents(file, header, spanDays, &found);
}
