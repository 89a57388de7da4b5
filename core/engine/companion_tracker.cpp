// companion_tracker.cpp: the companion of a visual binary followed along its orbit in steps of
// years, for the ephemeris of a double star.
#include <cstring>

#include "catalog/double_stars.h"
#include "catalog/object_record.h"
#include "engine/object_tracker.h"

// Returns 0 when the orbit catalogue cannot be opened or no orbit record is read for the index,
// else 1. The companion's first year is the start's decimal year, and the last year allowed is
// that year plus the span.
int InitBinaryCompanionTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step,
                               double span, int32_t index) {
  std::memset(tracker, 0, sizeof *tracker);
  tracker->site = site;
  tracker->time = *start;
  tracker->step = step;
  tracker->index = index;
  tracker->source = kSourceStar;
  ComputeDynamicalTime(&tracker->time, 0.0);
  tracker->companionYear = tracker->time.decimalYear;
  tracker->end = tracker->companionYear + span;
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  if (!files) return 0;
  BinaryOrbit orbit;
  const int32_t count = ReadBinaryOrbits(files, index, &orbit, 1, nullptr, nullptr, nullptr);
  // The catalogue is closed before the count is checked, so it is closed on the failing path as
  // well.
  CloseBinaryOrbitCatalog(files);
  if (count < 1) return 0;
  tracker->companionOrbit = orbit;
  tracker->positionAngleCorrection = ComputeOrbitEquinoxCorrection(index, &orbit);
  return 1;
}

// Writes the place at the current year, then moves on by one step. Example: start 2000, step 10,
// span 25 gives end 2025. The calls return 2000 and 2010 with 1, then 2020 with 0 because the next
// year, 2030, passes the end. The last place therefore arrives with a 0. A 0 from a failed place
// computation leaves *year unwritten.
int StepBinaryCompanionTracker(ObjectTracker* tracker, double* year, double* positionAngle, double* separation) {
  if (!ComputeBinaryPositionAngle(tracker->index, &tracker->companionOrbit, tracker->companionYear,
                                  tracker->positionAngleCorrection, positionAngle, separation))
    return 0;
  *year = tracker->companionYear;
  tracker->companionYear += tracker->step;
  return tracker->companionYear > tracker->end ? 0 : 1;
}
