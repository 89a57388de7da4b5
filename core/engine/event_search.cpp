// event_search.cpp: the Special Events and Current Events searches over an event-set header,
// and the purge of old Current Events.
#include <cmath>
#include <cstring>
#include <vector>

#include "catalog/object_record.h"
#include "engine/event_search.h"
#include "engine/two_body_trackers.h"
#include "store/horizons.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr long kHeaderSize = (long)sizeof(EventSetHeader);

void Tick(EventProgressFn progress, int code) {
  if (progress) progress(code);
}
// Sends count zero ticks, advancing the progress by a fixed number of steps where a stage was
// skipped or has finished.
void Ticks(EventProgressFn progress, int count) {
  for (int i = 0; i < count; ++i) Tick(progress, 0);
}

// The criteria block of a set type: general 0, two bodies 1, elongations 2, Galilean events 3.
const VisibilityCriteria* CriteriaOf(const EventSetHeader* header) {
  const int type = header->setType;
  // Set types above 1 map to block type - 4, so type 6 gives block 2 and type 7 block 3; any
  // result outside 0..3 falls back to block 0.
  const int block = type > 1 ? type - 4 : type;
  return &header->criteria[block >= 0 && block < 4 ? block : 0];
}

// The site's horizon profile when the criteria ask for it; otherwise the marker. 1 in use.
int LoadProfile(const EventSetHeader* header, const VisibilityCriteria* criteria, HorizonProfile* profile) {
  // The profile is used only when the criteria ask for it and the read succeeds; otherwise the
  // first point's azimuth carries the marker and 0 is returned.
  if (criteria->horizonMode == kHorizonProfile && ReadSiteHorizon(&header->site, profile)) return 1;
  profile->points[0].azimuth = kNoHorizonProfile;
  return 0;
}

bool SameBody(const EventSetHeader* h) { return h->body1Source == h->body2Source && h->body1Id == h->body2Id; }

// A local date: year, month, day of the Julian day at the site.
struct LocalDate {
  int32_t year, month, day;
};
LocalDate LocalDateOf(const ObserverSite* site, double jd) {
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  return {t.year, t.month, t.day};
}
// Compares year, then month, then day; an equal date counts as on or after.
bool OnOrAfter(const LocalDate& a, const LocalDate& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day >= b.day;
}

void Complete(const ObserverSite* site, AstroTime* t) {
  // The dynamical time comes first, then the sidereal time for the site.
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(site, t);
}

}  // namespace

double EventSeparationLimit(const EventSetHeader* header) {
  // The limit is stored in degrees; unit 1 reads it as arcminutes and 2 as arcseconds, so 30 with
  // unit 1 gives about 0.00873 radian.
  const double radians = header->separationLimit * kPi / 180.0;
  switch (header->separationUnit) {
    case 1: return radians / 60.0;
    case 2: return radians / 3600.0;
    default: return radians;
  }
}

double SpecialEventSpan(const EventSetHeader* header, const AstroTime* start) {
  switch (header->spanUnit) {
    // spanUnit 0 is years of 365.25 days, 1 months, 2 weeks; anything else is days.
    case 0: return header->span * 365.25;
    case 1: {
      // Months wrap into later years: start month 11 with a span of 3 gives month 2 of the next
      // year, at the start's day and local hours.
      int32_t month = start->month + (int32_t)header->span, year = start->year;
      while (month > 12) {
        month -= 12;
        ++year;
      }
      AstroTime end = {};
      SetTimeFromDate(&end, &header->site, month, start->day, year, start->localHours, kHoursAreLocal);
      JulianDayToTime(&header->site, &end);
      // The extra day takes in the whole of the final date.
      return end.julianDay - start->julianDay + 1.0;
    }
    case 2: return header->span * 7.0;
    default: return header->span;
  }
}

int SearchSpecialEvents(EventSetHeader* header, const int32_t* abort, EventProgressFn progress) {
  const bool pairSearch = header->setType == kEventSetTwoBodies &&
                          (header->twoBodyKind == kEventOccultation || header->twoBodyKind == kEventCloseApproach);
  // An occultation or close-approach search of a body against itself returns 0 before any file is
  // written.
  if (pairSearch && SameBody(header)) return 0;
  AstroTime start = {};
  SetApproachTime(&header->site, &start, header->start);
  // The header is written first and the open file is handed to every finder; -1 when it cannot be
  // opened.
  FILE* f = WriteEventSetHeader(header);
  if (!f) return -1;
  const double span = SpecialEventSpan(header, &start);
  const double limit = EventSeparationLimit(header);
  const VisibilityCriteria* criteria = CriteriaOf(header);
  // The profile lives on the heap and is deleted on each return path from here on.
  HorizonProfile* profile = new HorizonProfile;
  const int inUse = LoadProfile(header, criteria, profile);
  int inserted = 0;
  switch (header->setType) {
    case kEventSetGeneral:
      if (header->classFlags & kClassLunarPhases) inserted += FindLunarPhases(header, f, &start, span);
      if (header->classFlags & kClassMeteorShowers)
        inserted += FindMeteorShowerPeaks(header, f, inUse, profile, &start, span, criteria);
      // Planetary phenomena run in every general search; the finder reads the class flags itself,
      // and 20 zero ticks follow it.
      inserted += FindPlanetaryPhenomena(header, f, &start, span, criteria, abort, progress);
      Ticks(progress, 20);
      break;
    case kEventSetTwoBodies:
      if (header->twoBodyKind == kEventSolarEclipse || header->twoBodyKind == kEventLunarEclipse) {
        inserted += FindEclipses(header, f, inUse, profile, &start, span, criteria, abort);
      } else if (header->twoBodyKind == kEventOccultation) {
        // Of the two-body kinds only occultations reach FindOccultationsAndTransits; a kind not
        // matched here inserts nothing.
        inserted += FindOccultationsAndTransits(header, f, inUse, profile, &start, span, criteria, abort, progress);
      } else if (header->twoBodyKind == kEventCloseApproach) {
        const int n = FindCloseApproaches(header, f, inUse, profile, &start, span, limit, criteria, abort, progress);
        // A tracker that cannot start closes the file, frees the profile and returns -1 without
        // saving the header.
        if (n < 0) {
          std::fclose(f);
          delete profile;
          return -1;
        }
        inserted += n;
      }
      break;
    case kEventSetElongations:
      inserted += FindSatelliteElongations(header, f, profile, &start, span, criteria, abort, progress);
      break;
    case kEventSetGalilean:
      inserted += FindGalileanEvents(header, f, profile, &start, span, criteria, abort, progress);
      break;
    default: break;
  }
  delete profile;
  std::fclose(f);
  // The header is saved after the file is closed and carries the count the inserts updated.
  SaveEventSetHeader(header);
  return inserted;
}

double CurrentEventsSpan(const EventSetHeader* header, AstroTime* start) {
  const ObserverSite* site = &header->site;
  const LocalDate d = LocalDateOf(site, header->start);
  *start = AstroTime{};
  // The search starts at local midnight of the start's local date.
  SetTimeFromDate(start, site, d.month, d.day, d.year, 0.0, kHoursAreLocal);
  Complete(site, start);
  // The search runs to the end of a whole month: one month less when the start is in the first
  // half of its month.
  int32_t months = (int32_t)header->span;
  // A start on the 20th with span 2 runs to the end of the month two months on; a start on the
  // 10th runs only one month on, and the 15th counts as the second half.
  if (d.day < 15) --months;
  int32_t month = d.month + months, year = d.year;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  AstroTime end = {};
  // Month and year are set first because DaysInMonth reads them to find the last day.
  end.month = (int16_t)month;
  end.year = (int16_t)year;
  SetTimeFromDate(&end, site, month, DaysInMonth(&end), year, 24.0, kHoursAreLocal);
  return end.julianDay - start->julianDay;
}

int SearchCurrentEvents(EventSetHeader* header, const int32_t* abort, EventProgressFn progress) {
  AstroTime start;
  const double span = CurrentEventsSpan(header, &start);
  // The set type is forced to Current Events before the header is written.
  header->setType = kEventSetCurrent;
  FILE* f = WriteEventSetHeader(header);
  if (!f) return -1;
  const double limit = EventSeparationLimit(header);
  const VisibilityCriteria* criteria = &header->criteria[0];
  // Current Events never use a horizon profile: the marker is set and profileInUse is 0 for every
  // finder.
  HorizonProfile* none = new HorizonProfile;
  none->points[0].azimuth = kNoHorizonProfile;
  const uint32_t flags = header->classFlags;
  int inserted = 0;
  if (flags & kClassLunarPhases) {
    // Each stage announces its code and is followed by one zero tick.
    Tick(progress, kProgressLunarPhases);
    inserted += FindLunarPhases(header, f, &start, span);
  }
  Tick(progress, 0);
  if (flags & kClassMeteorShowers) {
    Tick(progress, kProgressMeteorShowers);
    inserted += FindMeteorShowerPeaks(header, f, 0, none, &start, span, criteria);
  }
  Tick(progress, 0);
  if (flags & kClassEclipses) {
    Tick(progress, kProgressEclipses);
    // Lunar eclipses are searched first, then solar ones, by switching twoBodyKind; the header is
    // left at solar eclipses.
    header->twoBodyKind = kEventLunarEclipse;
    inserted += FindEclipses(header, f, 0, none, &start, span, criteria, abort);
    header->twoBodyKind = kEventSolarEclipse;
    inserted += FindEclipses(header, f, 0, none, &start, span, criteria, abort);
  }
  Tick(progress, 0);
  if (flags & kClassPlanetaryPhenomena) {
    Tick(progress, kProgressPlanetaryPhenomena);
    inserted += FindPlanetaryPhenomena(header, f, &start, span, criteria, abort, progress);
  } else {
    // A skipped class still advances the progress by 4 steps.
    Ticks(progress, 4);
  }
  if (flags & kClassGalileanEvents) {
    Tick(progress, kProgressGalileanEvents);
    inserted += FindGalileanEvents(header, f, none, &start, span, criteria, abort, progress);
  } else {
    Ticks(progress, 4);
  }
  if (flags & kClassSatelliteElongations) {
    Tick(progress, kProgressElongations);
    inserted += FindSatelliteElongations(header, f, none, &start, span, criteria, abort, progress);
  } else {
    Ticks(progress, 4);
  }
  // Listed-object approaches need at least two listed objects.
  if (header->listCount > 1) {
    Tick(progress, kProgressListedObjects);
    inserted += FindListApproaches(header, f, &start, span, limit, criteria, abort, progress);
  }
  delete none;
  std::fclose(f);
  Tick(progress, 0);
  SaveEventSetHeader(header);
  return inserted;
}

int PurgeCurrentEvents(EventSetHeader* header) {
  // Only Current Events sets are purged, and never when the purge option is never.
  if (header->purgeOption == kPurgeNever || header->setType != kEventSetCurrent) return 0;
  ObserverSite site = header->site;
  AstroTime now = {};
  SetTimeToNow(&site, &now);
  Complete(&site, &now);
  double threshold = now.julianDay;
  LocalDate night = {};
  if (header->purgeOption == kPurgeMonthly) {
    // A monthly purge runs once per calendar month and drops records before local midnight of the
    // month's first day.
    if (now.month == header->lastPurgeMonth) return 0;
    AstroTime first = {};
    SetTimeFromDate(&first, &site, now.month, 1, now.year, 0.0, kHoursAreLocal);
    threshold = first.julianDay;
  } else if (header->purgeOption == kPurgeBeforeTonight) {
    // Shifting back half a day makes an instant before local noon belong to the previous date, so
    // a night that runs past midnight keeps the date it began on.
    night = LocalDateOf(&site, now.julianDay - 0.5);
  }
  EventSetHeader stored = *header;
  FILE* f = OpenEventSetRecords(&stored);
  if (!f) return 0;
  std::vector<EventRecord> kept;
  EventRecord r;
  bool ok = true;
  for (int32_t i = 0; i < stored.count; ++i) {
    if (!ReadEventRecord(f, i, &r)) {
      ok = false;
      break;
    }
    double t = r.instant;
    const int32_t slots = UsedSlotCount(&r);
    // A record's latest time is its instant or its latest used slot, so it stays while any of its
    // contacts does.
    for (int32_t k = 0; k < slots; ++k) t = std::fmax(t, r.slots[k].instant);
    bool keep;
    switch (header->purgeOption) {
      case kPurgeBeforeTonight: keep = OnOrAfter(LocalDateOf(&site, t - 0.5), night); break;
      // After a week: kept while its latest time lies no more than 7 days before now.
      case kPurgeAfterAWeek: keep = t + 7.0 >= now.julianDay; break;
      // The monthly option and any other option value compare with threshold, which is now unless
      // the option is monthly.
      default: keep = t >= threshold; break;
    }
    if (keep) kept.push_back(r);
  }
  // When nothing is kept nothing is written; the old records stay in the file behind a count of 0.
  if (ok && !kept.empty()) {
    ok = std::fseek(f, kHeaderSize, SEEK_SET) == 0 &&
         std::fwrite(kept.data(), sizeof(EventRecord), kept.size(), f) == kept.size();
  }
  // The file is always closed; a failed close or an earlier failure returns 0 and leaves the
  // header unchanged.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return 0;
  // The count and the month of this purge are set only on success; the header is not saved here.
  header->count = (int32_t)kept.size();
  header->lastPurgeMonth = now.month;
  return 1;
}
