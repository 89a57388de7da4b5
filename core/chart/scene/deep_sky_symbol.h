// deep_sky_symbol.h: one deep-sky or user object as a catalogue layer hands it to its painter:
// where it falls on the panel and how large its symbol is drawn.
#pragma once
#include <cstdint>

constexpr int kDeepSkyLabelSize = 64;

struct DeepSkySymbol {
  int32_t x, y;  // pixels, already reflected by the scene's mirror flags
  double magnitude;
  double magnitude2;              // planetary nebulae: the central star; 99.9 none
  int32_t a, b;                   // symbol radii, pixels
  double positionAngle;           // radians
  char label[kDeepSkyLabelSize];  // empty: no label
};
