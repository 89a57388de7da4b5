// load_solar_system.cpp: loaders of the Sun, Moon, planets with their moons, the Earth's
// shadow, the reference comets and minor planets, and the fill routines of bodies whose
// distance is known.
#include <cmath>

#include "astro/body_types.h"
#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_moons.h"
#include "astro/precession.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_loader.h"
#include "catalog/object_place.h"
#include "catalog/planet_moon_table.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kArcsecond = 3.14159265358979323846 / 648000.0;
constexpr double kRadianToArcmin = 10800.0 / 3.14159265358979323846;
constexpr double kEarthRadiusKm = 6378.14;

// A place on the mean equator of the instant (T(UT)) referred back to J2000, no proper motion.
void PrecessDateToJ2000(const AstroTime* time, double* ra, double* dec) {
  PrecessionFrame frame;
  InitPrecessionFrame(&frame, time->centuriesUT, 0.0, kFrameFK5, kFrameFK5);
  PrecessPosition(&frame, ra, dec, 0.0, 0.0, 0);
}

// Fields that only a body's place at a site gives. Without site and time they keep -1.
void SetBodyHorizonFields(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  rec->eclipticLon = rec->eclipticLat = rec->galacticLon = rec->galacticLat = -1.0;
  rec->altitude = rec->azimuth = -1.0;
  ComputeHorizontalPlace(site, time, rec);
}

// Moon n (1..8) of the planet, or 0 when the record asks for the body itself or for a moon
// the planet does not have (-1).
int SelectedMoon(int32_t planet, uint8_t subKind) {
  if (subKind == 0) return 0;
  const int n = subKind > 100 ? subKind - 100 : subKind;
  return n >= 1 && n <= PlanetMoonTotal(planet) ? n : -1;
}

void FillPlanetMoon(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, SatelliteSystem* system,
                    int n) {
  const int slot = n - 1;
  const double pa = system->positionAngle[slot], sep = system->separation[slot];
  double ra = 0.0, dec = 0.0;
  OffsetByPositionAngle(pa, sep, system->apparentRa, system->apparentDec, &ra, &dec);
  rec->apparentRa = ra;
  rec->apparentDec = dec;
  OffsetByPositionAngle(pa, sep, system->ra, system->dec, &ra, &dec);
  rec->ra2000 = ra;
  rec->dec2000 = dec;
  ApplyParallax(site, time, system->distance, &ra, &dec);
  PrecessDateToJ2000(time, &ra, &dec);
  rec->astrometricRa = ra;
  rec->astrometricDec = dec;
  rec->magnitude2 = 99.9f;
  rec->id = system->type;
  rec->magnitude = static_cast<float>(system->moonMagnitude[slot]);
  // The moon's disc from its radius at unit distance; none while the moon table is missing.
  const double unitRadius = GetMoonUnitRadius(system->type - kBodyMars, slot);
  const double diameter = unitRadius == kMoonTableMissing || system->distance <= 0.0
                              ? 0.0
                              : 2.0 * unitRadius / system->distance * kArcsecond;
  rec->majorSize = rec->minorSize = rec->displaySize = static_cast<float>(diameter);
  rec->pmRa = rec->pmDec = 0.0f;
  SetBodyHorizonFields(site, time, rec);
}

}  // namespace

void FillMovingObject(const ObserverSite* site, const AstroTime* time, double distance, ObjectRecord* rec, double ra,
                      double dec, double magnitude) {
  rec->ra2000 = ra;
  rec->dec2000 = dec;
  rec->magnitude = static_cast<float>(magnitude);
  rec->majorSize = rec->minorSize = rec->displaySize = 0.0f;
  rec->magnitude2 = 99.9f;
  rec->pmRa = rec->pmDec = 0.0f;
  if (!site || !time) return;
  ComputeObjectPlace(site, time, distance, rec);
  ComputeAstrometricPlace(site, time, distance, rec);
}

void FillSolarSystemObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec,
                           const BodyEphemeris* body) {
  rec->apparentRa = body->apparentRa;
  rec->apparentDec = body->apparentDec;
  rec->ra2000 = body->ra;
  rec->dec2000 = body->dec;
  double ra = body->ra, dec = body->dec;
  if (body->type == kBodyMoon || body->type == kBodyEarthShadow) {
    // Distance in km: the near bodies take the rigorous parallax.
    if (site && time && body->distance > 0.0) {
      double distance = body->distance;
      ApplyParallaxRigorous(site, time, kEarthRadiusKm / body->distance, &ra, &dec, &distance);
      ra = ReduceAngle(ra, kTwoPi);
    }
  } else {
    ApplyParallax(site, time, body->distance, &ra, &dec);
  }
  if (time) PrecessDateToJ2000(time, &ra, &dec);
  rec->astrometricRa = ra;
  rec->astrometricDec = dec;
  rec->magnitude2 = 99.9f;
  rec->id = body->type;
  rec->magnitude = static_cast<float>(body->magnitude);
  rec->majorSize = static_cast<float>(body->equatorialDiameter);
  rec->minorSize = static_cast<float>(body->polarDiameter);
  rec->displaySize = rec->majorSize;
  rec->pmRa = rec->pmDec = 0.0f;
  SetBodyHorizonFields(site, time, rec);
}

void FillCometObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, double ra, double dec,
                     double distance, double magnitude, double coma) {
  FillMovingObject(site, time, distance, rec, ra, dec, magnitude);
  rec->majorSize = rec->displaySize = static_cast<float>(coma);
  const double d = coma * kRadianToArcmin;
  // A comet without a coma has no surface brightness (the formula would give minus infinity).
  rec->magnitude2 = d > 0.0 ? static_cast<float>(SurfaceBrightness(d, d, magnitude)) : 99.9f;
}

int LoadSolarSystemObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                          int byId) {
  if (!records || !byId || !time) return 0;
  if (number < kBodySun || number > kBodyEarthShadow) return 0;
  ObjectRecord* rec = records;
  rec->id = number;
  const int moon = SelectedMoon(number, rec->subKind);
  if (moon < 0) return 0;
  SatelliteSystem system = {};
  system.type = number;
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, time);
  if (!ComputeBodyPosition(time, earth, &system)) return 0;
  if (site) {
    ComputeApparentTopocentric(site, time, &system);
  } else {
    system.apparentRa = system.ra;
    system.apparentDec = system.dec;
  }
  ComputePhysicalEphemeris(time, &system, earth);
  if (moon == 0) {
    FillSolarSystemObject(site, time, rec, &system);
    return 1;
  }
  system.moonCount = 0;
  ComputePlanetMoons(time, &system, moon);
  if (system.moonCount < 1) return 0;  // e.g. Uranus without its satellite table
  FillPlanetMoon(site, time, rec, &system, moon);
  return 1;
}

int LoadCometObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                    int byId) {
  if (!records || !byId || !time || number < 0) return 0;
  records->id = number;
  double ra = 0, dec = 0, r = 0, delta = 0, magnitude = 0, coma = 0;
  OrbitalElements work;
  if (ComputeCometPosition(time, number, nullptr, &ra, &dec, &r, &delta, nullptr, &magnitude, &coma, nullptr, nullptr,
                           nullptr, &work) != 1)
    return 0;
  FillCometObject(site, time, records, ra, dec, delta, magnitude, coma);
  return 1;
}

int LoadMinorPlanetObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                          int byId) {
  if (!records || !byId || !time || number <= 0) return 0;
  records->id = number;
  MinorPlanetEphemeris* ephemeris = CreateMinorPlanetEphemeris();
  if (!ephemeris) return 0;
  double ra = 0, dec = 0, r = 0, delta = 0, magnitude = 0;
  // Elements from a clamped (extrapolated) epoch file still give the planet's place.
  const int found = ComputeMinorPlanetPosition(ephemeris, time, number, &ra, &dec, &r, &delta, nullptr, &magnitude);
  FreeMinorPlanetEphemeris(ephemeris);
  if (!found) return 0;
  FillMovingObject(site, time, delta, records, ra, dec, magnitude);
  return 1;
}
