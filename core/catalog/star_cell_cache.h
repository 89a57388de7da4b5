// star_cell_cache.h: the bytes of star-tier cells kept from one chart scan to the next. A scan
// lists its cells in screen order, which hops from tier file to tier file, and a render walks its
// field more than once; the store keeps each cell's bytes (its flag byte and star records, as in
// the file) so that a cell is read once, in one read, while it is kept. The bytes held stay
// within a budget: once a scan's cells no longer fit, the cells no scan has used since the store's
// current use began are dropped, and a cell that still does not fit goes through a scratch buffer
// each time it is scanned. Everything held is dropped when the star-tier folders are set again.
// A store serves one scan at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "catalog/star_tiers.h"

// Cell bytes a store keeps unless its budget says otherwise.
constexpr size_t kStarCellCacheBudget = size_t{48} << 20;
// Cell codes of a tier (15 bits).
constexpr int32_t kStarTierCellCodes = 0x8000;

struct StarCachedCell {
  uint8_t* bytes;    // the cell's flag byte and records; null: not held
  uint32_t size;     // bytes
  uint32_t lastUse;  // the store's use when the cell was last handed out
  uint16_t records;  // star records of the cell (its index entry's count)
  uint8_t* block;    // the allocation shared with the cells added with it (AddStarCells); null: its own
};

// All zero is an empty store with the default budget.
struct StarCellCache {
  StarCachedCell* cells[kStarTierCount];  // by tier and cell code; made on the tier's first cell
  size_t bytes;                           // cell bytes held
  size_t budget;                          // 0: kStarCellCacheBudget
  uint32_t use;                           // counts the scans begun with the store
  uint32_t sweptUse;                      // the use whose cells alone are left after a sweep
  uint32_t generation;                    // StarTierFolderGeneration() the bytes were read under
  uint8_t* scratch;                       // a cell that does not fit, and the scan's file reads
  size_t scratchSize;
};

// Frees every cell, the tables and the scratch buffer; the store is empty (its budget stays).
void FreeStarCellCache(StarCellCache* cache);
// A new scan begins with the store: cells it has not handed out since become the ones a full
// store drops.
void BeginStarCellCacheUse(StarCellCache* cache);
// Drops everything held when the star-tier folders have been set since the bytes were read: 1
// when it did (what was read from the old folders, open files included, is stale), else 0.
int32_t RefreshStarCellCache(StarCellCache* cache);
// The held cell of a tier (1..3) and code, marked used by the current scan; null when not held.
const StarCachedCell* FindStarCell(StarCellCache* cache, int32_t tier, uint16_t code);
// Room for `size` bytes of a cell that is not held, to be filled by the caller: null when the
// budget leaves no room even after a sweep, or memory runs out. Drop it again if it cannot be
// filled.
StarCachedCell* AddStarCell(StarCellCache* cache, int32_t tier, uint16_t code, uint32_t size, uint16_t records);
// Room for n cells of a tier at once, in one allocation, each as AddStarCell would give it: out[i]
// is null for a cell already held, of size 0, or beyond the budget (the others are still
// taken). A shared allocation counts whole against the budget until its last cell is dropped.
// The count of cells given room.
int32_t AddStarCells(StarCellCache* cache, int32_t tier, int32_t n, const uint16_t* codes, const uint32_t* sizes,
                     const uint16_t* records, StarCachedCell** out);
void DropStarCell(StarCellCache* cache, int32_t tier, uint16_t code);
// The scratch buffer grown to `size` bytes (its contents last until the next call); null when
// memory runs out.
uint8_t* StarCellScratch(StarCellCache* cache, size_t size);
