// precession.h: catalogue places to places of date and back: precession between two epochs in
// the FK5 (IAU 1976) or FK4 (Newcomb) system with proper motion and the FK4/FK5 conversion
// (equinox correction, E-terms); nutation and annual aberration; mean <-> apparent place.
// Angles in radians; proper motions in radians per year (RA: the change of the coordinate).
#pragma once
#include <cstdint>

#include "astro/time_scales.h"

// Precession theory of the angles and system of the result.
constexpr int32_t kFrameFK5 = 1;
constexpr int32_t kFrameFK4 = 2;
// Epochs in Julian centuries from J2000.0: B1950.0.
constexpr double kEpochB1950 = -0.5000020944558512;

// Precession between two epochs, set up once and applied per position.
struct PrecessionFrame {
  double fromT;     // initial epoch, Julian centuries from J2000.0
  double toT;       // final epoch
  double interval;  // toT - fromT: Julian centuries (FK5) or tropical centuries (FK4)
  int16_t target;   // system of the result: kFrameFK5 or kFrameFK4
  int16_t theory;   // theory of the angles: kFrameFK5 or kFrameFK4
  double z;         // precession angles, radians
  double zeta;
  double sinTheta;
  double cosTheta;
};

// theory kFrameFK4 = Newcomb, anything else IAU 1976; 0 for a null frame, else 1.
int InitPrecessionFrame(PrecessionFrame* f, double fromT, double toT, int32_t theory, int32_t target);
// Only the interval and target, for ApplyProperMotion alone.
int InitProperMotionInterval(PrecessionFrame* f, double fromT, double toT, int32_t theory, int32_t target);
// Precesses (RA, Dec) in place with proper motion applied before (motionAfter 0) or after the
// rotation; converts FK4 <-> FK5 when theory and target differ. A zero interval changes
// nothing. 0 for a null frame, else 1.
int PrecessPosition(const PrecessionFrame* f, double* ra, double* dec, double pmRa, double pmDec, int32_t motionAfter);
// The frame's rotation as a matrix on unit vectors, for a frame whose theory and target agree
// (no FK4/FK5 conversion) and whose interval is not zero: 1; else 0 and m untouched.
int PrecessionMatrix(const PrecessionFrame* f, double m[3][3]);
// Proper motion over the frame's interval; 0 for a null frame, else 1.
int ApplyProperMotion(const PrecessionFrame* f, double* ra, double* dec, double pmRa, double pmDec);
// FK4 equinox correction (0.0775 + 0.085 T seconds of time) in radians.
double FK4EquinoxCorrection(double t);
// E-terms of aberration: mode 2 adds them (FK4 place -> without), any other mode removes them.
void ApplyETerms(int32_t mode, double* ra, double* dec);

// Mean place of date -> true place (add 1) or back (add 0), with t's nutation.
void ApplyNutation(const AstroTime* t, double* ra, double* dec, int32_t add);
// The Sun's geometric true longitude (radians, not reduced) and the eccentricity of the
// Earth's orbit at t's T(TT).
void SunTrueLongitudeAndEccentricity(const AstroTime* t, double* trueLongitude, double* eccentricity);
// Annual aberration applied (add 1) or removed (add 0); mode kAberrationFull includes the
// eccentricity terms.
constexpr int32_t kAberrationFull = 1;
void ApplyAberration(const AstroTime* t, double* ra, double* dec, int32_t mode, int32_t add);
// Mean place -> apparent place, set up once per instant and applied per position: a rotation
// (nutation, or precession then nutation once combined) and the aberration displacement.
struct ApparentPlaceFrame {
  double rotation[3][3];  // applied to unit vectors
  double aberration[3];   // the Earth's velocity over c in the true equator of date
};
// Nutation and aberration of t (the aberration mode as ApplyAberration's).
void InitApparentPlaceFrame(ApparentPlaceFrame* f, const AstroTime* t, int32_t aberrationMode);
// Puts the given rotation (e.g. PrecessionMatrix) before the frame's own.
void CombineWithPrecession(ApparentPlaceFrame* f, const double precession[3][3]);
void ApplyApparentPlaceFrame(const ApparentPlaceFrame* f, double* ra, double* dec);
// Nutation then aberration; and the exact reverse.
void MeanToApparentPlace(const AstroTime* t, double* ra, double* dec, int32_t aberrationMode);
void ApparentToMeanPlace(const AstroTime* t, double* ra, double* dec, int32_t aberrationMode);
