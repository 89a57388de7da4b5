// Object record: empty value, class bits, component index and the mapping tables.
#include "catalog/object_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Checks the object record's empty state byte by byte, the source classification and mapping
// helpers, and the packing helpers. At copies a value of any type out of a record at a byte
// offset, so unaligned offsets such as 141 can be read. The offsets follow the record layout
// directly and must change with it.
template <class T>
T At(const ObjectRecord& r, size_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
  return v;
}

}  // namespace

TEST(ObjectRecord, InitStoresTheEmptyValueAndLeavesTheUntouchedBytes) {
  ObjectRecord r;
  // The 0xAB fill shows which bytes Init writes: any still 0xAB were left alone.
  std::memset(&r, 0xAB, sizeof r);
  InitObjectRecord(&r);
  InitObjectRecord(nullptr);  // ignored
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
  EXPECT_EQ(At<double>(r, 0), 0.0);
  // The ten doubles from offset 16 to 88 start at -1.
  for (size_t off = 16; off <= 88; off += 8) EXPECT_EQ(At<double>(r, off), -1.0) << off;
  EXPECT_EQ(At<double>(r, 96), 0.0);
  EXPECT_EQ(At<double>(r, 104), 0.0);
  for (size_t off = 112; off < 120; ++off) EXPECT_EQ(b[off], 0) << off;
  EXPECT_EQ(b[128], 2);
  EXPECT_EQ(At<float>(r, 141), 99.9f);
  EXPECT_EQ(At<float>(r, 145), 99.9f);
  for (size_t off : {159, 163, 167, 171, 175, 187, 191, 195, 199, 203}) EXPECT_EQ(At<float>(r, off), -1.0f) << off;
  EXPECT_EQ(At<uint8_t>(r, 213), 255);
  EXPECT_EQ(At<int16_t>(r, 216), -1);
  for (size_t off : {149, 155, 179, 183, 209, 220, 224, 228}) EXPECT_EQ(At<int32_t>(r, off), 0) << off;
  // displaySize and the tail 232..263 are the loaders' business.
  for (size_t off = 137; off < 141; ++off) EXPECT_EQ(b[off], 0xAB) << off;
  for (size_t off = 232; off < 264; ++off) EXPECT_EQ(b[off], 0xAB) << off;
}

// For source 5 the plain mask is 0x10, with 0x20 for multiple, 0x40 for orbit and 0x80 for
// variable; with all three set the result is 0xC0, without the multiple bit.
TEST(ObjectRecord, TypeMaskOfEachSource) {
  struct Case {
    uint8_t source;
    int multiple, orbit, variable;
    uint32_t want;
  } cases[] = {
      {5, 0, 0, 0, 0x10},     {5, 0, 0, 1, 0x80},     {5, 1, 0, 0, 0x20},  {5, 1, 1, 1, 0xC0}, {5, 0, 1, 0, 0x40},
      {15, 1, 1, 1, 0x8000},  {18, 0, 0, 0, 0x33F00}, {12, 0, 0, 1, 0x10}, {13, 0, 0, 0, 0x4}, {14, 0, 0, 0, 0x8},
      {16, 0, 0, 0, 0x10000}, {19, 0, 0, 0, 0x40000}, {1, 0, 0, 0, 0x1},   {0, 0, 0, 0, 0},    {20, 0, 0, 0, 0},
      {21, 0, 0, 0, 0},       {255, 1, 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetObjectTypeMask(c.source, c.multiple, c.orbit, c.variable), c.want) << int(c.source);
}

TEST(ObjectRecord, SourceClassification) {
  for (int s : {12, 13, 14, 18}) EXPECT_EQ(IsUserSource(s), 1) << s;
  for (int s : {0, 5, 15, 19}) EXPECT_EQ(IsUserSource(s), 0) << s;
  for (int s : {2, 3, 4, 13, 14}) EXPECT_EQ(IsFixedPositionSource(s), 0) << s;
  // Fixed position is the default: among the codes tried, only 2, 3, 4, 13 and 14 are not.
  for (int s : {0, 1, 5, 12, 15, 19, 20, 99}) EXPECT_EQ(IsFixedPositionSource(s), 1) << s;
}

TEST(ObjectRecord, ComponentIndexKeepsBit7) {
  ObjectRecord r;
  InitObjectRecord(&r);
  EXPECT_EQ(GetComponentIndex(&r), -1);
  // Bit 7 is kept while the low bits hold index plus one: index 0 stores 0x81, and -1 stores 0x80.
  r.component = 0x80;
  EXPECT_EQ(SetComponentIndex(&r, 0), &r);
  EXPECT_EQ(r.component, 0x81);
  EXPECT_EQ(GetComponentIndex(&r), 0);
  SetComponentIndex(&r, -1);
  EXPECT_EQ(r.component, 0x80);
  EXPECT_EQ(GetComponentIndex(&r), -1);
}

TEST(ObjectRecord, PickListAndDeepSkyTables) {
  // Pick index i maps to want[i], so sources 16, 17 and 18 sit inside the list rather than at its
  // end.
  const unsigned want[18] = {1, 2, 3, 4, 5, 6, 16, 7, 8, 9, 17, 10, 11, 12, 13, 14, 18, 15};
  for (unsigned i = 0; i < 18; ++i) {
    EXPECT_EQ(ObjectSourceFromPickIndex(i), want[i]);
    if (i > 0) {
      // Index 0 isn't checked in reverse, because 0 is also the answer for an unknown code.
      EXPECT_EQ(PickIndexFromObjectSource(want[i]), (int)i);
    }
  }
  EXPECT_EQ(ObjectSourceFromPickIndex(18), 0u);
  EXPECT_EQ(PickIndexFromObjectSource(1), 0);  // same answer as an unknown code
  EXPECT_EQ(PickIndexFromObjectSource(19), 0);
  EXPECT_EQ(PickIndexFromObjectSource(0), 0);
  const int classes[8] = {10, 11, 9, 8, 6, 7, 16, 17};
  for (unsigned c = 0; c < 8; ++c) EXPECT_EQ(DeepSkyClassToSource(c), classes[c]);
  EXPECT_EQ(DeepSkyClassToSource(8), -1);
}

TEST(ObjectRecord, WordPairsAndPackedAngles) {
  int lo, hi;
  SplitWordPair(0xFFFF0003u, &lo, &hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 0xFFFF);
  EXPECT_EQ((uint32_t)MakeWordPair(3, 0xFFFF), 0xFFFF0003u);
  EXPECT_EQ(ObservingListHeaderSize(), 49);
  EXPECT_EQ(PackSkyAngle(3.14159265358979323846), 1073741824);  // 1073741823.5 rounds away from zero
  EXPECT_EQ(PackSkyAngle(-3.14159265358979323846), -1073741824);
  EXPECT_EQ(PackSkyAngle(0.0), 0);
  // π packs to 2^30, so one step is about 2.9e-9 radians and a round trip stays within 3e-9.
  EXPECT_NEAR(UnpackSkyAngle(PackSkyAngle(1.234567)), 1.234567, 3e-9);
}
