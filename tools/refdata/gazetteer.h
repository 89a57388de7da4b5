// gazetteer.h: the making of the place files places00.bin..places03.bin (three levels of groups
// over the cities of GeoNames, in the records of catalog/places.h) and the pieces of it that are
// tested on their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/places.h"

// The dialogs read exactly this many level-0 groups.
constexpr int kGazetteerTopGroups = 9;
// A site name holds "place group" in this many characters.
constexpr size_t kSiteNameLength = kPlaceNameSize - 1;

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
  std::vector<PlaceGroupRecord> levels[kPlaceGroupLevels];  // a group's kind is its children's level
  std::vector<PlaceRecord> places;
  int zoneFallbacks = 0;  // places whose zone came from their longitude
};
// From GeoNames cities, admin1 codes and country info (their text) and the tz database folder.
// 0 with a message when a source is unusable or a group level overflows its 16-bit indexes.
int BuildGazetteer(const std::string& cities, const std::string& admin1, const std::string& countries,
                   const std::string& zoneinfoDir, Gazetteer* out);
