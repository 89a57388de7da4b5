// satellite_magnitude.h: brightness of an Earth satellite from its standard magnitude (at
// 1000 km and half phase), and the Earth's shadow.
#pragma once
#include <cstdint>

// Full phase, no extinction: m0 - 15 + 5 log10 r - 0.75 (r in km).
double SatelliteMagnitudeAtRange(double standardMagnitude, double rangeKm);
// Full phase of a diffuse sphere: m0 - 15 + 5 log10 r - 1.243.
double SatelliteDiffuseFullPhaseMagnitude(double standardMagnitude, double rangeKm);
// 1 when the satellite (geocentric km) lies in the Earth's shadow of the Sun (geocentric AU),
// 0 when sunlit; *edgeKm := distance from the Earth-Sun line less the shadow radius there.
// Within 10 km inside the edge counts as sunlit; the day side is never in shadow.
int32_t TestEarthShadow(const double sat[3], const double sunAu[3], double* edgeKm);

// Magnitude from the phase: observer-to-Sun L = Sun x AU - observer; sat becomes the
// observer-to-satellite vector; with the elongation psi between them and k = (1 - cos psi) / 2:
// m0 - 15.75 + 2.5 log10(range^2 / k), plus the extinction at *altitude when given; 20 when
// k <= 0 (the satellite in front of the Sun).
double SatellitePhaseMagnitude(double standardMagnitude, double sat[3], const double observer[3], double rangeKm,
                               const double sunAu[3], const double* altitude);
// Diffuse sphere at phase angle beta = pi - psi (psi as above, sat and observer unchanged):
// m0 - 15 + 5 log10 r - 2.5 log10(sin beta + (pi - beta) cos beta); no extinction.
double SatelliteDiffuseSphereMagnitude(double standardMagnitude, const double sat[3], const double observer[3],
                                       double rangeKm, const double sunAu[3]);
