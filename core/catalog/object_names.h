// object_names.h: the name every list row, chart label, hover text and printed line shows for
// an object, the alternate designation the user prefers beside it, and the object's
// designation split into catalogue prefix and numbers for comparing objects across lists and
// looking them up in other catalogues.
#pragma once
#include <cstdint>

#include "catalog/clusters.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/object_record.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_catalog.h"

// Size of every name, alternate and formatter output buffer.
constexpr int kObjectNameSize = 64;
constexpr int kCrossIdPrefixSize = 32;

// An object's designation as prefix and up to three numbers. Two identifications are the same
// object when prefix and numbers agree. Comet and minor-planet numbers have the prefix "".
struct CrossIdentification {
  uint8_t none;  // 1: no usable identification; the fields below are then not meaningful
  char prefix[kCrossIdPrefixSize];
  int32_t count;  // numbers used, 1..3
  int32_t numbers[3];
};

// The user's choice of alternate designation, per source 1..18 (entry source - 1).
struct AltDesignationPrefs {
  uint16_t firstKind[18];  // 0-based designation kind to show
  uint8_t flags[18];       // bit 0: go on to the following kinds when the kind is missing or
                           // repeats the display name
};
constexpr uint8_t kAltDesignationFallThrough = 1;

// Display name of rec's object (source and id) into name (kObjectNameSize bytes): 1, or 0 with
// name empty when the object or its catalogue cannot be read. With prefs, alternate
// (kObjectNameSize bytes, required then) receives the preferred alternate designation and xid
// describes that alternate; without prefs xid (when given) describes the display name.
int FormatObjectName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                     CrossIdentification* xid);

// Designation formatters: kind is 0-based (0 the common name, k the kind list's entry k + 1).
// out (kObjectNameSize bytes) is emptied first and xid (may be null) marked none; 1 with a
// non-empty text (xid filled when the designation has numbers), 0 when the object has no
// designation of that kind, -1 when kind is past the end of the list.
int FormatStarDesignation(const StarCatalogRecord* star, int kind, char* out, CrossIdentification* xid);
// id is the galaxy's record number (the PGC identification's number).
int FormatGalaxyDesignation(const GalaxyRecord* galaxy, int kind, int32_t id, char* out, CrossIdentification* xid);

// id is the group id: AGC n is id n (1..4076), Hickson n is id 4076 + n. No identification.
int FormatGalaxyGroupDesignation(const GalaxyGroupRecord* group, int kind, int32_t id, char* out,
                                 CrossIdentification* xid);
// Common name, discoverer designation, Hewitt-Burbidge designation; no identification.
int FormatQuasarDesignation(const QuasarRecord* quasar, int kind, char* out);
int FormatPlanetaryNebulaDesignation(const PlanetaryNebulaRecord* nebula, int kind, char* out,
                                     CrossIdentification* xid);
int FormatBrightNebulaDesignation(const BrightNebulaRecord* nebula, int kind, char* out, CrossIdentification* xid);
int FormatDarkNebulaDesignation(const DarkNebulaRecord* nebula, int kind, char* out, CrossIdentification* xid);
// Kinds 0..52 of the open-cluster kind list (kind k + 1 of pick_lists.h).
int FormatOpenClusterDesignation(const OpenClusterRecord* cluster, int kind, char* out, CrossIdentification* xid);
int FormatGlobularClusterDesignation(const GlobularClusterRecord* cluster, int kind, char* out,
                                     CrossIdentification* xid);

// The identification of a display name that is the object's default designation (stars and
// galaxies): by the name's catalogue prefix; none when it names the object otherwise.
void IdentifyStarByName(const StarCatalogRecord* star, const char* name, CrossIdentification* xid);
void IdentifyGalaxyByName(const GalaxyRecord* galaxy, int32_t id, const char* name, CrossIdentification* xid);

// One source's formatter over its decoded record (id: the record number), for the alternate.
typedef int (*DesignationFormatter)(const void* record, int32_t id, int kind, char* out, CrossIdentification* xid);
// The preferred alternate of a source into alternate: from prefs' first kind on, passing over
// missing kinds and kinds that repeat name while the source's bit 0 asks for it, until the kind
// list ends. xid describes the alternate written.
void ChooseAlternateDesignation(const AltDesignationPrefs* prefs, int source, const char* name, char* alternate,
                                CrossIdentification* xid, DesignationFormatter format, const void* record, int32_t id);

void IdentifyGalaxyGroupByName(int32_t id, const char* name, CrossIdentification* xid);
void IdentifyPlanetaryNebulaByName(const PlanetaryNebulaRecord* nebula, const char* name, CrossIdentification* xid);
void IdentifyBrightNebulaByName(const BrightNebulaRecord* nebula, const char* name, CrossIdentification* xid);
void IdentifyDarkNebulaByName(const DarkNebulaRecord* nebula, const char* name, CrossIdentification* xid);
void IdentifyOpenClusterByName(const OpenClusterRecord* cluster, const char* name, CrossIdentification* xid);
void IdentifyGlobularClusterByName(const GlobularClusterRecord* cluster, const char* name, CrossIdentification* xid);

// xid := none (null is ignored).
void ClearCrossIdentification(CrossIdentification* xid);
// xid := prefix with count numbers.
void SetCrossIdentification(CrossIdentification* xid, const char* prefix, int count, int32_t n1, int32_t n2 = 0,
                            int32_t n3 = 0);
