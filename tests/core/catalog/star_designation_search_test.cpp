// Designation search over the star catalogues: the name-like kinds by constellation, and the
// pages, totals, limits and preselection of the numbered catalogues, DM zones and regions,
// each on small index files in their exact layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_search.h"
#include "catalog/guide_star_catalog.h"
#include "catalog/star_indexes.h"
#include "designation_search_fixture.h"
#include "support/test_support.h"

namespace {

using kvtest::RunDesignationSearch;
using kvtest::SearchOutcome;

// Keeps the chart folder path apart from the catalogue folder because the proper-name index is
// written there.
struct StarFixture {
  kvtest::TempDir dir;
  std::string chart, cat;
  StarFixture() {
    chart = dir.Mkdir("chart");
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(chart.c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  std::string File(const char* stem) const { return cat + "/" + stem + ".bin"; }
};

// A direct index whose entry m holds star m, except the entries listed as missing.
void WriteDirectIndex(const std::string& path, int entries, std::vector<int> missing = {}) {
  kvtest::RecordWriter w;
  for (int m = 1; m <= entries; ++m) {
    bool gone = false;
    for (int x : missing) gone = gone || x == m;
    w.U24(gone ? 0u : (uint32_t)m);
  }
  ASSERT_TRUE(w.WriteFile(path));
}

// The catalogue selector passed first to every search in this file.
constexpr uint8_t kStars = 5;
constexpr int32_t kCygArgument = 31;  // Cygnus, abbreviation index 30
constexpr int32_t kAndArgument = 1;
constexpr int32_t kLyrArgument = 52;  // Lyra, abbreviation index 51

}  // namespace

TEST(StarDesignationSearch, NameKindsFollowTheConstellationAndTheTypedPrefix) {
  StarFixture fx;
  // Proper names, alphabetical, in the chart-data folder.
  kvtest::RecordWriter alp;
  const char* names[] = {"Aldebaran", "Altair", "Betelgeuse", "Deneb"};
  // Each entry is a 4-byte star number followed by a fixed-size name. The returned ids are the
  // 1-based entry positions, not these numbers. The expected total stays 332 with only four names
  // written, so the total does not come from this file's length.
  for (int k = 0; k < 4; ++k) alp.I32(10 * (k + 1)).Text(names[k], kStarNameIndexNameSize);
  ASSERT_TRUE(alp.WriteFile(fx.chart + "/csn_alp.bin"));
  // Flamsteed: 61 Cyg, then 1 Del (the next constellation's first entry).
  kvtest::RecordWriter fl;
  // Each constellation has 139 six-byte slots, and slot k holds Flamsteed number k+1. Cygnus
  // (index 30) slot 60 is therefore 61 Cyg, and the next constellation's slot 0 is 1 Del.
  fl.PadTo((size_t)(30 * 139 + 60) * 6).U24(610).U24(611).PadTo((size_t)31 * 139 * 6).U24(777).U24(0);
  ASSERT_TRUE(fl.WriteFile(fx.File("flamstd")));
  // Bayer: alpha And, alpha1 And, pi2 Cyg.
  kvtest::RecordWriter by;
  by.U24(1).U24(0).U24(2).U24(0).PadTo((size_t)((30 * 24 + 15) * 9 + 2) * 6).U24(152).U24(153);
  ASSERT_TRUE(by.WriteFile(fx.File("bayer")));
  // Variable names of Lyra: R Lyr (vref 1), RR Lyr (10), delta2 Lyr (600).
  kvtest::RecordWriter vn;
  // A header of 88 entries, each a 4-byte offset and a 2-byte count. Only Lyra (52) is filled,
  // pointing just past the header at 88*6 with 3 names.
  for (int k = 1; k <= 88; ++k) vn.I32(k == 52 ? 88 * 6 : 0).U16(k == 52 ? 3 : 0);
  // Three 5-byte name entries. The last field of each is the id returned: 1, 10 and 600.
  vn.U16(1).U8(0).U16(1).U16(10).U8(0).U16(10).U16(9004).U8(2).U16(600);
  ASSERT_TRUE(vn.WriteFile(fx.File("vnames")));

  struct Case {
    const char* what;
    uint8_t kind;
    int32_t constellation;
    const char* text;
    int32_t last, total, select;
    std::vector<std::string> texts;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"every name", kStarKindName, 0, "*", 0, 332, 0, {"Aldebaran", "Altair", "Betelgeuse", "Deneb"}, {1, 2, 3, 4}},
      {"names by prefix", kStarKindName, 0, "al", 0, 332, 0, {"Aldebaran", "Altair"}, {1, 2}},
      {"Bayer with superscripts", kStarKindBayer, kAndArgument, "*", 0, 2, 0, {"Alpha And", "Alpha 1 And"}, {0, 1}},
      {"Bayer counts what it does not list", kStarKindBayer, kAndArgument, "Alpha 1", 0, 2, 0, {"Alpha 1 And"}, {1}},
      {"Bayer slot numbers", kStarKindBayer, kCygArgument, "pi", 0, 1, 0, {"Pi 2 Cyg"}, {15 * 9 + 2}},
      {"Bayer without a constellation", kStarKindBayer, 0, "*", 0, -7, -7, {}, {}},
      {"Flamsteed, typed number absent", kStarKindFlamsteed, kCygArgument, "*", 0, 1, -1, {"61 Cyg"}, {61}},
      {"Flamsteed preselects", kStarKindFlamsteed, kCygArgument, "61 Cyg", 0, 1, 0, {"61 Cyg"}, {61}},
      {"Flamsteed number 1 by default", 3, 32, "*", 0, 1, 0, {"1 Del"}, {1}},
      {"Flamsteed unreadable", kStarKindFlamsteed, kCygArgument, "Cyg", -1, -7, -7, {}, {}},
      {"Flamsteed without a constellation", kStarKindFlamsteed, 0, "61", 0, -7, -7, {}, {}},
      {"variables of Lyra",
       kStarKindVariable,
       kLyrArgument,
       "*",
       0,
       3,
       0,
       {"R  Lyr", "RR Lyr", "Delta2 Lyr"},
       {1, 10, 600}},
      {"variables by prefix", kStarKindVariable, kLyrArgument, "RR", 0, 3, 0, {"RR Lyr"}, {10}},
      {"a constellation without names", kStarKindVariable, kCygArgument, "*", -1, -7, -7, {}, {}},
      {"variables without a constellation", kStarKindVariable, 0, "*", 0, -7, -7, {}, {}},
  };
  for (const Case& c : cases) {
    // The fixture runs the search and records what it listed, its total, its preselected row and
    // whether it closed its files.
    SearchOutcome o = RunDesignationSearch(kStars, c.kind, c.constellation, c.text);
    EXPECT_EQ(o.last, c.last) << c.what;
    EXPECT_EQ(o.texts, c.texts) << c.what;
    EXPECT_EQ(o.ids, c.ids) << c.what;
    EXPECT_EQ(o.total, c.total) << c.what;
    EXPECT_EQ(o.select, c.select) << c.what;
    EXPECT_TRUE(o.closed) << c.what;
  }
  // Serpens passes as 77 for both of its records and is abbreviation index 75; the argument
  // above it names the abbreviation one lower.
  EXPECT_EQ(DesignationConstellationIndex(77), 75);
  EXPECT_EQ(DesignationConstellationIndex(76), 75);
  EXPECT_EQ(DesignationConstellationIndex(89), 87);
  // Arguments outside 1..89 give -1.
  EXPECT_EQ(DesignationConstellationIndex(0), -1);
  EXPECT_EQ(DesignationConstellationIndex(90), -1);
  // A missing index: -1 for the name-like kinds.
  std::remove(fx.File("bayer").c_str());
  EXPECT_EQ(RunDesignationSearch(kStars, kStarKindBayer, kAndArgument, "*").last, -1);
}

TEST(StarDesignationSearch, NumberedCatalogPagesTotalsAndPreselection) {
  StarFixture fx;
  // 9110 entries with HR 5 and HR 9005 missing. Page 9 covers 9001..9110, which is 110 numbers
  // less one: the 109 rows expected.
  WriteDirectIndex(fx.File("hrbs"), 9110, {5, 9005});
  // HD: entry 2 has only its second star, entry 3 none.
  kvtest::RecordWriter hd;
  // Two 3-byte stars per entry. Entry 2 is still listed through its second star, while entry 3
  // drops out. Page 0 then has 999 rows, and HD 1000 lands on row 998. The total 359021 does not
  // come from the 2000 entries written.
  for (int n = 1; n <= 2000; ++n) hd.U24(n == 2 || n == 3 ? 0u : (uint32_t)n).U24(n == 2 ? 7u : 0u);
  ASSERT_TRUE(hd.WriteFile(fx.File("hd")));
  // PPM: the main catalogue, then the supplement 700001..789676 stored right after it.
  WriteDirectIndex(fx.File("ppm"), kPpmMainLast + (789676 - kPpmSupplementFirst + 1));
  // NSV: records whose first star is 0 do not exist.
  kvtest::RecordWriter nsv;
  // 26-byte records with the first star after 12 bytes. Every third number is empty, so page 1
  // (1001..1200) keeps 200 - 67 = 133 rows and ends at NSV 1199.
  for (int n = 1; n <= 1200; ++n) nsv.Fill(12).U24(n % 3 == 0 ? 0u : (uint32_t)n).U24(0).Fill(8);
  ASSERT_TRUE(nsv.WriteFile(fx.File("nsvref")));

  struct Case {
    const char* what;
    uint8_t kind;
    const char* text;
    int32_t pageIn, pageOut, count, total, lastPage, select;
    const char* first;
    const char* lastText;
  };
  // Pages hold 1000 numbers, with number n on page (n-1)/1000. A typed number moves the page and
  // selects its row, while "*" keeps pageIn. PPM 700001 opens page 379, right after main page 378,
  // which ends at PPM 378910.
  const Case cases[] = {
      {"HR last page ends with the catalogue", kStarKindHR, "*", 9, 9, 109, 9110, 9, -1, "HR 9001", "HR 9110"},
      {"HR typed number that has no star", kStarKindHR, "HR 5", 3, 0, 999, 9110, 9, 0, "HR 1", "HR 1000"},
      {"HR typed beyond the catalogue", kStarKindHR, "HR 99999", 3, 0, 999, 9110, 9, -1, "HR 1", "HR 1000"},
      {"HD 1000 is on page 0", kStarKindHD, "HD 1000", 5, 0, 999, 359021, 359, 998, "HD 1", "HD 1000"},
      {"HD 1001 opens page 1", kStarKindHD, "1001", 0, 1, 1000, 359021, 359, 0, "HD 1001", "HD 2000"},
      {"HD with only a second star", kStarKindHD, "HD 2", 0, 0, 999, 359021, 359, 1, "HD 1", "HD 1000"},
      {"PPM in the gap", kStarKindPPM, "PPM 500000", 7, 0, 1000, 789676, 468, -1, "PPM 1", "PPM 1000"},
      {"PPM end of the main catalogue", kStarKindPPM, "*", 378, 378, 910, 789676, 468, -1, "PPM 378001", "PPM 378910"},
      {"PPM supplement's first page", kStarKindPPM, "700001", 0, 379, 1000, 789676, 468, 0, "PPM 700001", "PPM 701000"},
      {"PPM 700999 on the same page", kStarKindPPM, "700999", 0, 379, 1000, 789676, 468, 998, "PPM 700001",
       "PPM 701000"},
      {"PPM last page", kStarKindPPM, "789676", 0, 468, 676, 789676, 468, 675, "PPM 789001", "PPM 789676"},
      {"NSV needs a star", kStarKindNSV, "NSV 1001", 0, 1, 133, 14812, 14, 0, "NSV 1001", "NSV 1199"},
  };
  for (const Case& c : cases) {
    SearchOutcome o = RunDesignationSearch(kStars, c.kind, 0, c.text, c.pageIn);
    EXPECT_EQ(o.last, 0) << c.what;
    EXPECT_EQ(o.page, c.pageOut) << c.what;
    ASSERT_EQ((int)o.texts.size(), c.count) << c.what;
    EXPECT_EQ(o.total, c.total) << c.what;
    EXPECT_EQ(o.lastPage, c.lastPage) << c.what;
    EXPECT_EQ(o.limit, 1000) << c.what;
    EXPECT_EQ(o.select, c.select) << c.what;
    EXPECT_EQ(o.texts.front(), c.first) << c.what;
    EXPECT_EQ(o.texts.back(), c.lastText) << c.what;
    // Each id is the catalogue number shown in its text.
    EXPECT_EQ(o.ids.front(), std::stoi(o.texts.front().substr(o.texts.front().find(' ') + 1))) << c.what;
    EXPECT_TRUE(o.closed) << c.what;
  }
  // Unreadable text and a missing index list nothing and end quietly.
  for (const char* text : {"HR", "HR x"}) {
    SearchOutcome o = RunDesignationSearch(kStars, kStarKindHR, 0, text);
    EXPECT_EQ(o.last, 0) << text;
    EXPECT_TRUE(o.texts.empty()) << text;
  }
  // No GC index was written: the search lists nothing but still returns 0.
  SearchOutcome gc = RunDesignationSearch(kStars, kStarKindGC, 0, "*");
  EXPECT_EQ(gc.last, 0);
  EXPECT_TRUE(gc.texts.empty());
  EXPECT_TRUE(gc.closed);
}

TEST(StarDesignationSearch, DoubleStarKinds) {
  StarFixture fx;
  // Every system, with the CCDM designation (n, +n); Struve 1 -> system 3, 2 none; ADS 1 ->
  // systems 0 and 5 (the second one reads), ADS 2 none.
  kvtest::RecordWriter systems;
  for (int n = 1; n <= 37368; ++n) {
    systems.U32(1u << 24).U24((uint32_t)n).I16(0).I16(0).I32(0).I32(0).U24(0).U24(0);
    // The last two fields give the CCDM text. Bit 15 on the second becomes "+", so system n reads
    // "CCDM n+n".
    systems.U16((uint16_t)n).U16((uint16_t)(n | 0x8000)).I16(0x7FFF);
  }
  ASSERT_TRUE(systems.WriteFile(fx.File("ccdm_i")));
  // A component file of 37 zero bytes is enough for the Struve and ADS searches to proceed.
  ASSERT_TRUE(kvtest::RecordWriter().Fill(37).WriteFile(fx.File("ccdm")));
  kvtest::RecordWriter struve, ads;
  // Entries are 0-based system indexes with 0xFFFF for none. Struve 1 maps to index 2 (system 3),
  // Struve 2 has none, and Struve 3 maps to index 0.
  struve.U16(2).U16(0xFFFF).U16(0);
  ads.I32(0).I32(5).I32(0).I32(0).I32(1400).I32(0);
  ASSERT_TRUE(struve.WriteFile(fx.File("struve")));
  ASSERT_TRUE(ads.WriteFile(fx.File("ads_ccdm")));

  SearchOutcome s = RunDesignationSearch(kStars, kStarKindStruve, 0, "*");
  EXPECT_EQ(s.texts, (std::vector<std::string>{"Struve 1", "Struve 3"}));
  // The total and last page do not come from the three Struve entries written.
  EXPECT_EQ(s.total, 5012);
  EXPECT_EQ(s.lastPage, 5);
  SearchOutcome a = RunDesignationSearch(kStars, kStarKindADS, 0, "ADS 3");
  // ADS 2 is not listed, so typed ADS 3 is preselected on row 1.
  EXPECT_EQ(a.texts, (std::vector<std::string>{"ADS 1", "ADS 3"}));
  EXPECT_EQ(a.select, 1);
  // System 1200 is on page 1 (1001..2000) at row 199. The leading zero typed is not kept in the
  // listed text.
  SearchOutcome c = RunDesignationSearch(kStars, kStarKindCCDM, 0, "CCDM 01200+1200");
  EXPECT_EQ(c.page, 1);
  EXPECT_EQ(c.texts.size(), 1000u);  // systems 1001..2000
  EXPECT_EQ(c.texts[199], "CCDM 1200+1200");
  EXPECT_EQ(c.select, 199);
  EXPECT_EQ(c.ids[199], 1200);
  EXPECT_EQ(c.total, 37368);
  for (const SearchOutcome& o : {s, a, c}) EXPECT_TRUE(o.closed);
  // Without the double-star pair: Struve and ADS fail, CCDM lists nothing.
  std::remove(fx.File("ccdm").c_str());
  EXPECT_EQ(RunDesignationSearch(kStars, kStarKindStruve, 0, "*").last, -1);
  EXPECT_EQ(RunDesignationSearch(kStars, kStarKindADS, 0, "*").last, -1);
  // Unlike Struve and ADS, CCDM still returns 0, with an empty list.
  SearchOutcome none = RunDesignationSearch(kStars, kStarKindCCDM, 0, "*");
  EXPECT_EQ(none.last, 0);
  EXPECT_TRUE(none.texts.empty());
}

TEST(StarDesignationSearch, DurchmusterungZonesArePages) {
  StarFixture fx;
  // The star number sits in the low 21 bits and the suffix index from bit 21.
  auto bdSlot = [](uint32_t star, uint32_t suffixIndex) { return star | suffixIndex << 21; };
  // BD +89 (zone code 0): number 1 with no letter, A and B; number 2 alone; number 3 N and P.
  kvtest::RecordWriter bd;
  // Four slots per BD number. 0xFFFFFF ends a number's slots early, and a number whose slots are
  // all unused is not listed.
  bd.U24(bdSlot(100, 0)).U24(bdSlot(101, 1)).U24(bdSlot(102, 2)).U24(0xFFFFFF);
  bd.U24(bdSlot(200, 0)).U24(0xFFFFFF).U24(0).U24(0);
  bd.U24(bdSlot(300, 5)).U24(bdSlot(301, 6)).U24(0xFFFFFF).U24(0);
  ASSERT_TRUE(bd.WriteFile(fx.File("bd")));
  kvtest::RecordWriter cd;  // CD -22: numbers 1 and 2, 3 empty
  cd.U24(5).U24(0xFFFFFF).U24(0).U24(6).U24(0).U24(0).U24(0).U24(0).U24(0);
  ASSERT_TRUE(cd.WriteFile(fx.File("cd")));
  ASSERT_TRUE(kvtest::RecordWriter().U24(1).U24(0).U24(0).U24(0).WriteFile(fx.File("cp")));
  kvtest::RecordWriter dmb;  // highest BD, CD, CP numbers of each zone code
  // 180 zone codes, each with three 2-byte highest numbers (BD, CD, CP). Codes 0..89 are +89..+00
  // and 90..179 are -00..-89, so BD -05 is code 95 and the page equals the code. Here CD -22 is
  // code 112 and CP -18 is code 108.
  for (int code = 0; code < 180; ++code) {
    uint16_t bdCount = code == 0 ? 3 : code == 95 ? 1300 : 0;
    dmb.U16(bdCount).U16(code == 112 ? 3 : 0).U16(code == 108 ? 1 : 0);
  }
  ASSERT_TRUE(dmb.WriteFile(fx.File("dmb")));

  struct Case {
    const char* what;
    uint8_t kind;
    const char* text;
    int32_t pageIn, pageOut, select, total, lastPage;
    std::vector<std::string> texts;
  };
  const std::vector<std::string> bd89 = {"BD +89 00001", "BD +89 00001B", "BD +89 00002", "BD +89 00003N",
                                         "BD +89 00003P"};
  // CD and CP pages begin at their first zone, so CD -22 is page 0. CD +10 lies north of the
  // catalogue: the page stays 9 and nothing is listed.
  const Case cases[] = {
      {"a BD zone by page", kStarKindBD, "*", 0, 0, -1, 256607, 113, bd89},
      {"BD typed with its suffix", kStarKindBD, "BD +89 3P", 40, 0, 4, 256607, 113, bd89},
      {"BD typed without a suffix", kStarKindBD, "BD +89 00002", 40, 0, 2, 256607, 113, bd89},
      {"BD zone alone preselects number 1", kStarKindBD, "+89", 40, 0, 0, 256607, 113, bd89},
      {"BD -05 opens page 95", kStarKindBD, "BD -05 1234", 0, 95, -1, 256607, 113, {}},
      {"BD +00 is page 89", kStarKindBD, "+00", 0, 89, -1, 256607, 113, {}},
      {"CD zones start at -22", kStarKindCD, "*", 0, 0, -1, 141401, 67, {"CD -22 00001", "CD -22 00002"}},
      {"CD typed", kStarKindCD, "CD -22 2", 9, 0, 1, 141401, 67, {"CD -22 00001", "CD -22 00002"}},
      {"CD north of the catalogue", kStarKindCD, "CD +10 5", 9, 9, -1, 0, 0, {}},
      {"CP zones start at -18", kStarKindCP, "*", 0, 0, -1, 154682, 71, {"CP -18 00001"}},
  };
  for (const Case& c : cases) {
    SearchOutcome o = RunDesignationSearch(kStars, c.kind, 0, c.text, c.pageIn);
    EXPECT_EQ(o.last, 0) << c.what;
    EXPECT_EQ(o.page, c.pageOut) << c.what;
    EXPECT_EQ(o.select, c.select) << c.what;
    if (!c.texts.empty()) {
      EXPECT_EQ(o.total, c.total) << c.what;
      EXPECT_EQ(o.lastPage, c.lastPage) << c.what;
      EXPECT_EQ(o.limit, 14000) << c.what;
    }
    EXPECT_EQ(o.texts, c.texts) << c.what;
    // Durchmusterung rows all carry id 0.
    for (int32_t id : o.ids) EXPECT_EQ(id, 0) << c.what;
    EXPECT_TRUE(o.closed) << c.what;
  }
  // Zone sizes that cannot be read fail the search.
  std::remove(fx.File("dmb").c_str());
  SearchOutcome o = RunDesignationSearch(kStars, kStarKindBD, 0, "*");
  EXPECT_EQ(o.last, -1);
  EXPECT_TRUE(o.closed);
}

TEST(StarDesignationSearch, TychoAndGscRegionsArePages) {
  StarFixture fx;
  // Tycho-2: region 2 lists 10-1 10-2 12-1 12-2; every other region is empty.
  kvtest::RecordWriter ty;
  // The index has kTychoRegions pairs of (offset, count), followed by the entries. Every region
  // points just past the index, and only region 2 counts any.
  int32_t offset = kTychoRegions * kTychoIndexEntrySize;
  for (int r = 1; r <= kTychoRegions; ++r) ty.I32(offset).I32(r == 2 ? 4 : 0);
  // Entries are a 3-byte star and a 2-byte word with the number in the low 14 bits and the
  // component in bit 14, each shown one higher. For example, i=3 stores 11 with bit 14 set and
  // reads "12 2". Ids are row positions, not the 3-byte stars.
  for (int i = 0; i < 4; ++i) ty.U24((uint32_t)(700 + i)).U16((uint16_t)((9 + 2 * (i / 2)) | (i % 2) << 14));
  ASSERT_TRUE(ty.WriteFile(fx.File("tycho")));
  // GSC region 2 (zone N0000, region index 1): a star, an empty slot, a reference, a star.
  const std::string gsc = fx.dir.Mkdir("gsc");
  kvtest::RecordWriter zone;
  // 593 zone records of four floats, so the zone file can be read.
  for (int i = 0; i < 593; ++i) zone.F32(1.0f).F32(0.5f).F32(2.0f).F32(1.0f);
  ASSERT_TRUE(zone.WriteFile(gsc + "/N0000.bin"));
  fx.dir.Mkdir("gsc/N0000");
  kvtest::RecordWriter stars;
  // Six-byte slots. Slot 2 is all zero, so it is skipped. Slot 3 has its top bit set and is
  // listed, giving GSC 2-1, 2-3 and 2-4 with ids 1, 3 and 4.
  stars.U32(0x1000).U16(0x0505).U32(0).U16(0).U32(0x80000000u | 42).U16(0).U32(0x2000).U16(0x0606);
  ASSERT_TRUE(stars.WriteFile(gsc + "/N0000/0001.bin"));

  struct Case {
    const char* what;
    uint8_t kind;
    const char* text;
    int32_t pageIn, pageOut, select, last;
    std::vector<std::string> texts;
    std::vector<int32_t> ids;
  };
  const std::vector<std::string> tyc2 = {"TYC 00002-0010 1", "TYC 00002-0010 2", "TYC 00002-0012 1",
                                         "TYC 00002-0012 2"};
  const std::vector<std::string> gsc2 = {"GSC 00002-0001", "GSC 00002-0003", "GSC 00002-0004"};
  // A typed empty GSC slot still opens its region, with row 0 selected. A number past the region's
  // four slots, or a region whose file is missing, lists nothing yet returns 0.
  const Case cases[] = {
      {"a Tycho-2 region by page", kStarKindTycho, "*", 1, 1, -1, 0, tyc2, {1, 2, 3, 4}},
      {"a typed Tycho-2 star", kStarKindTycho, "TYC 2-12 2", 7, 1, 3, 0, tyc2, {1, 2, 3, 4}},
      {"a typed Tycho-2 star that is not there", kStarKindTycho, "TYC 2-11 1", 7, 7, 0, 0, {}, {}},
      {"1-1 1 counts as nothing typed", kStarKindTycho, "1", 1, 1, -1, 0, tyc2, {1, 2, 3, 4}},
      {"an empty region", kStarKindTycho, "*", 0, 0, -1, 0, {}, {}},
      {"a GSC region skips empty slots", kStarKindGSC, "*", 1, 1, -1, 0, gsc2, {1, 3, 4}},
      {"a typed GSC star", kStarKindGSC, "GSC 2-4", 0, 1, 2, 0, gsc2, {1, 3, 4}},
      {"a typed empty GSC slot is accepted", kStarKindGSC, "GSC 2-2", 0, 1, 0, 0, gsc2, {1, 3, 4}},
      {"a GSC number beyond the region", kStarKindGSC, "GSC 2-9", 0, 0, 0, 0, {}, {}},
      {"a GSC region whose file is missing", kStarKindGSC, "*", 5, 5, -1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SearchOutcome o = RunDesignationSearch(kStars, c.kind, 0, c.text, c.pageIn);
    EXPECT_EQ(o.last, c.last) << c.what;
    EXPECT_EQ(o.page, c.pageOut) << c.what;
    EXPECT_EQ(o.select, c.select) << c.what;
    EXPECT_EQ(o.texts, c.texts) << c.what;
    EXPECT_EQ(o.ids, c.ids) << c.what;
    if (!o.texts.empty()) {
      // The totals, last page and limit are fixed per kind and do not come from the few entries
      // written.
      EXPECT_EQ(o.total, c.kind == kStarKindTycho ? 1058332 : 18839509) << c.what;
      EXPECT_EQ(o.lastPage, 9536) << c.what;
      EXPECT_EQ(o.limit, c.kind == kStarKindTycho ? 1600 : 14000) << c.what;
    }
    EXPECT_TRUE(o.closed) << c.what;
  }
}
