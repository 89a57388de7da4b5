// sun_moon_times.h: the night's eight Sun and Moon hours at a site, which the planning tools,
// the observing lists and the real-time display show and test against.
#pragma once

#include "astro/observer_site.h"
#include "astro/time_scales.h"

// Local hours in [0, 24) of the night that contains the instant. A rise/set pair of 0 means
// the body never sets, -1 that it never rises; a transit of -1 means none.
struct SunMoonTimes {
  double sunRise;
  double sunTransit;
  double sunSet;
  double darkEnd;    // the Sun rising through -18 degrees: end of astronomical night
  double darkStart;  // the Sun setting through -18 degrees: start of astronomical night
  double moonRise;
  double moonTransit;
  double moonSet;
};

// Altitude of the Sun's centre that bounds astronomical night: -18 degrees.
constexpr double kAstronomicalNightAltitude = -0.3141592653589793;

// Fills out through the Sun and Moon loaders. Without a site or time every field is -1.
// Returns 1.
int ComputeSunMoonTimes(const ObserverSite* site, const AstroTime* time, SunMoonTimes* out);
