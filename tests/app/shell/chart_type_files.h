// chart_type_files.h: a user/charts.bin for the tests that list or open chart types.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "store/chart_types.h"

// A chart-type store of `count` one-panel records named "Type n", in the current data folder.
inline void WriteChartTypes(int count) {
  FILE* f = std::fopen("user/charts.bin", "wb");
  ASSERT_TRUE(f);
  const uint16_t n = static_cast<uint16_t>(count);
  std::fwrite(&n, 2, 1, f);
  std::vector<char> record(kChartTypeRecordSize);
  for (int i = 0; i < count; i++) {
    std::fill(record.begin(), record.end(), 0);
    std::snprintf(record.data(), 64, "Type %d", i);
    record[99] = 1;  // the panel count
    std::fwrite(record.data(), record.size(), 1, f);
  }
  std::fclose(f);
}
