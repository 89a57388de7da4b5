// Open and globular clusters: catalogue names and designations, record decoding with display
// names, and the OCL, cluster-catalogue, Palomar, Terzan and designation indexes.
#include "catalog/clusters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/galaxies.h"
#include "support/test_support.h"

namespace {

// Reference folders with two common names.
struct ClusterFixture : kvtest::CatalogFolders {
  // Writes the common-name file with two fixed-width entries. Index 0 is "Pleiades" and index 1 is
  // "Omega Centauri", which the records below select through their commonName byte.
  ClusterFixture() {
    kvtest::RecordWriter names;
    names.Text("Pleiades", kCommonNameSize).Text("Omega Centauri", kCommonNameSize);
    EXPECT_TRUE(names.WriteFile(File("cnames")));
  }
};

// Zeroes the record, then sets the values the decoder reads as absent. In the tests below,
// commonName 255 gives -1, radialVelocity -1 gives 0, and magnitude 255, metallicity -1 and
// colourExcess 255 each give 99.9.
OpenClusterFileRecord BlankOpenCluster() {
  OpenClusterFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.commonName = 255;
  r.magnitude = 255;
  r.radialVelocity = -1;
  r.metallicity = -1;
  r.colourExcess = 255;
  return r;
}

// Only commonName carries an absent marker here. Every other field stays zero, and a zero
// magnitude byte decodes to 99.9.
GlobularClusterFileRecord BlankGlobular() {
  GlobularClusterFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.commonName = 255;
  return r;
}

}  // namespace

TEST(Clusters, CatalogueNamesAndDesignations) {
  EXPECT_STREQ(ClusterCatalogNames[35], "Dolidze-Dzimselejsvili");
  EXPECT_STREQ(ClusterCatalogNames[54], "M");
  EXPECT_STREQ(ClusterCatalogNames[55], "Raab");
  struct Format {
    int code, number;
    const char* text;
    int result;
  } formats[] = {{54, 45, "M 45", 1},     {0, 7000, "NGC 7000", 1},      {27, 3, "Pleiades", 1},
                 {53, 0, "C2306+606", 1}, {5, -1, "Collinder 65535", 1}, {56, 1, "", 0},
                 {-1, 1, "", 0}};
  for (const Format& f : formats) {
    // The text starts non-empty so the failing codes 56 and -1 show that they clear it to "" as
    // well as returning 0.
    char text[kDesignationTextSize] = "junk";
    EXPECT_EQ(FormatClusterCatalogDesignation(f.code, f.number, text), f.result) << f.code;
    EXPECT_STREQ(text, f.text);
  }
  struct Find {
    const char* text;
    int code;
  } finds[] = {{"Pleiades", -1}, {"Trap", 26},          {"ber", 2},   {"*", 2}, {"m", 12}, {"Hya", -1},
               {"sigma", -1},    {"van den Bergh", 33}, {"Raab", 55}, {"", 2}};
  // The expected codes pin the matcher's results as they stand: "*" and "" land on code 2 like
  // "ber", "m" gives 12 rather than the "M" of code 54, and "Pleiades" matches nothing.
  for (const Find& f : finds) EXPECT_EQ(FindClusterCatalog(f.text), f.code) << f.text;
  EXPECT_EQ(FindClusterCatalog(nullptr), -1);
}

TEST(Clusters, OpenClusterDecodingAndNames) {
  ClusterFixture fx;
  OpenClusterFileRecord pleiades = BlankOpenCluster();
  // Code 27 is formatted without its number, so number 1 never shows in the name.
  pleiades.codes[0] = 27;
  pleiades.numbers[0] = 1;
  pleiades.ra = 0.99f;
  pleiades.dec = 0.42f;
  // Stored in tenths: 1234 reads back as OCL 123.4. Likewise magnitude 12 gives 1.2 and diameter
  // 1100 gives 110.0.
  pleiades.ocl = 1234;
  pleiades.magnitude = 12;
  // The top bit marks the age as doubtful, and the low bits are the age itself, 100.
  pleiades.age = 0x8000 | 100;
  pleiades.distance = 136;
  pleiades.diameter = 1100;
  OpenClusterFileRecord named = pleiades;
  // Same record except that it takes common name 0 from the fixture's name file.
  named.commonName = 0;
  OpenClusterFileRecord berkeley = BlankOpenCluster();
  berkeley.codes[0] = 2;
  berkeley.numbers[0] = 17;
  berkeley.codes[1] = 0;
  berkeley.numbers[1] = 1798;
  berkeley.radialVelocity = -20;
  berkeley.metallicity = -35;
  berkeley.colourExcess = 58;
  kvtest::RecordWriter w;
  w.Raw(pleiades).Raw(named).Raw(berkeley);
  ASSERT_TRUE(w.WriteFile(fx.chart + "/oc.bin"));

  FILE* f = OpenOpenClusterCatalog();
  ASSERT_NE(f, nullptr);
  OpenClusterRecord c;
  std::memset(&c, 0, sizeof c);
  // Open-cluster records are indexed from 0 in file order.
  ASSERT_EQ(ReadOpenCluster(f, 0, &c, kFieldAll), 1);
  EXPECT_STREQ(c.name, "Pleiades");  // code 27 without its number
  EXPECT_EQ(c.commonName, -1);
  EXPECT_NEAR(c.ocl, 123.4, 1e-9);
  EXPECT_DOUBLE_EQ(c.ra, (double)0.99f);
  EXPECT_NEAR(c.magnitude, 1.2, 1e-12);
  EXPECT_EQ(c.radialVelocity, 0);
  EXPECT_DOUBLE_EQ(c.metallicity, 99.9);
  EXPECT_DOUBLE_EQ(c.colourExcess, 99.9);
  EXPECT_EQ(c.age, 100);
  EXPECT_EQ(c.doubtful, 1);
  EXPECT_NEAR(c.diameter, 110.0, 1e-9);
  // Index -1 reads the record after the last one read, here record 1, the named copy.
  ASSERT_EQ(ReadOpenCluster(f, -1, &c, kFieldNames), 1);
  EXPECT_EQ(c.commonName, 0);
  EXPECT_STREQ(c.name, "Pleiades");
  ASSERT_EQ(ReadOpenCluster(f, 2, &c, kFieldAll), 1);
  EXPECT_STREQ(c.name, "Berkeley 17");
  EXPECT_EQ(c.numbers[1], 1798);
  EXPECT_EQ(c.radialVelocity, -20);
  // Metallicity and colour excess are in hundredths: -35 gives -0.35 and 58 gives 0.58. The
  // untouched magnitude 255 gives 99.9.
  EXPECT_NEAR(c.metallicity, -0.35, 1e-12);
  EXPECT_NEAR(c.colourExcess, 0.58, 1e-12);
  EXPECT_DOUBLE_EQ(c.magnitude, 99.9);
  // Past the end the read returns 0 and leaves the earlier decode in place.
  EXPECT_EQ(ReadOpenCluster(f, 3, &c, kFieldAll), 0);
  EXPECT_STREQ(c.name, "Berkeley 17");
  fclose(f);
}

TEST(Clusters, OCLAndCatalogueIndexes) {
  ClusterFixture fx;
  // Nine slots for each whole OCL number from 1. OCL n.t sits at slot (n-1)*9+t, so 123.4 is at
  // 122*9+4 = 1102. 0xFFFF marks an empty slot.
  std::vector<uint16_t> slots(124 * 9 + 9, 0xFFFF);
  slots[0] = 3;         // OCL 1.0
  slots[1102] = 44;     // OCL 123.4, byte 2204
  slots[123 * 9] = 45;  // OCL 124.0
  slots[123 * 9 + 1] = 46;
  kvtest::RecordWriter ocl;
  for (uint16_t v : slots) ocl.U16(v);
  ASSERT_TRUE(ocl.WriteFile(fx.File("ocl")));
  FILE* f = OpenOCLIndex();
  ASSERT_NE(f, nullptr);
  struct Case {
    double ocl;
    int id;
  } cases[] = {{123.4, 44}, {1.0, 3},    {0.5, -1},  {123.96, 45},  // 124.0, not tenths 10 of 123
               {123.9, -1},                                         // no ninth slot: not OCL 124.0
               {124.1, 46}, {124.2, -1}, {-3.0, -1}, {999.0, -1}};
  // 124.2 lands on an empty slot. -3.0 and 999.0 fall outside the table, so all three give -1.
  for (const Case& c : cases) EXPECT_EQ(LookupOCL(f, c.ocl), c.id) << c.ocl;
  fclose(f);

  // Entries for codes 2 (Berkeley, up to 3) and 55 (Raab, up to 1).
  int32_t body = 56 * 6;
  kvtest::RecordWriter cross;
  for (int code = 0; code < 56; ++code) {
    if (code == 2)
      cross.I32(body).U16(3);
    else if (code == 55)
      cross.I32(body + 6).U16(1);
    else
      cross.I32(0).U16(0);
  }
  // Berkeley's three ids are 10, empty and 12. Raab's entry points 6 bytes further on, at 99.
  cross.U16(10).U16(0xFFFF).U16(12).U16(99);
  ASSERT_TRUE(cross.WriteFile(fx.File("oc_cross")));
  f = OpenClusterCrossIndex();
  ASSERT_NE(f, nullptr);
  struct Designation {
    int code, number, id;
  } designations[] = {{2, 1, 10},  {2, 2, -1}, {2, 3, 12},  {2, 4, -2}, {2, 0, -2},
                      {55, 1, 99}, {1, 5, -2}, {56, 1, -2}, {3, 1, -2}};
  // A number from 1 to the count reads its id, and an empty slot gives -1. A number outside that
  // range, a code with count 0 or a code past the table gives -2.
  for (const Designation& d : designations)
    EXPECT_EQ(LookupClusterDesignation(f, d.code, d.number), d.id) << d.code << " " << d.number;
  fclose(f);
  // A missing file also gives -2.
  EXPECT_EQ(LookupClusterDesignation(nullptr, 2, 1), -2);
}

TEST(Clusters, GlobularDecodingNamesAndIndexes) {
  ClusterFixture fx;
  GlobularClusterFileRecord omega = BlankGlobular();
  omega.commonName = 1;
  omega.ngc = 5139;
  // 2^30 - 1 decodes to about pi in radians. Diameter 363, distance 52 and magnitude 37 read back
  // in tenths.
  omega.ra = 1073741823;
  omega.diameter = 363;
  omega.distance = 52;
  omega.radialVelocity = 232;
  omega.magnitude = 37;
  // Copied without a terminator; the zeroed rest of the field ends the text.
  std::memcpy(omega.name, "Omega Cen", 9);
  GlobularClusterFileRecord pal5 = BlankGlobular();
  pal5.palomar = 5;
  std::memcpy(pal5.name, "Pal 5", 5);
  kvtest::RecordWriter w;
  w.Raw(omega).Raw(pal5);
  ASSERT_TRUE(w.WriteFile(fx.chart + "/glob.bin"));
  FILE* f = OpenGlobularClusterCatalog();
  ASSERT_NE(f, nullptr);
  GlobularClusterRecord g;
  std::memset(&g, 0, sizeof g);
  // Globular records are indexed from 1, so index 0 returns 0.
  ASSERT_EQ(ReadGlobularCluster(f, 1, &g, kFieldAll), 1);
  // The common name wins for the display name, while nameText keeps the stored text.
  EXPECT_STREQ(g.name, "Omega Centauri");
  EXPECT_STREQ(g.nameText, "Omega Cen");
  EXPECT_NEAR(g.ra, 3.14159265, 1e-8);
  EXPECT_NEAR(g.diameter, 36.3, 1e-12);
  EXPECT_NEAR(g.distance, 5.2, 1e-12);
  EXPECT_DOUBLE_EQ(g.radialVelocity, 232);
  EXPECT_NEAR(g.magnitude, 3.7, 1e-12);
  ASSERT_EQ(ReadGlobularCluster(f, 2, &g, kFieldAll), 1);
  EXPECT_STREQ(g.name, "Palomar 5");
  EXPECT_DOUBLE_EQ(g.magnitude, 99.9);  // magnitude byte 0
  EXPECT_EQ(ReadGlobularCluster(f, 0, &g, kFieldAll), 0);
  fclose(f);

  // Display-name precedence below the common name.
  struct Step {
    void (*set)(GlobularClusterFileRecord&);
    const char* name;
  } steps[] = {
      {[](GlobularClusterFileRecord& r) { std::memcpy(r.name, "Liller 1", 8); }, "Liller 1"},
      {[](GlobularClusterFileRecord& r) { r.terzan = 7; }, "Terzan 7"},
      {[](GlobularClusterFileRecord& r) { r.palomar = 12; }, "Palomar 12"},
      {[](GlobularClusterFileRecord& r) { r.ic = 4499; }, "IC 4499"},
      {[](GlobularClusterFileRecord& r) { r.ngc = 6205; }, "NGC 6205"},
      {[](GlobularClusterFileRecord& r) { r.messier = 13; }, "M 13"},
  };
  GlobularClusterFileRecord r = BlankGlobular();
  for (const Step& s : steps) {
    s.set(r);
    DecodeGlobularCluster(reinterpret_cast<const uint8_t*>(&r), &g, kFieldNames);
    EXPECT_STREQ(g.name, s.name);
  }

  kvtest::RecordWriter pal, ter;
  // One id byte for each of Palomar 1 to 15. A number of 0 or past the end gives 0.
  for (int i = 1; i <= 15; ++i) pal.U8((uint8_t)(100 + i));
  for (int i = 1; i <= 11; ++i) ter.U8((uint8_t)(120 + i));
  ASSERT_TRUE(pal.WriteFile(fx.File("palomar")));
  ASSERT_TRUE(ter.WriteFile(fx.File("terzan")));
  FILE* p = OpenPalomarIndex();
  FILE* t = OpenTerzanIndex();
  EXPECT_EQ(LookupPalomar(p, 15), 115);
  EXPECT_EQ(LookupPalomar(p, 16), 0);
  EXPECT_EQ(LookupPalomar(p, 0), 0);
  EXPECT_EQ(LookupTerzan(t, 11), 131);
  EXPECT_EQ(LookupTerzan(t, 12), 0);
  fclose(p);
  fclose(t);

  kvtest::RecordWriter des;
  // Twenty records of 18-byte text and a 2-byte id; record i holds id i+1.
  for (int i = 0; i < 20; ++i)
    des.Text(i == 4 ? "Liller 1" : (i == 5 ? "Lynga 7" : "GC " + std::to_string(i)), 18).U16((uint16_t)(i + 1));
  ASSERT_TRUE(des.WriteFile(fx.File("GDes")));
  FILE* d = OpenGlobularDesignations();
  ASSERT_NE(d, nullptr);
  // A case-insensitive prefix finds "Liller 1" at record 4, id 5.
  EXPECT_EQ(FindGlobularByDesignation(d, "lil"), 5);
  EXPECT_EQ(FindGlobularByDesignation(d, "Ly"), 6);
  EXPECT_EQ(FindGlobularByDesignation(d, "2MASS"), -1);
  char text[kGlobularDesignationSize + 1];
  // Reads record 5 and returns its id 6. Record 20 is past the end and gives 0.
  EXPECT_EQ(ReadGlobularDesignation(d, 5, text), 6);
  EXPECT_STREQ(text, "Lynga 7");
  EXPECT_EQ(ReadGlobularDesignation(d, 20, text), 0);
  fclose(d);
  // A file shorter than its twenty records: 0 when nothing matched before its end.
  kvtest::RecordWriter shortFile;
  shortFile.Text("GC 1", 18).U16(1);
  ASSERT_TRUE(shortFile.WriteFile(fx.File("GDes")));
  d = OpenGlobularDesignations();
  // In the short file, a search that reaches the end without a match returns 0 instead of -1.
  EXPECT_EQ(FindGlobularByDesignation(d, "Liller"), 0);
  EXPECT_EQ(FindGlobularByDesignation(d, "GC"), 1);
  fclose(d);
}
