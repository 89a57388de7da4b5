// two_body_tracker.cpp: one pair of objects followed through a span, with every minimum of the
// chosen metric refined and classed (closest approach, body in front, occultation, transit).
#include <cmath>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_positions.h"
#include "catalog/object_record.h"
#include "engine/two_body_trackers.h"

namespace {

constexpr double kFarAway = 1e100;
constexpr double kShadowVisible = 0.825;  // the part of the penumbra that shows on the Moon

bool IsShadow(const ObjectTracker* k) { return k->source == kSourceSolarSystem && k->index == kBodyEarthShadow; }

double MetricOf(const TwoBodyTracker* k) {
  const double s = AngularSeparation(k->ra[0], k->dec[0], k->ra[1], k->dec[1]);
  switch (k->mode) {
    case kMetricExternalContact: return std::fabs(s - (k->size[0][0] + k->size[1][0]) * 0.5);
    case kMetricInternalContact: return std::fabs(s - std::fabs(k->size[0][0] - k->size[1][0]) * 0.5);
    case kMetricPenumbralContact: return std::fabs(s - (k->size[0][1] + k->size[1][1]) * 0.5);
    case kMetricPenumbraVisible: return std::fabs(s - std::fabs(k->size[0][1] + k->size[1][1]) * kShadowVisible * 0.5);
    case kMetricRaDifference: return std::fabs(AngleDifference(k->ra[0], k->ra[1]));
    case kMetricInverse: return s > 0.0 ? 1.0 / s : 1e300;
    default: return s;
  }
}

bool WantsSizes(int32_t mode) { return mode > 0 && mode != kMetricRaDifference; }

// Both bodies at the Julian day; the metric there.
double EvaluatePair(TwoBodyTracker* k, double jd) {
  for (int b = 0; b < 2; ++b) {
    BodyPlace p;
    EvaluateTrackedBody(&k->body[b], jd, k->mode == kMetricRaDifference, WantsSizes(k->mode), &p);
    k->ra[b] = p.ra;
    k->dec[b] = p.dec;
    k->distance[b] = p.distance;
    k->size[b][0] = p.size[0];
    k->size[b][1] = p.size[1];
    k->magnitude[b] = p.magnitude;
  }
  return MetricOf(k);
}

double PairMetric(void* ctx, double jd) { return EvaluatePair(static_cast<TwoBodyTracker*>(ctx), jd); }

}  // namespace

double CoarseApproachStep(double spanDays) { return spanDays > 10.0 ? 1.0 : spanDays * 0.02; }

void SetApproachTime(const ObserverSite* site, AstroTime* time, double jd) {
  time->julianDay = jd;
  JulianDayToTime(site, time);
  ComputeDynamicalTime(time, 0.0);
  ComputeSiderealTime(site, time);
}

double RefineApproachMinimum(double bestJd, double step, double tolerance, double floor,
                             double (*metric)(void* ctx, double jd), void* ctx, double* best) {
  double value = metric(ctx, bestJd);
  // Each round's grid holds the previous best, so a best that stays put only says the minimum
  // lies within this round's sub-step: the search goes on until that sub-step is within the
  // tolerance and the best no longer moves by more.
  for (int round = 0; round < 50 && value > floor; ++round) {
    const double from = bestJd - 3.0 * step;
    step /= 10.0;
    double roundBest = 9999999.0, roundJd = bestJd;
    for (int i = 0; i <= 60; ++i) {
      const double jd = from + i * step;
      const double m = metric(ctx, jd);
      if (m < roundBest) {
        roundBest = m;
        roundJd = jd;
      }
    }
    const double moved = std::fabs(roundJd - bestJd);
    bestJd = roundJd;
    value = roundBest;
    if (moved <= tolerance && step <= tolerance) break;
  }
  *best = value;
  return bestJd;
}

int InitTrackedBody(ObjectTracker* tracker, const ObserverSite* site, const AstroTime* start, double spanDays,
                    int32_t source, int32_t id, int32_t frame, double ra, double dec) {
  if (source == kSourceNone) source = kSourceSkyPosition;
  return InitObjectTracker(site, tracker, start, 1.0, spanDays, source, id, ra, dec, frame, 1, nullptr);
}

void EvaluateTrackedBody(ObjectTracker* k, double jd, int eclipticOfDate, int wantSizes, BodyPlace* out) {
  SetTrackerJulianDay(k, jd);
  // The tracker's precession frames are made for its start; a span of months or years needs
  // them at each instant, or a place referred to J2000 drifts by the precession since the start
  // (50" a year) against the fixed places it is compared with. Frames kept for a while would
  // make the metric jump where they are renewed, and the refinement would find those steps.
  if (k->toDate.toT != k->time.centuriesUT) {
    InitPrecessionFrame(&k->toDate, 0.0, k->time.centuriesUT, kFrameFK5, kFrameFK5);
    InitPrecessionFrame(&k->toJ2000, k->time.centuriesUT, 0.0, kFrameFK5, kFrameFK5);
    k->meanOfDateFrom[0] = std::nan("");
  }
  BodyEphemeris body;
  TrackedBodyValues v;
  double ra, dec, apparentRa, apparentDec;
  ComputeTrackerPosition(k, &body, &v, &ra, &dec, &apparentRa, &apparentDec);
  out->size[0] = out->size[1] = 0.0;
  out->magnitude = v.magnitude;
  if (k->source == kSourceSolarSystem) {
    const bool near = k->index == kBodyMoon || IsShadow(k);  // distances in km
    out->distance = near ? v.earthDistance / kKmPerAU : v.earthDistance;
    if (eclipticOfDate && k->frame == kTrackMeanJ2000) {
      ra = body.longitude;
      dec = body.latitude;
    }
    if (wantSizes) {
      if (IsShadow(k)) {
        // Its umbra and penumbra at the instant's Sun distance.
        out->size[0] = body.equatorialDiameter;
        out->size[1] = body.polarDiameter;
      } else {
        // A geocentric place goes with the geocentric size.
        if (!k->topocentric) body.topocentricDistance = body.distance;
        ComputeApparentDiameters(&k->time, &body);
        out->size[0] = body.equatorialDiameter;
        out->size[1] = body.polarDiameter;
      }
    }
  } else if (k->source == kSourceComet || k->source == kSourceMinorPlanet || k->source == kSourceUserComet ||
             k->source == kSourceUserMinorPlanet) {
    out->distance = v.earthDistance;
    if (eclipticOfDate && k->frame == kTrackMeanJ2000) {
      // The Sun and the shadow give ecliptic longitudes of date here: a J2000 right ascension
      // compared with them is off by up to 2.5 degrees, days at an opposition.
      PrecessPosition(&k->toDate, &ra, &dec, 0.0, 0.0, 0);
      double longitude, latitude;
      EquatorialToEcliptic(&k->time, ra, dec, &longitude, &latitude, 0);
      ra = longitude;
      dec = latitude;
    }
  } else {
    out->distance = kFarAway;
  }
  out->ra = ra;
  out->dec = dec;
}

int InitTwoBodyTracker(TwoBodyTracker* tracker, const ObserverSite* site, const AstroTime* start, double spanDays,
                       double tolerance, double floor, int32_t source1, int32_t id1, int32_t source2, int32_t id2,
                       int32_t frame, int32_t mode, double fixedRa, double fixedDec, const int32_t* abort) {
  std::memset(tracker, 0, sizeof *tracker);
  TwoBodyTracker* k = tracker;
  k->source[0] = source1;
  k->id[0] = id1;
  k->source[1] = source2;
  k->id[1] = id2;
  k->site = site;
  k->time = *start;
  ComputeDynamicalTime(&k->time, 0.0);
  ComputeSiderealTime(site, &k->time);
  k->end = k->time.centuriesTT + spanDays / 36525.0;
  k->step = CoarseApproachStep(spanDays);
  k->tickInterval = spanDays * 0.05 / 36525.0;
  k->nextTick = k->time.centuriesTT + k->tickInterval;
  k->tolerance = tolerance;
  k->floor = floor;
  k->frame = frame;
  k->mode = mode;
  k->previousRising = 1;
  k->abort = abort;
  for (int b = 0; b < 2; ++b) {
    if (!InitTrackedBody(&k->body[b], site, &k->time, spanDays, k->source[b], k->id[b], frame, fixedRa, fixedDec))
      return 0;
  }
  return 1;
}

int NextTwoBodyApproach(TwoBodyTracker* k, double* jd, double* metric, double* values) {
  for (;;) {
    if (k->time.centuriesTT > k->end || (k->abort && *k->abort)) return kApproachEnd;
    const double now = k->time.julianDay;
    const double m = EvaluatePair(k, now);
    const int rising = m - k->previousMetric > 0.0;
    const bool minimum = rising && !k->previousRising;
    k->previousRising = rising;
    k->previousMetric = m;
    double bestJd = 0.0, best = 0.0;
    if (minimum) bestJd = RefineApproachMinimum(now - k->step, k->step, k->tolerance, k->floor, PairMetric, k, &best);
    // One coarse step on.
    SetApproachTime(k->site, &k->time, now + k->step);
    if (minimum) {
      // The magnitudes and the discs at the refined instant.
      EvaluatePair(k, bestJd);
      *jd = bestJd;
      *metric = best;
      values[0] = k->magnitude[0];
      values[1] = k->magnitude[1];
      const bool body2Front = k->distance[1] <= k->distance[0];
      if (WantsSizes(k->mode)) {
        double s[2];
        for (int b = 0; b < 2; ++b) {
          s[b] = std::fmax(k->size[b][0], k->size[b][1]) * (IsShadow(&k->body[b]) ? kShadowVisible : 1.0);
        }
        if ((s[0] + s[1]) * 0.5 > best) {
          const int front = body2Front ? 1 : 0;
          const int code = s[front] > s[1 - front] ? kApproachOccultation : kApproachTransit;
          return code + (body2Front ? kApproachBody2Offset : 0);
        }
      }
      if (k->mode == kMetricInverse) {
        return AngleDifference(k->ra[0], k->ra[1]) > 0.0 ? kApproachBody2Front : kApproachMinimum;
      }
      return body2Front ? kApproachBody2Front : kApproachMinimum;
    }
    if (k->time.centuriesTT > k->nextTick) {
      k->nextTick += k->tickInterval;
      return kApproachProgress;
    }
  }
}

void CloseTwoBodyTracker(TwoBodyTracker* tracker) {
  for (ObjectTracker& b : tracker->body) CloseObjectTracker(&b);
}
