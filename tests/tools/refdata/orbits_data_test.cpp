// Places of comets and minor planets from their elements with the built series files (the
// Sun): Meeus's worked example for Encke, and elliptic, parabolic, nearly parabolic and
// hyperbolic orbits against PyEphem with the same elements (orbits_reference.inc, made by
// make_orbits_reference.py). Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>

#include "astro/numeric.h"
#include "astro/orbits.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;

struct Reference {
  double jdTT, tpJD, a, q, e, incl, node, peri, mag1, mag2;
  int law;
  double ra, dec, delta, r, elongation, magnitude;
};
const Reference kReference[] = {
#include "orbits_reference.inc"
};

using OrbitsData = SeriesFolderTest;

struct Place {
  double ra, dec, r, delta, phase, elongation, magnitude;
};
Place Compute(const Reference& c) {
  OrbitalElements o = {};
  EXPECT_EQ(InitOrbitalElements(&o, (c.tpJD - 2451545.0) / 36525, 0, 0, c.a, c.q, c.e, c.peri, c.node, c.incl, 0,
                                c.mag1, c.mag2, (int16_t)c.law),
            1);
  ComputeOrbitFrame(&o);
  const AstroTime t = DynamicalInstant(c.jdTT);
  Place p;
  ComputeOrbitPosition(&t, &o, &p.ra, &p.dec, &p.r, &p.delta, &p.phase, &p.elongation, &p.magnitude);
  return p;
}

}  // namespace

TEST_F(OrbitsData, MeeusEnckeExample) {
  // Meeus, Astronomical Algorithms, example 33.b: Encke on 1990 Oct 6.0 TD, astrometric J2000.
  const Place p = Compute(kReference[0]);
  EXPECT_LT(AngularSeparation(p.ra, p.dec, 158.558965 * kDeg, 19.158496 * kDeg) / kArcsec, 1.0)
      << "got RA " << p.ra / kDeg << " Dec " << p.dec / kDeg;
}

TEST_F(OrbitsData, AgreesWithPyEphem) {
  // PyEphem takes the Earth from its own VSOP87 truncation and iterates the light time; one
  // iteration and our series agree with it to better than an arcsecond.
  for (const Reference& c : kReference) {
    const Place p = Compute(c);
    const double sep = AngularSeparation(p.ra, p.dec, c.ra * kDeg, c.dec * kDeg) / kArcsec;
    EXPECT_LT(sep, 1.0) << "JD " << c.jdTT << " e " << c.e << ": want RA " << c.ra << " Dec " << c.dec << ", got RA "
                        << p.ra / kDeg << " Dec " << p.dec / kDeg;
    EXPECT_NEAR(p.delta, c.delta, 2e-6 * c.delta) << c.jdTT << " e " << c.e;
    EXPECT_NEAR(p.r, c.r, 2e-6 * c.r) << c.jdTT << " e " << c.e;
    EXPECT_NEAR(p.elongation / kDeg, c.elongation, 1e-3) << c.jdTT << " e " << c.e;
    EXPECT_NEAR(p.magnitude, c.magnitude, 0.006) << c.jdTT << " e " << c.e;  // PyEphem rounds to 0.01
    EXPECT_LE(p.phase, kPi);
  }
}
