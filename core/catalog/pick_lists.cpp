// pick_lists.cpp: the category and designation-kind lists, the class vocabulary and the
// catalogue sizes.
#include "catalog/pick_lists.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "astro/resource_strings.h"
#include "catalog/catalog_files.h"
#include "catalog/clusters.h"
#include "catalog/comets.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/minor_planets.h"
#include "catalog/nebulae.h"
#include "catalog/object_record.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_catalog.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"

namespace {

// One string-table range walked by its own cursor.
int32_t NextListEntry(int32_t* cursor, int32_t firstId, int32_t count, char* out) {
  // When the cursor has passed the last of count entries, it is rewound here. The next call then
  // starts the list again, so a loop that runs until 0 is returned leaves the list ready for the
  // next loop.
  if (*cursor >= count) {
    *cursor = 0;
    return 0;
  }
  // Entry n of the range is string id firstId + n. The cursor advances only after the copy, so the
  // first call copies string firstId.
  LoadResStringTo(out, firstId + *cursor);
  ++*cursor;
  return 1;
}

// Rows of 18 bytes hold the longest name, "Planetary Nebulae", which has 17 characters plus its
// terminator. Row i is class index i, in the same order as kClassKindCounts.
constexpr char kClassNames[kObjectClassCount][18] = {
    "Stars",           "Galaxies",     "Galaxy Groups", "Quasars",           "Planetary Nebulae",
    "Diffuse Nebulae", "Dark Nebulae", "Open Clusters", "Globular Clusters",
};
// Kinds per class index, matching the counts of the enumerators below. For example, index 0
// (Stars) has 19 and index 7 (Open Clusters) has 53, which equals kOpenClusterKindCount.
constexpr int32_t kClassKindCounts[kObjectClassCount] = {19, 10, 3, 3, 14, 10, 5, 53, 7};

}  // namespace

// Each expansion defines an enumerator with its own function-local thread_local cursor. Two lists
// therefore never share a place, and one thread walking a list does not move another thread's
// place in that list.
#define KV_KIND_LIST(name, firstId, count)              \
  int32_t name(char* out) {                             \
    thread_local int32_t cursor = 0;                    \
    return NextListEntry(&cursor, firstId, count, out); \
  }
KV_KIND_LIST(NextObjectCategoryName, 9710, kObjectCategoryCount)
KV_KIND_LIST(NextCometDesignationKind, 8417, 3)
KV_KIND_LIST(NextMinorPlanetDesignationKind, 8432, 2)
KV_KIND_LIST(NextStarDesignationKind, 8300, 19)
KV_KIND_LIST(NextGalaxyDesignationKind, 8400, 10)
KV_KIND_LIST(NextQuasarDesignationKind, 8545, 3)
KV_KIND_LIST(NextPlanetaryNebulaDesignationKind, 8333, 14)
KV_KIND_LIST(NextBrightNebulaDesignationKind, 8852, 10)
KV_KIND_LIST(NextOpenClusterCatalogName, 8347, kOpenClusterKindCount)
KV_KIND_LIST(NextGlobularClusterDesignationKind, 8410, 7)
KV_KIND_LIST(NextGalaxyGroupDesignationKind, 8330, 3)
KV_KIND_LIST(NextDarkNebulaDesignationKind, 8548, 5)
#undef KV_KIND_LIST

int32_t NextObjectClassName(int32_t* cursor, char* out) {
  // A null cursor returns 0 without writing to out.
  if (!cursor) return 0;
  // A negative cursor is handled like one past the end: it is reset to 0 and 0 is returned, so the
  // next call starts at "Stars".
  if (*cursor < 0 || *cursor >= kObjectClassCount) {
    *cursor = 0;
    return 0;
  }
  std::snprintf(out, kPickListTextSize, "%s", kClassNames[*cursor]);
  ++*cursor;
  return 1;
}

int32_t DesignationKindCount(uint32_t classIndex) {
  // The index is unsigned, so a negative int passed by a caller arrives as a large value and also
  // yields 0.
  return classIndex < kObjectClassCount ? kClassKindCounts[classIndex] : 0;
}

// Indexed by source. Only entries 6, 8, 9, 10 and 11 name a deep-sky class (4, 3, 2, 0 and 1
// respectively); every other entry is -1.
const int8_t DeepSkyClassOfSource[19] = {-1, -1, -1, -1, -1, -1, 4, -1, 3, 2, 0, 1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// Records of a catalogue file as built, at most `limit` where the layout fixes an upper bound.
int32_t CountAndClose(FILE* f, size_t recordSize, long headerBytes = 0, int32_t limit = INT32_MAX) {
  // A null file, as the open functions return when the folders are not set or the file is missing,
  // counts as 0 records.
  if (!f) return 0;
  const int32_t count = CountCatalogRecords(f, recordSize, headerBytes);
  std::fclose(f);
  // The cap only bites where a caller passes a limit; with the INT32_MAX default the count passes
  // through unchanged.
  return count < limit ? count : limit;
}

// stars.bin: the full records fill a section of fixed length, the short records follow it.
int32_t CountStars() {
  FILE* f = OpenStarCatalog();
  if (!f) return 0;
  const int32_t full = CountCatalogRecords(f, kFullStarRecordSize);
  // The short-record section begins right after the fixed-length full section, at
  // kFullStarRecordCount x kFullStarRecordSize bytes.
  const long shortStart = static_cast<long>(kFullStarRecordCount) * kFullStarRecordSize;
  const int32_t shortRecords =
      full < kFullStarRecordCount ? 0 : CountCatalogRecords(f, kShortStarRecordSize, shortStart);
  std::fclose(f);
  if (full < kFullStarRecordCount) return full;
  const int32_t count = kFullStarRecordCount + shortRecords;
  // Full plus short records, capped at kStarCatalogCount.
  return count < kStarCatalogCount ? count : kStarCatalogCount;
}

}  // namespace

int32_t CatalogRecordCount(uint8_t source) {
  int32_t count = 0;
  FILE* f = nullptr;
  switch (source) {
    // Constellations and solar-system bodies have no catalogue file; their counts are fixed.
    case kSourceConstellation: return 89;
    case kSourceSolarSystem: return 10;
    case kSourceComet: return CountAndClose(OpenCometCatalog(), sizeof(CometRecord));
    case kSourceMinorPlanet:
      return CountAndClose(OpenMinorPlanetData(), sizeof(MinorPlanetDataRecord), 0, kMinorPlanetCount);
    case kSourceStar: return CountStars();
    case kSourceGalaxy: return CountAndClose(OpenGalaxyCatalog(), kGalaxyRecordSize);
    case kSourceQuasar: return CountAndClose(OpenQuasarCatalog(), kQuasarRecordSize);
    case kSourcePlanetaryNebula: return CountAndClose(OpenPlanetaryNebulaCatalog(), kPlanetaryNebulaRecordSize);
    case kSourceBrightNebula: return CountAndClose(OpenBrightNebulaCatalog(), kBrightNebulaRecordSize);
    case kSourceOpenCluster: return CountAndClose(OpenOpenClusterCatalog(), kOpenClusterRecordSize);
    case kSourceGlobularCluster: return CountAndClose(OpenGlobularClusterCatalog(), kGlobularClusterRecordSize);
    case kSourceGalaxyGroup:
      return CountAndClose(OpenGalaxyGroupCatalog(), kGalaxyGroupRecordSize, kGalaxyGroupHeaderSize);
    case kSourceDarkNebula: return CountAndClose(OpenDarkNebulaCatalog(0), kDarkNebulaRecordSize);
    // Each user store reports its count through the open call. The file is opened only for that
    // and is closed straight after the switch.
    case kSourceUserStar: f = OpenUserStars(&count); break;
    case kSourceUserComet: f = OpenUserComets(&count); break;
    case kSourceUserMinorPlanet: f = OpenUserMinorPlanets(&count); break;
    case kSourceUserDeepSky: f = OpenUserDeepSky(&count); break;
    default: return 0;
  }
  // Only the user sources reach this point. A failed open gives 0 even if count was written.
  if (!f) return 0;
  std::fclose(f);
  return count;
}

// Kinds 6-29 -> codes 2-25, 30-33 -> 28-31, 34-43 -> 33-42, 44-52 -> 44-52, 53 -> 55.
const uint8_t OpenClusterKindCatalog[48] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    28, 29, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 55,
};

// Kinds 2, 3 and 4 map to codes outside the table. Kinds 1, 5 and any kind above 53 give -1. For
// example, kind 30 is table entry 24, which is code 28.
int OpenClusterCatalogOfKind(int kind) {
  switch (kind) {
    case 2: return 54;
    case 3: return 0;
    case 4: return 1;
    default: break;
  }
  return kind >= 6 && kind <= kOpenClusterKindCount ? OpenClusterKindCatalog[kind - 6] : -1;
}

int OpenClusterKindOfCatalog(int code) {
  // The search covers only kinds 6..53. Codes 54, 0 and 1 of kinds 2-4 therefore return 0, as do
  // codes the table skips, such as 26, 27, 32 and 43.
  for (int kind = 6; kind <= kOpenClusterKindCount; ++kind)
    if (OpenClusterKindCatalog[kind - 6] == code) return kind;
  return 0;
}
