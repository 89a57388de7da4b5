// satellite_pass_points.h: the points of a pass in aligned storage for the pass-search tests
// (the pass record is packed, and gtest binds references).
#pragma once
#include "astro/satellite_passes.h"

struct Points {
  double time[3], altitude[3], range[3], separation[3], ra[3], dec[3], magnitude[3];
  int lit[3], kind[3];
  explicit Points(const SatellitePass& p) {
    for (int k = 0; k < 3; ++k) {
      time[k] = p.time[k];
      altitude[k] = p.altitude[k];
      range[k] = p.range[k];
      separation[k] = p.separation[k];
      ra[k] = p.ra[k];
      dec[k] = p.dec[k];
      magnitude[k] = p.magnitude[k];
      lit[k] = p.illumination[k];
      kind[k] = p.eventKind[k];
    }
  }
};
