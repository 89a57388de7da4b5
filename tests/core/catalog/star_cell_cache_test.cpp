// The star-cell store's shared allocations: cells added together, what they count against the
// budget while some of them are dropped, sweeps, and freeing a store with blocks partly dropped
// (the sanitizers catch a leak or a double free).
#include "catalog/star_cell_cache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StarCellCache, CellsAddedTogetherShareOneAllocationUntilTheLastIsDropped) {
  StarCellCache cache = {};
  cache.budget = 200;
  BeginStarCellCacheUse(&cache);
  ASSERT_NE(AddStarCell(&cache, 2, 7, 10, 1), nullptr);
  // Already held, empty, a repeated code, and one past the budget get no room; the rest do.
  const uint16_t codes[] = {5, 7, 6, 9, 5, 11};
  const uint32_t sizes[] = {60, 10, 0, 150, 30, 40};
  const uint16_t records[] = {3, 1, 0, 9, 2, 4};
  StarCachedCell* cells[6];
  EXPECT_EQ(AddStarCells(&cache, 2, 6, codes, sizes, records, cells), 2);
  const bool given[] = {true, false, false, false, false, true};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i] != nullptr, given[i]) << i;
  EXPECT_EQ(cache.bytes, 110u);
  std::memset(cells[0]->bytes, 0xA5, 60);
  std::memset(cells[5]->bytes, 0x5A, 40);
  EXPECT_EQ(cells[0]->bytes[59], 0xA5);  // the two do not overlap
  EXPECT_EQ(FindStarCell(&cache, 2, 11)->records, 4);
  EXPECT_EQ(FindStarCell(&cache, 2, 5)->size, 60u);
  DropStarCell(&cache, 2, 5);
  EXPECT_EQ(FindStarCell(&cache, 2, 5), nullptr);
  EXPECT_EQ(cache.bytes, 110u);  // the allocation lives on with cell 11
  DropStarCell(&cache, 2, 11);
  EXPECT_EQ(cache.bytes, 10u);
  // A new use: a full store sweeps the cells it has not handed out, shared ones included.
  StarCachedCell* more[2];
  const uint16_t next[] = {20, 21};
  const uint32_t nextSizes[] = {90, 80};
  EXPECT_EQ(AddStarCells(&cache, 3, 2, next, nextSizes, records, more), 2);
  EXPECT_EQ(cache.bytes, 180u);
  BeginStarCellCacheUse(&cache);
  const uint32_t big[] = {120, 50};
  const uint16_t last[] = {30, 31};
  EXPECT_EQ(AddStarCells(&cache, 1, 2, last, big, records, more), 2);
  EXPECT_EQ(cache.bytes, 170u);
  EXPECT_EQ(FindStarCell(&cache, 3, 20), nullptr);
  EXPECT_EQ(FindStarCell(&cache, 2, 7), nullptr);
  DropStarCell(&cache, 1, 31);  // the store is freed with a block partly dropped
  FreeStarCellCache(&cache);
  EXPECT_EQ(cache.bytes, 0u);
  EXPECT_EQ(cache.budget, 200u);
}

}  // namespace
