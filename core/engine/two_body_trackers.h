// two_body_trackers.h: when two objects come closest, or reach a chosen geometric condition
// (contact of their discs, equal right ascension, greatest separation), within a span: the
// two-body tracker for one pair and the pair scan for every pair of a list. Both step through
// the span on the caller's thread in coarse steps, refine each minimum to a time tolerance
// and poll the caller's abort flag. Radians; Julian days on UT.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/object_tracker.h"

// Metrics the two-body tracker minimises (any other value: the plain separation s).
constexpr int32_t kMetricSeparation = 0;
constexpr int32_t kMetricExternalContact = 2;   // |s - (a0 + a1)/2|, a: equatorial diameters
constexpr int32_t kMetricInternalContact = 3;   // |s - |a0 - a1|/2|
constexpr int32_t kMetricPenumbralContact = 4;  // |s - (b0 + b1)/2|, b: polar (shadow: penumbra) diameters
constexpr int32_t kMetricPenumbraVisible = 5;   // |s - (b0 + b1) x 0.825/2|
constexpr int32_t kMetricRaDifference = 6;      // |RA0 - RA1| the short way round
constexpr int32_t kMetricInverse = 7;           // 1/s: the greatest separation
// The plain separation with the discs measured, so that a minimum where they overlap is classed
// as an occultation or a transit.
constexpr int32_t kMetricSeparationWithDiscs = 255;

// Result codes of NextTwoBodyApproach and NextPairApproach.
constexpr int kApproachEnd = 0;
constexpr int kApproachProgress = -10;
constexpr int kApproachMinimum = 1;
constexpr int kApproachBody2Front = 2;   // mode 7: body 1 west of body 2
constexpr int kApproachOccultation = 3;  // the discs overlap and the front body is the larger
constexpr int kApproachTransit = 4;      // ... the smaller; +10 when body 2 is in front
constexpr int kApproachBody2Offset = 10;
constexpr int kPairOverlap = 2;  // NextPairApproach: the discs may overlap

struct TwoBodyTracker {
  int32_t source[2], id[2];
  ObjectTracker body[2];     // each body's place, refreshed at every evaluation
  const ObserverSite* site;  // not owned
  AstroTime time;            // the current instant
  double end;                // T(TT) of the span's end
  double step;               // coarse step, days
  double tickInterval;       // centuries between progress steps
  double nextTick;           // T(TT)
  double tolerance;          // days
  double floor;              // refinement also stops at or below this metric value
  int32_t frame;             // kTrackMeanJ2000 .. kTrackTopocentricJ2000
  int32_t mode;              // metric
  double previousMetric;
  int32_t previousRising;  // 1 at the start, so a minimum in the first step is not reported
  const int32_t* abort;    // may be null
  // The last evaluation.
  double ra[2], dec[2];
  double distance[2];  // AU; fixed objects 1e100
  double size[2][2];   // radians: (equatorial or umbra, polar or penumbra) diameters
  double magnitude[2];
};

// Prepares the tracker from the start over spanDays. fixedRa/fixedDec (J2000) give the place of
// a body of source 0 or 15. 1, or 0 when a body cannot be loaded (CloseTwoBodyTracker then
// releases what was opened).
int InitTwoBodyTracker(TwoBodyTracker* tracker, const ObserverSite* site, const AstroTime* start, double spanDays,
                       double tolerance, double floor, int32_t source1, int32_t id1, int32_t source2, int32_t id2,
                       int32_t frame, int32_t mode, double fixedRa, double fixedDec, const int32_t* abort);
// The next minimum of the metric: its Julian day, metric value and both magnitudes (values[2]),
// with a result code above; kApproachProgress every 5 % of the span; kApproachEnd at the end
// or on abort.
int NextTwoBodyApproach(TwoBodyTracker* tracker, double* jd, double* metric, double* values);
void CloseTwoBodyTracker(TwoBodyTracker* tracker);

struct PairScanObject {
  int32_t source, id;
  ObjectTracker tracker;
  double ra, dec;   // apparent topocentric place at the current instant
  double size;      // apparent diameter, radians (0 for points)
  double distance;  // AU; fixed objects 1e100
  double magnitude;
  double move;  // angle moved over the last coarse step
};

struct PairScan {
  const ObserverSite* site;
  AstroTime time;
  double start;  // Julian day
  double span;   // days
  double end;    // T(TT)
  double step;
  double tickInterval, nextTick;
  double tolerance;
  double limit;  // radians
  const int32_t* abort;
  std::vector<PairScanObject> objects;
  std::vector<double> previous;  // per pair (i < j, row by row)
  std::vector<uint8_t> rising;
  int32_t cursorI, cursorJ, pair;
  int32_t first;  // 1 until the first NextPairApproach
};

int InitPairScan(PairScan* scan, const ObserverSite* site, const AstroTime* start, double spanDays, double tolerance,
                 double limit, const int32_t* abort);
// Appends an object of the list. 1, or 0 when it cannot be loaded.
int AddPairScanObject(PairScan* scan, int32_t source, int32_t id);
// The next close approach at or below the limit (or with the discs possibly overlapping): its
// Julian day, separation, the list indices of the nearer and the farther object and their
// magnitudes. 1 approach, kPairOverlap, kApproachProgress every 20 % of the span, 0 at the end
// or on abort. The Sun and the Moon are never paired.
int NextPairApproach(PairScan* scan, double* jd, double* separation, int32_t* nearer, int32_t* farther,
                     double* magnitudes);
void FreePairScan(PairScan* scan);

// ---- Building blocks shared by both engines ----------------------------------------------------
// The place of one tracked body at the Julian day in the tracker's frame (with eclipticOfDate,
// a solar-system body, comet or minor planet in frame 1 gives its ecliptic longitude and
// latitude of date instead),
// its Earth distance in AU (fixed objects 1e100), its two apparent sizes when wantSizes, and
// its magnitude.
struct BodyPlace {
  double ra, dec, distance, size[2], magnitude;
};
void EvaluateTrackedBody(ObjectTracker* tracker, double jd, int eclipticOfDate, int wantSizes, BodyPlace* out);
// Prepares one body for the engines: sources 0 and 15 at (ra, dec) J2000. 1/0.
int InitTrackedBody(ObjectTracker* tracker, const ObserverSite* site, const AstroTime* start, double spanDays,
                    int32_t source, int32_t id, int32_t frame, double ra, double dec);
// Coarse step of a span: 1 day above 10 days, else 2 % of the span.
double CoarseApproachStep(double spanDays);
// Sets *time to the Julian day with its dynamical and sidereal times.
void SetApproachTime(const ObserverSite* site, AstroTime* time, double jd);
// Narrows a minimum near bestJd: 60 sub-steps of a tenth of the step from 3 steps before the
// best, again around each new best, until it moves by no more than the tolerance, 50 rounds
// pass or the metric is at or below the floor. Returns the best Julian day; *best its metric.
double RefineApproachMinimum(double bestJd, double step, double tolerance, double floor,
                             double (*metric)(void* ctx, double jd), void* ctx, double* best);
