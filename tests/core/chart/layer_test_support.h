// layer_test_support.h: what the layer tests hand the painters and read back: the hit buckets,
// object list, preferences and star-sprite cache of one 600 x 400 panel, and the painters'
// arguments made of them (white background, symbol scale 1).
#pragma once
#include <algorithm>
#include <vector>

#include "chart/deep_sky_layers.h"
#include "chart/object_layers.h"

struct LayerOutputs {
  static constexpr int32_t kHeight = 400;
  ChartHitBuckets buckets = {};
  ChartObjectList objects = {};
  ChartPreferences preferences = {};
  StarSpriteCache sprites = {};

  ~LayerOutputs() {
    Clear();
    FreeStarSpriteCache(&sprites);
  }
  void Clear() {
    ClearHitBuckets(&buckets);
    for (int32_t k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(&objects, k);
  }
  DeepSkyLayerArgs DeepSkyArgs(HDC dc, const ChartPanel* panel, ChartScene* scene, int32_t kind, double limit) {
    return {dc,  &buckets,           kHeight,      panel,   limit,   scene, &objects, kind,
            1.0, RGB(255, 255, 255), &preferences, nullptr, &sprites};
  }
  ObjectLayerArgs ObjectArgs(HDC dc, const ChartPanel* panel, ChartScene* scene) {
    return {dc, &buckets, kHeight, panel, scene, &objects, 1.0, RGB(255, 255, 255), &preferences, &sprites, nullptr};
  }
  // Ids of every hit of the source, sorted.
  std::vector<int32_t> HitIds(int32_t source) const {
    std::vector<int32_t> ids;
    for (int32_t b = 0; b < kHitBuckets; ++b)
      for (int32_t i = 0; i < buckets.counts[b]; ++i)
        if (buckets.entries[b][i].source == source) ids.push_back(buckets.entries[b][i].id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};
