// guide_star_catalog.h: Guide Star Catalog stars, read by region and number from the gsc/ tree
// of reference folder 2: one header file per 7.5-degree declination zone ("gsc/N0730.bin") and
// one star file per region ("gsc/N0730/0000.bin", counted from the zone's first region).
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int32_t kGscRegionCount = 9537;
constexpr int32_t kGscZoneCount = 24;
constexpr int32_t kGscHeaderCapacity = 1500;  // more than any zone holds
constexpr int32_t kGscStarRecordSize = 6;

#pragma pack(push, 1)
// One region's bounds in its zone header file.
struct GscRegionHeader {
  float raMax;  // hours
  float raMin;
  float decFirst;  // degrees; the larger limit once the region has been read
  float decSecond;
};
static_assert(sizeof(GscRegionHeader) == 16, "GSC region header");
#pragma pack(pop)

// The open reader: the zone headers and the region star file stay between calls, so reads
// within one region cost one seek and one read each.
struct GscReader {
  FILE* starFile;            // null when none
  GscRegionHeader* headers;  // kGscHeaderCapacity entries, one zone's
  int32_t zone;              // zone whose headers are buffered, -1 none
  int32_t region;            // open region counted from the zone's first, -1 none
};

// ReadGscStar results.
enum GscStarResult : int32_t {
  kGscEmptySlot = -1,
  kGscFailed = 0,
  kGscStar = 1,
  kGscReference = 2,  // the star is stars.bin record *reference
};

// Zone 0..23 name ("N0000" .. "S8230") and region range; false for another zone.
bool GetGscZone(int32_t zone, const char** name, int32_t* firstRegion, int32_t* lastRegion);
// The zone holding region 1..kGscRegionCount, -1 for another region.
int32_t GscZoneOfRegion(int32_t region);

// Null while the reference folders are not set or allocation fails. CloseGscReader takes null.
GscReader* OpenGscReader();
void CloseGscReader(GscReader* reader);

// Star `number` of `region` (1..kGscRegionCount). A star: kGscStar, its position (J2000
// radians, RA in [0, 2 pi)) when both ra and dec are given, magnitude and object class 0..7
// when their pointers are given, and 0 into *reference. A reference record: kGscReference with
// the stars.bin record in *reference. An empty slot: kGscEmptySlot. kGscFailed for a refused
// region or number, or a header or star file that cannot be opened or read.
int32_t ReadGscStar(GscReader* reader, int32_t region, int32_t number, int32_t* reference, double* ra, double* dec,
                    double* magnitude, int32_t* objectClass);
// Position of offsets (RA 19 bits, Dec 17 bits) inside a region's bounds.
void DecodeGscPosition(const GscRegionHeader* header, uint32_t raOffset, uint32_t decOffset, double* ra, double* dec);
// Magnitude of a code 0..255: -1.6 to 21.2.
double GscMagnitude(uint32_t code);

// ---- Region lists ----------------------------------------------------------------------------

constexpr int32_t kGscRegionListCapacity = 1000;

// Regions collected around positions, then read star by star in list order. A code holds the
// region counted from its zone's first region, plus 1, in bits 0-10 and the zone in bits 11-15.
struct GscRegionList {
  uint16_t codes[kGscRegionListCapacity];
  int32_t count;
  int32_t next;  // list entry the iteration opens next
  int32_t zone;  // zone and region index of the region being read, -1 none
  int32_t regionIndex;
  int32_t number;     // star number last read in that region
  GscReader* reader;  // headers and the open star file
};

// Results of NextGscRegionListStar.
enum GscListResult : int32_t {
  kGscListFailed = -1,  // a listed region's headers or star file cannot be read
  kGscListEnd = 0,
  kGscListStar = 1,
  kGscListEmptySlot = 2,
  kGscListReference = 3,
};

// Null while the reference folders are not set or allocation fails. CloseGscRegionList takes
// null.
GscRegionList* OpenGscRegionList();
void CloseGscRegionList(GscRegionList* list);
// Adds the region holding the J2000 position (radians) unless listed already: 1; 0 when the
// list is full or the zone's headers cannot be read. A position no region claims adds nothing.
int32_t AddGscRegionAt(double ra, double dec, GscRegionList* list);
// The next record of the listed regions: a star with its decoded data, GSC region and number
// within the region; an empty slot; or a reference with its stars.bin record.
int32_t NextGscRegionListStar(GscRegionList* list, int32_t* reference, double* ra, double* dec, double* magnitude,
                              int32_t* objectClass, int32_t* region, int32_t* number);
