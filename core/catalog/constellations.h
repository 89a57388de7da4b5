// constellations.h: constellation names and reference positions (connames.bin), bounding
// boxes (conbound.bin), the B1875 boundary rectangles (conrect.bin), the constellation that
// contains a position, and the 88 IAU abbreviations.
//
// Constellation ids 0..88: alphabetical by Latin name with Serpens twice (75 its first part,
// 76 its second), so ids above 75 are one more than the abbreviation index.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int kConstellationIds = 89;  // ids 0..88
constexpr int kConstellationAbbreviations = 88;
constexpr int kSerpensSecondPart = 76;
constexpr int kMaxConstellationRects = 25;
// The boundary files' index tables reach id 89.
constexpr int kConstellationIndexEntries = 90;

constexpr int kConNameRecordSize = 28;  // char[20] name, i32 ra, i32 dec
constexpr int kConNameSize = 20;
constexpr int kConBoundRecordSize = 22;    // u32 offset, i32 decLow/High, raLow/High, i16 count
constexpr int kConRectIndexEntrySize = 5;  // i32 offset, u8 count
constexpr int kConRectSize = 16;           // i32 ra1, ra2, dec1, dec2 (B1875)

// Boundary epoch B1875 (JD 2405889.5) in Julian centuries from J2000.
constexpr double kConstellationBoundaryEpoch = -1.2499794661190966;

// A constellation's rectangles in radians: {ra1, ra2, dec1, dec2}, B1875. Owned by the caller.
struct ConstellationOutline {
  double rects[kMaxConstellationRects][4];
  int32_t count;
};

// The three files of the chart-data folder, opened "rb" (null when missing). The paths are
// built whether or not the folders have been set.
FILE* OpenConstellationNames();
FILE* OpenConstellationBounds();
// The same files read whole (reference_bytes.h), as the chart layers walk them.
struct ByteFile;
ByteFile* OpenConstellationNamesBytes();
ByteFile* OpenConstellationBoundsBytes();
FILE* OpenConstellationRects();

// Record id (-1: the record at the current position): name (20 bytes, always terminated) and
// reference position in radians. Returns the index of the following record, 0 on failure.
int ReadConstellationName(FILE* f, int id, char* name, double* ra, double* dec);
// Id of the first record whose name the text prefixes, ignoring case; -1 when none matches,
// the file cannot be opened or the folders are not set.
int FindConstellationByName(const char* text);

// Bounding box of id 0..89 in radians (-1: the record at the current position). Returns id + 1;
// for -1 the index of the following record when below 90, else 0; 0 for id >= 90 or a failed read.
int ReadConstellationBounds(FILE* f, int id, double* raLow, double* raHigh, double* decLow, double* decHigh);

// The rectangle count of id 0..89, the rectangles converted to radians. 0 for an id outside
// 0..89, a failed read, or a stored count above 25 (corrupt data: no constellation).
int ReadConstellationRects(FILE* f, int id, double rects[kMaxConstellationRects][4]);
// Opens conrect.bin, reads the rectangles of id and closes it: the count, 0 on failure.
int LoadConstellationOutline(int id, double rects[kMaxConstellationRects][4]);

// 1 when (ra, dec) lies in the rectangle, ends included. A pair more than pi apart spans 0h:
// it is rewritten in place as (larger, smaller + 2 pi) and ra below pi is taken + 2 pi.
int IsInRect(double ra, double dec, double raPair[2], double decPair[2]);

// The id 0..88 of the constellation containing (ra, dec) of the given epoch (Julian centuries
// from J2000); the first id in order whose rectangle holds it. -1 when none or conrect.bin is
// missing. The rectangles are read on the first call for a chart-data folder and kept for the
// life of the program (safe from several threads): a file replaced under the same path
// afterwards is not seen.
int FindConstellationAt(double ra, double dec, double epoch);
// 1 when (ra, dec) of the epoch lies in one of the first `count` rectangles; the caller's
// rectangles are not changed.
int IsInConstellationOutline(double ra, double dec, double epoch, const double rects[kMaxConstellationRects][4],
                             int count);

// Abbreviation of id 0..88 into out (4 bytes): 1; for any other id "" and 0.
int GetConstellationAbbreviation(int id, char* out);
// The first abbreviation index 0..87 that the text prefixes, ignoring case ('*' matches index
// 0); -1 when none. Callers add 1 to an index above 75 to get the id.
int FindConstellationByAbbreviation(const char* text);
