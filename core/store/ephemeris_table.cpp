// ephemeris_table.cpp: ephem.bin, its three kinds of table and the span and step arithmetic.
#include "store/ephemeris_table.h"

#include <cmath>
#include <cstring>

#include "catalog/double_stars.h"
#include "catalog/object_place.h"
#include "catalog/star_catalog.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"
#include "platform/platform.h"
#include "platform/file_helpers.h"

namespace {

// Rows begin right after the header, which is one whole EphemerisRequest.
const long kRowsOffset = (long)sizeof(EphemerisRequest);

// Row 3, for example, starts at the header size plus three row sizes.
long RowOffset(int32_t index) { return kRowsOffset + (long)index * (long)sizeof(EphemerisRow); }

// The ephemeris folder is made only once "user" exists, because && stops at the first failure.
int EnsureFolders() { return EnsureFolder("user") && EnsureFolder(kEphemerisFolder); }

// The header always sits at byte 0.
int WriteRequest(FILE* file, const EphemerisRequest* request) {
  return fseek(file, 0, SEEK_SET) == 0 && PlatformFileWrite(request, sizeof *request, 1, file) == 1;
}

// Builds the full time at jd: local calendar time, then dynamical time, then sidereal time, whose
// `last` field is used for hour angles later.
AstroTime TimeAt(const ObserverSite* site, double jd) {
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(site, &t);
  return t;
}

// Calls the progress callback about twenty times over n expected rows; one call per row.
struct Progress {
  EphemerisProgress callback;
  void* user;
  // When n is 20 or more, one call fires each time `done` reaches `next`, and `next` then moves on
  // by `every`.
  double every;  // rows per call when n >= 20
  int perRow;    // calls per row otherwise
  double done = 0;
  double next;
  // With n at 100, every is 5, giving 20 calls in all. With n at 8, perRow is lround(2.5), which
  // is 3, so 24 calls. With n at 0 or less, n counts as 1, so 20 calls per row.
  Progress(EphemerisProgress cb, void* u, double n) : callback(cb), user(u) {
    every = n >= 20 ? n / 20 : 0;
    perRow = n >= 20 ? 0 : (int)std::lround(20.0 / (n > 0 ? n : 1));
    next = every;
  }
  void Row() {
    if (!callback) return;
    done += 1;
    if (every > 0) {
      while (done >= next) {
        callback(user, 0);
        next += every;
      }
    } else {
      for (int i = 0; i < perRow; ++i) callback(user, 0);
    }
  }
};

// Months count as a step only, at 28 days each. As a span they give 0, because EphemerisSpanDays
// works months out on the calendar. An unknown unit gives 0, and a step of 0 produces no rows.
double UnitDays(double value, uint8_t unit, bool step) {
  switch (unit) {
    case kUnitYears: return value * 365.25;
    case kUnitMonths: return step ? value * 28 : 0;
    case kUnitWeeks: return value * 7;
    case kUnitDays: return value;
    case kUnitHours: return value / 24;
    case kUnitMinutes: return value / 1440;
    default: return 0;
  }
}

// The profile is marked empty first. Only horizon-profile mode reads the site's horizon, and a
// failed read leaves the profile marked empty.
const HorizonProfile* LoadProfile(const EphemerisRequest* r, HorizonProfile* profile) {
  profile->points[0].azimuth = kNoHorizonProfile;
  if (r->criteria.horizonMode == kHorizonProfile && !ReadSiteHorizon(&r->site, profile))
    profile->points[0].azimuth = kNoHorizonProfile;
  return profile;
}

// Rows are written at slot *rows, so the kept rows stay contiguous with no gaps.
int WriteRow(FILE* file, int32_t index, const EphemerisRow* row) {
  return fseek(file, RowOffset(index), SEEK_SET) == 0 && PlatformFileWrite(row, sizeof *row, 1, file) == 1;
}

// One tracker step gives one candidate row. When visibility is evaluated, a step that fails the
// horizon, darkness or time-window test uses no slot but still advances progress. The result is 0
// when the tracker fails to start or a write fails.
int GeneratePositions(FILE* file, const EphemerisRequest* r, const AstroTime* start, double stepDays, double spanDays,
                      Progress* progress, const HorizonProfile* profile, int32_t* rows) {
  ObjectTracker tracker;
  if (!InitObjectTracker(&r->site, &tracker, start, stepDays, spanDays, r->source, r->id, 0, 0, r->frameKind, 1,
                         nullptr)) {
    CloseObjectTracker(&tracker);
    return 0;
  }
  BodyEphemeris body;
  TrackedBodyValues values;
  AstroTime at;
  double ra, dec, ara, adec;
  int ok = 1;
  while (StepObjectTracker(&tracker, &body, &values, &at, &ra, &dec, &ara, &adec)) {
    EphemerisRow row = {};
    if (r->evaluateVisibility) {
      double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt = 0, culmination = 0, darkness, fraction;
      ComputeSunMoonGeometry(&r->site, at.julianDay, ara, adec, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep,
                             &objectAlt, &culmination);
      // The darkness result is cut to 16 bits; FormatEphemerisRow reads its high byte as darkness
      // and its low byte as altitude.
      row.packed = (uint16_t)ComputeSkyDarkness(&r->site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt,
                                                &darkness, &fraction);
      // Hour angle is at.last minus the apparent ra, the same pairing GenerateNightly uses.
      const double hourAngle = at.last - ara;
      if (!PassesHorizonAndDarkness(&r->site, &r->criteria, profile, adec, hourAngle, culmination, darkness,
                                    fraction) ||
          !PassesTimeWindow(&r->site, at.julianDay, &r->criteria)) {
        progress->Row();
        continue;
      }
    }
    row.instant = at.julianDay;
    row.ra = ra;
    row.dec = dec;
    row.magnitude = values.magnitude;
    row.earthDistance = values.earthDistance;
    row.sunDistance = values.sunDistance;
    row.elongation = values.elongation;
    // *rows grows only after a successful write, so it always equals the number of rows in the
    // file.
    if (!WriteRow(file, *rows, &row)) {
      ok = 0;
      break;
    }
    ++*rows;
    progress->Row();
  }
  CloseObjectTracker(&tracker);
  return ok;
}

// Makes one row per night: each day is tracked from its local noon over 1 day in 0.020833333-day
// (30-minute) steps, the best observing time is found, and the row is kept only when it passes the
// criteria.
int GenerateNightly(FILE* file, const EphemerisRequest* r, const AstroTime* start, double spanDays,
                    const volatile int32_t* abort, Progress* progress, EphemerisProgress callback, void* user,
                    const HorizonProfile* profile, int32_t* rows) {
  AstroTime day = {};
  // A 09:00 start gives -1, so the local hour becomes -12, the noon before; a 15:00 start keeps
  // the same day's noon, so the night the start falls in is covered.
  const double noonDate = start->localHours < 12.0 ? -1.0 : 0.0;
  SetTimeFromDate(&day, &r->site, start->month, start->day, start->year, 12.0 + 24.0 * noonDate, kHoursAreLocal);
  ComputeDynamicalTime(&day, 0);
  ComputeSiderealTime(&r->site, &day);
  // The end point is in Julian centuries TT, so the span is divided by 36525.
  const double endT = start->centuriesTT + spanDays / 36525.0;
  // The advance is r->step taken in days whatever stepUnit says. The !(advance > 0) test also
  // rejects NaN.
  const double advance = r->step;
  if (!(advance > 0)) return 0;
  while (day.centuriesTT <= endT) {
    ObjectTracker tracker;
    if (!InitObjectTracker(&r->site, &tracker, &day, 0.020833333, 1.0, r->source, r->id, 0, 0, r->frameKind, 1,
                           nullptr)) {
      CloseObjectTracker(&tracker);
      return 0;
    }
    BodyEphemeris body;
    TrackedBodyValues values;
    double bestJd, ra, dec, darkness, fraction, culmination;
    uint16_t packed;
    if (FindBestObservingTime(&tracker, &body, &values, &bestJd, &ra, &dec, nullptr, 0, &darkness, &fraction,
                              &culmination, &packed)) {
      // Abort is checked only on nights where a best time was found.
      if (abort && *abort) {
        CloseObjectTracker(&tracker);
        return 0;
      }
      double fra, fdec, ara, adec;
      ComputeTrackerPosition(&tracker, &body, &values, &fra, &fdec, &ara, &adec);
      const AstroTime at = TimeAt(&r->site, bestJd);
      if (PassesHorizonAndDarkness(&r->site, &r->criteria, profile, adec, at.last - ara, culmination, darkness,
                                   fraction) &&
          PassesTimeWindow(&r->site, bestJd, &r->criteria)) {
        EphemerisRow row = {};
        row.instant = bestJd;
        row.ra = ra;
        row.dec = dec;
        row.magnitude = values.magnitude;
        row.darkness = darkness;
        row.altitudeFraction = fraction;
        row.packed = packed;
        if (!WriteRow(file, *rows, &row)) {
          CloseObjectTracker(&tracker);
          return 0;
        }
        // This callback receives the new row's index, while the Progress calls always pass 0.
        if (callback) callback(user, *rows);
        ++*rows;
      }
    }
    CloseObjectTracker(&tracker);
    // After moving the Julian day, the derived times are recomputed so that the loop test sees the
    // new centuriesTT.
    day.julianDay += advance;
    JulianDayToTime(&r->site, &day);
    ComputeDynamicalTime(&day, 0);
    ComputeSiderealTime(&r->site, &day);
    progress->Row();
  }
  return 1;
}

// The orbit index of the request's component of the star's double-star system; 0 for none.
int32_t CompanionOrbit(const EphemerisRequest* r) {
  // Component 255 means no component.
  if (r->component == 255) return 0;
  FILE* stars = OpenStarCatalog();
  if (!stars) return 0;
  StarCatalogRecord star;
  const int read = ReadStarRecord(stars, r->id, &star, kStarIdentifiers);
  fclose(stars);
  // A doubleStar of 0 means the star has no double-star system.
  if (!read || star.doubleStar == 0) return 0;
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return 0;
  DoubleStarComponent components[kMaxDoubleStarComponents];
  const int32_t count =
      ReadDoubleStar(pair, (int32_t)star.doubleStar, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, components, kDoubleStarComponents | kDoubleStarMeasure);
  CloseDoubleStarCatalog(pair);
  // The component must be below the number of components read.
  if (count <= 0 || r->component >= count) return 0;
  return components[r->component].orbitIndex;
}

// Step and span are turned into years, so a 30-day step becomes about 0.0821 year. A final step
// that returns no more rows but a nonzero year is still written before the loop stops.
int GenerateOrbit(FILE* file, const EphemerisRequest* r, const AstroTime* start, double stepDays, double spanDays,
                  Progress* progress, int32_t* rows) {
  const int32_t orbit = CompanionOrbit(r);
  if (orbit <= 0) return 0;
  ObjectTracker tracker;
  if (!InitBinaryCompanionTracker(&r->site, &tracker, start, stepDays / 365.25, spanDays / 365.25, orbit)) return 0;
  for (;;) {
    EphemerisRow row = {};
    const int more = StepBinaryCompanionTracker(&tracker, &row.year, &row.positionAngle, &row.separation);
    if (!more && row.year == 0) break;
    if (!WriteRow(file, *rows, &row)) return 0;
    ++*rows;
    progress->Row();
    if (!more) break;
  }
  return 1;
}

}  // namespace

// Zeroing leaves step and span at 0, so a request with only these defaults produces no rows until
// they are set.
void InitEphemerisRequest(EphemerisRequest* r) {
  std::memset(r, 0, sizeof *r);
  r->kind = kEphemerisPosition;
  r->id = 10;
  r->source = kSourceSolarSystem;
  r->frameKind = 2;
  r->evaluateVisibility = 1;
}

// "wb" truncates any earlier table. The header is written with rowCount 0 and flushed, and the
// stream is left open for the rows; the caller closes it.
FILE* CreateEphemerisStore(const EphemerisRequest* request) {
  if (!request || !EnsureFolders()) return nullptr;
  FILE* file = PlatformFileOpen(kEphemerisPath, "wb");
  if (!file) return nullptr;
  EphemerisRequest head = *request;
  head.rowCount = 0;
  if (!WriteRequest(file, &head) || fflush(file) != 0) {
    fclose(file);
    return nullptr;
  }
  return file;
}

// A missing file is first created with default settings, then reopened "r+b" so the header can be
// read and rewritten.
FILE* OpenEphemerisFile() {
  if (!EnsureFolders()) return nullptr;
  if (!PathExists(kEphemerisPath)) {
    EphemerisRequest request;
    InitEphemerisRequest(&request);
    FILE* made = CreateEphemerisStore(&request);
    if (!made) return nullptr;
    fclose(made);
  }
  return PlatformFileOpen(kEphemerisPath, "r+b");
}

// Reading the header leaves the stream at row 0, ready for ReadNextEphemerisRow.
FILE* OpenEphemerisStore(EphemerisRequest* request) {
  FILE* file = OpenEphemerisFile();
  if (!file) return nullptr;
  if (fread(request, sizeof *request, 1, file) != 1) {
    fclose(file);
    return nullptr;
  }
  return file;
}

int ReadNextEphemerisRow(FILE* file, EphemerisRow* row) {
  return file && row && fread(row, sizeof *row, 1, file) == 1 ? 1 : 0;
}

// Negative indexes are rejected here, but the index is not checked against rowCount.
int ReadEphemerisRow(FILE* file, int32_t index, EphemerisRow* row) {
  return file && row && index >= 0 && fseek(file, RowOffset(index), SEEK_SET) == 0 &&
                 fread(row, sizeof *row, 1, file) == 1
             ? 1
             : 0;
}

// Months follow the calendar: the start's month plus the span, carried into years, on the same day
// and local hour. A Nov 15 start with a span of 3 reaches month 14, which becomes Feb 15 of the
// next year. One day is added so the end day is included, and a fractional month span is
// truncated.
double EphemerisSpanDays(const EphemerisRequest* r) {
  if (r->spanUnit != kUnitMonths) return UnitDays(r->span, r->spanUnit, false);
  AstroTime from = {};
  from.julianDay = r->start;
  JulianDayToTime(&r->site, &from);
  int32_t month = from.month + (int32_t)r->span, year = from.year;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  AstroTime to = {};
  SetTimeFromDate(&to, &r->site, month, from.day, year, from.localHours, kHoursAreLocal);
  return to.julianDay - r->start + 1.0;
}

// Nightly tables count one step per day for progress; GenerateNightly itself advances by r->step.
double EphemerisStepDays(const EphemerisRequest* r) {
  if (r->kind == kEphemerisNightly) return 1.0;
  return UnitDays(r->step, r->stepUnit, true);
}

// Recreates the store, dispatches on kind, and rewrites the header with the final row count only
// on success. On failure the header keeps rowCount 0, so any rows already written are not counted.
// Returns 1 or 0.
int GenerateEphemeris(const EphemerisRequest* request, const volatile int32_t* abort, EphemerisProgress callback,
                      void* user) {
  if (!request) return 0;
  const AstroTime start = TimeAt(&request->site, request->start);
  FILE* file = CreateEphemerisStore(request);
  if (!file) return 0;
  const double spanDays = EphemerisSpanDays(request);
  const double stepDays = EphemerisStepDays(request);
  HorizonProfile profile;
  LoadProfile(request, &profile);
  // The expected row count is span over step: 30 days at 0.25 days gives 120 rows, so progress
  // fires every 6 rows.
  Progress progress(callback, user, stepDays > 0 ? spanDays / stepDays : 0);
  int32_t rows = 0;
  int ok = 0;
  // A step of 0 days writes no rows and leaves ok at 0.
  if (stepDays > 0) {
    switch (request->kind) {
      case kEphemerisPosition:
        ok = GeneratePositions(file, request, &start, stepDays, spanDays, &progress, &profile, &rows);
        break;
      case kEphemerisNightly:
        ok = GenerateNightly(file, request, &start, spanDays, abort, &progress, callback, user, &profile, &rows);
        break;
      case kEphemerisBinaryOrbit:
        ok = GenerateOrbit(file, request, &start, stepDays, spanDays, &progress, &rows);
        break;
      default: break;
    }
  }
  if (ok) {
    EphemerisRequest head = *request;
    head.rowCount = rows;
    ok = WriteRequest(file, &head) && fflush(file) == 0;
  }
  fclose(file);
  return ok;
}
