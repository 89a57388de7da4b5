// FindObjectAtPoint over 100,000 hit entries spread over a 1080-pixel-high chart (about 125 per
// bucket), clicks at varying points.
#include "bench.h"
#include "catalog/object_record.h"
#include "chart/chart_object_lists.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kWidth = 1920, kHeight = 1080;

struct FilledBuckets {
  ChartHitBuckets buckets = {};
  FilledBuckets() {
    for (int64_t i = 0; i < kEntries; ++i)
      AddHitEntry(&buckets, static_cast<int32_t>(i * 7919 % kWidth), static_cast<int32_t>(i * 104729 % kHeight),
                  kHeight, i % 3 ? kSourceStar : kSourceGalaxy, 0, 0, static_cast<int32_t>(i));
  }
  ~FilledBuckets() { ClearHitBuckets(&buckets); }
};

// Filled before the runner starts timing.
const FilledBuckets filled;

}  // namespace

KV_BENCH(FindObjectAtPoint_100000_entries) {
  ObjectRecord record;
  int64_t found = 0;
  for (int64_t i = 0; i < iterations; ++i)
    found += FindObjectAtPoint(&filled.buckets, static_cast<int32_t>((i * 37) % kWidth),
                               static_cast<int32_t>((i * 53) % kHeight), kHeight, &record);
  KvDoNotOptimize(found);
}
