// saturn_moons.cpp: Mimas, Enceladus, Tethys and Dione from mean elements with periodic terms,
// and Rhea, Titan, Hyperion and Iapetus each from a theory of its own (the forms of Dourneau's
// theory as given by Meeus, Astronomical Algorithms, chapter 46). Each orbit is carried to the
// Earth's mean equator of date and its position solved on the ellipse; the sky geometry is the
// common one of planet_moons.cpp.
#include <cmath>

#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_moons.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

double SinD(double x) { return std::sin(x * kDeg); }
double CosD(double x) { return std::cos(x * kDeg); }

// Quantities shared by all eight moons.
struct SaturnFrame {
  double jde, t1, t2;
  double ir, omR;  // ring plane on the ecliptic of date, degrees
  double eps;      // mean obliquity, rad
  // The theories' mean longitudes, pericentres and fixed nodes count from the equinox of
  // B1950.0, while the ring plane is that of date: the general precession in longitude since
  // then (degrees) refers them to the equinox of date. Without it every moon lagged about a
  // degree in 2024 (Titan's place up to 3", Rhea's 1.7").
  double precession;
};

// The radius vector of the Kepler step: the theories are ellipses (Titan's e = 0.029 moved it
// up to 5" at its elongations, Hyperion's 0.1 by 25").
struct KeplerPlace {
  double v;  // true anomaly, rad
  double r;  // in units of the semi-major axis
};

// An orbit of inclination i and node o (degrees) on the ecliptic of date carried to the
// equator: node and inclination there (rad) and the arc from the equator node to the ecliptic
// node (rad).
void EclipticStep(const SaturnFrame& f, double i, double o, double* ne, double* ie, double* de) {
  ComposeOrbitPlanes(0, f.eps, i * kDeg, o * kDeg, ne, ie, de);
}

// True anomaly and radius vector from the mean longitude and pericentre (rad).
KeplerPlace SolveOrbit(double lambda, double w, double e) {
  const double E = SolveKeplerEquation(lambda - w, e);
  return {TrueAnomalyFromEccentric(E, std::sqrt((1 + e) / (1 - e))), 1 - e * std::cos(E)};
}

// Ecliptic step, Kepler step and the sky geometry of a moon with elements on the ecliptic of
// date: lambda, w, i, o in degrees, a in AU.
void Finish(const AstroTime* t, SatelliteSystem* s, int slot, const SaturnFrame& f, double lambda, double w, double e,
            double i, double o, double a, double v0) {
  double ne, ie, de;
  EclipticStep(f, i, o, &ne, &ie, &de);
  const KeplerPlace k = SolveOrbit(lambda * kDeg, w * kDeg, e);
  ComputeMoonSkyOffsets(t, s, slot, a * k.r, ie, ne, (w - o) * kDeg + de + k.v, 0);
  s->moonMagnitude[slot] = MoonMagnitude(s, v0);
  s->names[slot] = PlanetMoonSlotName(kBodySaturn, slot);
}

struct InnerMoon {
  double a, n, e, gamma, om0, omRate, w0, wRate, v0;
};
const InnerMoon kInner[4] = {
    {0.00124171, 381.994516, 0.01986, 1.57, 49.4, -365.025, 107.0, 365.56, 3.3},
    {0.00158935, 262.7319052, 0.00532, 0.036, 145.0, -152.7, 312.7, 123.42, 2.1},
    {0.00197069, 190.697920278, 0.000212, 1.1121, 111.41, -72.24754, 97.0, 72.29, 0.6},
    {0.00252413, 131.534920026, 0.001715, 0.0289, 228.0, -30.6197, 173.6, 30.8381, 0.8},
};

void InnerMoons(const AstroTime* t, SatelliteSystem* s, const SaturnFrame& f, int k) {
  const InnerMoon& m = kInner[k];
  const double w0 = 5.0616 * ((f.jde - 2433282.423) / 365.25 + 1950 - 1866.06);
  const double w1 = 59.4 + 32.73 * f.t2, w2 = 119.2 + 93.18 * f.t2;
  double lambda = m.n * f.t1 + f.precession;
  switch (k) {
    case 0: lambda += 128.839 - 43.415 * SinD(w0) - 0.714 * SinD(3 * w0) - 0.02 * SinD(5 * w0); break;
    case 1: lambda += 200.155 + 0.256333 * SinD(w1) + 0.217333 * SinD(w2); break;
    case 2: lambda += 284.9982 + 2.0751 * SinD(w0) + 0.0341 * SinD(3 * w0) - 0.001 * SinD(5 * w0); break;
    default: lambda += 255.1183 - 0.0146667 * SinD(w1) - 0.0125 * SinD(w2); break;
  }
  const double om = m.om0 + m.omRate * f.t2 + f.precession, w = m.w0 + m.wRate * f.t2 + f.precession;
  // The orbit on the ring plane, then the ring plane on the ecliptic.
  double oe, ie, d1;
  ComposeOrbitPlanes(f.omR * kDeg, f.ir * kDeg, m.gamma * kDeg, (om - f.omR) * kDeg, &oe, &ie, &d1);
  double ne, iq, de;
  ComposeOrbitPlanes(0, f.eps, ie, oe, &ne, &iq, &de);
  const KeplerPlace place = SolveOrbit(lambda * kDeg, w * kDeg, m.e);
  ComputeMoonSkyOffsets(t, s, k, m.a * place.r, iq, ne, (w - om) * kDeg + d1 + de + place.v, 0);
  s->moonMagnitude[k] = MoonMagnitude(s, m.v0);
  s->names[k] = PlanetMoonSlotName(kBodySaturn, k);
}

void Rhea(const AstroTime* t, SatelliteSystem* s, const SaturnFrame& f) {
  const double t5 = (f.jde - 2411368.0) / 365.25;
  const double sn = 57.29578 * SinD(0.3305);
  const double pp = 305.0 + 10.2077 * f.t2, w4 = 276.49 + 0.5219 * t5, w3 = 44.5 - 0.5219 * t5;
  const double n = 356.87 - 10.2077 * f.t2;
  const double lambda = 359.4727 + 79.69004007 * f.t1 + sn * std::tan(f.ir * kDeg / 2) * SinD(n) + f.precession;
  const double i = f.ir + (sn * CosD(n) - 0.0455 + 0.0201 * CosD(w3));
  const double o = f.omR + ((sn * SinD(n) + 0.0201 * SinD(w3)) / SinD(f.ir) - 0.0078);
  const double esw = 0.00021 * SinD(pp) + 0.001 * SinD(w4), ecw = 0.00021 * CosD(pp) + 0.001 * CosD(w4);
  const double w = SafeAtan2(esw, ecw);
  const double e = std::hypot(esw, ecw);
  Finish(t, s, 4, f, lambda, w / kDeg + f.precession, e, i, o, 0.003524, 0.1);
}

void Titan(const AstroTime* t, SatelliteSystem* s, const SaturnFrame& f) {
  const double t7 = (f.jde - 2415020.0) / 36525, t4 = f.jde - 2411368.0, t5 = t4 / 365.25;
  const double sn = std::sin(0.299 * kDeg);
  const double w5 = 267.2635 + 1222.1136 * t7, w6 = 175.4762 + 1221.5515 * t7, w7 = 2.4891 + 0.002435 * t7;
  const double w8 = 113.35 - 0.2597 * t7, w3 = 41.28 - 0.5219 * t5, w0 = 275.837 + 0.5219 * t5 + f.precession;
  const double i = f.ir + (sn * CosD(w3) / kDeg - 0.6204);
  const double o = f.omR + (sn * SinD(w3) / kDeg / SinD(f.ir) - 0.1418);
  // The rest in radians.
  const double ir = i * kDeg, or_ = o * kDeg, w7r = w7 * kDeg, w8r = w8 * kDeg;
  const double psi = SafeAtan2(std::sin(w7r) * std::sin(or_ - w8r),
                               std::cos(w7r) * std::sin(ir) - std::sin(w7r) * std::cos(ir) * std::cos(or_ - w8r));
  const double q = w8r + SafeAtan2(std::sin(ir) * std::sin(or_ - w8r),
                                   std::cos(w7r) * std::sin(ir) * std::cos(or_ - w8r) - std::sin(w7r) * std::cos(ir));
  const double ls = w5 * kDeg - q, g = w0 * kDeg - or_ - psi;
  const double e = 0.028815 - 0.000184 * std::cos(2 * g) + 0.000073 * std::cos(2 * (ls - g));
  const double w = w0 * kDeg + 0.0063 * std::sin(2 * g) + 0.0025 * std::sin(2 * (ls - g));
  const double lambda = (261.3121 + 22.57697385 * t4 + f.precession) * kDeg +
                        sn * std::tan(f.ir * kDeg / 2) * SinD(w3) - 0.000176 * SinD(w6) - 0.000215 * std::sin(2 * ls) +
                        0.000057 * std::sin(2 * ls + psi);
  const double i2 = ir + 0.000232 * std::cos(2 * ls + psi), o2 = or_ + 0.000503 * std::sin(2 * ls + psi);
  Finish(t, s, 5, f, lambda / kDeg, w / kDeg, e, i2 / kDeg, o2 / kDeg, 0.00816765, -1.28);
}

void Hyperion(const AstroTime* t, SatelliteSystem* s, const SaturnFrame& f) {
  const double td = f.jde - 2415020.0, tau = (f.jde - 2433282.42345905) / 365.2422 + 50;
  const double eta = 93.13 + 0.562039 * td, zeta = 148.72 - 19.184 * tau, chi = 105.31 - 2.392 * tau;
  const double w = 38.73 - 0.5353 * tau, c = 13.0 + 24.44 * tau;
  const double a = 0.009904 - 0.00003422 * CosD(eta);
  const double e = 0.10441 - 0.00401 * CosD(eta) + 0.00009 * CosD(zeta - eta) + 0.02321 * CosD(zeta) -
                   0.00009 * CosD(zeta + eta) - 0.0011 * CosD(2 * zeta) + 0.00013 * CosD(31.9 + 61.7524 * tau);
  const double i = f.ir + (-0.747 + 0.62 * CosD(chi) + 0.315 * CosD(w) - 0.018 * CosD(c));
  const double o = f.omR + (-0.061 + 0.62 * SinD(chi) + 0.315 * SinD(w) - 0.018 * SinD(c)) / SinD(f.ir - 0.747);
  const double lambda = 176.7481 + 16.9199514 * td + 0.1507 * SinD(chi) + 9.089 * SinD(eta) + 0.007 * SinD(2 * eta) -
                        0.014 * SinD(3 * eta) + 0.192 * SinD(zeta - eta) - 0.091 * SinD(zeta) +
                        0.211 * SinD(zeta + eta) - 0.013 * SinD(176 + 12.22 * tau) + 0.017 * SinD(8 + 24.44 * tau);
  const double peri = 69.993 - 18.6702 * tau + 0.1507 * SinD(chi) - 0.47 * SinD(eta) - 13.36 * SinD(zeta) +
                      2.16 * SinD(2 * zeta) + 0.07 * SinD(31.9 + 61.7524 * tau);
  Finish(t, s, 6, f, lambda + f.precession, peri + f.precession, e, i, o, a, 4.63);
}

void Iapetus(const AstroTime* t, SatelliteSystem* s, const SaturnFrame& f) {
  const double t10 = f.jde - 2409786.0, t11 = t10 / 36525, t7 = (f.jde - 2415020.0) / 36525;
  const double e0 = 0.0288184 + 0.000575 * t11;
  const double i0 = 18.45959 + t11 * (-0.9555 + t11 * (-0.0702 + t11 * 0.0054));
  const double mu = 76.19854 + 4.53795711 * t10 + f.precession, w0 = 352.905 + 11.65 * t11 + f.precession;
  const double o0 = 143.1294 + t11 * (-3.797 + t11 * (0.116 + t11 * 0.008)) + f.precession;
  const double a0 = 0.02380984;
  const double psi = 4.367 - 0.195 * t7, theta = 146.819 - 3.918 * t7, ws = 267.263 + 1222.114 * t7;
  const double wsPeri = 91.796 + 0.562 * t7, lT = 261.319 + 22.576974 * (f.jde - 2411368.0);
  const double wT = 277.102 + 0.001389 * (f.jde - 2411368.0), phi = 60.47 + 1.521 * t7, bigPhi = 205.055 - 2.091 * t7;
  const double l = mu - w0, ls = ws - wsPeri, lt = lT - wT, g = w0 - o0 - psi, gs = wsPeri - theta, gT = wT - bigPhi;
  const double g1 = w0 - o0 - phi;
  const double a = a0 + a0 * 1e-5 * (98.79 * CosD(l + g1 - lt - gT) + 7.87 * CosD(2 * l + 2 * g - 2 * ls - 2 * gs));
  const double e =
      e0 + 1e-5 * (-140.97 * CosD(g1 - gT) + 37.33 * CosD(2 * ls + 2 * gs - 2 * g) +
                   11.8 * CosD(2 * g + l - 2 * ls - 2 * gs) + 24.08 * CosD(l) + 28.49 * CosD(2 * l + g1 - lt - gT) +
                   61.9 * CosD(lt + gT - g1) + 0.496 * CosD(3 * ls + 2 * gs - 2 * g));
  const double i = i0 + 0.04204 * CosD(2 * ls + 2 * gs + psi) + 0.00235 * CosD(l + g1 + lt + gT + phi) +
                   0.0036 * CosD(l + g1 - lt - gT + phi) + 0.0005 * CosD(4 * ls + 2 * gs) +
                   0.0058 * CosD(3 * ls + 2 * gs) - 0.0024 * CosD(2 * gs + ls);
  const double lambda = mu - 0.04299 * SinD(l + g1 - lt - gT) - 0.00789 * SinD(2 * l + 2 * g - 2 * ls - 2 * gs) -
                        0.06312 * SinD(ls) - 0.00295 * SinD(2 * ls) - 0.02231 * SinD(2 * ls + 2 * gs) +
                        0.0065 * SinD(2 * ls + 2 * gs + psi);
  const double w =
      w0 + (0.08077 * SinD(g1 - gT) + 0.02139 * SinD(2 * ls + 2 * gs - 2 * g) -
            0.00676 * SinD(2 * g + l - 2 * ls - 2 * gs) + 0.0138 * SinD(l) + 0.01632 * SinD(2 * l + g1 - lt - gT) +
            0.03547 * SinD(lt + gT - g1) + 0.00028 * SinD(3 * ls + 2 * gs - 2 * g)) /
               e0;
  // The third term carries minus phi where the matching inclination term has plus phi.
  const double o =
      o0 + (0.04204 * SinD(2 * ls + 2 * gs + psi) + 0.00235 * SinD(l + g1 + lt + gT + phi) +
            0.00358 * SinD(l + g1 - lt - gT - phi) - 0.0006 * SinD(2 * ls) + 0.0003 * SinD(4 * ls + 2 * gs) +
            0.0028 * SinD(3 * ls + 2 * gs) - 0.0012 * SinD(2 * gs + ls) - 0.0142 * SinD(ls)) /
               SinD(i0);
  Finish(t, s, 7, f, lambda, w, e, i, o, a, 1.5);
}

}  // namespace

void ComputeSaturnMoons(const AstroTime* t, SatelliteSystem* s, int32_t which) {
  if (!t || !s) return;
  SaturnFrame f;
  f.jde = MoonTheoryJDE(t, s);
  f.t1 = f.jde - 2411093.0;
  f.t2 = f.t1 / 365.25;
  // The ring plane at the light-time corrected instant, the same for every moon.
  const double tc = t->centuriesTT - kLightCenturiesPerAU * s->distance;
  SaturnRingPlane(tc, &f.ir, &f.omR);
  f.ir /= kDeg;
  f.omR /= kDeg;
  f.eps = t->obliquity;
  const double t0 = tc + 0.5000020944558512;  // centuries from B1950.0
  f.precession = 1.3966626 * t0 + 0.0003088 * t0 * t0;
  s->moonCount = which == 0 ? 8 : 1;
  for (int k = 0; k < 4; ++k)
    if (which == 0 || which == k + 1) InnerMoons(t, s, f, k);
  if (which == 0 || which == 5) Rhea(t, s, f);
  if (which == 0 || which == 6) Titan(t, s, f);
  if (which == 0 || which == 7) Hyperion(t, s, f);
  if (which == 0 || which == 8) Iapetus(t, s, f);
}
