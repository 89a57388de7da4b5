// Designation search over the deep-sky catalogues, one family at a time on small index files in
// their exact layouts: common names of one class, numbered and group-numbered catalogues,
// Messier and NGC by class, galaxy pages, OCL numbers and position designations.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_search.h"
#include "designation_search_fixture.h"
#include "support/test_support.h"

namespace {

using kvtest::RunDesignationSearch;
using kvtest::SearchOutcome;
using Texts = std::vector<std::string>;
using Ids = std::vector<int32_t>;

struct DeepSkyFixture {
  kvtest::TempDir dir;
  DeepSkyFixture() {
    EXPECT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), dir.Mkdir("cat").c_str(), dir.path().c_str()), 1);
  }
  // The file of a catalogue code, in whichever reference folder the code lives.
  static std::string File(int code) {
    char path[kCatalogPathSize];
    return CatalogFilePath(path, code, CatalogFolderOfCode(code));
  }
};

// Catalogue codes of the files written here.
constexpr int kNgcCode = 25, kMessierCode = 26, kCommonIndexCode = 28, kOclCode = 39, kClusterCrossCode = 40;
constexpr int kCommonNamesCode = 54, kMinkowskiCode = 63, kPgcCode = 69;

using Expect = kvtest::SearchExpect;
constexpr auto Check = kvtest::CheckSearch;

Texts Numbered(const char* format, int first, int last) {
  Texts t;
  char buffer[64];
  for (int n = first; n <= last; ++n) {
    std::snprintf(buffer, sizeof buffer, format, n);
    t.push_back(buffer);
  }
  return t;
}

// ngc.bin record: component count, 3-bit classes and records of up to seven slots.
void AddNGC(kvtest::RecordWriter& w, int count, std::vector<std::pair<int, int>> slots) {
  uint32_t classes = 0;
  for (size_t s = 0; s < slots.size(); ++s) classes |= (uint32_t)slots[s].first << (3 * s);
  w.U8((uint8_t)count).U32(classes);
  for (size_t s = 0; s < 7; ++s) w.I32(s < slots.size() ? slots[s].second : 0);
}

}  // namespace

TEST(DeepSkyDesignationSearch, NamesNumbersAndGroups) {
  DeepSkyFixture fx;
  // Common names with their classes: 4 galaxy, 6 galaxy group, 3 planetary nebula.
  kvtest::RecordWriter names, cross;
  const std::pair<const char*, int> common[] = {
      {"Andromeda Galaxy", 4}, {"Copeland Septet", 6}, {"Coma Cluster", 6}, {"Crab Nebula", 3}};
  for (const auto& n : common) {
    names.Text(n.first, kDesignationTextSize);
    cross.U8((uint8_t)n.second).I32(1);
  }
  ASSERT_TRUE(names.WriteFile(fx.File(kCommonNamesCode)));
  ASSERT_TRUE(cross.WriteFile(fx.File(kCommonIndexCode)));
  // Open-cluster cross index: Berkeley (code 2) 1..5 with 2 and 5 empty; van den Bergh-Hagen
  // (code 33) 1..2.
  kvtest::RecordWriter oc;
  const int32_t lists = 56 * 6;
  for (int code = 0; code < 56; ++code)
    oc.I32(code == 2 ? lists : code == 33 ? lists + 10 : 0).U16((uint16_t)(code == 2 ? 5 : code == 33 ? 2 : 0));
  oc.U16(10).U16(0xFFFF).U16(12).U16(13).U16(0xFFFF).U16(20).U16(21);
  ASSERT_TRUE(oc.WriteFile(fx.File(kClusterCrossCode)));
  // Minkowski: M 1-1, M 1-92 and M 2-5 (slots hold id + 1, rows of 93).
  kvtest::RecordWriter mink;
  mink.U16(8).PadTo(91 * 2).U16(9).PadTo((93 + 4) * 2).U16(10).PadTo(3 * 93 * 2);
  ASSERT_TRUE(mink.WriteFile(fx.File(kMinkowskiCode)));

  const Expect cases[] = {
      {"only the galaxy groups' names", 16, 1, "*", 0, 0, 0, 2, 0, {"Copeland Septet", "Coma Cluster"}, {2, 3}},
      {"a name by prefix", 16, 1, "com", 0, 0, 0, 2, 0, {"Coma Cluster"}, {3}},
      {"galaxies' names", 6, 1, "*", 0, 0, 0, 1, 0, {"Andromeda Galaxy"}, {1}},
      {"Palomar lists all and preselects the first", 11, 5, "*", 0, 0, 0, 15, 0, Numbered("Palomar %d", 1, 15), {}},
      {"Terzan typed", 11, 6, "Terzan 4", 0, 0, 0, 11, 3, Numbered("Terzan %d", 1, 11), {}},
      {"Hickson wants 1 without a number", 16, 3, "*", 0, 0, 0, 100, 0, Numbered("Hickson %d", 1, 100), {}},
      {"AGC typed", 16, 2, "AGC 4076", 0, 0, 0, 4076, 4075, Numbered("AGC %d", 1, 4076), {}},
      {"AGC unreadable", 16, 2, "AGC x", 0, 0, 0, -7, -7, {}, {}},
      {"a cluster catalogue skips empty slots",
       10,
       6,
       "Berkeley 3",
       0,
       0,
       0,
       3,
       1,
       {"Berkeley 1", "Berkeley 3", "Berkeley 4"},
       {1, 3, 4}},
      {"van den Bergh-Hagen read past its name",
       10,
       34,
       "van den Bergh-Hagen 2",
       0,
       0,
       0,
       2,
       1,
       {"van den Bergh-Hagen 1", "van den Bergh-Hagen 2"},
       {1, 2}},
      {"Minkowski", 8, 6, "*", 0, 0, 0, 187, -1, {"M 1-1", "M 1-92", "M 2-5"}, {0, 1, 2}},
      {"M 1-92 is the last of group 1", 8, 6, "M 1-92", 0, 0, 0, 187, 1, {"M 1-1", "M 1-92", "M 2-5"}, {}},
      {"no group 4", 8, 6, "M 4-1", 0, 0, -1, -7, -7, {}, {}},
  };
  for (const Expect& c : cases) Check(c);
  std::remove(fx.File(kCommonIndexCode).c_str());
  Check({"common names without their index", 6, 1, "*", 0, 0, -1, -7, -7, {}, {}});
}

TEST(DeepSkyDesignationSearch, MessierNgcAndIcByClass) {
  DeepSkyFixture fx;
  kvtest::RecordWriter m;  // M 1 bright nebula, M 2 and M 3 globulars, M 31 galaxy
  for (int n = 1; n <= 110; ++n) {
    const int cls = n == 1 ? 2 : n == 2 || n == 3 ? 1 : n == 31 ? 4 : 255;
    m.U8((uint8_t)cls).U16((uint16_t)n);
  }
  ASSERT_TRUE(m.WriteFile(fx.File(kMessierCode)));
  kvtest::RecordWriter ngc;
  AddNGC(ngc, 0, {{4, 10}, {0, 5}});            // NGC 1: a galaxy, and an open cluster in slot 1
  AddNGC(ngc, 2, {{4, 20}, {0, 21}, {0, 22}});  // NGC 2 galaxy, 2A and 2B open clusters
  AddNGC(ngc, 0, {{4, 30}});                    // NGC 3: a galaxy
  ASSERT_TRUE(ngc.WriteFile(fx.File(kNgcCode)));

  const Expect cases[] = {
      {"Messier of the globulars", 11, 2, "*", 0, 0, 0, 2, -1, {"M 2", "M 3"}, {2, 3}},
      {"Messier typed", 11, 2, "M 3", 0, 0, 0, 2, 1, {"M 2", "M 3"}, {2, 3}},
      {"NGC of the open clusters with suffixes", 10, 3, "*", 0, 0, 0, 3, -1, {"NGC 1", "NGC 2A", "NGC 2B"}, {0, 0, 0}},
      {"NGC typed with its suffix", 10, 3, "NGC 2B", 0, 0, 0, 3, 2, {"NGC 1", "NGC 2A", "NGC 2B"}, {}},
      {"NGC 7000 and 7000 read alike", 6, 3, "3", 0, 0, 0, 3, 2, {"NGC 1", "NGC 2", "NGC 3"}, {}},
      {"NGC7000 reads no number", 6, 3, "NGC7000", 0, 0, -1, -7, -7, {}, {}},
      {"a kind of no list", 9, 11, "*", 0, 0, -1, -7, -7, {}, {}},
  };
  for (const Expect& c : cases) Check(c);
  // Quasars, galaxy groups and dark nebulae have no Messier, NGC or IC kinds.
  for (const auto& pair : {std::pair<int, int>{7, 4}, {16, 4}, {17, 6}, {6, 11}}) {
    SearchOutcome o = RunDesignationSearch((uint8_t)pair.first, (uint8_t)pair.second, 0, "*");
    EXPECT_EQ(o.last, 0) << pair.first << "/" << pair.second;
    EXPECT_TRUE(o.texts.empty());
  }
}

TEST(DeepSkyDesignationSearch, GalaxyPagesOclAndPositions) {
  DeepSkyFixture fx;
  // PGC: galaxies for the numbers 1..1500 except 1000 and 1001.
  kvtest::RecordWriter pgc;
  for (int n = 1; n <= 1500; ++n) pgc.U24(n == 1000 || n == 1001 ? 0xFFFFFFu : (uint32_t)n);
  ASSERT_TRUE(pgc.WriteFile(fx.File(kPgcCode)));
  // OCL: 12.0 and 12.2 exist, 12.1 does not; 13.0 .. 13.8 all exist.
  kvtest::RecordWriter ocl;
  for (int integer = 1; integer <= 13; ++integer)
    for (int tenth = 0; tenth < 9; ++tenth)
      ocl.U16((integer == 12 && tenth != 1) || integer == 13 ? (uint16_t)(integer * 10 + tenth) : 0xFFFF);
  ASSERT_TRUE(ocl.WriteFile(fx.File(kOclCode)));

  SearchOutcome p0 = RunDesignationSearch(6, 7, 0, "PGC 1000", 4);
  EXPECT_EQ(p0.page, 0);
  ASSERT_EQ(p0.texts.size(), 999u);
  EXPECT_EQ(p0.texts.back(), "PGC 999");
  EXPECT_EQ(p0.total, 2801113);
  EXPECT_EQ(p0.lastPage, 2801);
  EXPECT_EQ(p0.limit, 1000);
  EXPECT_EQ(p0.select, -1);  // PGC 1000 has no galaxy and none follows on its page
  SearchOutcome p1 = RunDesignationSearch(6, 7, 0, "1001", 0);
  EXPECT_EQ(p1.page, 1);
  EXPECT_EQ(p1.texts.front(), "PGC 1002");
  EXPECT_EQ(p1.select, 0);  // the next galaxy listed
  EXPECT_TRUE(p0.closed && p1.closed);
  Check({"Arp lists every number", 6, 5, "Arp 338", 0, 0, 0, 338, 337, Numbered("Arp %d", 1, 338), {}});

  // OCL 12.1 missing: 12.2 is never probed; 13.0 .. 13.8 are all listed.
  Texts oclTexts = {"OCL 12"};
  for (int t = 0; t < 9; ++t) oclTexts.push_back(t ? "OCL 13." + std::to_string(t) : "OCL 13");
  Check({"OCL", 10, 5, "OCL 13.4", 0, 0, 0, 10, 5, oclTexts, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}});

  // Position designations read before any file is touched.
  Check({"PN G latitude +90 refused", 8, 10, "PN G000.0+90.0", 0, 0, -1, -7, -7, {}, {}});
  Check({"PN G without its file", 8, 10, "PN G000.0+10.0", 0, 0, -1, -7, -7, {}, {}});
  Check({"Hewitt-Burbidge unreadable", 7, 3, "Q abc", 0, 0, -1, -7, -7, {}, {}});
  Check({"dark clouds without their file list nothing", 17, 4, "DC 291.0-02.3", 0, 0, 0, -7, -7, {}, {}});
}

TEST(DeepSkyDesignationSearch, PKAndPNGWalks) {
  DeepSkyFixture fx;
  constexpr int kPkCode = 37, kPngCode = 67;
  // pk.bin: every longitude has one empty slot at latitude -74.1 except 0 and 123: 0 has PK
  // 000-04.1 and 000+01.0, 123 has PK 123-04.1.
  kvtest::RecordWriter pk;
  const int32_t data = 360 * 6;
  const int32_t zeroList = data, list123 = data + (741 + 11) * 2, empty = list123 + (741 + 1) * 2;
  for (int lon = 0; lon < 360; ++lon) {
    if (lon == 0) {
      pk.I32(zeroList).U16(741 + 10);
    } else if (lon == 123) {
      pk.I32(list123).U16(741 - 41);
    } else {
      pk.I32(empty).U16(0);
    }
  }
  for (int slot = 0; slot <= 741 + 10; ++slot) pk.U16(slot == 700 ? 5 : slot == 751 ? 6 : 0xFFFF);
  for (int slot = 0; slot <= 741; ++slot) pk.U16(slot == 700 ? 7 : 0xFFFF);
  pk.U16(0xFFFF);
  ASSERT_TRUE(pk.WriteFile(fx.File(kPkCode)));
  const Texts pkTexts = {"PK 000-04.1", "PK 000+01.0", "PK 123-04.1"};
  Check({"PK lists every cell", 8, 11, "*", 0, 0, 0, 1245, -1, pkTexts, {0, 0, 0}});
  Check({"PK typed", 8, 11, "PK 000+01.0", 0, 0, 0, 1245, 1, pkTexts, {}});
  Check({"PK longitude alone", 8, 11, "PK 123", 0, 0, 0, 1245, 2, pkTexts, {}});

  // PNG.bin: longitude 0 holds 000.0-01.5 and 000.5+02.3, longitude 10 holds 010.2+00.0.
  kvtest::RecordWriter png;
  const int32_t entries = 360 * 6;
  for (int lon = 0; lon < 360; ++lon)
    png.I32(lon == 10  ? entries + 10
            : lon == 0 ? entries
                       : entries + 15)
        .U16((uint16_t)(lon == 0    ? 2
                        : lon == 10 ? 1
                                    : 0));
  png.U8(0).I16(-15).U16(1).U8(5).I16(23).U16(2).U8(2).I16(0).U16(3);
  ASSERT_TRUE(png.WriteFile(fx.File(kPngCode)));
  const Texts pngTexts = {"PN G000.0-1.5", "PN G000.5+2.3", "PN G010.2+0.0"};
  Check({"PN G lists all", 8, 10, "*", 0, 0, 0, 3, -1, pngTexts, {1, 2, 3}});
  Check({"PN G typed", 8, 10, "PN G010.2+00.0", 0, 0, 0, 3, 2, pngTexts, {}});
  Check({"PN G longitude 000.0 accepted", 8, 10, "PN G000.0-01.5", 0, 0, 0, 3, 0, pngTexts, {}});
  Check({"PN G longitude met, latitude not", 8, 10, "PN G000.5-05.0", 0, 0, 0, 3, 1, pngTexts, {}});
}
