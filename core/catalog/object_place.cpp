// object_place.cpp: places and events of a loaded object for a site and an instant.
#include "catalog/object_place.h"

#include <cstdio>

#include "astro/atlas_charts.h"
#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/planet_positions.h"
#include "astro/precession.h"
#include "astro/rise_set.h"
#include "catalog/comets.h"
#include "catalog/constellations.h"
#include "catalog/minor_planets.h"
#include "store/horizons.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"

namespace {

// One full turn in radians, used to wrap azimuth.
constexpr double kTwoPi = 6.283185307179586;

// J2000 -> equator and equinox of the instant (T(UT)), proper motion applied first.
void PrecessFromJ2000(const AstroTime* time, double* ra, double* dec, double pmRa, double pmDec) {
  PrecessionFrame frame;
  // The frame runs from epoch offset 0 (J2000) to the instant's UT centuries, FK5 to FK5. Proper
  // motion is applied over that interval by PrecessPosition.
  InitPrecessionFrame(&frame, 0.0, time->centuriesUT, kFrameFK5, kFrameFK5);
  PrecessPosition(&frame, ra, dec, pmRa, pmDec, 0);
}

bool IsMovingSource(int source) {
  // Only these sources get the iterated event refinement below; every other source keeps the
  // single solution computed from its stored place.
  return source == kSourceSolarSystem || source == kSourceComet || source == kSourceMinorPlanet ||
         source == kSourceUserComet || source == kSourceUserMinorPlanet;
}

// Rise and set pairs keep their markers (0 never sets, -1 never rises, -2 never clears the
// profile); real times are brought into [0, 24).
// Packed record fields cannot be addressed as float*, so the pair comes back by value.
struct EventPair {
  // Single-precision event hours matching the record's float fields.
  float rise, set;
};
EventPair StoreEventPair(double rise, double set) {
  // A pair counts as a marker only when rise and set hold the same marker value; every other pair
  // is treated as clock hours.
  const bool marker = rise == set && (rise == 0.0 || rise == -1.0 || rise == -2.0);
  if (!marker) {
    rise = ReduceAngle(rise, 24.0);
    set = ReduceAngle(set, 24.0);
    // The extra subtraction keeps an exact 24 out of the stored range. For example, 25.5 reduces
    // to 1.5 and stays there.
    if (rise >= 24.0) rise -= 24.0;
    if (set >= 24.0) set -= 24.0;
  }
  return {static_cast<float>(rise), static_cast<float>(set)};
}

// The instant at local hour `hours` (about the night's midnight) completed for sidereal time.
void TimeAtNightHour(const ObserverSite* site, const AstroTime* mid, double hours, AstroTime* out) {
  // Hours are wrapped around midnight before the date is set; for example 22 becomes -2, two hours
  // before the night's midnight, while 3 stays 3.
  SetTimeFromDate(out, site, mid->month, mid->day, mid->year, WrapHoursTo12(hours), kHoursAreLocal);
  // Dynamical and sidereal time must be derived after the date is set, because the later
  // hour-angle calculations read them.
  ComputeDynamicalTime(out, 0.0);
  ComputeSiderealTime(site, out);
}

// Apparent place of a J2000 astrometric position at the instant, topocentric at `distance` AU.
void AstrometricToApparent(const ObserverSite* site, const AstroTime* time, double distance, double* ra, double* dec) {
  PrecessFromJ2000(time, ra, dec, 0.0, 0.0);
  // Precession uses no proper motion here, since orbit positions have none. Parallax is applied
  // only when both a distance and a site are given.
  MeanToApparentPlace(time, ra, dec, 1);
  if (distance != 0.0 && site) ApplyParallax(site, time, distance, ra, dec);
}

int SolarSystemBodyPosition(const ObserverSite* site, const AstroTime* time, int32_t id, double* ra, double* dec) {
  if (id < kBodySun || id > kBodyEarthShadow) return 0;
  EclipticPosition earth;
  // The Earth's heliocentric position is computed first because the body position is derived from
  // it.
  ComputeEarthHeliocentric(&earth, time);
  BodyEphemeris body = {};
  body.type = id;
  if (!ComputeBodyPosition(time, earth, &body)) return 0;
  ComputeApparentTopocentric(site, time, &body);
  *ra = body.apparentRa;
  *dec = body.apparentDec;
  return 1;
}

}  // namespace

double WrapHoursFrom12(double x) { return x >= 12.0 ? x : x + 24.0; }
double WrapHoursTo12(double x) { return x >= 12.0 ? x - 24.0 : x; }

int ComputeObjectPlace(const ObserverSite* site, const AstroTime* time, double distance, ObjectRecord* rec) {
  if (!site || !time || !rec) return 0;
  double ra = rec->ra2000, dec = rec->dec2000;
  // The order matters: precession with proper motion to the instant, then apparent place, then
  // parallax when a distance is given. Only after these are the horizontal values derived.
  PrecessFromJ2000(time, &ra, &dec, rec->pmRa, rec->pmDec);
  MeanToApparentPlace(time, &ra, &dec, 1);
  if (distance != 0.0) ApplyParallax(site, time, distance, &ra, &dec);
  rec->apparentRa = ra;
  rec->apparentDec = dec;
  return ComputeHorizontalPlace(site, time, rec);
}

int ComputeHorizontalPlace(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  if (!site || !time || !rec) return 0;
  double az = rec->apparentRa, alt = rec->apparentDec;
  // The apparent RA/Dec are passed in and come back as azimuth and altitude in the same variables.
  ComputeApparentAltAz(site, time, &az, &alt, nullptr, 1);
  // For example, an az of 0 gives 2*pi, which the next line wraps back to 0.
  rec->azimuth = kTwoPi - az;  // from the south towards the west
  if (rec->azimuth >= kTwoPi) rec->azimuth -= kTwoPi;
  rec->altitude = alt;
  rec->hourAngle = HourAngle(time, rec->ra2000, kLocalMeanSidereal);
  // Airmass is set only at or above the horizon; 0 marks a body below it.
  rec->airmass = alt >= 0.0 ? ComputeAirmass(alt) : 0.0;
  // Ecliptic and galactic coordinates are taken from the J2000 position, not the apparent one.
  EquatorialToEcliptic(time, rec->ra2000, rec->dec2000, &rec->eclipticLon, &rec->eclipticLat, kMeanObliquity);
  EquatorialToGalactic(rec->ra2000, rec->dec2000, &rec->galacticLon, &rec->galacticLat);
  return 1;
}

int ComputeAstrometricPlace(const ObserverSite* site, const AstroTime* time, double distance, ObjectRecord* rec) {
  if (!time || !rec) return 0;
  double ra = rec->ra2000, dec = rec->dec2000;
  // The position goes forward to the instant with proper motion and parallax, then back to J2000
  // without proper motion. The result is a J2000-frame place with motion and parallax up to the
  // instant.
  PrecessFromJ2000(time, &ra, &dec, rec->pmRa, rec->pmDec);
  if (site && distance != 0.0) ApplyParallax(site, time, distance, &ra, &dec);
  PrecessionFrame back;
  InitPrecessionFrame(&back, time->centuriesUT, 0.0, kFrameFK5, kFrameFK5);
  PrecessPosition(&back, &ra, &dec, 0.0, 0.0, 0);
  rec->astrometricRa = ra;
  rec->astrometricDec = dec;
  return 1;
}

int ComputeMovingObjectPosition(const ObserverSite* site, const AstroTime* time, int source, int32_t id, double* ra,
                                double* dec) {
  if (!time || !ra || !dec) return 0;
  double r = 0.0, distance = 0.0;
  int found = 0;
  switch (source) {
    // Solar-system bodies come back already apparent and topocentric, so they skip the conversion
    // at the end.
    case kSourceSolarSystem: return SolarSystemBodyPosition(site, time, id, ra, dec);
    case kSourceComet: {
      OrbitalElements work;
      found = ComputeCometPosition(time, id, nullptr, ra, dec, &r, &distance, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &work) == 1;
      break;
    }
    case kSourceMinorPlanet: {
      // The ephemeris is created and freed within each call, so repeated event refinements rebuild
      // it each time.
      MinorPlanetEphemeris* ephemeris = CreateMinorPlanetEphemeris();
      if (!ephemeris) return 0;
      // A clamped epoch file (-1) still gives a usable place for the event refinement.
      found = ComputeMinorPlanetPosition(ephemeris, time, id, ra, dec, &r, &distance, nullptr, nullptr) != 0;
      FreeMinorPlanetEphemeris(ephemeris);
      break;
    }
    case kSourceUserStar: {
      int32_t count = 0;
      FILE* f = OpenUserStars(&count);
      if (!f) return 0;
      char name[64];
      double magnitude = 0.0;
      // User stars and user deep-sky objects leave distance at 0, so the final conversion applies
      // no parallax to them.
      found = GetUserStarByPid(f, id, name, ra, dec, &magnitude) == 1;
      fclose(f);
      break;
    }
    case kSourceUserComet: {
      int32_t count = 0;
      FILE* f = OpenUserComets(&count);
      if (!f) return 0;
      OrbitalElements work;
      found = UserCometPosition(f, time, id, nullptr, ra, dec, &r, &distance, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, &work, nullptr) == 1;
      fclose(f);
      break;
    }
    case kSourceUserMinorPlanet: {
      int32_t count = 0;
      FILE* f = OpenUserMinorPlanets(&count);
      if (!f) return 0;
      OrbitalElements work;
      found = UserMinorPlanetPosition(f, time, id, nullptr, ra, dec, &r, &distance, nullptr, nullptr, nullptr, &work,
                                      nullptr) == 1;
      fclose(f);
      break;
    }
    case kSourceUserDeepSky: {
      int32_t count = 0;
      FILE* f = OpenUserDeepSky(&count);
      if (!f) return 0;
      UserDeepSkyValues values;
      found = GetUserDeepSkyByPid(f, id, &values) == 1;
      fclose(f);
      if (found) {
        *ra = values.ra;
        *dec = values.dec;
      }
      break;
    }
    default: return 0;
  }
  if (!found) return 0;
  // Every position found here is treated as J2000 astrometric; the conversion uses the distance
  // the source reported.
  AstrometricToApparent(site, time, distance, ra, dec);
  return 1;
}

int ComputeRiseTransitSet(const ObserverSite* site, const AstroTime* time, double h0, ObjectRecord* rec) {
  if (!site || !time || !rec) return 0;
  AstroTime mid;
  // Events are solved about the local midnight of the night containing the instant, so hours may
  // run before and after it.
  SetTimeToNightMidnight(site, time, &mid);
  // The first solve passes the body id for solar-system bodies and 1 for everything else; the
  // refinement passes -1 for non-solar-system movers.
  int32_t body = rec->source == kSourceSolarSystem ? rec->id : 1;
  double rise = 0.0, transit = 0.0, set = 0.0;
  const double ha = HourAngle(&mid, rec->apparentRa, kLocalApparentSidereal);
  SolveRiseTransitSet(site, ha, rec->apparentDec, 0.0, h0, body, &rise, &transit, &set);
  if (IsMovingSource(rec->source)) {
    body = rec->source == kSourceSolarSystem ? rec->id : -1;
    // Each pass recomputes the place at the current estimate and solves again, so the second pass
    // starts from the first pass's result.
    for (int pass = 0; pass < 2; ++pass) {
      AstroTime t;
      double ra = 0.0, dec = 0.0;
      // A transit of -1 is not refined.
      if (transit != -1.0) {
        TimeAtNightHour(site, &mid, transit, &t);
        if (ComputeMovingObjectPosition(site, &t, rec->source, rec->id, &ra, &dec))
          SolveTransit(site, HourAngle(&t, ra, kLocalApparentSidereal), dec, t.localHours, &transit);
      }
      // A body that never sets or never rises keeps its marker unless the refined place
      // at the estimate says otherwise.
      TimeAtNightHour(site, &mid, rise, &t);
      if (ComputeMovingObjectPosition(site, &t, rec->source, rec->id, &ra, &dec)) {
        const int r = SolveRise(site, HourAngle(&t, ra, kLocalApparentSidereal), dec, t.localHours, h0, body, &rise);
        // A refined result of 0 or -1 replaces the time with the matching marker, so the stored
        // pair reads as never setting or never rising.
        if (r == 0) rise = 0.0;
        if (r == -1) rise = -1.0;
      }
      TimeAtNightHour(site, &mid, set, &t);
      if (ComputeMovingObjectPosition(site, &t, rec->source, rec->id, &ra, &dec)) {
        const int r = SolveSet(site, HourAngle(&t, ra, kLocalApparentSidereal), dec, t.localHours, h0, body, &set);
        if (r == 0) set = 0.0;
        if (r == -1) set = -1.0;
      }
    }
  }
  if (transit == -1.0) {
    // The -1 transit marker is stored unchanged; any real transit is reduced into [0, 24).
    rec->transitTime = -1.0f;
  } else {
    double tr = ReduceAngle(transit, 24.0);
    if (tr >= 24.0) tr -= 24.0;
    rec->transitTime = static_cast<float>(tr);
  }
  const EventPair pair = StoreEventPair(rise, set);
  rec->riseTime = pair.rise;
  rec->setTime = pair.set;
  return 1;
}

int ComputeHorizonRiseSet(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  if (!rec) return 0;
  // Both times are preset to -1 so every early return leaves them marked.
  rec->horizonRiseTime = rec->horizonSetTime = -1.0f;
  if (!site || !time) return 0;
  HorizonProfile profile;
  // Without a horizon profile for the site there is nothing to solve against, and the -1 markers
  // stay.
  if (!ReadSiteHorizon(site, &profile)) return 0;
  AstroTime mid;
  SetTimeToNightMidnight(site, time, &mid);
  double rise = -1.0, set = -1.0;
  const double ha = HourAngle(&mid, rec->apparentRa, kLocalApparentSidereal);
  SolveHorizonRiseSet(site, rec->apparentDec, &profile, ha, mid.localHours, &rise, &set);
  if (IsMovingSource(rec->source)) {
    // Rise and set are refined over two passes, each re-solved at the body's place at the current
    // estimate.
    for (int pass = 0; pass < 2; ++pass) {
      AstroTime t;
      double ra = 0.0, dec = 0.0;
      TimeAtNightHour(site, &mid, rise, &t);
      if (ComputeMovingObjectPosition(site, &t, rec->source, rec->id, &ra, &dec))
        SolveHorizonRise(site, dec, &profile, HourAngle(&t, ra, kLocalApparentSidereal), t.localHours, &rise);
      TimeAtNightHour(site, &mid, set, &t);
      if (ComputeMovingObjectPosition(site, &t, rec->source, rec->id, &ra, &dec))
        SolveHorizonSet(site, dec, &profile, HourAngle(&t, ra, kLocalApparentSidereal), t.localHours, &set);
    }
  }
  const EventPair pair = StoreEventPair(rise, set);
  rec->horizonRiseTime = pair.rise;
  rec->horizonSetTime = pair.set;
  return 1;
}

int FinishLoadedObjects(const ObserverSite* site, const AstroTime* time, ObjectRecord* records, double h0, int count) {
  // A null array returns count with nothing computed.
  if (!records) return count;
  for (int i = 0; i < count; ++i) {
    ComputeRiseTransitSet(site, time, h0, &records[i]);
    ComputeHorizonRiseSet(site, time, &records[i]);
    // Without a time, or when the lookup fails, the constellation is stored as 255.
    const int c = time ? FindConstellationAt(records[i].apparentRa, records[i].apparentDec, time->centuriesTT) : -1;
    records[i].constellation = c < 0 ? 255 : static_cast<uint8_t>(c);
  }
  // Atlas chart numbers are set only on the first record.
  if (count > 0) SetAtlasChartNumbers(&records[0]);
  return count;
}

void SetAtlasChartNumbers(ObjectRecord* rec) {
  if (!rec) return;
  const double ra = rec->ra2000, dec = rec->dec2000;
  int32_t volume = 0, chart = 0;
  MillenniumAtlasChart(ra, dec, &volume, &chart);
  // Packs the volume into the low 16 bits and the chart into the high 16 bits.
  rec->chartMillennium = static_cast<uint32_t>(volume) | (static_cast<uint32_t>(chart) << 16);
  SkyAtlas2000Chart(ra, dec, &chart);
  rec->chartSkyAtlas2000 = static_cast<uint16_t>(chart);
  Uranometria2000Chart(ra, dec, &volume, &chart);
  // Packs the chart into bits 0..15, the volume from bit 16 and the second-edition chart from bit
  // 24. All values come from the J2000 position.
  rec->chartUranometria = static_cast<uint32_t>(chart) | (static_cast<uint32_t>(volume) << 16) |
                          (static_cast<uint32_t>(Uranometria2ndEdChart(ra, dec)) << 24);
  // Packs chart B into the low 16 bits and chart C into the high 16 bits.
  rec->chartAstroatlas =
      static_cast<uint32_t>(AstroatlasChartB(ra, dec)) | (static_cast<uint32_t>(AstroatlasChartC(ra, dec)) << 16);
}
