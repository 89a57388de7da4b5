// The sites store user/loc.bin: byte layout after append, delete and replace, the horizon file
// following a renamed site, the look-up by name and place, and the undo copy surviving a failed
// restore.
#include "store/sites_store.h"

#include "platform/platform.h"
#include "store/horizons.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <string>
#include <vector>

using storetest::Bytes;

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kArcsec = 4.84813681109536e-6;

struct DataFolder : storetest::DataFolder {
  Bytes Store() const { return Read("user/loc.bin"); }
};

ObserverSite Site(const char* name, double lonDeg, double latDeg, double elevation = 100.0) {
  ObserverSite s;
  InitObserverSite(&s, lonDeg * kPi / 180, latDeg * kPi / 180, elevation, 6.5, -5.0, name);
  return s;
}

// The stored image: count, then each site whole and its three extra bytes.
Bytes Image(const std::vector<ObserverSite>& sites, uint8_t zone = 7) {
  kvtest::RecordWriter w;
  w.U16((uint16_t)sites.size());
  for (const ObserverSite& s : sites) w.Raw(s).U8(zone).U8(1).U8(0);
  return w.bytes();
}

int Append(const ObserverSite& s) {
  int32_t count;
  FILE* f = OpenLocationStore(&count);
  if (!f) return -1;
  SiteExtras extras = {7, 1, 0};
  int ok = AppendLocation(f, &s, &extras);
  PlatformFileClose(f);
  return ok;
}

int Delete(int32_t index) {
  int32_t count;
  FILE* f = OpenLocationStore(&count);
  if (!f) return -1;
  int ok = DeleteLocation(f, index);
  PlatformFileClose(f);
  return ok;
}
}  // namespace

TEST(SitesStore, LayoutAfterAppendAndDelete) {
  DataFolder data;
  ObserverSite a = Site("Backyard", 75, 40), b = Site("Field", 76, 41), c = Site("Hill", 77, 42);
  // A missing store is made empty on first open.
  int32_t count = -1;
  FILE* f = OpenLocationStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 0);
  PlatformFileClose(f);
  EXPECT_EQ(data.Store(), Bytes(2, 0));

  ASSERT_EQ(Append(a), 1);
  EXPECT_EQ(data.Store(), Image({a}));
  EXPECT_EQ(data.Store().size(), 137u);
  ASSERT_EQ(Append(b), 1);
  ASSERT_EQ(Append(c), 1);
  EXPECT_EQ(data.Store(), Image({a, b, c}));

  // Deleting moves the later sites down; the file keeps its length and its stale tail.
  ASSERT_EQ(Delete(0), 1);
  Bytes expected = Image({b, c});
  Bytes tail = Image({a, b, c});
  expected.insert(expected.end(), tail.begin() + 2 + 2 * 135, tail.end());
  EXPECT_EQ(data.Store(), expected);
  EXPECT_EQ(Delete(2), 0);  // beyond the count: nothing changes
  EXPECT_EQ(data.Store(), expected);
  ASSERT_EQ(Delete(1), 1);
  ASSERT_EQ(Delete(0), 1);
  EXPECT_EQ(data.Store().size(), 407u);
  EXPECT_EQ(data.Store()[0], 0);

  // The only site of a fresh store, deleted: count 0, 137 bytes.
  std::remove(data.dir.File("user/loc.bin").c_str());
  ASSERT_EQ(Append(a), 1);
  ASSERT_EQ(Delete(0), 1);
  Bytes once = Image({a});
  once[0] = 0;
  EXPECT_EQ(data.Store(), once);

  // Reading walks the counted sites only.
  ASSERT_EQ(Append(b), 1);
  f = OpenLocationStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 1);
  char name[8];
  EXPECT_EQ(ReadNextLocationName(f, name, sizeof name), 1);
  EXPECT_STREQ(name, "Field");
  ObserverSite got;
  SiteExtras extras;
  EXPECT_EQ(ReadLocation(f, 0, &got, &extras), 1);
  EXPECT_EQ(0, memcmp(&got, &b, sizeof got));
  EXPECT_EQ(extras.zoneIndex, 7);
  EXPECT_EQ(ReadLocation(f, 1, &got, &extras), 0);
  EXPECT_EQ(ReadLocation(f, -1, &got, &extras), 0);
  PlatformFileClose(f);
}

TEST(SitesStore, DamagedStoreIsKept) {
  DataFolder data;
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("user/loc.bin"), "x"));
  int32_t count;
  EXPECT_EQ(OpenLocationStore(&count), nullptr);
  EXPECT_EQ(data.Store(), Bytes{'x'});

  // A name field without its zero reads back cut to the 32 characters a site keeps.
  ObserverSite s = Site("", 0, 0);
  memset(s.name, 'N', sizeof s.name);
  kvtest::RecordWriter w;
  w.U16(1).Raw(s).Fill(3);
  ASSERT_TRUE(w.WriteFile(data.dir.File("user/loc.bin")));
  FILE* f = OpenLocationStore(&count);
  ASSERT_NE(f, nullptr);
  char name[64];
  EXPECT_EQ(ReadNextLocationName(f, name, sizeof name), 1);
  EXPECT_EQ(std::string(name), std::string(32, 'N'));
  PlatformFileClose(f);
}

TEST(SitesStore, ReplaceRederivesAndTakesTheHorizonFileAlong) {
  DataFolder data;
  ObserverSite backyard = Site("Backyard", 75, 40), other = Site("Other", 10, 50);
  ASSERT_EQ(Append(backyard), 1);
  ASSERT_EQ(Append(other), 1);
  ASSERT_EQ(CreateDefaultHorizon(&backyard), 1);
  Bytes profile = kvtest::ReadBytes(data.dir.File("user/horizons/Backyard.bin"));

  // The caller's derived terms are stale; the stored site gets fresh ones and the given rule.
  ObserverSite edited = backyard;
  snprintf(edited.name, sizeof edited.name, "Field");
  edited.latitude = 45 * kPi / 180;
  edited.sinLatitude = 0.0;
  edited.horizonDip = 0.0;
  DstRule rule = edited.dst;
  rule.mode = kDstByRule;
  SiteExtras extras = {3, 0, 0};
  int32_t count;
  FILE* f = OpenLocationStore(&count);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ReplaceLocation(f, 0, &edited, &extras, &rule), 1);
  ObserverSite expected = Site("Field", 75, 45);
  expected.dst.mode = kDstByRule;
  ObserverSite got;
  SiteExtras gotExtras;
  ASSERT_EQ(ReadLocation(f, 0, &got, &gotExtras), 1);
  EXPECT_EQ(0, memcmp(&got, &expected, sizeof got));
  EXPECT_EQ(gotExtras.zoneIndex, 3);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/horizons/Backyard.bin")));
  EXPECT_EQ(kvtest::ReadBytes(data.dir.File("user/horizons/Field.bin")), profile);

  // A site without a horizon file renames without error; the name reaches the file system
  // only escaped, so a slash or dots stay inside user/horizons.
  snprintf(edited.name, sizeof edited.name, "../Other");
  ASSERT_EQ(ReplaceLocation(f, 1, &edited, &extras, &rule), 1);
  snprintf(edited.name, sizeof edited.name, "Field");
  ASSERT_EQ(ReplaceLocation(f, 0, &edited, &extras, &rule), 1);
  Bytes before = data.Store();
  snprintf(edited.name, sizeof edited.name, "../Field");
  ASSERT_EQ(ReplaceLocation(f, 0, &edited, &extras, &rule), 1);
  EXPECT_EQ(kvtest::ReadBytes(data.dir.File("user/horizons/]]&Field.bin")), profile);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/Field.bin")));

  // Refused: an index beyond the count, a rule SetDstRule rejects, a failed write (the
  // horizon file then keeps the old name).
  before = data.Store();
  EXPECT_EQ(ReplaceLocation(f, 2, &edited, &extras, &rule), 0);
  DstRule bad = rule;
  bad.startMonth = 13;
  snprintf(edited.name, sizeof edited.name, "Meadow");
  EXPECT_EQ(ReplaceLocation(f, 0, &edited, &extras, &bad), 0);
  PlatformFailWritesFrom(1);
  EXPECT_EQ(ReplaceLocation(f, 0, &edited, &extras, &rule), 0);
  PlatformFailWritesFrom(0);
  PlatformFileClose(f);
  EXPECT_EQ(data.Store(), before);
  EXPECT_EQ(HorizonFileExists("../Field"), 1);
  EXPECT_EQ(HorizonFileExists("Meadow"), 0);
}

TEST(SitesStore, FindByNameAndPlace) {
  DataFolder data;
  ObserverSite home = Site("Home", 75, 40, 250);
  home.dst.mode = kDstAlways;
  ASSERT_EQ(Append(Site("Cabin", 80, 44)), 1);
  ASSERT_EQ(Append(home), 1);
  ASSERT_EQ(Append(Site("Home", 0, 0)), 1);  // a later site of the same name never decides

  struct Case {
    const char* name;
    double dLonArcsec, dLatArcsec;
    int result, index;
  } cases[] = {
      {"Home", 0, 0, 1, 1}, {"Home", 10, 0, 1, 1}, {"Home", -10, 0.5, 1, 1}, {"Home", 20, 0, 2, 1},
      {"Home", 0, 2, 2, 1}, {"home", 0, 0, 0, 3},  {"Hom", 0, 0, 0, 3},      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ObserverSite wanted = Site(c.name, 75, 40);
    wanted.longitude += c.dLonArcsec * kArcsec;
    wanted.latitude += c.dLatArcsec * kArcsec;
    ObserverSite asked = wanted;
    SiteExtras extras = {};
    int32_t count, index = -5;
    FILE* f = OpenLocationStore(&count);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FindLocationByName(f, &wanted, &extras, &index), c.result) << c.name << " " << c.dLonArcsec;
    EXPECT_EQ(index, c.index) << c.name;
    PlatformFileClose(f);
    if (c.result == 1) {
      // The stored site comes back whole: its rule, elevation and place.
      EXPECT_EQ(0, memcmp(&wanted, &home, sizeof wanted));
      EXPECT_EQ(extras.zoneIndex, 7);
    } else {
      EXPECT_EQ(0, memcmp(&wanted, &asked, sizeof wanted)) << c.name;
    }
  }
}

TEST(SitesStore, UndoCopyAndFailedRestore) {
  DataFolder data;
  ObserverSite a = Site("Backyard", 75, 40), b = Site("Field", 76, 41);
  ASSERT_EQ(Append(a), 1);
  ASSERT_EQ(Append(b), 1);
  ASSERT_EQ(Delete(1), 1);  // a stale tail is not copied
  ASSERT_EQ(BackupLocations(), 1);
  EXPECT_EQ(kvtest::ReadBytes(data.dir.File("loc.bak")), Image({a}));

  // Edits after the backup, then Cancel brings the backed-up store back.
  ASSERT_EQ(Append(b), 1);
  ASSERT_EQ(RestoreLocations(), 1);
  EXPECT_EQ(data.Store(), Image({a}));

  // A restore that fails at any of its writes leaves the live store whole and no twin behind.
  ASSERT_EQ(Append(b), 1);
  EXPECT_EQ(storetest::ExpectWriteFailuresKeepFile(RestoreLocations, data.dir.File("user/loc.bin")), 1);
  EXPECT_EQ(data.Store(), Image({a}));
  // A short or missing undo copy fails the same way.
  Bytes shortCopy = Image({a, b});
  shortCopy.resize(shortCopy.size() - 1);
  ASSERT_TRUE(kvtest::RecordWriter().Bytes(shortCopy.data(), shortCopy.size()).WriteFile(data.dir.File("loc.bak")));
  ASSERT_EQ(Append(b), 1);
  Bytes edited = data.Store();
  EXPECT_EQ(RestoreLocations(), 0);
  EXPECT_EQ(data.Store(), edited);
  std::remove(data.dir.File("loc.bak").c_str());
  EXPECT_EQ(RestoreLocations(), 0);
  EXPECT_EQ(data.Store(), edited);
}
