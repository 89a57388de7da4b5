// orbits.cpp: two-body orbits of comets and minor planets (Meeus, Astronomical Algorithms,
// chapters 33 to 35, and the FK4/FK5 reduction of orbital elements).
#include "astro/orbits.h"

#include <cmath>
#include <initializer_list>

#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_positions.h"
#include "astro/series_files.h"

namespace {
const double kPi = 3.141592653589793;
const double kDegree = kPi / 180.0;
// Times t, tp and epoch are Julian centuries. This constant converts them to days for the per-day
// mean motions.
const double kDaysPerCentury = 36525.0;

int AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return 0;
  return 1;
}

double Norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Ecliptic J2000 -> equator J2000.
void EclipticToEquator(const double v[3], double out[3]) {
  // This is a rotation about the x axis by the J2000 obliquity. EquatorToEcliptic below is its
  // transpose, so applying both returns the input.
  double y = v[1] * kCosObliquityJ2000 - v[2] * kSinObliquityJ2000;
  double z = v[1] * kSinObliquityJ2000 + v[2] * kCosObliquityJ2000;
  out[0] = v[0];
  out[1] = y;
  out[2] = z;
}
void EquatorToEcliptic(const double v[3], double out[3]) {
  double y = v[1] * kCosObliquityJ2000 + v[2] * kSinObliquityJ2000;
  double z = -v[1] * kSinObliquityJ2000 + v[2] * kCosObliquityJ2000;
  out[0] = v[0];
  out[1] = y;
  out[2] = z;
}

// Hyperbolic Kepler equation e sinh H - H = M, Newton with a cap; true anomaly from H.
double HyperbolicAnomaly(double dt, double q, double e) {
  // a is positive here because e > 1, so a^1.5 is real. m is the hyperbolic mean anomaly after dt
  // centuries.
  double a = q / (e - 1.0);
  double m = kGaussianConstant * dt * kDaysPerCentury / (a * std::sqrt(a));
  double h = std::asinh(m / e);
  for (int i = 0; i < kHyperbolicMaxSteps; ++i) {
    double step = (e * std::sinh(h) - h - m) / (e * std::cosh(h) - 1.0);
    h -= step;
    // The loop stops once the step falls below 1e-12 relative to h. A NaN step also stops it,
    // because the negated test is true for NaN.
    if (!(std::fabs(step) > 1e-12 * (1.0 + std::fabs(h)))) break;
  }
  return 2.0 * std::atan(std::sqrt((e + 1.0) / (e - 1.0)) * std::tanh(0.5 * h));
}
}  // namespace

// Angles come in degrees and are stored in radians. tp and epoch are in centuries, with 0 meaning
// not given. n is in degrees per day.
int InitOrbitalElements(OrbitalElements* out, double tp, double epoch, double m, double a, double q, double e, double w,
                        double node, double incl, double n, double magnitude1, double magnitude2, int16_t law) {
  if (!out) return 0;
  // Element files are read from disk: a NaN or a negative size must not reach the solvers.
  if (!AllFinite({tp, epoch, m, a, q, e, w, node, incl, n, magnitude1, magnitude2}) || e < 0.0) return 0;
  out->eccentricity = e;
  out->argumentOfPerihelion = w * kDegree;
  out->ascendingNode = node * kDegree;
  out->inclination = incl * kDegree;
  out->magnitude1 = magnitude1;
  out->magnitude2 = magnitude2;
  out->magnitudeLaw = law;
  out->semiMajorAxis = a;
  // When neither tp nor n is given, the mean motion comes from a, or from q / (1 - e) when a is 0.
  if (tp == 0.0 && n == 0.0) {
    if (a == 0.0 && q == 0.0) return 0;
    if (a == 0.0) a = q / (1.0 - e);
    n = kGaussianConstant / (a * std::sqrt(a)) / kDegree;
  }
  // The perihelion time comes from the epoch's mean anomaly, reduced to one turn. For example, M =
  // 90 degrees with n = 0.25 degrees per day is 360 days, so tp = epoch - 0.009856.
  if (tp == 0.0 && n != 0.0) tp = epoch - ReduceAngle(m, 360.0) / (n * kDaysPerCentury);
  if (tp == 0.0 || !std::isfinite(tp)) return 0;
  out->perihelionTime = tp;
  // Closed orbits keep a and a mean motion in radians per day, and store a perihelion distance of
  // 0. ComputeOrbitRectangular reads a for closed orbits and q only for open ones.
  if (e < 1.0) {
    if (a == 0.0 && q != 0.0) a = q / (1.0 - e);
    if (a < 0.0) return 0;
    double motion = 0.0;
    if (n != 0.0)
      motion = n * kDegree;
    else if (a != 0.0)
      motion = kGaussianConstant / (a * std::sqrt(a));
    if (motion == 0.0 || !std::isfinite(motion)) return 0;
    // This is Kepler's third law run backwards, used when only the motion is known: a =
    // (kGaussianConstant / motion)^(2/3).
    if (a == 0.0) a = std::pow(kGaussianConstant / motion, 2.0 / 3.0);
    if (a == 0.0 || !std::isfinite(a)) return 0;
    out->meanMotion = motion;
    out->semiMajorAxis = a;
    out->perihelionDistance = 0.0;
  } else {
    out->meanMotion = n * kDegree;
    // For e > 1, a negative a gives a positive q: e = 1.2 and a = -5 give q = 1. For e = 1, q must
    // be given, since (1 - e) a is 0.
    out->perihelionDistance = q != 0.0 ? q : (1.0 - e) * a;
    // An open orbit without a positive perihelion distance has no position.
    if (!(out->perihelionDistance > 0.0)) return 0;
  }
  return 1;
}

// This precomputes per-orbit constants so that each equatorial coordinate equals r x modulus x
// sin(angle + u), where u is the argument of latitude. Call it after InitOrbitalElements and
// before ComputeOrbitRectangular or ComputeOrbitPosition. anomalyFactor stays 0 for open orbits,
// which do not read it.
void ComputeOrbitFrame(OrbitalElements* o) {
  if (!o) return;
  double sn = std::sin(o->ascendingNode), cn = std::cos(o->ascendingNode);
  double si = std::sin(o->inclination), ci = std::cos(o->inclination);
  double f = cn, p = -sn * ci;
  double g = sn * kCosObliquityJ2000, q = cn * ci * kCosObliquityJ2000 - si * kSinObliquityJ2000;
  double h = sn * kSinObliquityJ2000, r = cn * ci * kSinObliquityJ2000 + si * kCosObliquityJ2000;
  o->frameA = SafeAtan2(f, p);
  o->frameB = SafeAtan2(g, q);
  o->frameC = SafeAtan2(h, r);
  o->frameModulusA = std::sqrt(f * f + p * p);
  o->frameModulusB = std::sqrt(g * g + q * q);
  o->frameModulusC = std::sqrt(h * h + r * r);
  o->anomalyFactor = o->eccentricity < 1.0 ? std::sqrt((1.0 + o->eccentricity) / (1.0 - o->eccentricity)) : 0.0;
}

void ComputeOrbitRectangular(double t, const OrbitalElements* o, double out[3]) {
  double e = o->eccentricity, v, r;
  if (e < 1.0) {
    // The mean anomaly is in radians because the mean motion is in radians per day. The radius
    // then follows from the conic equation with a(1 - e^2) as the semi-latus rectum.
    double m = (t - o->perihelionTime) * kDaysPerCentury * o->meanMotion;
    v = TrueAnomalyFromEccentric(SolveKeplerEquation(m, e), o->anomalyFactor);
    r = (1.0 - e * e) * o->semiMajorAxis / (1.0 + e * std::cos(v));
  } else {
    double q = o->perihelionDistance;
    // Only e exactly 1 takes the parabolic solver. Every larger e goes to the near-parabolic
    // solver, which itself falls back to the hyperbolic equation when it fails.
    v = e == 1.0 ? SolveParabolicAnomaly(t - o->perihelionTime, q)
                 : SolveNearParabolicAnomaly(t - o->perihelionTime, q, e);
    r = (1.0 + e) * q / (1.0 + e * std::cos(v));
  }
  double u = o->argumentOfPerihelion + v;
  out[0] = r * o->frameModulusA * std::sin(o->frameA + u);
  out[1] = r * o->frameModulusB * std::sin(o->frameB + u);
  out[2] = r * o->frameModulusC * std::sin(o->frameC + u);
}

void ComputeOrbitPosition(const AstroTime* time, const OrbitalElements* o, double* ra, double* dec, double* r,
                          double* delta, double* phaseAngle, double* elongation, double* magnitude) {
  double sun[3], p[3], s[3];
  // AddVectorsToSpherical combines the body and Sun vectors. As used below, s[0], s[1] and s[2]
  // are right ascension, declination and Earth distance.
  ComputeSunRectangular(time->centuriesTT, 0, 0.0, sun);
  ComputeOrbitRectangular(time->centuriesTT, o, p);
  AddVectorsToSpherical(p, sun, s);
  // One light-time iteration: the body where it was when the light left it.
  ComputeOrbitRectangular(time->centuriesTT - s[2] * kLightDaysPerAU / kDaysPerCentury, o, p);
  AddVectorsToSpherical(p, sun, s);
  double rr = Norm(p), earthSun = Norm(sun);
  // Phase angle and elongation both come from the triangle with sides r, the Earth-Sun distance
  // and delta. The argument order picks which angle is returned.
  double phase = TriangleAngle(rr, earthSun, s[2]);
  // Each output pointer may be null and is then skipped. time and o are read without a null check.
  if (magnitude)
    *magnitude = o->magnitudeLaw == kMagnitudeLawComet
                     ? CometMagnitude(rr, s[2], o->magnitude1, o->magnitude2)
                     : MinorPlanetMagnitude(rr, s[2], phase, o->magnitude1, o->magnitude2);
  if (ra) *ra = ReduceAngle(s[0], 2.0 * kPi);
  if (dec) *dec = s[1];
  if (r) *r = rr;
  if (delta) *delta = s[2];
  if (phaseAngle) *phaseAngle = phase;
  if (elongation) *elongation = TriangleAngle(earthSun, rr, s[2]);
}

double SolveParabolicAnomaly(double dt, double q) {
  // Newton's method is applied to s^3 + 3s = W, where s = tan(v/2). dt = 0 gives W = 0, s = 0 and
  // v = 0 at perihelion; a negative dt gives a negative v.
  double w = 0.03649116245 * dt * kDaysPerCentury / (q * std::sqrt(q));
  double s = w / 3.0;
  // Newton on s^3 + 3s = W converges from any start, but a NaN never meets the tolerance.
  for (int i = 0; i < kParabolicMaxSteps; ++i) {
    double step = (w - s * (s * s + 3.0)) / (3.0 * s * s + 3.0);
    s += step;
    if (!(std::fabs(step) > 1e-6)) break;
  }
  return 2.0 * std::atan(s);
}

double SolveNearParabolicAnomaly(double dt, double q, double e) {
  double s = std::tan(0.5 * SolveParabolicAnomaly(dt, q));
  double qt = kGaussianConstant / (2.0 * q) * std::sqrt((1.0 + e) / q) * dt * kDaysPerCentury;
  // gamma is 0 for e = 1 and negative for e > 1. The inner series ends when its next factor falls
  // to 1e-8 or the term limit is reached.
  double gamma = (1.0 - e) / (1.0 + e);
  int converged = 0;
  for (int step = 0; step < kNearParabolicMaxSteps; ++step) {
    double m = qt, sum = 0.0, o = -s * s;
    int seriesConverged = 0;
    for (int j = 1; j <= kNearParabolicMaxTerms; ++j) {
      double term = (j - (j + 1) * gamma) * o;
      sum += term;
      m += s * term / (2 * j + 1);
      o = -gamma * s * s * o;
      if (std::fabs(o) <= 1e-8) {
        seriesConverged = 1;
        break;
      }
    }
    double d = (m - s) / (sum - 1.0);
    s -= d;
    // The Newton step d has already been applied when a series that failed to converge ends the
    // loop, and converged then stays 0.
    if (!seriesConverged) break;
    if (std::fabs(d) <= 0.00001) {
      converged = 1;
      break;
    }
  }
  // The series in s converges only while |gamma| s^2 < 1: far from perihelion on a clearly
  // hyperbolic orbit it diverges, and the hyperbolic Kepler equation gives the anomaly.
  if (!converged && e > 1.0) return HyperbolicAnomaly(dt, q, e);
  return 2.0 * std::atan(s);
}

// Inputs and outputs are in radians. The node is measured from 174.298782 degrees before the tilt
// by s and c, and is moved back by 174.997194 degrees after it.
void ElementsB1950ToJ2000(double* omega, double* node, double* inclination) {
  const double s = 0.0001139788, c = 0.9999999935;
  double w = *node - 174.298782 * kDegree, i = *inclination;
  double a = std::sin(i) * std::sin(w);
  double b = c * std::sin(i) * std::cos(w) - s * std::cos(i);
  // From the cosine as well as the sine, so that retrograde orbits keep i above 90 degrees.
  *inclination = SafeAtan2(std::sqrt(a * a + b * b), c * std::cos(i) + s * std::sin(i) * std::cos(w));
  *node = ReduceAngle(174.997194 * kDegree + SafeAtan2(a, b), 2.0 * kPi);
  *omega = *omega + SafeAtan2(-s * std::sin(w), c * std::sin(i) - s * std::cos(i) * std::cos(w));
}

void ElementsJ2000ToB1950(double* omega, double* node, double* inclination) {
  // The inverse of ElementsB1950ToJ2000. With the node offsets the other way round (W = node +
  // 5.19856209 deg, result - 4.50001688 deg) the node would move forward by 0.7 degrees instead
  // of back, so the two offsets and the sign of S are those that undo the forward reduction.
  const double s = 0.0001137895329, c = 0.9999999936;
  // i and w are local copies, so updating *omega first leaves the inputs of the inclination and
  // node lines unchanged.
  double w = *node + 4.50001688 * kDegree, i = *inclination;
  *omega =
      ReduceAngle(*omega + SafeAtan2(-s * std::sin(w), c * std::sin(i) - s * std::cos(i) * std::cos(w)), 2.0 * kPi);
  double a = std::sin(i) * std::sin(w);
  double b = c * std::sin(i) * std::cos(w) - s * std::cos(i);
  // From the cosine as well as the sine, so that retrograde orbits keep i above 90 degrees.
  *inclination = SafeAtan2(std::sqrt(a * a + b * b), c * std::cos(i) + s * std::sin(i) * std::cos(w));
  *node = SafeAtan2(a, b) - 5.19856209 * kDegree;
}

// This works for elliptic orbits only, since it uses the Kepler equation and sqrt(1 - e^2), and it
// rebuilds the frame of o first. The velocity, in AU per day, is the time derivative of r = a(cos
// E - e)P + b sin E Q.
void ComputeOrbitStateVector(OrbitalElements* o, double t, double position[3], double velocity[3]) {
  ComputeOrbitFrame(o);
  ComputeOrbitRectangular(t, o, position);
  double r = Norm(position), a = o->semiMajorAxis, e = o->eccentricity;
  double E = SolveKeplerEquation((t - o->perihelionTime) * kDaysPerCentury * o->meanMotion, e);
  double b = a * std::sqrt(1.0 - e * e);
  double cw = std::cos(o->argumentOfPerihelion), sw = std::sin(o->argumentOfPerihelion);
  double cn = std::cos(o->ascendingNode), sn = std::sin(o->ascendingNode);
  double ci = std::cos(o->inclination), si = std::sin(o->inclination);
  // P points to perihelion and Q 90 degrees ahead of it in the orbit plane. Both are built in
  // ecliptic coordinates and then rotated to the equator.
  double pe[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
  double qe[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
  double p[3], q[3];
  EclipticToEquator(pe, p);
  EclipticToEquator(qe, q);
  double f = kGaussianConstant / (std::sqrt(a) * r);
  for (int k = 0; k < 3; ++k) velocity[k] = f * (b * std::cos(E) * q[k] - a * std::sin(E) * p[k]);
}

int ElementsFromStateVector(double t, const double position[3], const double velocity[3], OrbitalElements* out) {
  if (!out) return 0;
  double v[3], r = Norm(position);
  // Dividing by the constant gives units in which the gravitational parameter is 1, so vis-viva
  // gives 1/a = 2/r - v^2. A zero or negative a, or an e of 1 or more, is refused.
  for (int k = 0; k < 3; ++k) v[k] = velocity[k] / kGaussianConstant;
  double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  double a = 1.0 / (2.0 / r - v2);
  if (!(a > 0.0) || !std::isfinite(a)) return 0;
  double esinE = (position[0] * v[0] + position[1] * v[1] + position[2] * v[2]) / std::sqrt(a);
  double ecosE = r * v2 - 1.0;
  double e = std::sqrt(esinE * esinE + ecosE * ecosE);
  if (!(e < 1.0)) return 0;
  // E comes from e sin E and e cos E. P, Q and the unit normal W = r x v / h give the angles once
  // they are rotated back to the ecliptic.
  double E = SafeAtan2(esinE, ecosE);
  double sa = std::sqrt(a), se = std::sqrt(1.0 - e * e);
  double pq[3], qq[3], wq[3];
  for (int k = 0; k < 3; ++k) {
    pq[k] = position[k] / r * std::cos(E) - v[k] * sa * std::sin(E);
    qq[k] = (position[k] / r * std::sin(E) + v[k] * sa * (std::cos(E) - e)) / se;
  }
  double hn = std::sqrt(a * (1.0 - e * e));
  wq[0] = (position[1] * v[2] - position[2] * v[1]) / hn;
  wq[1] = (position[2] * v[0] - position[0] * v[2]) / hn;
  wq[2] = (position[0] * v[1] - position[1] * v[0]) / hn;
  double p[3], q[3], w[3];
  EquatorToEcliptic(pq, p);
  EquatorToEcliptic(qq, q);
  EquatorToEcliptic(wq, w);
  out->eccentricity = e;
  out->semiMajorAxis = a;
  out->inclination = SafeAtan2(std::sqrt(w[0] * w[0] + w[1] * w[1]), w[2]);  // 0..pi, retrograde too
  out->ascendingNode = ReduceAngle(SafeAtan2(w[0], -w[1]), 2.0 * kPi);
  out->argumentOfPerihelion = ReduceAngle(SafeAtan2(p[2], q[2]), 2.0 * kPi);
  out->meanMotion = kGaussianConstant * std::pow(a, -1.5);
  out->perihelionDistance = (1.0 - e) * a;
  double m = E - e * std::sin(E);
  // The perihelion time comes from Kepler's equation, M = E - e sin E. The frame is computed at
  // the end, so the result can go straight to ComputeOrbitRectangular. The magnitude fields are
  // left as they were.
  out->perihelionTime = t - m / (out->meanMotion * kDaysPerCentury);
  ComputeOrbitFrame(out);
  return 1;
}

// s holds five 3-vectors at t - 2h, t - h, t, t + h and t + 2h, and the middle one is not used.
// Each component is (f(-2h) - 8 f(-h) + 8 f(h) - f(2h)) / 12h.
void DifferentiateFivePoint(const double s[15], double h, double out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = (s[c] - 8.0 * s[3 + c] + 8.0 * s[9 + c] - s[12 + c]) / (12.0 * h);
}
