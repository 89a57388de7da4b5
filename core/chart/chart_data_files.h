// chart_data_files.h: the on-disk records of the chart-only data files that the chart layers read
// directly: the galaxy tiles and the bright-galaxy file of the mag10 tier root, the chart quasar
// file, the Milky Way contours and the visible-nebula outlines of the first star-tier root.
// Little-endian; packed angles are fractions of a full turn (2147483647 per turn, u32 for right
// ascension, i32 for declination); magnitudes are tenths in a u8, 255 for none.
#pragma once
#include <cstddef>
#include <cstdint>

// "mag10/db%02d/gal%.2d.bin" below the mag10 tier root: one file per mag10 star cell (band, cell),
// its galaxies sorted by magnitude, brightest first; a scan stops at the first one fainter than
// its limit. Every cell has its file, empty or not, since a missing one ends the galaxy layer.
constexpr const char* kGalaxyTileNameFormat = "mag10/db%02d/gal%.2d.bin";
// "gal.bin" of the mag10 tier root: the galaxies of the first (brightest) star tier, sorted the same way.
constexpr const char* kBrightGalaxyFile = "gal.bin";
// "qso.bin", "milkyway.bin", "visneb.bin" of the first star-tier root.
constexpr const char* kChartQuasarFile = "qso.bin";
constexpr const char* kMilkyWayFile = "milkyway.bin";
constexpr const char* kVisibleNebulaFile = "visneb.bin";

constexpr uint16_t kGalaxyTileNoAngle = 511;   // position angle (low 9 bits) none
constexpr uint16_t kGalaxyTileNoAxis = 65535;  // axis none (reads as 0)
constexpr double kGalaxyTileAxisUnit = 0.4;    // arcseconds per axis unit
constexpr int kMilkyWayMaxContours = 15;       // the reader stops after the fifteenth
constexpr int kVisibleNebulaHeaders = 108;     // headers at the start of visneb.bin
constexpr double kMilkyWayRaUnit = 65535.0;    // units per turn of right ascension
constexpr double kMilkyWayDecUnit = 32767.0;   // units per half turn of declination

#pragma pack(push, 1)
// Galaxy tile record.
struct GalaxyTileRecord {
  int32_t pgc;
  uint16_t ngc;        // low 13 bits number, high 3 bits suffix
  uint16_t ic;         // packed the same way
  uint8_t messier;     // 0 none
  uint8_t commonName;  // 255 none
  int32_t galaxy;      // record number in gal.bin (the object id)
  uint32_t ra;         // packed turn
  int32_t dec;         // packed turn
  uint8_t magnitude;   // x 10; 255 none
  uint16_t angle;      // low 9 bits position angle in degrees, 511 none
  uint16_t majorAxis;  // units of 0.4 arcsecond, 65535 none
  uint16_t minorAxis;
};
static_assert(sizeof(GalaxyTileRecord) == 29, "galaxy tile record");
static_assert(offsetof(GalaxyTileRecord, messier) == 8 && offsetof(GalaxyTileRecord, galaxy) == 10 &&
                  offsetof(GalaxyTileRecord, ra) == 14 && offsetof(GalaxyTileRecord, magnitude) == 22 &&
                  offsetof(GalaxyTileRecord, angle) == 23 && offsetof(GalaxyTileRecord, minorAxis) == 27,
              "galaxy tile record offsets");

// Bright-galaxy record of gal.bin in the mag10 tier root (units and sentinels as in the tiles).
struct BrightGalaxyRecord {
  int32_t galaxy;
  uint32_t ra;
  int32_t dec;
  uint8_t magnitude;
  uint16_t angle;
  uint16_t majorAxis;
  uint16_t minorAxis;
};
static_assert(sizeof(BrightGalaxyRecord) == 19, "bright galaxy record");
static_assert(offsetof(BrightGalaxyRecord, magnitude) == 12 && offsetof(BrightGalaxyRecord, angle) == 13 &&
                  offsetof(BrightGalaxyRecord, minorAxis) == 17,
              "bright galaxy record offsets");

// Chart quasar record.
struct ChartQuasarRecord {
  uint32_t ra;
  int32_t dec;
  int32_t quasar;        // object id: index in the reference qso.bin + 1
  uint8_t magnitude;     // x 10; 255 none
  uint16_t hbFirst;      // "Q%04d%+05d%c": hhmm
  int16_t hbSecond;      // signed second number
  char hbLetter;         // 0 none
  uint8_t commonName;    // 255 none
  char designation[18];  // discoverer designation, NUL-terminated
};
static_assert(sizeof(ChartQuasarRecord) == 37, "chart quasar record");
static_assert(offsetof(ChartQuasarRecord, magnitude) == 12 && offsetof(ChartQuasarRecord, hbFirst) == 13 &&
                  offsetof(ChartQuasarRecord, hbLetter) == 17 && offsetof(ChartQuasarRecord, designation) == 19,
              "chart quasar record offsets");

// milkyway.bin: up to 15 contours, each a u16 point count followed by that many points.
struct MilkyWayPoint {
  uint16_t ra;  // x 2 pi / 65535 radians, J2000
  int16_t dec;  // x pi / 32767 radians
};
static_assert(sizeof(MilkyWayPoint) == 4, "milky way point");

// visneb.bin header k at k x 72; its outline is count + 1 VisibleNebulaPoints at `offset` (the
// last one closes the outline).
struct VisibleNebulaHeader {
  int16_t count;
  int16_t nebula;  // bright-nebula catalogue id
  uint32_t offset;
  uint8_t commonName;  // 255 none
  uint8_t messier;
  uint16_t ngc;
  uint8_t unused1[2];
  uint16_t ic;
  uint8_t unused2[2];
  uint8_t vdb;
  uint8_t gum;
  uint8_t rcw;
  uint16_t sharpless;
  uint16_t lbn;
  char name[15];
  float magnitude;
  float size;  // apparent size, radians
  float labelRa, labelDec;
  float raMin, raMax, decMin, decMax;  // box of the outline, radians
};
static_assert(sizeof(VisibleNebulaHeader) == 72, "visible nebula header");
static_assert(offsetof(VisibleNebulaHeader, commonName) == 8 && offsetof(VisibleNebulaHeader, ic) == 14 &&
                  offsetof(VisibleNebulaHeader, vdb) == 18 && offsetof(VisibleNebulaHeader, sharpless) == 21 &&
                  offsetof(VisibleNebulaHeader, lbn) == 23 && offsetof(VisibleNebulaHeader, name) == 25 &&
                  offsetof(VisibleNebulaHeader, magnitude) == 40 && offsetof(VisibleNebulaHeader, labelRa) == 48 &&
                  offsetof(VisibleNebulaHeader, decMax) == 68,
              "visible nebula header offsets");
struct VisibleNebulaPoint {
  float ra, dec;  // radians, J2000
};
static_assert(sizeof(VisibleNebulaPoint) == 8, "visible nebula point");
#pragma pack(pop)
