// Deep-sky common names and the Messier, NGC and IC cross-indexes on small files in their
// exact layouts.
#include "catalog/deepsky_index.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_files.h"
#include "support/test_support.h"

namespace {

struct IndexFixture {
  kvtest::TempDir dir;
  std::string cat;
  IndexFixture() {
    std::string chart = dir.Mkdir("chart");
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(chart.c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  std::string File(const char* stem) const { return cat + "/" + stem + ".bin"; }
};

void WriteNames(const IndexFixture& fx, const std::vector<std::string>& names) {
  kvtest::RecordWriter w;
  for (const std::string& n : names) w.Text(n, kCommonNameSize);
  ASSERT_TRUE(w.WriteFile(fx.File("cnames")));
}

// One ngc.bin record: component count, then (class, record) per slot; unlisted slots empty.
void AddNGC(kvtest::RecordWriter& w, uint8_t count, const std::vector<std::pair<int, int32_t>>& slots) {
  uint32_t classes = 0;
  for (size_t s = 0; s < slots.size(); ++s) classes |= (uint32_t)slots[s].first << (3 * s);
  w.U8(count).U32(classes);
  for (size_t s = 0; s < kNGCSlots; ++s) w.I32(s < slots.size() ? slots[s].second : 0);
}

void AddIC(kvtest::RecordWriter& w, const std::vector<std::pair<int, int32_t>>& slots) {
  uint16_t classes = 0;
  for (size_t s = 0; s < slots.size(); ++s) classes |= (uint16_t)(slots[s].first << (3 * s));
  w.U16(classes);
  for (size_t s = 0; s < kICSlots; ++s) w.I32(s < slots.size() ? slots[s].second : 0);
}

}  // namespace

TEST(CommonNames, FindReadsTheFirstMatchInFileOrder) {
  IndexFixture fx;
  WriteNames(fx, {"Andromeda Galaxy", "Orion Nebula", "Orion's Belt Cluster", std::string(40, 'X')});
  kvtest::RecordWriter cross;
  cross.U8(4).I32(3000).U8(2).I32(41).U8(0).I32(77).U8(7).I32(9);
  ASSERT_TRUE(cross.WriteFile(fx.File("cn_cross")));

  struct Case {
    const char* text;
    int result;
    int32_t cls, record;
  } cases[] = {
      {"*", 1, 4, 3000},    // '*' is the first name
      {"orion", 1, 2, 41},  // prefixes two names: the first in file order
      {"Orion's", 1, 0, 77}, {"Orion Nebula and more", 0, -5, -5}, {"Crab", 0, -5, -5},
  };
  for (const Case& c : cases) {
    int32_t cls = -5, record = -5;
    EXPECT_EQ(FindCommonName(c.text, &cls, &record), c.result) << c.text;
    EXPECT_EQ(cls, c.cls) << c.text;
    EXPECT_EQ(record, c.record) << c.text;
  }

  FILE* names = OpenCommonNames();
  ASSERT_TRUE(names);
  char name[kCommonNameSize] = "untouched";
  EXPECT_EQ(ReadCommonName(names, 127, name), 0);
  EXPECT_EQ(ReadCommonName(names, -1, name), 0);
  EXPECT_EQ(ReadCommonName(names, 4, name), 0);  // past the file
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(ReadCommonName(names, 3, name), 1);  // a name filling its field still ends
  EXPECT_EQ(std::string(name), std::string(kCommonNameSize - 1, 'X'));
  std::fclose(names);

  FILE* index = OpenCommonNameIndex();
  ASSERT_TRUE(index);
  int32_t cls = 0, record = 0;
  EXPECT_EQ(ReadCommonNameIndex(index, 1, &cls, &record), 2);
  EXPECT_EQ(ReadCommonNameIndex(index, -1, &cls, &record), 3);  // the entry after it
  EXPECT_EQ(record, 77);
  EXPECT_EQ(ReadCommonNameIndex(index, 4, &cls, &record), 0);
  std::fclose(index);

  std::remove(fx.File("cn_cross").c_str());
  EXPECT_EQ(FindCommonName("Andro", &cls, &record), -1);  // a name matched, no index
}

TEST(MessierIndex, EntriesAndTheirEnds) {
  IndexFixture fx;
  kvtest::RecordWriter w;
  w.U8(4).U16(2999).U8(255).U16(0).U8(1).U16(12);
  ASSERT_TRUE(w.WriteFile(fx.File("m")));
  FILE* f = OpenMessierIndex();
  ASSERT_TRUE(f);
  int32_t cls = -5, record = -5;
  EXPECT_EQ(ReadMessierEntry(f, 2, &cls, &record), 0);  // no object
  EXPECT_EQ(ReadMessierEntry(f, 4, &cls, &record), 0);  // beyond the end
  EXPECT_EQ(cls, -5);
  EXPECT_EQ(ReadMessierEntry(f, 1, &cls, &record), 1);
  EXPECT_EQ(cls, 4);
  EXPECT_EQ(record, 2999);
  ReadMessierEntry(f, 2, &cls, &record);
  EXPECT_EQ(ReadMessierEntry(f, -1, &cls, &record), 1);  // the next entry: M 3
  EXPECT_EQ(record, 12);
  std::fclose(f);
}

TEST(NGCIndex, LookupBySuffix) {
  IndexFixture fx;
  kvtest::RecordWriter w;
  AddNGC(w, 0, {{0, 10}, {2, 20}});              // NGC 1: a cluster with its nebula
  AddNGC(w, 2, {{4, 100}, {4, 101}, {4, 102}});  // NGC 2, 2A, 2B
  AddNGC(w, 0, {{4, 300}});                      // NGC 3: one galaxy
  AddNGC(w, 0, {});                              // NGC 4: nothing
  AddNGC(w, 9, {{4, 500}});                      // NGC 5: a count beyond the slots
  ASSERT_TRUE(w.WriteFile(fx.File("ngc")));
  FILE* f = OpenNGCIndex();
  ASSERT_TRUE(f);

  struct Case {
    int n, suffix, result;
    int32_t cls0, rec0, cls1, rec1;
  } cases[] = {
      {1, 0, 2, 0, 10, 2, 20},    {1, 1, 0, -5, -5, -5, -5},                             // no lettered components
      {2, 0, 1, 4, 100, -5, -5},  {2, 2, 1, 4, 102, -5, -5}, {2, 3, 0, -5, -5, -5, -5},  // above the count
      {3, 0, 1, 4, 300, -5, -5},  {4, 0, 0, -5, -5, -5, -5},                             // empty slot
      {6, 0, 0, -5, -5, -5, -5},                                                         // past the file
      {5, 7, 0, -5, -5, -5, -5},  // beyond the seven slots, whatever the count says
      {5, -1, 0, -5, -5, -5, -5},
  };
  for (const Case& c : cases) {
    int32_t cls[2] = {-5, -5}, rec[2] = {-5, -5};
    EXPECT_EQ(LookupNGC(f, c.n, c.suffix, cls, rec), c.result) << c.n << " " << c.suffix;
    EXPECT_EQ(cls[0], c.cls0) << c.n << " " << c.suffix;
    EXPECT_EQ(rec[0], c.rec0) << c.n << " " << c.suffix;
    EXPECT_EQ(cls[1], c.cls1) << c.n << " " << c.suffix;
    EXPECT_EQ(rec[1], c.rec1) << c.n << " " << c.suffix;
  }
  std::fclose(f);
}

TEST(ICIndex, LookupFixedEntriesAndFailures) {
  IndexFixture fx;
  kvtest::RecordWriter w;
  AddIC(w, {{3, 7}, {4, 8}});
  AddIC(w, {{0, 0}, {0, 0}, {4, 9}});
  w.U16(0);  // a short last record
  ASSERT_TRUE(w.WriteFile(fx.File("ic")));
  FILE* f = OpenICIndex();
  ASSERT_TRUE(f);
  struct Case {
    FILE* file;
    int n, suffix, result;
    int32_t cls, rec;
  } cases[] = {
      {nullptr, 683, 5, 1, 4, 34807},  // fixed entries need no file
      {nullptr, 5269, 3, 1, 4, 70253},
      {f, 1, 0, 1, 3, 7},
      {f, 1, 1, 1, 4, 8},
      {f, 1, 2, 0, -5, -5},
      {f, 2, 2, 1, 4, 9},
      {f, 2, 3, 0, -5, -5},     // beyond the three slots
      {f, 683, 4, 0, -5, -5},   // neither a slot nor a fixed entry
      {f, 683, 0, -1, -5, -5},  // the record cannot be read
      {f, 3, 0, -1, -5, -5},
      {f, 0, 0, 0, -5, -5},
  };
  for (const Case& c : cases) {
    int32_t cls = -5, rec = -5;
    EXPECT_EQ(LookupIC(c.file, c.n, c.suffix, &cls, &rec), c.result) << c.n << " " << c.suffix;
    EXPECT_EQ(cls, c.cls) << c.n;
    EXPECT_EQ(rec, c.rec) << c.n;
  }
  std::fclose(f);
}

TEST(DeepSkyScans, ClassScansListMatchesAndEndWithMinusOne) {
  IndexFixture fx;
  kvtest::RecordWriter ngc;
  AddNGC(ngc, 0, {{4, 10}, {0, 5}});            // NGC 1: galaxy, open cluster
  AddNGC(ngc, 2, {{4, 20}, {4, 21}, {3, 22}});  // NGC 2, 2A (galaxies), 2B nebula
  AddNGC(ngc, 0, {{0, 0}, {4, 30}});            // NGC 3: a galaxy in slot 1 of an unlettered number
  ASSERT_TRUE(ngc.WriteFile(fx.File("ngc")));
  kvtest::RecordWriter ic;
  AddIC(ic, {{4, 1}});
  AddIC(ic, {{0, 0}, {4, 2}, {4, 3}});
  ASSERT_TRUE(ic.WriteFile(fx.File("ic")));

  auto runNGC = [](int first, int cls, int wanted) {
    std::vector<std::pair<int, int>> found;
    NGCScan* scan = CreateNGCScan(first, cls);
    EXPECT_TRUE(scan);
    if (!scan) return found;
    int r, steps = 0;
    int32_t number = 0, suffix = wanted;
    while ((r = NextNGCMatch(scan, &number, &suffix)) != -1 && ++steps < 100) {
      if (r == 1) found.push_back({number, suffix});
      suffix = wanted;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(NextNGCMatch(scan, &number, &suffix), -1);  // stays at the end
    FreeNGCScan(scan);
    return found;
  };
  using Found = std::vector<std::pair<int, int>>;
  EXPECT_EQ(runNGC(1, 4, -1), (Found{{1, 0}, {2, 0}, {2, 1}, {3, 0}}));
  EXPECT_EQ(runNGC(1, 0, -1), (Found{{1, 0}}));  // empty slots of class 0 are skipped
  EXPECT_EQ(runNGC(2, 3, -1), (Found{{2, 2}}));
  EXPECT_EQ(runNGC(1, 4, 1), (Found{{2, 1}, {3, 0}}));  // restricted to slot 1

  ICScan* scan = CreateICScan(1, 4);
  ASSERT_TRUE(scan);
  Found found;
  int r;
  int32_t number = 0, suffix = -1;
  while ((r = NextICMatch(scan, &number, &suffix)) != -1) {
    if (r == 1) found.push_back({number, suffix});
    suffix = -1;
  }
  FreeICScan(scan);
  EXPECT_EQ(found, (Found{{1, 0}, {2, 1}, {2, 2}}));

  EXPECT_EQ(CreateNGCScan(4, 4), nullptr);  // first record past the file
  std::remove(fx.File("ic").c_str());
  EXPECT_EQ(CreateICScan(1, 4), nullptr);
}

TEST(DeepSkyScans, PositionsCoincide) {
  EXPECT_EQ(PositionsCoincide(1.0, 0.5, 1.089, 0.41 + 0.001), 1);
  EXPECT_EQ(PositionsCoincide(1.0, 0.5, 1.09, 0.5), 0);
  EXPECT_EQ(PositionsCoincide(1.0, 0.5, 1.0, 0.6), 0);
}
