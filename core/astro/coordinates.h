// coordinates.h: equatorial <-> horizon (hour angle, altitude, azimuth), refraction, airmass,
// extinction, the apparent altitude and azimuth of a place, ecliptic and galactic frames, and
// position angles. Radians throughout.
//
// Azimuths: the horizon routines count A from the south towards the west (south 0, west pi/2);
// ComputeApparentAltAz and ApparentAltAzToEquatorial use 2 pi - A, from the south towards the
// east (south 2 pi, east pi/2, north pi).
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"

// Returned for a missing site or a bad sidereal-time kind.
constexpr double kNoCoordinate = -99999999.0;
// HourAngle kinds: which sidereal time of the AstroTime.
constexpr int32_t kLocalMeanSidereal = 1;
constexpr int32_t kLocalApparentSidereal = 2;
// Ecliptic obliquity modes.
constexpr int32_t kMeanObliquity = 1;
constexpr int32_t kTrueObliquity = 2;

// Sidereal time - RA in (-pi, pi].
double HourAngle(const AstroTime* t, double ra, int32_t kind);
// Sidereal time - x in [0, 2 pi] (an hour angle from RA, or RA from an hour angle).
double HourAnglePositive(const AstroTime* t, double x, int32_t kind);
double ComputeAltitude(const ObserverSite* site, double hourAngle, double dec);
// Azimuth from the south towards the west, [0, 2 pi].
double ComputeAzimuth(const ObserverSite* site, double hourAngle, double dec);
// Altitude and azimuth (from the south towards the west). With always 0 and the altitude below
// the horizon dip the azimuth is not computed. 1 when at or above the dip, 0 below, -1 without
// a site.
int EquatorialToHorizontal(const ObserverSite* site, double hourAngle, double dec, double* azimuth, double* altitude,
                           int32_t always);
// Hour angle in (-pi, pi] and declination of azimuth A (from the south towards the west).
void HorizontalToEquatorial(const ObserverSite* site, double* hourAngle, double* dec, double azimuth, double altitude);
double RefractionFromTrueAltitude(double altitude);
double RefractionFromApparentAltitude(double apparentAltitude);
double ComputeAirmass(double altitude);
// Magnitudes of extinction at an altitude.
double ComputeExtinction(double altitude);
// In: RA and Dec of date (apparent); out: azimuth from the south towards the east in (0, 2 pi]
// and apparent (refracted) altitude; magnitude (if given and below 90) dimmed by extinction.
// 1 when always is set or the place is at or above the horizon dip, else 0 (also, with nothing
// changed, for a missing site or time).
int ComputeApparentAltAz(const ObserverSite* site, const AstroTime* t, double* raAz, double* decAlt, double* magnitude,
                         int32_t always);
// The exact inverse of ComputeApparentAltAz; 1, or 0 with nothing changed for a missing site
// or time.
int ApparentAltAzToEquatorial(const ObserverSite* site, const AstroTime* t, double* azRa, double* altDec,
                              double* magnitude);
// Ecliptic <-> equatorial with t's mean obliquity, or the true one for kTrueObliquity.
void EclipticToEquatorial(const AstroTime* t, double* ra, double* dec, double longitude, double latitude, int32_t mode);
void EquatorialToEcliptic(const AstroTime* t, double ra, double dec, double* longitude, double* latitude, int32_t mode);
// J2000 (FK5) place <-> galactic (the 1958 system defined on the B1950 FK4 frame).
void EquatorialToGalactic(double ra, double dec, double* l, double* b);
int GalacticToEquatorial(double* ra, double* dec, double l, double b);
// The point at distance d and position angle p (from north through east) from (RA, Dec).
void OffsetByPositionAngle(double p, double d, double ra, double dec, double* raOut, double* decOut);
// Position angle of point 2 seen from point 1, from north through east, [0, 2 pi].
double ComputePositionAngle(double ra1, double dec1, double ra2, double dec2);
