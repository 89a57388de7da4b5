// dm_designation.h: Durchmusterung (BD, CD, CP) designations packed into 32 bits, as the
// master star catalogue and the DM cross-index files store them, and their text form.
#pragma once
#include <cstdint>

// DMCode bits: 0-14 star number, 15-22 zone code, 23-31 suffix letter index (0 none).
// Zone code: north zone z ('+') is 89 - z, south zone z ('-') is z + 90, 180 no zone (' ').
constexpr int kDMNoZoneCode = 180;

// The decoded form kept in a star record.
struct DMDesignation {
  uint32_t zone;  // degrees
  char sign;      // '+', '-' or ' '
  int32_t number;
  char suffix;  // ' ' none, else 'a' + index - 1
};

// Zone code of sign and zone: '+' 89 - zone, '-' zone + 90, anything else 180.
int DMZoneCode(char sign, int zone);
// Codes below 90 give '+' and 89 - code, 90..179 give '-' and code - 90, 180 and above ' ', 0.
void DMZoneFromCode(int code, char* sign, uint32_t* zone);

// Packs number, zone code and suffix (' ' none, else the upper-cased letter - 64). Values
// outside the fields are reported on the console ("DM overflow...", "DM Zone overflow...",
// "DMs cat overflow...") and the caller must not pass them.
void EncodeDMCode(uint32_t* code, char sign, int zone, int number, char suffix);
void DecodeDMCode(const uint32_t* code, uint32_t* zone, char* sign, int32_t* number, char* suffix);

// kind 1 "BD %c%2.2d %5.5d%c", 2 "CD ...", 3 "CP ..."; a suffix ' ' or 'A' is not printed.
// Returns 1; any other kind leaves out empty and returns 0. out holds at least 16 bytes.
int FormatDMDesignation(char* out, int kind, DMDesignation dm);
