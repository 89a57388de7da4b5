// planet_moons.cpp: the dispatcher by planet, the geometry that turns a moon's place on a
// circular orbit into offsets on the sky (seen from the Earth and from the Sun), and the short
// theories of Phobos and Deimos, Triton and Charon.
#include "astro/planet_moons.h"

#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/precession.h"

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 2 * kPi;
const double kDeg = kPi / 180;

// Slot names by planet type 4 (Mars) .. 9 (Pluto); the same texts as the string table's.
const char* const kMoonNames[6][kMaxPlanetMoons] = {
    {"Phobos", "Deimos"},
    {"Io", "Europa", "Ganymede", "Callisto"},
    {"Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus"},
    {"Ariel", "Umbriel", "Titania", "Oberon"},
    {"Triton"},
    {"Charon"},
};
const int32_t kMoonTotals[6] = {2, 4, 8, 4, 1, 1};

double Reduced(double x) { return ReduceAngle(x, kTwoPi); }

// Angle about the planet, separation and position angle of a moon at u on the orbit (a, i,
// node), for a planet seen in the direction (ra, dec) at distance delta.
void SkyOffset(double ra, double dec, double a, double inclination, double node, double u, double delta, double* angle,
               double* separation, double* positionAngle) {
  double longitude, b, q;
  EquatorialToOrbitFrame(ra, dec, inclination, node, &longitude, &b, &q);
  *angle = Reduced(u - longitude);
  const double psi = SafeAcos(std::cos(*angle) * std::cos(b));
  *separation = std::sin(psi) * a / delta;
  *positionAngle = Reduced(SafeAtan2(std::sin(*angle), std::cos(*angle) * std::sin(b)) + q);
}

// Phobos and Deimos: precessing ellipses on their Laplace planes.
struct MarsMoon {
  double a, n, e, gamma;
  double om0, omRate, w0, wRate;            // per day
  double node0, nodeRate, incl0, inclRate;  // of the Laplace plane, per year
  double v0;
};
const MarsMoon kMarsMoons[2] = {
    {6.26974e-05, 1128.844556, 0.015, 1.1, 327.9, -0.43553, 278.96, 0.43526, 47.39, -0.0014, 37.27, 0.0008, 11.8},
    {0.000156828, 285.161888, 0.0004, 1.79, 240.38, -0.01801, 111.7, 0.01798, 46.37, -0.0014, 36.62, 0.0008, 12.89},
};

void ComputeMarsMoons(const AstroTime* t, SatelliteSystem* s, int32_t which) {
  const double d = MoonTheoryJDE(t, s) - 2441266.5, y = d / 365.25;
  s->moonCount = which == 0 ? 2 : 1;
  for (int k = 0; k < 2; ++k) {
    s->names[k] = kMoonNames[0][k];
    if (which != 0 && which != k + 1) continue;
    const MarsMoon& m = kMarsMoons[k];
    const double om = (m.om0 + m.omRate * d) * kDeg, w = (m.w0 + m.wRate * d) * kDeg;
    const double n = (m.node0 + m.nodeRate * y) * kDeg, j = (m.incl0 + m.inclRate * y) * kDeg;
    const double l =
        k == 0 ? m.n * d + 232.41 + 0.00124 * y * y : m.n * d + 28.96 - 0.27 * std::sin((196.55 - 0.01801 * d) * kDeg);
    const double lambda = l * kDeg;
    double ne, ie, arc;
    ComposeOrbitPlanes(n, j, m.gamma * kDeg, om, &ne, &ie, &arc);
    const double c = EquationOfCentre(lambda - w, m.e);
    ComputeMoonSkyOffsets(t, s, k, m.a, ie, ne, Reduced(arc + lambda - n - om + c), 0);
    s->moonMagnitude[k] = MoonMagnitude(s, m.v0);
  }
}

void ComputeTriton(const AstroTime* t, SatelliteSystem* s) {
  const double jde = MoonTheoryJDE(t, s);
  const double n = (359.28 + 54.308 * (jde - 2451545.0) / 36525) * kDeg;
  double ra = (298.72 + 2.58 * std::sin(n) - 0.04 * std::sin(2 * n)) * kDeg;
  double dec = (43.46 - 0.51 * std::cos(n)) * kDeg;
  CarryDirectionToDate(t, 0, t->centuriesTT, &ra, &dec);
  const double j = kPi / 2 - dec, nq = ra + kPi / 2;
  const double theta = (151.401 + 0.57806 * (jde - 2433282.5) / 365.25) * kDeg;
  const double gamma = 2.7750036975009045;  // 158.996 degrees: Triton runs retrograde
  const double a = SafeAtan2(std::sin(theta) * std::sin(gamma),
                             std::cos(theta) * std::cos(j) * std::sin(gamma) + std::sin(j) * std::cos(gamma));
  const double ie = SafeAcos(std::cos(j) * std::cos(gamma) - std::sin(j) * std::sin(gamma) * std::cos(theta));
  const double arc = SafeAsin(std::sin(a) * std::sin(j) / std::sin(gamma));
  const double u = (jde - 2433282.5) * 1.0691686843358643 + 3.5065933600593673 + arc;
  ComputeMoonSkyOffsets(t, s, 0, 0.0023682663508519724, ie, nq + a, u, 0);
  s->moonMagnitude[0] = MoonMagnitude(s, -1.24);
  // The orbit runs backwards: the angle turns the other way round, which keeps the front and
  // back halves.
  s->angle[0] = kTwoPi - s->angle[0];
  s->names[0] = kMoonNames[4][0];
  s->moonCount = 1;
}

void ComputeCharon(const AstroTime* t, SatelliteSystem* s) {
  // The orbit's node and inclination on the equator of 1950.0, carried like a direction.
  double node = 3.9043015367113147, inclination = 1.4957471689591404;
  CarryDirectionToDate(t, DecimalYearToCenturies(1950.0), t->centuriesUT, &node, &inclination);
  const double l = ((MoonTheoryJDE(t, s) - 2445000.5) * 360 / 6.38723 + 78.6) * kDeg;
  ComputeMoonSkyOffsets(t, s, 0, 0.00012788, inclination, node, -l, 1);
  s->moonMagnitude[0] = MoonMagnitude(s, 0.9);
  s->names[0] = kMoonNames[5][0];
  s->moonCount = 1;
}

}  // namespace

int32_t PlanetMoonTotal(int32_t type) { return type >= kBodyMars && type <= kBodyPluto ? kMoonTotals[type - 4] : 0; }

const char* PlanetMoonSlotName(int32_t type, int32_t slot) {
  if (slot < 0 || slot >= PlanetMoonTotal(type)) return nullptr;
  return kMoonNames[type - 4][slot];
}

double MoonTheoryJDE(const AstroTime* t, const BodyEphemeris* planet) {
  return t->julianDay + t->deltaT - kLightDaysPerAU * planet->distance;
}

double MoonMagnitude(const BodyEphemeris* planet, double v0) {
  return v0 + 5 * std::log10(planet->heliocentric.R * planet->distance);
}

double EquationOfCentre(double m, double e) {
  return e * ((2 - e * e / 4) * std::sin(m) + 1.25 * e * std::sin(2 * m) + 13.0 / 12 * e * e * std::sin(3 * m));
}

void CarryDirectionToDate(const AstroTime* t, double fromT, double toT, double* ra, double* dec) {
  PrecessionFrame frame;
  InitPrecessionFrame(&frame, fromT, toT, kFrameFK5, kFrameFK5);
  PrecessPosition(&frame, ra, dec, 0, 0, 0);
  ApplyNutation(t, ra, dec, 1);
}

void EquatorialToOrbitFrame(double ra, double dec, double inclination, double node, double* longitude,
                            double* negatedLatitude, double* poleAngle) {
  const double d = ra - node;
  const double sd = std::sin(d), cd = std::cos(d), sdec = std::sin(dec), cdec = std::cos(dec);
  const double si = std::sin(inclination), ci = std::cos(inclination);
  *longitude = SafeAtan2(sdec * si + sd * cdec * ci, cd * cdec);
  *negatedLatitude = SafeAsin(sd * cdec * si - sdec * ci);
  *poleAngle = SafeAtan2(-cd * si, cdec * ci + sd * sdec * si);
}

void ComposeOrbitPlanes(double n, double j, double gamma, double om, double* node, double* inclination, double* arc) {
  const double sj = std::sin(j), cj = std::cos(j), sg = std::sin(gamma), cg = std::cos(gamma);
  const double so = std::sin(om), co = std::cos(om);
  *node = n + SafeAtan2(sg * so, sj * cg + cj * sg * co);
  *inclination = SafeAcos(cj * cg - sj * sg * co);
  *arc = SafeAtan2(sj * so, cj * sg + sj * cg * co);
}

void ComputeMoonSkyOffsets(const AstroTime* t, SatelliteSystem* s, int32_t slot, double a, double inclination,
                           double node, double u, int32_t mirror) {
  if (!t || !s || slot < 0 || slot >= kMaxPlanetMoons) return;
  double pa;
  SkyOffset(s->ra, s->dec, a, inclination, node, u, s->distance, &s->angle[slot], &s->separation[slot], &pa);
  if (mirror) pa = Reduced(kTwoPi - pa + kPi);
  s->positionAngle[slot] = pa;
  s->offsetX[slot] = -std::sin(pa) * s->separation[slot];
  s->offsetY[slot] = std::cos(pa) * s->separation[slot];
  // Seen from the Sun: the planet's heliocentric direction; the separation stays an angle at
  // the Earth's distance.
  double ra, dec;
  EclipticToEquatorial(t, &ra, &dec, s->heliocentric.L, s->heliocentric.B, kMeanObliquity);
  SkyOffset(ra, dec, a, inclination, node, u, s->distance, &s->shadowAngle[slot], &s->shadowSeparation[slot],
            &s->shadowPositionAngle[slot]);
  s->umbra[slot] = 0;
  s->penumbra[slot] = 0;
}

void ComputePlanetMoons(const AstroTime* t, SatelliteSystem* s, int32_t which) {
  if (!t || !s) return;
  switch (s->type) {
    case kBodyMars: ComputeMarsMoons(t, s, which); break;
    case kBodyJupiter: ComputeGalileanMoons(t, s, which); break;
    case kBodySaturn: ComputeSaturnMoons(t, s, which); break;
    case kBodyUranus: ComputeUranusMoons(t, s, which); break;
    case kBodyNeptune: ComputeTriton(t, s); break;
    case kBodyPluto: ComputeCharon(t, s); break;
    default: break;
  }
}
