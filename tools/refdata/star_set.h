// star_set.h: the star steps' shared model: the decoded sources, each star's record number in
// stars.bin, and the records it gets in the variable-star, double-star and name files. The
// catalogue step and the tier step both build it the same way, so their record numbers agree.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "star_sources.h"

struct StarSet {
  StarSources sources;
  std::vector<int32_t> order;           // order[r - 1]: source star of stars.bin record r
  std::vector<int32_t> recordOf;        // stars.bin record of each source star
  int32_t fullCount = 0;                // full records in use (the HIP stars), 1..fullCount
  std::vector<int32_t> nameRecord;      // csn record of each source star, 0 none
  std::vector<int32_t> variableRecord;  // vref record, 0 none
  std::vector<int32_t> doubleRecord;    // ccdm_i record, 0 none
  // Filled by the variable and double-star layouts.
  std::vector<uint8_t> vindex, vref, vnames;
  int32_t variablesKept = 0, variablesDropped = 0;
  std::vector<uint8_t> ccdmSystems, ccdmComponents, struve;
  int32_t doubleSystems = 0;
};

// Loads the sources and numbers every star: full records for the HIP stars by HIP number,
// short records for the rest by right ascension, then lays out the variable-star and
// double-star files. 1, or 0 with *error set.
int BuildStarSet(const std::string& cacheDir, StarSet* set, std::string* error);

// Lays out vindex/vref/vnames for the variables of set->sources and fills variableRecord.
void LayOutVariableStars(StarSet* set);
// Lays out ccdm_i/ccdm/struve for the WDS pairs of set->sources and fills doubleRecord.
void LayOutDoubleStars(StarSet* set);

// Faintest V written into chart star tiers 1 and 2 (index 1..3); tier 3 takes every star of
// the sources.
constexpr double kTierMagnitudeLimit[4] = {0, 7.5, 10.0, 99.0};

// Raw 21-bit proper-motion field of a value in arcsec per year: (r x 0.00001 - 7.5), clamped.
uint32_t ProperMotionField(double arcsecPerYear);
// Angle in degrees as the catalogues' i32: x 2147483647 / 2 pi radians.
int32_t AngleField(double degrees);
// Little-endian stores into a byte buffer.
void PutU16(uint8_t* p, uint32_t v);
void PutU24(uint8_t* p, uint32_t v);
void PutU32(uint8_t* p, uint32_t v);
void PutF32(uint8_t* p, float v);

// The licence and credits text written next to the star files.
extern const char kStarCreditsText[];
