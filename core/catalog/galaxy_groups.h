// galaxy_groups.h: the galaxy-group catalogue gg.bin (Abell galaxy clusters and Hickson
// compact groups in one file) and its decoder by field groups.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kGalaxyGroupRecordSize = 22;
constexpr int kGalaxyGroupHeaderSize = 4;
constexpr int kAbellClusterCount = 4076;  // ids 1..4076 are AGC 1..4076
constexpr int kHicksonGroupCount = 100;   // ids 4077..4176 are HCG 1..100

#pragma pack(push, 1)
// gg.bin after its 4-byte header: group n (1-based) at 4 + (n - 1) x 22.
struct GalaxyGroupFileRecord {
  int32_t ra;  // 2147483647 per turn
  int32_t dec;
  uint16_t agc;            // 0 none
  uint8_t hickson;         // 0 none
  uint8_t commonName;      // 255 none
  uint8_t tenthMagnitude;  // tenth-brightest member x 10; 255 none
  uint8_t magnitude;       // brightest member x 10; 255 none
  uint8_t thirdMagnitude;  // third-brightest member x 10; 255 none
  uint8_t members;
  uint16_t redshift;      // x 10000
  uint16_t size;          // tenths of an arcminute
  uint8_t distanceIndex;  // 0..7, 0 closest
  uint8_t richness;       // 1..5
};
#pragma pack(pop)
static_assert(sizeof(GalaxyGroupFileRecord) == kGalaxyGroupRecordSize, "gg.bin record");
static_assert(offsetof(GalaxyGroupFileRecord, agc) == 8 && offsetof(GalaxyGroupFileRecord, members) == 15 &&
                  offsetof(GalaxyGroupFileRecord, redshift) == 16 && offsetof(GalaxyGroupFileRecord, richness) == 21,
              "gg.bin field offsets");

// A decoded galaxy group; angles radians, size arcminutes, missing magnitudes 99.9.
struct GalaxyGroupRecord {
  double ra, dec;
  int32_t agc;
  int32_t hickson;
  int32_t commonName;  // -1 none
  double tenthMagnitude;
  double magnitude;  // the brightest member's, the group's magnitude
  double thirdMagnitude;
  double redshift;
  double size;
  int32_t members;
  int32_t distanceIndex;
  int32_t richness;
};

// gg.bin positioned after its header; null while the folders are not set or when missing.
FILE* OpenGalaxyGroupCatalog();
// The same file read whole (reference_bytes.h), positioned after its header.
struct ByteFile;
ByteFile* OpenGalaxyGroupBytes();
// Group n (-1: the record at the current position): 1, or 0 when the file or out is missing
// or the record cannot be read (out unchanged).
int ReadGalaxyGroup(FILE* f, int n, GalaxyGroupRecord* out, int groups);
// Decodes the requested field groups (galaxies.h) of one 22-byte record.
void DecodeGalaxyGroup(const uint8_t* record, GalaxyGroupRecord* out, int groups);
// The group id of AGC n (1..4076) or HCG n (1..100); 0 outside those ranges.
int GalaxyGroupIdFromAGC(int n);
int GalaxyGroupIdFromHickson(int n);
