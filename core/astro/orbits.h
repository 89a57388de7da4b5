// orbits.h: unperturbed heliocentric two-body motion of comets and minor planets: the orbit
// record, its completion from the elements a source supplies, the Gaussian vectorial constants
// (ecliptic J2000 -> FK5 equator J2000), elliptic, parabolic and near-parabolic positions with
// one light-time iteration, and the B1950/J2000 reduction and state-vector conversions.
// Times are Julian centuries TT from J2000.0; angles radians unless noted; no precession,
// nutation or aberration is applied here.
#pragma once
#include <cstdint>

#include "astro/time_scales.h"

// Gaussian gravitational constant (AU, day, radian) and the J2000 obliquity used to turn the
// ecliptic frame of the elements to the equator.
constexpr double kGaussianConstant = 0.01720209895;
constexpr double kCosObliquityJ2000 = 0.91748206;
constexpr double kSinObliquityJ2000 = 0.39777716;
// Magnitude laws of OrbitalElements::magnitudeLaw (any value other than 1 is the H, G law).
constexpr int16_t kMagnitudeLawComet = 1;
constexpr int16_t kMagnitudeLawMinorPlanet = 2;
// Iteration caps: parabolic Newton steps, near-parabolic Newton steps and series terms,
// and the hyperbolic Kepler fallback.
constexpr int kParabolicMaxSteps = 100;
constexpr int kNearParabolicMaxSteps = 49;
constexpr int kNearParabolicMaxTerms = 49;
constexpr int kHyperbolicMaxSteps = 100;

// One orbit, filled by InitOrbitalElements then ComputeOrbitFrame; owns nothing.
struct OrbitalElements {
  double perihelionTime;                               // Tp, Julian centuries TT from J2000.0
  double semiMajorAxis;                                // a, AU (ellipses)
  double perihelionDistance;                           // q, AU (e >= 1; 0 for ellipses)
  double meanMotion;                                   // n, rad/day (ellipses)
  double eccentricity;                                 // e
  double argumentOfPerihelion;                         // omega, rad
  double ascendingNode;                                // Omega, rad
  double inclination;                                  // i, rad
  double magnitude1;                                   // g (comet law) or H
  double magnitude2;                                   // n of the comet law or the slope G
  int16_t magnitudeLaw;                                // 1 comet law, else IAU H, G
  double frameA, frameB, frameC;                       // angles of the Gaussian vectorial constants
  double frameModulusA, frameModulusB, frameModulusC;  // their moduli a', b', c'
  double anomalyFactor;                                // sqrt((1 + e) / (1 - e)), ellipses only
};

// Completes the record from the given elements; a zero argument means "not given". M, omega,
// Omega and i in degrees, n in degrees per day, Tp and epoch in centuries TT. Returns 1, or 0
// when the orbit cannot be completed (the record is then not to be used): no Tp, n, a or q; a
// resulting Tp or mean motion of 0; an ellipse without size; a non-finite element, a negative
// eccentricity, an ellipse with a <= 0, or an open orbit (e >= 1) whose q is not positive.
int InitOrbitalElements(OrbitalElements* out, double perihelionTime, double epoch, double meanAnomalyDeg, double a,
                        double q, double e, double perihelionArgDeg, double nodeDeg, double inclinationDeg,
                        double meanMotionDegPerDay, double magnitude1, double magnitude2, int16_t magnitudeLaw);
// The Gaussian vectorial constants and, for ellipses, the anomaly factor.
void ComputeOrbitFrame(OrbitalElements* orbit);
// Heliocentric rectangular FK5 J2000 equatorial coordinates (AU) at T.
void ComputeOrbitRectangular(double t, const OrbitalElements* orbit, double out[3]);
// Astrometric J2000 RA in [0, 2 pi) and Dec, r and Delta (AU), phase angle and elongation,
// visual magnitude at the time's T(TT); any output may be null. Needs the series files (the Sun).
void ComputeOrbitPosition(const AstroTime* time, const OrbitalElements* orbit, double* ra, double* dec, double* r,
                          double* delta, double* phaseAngle, double* elongation, double* magnitude);
// True anomaly of a parabola (Barker's equation) dt = t - Tp centuries after perihelion.
double SolveParabolicAnomaly(double dt, double q);
// True anomaly for e > 1 (and near 1) by the near-parabolic series; where that series does not
// converge (far from perihelion on a markedly hyperbolic orbit) the hyperbolic Kepler
// equation is solved instead.
double SolveNearParabolicAnomaly(double dt, double q, double e);

// Orbital angles omega, Omega, i (rad) reduced in place between the B1950 and J2000 equinoxes.
void ElementsJ2000ToB1950(double* omega, double* node, double* inclination);
void ElementsB1950ToJ2000(double* omega, double* node, double* inclination);
// Heliocentric J2000 equatorial position (AU) and velocity (AU/day) of an ellipse at T.
void ComputeOrbitStateVector(OrbitalElements* orbit, double t, double position[3], double velocity[3]);
// Elliptic elements (and their frame) from a J2000 equatorial state vector at T. Returns 1, 0
// when the state is not that of an ellipse.
int ElementsFromStateVector(double t, const double position[3], const double velocity[3], OrbitalElements* out);
// Derivative at the middle of five 3-vectors sampled h apart (samples[5][3] flattened).
void DifferentiateFivePoint(const double samples[15], double h, double out[3]);
