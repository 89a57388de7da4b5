// Reference comets on small fixtures: display names, look-ups, the choice of the element set
// nearest in epoch, the default magnitude law, and the scan's grouping, progress and abort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "astro/numeric.h"

#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "platform/file_helpers.h"
#include "support/test_support.h"

namespace {

struct Set {
  uint16_t number;
  char letter;
  const char* name;
  const char* designation;
  double epoch;
  float g, n;
};

// Writes one comet record: number, letter, a 29-byte name, a 17-byte designation and a zero U16.
// Then come the perihelion time (0.01), the epoch, q 1.2, e 0.9, two fixed floats (1.0 and 2.0), i
// 0.3, the magnitude parameters g and n, an I16 of 100 and 33 fill bytes. The damaged-set test
// writes the same layout with tp, q, e and i varied.
void AddComet(kvtest::RecordWriter& w, const Set& c) {
  w.U16(c.number).U8((uint8_t)c.letter).Text(c.name, 29).Text(c.designation, 17).U16(0);
  w.F64(0.01).F64(c.epoch).F32(1.2f).F32(0.9f).F32(1.0f).F32(2.0f).F32(0.3f).F32(c.g).F32(c.n).I16(100).Fill(33);
}

class Comets : public ::testing::Test {
 protected:
  // Record indices are 0 to 2 for Encke at epochs -0.25, 0 and 0.25, 3 for Biela ('D'), 4 for
  // Hale-Bopp and 5 for a one-character designation. Index 6 holds a numbered comet placed after
  // the unnumbered ones, which tests where number look-ups stop.
  void SetUp() override {
    mp_ = dir_.Mkdir("mp") + "/";
    SetSolarSystemFolders(mp_.c_str(), dir_.path().c_str());
    const Set sets[] = {
        {2, 'P', "Encke", "1786 B1", -0.25, 0, 0},  // both magnitude parameters 0
        {2, 'P', "Encke", "1786 B1", 0.0, 0, 0},   {2, 'P', "Encke", "1786 B1", 0.25, 0, 0},
        {3, 'D', "Biela", "1772 E1", 0.0, 9, 4},   {0, 'C', "Hale-Bopp", "1995 O1", 0.0, 5, 4},
        {0, 'C', "Short", "X", 0.0, 5, 4},         {9, 'P', "After unnumbered", "2000 A1", 0.0, 5, 4},
    };
    kvtest::RecordWriter w;
    for (const Set& s : sets) AddComet(w, s);
    w.WriteFile(mp_ + "comets.bin");
    kvtest::RecordWriter names;
    // A name record ends in an I16 that is returned as the comet's record index: 0 for Encke, 4
    // for Hale-Bopp.
    names.U16(2).U8('P').Text("Encke", 29).Text("1786 B1", 17).I16(0);
    names.U16(0).U8('C').Text("Hale-Bopp", 29).Text("1995 O1", 17).I16(4);
    names.WriteFile(mp_ + "cnames.bin");
  }
  // Clears the folders so the next test does not read this test's temporary files.
  void TearDown() override { SetSolarSystemFolders("", ""); }
  kvtest::TempDir dir_;
  std::string mp_;
};

// TT and UT are set equal, so the choice of epoch does not depend on the gap between the two time
// scales.
AstroTime At(double t) {
  AstroTime time = {};
  time.centuriesTT = time.centuriesUT = t;
  return time;
}

}  // namespace

TEST(CometNames, FormatsNumberedAndUnnumberedComets) {
  char out[kCometDisplaySize];
  FormatCometName(1, 'P', "Halley", "1982 U1", out);
  EXPECT_STREQ(out, "1P/Halley");
  // The high bit of 0x8001 gives the unnumbered form even though the low bits hold 1.
  FormatCometName(0x8001, 'P', "Halley", "1982 U1", out);
  EXPECT_STREQ(out, "P/1982 U1 (Halley)");
  FormatCometName(0, 'C', "Hale-Bopp", "1995 O1", out);
  EXPECT_STREQ(out, "C/1995 O1 (Hale-Bopp)");
  const std::string longName(200, 'x');
  FormatCometName(0, 'C', longName.c_str(), longName.c_str(), out);  // bounded by the buffer
  EXPECT_EQ(std::string(out).size(), (size_t)kCometDisplaySize - 1);
}

TEST_F(Comets, ReadsRecordsAndLooksUpNumbersDesignationsAndNames) {
  FILE* f = OpenCometCatalog();
  ASSERT_NE(f, nullptr);
  char designation[kCometDesignationSize], display[kCometDisplaySize];
  // ReadCometRecord returns index + 1 on success, so record 0 gives 1. Past the last record (index
  // 7 of 7) it returns 0.
  EXPECT_EQ(ReadCometRecord(f, 0, designation, display), 1);
  EXPECT_STREQ(designation, "P/1786 B1");
  EXPECT_STREQ(display, "2P/1786 B1 (Encke)");
  EXPECT_EQ(ReadCometRecord(f, 5, designation, display), 6);
  EXPECT_STREQ(designation, "");  // a stored designation shorter than 2 characters
  EXPECT_STREQ(display, "C/X (Short)");
  EXPECT_EQ(ReadCometRecord(f, 7, designation, display), 0);
  std::fclose(f);
  // The three Encke records share number 2, and the look-up returns the first, index 0.
  EXPECT_EQ(FindCometByNumber(2), 0);
  EXPECT_EQ(FindCometByNumber(3), 3);
  EXPECT_EQ(FindCometByNumber(9), -1);  // stops at the first unnumbered comet
  // Designations match as a case-insensitive prefix, so "c/1995" finds "C/1995 O1".
  EXPECT_EQ(FindCometByDesignation("c/1995"), 4);
  EXPECT_EQ(FindCometByDesignation("C/2020"), -1);
  EXPECT_EQ(FindCometByName("enc"), 0);
  EXPECT_EQ(FindCometByName("Hale-Bopp 1995"), 4);  // unnumbered: name and designation
  EXPECT_EQ(FindCometByName("Halley"), -1);
  FILE* n = OpenCometNames();
  ASSERT_NE(n, nullptr);
  char name[30];
  int32_t comet;
  // Returns index + 1 and sets `comet` to the record index stored in the name record.
  EXPECT_EQ(ReadCometName(n, 1, name, display, &comet), 2);
  EXPECT_STREQ(display, "C/1995 O1 (Hale-Bopp)");
  EXPECT_EQ(comet, 4);
  EXPECT_EQ(ReadCometName(n, kCometNameRecords, name, display, &comet), 0);
  std::fclose(n);
  // Once the catalogue file is gone, every look-up reports -1 instead of failing.
  std::remove((mp_ + "comets.bin").c_str());
  EXPECT_EQ(FindCometByNumber(2), -1);
  EXPECT_EQ(FindCometByDesignation("C"), -1);
}

TEST_F(Comets, PositionUsesTheSetNearestInEpoch) {
  struct Case {
    double t, epoch;
  } cases[] = {{-0.3, -0.25}, {0.1, 0.0}, {0.2, 0.25}, {0.125, 0.0}};  // a tie keeps the earlier set
  for (const Case& c : cases) {
    const AstroTime t = At(c.t);
    double epoch = -9, ra, dec;
    char display[kCometDisplaySize];
    OrbitalElements work;
    // Index 0 is only the first Encke record; the set actually used can be another Encke record.
    // The display name here has no designation, unlike ReadCometRecord's.
    ASSERT_EQ(ComputeCometPosition(&t, 0, display, &ra, &dec, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &epoch, &work),
              1);
    EXPECT_EQ(epoch, c.epoch) << c.t;
    EXPECT_STREQ(display, "2P/Encke");
    EXPECT_EQ(work.magnitude1, kDefaultCometG);  // both stored parameters 0
    EXPECT_EQ(work.magnitude2, kDefaultCometN);
  }
  const AstroTime t = At(0.1);
  double epoch = -9;
  // Hale-Bopp has one set, so its own epoch 0.0 is used.
  EXPECT_EQ(ComputeCometPosition(&t, 4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &epoch, nullptr),
            1);
  EXPECT_EQ(epoch, 0.0);
  // Indices -1 and 7 lie outside the seven records and give 0 even with every output null.
  EXPECT_EQ(ComputeCometPosition(&t, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(ComputeCometPosition(&t, 7, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr),
            0);
}

// Damaged element sets (a NaN, sizes beyond any orbit, a perihelion time far outside history)
// give no place, or a place on the sky; never a NaN that could reach the chart numbers.
TEST_F(Comets, DamagedElementSetsGiveNoFalsePlace) {
  const double nan = std::nan("");
  struct Damage {
    double tp;
    float q, e, i;
    bool refused;  // known to give no place
  } damages[] = {
      {nan, 1.2f, 0.9f, 0.3f, true},     {0.01, std::nanf(""), 0.9f, 0.3f, true}, {0.01, 1.2f, 0.9f, 1e30f, false},
      {0.01, 3e38f, 0.5f, 0.3f, false},  {0.01, 1.0f, 3e38f, 0.3f, false},        {1e300, 1.2f, 2.0f, 0.3f, false},
      {-1e300, 1.2f, 0.9f, 0.3f, false}, {0.01, 1e-38f, 1.0f, 0.3f, false},
  };
  kvtest::RecordWriter w;
  // Every record gets its own number (k + 1) and epoch 0.0, with magnitude parameters 5 and 4.
  for (int k = 0; k < (int)(sizeof damages / sizeof damages[0]); ++k) {
    const Damage& d = damages[k];
    w.U16((uint16_t)(k + 1)).U8('P').Text("Damaged", 29).Text("X", 17).U16(0);
    w.F64(d.tp).F64(0.0).F32(d.q).F32(d.e).F32(1.0f).F32(2.0f).F32(d.i).F32(5).F32(4).I16(100).Fill(33);
  }
  ASSERT_TRUE(w.WriteFile(mp_ + "comets.bin"));
  const AstroTime t = At(0.1);
  for (int k = 0; k < (int)(sizeof damages / sizeof damages[0]); ++k) {
    // ra and dec start as NaN, so a call that reports a place but leaves them untouched fails
    // IsSkyPlace.
    double ra = nan, dec = nan;
    const int placed = ComputeCometPosition(&t, k, nullptr, &ra, &dec, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    // Only the sets marked refused must give 0. The others may give 0 or a valid place.
    if (damages[k].refused) EXPECT_EQ(placed, 0) << k;
    if (placed) EXPECT_TRUE(IsSkyPlace(ra, dec)) << k << ": " << ra << " " << dec;
  }
  // The scan has every filter argument 0 and no abort flag. It yields positive record numbers for
  // matches and 0 at the end, and only positive results are checked.
  UserCometScan* s = CreateCometScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(s, nullptr);
  double ra, dec, delta, magnitude;
  int32_t r;
  while ((r = NextCometMatch(s, nullptr, &ra, &dec, &delta, &magnitude, nullptr)) != 0)
    if (r > 0) EXPECT_TRUE(IsSkyPlace(ra, dec)) << r;
  FreeCometScan(s);
}

TEST_F(Comets, ScanGroupsElementSetsAndFilters) {
  const AstroTime t = At(0.2);
  UserCometScan* s =
      CreateCometScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCometScanExcludeDefunct << 8, nullptr);
  ASSERT_NE(s, nullptr);
  char display[kCometDisplaySize];
  std::string seen;
  int r;
  while ((r = NextCometMatch(s, display, nullptr, nullptr, nullptr, nullptr, nullptr)) != 0)
    seen += std::to_string(r) + ":" + display + " ";
  // Encke's three sets give one match, the one of epoch 0.25 (record 3); Biela ('D') is left out.
  EXPECT_EQ(seen, "3:2P/Encke 5:C/1995 O1 (Hale-Bopp) 6:C/X (Short) 7:9P/After unnumbered ");
  FreeCometScan(s);
}

TEST_F(Comets, ScanReportsProgressEveryFiftyRecordsAndHonoursAbort) {
  kvtest::RecordWriter w;
  // 120 identical unnumbered records, to see progress across more than two blocks of fifty.
  for (int i = 0; i < 120; ++i) AddComet(w, {0, 'C', "Many", "2000 A1", 0.0, 5, 4});
  w.WriteFile(mp_ + "comets.bin");
  const AstroTime t = At(0.0);
  int32_t abort = 0;
  UserCometScan* s = CreateCometScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &abort);
  ASSERT_NE(s, nullptr);
  std::string progress;
  int r, matches = 0;
  while ((r = NextCometMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) != 0) {
    // Progress comes back as -10, with `current` at 51 and then 101. Match numbers still run 1 to
    // 120 without a gap, so a progress report does not use up a record.
    if (r == -10)
      progress += std::to_string(s->current) + " ";
    else
      EXPECT_EQ(r, ++matches);
  }
  EXPECT_EQ(matches, 120);
  EXPECT_EQ(progress, "51 101 ");
  FreeCometScan(s);
  s = CreateCometScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &abort);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(NextCometMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  // Setting the flag between calls makes the next call end the scan with 0.
  abort = 1;
  EXPECT_EQ(NextCometMatch(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  FreeCometScan(s);
  std::remove((mp_ + "comets.bin").c_str());
  // Without the catalogue file no scan is created.
  EXPECT_EQ(CreateCometScan(nullptr, &t, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), nullptr);
}
