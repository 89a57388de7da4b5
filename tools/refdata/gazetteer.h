// gazetteer.h: the place files places00.bin..places03.bin (three levels of groups over the
// cities of GeoNames) and the pieces of their making that are tested on their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// Record of places00.bin (level 0), places01.bin and places02.bin.
struct GazetteerGroup {
  uint8_t kind;        // the level, 0..2: groups that open
  int16_t firstChild;  // children: records firstChild..endChild-1 of the next level
  int16_t endChild;
  char name[33];
};
// Record of places03.bin.
struct GazetteerPlace {
  int16_t longitude;   // 0.01 degree, positive west
  int16_t latitude;    // 0.01 degree
  int16_t zoneOffset;  // standard time - UT, 0.1 hour
  uint8_t zoneCode;    // 0, or 1..4 for the site dialogs' EST, CST, MST, PST
  char name[33];       // a '%' ends the name shown when "name group" would not fit a site name
};
#pragma pack(pop)
static_assert(sizeof(GazetteerGroup) == 38 && offsetof(GazetteerGroup, firstChild) == 1 &&
                  offsetof(GazetteerGroup, name) == 5,
              "places00..02.bin record");
static_assert(sizeof(GazetteerPlace) == 40 && offsetof(GazetteerPlace, zoneCode) == 6 &&
                  offsetof(GazetteerPlace, name) == 7,
              "places03.bin record");

// The dialogs read exactly this many level-0 groups.
constexpr int kGazetteerTopGroups = 9;
// A site name holds "place group" in this many characters.
constexpr size_t kSiteNameLength = 32;

// Standard offset from UT (hours, east positive) of a time-zone file of the tz database, from
// the rule line that ends version 2+ files ("EST5EDT,M3.2.0,M11.1.0" gives -5). 0 when the file
// has none.
int ZoneStandardOffset(const std::string& tzifBytes, double* hoursEast);
// Zone code of the site dialogs for a place in the United States or Canada whose standard
// offset is that of Eastern, Central, Mountain or Pacific time; 0 otherwise.
uint8_t ZonePresetCode(const std::string& country, double hoursEast);
// The stored place name: the name alone with a '%' after it when "name group" would exceed a
// site name; cut to the field.
std::string StoredPlaceName(const std::string& name, const std::string& group);

struct Gazetteer {
  std::vector<GazetteerGroup> levels[3];
  std::vector<GazetteerPlace> places;
  int zoneFallbacks = 0;  // places whose zone came from their longitude
};
// From GeoNames cities, admin1 codes and country info (their text) and the tz database folder.
// 0 with a message when a source is unusable or a group level overflows its 16-bit indexes.
int BuildGazetteer(const std::string& cities, const std::string& admin1, const std::string& countries,
                   const std::string& zoneinfoDir, Gazetteer* out);
