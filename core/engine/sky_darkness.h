// sky_darkness.h: the sky darkness at an object from the Sun and the Moon, the object's
// altitude as a fraction of the arc from the horizon dip to the zenith, the altitude and
// darkness an object of a given magnitude needs to be seen, the observability score built on
// them, and the night's darkness strip with the slot arithmetic of the night axis. Radians;
// Julian days on UT.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"

// A declination of kNoObject or more means "no object": the sky itself at the zenith.
constexpr double kNoObject = 3.141592653589793;

// Altitude above the site's horizon dip as a fraction of the arc from the dip to the zenith
// (an altitude above pi/2 counts as pi - altitude); -1 at or below the dip.
double ComputeAltitudeFraction(const ObserverSite* site, double altitude);

// Minimum altitude (fraction of 90 deg, comparable with ComputeAltitudeFraction) and minimum
// darkness (0..0.6) at which an object of visual magnitude m can be seen.
void GetMagnitudeVisibilityLimits(double m, double* minAltitude, double* minDarkness);

// Altitude of (RA, Dec) of date at t (local apparent sidereal time), with refraction added
// below 10 deg.
double ComputeRefractedAltitude(const ObserverSite* site, const AstroTime* t, double ra, double dec);

// Apparent topocentric Sun and Moon at Julian day jdUt for the site: their refracted altitudes,
// their separations from the object (with no object: their zenith distances), the Moon's
// illuminated fraction and the object's refracted altitude (not written with no object).
// culmination (may be null): the object's meridian altitude as a fraction of 90 deg.
// Without the lunar tables the Moon is taken as below the horizon and new.
void ComputeSunMoonGeometry(const ObserverSite* site, double jdUt, double ra, double dec, double* sunAltitude,
                            double* sunSeparation, double* moonAltitude, double* moonFraction, double* moonSeparation,
                            double* objectAltitude, double* culmination);

// Darkness of the sky at the object (0 daylight .. 1 dark) and the object's altitude fraction
// (ComputeAltitudeFraction). Returns the packed value: darkness level (round(darkness x 255))
// in the high byte, altitude level (fraction x 256, at most 255; 0 at or below the dip) in the
// low byte (0..65535).
int32_t ComputeSkyDarkness(const ObserverSite* site, double sunAltitude, double sunSeparation, double moonAltitude,
                           double moonFraction, double moonSeparation, double objectAltitude, double* darkness,
                           double* altitudeFraction);

// ---- Visibility score ------------------------------------------------------------------------
// Weighting class of an object of this source and magnitude: 2 (scored mostly by darkness) ..
// 8 (by altitude alone); -1 for source 0, sources above 18 and unknown codes.
int32_t GetVisibilityClass(uint32_t source, double magnitude);
// 0 unless the altitude fraction is strictly above minAltitude and the darkness at least
// minDarkness; otherwise the class's blend of altitude fraction and darkness (0 for classes
// outside 0..8).
double ComputeObservabilityScore(double darkness, double altitudeFraction, double minAltitude, double minDarkness,
                                 int32_t visibilityClass);

// ---- Night darkness strip --------------------------------------------------------------------
// Slot i of an n-slot strip holds the darkness level (0..255) of the zenith sky at local
// 12 h + i x 24/(n - 1) h of the night: slot 0 is the evening's noon, slot n - 1 the next noon.
// night: the night's local midnight (morning date), as SetTimeToNightMidnight gives it. The
// daylight before sunset and the fully dark stretch up to the end of astronomical night or
// moonrise are copied from the slot that begins them instead of being evaluated. 0 for a null
// strip or fewer than two slots, else 1.
int32_t FillNightDarknessStrip(const ObserverSite* site, const AstroTime* night, uint8_t* strip, int32_t n);
// Slot of a local hour on the 12..36 night axis, rounded half away from zero; not clamped.
int32_t GetNightSlotOfHour(double hour, int32_t n);
// Slots covering local hours a .. b (each wrapped onto the night axis) in slots of 24/n hours,
// clamped to 0 .. n - 1; both hours 0: the whole strip.
void GetNightSlotRange(int32_t n, double a, double b, int32_t* first, int32_t* last);

struct SunMoonTimes;
// The night's astronomically dark stretch without the Moon, as local hours on the -12..12 axis:
// from the evening -18 deg crossing (or the wrapped moonset when later) to the morning one (or
// the wrapped moonrise when earlier). The hours are taken as they stand: a Moon that rose
// before the evening moves the end before the start, and the 0 and -1 markers count as hours.
// 1 when start and end differ, else 0.
int32_t GetDarkWindow(const SunMoonTimes* times, double* start, double* end);
