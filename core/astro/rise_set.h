// rise_set.h: rising, transit and setting of a body from one position (hour angle and
// declination at a reference clock time), in clock hours on the reference's scale.
#pragma once
#include <cstdint>

#include "astro/body_types.h"
#include "astro/observer_site.h"

// Returns -2 without a site, else 1: always up: rise = set = 0 and the transit; never rises:
// all three -1; else all three. h0 0 takes the default for the body type.
int SolveRiseTransitSet(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0,
                        int32_t bodyType, double* rise, double* transit, double* set);
// 1 with the transit time, 0 without a site.
int SolveTransit(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double* transit);
// 1 with the time; 0 when always up or without a site; -1 when it never rises.
int SolveRise(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0,
              int32_t bodyType, double* rise);
int SolveSet(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0, int32_t bodyType,
             double* set);
// One step of a sidereal day towards the reference: below -12 h add, above +12 h subtract.
void WrapHoursToHalfDay(double* hours);
