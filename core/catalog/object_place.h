// object_place.h: what an observer at a site sees of a loaded object at an instant: apparent
// place, altitude and azimuth, hour angle, airmass, ecliptic and galactic coordinates, the J2000
// place moved to the instant, rising, transit and setting in the night (over the mathematical
// horizon and over the site's horizon profile), the constellation and the atlas chart numbers.
//
// Event hours are local clock hours in [0, 24): rise = set = 0 never sets, -1 never rises, a
// transit of -1 none; over a horizon profile a pair of -2 never clears the profile.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"

// Apparent place of date, horizontal and other coordinates of rec's J2000 place. distance in AU
// (0: no parallax). Needs both site and time; 0 without them, else 1.
int ComputeObjectPlace(const ObserverSite* site, const AstroTime* time, double distance, ObjectRecord* rec);
// From rec's apparent place and ra2000/dec2000: altitude, azimuth (from the south towards the
// west), hour angle, airmass, ecliptic and galactic coordinates. 0 without site or time.
int ComputeHorizontalPlace(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec);
// astrometricRa/Dec: the J2000 place moved by proper motion (and parallax) to the instant,
// referred back to the J2000 equator. 0 without a time, else 1.
int ComputeAstrometricPlace(const ObserverSite* site, const AstroTime* time, double distance, ObjectRecord* rec);
// Apparent (topocentric where the distance is known) place of a moving object at an instant:
// sources 2 (id 0..11), 3, 4, 12, 13, 14, 18. 1 found, 0 not.
int ComputeMovingObjectPosition(const ObserverSite* site, const AstroTime* time, int source, int32_t id, double* ra,
                                double* dec);
// riseTime, transitTime, setTime for the night of the time; h0 radians, 0 for the standard
// altitude. Moving sources are refined twice at their own event times. 0 without site or time.
int ComputeRiseTransitSet(const ObserverSite* site, const AstroTime* time, double h0, ObjectRecord* rec);
// horizonRiseTime, horizonSetTime over the site's horizon profile; both -1 first. 0 without
// site, time or profile, else 1.
int ComputeHorizonRiseSet(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec);
// Events and constellation for each of count records, atlas chart numbers for the first.
// Returns count.
int FinishLoadedObjects(const ObserverSite* site, const AstroTime* time, ObjectRecord* records, double h0, int count);
// The four packed chart fields from ra2000, dec2000.
void SetAtlasChartNumbers(ObjectRecord* rec);
// Night-centred hour axes: x when x >= 12, else x + 24 (12..36); x - 24 when x >= 12, else x.
double WrapHoursFrom12(double x);
double WrapHoursTo12(double x);
