// The built gazetteer walked as the location dialogs walk it: nine top groups, child ranges that
// tile the next level, and known cities with their coordinates (longitude positive west), zone
// offsets and zone codes; and the zone and name rules on small inputs. Needs KV_SS_DIR (the
// builder's output folder is its parent).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gazetteer.h"
#include "support/test_support.h"

namespace {

template <typename T>
std::vector<T> ReadRecords(const std::string& path) {
  const std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
  EXPECT_EQ(bytes.size() % sizeof(T), 0u) << path;
  std::vector<T> out(bytes.size() / sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
  return out;
}

}  // namespace

TEST(GazetteerData, TreeAndKnownCities) {
  const char* ss = std::getenv("KV_SS_DIR");
  const std::string ref = std::string(ss ? ss : "") + "/../ref/";
  if (!ss || !kvtest::FileExists(ref + "places03.bin")) GTEST_SKIP() << "KV_SS_DIR does not name a built data folder";
  std::vector<GazetteerGroup> levels[3];
  for (int i = 0; i < 3; ++i) levels[i] = ReadRecords<GazetteerGroup>(ref + "places0" + std::to_string(i) + ".bin");
  const std::vector<GazetteerPlace> places = ReadRecords<GazetteerPlace>(ref + "places03.bin");
  ASSERT_EQ(levels[0].size(), (size_t)kGazetteerTopGroups);
  EXPECT_GT(places.size(), 20000u);
  // Each level's groups hand out the next level in order, without gaps, and every name ends.
  for (int level = 0; level < 3; ++level) {
    const size_t next = level < 2 ? levels[level + 1].size() : places.size();
    int expected = 0;
    for (const GazetteerGroup& g : levels[level]) {
      ASSERT_EQ((int)g.kind, level);
      ASSERT_EQ((int)g.firstChild, expected) << g.name;
      ASSERT_GT((int)g.endChild, (int)g.firstChild) << g.name;
      ASSERT_EQ(g.name[sizeof g.name - 1], 0);
      expected = (int)g.endChild;
    }
    EXPECT_EQ((size_t)expected, next);
  }
  for (const GazetteerPlace& p : places) ASSERT_EQ(p.name[sizeof p.name - 1], 0);

  struct Case {
    const char *region, *country, *division, *city;
    int longitude, latitude, zone, code;
  } cases[] = {
      {"Europe", "France", "\316le-de-France", "Paris", -235, 4885, 10, 0},
      {"United States", "West", "Colorado", "Denver", 10498, 3974, -70, 3},
      {"United States", "Northeast", "New York", "New York City", 7401, 4071, -50, 1},
      {"North America", "Canada", "Newfoundland and Labrador", "St. John's%", 5271, 4756, -35, 0},
      {"Asia", "India", "Maharashtra", "Mumbai", -7288, 1907, 55, 0},
      {"Oceania", "Australia", "New South Wales", "Sydney", -15121, -3387, 100, 0},
  };
  for (const Case& c : cases) {
    const char* path[3] = {c.region, c.country, c.division};
    int first = 0, end = kGazetteerTopGroups;
    for (int level = 0; level < 3; ++level) {
      int found = -1;
      for (int i = first; i < end && found < 0; ++i)
        if (!std::strcmp(levels[level][i].name, path[level])) found = i;
      ASSERT_GE(found, 0) << path[level];
      first = levels[level][found].firstChild;
      end = levels[level][found].endChild;
    }
    const GazetteerPlace* place = nullptr;
    for (int i = first; i < end && !place; ++i)
      if (!std::strcmp(places[i].name, c.city)) place = &places[i];
    ASSERT_NE(place, nullptr) << c.city;
    EXPECT_EQ((int)place->longitude, c.longitude) << c.city;
    EXPECT_EQ((int)place->latitude, c.latitude) << c.city;
    EXPECT_EQ((int)place->zoneOffset, c.zone) << c.city;
    EXPECT_EQ((int)place->zoneCode, c.code) << c.city;
  }
}

TEST(Gazetteer, ZoneRules) {
  const std::string head = std::string("TZif2") + std::string(40, '\0') + "\n";
  struct Case {
    const char* rule;
    double hours;
  } cases[] = {{"EST5EDT,M3.2.0,M11.1.0", -5},  {"<+0545>-5:45", 5.75}, {"IST-5:30", 5.5},
               {"<-03>3", -3},                   {"NST3:30NDT,M3.2.0,M11.1.0", -3.5}, {"UTC0", 0},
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
