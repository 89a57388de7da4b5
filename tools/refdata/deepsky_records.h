// deepsky_records.h: the on-disk records of the cluster, nebula, planetary-nebula and
// galaxy-group catalogues as the deep-sky step writes them.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// oc.bin, open cluster id n at n x 36.
struct OpenClusterFileRecord {
  uint8_t catalogue[5];
  uint16_t number[5];  // 0 ends the list
  uint8_t commonName;  // 255 none
  float ra, dec;       // radians
  uint16_t ocl;        // x 10
  uint8_t magnitude;   // x 10; 255 none
  int8_t radialVelocity;  // -1 none
  int8_t metallicity;     // x 100; -1 none
  uint8_t colourExcess;   // x 100; 255 none
  uint16_t age;           // 0-14 million years, 15 doubtful
  uint16_t distance;      // parsecs
  uint16_t diameter;      // 0.1'
};
// glob.bin, globular id n (1-based) at (n - 1) x 43.
struct GlobularFileRecord {
  uint16_t ngc, ic;
  uint8_t messier, commonName;
  uint16_t palomar, terzan;
  int32_t ra, dec;
  uint16_t diameter;  // 0.1'
  uint16_t distance;  // 0.1 kpc
  int16_t radialVelocity;
  uint8_t magnitude;  // x 10; 0 none
  char name[18];
};
// neb.bin, bright nebula id n at n x 44.
struct BrightNebulaFileRecord {
  int32_t ra, dec;
  uint8_t kind;  // 0-6 kind, 7 flag N
  uint8_t commonName, messier;
  uint16_t ngc[2], ic[2];
  uint8_t vdb, gum, rcw;
  uint16_t sharpless, lbn;
  uint8_t magnitude;
  uint16_t size;  // 0.1'
  char name[15];
};
// dn.bin, dark cloud id n at n x 25.
struct DarkCloudFileRecord {
  int32_t ra, dec;
  uint8_t opacity;  // 1..6, 0 none; above 9 marks a globule record
  uint16_t size;    // 0.01'
  uint8_t commonName;
  uint16_t ldn, barnard;
  uint16_t dcLongitude;  // 0-12 tenths of a degree, 13-15 letter
  int16_t dcLatitude;
  uint8_t unused[5];
};
// pln.bin, planetary nebula id n at n x 70.
struct PlanetaryNebulaFileRecord {
  int16_t pngLongitude, pngLatitude;  // 0.1 degree
  int32_t ra, dec;
  char prefix;
  char name[17];
  uint32_t pk;  // 0-8 longitude, 9 latitude sign (set +), 10-19 |latitude| tenths
  int16_t ngc, ic;
  uint8_t messier, commonNamePlusOne;
  uint16_t haro, minkowski;
  uint32_t henize;
  uint16_t kohoutek;
  uint8_t abell;
  uint32_t eso;
  uint16_t aro;
  int16_t radialVelocity;  // 0x7FFF none
  uint8_t magnitude, centralStarMagnitude, expansion;  // 255 none
  uint16_t diameter;  // 0.1"; 0xFFFF unknown
  uint16_t distance;  // pc; 0xFFFF none
  uint16_t notes;
  uint8_t morphology[2];
};
// gg.bin, group n (1-based) at 4 + (n - 1) x 22.
struct GalaxyGroupFileRecord {
  int32_t ra, dec;
  uint16_t agc;
  uint8_t hickson, commonName;
  uint8_t tenthMagnitude, brightestMagnitude, thirdMagnitude;  // x 10; 255 none
  uint8_t members;
  uint16_t redshift;  // x 10000
  uint16_t size;      // 0.1'
  uint8_t distanceClass, richness;
};
#pragma pack(pop)
static_assert(sizeof(OpenClusterFileRecord) == 36 && offsetof(OpenClusterFileRecord, ra) == 16, "oc.bin");
static_assert(sizeof(GlobularFileRecord) == 43 && offsetof(GlobularFileRecord, name) == 25, "glob.bin");
static_assert(sizeof(BrightNebulaFileRecord) == 44 && offsetof(BrightNebulaFileRecord, sharpless) == 22, "neb.bin");
static_assert(sizeof(DarkCloudFileRecord) == 25 && offsetof(DarkCloudFileRecord, ldn) == 12, "dn.bin");
static_assert(sizeof(PlanetaryNebulaFileRecord) == 70 && offsetof(PlanetaryNebulaFileRecord, pk) == 30 &&
                  offsetof(PlanetaryNebulaFileRecord, eso) == 51 && offsetof(PlanetaryNebulaFileRecord, notes) == 66,
              "pln.bin");
static_assert(sizeof(GalaxyGroupFileRecord) == 22 && offsetof(GalaxyGroupFileRecord, redshift) == 16, "gg.bin");
