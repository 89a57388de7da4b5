// physical_ephemeris.h: what a drawing or a physical-observation ephemeris of a solar-system
// body needs once its place is known (planet_positions.h): phase, magnitude and apparent
// diameters; the position angle of the axis, central meridians and planetocentric latitudes
// of the planets; the ring of Saturn; the Sun's P, B0, L0; the Moon's librations; the
// magnitude laws of comets and minor planets and the comet-tail estimate.
//
// Per body: ComputeBodyPosition and ComputeApparentTopocentric, then ComputePhysicalEphemeris
// with the same heliocentric Earth. Angles radians; distances AU unless stated; T = T(TT).
#pragma once
#include <cstdint>

#include "astro/planet_positions.h"

// Central meridian and sub-solar longitude of Saturn: not defined (the ring step).
constexpr double kLongitudeNotDefined = -1.0;
// Phase angle above which the H, G magnitude law is held at its 120-degree value.
constexpr double kMinorPlanetPhaseLimit = 2.0943951023931953;
// Heliocentric distance (AU) beyond which a comet is given no tail.
constexpr double kCometTailLimit = 2.0;

// ---- Dispatch --------------------------------------------------------------------------------
// Rotation and disc geometry of body->type, then phase, magnitude and diameters (the Moon
// and the Earth shadow are complete after their own step). body holds the results of
// ComputeBodyPosition and ComputeApparentTopocentric; earth is the value passed to the first.
// Nothing happens for a null argument, the Earth or a type outside 0..11.
void ComputePhysicalEphemeris(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
// Illuminated fraction, phase angle and magnitude only (fixed magnitudes for the Sun, the
// Earth, the Moon and the shadow, which keep their other fields). Saturn runs its ring step.
void ComputePhaseAndMagnitude(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
// Magnitude of a planet or Pluto from r, Delta and the phase angle; Saturn reads Delta U from
// the magnitude field and the ring tilt B from earthLatitude.
void ComputePlanetMagnitude(BodyEphemeris* body);
// Equatorial and polar diameters (rad) of types 0..2 and 4..10; the Moon's from its
// topocentric distance in km. Saturn's ring tilt B is stored again in earthLatitude.
void ComputeApparentDiameters(const AstroTime* t, BodyEphemeris* body);

// ---- Photometry and triangles ----------------------------------------------------------------
// (1 + cos i) / 2, cos i = (r^2 + Delta^2 - R^2) / (2 r Delta); r, R heliocentric distances of
// the body and the Earth, Delta the geocentric distance.
double IlluminatedFraction(double r, double earthR, double delta);
// Angle opposite side b of the triangle a, b, c; pi when impossible on the obtuse side, 0 on
// the other.
double TriangleAngle(double a, double b, double c);
// g + 5 log10 Delta + 2.5 n log10 r.
double CometMagnitude(double r, double delta, double g, double n);
// IAU H, G magnitude; phase angles beyond 120 degrees count as 120.
double MinorPlanetMagnitude(double r, double delta, double phaseAngle, double h, double g);
// g and n of CometMagnitude through two observations (m, r, Delta).
void FitCometMagnitude(double m1, double m2, double r1, double r2, double delta1, double delta2, double* g, double* n);
// size / Delta: angular size of a coma or tail of linear size `size`.
double SizeOverDistance(double delta, double size);
// Apparent tail length (sin(phase) x size x 10) and position angle (away from the Sun) of a
// comet at (RA, Dec); both 0 beyond kCometTailLimit AU from the Sun.
void ComputeCometTail(const AstroTime* t, EclipticPosition earth, double r, double phaseAngle, double size, double ra,
                      double dec, double* length, double* positionAngle);
// x scaled by the heliocentric-distance factor of a tail: 0 beyond 3 AU.
double CometTailFactor(double r, double x);

// ---- Spherical helpers -----------------------------------------------------------------------
// Position angle of (RA, Dec) seen from (RA0, Dec0), north through east, in (-pi, pi].
double SignedPositionAngle(double ra0, double dec0, double ra, double dec);
// Position angle, seen from (RA0, Dec0), of the direction of the Sun (true obliquity).
double BrightLimbAngle(const AstroTime* t, double ra0, double dec0, EclipticPosition earth);
// Planetographic longitude, for prime meridian W, of the point facing (RA, Dec).
double CentralMeridianAngle(double w, double ra, double dec, double raPole, double decPole);
// Planetocentric latitude of the direction (RA, Dec) for the pole (raPole, decPole).
double PlanetocentricDeclination(double ra, double dec, double raPole, double decPole);

// ---- Planets ---------------------------------------------------------------------------------
// Axis position angle, central meridian, latitudes of the Earth and the Sun, sub-solar
// longitude and bright limb from a J2000 pole (alpha0, delta0) and prime meridian W (rad).
void ComputeRotationEphemeris(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth, double alpha0,
                              double delta0, double w);
// The same with the IAU rotation elements of each planet.
void ComputeMercuryPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
void ComputeVenusPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
void ComputeUranusPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
void ComputeNeptunePhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
void ComputePlutoPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
// Mars and Jupiter (System II central meridian, phase-corrected; Jupiter also sets the
// illuminated fraction).
void ComputeMarsPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
void ComputeJupiterPhysical(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
// Saturn's ring: B into earthLatitude, B' into sunLatitude, Delta U (rad) into magnitude for
// ComputePlanetMagnitude, P and the bright limb; central meridian and sub-solar longitude
// kLongitudeNotDefined.
void ComputeSaturnRings(const AstroTime* t, BodyEphemeris* body, EclipticPosition earth);
// Inclination and ascending node (rad) of Saturn's ring plane on the ecliptic of date at T.
void SaturnRingPlane(double t, double* inclination, double* node);
// Ring tilt B towards the direction (longitude, latitude) (geocentric ecliptic, of date) at T.
double SaturnRingTilt(double t, double longitude, double latitude);
// Short way round between two longitudes in [0, 2 pi]: |u1 - u2| or 2 pi minus it.
double RingLongitudeDifference(double u1, double u2);

// ---- Sun and Moon ----------------------------------------------------------------------------
// The Sun's P (axisPositionAngle, [0, 2 pi)), L0 (centralMeridian) and B0 (earthLatitude).
void ComputeSunPhysical(const AstroTime* t, BodyEphemeris* sun, EclipticPosition earth);
// JDE of the start of Carrington rotation `rotation`.
double CarringtonRotationStart(int32_t rotation);
// The Moon's diameters, librations (longitude into centralMeridian in [0, 2 pi), latitude into
// earthLatitude, signed), axis position angle, phase, bright limb and magnitude -12.74; sun
// is the Sun's geocentric position (ComputeSunFromEarth). The Moon's elongation in longitude
// from the Sun, in [0, 2 pi), goes to *elongation when it is not null.
void ComputeMoonPhysical(const AstroTime* t, BodyEphemeris* moon, EclipticPosition sun, double* elongation);
// Physical librations rho, sigma, tau (rad) from T and the Moon's arguments (rad).
void ComputeLunarPhysicalLibration(double t, double omega, double d, double mPrime, double m, double f, double e,
                                   double* rho, double* sigma, double* tau);
