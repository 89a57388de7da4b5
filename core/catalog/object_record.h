// object_record.h: the 264-byte object record every sky object travels in, its source codes,
// class bits, and the small identity and mapping helpers around them.
#pragma once
#include <cstddef>
#include <cstdint>

// Where an object comes from; the record's id means something different for each source.
enum ObjectSource : uint8_t {
  kSourceNone = 0,
  kSourceConstellation = 1,  // id: constellation id 0..88 (76 = second part of Serpens)
  kSourceSolarSystem = 2,    // id: 0 Sun .. 9 Pluto, 10 Moon, 11 Earth's shadow; subKind: moon
  kSourceComet = 3,          // id: 0-based record of the comet catalogue
  kSourceMinorPlanet = 4,    // id: minor-planet number
  kSourceStar = 5,           // id: master-catalogue record; bit 31 set: GSC region/number
  kSourceGalaxy = 6,
  kSourceQuasar = 7,  // id: record index + 1
  kSourcePlanetaryNebula = 8,
  kSourceBrightNebula = 9,
  kSourceOpenCluster = 10,
  kSourceGlobularCluster = 11,
  kSourceUserStar = 12,  // user sources: id is the supplementary database's pid
  kSourceUserComet = 13,
  kSourceUserMinorPlanet = 14,
  kSourceSkyPosition = 15,  // id 0; position in packedRa/packedDec
  kSourceGalaxyGroup = 16,  // id: Abell number 1..4076, Hickson number + 4076 above
  kSourceDarkNebula = 17,
  kSourceUserDeepSky = 18,
  kSourceEarthSatellite = 19,  // id: satellite catalogue number
  kSourcePlottedImage = 20,    // id: 0-based index in user/images/implot.bin
};

// Class bits of ObjectRecord::typeMask.
enum ObjectTypeMask : uint32_t {
  kTypeConstellation = 0x1,
  kTypeSolarSystem = 0x2,
  kTypeComet = 0x4,
  kTypeMinorPlanet = 0x8,
  kTypeSingleStar = 0x10,
  kTypeMultipleStar = 0x20,     // has a double-star catalogue entry
  kTypeBinaryWithOrbit = 0x40,  // replaces 0x20
  kTypeVariableStar = 0x80,     // added to 0x20/0x40; alone for a single variable
  kTypeGalaxy = 0x100,
  kTypeQuasar = 0x200,
  kTypePlanetaryNebula = 0x400,
  kTypeBrightNebula = 0x800,
  kTypeOpenCluster = 0x1000,
  kTypeGlobularCluster = 0x2000,
  kTypeSkyPositionStored = 0x4000,  // what every sky-position record carries
  kTypeSkyPosition = 0x8000,        // what GetObjectTypeMask gives for source 15
  kTypeGalaxyGroup = 0x10000,
  kTypeDarkNebula = 0x20000,
  kTypeEarthSatellite = 0x40000,
  kTypeDeepSkyAll = 0x33F00,  // union of the deep-sky bits
};

// One object. Written whole into observing-list files and carried in other user files, so
// the layout is a file format. Angles radians, times of day local hours.
#pragma pack(push, 1)
struct ObjectRecord {
  double apparentRa;  // apparent place of date
  double apparentDec;
  double ra2000;  // J2000 catalogue place (bodies: geocentric mean of date)
  double dec2000;
  double astrometricRa;  // J2000 equator at the record's instant
  double astrometricDec;
  double eclipticLon;
  double eclipticLat;
  double galacticLon;
  double galacticLat;
  double altitude;
  double azimuth;  // from the south towards the west, [0, 2 pi)
  double hourAngle;
  double airmass;  // 0 below the horizon
  uint8_t reserved112[8];
  float pmRa;  // radians per Julian year
  float pmDec;
  uint8_t flags;  // bit 0 selected in a list; bit 1 set on creation
  float majorSize;
  float minorSize;
  float displaySize;  // set by each loader
  float magnitude;    // 99.9 unknown
  float magnitude2;   // surface brightness, or satellite range in km; 99.9 none
  int32_t id;
  uint8_t source;                    // ObjectSource
  uint8_t subKind;                   // designation kind found by; moon number for source 2
  int32_t designationConstellation;  // index + 1 of a Bayer/Flamsteed/variable designation
  float riseTime;                    // 0 never sets, -1 never rises
  float transitTime;
  float setTime;
  float horizonRiseTime;
  float horizonSetTime;
  int32_t packedRa;  // sky positions: fraction of a turn x 2147483647
  int32_t packedDec;
  float rise30Time;
  float set30Time;
  float windowStart;
  float bestTime;
  float windowEnd;
  uint16_t plannerValue;
  uint32_t typeMask;      // ObjectTypeMask
  uint8_t constellation;  // boundary id 0..88, 255 unknown
  uint8_t visible;
  uint8_t component;  // bits 0-6 component index + 1; bit 7 kept
  int16_t listValue;  // -1 unset
  uint16_t chartSkyAtlas2000;
  uint32_t chartMillennium;   // volume bits 0-15, chart bits 16-31
  uint32_t chartUranometria;  // chart 0-15, volume 16-23, second-edition chart 24-31
  uint32_t chartAstroatlas;   // B chart 0-15, C chart 16-31
  uint16_t satelliteVisibility;
  uint8_t reserved234[30];
};
#pragma pack(pop)

static_assert(sizeof(ObjectRecord) == 264, "ObjectRecord is a file format");
static_assert(offsetof(ObjectRecord, reserved112) == 112);
static_assert(offsetof(ObjectRecord, pmRa) == 120);
static_assert(offsetof(ObjectRecord, flags) == 128);
static_assert(offsetof(ObjectRecord, majorSize) == 129);
static_assert(offsetof(ObjectRecord, displaySize) == 137);
static_assert(offsetof(ObjectRecord, magnitude) == 141);
static_assert(offsetof(ObjectRecord, magnitude2) == 145);
static_assert(offsetof(ObjectRecord, id) == 149);
static_assert(offsetof(ObjectRecord, source) == 153);
static_assert(offsetof(ObjectRecord, subKind) == 154);
static_assert(offsetof(ObjectRecord, designationConstellation) == 155);
static_assert(offsetof(ObjectRecord, riseTime) == 159);
static_assert(offsetof(ObjectRecord, horizonSetTime) == 175);
static_assert(offsetof(ObjectRecord, packedRa) == 179);
static_assert(offsetof(ObjectRecord, packedDec) == 183);
static_assert(offsetof(ObjectRecord, rise30Time) == 187);
static_assert(offsetof(ObjectRecord, windowEnd) == 203);
static_assert(offsetof(ObjectRecord, plannerValue) == 207);
static_assert(offsetof(ObjectRecord, typeMask) == 209);
static_assert(offsetof(ObjectRecord, constellation) == 213);
static_assert(offsetof(ObjectRecord, visible) == 214);
static_assert(offsetof(ObjectRecord, component) == 215);
static_assert(offsetof(ObjectRecord, listValue) == 216);
static_assert(offsetof(ObjectRecord, chartSkyAtlas2000) == 218);
static_assert(offsetof(ObjectRecord, chartMillennium) == 220);
static_assert(offsetof(ObjectRecord, chartUranometria) == 224);
static_assert(offsetof(ObjectRecord, chartAstroatlas) == 228);
static_assert(offsetof(ObjectRecord, satelliteVisibility) == 232);
static_assert(offsetof(ObjectRecord, reserved234) == 234);

// Stores the empty value into every field except displaySize (137-140) and 232-263, which
// stay as they were. Null is ignored.
void InitObjectRecord(ObjectRecord* r);

// Class bits of a source; for stars the three flags build 0x10/0x20/0x40/0x80. 0 for sources
// 0, 20 and unknown codes.
uint32_t GetObjectTypeMask(uint8_t source, int isMultiple, int hasOrbit, int isVariable);

// 1 for the user sources 12, 13, 14, 18.
int IsUserSource(int source);
// 0 for the moving sources 2, 3, 4, 13, 14; 1 otherwise.
int IsFixedPositionSource(int source);

// Double-star component: -1 the whole system, 0 the second component (B), 1 the third...
int GetComponentIndex(const ObjectRecord* r);
// Stores index + 1 in bits 0-6 and keeps bit 7. Returns r.
ObjectRecord* SetComponentIndex(ObjectRecord* r, int index);

// Object-picker category position i (0..17) <-> source; 0 for positions or sources outside
// the table (source 1 included, which sits at position 0).
unsigned ObjectSourceFromPickIndex(unsigned i);
int PickIndexFromObjectSource(unsigned source);

// Deep-sky class of the common-name cross index (0..7) to its source; -1 for others.
int DeepSkyClassToSource(unsigned deepSkyClass);

// low OR (high << 16), and the split back (high is the unsigned upper half).
int MakeWordPair(int low, unsigned high);
void SplitWordPair(uint32_t value, int* low, int* high);

// Size of an observing-list file's header: entry i starts at 49 + i x 264.
int ObservingListHeaderSize();

// J2000 angle in radians <-> sky-position packing (fraction of a turn x 2147483647, rounded
// half away from zero).
int32_t PackSkyAngle(double radians);
double UnpackSkyAngle(int32_t packed);
