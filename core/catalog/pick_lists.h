// pick_lists.h: the drop-down lists of the object pickers, the alternate-designation
// preferences, the database search pages and the chart label settings: the object
// categories, each source's designation kinds, the deep-sky class vocabulary and the number of
// objects in each catalogue.
//
// A designation kind is the 1-based position of its text in its source's kind list; kind 1 is
// always the common name (the name for minor planets). The designation search, the loaders and
// the formatters all use this numbering.
//
// Enumerators without a cursor argument keep one cursor per thread (so a worker filling a
// list does not move the user-interface thread's place): each call copies the next text and returns 1; after the last
// entry a call copies nothing, returns 0 and rewinds. A loop that stops early leaves the cursor where it stopped.
#pragma once
#include <cstdint>

// Every enumerator's out buffer must hold this many bytes (texts are cut to 63 characters).
constexpr int kPickListTextSize = 64;
constexpr int kObjectCategoryCount = 18;
constexpr int kObjectClassCount = 9;
constexpr int kOpenClusterKindCount = 53;

// "Constellations" .. "Enter J2000 Position"; position i is source ObjectSourceFromPickIndex(i).
int32_t NextObjectCategoryName(char* out);

// Designation kinds: comets and user comets (3), minor planets and user minor planets (2),
// stars (19), galaxies (10), quasars (3), planetary nebulae (14), bright nebulae (10), open
// clusters (53), globular clusters (7), galaxy groups (3), dark nebulae (5).
int32_t NextCometDesignationKind(char* out);
int32_t NextMinorPlanetDesignationKind(char* out);
int32_t NextStarDesignationKind(char* out);
int32_t NextGalaxyDesignationKind(char* out);
int32_t NextQuasarDesignationKind(char* out);
int32_t NextPlanetaryNebulaDesignationKind(char* out);
int32_t NextBrightNebulaDesignationKind(char* out);
int32_t NextOpenClusterCatalogName(char* out);
int32_t NextGlobularClusterDesignationKind(char* out);
int32_t NextGalaxyGroupDesignationKind(char* out);
int32_t NextDarkNebulaDesignationKind(char* out);

// Class names "Stars" .. "Globular Clusters" with the caller's cursor (start at 0): 1 and the
// name at the cursor, which advances; at 9 or above the cursor is reset to 0 and 0 returned.
int32_t NextObjectClassName(int32_t* cursor, char* out);
// Kinds of class index 0..8 (Stars 19 .. Globular Clusters 7); 0 above 8.
int32_t DesignationKindCount(uint32_t classIndex);

// Deep-sky class (of the NGC and IC lists) under which an ObjectSource 0..18 is filed: galaxy
// 4, planetary nebula 3, bright nebula 2, open cluster 0, globular cluster 1; -1 otherwise.
extern const int8_t DeepSkyClassOfSource[19];

// Objects in the catalogue of a source: the records its file holds as built (0 while the
// reference folders are not set or the file is missing; minor planets and stars at most the
// count their file layout allows); 89 constellations and 10 solar-system bodies; the user
// sources read their store's header (0 when the store cannot be opened); 0 for sources
// without a catalogue.
int32_t CatalogRecordCount(uint8_t source);

// Open-cluster catalogue code of kinds 6..53 (entry kind - 6).
extern const uint8_t OpenClusterKindCatalog[48];
// Catalogue code of a 1-based open-cluster kind: 2 Messier -> 54, 3 NGC -> 0, 4 IC -> 1,
// 6..53 the table; -1 otherwise.
int OpenClusterCatalogOfKind(int kind);
// The first kind 6..53 whose catalogue is code; 0 when none.
int OpenClusterKindOfCatalog(int code);
