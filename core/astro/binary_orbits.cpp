// binary_orbits.cpp: the apparent relative orbit of a visual binary solved by Kepler's equation.
#include "astro/binary_orbits.h"

#include <cmath>

#include "astro/numeric.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

int InitBinaryOrbit(BinaryOrbit* out, double period, double periastronEpoch, double eccentricity, double semiMajorAxis,
                    double inclinationDeg, double nodeDeg, double argumentDeg, int32_t nodeEquinox) {
  if (!out) return 0;
  out->period = period;
  out->periastronEpoch = periastronEpoch;
  out->eccentricity = eccentricity;
  out->semiMajorAxis = semiMajorAxis;
  out->inclination = inclinationDeg * kDegToRad;
  out->node = nodeDeg * kDegToRad;
  out->nodeEquinox = nodeEquinox;
  out->periastronArgument = argumentDeg * kDegToRad;
  out->meanMotion = 0.0;
  out->anomalyFactor = 0.0;
  return 1;
}

void DeriveBinaryConstants(BinaryOrbit* orbit) {
  orbit->meanMotion = 6.283185307179586 / orbit->period;
  orbit->anomalyFactor = std::sqrt((1.0 + orbit->eccentricity) / (1.0 - orbit->eccentricity));
}

int ComputeBinaryPosition(BinaryOrbit* orbit, double epoch, double* positionAngle, double* separation) {
  if (!orbit || orbit->period == 0.0) return 0;
  if (orbit->meanMotion == 0.0) DeriveBinaryConstants(orbit);
  double m = (epoch - orbit->periastronEpoch) * orbit->meanMotion;
  double e = SolveKeplerEquation(m, orbit->eccentricity);
  double v = TrueAnomalyFromEccentric(e, orbit->anomalyFactor);
  double u = v + orbit->periastronArgument;
  double x = std::cos(u), y = std::cos(orbit->inclination) * std::sin(u);
  double d = SafeAtan2(y, x);  // position angle measured from the node
  if (std::cos(d) == 0.0) return 0;
  // r cos u / cos d is the projected radius r sqrt(x^2 + y^2); the root form stays exact
  // where cos u and cos d both approach 0.
  *separation = orbit->semiMajorAxis * (1.0 - orbit->eccentricity * std::cos(e)) * std::hypot(x, y);
  *positionAngle = ReduceAngle((d + orbit->node) * kRadToDeg, 360.0);
  return 1;
}
