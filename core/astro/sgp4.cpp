// sgp4.cpp: the near-Earth model SGP4, the recovery of the mean elements, and the final step
// (periodics, Kepler's equation, orientation) that SGP4 and SDP4 share.
#include "astro/sgp4.h"
#include "astro/trig_kernels.h"

#include <cmath>

namespace {

const double kTwoPi = 6.283185307179586;
const double kXke = 0.07436691613317341;  // the exact WGS-72 value, not the report's rounding
const double kRadiusKm = 6378.135;
const double kK2 = 5.413079e-4;
const double kK4x125 = 7.762359375e-7;
const double kA3ovk2 = 0.004690140306468833;
const double kS = 1.0122292801892716;
const double kQoms2t = 1.880279159015271e-9;
const double kTwoThirds = 2.0 / 3.0;

// Mean motion n'' and semi-major axis a'' recovered from the element set.
void RecoverMeanElements(const TleElements* el, double* n0, double* a0) {
  double cosio = Cosine(el->inclination);
  double theta2 = cosio * cosio;
  double x3thm1 = 3.0 * theta2 - 1.0;
  double eosq = el->eccentricity * el->eccentricity;
  double betao = sqrt(1.0 - eosq);
  double betao3 = betao * betao * betao;
  double a1 = pow(kXke / el->meanMotion, kTwoThirds);
  double del1 = 1.5 * kK2 * x3thm1 / (a1 * a1 * betao3);
  double ao = a1 * (1.0 - del1 * (1.0 / 3.0 + del1 * (1.0 + 134.0 / 81.0 * del1)));
  double delo = 1.5 * kK2 * x3thm1 / (ao * ao * betao3);
  *n0 = el->meanMotion / (1.0 + delo);
  *a0 = ao / (1.0 - delo);
}

}  // namespace

double FMod2Pi(double x) {
  double r = fmod(x, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

double GreenwichSiderealAngle(double jdUt) {
  double ut = fmod(jdUt + 0.5, 1.0);
  double tu = (jdUt - ut - 2451545.0) / 36525.0;
  double g = 24110.54841 + tu * (8640184.812866 + tu * (0.093104 - tu * 6.2e-6));
  g = fmod(g + 86400.0 * 1.00273790934 * ut, 86400.0);
  if (g < 0.0) g += 86400.0;
  return kTwoPi * g / 86400.0;
}

double ComputePerigeeHeight(const TleElements* el) {
  double n0, a0;
  RecoverMeanElements(el, &n0, &a0);
  return (a0 * (1.0 - el->eccentricity) - 1.0) * kRadiusKm;
}

double ComputeApogeeHeight(const TleElements* el) {
  double n0, a0;
  RecoverMeanElements(el, &n0, &a0);
  return (a0 * (1.0 + el->eccentricity) - 1.0) * kRadiusKm;
}

int32_t IsDeepSpaceOrbit(const TleElements* el) {
  double n0, a0;
  RecoverMeanElements(el, &n0, &a0);
  return kTwoPi / (n0 * 1440.0) >= 0.15625 ? 1 : 0;
}

void InitSgp4Common(Sgp4State* st, const TleElements* el) {
  double e = el->eccentricity;
  RecoverMeanElements(el, &st->n0, &st->a0);
  double n0 = st->n0, a0 = st->a0;
  st->cosio = Cosine(el->inclination);
  st->sinio = Sine(el->inclination);
  double theta2 = st->cosio * st->cosio;
  st->x3thm1 = 3.0 * theta2 - 1.0;
  st->x1mth2 = 1.0 - theta2;
  st->x7thm1 = 7.0 * theta2 - 1.0;
  double eosq = e * e;
  double betao2 = 1.0 - eosq;
  double betao = sqrt(betao2);

  // Low perigees move the density-function parameter s down.
  double s4 = kS, qoms24 = kQoms2t;
  double perigee = (a0 * (1.0 - e) - 1.0) * kRadiusKm;
  if (perigee < 156.0) {
    double sStar = perigee > 98.0 ? perigee - 78.0 : 20.0;
    double q = (120.0 - sStar) / kRadiusKm;
    qoms24 = q * q * q * q;
    s4 = sStar / kRadiusKm + 1.0;
  }
  st->simpleDrag = a0 * (1.0 - e) < 1.034492841559484 ? 1 : 0;

  double pinvsq = 1.0 / (a0 * a0 * betao2 * betao2);
  double tsi = 1.0 / (a0 - s4);
  double eta = a0 * e * tsi;
  double etasq = eta * eta;
  // Near-circular orbits: e*eta takes its value at e = 1e-9 so that the drag coefficients
  // that divide by it stay finite.
  double eeta = e < 1e-9 ? a0 * tsi * 1e-18 : e * eta;
  double psisq = fabs(1.0 - etasq);
  double coef = qoms24 * tsi * tsi * tsi * tsi;
  double coef1 = coef / pow(psisq, 3.5);
  double c2 = coef1 * n0 *
              (a0 * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
               0.75 * kK2 * tsi / psisq * st->x3thm1 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  st->eta = eta;
  st->c1 = el->bstar * c2;
  st->c4 = 2.0 * n0 * coef1 * a0 * betao2 *
           (eta * (2.0 + 0.5 * etasq) + e * (0.5 + 2.0 * etasq) -
            2.0 * kK2 * tsi / (a0 * psisq) *
                (-3.0 * st->x3thm1 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                 0.75 * st->x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * Cosine(2.0 * el->argPerigee)));
  st->c5 = 2.0 * coef1 * a0 * betao2 * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

  double theta4 = theta2 * theta2;
  double temp1 = 3.0 * kK2 * pinvsq * n0;
  double temp2 = temp1 * kK2 * pinvsq;
  double temp3 = kK4x125 * pinvsq * pinvsq * n0;
  st->mdot = n0 + 0.5 * temp1 * betao * st->x3thm1 + 0.0625 * temp2 * betao * (13.0 - 78.0 * theta2 + 137.0 * theta4);
  double x1m5th = 1.0 - 5.0 * theta2;
  st->argpdot = -0.5 * temp1 * x1m5th + 0.0625 * temp2 * (7.0 - 114.0 * theta2 + 395.0 * theta4) +
                temp3 * (3.0 - 36.0 * theta2 + 49.0 * theta4);
  double xhdot1 = -temp1 * st->cosio;
  st->nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * theta2) + 2.0 * temp3 * (3.0 - 7.0 * theta2)) * st->cosio;
  st->xpidot = st->argpdot + st->nodedot;
  st->nodecf = 3.5 * betao2 * xhdot1 * st->c1;
  st->t2cof = 1.5 * st->c1;
  // The report divides by 1 + cos i, which is zero for an inclination of exactly 180 deg.
  double opc = 1.0 + st->cosio;
  if (fabs(opc) < 1.5e-12) opc = 1.5e-12;
  st->xlcof = 0.125 * kA3ovk2 * st->sinio * (3.0 + 5.0 * st->cosio) / opc;
  st->aycof = 0.25 * kA3ovk2 * st->sinio;

  // Higher-order drag of the near-Earth model.
  double c3 = coef * tsi * kA3ovk2 * n0 * st->sinio / (e < 1e-9 ? 1e-9 : e);
  st->omgcof = el->bstar * c3 * Cosine(el->argPerigee);
  st->xmcof = -kTwoThirds * coef * el->bstar / eeta;
  const double b = 1.0 + eta * Cosine(el->meanAnomaly);
  st->delmo = b * b * b;  // cubed as the propagation cubes it
  st->sinmo = Sine(el->meanAnomaly);
  st->t3cof = st->t4cof = st->t5cof = 0.0;
  st->d2 = 4.0 * a0 * tsi * st->c1 * st->c1;
  double temp = st->d2 * tsi * st->c1 / 3.0;
  st->d3 = (17.0 * a0 + s4) * temp;
  st->d4 = 0.5 * temp * a0 * tsi * (221.0 * a0 + 31.0 * s4) * st->c1;
}

void InitSgp4(Sgp4State* st, const TleElements* el) {
  InitSgp4Common(st, el);
  if (st->simpleDrag) {
    st->d2 = st->d3 = st->d4 = 0.0;
    return;
  }
  double c1sq = st->c1 * st->c1;
  st->t3cof = st->d2 + 2.0 * c1sq;
  st->t4cof = 0.25 * (3.0 * st->d3 + st->c1 * (12.0 * st->d2 + 10.0 * c1sq));
  st->t5cof =
      0.2 * (3.0 * st->d4 + 12.0 * st->c1 * st->d3 + 6.0 * st->d2 * st->d2 + 15.0 * c1sq * (2.0 * st->d2 + c1sq));
}

int32_t PropagateSgp4(double t, const TleElements* el, Sgp4State* st, double pos[3], double vel[3]) {
  // Secular gravity and atmospheric drag.
  double xmdf = el->meanAnomaly + st->mdot * t;
  double omgadf = el->argPerigee + st->argpdot * t;
  double xnoddf = el->node + st->nodedot * t;
  double omega = omgadf;
  double xmp = xmdf;
  double tsq = t * t;
  double xnode = xnoddf + st->nodecf * tsq;
  double tempa = 1.0 - st->c1 * t;
  double tempe = el->bstar * st->c4 * t;
  double templ = st->t2cof * tsq;
  if (!st->simpleDrag) {
    double delomg = st->omgcof * t;
    const double b = 1.0 + st->eta * Cosine(xmdf);  // cubed by multiplying: pow costs far more on Win32
    double delm = st->xmcof * (b * b * b - st->delmo);
    double temp = delomg + delm;
    xmp = xmdf + temp;
    omega = omgadf - temp;
    double tcube = tsq * t;
    double tfour = t * tcube;
    tempa = tempa - st->d2 * tsq - st->d3 * tcube - st->d4 * tfour;
    tempe = tempe + el->bstar * st->c5 * (Sine(xmp) - st->sinmo);
    templ = templ + st->t3cof * tcube + tfour * (st->t4cof + t * st->t5cof);
  }
  double a = st->a0 * tempa * tempa;
  double e = el->eccentricity - tempe;
  if (!(st->n0 > 0.0)) return NoPosition(kSgp4MeanMotionInvalid, pos, vel);
  double xl = xmp + omega + xnode + st->n0 * templ;
  return OrbitToStateVector(st, xnode, a, e, el->inclination, omega, xl, pos, vel);
}

int32_t NoPosition(int32_t error, double pos[3], double vel[3]) {
  pos[0] = pos[1] = pos[2] = 0.0;
  if (vel) vel[0] = vel[1] = vel[2] = 0.0;
  return error;
}

int32_t OrbitToStateVector(const Sgp4State* st, double node, double a, double e, double incl, double argp, double xl,
                           double pos[3], double vel[3]) {
  // Drag has taken the mean orbit out of the ellipses (the tolerance below zero is the
  // reference implementation's, so the rounding of a near-circular orbit is not an error).
  // 1 - e^2 <= 0 is tested too, since the long-period terms divide by it.
  if (!(a > 0.0) || !(e < 1.0 && e >= -0.001) || a * (1.0 - e) <= 0.0 || 1.0 - e * e <= 0.0)
    return NoPosition(kSgp4MeanElementsInvalid, pos, vel);
  double xn = kXke / (a * sqrt(a));  // a^1.5
  // Long-period periodics.
  double axn = e * Cosine(argp);
  double temp = 1.0 / (a * (1.0 - e * e));
  double xll = temp * st->xlcof * axn;
  double aynl = temp * st->aycof;
  double xlt = xl + xll;
  double ayn = e * Sine(argp) + aynl;
  if (axn * axn + ayn * ayn >= 1.0) return NoPosition(kSgp4SemiLatusRectumNegative, pos, vel);

  // Kepler's equation for E + omega.
  double capu = FMod2Pi(xlt - node);
  double temp2 = capu;
  double sinepw = 0, cosepw = 0, temp3 = 0, temp4 = 0, temp5 = 0, temp6 = 0;
  for (int i = 0; i < 11; ++i) {
    sinepw = Sine(temp2);
    cosepw = Cosine(temp2);
    temp3 = axn * sinepw;
    temp4 = ayn * cosepw;
    temp5 = axn * cosepw;
    temp6 = ayn * sinepw;
    double step = (capu - temp4 + temp3 - temp2) / (1.0 - temp5 - temp6);
    // Newton's method from U overshoots and wanders for eccentricities near 1 (the report's
    // solver fails for such orbits a few hours from perigee); a step is held to 0.95 rad.
    if (fabs(step) > 0.95) step = step > 0.0 ? 0.95 : -0.95;
    double epw = temp2 + step;
    if (fabs(epw - temp2) <= 1e-6) break;
    temp2 = epw;
  }

  // Short-period preliminaries.
  double ecose = temp5 + temp6;
  double esine = temp3 - temp4;
  double elsq = axn * axn + ayn * ayn;
  temp = 1.0 - elsq;
  double pl = a * temp;
  double r = a * (1.0 - ecose);
  double temp1 = 1.0 / r;
  double rdot = kXke * sqrt(a) * esine * temp1;
  double rfdot = kXke * sqrt(pl) * temp1;
  temp2 = a * temp1;
  double betal = sqrt(temp);
  temp3 = 1.0 / (1.0 + betal);
  double cosu = temp2 * (cosepw - axn + ayn * esine * temp3);
  double sinu = temp2 * (sinepw - ayn - axn * esine * temp3);
  double u = ArcTangent2(sinu, cosu);
  double sin2u = 2.0 * sinu * cosu;
  double cos2u = 2.0 * cosu * cosu - 1.0;
  temp = 1.0 / pl;
  temp1 = kK2 * temp;
  temp2 = temp1 * temp;

  // Short-period periodics (with the epoch inclination's coefficients).
  double rk = r * (1.0 - 1.5 * temp2 * betal * st->x3thm1) + 0.5 * temp1 * st->x1mth2 * cos2u;
  double uk = u - 0.25 * temp2 * st->x7thm1 * sin2u;
  double xnodek = node + 1.5 * temp2 * st->cosio * sin2u;
  double xinck = incl + 1.5 * temp2 * st->cosio * st->sinio * cos2u;
  double rdotk = rdot - xn * temp1 * st->x1mth2 * sin2u;
  double rfdotk = rfdot + xn * temp1 * (st->x1mth2 * cos2u + 1.5 * st->x3thm1);
  // Below one Earth radius the satellite has come down: no place, rather than one inside the
  // Earth (a NaN from a broken element set fails here as well).
  if (!(rk >= 1.0)) return NoPosition(kSgp4Decayed, pos, vel);

  // Orientation vectors.
  double sinuk = Sine(uk), cosuk = Cosine(uk);
  double sinik = Sine(xinck), cosik = Cosine(xinck);
  double sinnok = Sine(xnodek), cosnok = Cosine(xnodek);
  double xmx = -sinnok * cosik;
  double xmy = cosnok * cosik;
  double ux = xmx * sinuk + cosnok * cosuk;
  double uy = xmy * sinuk + sinnok * cosuk;
  double uz = sinik * sinuk;
  double vx = xmx * cosuk - cosnok * sinuk;
  double vy = xmy * cosuk - sinnok * sinuk;
  double vz = sinik * cosuk;
  pos[0] = rk * ux * kRadiusKm;
  pos[1] = rk * uy * kRadiusKm;
  pos[2] = rk * uz * kRadiusKm;
  if (vel) {
    vel[0] = (rdotk * ux + rfdotk * vx) * kRadiusKm;
    vel[1] = (rdotk * uy + rfdotk * vy) * kRadiusKm;
    vel[2] = (rdotk * uz + rfdotk * vz) * kRadiusKm;
  }
  return kSgp4Ok;
}
