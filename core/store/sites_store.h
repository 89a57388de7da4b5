// sites_store.h: the user's observing sites in user/loc.bin, each a whole ObserverSite followed by
// three bytes of SiteExtras, with the undo copy loc.bak that the locations dialog restores on
// Cancel, and the look-up of a site by name.
//
// user/loc.bin: u16 site count, then site i at 2 + i x 135 (132 bytes of ObserverSite, then its
// 3 bytes of SiteExtras). Names are not kept unique by the store. Renaming a site renames its
// horizon file with it (horizons.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"

constexpr const char* kLocationStorePath = "user/loc.bin";
// The undo copy lives in the data folder itself, not under user/.
constexpr const char* kLocationBackupPath = "loc.bak";

#pragma pack(push, 1)
struct SiteExtras {
  uint8_t zoneIndex;      // time-zone entry chosen in the locations dialog; 0 for a custom offset
  uint8_t elevationFeet;  // 1 when the dialog shows the elevation in feet (the site holds metres)
  uint8_t reserved;       // 0
};
struct LocationRecord {
  ObserverSite site;
  SiteExtras extras;
};
#pragma pack(pop)
static_assert(sizeof(SiteExtras) == 3, "site extras are 3 bytes on disk");
static_assert(sizeof(LocationRecord) == 135 && offsetof(LocationRecord, extras) == 132, "loc.bin record layout");

// Feet per metre, for the dialog's elevation in feet.
constexpr double kFeetPerMetre = 3.281;
// A stored site of the same name is the same place within one second of time in longitude and
// one second of arc in latitude.
constexpr double kSameSiteLongitude = 0.0000727;
constexpr double kSameSiteLatitude = 4.85e-6;

// Opens user/loc.bin "r+b" with its count, positioned at site 0; a missing file is created with
// count 0. Null when it cannot be opened or its count cannot be read (the file is then kept).
FILE* OpenLocationStore(int32_t* count);
// Reads the next site and its extras from the current position and copies the site's name into
// name (size bytes, always terminated). 1/0.
int ReadNextLocationName(FILE* store, char* name, size_t size);
// Reads site `index` when it is below the count; extras may be null. 1/0.
int ReadLocation(FILE* store, int32_t index, ObserverSite* site, SiteExtras* extras);
// Writes the site and its extras at 2 + count x 135, then raises the count. 1/0.
int AppendLocation(FILE* store, const ObserverSite* site, const SiteExtras* extras);
// Overwrites site `index` with the site re-derived from its own longitude, latitude, elevation,
// limiting magnitude, zone offset and name (InitObserverSite) under the given daylight-saving
// rule. When the name changes, the site's horizon file follows it (a site without one is no
// error). 1/0; on 0 the store and the horizon file are as before.
int ReplaceLocation(FILE* store, int32_t index, const ObserverSite* site, const SiteExtras* extras,
                    const DstRule* rule);
// Moves every later site one place down and lowers the count, in one replacement of the file;
// the file keeps its length and the stream is open on it again (at its start). 1/0.
int DeleteLocation(FILE* store, int32_t index);
// Looks the site up by its exact (case-sensitive) name; the first match decides. 1 when it is
// stored at the same place: the stored site is copied over *site and its extras into *extras;
// 2 when the name is in use for another place; 0 when absent (also for an empty name), with
// *index = the count. *index is the matching site's index otherwise.
int FindLocationByName(FILE* store, ObserverSite* site, SiteExtras* extras, int32_t* index);
// Copies user/loc.bin to loc.bak, and back. Each copy replaces its destination only when it is
// complete, so a failure leaves the destination as it was. 1/0.
int BackupLocations();
int RestoreLocations();
