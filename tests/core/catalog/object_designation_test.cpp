// Loading by typed designation and free text: the designation parsers, and a table of typed
// texts with the objects they load from small catalogue files in their exact layouts.
#include "catalog/object_designation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "astro/time_text.h"
#include "catalog/catalog_files.h"
#include "catalog/clusters.h"
#include "catalog/constellations.h"
#include "catalog/deepsky_index.h"
#include "catalog/designation_kinds.h"
#include "catalog/double_stars.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/guide_star_catalog.h"
#include "catalog/minor_planets.h"
#include "catalog/nebulae.h"
#include "catalog/object_loader.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_catalog.h"
#include "catalog/variable_stars.h"
#include "platform/file_helpers.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"
#include "support/test_support.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
int32_t Packed(double degrees) { return (int32_t)std::llround(degrees / 360.0 * 2147483647.0); }

// The text in a heap block of exactly its length and terminator, so that a parser reading past
// the end shows under the address sanitizer.
std::unique_ptr<char[]> Exact(const char* text) {
  std::unique_ptr<char[]> copy(new char[std::strlen(text) + 1]);
  std::memcpy(copy.get(), text, std::strlen(text) + 1);
  return copy;
}

TEST(DesignationParsers, NumbersWithSuffixesAndLongCatalogueNames) {
  struct Case {
    const char* text;
    int result, number, suffix;
  };
  const Case cases[] = {
      {"NGC 2237A", 1, 2237, 1},
      {"7000", 1, 7000, 0},
      {"van den Bergh-Hagen 99", 1, 99, 0},
      {"van den Bergh 12", 1, 12, 0},
      // The phrase further into the text: the skip starts where it stands.
      {"Cl van den Bergh 33", 1, 33, 0},
      {"Cl van den Bergh-Hagen 7", 1, 7, 0},
      // The phrase ending the text: nothing is read past the end.
      {"van den Bergh-Hagen", 0, 0, 0},
      {"x den Bergh", 0, 0, 0},
      {"*", 0, 0, 0},
      {"NGC7000", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto text = Exact(c.text);
    int32_t number = -5, suffix = -5;
    ASSERT_EQ(ParseNumberAndSuffix(text.get(), &number, &suffix), c.result) << c.text;
    if (!c.result) continue;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(suffix, c.suffix) << c.text;
  }
  int32_t number = 0, suffix = 0;
  EXPECT_EQ(ParseNumberAndSuffix(nullptr, &number, &suffix), 0);

  struct Triple {
    const char* text;
    int result;
    CatalogTriple expect;
  };
  const Triple triples[] = {
      {"GSC 1234-567", 1, {1234, 567, 1}},
      {"TYC 12-5 2", 1, {12, 5, 2}},
      {"1234-567 3", 1, {1234, 567, 3}},
      {"12", 1, {12, 1, 1}},
      {"GS", 0, {0, 0, 0}},
      {"TYC x", 0, {0, 0, 0}},
  };
  for (const Triple& t : triples) {
    auto text = Exact(t.text);
    CatalogTriple out = {9, 9, 9};
    ASSERT_EQ(ParseCatalogTriple(text.get(), &out), t.result) << t.text;
    if (!t.result) continue;
    EXPECT_EQ(out.region, t.expect.region) << t.text;
    EXPECT_EQ(out.number, t.expect.number) << t.text;
    EXPECT_EQ(out.component, t.expect.component) << t.text;
  }
}

TEST(DesignationParsers, StarDesignations) {
  const int cen = FindConstellationByAbbreviation("Cen"), ori = FindConstellationByAbbreviation("Ori");
  int32_t letter = 0, superscript = 0, constellation = 0;
  ASSERT_EQ(ParseBayerDesignation("alpha Cen", &letter, &superscript, &constellation), 1);
  EXPECT_EQ(letter * 1000 + superscript * 100 + constellation, 0 + cen);
  ASSERT_EQ(ParseBayerDesignation("pi 2 Ori", &letter, &superscript, &constellation), 1);
  EXPECT_EQ(letter, 15);
  EXPECT_EQ(superscript, 2);
  EXPECT_EQ(constellation, ori);
  for (const char* bad : {"alpha", "alpha 2", "xyz Cen", "alpha Xyz", ""})
    EXPECT_EQ(ParseBayerDesignation(bad, &letter, &superscript, &constellation), 0) << bad;

  int32_t number = 0;
  ASSERT_EQ(ParseFlamsteedDesignation("61 Cyg", &number, &constellation), 1);
  EXPECT_EQ(number, 61);
  EXPECT_EQ(constellation, FindConstellationByAbbreviation("Cyg"));
  EXPECT_EQ(ParseFlamsteedDesignation("Cyg 61", &number, &constellation), 0);

  DMDesignation dm = {};
  ASSERT_EQ(ParseDMDesignation("BD +38 3238", &dm), 1);
  EXPECT_EQ(dm.zone * 100000u + (uint32_t)dm.number, 38u * 100000u + 3238u);
  EXPECT_EQ(dm.sign, '+');
  EXPECT_EQ(dm.suffix, ' ');
  ASSERT_EQ(ParseDMDesignation("-12 345B", &dm), 1);
  EXPECT_EQ(dm.zone, 12u);
  EXPECT_EQ(dm.sign, '-');
  EXPECT_EQ(dm.number, 345);
  EXPECT_EQ(dm.suffix, 'B');
  EXPECT_EQ(ParseDMDesignation("BD +38", &dm), 0);

  struct Ccdm {
    const char* text;
    int result, ra, dec;
    char sign;
  };
  const Ccdm ccdms[] = {
      {"CCDM 01234+5678", 2, 1234, 5678, '+'}, {"12345-0101", 2, 12345, 101, '-'}, {"CCDM 5", 1, 5, 1, '+'},
      {"CCDM 23599+0001", 0, 0, 0, 0},         {"CCDM 00001+8916", 0, 0, 0, 0},    {"CCDM A", 0, 0, 0, 0},
  };
  for (const Ccdm& c : ccdms) {
    CcdmDesignation out = {};
    ASSERT_EQ(ParseCCDMDesignation(c.text, &out), c.result) << c.text;
    if (!c.result) continue;
    EXPECT_EQ(out.raPart, c.ra) << c.text;
    EXPECT_EQ(out.decPart, c.dec) << c.text;
    EXPECT_EQ(out.sign, c.sign) << c.text;
  }
}

TEST(DesignationParsers, DeepSkyDesignations) {
  int16_t mcg[4];
  ASSERT_EQ(ParseMCGDesignation("MCG +07-01-015A", mcg), 4);
  EXPECT_EQ(mcg[0] * 1000000 + mcg[1] * 10000 + mcg[2] * 10 + mcg[3], 7010151);
  ASSERT_EQ(ParseMCGDesignation("-01 02 003", mcg), 3);
  EXPECT_EQ(mcg[0], -1);
  EXPECT_EQ(mcg[3], 0);
  ParseMCGDesignation("MCG 1-2-3 ", mcg);  // a blank after the numbers is no suffix
  EXPECT_EQ(mcg[3], 0);

  EsoDesignation eso = {};
  ASSERT_EQ(ParseESODesignation("ESO 123 45A", &eso), 1);
  EXPECT_EQ(eso.field * 1000 + eso.number * 10 + eso.suffix, 123451);
  EXPECT_EQ(ParseESODesignation("ESO 123", &eso), 0);

  struct Pk {
    const char* text;
    int result, longitude, latitude;
  };
  const Pk pks[] = {
      {"PK 123-04.1", 3, 123, -41}, {"123-04.1", 3, 123, -41}, {"PK 12 + 3.25", 3, 12, 33},
      {"PK 64+5.15", 3, 64, 52},    {"PK 123", 1, 123, -761},  {"PK", 0, 0, 0},
  };
  for (const Pk& p : pks) {
    auto text = Exact(p.text);
    int32_t out[2] = {0, 0};
    ASSERT_EQ(ParsePKDesignation(text.get(), out), p.result) << p.text;
    if (!p.result) continue;
    EXPECT_EQ(out[0], p.longitude) << p.text;
    EXPECT_EQ(out[1], p.latitude) << p.text;
  }

  int32_t a = 0, b = 0;
  EXPECT_EQ(ParseNumberAfterBlank("AGC 1656", &a), 1);
  EXPECT_EQ(a, 1656);
  EXPECT_EQ(ParseNumberAfterBlank("HCG", &a), 0);
  EXPECT_EQ(ParseNumberPairAfterBlank("M 1-92", &a, &b), 1);
  EXPECT_EQ(a * 100 + b, 192);
  EXPECT_EQ(ParseNumberPairAfterBlank("M 1", &a, &b), 0);
  double l = 0, lat = 0;
  ASSERT_EQ(ParsePNGDesignation("PN G010.1+00.7", &l, &lat), 1);
  EXPECT_DOUBLE_EQ(l, 10.1);
  EXPECT_DOUBLE_EQ(lat, 0.7);
  EXPECT_EQ(ParsePNGDesignation("PN G010.1", &l, &lat), 0);

  EXPECT_EQ(ComponentLetterOfText("Sirius B"), 'B');
  EXPECT_EQ(ComponentLetterOfText("ADS 123xC rest"), 'C');
  EXPECT_EQ(ComponentLetterOfText(""), '\0');
}

// Typed numbers out of range or not numbers at all, and days that are not numbers: each case
// ends in a refusal or an empty text, never in a conversion of an unbounded real to an integer.
TEST(DesignationParsers, TypedNumbersOutOfRangeAndNaN) {
  auto pk = [](const char* typed) {
    auto text = Exact(typed);
    int32_t out[2] = {0, 0};
    const int read = ParsePKDesignation(text.get(), out);
    return std::to_string(read) + (read ? " " + std::to_string(out[0]) + " " + std::to_string(out[1]) : "");
  };
  auto png = [](const char* typed) {
    auto text = Exact(typed);
    double l = 0, b = 0;
    return std::to_string(ParsePNGDesignation(text.get(), &l, &b));
  };
  auto date = [](double jd) {
    char out[kTimeTextSize] = "junk";
    return std::string(FormatCalendarDate(out, nullptr, jd, 0));
  };
  auto dateTime = [](double jd) {
    char out[kTimeTextSize] = "junk";
    return std::string(FormatCalendarDateTime(out, nullptr, jd, 1));
  };
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {pk("PK 1+1e300"), "0"},
      {pk("PK 1-1e300"), "0"},
      {pk("PK 1+nan"), "0"},
      {pk("PK 1-inf"), "0"},
      {pk("PK 1+90.1"), "0"},
      {pk("PK 1+89.96"), "3 1 900"},
      {pk("PK 359-90"), "3 359 -900"},
      {png("PN G1e300+00.7"), "0"},
      {png("PN G010.1+nan"), "0"},
      {png("PN G010.1-1e300"), "0"},
      {png("PN G360.0-90.0"), "1"},
      {date(std::nan("")), ""},
      {date(inf), ""},
      {date(-1e300), ""},
      {date(2451545.0), "2000 Jan  1"},
      {dateTime(std::nan("")), ""},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// Reference folders, the solar-system folder and the working folder all in one temporary
// folder, with the catalogue files written there by the tests.
class DesignationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SetReferenceFolders(dir_.path().c_str(), dir_.path().c_str(), dir_.path().c_str()), 1);
    SetSolarSystemFolders((dir_.path() + "/").c_str(), (dir_.path() + "/").c_str());
    InitObserverSite(&site_, -10 * kDeg, 50 * kDeg, 0, 6, 1, "designations");
    SetTimeFromDate(&time_, &site_, 12, 12, 2026, 22.0, kHoursAreLocal);
    ComputeDynamicalTime(&time_, 0.0);
    ComputeSiderealTime(&site_, &time_);
    WriteStars();
    WriteGalaxies();
    WriteConstellations();
  }
  void TearDown() override { SetSolarSystemFolders("", ""); }

  std::string File(const char* stem) const { return dir_.File(std::string(stem) + ".bin"); }

  // Writes bytes at an offset of a file, leaving a hole before them.
  void PutAt(const char* stem, long offset, const kvtest::RecordWriter& w) const {
    FILE* f = std::fopen(File(stem).c_str(), "r+b");
    if (!f) f = std::fopen(File(stem).c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, offset, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(w.bytes().data(), 1, w.size(), f), w.size());
    std::fclose(f);
  }

  // stars.bin records 1..8 at right ascension n degrees; the cross indexes name them.
  void WriteStars() {
    kvtest::RecordWriter stars;
    for (int n = 1; n <= 8; ++n) {
      FullStarRecord r = {};
      r.ra = Packed(n);
      r.dec = Packed(10);
      r.colourBV = 0x7FFF;
      r.magnitudeDouble = 50;  // V 5.0
      stars.Raw(r);
    }
    ASSERT_TRUE(stars.WriteFile(File("stars")));
    // HD 1: stars 1 and 2; HR 1: star 4.
    ASSERT_TRUE(kvtest::RecordWriter().U24(1).U24(2).U24(3).U24(0).WriteFile(File("hd")));
    ASSERT_TRUE(kvtest::RecordWriter().U24(4).WriteFile(File("hrbs")));
    // "Sirius" is star 2.
    ASSERT_TRUE(kvtest::RecordWriter().I32(5).Text("Procyon", 32).I32(2).Text("Sirius", 32).WriteFile(File("csn_alp")));
    // Only alpha 1 Cen is catalogued (stars 5, 6); 61 Cyg is star 3.
    const int cen = FindConstellationByAbbreviation("Cen"), cyg = FindConstellationByAbbreviation("Cyg");
    PutAt("bayer", ((cen * 24 + 0) * 9 + 1) * 6L, kvtest::RecordWriter().U24(5).U24(6));
    PutAt("flamstd", (cyg * 139 + 60) * 6L, kvtest::RecordWriter().U24(3).U24(0));
    // BD +38 3238 has four stars without suffix letters (zone code 89 - 38).
    PutAt("bd", ((89 - 38) * 6877L + 3237) * 12, kvtest::RecordWriter().U24(1).U24(2).U24(3).U24(4));
    WriteVariables();
  }

  // Her (40) holds codes 1..54; its named section the Greek-letter and shared codes 9107,
  // 9107 and 9121. "ZZ Her" names code 54 and all three named records: four records of two
  // stars each.
  void WriteVariables() {
    const int her = 40;
    auto word = [](int constellation, int code) {
      const uint32_t low = code >= 9000 ? (uint32_t)(code - 9000) : (uint32_t)code;
      return (uint32_t)constellation | (code >= 9000 ? 0x80u : 0u) | (low & 0xFFF) << 8 | 0xFFFu << 20;
    };
    kvtest::RecordWriter vref;
    int star = 1;
    std::vector<int> codes;
    for (int code = 1; code <= 54; ++code) codes.push_back(code);
    for (int code : {9107, 9107, 9121}) codes.push_back(code);
    for (int code : codes) {
      const size_t start = vref.size();
      vref.I32(Packed(30)).I32(Packed(20)).Fill(6).U32(0).U32(word(her, code));
      vref.PadTo(start + 39);
      const bool named = code == 54 || code > 9000;
      vref.U32(named ? (uint32_t)star : 0u).U32(named ? (uint32_t)star + 1 : 0u);
      if (named) star = star % 6 + 2;
      vref.PadTo(start + kVariableStarRecordSize, 0xFF);
    }
    kvtest::RecordWriter vindex;
    for (int k = 1; k <= 88; ++k) {
      if (k == her)
        vindex.I32(0).U16(54).U16(3);
      else
        vindex.I32(0).U16(0).U16(0);
    }
    ASSERT_TRUE(vref.WriteFile(File("vref")));
    ASSERT_TRUE(vindex.WriteFile(File("vindex")));
  }

  // gal.bin records 1..9; NGC 224 and M 31 are galaxy 2 (M 1 galaxy 1, for the tests' sake);
  // UGC 3 covers all nine; "Andromeda Galaxy" names galaxy 2.
  void WriteGalaxies() {
    kvtest::RecordWriter gal;
    for (int n = 1; n <= 9; ++n) {
      GalaxyFileRecord r;
      std::memset(&r, 0, sizeof r);
      r.mcgArp = 7u << 17;
      r.commonName = 255;
      r.magnitude = (uint8_t)(80 + n);
      r.surfaceBrightness = r.colourUB = r.colourBV = 255;
      r.radialVelocity = -1;
      r.rotationVelocity = r.positionAngle = r.minorAxis = 0xFFFF;
      r.majorAxis = 62;
      r.ra = Packed(10 + n);
      r.dec = Packed(41);
      gal.Raw(r);
    }
    ASSERT_TRUE(gal.WriteFile(File("gal")));
    NGCIndexRecord ngc = {};
    ngc.classes = kDeepSkyGalaxy;
    ngc.records[0] = 2;
    PutAt("ngc", 223L * sizeof ngc, kvtest::RecordWriter().Raw(ngc));
    kvtest::RecordWriter m;
    m.U8(kDeepSkyGalaxy).U16(1).PadTo(30 * 3, 0xFF).U8(kDeepSkyGalaxy).U16(2);
    ASSERT_TRUE(m.WriteFile(File("m")));
    kvtest::RecordWriter ugc;
    ugc.PadTo(2 * 27, 0xFF);
    for (int n = 1; n <= 9; ++n) ugc.U24((uint32_t)n);
    ASSERT_TRUE(ugc.WriteFile(File("ugc")));
    ASSERT_TRUE(kvtest::RecordWriter().Text("Andromeda Galaxy", 32).WriteFile(File("cnames")));
    ASSERT_TRUE(kvtest::RecordWriter().U8(kDeepSkyGalaxy).I32(2).WriteFile(File("cn_cross")));
  }

  // Every constellation's bounds, and the names of a few.
  void WriteConstellations() {
    kvtest::RecordWriter bounds, names;
    for (int id = 0; id < 90; ++id) {
      bounds.U32(0).I32(Packed(-30)).I32(Packed(-20)).I32(Packed(4 * id)).I32(Packed(4 * id + 3)).I16(0);
      const char* name = id == 0 ? "Andromeda" : id == SgrId() ? "Sagittarius" : "Other";
      names.Text(name, 20).I32(Packed(4 * id)).I32(Packed(-25));
    }
    ASSERT_TRUE(bounds.WriteFile(File("conbound")));
    ASSERT_TRUE(names.WriteFile(File("connames")));
  }

  // Constellation ids count Serpens twice: above 75 they are the abbreviation index + 1.
  static int SgrId() {
    const int index = FindConstellationByAbbreviation("Sgr");
    return index > 75 ? index + 1 : index;
  }

  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_{dir_.path()};
  ObserverSite site_;
  AstroTime time_ = {};
};

std::vector<int32_t> Ids(const ObjectRecord* records, int count) {
  std::vector<int32_t> ids;
  for (int i = 0; i < count; ++i) ids.push_back(+records[i].id);
  return ids;
}

TEST_F(DesignationFiles, TypedTextsAndTheObjectsTheyLoad) {
  struct Case {
    const char* text;
    uint8_t source;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"HD 1", kSourceStar, {1, 2}},
      {"HR 1", kSourceStar, {4}},
      {"Sirius", kSourceStar, {2}},
      {"Sirius B", kSourceStar, {2}},      // a component letter after the name
      {"alpha Cen", kSourceStar, {5, 6}},  // only alpha 1 Cen exists: retried with superscript 1
      {"61 Cyg", kSourceStar, {3}},
      {"BD +38 3238", kSourceStar, {1, 2, 3}},  // four stars, the first three kept
      {"ZZ Her", kSourceStar, {1, 2, 3}},       // four records of two stars: the first three
      {"NGC 224", kSourceGalaxy, {2}},
      {"N 224", kSourceGalaxy, {2}},
      {"M 31", kSourceGalaxy, {2}},
      {"M 1", kSourceGalaxy, {1}},          // the last one-character token is not eaten as a component
      {"UGC 3", kSourceGalaxy, {1, 2, 3}},  // nine galaxies, the first three kept
      {"Andromeda Galaxy", kSourceGalaxy, {2}},
      {"Andromeda", kSourceConstellation, {0}},
      {"Sgr", kSourceConstellation, {SgrId()}},  // an abbreviation alone: the constellation by its name
      {"HD 4", 0, {}},
      {"NGC 225", 0, {}},
      {"IC 1", 0, {}},  // no IC index: nothing found (only a missing NGC index is an error)
      {"nothing at all", 0, {}},
      {"Sg", 0, {}},  // only the beginning of an abbreviation
  };
  for (const Case& c : cases) {
    ObjectRecord records[3];
    const int count = IdentifyObjectByText(c.text, 0.0, nullptr, nullptr, records);
    ASSERT_EQ(count, (int)c.ids.size()) << c.text;
    if (!count) continue;
    EXPECT_EQ(Ids(records, count), c.ids) << c.text;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(+records[i].source, c.source) << c.text;
      EXPECT_EQ(+records[i].subKind, +records[0].subKind) << c.text;
      EXPECT_NE(+records[i].ra2000, -1.0) << c.text;
    }
  }
}

TEST_F(DesignationFiles, NumberedStarCataloguesAndTheGuideStarCatalog) {
  ASSERT_TRUE(kvtest::RecordWriter().U24(6).WriteFile(File("sao")));
  // NSV 2 names star 8 and no second star.
  kvtest::RecordWriter nsv;
  nsv.Fill(kSuspectedVariableRecordSize).Fill(12).U24(8).U24(0).PadTo(2 * kSuspectedVariableRecordSize);
  ASSERT_TRUE(nsv.WriteFile(File("nsvref")));
  // Struve 1 and ADS 1 are double-star system 1, whose star is record 7.
  ASSERT_TRUE(kvtest::RecordWriter().U16(0).WriteFile(File("struve")));
  ASSERT_TRUE(kvtest::RecordWriter().I32(1).I32(0).WriteFile(File("ads_ccdm")));
  DoubleStarSystemRecord system = {};
  system.componentOffset = 1u << 24;  // no pairs
  system.star[0] = 7;
  system.magnitude = 0x7FFF;
  ASSERT_TRUE(kvtest::RecordWriter().Raw(system).WriteFile(File("ccdm_i")));
  ASSERT_TRUE(kvtest::RecordWriter().WriteFile(File("ccdm")));
  // GSC region 2 (zone N0000, file 0001): star 1 only in the GSC, star 2 a reference to record 5.
  dir_.Mkdir("gsc/N0000");
  kvtest::RecordWriter headers;
  for (int i = 0; i < 593; ++i) headers.Raw(GscRegionHeader{1.0f, 0.5f, 2.0f, 1.0f});
  ASSERT_TRUE(headers.WriteFile(dir_.File("gsc/N0000.bin")));
  kvtest::RecordWriter region;
  region.U32(100u << 12 | 1u).U16(100).U32(0x80000000u | 5u).U16(0);
  ASSERT_TRUE(region.WriteFile(dir_.File("gsc/N0000/0001.bin")));

  struct Case {
    const char* text;
    int32_t id;  // 0: nothing loaded
  };
  const int32_t gscOnly = (int32_t)(2u | 1u << 14 | 0x80000000u);
  const Case cases[] = {
      {"SAO 1", 6}, {"SAO 2", 0},         {"NSV 2", 8},   {"NSV 3", 0},   {"STF 1", 7},       {"Struve 2", 0},
      {"ADS 1", 7}, {"GSC 2-1", gscOnly}, {"GSC 2-2", 5}, {"GSC 2-3", 0}, {"GSC 99999-1", 0},
  };
  for (const Case& c : cases) {
    ObjectRecord records[3];
    const int count = IdentifyObjectByText(c.text, 0.0, &site_, &time_, records);
    ASSERT_EQ(count, c.id ? 1 : 0) << c.text;
    if (!count) continue;
    EXPECT_EQ(+records[0].id, c.id) << c.text;
    EXPECT_NE(+records[0].transitTime, -1.0f) << c.text;
  }
  ObjectRecord records[3];
  ASSERT_EQ(IdentifyObjectByText("GSC 2-1", 0.0, nullptr, nullptr, records), 1);
  EXPECT_EQ(+records[0].typeMask, kTypeSingleStar);
  EXPECT_NEAR(+records[0].ra2000, 7 * kDeg, 2 * kDeg);  // about the region's 0.5h..1h
}

TEST_F(DesignationFiles, IdentityComponentAndPlace) {
  ObjectRecord records[3];
  ASSERT_EQ(IdentifyObjectByText("Sirius B", 0.0, &site_, &time_, records), 1);
  EXPECT_EQ(GetComponentIndex(&records[0]), 0);
  EXPECT_EQ(+records[0].subKind, kStarKindName);
  EXPECT_NE(+records[0].transitTime, -1.0f);  // finished with site and time

  ASSERT_EQ(IdentifyObjectByText("alpha Cen", 0.0, nullptr, nullptr, records), 2);
  const int cen = FindConstellationByAbbreviation("Cen");
  EXPECT_EQ(+records[0].designationConstellation, cen + 1);
  EXPECT_EQ(+records[1].designationConstellation, cen + 1);
  EXPECT_EQ(+records[0].subKind, kStarKindBayer);
  EXPECT_NE(+records[0].chartSkyAtlas2000, 0);  // charts without site and time

  ASSERT_EQ(IdentifyObjectByText("ZZ Her", 0.0, nullptr, nullptr, records), 3);
  EXPECT_EQ(+records[2].designationConstellation, 40);

  // The caller's number: HD 1 by number, the Bayer kind's number is the constellation.
  ASSERT_EQ(LoadObjectByDesignation(kSourceStar, kStarKindHD, 0, 1, "", 0.0, nullptr, nullptr, records), 2);
  ASSERT_EQ(LoadObjectByDesignation(kSourceStar, kStarKindBayer, 'a', 7, "alpha Cen", 0.0, nullptr, nullptr, records),
            2);
  EXPECT_EQ(GetComponentIndex(&records[0]), -1);  // 'a': the whole system
  EXPECT_EQ(+records[0].designationConstellation, cen + 1);
  ASSERT_EQ(LoadObjectByDesignation(kSourceConstellation, 1, 0, 72, nullptr, 0.0, nullptr, nullptr, records), 1);
  EXPECT_EQ(+records[0].id, 71);

  // Sources without designations, and a missing array.
  for (uint8_t source : {kSourceSkyPosition, kSourceEarthSatellite, kSourcePlottedImage, kSourceNone})
    EXPECT_EQ(LoadObjectByDesignation(source, 1, 0, 5, "5", 0.0, nullptr, nullptr, records), 0) << +source;
  EXPECT_EQ(LoadObjectByDesignation(kSourceStar, kStarKindHD, 0, 1, "", 0.0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(IdentifyObjectByText("", 0.0, nullptr, nullptr, records), 0);

  // An NGC number typed while the NGC index is missing.
  std::remove(File("ngc").c_str());
  EXPECT_EQ(IdentifyObjectByText("NGC 224", 0.0, nullptr, nullptr, records), -1);
}

TEST_F(DesignationFiles, DeepSkyCataloguesByDesignationAndIdentity) {
  // Common names of a quasar (record index 0) and a dark nebula (record 5).
  ASSERT_TRUE(kvtest::RecordWriter()
                  .Text("Andromeda Galaxy", 32)
                  .Text("Quasar Prime", 32)
                  .Text("Dark Horse", 32)
                  .WriteFile(File("cnames")));
  ASSERT_TRUE(kvtest::RecordWriter()
                  .U8(kDeepSkyGalaxy)
                  .I32(2)
                  .U8(kDeepSkyQuasar)
                  .I32(0)
                  .U8(kDeepSkyDarkNebula)
                  .I32(5)
                  .WriteFile(File("cn_cross")));
  PutAt("m", 44 * 3, kvtest::RecordWriter().U8(kDeepSkyOpenCluster).U16(2));  // M 45: open cluster 2
  NGCIndexRecord ngc = {};
  ngc.classes = kDeepSkyBrightNebula;  // NGC 7822: bright nebula record 0
  PutAt("ngc", 7821L * sizeof ngc, kvtest::RecordWriter().Raw(ngc));

  QuasarFileRecord quasar;
  std::memset(&quasar, 0, sizeof quasar);
  std::memset(quasar.designation, ' ', sizeof quasar.designation);
  quasar.ra = Packed(187);
  quasar.dec = Packed(2);
  quasar.commonName = 255;
  quasar.magnitude = 128;
  quasar.colourBV = quasar.colourUB = 0x7FFF;
  quasar.redshift = 0xFFFF;
  ASSERT_TRUE(kvtest::RecordWriter().Raw(quasar).WriteFile(File("qso")));

  // Galaxy groups: AGC 1 without a size, HCG 1 (id 4077) of 5 arcminutes.
  GalaxyGroupFileRecord group;
  std::memset(&group, 0, sizeof group);
  group.ra = Packed(30);
  group.commonName = group.tenthMagnitude = group.magnitude = group.thirdMagnitude = 255;
  kvtest::RecordWriter gg;
  gg.Fill(kGalaxyGroupHeaderSize);
  group.agc = 1;
  gg.Raw(group);
  gg.PadTo(kGalaxyGroupHeaderSize + 4076L * sizeof group);
  group.agc = 0;
  group.hickson = 1;
  group.size = 50;
  gg.Raw(group);
  ASSERT_TRUE(gg.WriteFile(File("gg")));

  // Planetary nebulae 2 (PK 123-04.1, 10") and 3 (Abell 39, diameter unknown).
  PlanetaryNebulaFileRecord pn;
  std::memset(&pn, 0, sizeof pn);
  pn.ra = Packed(120);
  pn.dec = Packed(20);
  pn.radialVelocity = 0x7FFF;
  pn.magnitude = pn.starMagnitude = pn.expansionVelocity = 255;
  pn.distance = 0xFFFF;
  pn.diameter = 100;
  PutAt("pln", 2 * 70L, kvtest::RecordWriter().Raw(pn));
  pn.diameter = 0xFFFF;
  PutAt("pln", 3 * 70L, kvtest::RecordWriter().Raw(pn));
  PutAt("pk", 123 * 6L, kvtest::RecordWriter().I32(360 * 6).U16(kPKLastSlot));
  PutAt("pk", 360 * 6L + 700 * 2, kvtest::RecordWriter().U16(2));
  PutAt("abell_pn", 38 * 2L, kvtest::RecordWriter().U16(3));

  // Bright nebula 0 of 10', dark nebula 5 of opacity 6 and 5', open cluster 2 of 6',
  // globular cluster 1 (Palomar 1) of 3'.
  BrightNebulaFileRecord neb;
  std::memset(&neb, 0, sizeof neb);
  neb.ra = Packed(359);
  neb.commonName = 255;
  neb.magnitude = 255;
  neb.size = 100;
  PutAt("neb", 0, kvtest::RecordWriter().Raw(neb));
  DarkCloudFileRecord dark;
  std::memset(&dark, 0, sizeof dark);
  dark.ra = Packed(85);
  dark.opacity = 6;
  dark.size = 500;
  dark.commonName = 255;
  PutAt("dn", 5 * 25L, kvtest::RecordWriter().Raw(dark));
  OpenClusterFileRecord oc;
  std::memset(&oc, 0, sizeof oc);
  oc.ra = (float)(56.75 * kDeg);
  oc.dec = (float)(24.1 * kDeg);
  oc.commonName = oc.magnitude = oc.colourExcess = 255;
  oc.radialVelocity = oc.metallicity = -1;
  oc.diameter = 60;
  PutAt("oc", 1 * 36L, kvtest::RecordWriter().Raw(oc));
  PutAt("oc", 2 * 36L, kvtest::RecordWriter().Raw(oc));
  GlobularClusterFileRecord glob;
  std::memset(&glob, 0, sizeof glob);
  glob.ra = Packed(200);
  glob.commonName = 255;
  glob.diameter = 30;
  PutAt("glob", 0, kvtest::RecordWriter().Raw(glob));
  ASSERT_TRUE(kvtest::RecordWriter().U8(1).WriteFile(File("palomar")));

  struct Case {
    const char* text;
    uint8_t source;
    int32_t id;
    double displaySize;  // radians
  };
  const double arcmin = kDeg / 60;
  const Case cases[] = {
      {"Quasar Prime", kSourceQuasar, 1, 0.0},  // the common name gives the record index
      {"Dark Horse", kSourceDarkNebula, 5, 5 * arcmin},
      {"M 45", kSourceOpenCluster, 2, 6 * arcmin},        // the Messier index decides the source
      {"NGC 7822", kSourceBrightNebula, 0, 10 * arcmin},  // record 0, which the NGC lookup calls none
      {"AGC 1", kSourceGalaxyGroup, 1, kDeg},             // no size: one degree
      {"HCG 1", kSourceGalaxyGroup, 4077, 5 * arcmin},
      {"PK 123-04.1", kSourcePlanetaryNebula, 2, 10 * kDeg / 3600},
      {"A 39", kSourcePlanetaryNebula, 3, 0.0},  // an unknown diameter is no size
      {"Pal 1", kSourceGlobularCluster, 1, 3 * arcmin},
  };
  for (const Case& c : cases) {
    ObjectRecord records[3];
    ASSERT_EQ(IdentifyObjectByText(c.text, 0.0, &site_, &time_, records), 1) << c.text;
    EXPECT_EQ(+records[0].source, c.source) << c.text;
    EXPECT_EQ(+records[0].id, c.id) << c.text;
    EXPECT_NEAR(+records[0].displaySize, c.displaySize, 1e-7) << c.text;
    EXPECT_NE(+records[0].transitTime, -1.0f) << c.text;
    if (c.id == 0) continue;  // identity 0 is refused by identity
    ObjectRecord byId;
    InitObjectRecord(&byId);
    byId.source = c.source;
    byId.id = c.id;
    ASSERT_EQ(LoadObjectById(&byId, 0.0, &site_, &time_), 1) << c.text;
    EXPECT_EQ(+byId.ra2000, +records[0].ra2000) << c.text;
    EXPECT_EQ(+byId.magnitude, +records[0].magnitude) << c.text;
    EXPECT_EQ(+byId.typeMask, GetObjectTypeMask(c.source, 0, 0, 0)) << c.text;
  }
  ObjectRecord records[3];
  ASSERT_EQ(IdentifyObjectByText("Dark Horse", 0.0, nullptr, nullptr, records), 1);
  EXPECT_EQ(+records[0].magnitude, 6.0f);  // the opacity class
  EXPECT_EQ(IdentifyObjectByText("PK 124-04.1", 0.0, nullptr, nullptr, records), 0);
  EXPECT_EQ(IdentifyObjectByText("HCG 101", 0.0, nullptr, nullptr, records), 0);
}

TEST_F(DesignationFiles, TheUsersOwnObjectsByText) {
  dir_.Mkdir("user");
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord star;
  PackUserStar(&star, "Nova Test", 1.0, 0.4, 7.25);
  ASSERT_EQ(StoreUserStar(f, &star, 0), 1);
  std::fclose(f);
  f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  UserDeepSkyRecord ring;
  PackUserDeepSky(&ring, 8, "Ring", 2.0, 0.5, 9.0, 1.5, 3.0, 30.0);
  ASSERT_EQ(StoreUserDeepSky(f, &ring), 1);
  std::fclose(f);
  // A long-period comet C/2026 A1 and the periodic comet 12P.
  f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  UserCometRecord comet = {};
  comet.orbitLetter = 'C';
  std::snprintf(comet.name, sizeof comet.name, "Test");
  std::snprintf(comet.designation, sizeof comet.designation, "2026 A1");
  comet.perihelionTime = comet.epoch = (2461400.5 - 2451545.0) / 36525.0;
  comet.q = 1.2f;
  comet.e = 0.99f;
  comet.inclination = 0.5f;
  comet.h = 6.0f;
  comet.g = 4.0f;
  ASSERT_EQ(StoreUserComet(f, &comet, 0), kUserCometInserted);
  const int32_t longPeriod = comet.pid;
  comet.number = 12;
  comet.orbitLetter = 'P';
  comet.e = 0.7f;
  std::snprintf(comet.name, sizeof comet.name, "Periodic");
  std::snprintf(comet.designation, sizeof comet.designation, "1900 X1");
  ASSERT_EQ(StoreUserComet(f, &comet, 0), kUserCometInserted);
  const int32_t periodic = comet.pid;
  std::fclose(f);
  // Minor planet 433 Eros.
  f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  UserMinorPlanetRecord eros = {};
  const double epoch = (2461000.5 - 2451545.0) / 36525.0;
  ASSERT_EQ(PackUserMinorPlanet(&eros, 433, "Eros", epoch - 0.01, epoch, 0, 0, 1.458, 0, 0.22, 178.8, 304.3, 10.8, 10.4,
                                0.46, "test"),
            1);
  ASSERT_EQ(StoreUserMinorPlanet(f, &eros, &count), kUserMinorPlanetAppended);
  int32_t highest = 0;
  ASSERT_EQ(AssignUserMinorPlanetPids(f, count, &highest), 1);
  std::fclose(f);

  struct Case {
    const char* text;
    uint8_t source;
    int32_t id;
  };
  const Case cases[] = {
      {"Nova Test", kSourceUserStar, star.pid},
      {"Ring", kSourceUserDeepSky, ring.pid},
      {"C/2026 A1 (Test)", kSourceUserComet, longPeriod},  // the designation up to the second blank
      {"12P/Periodic", kSourceUserComet, periodic},        // the number before "P/"
      {"12P", kSourceUserComet, periodic},                 // a trailing P: a periodic number
      {"(433) Eros", kSourceUserMinorPlanet, highest},
      {"MPN 433", kSourceUserMinorPlanet, highest},
      {"433 Eros", kSourceUserMinorPlanet, highest},  // a number and the name it goes with
      {"434 Eros", 0, 0},
      {"C/2026", 0, 0},  // no blank: no designation to read
      {"13P/Other", 0, 0},
  };
  for (const Case& c : cases) {
    ObjectRecord records[3];
    const int found = IdentifyObjectByText(c.text, 0.0, &site_, &time_, records);
    ASSERT_EQ(found, c.source ? 1 : 0) << c.text;
    if (!found) continue;
    EXPECT_EQ(+records[0].source, c.source) << c.text;
    EXPECT_EQ(+records[0].id, c.id) << c.text;
    EXPECT_NE(+records[0].ra2000, -1.0) << c.text;
  }
  // The moving objects need the instant.
  ObjectRecord records[3];
  EXPECT_EQ(IdentifyObjectByText("(433) Eros", 0.0, &site_, nullptr, records), 0);
}

TEST_F(DesignationFiles, ClassicNumbersOnlyForTheirClass) {
  EXPECT_EQ(LookupMessierNgcIc(kDeepSkyKindNGC, 224, 0, kDeepSkyGalaxy), 2);
  EXPECT_EQ(LookupMessierNgcIc(kDeepSkyKindNGC, 224, 0, kDeepSkyOpenCluster), 0);
  EXPECT_EQ(LookupMessierNgcIc(kDeepSkyKindMessier, 31, 0, kDeepSkyGalaxy), 2);
  EXPECT_EQ(LookupMessierNgcIc(kDeepSkyKindMessier, 2, 0, kDeepSkyGalaxy), 0);  // no object
  EXPECT_EQ(LookupMessierNgcIc(kDeepSkyKindMessier, -1, 0, kDeepSkyGalaxy), 0);
  EXPECT_EQ(LookupMessierNgcIc(kDeepSkyKindIC, 1, 0, kDeepSkyGalaxy), 0);  // no IC index
  EXPECT_EQ(LookupMessierNgcIc(5, 224, 0, kDeepSkyGalaxy), 0);
}

TEST_F(DesignationFiles, BodiesAndMinorPlanetNames) {
  struct Case {
    uint8_t source, kind;
    const char* text;
    int32_t id;  // -1: not found
  };
  // Eros is 433; the alphabetical index also holds Ceres.
  kvtest::RecordWriter alpha;
  alpha.U8('C').I32((int32_t)kAlphaEntriesStart).I16(1).U8('E').I32((int32_t)kAlphaEntriesStart + 19).I16(1);
  alpha.PadTo(kAlphaEntriesStart).Text("Ceres", 17).U16(1).Text("Eros", 17).U16(433);
  ASSERT_TRUE(alpha.WriteFile(dir_.File("mp_alpha.bin")));
  const Case cases[] = {
      {kSourceSolarSystem, 1, "Earth", 11},  // the last name it begins: the Earth's shadow
      {kSourceSolarSystem, 1, "M", 10},      // Mercury, Mars, then the Moon
      {kSourceSolarSystem, 1, "sun", 0},
      {kSourceSolarSystem, 1, "Vulcan", -1},
      {kSourceMinorPlanet, kMinorPlanetKindName, "eros", 433},
      {kSourceMinorPlanet, kMinorPlanetKindName, "433 Eros", 433},
      {kSourceMinorPlanet, kMinorPlanetKindName, "(433) Eros", 433},
      {kSourceMinorPlanet, kMinorPlanetKindName, "Eros (433)", 433},
      {kSourceMinorPlanet, kMinorPlanetKindName, "Eros  (433)", 433},
      {kSourceMinorPlanet, kMinorPlanetKindName, "434 Eros", -1},  // the name's number differs
      {kSourceMinorPlanet, kMinorPlanetKindName, "(1) Eros", -1},
      {kSourceMinorPlanet, kMinorPlanetKindName, "(433)", -1},  // nothing after the parenthesis
      {kSourceMinorPlanet, kMinorPlanetKindName, "(433) ", -1},
      {kSourceMinorPlanet, kMinorPlanetKindName, "(433", -1},
      {kSourceMinorPlanet, kMinorPlanetKindName, " (433)", -1},
      {kSourceMinorPlanet, kMinorPlanetKindNumber, "433", 433},
      {kSourceMinorPlanet, kMinorPlanetKindNumber, "0", -1},
      {kSourceConstellation, 1, "sagitt", SgrId()},
      {kSourceUserStar, 1, "anything", -1},  // no user store
      {kSourceEarthSatellite, 1, "25544", -1},
  };
  for (const Case& c : cases) {
    auto text = Exact(c.text);
    int32_t id = -1;
    const int found = FindObjectIdByDesignation(c.source, c.kind, 0, text.get(), &id);
    EXPECT_EQ(found, c.id >= 0 ? 1 : 0) << c.text;
    if (found) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
  // A long name after a number is read within its bounds.
  const std::string longText = "433 " + std::string(400, 'x');
  int32_t id = 0;
  EXPECT_EQ(FindObjectIdByDesignation(kSourceMinorPlanet, kMinorPlanetKindName, 0, longText.c_str(), &id), 0);
  // The caller's number stands for itself (a constellation's is one more than its id).
  ASSERT_EQ(FindObjectIdByDesignation(kSourceMinorPlanet, kMinorPlanetKindName, 7, "Eros", &id), 1);
  EXPECT_EQ(id, 7);
  ASSERT_EQ(FindObjectIdByDesignation(kSourceSolarSystem, 1, 5, "", &id), 1);
  EXPECT_EQ(id, 4);
}

}  // namespace
