// satellite_pass_steps.cpp: the building blocks of the pass searches: one satellite's state at
// an instant, the closest approach (to the observer or to a target), and the boundaries of the
// visible and sunlit stretch of a pass.
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/satellite_magnitude.h"
#include "astro/satellite_passes.h"
#include "astro/satellite_position.h"
#include "astro/series_files.h"

namespace {
const double kSecond = 1.1574074074074073e-05;  // day
const double kHalfPi = 1.5707963267948966;
const double kBoundaryStep = 0.003472222222222222;  // 5 minutes
const double kCoarseStep = 2.0 / 1440.0;
const int kMaxBoundaryEvaluations = 500;
const int kMaxCoarseSteps = 50;
const int kMaxBrentIterations = 100;

// Brent's minimisation of f over [a, b] starting at x (golden section with parabolic steps).
// Tolerance relTol |x| + 1e-10. 1 with *xmin and *fmin, 0 after 100 iterations.
template <class F>
int BrentMinimum(double a, double b, double x, double relTol, F f, double* xmin, double* fmin, double absTol = 1e-10) {
  const double kGolden = 0.381966;
  double w = x, v = x, fx = f(x), fw = fx, fv = fx;
  double d = 0.0, e = 0.0;
  for (int iter = 0; iter < kMaxBrentIterations; ++iter) {
    double xm = 0.5 * (a + b);
    double tol1 = relTol * std::fabs(x) + absTol, tol2 = 2.0 * tol1;
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
      *xmin = x;
      *fmin = fx;
      return 1;
    }
    if (std::fabs(e) > tol1) {
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      double etemp = e;
      e = d;
      if (std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
        e = x >= xm ? a - x : b - x;
        d = kGolden * e;
      } else {
        d = p / q;
        double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = xm - x >= 0 ? tol1 : -tol1;
      }
    } else {
      e = x >= xm ? a - x : b - x;
      d = kGolden * e;
    }
    double u = std::fabs(d) >= tol1 ? x + d : x + (d >= 0 ? tol1 : -tol1);
    double fu = f(u);
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      if (fu <= fw || w == x) {
        v = w;
        w = u;
        fv = fw;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  return 0;
}

bool LimitApplies(double limit) { return limit < 90.0; }

// Magnitude without extinction at the context's latest vectors.
double UnextinctedMagnitude(PassSearchContext* ctx, double range) {
  double m0 = ctx->satellite.standardMagnitude;
  if (m0 >= 90.0) return 99.9;
  double sun[3], sat[3] = {ctx->satelliteVector[0], ctx->satelliteVector[1], ctx->satelliteVector[2]};
  ComputeSatelliteSun(&ctx->time, sun);
  return SatellitePhaseMagnitude(m0, sat, ctx->observerVector, range, sun, nullptr);
}

// Middle point of a closest approach found at jd: direction, range, illumination, magnitude
// without extinction.
void FillClosestPoint(PassSearchContext* ctx, double jd, SatellitePass* pass) {
  SetPassTime(ctx, jd);
  double ra, dec, range, sun[3], edge;
  ComputePassDirection(ctx, jd, &ra, &dec, &range);
  ComputeSatelliteSun(&ctx->time, sun);
  pass->time[1] = jd;
  pass->ra[1] = ra;
  pass->dec[1] = dec;
  pass->range[1] = range;
  pass->illumination[1] = (uint8_t)TestEarthShadow(ctx->satelliteVector, sun, &edge);
  pass->magnitude[1] = UnextinctedMagnitude(ctx, range);
}

double RangeAt(PassSearchContext* ctx, double jd) {
  double ra, dec, range;
  ComputePassDirection(ctx, jd, &ra, &dec, &range);
  return range;
}

// Event kind of a boundary found by FindPassBoundary. The kind names the boundary that was
// found: searching from a sunlit instant, a shadow transition is the shadow edge on that side
// (backward: leaving the shadow, forward: entering it); searching from a visible instant in the
// shadow, the sunlit stretch lies beyond the edge, so the edge is crossed the other way.
uint8_t BoundaryKind(int32_t direction, int32_t verdict, int32_t illumination, bool transition) {
  if (direction > 0) {
    if (!verdict) return kPassEventAppears;
    if (!transition) return kPassEventDisappears;
    return illumination ? kPassEventLeavesShadow : kPassEventEntersShadow;
  }
  if (!verdict) return kPassEventDisappears;
  if (!transition) return kPassEventAppears;
  return illumination ? kPassEventEntersShadow : kPassEventLeavesShadow;
}

}  // namespace

void InitPassSearch(PassSearchContext* ctx, const ObserverSite* site, double magnitudeLimit) {
  *ctx = PassSearchContext{};
  ctx->site = *site;
  ctx->magnitudeLimit = magnitudeLimit;
}

void SetPassSatellite(PassSearchContext* ctx, const SatelliteRecord* sat) {
  ctx->satellite = *sat;
  ctx->elements = sat->elements;
  ctx->deepSpace = IsDeepSpaceOrbit(&ctx->elements);
  if (ctx->deepSpace)
    InitSdp4(&ctx->state, &ctx->elements);
  else
    InitSgp4(&ctx->state, &ctx->elements);
}

void SetPassTime(PassSearchContext* ctx, double jd) {
  ctx->time.julianDay = jd;
  JulianDayToTime(&ctx->site, &ctx->time);
  ComputeDynamicalTime(&ctx->time, 0);
  ComputeSiderealTime(&ctx->site, &ctx->time);
}

int32_t ComputePassDirection(PassSearchContext* ctx, double jd, double* ra, double* dec, double* range) {
  ComputeObserverVector(jd, -ctx->site.longitude, ctx->site.rhoCosPhi, ctx->site.rhoSinPhi, ctx->observerVector);
  double minutes = (jd - ctx->elements.epoch) * 1440.0;
  const int32_t error = ctx->deepSpace
                            ? PropagateSdp4(minutes, &ctx->elements, &ctx->state, ctx->satelliteVector, nullptr)
                            : PropagateSgp4(minutes, &ctx->elements, &ctx->state, ctx->satelliteVector, nullptr);
  // Without a position the vector is the Earth's centre: straight below the observer, so the
  // searches see the satellite under the horizon and list nothing.
  ComputeTopocentricRaDec(ctx->observerVector, ctx->satelliteVector, ra, dec, range);
  return error == kSgp4Ok ? 1 : 0;
}

void ComputePassAltAz(PassSearchContext* ctx, double jd, double ra, double dec, double* azimuth, double* altitude) {
  SetPassTime(ctx, jd);
  EquatorialToHorizontal(&ctx->site, HourAngle(&ctx->time, ra, kLocalApparentSidereal), dec, azimuth, altitude, 1);
}

void EvaluatePassInstant(PassSearchContext* ctx, double jd, PassInstant* out) {
  SetPassTime(ctx, jd);
  out->jd = jd;
  const int32_t placed = ComputePassDirection(ctx, jd, &out->ra, &out->dec, &out->range);
  double sun[3];
  ComputeSatelliteSun(&ctx->time, sun);
  EquatorialToHorizontal(&ctx->site, HourAngle(&ctx->time, out->ra, kLocalApparentSidereal), out->dec, &out->azimuth,
                         &out->altitude, 1);
  out->illumination = TestEarthShadow(ctx->satelliteVector, sun, &out->shadowEdge);
  double m0 = ctx->satellite.standardMagnitude;
  if (m0 >= 90.0) {
    out->magnitude = 99.9;
  } else {
    double sat[3] = {ctx->satelliteVector[0], ctx->satelliteVector[1], ctx->satelliteVector[2]};
    out->magnitude = SatellitePhaseMagnitude(m0, sat, ctx->observerVector, out->range, sun, &out->altitude);
  }
  out->darknessCode = 0;
  if (!placed) {
    // No position: nothing to see, whatever the geometry of the stand-in vector says.
    out->altitude = -kHalfPi;
    out->magnitude = 99.9;
    out->illumination = 1;
    out->verdict = 0;
    return;
  }
  out->verdict = SatelliteVisibilityVerdict(&ctx->site, jd, out->ra, out->dec, out->altitude, out->magnitude,
                                            LimitApplies(ctx->magnitudeLimit) ? 1 : 0, &out->darknessCode);
}

void StorePassPoint(SatellitePass* pass, int i, const PassInstant* at) {
  pass->time[i] = at->jd;
  pass->ra[i] = at->ra;
  pass->dec[i] = at->dec;
  pass->altitude[i] = at->altitude;
  pass->azimuth[i] = at->azimuth;
  pass->magnitude[i] = at->magnitude;
  pass->range[i] = at->range;
  pass->illumination[i] = (uint8_t)at->illumination;
  pass->darknessCode[i] = at->darknessCode;
}

int32_t FindClosestApproach(PassSearchContext* ctx, SatellitePass* pass) {
  const double t = ctx->time.julianDay, s = ctx->step;
  double best, range;
  int ok = BrentMinimum(
      t - 1.6 * s, t + 1.6 * s, t, 1e-11, [ctx](double jd) { return RangeAt(ctx, jd); }, &best, &range);
  if (ok) FillClosestPoint(ctx, best, pass);
  ctx->step = s;
  SetPassTime(ctx, t);
  return ok;
}

int32_t FindClosestToTarget(PassSearchContext* ctx, SatellitePass* pass) {
  const double t = ctx->time.julianDay, s = ctx->step;
  auto separation = [ctx](double jd) {
    double ra, dec, range;
    ComputePassDirection(ctx, jd, &ra, &dec, &range);
    return AngularSeparation(ra, dec, ctx->targetRa, ctx->targetDec);
  };
  double best, sep;
  int ok = BrentMinimum(t - 1.6 * s, t + 1.6 * s, t, 1e-12, separation, &best, &sep);
  if (ok) {
    PassInstant at;
    EvaluatePassInstant(ctx, best, &at);
    StorePassPoint(pass, 1, &at);
    pass->separation[1] = AngularSeparation(at.ra, at.dec, ctx->targetRa, ctx->targetDec);
    pass->positionAngle[1] = ComputePositionAngle(ctx->targetRa, ctx->targetDec, at.ra, at.dec);
    pass->eventKind[1] = kPassEventClosestToTarget;
    pass->satellite = ctx->satellite;
  }
  ctx->step = s;
  SetPassTime(ctx, t);
  return ok;
}

int32_t FindPassBoundary(PassSearchContext* ctx, double jd, int32_t direction, int32_t verdict, int32_t illumination,
                         SatellitePass* pass, int index, int32_t* verdictOut) {
  double step = direction > 0 ? kBoundaryStep : -kBoundaryStep;
  double g = jd + step, lastGood = jd;
  bool transition = false;
  int evaluations = 0;
  PassInstant at;
  for (;;) {
    EvaluatePassInstant(ctx, g, &at);
    ++evaluations;
    if (at.verdict && !at.illumination) lastGood = g;
    if (verdict && at.verdict && at.illumination != illumination) transition = true;
    if (at.verdict == verdict && at.illumination == illumination && at.altitude > 0.0) {
      g += step;
    } else {
      step *= 0.5;
      g -= step;
    }
    if (std::fabs(step) <= kSecond || evaluations >= kMaxBoundaryEvaluations) break;
  }
  EvaluatePassInstant(ctx, lastGood, &at);
  if (evaluations >= kMaxBoundaryEvaluations || !at.verdict || at.illumination) return 0;
  StorePassPoint(pass, index, &at);
  if (index != 1) pass->eventKind[index] = BoundaryKind(direction, verdict, illumination, transition);
  if (verdictOut) *verdictOut = at.verdict;
  return 1;
}

void ComputeTargetCrossing(PassSearchContext* ctx, SatellitePass* pass) {
  double ra, dec, range;
  ComputePassDirection(ctx, pass->time[1] + kSecond, &ra, &dec, &range);
  double speed = AngularSeparation(pass->ra[1], pass->dec[1], ra, dec) * 86400.0;
  double r = ctx->targetRadius, sep = pass->separation[1];
  double half = r > sep && speed > 0.0 ? std::sqrt(r * r - sep * sep) / speed : 0.0;
  const int points[2] = {0, 2};
  for (int i : points) {
    PassInstant at;
    EvaluatePassInstant(ctx, pass->time[1] + (i == 0 ? -half : half), &at);
    StorePassPoint(pass, i, &at);
    pass->separation[i] = AngularSeparation(at.ra, at.dec, ctx->targetRa, ctx->targetDec);
    pass->positionAngle[i] = ComputePositionAngle(ctx->targetRa, ctx->targetDec, at.ra, at.dec);
    pass->eventKind[i] = i == 0 ? kPassEventEntersTarget : kPassEventLeavesTarget;
  }
}

// ---- Alternatives ---------------------------------------------------------------------------
int32_t FindClosestApproachStepped(PassSearchContext* ctx, SatellitePass* pass) {
  const double t = ctx->time.julianDay, s = ctx->step;
  double best = t, step = s;
  for (int round = 0; step > kSecond && round < 50; ++round) {
    // 32 evaluations over +-1.6 of the round's step around the best time so far.
    double from = best - 1.6 * step, width = 3.2 * step / 31.0, bestRange = -1.0, next = best;
    for (int k = 0; k < 32; ++k) {
      double jd = from + k * width, range = RangeAt(ctx, jd);
      if (bestRange < 0.0 || range < bestRange) {
        bestRange = range;
        next = jd;
      }
    }
    best = next;
    step /= 10.0;
  }
  FillClosestPoint(ctx, best, pass);
  ctx->step = s;
  SetPassTime(ctx, t);
  return 1;
}

int32_t FindRangeRoot(PassSearchContext* ctx, SatellitePass* pass) {
  // Secant steps on the rate of change of the range (its root is the closest approach), from
  // the two instants 1.6 steps either side of the context's time. The rate levels off far from
  // the pass, where plain secant steps run away, so the two points always keep the root between
  // them (false position, the stale end's value halved: the Illinois rule).
  const double t = ctx->time.julianDay, s = ctx->step;
  auto rate = [ctx](double jd) { return (RangeAt(ctx, jd + kSecond) - RangeAt(ctx, jd - kSecond)) / (2 * kSecond); };
  double a = t - 1.6 * s, b = t + 1.6 * s, fa = rate(a), fb = rate(b);
  int ok = 0, side = 0;
  double x = std::fabs(fa) < std::fabs(fb) ? a : b;
  if ((fa < 0.0) != (fb < 0.0) || fa == 0.0 || fb == 0.0) {
    for (int i = 0; i < 50; ++i) {
      if (fa == 0.0 || fb == 0.0) {
        x = fa == 0.0 ? a : b;
        ok = 1;
        break;
      }
      double next = b - fb * (b - a) / (fb - fa);
      double correction = std::fabs(next - x);
      x = next;
      double fx = rate(x);
      if (correction < kSecond || fx == 0.0) {
        ok = 1;
        break;
      }
      if ((fx < 0.0) == (fb < 0.0)) {
        b = x;
        fb = fx;
        if (side == 1) fa *= 0.5;
        side = 1;
      } else {
        a = x;
        fa = fx;
        if (side == -1) fb *= 0.5;
        side = -1;
      }
    }
  }
  if (ok) FillClosestPoint(ctx, x, pass);
  ctx->step = s;
  SetPassTime(ctx, t);
  return ok;
}

int32_t FindPassBoundaryCoarse(PassSearchContext* ctx, double jd, int32_t direction, int32_t verdict,
                               int32_t illumination, SatellitePass* pass, int index) {
  double step = direction > 0 ? kCoarseStep : -kCoarseStep;
  PassInstant at;
  // The first step is shortened until it lands in the starting state.
  for (;;) {
    EvaluatePassInstant(ctx, jd + step, &at);
    if ((at.verdict == verdict && at.illumination == illumination) || std::fabs(step) <= kSecond) break;
    step *= 0.25;
  }
  double g = jd + step;
  int steps = 0;
  while (std::fabs(step) > kSecond && steps < kMaxCoarseSteps) {
    EvaluatePassInstant(ctx, g + step, &at);
    ++steps;
    if (at.verdict == verdict && at.illumination == illumination)
      g += step;
    else
      step *= 0.5;
  }
  EvaluatePassInstant(ctx, g, &at);
  if (steps >= kMaxCoarseSteps || !at.verdict || at.illumination) return 0;
  StorePassPoint(pass, index, &at);
  pass->eventKind[index] = kPassEventCoarse;
  return 1;
}

// ---- Stretches above a minimum altitude ------------------------------------------------------
namespace {
const double kEdgeTolerance = 0.2 * kSecond;
const double kMiddleTolerance = 0.01 * kSecond;
const int kMaxBisections = 60;
const int kMaxStretchSteps = 1000000;
const int kMaxRunSamples = 200000;
const double kRunSampleStep = 2.0 / 1440.0;  // at most 2 minutes between the samples of a stretch

// Bisects between an instant `in` at which holds() is true and `out` at which it is false until
// they lie within 0.2 s; returns the last `in`.
template <class P>
double BisectEdge(double in, double out, P holds) {
  for (int i = 0; i < kMaxBisections && std::fabs(in - out) > kEdgeTolerance; ++i) {
    const double middle = 0.5 * (in + out);
    if (holds(middle))
      in = middle;
    else
      out = middle;
  }
  return in;
}

// Follows the stretch from `from` in one direction; see FindPassStretch.
int32_t StretchEnd(PassSearchContext* ctx, double from, double direction, double threshold, double step,
                   double spanEdge, double reach, double* edge, int32_t* cut) {
  auto above = [ctx, threshold](double jd) { return ComputePassAltitude(ctx, jd) >= threshold; };
  const double limit = spanEdge + direction * reach;
  *cut = 0;
  double x = from;
  for (int i = 0; i < kMaxStretchSteps; ++i) {
    double y = x + direction * step;
    const bool last = direction > 0 ? y >= limit : y <= limit;
    if (last) y = limit;
    if (!above(y)) {
      *edge = BisectEdge(x, y, above);
      return 1;
    }
    if (last) {
      *edge = spanEdge;
      *cut = 1;
      return 1;
    }
    x = y;
  }
  return 0;
}

bool Visible(PassSearchContext* ctx, const PassInstant& at) {
  return at.verdict && !at.illumination && (ctx->magnitudeLimit >= 90.0 || at.magnitude <= ctx->magnitudeLimit);
}

// Edge of a run between a visible instant and one that is not: its instant (on the visible
// side) stored as point `index` of the pass, with the kind of what changes there.
void StoreRunEdge(PassSearchContext* ctx, double in, double out, int index, SatellitePass* pass) {
  PassInstant at;
  const double edge = BisectEdge(in, out, [ctx, &at](double jd) {
    EvaluatePassInstant(ctx, jd, &at);
    return Visible(ctx, at);
  });
  EvaluatePassInstant(ctx, edge + (out > in ? kEdgeTolerance : -kEdgeTolerance), &at);  // just past it
  const bool shadow = at.illumination != 0;
  EvaluatePassInstant(ctx, edge, &at);
  StorePassPoint(pass, index, &at);
  if (index == 0)
    pass->eventKind[0] = shadow ? kPassEventLeavesShadow : kPassEventAppears;
  else
    pass->eventKind[2] = shadow ? kPassEventEntersShadow : kPassEventDisappears;
}

// Minimum of f over [a, b] around x, counted from a so that the tolerance is one of time
// within the stretch, not of the Julian day (whose size would make it seconds).
template <class F>
int MinimumWithin(double a, double b, double x, F f, double tolerance, double* jd) {
  double u, value;
  if (!BrentMinimum(
          0.0, b - a, x - a, 0.0, [a, &f](double v) { return f(a + v); }, &u, &value, tolerance))
    return 0;
  *jd = a + u;
  return 1;
}

// Middle point of a run [a, b] whose samples came closest at xRange and highest at xHigh (h
// apart): the closest approach when it lies inside, else the highest point; an end of the run
// itself when that point lies on it.
void StoreRunMiddle(PassSearchContext* ctx, double a, double b, double xRange, double xHigh, double h,
                    SatellitePass* pass) {
  const double start = pass->time[0], finish = pass->time[2];
  double best, jd = -1.0;
  if (MinimumWithin(
          std::fmax(a, xRange - h), std::fmin(b, xRange + h), xRange, [ctx](double t) { return RangeAt(ctx, t); },
          kMiddleTolerance, &best) &&
      best - a > kSecond && b - best > kSecond)
    jd = best;
  if (jd < 0.0 && MinimumWithin(
                      std::fmax(a, xHigh - h), std::fmin(b, xHigh + h), xHigh,
                      [ctx](double t) { return -ComputePassAltitude(ctx, t); }, kMiddleTolerance, &best))
    jd = best;
  if (jd < 0.0 || jd - a <= kSecond || b - jd <= kSecond) {
    // On an end: that end's point, as it stands.
    const double altitudeStart = pass->altitude[0], altitudeEnd = pass->altitude[2];
    const int from = altitudeStart >= altitudeEnd ? 0 : 2;
    const int end = jd < 0.0 ? from : (jd - a <= kSecond ? 0 : 2);
    pass->time[1] = end == 0 ? start : finish;
    pass->ra[1] = pass->ra[end];
    pass->dec[1] = pass->dec[end];
    pass->altitude[1] = pass->altitude[end];
    pass->azimuth[1] = pass->azimuth[end];
    pass->magnitude[1] = pass->magnitude[end];
    pass->range[1] = pass->range[end];
    pass->illumination[1] = pass->illumination[end];
    pass->darknessCode[1] = pass->darknessCode[end];
  } else {
    PassInstant at;
    EvaluatePassInstant(ctx, jd, &at);
    StorePassPoint(pass, 1, &at);
  }
  pass->eventKind[1] = kPassEventCoarse;
}
}  // namespace

double ComputePassAltitude(PassSearchContext* ctx, double jd) {
  double ra, dec, range, azimuth, altitude;
  if (!ComputePassDirection(ctx, jd, &ra, &dec, &range)) return -kHalfPi;
  ComputePassAltAz(ctx, jd, ra, dec, &azimuth, &altitude);
  return altitude;
}

int32_t FindPassStretch(PassSearchContext* ctx, double from, double threshold, double step, double spanStart,
                        double spanEnd, double reach, double* begin, double* end, int32_t* cutBegin, int32_t* cutEnd) {
  return StretchEnd(ctx, from, -1.0, threshold, step, spanStart, reach, begin, cutBegin) &&
         StretchEnd(ctx, from, 1.0, threshold, step, spanEnd, reach, end, cutEnd);
}

int32_t FindHighestPoint(PassSearchContext* ctx, double a, double b, double x, double* jd, double* altitude) {
  // The height is flat at its top: a second in time is far below a hundredth of a degree there.
  if (!MinimumWithin(
          a, b, x, [ctx](double t) { return -ComputePassAltitude(ctx, t); }, kSecond, jd))
    return 0;
  *altitude = ComputePassAltitude(ctx, *jd);
  return 1;
}

int32_t FindVisibleRuns(PassSearchContext* ctx, double begin, double end, int32_t cutBegin, int32_t cutEnd,
                        PassSink sink, void* user) {
  const double length = end - begin;
  double h = std::fmin(length / 16.0, kRunSampleStep);
  int samples = h > 0.0 ? (int)std::ceil(length / h) : 0;
  if (samples > kMaxRunSamples) {
    samples = kMaxRunSamples;
    h = length / samples;
  }
  SatellitePass pass = {};
  pass.satellite = ctx->satellite;
  bool inRun = false;
  double previous = begin, xRange = begin, xHigh = begin, bestRange = 0.0, bestAltitude = 0.0;
  for (int k = 0; k <= samples; ++k) {
    const double jd = k == samples ? end : begin + k * h;
    PassInstant at;
    EvaluatePassInstant(ctx, jd, &at);
    const bool visible = Visible(ctx, at);
    if (visible && !inRun) {
      inRun = true;
      if (k == 0) {
        StorePassPoint(&pass, 0, &at);
        pass.eventKind[0] = cutBegin ? kPassEventSpanStart : kPassEventAppears;
      } else {
        StoreRunEdge(ctx, jd, previous, 0, &pass);
      }
      xRange = xHigh = jd;
      bestRange = at.range;
      bestAltitude = at.altitude;
    } else if (visible) {
      if (at.range < bestRange) {
        bestRange = at.range;
        xRange = jd;
      }
      if (at.altitude > bestAltitude) {
        bestAltitude = at.altitude;
        xHigh = jd;
      }
    }
    const bool closes = inRun && (!visible || k == samples);
    if (closes) {
      if (visible) {
        StorePassPoint(&pass, 2, &at);
        pass.eventKind[2] = cutEnd ? kPassEventSpanEnd : kPassEventDisappears;
      } else {
        StoreRunEdge(ctx, previous, jd, 2, &pass);
      }
      StoreRunMiddle(ctx, pass.time[0], pass.time[2], xRange, xHigh, h, &pass);
      if (!sink(user, &pass)) return 0;
      inRun = false;
    }
    previous = jd;
  }
  return 1;
}
