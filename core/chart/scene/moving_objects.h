// moving_objects.h: where the Sun, the Moon, the planets, the Earth's shadow, comets and minor
// planets (reference and the user's own) stand at a scene's current time, and their places
// turned into the chart's frame. Positions and parallax use the current time; the sky's
// orientation (apparent place, horizon, ecliptic) is taken at the scene's base time, so that a
// body at another instant is plotted against the sky as the chart shows it. Also the look-ups of
// the moon table by body number.
#pragma once
#include <cstdint>

#include "astro/planet_positions.h"
#include "catalog/chart_scene.h"

// Size of the name buffer ComputeMovingObjectPosition writes.
constexpr int kMovingNameSize = 64;

// Moon-table values by body number 4 (Mars) .. 9 (Pluto) and moon 0..7; kMoonTableMissing
// while the table is not loaded or the indexes lie outside it.
double GetMoonAngularRadius(int32_t body, int32_t moon);            // arcseconds at 1 AU
double GetBodyMoonOppositionMagnitude(int32_t body, int32_t moon);  // V at mean opposition
double GetMoonOrbitSize(int32_t body, int32_t moon);                // AU
// Moons a planet has by body number: Mars 2, Jupiter 4, Saturn 8, Uranus 4, Neptune 1, Pluto 1.
int32_t PlanetMoonCount(int32_t body);

// The object's place at the scene's current time. body->type is set to id first. Source 2:
// body number id (earth from ComputeEarthHeliocentric at the current time), mean place of date,
// distance in AU (km for the Moon and the shadow). Source 3: comet record id; 4: minor-planet
// number id; 13, 14: the user's comet or minor planet of pid id (hint: the store's record hint,
// may be null): J2000 astrometric place and distance in AU; a comet's coma diameter, tail length
// and tail position angle go to the record's equatorial diameter, polar diameter and axis
// position angle. name (kMovingNameSize bytes, may be null) receives the object's name.
// 1 filled; 0 on failure or for any other source.
int ComputeMovingObjectPosition(ChartScene* scene, uint32_t source, int32_t id, int32_t* hint, BodyEphemeris* body,
                                EclipticPosition earth, double* ra, double* dec, double* distance, double* magnitude,
                                char* name);
// A computed body (its apparent topocentric place filled unless the frame is J2000) into the
// chart frame: lon, lat out, the magnitude dimmed by extinction on a horizon chart; on the
// horizon and ecliptic frames the chart's north angle at the body is added to the axis and
// bright-limb position angles. 1, or 0 when the horizon conversion fails.
int BodyToChartFrame(ChartScene* scene, BodyEphemeris* body, double* lon, double* lat, double* magnitude);
// A comet's or minor planet's J2000 place (distance in AU) into the chart frame, in place.
// 1, or 0 when the horizon conversion fails.
int MovingObjectToChartFrame(ChartScene* scene, double* ra, double* dec, double distance, double* magnitude);
// A planet's moon from its mean place of date into the chart frame, in place. 1; 0 when the
// horizon conversion fails or, on a horizon chart, the moon is below the horizon.
int MoonToChartFrame(ChartScene* scene, double* ra, double* dec, double distance, double* magnitude);
// The topocentric place referred to J2000 at the current time: of a computed body (mean place,
// parallax, precession; the Moon and the shadow rigorously, their aberration taken off first),
// and of a J2000 place at a distance in AU.
void BodyTopocentricJ2000(ChartScene* scene, BodyEphemeris* body, double* ra, double* dec);
void PlaceTopocentricJ2000(ChartScene* scene, double* ra, double* dec, double distance);
