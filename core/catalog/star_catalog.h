// star_catalog.h: the master star catalogue stars.bin: its full and short record forms, the
// decoding of a star field group by field group, and the star's default designation.
//
// Records 1..kFullStarRecordCount are 77-byte full records; the rest are 22-byte short records
// that follow them directly. There is no header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalog/dm_designation.h"

constexpr int32_t kStarCatalogCount = 2591873;
constexpr int32_t kFullStarRecordCount = 1121815;
constexpr int32_t kFullStarRecordSize = 77;
constexpr int32_t kShortStarRecordSize = 22;
constexpr int32_t kStarSpectralTextSize = 12;
constexpr int32_t kStarDesignationSize = 34;  // at most 33 characters
constexpr double kNoStarMagnitude = 99.9;

#pragma pack(push, 1)
struct FullStarRecord {
  int32_t ra;  // x 2 pi / 2147483647 radians, J2000
  int32_t dec;
  uint32_t pmRaName;      // bits 0-20 pm in RA; 21-31 proper-name index (signed)
  uint32_t pmDecLandolt;  // bits 0-20 pm in Dec; 21-31 Landolt index (signed)
  uint16_t spectral;      // letter bits 0-3, subclass x 10 bits 4-10, class bits 11-15
  uint32_t parallaxHr;    // bits 0-17 parallax, 18-31 HR
  uint16_t parallaxError;
  int16_t radialVelocity;  // x 0.1 km/s
  int16_t colourBV;        // x 0.001, 0x7FFF none
  uint32_t hipVariable;    // bits 0-16 HIP, 17-31 vindex record
  uint32_t ppmQuality;     // bits 0-19 PPM base, 20 +700000, 21 +400000, 24-31 quality
  uint32_t hdDdo;          // bits 0-18 HD, 19-31 DDO index
  uint32_t saoNsv;         // bits 0-17 SAO, 18-31 NSV
  uint32_t bd;             // DMCode
  uint32_t cd;
  uint32_t cp;
  uint16_t gc;
  uint32_t magnitudeDouble;    // bits 0-10 V, 11-27 ccdm_i record, 28-31 coordinate sources
  uint32_t gsc;                // bits 0-13 number, 14-27 region, 28-31 Tycho component
  uint16_t bayerFlamsteed;     // the Bayer-Flamsteed code's low 16 bits
  uint8_t bayerFlamsteedHigh;  // and its bits 16-23
  uint16_t ubvri;
  uint16_t uvby;
  uint16_t geneva;
  uint8_t smallCodes;  // bits 0-1, 2-4, 5-7
  char code;
};
static_assert(sizeof(FullStarRecord) == kFullStarRecordSize, "full star record");
static_assert(offsetof(FullStarRecord, spectral) == 16 && offsetof(FullStarRecord, parallaxHr) == 18 &&
                  offsetof(FullStarRecord, gc) == 56 && offsetof(FullStarRecord, magnitudeDouble) == 58 &&
                  offsetof(FullStarRecord, bayerFlamsteed) == 66 && offsetof(FullStarRecord, ubvri) == 69 &&
                  offsetof(FullStarRecord, smallCodes) == 75,
              "full star record offsets");

struct ShortStarRecord {
  int32_t ra;
  int32_t dec;
  uint32_t pmRaMagnitude;  // bits 0-20 pm in RA; 21-31 V (all ones none)
  uint32_t pmDecQuality;   // bits 0-20 pm in Dec; 21-31 Tycho-2 quality code
  int16_t colourBV;
  uint32_t gsc;  // as in the full record
};
static_assert(sizeof(ShortStarRecord) == kShortStarRecordSize, "short star record");
static_assert(offsetof(ShortStarRecord, colourBV) == 16 && offsetof(ShortStarRecord, gsc) == 18,
              "short star record offsets");
#pragma pack(pop)

// One decoded star; only the groups asked for are filled. Identifier and index fields hold 0
// for none; missing magnitudes and colours are kNoStarMagnitude.
struct StarCatalogRecord {
  uint32_t gscRegion;
  uint32_t gscNumber;
  int32_t tychoComponent;  // 0: the identifier is a GSC number
  double ra;               // J2000, radians
  double dec;
  double magnitude;  // V
  double parallax;   // arcseconds
  double parallaxError;
  double pmRa;   // rate of change of right ascension, radians per year
  double pmDec;  // radians per year
  uint32_t hip;
  double colourBV;
  double radialVelocity;  // km/s
  char spectral[kStarSpectralTextSize];
  uint8_t quality;        // Tycho-2 coordinate quality code
  uint8_t smallCodes[3];  // copied, not interpreted
  char code;              // copied, not interpreted; ' ' when none
  uint32_t ppm;
  uint32_t hd;
  uint32_t sao;
  uint32_t gc;
  int32_t variableIndex;  // vindex.bin record
  int32_t nsv;
  int32_t nameIndex;  // csn.bin record
  DMDesignation bd;
  DMDesignation cd;
  DMDesignation cp;
  int32_t hr;
  uint16_t bayerFlamsteed;  // as stored: low 16 bits, then bits 16-23
  uint8_t bayerFlamsteedHigh;
  int32_t landolt;
  int32_t ddo;
  uint32_t geneva;
  uint32_t ubvri;
  uint32_t uvby;
  uint32_t doubleStar;        // ccdm_i.bin record
  int32_t coordinateSources;  // 4 Hipparcos, 8 PPM
  char designation[kStarDesignationSize];
};

// ReadStarRecord field groups.
enum StarCatalogFields : int32_t {
  kStarPosition = 1,
  kStarMagnitude = 2,  // also decoded whenever any of the low 16 bits is set
  kStarIdentifiers = 8,
  kStarPhysical = 0x10,  // colour, parallax, radial velocity, spectrum, codes
  kStarProperMotion = 0x20,
  kStarDesignation = 0x80,  // full records, with kStarIdentifiers
  kStarAllFields = -1,
};

// stars.bin's catalogue code (OpenCatalogFile, OpenReusableCatalogFile).
constexpr int kStarsCode = 0;
// stars.bin, "rb"; null while the reference folders are not set or the file is missing.
FILE* OpenStarCatalog();
// Positions the file at record n (1..kStarCatalogCount): 1, 0 for a refused n or failed seek.
int SeekStarRecord(FILE* file, int32_t n);
// Star n, or for n = -1 the record at the current position (full or short by where that
// position lies, so a sequential read crosses into the short records without a seek), decoded
// with `flags`: 1; 0 for no file, n of 0, below -1 or above kStarCatalogCount, a failed seek
// or a short read (out untouched). A missing name, variable or double-star catalogue only
// leaves the default designation empty.
int32_t ReadStarRecord(FILE* file, int32_t n, StarCatalogRecord* out, int32_t flags);
// The groups of `flags` from a full or a short record.
void DecodeFullStarRecord(const FullStarRecord* raw, StarCatalogRecord* out, int32_t flags);
void DecodeShortStarRecord(const ShortStarRecord* raw, StarCatalogRecord* out, int32_t flags);

// Spectral text of a full record's code into out (kStarSpectralTextSize bytes): "" for 0 or a
// letter outside 1..13, e.g. "A2V", "A1.5 V".
void FormatStarSpectralType(uint16_t code, char* out);
// Proper name of csn.bin record n into out (kStarDesignationSize bytes); false when it cannot
// be read (out untouched).
bool ReadStarProperName(int32_t n, char* out);
// Name of variable-star record n into out (kStarDesignationSize bytes); out untouched when
// the catalogue or the record cannot be read.
void ReadStarVariableName(int32_t n, char* out);
// The default designation of a star whose identifier group is decoded, by the first
// identifier present: proper name, Bayer, Flamsteed, variable-star name, HR, HD, SAO, PPM,
// HIP, BD, CD, CP, GC, double star (Struve, ADS, CCDM), NSV, Tycho-2 or GSC. Empty when none,
// or when the catalogue the chosen name comes from cannot be read.
void ComposeStarDesignation(const StarCatalogRecord* star, char out[kStarDesignationSize]);
