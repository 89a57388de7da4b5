// satellite_passes.h: searches of a satellite list for visible passes over a span of time,
// for passes across a target disc (the Sun, the Moon), and for the satellites visible at one
// instant; the pass list kept in user/esat/pass_list.bin. A pass is three points: start,
// middle (closest approach) and end. Radians, km, Julian days on UT.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/satellite_files.h"
#include "astro/sgp4.h"
#include "astro/time_scales.h"

#pragma pack(push, 1)
// One pass; the record of pass_list.bin and of the pass lists handed out. Index 0 start,
// 1 middle, 2 end.
struct SatellitePass {
  SatelliteRecord satellite;
  double time[3];  // Julian day (UT)
  double ra[3];    // topocentric right ascension
  double dec[3];
  double altitude[3];
  double azimuth[3];        // from the south towards the west
  double magnitude[3];      // 99.9: unknown
  double range[3];          // km
  double separation[3];     // from the target (target searches only)
  double positionAngle[3];  // of the satellite seen from the target (target searches only)
  uint8_t illumination[3];  // 1 in the Earth's shadow, 0 sunlit
  uint8_t eventKind[3];     // kPassEvent*
  int16_t darknessCode[3];  // ComputeSkyDarkness packed value
};
// One satellite visible at an instant (in memory only).
struct VisibleSatelliteEntry {
  SatelliteRecord satellite;
  double ra, dec, altitude, azimuth, magnitude, range;
  uint8_t illumination;
  double shadowEdge;  // km from the shadow edge (TestEarthShadow)
  int16_t darknessCode;
};
#pragma pack(pop)
static_assert(sizeof(SatellitePass) == 343, "pass_list.bin record");
static_assert(offsetof(SatellitePass, time) == 115 && offsetof(SatellitePass, range) == 259 &&
                  offsetof(SatellitePass, illumination) == 331 && offsetof(SatellitePass, eventKind) == 334 &&
                  offsetof(SatellitePass, darknessCode) == 337,
              "pass_list.bin record offsets");
static_assert(sizeof(VisibleSatelliteEntry) == 174, "visible satellite entry");

// Event kinds of the pass points.
enum : uint8_t {
  kPassEventCoarse = 0,        // boundary of FindPassBoundaryCoarse; also the middle point
  kPassEventAppears = 1,       // start: rises into view
  kPassEventEntersShadow = 2,  // end: enters the Earth's shadow
  kPassEventLeavesShadow = 3,  // start: leaves the Earth's shadow
  kPassEventDisappears = 4,    // end: drops out of view
  kPassEventClosestToTarget = 5,
  kPassEventEntersTarget = 6,
  kPassEventLeavesTarget = 7,
  kPassEventSpanStart = 8,  // start: already in view when the searched span begins (cut there)
  kPassEventSpanEnd = 9,    // end: still in view when the searched span ends (cut there)
};

// Progress callback: called with 0 each time another 5 % of the satellites were taken up.
typedef void (*PassProgressFunction)(int);

// All visible passes of the satellites that overlap [start, start + spanMinutes], sorted by
// start time. A pass is a stretch in which the satellite stands high enough for the visibility
// verdict, sunlit and bright enough: magnitudeLimit 90 or more: no limit, and a pass needs only
// 10 deg of altitude in sunlight; below 90 the satellite must also be bright enough for the sky
// darkness. Its middle is the closest approach inside the stretch, or the highest point where
// the closest approach lies outside it. A pass in progress at an edge of the span is followed
// past it for up to 30 minutes; one lasting longer is cut at the edge (kPassEventSpanStart,
// kPassEventSpanEnd). A
// non-zero *abort (may be null) stops the search: 0 and *passes null. Returns the count
// (*passes null for 0; the caller frees the array).
int32_t FindSatellitePasses(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                            const SatelliteRecord* sats, int32_t count, double magnitudeLimit, SatellitePass** passes,
                            const int32_t* abort, PassProgressFunction progress);
// As FindSatellitePasses for the passes that also end no earlier than the start, split into
// those visible and sunlit at the start instant (*nowPasses) and the others. Returns 1 when
// either list is non-empty.
int32_t FindSatellitePassesSplit(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                                 const SatelliteRecord* sats, int32_t count, double magnitudeLimit,
                                 SatellitePass** nowPasses, int32_t* nowCount, SatellitePass** laterPasses,
                                 int32_t* laterCount, const int32_t* abort, PassProgressFunction progress);
// The first pass of each satellite in the span: the first visible part of the first stretch in
// which it stands above -5 deg, split as FindSatellitePassesSplit.
int32_t FindNextSatellitePasses(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                                const SatelliteRecord* sats, int32_t count, double magnitudeLimit,
                                SatellitePass** nowPasses, int32_t* nowCount, SatellitePass** laterPasses,
                                int32_t* laterCount, const int32_t* abort, PassProgressFunction progress);
// Passes across the disc of radius targetRadius around (targetRa, targetDec) of date whose
// crossing overlaps the span; points 0 and 2 are the entry and exit, point 1 the closest
// approach. Unsorted. Returns the count.
int32_t FindSatelliteTransits(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                              const SatelliteRecord* sats, int32_t count, double magnitudeLimit, double targetRa,
                              double targetDec, double targetRadius, SatellitePass** passes);
// The satellites visible at one instant. Returns the count (*entries null for 0).
int32_t FindVisibleSatellites(const ObserverSite* site, const AstroTime* t, const SatelliteRecord* sats, int32_t count,
                              double magnitudeLimit, VisibleSatelliteEntry** entries);

// ---- Pass list file -------------------------------------------------------------------------
extern const char kPassListPath[];  // "user/esat/pass_list.bin"
// Writes the count and the passes in place of the old list. 1/0.
int32_t SavePassList(const SatellitePass* passes, int32_t count);
// Frees *passes, then reads the list; a stored count that the file's size does not hold is
// refused. 1 when read; 0 with *passes null and *count 0 on any failure.
int32_t LoadPassList(SatellitePass** passes, int32_t* count);
// Frees *passes, zeroes *count and deletes the file. 1 when the file was deleted.
int32_t DeletePassList(SatellitePass** passes, int32_t* count);
// Sorts by start time, ascending.
void SortPassList(SatellitePass* passes, int32_t count);

// ---- Search steps ---------------------------------------------------------------------------
// State of a search for one satellite at a time: the element set's propagator state is made once
// per satellite and used for every instant.
struct PassSearchContext {
  double step;     // scan step, days
  AstroTime time;  // the current instant, completed for the site
  ObserverSite site;
  SatelliteRecord satellite;
  TleElements elements;  // aligned copy of satellite.elements
  int32_t deepSpace;
  Sgp4State state;
  double magnitudeLimit;      // 90 or more: none
  double satelliteVector[3];  // latest geocentric satellite position (km)
  double observerVector[3];   // latest geocentric observer position (km)
  double targetRa, targetDec, targetRadius;
};

// Everything known of the satellite at one instant.
struct PassInstant {
  double jd, ra, dec, altitude, azimuth, magnitude, range, shadowEdge;
  int32_t illumination, verdict;
  int16_t darknessCode;
};

// Sets up the context for a site and magnitude limit (no satellite yet).
void InitPassSearch(PassSearchContext* ctx, const ObserverSite* site, double magnitudeLimit);
// Takes up a satellite: its elements, deep-space flag and propagator state.
void SetPassSatellite(PassSearchContext* ctx, const SatelliteRecord* sat);
// Moves the context's instant to jd and completes it (dynamical and sidereal time).
void SetPassTime(PassSearchContext* ctx, double jd);
// Topocentric RA, Dec and range at jd (the context's vectors are updated, its time is not).
// Returns 1, or 0 when the element set gives no position at jd (the satellite vector is then
// the Earth's centre, below the horizon).
int32_t ComputePassDirection(PassSearchContext* ctx, double jd, double* ra, double* dec, double* range);
// The full state at jd: direction, altitude and azimuth, illumination, magnitude with
// extinction, and the verdict (judging the darkness when the limit is below 90). Moves the
// context's time to jd.
void EvaluatePassInstant(PassSearchContext* ctx, double jd, PassInstant* out);
// Azimuth and altitude of a direction at jd (moves the context's time to jd).
void ComputePassAltAz(PassSearchContext* ctx, double jd, double ra, double dec, double* azimuth, double* altitude);
// Stores the instant as point `i` of the pass (without the event kind).
void StorePassPoint(SatellitePass* pass, int i, const PassInstant* at);

// Minimum of the range within 1.6 steps of the context's time (Brent). Fills the middle point's
// time, direction, range, illumination and magnitude (without extinction). 1, or 0 when it did
// not converge in 100 iterations. The context's step and time are left as they were.
int32_t FindClosestApproach(PassSearchContext* ctx, SatellitePass* pass);
// Minimum of the separation from the target likewise; the middle point gets the full state,
// separation, position angle and kind 5, and the pass the satellite.
int32_t FindClosestToTarget(PassSearchContext* ctx, SatellitePass* pass);
// Searches from jd (verdict and illumination there given) forward (direction > 0) or backward
// for the last instant at which the satellite is still visible and sunlit; fills point `index`
// (and its event kind unless it is the middle). 1 with *verdictOut the verdict there; 0 when
// no such instant was found.
int32_t FindPassBoundary(PassSearchContext* ctx, double jd, int32_t direction, int32_t verdict, int32_t illumination,
                         SatellitePass* pass, int index, int32_t* verdictOut);
// Altitude at jd (-90 deg when the element set gives no position there).
double ComputePassAltitude(PassSearchContext* ctx, double jd);
// The stretch around `from` (an instant at which the altitude is at least `threshold`) in which
// the altitude stays at least `threshold`, its ends found by steps of `step` and bisection to
// 0.2 s. An end beyond the span [spanStart, spanEnd] is followed `reach` days past the span's
// edge; a satellite still up there has its stretch cut at the span's edge (*cutBegin, *cutEnd).
// 1, or 0 when a loop reached its cap.
int32_t FindPassStretch(PassSearchContext* ctx, double from, double threshold, double step, double spanStart,
                        double spanEnd, double reach, double* begin, double* end, int32_t* cutBegin, int32_t* cutEnd);
// Highest point in [a, b] from x (Brent). 1 with *jd and *altitude, 0 when it did not converge.
int32_t FindHighestPoint(PassSearchContext* ctx, double a, double b, double x, double* jd, double* altitude);
// Called with each pass FindVisibleRuns makes; false stops the search.
typedef bool (*PassSink)(void* user, const SatellitePass* pass);
// The passes inside a stretch [begin, end] from FindPassStretch: every run of instants at which
// the verdict is 1, the satellite sunlit and, with a magnitude limit, bright enough. Its ends
// are found to 0.2 s and marked by what changes there; the middle point is the closest approach
// inside the run, or its highest point where the closest approach lies outside. 1, or 0 when
// the sink refused a pass.
int32_t FindVisibleRuns(PassSearchContext* ctx, double begin, double end, int32_t cutBegin, int32_t cutEnd,
                        PassSink sink, void* user);
// Entry and exit of the target disc around the closest approach in point 1.
void ComputeTargetCrossing(PassSearchContext* ctx, SatellitePass* pass);
// Alternatives to FindClosestApproach and FindPassBoundary.
int32_t FindClosestApproachStepped(PassSearchContext* ctx, SatellitePass* pass);
int32_t FindRangeRoot(PassSearchContext* ctx, SatellitePass* pass);
int32_t FindPassBoundaryCoarse(PassSearchContext* ctx, double jd, int32_t direction, int32_t verdict,
                               int32_t illumination, SatellitePass* pass, int index);
