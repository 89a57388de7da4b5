// bench_series.h: the built series folder for the benchmarks that need real positions:
// KV_SS_DIR, else build/native/refdata-out/ss as tools/refdata/build.sh or the refdata_build
// test writes it. Loaded once per run.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "astro/series_files.h"

// true when the series are loaded; prints why the benchmark is skipped otherwise.
inline bool LoadRealSeries() {
  static int loaded = -1;
  if (loaded < 0) {
    const char* env = std::getenv("KV_SS_DIR");
    std::string dir = env && *env ? env : "build/native/refdata-out/ss";
    loaded = LoadEphemerisData((dir + "/").c_str());
    if (!loaded) std::printf("  (no built series in %s: set KV_SS_DIR; skipped)\n", dir.c_str());
  }
  return loaded == 1;
}
