// instrument_fixtures.h: user/instr.bin filled with records and read back, for the instrument
// dialog tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include "platform/platform.h"
#include "store/instruments.h"

namespace shelltest {

// Appends the records to user/instr.bin, made first when missing.
inline void Store(std::initializer_list<InstrumentRecord> records) {
  if (!PlatformFileExists(kInstrumentStorePath)) {
    ASSERT_TRUE(CreateInstrumentStore());
  }
  int32_t count = 0;
  FILE* f = OpenInstrumentStore(&count);
  ASSERT_TRUE(f);
  for (InstrumentRecord r : records) ASSERT_TRUE(AppendInstrument(f, &r));
  std::fclose(f);
}

inline InstrumentRecord Stored(int32_t i) {
  InstrumentRecord r = {};
  int32_t count = 0;
  if (FILE* f = OpenInstrumentStore(&count)) {
    EXPECT_TRUE(i < count && ReadInstrument(f, &r, i));
    std::fclose(f);
  }
  return r;
}

}  // namespace shelltest
