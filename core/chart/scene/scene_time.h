// scene_time.h: the instant of a chart scene. A scene carries the instant it was built for (its
// base time) and a current time that motion trails and traces step away from and restore.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"

// Sets the current time to a Julian day (UT), completes it at the scene's site with the
// built-in Delta T and saves it as the base time. 1, or 0 for no scene.
int SetSceneTimeFromJulianDay(ChartScene* scene, double julianDay);
// The same from a date and UT hours; 0 for no scene or a refused date.
int SetSceneTimeFromDate(ChartScene* scene, int32_t month, int32_t day, int32_t year, double utHours);
// The same from hours of the site's zone (standard time).
int SetSceneTimeFromZoneHours(ChartScene* scene, int32_t month, int32_t day, int32_t year, double zoneHours);
// Sets the scene's site (named "name here"); 1, or 0 for no scene.
int InitSceneSite(ChartScene* scene, double longitude, double latitude, double elevation, double limitingMagnitude,
                  double zoneOffset);
// Moves the current time by a number of days (a step of exactly 0 changes nothing); the base
// time stays. 1, or 0 for no scene.
int AdvanceSceneTime(ChartScene* scene, double days);
// Sets the current time to a Julian day (UT) and completes it; the base time stays. The base
// time's own Julian day gives the base time itself, byte for byte. 1, or 0 for no scene.
int SetSceneCurrentJulianDay(ChartScene* scene, double julianDay);
// Brings the current time back to the base time.
void RestoreSceneTime(ChartScene* scene);
// 1 for the sources whose objects move against the stars (solar-system bodies, comets and minor
// planets, reference and the user's own), else 0.
int IsMovingSource(uint8_t source);
