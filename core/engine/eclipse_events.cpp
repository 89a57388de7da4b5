// eclipse_events.cpp: solar and lunar eclipses, occultations and transits of two bodies, and
// close approaches of two bodies or of the listed objects. One two-body tracker over the span
// finds each minimum where the discs overlap; every contact is then the first minimum of its
// own contact metric in a window before or after the mid-event.
#include <cmath>
#include <vector>

#include "astro/numeric.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "engine/sky_darkness.h"
#include "engine/two_body_trackers.h"

namespace {

constexpr double kOneSecond = 1.157407e-5;  // days
constexpr double kShortWindow = 0.15;       // days
constexpr double kLongWindow = 1.5;
constexpr double kPenumbraShown = 0.825;  // the part of the penumbra that shows on the Moon

enum EclipseMode { kSolarEclipse = 1, kLunarEclipse = 2, kTwoBodies = 3 };

struct EclipseScan {
  const ObserverSite* site;
  int32_t mode;
  int32_t source[2], id[2];
  const int32_t* abort;
  TwoBodyTracker tracker;
};

bool IsBody(int32_t source, int32_t id, int32_t body) { return source == kSourceSolarSystem && id == body; }

// A lunar eclipse is the same for every observer: the Moon and the shadow are followed from
// the Earth's centre. Seen from the site both would be displaced by the Moon's parallax, which
// stretches their separation against the shadow's geocentric size by up to 1.6 %, minutes of
// the contacts.
void MakeGeocentric(const EclipseScan* scan, TwoBodyTracker* k) {
  if (scan->mode != kLunarEclipse) return;
  for (ObjectTracker& b : k->body) b.topocentric = 0;
}

int InitEclipseScan(EclipseScan* scan, const ObserverSite* site, const AstroTime* start, double spanDays, int32_t mode,
                    int32_t source1, int32_t id1, int32_t source2, int32_t id2, const int32_t* abort) {
  scan->site = site;
  scan->mode = mode;
  scan->abort = abort;
  if (mode == kSolarEclipse) {
    source1 = source2 = kSourceSolarSystem;
    id1 = kBodySun;
    id2 = kBodyMoon;
  } else if (mode == kLunarEclipse) {
    source1 = source2 = kSourceSolarSystem;
    id1 = kBodyMoon;
    id2 = kBodyEarthShadow;
  }
  scan->source[0] = source1;
  scan->id[0] = id1;
  scan->source[1] = source2;
  scan->id[1] = id2;
  if (!InitTwoBodyTracker(&scan->tracker, site, start, spanDays, kOneSecond, 0.0, source1, id1, source2, id2,
                          kTrackApparentOfDate, kMetricSeparationWithDiscs, 0.0, 0.0, abort)) {
    CloseTwoBodyTracker(&scan->tracker);
    return 0;
  }
  MakeGeocentric(scan, &scan->tracker);
  return 1;
}

void TakePlaces(const TwoBodyTracker& k, double jd, int32_t code, EclipseContact* c) {
  c->instant = jd;
  c->code = (uint8_t)code;
  for (int b = 0; b < 2; ++b) {
    c->ra[b] = k.ra[b];
    c->dec[b] = k.dec[b];
    c->magnitude[b] = k.magnitude[b];
  }
  c->separation = AngularSeparation(k.ra[0], k.dec[0], k.ra[1], k.dec[1]);
}

struct ContactPlan {
  int32_t before;      // 1: the window ends at the mid, 0: it starts there
  int32_t longWindow;  // 1: the internal-contact window L
  int32_t metric;
  int32_t code;   // eclipses, and occultations and transits of two solar-system bodies
  int32_t other;  // occultations of other bodies (-1: not sought)
};
const ContactPlan kContacts[8] = {
    {1, 0, kMetricExternalContact, kCodeFirstContact, kCodeEntry},
    {1, 1, kMetricInternalContact, kCodeFirstContact + 1, -1},
    {0, 1, kMetricInternalContact, kCodeFirstContact + 2, -1},
    {0, 0, kMetricExternalContact, kCodeFirstContact + 3, kCodeExit},
    {1, 0, kMetricPenumbralContact, kCodeEnterPenumbra, -1},
    {1, 0, kMetricPenumbraVisible, kCodeEnterPenumbra + 1, -1},
    {0, 0, kMetricPenumbraVisible, kCodeEnterPenumbra + 2, -1},
    {0, 0, kMetricPenumbralContact, kCodeEnterPenumbra + 3, -1},
};

// The separation at which the metric's contact happens, from the discs at the mid.
double ContactRadius(const TwoBodyTracker& k, int32_t metric) {
  switch (metric) {
    case kMetricExternalContact: return (k.size[0][0] + k.size[1][0]) * 0.5;
    case kMetricInternalContact: return std::fabs(k.size[0][0] - k.size[1][0]) * 0.5;
    case kMetricPenumbralContact: return (k.size[0][1] + k.size[1][1]) * 0.5;
    default: return (k.size[0][1] + k.size[1][1]) * 0.5 * kPenumbraShown;
  }
}

// The next event: its mid (contacts[0]) and the contacts found; the number filled, 0 at the
// end, -1 when a contact tracker cannot start. *result: the tracker's result code.
int NextEclipseContacts(EclipseScan* scan, EclipseContact* contacts, int* result, EventProgressFn progress) {
  TwoBodyTracker& k = scan->tracker;
  double jd = 0.0, metric = 0.0, values[2];
  int r;
  for (;;) {
    r = NextTwoBodyApproach(&k, &jd, &metric, values);
    if (r == kApproachEnd) {
      CloseTwoBodyTracker(&k);
      return 0;
    }
    if (r == kApproachProgress) {
      if (progress) progress(0);
      continue;
    }
    if (r >= kApproachOccultation) break;
    // The tracker takes the shadow as the part of the penumbra that shows on the Moon; a
    // shallow penumbral eclipse is still an eclipse.
    if (scan->mode == kLunarEclipse && metric < (std::fmax(k.size[0][0], k.size[0][1]) + k.size[1][1]) * 0.5) break;
  }
  *result = r;
  const int32_t midCode = scan->mode != kTwoBodies ? kCodeMidEclipse
                          : (r == kApproachOccultation || r == kApproachOccultation + kApproachBody2Offset)
                              ? kCodeMidOccultation
                              : kCodeMidTransit;
  TakePlaces(k, jd, midCode, &contacts[0]);
  const double mid = jd, midSeparation = contacts[0].separation;
  const bool solarSystem = scan->source[0] == kSourceSolarSystem && scan->source[1] == kSourceSolarSystem;
  const int count = scan->mode == kLunarEclipse ? 8 : 4;
  const double w = GetContactWindow(scan->source[0], scan->id[0], scan->source[1], scan->id[1]);
  const bool sun1 = IsBody(scan->source[0], scan->id[0], kBodySun);
  const bool sun2 = IsBody(scan->source[1], scan->id[1], kBodySun);
  const bool moon = IsBody(scan->source[0], scan->id[0], kBodyMoon) || IsBody(scan->source[1], scan->id[1], kBodyMoon);
  const double l = kShortWindow * (sun1 || (sun2 && !moon) ? 10.0 : 1.0);
  int n = 1;
  for (int c = 0; c < count; ++c) {
    const ContactPlan& p = kContacts[c];
    const bool named = scan->mode != kTwoBodies || solarSystem;
    if (!named && p.other < 0) continue;
    // A contact closer to the mid than the window's coarse step (a total solar eclipse's
    // second and third contacts, a short totality, a grazing occultation) is not bracketed by
    // the steps: while the contact must exist, the window is narrowed tenfold.
    const bool exists = midSeparation < ContactRadius(k, p.metric);
    for (double length = p.longWindow ? l : w; length > kOneSecond * 10; length /= 10) {
      AstroTime from = {};
      SetApproachTime(scan->site, &from, p.before ? mid - length : mid);
      TwoBodyTracker ck;
      if (!InitTwoBodyTracker(&ck, scan->site, &from, length, kOneSecond, 0.0, scan->source[0], scan->id[0],
                              scan->source[1], scan->id[1], kTrackApparentOfDate, p.metric, 0.0, 0.0, scan->abort)) {
        CloseTwoBodyTracker(&ck);
        CloseTwoBodyTracker(&k);
        return -1;
      }
      MakeGeocentric(scan, &ck);
      int cr;
      double cjd = 0.0, cm = 0.0, cv[2];
      while ((cr = NextTwoBodyApproach(&ck, &cjd, &cm, cv)) == kApproachProgress) {}
      if (cr != kApproachEnd) TakePlaces(ck, cjd, named ? p.code : p.other, &contacts[n++]);
      CloseTwoBodyTracker(&ck);
      if (cr != kApproachEnd || !exists || (scan->abort && *scan->abort)) break;
    }
  }
  return n;
}

// The viewing conditions and the visible flag of a contact seen at the place of body b
// (scoreLimits: body b scored with the limits its magnitude needs, else both with limits 0).
// 1 when it passes.
int EvaluateContact(const EventSetHeader* header, const EclipseContact& c, int b, const int32_t* sources,
                    int profileInUse, const HorizonProfile* profile, const VisibilityCriteria* criteria,
                    int scoreLimits, EventSlot* slot) {
  const ObserverSite* site = &header->site;
  double darkness, altitude, fraction, culmination;
  *slot = EventSlot{};
  slot->packed =
      ComputeEventDarkness(site, c.instant, c.ra[b], c.dec[b], &darkness, &altitude, &fraction, &culmination);
  double hourAngle = 0.0;
  if (profileInUse) {
    AstroTime t = {};
    SetApproachTime(site, &t, c.instant);
    hourAngle = t.last - c.ra[b];
  }
  if (!PassesHorizonAndDarkness(site, criteria, profile, c.dec[b], hourAngle, culmination, darkness, fraction) ||
      !PassesTimeWindow(site, c.instant, criteria))
    return 0;
  bool visible;
  if (scoreLimits) {
    visible = IsEventSlotVisible((uint32_t)sources[b], c.magnitude[b], darkness, fraction);
  } else {
    visible = ComputeObservabilityScore(darkness, fraction, 0.0, 0.0,
                                        GetVisibilityClass((uint32_t)sources[b], c.magnitude[b])) > 0.0;
  }
  const int o = 1 - b;
  visible = visible && ComputeObservabilityScore(darkness, fraction, 0.0, 0.0,
                                                 GetVisibilityClass((uint32_t)sources[o], c.magnitude[o])) > 0.0;
  slot->code = c.code;
  slot->instant = c.instant;
  slot->valueA = c.separation;
  slot->valueB = darkness;
  slot->valueC = altitude;
  slot->visible = visible ? 1 : 0;
  return 1;
}

// The record's slots from the contacts that pass; the number kept.
int KeepContacts(const EventSetHeader* header, const EclipseContact* contacts, int n, int b, const int32_t* sources,
                 int profileInUse, const HorizonProfile* profile, const VisibilityCriteria* criteria, int scoreLimits,
                 EventRecord* record) {
  int kept = 0;
  for (int c = 0; c < n; ++c) {
    EventSlot slot;
    if (EvaluateContact(header, contacts[c], b, sources, profileInUse, profile, criteria, scoreLimits, &slot))
      record->slots[kept++] = slot;
  }
  for (int c = kept; c < kEventSlotCount; ++c) record->slots[c] = EventSlot{-1, 0, 0, 0, 0, 0, 0};
  record->slotCount = kept;
  if (kept) record->instant = record->slots[0].instant;
  return kept;
}

// An empty record of the kind for the header's two bodies.
EventRecord PairRecord(const EventSetHeader* header, uint8_t kind) {
  EventRecord record;
  ClearEventRecord(&record, kind);
  record.source1 = header->body1Source;
  record.id1 = header->body1Id;
  record.source2 = header->body2Source;
  record.id2 = header->body2Id;
  return record;
}

}  // namespace

double GetContactWindow(int32_t source1, int32_t id1, int32_t source2, int32_t id2) {
  const bool sun = IsBody(source1, id1, kBodySun) || IsBody(source2, id2, kBodySun);
  const bool moon = IsBody(source1, id1, kBodyMoon) || IsBody(source2, id2, kBodyMoon);
  return sun && !moon ? kLongWindow : kShortWindow;
}

int FindEclipses(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                 const AstroTime* start, double spanDays, const VisibilityCriteria* criteria, const int32_t* abort) {
  const int32_t mode = header->twoBodyKind == kEventSolarEclipse ? kSolarEclipse : kLunarEclipse;
  EclipseScan* scan = new EclipseScan{};
  if (!InitEclipseScan(scan, &header->site, start, spanDays, mode, 0, 0, 0, 0, abort)) {
    delete scan;
    return 0;
  }
  EventRecord record;
  ClearEventRecord(&record, mode == kSolarEclipse ? kEventSolarEclipse : kEventLunarEclipse);
  record.source1 = scan->source[0];
  record.id1 = scan->id[0];
  record.source2 = scan->source[1];
  record.id2 = scan->id[1];
  record.front = 1;
  std::vector<EventRecord> found;
  EclipseContact contacts[kEventSlotCount];
  int n, result;
  while ((n = NextEclipseContacts(scan, contacts, &result, nullptr)) > 0) {
    if (KeepContacts(header, contacts, n, 0, scan->source, profileInUse, profile, criteria, 1, &record))
      found.push_back(record);
  }
  delete scan;
  return InsertFoundEvents(file, header, spanDays, &found);
}

int FindOccultationsAndTransits(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                                const AstroTime* start, double spanDays, const VisibilityCriteria* criteria,
                                const int32_t* abort, EventProgressFn progress) {
  EclipseScan* scan = new EclipseScan{};
  if (!InitEclipseScan(scan, &header->site, start, spanDays, kTwoBodies, header->body1Source, header->body1Id,
                       header->body2Source, header->body2Id, abort)) {
    delete scan;
    return 0;
  }
  EventRecord record = PairRecord(header, kEventOccultation);
  int inserted = 0;
  EclipseContact contacts[kEventSlotCount];
  int n, result = 0;
  while ((n = NextEclipseContacts(scan, contacts, &result, progress)) > 0) {
    const bool occultation = result == kApproachOccultation || result == kApproachOccultation + kApproachBody2Offset;
    record.kind = occultation ? kEventOccultation : kEventTransit;
    record.front = result < kApproachBody2Offset + 1 ? 0 : 1;
    if (KeepContacts(header, contacts, n, record.front, scan->source, profileInUse, profile, criteria, 0, &record))
      inserted += InsertEventRecord(file, header, spanDays, &record, 0);
  }
  delete scan;
  return inserted;
}

int FindCloseApproaches(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                        const AstroTime* start, double spanDays, double limit, const VisibilityCriteria* criteria,
                        const int32_t* abort, EventProgressFn progress) {
  TwoBodyTracker* k = new TwoBodyTracker{};
  if (!InitTwoBodyTracker(k, &header->site, start, spanDays, kOneSecond, 0.0, header->body1Source, header->body1Id,
                          header->body2Source, header->body2Id, kTrackApparentOfDate, kMetricSeparation, 0.0, 0.0,
                          abort)) {
    CloseTwoBodyTracker(k);
    delete k;
    return -1;
  }
  EventRecord record = PairRecord(header, kEventCloseApproach);
  const int32_t sources[2] = {header->body1Source, header->body2Source};
  std::vector<EventRecord> found;
  double jd, metric, values[2];
  int r;
  while ((r = NextTwoBodyApproach(k, &jd, &metric, values)) != kApproachEnd) {
    if (r == kApproachProgress) {
      if (progress) progress(0);
      continue;
    }
    if (metric > limit) continue;
    EclipseContact c = {};
    TakePlaces(*k, jd, kCodeClosestApproach, &c);
    c.separation = metric;
    if (KeepContacts(header, &c, 1, 0, sources, profileInUse, profile, criteria, 0, &record)) found.push_back(record);
  }
  CloseTwoBodyTracker(k);
  delete k;
  return InsertFoundEvents(file, header, spanDays, &found);
}

int FindListApproaches(EventSetHeader* header, FILE* file, const AstroTime* start, double spanDays, double limit,
                       const VisibilityCriteria* criteria, const int32_t* abort, EventProgressFn progress) {
  PairScan* scan = new PairScan{};
  int inserted = 0;
  if (InitPairScan(scan, &header->site, start, spanDays, kOneSecond, limit, abort)) {
    const int32_t listed = header->listCount;
    const int32_t count = listed < 0 ? 0 : listed > kEventListSize ? kEventListSize : listed;
    for (int32_t i = 0; i < count; ++i) AddPairScanObject(scan, header->list[i].source, header->list[i].id);
    HorizonProfile none;
    none.points[0].azimuth = kNoHorizonProfile;
    double jd, separation, magnitudes[2];
    int32_t nearer, farther;
    int r;
    while ((r = NextPairApproach(scan, &jd, &separation, &nearer, &farther, magnitudes)) != kApproachEnd) {
      if (r == kApproachProgress) {
        if (progress) progress(0);
        continue;
      }
      PairScanObject& a = scan->objects[(size_t)nearer];
      const PairScanObject& b = scan->objects[(size_t)farther];
      if (r == kPairOverlap) {
        header->body1Source = a.source;
        header->body1Id = a.id;
        header->body2Source = b.source;
        header->body2Id = b.id;
        AstroTime from = {};
        SetApproachTime(&header->site, &from, jd - 1.0);
        inserted += FindOccultationsAndTransits(header, file, 0, &none, &from, 3.0, criteria, abort, nullptr);
        continue;
      }
      // The nearer object's place at the approach (the scan keeps its own sweep's places).
      BodyPlace place;
      EvaluateTrackedBody(&a.tracker, jd, 0, 0, &place);
      double darkness, altitude, fraction;
      EventRecord record;
      ClearEventRecord(&record, kEventCloseApproach);
      record.source1 = a.source;
      record.id1 = a.id;
      record.source2 = b.source;
      record.id2 = b.id;
      record.instant = jd;
      record.slotCount = 1;
      EventSlot& s = record.slots[0];
      s.code = kCodeClosestApproach;
      s.instant = jd;
      s.valueA = separation;
      s.packed = ComputeEventDarkness(&header->site, jd, place.ra, place.dec, &darkness, &altitude, &fraction, nullptr);
      s.valueB = darkness;
      s.valueC = altitude;
      s.visible = ComputeObservabilityScore(darkness, fraction, 0, 0,
                                            GetVisibilityClass((uint32_t)a.source, magnitudes[0])) > 0.0 &&
                  ComputeObservabilityScore(darkness, fraction, 0, 0,
                                            GetVisibilityClass((uint32_t)b.source, magnitudes[1])) > 0.0;
      inserted += InsertEventRecord(file, header, spanDays, &record, 1);
    }
  }
  FreePairScan(scan);
  delete scan;
  return inserted;
}
