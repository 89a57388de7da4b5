// places.h: the places gazetteer that the location dialogs pick observing sites from, and the
// one-record file of a single user star (single.bin).
//
// The gazetteer is a read-only tree of four files in the places folder (reference folder 2):
// places00.bin, places01.bin and places02.bin hold three levels of groups (for example
// countries, regions and sub-regions), places03.bin the places. Group record i of a level is at
// byte i x 38, place i at byte i x 40; no header. A group's kind says where its children are:
// the records [firstChild, endChild) of places0<kind>.bin, so kinds 1 and 2 are groups of the
// next levels and kind 3 places (a level-1 group may hold places directly). The location dialog
// shows the 9 records of places00.bin at the top; place names are shown cut at their first ','
// (or, without one, at their first '%').
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kPlaceGroupLevels = 3;  // places00..places02
constexpr int kPlaceFileCount = 4;    // and places03, the places
constexpr int kPlaceNameSize = 33;    // char[33] names in both records
// Display names: a place name (32 characters), a blank and a region name (32 characters).
constexpr int kPlaceDisplayNameSize = 2 * kPlaceNameSize;

#pragma pack(push, 1)
// A group of places00.bin .. places02.bin; 38 bytes.
struct PlaceGroupRecord {
  uint8_t kind;               // where the children are: 1, 2 groups of places01/02.bin, 3 places
  int16_t firstChild;         // first record of the next level that belongs to this group
  int16_t endChild;           // one past the last
  char name[kPlaceNameSize];  // zero-terminated unless it fills the field
};

// A place of places03.bin; 40 bytes.
struct PlaceRecord {
  int16_t longitude;          // hundredths of a degree, positive west (as the site records)
  int16_t latitude;           // hundredths of a degree
  int16_t zoneOffset;         // tenths of an hour, local standard time = UT + offset
  uint8_t zoneCode;           // 0: use zoneOffset; 1..4 the site dialogs' zone presets
  char name[kPlaceNameSize];  // a '%' ends the part that forms the display name
};
#pragma pack(pop)
static_assert(sizeof(PlaceGroupRecord) == 38, "place group record is 38 bytes");
static_assert(offsetof(PlaceGroupRecord, firstChild) == 1 && offsetof(PlaceGroupRecord, endChild) == 3 &&
                  offsetof(PlaceGroupRecord, name) == 5,
              "place group layout");
static_assert(sizeof(PlaceRecord) == 40, "place record is 40 bytes");
static_assert(offsetof(PlaceRecord, latitude) == 2 && offsetof(PlaceRecord, zoneOffset) == 4 &&
                  offsetof(PlaceRecord, zoneCode) == 6 && offsetof(PlaceRecord, name) == 7,
              "place record layout");

// The four open gazetteer files, index i for places0i.bin; owned by the caller from
// OpenPlaceFiles to ClosePlaceFiles.
struct PlaceFiles {
  FILE* files[kPlaceFileCount];
};

// "<places folder>places%02d.bin" of file `index` into path (size bytes, cut to fit); 0 while the
// folders are not set.
int PlaceFilePath(char* path, size_t size, int index);
// Opens the four files "rb". Null, with nothing left open, when one is missing or the folders
// are not set.
PlaceFiles* OpenPlaceFiles();
// Closes every open file and frees the array; null is ignored.
void ClosePlaceFiles(PlaceFiles* files);
// Record i (>= 0) of the group file of `level` (0..2). 1, or 0 for a null array, a level
// outside 0..2 or a failed read; the name is always terminated in *out.
int ReadPlaceGroup(PlaceFiles* files, int level, int i, PlaceGroupRecord* out);
// Place i (>= 0) of places03.bin. 1/0; the name is always terminated in *out.
int ReadPlace(PlaceFiles* files, int i, PlaceRecord* out);
// The site values of a place: longitude and latitude in degrees as stored, the zone code, the
// zone offset in hours, and the display name into name (nameSize bytes, cut to fit): the stored
// name up to a '%' (the record's name is cut there), or, without '%', "<name> <region>".
// Every output may be null. Always 1.
int DecodePlace(PlaceRecord* place, const char* region, double* longitude, double* latitude, int32_t* zoneCode,
                double* zone, char* name, size_t nameSize);

// single.bin in the current folder: one 47-byte user-star record.
constexpr const char* kSingleStarPath = "single.bin";
// Creates single.bin with the packed star (RA and Dec in radians). The records written: 1, or 0
// when the file cannot be written.
int WriteSingleStar(const char* name, double ra, double dec, double magnitude);
// Reads it back (name 33 bytes, may be null). The records read: 1, or 0 when the file is missing
// or short (the outputs are then left alone).
int ReadSingleStar(char* name, double* ra, double* dec, double* magnitude);
