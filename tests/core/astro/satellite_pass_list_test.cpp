// The saved pass list: round trip, a missing file, stored counts the file cannot hold, deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/satellite_passes.h"
#include "support/test_support.h"

using namespace kvtest;

namespace {
SatellitePass SamplePass(int i) {
  SatellitePass p;
  std::memset(&p, 0, sizeof p);
  std::snprintf(p.satellite.name, sizeof p.satellite.name, "SAT %d", i);
  p.satellite.catalogNumber = 25544 + i;
  for (int k = 0; k < 3; ++k) {
    p.time[k] = 2456678.5 + i + k * 0.002;
    p.altitude[k] = 0.1 * (k + 1);
    p.eventKind[k] = (uint8_t)(k + 1);
    p.darknessCode[k] = (int16_t)(-100 * k - i);
  }
  return p;
}

// A stale list the load must free (ASan reports a leak otherwise).
SatellitePass* OldList() { return static_cast<SatellitePass*>(calloc(2, sizeof(SatellitePass))); }
}  // namespace

TEST(SatellitePassList, SaveLoadRoundTripAndDelete) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  SatellitePass saved[3] = {SamplePass(0), SamplePass(1), SamplePass(2)};
  ASSERT_EQ(SavePassList(saved, 3), 1);
  EXPECT_EQ(ReadBytes(dir.File(kPassListPath)).size(), 4 + 3 * sizeof(SatellitePass));

  SatellitePass* list = OldList();
  int32_t count = 7;
  ASSERT_EQ(LoadPassList(&list, &count), 1);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::memcmp(list, saved, sizeof saved), 0);

  // An empty list is a valid list.
  ASSERT_EQ(SavePassList(nullptr, 0), 1);
  ASSERT_EQ(LoadPassList(&list, &count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, nullptr);

  list = OldList();
  count = 2;
  EXPECT_EQ(DeletePassList(&list, &count), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(FileExists(dir.File(kPassListPath)));
  // Loading a missing list frees the old array and reports nothing.
  list = OldList();
  count = 2;
  EXPECT_EQ(LoadPassList(&list, &count), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DeletePassList(&list, &count), 0);
}

TEST(SatellitePassList, StoredCountsTheFileCannotHoldAreRefused) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  dir.Mkdir("user/esat");
  const SatellitePass one = SamplePass(5);
  struct Case {
    int32_t count;
    int records;
    const char* what;
  } cases[] = {
      {2, 1, "one record short"},
      {0x7fffffff, 1, "huge count"},
      {-1, 1, "negative count"},
      {1, 0, "count without records"},
  };
  for (const Case& c : cases) {
    RecordWriter w;
    w.I32(c.count);
    for (int i = 0; i < c.records; ++i) w.Raw(one);
    ASSERT_TRUE(w.WriteFile(dir.File(kPassListPath)));
    SatellitePass* list = OldList();
    int32_t count = 9;
    EXPECT_EQ(LoadPassList(&list, &count), 0) << c.what;
    EXPECT_EQ(list, nullptr) << c.what;
    EXPECT_EQ(count, 0) << c.what;
  }
  // Bytes past the counted records are not an error.
  RecordWriter w;
  w.I32(1).Raw(one).Fill(10);
  ASSERT_TRUE(w.WriteFile(dir.File(kPassListPath)));
  SatellitePass* list = nullptr;
  int32_t count = 0;
  EXPECT_EQ(LoadPassList(&list, &count), 1);
  EXPECT_EQ(count, 1);
  free(list);
}
