// gazetteer_step.cpp: builder step for the gazetteer (ref/places00.bin..places03.bin): the
// GeoNames cities of 15,000 people or more (CC-BY-4.0, via libtimezonemap-data) under nine
// world regions, their countries (the United States under its four census regions) and their
// first-level divisions, with each city's standard zone offset from the tz database.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "gazetteer.h"
#include "js_tables.h"
#include "refdata.h"
#include "series_output.h"
#include "source_data.h"

namespace {

// The nine top groups, in file order.
const char* const kRegions[kGazetteerTopGroups] = {"Africa",  "Asia",          "Central America and Caribbean",
                                                   "Europe",  "Middle East",   "North America",
                                                   "Oceania", "South America", "United States"};
// Countries GeoNames counts in Asia that form the Middle East group (UN Western Asia and Iran).
const char* const kMiddleEast[] = {"AE", "AM", "AZ", "BH", "CY", "GE", "IL", "IQ", "IR", "JO",
                                   "KW", "LB", "OM", "PS", "QA", "SA", "SY", "TR", "YE"};
// North American countries outside Central America and the Caribbean.
const char* const kNorthAmerica[] = {"CA", "MX", "GL", "BM", "PM"};
// US census regions by state code (the "country" level of the United States group).
const struct {
  // This name is written as the country-level group for the states listed beside it.
  const char* region;
  // Space-separated state codes, matched against the first-level division code of each US city.
  const char* states;
} kCensusRegions[] = {{"Northeast", "CT ME MA NH RI VT NJ NY PA"},
                      {"Midwest", "IL IN MI OH WI IA KS MN MO NE ND SD"},
                      {"South", "DE FL GA MD NC SC VA DC WV AL KY MS TN AR LA OK TX"},
                      {"West", "AZ CO ID MT NV NM UT WY AK CA HI OR WA"}};

// Windows-1252 text of a name, its ASCII spelling when that fails, cut to the field.
std::string FieldName(const std::string& utf8, const std::string& ascii) {
  std::string s;
  // Falls back to the ASCII spelling when the conversion reports failure or yields an empty
  // string.
  if (!Utf8ToCp1252(utf8, &s) || s.empty()) s = ascii;
  // Names are cut to kSiteNameLength bytes, so a group or country name never exceeds a site name.
  if (s.size() > kSiteNameLength) s.resize(kSiteNameLength);
  return s;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for Windows-1252 bytes above 127.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

struct City {
  std::string name, admin;
  // lat and lon are degrees north and east; zone is the standard offset in hours east.
  double lat, lon, zone;
  // Holds the code from ZonePresetCode: 1 to 4 for US or Canadian Eastern to Pacific, otherwise 0.
  uint8_t zoneCode;
};
// region -> "country" -> division -> cities, each level ordered by name.
using Division = std::vector<City>;
using Country = std::map<std::string, Division>;
using Region = std::map<std::string, Country>;

struct NameOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    // Compares case-insensitively first, then breaks ties on the exact bytes, so "Paris" and
    // "paris" stay distinct keys, with "Paris" sorting first.
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  }
};

// first and end give a half-open range of indexes into the next level's file, or into the places
// for level 2.
PlaceGroupRecord MakeGroup(int level, size_t first, size_t end, const std::string& name) {
  PlaceGroupRecord g = {};
  g.kind = (uint8_t)(level + 1);  // the level of the children: places03.bin below level 2
  // The index is narrowed to 16 bits here; BuildGazetteer rejects results whose places or
  // divisions would not fit.
  g.firstChild = (int16_t)first;
  g.endChild = (int16_t)end;
  // At most sizeof name - 1 bytes are copied into the zeroed record, so the name always ends in a
  // NUL.
  std::strncpy(g.name, name.c_str(), sizeof g.name - 1);
  return g;
}

}  // namespace

int ZoneStandardOffset(const std::string& tz, double* hoursEast) {
  // Requires the TZif magic, a version byte of '2' or higher and a final newline, because the rule
  // string sits on the last line between two newlines.
  if (tz.size() < 6 || tz.compare(0, 4, "TZif") != 0 || tz[4] < '2' || tz.back() != '\n') return 0;
  // Searching from size() - 2 skips the final newline and finds the one just before the rule.
  const size_t start = tz.rfind('\n', tz.size() - 2);
  if (start == std::string::npos) return 0;
  const std::string rule = tz.substr(start + 1, tz.size() - start - 2);
  size_t p = 0;
  // A quoted name such as "<+0530>" ends at '>'. An unquoted name is a run of letters, so
  // "EST5EDT" leaves p at the '5'.
  if (!rule.empty() && rule[0] == '<') {
    p = rule.find('>');
    if (p == std::string::npos) return 0;
    ++p;
  } else {
    while (p < rule.size() && std::isalpha((unsigned char)rule[p])) ++p;
  }
  // A rule with no name, or with nothing after the name, yields no offset.
  if (p == 0 || p >= rule.size()) return 0;
  int sign = 1;
  // An explicit sign is consumed here so that sscanf reads unsigned fields: "-5:30" gives sign -1,
  // h 5 and m 30.
  if (rule[p] == '+' || rule[p] == '-') sign = rule[p++] == '-' ? -1 : 1;
  int h = 0, m = 0, s = 0;
  // Minutes and seconds are optional; only the hours field must be present.
  if (std::sscanf(rule.c_str() + p, "%d:%d:%d", &h, &m, &s) < 1) return 0;
  // The rule counts hours west of Greenwich.
  *hoursEast = -sign * (h + m / 60.0 + s / 3600.0);
  // For "EST5EDT", h is 5 and sign is +1, giving -5. For "<+0530>-5:30", sign is -1, giving +5.5.
  return 1;
}

uint8_t ZonePresetCode(const std::string& country, double hoursEast) {
  if (country != "US" && country != "CA") return 0;
  // The offsets -5, -6, -7 and -8 give codes 1 to 4. Any other offset, such as -4 or -3.5, and any
  // other country, gives 0.
  for (int code = 1; code <= 4; ++code)
    if (hoursEast == -4.0 - code) return (uint8_t)code;
  return 0;
}

std::string StoredPlaceName(const std::string& name, const std::string& group) {
  // The length counts the name, a space and the group. When that total exceeds a site name, the
  // name alone is kept with '%' appended as a marker.
  std::string s = name.size() + 1 + group.size() > kSiteNameLength ? name + "%" : name;
  // A name that is itself too long is cut to leave room for the '%', so the result never exceeds
  // kSiteNameLength characters.
  if (s.size() > kSiteNameLength) s = name.substr(0, kSiteNameLength - 1) + "%";
  return s;
}

// out is reset first, so whatever it holds after the call comes from this call only.
int BuildGazetteer(const std::string& citiesText, const std::string& admin1Text, const std::string& countriesText,
                   const std::string& zoneinfoDir, Gazetteer* out) {
  *out = Gazetteer();
  // The maps hold country code to name and region, "CC.admin1" to division name, and state code to
  // census region.
  std::map<std::string, std::string> countryName, countryRegion, divisionName, stateRegion;
  std::istringstream countries(countriesText);
  std::string line;
  while (std::getline(countries, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitTabs(line);
    // In countryInfo, column 4 (zero-based) is the country name and column 8 is the continent
    // code.
    if (f.size() < 9) continue;
    const std::string& code = f[0];
    std::string region;
    // The continent code sets a default region; "NA" defaults to Central America and Caribbean
    // until the lists below override it.
    if (f[8] == "AF")
      region = "Africa";
    else if (f[8] == "EU")
      region = "Europe";
    else if (f[8] == "SA")
      region = "South America";
    else if (f[8] == "OC" || f[8] == "AN")
      region = "Oceania";
    else if (f[8] == "AS")
      region = "Asia";
    else if (f[8] == "NA")
      region = "Central America and Caribbean";
    // These overrides run after the continent test, so a listed code moves to its group whatever
    // its continent; "US" is tested last and wins.
    for (const char* c : kMiddleEast)
      if (code == c) region = "Middle East";
    for (const char* c : kNorthAmerica)
      if (code == c) region = "North America";
    if (code == "US") region = "United States";
    // Countries on an unmapped continent get no group, and their cities are skipped later.
    if (region.empty()) continue;
    countryName[code] = FieldName(f[4], f[4]);
    countryRegion[code] = region;
  }
  std::istringstream admins(admin1Text);
  while (std::getline(admins, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    // Column 0 is the "CC.code" key, column 1 the name and column 2 its ASCII form.
    if (f.size() >= 3) divisionName[f[0]] = FieldName(f[1], f[2]);
  }
  for (const auto& r : kCensusRegions) {
    std::istringstream states(r.states);
    std::string s;
    while (states >> s) stateRegion[s] = r.region;
  }
  // An empty or unreadable source leaves its map empty and stops the build here.
  if (countryName.empty() || divisionName.empty()) {
    std::fprintf(stderr, "gazetteer: no countries or divisions in the sources\n");
    return 0;
  }

  // Maps each zone name to its standard offset, or NAN when unknown, so each tz file is read only
  // once however many cities share it.
  std::map<std::string, double> zoneCache;
  // NameOrder keeps region keys distinct even if two differed only in case.
  std::map<std::string, Region, NameOrder> regions;
  std::istringstream cities(citiesText);
  int cityCount = 0;
  while (std::getline(cities, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    // City rows need at least 18 columns: column 17 is the zone name and column 10 the first-level
    // division code.
    if (f.size() < 18) continue;
    const std::string& cc = f[8];
    auto region = countryRegion.find(cc);
    if (region == countryRegion.end()) continue;
    City c;
    c.name = FieldName(f[1], f[2]);
    c.lat = std::atof(f[4].c_str());
    c.lon = std::atof(f[5].c_str());
    const std::string& zone = f[17];
    auto z = zoneCache.find(zone);
    if (z == zoneCache.end()) {
      double hours;
      // A name containing ".." is refused so the path cannot leave zoneinfoDir; an empty name or
      // an unreadable file also counts as unknown.
      if (zone.empty() || zone.find("..") != std::string::npos ||
          !ZoneStandardOffset(ReadTextFile(zoneinfoDir + "/" + zone), &hours))
        hours = NAN;
      z = zoneCache.emplace(zone, hours).first;
    }
    c.zone = z->second;
    if (std::isnan(c.zone)) {
      // The fallback is the nearest whole hour of longitude: 151.2 degrees east gives 10.08, which
      // rounds to 10.
      c.zone = std::round(c.lon / 15.0);
      ++out->zoneFallbacks;
    }
    c.zoneCode = ZonePresetCode(cc, c.zone);
    std::string country = countryName[cc], division;
    // Divisions are keyed "CC.admin1"; a city whose code is not in the list is filed under a
    // division named after its country.
    auto d = divisionName.find(cc + "." + f[10]);
    division = d != divisionName.end() ? d->second : country;
    // For US cities the country level becomes the state's census region, and a state code missing
    // from the table gives "Other".
    if (cc == "US") {
      auto s = stateRegion.find(f[10]);
      country = s != stateRegion.end() ? s->second : "Other";
    }
    // operator[] creates the region, country and division entries the first time each is used.
    regions[region->second][country][division].push_back(c);
    ++cityCount;
  }
  // Every region key comes from the nine names, so a count of nine means each region received at
  // least one city.
  if (regions.size() != (size_t)kGazetteerTopGroups) {
    std::fprintf(stderr, "gazetteer: %zu regions with places, want %d\n", regions.size(), kGazetteerTopGroups);
    return 0;
  }
  // Regions in the fixed order, then each level's children in name order, breadth by level so
  // that every group's children are contiguous in the next file.
  for (const char* regionName : kRegions) {
    // Every name is present after the check above, so this lookup inserts nothing.
    const Region& region = regions[regionName];
    std::vector<std::string> countryNames;
    for (const auto& c : region) countryNames.push_back(c.first);
    // The names are sorted again with NameOrder because the Region and Country maps use plain byte
    // order.
    std::sort(countryNames.begin(), countryNames.end(), NameOrder());
    // Taken before this region's countries are added, so it marks the start of the region's child
    // range.
    const size_t firstCountry = out->levels[1].size();
    for (const std::string& countryName : countryNames) {
      const Country& country = region.at(countryName);
      std::vector<std::string> divisionNames;
      for (const auto& d : country) divisionNames.push_back(d.first);
      std::sort(divisionNames.begin(), divisionNames.end(), NameOrder());
      const size_t firstDivision = out->levels[2].size();
      for (const std::string& divisionName : divisionNames) {
        // The cities are copied because the source map is const and the sort must not change it.
        Division cities = country.at(divisionName);
        // stable_sort keeps cities with equal names in their source file order.
        std::stable_sort(cities.begin(), cities.end(),
                         [](const City& a, const City& b) { return NameOrder()(a.name, b.name); });
        const size_t firstPlace = out->places.size();
        for (const City& c : cities) {
          PlaceRecord p = {};
          // Longitude is stored in hundredths of a degree, positive west: -74.006 becomes 7401.
          p.longitude = (int16_t)std::lround(-c.lon * 100);
          p.latitude = (int16_t)std::lround(c.lat * 100);
          // The offset is stored in tenths of an hour: -5 becomes -50 and 5.5 becomes 55.
          p.zoneOffset = (int16_t)std::lround(c.zone * 10);
          p.zoneCode = c.zoneCode;
          // The division name is the group that decides whether the '%' marker is needed.
          std::strncpy(p.name, StoredPlaceName(c.name, divisionName).c_str(), sizeof p.name - 1);
          out->places.push_back(p);
        }
        // Each group is pushed after its children, once their end index is known.
        out->levels[2].push_back(MakeGroup(2, firstPlace, out->places.size(), divisionName));
      }
      out->levels[1].push_back(MakeGroup(1, firstDivision, out->levels[2].size(), countryName));
    }
    out->levels[0].push_back(MakeGroup(0, firstCountry, out->levels[1].size(), regionName));
  }
  // This check runs after the int16_t casts in MakeGroup have already been made, and it tests only
  // the places and the divisions.
  if (out->places.size() > 32767 || out->levels[2].size() > 32767) {
    std::fprintf(stderr, "gazetteer: %zu places, %zu divisions overflow the 16-bit child indexes\n", out->places.size(),
                 out->levels[2].size());
    return 0;
  }
  return cityCount > 0;
}

// Written beside the files: GeoNames asks for attribution.
const char kPlacesCredits[] =
    "Places: licence and credits\n"
    "===========================\n\n"
    "places00.bin .. places03.bin are converted from the GeoNames files cities15000.txt,\n"
    "admin1Codes.txt and countryInfo.txt (geonames.org community, https://www.geonames.org,\n"
    "licence CC-BY-4.0) as shipped by libtimezonemap-data, with standard-time zone offsets\n"
    "from the IANA time zone database (tzdata, public domain).\n"
    "Changes made: cities grouped into nine regions, countries (US census regions) and\n"
    "first-level divisions; names brought to Windows-1252 (letters outside it lose their\n"
    "accents); longitudes stored positive west; zone offsets rounded to tenths of an hour.\n";

KV_REFDATA_STEP(places, "ref/places00.bin .. ref/places03.bin, ref/PLACES-CREDITS.txt") {
  const std::string ref = OutputFolder(ctx, "ref/");
  if (ref.empty()) return 0;
  // The GeoNames files are read from the cached package folder; an unreadable file arrives as
  // empty text, which BuildGazetteer rejects.
  const std::string geo = ctx.cacheDir + "/libtimezonemap-data/usr/share/libtimezonemap/ui/";
  Gazetteer g;
  if (!BuildGazetteer(ReadTextFile(geo + "cities15000.txt"), ReadTextFile(geo + "admin1Codes.txt"),
                      ReadTextFile(geo + "countryInfo.txt"), ctx.cacheDir + "/tzdata/usr/share/zoneinfo", &g))
    return 0;
  if (ctx.verbose)
    std::printf("  %zu places in %zu/%zu/%zu groups (%d zones from the longitude)\n", g.places.size(),
                g.levels[0].size(), g.levels[1].size(), g.levels[2].size(), g.zoneFallbacks);
  for (int level = 0; level < kPlaceGroupLevels; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "places%02d.bin", level);
    // Level n is written to placesNN.bin, so level 0 goes to places00.bin; the places themselves
    // follow as places03.bin.
    if (!WriteBinaryFile(ref + name, g.levels[level].data(), g.levels[level].size() * sizeof(PlaceGroupRecord)))
      return 0;
  }
  // sizeof minus 1 leaves the closing NUL out of the credits file.
  return WriteBinaryFile(ref + "places03.bin", g.places.data(), g.places.size() * sizeof(PlaceRecord)) &&
         WriteBinaryFile(ref + "PLACES-CREDITS.txt", kPlacesCredits, sizeof kPlacesCredits - 1);
}
