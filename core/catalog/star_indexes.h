// star_indexes.h: the cross-index files that turn a star's number in another catalogue (HR,
// HD, SAO, PPM, HIP, GC, Bayer, Flamsteed, BD/CD/CP, Tycho-2) or its proper name into its
// record in the master star catalogue; the proper-name records and the Hipparcos variability
// supplement.
//
// Star records are 1-based records of stars.bin, 0 for none. Constellation indexes are
// 0..87 in the order of the 88 abbreviations. Every open operation returns null while the
// reference folders are not set or the file is missing; the caller closes the file. Every
// lookup gives its no-star value for a null file, a refused number or a failed read.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int32_t kSaoLast = 258997;
constexpr int32_t kPpmMainLast = 378910;
constexpr int32_t kPpmSupplementFirst = 700001;
constexpr int32_t kFlamsteedNumbers = 139;
constexpr int32_t kBayerSuperscripts = 9;  // 0 none, 1..8
constexpr int32_t kBDStarsPerZone = 6877;
constexpr int32_t kCDStarsPerZone = 19834;
constexpr int32_t kCPStarsPerZone = 29075;
constexpr int32_t kTychoRegions = 9537;
constexpr int32_t kTychoIndexEntrySize = 8;  // i32 offset of the star list, i32 entry count
constexpr int32_t kTychoStarEntrySize = 5;   // 3-byte star, u16 number - 1 | (component - 1) << 14
constexpr int32_t kStarNameRecordSize = 453;
constexpr int32_t kStarNameIndexRecordSize = 36;  // i32 star, char[32] name
constexpr int32_t kStarNameIndexNameSize = 32;
constexpr int32_t kHipparcosRecordSize = 21;

FILE* OpenHipIndex();          // hc
FILE* OpenHRIndex();           // hrbs
FILE* OpenGCIndex();           // gc
FILE* OpenSAOIndex();          // sao
FILE* OpenPPMIndex();          // ppm
FILE* OpenHDIndex();           // hd
FILE* OpenFlamsteedIndex();    // flamstd
FILE* OpenBayerIndex();        // bayer
FILE* OpenBDIndex();           // bd
FILE* OpenCDIndex();           // cd
FILE* OpenCPIndex();           // cp
FILE* OpenTychoIndex();        // tycho
FILE* OpenStarNames();         // csn
FILE* OpenStarNameIndex();     // csn_alp (chart-data folder)
FILE* OpenHipparcosCatalog();  // hip

// ---- Direct indexes: entry number = catalogue number ----------------------------------------

// The star record, 0 when none. HR, GC: n from 1, or -1 for the entry after the last read.
int32_t FindHipStar(FILE* file, int32_t n);
int32_t FindHRStar(FILE* file, int32_t n);
int32_t FindGCStar(FILE* file, int32_t n);
int32_t FindSAOStar(FILE* file, int32_t n);  // 1..258997
// 1..378910, and the supplement from 700001 stored right after the main catalogue;
// 378911..700000 are refused.
int32_t FindPPMStar(FILE* file, int32_t n);

// Two-star entries: both records go to stars[2]; 2 when both are non-zero, 1 when only the
// first is, 0 otherwise (also when only the second is, and on a failed read).
int32_t FindHDStars(FILE* file, int32_t n, int32_t stars[2]);                                     // n from 1, -1 next
int32_t FindFlamsteedStars(FILE* file, int32_t number, int32_t constellation, int32_t stars[2]);  // 1..139, 0..87
// Greek letter 0..23 (0 alpha), superscript 0..8 (0 none), constellation 0..87; letter -1
// reads the entry after the last read.
int32_t FindBayerStars(FILE* file, int32_t letter, int32_t superscript, int32_t constellation, int32_t stars[2]);

// ---- Durchmusterung --------------------------------------------------------------------------

// The entry of BD sign zone number: each slot whose suffix letter equals the upper-cased
// suffix is stored in stars[4] (a slot without suffix also matches 'A' or 'a'). The number of
// matches; without a match 0 when the entry has two or more filled slots, else -1; 0 for a
// number outside 1..6877, a zone outside the file or a failed read.
int32_t FindBDStars(FILE* file, int32_t zone, char sign, int32_t number, char suffix, int32_t stars[4]);
// Every filled slot of the entry (up to 3 for CD, 4 for CP) into stars; their number. 0 for a
// zone code outside the file's range (CD 112..179, CP 108..180), a number outside its zone or
// a failed read. The suffix is not used.
int32_t FindCDStars(FILE* file, int32_t zone, char sign, int32_t number, char suffix, int32_t stars[3]);
int32_t FindCPStars(FILE* file, int32_t zone, char sign, int32_t number, char suffix, int32_t stars[4]);
// The highest BD, CD and CP star numbers of a zone (|zone| is used) from dmb, each stored
// where its pointer is not null. 1; 0 for a zone code outside 0..179 or a failed read.
int32_t ReadDMZoneCounts(char sign, int32_t zone, uint32_t* bd, uint32_t* cd, uint32_t* cp);

// ---- Tycho-2 ---------------------------------------------------------------------------------

// The star record of TYC region-number-component; 0 when absent, for a region outside
// 1..9537 or a failed read. Searches only the region's own sorted list.
int32_t FindTychoStar(FILE* file, int32_t region, int32_t number, int32_t component);

// The star list of one region, in file order.
struct TychoRegionIterator {
  FILE* file;
  int32_t remaining;
};
// Null for a region outside 1..9537 or when anything fails (nothing left open).
TychoRegionIterator* OpenTychoRegion(int32_t region);
// The next entry's star number and component: 1; 0 at the end of the region's list or on a
// short read.
int32_t NextTychoRegionStar(TychoRegionIterator* it, int32_t* number, int32_t* component);
void CloseTychoRegion(TychoRegionIterator* it);

// ---- Proper names ----------------------------------------------------------------------------

// csn record n (1-based) or the next one for -1 into record (453 bytes; its last byte is
// always 0, so the name inside is terminated). n, or for -1 the 1-based number of the record
// read; 0 on failure.
int32_t ReadStarName(FILE* file, int32_t n, char record[kStarNameRecordSize]);
// csn_alp record k (0-based) or the next for -1: name (32 bytes, terminated) and star record.
// The 1-based number of the record read, 0 on failure.
int32_t ReadStarNameIndexEntry(FILE* file, int32_t k, char* name, int32_t* star);
// The first alphabetical name the text prefixes, ignoring case ('*' matches the first): its
// star record into *star and its 0-based index; -1 when none or the file is missing.
int32_t FindStarByName(const char* text, int32_t* star);

// ---- Hipparcos variability supplement --------------------------------------------------------

// Missing values are 99.9. The type is ' ', 'C', 'D', 'M', 'P', 'R' or 'U', left unchanged
// for a stored type of 7 or more.
struct HipparcosRecord {
  uint8_t code;
  double period;  // days
  double magnitudeMax;
  double magnitudeMin;
  char variabilityType;
  double colourVI;
  char text[13];
};
// 1; 0 for HIP 0, a null file or a failed read.
int32_t ReadHipparcosRecord(FILE* file, int32_t hip, HipparcosRecord* out);
