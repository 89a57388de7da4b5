// visibility_score.cpp: how well an object can be seen, from its altitude fraction, the sky's
// darkness at it and a weighting by the kind and brightness of the object.
#include "catalog/object_record.h"
#include "engine/sky_darkness.h"

int32_t GetVisibilityClass(uint32_t source, double m) {
  switch (source) {
    case kSourceSolarSystem:
    case kSourceMinorPlanet:
    case kSourceStar:
    case kSourceQuasar:
    case kSourceUserStar:
    case kSourceUserMinorPlanet:
      if (m < -6.0) return 8;
      if (m < -3.0) return 7;
      if (m < 2.0) return 6;
      if (m < 6.0) return 5;
      if (m < 10.0) return 4;
      return 3;
    case kSourceConstellation: return 4;
    case kSourceOpenCluster:
    case kSourceGlobularCluster:
      if (m < 10.0) return 4;
      if (m < 13.0) return 3;
      return 2;
    case kSourceSkyPosition: return 8;
    case kSourceComet:
    case kSourceGalaxy:
    case kSourcePlanetaryNebula:
    case kSourceBrightNebula:
    case kSourceUserComet:
    case kSourceGalaxyGroup:
    case kSourceDarkNebula:
    case kSourceUserDeepSky: return m < 10.0 ? 3 : 2;
    default: return -1;
  }
}

double ComputeObservabilityScore(double d, double a, double minAltitude, double minDarkness, int32_t visibilityClass) {
  if (!(a > minAltitude) || !(d >= minDarkness)) return 0.0;
  // Weights of the altitude fraction and of the darkness per class.
  static const double kAltitudeWeight[9] = {0.0, 0.05, 0.1, 0.25, 0.5, 0.75, 0.85, 0.9, 1.0};
  static const double kDarknessWeight[9] = {1.0, 0.95, 0.9, 0.75, 0.5, 0.25, 0.15, 0.1, 0.0};
  if (visibilityClass < 0 || visibilityClass > 8) return 0.0;
  return kAltitudeWeight[visibilityClass] * a + kDarknessWeight[visibilityClass] * d;
}
