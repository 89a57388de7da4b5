// variable_stars.h: the GCVS variable-star catalogue (vindex.bin, vref.bin), the suspected
// variables (nsvref.bin), variable-star names and their codes, the type texts with their
// explanations (varexpl.bin) and the per-constellation name lists (vnames.bin).
//
// Variable-star code, a name within its constellation: 1..9 R..Z; 10..334 the two-letter
// names RR..ZZ then AA..QZ (J never used); 335..8999 V335 on; 9001..9024 Greek letters alpha
// to omega; 9101..9199 second stars sharing a name; 9201..9217 single letters A..Q.
// Constellation number: 1..88 in the order of the 88 abbreviations (1 And ... 88 Vul).
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/catalog_files.h"

constexpr int32_t kVariableStarRecordSize = 59;
constexpr int32_t kVariableStarCount = 28485;
constexpr int32_t kVariableIndexEntrySize = 8;       // i32 offset, u16 named position, u16 named count
constexpr int32_t kVariableNameHeadSize = 6;         // i32 offset, u16 count
constexpr int32_t kVariableNameEntrySize = 5;        // u16 code, u8 superscript, u16 vref record
constexpr int32_t kVariableExplanationHeadSize = 6;  // i32 offset, i16 length
constexpr int32_t kSuspectedVariableRecordSize = 26;
constexpr int32_t kSuspectedVariableCount = 14812;
// A name ("Omicron255 Vul" at the longest) and its terminator.
constexpr int32_t kVariableNameSize = 33;
// ParseVariableStarName reads texts shorter than this.
constexpr int32_t kVariableNameTextLimit = 40;
// Constellation number a text's unknown constellation part gets.
constexpr int32_t kUnknownVariableConstellation = 89;

// DecodeVariableStarRecord and ReadSuspectedVariable field groups.
enum VariableStarFields : int32_t {
  kVariablePosition = 1,     // position and proper motion
  kVariableMagnitudes = 2,   // magnitudes and their flag characters
  kVariableDesignation = 8,  // designations, superscript, name, star records
  kVariableDetails = 16,     // epoch, period, rise time, year, flags, type parts
  kVariableAllFields = -1,
};

// One GCVS type part, e.g. "EA/SD:". Subtype codes 0..14.
struct VariableTypePart {
  int32_t typeClass;
  int32_t type;
  int32_t uncertain;  // 0 or 128
  int32_t subtypes[4];
  int32_t subtypeCount;
};

// A decoded vref.bin record. Missing values: epoch -1, magnitudes 99.9, year and rise -1.
struct VariableStarRecord {
  uint16_t constellation;
  uint16_t code;
  uint16_t secondConstellation;
  uint16_t secondCode;
  double ra;  // J2000, radians
  double dec;
  double pmRa;  // arcsec per year
  double pmDec;
  double epoch;   // Julian day
  double period;  // days
  double magnitudeMin;
  double magnitudeMax;
  int16_t year;
  int16_t risePercent;  // rise time or eclipse duration, percent of the period
  uint8_t byte34Code;
  uint8_t superscript;
  char minFlag;  // printed before the minimum
  char maxFlag;  // printed before the maximum
  // Flags carried unchanged (0 or 1 unless said): bits 1, 2, 11, 12 of the word at 35, its
  // 2-bit code (0..3), year approximate, period code (0..7, 4 unknown), bits 4 and 5, and
  // deleted from the GCVS.
  uint8_t flagBit1;
  uint8_t flagBit2;
  uint8_t flagBit11;
  uint8_t flagBit12;
  uint8_t code2Bit;
  uint8_t yearApproximate;
  uint8_t periodCode;
  uint8_t flagBit4;
  uint8_t flagBit5;
  uint8_t deletedFromGcvs;
  uint8_t typePartCount;
  VariableTypePart typeParts[4];
  int32_t star1;  // master-catalogue records, 0 none
  int32_t star2;
  uint16_t vrefRecord;  // 1-based, set by FindVariableStarsByName
  char name[kVariableNameSize];
};

// A decoded nsvref.bin record.
struct SuspectedVariableRecord {
  double ra;
  double dec;
  double magnitudeMin;
  double magnitudeMax;
  int32_t star1;
  int32_t star2;
  uint8_t byte18;
  uint8_t deletedFromGcvs;
  uint8_t dubious;
  uint8_t flagBit2;
  uint8_t flagBit3;
  uint8_t code2Bit;
  char magnitudeFlag;  // printed before both magnitudes
  uint8_t flagBit6;
  VariableTypePart typeParts[2];
  int32_t typePartCount;
  char name[16];  // "NSV %d"
};

// The open vnames.bin with the selected constellation's list.
struct VariableNameIndex {
  FILE* file;
  int32_t constellation;  // 0 none selected
  int32_t offset;
  int32_t count;
  int32_t next;  // entry the next -1 read takes
};

// ---- The catalogue ---------------------------------------------------------------------------

// vindex.bin (first) and vref.bin (second); null unless both open.
CatalogFilePair* OpenVariableStarCatalog();
void CloseVariableStarCatalog(CatalogFilePair* pair);

// Record n (1..28485), or the one after the last read for -1, decoded with `flags`: 1, or 0
// for an incomplete pair, a refused n, or a failed seek or read.
int32_t ReadVariableStar(CatalogFilePair* pair, int32_t n, VariableStarRecord* out, int32_t flags);

// The records of a typed designation ("RR Lyr", "delta Cep") into out, at most `capacity` of
// them, each with its vrefRecord; the number kept, 0 when the text cannot be read, the
// constellation has no index entry, or a candidate code is not where the index places it.
int32_t FindVariableStarsByName(CatalogFilePair* pair, const char* text, VariableStarRecord* out, int32_t capacity,
                                int32_t flags);

// Decodes the field groups of `flags` from the 59 raw bytes; other fields are left alone.
void DecodeVariableStarRecord(const uint8_t* raw, VariableStarRecord* out, int32_t flags);

// ---- Names -----------------------------------------------------------------------------------

// The constellation number (89 when unknown) and one to three candidate codes of a name;
// returns how many codes, 0 for a text it cannot read.
// Notes: 1. The star part is the text before the first blank; the constellation part is the
//           rest with its blanks removed, matched as a prefix of an abbreviation.
//        2. The shared names (ZZ Car, CE Cas, EQ Peg, KU Tel, I Boo, RHO Pav) give their
//           extra codes only for the whole name: Z Her is Z, R Pav is R.
//        3. Only names that exist are read: two letters with the second not before the first
//           and no J, V335..V8999; anything else gives 0 rather than a neighbouring code.
int32_t ParseVariableStarName(int32_t* constellation, int32_t codes[3], const char* text);

// The name of a code into out (kVariableNameSize bytes): "R  Lyr" (one-letter names keep a
// second blank), "AK Her", "V1500 Cyg", "Delta Cep" or "Delta2 Cep"; "" for a code that
// names nothing. A constellation outside 1..88 prints no abbreviation.
void FormatVariableStarName(int32_t constellation, int32_t code, int32_t superscript, char* out);

// Index 0..23 of the Greek letter a text of two or more characters abbreviates (its first
// character compared without case, the rest exactly), -1 when none.
int32_t GreekLetterIndex(const char* text);

// ---- Types -----------------------------------------------------------------------------------

// "EA/SD:+E" from the type parts: codes from the string table, ":" for an uncertain part, "+"
// between parts. Writes at most `size` bytes, always terminated.
void FormatVariableTypeText(const VariableTypePart* parts, int32_t count, char* out, int32_t size);

// The class and type explanations of one type part, from varexpl.bin, into the caller's two
// buffers (each at most its size, terminated). 1; 0 when the folders are not set, the file is
// missing or an entry cannot be read (the text read so far is kept).
int32_t ExplainVariableType(int32_t typeClass, int32_t type, int32_t uncertain, const int32_t subtypes[4],
                            int32_t subtypeCount, char* classText, int32_t classSize, char* typeText, int32_t typeSize);
// Explanation `typeClass` in place of text. 1/0.
int32_t ReadVariableClassExplanation(FILE* file, int32_t typeClass, char* text, int32_t size);
// Explanation `entry` appended to text, cut to what fits in `size` bytes with its terminator.
// 1; 0 for a failed seek or read or a corrupt head (the text stays as it was).
int32_t AppendVariableExplanation(FILE* file, int32_t entry, char* text, int32_t size);

// ---- Name lists ------------------------------------------------------------------------------

// vnames.bin; null while the folders are not set or the file is missing.
VariableNameIndex* OpenVariableNameIndex();
// Selects constellation 1..88 and returns its entry count; 0 on failure (nothing selected).
int32_t SelectVariableNameConstellation(VariableNameIndex* index, int32_t constellation);
// Entry `entry` (0-based), or the next one for -1: its vref.bin record and its name
// (kVariableNameSize bytes). 1; 0 when nothing is selected, the list is used up, or a read fails.
int32_t NextVariableName(VariableNameIndex* index, int32_t entry, int32_t* vrefRecord, char* name);
void CloseVariableNameIndex(VariableNameIndex* index);

// ---- Suspected variables ---------------------------------------------------------------------

// nsvref.bin; null while the folders are not set or the file is missing.
FILE* OpenSuspectedVariableCatalog();
// Record n (1..14812), the next for -1, or the last when readLast is not 0. 1, or 0 for no
// file, a refused n, or a failed read.
int32_t ReadSuspectedVariable(FILE* file, int32_t n, int32_t readLast, SuspectedVariableRecord* out, int32_t flags);
