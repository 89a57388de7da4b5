// Star-tier tiling: bands inclusive at their lower limits, cells, sub-cells, codes, polar
// bands and file names; sky-box overlaps and great-circle points.
#include "catalog/star_tiers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/sky_boxes.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// Each case gives a position in degrees and the band, cell, row, column and file index it must
// land in; the tier 1 pair at -59.999 and -60.001 degrees shows a band holding its lower
// declination limit, so -60.001 drops into band 0.
TEST(StarTiers, CellOfAPosition) {
  const struct {
    int tier;
    double raDeg, decDeg;
    int band, cell, row, column, index;
  } cases[] = {
      {1, 10, -59.999, 1, 0, 0, 0, 0}, {1, 10, -60.001, 0, 0, 0, 0, 0},   {1, 359.9, 61, 5, 3, 0, 0, 3},
      {2, 200, -87, 0, 0, 0, 0, 0},    {2, 100, 50, 10, 4, 0, 0, 4},      {3, 11, 6, 12, 1, 2, 1, 7},
      {3, 250, 89.5, 23, 0, 0, 0, 0},  {3, 50, 89.99999, 23, 0, 0, 0, 0}, {3, 359.99, -80, 1, 29, 1, 1, 3},
  };
  for (const auto& c : cases) {
    // The packed cell code keeps the band in bits 0-4, the cell in bits 5-10, the row in bits
    // 11-12 and the column in bits 13-14, as the masks below read it.
    const uint16_t code = TierCellAt(c.tier, c.raDeg * kDeg, c.decDeg * kDeg);
    EXPECT_EQ(code & 0x1F, c.band) << c.tier << " " << c.raDeg << " " << c.decDeg;
    EXPECT_EQ((code >> 5) & 0x3F, c.cell);
    EXPECT_EQ((code >> 11) & 3, c.row);
    EXPECT_EQ((code >> 13) & 3, c.column);
    TierCell cell;
    ASSERT_EQ(TierCellGeometry(c.tier, code, &cell), 1);
    EXPECT_EQ(cell.index, c.index);
    // The position lies inside the cell it was given.
    if (!cell.polar) {
      // Polar cells are left out of the right ascension check: their stars store right ascension
      // over the whole circle rather than relative to raOrigin and width.
      EXPECT_GE(c.raDeg * kDeg, cell.raOrigin - 1e-12);
      EXPECT_LE(c.raDeg * kDeg, cell.raOrigin + cell.width + 1e-12);
    }
    EXPECT_GE(c.decDeg * kDeg, cell.decOrigin - 1e-12);
    EXPECT_LE(c.decDeg * kDeg, cell.decOrigin + cell.height + 1e-12);
  }
  TierCell cell;
  // At 89 degrees in tier 3 the cell is polar and 1.5 degrees high.
  ASSERT_EQ(TierCellGeometry(3, TierCellAt(3, 4.0, 89.0 * kDeg), &cell), 1);
  EXPECT_EQ(cell.polar, 1);
  EXPECT_NEAR(cell.height, 1.5 * kDeg, 1e-12);
  EXPECT_EQ(TierCellGeometry(2, 14, &cell), 0);  // no band 14
  // Tier 3 splits a band into as many files as TierBandCells gives, each holding TierFileCellCount
  // index cells; tiers 1 and 2 keep one file per band.
  EXPECT_EQ(TierBandCells(3, 5), 48);
  EXPECT_EQ(TierBandCells(3, 2), 40);
  EXPECT_EQ(TierFileCellCount(3, 10), 9);
  EXPECT_EQ(TierFileCellCount(2, 7), 24);
}

// Each tier has its own root, and band and cell numbers are written with two digits.
TEST(StarTiers, FileNames) {
  char path[kTierPathSize];
  ASSERT_EQ(SetStarTierFolders("/a", "/b", "/c"), 1);
  ASSERT_EQ(TierCellFileName(1, 3, 0, path), 1);
  EXPECT_EQ(std::string(path), "/a/mag7/stars03.bin");
  ASSERT_EQ(TierCellFileName(2, 13, 0, path), 1);
  EXPECT_EQ(std::string(path), "/b/mag10/db13/stars.bin");
  ASSERT_EQ(TierCellFileName(3, 7, 45, path), 1);
  EXPECT_EQ(std::string(path), "/c/mag15/db07/stars45.bin");
  // Tier 3 has bands 0 to 23, so band 24 gives no name.
  EXPECT_EQ(TierCellFileName(3, 24, 0, path), 0);
  ASSERT_EQ(TierFileNameIn("", 3, 12, 1, path), 1);  // relative to the tier's root
  EXPECT_EQ(std::string(path), "mag15/db12/stars01.bin");
  // A null root fails, while an empty root yields a relative path.
  EXPECT_EQ(TierFileNameIn(nullptr, 1, 0, 0, path), 0);
}

// Each box is right ascension from, right ascension to, declination from and declination to, in
// degrees; a box whose first right ascension exceeds its second wraps through 0.
TEST(SkyBoxes, OverlapIsInclusiveAndCrossesRightAscensionZero) {
  const struct {
    double a[4], b[4];
    int overlap;
  } cases[] = {
      {{10, 20, 0, 10}, {15, 30, 5, 20}, 1},    {{10, 20, 0, 10}, {25, 30, 0, 10}, 0},
      {{10, 20, 0, 10}, {10, 20, 10, 20}, 1},                                         // one shared declination edge
      {{10, 20, 0, 10}, {10, 20, 10.5, 20}, 0}, {{350, 10, 0, 10}, {5, 8, 2, 3}, 1},  // across 0
      {{350, 10, 0, 10}, {20, 30, 2, 3}, 0},    {{5, 8, 2, 3}, {350, 10, 0, 10}, 1},
      {{-10, 10, 0, 10}, {355, 359, 2, 3}, 1},  // negative right ascension
  };
  for (const auto& c : cases)
    EXPECT_EQ(TestSkyBoxOverlap(c.a[0] * kDeg, c.a[1] * kDeg, c.a[2] * kDeg, c.a[3] * kDeg, c.b[0] * kDeg,
                                c.b[1] * kDeg, c.b[2] * kDeg, c.b[3] * kDeg),
              c.overlap)
        << c.a[0] << " " << c.b[0];
}

// An 11-point path has indexes 0 to 10, so each step is a tenth of the whole separation g and
// point 10 is the end.
TEST(SkyBoxes, GreatCirclePointsAreEquallySpacedFromStartToEnd) {
  GreatCirclePath path;
  for (const auto& ends : {std::array<double, 4>{0.2, 0.3, 1.4, -0.5}, std::array<double, 4>{6.1, 0.1, 0.3, 0.4},
                           std::array<double, 4>{2.0, 0.5, 1.0, 0.2}}) {
    ASSERT_EQ(InitGreatCirclePath(&path, ends[0], ends[1], ends[2], ends[3], 11), 1);
    // Point 0 is taken to be the start, so the first step is measured from it.
    double ra, dec, lastRa = ends[0], lastDec = ends[1];
    const double g = AngularSeparation(ends[0], ends[1], ends[2], ends[3]);
    for (int i = 1; i < 11; ++i) {
      ASSERT_EQ(GreatCirclePoint(&path, i, &ra, &dec), 1);
      EXPECT_NEAR(AngularSeparation(ra, dec, lastRa, lastDec), g / 10, 1e-9);
      lastRa = ra;
      lastDec = dec;
    }
    // After the loop, ra and dec hold point 10.
    EXPECT_LT(AngularSeparation(ra, dec, ends[2], ends[3]), 1e-9);
  }
  // Index 11 lies one past the last point and fails.
  EXPECT_EQ(GreatCirclePoint(&path, 11, nullptr, nullptr), 0);
  // One point gives no path to space.
  EXPECT_EQ(InitGreatCirclePath(&path, 0, 0, 1, 1, 1), 0);
}

}  // namespace
