// dm_designation.cpp: packing, unpacking and formatting of Durchmusterung designations.
#include "catalog/dm_designation.h"

#include <cctype>
#include <cstdio>

namespace {
// Room FormatDMDesignation may fill: "BD +89 32767a" and a terminator, with slack for a
// number that the packed field cannot hold but a decoded record might still carry.
constexpr int kDMTextSize = 16;
}  // namespace

// For example, '+' zone 10 gives 79 and '-' zone 10 gives 100, so northern codes run 0..89 and
// southern codes start at 90.
int DMZoneCode(char sign, int zone) {
  if (sign == '+') return 89 - zone;
  if (sign == '-') return zone + 90;
  return kDMNoZoneCode;
}

// Inverse of DMZoneCode: code 79 gives '+' and 10, and code 100 gives '-' and 10.
void DMZoneFromCode(int code, char* sign, uint32_t* zone) {
  if (code < 90) {
    *sign = '+';
    *zone = (uint32_t)(89 - code);
  } else if (code < kDMNoZoneCode) {
    *sign = '-';
    *zone = (uint32_t)(code - 90);
  } else {
    *sign = ' ';
    *zone = 0;
  }
}

// The fields start at bit 15 (32768) and bit 23 (8388608). For example, '+' zone 10, number 100
// and suffix ' ' pack to 100 + 79 * 32768 = 2588772. The warnings below do not stop the packing.
void EncodeDMCode(uint32_t* code, char sign, int zone, int number, char suffix) {
  int zoneCode = DMZoneCode(sign, zone);
  int index = suffix == ' ' ? 0 : std::toupper((unsigned char)suffix) - 64;
  if (number < 0 || number > 32767) std::printf("DM overflow: DM %d\n", number);
  if (zoneCode < 0 || zoneCode > 255) std::printf("DM Zone overflow %d %d\n", zone, number);
  if (index >= 64) std::printf("DMs cat overflow: %c -> %d\n", suffix, index);
  *code = (uint32_t)number + (uint32_t)zoneCode * 32768u + (uint32_t)index * 8388608u;
}

// Suffix index k decodes to character 96 + k, so index 1 gives 'a'; a code below 2^23 has no
// suffix.
void DecodeDMCode(const uint32_t* code, uint32_t* zone, char* sign, int32_t* number, char* suffix) {
  *number = (int32_t)(*code & 0x7FFF);
  DMZoneFromCode((int)((*code >> 15) & 0xFF), sign, zone);
  *suffix = *code < 8388608u ? ' ' : (char)(96 + (*code >> 23));
}

// Kind 1, '+', zone 5 and number 123 give "BD +05 00123"; %2.2d and %5.5d pad with zeros to at
// least 2 and 5 digits.
int FormatDMDesignation(char* out, int kind, DMDesignation dm) {
  static const char* const kPrefix[3] = {"BD", "CD", "CP"};
  out[0] = 0;
  if (kind < 1 || kind > 3) return 0;
  const char letter[2] = {(dm.suffix == ' ' || dm.suffix == 'A') ? (char)0 : dm.suffix, 0};
  if (std::snprintf(out, kDMTextSize, "%s %c%2.2d %5.5d%s", kPrefix[kind - 1], dm.sign, (int)dm.zone, (int)dm.number,
                    letter) < 0)
    out[0] = 0;
  return 1;
}
