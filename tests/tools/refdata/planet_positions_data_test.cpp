// Apparent places of the Sun, Moon and planets with the built series files: Meeus's worked
// examples, and 1900-2100 against PyEphem (planet_positions_reference.inc, made by
// make_planet_positions_reference.py). Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/numeric.h"
#include "astro/planet_positions.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;

struct Reference {
  int type;
  double jdUT, deltaT, geoRa, geoDec, topoRa, topoDec, distance;
};
const Reference kReference[] = {
#include "planet_positions_reference.inc"
};

// JPL's DE405, 1960-2060 (de405_reference.inc, made by make_de405_reference.py): geocentric,
// light-time corrected, mean equator and equinox of date. Measured: 0.07" (Sun) to 0.45"
// (Uranus); without the fitted terms VSOP87's Uranus and Neptune are 1.7" and 3.1" off.
struct De405Place {
  int type;
  double jde, ra, dec;
};
const De405Place kDe405[] = {
#include "de405_reference.inc"
};

using PlanetPositionsData = SeriesFolderTest;

// An instant given in TT with its nutation, seen from the Earth's centre (no parallax).
AstroTime NutatedInstant(double jde) {
  AstroTime t = DynamicalInstant(jde);
  ComputeNutation(&t);
  return t;
}

ObserverSite Geocentre() {
  ObserverSite site = {};
  return site;
}

BodyEphemeris Apparent(const AstroTime& t, const ObserverSite& site, int type) {
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &t);
  BodyEphemeris body = {};
  body.type = type;
  EXPECT_EQ(ComputeBodyPosition(&t, earth, &body), 1);
  ComputeApparentTopocentric(&site, &t, &body);
  return body;
}

}  // namespace

TEST_F(PlanetPositionsData, MeeusWorkedExamples) {
  // Geocentric apparent places. Meeus used the complete VSOP87 (Sun, Venus) and the same
  // 60 + 60 lunar terms; our series are truncated at 1e-8 rad.
  struct Case {
    const char* example;
    int type;
    double jde, ra, dec, tolerance;  // RA, Dec in degrees; tolerance in arcseconds
  } cases[] = {
      {"25.b Sun 1992 Oct 13.0", kBodySun, 2448908.5, (13 + 13 / 60.0 + 30.749 / 3600) * 15,
       -(7 + 47 / 60.0 + 1.74 / 3600), 0.1},
      {"47.a Moon 1992 Apr 12.0", kBodyMoon, 2448724.5, 134.688470, 13.768368, 0.1},
      {"33.a Venus 1992 Dec 20.0", kBodyVenus, 2448976.5, (21 + 4 / 60.0 + 41.454 / 3600) * 15,
       -(18 + 53 / 60.0 + 16.84 / 3600), 0.1},
  };
  for (const Case& c : cases) {
    const AstroTime t = NutatedInstant(c.jde);
    const BodyEphemeris body = Apparent(t, Geocentre(), c.type);
    const double sep = AngularSeparation(body.apparentRa, body.apparentDec, c.ra * kDeg, c.dec * kDeg);
    EXPECT_LT(sep / kArcsec, c.tolerance) << c.example << ": want RA " << c.ra << " Dec " << c.dec << ", got RA "
                                          << body.apparentRa / kDeg << " Dec " << body.apparentDec / kDeg;
  }
  // 47.a: geocentric longitude, latitude and distance of the Moon.
  const AstroTime t = NutatedInstant(2448724.5);
  BodyEphemeris moon = {};
  ASSERT_EQ(ComputeMoonPosition(&t, &moon), 1);
  EXPECT_NEAR(moon.longitude / kDeg, 133.162655, 1e-5);
  EXPECT_NEAR(moon.latitude / kDeg, -3.229126, 1e-5);
  EXPECT_NEAR(moon.distance, 368409.7, 0.1);
}

TEST_F(PlanetPositionsData, AgainstPyEphemFrom1900To2100) {
  // Largest differences (arcseconds) allowed per body type, geocentric and topocentric apparent.
  // Measured: Sun 0.42", planets 0.41" (Jupiter) to 0.94" (Venus), mostly a steady offset of
  // about 0.3" in RA that the Sun shares (the programs' aberration, nutation and equinox, not
  // the series: truncation is <= 0.09" and the worked examples agree to 0.1"); the Moon 3.9"
  // (60 + 60 terms); Pluto 21", a drift from -6" in 1900 to +21" in 2100 between the 43-term
  // theory and PyEphem's. Uranus (1.7") and Neptune (3.9") follow DE405 rather than VSOP87,
  // which PyEphem evaluates in full: VSOP87 is 1.7" and 3.1" from DE405 by 2060 and Neptune
  // drifts further (the DE405 test below holds them to 1" over 1960-2060).
  const double limit[11] = {1.2, 1.2, 1.2, 0, 1.2, 1.2, 1.2, 5.0, 5.0, 25.0, 5.0};
  double worstGeo[11] = {}, worstTopo[11] = {}, worstDistance[11] = {};
  ObserverSite site;
  InitObserverSite(&site, -8.5 * kDeg, 47.3 * kDeg, 500, 6, 0, "reference");
  for (const Reference& r : kReference) {
    AstroTime t = {};
    t.julianDay = r.jdUT;
    JulianDayToTime(&site, &t);
    ComputeDynamicalTime(&t, r.deltaT);
    ComputeSiderealTime(&site, &t);
    const BodyEphemeris geo = Apparent(t, Geocentre(), r.type);
    const BodyEphemeris topo = Apparent(t, site, r.type);
    const int k = r.type;
    worstGeo[k] =
        std::fmax(worstGeo[k], AngularSeparation(geo.apparentRa, geo.apparentDec, r.geoRa, r.geoDec) / kArcsec);
    worstTopo[k] =
        std::fmax(worstTopo[k], AngularSeparation(topo.apparentRa, topo.apparentDec, r.topoRa, r.topoDec) / kArcsec);
    // PyEphem's distance is the geometric one of the instant; ours is to the light-time
    // corrected place, which differs by the body's radial speed times the light time.
    const double au = k == kBodyMoon ? geo.distance / kKmPerAU : geo.distance;
    worstDistance[k] = std::fmax(worstDistance[k], std::fabs(au - r.distance) / r.distance);
  }
  for (int k = 0; k <= kBodyMoon; ++k) {
    if (k == kBodyEarth) continue;
    std::printf("  %-8s geocentric %.3f\"  topocentric %.3f\"  distance %.1e\n", GetBodyName(k), worstGeo[k],
                worstTopo[k], worstDistance[k]);
    EXPECT_LT(worstGeo[k], limit[k]) << GetBodyName(k);
    EXPECT_LT(worstTopo[k], limit[k]) << GetBodyName(k);
    EXPECT_LT(worstDistance[k], k == kBodyMoon ? 3e-5 : 3e-4) << GetBodyName(k);
  }
}

TEST_F(PlanetPositionsData, WithinOneArcsecondOfDE405) {
  double worst[9] = {};
  for (const De405Place& r : kDe405) {
    const AstroTime t = DynamicalInstant(r.jde);
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, &t);
    BodyEphemeris body = {};
    body.type = r.type;
    ASSERT_EQ(ComputeBodyPosition(&t, earth, &body), 1);
    worst[r.type] = std::fmax(worst[r.type], AngularSeparation(body.ra, body.dec, r.ra, r.dec) / kArcsec);
  }
  for (int k = kBodySun; k <= kBodyNeptune; ++k) {
    if (k == kBodyEarth) continue;
    std::printf("  %-8s %.3f\"\n", GetBodyName(k), worst[k]);
    EXPECT_LT(worst[k], 1.0) << GetBodyName(k);
  }
}

TEST_F(PlanetPositionsData, EarthShadowAtTheSunsDistance) {
  // The penumbra's edge lies 1.02 times the Sun's diameter outside the umbra's. The Sun's
  // radius from PyEphem (/usr/bin/python3 -c "import ephem; print(ephem.Sun('2024/1/3 01:00').radius)"):
  // 975.92" near perihelion, 943.84" on 2024 July 5 at 5h UT near aphelion.
  const struct { double jdUT, sunRadius; } cases[] = {{2460312.5416667, 975.92}, {2460496.7083333, 943.84}};
  for (const auto& c : cases) {
    const AstroTime t = InstantUT(c.jdUT, 69.2 / 86400);
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, &t);
    BodyEphemeris shadow = {};
    shadow.type = kBodyEarthShadow;
    ASSERT_EQ(ComputeBodyPosition(&t, earth, &shadow), 1);
    EXPECT_NEAR((shadow.polarDiameter - shadow.equatorialDiameter) / 2 / kArcsec, 2 * 1.02 * c.sunRadius, 0.1)
        << c.jdUT;
  }
}
