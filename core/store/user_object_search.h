// user_object_search.h: the part of the database search over the user's stars and deep-sky
// objects that both stores share: reading the records in turn with progress and abort, the
// magnitude limits, the constellation outlines and the radius around a centre.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/constellations.h"
#include "store/user_object_file.h"

struct AstroTime;

constexpr uint16_t kUserSearchRadius = 0x0004;
constexpr uint16_t kUserSearchConstellations = 0x4000;
// Magnitude limits at or above this are not set.
constexpr double kUserSearchNoMagnitude = 90.0;
// Progress result of the Next...Match calls.
constexpr int32_t kUserSearchProgress = -10;

struct UserObjectScan {
  int32_t count;               // records in the store (counted in 32 bits)
  int32_t read;                // records read so far
  double brightLimit;          // >= 90: not set
  double faintLimit;           // >= 90: not set
  double centerRa, centerDec;  // radians, J2000
  double radius;               // radians
  uint16_t flags;              // kUserSearchRadius, kUserSearchConstellations
  FILE* stream;
  double centuriesTT;              // of the search time
  ConstellationOutline* outlines;  // the caller's, loaded by the begin call
  int32_t outlineCount;
  int32_t progressStep;  // count / 20, at least 1
  int32_t nextMark;
  const volatile int32_t* abort;  // non-zero stops the search; may be null
  const UserObjectLayout* layout;
};

// Opens the store and fills the scan; loads the outline of each of the outlineCount ids into the
// caller's outlines (kept by the scan until it ends). 1/0.
int BeginUserObjectScan(UserObjectScan* scan, const UserObjectLayout* layout, const AstroTime* time, double centerRa,
                        double centerDec, double radius, double brightLimit, double faintLimit,
                        ConstellationOutline* outlines, const int32_t* outlineIds, int32_t outlineCount, uint16_t flags,
                        const volatile int32_t* abort);
// The next record into `record`: 1; kUserSearchProgress after each twentieth of the records;
// 0 at the end, on abort or on a failed read.
int32_t NextUserObjectScanRecord(UserObjectScan* scan, void* record);
// 1 when the magnitude passes both limits that are set (magnitudes above 90 never do).
int UserScanMagnitudePasses(const UserObjectScan* scan, double magnitude);
// 1 when the position passes the constellation and radius filters that are set.
int UserScanPositionPasses(const UserObjectScan* scan, double ra, double dec);
// Closes the scan's stream.
void EndUserObjectScan(UserObjectScan* scan);
