// Galaxy groups and quasars: record decoding, the designation ordering of qso_des.bin and its
// search over an index of the real size, and the Hewitt-Burbidge lookups and walk over q.bin.
#include "catalog/quasars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "support/test_support.h"

namespace {

using QuasarFixture = kvtest::CatalogFolders;

int Sign(int v) { return (v > 0) - (v < 0); }

// q.bin with the given minutes filled: {minute, {second, letter, quasar}...}.
struct HBMinute {
  int minute;
  std::vector<HBEntry> entries;
};

void WriteHBIndex(const QuasarFixture& fx, const std::vector<HBMinute>& minutes) {
  kvtest::RecordWriter w;
  int32_t offset = kHBMinuteCount * 5;
  std::vector<HBMinuteEntry> index(kHBMinuteCount, HBMinuteEntry{offset, 0});
  kvtest::RecordWriter entries;
  for (const HBMinute& m : minutes) {
    index[m.minute] = HBMinuteEntry{offset + (int32_t)entries.size(), (uint8_t)m.entries.size()};
    for (const HBEntry& e : m.entries) entries.Raw(e);
  }
  for (const HBMinuteEntry& e : index) w.Raw(e);
  w.Bytes(entries.bytes().data(), entries.size());
  ASSERT_TRUE(w.WriteFile(fx.File("q")));
}

}  // namespace

TEST(GalaxyGroups, IdsAndRecordDecoding) {
  EXPECT_EQ(GalaxyGroupIdFromHickson(100), 4176);
  EXPECT_EQ(GalaxyGroupIdFromHickson(101), 0);
  EXPECT_EQ(GalaxyGroupIdFromHickson(0), 0);
  EXPECT_EQ(GalaxyGroupIdFromAGC(0), 0);
  EXPECT_EQ(GalaxyGroupIdFromAGC(4076), 4076);
  EXPECT_EQ(GalaxyGroupIdFromAGC(4077), 0);

  QuasarFixture fx;
  GalaxyGroupFileRecord first = {1073741823, -536870912, 1656, 0, 255, 155, 120, 255, 80, 231, 123, 2, 3};
  GalaxyGroupFileRecord second = first;
  second.agc = 0;
  second.hickson = 92;
  second.commonName = 7;
  kvtest::RecordWriter w;
  w.U16(55555).U8(0).U8(2).Raw(first).Raw(second);
  ASSERT_TRUE(w.WriteFile(fx.chart + "/gg.bin"));

  FILE* f = OpenGalaxyGroupCatalog();
  ASSERT_NE(f, nullptr);
  GalaxyGroupRecord g;
  std::memset(&g, 0, sizeof g);
  ASSERT_EQ(ReadGalaxyGroup(f, 1, &g, kFieldAll), 1);  // bytes 4..25
  EXPECT_NEAR(g.ra, 3.14159265, 1e-8);
  EXPECT_NEAR(g.dec, -1.57079633, 1e-8);
  EXPECT_EQ(g.agc, 1656);
  EXPECT_EQ(g.commonName, -1);
  EXPECT_DOUBLE_EQ(g.tenthMagnitude, 15.5);
  EXPECT_DOUBLE_EQ(g.magnitude, 12.0);
  EXPECT_DOUBLE_EQ(g.thirdMagnitude, 99.9);
  EXPECT_EQ(g.members, 80);
  EXPECT_NEAR(g.redshift, 0.0231, 1e-12);
  EXPECT_NEAR(g.size, 12.3, 1e-12);
  EXPECT_EQ(g.distanceIndex, 2);
  EXPECT_EQ(g.richness, 3);
  // Reading on from the current position gives the next group; only the asked groups change.
  GalaxyGroupRecord h = g;
  ASSERT_EQ(ReadGalaxyGroup(f, -1, &h, kFieldNames), 1);
  EXPECT_EQ(h.hickson, 92);
  EXPECT_EQ(h.agc, 0);
  EXPECT_EQ(h.commonName, 7);
  EXPECT_DOUBLE_EQ(h.magnitude, 12.0);
  EXPECT_EQ(ReadGalaxyGroup(f, 3, &h, kFieldAll), 0);
  EXPECT_EQ(ReadGalaxyGroup(f, 1, nullptr, kFieldAll), 0);
  fclose(f);
}

TEST(Quasars, RecordDecoding) {
  QuasarFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.hbFirst = 957;
  r.hbSecond = 561;
  r.hbLetter = 'A';
  std::memcpy(r.designation, "PKS 0957+561     ", 17);
  r.commonName = 255;
  r.methods = 0x13;  // radio, X-ray, objective prism
  r.magnitude = 255;
  r.colourBV = 0x7FFF;
  r.colourUB = -45;
  r.redshift = 1405;
  r.flags = 0x06;
  QuasarRecord q;
  std::memset(&q, 0, sizeof q);
  DecodeQuasar(reinterpret_cast<const uint8_t*>(&r), &q, kFieldAll);
  EXPECT_STREQ(q.hbDesignation, "Q0957+0561A");
  EXPECT_STREQ(q.designation, "PKS 0957+561");
  EXPECT_EQ(q.commonName, -1);
  EXPECT_STREQ(q.detection, "Radio, X-ray, Objective Prism");
  EXPECT_DOUBLE_EQ(q.magnitude, 99.9);
  EXPECT_DOUBLE_EQ(q.colourBV, 99.9);
  EXPECT_DOUBLE_EQ(q.colourUB, -0.45);
  EXPECT_NEAR(q.redshift, 1.405, 1e-12);
  EXPECT_EQ(q.blLac, 1);
  EXPECT_EQ(q.variable, 1);
  EXPECT_EQ(q.flagA, 0);

  // Two characters of designation are padding; no numbers, no "Q" designation; a blank letter
  // prints nothing.
  std::memcpy(r.designation, "AB               ", 17);
  r.hbFirst = 0;
  r.hbSecond = 0;
  DecodeQuasar(reinterpret_cast<const uint8_t*>(&r), &q, kFieldNames);
  EXPECT_STREQ(q.designation, "");
  EXPECT_STREQ(q.hbDesignation, "");
  r.hbFirst = 1;
  r.hbSecond = -5;
  r.hbLetter = ' ';
  std::memset(r.designation, 'X', 17);  // a full field without a terminator
  DecodeQuasar(reinterpret_cast<const uint8_t*>(&r), &q, kFieldNames);
  EXPECT_STREQ(q.hbDesignation, "Q0001-0005");
  EXPECT_EQ(std::string(q.designation), std::string(17, 'X'));
}

TEST(Quasars, DesignationOrdering) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"PKS 0123-456", "PKS 0123+456", -1},  // third parts compare as numbers
      {"IRAS F12345", "IRAS 12345", 1},      // same parts after the variant; texts decide
      {"IRAS L12345", "IRAS 12346", -1},
      {"1WGA J1234.5-0001", "1WGA 1234.5-0002", 1},
      {"MC 2 0123+45", "MC2 0123+44", 1},
      {"PKS 999-1", "PKS 1000-1", -1},        // numerically, not as text
      {"PKS 0123+456", "PKS 0123+456A", -1},  // no letter before a letter
      {"PKS 0123+456B", "PKS 0123+456A", 1},
      {"PKS 0123+456", "PKS 0123+0456", 0},
      {"3C 48", "3C 273", -1},
      {"4C 12.03", "3C 273", 1},  // first parts as text
      {"US 1420", "US 1420", 0},
      {"Ton S180", "Ton S18", 1},  // second parts not numbers: as text
      {"Ton S1 X", "Ton S1 Y", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareQuasarDesignations(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(CompareQuasarDesignations(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

// An index of the real record count, sorted by the ordering itself, finds every designation.
TEST(Quasars, FindByDesignationOverAFullSizeIndex) {
  QuasarFixture fx;
  EXPECT_EQ(FindQuasarByDesignation("3C 273"), -1);  // no file yet
  std::vector<std::string> names = {"3C 273", "IRAS F12345", "PKS 0123-456", "PKS 0123+456", "PKS 0123+456A"};
  for (int i = 0; (int)names.size() < kQuasarDesignationRecords; ++i) {
    char text[18];
    std::snprintf(text, sizeof text, "%s %04d%+03d", i % 3 == 0 ? "PKS" : (i % 3 == 1 ? "PG" : "Q"), i % 2400,
                  (i * 7) % 90 - 45);
    names.push_back(text);
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareQuasarDesignations(a.c_str(), b.c_str()) < 0;
  });
  kvtest::RecordWriter w;
  for (size_t i = 0; i < names.size(); ++i) w.Text(names[i], kQuasarDesignationSize).U16((uint16_t)(i + 10));
  ASSERT_TRUE(w.WriteFile(fx.File("qso_des")));

  int missed = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    int found = FindQuasarByDesignation(names[i].c_str());
    // A generated duplicate finds one of its equal records.
    if (found < 10)
      ++missed;
    else if (found != (int)i + 10 && CompareQuasarDesignations(names[found - 10].c_str(), names[i].c_str()) != 0)
      ++missed;
  }
  EXPECT_EQ(missed, 0);
  size_t at = std::find(names.begin(), names.end(), "3C 273") - names.begin();
  EXPECT_EQ(FindQuasarByDesignation("3C 273.0"), (int)at + 10);  // the typed decimal is cut
  EXPECT_EQ(FindQuasarByDesignation("PKS 0123+457"), -1);
  EXPECT_EQ(FindQuasarByDesignation(""), -1);

  FILE* f = OpenQuasarDesignations();
  char text[kQuasarDesignationSize];
  EXPECT_EQ(ReadQuasarDesignation(f, (int)at, text), (int)at + 11);
  EXPECT_STREQ(text, "3C 273");
  EXPECT_EQ(ReadQuasarDesignation(f, kQuasarDesignationRecords, text), 0);
  fclose(f);
}

TEST(Quasars, HewittBurbidgeLookupsAndWalk) {
  QuasarFixture fx;
  WriteHBIndex(fx, {{9 * 60 + 57, {{561, 'A', 40}, {561, 'B', 41}, {-12, ' ', 42}}},
                    {12 * 60 + 59, {{100, ' ', 50}}},
                    {13 * 60, {{-3, 'C', 60}, {7, ' ', 61}}},
                    {23 * 60 + 59, {{1, ' ', 70}}}});
  struct Case {
    const char* text;
    int index;
  } cases[] = {
      {"Q 0957+561", 40},  // no blank-letter entry: the 'A' component
      {"q0957+561B", 41}, {"Q 0957 - 012", 42}, {"0957+562", -1},  {"Q0960+561", -1},  // minute 60
      {"Q2400+001", -1},  {"Q09", -1},          {"Q2359+001", 70},
  };
  for (const Case& c : cases) EXPECT_EQ(FindQuasarByHBDesignation(c.text), c.index) << c.text;

  FILE* f = OpenHBIndex();
  char text[] = "Q 0957+561B";
  EXPECT_EQ(LookupHBDesignation(f, text), 42);
  EXPECT_STREQ(text, "Q 0957+561B");  // the caller's text is left alone
  EXPECT_EQ(LookupHBDesignation(f, "Q 0957-012"), 43);
  EXPECT_EQ(LookupHBDesignation(f, "Q 0957+999"), 0);
  fclose(f);

  // From the second 0957 entry across the empty minutes, 1259 -> 1300, to the end.
  HBScan* scan = CreateHBScan(957, 561, 'B');
  ASSERT_NE(scan, nullptr);
  std::vector<std::string> seen;
  int32_t first = 0, second = 0;
  char letter = '?';
  int id;
  while ((id = NextHBMatch(scan, &first, &second, &letter, text)) > 0)
    seen.push_back(std::string(text) + "=" + std::to_string(id));
  FreeHBScan(scan);
  EXPECT_EQ(seen, (std::vector<std::string>{"Q0957+0561B=42", "Q0957-0012=43", "Q1259+0100=51", "Q1300-0003C=61",
                                            "Q1300+0007=62", "Q2359+0001=71"}));
  EXPECT_EQ(first, 2359);
  EXPECT_EQ(letter, 0);

  // An unknown entry starts at the minute's first; -9999 asks for the minute's start.
  for (int s : {999, -9999}) {
    scan = CreateHBScan(957, s, ' ');
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(NextHBMatch(scan, nullptr, nullptr, nullptr, text), 41);
    EXPECT_EQ(NextHBMatch(scan, nullptr, nullptr, nullptr, nullptr), 0);
    FreeHBScan(scan);
  }
  EXPECT_EQ(CreateHBScan(960, -9999, ' '), nullptr);
  EXPECT_EQ(CreateHBScan(2400, -9999, ' '), nullptr);

  EXPECT_EQ(ParseLeadingNumber("0957+561", 4), 957);
  EXPECT_EQ(ParseLeadingNumber("09 7+561", 3), -1);
  EXPECT_EQ(ParseLeadingNumber("12", 6), 12);
}
