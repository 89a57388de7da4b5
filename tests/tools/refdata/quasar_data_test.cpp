// Quasar step of the builder: reading the list and its Hewitt-Burbidge names; then (with the
// public sources fetched) the built files through the quasar readers.
#include "quasar_build.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "refdata_test_support.h"
#include "support/test_support.h"

namespace {

// Multiplies radians by this to get degrees, the unit the expected values are written in.
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Only the second entry carries bV and f20. The test expects only that one to be radio and the
// first's B-V colour to stay at 99.
const char* kList =
    "{\n\t\"version\": \"1\",\n\t\"shortName\": \"A catalogue of quasars\",\n\t\"quasars\":\n\t{\n"
    "\t\t\"Q 2357+019A\": {\"RA\": \"00h00m23.7s\", \"DE\": \"+02d12m41s\", \"z\": 0.81, \"Vmag\": 17.0},\n"
    "\t\t\"3C 273\": {\"RA\": \"12h29m06.7s\", \"DE\": \"+02d03m09s\", \"z\": 0.158, \"Vmag\": 12.86, "
    "\"bV\": 0.21, \"f20\": 54.9}\n\t}\n}\n";

}  // namespace

TEST(QuasarSource, ReadsTheList) {
  std::string json = kList;
  std::vector<QuasarSource> list;
  std::string error;
  ASSERT_TRUE(ParseQuasarList(json, &list, &error)) << error;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Q 2357+019A");
  // 23.7 s of right ascension times 15 is 355.5" = 0.09875°. The declination +02d12m41s is 2 +
  // 12/60 + 41/3600 = 2.21139°.
  EXPECT_NEAR(list[0].ra * kRadToDeg, 0.09875, 1e-6);
  EXPECT_NEAR(list[0].dec * kRadToDeg, 2.21139, 1e-5);
  EXPECT_FALSE(list[0].radio);
  EXPECT_DOUBLE_EQ(list[0].colourBV, 99);
  EXPECT_TRUE(list[1].radio);
  EXPECT_DOUBLE_EQ(list[1].redshift, 0.158);
  EXPECT_DOUBLE_EQ(list[1].colourBV, 0.21);
  // An unreadable RA rejects the whole list, and so does a document with no "quasars" object.
  EXPECT_FALSE(ParseQuasarList("{\"quasars\": {\"X\": {\"RA\": \"bad\", \"DE\": \"+00d00m00s\"}}}", &list, &error));
  EXPECT_FALSE(ParseQuasarList("{}", &list, &error));
}

TEST(QuasarSource, HewittBurbidgeNamesAndDesignations) {
  struct Case {
    const char* name;
    bool ok;
    int first, second;
    char letter;
  } cases[] = {
      {"Q 2357+019A", true, 2357, 19, 'A'}, {"Q 0002-0210", true, 2, -210, ' '}, {"Q 0000-26", true, 0, -26, ' '},
      {"Q 0960+561", false, 0, 0, 0},       {"Q J0100-3340", false, 0, 0, 0},    {"Q N1097.3", false, 0, 0, 0},
      {"PKS 0123-456", false, 0, 0, 0},     {"Q 0957+561AB", false, 0, 0, 0},
  };
  // The accepted names give four digits and a signed second number, read as a plain integer (0210
  // gives -210), plus an optional single letter. The rejected cases cover 0960, a J prefix, a
  // non-numeric name, another catalogue's prefix and a two-letter suffix.
  for (const Case& c : cases) {
    int first = 0, second = 0;
    char letter = 0;
    // A name with no suffix letter yields a space, not zero.
    EXPECT_EQ(ParseHBDesignation(c.name, &first, &second, &letter), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
    EXPECT_EQ(letter, c.letter) << c.name;
  }
  // Normalization puts a space after "3C" and drops a trailing ".0". It keeps ".1" and the "/140"
  // part, and leaves other catalogues' names alone.
  EXPECT_EQ(NormalizeQuasarDesignation("3C9.0"), "3C 9");
  EXPECT_EQ(NormalizeQuasarDesignation("3C 147.0"), "3C 147");
  EXPECT_EQ(NormalizeQuasarDesignation("3C184.1/140"), "3C 184.1/140");
  EXPECT_EQ(NormalizeQuasarDesignation("PKS 0405-123"), "PKS 0405-123");
  double a;
  // 24h is out of range for RA and +91° for Dec. A negative sign with zero degrees still gives
  // -0.5°.
  EXPECT_FALSE(ParseQuasarAngle("24h00m00.0s", true, &a));
  EXPECT_FALSE(ParseQuasarAngle("+91d00m00s", false, &a));
  EXPECT_TRUE(ParseQuasarAngle("-00d30m00s", false, &a));
  EXPECT_NEAR(a * kRadToDeg, -0.5, 1e-12);
}

TEST(QuasarStep, BuiltFilesReadBackThroughTheQuasarReaders) {
  // The build needs the fetched public sources, so the test is skipped when they are absent.
  if (!kvtest::FileExists(std::string(KV_REFDATA_CACHE) + "/stellarium/usr/bin/stellarium"))
    GTEST_SKIP() << "public sources not fetched (tools/refdata/fetch.sh " << KV_REFDATA_CACHE << ")";
  kvtest::TempDir out;
  RefdataContext ctx;
  ctx.cacheDir = KV_REFDATA_CACHE;
  ctx.outDir = out.path();
  ASSERT_EQ(FindRefdataStep("quasars")->run(ctx), 1);
  std::string ref = out.path() + "/ref";
  ASSERT_EQ(SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()), 1);
  // The designation file holds exactly kQuasarDesignationRecords records of 20 bytes each. The
  // catalogue holds a whole number of 40-byte records.
  EXPECT_EQ(kvtest::ReadBytes(ref + "/qso_des.bin").size(), (size_t)kQuasarDesignationRecords * 20);
  EXPECT_EQ(kvtest::ReadBytes(ref + "/qso.bin").size() % 40, 0u);

  // "3C 273.0" normalizes to the stored "3C 273". ReadQuasar returns the index plus one.
  int i273 = FindQuasarByDesignation("3C 273.0");
  ASSERT_GE(i273, 0);
  FILE* f = OpenQuasarCatalog();
  QuasarRecord q;
  ASSERT_EQ(ReadQuasar(f, i273, &q, kFieldAll), i273 + 1);
  EXPECT_STREQ(q.designation, "3C 273");
  EXPECT_NEAR(q.redshift, 0.158, 0.001);
  EXPECT_NEAR(q.magnitude, 12.9, 0.1);
  EXPECT_NEAR(q.ra * kRadToDeg, 187.28, 0.05);
  EXPECT_NE(std::string(q.detection).find("Radio"), std::string::npos);

  // A Hewitt-Burbidge name without its letter finds the 'A' component.
  int hb = FindQuasarByHBDesignation("Q 2357+019");
  ASSERT_GE(hb, 0);
  ASSERT_GT(ReadQuasar(f, hb, &q, kFieldAll), 0);
  // The stored form has no space, a four-digit second number and the component letter.
  EXPECT_STREQ(q.hbDesignation, "Q2357+0019A");
  std::fclose(f);

  // The designation index is in the readers' order, and their search finds every entry.
  FILE* des = OpenQuasarDesignations();
  char previous[kQuasarDesignationSize] = "", text[kQuasarDesignationSize];
  int found = 0, real = 0;
  for (int i = 0; i < kQuasarDesignationRecords; ++i) {
    // The id is the record index plus one; 0x10000 marks padding. The count check below expects no
    // padding in this build.
    int id = ReadQuasarDesignation(des, i, text);
    ASSERT_GT(id, 0);
    if (id == 0x10000) continue;  // padding
    ++real;
    if (i > 0) {
      // Neighbouring entries must be non-decreasing under the readers' own comparison, which their
      // search relies on.
      EXPECT_LE(CompareQuasarDesignations(previous, text), 0) << previous << " / " << text;
    }
    // Counts entries whose search leads back to their own record.
    found += FindQuasarByDesignation(text) == id - 1;
    std::snprintf(previous, sizeof previous, "%s", text);
  }
  std::fclose(des);
  EXPECT_EQ(real, kQuasarDesignationRecords);
  EXPECT_EQ(found, real);
}
