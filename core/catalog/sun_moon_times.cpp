// sun_moon_times.cpp: the night's Sun and Moon events through the solar-system loader.
#include "catalog/sun_moon_times.h"

#include "astro/body_types.h"
#include "catalog/object_loader.h"

namespace {

// Rise, transit and set of body at rising altitude h0 (0: the body's standard altitude).
ObjectRecord LoadBodyEvents(const ObserverSite* site, const AstroTime* time, int32_t body, double h0) {
  ObjectRecord rec = {};
  InitObjectRecord(&rec);
  rec.source = kSourceSolarSystem;
  rec.id = body;
  if (site && time) LoadObjectById(&rec, h0, site, time);
  return rec;
}

}  // namespace

int ComputeSunMoonTimes(const ObserverSite* site, const AstroTime* time, SunMoonTimes* out) {
  if (!out) return 1;
  const ObjectRecord sun = LoadBodyEvents(site, time, kBodySun, 0.0);
  out->sunRise = sun.riseTime;
  out->sunTransit = sun.transitTime;
  out->sunSet = sun.setTime;
  const ObjectRecord dark = LoadBodyEvents(site, time, kBodySun, kAstronomicalNightAltitude);
  out->darkEnd = dark.riseTime;
  out->darkStart = dark.setTime;
  const ObjectRecord moon = LoadBodyEvents(site, time, kBodyMoon, 0.0);
  out->moonRise = moon.riseTime;
  out->moonTransit = moon.transitTime;
  out->moonSet = moon.setTime;
  return 1;
}
