// The chart-type store user/charts.bin: seeding from the program folder, and the layout after
// writes, deletes and appends of whole records.
#include "store/chart_types.h"

#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

using storetest::Bytes;

namespace {
Bytes Record(uint8_t fill) {
  Bytes r(kChartTypeRecordSize, fill);
  r[kChartTypeInstrumentOffset] = (uint8_t)(fill + 1);
  return r;
}

Bytes Image(uint16_t count, const std::vector<Bytes>& records) {
  kvtest::RecordWriter w;
  w.U16(count);
  for (const Bytes& r : records) w.Bytes(r.data(), r.size());
  return w.bytes();
}
}  // namespace

TEST(ChartTypes, SeededFromTheProgramFolder) {
  storetest::DataFolder data;
  int32_t count = 7;
  EXPECT_EQ(OpenChartTypeStore(&count), nullptr);  // neither the store nor the seed
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/charts.bin")));

  Bytes seed = Image(3, {Record(10), Record(20), Record(30)});
  ASSERT_TRUE(kvtest::RecordWriter().Bytes(seed.data(), seed.size()).WriteFile(data.dir.File("charts.bin")));
  FILE* f = OpenChartTypeStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 3);
  Bytes got(kChartTypeRecordSize);
  ASSERT_EQ(ReadChartType(f, got.data(), 2), 1);
  EXPECT_EQ(got, Record(30));
  PlatformFileClose(f);
  EXPECT_EQ(data.Read("user/charts.bin"), seed);

  // The second open takes the user's copy, not the seed.
  ASSERT_TRUE(kvtest::RecordWriter().U16(0).WriteFile(data.dir.File("charts.bin")));
  f = OpenChartTypeStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 3);
  PlatformFileClose(f);

  EXPECT_EQ(CreateChartTypeStore(), 1);
  EXPECT_EQ(data.Read("user/charts.bin"), Image(0, {}));
}

TEST(ChartTypes, LayoutAfterWriteDeleteAndAppend) {
  storetest::DataFolder data;
  Bytes a = Record(1), b = Record(2), c = Record(3), d = Record(4);
  ASSERT_TRUE(kvtest::RecordWriter()
                  .Bytes(Image(3, {a, b, c}).data(), 2 + 3 * kChartTypeRecordSize)
                  .WriteFile(data.dir.File("user/charts.bin")));
  int32_t count;
  FILE* f = OpenChartTypeStore(&count);
  ASSERT_NE(f, nullptr);

  // Writing at the count fails and writes nothing.
  EXPECT_EQ(WriteChartType(f, d.data(), 3), 0);
  fflush(f);
  EXPECT_EQ(data.Read("user/charts.bin"), Image(3, {a, b, c}));
  Bytes got(kChartTypeRecordSize);
  EXPECT_EQ(ReadChartType(f, got.data(), 3), 0);  // past the end of the file

  // Deleting record 0 moves 1 and 2 down and leaves a stale copy of 2.
  EXPECT_EQ(DeleteChartType(f, 0), 1);
  fflush(f);
  EXPECT_EQ(data.Read("user/charts.bin"), Image(2, {b, c, c}));
  // Reading is not held to the count: the stale record is still there.
  ASSERT_EQ(ReadChartType(f, got.data(), 2), 1);
  EXPECT_EQ(got, c);
  // Deleting the last record only lowers the count; appending writes over the stale bytes.
  EXPECT_EQ(DeleteChartType(f, 1), 1);
  EXPECT_EQ(DeleteChartType(f, 1), 0);
  EXPECT_EQ(AppendChartType(f, d.data()), 1);
  EXPECT_EQ(WriteChartType(f, a.data(), 0), 1);
  fflush(f);
  EXPECT_EQ(data.Read("user/charts.bin"), Image(2, {a, d, c}));

  // A failed append leaves the count as it was.
  for (int n = 1; n <= 2; ++n) {
    PlatformFailWritesFrom(n);
    EXPECT_EQ(AppendChartType(f, b.data()), 0) << n;
    PlatformFailWritesFrom(0);
    fflush(f);
    EXPECT_EQ(data.Read("user/charts.bin")[0], 2) << n;
  }
  PlatformFileClose(f);

  // A full store refuses the append.
  ASSERT_TRUE(kvtest::RecordWriter().U16(65535).WriteFile(data.dir.File("user/charts.bin")));
  f = OpenChartTypeStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 65535);
  EXPECT_EQ(AppendChartType(f, a.data()), 0);
  PlatformFileClose(f);
  EXPECT_EQ(data.Read("user/charts.bin").size(), 2u);
}
