// The built gazetteer walked through the gazetteer reader as the location dialogs walk it: nine
// top groups, child ranges that tile the next level, and known cities decoded with their
// coordinates (longitude positive west), zone offsets, zone codes and site names; and the zone
// and name rules on small inputs. Needs KV_SS_DIR (the
// builder's output folder is its parent).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog_files.h"
#include "catalog/places.h"
#include "gazetteer.h"
#include "support/test_support.h"

namespace {

// The group of `level` named `name` among records [first, end); -1 when none.
int FindGroup(PlaceFiles* files, int level, int first, int end, const char* name, PlaceGroupRecord* out) {
  for (int i = first; i < end; ++i)
    if (ReadPlaceGroup(files, level, i, out) && !std::strcmp(out->name, name)) return i;
  return -1;
}

}  // namespace

TEST(GazetteerData, TreeAndKnownCities) {
  const char* ss = std::getenv("KV_SS_DIR");
  const std::string ref = std::string(ss ? ss : "") + "/../ref/";
  if (!ss || !kvtest::FileExists(ref + "places03.bin")) GTEST_SKIP() << "KV_SS_DIR does not name a built data folder";
  ASSERT_EQ(SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()), 1);
  PlaceFiles* files = OpenPlaceFiles();
  ASSERT_NE(files, nullptr);
  // Each level's groups hand out the next level in order, without gaps; a group's kind is the
  // level of its children, so the nine top groups open and level 2 lists places.
  PlaceGroupRecord g;
  PlaceRecord p;
  int count[kPlaceFileCount] = {kGazetteerTopGroups, 0, 0, 0};
  for (int level = 0; level < kPlaceGroupLevels; ++level) {
    int expected = 0;
    for (int i = 0; i < count[level]; ++i) {
      ASSERT_EQ(ReadPlaceGroup(files, level, i, &g), 1) << level << " " << i;
      ASSERT_EQ((int)g.kind, level + 1) << g.name;
      ASSERT_EQ((int)g.firstChild, expected) << g.name;
      ASSERT_GT((int)g.endChild, (int)g.firstChild) << g.name;
      expected = g.endChild;
    }
    count[level + 1] = expected;
    if (level < 2) {  // nothing after the last
      EXPECT_EQ(ReadPlaceGroup(files, level + 1, expected, &g), 0);
    }
  }
  EXPECT_GT(count[3], 20000);
  EXPECT_EQ(ReadPlace(files, count[3] - 1, &p), 1);
  EXPECT_EQ(ReadPlace(files, count[3], &p), 0);

  struct Case {
    const char *region, *country, *division, *city, *display;
    double longitude, latitude, zone;
    int code;
  } cases[] = {
      {"Europe", "France", "\316le-de-France", "Paris", "Paris \316le-de-France", -2.35, 48.85, 1, 0},
      {"United States", "West", "Colorado", "Denver", "Denver Colorado", 104.98, 39.74, -7, 3},
      {"United States", "Northeast", "New York", "New York City", "New York City New York", 74.01, 40.71, -5, 1},
      {"North America", "Canada", "Newfoundland and Labrador", "St. John's%", "St. John's", 52.71, 47.56, -3.5, 0},
      {"Asia", "India", "Maharashtra", "Mumbai", "Mumbai Maharashtra", -72.88, 19.07, 5.5, 0},
      {"Oceania", "Australia", "New South Wales", "Sydney", "Sydney New South Wales", -151.21, -33.87, 10, 0},
  };
  for (const Case& c : cases) {
    const char* path[3] = {c.region, c.country, c.division};
    int first = 0, end = kGazetteerTopGroups;
    for (int level = 0; level < kPlaceGroupLevels; ++level) {
      ASSERT_GE(FindGroup(files, level, first, end, path[level], &g), 0) << path[level];
      first = g.firstChild;
      end = g.endChild;
    }
    int found = -1;
    for (int i = first; i < end && found < 0; ++i)
      if (ReadPlace(files, i, &p) && !std::strcmp(p.name, c.city)) found = i;
    ASSERT_GE(found, 0) << c.city;
    double longitude, latitude, zone;
    int32_t code;
    char display[kPlaceDisplayNameSize];
    ASSERT_EQ(DecodePlace(&p, g.name, &longitude, &latitude, &code, &zone, display, sizeof display), 1);
    EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.city;
    EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.city;
    EXPECT_DOUBLE_EQ(zone, c.zone) << c.city;
    EXPECT_EQ(code, c.code) << c.city;
    EXPECT_STREQ(display, c.display);
    EXPECT_LE(std::strlen(display), kSiteNameLength) << display;
  }
  ClosePlaceFiles(files);
}

TEST(Gazetteer, ZoneRules) {
  const std::string head = std::string("TZif2") + std::string(40, '\0') + "\n";
  struct Case {
    const char* rule;
    double hours;
  } cases[] = {{"EST5EDT,M3.2.0,M11.1.0", -5},
               {"<+0545>-5:45", 5.75},
               {"IST-5:30", 5.5},
               {"<-03>3", -3},
               {"NST3:30NDT,M3.2.0,M11.1.0", -3.5},
               {"UTC0", 0},
               {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", 12.75}};
  for (const Case& c : cases) {
    double h = 99;
    ASSERT_EQ(ZoneStandardOffset(head + c.rule + "\n", &h), 1) << c.rule;
    EXPECT_DOUBLE_EQ(h, c.hours) << c.rule;
  }
  double h;
  EXPECT_EQ(ZoneStandardOffset(std::string("TZif") + std::string(41, '\0'), &h), 0);  // version 1: no rule
  EXPECT_EQ(ZoneStandardOffset("not a zone file\n", &h), 0);
  EXPECT_EQ(ZonePresetCode("US", -5), 1);
  EXPECT_EQ(ZonePresetCode("CA", -8), 4);
  EXPECT_EQ(ZonePresetCode("US", -10), 0);  // Hawaii has no preset
  EXPECT_EQ(ZonePresetCode("MX", -6), 0);
  // "place group" must fit a site name; otherwise the place is named alone.
  EXPECT_EQ(StoredPlaceName("Paris", "\316le-de-France"), "Paris");
  EXPECT_EQ(StoredPlaceName("Llanfair", std::string(24, 'x')), "Llanfair%");
  EXPECT_EQ(StoredPlaceName(std::string(40, 'a'), "G"), std::string(31, 'a') + "%");
}
