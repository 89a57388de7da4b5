// Places gazetteer: opening the four files, walking groups down to places, decoding a place,
// and the single-star file.
#include "catalog/catalog_files.h"
#include "catalog/places.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
using kvtest::RecordWriter;

// A group record holds a kind byte, first and end child indexes (end exclusive, since endChild -
// firstChild counts the children) and a 33-byte name field.
void Group(RecordWriter& w, uint8_t kind, int16_t first, int16_t end, const std::string& name) {
  w.U8(kind).I16(first).I16(end).Text(name, 33);
}
void Place(RecordWriter& w, int16_t lon, int16_t lat, int16_t zone, uint8_t code, const std::string& name) {
  w.I16(lon).I16(lat).I16(zone).U8(code).Text(name, 33);
}

// A small tree: one country with two regions; the second region has one sub-region with two
// places.
class PlacesTest : public ::testing::Test {
 protected:
  // places00 to places03 are levels 0 to 3: country, regions, sub-regions and places. Each group's
  // child range indexes the next level's file.
  void SetUp() override {
    RecordWriter l0, l1, l2, places;
    Group(l0, 1, 0, 2, "Utopia");
    // The empty region's range 0..0 has no children, so the country's last child, at endChild - 1
    // = 1, is North.
    Group(l1, 2, 0, 0, "Empty Region");
    Group(l1, 2, 0, 1, "North");
    Group(l2, 3, 0, 2, "Lakes");
    Place(places, 10550, 4012, -70, 3, "Harbour Town");
    // Everything from the '%' on is dropped when the record is read.
    Place(places, -1234, -3356, -35, 0, "Ridge%Old Ridge Station");
    ASSERT_TRUE(l0.WriteFile(dir_.File("places00.bin")));
    ASSERT_TRUE(l1.WriteFile(dir_.File("places01.bin")));
    ASSERT_TRUE(l2.WriteFile(dir_.File("places02.bin")));
    ASSERT_TRUE(places.WriteFile(dir_.File("places03.bin")));
    std::string folder = dir_.path();
    ASSERT_EQ(SetReferenceFolders(folder.c_str(), folder.c_str(), folder.c_str()), 1);
  }
  kvtest::TempDir dir_;
};
}  // namespace

TEST_F(PlacesTest, WalksTheTreeAndDecodesPlaces) {
  PlaceFiles* files = OpenPlaceFiles();
  ASSERT_NE(files, nullptr);
  PlaceGroupRecord country, region, sub;
  ASSERT_EQ(ReadPlaceGroup(files, 0, 0, &country), 1);
  EXPECT_STREQ(country.name, "Utopia");
  EXPECT_EQ(ReadPlaceGroup(files, 0, 1, &country), 0);  // past the end
  ASSERT_EQ(ReadPlaceGroup(files, 0, 0, &country), 1);
  // endChild - 1 selects the country's last region.
  ASSERT_EQ(ReadPlaceGroup(files, 1, country.endChild - 1, &region), 1);
  EXPECT_STREQ(region.name, "North");
  ASSERT_EQ(ReadPlaceGroup(files, 2, region.firstChild, &sub), 1);
  EXPECT_EQ(sub.kind, 3);  // its children are places
  EXPECT_EQ(sub.endChild - sub.firstChild, 2);
  // Level 3 holds places, not groups, so ReadPlaceGroup refuses it.
  EXPECT_EQ(ReadPlaceGroup(files, 3, 0, &sub), 0);  // places are read with ReadPlace
  EXPECT_EQ(ReadPlaceGroup(files, -1, 0, &sub), 0);
  EXPECT_EQ(ReadPlaceGroup(nullptr, 0, 0, &sub), 0);

  PlaceRecord place;
  ASSERT_EQ(ReadPlace(files, sub.firstChild, &place), 1);
  double lon, lat, zone;
  int32_t code;
  char name[kPlaceDisplayNameSize];
  // The display name is the place name, a space and the group name passed in.
  EXPECT_EQ(DecodePlace(&place, "Lakes", &lon, &lat, &code, &zone, name, sizeof name), 1);
  EXPECT_NEAR(lon, 105.50, 1e-12);
  EXPECT_NEAR(lat, 40.12, 1e-12);
  EXPECT_NEAR(zone, -7.0, 1e-12);
  EXPECT_EQ(code, 3);
  EXPECT_STREQ(name, "Harbour Town Lakes");

  ASSERT_EQ(ReadPlace(files, sub.firstChild + 1, &place), 1);
  DecodePlace(&place, "Lakes", &lon, &lat, &code, &zone, name, sizeof name);
  // With a '%' in the stored name, the group name is not appended: "Ridge", not "Ridge Lakes".
  EXPECT_STREQ(name, "Ridge");
  EXPECT_STREQ(place.name, "Ridge");  // the record is cut at the '%'
  EXPECT_NEAR(zone, -3.5, 1e-12);
  EXPECT_NEAR(lon, -12.34, 1e-12);
  EXPECT_NEAR(lat, -33.56, 1e-12);
  EXPECT_EQ(code, 0);
  // Index 2 is past the sub-region's two places.
  EXPECT_EQ(ReadPlace(files, 2, &place), 0);
  EXPECT_EQ(ReadPlace(files, -1, &place), 0);
  ClosePlaceFiles(files);
  // Closing null does nothing and must not crash.
  ClosePlaceFiles(nullptr);
}

TEST_F(PlacesTest, NamesFillingTheirFieldsStayBounded) {
  // A 33-character name without terminator and a long region: the display name is cut to fit.
  PlaceRecord place{};
  // All 33 name bytes are filled and none is a terminator.
  memset(place.name, 'A', sizeof place.name);
  char name[kPlaceDisplayNameSize];
  // Null outputs are skipped, so only the display name is produced.
  DecodePlace(&place, std::string(100, 'r').c_str(), nullptr, nullptr, nullptr, nullptr, name, sizeof name);
  // The 33 characters of the place are kept whole, and the region is cut to 31 characters.
  EXPECT_EQ(std::string(name), std::string(33, 'A') + " " + std::string(31, 'r'));
  char small[8];
  DecodePlace(&place, "x", nullptr, nullptr, nullptr, nullptr, small, sizeof small);
  // An 8-byte buffer keeps 7 characters and the NUL; the place name itself is cut, and no region
  // is added.
  EXPECT_STREQ(small, "AAAAAAA");

  RecordWriter w;
  // A group name filling all 33 bytes reads back as 32 characters, unlike a place name, which
  // keeps all 33.
  w.U8(0).I16(0).I16(0).Text(std::string(33, 'G'), 33);
  ASSERT_TRUE(w.WriteFile(dir_.File("places00.bin")));
  PlaceFiles* files = OpenPlaceFiles();
  ASSERT_NE(files, nullptr);
  PlaceGroupRecord group;
  ASSERT_EQ(ReadPlaceGroup(files, 0, 0, &group), 1);
  EXPECT_EQ(strlen(group.name), 32u);
  ClosePlaceFiles(files);
}

TEST_F(PlacesTest, AMissingFileOpensNothing) {
  ASSERT_EQ(remove(dir_.File("places02.bin").c_str()), 0);
  // All four files are needed; if one is missing, no PlaceFiles is returned.
  EXPECT_EQ(OpenPlaceFiles(), nullptr);  // ASan's leak check sees the three others closed
}

TEST(SingleStar, WritesAndReadsTheOneRecord) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  char name[33];
  double ra, dec, mag;
  // single.bin does not exist yet in the working directory, so reading fails.
  EXPECT_EQ(ReadSingleStar(name, &ra, &dec, &mag), 0);
  ASSERT_EQ(WriteSingleStar("Nova Test", 1.25, -0.5, 7.43), 1);
  // The file holds exactly one 47-byte record.
  EXPECT_EQ(kvtest::ReadBytes(dir.File("single.bin")).size(), 47u);
  ASSERT_EQ(ReadSingleStar(name, &ra, &dec, &mag), 1);
  EXPECT_STREQ(name, "Nova Test");
  EXPECT_NEAR(ra, 1.25, 3e-9);
  EXPECT_NEAR(dec, -0.5, 3e-9);
  EXPECT_NEAR(mag, 7.43, 1e-9);
  // A short file reads nothing.
  FILE* f = fopen("single.bin", "wb");
  fputs("short", f);
  fclose(f);
  EXPECT_EQ(ReadSingleStar(name, &ra, &dec, &mag), 0);
}
