// scene_time.cpp: setting, stepping and restoring the instant of a chart scene.
#include "chart/scene/scene_time.h"

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"

namespace {

// Completes the current time from its Julian day.
void CompleteCurrentTime(ChartScene* scene) {
  // All other fields of the current time are derived, in this order, from julianDay and the site.
  JulianDayToTime(&scene->site, &scene->time);
  ComputeDynamicalTime(&scene->time, 0.0);
  ComputeSiderealTime(&scene->site, &scene->time);
}

}  // namespace

int SetSceneTimeFromJulianDay(ChartScene* scene, double julianDay) {
  if (!scene) return 0;
  // The current time and the base time are both set. Later stepping changes only the current time,
  // and RestoreSceneTime returns to this instant.
  scene->time.julianDay = julianDay;
  CompleteCurrentTime(scene);
  scene->baseTime = scene->time;
  return 1;
}

int SetSceneTimeFromDate(ChartScene* scene, int32_t month, int32_t day, int32_t year, double utHours) {
  if (!scene) return 0;
  // Works on a copy, so a date that fails leaves the scene's time unchanged.
  AstroTime t = scene->time;
  if (!SetTimeFromDate(&t, &scene->site, month, day, year, utHours, kHoursAreUT)) return 0;
  return SetSceneTimeFromJulianDay(scene, t.julianDay);
}

int SetSceneTimeFromZoneHours(ChartScene* scene, int32_t month, int32_t day, int32_t year, double zoneHours) {
  if (!scene) return 0;
  // Zone hours become UT by subtracting the site's offset: 21h at +2 gives 19h UT.
  return SetSceneTimeFromDate(scene, month, day, year, zoneHours - scene->site.zoneOffset);
}

int InitSceneSite(ChartScene* scene, double longitude, double latitude, double elevation, double limitingMagnitude,
                  double zoneOffset) {
  if (!scene) return 0;
  return InitObserverSite(&scene->site, longitude, latitude, elevation, limitingMagnitude, zoneOffset, "name here");
}

int AdvanceSceneTime(ChartScene* scene, double days) {
  if (!scene) return 0;
  // A zero step leaves the time exactly as it was, without recomputing.
  if (days == 0.0) return 1;
  scene->time.julianDay += days;
  CompleteCurrentTime(scene);
  return 1;
}

int SetSceneCurrentJulianDay(ChartScene* scene, double julianDay) {
  if (!scene) return 0;
  // An exact match copies the stored base time whole rather than recomputing it, so returning to
  // the base instant reproduces its fields identically.
  if (julianDay == scene->baseTime.julianDay) {
    scene->time = scene->baseTime;
    return 1;
  }
  scene->time.julianDay = julianDay;
  CompleteCurrentTime(scene);
  return 1;
}

void RestoreSceneTime(ChartScene* scene) {
  if (scene) scene->time = scene->baseTime;
}

// Any source that is not a fixed-position source counts as moving.
int IsMovingSource(uint8_t source) { return IsFixedPositionSource(source) ? 0 : 1; }
