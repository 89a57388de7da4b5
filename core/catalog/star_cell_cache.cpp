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

void Sweep(StarCellCache* cache);

// The head of an allocation shared by several cells, before their bytes: the cells still held
// in it and the cell bytes it holds (what it counts in the store's bytes until it is freed).
struct SharedBlock {
  uint32_t cells;
  uint32_t bytes;
};
constexpr size_t kSharedHead = 16;  // the head's room; the cells' bytes follow
static_assert(sizeof(SharedBlock) <= kSharedHead, "shared block head");

// Frees a cell's bytes (its shared allocation with the last of its cells) and returns what that
// freed.
size_t FreeCellBytes(StarCachedCell* cell) {
  if (!cell->block) {
    std::free(cell->bytes);
    return cell->size;
  }
  SharedBlock* head = reinterpret_cast<SharedBlock*>(cell->block);
  if (--head->cells != 0) return 0;
  const size_t bytes = head->bytes;
  std::free(cell->block);
  return bytes;
}

void Release(StarCellCache* cache, StarCachedCell* cell) {
  cache->bytes -= FreeCellBytes(cell);
  *cell = StarCachedCell{};
}

// Whether `size` more bytes fit the budget, after a sweep when they would not otherwise.
bool Fits(StarCellCache* cache, size_t size) {
  const size_t budget = cache->budget ? cache->budget : kStarCellCacheBudget;
  if (size > budget) return false;
  if (cache->bytes > budget - size && cache->sweptUse != cache->use) Sweep(cache);
  return cache->bytes <= budget - size;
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
      for (int32_t code = 0; code < kStarTierCellCodes; ++code)
        if (table[code].bytes) FreeCellBytes(&table[code]);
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
  if (!cell || cell->bytes || size == 0 || !Fits(cache, size)) return nullptr;
  cell->bytes = static_cast<uint8_t*>(std::malloc(size));
  if (!cell->bytes) return nullptr;
  cell->size = size;
  cell->records = records;
  cell->lastUse = cache->use;
  cell->block = nullptr;
  cache->bytes += size;
  return cell;
}

int32_t AddStarCells(StarCellCache* cache, int32_t tier, int32_t n, const uint16_t* codes, const uint32_t* sizes,
                     const uint16_t* records, StarCachedCell** out) {
  // Which cells fit, one after the other; the bytes they take are counted as they are chosen.
  size_t total = 0;
  int32_t taken = 0;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = Slot(cache, tier, codes[i], true);
    if (out[i] && (out[i]->bytes || sizes[i] == 0 || total + sizes[i] > UINT32_MAX || !Fits(cache, total + sizes[i])))
      out[i] = nullptr;
    // A cell chosen twice (a repeated code) keeps its first room.
    for (int32_t k = 0; k < i && out[i]; ++k)
      if (out[k] == out[i]) out[i] = nullptr;
    if (out[i]) {
      total += sizes[i];
      ++taken;
    }
  }
  uint8_t* block = taken ? static_cast<uint8_t*>(std::malloc(kSharedHead + total)) : nullptr;
  if (!block) {
    for (int32_t i = 0; i < n; ++i) out[i] = nullptr;
    return 0;
  }
  SharedBlock* head = reinterpret_cast<SharedBlock*>(block);
  head->cells = (uint32_t)taken;
  head->bytes = (uint32_t)total;
  size_t at = kSharedHead;
  for (int32_t i = 0; i < n; ++i) {
    if (!out[i]) continue;
    *out[i] = StarCachedCell{block + at, sizes[i], cache->use, records[i], block};
    at += sizes[i];
  }
  cache->bytes += total;
  return taken;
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
