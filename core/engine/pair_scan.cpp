// pair_scan.cpp: every pair of a list of objects followed through a span at once, reporting
// their close approaches under a separation limit.
#include <cmath>

#include "astro/numeric.h"
#include "catalog/object_record.h"
#include "engine/two_body_trackers.h"

namespace {

bool IsSunOrMoon(const PairScanObject& o) {
  return o.source == kSourceSolarSystem && (o.id == kBodySun || o.id == kBodyMoon);
}

void Place(PairScanObject* o, double jd) {
  BodyPlace p;
  EvaluateTrackedBody(&o->tracker, jd, 0, 1, &p);
  o->ra = p.ra;
  o->dec = p.dec;
  o->distance = p.distance;
  o->size = std::fmax(p.size[0], p.size[1]);
  o->magnitude = p.magnitude;
}

struct PairRef {
  PairScanObject* a;
  PairScanObject* b;
};

double PairSeparation(void* ctx, double jd) {
  auto* p = static_cast<PairRef*>(ctx);
  Place(p->a, jd);
  Place(p->b, jd);
  return AngularSeparation(p->a->ra, p->a->dec, p->b->ra, p->b->dec);
}

}  // namespace

int InitPairScan(PairScan* scan, const ObserverSite* site, const AstroTime* start, double spanDays, double tolerance,
                 double limit, const int32_t* abort) {
  if (!scan || !site || !start || spanDays <= 0.0) return 0;
  scan->site = site;
  scan->time = *start;
  ComputeDynamicalTime(&scan->time, 0.0);
  ComputeSiderealTime(site, &scan->time);
  scan->start = scan->time.julianDay;
  scan->span = spanDays;
  scan->end = scan->time.centuriesTT + spanDays / 36525.0;
  scan->step = CoarseApproachStep(spanDays);
  scan->tickInterval = spanDays * 0.2 / 36525.0;
  scan->nextTick = scan->time.centuriesTT + scan->tickInterval;
  scan->tolerance = tolerance;
  scan->limit = limit;
  scan->abort = abort;
  scan->objects.clear();
  scan->previous.clear();
  scan->rising.clear();
  scan->cursorI = 0;
  scan->cursorJ = 1;
  scan->pair = 0;
  scan->first = 1;
  return 1;
}

int AddPairScanObject(PairScan* scan, int32_t source, int32_t id) {
  PairScanObject o = {};
  o.source = source;
  o.id = id;
  if (!InitTrackedBody(&o.tracker, scan->site, &scan->time, scan->span, source, id, kTrackApparentOfDate, 0.0, 0.0)) {
    CloseObjectTracker(&o.tracker);
    return 0;
  }
  scan->objects.push_back(o);
  return 1;
}

int NextPairApproach(PairScan* scan, double* jd, double* separation, int32_t* nearer, int32_t* farther,
                     double* magnitudes) {
  const int32_t n = (int32_t)scan->objects.size();
  if (scan->first) {
    scan->first = 0;
    const size_t pairs = n > 1 ? (size_t)n * (size_t)(n - 1) / 2 : 0;
    scan->previous.assign(pairs, 0.0);
    scan->rising.assign(pairs, 1);
    scan->cursorI = 0;
    scan->cursorJ = 1;
    scan->pair = 0;
  }
  for (;;) {
    if (scan->time.centuriesTT > scan->end || (scan->abort && *scan->abort)) return kApproachEnd;
    const double now = scan->time.julianDay;
    // A sweep starts with the places of every object; a resumed sweep keeps them.
    if (scan->pair == 0) {
      for (PairScanObject& o : scan->objects) {
        const double ra = o.ra, dec = o.dec;
        Place(&o, now);
        o.move = now > scan->start ? AngularSeparation(ra, dec, o.ra, o.dec) : 0.0;
      }
    }
    for (; scan->cursorI < n - 1; ++scan->cursorI, scan->cursorJ = scan->cursorI + 1) {
      for (; scan->cursorJ < n; ++scan->cursorJ) {
        PairScanObject& a = scan->objects[(size_t)scan->cursorI];
        PairScanObject& b = scan->objects[(size_t)scan->cursorJ];
        const int32_t pair = scan->pair++;
        if (IsSunOrMoon(a) && IsSunOrMoon(b)) continue;
        const double s = AngularSeparation(a.ra, a.dec, b.ra, b.dec);
        const uint8_t rising = s - scan->previous[(size_t)pair] > 0.0;
        const bool minimum = rising && !scan->rising[(size_t)pair];
        const double sampled = scan->previous[(size_t)pair];  // the step nearest the minimum
        scan->previous[(size_t)pair] = s;
        scan->rising[(size_t)pair] = rising;
        if (!minimum) continue;
        // The closest approach lies within a step of the sampled one, so it cannot be nearer
        // than the sample less what the two moved in a step (with a margin for the motion's
        // change): a pair that stays clear of the limit and of overlap needs no refinement.
        if (sampled - 2.0 * (a.move + b.move) > scan->limit + (a.size + b.size) * 0.5) continue;
        // The refinement moves both objects; their places at this sweep's instant are kept.
        PairScanObject keepA = a, keepB = b;
        PairRef ref = {&a, &b};
        double best = 0.0;
        const double bestJd =
            RefineApproachMinimum(now - scan->step, scan->step, scan->tolerance, 0.0, PairSeparation, &ref, &best);
        PairSeparation(&ref, bestJd);
        const bool overlap = (a.size + b.size) * 0.5 >= best;
        const double distanceA = a.distance, distanceB = b.distance;
        const double magnitudeA = a.magnitude, magnitudeB = b.magnitude;
        const int32_t i = scan->cursorI, j = scan->cursorJ;
        a = keepA;
        b = keepB;
        if ((best <= scan->limit || overlap) && bestJd <= scan->start + scan->span) {
          *jd = bestJd;
          *separation = best;
          const bool aNearer = distanceA <= distanceB;
          *nearer = aNearer ? i : j;
          *farther = aNearer ? j : i;
          magnitudes[0] = aNearer ? magnitudeA : magnitudeB;
          magnitudes[1] = aNearer ? magnitudeB : magnitudeA;
          ++scan->cursorJ;
          return overlap ? kPairOverlap : 1;
        }
      }
    }
    // Every pair seen at this instant: one coarse step on.
    scan->cursorI = 0;
    scan->cursorJ = 1;
    scan->pair = 0;
    SetApproachTime(scan->site, &scan->time, now + scan->step);
    if (scan->time.centuriesTT > scan->nextTick) {
      scan->nextTick += scan->tickInterval;
      return kApproachProgress;
    }
  }
}

void FreePairScan(PairScan* scan) {
  for (PairScanObject& o : scan->objects) CloseObjectTracker(&o.tracker);
  scan->objects.clear();
  scan->previous.clear();
  scan->rising.clear();
}
