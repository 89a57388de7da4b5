// The variable-star scanners of the database search on small GCVS and NSV files: GCVS matches
// come before NSV ones, a variable without a star of stars.bin never matches, magnitudes with a
// faintest value given as an amplitude, periods (the NSV phase ends at a period limit), class,
// type and subtype, the star's own reference data, an abort during the GCVS, and the variable
// test the double-star scanner shares.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "catalog/star_catalog.h"
#include "catalog/variable_stars.h"
#include "core/engine/search_fixture.h"
#include "support/test_support.h"

using namespace searchtest;

namespace {

// A type part: class, type and up to four subtypes.
struct Type {
  int typeClass, type;
  std::vector<int> subtypes;
  void Write(kvtest::RecordWriter& w) const {
    // Unused subtype nibbles stay 0xF. Subtypes {0, 2} give 0xFFF0 after the first step and 0xFF20
    // after the second.
    uint16_t nibbles = 0xFFFF;
    for (size_t i = 0; i < subtypes.size(); ++i)
      nibbles = (uint16_t)((nibbles & ~(0xF << (4 * i))) | (subtypes[i] << (4 * i)));
    // The class takes the low three bits and the type the bits above, so class 4 with type 3 packs
    // to 4 | 24 = 28.
    w.U8((uint8_t)(typeClass | type << 3)).U16(nibbles);
  }
};

// One GCVS record (vref.bin, 59 bytes): star, brightest magnitude, faintest magnitude (or an
// amplitude when smaller), period in days, one type part.
struct Gcvs {
  int star;
  double brightest, faintest, period;
  Type type;
  void Write(kvtest::RecordWriter& w) const {
    const size_t start = w.size();
    w.I32(536870912).I32(268435456).U24(750000).U24(750000);  // 6h, +45 degrees, no motion
    // Faintest is stored as (faintest + 1.0) * 100 rounded and brightest as (brightest + 6.0) *
    // 100 rounded, each in the top 12 bits with the low bit also set on the second word. For star
    // 11 the words hold 1050 and 1400.
    w.U32((uint32_t)((faintest + 1.0) * 100 + 0.5) << 20).U32((uint32_t)((brightest + 6.0) * 100 + 0.5) << 20 | 1);
    // The period is written as a float. A period of 0, as in star 13's record, is what the
    // period-minimum case fails as having no period.
    w.U32(0xFFFFFFFFu).F32(0.0f).F32((float)period).U8(0).U32(0xFFF00000u);
    w.U32((uint32_t)star).U32(0);
    type.Write(w);
    // Padding with 0xFF to the fixed record size lets each record be found at a multiple of
    // kVariableStarRecordSize.
    w.PadTo(start + kVariableStarRecordSize, 0xFF);
  }
};

// One suspected variable (nsvref.bin, 26 bytes).
struct Nsv {
  int star;
  double brightest, faintest;
  Type type;
  void Write(kvtest::RecordWriter& w) const {
    const size_t start = w.size();
    w.I32(536870912).I32(268435456);
    // Faintest takes the low 12 bits and brightest the next 12, both offset by 1.6. Star 21's
    // range 9.0 to 9.3 therefore packs as 1090 | 1060 << 12.
    w.U32((uint32_t)((faintest + 1.6) * 100 + 0.5) | (uint32_t)((brightest + 1.6) * 100 + 0.5) << 12);
    w.U24((uint32_t)star).U24(0).U8(0).U8(0);
    type.Write(w);
    w.PadTo(start + kSuspectedVariableRecordSize, 0xFF);
  }
};

struct VariableFixture {
  kvtest::CatalogFolders folders;
  ObserverSite site{};
  AstroTime night{};
  VisibilityCriteria open = OpenVisibility();
  VariableFixture() {
    InitObserverSite(&site, 10 * kDeg, 50 * kDeg, 100, 6, 1.0, "Home");
    night = LocalTime(site, 2024, 3, 10, 21.0);
    kvtest::RecordWriter vref, vindex, nsvref;
    // The GCVS record for star 0 names no star of stars.bin, so it can never match. Star 13's
    // faintest value of 0.5 is smaller than its brightest of 8.0, so it is read as an amplitude,
    // giving a faintest of 8.5.
    for (const Gcvs& g : {Gcvs{11, 8.0, 9.5, 100.0, {4, 3, {1}}}, Gcvs{0, 6.0, 7.0, 10.0, {4, 3, {}}},
                          Gcvs{13, 8.0, 0.5, 0.0, {1, 2, {}}}, Gcvs{14, 11.0, 12.0, 5.0, {4, 3, {0, 2}}}})
      g.Write(vref);
    for (int k = 0; k < 88; ++k) vindex.I32(0).U16(0).U16(0);
    // The NSV entries are star 21 of class 1, type 0, subtype 1; a starless entry that never
    // matches; and star 23 of class 4, type 3.
    for (const Nsv& n : {Nsv{21, 9.0, 9.3, {1, 0, {1}}}, Nsv{0, 9.0, 9.3, {1, 0, {}}}, Nsv{23, 12.0, 12.5, {4, 3, {}}}})
      n.Write(nsvref);
    // stars.bin: star 13 is red, the others white.
    EXPECT_TRUE(WriteColouredStars(folders.File("stars"), 25, 13));
    EXPECT_TRUE(vref.WriteFile(folders.File("vref")));
    EXPECT_TRUE(vindex.WriteFile(folders.File("vindex")));
    EXPECT_TRUE(nsvref.WriteFile(folders.File("nsvref")));
  }
  std::vector<int32_t> Ids(SearchCriteria* c) { return MatchedStarIds(c, site, night, open, kSearchVariableStars); }
};

using Ids = std::vector<int32_t>;

}  // namespace

// The expected lists follow from the data. A maximum of 8.6 keeps only 11 and 13, whose brightest
// is 8.0. An amplitude minimum of 0.6 drops 13 (0.5) and both NSV stars (0.3 and 0.5). A period
// maximum of 10 drops 13 because it has no period. A colour maximum of 0.5 drops the red star 13.
TEST(VariableSearch, CriteriaOverTheGcvsThenTheSuspectedVariables) {
  VariableFixture fx;
  const struct Case {
    const char* what;
    void (*set)(SearchCriteria*);
    Ids expected;
  } cases[] = {
      {"no limits: GCVS first, then NSV; no star, no match", [](SearchCriteria*) {}, {11, 13, 14, 21, 23}},
      {"brightest below the minimum fails", [](SearchCriteria* c) { c->vMagnitudeMin = 8.5; }, {14, 21, 23}},
      {"a range reaching above the maximum passes", [](SearchCriteria* c) { c->vMagnitudeMax = 8.6; }, {11, 13}},
      {"amplitude: 13's faintest is 8.0 + 0.5", [](SearchCriteria* c) { c->amplitudeMin = 0.6; }, {11, 14}},
      {"period min: no period fails, the NSV phase ends", [](SearchCriteria* c) { c->variablePeriodMin = 50; }, {11}},
      {"period max", [](SearchCriteria* c) { c->variablePeriodMax = 10; }, {14}},
      {"class", [](SearchCriteria* c) { c->variableClass = 4; }, {11, 14, 23}},
      {"class and type", [](SearchCriteria* c) { c->variableClass = 1, c->variableType = 0; }, {21}},
      {"class, type and subtype",
       [](SearchCriteria* c) { c->variableClass = 4, c->variableType = 3, c->variableSubtype = 2; },
       {14}},
      {"the star's own colour", [](SearchCriteria* c) { c->colourMax = 0.5; }, {11, 14, 21, 23}},
  };
  for (const Case& k : cases) {
    // Each case starts from fresh unset criteria, so one case's limit never carries into the next.
    auto c = UnsetCriteria(kSearchStars);
    k.set(c.get());
    EXPECT_EQ(fx.Ids(c.get()), k.expected) << k.what;
  }
}

TEST(VariableSearch, AnAbortDuringTheGcvsEndsBoth) {
  VariableFixture fx;
  auto c = UnsetCriteria(kSearchStars);
  volatile int32_t abort = 0;
  ASSERT_EQ(StartDatabaseSearch(c.get(), &fx.site, &fx.night, &fx.open, kSearchVariableStars, nullptr, 0, &abort), 1);
  ObjectRecord out;
  // Star 11 comes first because it is the first GCVS record with a star.
  ASSERT_EQ(NextDatabaseMatch(c.get(), &out), kSearchMatch);
  EXPECT_EQ(int32_t{out.id}, 11);
  abort = 1;
  EXPECT_EQ(NextDatabaseMatch(c.get(), &out), kSearchDone);
  EXPECT_EQ(NextDatabaseMatch(c.get(), &out), kSearchDone);
  // The abort ends the search inside the GCVS phase, and later calls keep returning done without
  // moving on to the NSV file.
  EXPECT_EQ(c->variablePhase, 1) << "the suspected variables were never started";
  EndDatabaseSearch(c.get());
}

TEST(VariableSearch, VariableCriteriaOfOneStar) {
  VariableFixture fx;
  auto c = UnsetCriteria(kSearchStars);
  c->flags = kSearchVariableCriteria;
  // Starting the primary star kind with kSearchVariableCriteria lets PassesVariableCriteria be
  // called directly. Its second argument picks a GCVS record by 1-based position and its third an
  // NSV one, with 0 meaning none.
  ASSERT_EQ(StartDatabaseSearch(c.get(), &fx.site, &fx.night, &fx.open, kSearchPrimaryStars, nullptr, 0, nullptr), 1);
  EXPECT_EQ(PassesVariableCriteria(c.get(), 0, 0), 0) << "neither catalogue";
  EXPECT_EQ(PassesVariableCriteria(c.get(), 1, 0), 1);
  EXPECT_EQ(PassesVariableCriteria(c.get(), 0, 1), 1);
  EXPECT_EQ(PassesVariableCriteria(c.get(), kVariableStarCount + 1, 0), 0) << "a record that cannot be read";
  // Record 9 lies past the four GCVS records written, and it fails even though an NSV entry is
  // also given.
  EXPECT_EQ(PassesVariableCriteria(c.get(), 9, 1), 0) << "the GCVS record is read when there is one";
  c->variablePeriodMin = 50;
  EXPECT_EQ(PassesVariableCriteria(c.get(), 1, 0), 1);
  // Record 3 is star 13's record, whose period of 0 fails the minimum of 50.
  EXPECT_EQ(PassesVariableCriteria(c.get(), 3, 0), 0);
  EXPECT_EQ(PassesVariableCriteria(c.get(), 0, 1), 0) << "a suspected variable has no period";
  c->variablePeriodMin = kSearchNoLimit;
  c->amplitudeMin = 0.6;
  EXPECT_EQ(PassesVariableCriteria(c.get(), 3, 0), 0);
  // Record 3's amplitude of 0.5 fails the 0.6 minimum, while record 4 (star 14, amplitude 1.0)
  // passes.
  EXPECT_EQ(PassesVariableCriteria(c.get(), 4, 0), 1);
  c->amplitudeMin = kSearchNoLimit;
  c->variableClass = 4;
  c->variableType = 3;
  c->variableSubtype = 1;
  EXPECT_EQ(PassesVariableCriteria(c.get(), 1, 0), 1);
  // Record 1 has subtype 1 and passes, while record 4's subtypes are 0 and 2, so it fails.
  EXPECT_EQ(PassesVariableCriteria(c.get(), 4, 0), 0);
  EndDatabaseSearch(c.get());
}
