// Designation search over constellations, the Sun, Moon and planets, the reference comets and
// minor planets, and the user's own stars, deep-sky objects, comets and minor planets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_search.h"
#include "catalog/minor_planets.h"
#include "designation_search_fixture.h"
#include "platform/file_helpers.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"
#include "support/test_support.h"

namespace {

using kvtest::RunDesignationSearch;
using kvtest::SearchOutcome;
using Texts = std::vector<std::string>;
using Ids = std::vector<int32_t>;

using Expect = kvtest::SearchExpect;
// Each expectation lists kind and sub-kind first, then the typed text; where a text is typed, the
// value after the total is the zero-based place of the typed entry in the list (1 for 3D, 2 for
// 0003 or Hygiea) and -1 when only "*" is typed.
constexpr auto Check = kvtest::CheckSearch;
constexpr int32_t kAny = kvtest::kAnyPage;

class OtherSearchFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters because the tests build file paths as mp_ plus a bare file name,
    // with no separator of their own.
    mp_ = dir_.Mkdir("mp") + "/";
    SetSolarSystemFolders(mp_.c_str(), dir_.path().c_str());
    ASSERT_EQ(SetReferenceFolders(dir_.Mkdir("chart").c_str(), dir_.Mkdir("cat").c_str(), dir_.path().c_str()), 1);
  }
  // Clears the solar system folders that SetUp set, so no later test reads from this fixture's
  // temporary directory.
  void TearDown() override { SetSolarSystemFolders("", ""); }
  kvtest::TempDir dir_;
  std::string mp_;
};

// One reference comet set of 130 bytes: 2 + 1 + 29 + 17 + 2 = 51 bytes of identity, 16 for the two
// doubles, 28 for seven floats, 2 for the 16-bit value and 33 filler bytes.
void AddComet(kvtest::RecordWriter& w, uint16_t number, char letter, const char* name, const char* designation) {
  w.U16(number).U8((uint8_t)letter).Text(name, 29).Text(designation, 17).U16(0);
  w.F64(0.01).F64(0).F32(1.2f).F32(0.9f).F32(1.0f).F32(2.0f).F32(0.3f).F32(5).F32(4).I16(100).Fill(33);
}

}  // namespace

// Each constellation entry is a 20-byte name and two 32-bit values. The search reports one-based
// ids, so the entries written at indexes 75 and 76 come back as 76 and 77.
TEST_F(OtherSearchFolders, ConstellationsAndBodies) {
  kvtest::RecordWriter names;
  for (int id = 0; id < 89; ++id) {
    std::string name = id == 75 || id == 76 ? "Serpens" : "Con" + std::to_string(id);
    names.Text(name, 20).I32(0).I32(0);
  }
  ASSERT_TRUE(names.WriteFile(dir_.path() + "/chart/connames.bin"));
  SearchOutcome all = RunDesignationSearch(1, 1, 0, "*");
  EXPECT_EQ(all.last, 0);
  ASSERT_EQ(all.texts.size(), 89u);  // both parts of Serpens
  EXPECT_EQ(all.ids.front(), 1);
  EXPECT_EQ(all.ids.back(), 89);
  EXPECT_EQ(all.total, 89);
  EXPECT_TRUE(all.closed);
  Check({"Serpens twice", 1, 7, "ser", 0, kAny, 0, 89, 0, {"Serpens", "Serpens"}, {76, 77}});
  std::remove((dir_.path() + "/chart/connames.bin").c_str());
  // With the name file removed, the same search yields no rows and the -1 and -7 results instead
  // of an empty success.
  Check({"no constellation file", 1, 1, "*", 0, kAny, -1, -7, -7, {}, {}});

  // The ids skip 4, the Earth's place, and the list keeps its fixed order rather than an
  // alphabetical one.
  Check({"every body but the Earth",
         2,
         1,
         "*",
         0,
         kAny,
         0,
         11,
         0,
         {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Moon", "Earth Shadow"},
         {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}});
  // Because the Earth itself is not listed, the prefix "Ea" can only match the shadow.
  Check({"Ea finds only the shadow", 2, 3, "Ea", 0, kAny, 0, 11, 0, {"Earth Shadow"}, {12}});
  Check({"by prefix", 2, 1, "m", 0, kAny, 0, 11, 0, {"Mercury", "Mars", "Moon"}, {2, 5, 11}});
}

// The ids are set indexes in comets.bin. In cnames.bin, the last 16-bit field of each name entry
// is that index: 0 for Encke and 3 for Hale-Bopp.
TEST_F(OtherSearchFolders, ReferenceComets) {
  kvtest::RecordWriter sets;
  AddComet(sets, 2, 'P', "Encke", "1786 B1");
  AddComet(sets, 2, 'P', "Encke", "1786 B1");
  AddComet(sets, 3, 'D', "Biela", "1772 E1");
  AddComet(sets, 0, 'C', "Hale-Bopp", "1995 O1");
  AddComet(sets, 0, 'C', "Short", "X");
  AddComet(sets, 9, 'P', "After unnumbered", "2000 A1");
  ASSERT_TRUE(sets.WriteFile(mp_ + "comets.bin"));
  kvtest::RecordWriter names;
  names.U16(2).U8('P').Text("Encke", 29).Text("1786 B1", 17).I16(0);
  names.U16(0).U8('C').Text("Hale-Bopp", 29).Text("1995 O1", 17).I16(3);
  ASSERT_TRUE(names.WriteFile(mp_ + "cnames.bin"));

  // Set 4, whose designation is just "X", is missing from the designation list. 9P, stored after
  // the unnumbered sets, is missing from the periodic number lists. Encke's two sets show as two
  // designation rows, but as one name and one number.
  const Expect cases[] = {
      {"names", 3, 1, "*", 0, kAny, 0, 2, 0, {"2P/Encke", "C/1995 O1 (Hale-Bopp)"}, {0, 3}},
      {"names by prefix", 3, 1, "hale", 0, kAny, 0, 2, 0, {"C/1995 O1 (Hale-Bopp)"}, {3}},
      {"designations",
       3,
       2,
       "*",
       0,
       kAny,
       0,
       5,
       0,
       {"2P/1786 B1 (Encke)", "2P/1786 B1 (Encke)", "3D/1772 E1 (Biela)", "C/1995 O1 (Hale-Bopp)",
        "9P/2000 A1 (After unnumbered)"},
       {0, 1, 2, 3, 5}},
      {"designations after the slash", 3, 2, "1995", 0, kAny, 0, 5, 0, {"C/1995 O1 (Hale-Bopp)"}, {3}},
      {"each periodic number once", 3, 3, "*", 0, kAny, 0, 152, -1, {"2P/Encke", "3D/Biela"}, {0, 2}},
      {"a typed periodic number", 3, 3, "3", 0, kAny, 0, 152, 1, {"2P/Encke", "3D/Biela"}, {0, 2}},
      {"periodic number 0", 3, 3, "0", 0, kAny, 0, -7, -7, {}, {}},
      {"a kind the comets do not have", 3, 4, "*", 0, kAny, 0, -7, -7, {}, {}},
  };
  for (const Expect& c : cases) Check(c);
  // Without cnames.bin, the name search fails even though comets.bin is still there.
  std::remove((mp_ + "cnames.bin").c_str());
  Check({"no name list", 3, 1, "*", 0, kAny, -1, -7, -7, {}, {}});
}

// The index header gives, for each initial, the letter, the file offset of its first entry and its
// entry count. Each entry is a 17-byte name plus a 16-bit number, which is 19 bytes, so the single
// V entry starts 2 × 19 = 38 bytes after the first C entry.
TEST_F(OtherSearchFolders, ReferenceMinorPlanets) {
  kvtest::RecordWriter alpha;
  const long first = kAlphaEntriesStart;
  alpha.U8('C').I32((int32_t)first).I16(2).U8('V').I32((int32_t)first + 38).I16(1);
  alpha.PadTo(kAlphaEntriesStart);
  alpha.Text("Ceres", 17).U16(1).Text("Chiron", 17).U16(2060).Text("Vesta", 17).U16(4);
  ASSERT_TRUE(alpha.WriteFile(mp_ + "mp_alpha.bin"));
  kvtest::RecordWriter names;
  // The number list has no numbers of its own: each name's place plus one is its number, shown
  // with four digits, so Juno is 0003.
  for (const char* n : {"Ceres", "Pallas", "Juno", "Vesta"}) names.Text(n, 17);
  ASSERT_TRUE(names.WriteFile(mp_ + "mp_names.bin"));

  const Expect cases[] = {
      {"later initials are read but not listed", 4, 1, "Ce", 0, kAny, 0, 3, 0, {"Ceres (1)"}, {1}},
      {"a number in parentheses in front", 4, 1, "(1) Ceres", 0, kAny, 0, 3, 0, {"Ceres (1)"}, {1}},
      {"every name from the first initial",
       4,
       1,
       "*",
       0,
       kAny,
       0,
       3,
       0,
       {"Ceres (1)", "Chiron (2060)", "Vesta (4)"},
       {1, 2060, 4}},
      {"an initial the index lacks", 4, 1, "Xanthe", 0, kAny, -1, -7, -7, {}, {}},
      {"numbers",
       4,
       2,
       "*",
       0,
       kAny,
       0,
       4,
       0,
       {"0001 (Ceres)", "0002 (Pallas)", "0003 (Juno)", "0004 (Vesta)"},
       {1, 2, 3, 4}},
      {"a number after a prefix",
       4,
       2,
       "MPN 3",
       0,
       kAny,
       0,
       4,
       2,
       {"0001 (Ceres)", "0002 (Pallas)", "0003 (Juno)", "0004 (Vesta)"},
       {1, 2, 3, 4}},
      {"an unreadable number", 4, 2, "abc", 0, kAny, 0, -7, -7, {}, {}},
  };
  for (const Expect& c : cases) Check(c);
}

// The store starts with a 16-bit count and a 32-bit value, then the records. The pids are set
// explicitly after packing.
TEST(OtherDesignationSearch, UserStarsAndDeepSkyPageByPid) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  dir.Mkdir("user");
  // 1200 stars with pids 1..1200; the same store with pid 1001 missing.
  auto writeStars = [](bool withoutPid1001) {
    kvtest::RecordWriter w;
    const int count = withoutPid1001 ? 1199 : 1200;
    w.U16((uint16_t)count).I32(1200);
    for (int pid = 1; pid <= 1200; ++pid) {
      if (withoutPid1001 && pid == 1001) continue;
      UserStarRecord r = {};
      PackUserStar(&r, ("Star " + std::to_string(pid)).c_str(), 0.1, 0.2, 5.0);
      r.pid = pid;
      w.Raw(r);
    }
    // Drops the name indexes built from the earlier contents before the file is rewritten beneath
    // them.
    DeleteUserStarIndexes();
    ASSERT_TRUE(w.WriteFile(kUserStarPath));
  };
  writeStars(false);
  // Page 0 stops at the limit of 1000 rows, while the total still counts all 1200 stars and the
  // last page is 1.
  SearchOutcome p0 = RunDesignationSearch(12, 1, 0, "*", 0);
  EXPECT_EQ(p0.texts.size(), 1000u);
  EXPECT_EQ(p0.total, 1200);
  EXPECT_EQ(p0.lastPage, 1);
  EXPECT_EQ(p0.limit, 1000);
  EXPECT_EQ(p0.select, 0);
  SearchOutcome p1 = RunDesignationSearch(12, 7, 0, "*", 1);
  ASSERT_EQ(p1.texts.size(), 200u);
  EXPECT_EQ(p1.texts.front(), "Star 1001");
  EXPECT_EQ(p1.ids.back(), 1200);
  // Page 0 reads the whole store for a name: Star 11, 110..119, 1100..1199.
  SearchOutcome named = RunDesignationSearch(12, 1, 0, "star 11", 0);
  // The lower-case "star 11" still matches, and 1 + 10 + 100 = 111 names begin with it.
  EXPECT_EQ(named.texts.size(), 111u);
  EXPECT_TRUE(p0.closed && p1.closed && named.closed);
  // Page 1 begins at pid 1001. Once that pid is missing, the page comes back empty with last set
  // to 0.
  writeStars(true);
  SearchOutcome gone = RunDesignationSearch(12, 1, 0, "*", 1);
  EXPECT_EQ(gone.last, 0);
  EXPECT_TRUE(gone.texts.empty());
  EXPECT_TRUE(gone.closed);

  UserDeepSkyRecord d = {};
  FILE* f = nullptr;
  int32_t count = 0;
  ASSERT_NE(f = OpenUserDeepSky(&count), nullptr);
  PackUserDeepSky(&d, 6, "My galaxy", 0.1, 0.2, 12.0, 1.0, 0.5, 0);
  ASSERT_EQ(AppendUserDeepSky(f, &d), 1);
  PackUserDeepSky(&d, 9, "Other nebula", 0.1, 0.2, 12.0, 1.0, 0.5, 0);
  ASSERT_EQ(AppendUserDeepSky(f, &d), 1);
  std::fclose(f);
  // Only the first appended object matches "my", and it is reported by its pid, 1.
  Check({"user deep-sky objects", 18, 1, "my", 0, kAny, 0, 2, 0, {"My galaxy"}, {1}});
}

TEST(OtherDesignationSearch, UserCometsAndMinorPlanets) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  dir.Mkdir("user");
  auto comet = [](uint16_t number, char letter, const char* name, const char* designation, uint16_t pid) {
    UserCometRecord r = {};
    r.number = number;
    r.orbitLetter = letter;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.designation, sizeof r.designation, "%s", designation);
    r.pid = pid;
    return r;
  };
  kvtest::RecordWriter comets;
  // A 16-bit set count of 4, then a 16-bit 3, then four raw comet records. Encke has two sets
  // under pid 1.
  comets.U16(4).U16(3);
  comets.Raw(comet(2, 'P', "Encke", "1786 B1", 1)).Raw(comet(2, 'P', "Encke", "1786 B1", 1));
  comets.Raw(comet(0, 'C', "Hale-Bopp", "1995 O1", 2)).Raw(comet(0, 'C', "Short", "X", 3));
  ASSERT_TRUE(comets.WriteFile(kUserCometPath));
  // Comet ids are pids, so Encke's two sets give one row. The designation text "1" matches 1786 B1
  // and 1995 O1 but not X. Unlike the reference comets, the user periodic number search fails when
  // only "*" is typed.
  const Expect cometCases[] = {
      {"user comet names",
       13,
       1,
       "*",
       0,
       kAny,
       0,
       3,
       0,
       {"2P/Encke", "C/1995 O1 (Hale-Bopp)", "C/X (Short)"},
       {1, 2, 3}},
      {"user comet designations",
       13,
       2,
       "1",
       0,
       kAny,
       0,
       2,
       0,
       {"2P/1786 B1 (Encke)", "C/1995 O1 (Hale-Bopp)"},
       {1, 2}},
      {"user periodic numbers", 13, 3, "2", 0, kAny, 0, 1, 0, {"2P/Encke"}, {1}},
      {"a periodic number is needed", 13, 3, "*", 0, kAny, -1, -7, -7, {}, {}},
  };
  for (const Expect& c : cometCases) Check(c);

  auto planet = [](const char* name, int32_t number, int32_t pid) {
    UserMinorPlanetRecord r = {};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.number = number;
    r.pid = pid;
    r.a = 2.7;
    r.q = 2.5;
    return r;
  };
  kvtest::RecordWriter planets;
  planets.I32(4).I32(4);
  planets.Raw(planet("Ceres", 1, 1)).Raw(planet("Pallas", 2, 2)).Raw(planet("Hygiea", 10, 3));
  planets.Raw(planet("Alpha", 0, 4));
  ASSERT_TRUE(planets.WriteFile(kUserMinorPlanetPath));
  // Alpha has number 0, so it is absent from the number list. The others show as five-digit
  // numbers in parentheses, in file order.
  const Texts numbered = {"(00001) Ceres", "(00002) Pallas", "(00010) Hygiea"};
  // Names come back sorted, not in file order (Ceres, Pallas, Hygiea, Alpha), and every user minor
  // planet row has id 0.
  const Expect planetCases[] = {
      {"user names", 14, 1, "*", 0, kAny, 0, 4, 0, {"Alpha", "Ceres (1)", "Hygiea (10)", "Pallas (2)"}, {0, 0, 0, 0}},
      {"user name after a number", 14, 1, "(1) Ceres", 3, kAny, 0, 4, 0, {"Ceres (1)"}, {0}},
      {"an empty name lists all",
       14,
       1,
       "",
       0,
       kAny,
       0,
       4,
       0,
       {"Alpha", "Ceres (1)", "Hygiea (10)", "Pallas (2)"},
       {0, 0, 0, 0}},
      {"user numbers", 14, 2, "*", 0, kAny, 0, 3, -1, numbered, {0, 0, 0}},
      {"a typed user number", 14, 2, "10", 0, kAny, 0, 3, 2, numbered, {0, 0, 0}},
      {"an unreadable user number", 14, 2, "abc", 0, kAny, -1, 3, -7, {}, {}},
  };
  for (const Expect& c : planetCases) Check(c);
  // Names the page explicitly as 0 rather than kAny for a typed name.
  Check({"name typed: page 0", 14, 1, "Ce", 3, 0, 0, 4, 0, {"Ceres (1)"}, {0}});
}
