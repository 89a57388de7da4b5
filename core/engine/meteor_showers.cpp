// meteor_showers.cpp: the peaks of the meteor showers of ref/showers.bin within a span, from
// the instant the Sun's J2000 longitude reaches each shower's peak longitude, and whether a
// shower's radiant can be watched on some night of its activity.
#include <cmath>
#include <cstring>

#include "astro/numeric.h"
#include "astro/series_files.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "engine/object_tracker.h"
#include "engine/two_body_trackers.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSunMeanMotion = 0.017202124302995263;  // radians per day
constexpr double kPeakTolerance = 0.006944444444444444;  // 10 minutes
constexpr double kRadiantStep = 0.020833333;             // 30 minutes

// The open table: its count, checked against the file's length.
struct ShowerTable {
  FILE* file = nullptr;
  int32_t count = 0;
  ~ShowerTable() {
    if (file) std::fclose(file);
  }
};

bool OpenShowerTable(ShowerTable* table) {
  table->file = PlatformFileOpen(kShowerTablePath, "rb");
  if (!table->file) return false;
  int32_t count = 0;
  if (std::fread(&count, 4, 1, table->file) != 1 || std::fseek(table->file, 0, SEEK_END) != 0) return false;
  const long length = std::ftell(table->file);
  if (count < 0 || length < 4 || (long)count > (length - 4) / (long)sizeof(ShowerRecord)) return false;
  table->count = count;
  return true;
}

bool ReadShower(ShowerTable* table, int32_t i, ShowerRecord* shower) {
  if (i < 0 || i >= table->count) return false;
  if (std::fseek(table->file, 4 + (long)sizeof(ShowerRecord) * i, SEEK_SET) != 0) return false;
  if (std::fread(shower, sizeof *shower, 1, table->file) != 1) return false;
  shower->name[kShowerNameSize - 1] = '\0';
  return true;
}

bool WrapsYear(const ShowerRecord* s) { return s->endMonth < s->startMonth; }

// The activity window of the year as Julian days (0 h UT); the end in the next year for a
// shower active over the new year.
void ActivityWindow(const ShowerRecord* s, int32_t year, double* from, double* to) {
  *from = CalendarToJulianDay(s->startMonth, s->startDay, year, 0.0);
  *to = CalendarToJulianDay(s->endMonth, s->endDay, WrapsYear(s) ? year + 1 : year, 0.0);
}

}  // namespace

int ComputeShowerPeak(const ShowerRecord* shower, int32_t year, AstroTime* t) {
  *t = AstroTime{};
  t->julianDay = CalendarToJulianDay(shower->startMonth, shower->startDay, year, 0.0);
  JulianDayToTime(nullptr, t);
  ComputeDynamicalTime(t, 0.0);
  int n = 0;
  while (n < 50) {
    ++n;
    EclipticPosition earth;
    ComputeHeliocentric(0, t->centuriesTT, &earth);
    const double sun = ReduceAngle(earth.L + kPi, 2 * kPi);
    // The short way round, so a peak near 180 degrees is not taken a year away.
    const double dl = std::remainder(shower->peakLongitude - sun, 2 * kPi);
    const double dt = dl / kSunMeanMotion;
    t->julianDay += dt;
    JulianDayToTime(nullptr, t);
    ComputeDynamicalTime(t, 0.0);
    if (std::fabs(dt) <= kPeakTolerance) break;
  }
  return n;
}

int ReadShowerPeak(int32_t index, int32_t year, ShowerRecord* shower, AstroTime* peak) {
  ShowerTable table;
  if (!OpenShowerTable(&table) || !ReadShower(&table, index, shower)) return 0;
  return ComputeShowerPeak(shower, year, peak);
}

int IsShowerVisible(const EventSetHeader* header, int profileInUse, const HorizonProfile* profile, int32_t year,
                    const ShowerRecord* shower, const VisibilityCriteria* criteria) {
  const ObserverSite* site = &header->site;
  // From local noon of the day before the activity starts, night by night, to 0 h UT of its
  // last day.
  AstroTime night = {};
  SetTimeFromDate(&night, site, shower->startMonth, shower->startDay, year, 12.0, kHoursAreLocal);
  double from, to;
  ActivityWindow(shower, year, &from, &to);
  for (double jd = night.julianDay - 1.0; jd <= to; jd += 1.0) {
    AstroTime noon = {};
    SetApproachTime(site, &noon, jd);
    ObjectTracker tracker;
    if (!InitObjectTracker(site, &tracker, &noon, kRadiantStep, 1.0, kSourceSkyPosition, 0, shower->radiantRa,
                           shower->radiantDec, kTrackApparentOfDate, 1, nullptr)) {
      CloseObjectTracker(&tracker);
      return 0;
    }
    BodyEphemeris body;
    TrackedBodyValues values;
    double best, ra, dec, darkness, fraction, culmination;
    uint16_t packed;
    int visible = 0;
    if (FindBestObservingTime(&tracker, &body, &values, &best, &ra, &dec, nullptr, 0, &darkness, &fraction,
                              &culmination, &packed)) {
      const double hourAngle = profileInUse ? tracker.time.last - ra : 0.0;
      visible = PassesHorizonAndDarkness(site, criteria, profile, dec, hourAngle, culmination, darkness, fraction) &&
                PassesTimeWindow(site, best, criteria);
    }
    CloseObjectTracker(&tracker);
    if (visible) return 1;
  }
  return 0;
}

int FindMeteorShowerPeaks(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                          const AstroTime* start, double spanDays, const VisibilityCriteria* criteria) {
  ShowerTable table;
  if (!OpenShowerTable(&table)) return 0;
  const ObserverSite* site = &header->site;
  const double first = start->julianDay, last = first + spanDays;
  const int32_t firstYear = start->year;
  const int32_t lastYear = firstYear + (int32_t)std::floor(spanDays * (1.0 / 365)) + 1;
  EventRecord record;
  ClearEventRecord(&record, kEventPhenomenon);
  record.source1 = kSourceSkyPosition;
  record.slotCount = 1;
  int inserted = 0;
  for (int32_t i = 0; i < table.count; ++i) {
    ShowerRecord shower;
    if (!ReadShower(&table, i, &shower)) break;
    // A shower active over the new year may peak in January of the first year from the
    // activity that began in the December before.
    for (int32_t year = WrapsYear(&shower) ? firstYear - 1 : firstYear; year <= lastYear; ++year) {
      double from, to;
      ActivityWindow(&shower, year, &from, &to);
      if (to < first || from > last) continue;
      AstroTime peak;
      ComputeShowerPeak(&shower, year, &peak);
      if (peak.julianDay < first || peak.julianDay > last) continue;
      // The radiant's place of date for the darkness and altitude at the peak.
      AstroTime at = {};
      SetApproachTime(site, &at, peak.julianDay);
      PrecessionFrame toDate;
      InitPrecessionFrame(&toDate, 0.0, at.centuriesUT, kFrameFK5, kFrameFK5);
      double ra = shower.radiantRa, dec = shower.radiantDec;
      PrecessPosition(&toDate, &ra, &dec, 0.0, 0.0, 0);
      MeanToApparentPlace(&at, &ra, &dec, 1);
      record.id1 = i;
      record.instant = peak.julianDay;
      EventSlot& s = record.slots[0];
      s = EventSlot{};
      s.code = kCodeShowerPeak;
      s.instant = peak.julianDay;
      double darkness, altitude;  // the slot is packed: no pointers into it
      s.packed = ComputeEventDarkness(site, peak.julianDay, ra, dec, &darkness, &altitude, nullptr, nullptr);
      s.valueB = darkness;
      s.valueC = altitude;
      s.visible = (uint8_t)IsShowerVisible(header, profileInUse, profile, year, &shower, criteria);
      inserted += InsertEventRecord(file, header, spanDays, &record, 1);
    }
  }
  return inserted;
}
