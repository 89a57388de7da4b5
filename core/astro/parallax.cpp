// parallax.cpp: geocentric <-> topocentric places (diurnal parallax) by the first-order and the
// rigorous formulas, and the apparent topocentric place of a computed body.
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/planet_positions.h"
#include "astro/precession.h"
#include "astro/trig_kernels.h"

namespace {

const double kTwoPi = 6.283185307179586;
// Earth's equatorial radius in AU: the sine of the horizontal parallax at 1 AU.
const double kParallaxAt1AU = 0.00004263451511677259;
// Earth's equatorial radius, km.
const double kEarthRadiusKm = 6378.14;

double ReduceRa(double ra) {
  ra = ReduceAngle(ra, kTwoPi);
  return ra >= kTwoPi ? 0 : ra;
}

}  // namespace

void ApplyParallax(const ObserverSite* site, const AstroTime* t, double distance, double* ra, double* dec) {
  if (!site || !t || !(distance > 0)) return;
  const double h = t->last - *ra;
  if (distance > 0.05) {
    // First order: right-hand sides use the place before the correction.
    const double p = kParallaxAt1AU / distance;
    const double d0 = *dec;
    *ra -= p * site->rhoCosPhi * Sine(h) / Cosine(d0);
    *dec -= p * (site->rhoSinPhi * Cosine(d0) - site->rhoCosPhi * Cosine(h) * Sine(d0));
    return;
  }
  // Near bodies: rigorous.
  const double s = Sine(0.000042634515 / distance);
  const double d = Cosine(*dec) - site->rhoCosPhi * s * Cosine(h);
  const double dRa = std::atan(-site->rhoCosPhi * s * Sine(h) / d);
  *dec = std::atan((Sine(*dec) - site->rhoSinPhi * s) * Cosine(dRa) / d);
  *ra += dRa;
}

void ApplyParallaxRigorous(const ObserverSite* site, const AstroTime* t, double k, double* ra, double* dec,
                           double* distance) {
  if (!site || !t) return;
  // Topocentric direction from the geocentric unit vector minus the observer (in units of the
  // body's distance), in the hour-angle frame.
  const double h = t->last - *ra;
  const double a = Cosine(*dec) * Sine(h);
  const double b = Cosine(*dec) * Cosine(h) - site->rhoCosPhi * k;
  const double c = Sine(*dec) - site->rhoSinPhi * k;
  const double q = std::sqrt(a * a + b * b + c * c);
  *ra = ReduceAngle(t->last - SafeAtan2(a, b), kTwoPi);
  *dec = SafeAsin(c / q);
  *distance *= q;
}

void RemoveParallax(const ObserverSite* site, const AstroTime* t, double distance, double* ra, double* dec) {
  if (!site || !t || !(distance > 0)) return;
  const double p = kParallaxAt1AU / distance;
  const double ra0 = *ra, dec0 = *dec;
  double r = ra0, d = dec0;
  // Two passes of the first-order correction, each added to the topocentric place.
  for (int pass = 0; pass < 2; ++pass) {
    const double h = t->last - r;
    const double nd = dec0 + p * (site->rhoSinPhi * Cosine(d) - site->rhoCosPhi * Cosine(h) * Sine(d));
    const double nr = ra0 + p * site->rhoCosPhi * Sine(h) / Cosine(d);
    r = nr, d = nd;
  }
  *ra = r;
  *dec = d;
}

void ComputeTopocentricPosition(const ObserverSite* site, const AstroTime* t, BodyEphemeris* body, double* ra,
                                double* dec) {
  if (!site || !t || !body) return;
  if (body->type == kBodyMoon) {
    // The topocentric distance starts again from the geocentric one, so a second call does
    // not scale it twice.
    const double k = Sine(SafeAsin(kEarthRadiusKm / body->distance));
    body->topocentricDistance = body->distance;
    ApplyParallaxRigorous(site, t, k, ra, dec, &body->topocentricDistance);
    *ra = ReduceRa(*ra);
    return;
  }
  ApplyParallax(site, t, body->distance, ra, dec);
}

void ComputeApparentTopocentric(const ObserverSite* site, const AstroTime* t, BodyEphemeris* body) {
  if (!site || !t || !body || body->type < kBodySun || body->type > kBodyEarthShadow || body->type == kBodyEarth)
    return;
  const int32_t type = body->type;
  if (type == kBodyPluto) {
    // Pluto's mean place of date back to the ecliptic of date, then nutated.
    double lambda, beta;
    EquatorialToEcliptic(t, body->ra, body->dec, &lambda, &beta, kMeanObliquity);
    EclipticToEquatorial(t, &body->apparentRa, &body->apparentDec, lambda + t->nutLongitude, beta, kTrueObliquity);
  } else {
    EclipticToEquatorial(t, &body->apparentRa, &body->apparentDec, body->longitude + t->nutLongitude, body->latitude,
                         kTrueObliquity);
  }
  if (type < kBodyMoon) {
    ApplyAberration(t, &body->apparentRa, &body->apparentDec, kAberrationFull, 1);
    ApplyParallax(site, t, body->distance, &body->apparentRa, &body->apparentDec);
  } else {
    // Moon and shadow: distances in km; the topocentric distance restarts from the geocentric.
    const double k = kEarthRadiusKm / body->distance;
    body->topocentricDistance = body->distance;
    ApplyParallaxRigorous(site, t, k, &body->apparentRa, &body->apparentDec, &body->topocentricDistance);
  }
  body->apparentRa = ReduceRa(body->apparentRa);
}
