// star_tier_layout.h: the sky tiling of the three chart star tiers as the builder writes them:
// declination bands cut into right-ascension cells (the faint tier's cells further into
// sub-cells), the cell of a position, the file of a cell, and the extended star records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Faintest V written into tiers 1 and 2; tier 3 takes every star of the sources.
constexpr double kTierMagnitudeLimit[4] = {0, 7.5, 10.0, 99.0};
constexpr int kTierBands[4] = {0, 6, 14, 24};

#pragma pack(push, 1)
struct TierCellIndexEntry {   // at the start of a tier file, one per cell (tier 3: per sub-cell)
  uint32_t offset;
  uint16_t count;
};
static_assert(sizeof(TierCellIndexEntry) == 6, "tier cell index entry");

struct TierExtendedRecord {   // ordinary cell
  uint32_t raDecLow;          // bits 0-19 RA offset, 20-31 Dec offset low 12 bits
  uint8_t decHigh;            // Dec offset high 8 bits
  uint8_t pmRa[3];            // 21-bit proper motions as in stars.bin
  uint8_t pmDec[3];
  uint8_t star[3];            // stars.bin record
  uint16_t magnitude;         // bits 0-10 V x 100 + 160, 11-15 colour code
  uint8_t flags;              // bit 7: the next record is extended
};
static_assert(sizeof(TierExtendedRecord) == 17, "tier extended record");

struct TierPolarExtendedRecord {  // polar cell
  int32_t ra;                 // absolute, x 2 pi / 2147483647
  uint8_t dec[3];             // offset x 16777215 of the cell height
  uint8_t pmRa[3];
  uint8_t pmDec[3];
  uint8_t star[3];
  uint16_t magnitude;
  uint8_t flags;
};
static_assert(sizeof(TierPolarExtendedRecord) == 19, "tier polar extended record");
#pragma pack(pop)

// One cell of a tier and its geometry (angles in degrees).
struct TierCell {
  int band = 0, cell = 0, column = 0, row = 0;
  int cellsInBand = 1, split = 1;   // split: sub-cells per side (tier 3), else 1
  int index = 0;                    // entry in the file's cell index
  double originRa = 0, originDec = 0, width = 0, height = 0;
  bool polar = false;
};

// The cell of a J2000 position (degrees) in tier 1, 2 or 3.
TierCell TierCellOf(int tier, double raDeg, double decDeg);
// The cell `cell` (and sub-cell column, row) of band `band`, with its geometry.
TierCell TierCellAtIndex(int tier, int band, int cell, int column, int row);
// Number of entries in the index of a file of this tier and band.
int TierIndexEntries(int tier, int band);
// The file of a cell relative to the tier's folder root: "mag7/stars03.bin",
// "mag10/db05/stars.bin", "mag15/db12/stars07.bin".
std::string TierFileName(int tier, int band, int cell);
// Colour code of an extended record (bits 11-15 of its magnitude word) from B-V: 0..30 for
// B-V -0.5 .. 2.5 in steps of 0.1, 31 when unknown.
int TierColourCode(double colourBV);
