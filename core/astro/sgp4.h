// sgp4.h: the NORAD orbit models SGP4 (near-Earth) and SDP4 (deep space) of Spacetrack
// Report No. 3, with the orbit heights and the Greenwich angle they rest on.
// Distances in Earth radii inside the models; results in km and km/min, in the equatorial
// frame of the element set (the report's output frame).
#pragma once
#include <cstdint>

#include "astro/tle.h"

// Coefficients of the lunar-solar periodics of one body (the report's se2..sh3 for the Sun,
// ee2..xh3 for the Moon): eccentricity, inclination, mean longitude, argument of perigee, node.
struct Sdp4PeriodicCoefficients {
  double e2, e3, i2, i3, l2, l3, l4, gh2, gh3, gh4, h2, h3;
};

// Propagator state of one element set: filled by InitSgp4 or InitSdp4, read and (for SDP4)
// updated by the matching propagation. Reusable for any number of propagations of that set.
struct Sgp4State {
  // Recovered mean elements and their functions.
  double n0;  // mean motion n'' (rad/min)
  double a0;  // semi-major axis a'' (Earth radii)
  double cosio, sinio, x3thm1, x1mth2, x7thm1;
  double eta, sinmo, delmo;
  // Secular rates.
  double mdot, argpdot, nodedot, nodecf, xpidot;
  // Drag.
  double c1, c4, c5, t2cof, t3cof, t4cof, t5cof, d2, d3, d4, omgcof, xmcof;
  int32_t simpleDrag;  // 1: perigee below 220 km, higher-order drag terms left out
  // Long-period coefficients (epoch values).
  double xlcof, aycof;

  // ---- Deep space --------------------------------------------------------------------------
  double gsto;  // Greenwich sidereal angle at epoch
  // Lunar terms of the epoch day `lunarDay` (days from 1900 January 0.5); lunarValid is 1
  // once they were formed.
  int32_t lunarValid;
  double lunarDay, zcosil, zsinil, zcoshl, zsinhl, zcosgl, zsingl, zmol, zmos;
  // Solar and lunar periodic coefficients.
  Sdp4PeriodicCoefficients solar, lunar;
  // Lunar-solar secular rates.
  double dedt, didt, dmdt, domdt, dnodt;
  // Resonance: 0 none, 1 synchronous, 2 12-hour.
  int32_t resonance;
  double del1, del2, del3;
  double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433;
  double xlamo, xfact;
  double atime, xli, xni;  // integrator: time (min), mean longitude, mean motion
  // Periodic lunar-solar terms and the time (min) they were last formed for.
  double periodicTime;
  double pe, pinc, pl, pgh, ph;
};

// fmod(x, 2 pi), moved into [0, 2 pi).
double FMod2Pi(double x);

// Greenwich mean sidereal angle (rad, [0, 2 pi)) of a Julian day on the UT scale.
double GreenwichSiderealAngle(double jdUt);

// Perigee and apogee heights above the equatorial radius (km), from the recovered
// semi-major axis a''.
double ComputePerigeeHeight(const TleElements* el);
double ComputeApogeeHeight(const TleElements* el);

// 1 when the recovered period is 225 minutes or more (SDP4), 0 for SGP4.
int32_t IsDeepSpaceOrbit(const TleElements* el);

// Results of the propagators: 0 a position; otherwise the element set gives none at that time
// (position and velocity are then zero, and callers show no place).
constexpr int32_t kSgp4Ok = 0;
constexpr int32_t kSgp4MeanElementsInvalid = 1;       // mean e outside [-0.001, 1), or a <= 0
constexpr int32_t kSgp4MeanMotionInvalid = 2;         // mean motion not positive
constexpr int32_t kSgp4PerturbedElementsInvalid = 3;  // e outside [0, 1] after the lunar-solar terms
constexpr int32_t kSgp4SemiLatusRectumNegative = 4;   // the long-period terms leave no ellipse
constexpr int32_t kSgp4Decayed = 6;                   // radius below one Earth radius

// Near-Earth model. minutes: time since the epoch; position km, velocity km/min (null: not
// computed). Returns kSgp4Ok or one of the error codes above.
void InitSgp4(Sgp4State* st, const TleElements* el);
int32_t PropagateSgp4(double minutes, const TleElements* el, Sgp4State* st, double pos[3], double vel[3]);

// Deep-space model; the same contract. The lunar terms are kept when the state is
// initialised again for an element set of the same epoch day.
void InitSdp4(Sgp4State* st, const TleElements* el);
int32_t PropagateSdp4(double minutes, const TleElements* el, Sgp4State* st, double pos[3], double vel[3]);

// ---- Shared by the two models ----------------------------------------------------------------
// The near-Earth initialisation up to C1 and C4 (what SDP4 uses of it).
void InitSgp4Common(Sgp4State* st, const TleElements* el);
// Long- and short-period periodics and the orientation: mean node, a (Earth radii), e,
// inclination, argument of perigee and mean longitude to position and velocity. Uses the
// epoch coefficients of st. Returns kSgp4Ok or an error code (zero vectors).
int32_t OrbitToStateVector(const Sgp4State* st, double node, double a, double e, double incl, double argp,
                           double meanLongitude, double pos[3], double vel[3]);
// Zeroes position and velocity (null: none) and returns error.
int32_t NoPosition(int32_t error, double pos[3], double vel[3]);
