// star_cell_cache.cpp: the kept cells of the star tiers, a table by cell code for each tier.
#include "catalog/star_cell_cache.h"

#include <cstdlib>

#include "catalog/catalog_files.h"

namespace {

StarCachedCell* Slot(StarCellCache* cache, int32_t tier, uint16_t code, bool make) {
  if (!cache || tier < 1 || tier > kStarTierCount) return nullptr;
  StarCachedCell*& table = cache->cells[tier - 1];
  if (!table && make) table = static_cast<StarCachedCell*>(std::calloc(kStarTierCellCodes, sizeof(StarCachedCell)));
  return table ? &table[code & (kStarTierCellCodes - 1)] : nullptr;
}

void Release(StarCellCache* cache, StarCachedCell* cell) {
  std::free(cell->bytes);
  cache->bytes -= cell->size;
  *cell = StarCachedCell{};
}

// Drops every cell the current scan has not handed out.
void Sweep(StarCellCache* cache) {
  for (StarCachedCell* table : cache->cells) {
    if (!table) continue;
    for (int32_t code = 0; code < kStarTierCellCodes; ++code)
      if (table[code].bytes && table[code].lastUse != cache->use) Release(cache, &table[code]);
  }
  cache->sweptUse = cache->use;
}

}  // namespace

void FreeStarCellCache(StarCellCache* cache) {
  if (!cache) return;
  for (StarCachedCell*& table : cache->cells) {
    if (table)
      for (int32_t code = 0; code < kStarTierCellCodes; ++code) std::free(table[code].bytes);
    std::free(table);
    table = nullptr;
  }
  std::free(cache->scratch);
  const size_t budget = cache->budget;
  *cache = StarCellCache{};
  cache->budget = budget;
}

void BeginStarCellCacheUse(StarCellCache* cache) {
  if (cache) ++cache->use;
}

int32_t RefreshStarCellCache(StarCellCache* cache) {
  const uint32_t generation = StarTierFolderGeneration();
  if (!cache || cache->generation == generation) return 0;
  const uint32_t use = cache->use;
  FreeStarCellCache(cache);
  cache->use = use;
  cache->generation = generation;
  return 1;
}

const StarCachedCell* FindStarCell(StarCellCache* cache, int32_t tier, uint16_t code) {
  StarCachedCell* cell = Slot(cache, tier, code, false);
  if (!cell || !cell->bytes) return nullptr;
  cell->lastUse = cache->use;
  return cell;
}

StarCachedCell* AddStarCell(StarCellCache* cache, int32_t tier, uint16_t code, uint32_t size, uint16_t records) {
  StarCachedCell* cell = Slot(cache, tier, code, true);
  if (!cell || cell->bytes || size == 0) return nullptr;
  const size_t budget = cache->budget ? cache->budget : kStarCellCacheBudget;
  if (size > budget) return nullptr;
  if (cache->bytes > budget - size && cache->sweptUse != cache->use) Sweep(cache);
  if (cache->bytes > budget - size) return nullptr;
  cell->bytes = static_cast<uint8_t*>(std::malloc(size));
  if (!cell->bytes) return nullptr;
  cell->size = size;
  cell->records = records;
  cell->lastUse = cache->use;
  cache->bytes += size;
  return cell;
}

void DropStarCell(StarCellCache* cache, int32_t tier, uint16_t code) {
  StarCachedCell* cell = Slot(cache, tier, code, false);
  if (cell && cell->bytes) Release(cache, cell);
}

uint8_t* StarCellScratch(StarCellCache* cache, size_t size) {
  if (!cache) return nullptr;
  if (size > cache->scratchSize) {
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(cache->scratch, size));
    if (!grown) return nullptr;
    cache->scratch = grown;
    cache->scratchSize = size;
  }
  return cache->scratch;
}
