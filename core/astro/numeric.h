// numeric.h: small numeric helpers every astronomical computation stands on: guarded inverse
// trigonometry, angle reduction, polynomials, multiple-angle tables, spherical and rectangular
// vectors, three-point interpolation, Kepler's equation, rounding, and photometric and
// cosmological conversions. Plain functions without state; angles in radians unless noted.
#pragma once
#include <cstdint>

// ---- Parts of reals ----------------------------------------------------------------------------
// x minus its integer part (truncated toward zero): sign of x, in (-1, 1).
double FractionalPart(double x);
// Same as FractionalPart (the standard split of a real into integer and fractional parts).
double FractionalPartOfReal(double x);
// Integer part of x, truncated toward zero, as a double.
double IntegerPartOfReal(double x);

// ---- Guarded inverse trigonometry ------------------------------------------------------------
// atan2(y, x) in (-pi, pi] for x != 0; for x == 0: 0 (y == 0), pi/2 (y > 0), 3 pi/2 (y < 0).
double SafeAtan2(double y, double x);
// asin(x), clamped: +pi/2 for x >= 1, -pi/2 for x <= -1.
double SafeAsin(double x);
// acos(x), clamped: 0 for x >= 1, pi for x <= -1.
double SafeAcos(double x);

// ---- Angles ----------------------------------------------------------------------------------
// x reduced into [0, m] for modulus m (2 pi, 360 or 24); x == m stays m, -m gives 0.
double ReduceAngle(double x, double m);
// x reduced into (-pi, pi].
double ReduceAngleSigned(double x);
// Signed short turn from a to b in (-pi, pi]; a and b within one turn of each other.
double AngleDifference(double a, double b);
// True for a place a catalogue may hold: RA and Dec finite, RA in [0, 2 pi], Dec in
// [-pi/2, pi/2], each with 1e-6 rad to spare for places stored as floats. Damaged records fail
// it and are refused before their place reaches any conversion to whole numbers.
bool IsSkyPlace(double ra, double dec);
// Great-circle distance between (RA1, Dec1) and (RA2, Dec2) by the haversine form, radians.
double AngularSeparation(double ra1, double dec1, double ra2, double dec2);

// ---- Polynomials and tables ------------------------------------------------------------------
// Sum of c[i] x^i for i = 0..degree, by Horner's rule.
double EvaluatePolynomial(const double* coefficients, int32_t degree, double x);
// sines[k] = sin(k x), cosines[k] = cos(k x) for k = 1..n (index 0 untouched).
void ComputeMultipleAngles(double x, int32_t n, double* sines, double* cosines);
// x rounded to `digits` significant digits; 0 for x == 0.
double RoundToSignificant(double x, int32_t digits);

// ---- Vectors ---------------------------------------------------------------------------------
// Spherical triple: {longitude, latitude, radius}; rectangular: {x, y, z}, x to longitude 0,
// y to longitude +90 degrees, z to the pole.
void SphericalToRectangular(const double spherical[3], double out[3]);
// Longitude in [0, 2 pi), latitude asin(z / r), radius r. A zero vector has no latitude.
void RectangularToSpherical(const double v[3], double spherical[3]);
// Spherical form of a + b.
void AddVectorsToSpherical(const double a[3], const double b[3], double spherical[3]);
// Spherical form of first - second (both spherical triples); body first, Earth second.
void SubtractSphericalPositions(const double first[3], const double second[3], double out[3]);
// Rotations by the angle whose cosine is c and sine is s.
void RotateAboutXAxis(const double v[3], double c, double s, double out[3]);
void RotateAboutZAxis(const double v[3], double c, double s, double out[3]);

// ---- Interpolation and orbits ----------------------------------------------------------------
// Value at n intervals from the middle of three equidistant values y1, y2, y3.
double InterpolateThreePoint(double y1, double y2, double y3, double n);
// Interpolating factor n at which the three-point interpolation reaches y.
double InterpolationFactorForValue(double y1, double y2, double y3, double y);
// Eccentric anomaly E of E - e sin E = M (radians); M is first reduced into (-pi, pi].
// At most kKeplerMaxSteps Newton steps; then the last estimate is returned.
constexpr int kKeplerMaxSteps = 50;
double SolveKeplerEquation(double meanAnomaly, double eccentricity);
// True anomaly 2 atan(k tan(E / 2)); callers pass k = sqrt((1 + e) / (1 - e)).
double TrueAnomalyFromEccentric(double eccentricAnomaly, double k);

// ---- Photometry and distances ----------------------------------------------------------------
// Magnitude per square arcsecond of an ellipse with these diameters (arcmin).
double SurfaceBrightness(double majorArcmin, double minorArcmin, double magnitude);
// Radial velocity km/s -> redshift z.
double VelocityToRedshift(double velocityKms);
// Look-back time in 10^9 years, matter-only open universe (Omega 0.135).
double RedshiftToLightTime(double z);
double LinearLightTimeFromRedshift(double z);
// Distance in millions of light years.
double DistanceFromVelocity(double velocityKms);
double DistanceFromRedshift(double z);
// 0.375 log10 of the disc area in square arcseconds (diameter in arcmin), 0 when area <= 1.
double ScaledLogDiscArea(double diameterArcmin);
// B-V of a spectral type such as "G2"; kNoColourIndex for an unknown type.
constexpr double kNoColourIndex = 2147483647.0;
double ColourIndexOfSpectralType(const char* spectralType);
