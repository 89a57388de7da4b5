// tle.h: NORAD two-line element sets: the parsed element record and the line readers
// (checksums, the exponent fields, the epoch).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One parsed element set; stored as is at offset 30 of every esat.bin record.
struct TleElements {
  double epoch;        // Julian day (UT)
  double ndot2;        // first derivative of mean motion / 2, rad/min^2
  double nddot6;       // second derivative of mean motion / 6, rad/min^3
  double bstar;        // drag term B*, 1/Earth radii
  double inclination;  // rad
  double node;         // right ascension of the ascending node, rad
  double eccentricity;
  double argPerigee;   // rad
  double meanAnomaly;  // rad
  double meanMotion;   // rad/min
};
#pragma pack(pop)
static_assert(sizeof(TleElements) == 80, "TleElements is 80 bytes on disk");
static_assert(offsetof(TleElements, bstar) == 24 && offsetof(TleElements, meanMotion) == 72,
              "TleElements field offsets");

// Checksum of one element line (NUL-terminated; a line end after column 69 is fine).
// Returns 0 when column 69 matches, 1..9 when it does not, -1 when the line does not start
// with "1 " or "2 ", -2 for a control or non-ASCII character in columns 1..69 (also a line
// shorter than 69 columns), -3 when column 70 holds a printable character.
int32_t TleLineChecksum(const char* line);

// Value of an 8-column exponent field (sign, five mantissa digits with an assumed leading
// point, exponent sign, exponent digit): " 12345-3" gives 1.2345e-4; a blank second column 0.
double ParseTleExponentField(const char* field);

// Parses lines 1 and 2 into *out. Returns 0 when both checksums match, 1/2/3 when the
// checksum of line 1/line 2/both does not (elements still filled); -104 when the lines do not
// start with "1" and "2"; -101..-103 for a malformed line 1 and -1..-3 for a malformed line 2
// (the TleLineChecksum code, less 100 for line 1). Epoch years 57..99 are 1957..1999,
// 00..56 are 2000..2056.
int32_t ParseTwoLineElements(const char* line1, const char* line2, TleElements* out);
