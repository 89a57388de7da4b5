// satellite_position.h: where an Earth satellite stands for an observer (topocentric RA and
// Dec, altitude and azimuth, range), whether it is lit and how bright, whether it can be seen;
// with the small vector helpers the satellite computations share. Radians and km; vectors are
// geocentric equatorial in the frame of the element set.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/satellite_files.h"
#include "astro/time_scales.h"

// Altitude a satellite needs for a verdict of 1 when the sky darkness is not judged: 10 deg.
constexpr double kSatelliteMinAltitude = 0.17453292519943295;

// Propagates the satellite to t (SGP4 or SDP4, a fresh state per call) and gives its
// topocentric RA ([0, 2 pi)) and Dec, altitude and azimuth (from the south towards the west),
// range, magnitude (99.9 when the standard magnitude is unknown; extinction included) and
// illumination (1 in the Earth's shadow, 0 lit). *darknessCode is not written. Returns 1 when
// the altitude is at least 10 deg, else 0; -1 when the element set gives no position at t
// (decayed or broken orbit: the outputs then hold no place, altitude -90 deg, magnitude 99.9,
// in shadow). All pointers must be valid.
int32_t ComputeEarthSatellite(const ObserverSite* site, const SatelliteRecord* sat, const AstroTime* t, double* ra,
                              double* dec, double* altitude, double* azimuth, double* range, double* magnitude,
                              int32_t* illumination, int16_t* darknessCode);

// Geocentric rectangular position (AU) of the Sun at t in the frame of the propagated satellite
// positions: the equator and equinox of date (the element sets' frame). The shadow and phase
// geometry need both in one frame: a Sun of J2000 moves the shadow's edge by seconds.
void ComputeSatelliteSun(const AstroTime* t, double out[3]);

// Geocentric position (km) of the observer at Julian day jdUt (UT), east longitude, rho cos phi'
// and rho sin phi' (Earth radii), turned with the Greenwich sidereal angle.
void ComputeObserverVector(double jdUt, double eastLongitude, double rhoCosPhi, double rhoSinPhi, double out[3]);

// RA ([0, 2 pi)), Dec and range of the satellite seen from the observer.
void ComputeTopocentricRaDec(const double observer[3], const double satellite[3], double* ra, double* dec,
                             double* range);

// Verdict whether a satellite can be seen. Switch 0: altitude >= 10 deg. Switch 1: its altitude
// fraction above the horizon dip must exceed the minimum altitude of its magnitude, and then the
// sky darkness at it (its packed code written to *darknessCode) must reach the minimum darkness.
int32_t SatelliteVisibilityVerdict(const ObserverSite* site, double jdUt, double ra, double dec, double altitude,
                                   double magnitude, int32_t darknessSwitch, int16_t* darknessCode);

// ---- Vectors ---------------------------------------------------------------------------------
void CrossProduct(const double a[3], const double b[3], double out[3]);
double DotProduct(const double a[3], const double b[3]);
double VectorLength(const double v[3]);
// Divides by the length when it is positive.
void NormalizeVector(double v[3]);
double Square(double x);
// a - b trunc(a / b), plus b when negative.
double PositiveModulo(double a, double b);
// Four-component vectors (x, y, z, length): writes the length of (x, y, z) into v[3].
void StoreVectorLength(double v[4]);
// Scalar product of the first three components.
double DotProduct4(const double a[4], const double b[4]);
