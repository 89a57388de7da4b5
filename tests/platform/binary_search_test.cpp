// Halving searches: probe order, empty ranges, absent keys, and file records read by the comparator.
#include "platform/binary_search.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

namespace {
const int32_t kTable[] = {3, 8, 15, 22, 40, 41, 77};
constexpr int32_t kCount = 7;
std::vector<int32_t> g_probes;

int32_t CompareInt(const void* key, const void* table, int32_t mid, void** out) {
  g_probes.push_back(mid);
  const int32_t* t = (const int32_t*)table;
  int32_t k = *(const int32_t*)key;
  if (k == t[mid]) {
    *out = (void*)&t[mid];
    return 0;
  }
  return k < t[mid] ? -1 : 1;
}

int32_t CompareIntIndex(const void* key, const void* table, int32_t mid) {
  void* ignored = nullptr;
  return CompareInt(key, table, mid, &ignored);
}

// Records of 6 bytes: i32 value, u16 tag. A failed read answers "above", as the catalogue
// readers do, so a record beyond the end of the file is reported absent.
int32_t CompareFileRecord(const void* key, FILE* f, int32_t mid, void** out) {
  g_probes.push_back(mid);
  unsigned char rec[6];
  if (fseek(f, 6L * mid, SEEK_SET) != 0 || fread(rec, 1, 6, f) != 6) return 1;
  int32_t v = (int32_t)(rec[0] | rec[1] << 8 | rec[2] << 16 | (uint32_t)rec[3] << 24);
  int32_t k = *(const int32_t*)key;
  if (k != v) return k < v ? -1 : 1;
  unsigned char* copy = (unsigned char*)malloc(6);
  memcpy(copy, rec, 6);
  *out = copy;
  return 0;
}

int32_t CompareFileIndex(const void* key, FILE* f, int32_t mid) {
  void* copy = nullptr;
  int32_t r = CompareFileRecord(key, f, mid, &copy);
  free(copy);
  return r;
}
}  // namespace

TEST(BinarySearch, TableLookupsAndProbeOrder) {
  struct Case {
    int32_t key;
    int32_t want;
    std::vector<int32_t> probes;
  } cases[] = {
      {22, 3, {3}},       {3, 0, {3, 1, 0}},   {77, 6, {3, 5, 6}},  {15, 2, {3, 1, 2}},
      {1, -1, {3, 1, 0}}, {99, -1, {3, 5, 6}}, {23, -1, {3, 5, 4}},
  };
  for (const Case& c : cases) {
    g_probes.clear();
    void* p = BinarySearchArray(kTable, 0, kCount - 1, &c.key, CompareInt);
    EXPECT_EQ(p ? (int32_t)((const int32_t*)p - kTable) : -1, c.want) << c.key;
    EXPECT_EQ(g_probes, c.probes) << c.key;
    g_probes.clear();
    EXPECT_EQ(BinarySearchStrings(kTable, 0, kCount - 1, &c.key, CompareIntIndex), c.want) << c.key;
  }
}

TEST(BinarySearch, EmptyRangeNeverCallsComparator) {
  int32_t key = 3;
  g_probes.clear();
  EXPECT_EQ(BinarySearchArray(kTable, 0, -1, &key, CompareInt), nullptr);
  EXPECT_EQ(BinarySearchStrings(kTable, 0, -1, &key, CompareIntIndex), -1);
  int32_t index = 123;
  EXPECT_EQ(BinarySearchFileRecords(nullptr, 0, -1, &key, &index, CompareFileRecord), nullptr);
  EXPECT_EQ(index, 123);
  EXPECT_EQ(BinarySearchFileIndex(nullptr, 0, -1, &key, CompareFileIndex), -1);
  EXPECT_TRUE(g_probes.empty());
}

TEST(BinarySearch, FileRecordsHandBackACopyAndItsIndex) {
  kvtest::TempDir dir;
  kvtest::RecordWriter w;
  for (int32_t i = 0; i < kCount; ++i) w.I32(kTable[i]).U16((uint16_t)(100 + i));
  std::string path = dir.File("sorted.bin");
  ASSERT_TRUE(w.WriteFile(path));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  for (int32_t i = 0; i < kCount; ++i) {
    int32_t index = -7;
    unsigned char* rec =
        (unsigned char*)BinarySearchFileRecords(f, 0, kCount - 1, &kTable[i], &index, CompareFileRecord);
    ASSERT_NE(rec, nullptr) << kTable[i];
    EXPECT_EQ(index, i);
    EXPECT_EQ(rec[4], 100 + i);
    free(rec);
    EXPECT_EQ(BinarySearchFileIndex(f, 0, kCount - 1, &kTable[i], CompareFileIndex), i);
  }
  int32_t absent = 16, index = -7;
  EXPECT_EQ(BinarySearchFileRecords(f, 0, kCount - 1, &absent, &index, CompareFileRecord), nullptr);
  EXPECT_EQ(index, -7);
  // A count larger than the file: unreadable records answer "above" and the key is absent.
  int32_t key = 77;
  EXPECT_EQ(BinarySearchFileIndex(f, 0, 2 * kCount, &key, CompareFileIndex), -1);
  fclose(f);
}

namespace {
int32_t g_halfStepCompares = 0;

// Records hold 2 x index, so every odd key lies between two records.
int32_t CompareEvenRecord(const void* record, const void* key) {
  ++g_halfStepCompares;
  uint32_t v;
  memcpy(&v, record, 4);
  uint32_t k = *(const uint32_t*)key;
  return v < k ? -1 : (v > k ? 1 : 0);
}

std::string WriteEvenRecords(const kvtest::TempDir& dir, int32_t count, size_t recordSize) {
  kvtest::RecordWriter w;
  for (int32_t i = 0; i < count; ++i) w.U32((uint32_t)(2 * i)).Fill(recordSize - 4, 0xAB);
  std::string path = dir.File("sorted" + std::to_string(count) + ".bin");
  EXPECT_TRUE(w.WriteFile(path));
  return path;
}
}  // namespace

// The designation indexes search sorted files of fixed record counts: the quasar designations
// (4334 x 20 bytes), the dark-cloud DC numbers (1101 x 6), the other nebula designations
// (205 x 17) and the globules (193 x 16). Every record must be reachable within
// nint(4 log10 N) + 1 comparisons, and a key between records must come back absent.
TEST(HalfStepSearch, FindsEveryRecordOfTheIndexSizesWithinTheProbeLimit) {
  struct Size {
    int32_t count;
    size_t recordSize;
    int32_t limit;
  } sizes[] = {{4334, 20, 16}, {1101, 6, 13}, {205, 17, 10}, {193, 16, 10}};
  kvtest::TempDir dir;
  for (const Size& s : sizes) {
    std::string path = WriteEvenRecords(dir, s.count, s.recordSize);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> record(s.recordSize);
    int32_t worst = 0;
    for (int32_t i = 0; i < s.count; ++i) {
      uint32_t key = (uint32_t)(2 * i);
      g_halfStepCompares = 0;
      int32_t last = -5;
      ASSERT_EQ(HalfStepSearchFile(f, s.count, s.recordSize, &key, CompareEvenRecord, record.data(), &last), i)
          << "N " << s.count;
      EXPECT_EQ(last, i);
      EXPECT_EQ(record[4], 0xAB);
      worst = std::max(worst, g_halfStepCompares);
    }
    EXPECT_LE(worst, s.limit) << "N " << s.count;
    for (uint32_t key : {1u, (uint32_t)(2 * s.count - 3), (uint32_t)(2 * s.count + 10)}) {
      g_halfStepCompares = 0;
      EXPECT_EQ(HalfStepSearchFile(f, s.count, s.recordSize, &key, CompareEvenRecord, record.data(), nullptr), -1);
      EXPECT_LE(g_halfStepCompares, s.limit);
    }
    fclose(f);
  }
  // The quasar search starts at record 2168.
  std::string path = WriteEvenRecords(dir, 4334, 20);
  FILE* f = fopen(path.c_str(), "rb");
  uint8_t record[20];
  uint32_t key = 2 * 2168;
  g_halfStepCompares = 0;
  EXPECT_EQ(HalfStepSearchFile(f, 4334, 20, &key, CompareEvenRecord, record, nullptr), 2168);
  EXPECT_EQ(g_halfStepCompares, 1);
  // A file shorter than the count: the unreadable record ends the search as absent.
  key = 2 * 6000;
  EXPECT_EQ(HalfStepSearchFile(f, 8000, 20, &key, CompareEvenRecord, record, nullptr), -1);
  fclose(f);
}

// The planetary-nebula designations (715 records) go through the halving search instead.
TEST(BinarySearch, FindsEveryRecordOfSevenHundredFifteen) {
  kvtest::TempDir dir;
  kvtest::RecordWriter w;
  for (int32_t i = 0; i < 715; ++i) w.I32(3 * i).U16((uint16_t)i);
  std::string path = dir.File("pn.bin");
  ASSERT_TRUE(w.WriteFile(path));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  size_t worst = 0;
  for (int32_t i = 0; i < 715; ++i) {
    int32_t key = 3 * i;
    g_probes.clear();
    ASSERT_EQ(BinarySearchFileIndex(f, 0, 714, &key, CompareFileIndex), i);
    worst = std::max(worst, g_probes.size());
  }
  EXPECT_LE(worst, 10u);  // ceil(log2(716))
  fclose(f);
}
