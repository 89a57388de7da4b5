// satellite_files.h: the satellite catalogue esat.bin (fixed records sorted by NORAD number),
// its name index names.bin, and the operations that build and refresh it from two-line
// element text and the magnitude list qsat.dat. All files live in the satellite folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/tle.h"

#pragma pack(push, 1)
struct SatelliteRecord {
  char name[17];           // at most 16 characters, trailing blanks removed
  uint32_t catalogNumber;  // NORAD number
  char intlDesignator[9];  // e.g. "98067A"
  TleElements elements;
  float standardMagnitude;  // at 1000 km and half phase; 90 or more: unknown (99.9)
  uint8_t flags;            // kSatFlag*
};
struct SatelliteNameEntry {
  char name[17];
  uint32_t index;  // record index in esat.bin
};
#pragma pack(pop)
static_assert(sizeof(SatelliteRecord) == 115, "esat.bin record");
static_assert(offsetof(SatelliteRecord, catalogNumber) == 17 && offsetof(SatelliteRecord, elements) == 30 &&
                  offsetof(SatelliteRecord, standardMagnitude) == 110 && offsetof(SatelliteRecord, flags) == 114,
              "esat.bin record offsets");
static_assert(sizeof(SatelliteNameEntry) == 21, "names.bin entry");

enum : uint8_t {
  kSatFlagEccentric = 0x01,       // e above 0.1; class "h"
  kSatFlagGeosynchronous = 0x02,  // period within 2.5 h of a day; class "g"
  kSatFlagClassF = 0x04,
  kSatFlagClassT = 0x08,
  kSatFlagClassified = 0x10,  // classification not "U"; class "c"
  kSatFlagDropped = 0x20,     // class "d"; only in the second file of a comparison
  kSatFlagClassS = 0x40,
};

// Folder of the satellite files (at most 255 characters). Start-up sets it under the data
// folders; until then, and for an empty text, it is kSatelliteDefaultFolder (never the root).
extern const char kSatelliteDefaultFolder[];
void SetSatelliteFolder(const char* folder);

// 1 when esat.bin was created holding a zero count.
int32_t CreateSatelliteFile();
// esat.bin open "r+b" after its count was read into *count; null when missing or unreadable.
FILE* OpenSatelliteFile(uint32_t* count);
// Record `index` (>= 0) of an open esat.bin. 1/0.
int32_t ReadSatelliteRecord(FILE* file, SatelliteRecord* out, int32_t index);
// Record of a catalogue number and its index: 1; 0 when the file is missing or has no such number.
int32_t FindSatelliteRecord(SatelliteRecord* out, uint32_t catalogNumber, int32_t* index);
// esat.bin index of the record of exactly that name (names.bin): 1; 0 otherwise.
int32_t FindSatelliteByName(const char* name, int32_t* index);
// Writes names.bin (and an empty esatv.bin). Number of names written, 0 on failure.
int32_t BuildSatelliteNameIndex();

// Records kept by class switches, the 0x10 requirement and a magnitude limit (90 or more: no
// limit; else the full-phase magnitude at perigee height must not exceed it); records flagged
// 0x20 are left out. New array (free()) in file order and its count; null and 0 when nothing.
SatelliteRecord* SelectSatellites(int32_t others, int32_t eccentric, int32_t geosynchronous, int32_t classifiedOnly,
                                  double magnitudeLimit, int32_t* count);
// Records within eccentricity and revolutions-per-day bounds (-1: no bound) passing the
// magnitude limit as above.
SatelliteRecord* SelectSatellitesByOrbit(double eMin, double eMax, double revMin, double revMax, double magnitudeLimit,
                                         int32_t* count);

// Builds esat.bin from alldat.tle (in any order; written sorted by catalogue number) and
// prints "%d total\n" when it was written. 1/0.
int32_t ImportSatelliteElements();
// Brings esat.bin up to date from an open element text: newer element sets and new
// magnitudes are written in place, new satellites merged in number order; prints
// "%d tle updated, %d mags updated, %d added\n". 1/0 ("No file\n" for a null file).
int32_t UpdateSatelliteElements(FILE* text);
// Applies qsat.dat (magnitude + 0.75 and class flags) to the records it names; prints
// "%d updated\n". 1/0.
int32_t UpdateSatelliteMagnitudes();
// Writes to `out` the records of A that are new or changed against B, then B's records
// absent from A flagged 0x20 (counted in *added). Both files positioned at their count.
// Number of records written, 0 on failure.
int32_t CompareSatelliteFiles(FILE* a, FILE* b, FILE* out, int32_t* added);

// Grows *array by one record (left as it was when memory is short).
void AppendSatelliteRecord(SatelliteRecord** array, const SatelliteRecord* rec, int32_t* count);
// Clears name and designator, number 0, magnitude 99.9, flags 0; elements untouched.
void InitSatelliteRecord(SatelliteRecord* rec);
// "98067A" -> "1998-067-A" into out (at least 16 bytes). Returns out.
char* FormatIntlDesignator(char* out, const char* designator);
// Adds the eccentric and geosynchronous bits that the elements call for (never clears one).
void SetSatelliteOrbitFlags(SatelliteRecord* rec);
