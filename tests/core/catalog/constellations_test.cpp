// Constellation files on small fixtures: abbreviations, rectangle test, readers, lookups.
#include "catalog/constellations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog_files.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// Maps 360 degrees onto 2147483647 and rounds to the nearest integer; for example, 90 degrees
// gives 536870912. Negative angles give negative values.
int32_t Packed(double degrees) { return (int32_t)std::llround(degrees / 360.0 * 2147483647.0); }

struct Rect {
  // Fields are the lower and upper right ascension, then the lower and upper declination.
  double ra1, ra2, dec1, dec2;
};  // degrees

// conrect.bin with the given rectangles per id (ids not named get none); `rawCount` overrides
// the stored count of one id.
void WriteRects(const std::string& path, const std::vector<std::pair<int, std::vector<Rect>>>& byId,
                int corruptId = -1) {
  // The index has kConstellationIndexEntries entries, each a U32 file offset plus a U8 count.
  // Offsets begin just past the index and advance by the real rectangle count. For corruptId only
  // the stored count is replaced with 26, so the offsets of later ids stay right.
  std::vector<std::vector<Rect>> all(kConstellationIndexEntries);
  for (const auto& [id, rects] : byId) all[id] = rects;
  kvtest::RecordWriter w;
  uint32_t offset = kConstellationIndexEntries * kConRectIndexEntrySize;
  for (int id = 0; id < kConstellationIndexEntries; ++id) {
    w.U32(offset).U8(id == corruptId ? 26 : (uint8_t)all[id].size());
    offset += (uint32_t)all[id].size() * kConRectSize;
  }
  for (const auto& rects : all)
    for (const Rect& r : rects) w.I32(Packed(r.ra1)).I32(Packed(r.ra2)).I32(Packed(r.dec1)).I32(Packed(r.dec2));
  ASSERT_TRUE(w.WriteFile(path));
}

class ConstellationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // All three reference folders point at the one temporary folder, so every catalogue file is
    // found there.
    ASSERT_EQ(SetReferenceFolders(dir_.path().c_str(), dir_.path().c_str(), dir_.path().c_str()), 1);
  }
  kvtest::TempDir dir_;
};

}  // namespace

TEST(Constellations, Abbreviations) {
  struct Case {
    int id;
    const char* want;
    int ok;
  } cases[] = {{0, "And", 1}, {75, "Ser", 1}, {76, "Ser", 1}, {77, "Sex", 1}, {88, "Vul", 1}, {89, "", 0}, {-1, "", 0}};
  for (const Case& c : cases) {
    char out[4] = "xyz";
    EXPECT_EQ(GetConstellationAbbreviation(c.id, out), c.ok) << c.id;
    EXPECT_STREQ(out, c.want) << c.id;
  }
  struct Find {
    const char* text;
    int want;
  } finds[] = {{"ser", 75}, {"sex", 76}, {"Ta", 77}, {"UMI", 83}, {"*", 0}, {"", 0}, {"Xyz", -1}, {"Andromeda", -1}};
  for (const Find& f : finds) EXPECT_EQ(FindConstellationByAbbreviation(f.text), f.want) << f.text;
}

TEST(Constellations, RectangleTest) {
  double ra[2] = {10 * kDeg, 20 * kDeg}, dec[2] = {-5 * kDeg, 5 * kDeg};
  // Both edges are inclusive in right ascension and declination.
  EXPECT_EQ(IsInRect(10 * kDeg, 0, ra, dec), 1);  // lower edge inside
  EXPECT_EQ(IsInRect(20 * kDeg, 5 * kDeg, ra, dec), 1);
  EXPECT_EQ(IsInRect(9.99 * kDeg, 0, ra, dec), 0);
  EXPECT_EQ(IsInRect(15 * kDeg, 5.01 * kDeg, ra, dec), 0);
  // 350..10 degrees stored as (10, 350): rewritten in place, holds both sides of 0h.
  for (double a : {355.0, 5.0, 100.0}) {
    // A fresh array for each pass, because IsInRect rewrites (10, 350) to (350, 370) in place.
    double wrap[2] = {10 * kDeg, 350 * kDeg};
    EXPECT_EQ(IsInRect(a * kDeg, 0, wrap, dec), a != 100.0) << a;
    EXPECT_NEAR(wrap[0], 350 * kDeg, 1e-12);
    EXPECT_NEAR(wrap[1], 370 * kDeg, 1e-12);
  }
}

TEST_F(ConstellationFiles, RectsLookupAndCorruptCount) {
  // Ids 3 and 10 overlap on 40..50 degrees; id 30 spans 0h (340..20 stored as 20, 340).
  WriteRects(dir_.File("conrect.bin"), {{3, {{30, 50, 0, 10}, {30, 40, 10, 20}}},
                                        {10, {{40, 60, 0, 10}}},
                                        {30, {{20, 340, -30, -20}}},
                                        {89, {{0, 360, -90, 90}}}});
  const double b1875 = kConstellationBoundaryEpoch;
  // Where rectangles overlap, the lower id wins.
  EXPECT_EQ(FindConstellationAt(45 * kDeg, 5 * kDeg, b1875), 3);  // in both: the lower id
  EXPECT_EQ(FindConstellationAt(55 * kDeg, 5 * kDeg, b1875), 10);
  EXPECT_EQ(FindConstellationAt(35 * kDeg, 15 * kDeg, b1875), 3);
  EXPECT_EQ(FindConstellationAt(350 * kDeg, -25 * kDeg, b1875), 30);
  EXPECT_EQ(FindConstellationAt(10 * kDeg, -25 * kDeg, b1875), 30);
  EXPECT_EQ(FindConstellationAt(100 * kDeg, -25 * kDeg, b1875), -1);
  EXPECT_EQ(FindConstellationAt(100 * kDeg, 0, b1875), -1);  // id 89 is never searched

  double rects[kMaxConstellationRects][4];
  // Returns the rectangle count, with each row holding right ascension low, high, declination low,
  // high in radians.
  EXPECT_EQ(LoadConstellationOutline(3, rects), 2);
  EXPECT_NEAR(rects[1][3], 20 * kDeg, 1e-8);
  // The last argument limits how many rectangles are tested; the point lies only in the second.
  EXPECT_EQ(IsInConstellationOutline(35 * kDeg, 15 * kDeg, b1875, rects, 1), 0);
  EXPECT_EQ(IsInConstellationOutline(35 * kDeg, 15 * kDeg, b1875, rects, 2), 1);
  EXPECT_EQ(LoadConstellationOutline(30, rects), 1);
  EXPECT_EQ(IsInConstellationOutline(5 * kDeg, -25 * kDeg, b1875, rects, 1), 1);
  EXPECT_NEAR(rects[0][0], 20 * kDeg, 1e-8);  // the caller's outline is not rewritten
  EXPECT_EQ(LoadConstellationOutline(89, rects), 1);
  EXPECT_EQ(LoadConstellationOutline(90, rects), 0);

  // The rectangles were read once: the file may go, the answers stay.
  std::remove(dir_.File("conrect.bin").c_str());
  EXPECT_EQ(FindConstellationAt(45 * kDeg, 5 * kDeg, b1875), 3);
  EXPECT_EQ(FindConstellationAt(10 * kDeg, -25 * kDeg, b1875), 30);

  // A stored count above 25 is damaged data: no constellation, and the program goes on.
  kvtest::TempDir damaged;
  ASSERT_EQ(SetReferenceFolders(damaged.path().c_str(), damaged.path().c_str(), damaged.path().c_str()), 1);
  EXPECT_EQ(FindConstellationAt(45 * kDeg, 5 * kDeg, b1875), -1);  // no file yet
  WriteRects(damaged.File("conrect.bin"), {{3, {{30, 50, 0, 10}}}, {10, {{40, 60, 0, 10}}}}, 3);
  // The working directory becomes the damaged folder, so a log written to a relative path would
  // appear where the check looks.
  kvtest::ScopedCwd cwd(damaged.path());
  EXPECT_EQ(LoadConstellationOutline(3, rects), 0);
  // The missing file was not remembered as empty, so it is read once it appears. The damaged id 3
  // is passed over, and 10 is found.
  EXPECT_EQ(FindConstellationAt(45 * kDeg, 5 * kDeg, b1875), 10);  // found once it appears
  EXPECT_FALSE(kvtest::FileExists(damaged.File("debug.txt")));
}

TEST_F(ConstellationFiles, LookupsFromSeveralThreads) {
  WriteRects(dir_.File("conrect.bin"), {{3, {{30, 50, 0, 10}}}, {10, {{40, 60, 0, 10}}}, {30, {{20, 340, -30, -20}}}});
  const double b1875 = kConstellationBoundaryEpoch;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // Four threads each run 200 rounds of look-ups, and these can include the first read of the
  // file. Any wrong answer is counted.
  for (int n = 0; n < 4; ++n) {
    threads.emplace_back([&wrong, b1875] {
      for (int i = 0; i < 200; ++i) {
        if (FindConstellationAt(45 * kDeg, 5 * kDeg, b1875) != 3 ||
            FindConstellationAt(55 * kDeg, 5 * kDeg, b1875) != 10 ||
            FindConstellationAt(5 * kDeg, -25 * kDeg, b1875) != 30 || FindConstellationAt(100 * kDeg, 0, b1875) != -1)
          ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ConstellationFiles, NamesAndBounds) {
  kvtest::RecordWriter names;
  // A name record is a 20-byte name followed by packed right ascension and declination.
  names.Text("Andromeda", 20).I32(Packed(10)).I32(Packed(40));
  names.Text("Antlia", 20).I32(Packed(150)).I32(Packed(-32));
  names.Text("Triangulum Australe", 20).I32(0).I32(0);
  names.Text(std::string(20, 'Q'), 20).I32(0).I32(0);  // no terminator in the field
  ASSERT_TRUE(names.WriteFile(dir_.File("connames.bin")));
  struct Find {
    const char* text;
    int want;
  } finds[] = {{"an", 0}, {"ANT", 1}, {"triangulum a", 2}, {"Cygnus", -1}, {"Andromedae", -1}};
  for (const Find& f : finds) EXPECT_EQ(FindConstellationByName(f.text), f.want) << f.text;

  FILE* f = OpenConstellationNames();
  ASSERT_NE(f, nullptr);
  char name[kConNameSize];
  double ra, dec;
  EXPECT_EQ(ReadConstellationName(f, 1, name, &ra, &dec), 2);
  EXPECT_STREQ(name, "Antlia");
  EXPECT_NEAR(dec, -32 * kDeg, 1e-8);
  EXPECT_EQ(ReadConstellationName(f, 3, name, &ra, &dec), 4);
  // A name that fills all 20 bytes comes back cut to 19 characters.
  EXPECT_EQ(std::string(name), std::string(19, 'Q'));
  // -1 reads the next record, and after the fourth (last) record there is none.
  EXPECT_EQ(ReadConstellationName(f, -1, name, &ra, &dec), 0);  // end of file
  std::fclose(f);

  kvtest::RecordWriter bounds;
  for (int id = 0; id < kConstellationIndexEntries; ++id)
    bounds.U32(0).I32(Packed(-10 - id)).I32(Packed(10)).I32(Packed(id)).I32(Packed(id + 1)).I16(0);
  ASSERT_TRUE(bounds.WriteFile(dir_.File("conbound.bin")));
  f = OpenConstellationBounds();
  ASSERT_NE(f, nullptr);
  double raLow, raHigh, decLow, decHigh;
  EXPECT_EQ(ReadConstellationBounds(f, 5, &raLow, &raHigh, &decLow, &decHigh), 6);
  EXPECT_NEAR(decLow, -15 * kDeg, 1e-8);
  EXPECT_NEAR(raHigh, 6 * kDeg, 1e-8);
  EXPECT_EQ(ReadConstellationBounds(f, -1, &raLow, &raHigh, &decLow, &decHigh), 7);
  EXPECT_NEAR(raLow, 6 * kDeg, 1e-8);
  EXPECT_EQ(ReadConstellationBounds(f, 88, &raLow, &raHigh, &decLow, &decHigh), 89);
  raLow = 0;
  // Reading the last entry, id 89, returns 0 but still fills the outputs.
  EXPECT_EQ(ReadConstellationBounds(f, -1, &raLow, &raHigh, &decLow, &decHigh), 0);  // id 89 read
  EXPECT_NEAR(raLow, 89 * kDeg, 1e-8);
  EXPECT_EQ(ReadConstellationBounds(f, 90, &raLow, &raHigh, &decLow, &decHigh), 0);
  std::fclose(f);
}

TEST_F(ConstellationFiles, PositionsArePrecessedToTheBoundaryEpoch) {
  // M31: J2000 (10.6847, 41.2687) lies at (8.9809, 40.5864) in the B1875 frame (astropy,
  // tests/tools/refdata/make_constellation_reference.py). Only the precessed place is inside.
  WriteRects(dir_.File("conrect.bin"), {{0, {{8.5, 9.5, 40.3, 40.9}}}, {1, {{10.2, 11.2, 41.0, 41.5}}}});
  // Epoch 0.0 marks a J2000 position, which is precessed before the test. The boundary epoch means
  // the position is used as given.
  EXPECT_EQ(FindConstellationAt(10.6847 * kDeg, 41.2687 * kDeg, 0.0), 0);
  EXPECT_EQ(FindConstellationAt(10.6847 * kDeg, 41.2687 * kDeg, kConstellationBoundaryEpoch), 1);
  double rects[kMaxConstellationRects][4];
  ASSERT_EQ(LoadConstellationOutline(0, rects), 1);
  EXPECT_EQ(IsInConstellationOutline(10.6847 * kDeg, 41.2687 * kDeg, 0.0, rects, 1), 1);
  EXPECT_EQ(IsInConstellationOutline(10.6847 * kDeg, 41.2687 * kDeg, kConstellationBoundaryEpoch, rects, 1), 0);
}
