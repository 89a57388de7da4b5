// bench_series.h: the built series folder for the benchmarks that need real positions, found as
// bench_data.h says. Loaded once per run.
#pragma once
#include <string>

#include "astro/series_files.h"
#include "bench_data.h"

// true when the series are loaded; BuiltDataFolder says why a benchmark is skipped otherwise.
inline bool LoadRealSeries() {
  static int loaded = -1;
  if (loaded < 0) {
    const std::string dir = BuiltDataFolder("ss", "PLANETS.BIN");
    loaded = !dir.empty() && LoadEphemerisData(dir.c_str()) == 1;
  }
  return loaded == 1;
}
