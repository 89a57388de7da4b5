// sdp4.cpp: the deep-space model SDP4: lunar-solar secular and periodic terms and the
// 12-hour and synchronous resonances, on top of the near-Earth secular update.
#include "astro/sgp4.h"
#include "astro/trig_kernels.h"

#include <cmath>

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;
const double kXke = 0.07436691613317341;
const double kRptim = 4.3752691e-3;      // Earth rotation rate, rad/min
// FormLunarTerms sets lunarValid to this value. InitSdp4 reforms the lunar terms whenever
// lunarValid differs from it or the epoch day has changed.
const int32_t kLunarMagic = 0x4C554E41;  // lunarValid of a state that holds lunar terms

// These are the Sun's and Moon's mean motions (rad/min) and eccentricities. They are passed to
// AddPeriodics as zn and ze, and kZns and kZnl also scale the secular rates.
const double kZns = 1.19459e-5, kZes = 0.01675, kZnl = 1.5835218e-4, kZel = 0.05490;
// Passed as cc to FormBodyTerms, where s3 = cc / n0 scales every coefficient of that body.
const double kC1ss = 2.9864797e-6, kC1l = 4.7968065e-7;
// The fixed solar orientation, passed to FormBodyTerms as its sin i, cos i, cos g and sin g. The
// Moon's orientation comes from FormLunarTerms instead.
const double kZsinis = 0.39785416, kZcosis = 0.91744867;
const double kZcosgs = 0.1945905, kZsings = -0.98088458;
// kQ22, kQ31 and kQ33 with kFasx* serve the synchronous resonance (1). kRoot* with kG* serve the
// 12-hour resonance (2).
const double kQ22 = 1.7891679e-6, kQ31 = 2.1460748e-6, kQ33 = 2.2123015e-7;
const double kRoot22 = 1.7891679e-6, kRoot32 = 3.7393792e-7, kRoot44 = 7.3636953e-9;
const double kRoot52 = 1.1428639e-7, kRoot54 = 2.1765803e-9;
const double kFasx2 = 0.13130908, kFasx4 = 2.8843198, kFasx6 = 0.37448087;
const double kG22 = 5.7686396, kG32 = 0.95240898, kG44 = 1.8014998, kG52 = 1.0508330;
const double kG54 = 4.4108898;

// The lunar orbit's orientation and mean anomalies for a day from 1900 January 0.5.
void FormLunarTerms(Sgp4State* st, double day) {
  // The lunar node decreases with time. The terms derived from it depend only on the day, which is
  // why they can be cached per epoch day.
  double xnodce = 4.5236020 - 9.2422029e-4 * day;
  double stem = Sine(xnodce), ctem = Cosine(xnodce);
  st->zcosil = 0.91375164 - 0.03568096 * ctem;
  st->zsinil = sqrt(1.0 - st->zcosil * st->zcosil);
  st->zsinhl = 0.089683511 * stem / st->zsinil;
  st->zcoshl = sqrt(1.0 - st->zsinhl * st->zsinhl);
  double c = 0.91744867 * st->zsinhl * stem + st->zcoshl * ctem;
  double zx = ArcTangent2(0.39785416 * stem / st->zsinil, c);
  zx = 5.8351514 + 0.0019443680 * day + zx - xnodce;
  st->zcosgl = Cosine(zx);
  st->zsingl = Sine(zx);
  // Both mean anomalies are reduced by FMod2Pi, so they stay bounded however far the epoch lies
  // from the reference day.
  st->zmol = FMod2Pi(0.228027132 * day - 1.1151842);
  st->zmos = FMod2Pi(6.2565837 + 0.017201977 * day);
  st->lunarDay = day;
  st->lunarValid = kLunarMagic;
}

// The report's solar (pass 0) or lunar (pass 1) coefficient set.
struct BodyTerms {
  // s1 to s4 are scale factors derived from cc / n0 and e. s5 to s7 are products of the rotated
  // direction terms.
  double s1, s2, s3, s4, s5, s6, s7;
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

void FormBodyTerms(double zcosg, double zsing, double zcosi, double zsini, double zcosh, double zsinh, double cc,
                   double xnoi, double em, double emsq, double cosim, double sinim, double cosomm, double sinomm,
                   BodyTerms* b) {
  // betasq = 1 - e^2. Its root, rtemsq, divides s2, so e must stay below 1.
  double betasq = 1.0 - emsq, rtemsq = sqrt(betasq);
  double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
  double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
  double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
  double a8 = zsing * zsini;
  double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
  double a10 = zcosg * zsini;
  double a2 = cosim * a7 + sinim * a8;
  double a4 = cosim * a9 + sinim * a10;
  double a5 = -sinim * a7 + cosim * a8;
  double a6 = -sinim * a9 + cosim * a10;
  double x1 = a1 * cosomm + a2 * sinomm;
  double x2 = a3 * cosomm + a4 * sinomm;
  double x3 = -a1 * sinomm + a2 * cosomm;
  double x4 = -a3 * sinomm + a4 * cosomm;
  double x5 = a5 * sinomm, x6 = a6 * sinomm, x7 = a5 * cosomm, x8 = a6 * cosomm;
  b->z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  b->z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  b->z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  b->z1 = 3.0 * (a1 * a1 + a2 * a2) + b->z31 * emsq;
  b->z2 = 6.0 * (a1 * a3 + a2 * a4) + b->z32 * emsq;
  b->z3 = 3.0 * (a3 * a3 + a4 * a4) + b->z33 * emsq;
  b->z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  b->z12 = -6.0 * (a1 * a6 + a3 * a5) + emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  b->z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  b->z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  b->z22 = 6.0 * (a4 * a5 + a2 * a6) + emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  b->z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  b->z1 = b->z1 + b->z1 + betasq * b->z31;
  b->z2 = b->z2 + b->z2 + betasq * b->z32;
  b->z3 = b->z3 + b->z3 + betasq * b->z33;
  // s3 = cc / n0, s2 = -s3 / (2 rtemsq), s4 = s3 rtemsq and s1 = -15 e s4. Example: for e = 0, s2
  // = -s3 / 2, s4 = s3 and s1 = 0, so the e2 and e3 coefficients vanish.
  b->s3 = cc * xnoi;
  b->s2 = -0.5 * b->s3 / rtemsq;
  b->s4 = b->s3 * rtemsq;
  b->s1 = -15.0 * em * b->s4;
  b->s5 = x1 * x3 + x2 * x4;
  b->s6 = x2 * x3 + x1 * x4;
  b->s7 = x2 * x4 - x1 * x3;
}

// Periodic coefficients of one body from its terms; ze is its orbit's eccentricity.
Sdp4PeriodicCoefficients FormPeriodicCoefficients(const BodyTerms& b, double emsq, double ze) {
  Sdp4PeriodicCoefficients c;
  c.e2 = 2.0 * b.s1 * b.s6;
  c.e3 = 2.0 * b.s1 * b.s7;
  c.i2 = 2.0 * b.s2 * b.z12;
  c.i3 = 2.0 * b.s2 * (b.z13 - b.z11);
  c.l2 = -2.0 * b.s3 * b.z2;
  c.l3 = -2.0 * b.s3 * (b.z3 - b.z1);
  // Only l4 and gh4 use the body's own orbital eccentricity ze. They multiply sin zf in
  // AddPeriodics.
  c.l4 = -2.0 * b.s3 * (-21.0 - 9.0 * emsq) * ze;
  c.gh2 = 2.0 * b.s4 * b.z32;
  c.gh3 = 2.0 * b.s4 * (b.z33 - b.z31);
  c.gh4 = -18.0 * b.s4 * ze;
  c.h2 = -2.0 * b.s2 * b.z22;
  c.h3 = -2.0 * b.s2 * (b.z23 - b.z21);
  return c;
}

// Adds one body's periodics at t (min) to sums (e, i, l, gh, h); zmo its mean anomaly at epoch,
// zn its mean motion, ze its eccentricity.
void AddPeriodics(const Sdp4PeriodicCoefficients* c, double zmo, double zn, double ze, double t, double sums[5]) {
  // zm is the body's mean anomaly at t. zf adds the first-order equation of centre 2 e sin zm to
  // approximate its true anomaly.
  double zm = zmo + zn * t;
  double zf = zm + 2.0 * ze * Sine(zm);
  double sinzf = Sine(zf);
  // f2 lies in [-0.25, 0.25] and f3 in [-0.25, 0.25]. Both are zero-mean in zf, so the added terms
  // are purely periodic.
  double f2 = 0.5 * sinzf * sinzf - 0.25;
  double f3 = -0.5 * sinzf * Cosine(zf);
  // The slots are e, i, l, gh, h. PropagateSdp4 copies them into pe, pinc, pl, pgh and ph in that
  // order.
  sums[0] += c->e2 * f2 + c->e3 * f3;
  sums[1] += c->i2 * f2 + c->i3 * f3;
  sums[2] += c->l2 * f2 + c->l3 * f3 + c->l4 * sinzf;
  sums[3] += c->gh2 * f2 + c->gh3 * f3 + c->gh4 * sinzf;
  sums[4] += c->h2 * f2 + c->h3 * f3;
}

// Derivatives of the resonance integrator at its current values.
void ResonanceRates(const TleElements* el, const Sgp4State* st, double* xldot, double* xndt, double* xnddt) {
  double xli = st->xli;
  // Synchronous case: xndt is the rate of the mean motion and xldot the rate of the resonance
  // angle. xnddt is d(xndt)/d(xli) times xldot, by the chain rule.
  if (st->resonance == 1) {
    *xndt =
        st->del1 * Sine(xli - kFasx2) + st->del2 * Sine(2.0 * (xli - kFasx4)) + st->del3 * Sine(3.0 * (xli - kFasx6));
    *xldot = st->xni + st->xfact;
    *xnddt = (st->del1 * Cosine(xli - kFasx2) + 2.0 * st->del2 * Cosine(2.0 * (xli - kFasx4)) +
              3.0 * st->del3 * Cosine(3.0 * (xli - kFasx6))) *
             *xldot;
    return;
  }
  // For the 12-hour case the argument of perigee is taken at the integrator's own time atime, not
  // at the requested t.
  double xomi = el->argPerigee + st->argpdot * st->atime;
  double x2omi = xomi + xomi, x2li = xli + xli;
  *xndt = st->d2201 * Sine(x2omi + xli - kG22) + st->d2211 * Sine(xli - kG22) + st->d3210 * Sine(xomi + xli - kG32) +
          st->d3222 * Sine(-xomi + xli - kG32) + st->d4410 * Sine(x2omi + x2li - kG44) + st->d4422 * Sine(x2li - kG44) +
          st->d5220 * Sine(xomi + xli - kG52) + st->d5232 * Sine(-xomi + xli - kG52) +
          st->d5421 * Sine(xomi + x2li - kG54) + st->d5433 * Sine(-xomi + x2li - kG54);
  *xldot = st->xni + st->xfact;
  *xnddt = (st->d2201 * Cosine(x2omi + xli - kG22) + st->d2211 * Cosine(xli - kG22) +
            st->d3210 * Cosine(xomi + xli - kG32) + st->d3222 * Cosine(-xomi + xli - kG32) +
            st->d5220 * Cosine(xomi + xli - kG52) + st->d5232 * Cosine(-xomi + xli - kG52) +
            2.0 * (st->d4410 * Cosine(x2omi + x2li - kG44) + st->d4422 * Cosine(x2li - kG44) +
                   st->d5421 * Cosine(xomi + x2li - kG54) + st->d5433 * Cosine(-xomi + x2li - kG54))) *
           *xldot;
}

void InitResonance(Sgp4State* st, const TleElements* el, double cosim, double sinim) {
  double nm = st->n0, em = el->eccentricity, emsq = em * em;
  // n0 is in rad/min. Band 1 spans periods of 1200 to 1800 minutes. Band 2, about 680 to 761
  // minutes, also needs e >= 0.5. The bands do not overlap, so at most one applies.
  st->resonance = 0;
  if (nm < 0.0052359877 && nm > 0.0034906585) st->resonance = 1;
  if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) st->resonance = 2;
  if (st->resonance == 0) return;
  double theta = st->gsto;
  double aonv = 1.0 / st->a0;
  if (st->resonance == 2) {
    double cosisq = cosim * cosim;
    double eoc = em * emsq;
    double g201 = -0.306 - (em - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    // The eccentricity polynomials are chosen piecewise: e <= 0.65 or above. g520 splits again at
    // 0.715, and g521, g532 and g533 split at 0.7.
    if (em <= 0.65) {
      g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
      g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
      g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
      g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
      g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
      g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
      g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
      g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
      g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
      g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
      g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
      if (em > 0.715)
        g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
      else
        g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
    }
    if (em < 0.7) {
      g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
      g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
      g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
      g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
      g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
      g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
    }
    double sini2 = sinim * sinim;
    double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    double f221 = 1.5 * sini2;
    double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    double f441 = 35.0 * sini2 * f220;
    double f442 = 39.3750 * sini2 * sini2;
    double f522 = 9.84375 * sinim *
                  (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                           6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
    // temp1 starts at 3 n^2 / a^2 and gains one more factor 1 / a for each higher degree (3, 4,
    // 5), so the higher-degree terms shrink with the semi-major axis.
    double xno2 = nm * nm, ainv2 = aonv * aonv;
    double temp1 = 3.0 * xno2 * ainv2;
    double temp = temp1 * kRoot22;
    st->d2201 = temp * f220 * g201;
    st->d2211 = temp * f221 * g211;
    temp1 = temp1 * aonv;
    temp = temp1 * kRoot32;
    st->d3210 = temp * f321 * g310;
    st->d3222 = temp * f322 * g322;
    temp1 = temp1 * aonv;
    temp = 2.0 * temp1 * kRoot44;
    st->d4410 = temp * f441 * g410;
    st->d4422 = temp * f442 * g422;
    temp1 = temp1 * aonv;
    temp = temp1 * kRoot52;
    st->d5220 = temp * f522 * g520;
    st->d5232 = temp * f523 * g532;
    temp = 2.0 * temp1 * kRoot54;
    st->d5421 = temp * f542 * g521;
    st->d5433 = temp * f543 * g533;
    // The 12-hour resonance angle is M + 2 node - 2 theta. xfact is its rate minus n, so xldot =
    // xni + xfact.
    st->xlamo = FMod2Pi(el->meanAnomaly + el->node + el->node - theta - theta);
    st->xfact = st->mdot + st->dmdt + 2.0 * (st->nodedot + st->dnodt - kRptim) - nm;
  } else {
    double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
    double g310 = 1.0 + 2.0 * emsq;
    double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
    double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    double del1 = 3.0 * nm * nm * aonv * aonv;
    st->del2 = 2.0 * del1 * f220 * g200 * kQ22;
    st->del3 = 3.0 * del1 * f330 * g300 * kQ33 * aonv;
    st->del1 = del1 * f311 * g310 * kQ31 * aonv;
    // The synchronous angle is M + node + perigee - theta, taken relative to the Earth's rotation
    // at epoch.
    st->xlamo = FMod2Pi(el->meanAnomaly + el->node + el->argPerigee - theta);
    st->xfact = st->mdot + st->xpidot - kRptim + st->dmdt + st->domdt + st->dnodt - nm;
  }
  // The integrator starts at the epoch. PropagateSdp4 restores these same three values whenever it
  // restarts.
  st->atime = 0.0;
  st->xli = st->xlamo;
  st->xni = nm;
}

}  // namespace

void InitSdp4(Sgp4State* st, const TleElements* el) {
  InitSgp4Common(st, el);
  // Set after InitSgp4Common, so this is the value left in the state.
  st->simpleDrag = 1;  // SDP4 carries no drag terms beyond C1 and C4
  st->gsto = GreenwichSiderealAngle(el->epoch);

  // Days since JD 2415020.0. The lunar terms depend only on this, so a state already holding them
  // for the same day keeps them.
  double day = el->epoch - 2415020.0;
  if (st->lunarValid != kLunarMagic || st->lunarDay != day) FormLunarTerms(st, day);

  double em = el->eccentricity, emsq = em * em;
  double cosim = Cosine(el->inclination), sinim = Sine(el->inclination);
  double cosomm = Cosine(el->argPerigee), sinomm = Sine(el->argPerigee);
  double cnodm = Cosine(el->node), snodm = Sine(el->node);
  double xnoi = 1.0 / st->n0;
  BodyTerms sun, moon;
  FormBodyTerms(kZcosgs, kZsings, kZcosis, kZsinis, cnodm, snodm, kC1ss, xnoi, em, emsq, cosim, sinim, cosomm, sinomm,
                &sun);
  // With zcoshl and zsinhl taken as cos and sin of the lunar angle h, these two arguments are
  // cos(node - h) and sin(node - h).
  FormBodyTerms(st->zcosgl, st->zsingl, st->zcosil, st->zsinil, st->zcoshl * cnodm + st->zsinhl * snodm,
                snodm * st->zcoshl - cnodm * st->zsinhl, kC1l, xnoi, em, emsq, cosim, sinim, cosomm, sinomm, &moon);

  // Periodic coefficients.
  st->solar = FormPeriodicCoefficients(sun, emsq, kZes);
  st->lunar = FormPeriodicCoefficients(moon, emsq, kZel);

  // Secular rates. The node terms vanish for near-equatorial orbits, where they would be
  // divided by a vanishing sin i; the report only guards the prograde side, this guards
  // retrograde orbits within 3 deg of 180 deg as well.
  bool equatorial = el->inclination < 0.052359877 || el->inclination > kPi - 0.052359877;
  double ses = sun.s1 * kZns * sun.s5;
  double sis = sun.s2 * kZns * (sun.z11 + sun.z13);
  double sls = -kZns * sun.s3 * (sun.z1 + sun.z3 - 14.0 - 6.0 * emsq);
  double sghs = sun.s4 * kZns * (sun.z31 + sun.z33 - 6.0);
  double shs = equatorial ? 0.0 : -kZns * sun.s2 * (sun.z21 + sun.z23);
  // When equatorial, shs is already 0. The test only avoids dividing by an exactly zero sin i.
  if (sinim != 0.0) shs /= sinim;
  double sgs = sghs - cosim * shs;
  st->dedt = ses + moon.s1 * kZnl * moon.s5;
  st->didt = sis + moon.s2 * kZnl * (moon.z11 + moon.z13);
  st->dmdt = sls - kZnl * moon.s3 * (moon.z1 + moon.z3 - 14.0 - 6.0 * emsq);
  double sghl = moon.s4 * kZnl * (moon.z31 + moon.z33 - 6.0);
  double shll = equatorial ? 0.0 : -kZnl * moon.s2 * (moon.z21 + moon.z23);
  st->domdt = sgs + sghl;
  st->dnodt = shs;
  if (sinim != 0.0) {
    st->domdt -= cosim / sinim * shll;
    st->dnodt += shll / sinim;
  }

  InitResonance(st, el, cosim, sinim);
  // The zeroes below are overwritten by that first formation.
  st->periodicTime = 1e20;  // the first propagation forms the periodic terms
  st->pe = st->pinc = st->pl = st->pgh = st->ph = 0.0;
}

// t is in minutes from the epoch. st changes on each call, through the resonance integrator and
// the periodic cache, so it must be the state InitSdp4 filled for these elements.
int32_t PropagateSdp4(double t, const TleElements* el, Sgp4State* st, double pos[3], double vel[3]) {
  // Secular gravity and drag.
  double xmdf = el->meanAnomaly + st->mdot * t;
  double omgadf = el->argPerigee + st->argpdot * t;
  double xnoddf = el->node + st->nodedot * t;
  double tsq = t * t;
  double xnode = xnoddf + st->nodecf * tsq;
  double tempa = 1.0 - st->c1 * t;
  double tempe = el->bstar * st->c4 * t;
  double templ = st->t2cof * tsq;

  // Lunar-solar secular part.
  double xll = xmdf + st->dmdt * t;
  double omgasm = omgadf + st->domdt * t;
  double xnodes = xnode + st->dnodt * t;
  double em = el->eccentricity + st->dedt * t;
  double xinc = el->inclination + st->didt * t;
  // Reversing a negative inclination describes the same plane, provided the node turns by pi and
  // the perigee by -pi.
  if (xinc < 0.0) {
    xinc = -xinc;
    xnodes += kPi;
    omgasm -= kPi;
  }
  double xn = st->n0;

  if (st->resonance != 0) {
    // Equal steps of at most 720 minutes that end exactly at t (the report steps by fixed
    // 720 minutes and extrapolates the remainder); the integrator restarts at the epoch when
    // that is nearer than its last time.
    if (fabs(t - st->atime) > fabs(t)) {
      st->atime = 0.0;
      st->xni = st->n0;
      st->xli = st->xlamo;
    }
    double diff = t - st->atime;
    // Example: diff = 1500 gives ceil(2.08) = 3 steps of 500 minutes. Each step is a second-order
    // Taylor step using the rates at the step's start.
    int steps = (int)ceil(fabs(diff) / 720.0);
    if (steps != 0) {
      double h = diff / steps;
      for (int i = 0; i < steps; ++i) {
        double xldot, xndt, xnddt;
        ResonanceRates(el, st, &xldot, &xndt, &xnddt);
        st->xli += h * (xldot + h * xndt / 2.0);
        st->xni += h * (xndt + h * xnddt / 2.0);
        st->atime += h;
      }
      // atime is set to t exactly, so summed rounding in h cannot shift the next start.
      st->atime = t;
    }
    xn = st->xni;
    double temp = -xnodes + st->gsto + t * kRptim;
    xll = st->resonance == 1 ? st->xli - omgasm + temp : st->xli + temp + temp;
  }

  // Written as !(xn > 0), the test also rejects NaN, which a plain xn <= 0 would let through.
  if (!(xn > 0.0)) return NoPosition(kSgp4MeanMotionInvalid, pos, vel);
  const double q = kXke / xn;
  // a = (ke / n)^(2/3) times (1 - C1 t)^2, so drag shrinks the axis quadratically in t.
  double a = std::cbrt(q * q) * tempa * tempa;  // q^(2/3)
  double e = em - tempe;
  if (!(a > 0.0) || !(e < 1.0 && e >= -0.001)) return NoPosition(kSgp4MeanElementsInvalid, pos, vel);
  double xmam = xll + st->n0 * templ;

  // Lunar-solar periodics, formed again only 30 minutes or more from their last time.
  if (fabs(t - st->periodicTime) >= 30.0) {
    st->periodicTime = t;
    double sums[5] = {0, 0, 0, 0, 0};
    AddPeriodics(&st->solar, st->zmos, kZns, kZes, t, sums);
    AddPeriodics(&st->lunar, st->zmol, kZnl, kZel, t, sums);
    st->pe = sums[0];
    st->pinc = sums[1];
    st->pl = sums[2];
    st->pgh = sums[3];
    st->ph = sums[4];
  }
  xinc += st->pinc;
  e += st->pe;
  if (!(e >= 0.0 && e <= 1.0)) return NoPosition(kSgp4PerturbedElementsInvalid, pos, vel);
  double sinip = Sine(xinc), cosip = Cosine(xinc);
  // The branch is chosen from the epoch inclination, not the perturbed xinc, so one satellite
  // always takes the same form.
  if (el->inclination >= 0.2) {
    double ph = st->ph / sinip;
    omgasm += st->pgh - cosip * ph;
    xnodes += ph;
    xmam += st->pl;
  } else {
    // Lyddane's form, which stays finite for small inclinations.
    double sinop = Sine(xnodes), cosop = Cosine(xnodes);
    double alfdp = sinip * sinop + st->ph * cosop + st->pinc * cosip * sinop;
    double betdp = sinip * cosop - st->ph * sinop + st->pinc * cosip * cosop;
    xnodes = FMod2Pi(xnodes);
    double xls = xmam + omgasm + cosip * xnodes + st->pl + st->pgh - st->pinc * xnodes * sinip;
    double xnoh = xnodes;
    xnodes = ArcTangent2(alfdp, betdp);
    // The new node from ArcTangent2 is kept within pi of the old one by adding or subtracting 2
    // pi, so it does not jump across the wrap.
    if (fabs(xnoh - xnodes) > kPi) xnodes += xnodes < xnoh ? kTwoPi : -kTwoPi;
    xmam += st->pl;
    // The perigee is solved so that xmam + omgasm + cosip xnodes still equals xls with the new
    // node.
    omgasm = xls - xmam - cosip * xnodes;
  }

  // xl, the mean longitude, is handed to OrbitToStateVector with the perturbed node, axis,
  // eccentricity, inclination and perigee.
  double xl = xmam + omgasm + xnodes;
  return OrbitToStateVector(st, xnodes, a, e, xinc, omgasm, xl, pos, vel);
}
