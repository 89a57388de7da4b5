// Guide Star Catalog: zones of regions, the reader's caches, record kinds, and the decoding of
// positions (scales, centre, wrap at 24h) and magnitudes.
#include "catalog/guide_star_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalog/catalog_files.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kHour = kPi / 12.0;

struct Fixture {
  kvtest::TempDir dir;
  std::string gsc;
  Fixture() {
    gsc = dir.Mkdir("gsc");
    EXPECT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), dir.Mkdir("cat").c_str(), dir.path().c_str()), 1);
  }
};

// Zone header file with every region's bounds; `special` (index, bounds) replaces one.
void WriteZone(const Fixture& fx, const char* name, int32_t regions, int32_t index, GscRegionHeader special) {
  kvtest::RecordWriter w;
  for (int32_t i = 0; i < regions; ++i) w.Raw(i == index ? special : GscRegionHeader{1.0f, 0.5f, 2.0f, 1.0f});
  ASSERT_TRUE(w.WriteFile(fx.gsc + "/" + name + ".bin"));
}

void StarRecord(kvtest::RecordWriter& w, uint32_t raOffset, uint32_t decOffset, uint32_t objectClass,
                uint32_t magCode) {
  w.U32(raOffset << 12 | objectClass << 9 | decOffset >> 8).U16((uint16_t)((decOffset & 0xFF) << 8 | magCode));
}

TEST(GuideStarCatalog, ZonesOfRegions) {
  struct Case {
    int32_t region, zone;
  } cases[] = {{1, 0}, {593, 0}, {594, 1}, {4662, 11}, {4663, 12}, {9489, 22}, {9537, 23}, {0, -1}, {9538, -1}};
  for (const Case& c : cases) EXPECT_EQ(GscZoneOfRegion(c.region), c.zone) << c.region;
  const char* name = nullptr;
  int32_t first = 0, last = 0;
  ASSERT_TRUE(GetGscZone(12, &name, &first, &last));
  EXPECT_STREQ(name, "S0000");
  EXPECT_EQ(first, 4663);
  EXPECT_EQ(last, 5259);
  EXPECT_FALSE(GetGscZone(24, &name, &first, &last));
}

TEST(GuideStarCatalog, MagnitudeCodesAndPositionScales) {
  EXPECT_NEAR(GscMagnitude(0), -1.6, 1e-12);
  EXPECT_NEAR(GscMagnitude(255), 21.2, 1e-12);
  // The offset 0 lies one scale below the centre; the scale steps with the region's spans
  // (spans clear of the steps at 0.67h, 1.9 and 2.6 degrees, which stored floats straddle).
  struct Case {
    float raSpan, decSpan;
    double raScale, decScale;
  } cases[] = {
      {0.5f, 1.75f, 0.08744099552491591, 0.01658062789394613},
      {0.75f, 2.0f, 0.26197392072434883, 0.022689280275926284},
      {1.0f, 2.75f, 0.26197392072434883, 0.032812189937493394},
  };
  for (const Case& c : cases) {
    GscRegionHeader h = {6.0f + c.raSpan, 6.0f, 10.0f + c.decSpan, 10.0f};
    double ra = 0, dec = 0;
    DecodeGscPosition(&h, 0, 0, &ra, &dec);
    EXPECT_NEAR(ra, (6.0 + c.raSpan / 2.0) * kHour - c.raScale, 1e-6) << c.raSpan;
    EXPECT_NEAR(dec, (10.0 + c.decSpan / 2.0) * kDeg - c.decScale, 1e-6) << c.decSpan;
  }
  // A region whose maximum is stored below its minimum runs across 0h: its centre is 0h.
  GscRegionHeader across = {0.2f, 23.8f, 1.0f, 0.0f};
  double ra = 1, dec = 1;
  DecodeGscPosition(&across, 262143, 65535, &ra, &dec);
  EXPECT_NEAR(std::fmod(ra + kPi, 2 * kPi) - kPi, 0.0, 1e-6);
  EXPECT_GE(ra, 0.0);
  EXPECT_LT(ra, 2 * kPi);
}

// Region 593, the last of N0000, ends at 24h; its declination limits are stored upside down.
// It holds a star at its centre, one past 24h, an empty slot and a reference; region 594, the
// first of N0730, holds one star.
void WriteTwoZones(const Fixture& fx) {
  WriteZone(fx, "N0000", 593, 592, GscRegionHeader{24.0f, 23.5f, 0.0f, 1.0f});
  WriteZone(fx, "N0730", 584, 0, GscRegionHeader{2.0f, 1.0f, 9.0f, 7.5f});
  fx.dir.Mkdir("gsc/N0000");
  fx.dir.Mkdir("gsc/N0730");
  kvtest::RecordWriter r593;
  StarRecord(r593, 262143, 65535, 3, 0);     // the centre
  StarRecord(r593, 0x7FFFF, 65535, 0, 255);  // past 24h
  r593.U32(0).U16(0);                        // empty
  r593.U32(0x80000005u).U16(0);              // stars.bin record 5
  ASSERT_TRUE(r593.WriteFile(fx.gsc + "/N0000/0592.bin"));
  kvtest::RecordWriter r594;
  StarRecord(r594, 262143, 65535, 7, 100);
  ASSERT_TRUE(r594.WriteFile(fx.gsc + "/N0730/0000.bin"));
}

TEST(GuideStarCatalog, ReadsStarsReferencesAndEmptySlots) {
  Fixture fx;
  WriteTwoZones(fx);
  GscReader* reader = OpenGscReader();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->zone, -1);
  EXPECT_EQ(reader->region, -1);
  int32_t reference = -9, objectClass = -1;
  double ra = 0, dec = 0, mag = 0;
  ASSERT_EQ(ReadGscStar(reader, 593, 1, &reference, &ra, &dec, &mag, &objectClass), kGscStar);
  EXPECT_EQ(reference, 0);
  EXPECT_NEAR(ra, 23.75 * kHour, 1e-6);
  EXPECT_NEAR(dec, 0.5 * kDeg, 1e-7);
  EXPECT_NEAR(mag, -1.6, 1e-12);
  EXPECT_EQ(objectClass, 3);
  EXPECT_EQ(reader->zone, 0);
  EXPECT_EQ(reader->region, 592);

  ASSERT_EQ(ReadGscStar(reader, 593, 2, nullptr, &ra, &dec, &mag, nullptr), kGscStar);
  EXPECT_GE(ra, 0.0);
  EXPECT_NEAR(ra, 23.75 * kHour + 0.08744099552491591 * (524287.0 - 262143.0) / 262143.0 - 2 * kPi, 1e-6);
  EXPECT_NEAR(mag, 21.2, 1e-12);

  EXPECT_EQ(ReadGscStar(reader, 593, 3, &reference, &ra, &dec, &mag, &objectClass), kGscEmptySlot);
  EXPECT_EQ(ReadGscStar(reader, 593, 4, &reference, nullptr, nullptr, nullptr, nullptr), kGscReference);
  EXPECT_EQ(reference, 5);
  EXPECT_EQ(ReadGscStar(reader, 593, 4, nullptr, nullptr, nullptr, nullptr, nullptr), kGscReference);
  for (int32_t n : {5, 0, -1})
    EXPECT_EQ(ReadGscStar(reader, 593, n, &reference, &ra, &dec, &mag, nullptr), kGscFailed) << n;

  // The next region belongs to the next zone: its headers and its first star file.
  ASSERT_EQ(ReadGscStar(reader, 594, 1, &reference, &ra, &dec, &mag, &objectClass), kGscStar);
  EXPECT_EQ(reader->zone, 1);
  EXPECT_EQ(reader->region, 0);
  EXPECT_NEAR(ra, 1.5 * kHour, 1e-6);
  EXPECT_NEAR(dec, 8.25 * kDeg, 1e-7);
  EXPECT_EQ(objectClass, 7);

  // A missing star file keeps the zone; a missing header file drops it.
  EXPECT_EQ(ReadGscStar(reader, 595, 1, &reference, &ra, &dec, &mag, nullptr), kGscFailed);
  EXPECT_EQ(reader->zone, 1);
  EXPECT_EQ(reader->region, -1);
  EXPECT_EQ(ReadGscStar(reader, 4663, 1, &reference, &ra, &dec, &mag, nullptr), kGscFailed);
  EXPECT_EQ(reader->zone, -1);
  for (int32_t region : {0, 9538})
    EXPECT_EQ(ReadGscStar(reader, region, 1, &reference, &ra, &dec, &mag, nullptr), kGscFailed) << region;
  EXPECT_EQ(ReadGscStar(nullptr, 593, 1, &reference, &ra, &dec, &mag, nullptr), kGscFailed);
  CloseGscReader(reader);
  CloseGscReader(nullptr);
}

TEST(GuideStarCatalog, RegionListCollectsRegionsAroundPositionsAndReadsThemInTurn) {
  Fixture fx;
  WriteTwoZones(fx);
  kvtest::RecordWriter r1;
  StarRecord(r1, 1, 2, 1, 3);
  ASSERT_TRUE(r1.WriteFile(fx.gsc + "/N0000/0000.bin"));

  GscRegionList* list = OpenGscRegionList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AddGscRegionAt(23.75 * kHour, 0.5 * kDeg, list), 1);
  EXPECT_EQ(AddGscRegionAt(23.9 * kHour, 0.2 * kDeg, list), 1);  // the same region again
  EXPECT_EQ(AddGscRegionAt(0.75 * kHour, 1.5 * kDeg, list), 1);  // region 1
  EXPECT_EQ(AddGscRegionAt(5.0 * kHour, 80.0 * kDeg, list), 0);  // no N7500 headers
  EXPECT_EQ(list->count, 2);

  int32_t reference = 0, objectClass = 0, region = 0, number = 0;
  double ra = 0, dec = 0, mag = 0;
  struct Step {
    int32_t result, region, number;
  } steps[] = {{kGscListStar, 593, 1},    {kGscListStar, 593, 2}, {kGscListEmptySlot, 0, 0},
               {kGscListReference, 0, 0}, {kGscListStar, 1, 1},   {kGscListEnd, 0, 0}};
  for (const Step& step : steps) {
    region = number = 0;
    ASSERT_EQ(NextGscRegionListStar(list, &reference, &ra, &dec, &mag, &objectClass, &region, &number), step.result);
    EXPECT_EQ(region, step.region);
    EXPECT_EQ(number, step.number);
    if (step.result == kGscListReference) {
      EXPECT_EQ(reference, 5);
    }
  }
  CloseGscRegionList(list);

  // A listed region whose star file is missing fails that step; the list goes on after it.
  list = OpenGscRegionList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AddGscRegionAt(12.0 * kHour, 1.5 * kDeg, list), 1);  // no region claims it
  EXPECT_EQ(list->count, 0);
  list->codes[list->count++] = (uint16_t)(5 | 0 << 11);
  list->codes[list->count++] = (uint16_t)(1 | 0 << 11);
  EXPECT_EQ(NextGscRegionListStar(list, &reference, &ra, &dec, &mag, &objectClass, &region, &number), kGscListFailed);
  EXPECT_EQ(NextGscRegionListStar(list, &reference, &ra, &dec, &mag, &objectClass, &region, &number), kGscListStar);
  EXPECT_EQ(region, 1);
  CloseGscRegionList(list);
  CloseGscRegionList(nullptr);
}

}  // namespace
