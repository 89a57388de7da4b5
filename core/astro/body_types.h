// body_types.h: the solar-system body codes shared by the position, physical-ephemeris and
// rise-and-set computations (the first field of BodyEphemeris; 1..9 are also series indexes).
#pragma once
#include <cstdint>

constexpr int32_t kBodySun = 0;
constexpr int32_t kBodyMercury = 1;
constexpr int32_t kBodyVenus = 2;
constexpr int32_t kBodyEarth = 3;
constexpr int32_t kBodyMars = 4;
constexpr int32_t kBodyJupiter = 5;
constexpr int32_t kBodySaturn = 6;
constexpr int32_t kBodyUranus = 7;
constexpr int32_t kBodyNeptune = 8;
constexpr int32_t kBodyPluto = 9;
constexpr int32_t kBodyMoon = 10;
constexpr int32_t kBodyEarthShadow = 11;
