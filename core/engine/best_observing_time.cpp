// best_observing_time.cpp: the instant within a tracker's span at which its object is best
// seen: a walk scoring every step with the visibility model, and a refinement of every local
// maximum by ever shorter steps.
#include <cmath>

#include "astro/coordinates.h"
#include "catalog/object_place.h"
#include "catalog/object_record.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"
#include "store/horizons.h"

namespace {

const double kPi = 3.141592653589793;
const double kTenDegrees = 0.17453292519943295;
// Refinement ends when the best time moves by no more than this between rounds (one minute).
const double kRefineTolerance = 0.0006944442;
const int kRefineRounds = 50;

// What the score of one instant needs besides the tracker.
struct ScoreContext {
  BodyEphemeris* body;
  TrackedBodyValues* values;
  const uint8_t* strip;
  int32_t n;
  const HorizonProfile* profile;  // null without a profile
  bool moving;                    // brightness changes along the span: class from each position
  int32_t visibilityClass;
  double minAltitude, minDarkness;
};

// Darkness and altitude fraction of the apparent place at the tracker's instant: from the
// strip when there is one, else from the Sun and Moon.
void DarknessAndAltitude(const ObjectTracker* k, const ScoreContext& c, double apparentRa, double apparentDec,
                         double* darkness, double* altitudeFraction) {
  const ObserverSite* site = k->site;
  if (!c.strip) {
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt;
    ComputeSunMoonGeometry(site, k->time.julianDay, apparentRa, apparentDec, &sunAlt, &sunSep, &moonAlt, &moonFraction,
                           &moonSep, &objectAlt, nullptr);
    ComputeSkyDarkness(site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, darkness, altitudeFraction);
    return;
  }
  double slot = std::round((WrapHoursFrom12(k->time.localHours) - 12.0) / 24.0 * (c.n - 1));
  if (slot < 0.0) slot = 0.0;
  if (slot > c.n - 1) slot = c.n - 1;
  *darkness = c.strip[(int32_t)slot] / 255.0;
  const double hourAngle = HourAngle(&k->time, apparentRa, kLocalApparentSidereal);
  double h = ComputeAltitude(site, hourAngle, apparentDec);
  if (std::fabs(h) < kTenDegrees) h += RefractionFromTrueAltitude(h);
  if (h < 0.0) h = 0.0;
  if (h != 0.0 && c.profile && !IsAboveHorizonProfile(site, hourAngle, apparentDec, h, c.profile)) h = 0.0;
  if (h > kPi / 2) h = kPi - h;
  // Plus the dip, as the strip path has always scaled it.
  *altitudeFraction = h / (kPi / 2 + site->horizonDip);
}

double ScoreNow(ObjectTracker* k, const ScoreContext& c, double* ra, double* dec) {
  double apparentRa, apparentDec, darkness, altitudeFraction;
  ComputeTrackerPosition(k, c.body, c.values, ra, dec, &apparentRa, &apparentDec);
  DarknessAndAltitude(k, c, apparentRa, apparentDec, &darkness, &altitudeFraction);
  int32_t visibilityClass = c.visibilityClass;
  double minAltitude = c.minAltitude, minDarkness = c.minDarkness;
  if (c.moving || visibilityClass < 0) {
    visibilityClass = GetVisibilityClass((uint32_t)k->source, c.values->magnitude);
    GetMagnitudeVisibilityLimits(c.values->magnitude, &minAltitude, &minDarkness);
  }
  return ComputeObservabilityScore(darkness, altitudeFraction, minAltitude, minDarkness, visibilityClass);
}

// Around the tracker's instant (the step after a local maximum): rounds of 11 evaluations over
// 3.33 of the previous step, each round a third of the last one's step, until the best time
// moves by a minute or less. The tracker's step and time are restored.
void RefineBestObservingTime(ObjectTracker* k, const ScoreContext& c, double* bestJd, double* bestScore) {
  const double savedStep = k->step;
  const AstroTime savedTime = k->time;
  double best = k->time.julianDay;
  for (int round = 0; round < kRefineRounds; ++round) {
    const double previous = best;
    SetTrackerJulianDay(k, best - 1.75 * k->step);
    k->step /= 3.0;
    double roundBest = -9999.0;
    for (int i = 0; i < 11; ++i) {
      double ra, dec;
      const double score = ScoreNow(k, c, &ra, &dec);
      if (score > roundBest) {
        roundBest = score;
        *bestScore = score;
        best = k->time.julianDay;
      }
      SetTrackerJulianDay(k, k->time.julianDay + k->step);
    }
    if (std::fabs(best - previous) <= kRefineTolerance) break;
  }
  k->step = savedStep;
  k->time = savedTime;
  *bestJd = best;
}

}  // namespace

int FindBestObservingTime(ObjectTracker* tracker, BodyEphemeris* body, TrackedBodyValues* values, double* bestJd,
                          double* ra, double* dec, const uint8_t* strip, int32_t n, double* darkness,
                          double* altitudeFraction, double* culmination, uint16_t* packed) {
  double bestScore = -1.0, previousScore = 0.0, best = 0.0;
  bool previousRising = false;
  HorizonProfile profile;
  const bool hasProfile = ReadSiteHorizon(tracker->site, &profile) != 0;

  ScoreContext c = {body, values, strip, strip ? n : 0, hasProfile ? &profile : nullptr, false, -1, 0.0, 0.0};
  const int32_t s = tracker->source;
  c.moving = s == kSourceSolarSystem || s == kSourceComet || s == kSourceMinorPlanet || s == kSourceUserComet ||
             s == kSourceUserMinorPlanet;
  if (c.strip && c.n < 1) c.strip = nullptr;
  if (!c.moving) {
    double a, d, apparentRa, apparentDec;
    ComputeTrackerPosition(tracker, body, values, &a, &d, &apparentRa, &apparentDec);
    c.visibilityClass = GetVisibilityClass((uint32_t)s, values->magnitude);
    GetMagnitudeVisibilityLimits(values->magnitude, &c.minAltitude, &c.minDarkness);
  }

  while (tracker->time.centuriesTT <= tracker->end) {
    double a, d;
    const double score = ScoreNow(tracker, c, &a, &d);
    const bool rising = score - previousScore >= 0.0;
    if (previousRising && !rising) {
      double refinedJd, refinedScore = -1.0;
      RefineBestObservingTime(tracker, c, &refinedJd, &refinedScore);
      if (refinedScore > bestScore) {
        bestScore = refinedScore;
        best = refinedJd;
      }
    }
    previousScore = score;
    previousRising = rising;
    SetTrackerJulianDay(tracker, tracker->time.julianDay + tracker->step);
  }
  if (bestScore == -1.0) return 0;

  // The reported darkness and altitude always come from the model, never from the strip.
  SetTrackerJulianDay(tracker, best);
  double apparentRa, apparentDec;
  ComputeTrackerPosition(tracker, body, values, ra, dec, &apparentRa, &apparentDec);
  double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, culminationFraction;
  ComputeSunMoonGeometry(tracker->site, best, apparentRa, apparentDec, &sunAlt, &sunSep, &moonAlt, &moonFraction,
                         &moonSep, &objectAlt, &culminationFraction);
  *packed = (uint16_t)ComputeSkyDarkness(tracker->site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt,
                                         darkness, altitudeFraction);
  if (culmination) *culmination = culminationFraction;
  *bestJd = best;
  return 1;
}
