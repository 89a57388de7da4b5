// planet_positions.h: places of the Sun, Moon, Mercury to Neptune, Pluto and the centre of the
// Earth's shadow at one instant (BodyEphemeris): geometric and light-time corrected geocentric
// ecliptic coordinates, RA and Dec on the mean equator of date, and the apparent topocentric
// place; the parallax corrections for near bodies.
//
// Per instant: fill the AstroTime (time_scales.h), then ComputeEarthHeliocentric once; per
// body: set `type`, ComputeBodyPosition, then ComputeApparentTopocentric.
// Angles are radians; T is the record's centuriesTT.
#pragma once
#include <cstdint>

#include "astro/body_types.h"
#include "astro/observer_site.h"
#include "astro/series_files.h"
#include "astro/time_scales.h"

// Light time, days per AU.
constexpr double kLightDaysPerAU = 0.0057755183;
constexpr double kKmPerAU = 149597870.0;

// One solar-system body at one instant. The physical-ephemeris fields are filled elsewhere.
struct BodyEphemeris {
  int32_t type;                   // kBodySun .. kBodyEarthShadow, set by the caller
  const char* name;               // into the body-name table (GetBodyName); never copied
  EclipticPosition heliocentric;  // light-time corrected; zero for the Sun and the shadow;
                                  // J2000 for Pluto; not set for the Moon
  double longitude;               // geocentric ecliptic, mean of date (J2000 for Pluto)
  double latitude;
  double distance;             // AU; km for the Moon and the Earth shadow
  double topocentricDistance;  // km, Moon and Earth shadow only
  double ra;                   // [0, 2 pi), mean equator and equinox of date, light-time
  double dec;                  // corrected, without nutation and aberration
  double apparentRa;           // [0, 2 pi), topocentric apparent
  double apparentDec;
  double magnitude;
  double equatorialDiameter;  // rad; the Earth shadow: umbra diameter
  double polarDiameter;       // rad; the Earth shadow: penumbra diameter
  double axisPositionAngle;
  double centralMeridian;
  double earthLatitude;
  double illuminatedFraction;
  double phaseAngle;
  double brightLimbAngle;
  double subSolarLongitude;
  double sunLatitude;
  int16_t moonCount;  // moons held by an extending record; 0 from the position calls
};

// ---- Positions -------------------------------------------------------------------------------
// The Earth's heliocentric L, B, R (series 3, ecliptic of date) at t's T(TT); returns out.
EclipticPosition* ComputeEarthHeliocentric(EclipticPosition* out, const AstroTime* t);
// Name, moon count, heliocentric, geocentric and mean-of-date fields of body->type; earth from
// ComputeEarthHeliocentric of the same instant. The Earth gets only its heliocentric position.
// 1; 0 (nothing written) for a null time or body, a type outside 0..11, or the Moon or the
// Earth shadow without the lunar tables.
int ComputeBodyPosition(const AstroTime* t, EclipticPosition earth, BodyEphemeris* body);
// The Moon (truncated ELP-2000/82, 60 + 60 terms): type, name, geocentric longitude and
// latitude (mean of date), distance and topocentric distance (km), RA and Dec (mean of date).
// 0 (nothing written) while the lunar tables are not loaded.
int ComputeMoonPosition(const AstroTime* t, BodyEphemeris* body);
// The Moon's fundamental arguments at T (rad, each in [0, 2 pi)) and the eccentricity factor E.
void ComputeLunarArguments(double t, double* omega, double* d, double* m, double* mPrime, double* f, double* e);
// Apparent topocentric RA (in [0, 2 pi)) and Dec: nutation, then for the Sun and planets
// aberration and parallax, for the Moon and the shadow the rigorous parallax, which also scales
// the topocentric distance. Nothing happens for a null argument or the Earth.
void ComputeApparentTopocentric(const ObserverSite* site, const AstroTime* t, BodyEphemeris* body);
// Geocentric ecliptic position of the Sun seen from the heliocentric point earth; returns out.
EclipticPosition* ComputeSunFromEarth(EclipticPosition* out, const EclipticPosition* earth);
// Angular radii (rad) of the Earth's umbra and penumbra at the Moon's distance; distances AU,
// the Sun's semidiameter in rad.
void ComputeEarthShadowRadii(double sunDistance, double moonDistance, double sunSemidiameter, double* umbra,
                             double* penumbra);

// ---- Parallax --------------------------------------------------------------------------------
// Geocentric -> topocentric (RA, Dec) of a body at `distance` AU with t's apparent sidereal
// time: first order above 0.05 AU, rigorous at or below. Nothing happens without site or time,
// or for a distance that is not positive.
void ApplyParallax(const ObserverSite* site, const AstroTime* t, double distance, double* ra, double* dec);
// Rigorous topocentric place of a near body, k = sine of its horizontal parallax; distance is
// multiplied by the ratio of the topocentric to the geocentric distance.
void ApplyParallaxRigorous(const ObserverSite* site, const AstroTime* t, double k, double* ra, double* dec,
                           double* distance);
// Topocentric -> geocentric, the inverse of the first-order ApplyParallax (two passes).
void RemoveParallax(const ObserverSite* site, const AstroTime* t, double distance, double* ra, double* dec);
// Parallax of a computed body applied to (RA, Dec): the Moon rigorously (its topocentric
// distance becomes the geocentric one scaled to the observer), every other body by
// ApplyParallax at its distance in AU.
void ComputeTopocentricPosition(const ObserverSite* site, const AstroTime* t, BodyEphemeris* body, double* ra,
                                double* dec);
