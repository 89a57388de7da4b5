// Label placement on a 1920 x 1080 panel: 1,000, 5,000 and 20,000 star labels placed in one
// pass, as a dense chart does at paint time. Every candidate scans all boxes taken so far, so the
// time grows with the labels already placed; once the panel fills up most labels are refused
// after all 120 candidates.
#include <cstdint>
#include <random>

#include "bench.h"
#include "chart/label_placement.h"

namespace {

void PlaceAll(int64_t iterations, int count) {
  for (int64_t it = 0; it < iterations; ++it) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> x(0, 1919), y(0, 1079), radius(1, 6), width(20, 60);
    LabelSpace space;
    InitLabelSpace(&space, 0, 0, 1920, 1080);
    int placed = 0;
    for (int i = 0; i < count; ++i) {
      int32_t tx, ty;
      LabelLeader leader;
      placed +=
          PlaceLabel(&space, 1.0, x(rng), y(rng), radius(rng), width(rng), 13, &tx, &ty, &leader, kPlaceAround, 0) != 0;
    }
    KvDoNotOptimize(placed);
    FreeLabelSpace(&space);
  }
}

}  // namespace

KV_BENCH(PlaceLabel_1000) { PlaceAll(iterations, 1000); }
KV_BENCH(PlaceLabel_5000) { PlaceAll(iterations, 5000); }
KV_BENCH(PlaceLabel_20000) { PlaceAll(iterations, 20000); }
