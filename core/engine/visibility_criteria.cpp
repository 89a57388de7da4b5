// visibility_criteria.cpp: the tests of one object against the user's visibility criteria over
// a night and at one instant.
#include "engine/visibility_criteria.h"

#include <cmath>

#include "astro/coordinates.h"
#include "catalog/object_place.h"
#include "engine/sky_darkness.h"

namespace {

const double kPi = 3.141592653589793;
// Step of the night scans in hours; the whole axis from 12 to 36 is about 144 instants at this
// step.
const double kScanStep = 1.0 / 6;       // ten minutes
const double kLastSecond = 35.9997222;  // one second before the next noon
const double kMinute = 1.0 / 60;

// Slot of a night-axis hour in a strip of length slots, clamped.
int32_t ClampedSlot(double hour, int32_t length) {
  // Slots are spaced 24 / (length - 1) hours from hour 12, so length must be at least 2; with 25
  // slots, hour 20.4 gives (8.4) / 1, rounded to slot 8.
  int32_t slot = (int32_t)std::round((hour - 12.0) / (24.0 / (length - 1)));
  if (slot < 0) slot = 0;
  if (slot > length - 1) slot = length - 1;
  return slot;
}

// The filters every test applies first; stores visible 0 and returns 0 when one fails.
int PassesFilters(ObjectRecord* entry, const VisibilityCriteria* criteria) {
  // The byte comparison matches the entry's one-byte constellation; -1 lets every constellation
  // through.
  if (criteria->constellation != -1 && (uint8_t)criteria->constellation != entry->constellation) {
    entry->visible = 0;
    return 0;
  }
  // Any one shared class bit is enough; 0 lets every class through.
  if (criteria->classes != 0 && (criteria->classes & entry->typeMask) == 0) {
    entry->visible = 0;
    return 0;
  }
  // Set here on passing; the later tests overwrite it with 0 when the object fails them.
  entry->visible = 1;
  return 1;
}

bool ImposesNothing(const VisibilityCriteria* c) {
  // Any flag bit, not only the two window bits, keeps the geometric tests running.
  return c->horizonMode == kHorizonNone && c->darknessMode == kDarknessNone && c->flags == 0;
}

// Whether the declination ever clears the horizon. The latitude is taken by its size, so that
// southern sites hide what never rises there rather than the circumpolar stars.
int DeclinationTest(const ObserverSite* site, ObjectRecord* entry) {
  // h is the colatitude widened by dip and refraction; at latitude 50° with no dip it is about
  // 40.6°, so declinations below -40.6° never rise.
  const double h = kPi / 2 - std::fabs(site->latitude) + site->horizonDip + kHorizonRefraction;
  const double dec = entry->apparentDec;
  // North hides declinations below -h, south those above h; a declination exactly at the limit
  // counts as visible.
  const int visible = site->latitude >= 0 ? !(dec < -h) : !(dec > h);
  entry->visible = (uint8_t)visible;
  return visible;
}

// Julian day and local apparent sidereal time at night-axis hour t of the night, carried from
// the night's own instant at the sidereal rate (the scans evaluate dozens of instants a night;
// nutation and Delta T do not change measurably within it).
void NightHour(const AstroTime* night, double t, double* jd, double* last) {
  // Subtracting 24 turns the axis hour into a clock hour of the morning date: t = 22 with
  // localHours 0 gives -2/24 day.
  const double days = (t - 24.0 - night->localHours) / 24.0;
  *jd = night->julianDay + days;
  *last = night->last + days * 6.300388098984891;  // radians of sidereal time per solar day
}

bool HasProfile(const HorizonProfile* profile) { return profile && profile->points[0].azimuth != kNoHorizonProfile; }

// Scans [from, to] in ten-minute steps (the whole width when narrower); 1 at the first pass.
int ScanSpan(const ObserverSite* site, const AstroTime* night, ObjectRecord* entry, const VisibilityCriteria* c,
             const HorizonProfile* profile, double from, double to, const uint8_t* strip, int32_t length) {
  // A span shorter than one step is covered in a single step, so both of its ends are tried; a
  // span with to < from evaluates nothing.
  double step = kScanStep;
  if (to - from < step && to - from > 0) step = to - from;
  // The 1e-9 slack keeps the end instant despite the rounding that the summed steps collect.
  for (double t = from; t <= to + 1e-9; t += step)
    if (EvaluateAtInstant(site, night, entry, c, profile, t, strip, length)) return 1;
  return 0;
}

}  // namespace

// With 25 slots, index 8 gives hour 20.
double SlotHour(int32_t index, int32_t count) { return 12.0 + index * 24.0 / (count - 1); }

double StripDarkness(int32_t index, const uint8_t* strip, int32_t length) {
  // A missing strip or an index outside it reads as no darkness.
  if (!strip || index < 0 || index >= length) return 0.0;
  return strip[index] / 255.0;
}

double StripDarknessAt(double hour, const uint8_t* strip, int32_t length) {
  // ClampedSlot divides by length - 1, so a strip of fewer than two slots reads as no darkness.
  if (!strip || length < 2) return 0.0;
  return strip[ClampedSlot(hour, length)] / 255.0;
}

double RequiredDarkness(const ObjectRecord* entry) {
  const double m = entry->magnitude;
  const bool body = entry->source == kSourceSolarSystem;
  // For extended objects m = 10 gives 23 / 27.67, about 0.83; a magnitude of 90 or more is read as
  // none.
  if (entry->displaySize != 0.0f && !body) return m >= 90 ? 0.98 : 23.0 / (37.67 - m);
  // For m = 0 this gives 30 / 14 - 1.928, about 0.21; negative results become 0 and results above
  // 1 become 0.98.
  double r = (m + 30.0) / 14.0 - 1.928;
  if (r < 0) r = 0;
  if (r > 1) r = 0.98;
  return r;
}

int PassesHorizonAndDarkness(const ObserverSite* site, const VisibilityCriteria* c, const HorizonProfile* profile,
                             double declination, double hourAngle, double culmination, double darkness,
                             double altitudeFraction) {
  // altitudeFraction is altitude over 90°, so 1/3 is 30°; a culmination fraction of 0.6 needs at
  // least 0.4.
  const bool above30 = altitudeFraction > 0.333333;
  const bool twoThirds = altitudeFraction >= culmination * 2.0 / 3.0;
  bool pass = true;
  switch (c->horizonMode) {
    case kHorizonDip: pass = altitudeFraction > site->horizonDip; break;
    case kHorizonProfile:
      if (HasProfile(profile)) {
        // Radians become hours and are brought into (-12, 12]: 13 h gives -11.
        double h = hourAngle * 12.0 / kPi;
        h = std::remainder(h, 24.0);
        if (h <= -12.0) h += 24.0;
        pass = IsAboveHorizonAtHourAngle(site, declination, profile, h) != 0;
      } else {
        // Without a profile this mode falls back to the dip test.
        pass = altitudeFraction > site->horizonDip;
      }
      break;
    case kHorizon30: pass = above30; break;
    case kHorizonTwoThirds: pass = twoThirds; break;
    case kHorizon30AndTwoThirds: pass = above30 && twoThirds; break;
    case kHorizon30OrTwoThirds: pass = above30 || twoThirds; break;
    // kHorizonNone and unknown modes pass.
    default: break;
  }
  if (!pass) return 0;
  // Darkness is checked only once the horizon test has passed.
  if (c->darknessMode == kDarknessSunDown) return darkness >= 0.1;
  if (c->darknessMode == kDarknessFull) return darkness >= 0.98;
  return 1;
}

int PassesTimeWindow(const ObserverSite* site, double jdUt, const VisibilityCriteria* c) {
  AstroTime t = {};
  t.julianDay = jdUt;
  JulianDayToTime(site, &t);
  // Window and hour are both put on the 12..36 axis, so a window across midnight compares in
  // order.
  const double hour = WrapHoursFrom12(t.localHours);
  if ((c->flags & kCriteriaEarliestApplies) && WrapHoursFrom12(c->earliest) > hour) return 0;
  if ((c->flags & kCriteriaLatestApplies) && WrapHoursFrom12(c->latest) < hour) return 0;
  return 1;
}

int EvaluateAtInstant(const ObserverSite* site, const AstroTime* night, ObjectRecord* entry,
                      const VisibilityCriteria* c, const HorizonProfile* profile, double hour, const uint8_t* strip,
                      int32_t length) {
  double jd, last;
  // jd is used only by the Sun and Moon branch below.
  NightHour(night, hour, &jd, &last);
  const double ra = entry->apparentRa, dec = entry->apparentDec;
  const double hourAngle = last - ra;
  double darkness, altitudeFraction, culmination;
  if (strip && length >= 2) {
    darkness = strip[ClampedSlot(hour, length)] / 255.0;
    // Altitude from sin alt = sin φ sin δ + cos φ cos δ cos H.
    double alt = std::asin(site->sinLatitude * std::sin(dec) + site->cosLatitude * std::cos(dec) * std::cos(hourAngle));
    // Refraction is added only within about 10° of the horizon, on either side of it.
    if (std::fabs(alt) < 0.17453) alt += RefractionFromTrueAltitude(alt);
    altitudeFraction = alt * 2.0 / kPi;
    // Culmination altitude is 90° - φ + δ, folded back past the zenith: φ 50°, δ 60° gives 100°,
    // then 80°.
    double angle = kPi / 2 - site->latitude + dec;
    if (angle > kPi / 2) angle = kPi - angle;
    culmination = angle * 2.0 / kPi;
  } else {
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt = 0.0;
    // Without a strip, darkness and altitude fraction come from the Sun and Moon geometry at jd.
    ComputeSunMoonGeometry(site, jd, ra, dec, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep, &objectAlt,
                           &culmination);
    ComputeSkyDarkness(site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, &darkness, &altitudeFraction);
  }
  if (!PassesHorizonAndDarkness(site, c, profile, dec, hourAngle, culmination, darkness, altitudeFraction)) return 0;
  // On failure the flag is left as it was; the callers store 0.
  entry->visible = 1;
  return 1;
}

int TestObjectVisibility(const ObserverSite* site, const AstroTime* night, ObjectRecord* entry,
                         const VisibilityCriteria* c, const HorizonProfile* profile, const uint8_t* strip,
                         int32_t length, const SunMoonTimes* times) {
  if (!entry || !c) return 0;
  // The filters run before the site check, so a filtered-out entry returns 0 even without a site.
  if (!PassesFilters(entry, c)) return 0;
  if (!site) return -1;
  if (ImposesNothing(c)) return 1;
  if (!night) return DeclinationTest(site, entry);

  // Without window flags the span is the whole night axis.
  double start = (c->flags & kCriteriaEarliestApplies) ? WrapHoursFrom12(c->earliest) : 12.0;
  double end = (c->flags & kCriteriaLatestApplies) ? WrapHoursFrom12(c->latest) : kLastSecond;

  // -1 marks no transit; the transit is tried first, so a passing transit accepts without a scan.
  if (entry->transitTime != -1.0f) {
    const double transit = WrapHoursFrom12(entry->transitTime);
    if (transit >= start && transit <= end && EvaluateAtInstant(site, night, entry, c, profile, transit, strip, length))
      return 1;
  }
  // When the window narrows the night, an object that fails at every instant in it is rejected
  // before any Sun or Moon times are read.
  if (start != 12.0 || end < 35.9997) {
    if (!ScanSpan(site, night, entry, c, profile, start, end, strip, length)) {
      entry->visible = 0;
      return 0;
    }
  }

  // The Sun and Moon bound the scan only under a darkness mode.
  SunMoonTimes own;
  // Sun and Moon times are needed only under a darkness mode; they are computed here when the
  // caller gave none.
  if (!times && c->darknessMode != kDarknessNone) {
    ComputeSunMoonTimes(site, night, &own);
    times = &own;
  }
  if (c->darknessMode == kDarknessSunDown) {
    // The one-minute margins keep the span inside the time the Sun is down.
    const double sunRise = WrapHoursFrom12(times->sunRise - kMinute);
    const double sunSet = WrapHoursFrom12(times->sunSet + kMinute);
    start = std::fmax(start, sunSet);
    end = std::fmin(end, sunRise);
  } else if (c->darknessMode == kDarknessFull) {
    const double moonRise = WrapHoursFrom12(times->moonRise - kMinute);
    const double moonSet = WrapHoursFrom12(times->moonSet + kMinute);
    // Full darkness needs both the dark interval and the Moon below the horizon.
    start = std::fmax(start, std::fmax(WrapHoursFrom12(times->darkStart), moonSet));
    end = std::fmin(end, std::fmin(WrapHoursFrom12(times->darkEnd), moonRise));
  }
  // A rise or set inside the span clips it; the set is compared with the start as already clipped.
  if (c->horizonMode != kHorizonNone) {
    const double rise = WrapHoursFrom12(entry->riseTime), set = WrapHoursFrom12(entry->setTime);
    if (rise >= start && rise <= end) start = rise;
    if (set >= start && set <= end) end = set;
  }
  int found;
  // end <= start means the span runs past the axis's end, e.g. start 30, end 22, so 12..22 and
  // 30..36 are scanned.
  if (end > start) {
    found = ScanSpan(site, night, entry, c, profile, start, end, strip, length);
  } else {
    found = ScanSpan(site, night, entry, c, profile, 12.0, end, strip, length) ||
            ScanSpan(site, night, entry, c, profile, start, 36.0, strip, length);
  }
  if (found) return 1;
  entry->visible = 0;
  return 0;
}

int TestObjectVisibilityNow(const ObserverSite* site, const AstroTime* instant, ObjectRecord* entry,
                            const VisibilityCriteria* c, int darknessCheck, const HorizonProfile* profile,
                            const uint8_t* strip, int32_t length, const SunMoonTimes* times) {
  (void)times;
  if (!entry || !c) return 0;
  if (!PassesFilters(entry, c)) return 0;
  if (!site) return -1;
  if (ImposesNothing(c)) return 1;
  if (!instant) return DeclinationTest(site, entry);
  AstroTime night;
  // The night instant anchors the sidereal time carried by EvaluateAtInstant.
  SetTimeToNightMidnight(site, instant, &night);
  const double hour = WrapHoursFrom12(instant->localHours);
  if (EvaluateAtInstant(site, &night, entry, c, profile, hour, strip, length)) {
    // Without a strip the darkness reads 0, so only an entry that needs no darkness passes the
    // check.
    if (!darknessCheck || StripDarknessAt(hour, strip, length) >= RequiredDarkness(entry)) return 1;
  }
  entry->visible = 0;
  return 0;
}
