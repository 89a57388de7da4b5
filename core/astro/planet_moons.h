// planet_moons.h: the moons of Mars, Jupiter, Saturn, Uranus, Neptune and Pluto at one instant
// as seen from the Earth (position angle, separation and offsets from the planet's centre), how
// bright they are, and where they stand seen from the Sun (for Jupiter also the size of the
// shadow each moon casts on the cloud tops).
//
// Per planet: ComputeEarthHeliocentric, ComputeBodyPosition, ComputeApparentTopocentric,
// ComputePhysicalEphemeris (Jupiter needs its diameter and axis position angle), then
// ComputePlanetMoons. The AstroTime needs the Julian day, Delta T, T(TT) and the obliquity.
// Angles in radians.
#pragma once
#include <cstdint>

#include "astro/planet_positions.h"

constexpr int kMaxPlanetMoons = 8;
// Julian centuries of light time per AU (kLightDaysPerAU / 36525).
constexpr double kLightCenturiesPerAU = 1.5812507323750856e-7;

// A planet's ephemeris extended by its moons. Slot k is the planet's moon k + 1; slots that a
// call does not compute keep what they held. moonCount (in the base) is the number of moons
// the last call computed. For the Moon (type 10) angle[0] holds its elongation instead.
struct SatelliteSystem : BodyEphemeris {
  const char* names[kMaxPlanetMoons];           // constant texts, never copied
  double angle[kMaxPlanetMoons];                // about the planet in the plane through the line of
                                                // sight: 0 straight behind, pi straight in front
  double positionAngle[kMaxPlanetMoons];        // from the planet's centre, north through east
  double separation[kMaxPlanetMoons];           // from the planet's centre
  double offsetX[kMaxPlanetMoons];              // toward the west: -separation sin(positionAngle)
  double offsetY[kMaxPlanetMoons];              // toward the north: separation cos(positionAngle)
  double shadowAngle[kMaxPlanetMoons];          // the same three seen from the Sun (the separation
  double shadowPositionAngle[kMaxPlanetMoons];  // as an angle at the Earth)
  double shadowSeparation[kMaxPlanetMoons];
  double umbra[kMaxPlanetMoons];     // shadow radii on the cloud tops in moon radii;
  double penumbra[kMaxPlanetMoons];  // 0 (no shadow drawn) but for Jupiter's moons
  double moonMagnitude[kMaxPlanetMoons];
};

// ---- Entry point -----------------------------------------------------------------------------
// By s->type: 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus, 8 Neptune (Triton), 9 Pluto (Charon); any
// other type, or a null argument, changes nothing. which 0 computes every moon and sets the
// moon count to their number; which n computes moon n into slot n - 1 and sets the count to 1.
// Neptune and Pluto always compute their one moon. Uranus needs the Uranian-satellite table
// (series_files.h); without it nothing is written and the count stays as it was.
void ComputePlanetMoons(const AstroTime* t, SatelliteSystem* s, int32_t which);
void ComputeGalileanMoons(const AstroTime* t, SatelliteSystem* s, int32_t which);
void ComputeSaturnMoons(const AstroTime* t, SatelliteSystem* s, int32_t which);
void ComputeUranusMoons(const AstroTime* t, SatelliteSystem* s, int32_t which);

// ---- Shared geometry -------------------------------------------------------------------------
// The instant less the planet's light time, as a Julian ephemeris day.
double MoonTheoryJDE(const AstroTime* t, const BodyEphemeris* planet);
// The direction (RA, Dec) in the frame of a plane of inclination i with ascending node `node`
// on the equator: longitude from the node, minus the latitude, and the position angle at the
// direction of the plane's pole.
void EquatorialToOrbitFrame(double ra, double dec, double inclination, double node, double* longitude,
                            double* negatedLatitude, double* poleAngle);
// A plane crossing a base plane at node n with inclination j, and an orbit on it with
// inclination gamma and node om counted from n: the orbit's node and inclination on the base
// plane, and the arc along the orbit from that node to its node on the intermediate plane.
void ComposeOrbitPlanes(double n, double j, double gamma, double om, double* node, double* inclination, double* arc);
// Fills every array of the slot but the magnitude from a circular orbit of radius a (AU) with
// inclination i and node on the Earth's mean equator of date, the moon at angle u from that
// node. A non-zero mirror reflects the position angle (not the shadow's).
void ComputeMoonSkyOffsets(const AstroTime* t, SatelliteSystem* s, int32_t slot, double a, double inclination,
                           double node, double u, int32_t mirror);
// e ((2 - e^2/4) sin M + 5/4 e sin 2M + 13/12 e^2 sin 3M), radians.
double EquationOfCentre(double meanAnomaly, double e);
// V0 + 5 log10(r Delta) with the planet's heliocentric and geocentric distances.
double MoonMagnitude(const BodyEphemeris* planet, double v0);
// A pole (or any direction) given on the mean equator of epoch fromT carried to the true
// equator of date: FK5 precession to toT, then t's nutation.
void CarryDirectionToDate(const AstroTime* t, double fromT, double toT, double* ra, double* dec);
// Number of moons of a planet type (0 for a type without moons) and the slot names.
int32_t PlanetMoonTotal(int32_t type);
const char* PlanetMoonSlotName(int32_t type, int32_t slot);

// ---- Galilean moons (E5-form theory) ---------------------------------------------------------
constexpr int kGalileanReference = 5;  // GalileanMoonRectangular: the pole of Jupiter's equator

struct GalileanArguments {
  double t;                       // Julian centuries (TT) of the light-time corrected instant
  double l[4], s[4], p[4], w[4];  // mean longitudes, longitude perturbations, perijoves, nodes
  double phi, psi, g, gp, piJ;
  double cosI, sinI, cosPhi, sinPhi, cosIJ, sinIJ, cosOmJ, sinOmJ;
};
// Fills the argument set for T; returns 1.
int InitGalileanArguments(GalileanArguments* a, double t);
// True longitude, latitude and radius vector (Jupiter radii) of a moon in Jupiter's equatorial
// frame; writes the moon's perturbation into a->s. One entry per moon, Io first.
typedef void (*GalileanSphericalFn)(GalileanArguments* a, double* l, double* b, double* r);
extern const GalileanSphericalFn GalileanMoonSpherical[4];
// Rectangular ecliptic position of date of moon k (0..3), or for kGalileanReference the pole of
// Jupiter's equator as a unit vector.
void GalileanMoonRectangular(int32_t k, GalileanArguments* a, double out[3]);
// Position projected for an observer seeing Jupiter at ecliptic (longitude, latitude, distance):
// x west, y north along Jupiter's projected axis (by the reference direction f), z away from
// the observer, with the differential light time and the perspective. For kGalileanReference
// only the turn to the observer's sky is made, which gives f.
void ProjectGalileanMoon(int32_t k, const double v[3], double longitude, double latitude, double distance,
                         const double f[3], double out[3]);
