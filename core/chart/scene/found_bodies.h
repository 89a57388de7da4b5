// found_bodies.h: one entry of a chart's found-body list, the Sun, Moon, planets, Earth's shadow,
// comets and minor planets that lie in or near the chart at its instant; the motion trails
// follow the list and the solar-system painters draw it.
#pragma once
#include <cstdint>

struct FoundBodyEntry {
  uint32_t source;  // ObjectSource: 2, 3, 4, 13 or 14
  uint32_t id;      // body number, comet record index (0-based), minor-planet number or pid
  float distance;   // from the Earth, AU; the sort key
  float window;     // days the body needs to cross the search circle; 0 when not known
  float firstTime;  // T(TT), Julian centuries, at which the body was found; 0 when not known
};
