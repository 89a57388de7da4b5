// Star cross-index files: direct indexes, Durchmusterung slots, Tycho-2 regions, proper names
// and the Hipparcos variability supplement, each on a small file in its exact layout.
#include "catalog/star_indexes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "support/test_support.h"

namespace {

// Gives each test a fresh temporary tree with chart and cat folders registered through
// SetReferenceFolders, so the Open functions below see only the files that test writes.
struct IndexFixture {
  kvtest::TempDir dir;
  std::string chart, cat;
  IndexFixture() {
    chart = dir.Mkdir("chart");
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(chart.c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  // Index files are read from the catalogue folder as their stem plus .bin.
  std::string File(const char* stem) const { return cat + "/" + stem + ".bin"; }
};

// A direct index whose entry m (1-based) holds star m.
void WriteCountingIndex(const std::string& path, int entries) {
  kvtest::RecordWriter w;
  // Each entry is three bytes, so entry m starts at byte 3*(m-1) and holds m; a lookup that
  // returns its own number has read the right entry.
  for (int m = 1; m <= entries; ++m) w.U24((uint32_t)m);
  ASSERT_TRUE(w.WriteFile(path));
}

}  // namespace

TEST(StarIndexes, DirectIndexesAndTheirRefusedNumbers) {
  IndexFixture fx;
  // 400001 entries make the file long enough for the supplement numbers, which are stored after
  // the main catalogue.
  WriteCountingIndex(fx.File("ppm"), 400001);
  WriteCountingIndex(fx.File("sao"), 258998);
  WriteCountingIndex(fx.File("hrbs"), 9);
  FILE* ppm = OpenPPMIndex();
  FILE* sao = OpenSAOIndex();
  FILE* hr = OpenHRIndex();
  ASSERT_TRUE(ppm && sao && hr);
  EXPECT_EQ(FindPPMStar(ppm, 378910), 378910);
  EXPECT_EQ(FindPPMStar(ppm, 400000), 0);  // the gap between catalogue and supplement
  EXPECT_EQ(FindPPMStar(ppm, 700000), 0);
  // Supplement number 700001 reads entry 378911, directly after 378910, so the supplement follows
  // the catalogue with no hole in the file.
  EXPECT_EQ(FindPPMStar(ppm, 700001), 378911);
  EXPECT_EQ(FindPPMStar(ppm, 0), 0);
  EXPECT_EQ(FindSAOStar(sao, 258997), 258997);
  // The file does hold entry 258998, so this 0 comes from a range check on the number, not from
  // reading past the end.
  EXPECT_EQ(FindSAOStar(sao, 258998), 0);
  EXPECT_EQ(FindHRStar(hr, 4), 4);
  EXPECT_EQ(FindHRStar(hr, -1), 5);  // the entry after the last read
  EXPECT_EQ(FindHRStar(hr, 10), 0);  // past the file
  // A null file gives 0 instead of a read.
  EXPECT_EQ(FindHRStar(nullptr, 1), 0);
  EXPECT_EQ(OpenGCIndex(), nullptr);  // missing file
  std::fclose(ppm);
  std::fclose(sao);
  std::fclose(hr);
}

TEST(StarIndexes, TwoSlotEntries) {
  IndexFixture fx;
  kvtest::RecordWriter hd;
  // HD entries are two three-byte slots: entry 1 holds 11 and 12, entry 2 holds only 21, entry 3
  // has only its second slot filled, and entry 4 is empty.
  hd.U24(11).U24(12).U24(21).U24(0).U24(0).U24(32).U24(0).U24(0);
  ASSERT_TRUE(hd.WriteFile(fx.File("hd")));
  FILE* f = OpenHDIndex();
  ASSERT_NE(f, nullptr);
  int32_t stars[2];
  EXPECT_EQ(FindHDStars(f, 1, stars), 2);
  // Both slots are folded into one number so their order is checked too: 11*100+12 = 1112.
  EXPECT_EQ(stars[0] * 100 + stars[1], 1112);
  EXPECT_EQ(FindHDStars(f, -1, stars), 1);
  EXPECT_EQ(stars[0], 21);
  EXPECT_EQ(FindHDStars(f, 3, stars), 0);  // only the second filled
  EXPECT_EQ(FindHDStars(f, 4, stars), 0);
  EXPECT_EQ(FindHDStars(f, 5, stars), 0);  // past the file
  std::fclose(f);

  // Flamsteed 61 Cyg (constellation 30) and 1 Del, the entry after 139 Cyg.
  kvtest::RecordWriter fl;
  // Flamsteed entries are six bytes, 139 per constellation, at (constellation*139 + number - 1)*6;
  // 61 Cyg gives (4170+60)*6 = 25380, and 1 Del starts at 31*139*6.
  fl.PadTo((size_t)(30 * 139 + 60) * 6).U24(610).U24(611).PadTo((size_t)31 * 139 * 6).U24(777).U24(0);
  ASSERT_TRUE(fl.WriteFile(fx.File("flamstd")));
  f = OpenFlamsteedIndex();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FindFlamsteedStars(f, 61, 30, stars), 2);
  EXPECT_EQ(stars[1], 611);
  EXPECT_EQ(FindFlamsteedStars(f, 1, 31, stars), 1);
  EXPECT_EQ(FindFlamsteedStars(f, 140, 30, stars), 0);  // would read 1 Del
  // Constellation 88 lies past this file's end, so the result is 0.
  EXPECT_EQ(FindFlamsteedStars(f, 61, 88, stars), 0);
  std::fclose(f);

  // Bayer: alpha And without superscript at byte 0, then alpha1 And; pi2 Cyg further on.
  kvtest::RecordWriter by;
  by.U24(1).U24(0).U24(2).U24(0).PadTo((size_t)((30 * 24 + 15) * 9 + 2) * 6).U24(152).U24(153);
  // Bayer entries are six bytes at ((constellation*24 + letter)*9 + superscript)*6, giving 24
  // letters of nine superscript slots each; pi2 Cyg sits at ((720+15)*9+2)*6 = 39702.
  ASSERT_TRUE(by.WriteFile(fx.File("bayer")));
  f = OpenBayerIndex();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FindBayerStars(f, 0, 0, 0, stars), 1);
  EXPECT_EQ(stars[0], 1);
  // -1 reads the entry after the previous one, here alpha1 And with star 2.
  EXPECT_EQ(FindBayerStars(f, -1, 0, 0, stars), 1);
  EXPECT_EQ(stars[0], 2);
  EXPECT_EQ(FindBayerStars(f, 15, 2, 30, stars), 2);
  EXPECT_EQ(FindBayerStars(f, 15, 9, 30, stars), 0);  // superscripts stop at 8
  // Letter 24 is refused; its offset would equal constellation 1's first letter slot.
  EXPECT_EQ(FindBayerStars(f, 24, 0, 0, stars), 0);
  std::fclose(f);
}

TEST(StarIndexes, DurchmusterungSlotsAndSuffixes) {
  IndexFixture fx;
  // The star goes in the low 21 bits and the suffix index from bit 21 up: bdSlot(101, 1) is 101 +
  // 2097152.
  auto bdSlot = [](uint32_t star, uint32_t suffixIndex) { return star | suffixIndex << 21; };
  kvtest::RecordWriter bd;  // zone +89 (code 0), numbers 1..3
  // Each number has four three-byte slots; a list shorter than four is closed by 0xFFFFFF, and 0
  // fills the rest.
  bd.U24(bdSlot(100, 0)).U24(bdSlot(101, 1)).U24(bdSlot(102, 2)).U24(0xFFFFFF);
  bd.U24(bdSlot(200, 0)).U24(0xFFFFFF).U24(0).U24(0);
  bd.U24(bdSlot(300, 5)).U24(bdSlot(301, 6)).U24(0xFFFFFF).U24(0);
  ASSERT_TRUE(bd.WriteFile(fx.File("bd")));
  FILE* f = OpenBDIndex();
  ASSERT_NE(f, nullptr);
  struct Case {
    int number;
    char suffix;
    int result;
    std::vector<int> stars;
  };
  // In these cases suffix index 1 answers to A, 2 to B, 5 to N and 6 to P in either case, index 0
  // answers to a blank and to A, and number 2, with one filled slot, answers -1 instead of 0.
  const Case cases[] = {
      {1, 'a', 2, {100, 101}},                                                           // no suffix counts as A
      {1, 'A', 2, {100, 101}}, {1, 'b', 1, {102}}, {1, ' ', 1, {100}}, {1, 'c', 0, {}},  // three filled slots, none a C
      {2, 'b', -1, {}},                                                                  // one filled slot
      {3, 'n', 1, {300}},      {3, 'P', 1, {301}}, {4, 'a', 0, {}},                      // past the file
      {6878, 'a', 0, {}},                                                                // would read the next zone
  };
  for (const Case& c : cases) {
    // Zeroed for each case so slots the call leaves untouched cannot pass as results; only the
    // listed prefix is compared.
    int32_t stars[4] = {0, 0, 0, 0};
    EXPECT_EQ(FindBDStars(f, 89, '+', c.number, c.suffix, stars), c.result) << c.number << c.suffix;
    for (size_t i = 0; i < c.stars.size(); ++i) EXPECT_EQ(stars[i], c.stars[i]) << c.number << c.suffix;
  }
  std::fclose(f);

  kvtest::RecordWriter cd;  // zone -22 is the first CD zone; -23 starts one zone on
  // CD numbers have three slots (nine bytes) and 19834 numbers per zone, so zone -23 starts at
  // byte 19834*9 = 178506.
  cd.U24(5).U24(6).U24(0xFFFFFF).PadTo((size_t)19834 * 9).U24(7).U24(8).U24(9);
  ASSERT_TRUE(cd.WriteFile(fx.File("cd")));
  kvtest::RecordWriter cp;  // zone -18 is the first CP zone
  cp.U24(1).U24(2).U24(3).U24(4);
  ASSERT_TRUE(cp.WriteFile(fx.File("cp")));
  FILE* cdf = OpenCDIndex();
  FILE* cpf = OpenCPIndex();
  ASSERT_TRUE(cdf && cpf);
  int32_t stars[4] = {0, 0, 0, 0};
  // The suffix x still returns both filled slots here.
  EXPECT_EQ(FindCDStars(cdf, 22, '-', 1, 'x', stars), 2);
  EXPECT_EQ(stars[0] * 10 + stars[1], 56);
  EXPECT_EQ(FindCDStars(cdf, 23, '-', 1, ' ', stars), 3);
  EXPECT_EQ(stars[2], 9);
  EXPECT_EQ(FindCDStars(cdf, 21, '-', 1, ' ', stars), 0);  // north of the CD
  // Number 19835 would run into zone -23, so it is refused.
  EXPECT_EQ(FindCDStars(cdf, 22, '-', 19835, ' ', stars), 0);
  // CP entries have four slots, all filled here, so no 0xFFFFFF closer is needed.
  EXPECT_EQ(FindCPStars(cpf, 18, '-', 1, ' ', stars), 4);
  EXPECT_EQ(stars[3], 4);
  EXPECT_EQ(FindCPStars(cpf, 17, '-', 1, ' ', stars), 0);
  std::fclose(cdf);
  std::fclose(cpf);

  kvtest::RecordWriter dmb;
  // One record per zone code of three 16-bit counts for BD, CD and CP; code c holds c, 2c and 3c,
  // so a count shows which code was read.
  for (int code = 0; code < 180; ++code) dmb.U16((uint16_t)code).U16((uint16_t)(code * 2)).U16((uint16_t)(code * 3));
  ASSERT_TRUE(dmb.WriteFile(fx.File("dmb")));
  uint32_t nbd = 0, ncd = 0, ncp = 0;
  // A minus zone maps to 90 plus its size, so -22 gives code 112; null pointers skip the counts
  // not wanted.
  EXPECT_EQ(ReadDMZoneCounts('-', -22, &nbd, &ncd, nullptr), 1);  // |zone|: code 112
  EXPECT_EQ(nbd * 1000 + ncd, 112u * 1000 + 224);
  // Zone +0 reads code 89, that is 89 minus the zone, which puts +89 at code 0 as in the BD file;
  // +90 would fall to -1 and is refused.
  EXPECT_EQ(ReadDMZoneCounts('+', 0, nullptr, nullptr, &ncp), 1);
  EXPECT_EQ(ncp, 89u * 3);
  EXPECT_EQ(ReadDMZoneCounts('+', 90, &nbd, &ncd, &ncp), 0);
  EXPECT_EQ(ReadDMZoneCounts(' ', 0, &nbd, &ncd, &ncp), 0);  // code 180
}

namespace {

// star is the looked-up result; number and component key the entry inside a region.
struct TychoEntry {
  int star, number, component;
};

// Region r's list follows the index in region order.
void WriteTycho(const IndexFixture& fx, const std::vector<std::vector<TychoEntry>>& regions) {
  kvtest::RecordWriter w;
  // Offsets count from the file start, past the whole header of kTychoRegions (offset, count)
  // pairs; regions beyond the given list get count 0 at the running offset.
  int32_t offset = kTychoRegions * kTychoIndexEntrySize;
  for (int r = 0; r < kTychoRegions; ++r) {
    int32_t count = r < (int)regions.size() ? (int32_t)regions[r].size() : 0;
    w.I32(offset).I32(count);
    offset += count * kTychoStarEntrySize;
  }
  // Each star entry is a 24-bit star, then 16 bits holding number-1 in the low 14 bits and
  // component-1 above; 16384 and 4 pack to 16383 | 3<<14 = 0xFFFF.
  for (const auto& list : regions)
    for (const TychoEntry& e : list) w.U24((uint32_t)e.star).U16((uint16_t)((e.number - 1) | (e.component - 1) << 14));
  ASSERT_TRUE(w.WriteFile(fx.File("tycho")));
}

}  // namespace

TEST(StarIndexes, TychoSearchStaysInsideItsRegion) {
  IndexFixture fx;
  std::vector<TychoEntry> seven;
  // Sorted by number then component with gaps of two, so probes fall both on and between entries.
  for (int i = 0; i < 7; ++i) seven.push_back({700 + i, 10 + 2 * (i / 2), 1 + i % 2});
  WriteTycho(fx, {
                     {{111, 5, 1}},                   // 1: a single entry
                     seven,                           // 2: 10-1 10-2 12-1 12-2 14-1 14-2 16-1
                     {},                              // 3: empty
                     {{401, 1, 1}, {402, 2, 1}},      // 4: two entries
                     {{999, 9, 1}, {998, 16384, 4}},  // 5: what probes past region 4 would see
                 });
  FILE* f = OpenTychoIndex();
  ASSERT_NE(f, nullptr);
  for (const TychoEntry& e : seven) EXPECT_EQ(FindTychoStar(f, 2, e.number, e.component), e.star) << e.number;
  // 9 lies before the first entry, 17 after the last, and 11 and 13 in gaps.
  for (int number : {9, 11, 13, 17}) EXPECT_EQ(FindTychoStar(f, 2, number, 1), 0) << number;
  EXPECT_EQ(FindTychoStar(f, 2, 16, 2), 0);
  // Region numbers are 1-based: region 1 is the first list written.
  EXPECT_EQ(FindTychoStar(f, 1, 5, 1), 111);
  EXPECT_EQ(FindTychoStar(f, 1, 5, 2), 0);
  EXPECT_EQ(FindTychoStar(f, 3, 5, 1), 0);
  EXPECT_EQ(FindTychoStar(f, 4, 2, 1), 402);
  EXPECT_EQ(FindTychoStar(f, 4, 9, 1), 0);  // region 5's first entry is not region 4's
  EXPECT_EQ(FindTychoStar(f, 5, 16384, 4), 998);
  EXPECT_EQ(FindTychoStar(f, 0, 5, 1), 0);
  // Valid regions run from 1 to kTychoRegions.
  EXPECT_EQ(FindTychoStar(f, kTychoRegions + 1, 5, 1), 0);
  std::fclose(f);

  // The iterator walks region 4's two entries and must stop before region 5's list, which follows
  // directly in the file.
  TychoRegionIterator* it = OpenTychoRegion(4);
  ASSERT_NE(it, nullptr);
  int32_t number, component;
  std::vector<int> seen;
  while (NextTychoRegionStar(it, &number, &component)) seen.push_back(number * 10 + component);
  EXPECT_EQ(seen, (std::vector<int>{11, 21}));  // stops at the region's end
  CloseTychoRegion(it);
  EXPECT_EQ(OpenTychoRegion(0), nullptr);
  EXPECT_EQ(OpenTychoRegion(kTychoRegions + 1), nullptr);
}

TEST(StarIndexes, ProperNames) {
  IndexFixture fx;
  kvtest::RecordWriter csn;
  // Records are kStarNameRecordSize bytes; the second is filled with x to its last byte.
  csn.Text("Sirius", kStarNameRecordSize).Fill(kStarNameRecordSize, 'x');  // the second has no terminator
  ASSERT_TRUE(csn.WriteFile(fx.File("csn")));
  FILE* f = OpenStarNames();
  ASSERT_NE(f, nullptr);
  char record[kStarNameRecordSize];
  // The return value is the record number read.
  EXPECT_EQ(ReadStarName(f, 1, record), 1);
  EXPECT_STREQ(record, "Sirius");
  EXPECT_EQ(ReadStarName(f, -1, record), 2);
  // The reader fits the terminator into the buffer by dropping the record's last byte.
  EXPECT_EQ(std::strlen(record), (size_t)kStarNameRecordSize - 1);
  EXPECT_EQ(ReadStarName(f, 3, record), 0);
  std::fclose(f);

  const char* names[] = {"Aldebaran", "Altair", "Betelgeuse", "Deneb", "Polaris", "Rigel", "Sirius"};
  kvtest::RecordWriter alp;
  // Each index entry is a 32-bit star number then a fixed name field; names are in alphabetical
  // order and entry k holds star 10*(k+1).
  for (int k = 0; k < 7; ++k) alp.I32(10 * (k + 1)).Text(names[k], kStarNameIndexNameSize);
  alp.I32(80).Fill(kStarNameIndexNameSize, 'y');  // a name filling its field
  // The alphabetical index lives in the chart-data folder.
  ASSERT_TRUE(alp.WriteFile(fx.chart + "/csn_alp.bin"));
  f = OpenStarNameIndex();
  ASSERT_NE(f, nullptr);
  char name[kStarNameIndexNameSize];
  int32_t star = 0;
  // Entries are counted from 0 and the return is the entry number plus one: entry 5 is Rigel,
  // returned as 6.
  EXPECT_EQ(ReadStarNameIndexEntry(f, 5, name, &star), 6);
  EXPECT_STREQ(name, "Rigel");
  EXPECT_EQ(ReadStarNameIndexEntry(f, -1, name, &star), 7);
  EXPECT_STREQ(name, "Sirius");
  EXPECT_EQ(ReadStarNameIndexEntry(f, 6, name, &star), 7);
  EXPECT_EQ(star, 70);
  EXPECT_EQ(ReadStarNameIndexEntry(f, 7, name, &star), 8);
  EXPECT_EQ(std::string(name), std::string(kStarNameIndexNameSize - 1, 'y'));
  EXPECT_EQ(ReadStarNameIndexEntry(f, 8, name, &star), 0);
  EXPECT_EQ(ReadStarNameIndexEntry(f, -2, name, &star), 0);
  std::fclose(f);

  // alt matches Altair whatever the case; the result is 1 and star holds that entry's star number.
  EXPECT_EQ(FindStarByName("alt", &star), 1);
  EXPECT_EQ(star, 20);
  // * returns 0 but still sets star to 10, the first entry's star.
  EXPECT_EQ(FindStarByName("*", &star), 0);
  EXPECT_EQ(star, 10);
  // -1 comes both from an unmatched name and, below, from a missing index file.
  EXPECT_EQ(FindStarByName("Vega", &star), -1);
  std::remove((fx.chart + "/csn_alp.bin").c_str());
  EXPECT_EQ(FindStarByName("alt", &star), -1);
}

TEST(StarIndexes, HipparcosVariabilityRecords) {
  IndexFixture fx;
  kvtest::RecordWriter w;
  // HIP 1: V-I 1.234, period 12.34 d, Hp 7.80 to 8.50, periodic.
  w.U8(3).I16(1234).U32(1234u | (780u + 120u) << 17).U16((uint16_t)((850 + 100) | 4 << 11)).Text("note", 12);
  // HIP 2: everything missing, type value 7.
  w.U8(0).I16(0x7FFF).U32(0xFFFFFFFFu & ~0x1FFFFu).U16((uint16_t)(0x7FF | 7 << 11)).Fill(12, 'z');
  // Records are 21 bytes: a code byte, V-I in thousandths, 32 bits with the period in hundredths
  // of a day in the low 17 bits and the brightest Hp plus 1.20 in hundredths above, 16 bits with
  // the faintest Hp plus 1.00 in hundredths in the low 11 bits and the type above, then 12 text
  // bytes.
  ASSERT_TRUE(w.WriteFile(fx.File("hip")));
  FILE* f = OpenHipparcosCatalog();
  ASSERT_NE(f, nullptr);
  HipparcosRecord r;
  ASSERT_EQ(ReadHipparcosRecord(f, 1, &r), 1);
  EXPECT_EQ(r.code, 3);
  EXPECT_NEAR(r.colourVI, 1.234, 1e-12);
  EXPECT_NEAR(r.period, 12.34, 1e-9);
  // 900 in the upper bits gives (900-120)/100 = 7.80, and 950 in the low field gives (950-100)/100
  // = 8.50.
  EXPECT_NEAR(r.magnitudeMax, 7.8, 1e-9);
  EXPECT_NEAR(r.magnitudeMin, 8.5, 1e-9);
  EXPECT_EQ(r.variabilityType, 'P');
  EXPECT_STREQ(r.text, "note");
  ASSERT_EQ(ReadHipparcosRecord(f, 2, &r), 1);
  // 0x7FFF in V-I and all-ones magnitude fields each read as 99.9.
  EXPECT_DOUBLE_EQ(r.colourVI, 99.9);
  EXPECT_DOUBLE_EQ(r.magnitudeMax, 99.9);
  EXPECT_DOUBLE_EQ(r.magnitudeMin, 99.9);
  EXPECT_EQ(r.variabilityType, 'P');  // type 7 leaves it alone
  // All 12 text bytes come back followed by a terminator, so text holds at least 13 bytes.
  EXPECT_EQ(std::string(r.text), std::string(12, 'z'));
  // Record numbers start at 1; 0 and 3, past the two written, both give 0.
  EXPECT_EQ(ReadHipparcosRecord(f, 0, &r), 0);
  EXPECT_EQ(ReadHipparcosRecord(f, 3, &r), 0);
  std::fclose(f);
}
