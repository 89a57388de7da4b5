// Star-tier tiling: bands inclusive at their lower limits, cells, sub-cells, codes, polar
// bands and file names.
#include "catalog/star_tiers.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_files.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

TEST(StarTiers, CellOfAPosition) {
  const struct {
    int tier;
    double raDeg, decDeg;
    int band, cell, row, column, index;
  } cases[] = {
      {1, 10, -59.999, 1, 0, 0, 0, 0},   {1, 10, -60.001, 0, 0, 0, 0, 0},
      {1, 359.9, 61, 5, 3, 0, 0, 3},     {2, 200, -87, 0, 0, 0, 0, 0},
      {2, 100, 50, 10, 4, 0, 0, 4},      {3, 11, 6, 12, 1, 2, 1, 7},
      {3, 250, 89.5, 23, 0, 0, 0, 0},    {3, 50, 89.99999, 23, 0, 0, 0, 0},
      {3, 359.99, -80, 1, 29, 1, 1, 3},
  };
  for (const auto& c : cases) {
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
      EXPECT_GE(c.raDeg * kDeg, cell.raOrigin - 1e-12);
      EXPECT_LE(c.raDeg * kDeg, cell.raOrigin + cell.width + 1e-12);
    }
    EXPECT_GE(c.decDeg * kDeg, cell.decOrigin - 1e-12);
    EXPECT_LE(c.decDeg * kDeg, cell.decOrigin + cell.height + 1e-12);
  }
  TierCell cell;
  ASSERT_EQ(TierCellGeometry(3, TierCellAt(3, 4.0, 89.0 * kDeg), &cell), 1);
  EXPECT_EQ(cell.polar, 1);
  EXPECT_NEAR(cell.height, 1.5 * kDeg, 1e-12);
  EXPECT_EQ(TierCellGeometry(2, 14, &cell), 0);   // no band 14
  EXPECT_EQ(TierBandCells(3, 5), 48);
  EXPECT_EQ(TierBandCells(3, 2), 40);
  EXPECT_EQ(TierFileCellCount(3, 10), 9);
  EXPECT_EQ(TierFileCellCount(2, 7), 24);
}

TEST(StarTiers, FileNames) {
  char path[kTierPathSize];
  ASSERT_EQ(SetStarTierFolders("/a", "/b", "/c"), 1);
  ASSERT_EQ(TierCellFileName(1, 3, 0, path), 1);
  EXPECT_EQ(std::string(path), "/a/mag7/stars03.bin");
  ASSERT_EQ(TierCellFileName(2, 13, 0, path), 1);
  EXPECT_EQ(std::string(path), "/b/mag10/db13/stars.bin");
  ASSERT_EQ(TierCellFileName(3, 7, 45, path), 1);
  EXPECT_EQ(std::string(path), "/c/mag15/db07/stars45.bin");
  EXPECT_EQ(TierCellFileName(3, 24, 0, path), 0);
}

}  // namespace
