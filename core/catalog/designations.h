// designations.h: the fixed text form of every catalogue designation (Messier, NGC, IC, PK,
// PN G, Markarian, Arp, UGC, ESO, MCG, PGC, Flamsteed, Bayer, CCDM, Tycho-2, GSC) and the
// Greek letter names shared with the variable-star names.
#pragma once
#include <cstdint>

// Every formatter writes into a caller's buffer of this many bytes, always terminated; a
// value too wide for it (a garbage position, say) is cut rather than written past the end.
constexpr int kDesignationTextSize = 32;

// Greek letter number g (1..24) names entry g - 1.
constexpr int kGreekLetterCount = 24;
extern const char GreekLetterNames[kGreekLetterCount][8];

// PK designation: galactic longitude in whole degrees, latitude in tenths (unsigned; the
// sign travels separately).
struct PkDesignation {
  int32_t longitude;
  int32_t latitude;
};

// ESO designation: field, number and suffix (suffix 0 none, 1 'A' ...).
struct EsoDesignation {
  uint16_t field;
  uint16_t number;
  uint16_t suffix;
};

// MCG designation: zone and two numbers, all signed, and the suffix.
struct McgDesignation {
  int16_t zone;
  int16_t second;
  int16_t third;
  int16_t suffix;
};

// CCDM designation of a double-star system: right-ascension part, declination part
// (0..32767) and the declination's sign character '+' or '-'.
struct CcdmDesignation {
  int32_t raPart;
  int32_t decPart;
  char sign;
};

// The Bayer-Flamsteed code of a star: bits 0-7 Flamsteed number, 8-14 constellation
// abbreviation index 0..87, 15-19 Greek letter number, 20-23 superscript.

// Suffix rule of NGC, IC, Markarian, UGC, ESO and MCG: a suffix v above 0 prints as the
// character (v + 64) on its low 8 bits (1 'A'); 0 or less prints nothing.
// The counting formatters return the length of the text written.
int FormatMessierDesignation(char* out, int32_t number);              // "M %d"
int FormatNGCDesignation(char* out, int32_t number, int32_t suffix);  // "NGC %d%c"
int FormatICDesignation(char* out, int32_t number, int32_t suffix);   // "IC %d%c"
// "PK %03d%c%04.1lf": longitude, sign ('+' or '-'), latitude in tenths x 0.1.
int FormatPKDesignation(char* out, const PkDesignation* pk, char sign);
// "PN G%05.1lf%+04.1lf" from galactic longitude and latitude in degrees.
int FormatPNGDesignation(char* out, double longitude, double latitude);
int FormatMarkarianDesignation(char* out, int32_t number, int32_t suffix);  // "Markarian %d%c"
int FormatArpDesignation(char* out, int32_t number);                        // "Arp %d"
int FormatUGCDesignation(char* out, int32_t number, int32_t suffix);        // "UGC %d%c"
int FormatESODesignation(char* out, const EsoDesignation* eso);             // "ESO %d %d%c"
int FormatMCGDesignation(char* out, const McgDesignation* mcg);             // "MCG %d-%d-%d%c"
int FormatPGCDesignation(char* out, int32_t number);                        // "PGC %d"

// "%d %s" (Flamsteed number, abbreviation): 1; 0 and "" when the number is 0 or the
// constellation index is above 87.
int FormatFlamsteedDesignation(char* out, uint32_t code);
// "%s %d %s" (Greek letter, superscript, abbreviation) with a superscript, else "%s %s": 1;
// 0 and "" without a Greek letter (superscript or not), for a letter above 24 or a
// constellation index above 87.
int FormatBayerDesignation(char* out, uint32_t code);
// "CCDM %04d%c%04d": 1.
int FormatCCDMDesignation(char* out, const CcdmDesignation* ccdm);
// "TYC %05d-%04d %1d" (region, number, component): 1.
int FormatTychoDesignation(char* out, int32_t region, int32_t number, int32_t component);
// "GSC %05d-%04d" (region, number): 1.
int FormatGSCDesignation(char* out, int32_t region, int32_t number);

// Abbreviation of index 0..87 of the 88-entry table into out (4 bytes): 1; "" and 0 for any
// other index.
int ConstellationAbbreviationOfIndex(int32_t index, char* out);
