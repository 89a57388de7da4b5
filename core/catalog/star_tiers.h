// star_tiers.h: the three pre-tiled star files that charts draw from (magnitude 7, 10 and 15),
// their tiling of the sky into declination bands, right-ascension cells and (faint tier)
// sub-cells, the 16-bit cell codes, the file names, and the on-disk records of a tier file.
//
// A tier file starts with its cell index (one TierCellIndexEntry per cell of the file); at each
// cell's offset lies a u8 flag (1 when the cell's first star record is extended), then the
// cell's star records brightest first, each followed by its magnitude extension, its u8
// component count and its component records (each with its own extension and orbit) as its
// flags say. Ordinary cells store offsets from the cell origin; polar cells (one cell round
// the pole) store absolute right ascensions.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kStarTierCount = 3;
constexpr int kTierPathSize = 160;
// Most cells one tier file indexes (a tier-2 band of 24).
constexpr int kTierMaxFileCells = 24;

#pragma pack(push, 1)

// Cell index entry k of a tier file, at k x 6.
struct TierCellIndexEntry {
  uint32_t offset;  // byte offset of the cell's flag byte
  uint16_t count;   // star records in the cell
};
static_assert(sizeof(TierCellIndexEntry) == 6, "tier cell index entry");
static_assert(offsetof(TierCellIndexEntry, count) == 4, "tier cell index entry offsets");

// Short record of an ordinary cell.
struct TierShortStar {
  uint32_t raDecLow;   // bits 0-19 RA offset / 1,048,575; 20-31 Dec offset low 12 bits
  uint8_t decHigh;     // Dec offset high 8 bits (offset / 1,048,575 of the cell height)
  uint16_t gscRegion;  // bits 0-14 GSC region; bit 15 the next record is extended
  uint16_t gscNumber;  // bits 0-14 GSC star number
  uint8_t magnitude;   // code x 22.8 / 255 - 1.6
};
static_assert(sizeof(TierShortStar) == 10, "tier short star");
static_assert(offsetof(TierShortStar, decHigh) == 4 && offsetof(TierShortStar, gscRegion) == 5 &&
                  offsetof(TierShortStar, gscNumber) == 7 && offsetof(TierShortStar, magnitude) == 9,
              "tier short star offsets");

// Short record of a polar cell.
struct TierShortPolarStar {
  int32_t ra;          // absolute, x 2 pi / 2147483647 radians
  uint8_t dec[3];      // u24 Dec offset / 16,777,215 of the cell height
  uint16_t gscRegion;  // as in TierShortStar
  uint16_t gscNumber;
  uint8_t magnitude;
};
static_assert(sizeof(TierShortPolarStar) == 12, "tier short polar star");
static_assert(offsetof(TierShortPolarStar, dec) == 4 && offsetof(TierShortPolarStar, gscRegion) == 7 &&
                  offsetof(TierShortPolarStar, gscNumber) == 9 && offsetof(TierShortPolarStar, magnitude) == 11,
              "tier short polar star offsets");

// Extended record of an ordinary cell (a star with a stars.bin record).
struct TierExtendedStar {
  uint32_t raDecLow;  // as in TierShortStar
  uint8_t decHigh;
  uint8_t pmRa[3];  // u24, bits 0-20: (r x 0.00001 - 7.5) arcseconds per year
  uint8_t pmDec[3];
  uint8_t starRecord[3];  // u24 stars.bin record number
  uint16_t magnitude;     // bits 0-10 m (m x 0.01 - 1.6); 11-15 colour code
  uint8_t flags;          // TierStarFlags
};
static_assert(sizeof(TierExtendedStar) == 17, "tier extended star");
static_assert(offsetof(TierExtendedStar, pmRa) == 5 && offsetof(TierExtendedStar, pmDec) == 8 &&
                  offsetof(TierExtendedStar, starRecord) == 11 && offsetof(TierExtendedStar, magnitude) == 14 &&
                  offsetof(TierExtendedStar, flags) == 16,
              "tier extended star offsets");

// Extended record of a polar cell.
struct TierExtendedPolarStar {
  int32_t ra;  // absolute, as in TierShortPolarStar
  uint8_t dec[3];
  uint8_t pmRa[3];
  uint8_t pmDec[3];
  uint8_t starRecord[3];
  uint16_t magnitude;
  uint8_t flags;
};
static_assert(sizeof(TierExtendedPolarStar) == 19, "tier extended polar star");
static_assert(offsetof(TierExtendedPolarStar, pmRa) == 7 && offsetof(TierExtendedPolarStar, pmDec) == 10 &&
                  offsetof(TierExtendedPolarStar, starRecord) == 13 &&
                  offsetof(TierExtendedPolarStar, magnitude) == 16 && offsetof(TierExtendedPolarStar, flags) == 18,
              "tier extended polar star offsets");

// Flags byte of an extended record.
enum TierStarFlags : uint8_t {
  kTierGradeMask = 0x0C,      // bits 2-3 photometry grade 0..3
  kTierMarker = 0x10,         // passed to the chart unchanged
  kTierHasExtension = 0x20,   // a TierMagnitudeExtension follows
  kTierHasComponents = 0x40,  // a u8 count and that many TierComponent records follow
  kTierNextExtended = 0x80,   // the next star record is extended
};
constexpr uint16_t kTierShortNextExtended = 0x8000;  // in TierShortStar::gscRegion

// Magnitude extension after a star or a component.
struct TierMagnitudeExtension {
  uint32_t first;   // bits 20-31 first magnitude code (x 0.01 - 6.0; 4,095 none)
  uint16_t second;  // bits 0-14 second magnitude code (x 0.01 - 1.0; 4,095 none); bit 15 marker
  uint8_t unused[13];
};
static_assert(sizeof(TierMagnitudeExtension) == 19, "tier magnitude extension");
static_assert(offsetof(TierMagnitudeExtension, second) == 4, "tier magnitude extension offsets");
constexpr uint32_t kTierNoExtensionMagnitude = 4095;
constexpr uint16_t kTierExtensionMarker = 0x8000;

// One component of a double or multiple star.
struct TierComponent {
  uint16_t separation;      // x 0.01 arcseconds
  uint32_t angleMagnitude;  // bits 0-8 position angle in degrees; 9-31 magnitude code (x 21.2 / 8,388,607 - 1.6)
  char letter;
  uint8_t reference;  // bits 0-5 table entry it is measured from (0 the star); TierComponentFlags
};
static_assert(sizeof(TierComponent) == 8, "tier component");
static_assert(offsetof(TierComponent, angleMagnitude) == 2 && offsetof(TierComponent, letter) == 6 &&
                  offsetof(TierComponent, reference) == 7,
              "tier component offsets");
enum TierComponentFlags : uint8_t {
  kTierComponentReferenceMask = 0x3F,
  kTierComponentHasExtension = 0x40,  // a TierMagnitudeExtension follows the component
  kTierComponentHasOrbit = 0x80,      // then a TierOrbit
};
constexpr uint32_t kTierComponentBit30 = 0x40000000u;  // in angleMagnitude: passed to the chart

// Orbit of a component about its reference.
struct TierOrbit {
  float period;         // years
  float inclination;    // radians
  float semiMajorAxis;  // arcseconds
  float eccentricity;
  float periastronArgument;  // radians
  float node;                // radians
  float periastronTime;      // year
  uint16_t equinox;          // year
  int16_t orbitNumber;
};
static_assert(sizeof(TierOrbit) == 32, "tier orbit");
static_assert(offsetof(TierOrbit, equinox) == 28 && offsetof(TierOrbit, orbitNumber) == 30, "tier orbit offsets");

#pragma pack(pop)

// Scales of the stored values.
constexpr double kTierOffsetScale = 1048575.0;     // 20-bit RA and Dec offsets
constexpr double kTierPolarDecScale = 16777215.0;  // u24 polar Dec offset
constexpr double kTierAbsoluteRaScale = 2147483647.0;

// Cell code: bits 0-4 band, 5-10 right-ascension cell, 11-12 row, 13-14 column (row and column
// of the tier-3 sub-cell; 0 in tiers 1 and 2).
struct TierCell {
  int32_t band;
  int32_t cell;     // right-ascension cell of the band (file of a tier-3 band)
  double raOrigin;  // radians
  double decOrigin;
  double width;   // right-ascension extent that scales stored offsets (2 pi when polar)
  double height;  // declination extent that scales stored offsets
  int32_t polar;  // 1: records hold absolute right ascensions
  int32_t index;  // entry in the file's cell index
};

// Bands of tier 1..3 (6, 14, 24); 0 for another tier.
int TierBandCount(int tier);
// Lower declination limit (radians) of a band; the last band reaches +90 degrees.
double TierBandLimit(int tier, int band);
// Right-ascension cells of a band (1 for a polar band).
int TierBandCells(int tier, int band);
// Entries of the cell index of one file: the band's cells (tiers 1, 2), the cell's d x d
// sub-cells (tier 3).
int TierFileCellCount(int tier, int band);
// Cell code of a J2000 position (radians); RA is taken modulo 2 pi, Dec clamped to the sky.
uint16_t TierCellAt(int tier, double ra, double dec);
// Decodes a cell code of a tier: 1, or 0 for a tier or band out of range.
int TierCellGeometry(int tier, uint16_t code, TierCell* out);
// File of a band (and for tier 3 its cell) into path (kTierPathSize bytes): 1, or 0 while the
// star-tier folders are not set or the tier or band is out of range.
int TierCellFileName(int tier, int band, int cell, char* path);
// The same name below `folder` (which ends in '/' or is empty for a name relative to the
// tier's root); 0 for no folder or a tier or band out of range.
int TierFileNameIn(const char* folder, int tier, int band, int cell, char* path);
