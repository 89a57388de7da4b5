// galilean_moons.cpp: Io, Europa, Ganymede and Callisto with their shadows on Jupiter, from the
// periodic series of Lieske's E5 theory in the form given by Meeus (Astronomical Algorithms,
// 2nd ed., chapter 44, the accurate method): longitudes, latitudes and radius vectors in
// Jupiter's equatorial frame, turned to the ecliptic of date and projected on the sky of the
// Earth and of the Sun, with the differential light time across the system and perspective.
#include <cmath>

#include "astro/numeric.h"
#include "astro/planet_moons.h"

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 2 * kPi;
const double kDeg = kPi / 180;

const double kEpochLongitude[4] = {106.07947, 175.72938, 120.55434, 84.44868};
const double kLongitudeRate[4] = {203.488955432, 101.37472455, 50.31760911, 21.571071314};
const double kEpochPerijove[4] = {58.3329, 132.8959, 187.2887, 335.3418};
const double kPerijoveRate[4] = {0.16103936, 0.04647985, 0.0071274, 0.00183998};
const double kEpochNode[4] = {311.0793, 100.5099, 119.1688, 322.5729};
const double kNodeRate[4] = {-0.1327943, -0.03263047, -0.00717704, -0.00175934};
const double kMeanRadius[4] = {5.9073, 9.39912, 14.9924, 26.3699};
const double kLightTimeConstant[4] = {17295, 21819, 27558, 36548};
const double kMoonRadiusKm[4] = {1815, 1569, 2631, 2400};
const double kV0[4] = {-1.68, -1.41, -2.09, -1.05};
const double kJupiterRadiusKm = 71492;
const double kSunRadiusKm = 696000;
// Fixed phases of the Saturn terms: 52.225, 188.37 and 149.15 degrees.
const double kPhase1 = 0.9114982018540386, kPhase2 = 3.2876767119817187, kPhase3 = 2.6031585793495426;

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }

void Io(GalileanArguments* a, double* lon, double* lat, double* rad) {
  const double l1 = a->l[0], l2 = a->l[1], l3 = a->l[2];
  const double p1 = a->p[0], p2 = a->p[1], p3 = a->p[2], p4 = a->p[3];
  const double w1 = a->w[0], w2 = a->w[1], w3 = a->w[2], w4 = a->w[3];
  const double psi = a->psi, g = a->g, pij = a->piJ, phi = a->phi;
  const double s =
      (0.47259 * Sin(2 * (l1 - l2)) - 0.0348 * Sin(p3 - p4) - 0.01756 * Sin(p1 + p3 - 2 * pij - 2 * g) +
       0.0108 * Sin(l2 - 2 * l3 + p3) + 0.00757 * Sin(phi) + 0.00663 * Sin(l2 - 2 * l3 + p4) + 0.00453 * Sin(l1 - p3) +
       0.00453 * Sin(l2 - 2 * l3 + p2) - 0.00142 * Sin(psi + w3 - 2 * pij - 2 * g) - 0.00354 * Sin(l1 - l2) -
       0.00263 * Sin(l1 - p4) - 0.00317 * Sin(2 * psi - 2 * pij) - 0.00186 * Sin(g) - 0.00269 * Sin(l2 - 2 * l3 + p1) +
       0.00167 * Sin(p2 - p3) + 0.00158 * Sin(4 * (l1 - l2)) - 0.00155 * Sin(l1 - l3) -
       0.00115 * Sin(2 * (l1 - 2 * l2 + w2)) + 0.00186 * Sin(l1 - p1) + 0.00089 * Sin(p2 - p4) +
       0.00084 * Sin(w2 - w3) + 0.00084 * Sin(l1 + p3 - 2 * pij - 2 * g) + 0.00053 * Sin(psi - w2)) *
      kDeg;
  a->s[0] = s;
  const double L = l1 + s;
  const double tanB = 0.0006502 * Sin(L - w1) + 0.0001835 * Sin(L - w2) + 0.0000329 * Sin(L - w3) -
                      0.0000311 * Sin(L - psi) + 0.0000093 * Sin(L - w4) +
                      0.0000075 * Sin(3 * L - 4 * l2 - 1.9927 * s + w2) + 0.0000046 * Sin(L + psi - 2 * pij - 2 * g);
  const double r = -0.0041339 * Cos(2 * (l1 - l2)) - 0.0000395 * Cos(l1 - p3) - 0.0000214 * Cos(l1 - p4) +
                   0.000017 * Cos(l1 - l2) - 0.000013 * Cos(4 * (l1 - l2)) + 0.0000106 * Cos(l1 - l3) -
                   0.0000162 * Cos(l1 - p1) - 0.0000063 * Cos(l1 + p3 - 2 * pij - 2 * g);
  *lon = L;
  *lat = std::atan(tanB);
  *rad = kMeanRadius[0] * (1 + r);
}

void Europa(GalileanArguments* a, double* lon, double* lat, double* rad) {
  const double l1 = a->l[0], l2 = a->l[1], l3 = a->l[2], l4 = a->l[3];
  const double p1 = a->p[0], p2 = a->p[1], p3 = a->p[2], p4 = a->p[3];
  const double w1 = a->w[0], w2 = a->w[1], w3 = a->w[2], w4 = a->w[3];
  const double psi = a->psi, g = a->g, gp = a->gp, pij = a->piJ, phi = a->phi;
  const double s =
      (1.06476 * Sin(2 * (l2 - l3)) + 0.04253 * Sin(l1 - 2 * l2 + p3) + 0.03579 * Sin(l2 - p3) +
       0.02383 * Sin(l1 - 2 * l2 + p4) + 0.01977 * Sin(l2 - p4) - 0.01843 * Sin(phi) + 0.01299 * Sin(p3 - p4) -
       0.01142 * Sin(l2 - l3) - 0.01058 * Sin(g) + 0.01078 * Sin(l2 - p2) + 0.00327 * Sin(psi - 2 * g + w3 - 2 * pij) +
       0.0087 * Sin(l2 - 2 * l3 + p2) - 0.00775 * Sin(psi - pij) + 0.00524 * Sin(2 * (l1 - l2)) -
       0.0046 * Sin(l1 - l3) + 0.0045 * Sin(l2 - 2 * l3 + p1) - 0.00296 * Sin(p1 + p3 - 2 * pij - 2 * g) -
       0.00151 * Sin(2 * g) + 0.00146 * Sin(psi - w3) + 0.00125 * Sin(psi - w4) - 0.00117 * Sin(l1 - 2 * l3 + p3) -
       0.00095 * Sin(2 * (l2 - w2)) + 0.00086 * Sin(2 * (l1 - 2 * l2 + w2)) - 0.00086 * Sin(5 * gp - 2 * g + kPhase1) -
       0.00078 * Sin(l2 - l4) - 0.00064 * Sin(l1 - 2 * l3 + p4) - 0.00063 * Sin(3 * l3 - 7 * l4 + 4 * p4) +
       0.00061 * Sin(p1 - p4) + 0.00058 * Sin(2 * (psi - pij - g)) + 0.00058 * Sin(w3 - w4) +
       0.00056 * Sin(2 * (l2 - l4)) + 0.00055 * Sin(2 * (l1 - l3)) + 0.00052 * Sin(3 * l3 - 7 * l4 + p3 + 3 * p4) -
       0.00043 * Sin(l1 - p3) + 0.00042 * Sin(p3 - p2) + 0.00041 * Sin(5 * (l2 - l3)) + 0.00041 * Sin(p4 - pij) +
       0.00032 * Sin(w2 - w3) + 0.00032 * Sin(2 * (l3 - g - pij)) + 0.00029 * Sin(p1 - p3) + 0.00038 * Sin(l2 - p1)) *
      kDeg;
  a->s[1] = s;
  const double L = l2 + s;
  const double tanB = 0.0081275 * Sin(L - w2) + 0.0004512 * Sin(L - w3) - 0.0003286 * Sin(L - psi) +
                      0.0001164 * Sin(L - w4) + 0.0000273 * Sin(l1 - 2 * l3 + 1.0146 * s + w2) +
                      0.0000143 * Sin(L + psi - 2 * pij - 2 * g) - 0.0000143 * Sin(L - w1) +
                      0.0000035 * Sin(L - psi + g) - 0.0000028 * Sin(l1 - 2 * l3 + 1.0146 * s + w3);
  const double r = 0.0093847 * Cos(l1 - l2) - 0.0003114 * Cos(l2 - p3) - 0.0001738 * Cos(l2 - p4) -
                   0.0000941 * Cos(l2 - p2) + 0.0000553 * Cos(l2 - l3) + 0.0000523 * Cos(l1 - l3) -
                   0.000029 * Cos(2 * (l1 - l2)) + 0.0000166 * Cos(2 * (l2 - w2)) + 0.0000107 * Cos(l1 - 2 * l3 + p3) -
                   0.0000102 * Cos(l2 - p1) - 0.0000091 * Cos(2 * (l1 - l3));
  *lon = L;
  *lat = std::atan(tanB);
  *rad = kMeanRadius[1] * (1 + r);
}

void Ganymede(GalileanArguments* a, double* lon, double* lat, double* rad) {
  const double l1 = a->l[0], l2 = a->l[1], l3 = a->l[2], l4 = a->l[3];
  const double p1 = a->p[0], p2 = a->p[1], p3 = a->p[2], p4 = a->p[3];
  const double w2 = a->w[1], w3 = a->w[2], w4 = a->w[3];
  const double psi = a->psi, g = a->g, gp = a->gp, pij = a->piJ, phi = a->phi;
  const double s =
      (0.16477 * Sin(l3 - p3) + 0.09062 * Sin(l3 - p4) - 0.06907 * Sin(l2 - l3) + 0.03786 * Sin(p3 - p4) +
       0.01844 * Sin(2 * (l3 - l4)) - 0.0134 * Sin(g) - 0.0067 * Sin(2 * (psi - pij)) +
       0.00703 * Sin(l2 - 2 * l3 + p3) - 0.0054 * Sin(l3 - l4) - 0.00409 * Sin(l2 - 2 * l3 + p2) +
       0.00379 * Sin(l2 - 2 * l3 + p4) + 0.00481 * Sin(p1 + p3 - 2 * pij - 2 * g) + 0.00235 * Sin(psi - w3) +
       0.00198 * Sin(psi - w4) + 0.0018 * Sin(phi) + 0.00124 * Sin(l1 - l3) - 0.00119 * Sin(5 * gp - 2 * g + kPhase1) +
       0.00109 * Sin(l1 - l2) + 0.00129 * Sin(3 * (l3 - l4)) - 0.00099 * Sin(3 * l3 - 7 * l4 + 4 * p4) -
       0.00029 * Sin(w3 + psi - 2 * pij - 2 * g) + 0.00091 * Sin(w3 - w4) +
       0.00081 * Sin(3 * l3 - 7 * l4 + p3 + 3 * p4) - 0.00076 * Sin(2 * l2 - 3 * l3 + p3) + 0.00069 * Sin(p4 - pij) -
       0.00058 * Sin(2 * l3 - 3 * l4 + p4) + 0.00057 * Sin(l3 + p3 - 2 * pij - 2 * g) -
       0.00057 * Sin(l3 - 2 * l4 + p4) - 0.00052 * Sin(p2 - p3) - 0.00052 * Sin(l2 - 2 * l3 + p1) +
       0.00048 * Sin(l3 - 2 * l4 + p3) - 0.00045 * Sin(2 * l2 - 3 * l3 + p4) - 0.00041 * Sin(p2 - p4) -
       0.00038 * Sin(2 * g) - 0.00033 * Sin(p3 - p4 + w3 - w4) - 0.00032 * Sin(3 * l3 - 7 * l4 + 2 * p3 + 2 * p4) +
       0.0003 * Sin(4 * (l3 - l4)) + 0.00029 * Sin(l3 + p4 - 2 * pij - 2 * g) + 0.00026 * Sin(l3 - pij - g) +
       0.00024 * Sin(l2 - 3 * l3 + 2 * l4) + 0.00021 * Sin(2 * (l3 - pij - g)) - 0.00021 * Sin(l3 - p2) +
       0.00017 * Sin(2 * (l3 - p3))) *
      kDeg;
  a->s[2] = s;
  const double L = l3 + s;
  const double tanB = 0.0032364 * Sin(L - w3) - 0.0016911 * Sin(L - psi) + 0.0006849 * Sin(L - w4) -
                      0.0002806 * Sin(L - w2) + 0.0000321 * Sin(L + psi - 2 * pij - 2 * g) +
                      0.0000051 * Sin(L - psi + g) - 0.0000045 * Sin(L - psi - g) - 0.0000045 * Sin(L + psi - 2 * pij) +
                      0.0000037 * Sin(L + psi - 2 * pij - 3 * g) + 0.000003 * Sin(2 * l2 - 3 * L + 4.03 * s + w2) -
                      0.0000021 * Sin(2 * l2 - 3 * L + 4.03 * s + w3);
  const double r = -0.0014377 * Cos(l3 - p3) - 0.0007904 * Cos(l3 - p4) + 0.0006342 * Cos(l2 - l3) -
                   0.0001758 * Cos(2 * (l3 - l4)) + 0.0000294 * Cos(l3 - l4) - 0.0000153 * Cos(l1 - l2) +
                   0.0000155 * Cos(l1 - l3) - 0.0000156 * Cos(3 * (l3 - l4)) + 0.000007 * Cos(2 * l2 - 3 * l3 + p3) -
                   0.0000051 * Cos(l3 + p3 - 2 * pij - 2 * g);
  *lon = L;
  *lat = std::atan(tanB);
  *rad = kMeanRadius[2] * (1 + r);
}

void Callisto(GalileanArguments* a, double* lon, double* lat, double* rad) {
  const double l1 = a->l[0], l2 = a->l[1], l3 = a->l[2], l4 = a->l[3];
  const double p3 = a->p[2], p4 = a->p[3];
  const double w3 = a->w[2], w4 = a->w[3];
  const double psi = a->psi, g = a->g, gp = a->gp, pij = a->piJ;
  const double s =
      (0.84109 * Sin(l4 - p4) + 0.03429 * Sin(p4 - p3) - 0.03305 * Sin(2 * (psi - pij)) - 0.03211 * Sin(g) -
       0.0186 * Sin(l4 - p3) + 0.01182 * Sin(psi - w4) + 0.00622 * Sin(l4 + p4 - 2 * g - 2 * pij) +
       0.00385 * Sin(2 * (l4 - p4)) - 0.00284 * Sin(5 * gp - 2 * g + kPhase1) - 0.00233 * Sin(2 * (psi - p4)) -
       0.00223 * Sin(l3 - l4) - 0.00208 * Sin(l4 - pij) + 0.00177 * Sin(psi + w4 - 2 * p4) + 0.00134 * Sin(p4 - pij) +
       0.00125 * Sin(2 * (l4 - g - pij)) - 0.00117 * Sin(2 * g) - 0.00112 * Sin(2 * (l3 - l4)) +
       0.00106 * Sin(3 * l3 - 7 * l4 + 4 * p4) + 0.00102 * Sin(l4 - g - pij) + 0.00096 * Sin(2 * l4 - psi - w4) +
       0.00087 * Sin(2 * (psi - w4)) - 0.00087 * Sin(3 * l3 - 7 * l4 + p3 + 3 * p4) + 0.00085 * Sin(l3 - 2 * l4 + p4) -
       0.00081 * Sin(2 * (l4 - psi)) + 0.00071 * Sin(l4 + p4 - 2 * pij - 3 * g) + 0.0006 * Sin(l1 - l4) -
       0.00056 * Sin(psi - w3) - 0.00055 * Sin(l3 - 2 * l4 + p3) + 0.00051 * Sin(l2 - l4) +
       0.00042 * Sin(2 * (psi - g - pij)) + 0.00039 * Sin(2 * (p4 - w4)) + 0.00036 * Sin(psi + pij - p4 - w4) +
       0.00035 * Sin(2 * gp - g + kPhase2) - 0.00035 * Sin(l4 - p4 + 2 * pij - 2 * psi) -
       0.00032 * Sin(l4 + p4 - 2 * pij - g) + 0.0003 * Sin(3 * l3 - 7 * l4 + 2 * p3 + 2 * p4) +
       0.0003 * Sin(2 * gp - 2 * g + kPhase3) + 0.00028 * Sin(l4 - p4 + 2 * psi - 2 * pij) -
       0.00028 * Sin(2 * (l4 - w4)) - 0.00027 * Sin(p3 - p4 + w3 - w4) - 0.00026 * Sin(5 * gp - 3 * g + kPhase2) +
       0.00025 * Sin(w4 - w3) - 0.00025 * Sin(l2 - 3 * l3 + 2 * l4) - 0.00023 * Sin(3 * (l3 - l4)) +
       0.00021 * Sin(2 * l4 - 2 * pij - 3 * g) - 0.00021 * Sin(2 * l3 - 3 * l4 + p4) + 0.00019 * Sin(l4 - p4 - g) -
       0.00019 * Sin(2 * l4 - p3 - p4) - 0.00018 * Sin(l4 - p4 + g) - 0.00016 * Sin(l4 + p3 - 2 * pij - 2 * g)) *
      kDeg;
  a->s[3] = s;
  const double L = l4 + s;
  const double tanB = -0.0076579 * Sin(L - psi) + 0.0044148 * Sin(L - w4) - 0.0005106 * Sin(L - w3) +
                      0.0000773 * Sin(L + psi - 2 * pij - 2 * g) + 0.0000104 * Sin(L - psi + g) -
                      0.0000102 * Sin(L - psi - g) + 0.0000088 * Sin(L + psi - 2 * pij - 3 * g) -
                      0.0000038 * Sin(L + psi - 2 * pij - g);
  const double r = -0.0073391 * Cos(l4 - p4) + 0.000162 * Cos(l4 - p3) + 0.0000974 * Cos(l3 - l4) -
                   0.0000541 * Cos(l4 + p4 - 2 * pij - 2 * g) - 0.0000269 * Cos(2 * (l4 - p4)) +
                   0.0000182 * Cos(l4 - pij) + 0.0000177 * Cos(2 * (l3 - l4)) - 0.0000167 * Cos(2 * l4 - psi - w4) +
                   0.0000167 * Cos(psi - w4) - 0.0000155 * Cos(2 * (l4 - pij - g)) + 0.0000142 * Cos(2 * (l4 - psi)) +
                   0.0000104 * Cos(l1 - l4) + 0.0000092 * Cos(l2 - l4) - 0.0000089 * Cos(l4 - pij - g) -
                   0.0000062 * Cos(l4 + p4 - 2 * pij - 2 * g) + 0.0000048 * Cos(2 * (l4 - w4));
  *lon = L;
  *lat = std::atan(tanB);
  *rad = kMeanRadius[3] * (1 + r);
}

// Offsets of one view (the Earth's or the Sun's) of the moons asked for.
struct GalileanView {
  double longitude, latitude, distance;
  double f[3];  // projected pole of Jupiter's equator
};

GalileanView MakeView(GalileanArguments* a, double longitude, double latitude, double distance) {
  GalileanView v = {longitude, latitude, distance, {0, 0, 0}};
  double pole[3];
  GalileanMoonRectangular(kGalileanReference, a, pole);
  ProjectGalileanMoon(kGalileanReference, pole, longitude, latitude, distance, nullptr, v.f);
  return v;
}

void Project(int k, GalileanArguments* a, const GalileanView& v, double out[3]) {
  double p[3];
  GalileanMoonRectangular(k, a, p);
  ProjectGalileanMoon(k, p, v.longitude, v.latitude, v.distance, v.f, out);
}

}  // namespace

const GalileanSphericalFn GalileanMoonSpherical[4] = {Io, Europa, Ganymede, Callisto};

int InitGalileanArguments(GalileanArguments* a, double T) {
  const double t = 36525 * T + 8544.5;  // days from JD 2443000.5
  const double gamma = 0.33033 * Sin((163.679 + 0.0010512 * t) * kDeg) + 0.03439 * Sin((34.486 - 0.0161731 * t) * kDeg);
  a->t = T;
  a->phi = (191.8132 + 0.17390023 * t) * kDeg;
  a->psi = (316.5182 - 0.00000208 * t) * kDeg;
  a->g = (30.23756 + 0.0830925701 * t + gamma) * kDeg;
  a->gp = (31.97853 + 0.0334597339 * t) * kDeg;
  a->piJ = 13.469942 * kDeg;
  for (int k = 0; k < 4; ++k) {
    a->l[k] = ReduceAngle((kEpochLongitude[k] + kLongitudeRate[k] * t) * kDeg, kTwoPi);
    a->p[k] = (kEpochPerijove[k] + kPerijoveRate[k] * t) * kDeg;
    a->w[k] = (kEpochNode[k] + kNodeRate[k] * t) * kDeg;
    a->s[k] = 0;
  }
  const double inclination = (3.120162 + 0.0006 * T) * kDeg;
  const double omJ = (100.464441 + T * (1.020955 + T * (0.00040117 + T * 0.000000569))) * kDeg;
  const double t0 = T + 0.5000020944558512;  // centuries from 1950.0
  const double bigPhi = a->psi + (1.3966626 * t0 + 0.0003088 * t0 * t0) * kDeg - omJ;
  const double iJ = (1.30327 + T * (-0.0054966 + T * (0.00000465 - T * 0.000000004))) * kDeg;
  a->cosI = Cos(inclination);
  a->sinI = Sin(inclination);
  a->cosPhi = Cos(bigPhi);
  a->sinPhi = Sin(bigPhi);
  a->cosIJ = Cos(iJ);
  a->sinIJ = Sin(iJ);
  a->cosOmJ = Cos(omJ);
  a->sinOmJ = Sin(omJ);
  return 1;
}

void GalileanMoonRectangular(int32_t k, GalileanArguments* a, double out[3]) {
  double v[3] = {0, 0, 1};
  if (k >= 0 && k < 4) {
    double sph[3];
    GalileanMoonSpherical[k](a, &sph[0], &sph[1], &sph[2]);
    sph[0] -= a->psi;
    SphericalToRectangular(sph, v);
  }
  RotateAboutXAxis(v, a->cosI, a->sinI, v);
  RotateAboutZAxis(v, a->cosPhi, a->sinPhi, v);
  RotateAboutXAxis(v, a->cosIJ, a->sinIJ, v);
  RotateAboutZAxis(v, a->cosOmJ, a->sinOmJ, out);
}

void ProjectGalileanMoon(int32_t k, const double v[3], double longitude, double latitude, double distance,
                         const double f[3], double out[3]) {
  double p[3];
  RotateAboutZAxis(v, Cos(kPi / 2 - longitude), Sin(kPi / 2 - longitude), p);
  const double y = p[1];
  p[1] = p[2];
  p[2] = y;
  RotateAboutXAxis(p, Cos(latitude), Sin(latitude), out);
  if (k < 0 || k >= 4 || !f) return;
  const double r = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  const double h = std::sqrt(f[0] * f[0] + f[1] * f[1]);
  RotateAboutZAxis(out, f[1] / h, f[0] / h, out);
  const double ratio = out[0] / r;
  out[0] += std::fabs(out[2]) / kLightTimeConstant[k] * std::sqrt(1 - ratio * ratio);
  const double w = distance / (distance + out[2] / 2095);
  out[0] *= w;
  out[1] *= w;
}

void ComputeGalileanMoons(const AstroTime* t, SatelliteSystem* s, int32_t which) {
  if (!t || !s) return;
  GalileanArguments a;
  InitGalileanArguments(&a, t->centuriesTT - kLightCenturiesPerAU * s->distance);
  const double d = s->equatorialDiameter, p = s->axisPositionAngle;
  s->moonCount = which == 0 ? 4 : 1;

  const GalileanView earth = MakeView(&a, s->longitude, s->latitude, s->distance);
  const GalileanView sun = MakeView(&a, s->heliocentric.L, s->heliocentric.B, s->heliocentric.R);
  for (int k = 0; k < 4; ++k) {
    if (which != 0 && which != k + 1) continue;
    double v[3];
    Project(k, &a, earth, v);
    const double sep = std::sqrt(v[0] * v[0] + v[1] * v[1]) * d / 2;
    const double pa = ReduceAngle(p + kPi / 2 - SafeAtan2(v[1], -v[0]), kTwoPi);
    s->separation[k] = sep;
    s->positionAngle[k] = pa;
    s->angle[k] = ReduceAngle(SafeAtan2(-v[0], -v[2]) + kPi, kTwoPi);
    s->offsetX[k] = -std::sin(pa) * sep;
    s->offsetY[k] = std::cos(pa) * sep;
    s->moonMagnitude[k] = MoonMagnitude(s, kV0[k]);
    s->names[k] = PlanetMoonSlotName(kBodyJupiter, k);

    Project(k, &a, sun, v);
    // The shadow's position angle keeps the geocentric axis angle: only its sine and cosine
    // are used, so it is not reduced.
    s->shadowPositionAngle[k] = p + kPi / 2 - SafeAtan2(v[1], -v[0]);
    s->shadowSeparation[k] = std::sqrt(v[0] * v[0] + v[1] * v[1]) * d / 2;
    s->shadowAngle[k] = ReduceAngle(SafeAtan2(-v[0], -v[2]) + kPi, kTwoPi);
    // Cones of the umbra and penumbra from the moon to the cloud tops.
    const double dist = kJupiterRadiusKm * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double rs = kKmPerAU * s->heliocentric.R, rm = kMoonRadiusKm[k];
    const double a1 = SafeAsin(rm / (rs - dist)), a2 = SafeAsin(rm / (dist - kJupiterRadiusKm));
    const double a3 = std::atan(kSunRadiusKm / (rs - dist));
    s->umbra[k] = std::tan(a1 + a2 - a3) * (dist - kJupiterRadiusKm) / rm;
    s->penumbra[k] = std::tan(a1 + a2 + a3) * (dist - kJupiterRadiusKm) / rm;
  }
}
