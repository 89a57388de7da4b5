// layer_test_support.h: what the layer tests hand the painters and read back: the hit buckets,
// object list, preferences and star-sprite cache of one 600 x 400 panel, and the painters'
// arguments made of them (white background, symbol scale 1).
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "chart/deep_sky_layers.h"
#include "chart/object_layers.h"

// Loads the built reference data that KV_REFDATA_OUT names (its series folder, star tiers and
// reference folders) when `probe`, a file below it, is there: 1, else 0 (the data tests skip).
inline int LoadBuiltLayerData(const char* probe) {
  const char* env = std::getenv("KV_REFDATA_OUT");
  if (!env || !*env) return 0;
  const std::string root = std::string(env) + "/";
  struct stat st;
  if (stat((root + probe).c_str(), &st) != 0) return 0;
  const std::string map = root + "map/", ref = root + "ref/";
  return LoadEphemerisData((root + "ss/").c_str()) && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) &&
         SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str());
}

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
    return {dc,  &buckets,           kHeight,      panel,    scene,   &objects,
            1.0, RGB(255, 255, 255), &preferences, &sprites, nullptr, nullptr};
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
