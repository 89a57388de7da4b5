// Bright and dark nebulae: record decoding with display names, the number indexes with their
// range edges, the sorted other-designation, DC and globule indexes at their real sizes, and
// the walk over DC numbers.
#include "catalog/nebulae.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/deepsky_index.h"
#include "catalog/galaxies.h"
#include "support/test_support.h"

namespace {

// Reference folders with two common names.
struct NebulaFixture : kvtest::CatalogFolders {
  // Writes common names at index 0 ("Orion Nebula") and index 1 ("Coalsack"). The bright-nebula
  // steps pick index 0 and the Coalsack cloud picks index 1.
  NebulaFixture() {
    kvtest::RecordWriter names;
    names.Text("Orion Nebula", kCommonNameSize).Text("Coalsack", kCommonNameSize);
    EXPECT_TRUE(names.WriteFile(File("cnames")));
  }
};

// A zeroed record whose commonName of 255 decodes to -1 (no common name), as the decoding test
// checks.
BrightNebulaFileRecord BlankBright() {
  BrightNebulaFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.commonName = 255;
  r.magnitude = 255;
  return r;
}

DarkCloudFileRecord BlankCloud() {
  DarkCloudFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.commonName = 255;
  return r;
}

// dc.bin of the real size: groups of three records 0.9 degrees apart; every fourth group is
// one position with letters A, B, C, the others three latitudes without letter. Record i has
// id 2000 + i.
std::vector<DCIndexRecord> DCRecords() {
  std::vector<DCIndexRecord> records;
  for (int i = 0; i < kDCRecords; ++i) {
    int group = i / 3, k = i % 3;
    DCIndexRecord r;
    uint16_t lon = (uint16_t)(5 + group * 9);
    if (group % 4 == 0) {
      // Longitude in tenths of a degree in the low 13 bits, letter code 1-3 (A-C) from bit 13 up.
      // For example, group 0, k = 1 gives 5 | 2 << 13 = 16389, which is DC 000.5-12.3B.
      r.longitude = (uint16_t)(lon | ((k + 1) << 13));
      r.latitude = -123;
    } else {
      r.longitude = lon;
      // Unlettered groups hold latitudes -7.0, 0.0 and +7.0 degrees (tenths -70, 0, 70) at one
      // longitude. For example, group 1 sits at 1.4 degrees.
      r.latitude = (int16_t)(k * 70 - 70);
    }
    r.id = (uint16_t)(2000 + i);
    records.push_back(r);
  }
  return records;
}

}  // namespace

TEST(BrightNebulae, DecodingAndNamePrecedence) {
  NebulaFixture fx;
  BrightNebulaFileRecord r = BlankBright();
  // The high bit decodes to flagN and the low bits to kind 1.
  r.kind = 0x80 | 1;
  // 1073741823 is half of 2147483647, the packed full circle, so it decodes to about pi radians.
  r.ra = 1073741823;
  // Size is stored in tenths (905 decodes to 90.5) and magnitude in tenths (40 decodes to 4.0).
  r.size = 905;
  r.magnitude = 40;
  std::memcpy(r.name, "Simeis 147 long", 15);  // a full field without a terminator
  BrightNebulaRecord b;
  std::memset(&b, 0, sizeof b);
  DecodeBrightNebula(reinterpret_cast<const uint8_t*>(&r), &b, kFieldAll);
  EXPECT_EQ(b.kind, 1);
  EXPECT_EQ(b.flagN, 1);
  EXPECT_NEAR(b.ra, 3.14159265, 1e-8);
  EXPECT_NEAR(b.size, 90.5, 1e-12);
  EXPECT_NEAR(b.magnitude, 4.0, 1e-12);
  EXPECT_EQ(b.commonName, -1);
  EXPECT_STREQ(b.name, "Simeis 147 long");

  struct Step {
    void (*set)(BrightNebulaFileRecord&);
    const char* name;
  } steps[] = {
      {[](BrightNebulaFileRecord& x) { x.lbn = 1627; }, "LBN 1627"},
      {[](BrightNebulaFileRecord& x) { x.rcw = 158; }, "RCW 158"},
      {[](BrightNebulaFileRecord& x) { x.gum = 80; }, "Gum 80"},
      {[](BrightNebulaFileRecord& x) { x.vdb = 152; }, "vdB 152"},
      {[](BrightNebulaFileRecord& x) { x.sharpless = 155; }, "Sh 2-155"},
      {[](BrightNebulaFileRecord& x) { x.ic[0] = 434; }, "IC 434"},
      {[](BrightNebulaFileRecord& x) { x.ngc[1] = 1977; }, "IC 434"},  // only the first NGC names it
      {[](BrightNebulaFileRecord& x) { x.ngc[0] = 1976; }, "NGC 1976"},
      {[](BrightNebulaFileRecord& x) { x.messier = 42; }, "M 42"},
      {[](BrightNebulaFileRecord& x) { x.commonName = 0; }, "Orion Nebula"},
  };
  // Steps change the same record cumulatively. Each adds a designation that must outrank all set
  // before it, from LBN up to the common name.
  for (const Step& s : steps) {
    s.set(r);
    DecodeBrightNebula(reinterpret_cast<const uint8_t*>(&r), &b, kFieldNames);
    EXPECT_STREQ(b.name, s.name);
  }

  kvtest::RecordWriter w;
  // Record 0 is blank and record 1 carries every designation, so index 1 reads back ngc[1] and
  // index 2 is past the end.
  w.Raw(BlankBright()).Raw(r);
  ASSERT_TRUE(w.WriteFile(fx.chart + "/neb.bin"));
  FILE* f = OpenBrightNebulaCatalog();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ReadBrightNebula(f, 1, &b, kFieldNames), 1);
  EXPECT_EQ(b.ngc[1], 1977);
  EXPECT_EQ(ReadBrightNebula(f, 2, &b, kFieldNames), 0);
  fclose(f);
}

TEST(BrightNebulae, NumberIndexesAndOtherDesignations) {
  NebulaFixture fx;
  struct Index {
    const char* stem;
    FILE* (*open)();
    int (*lookup)(FILE*, int);
    int limit;
  } indexes[] = {{"sh", OpenSharplessIndex, LookupSharpless, 312},
                 {"gum", OpenGumIndex, LookupGum, 80},
                 {"RCW", OpenRCWIndex, LookupRCW, 158},
                 {"LBN", OpenLBNIndex, LookupLBN, 1627},
                 {"vdB", OpenVdBIndex, LookupVdB, 152}};
  for (const Index& x : indexes) {
    kvtest::RecordWriter w;
    // Slot n-1 holds n + 5, and slot 1 (number 2) holds -1 for none. For Sh, 312 reads back 317. A
    // slot is written for limit + 1, so its -1 comes from the number check and not from the file's
    // end.
    for (int n = 1; n <= x.limit + 1; ++n) w.I16(n == 2 ? -1 : (int16_t)(n + 5));  // a slot past the limit too
    ASSERT_TRUE(w.WriteFile(fx.File(x.stem)));
    FILE* f = x.open();
    ASSERT_NE(f, nullptr) << x.stem;
    EXPECT_EQ(x.lookup(f, 1), 6) << x.stem;
    EXPECT_EQ(x.lookup(f, 2), -1) << x.stem;
    EXPECT_EQ(x.lookup(f, x.limit), x.limit + 5) << x.stem;
    EXPECT_EQ(x.lookup(f, x.limit + 1), -1) << x.stem;  // Sh 2-313 and the like
    EXPECT_EQ(x.lookup(f, 0), -1) << x.stem;
    fclose(f);
  }

  std::vector<std::string> names;
  for (int i = 0; i < kOtherNebulaRecords; ++i) names.push_back((i % 2 ? "Ced " : "DG ") + std::to_string(i));
  // Sorted because the lookup searches the file in this order. After sorting, names[i] is paired
  // with id 300 + i.
  std::sort(names.begin(), names.end());
  kvtest::RecordWriter w;
  // Each record is a 16-bit id followed by 15 bytes of text.
  for (size_t i = 0; i < names.size(); ++i) w.I16((int16_t)(300 + i)).Text(names[i], 15);
  ASSERT_TRUE(w.WriteFile(fx.File("nebother")));
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(FindNebulaByOtherDesignation(names[i].c_str()), (int)(300 + i)) << names[i];
  // "Ced 2" is absent because even indexes were given the DG prefix.
  EXPECT_EQ(FindNebulaByOtherDesignation("Ced 2"), -1);
  EXPECT_EQ(FindNebulaByOtherDesignation(""), -1);
  FILE* f = OpenOtherNebulaDesignations();
  char text[kOtherNebulaDesignationSize];
  // Record 204 returns its stored id, 300 + 204 = 504; index 205 is out of range and gives -1.
  EXPECT_EQ(ReadOtherNebulaDesignation(f, 204, text), 504);
  EXPECT_EQ(std::string(text), names[204]);
  EXPECT_EQ(ReadOtherNebulaDesignation(f, 205, text), -1);
  fclose(f);
}

TEST(DarkNebulae, CloudsAndGlobulesFromTheCatalogue) {
  NebulaFixture fx;
  kvtest::RecordWriter w;
  // Four clouds, each named by a different rule. Coalsack has a common name and a Barnard number,
  // and the name wins. The second has Barnard and LDN, and Barnard wins.
  DarkCloudFileRecord coalsack = BlankCloud();
  coalsack.opacity = 6;
  coalsack.commonName = 1;
  coalsack.barnard = 33;
  // One size of 1250 hundredths gives both axes 12.5, as checked below.
  coalsack.size = 1250;
  DarkCloudFileRecord barnard = BlankCloud();
  barnard.opacity = 5;
  barnard.barnard = 86;
  barnard.ldn = 93;
  DarkCloudFileRecord lynds = BlankCloud();
  lynds.ldn = 1622;
  DarkCloudFileRecord dc = BlankCloud();
  // Longitude 55 tenths with letter code 1 decodes to 5.5 degrees, letter 'A'.
  dc.dcLongitude = (uint16_t)(55 | (1 << 13));
  dc.dcLatitude = -123;
  w.Raw(coalsack).Raw(barnard).Raw(lynds).Raw(dc);
  while (w.size() < (size_t)kFirstGlobule * kDarkNebulaRecordSize) w.Raw(BlankCloud());
  GlobuleFileRecord globule;
  std::memset(&globule, 0, sizeof globule);
  globule.kind = 10;
  globule.major = 25;
  globule.minor = 12;
  // Fourteen bytes with no terminator. The decoded name keeps all fourteen, "CB 123-4 longe".
  std::memcpy(globule.designation, "CB 123-4 longer", 14);
  w.Raw(globule);
  ASSERT_TRUE(w.WriteFile(fx.chart + "/dn.bin"));

  FILE* f = OpenDarkNebulaCatalog(0);
  ASSERT_NE(f, nullptr);
  DarkNebulaRecord d;
  std::memset(&d, 0, sizeof d);
  const char* names[] = {"Coalsack", "B 86", "LDN 1622", "DC 005.5-12.3A"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(ReadDarkNebula(f, i, &d, kFieldAll), 1);
    EXPECT_STREQ(d.name, names[i]);
  }
  EXPECT_NEAR(d.dcLongitude, 5.5, 1e-12);
  EXPECT_NEAR(d.dcLatitude, -12.3, 1e-12);
  EXPECT_EQ(d.dcLetter, 'A');
  // Going back to record 0 after record 3 shows reads are by index, not only forward.
  ASSERT_EQ(ReadDarkNebula(f, 0, &d, kFieldAll), 1);
  EXPECT_EQ(d.kind, 6);
  EXPECT_DOUBLE_EQ(d.major, 12.5);
  EXPECT_DOUBLE_EQ(d.minor, 12.5);
  EXPECT_EQ(d.barnard, 33);
  EXPECT_EQ(d.barnardLetter, 0);
  fclose(f);

  // The globule section begins at record 2888.
  f = OpenDarkNebulaCatalog(1);
  ASSERT_NE(f, nullptr);
  // Index -1 reads the globule after the padding. A second -1 finds no more and returns 0.
  ASSERT_EQ(ReadDarkNebula(f, -1, &d, kFieldAll), 1);
  EXPECT_EQ(d.kind, kGlobuleKind);
  EXPECT_EQ(d.commonName, -1);
  EXPECT_EQ(d.dcLongitude, 0);
  EXPECT_EQ(d.dcLatitude, 0);
  EXPECT_EQ(d.ldn, 0);
  EXPECT_STREQ(d.name, "CB 123-4 longe");
  // Globule axes are stored in tenths: 25 decodes to 2.5 and 12 to 1.2.
  EXPECT_NEAR(d.major, 2.5, 1e-12);
  EXPECT_NEAR(d.minor, 1.2, 1e-12);
  EXPECT_EQ(ReadDarkNebula(f, -1, &d, kFieldAll), 0);
  fclose(f);
}

TEST(DarkNebulae, LyndsAndBarnard) {
  NebulaFixture fx;
  kvtest::RecordWriter ldn, barnard;
  // Slot n-1 holds n + 1 and the lookup returns one less: LDN 1 gives 1 and LDN 1802 gives 1802. A
  // zero slot (LDN 5) means none. LDN 1803 is refused by number even though its slot exists.
  for (int n = 1; n <= 1803; ++n) ldn.U16(n == 5 ? 0 : (uint16_t)(n + 1));
  // Barnard n is stored as n + 1000 and returned as n + 999. For example, B 33 gives 1032 and B
  // 369 gives 1368, while B 370 is past the limit.
  for (int n = 1; n <= 370; ++n) barnard.U16((uint16_t)(n + 1000));
  ASSERT_TRUE(ldn.WriteFile(fx.File("ldn")));
  ASSERT_TRUE(barnard.WriteFile(fx.File("Barnard")));
  FILE* l = OpenLDNIndex();
  EXPECT_EQ(LookupLDN(l, 1), 1);
  EXPECT_EQ(LookupLDN(l, 5), -1);
  EXPECT_EQ(LookupLDN(l, 1802), 1802);
  EXPECT_EQ(LookupLDN(l, 1803), -1);
  EXPECT_EQ(LookupLDN(l, 0), -1);
  fclose(l);
  // The three lettered clouds come without the file.
  EXPECT_EQ(LookupBarnard(nullptr, 83, 'a'), 229);
  EXPECT_EQ(LookupBarnard(nullptr, 84, 'A'), 300);
  EXPECT_EQ(LookupBarnard(nullptr, 67, 'A'), 101);
  FILE* b = OpenBarnardIndex();
  struct Case {
    int n;
    char letter;
    int id;
  } cases[] = {{83, 'B', -1},    {83, ' ', 1082}, {33, 0, 1032}, {33, 'a', 1032},
               {369, ' ', 1368}, {370, ' ', -1},  {0, ' ', -1}};
  // A blank, a zero or a lowercase letter finds the plain cloud, but 'B' on 83 has no lettered
  // cloud and fails.
  for (const Case& c : cases) EXPECT_EQ(LookupBarnard(b, c.n, c.letter), c.id) << c.n << c.letter;
  fclose(b);
}

TEST(DarkNebulae, DCSearchAndWalk) {
  NebulaFixture fx;
  EXPECT_EQ(FindDarkCloudByDC(0.5, 7.0, ' '), -1);  // no file
  std::vector<DCIndexRecord> records = DCRecords();
  kvtest::RecordWriter w;
  for (const DCIndexRecord& r : records) w.Raw(r);
  ASSERT_TRUE(w.WriteFile(fx.File("dc")));

  // Every cloud by its own designation.
  for (int i = 0; i < kDCRecords; ++i) {
    const DCIndexRecord& r = records[i];
    // The letter code 1-3 becomes 'A'-'C' by adding 64; code 0 is passed as a blank.
    int letter = r.longitude >> 13;
    ASSERT_EQ(FindDarkCloudByDC((r.longitude & 0x1FFF) * 0.1, r.latitude * 0.1, letter ? (char)(letter + 64) : ' '),
              2000 + i)
        << i;
  }
  struct Case {
    double lon, lat;
    char letter;
    int id;
  } cases[] = {
      {0.5, -12.3, ' ', 2000},  // no letter: the 'A' cloud
      {0.5, -12.3, 'b', 2001}, {0.5, -12.3, 'D', -1},   {1.4, 0.0, 0, 2004},
      {1.4, 0.04, ' ', 2004},  {1.4, -6.95, ' ', 2003},  // -69.5 rounds away from zero to -70
      {1.4, 7.1, ' ', -1},     {1.3, 0.0, ' ', -1},
  };
  // Latitudes are rounded to tenths, so 0.04 finds the 0.0 cloud and 7.1 finds nothing. Longitude
  // 1.3 lies between groups, and 'D' exceeds the three letters.
  for (const Case& c : cases) EXPECT_EQ(FindDarkCloudByDC(c.lon, c.lat, c.letter), c.id) << c.lon << " " << c.lat;

  // A walk from an absent designation starts at the first cloud of that longitude, or of the
  // next one, wherever the search stopped.
  char text[kNebulaNameSize];
  for (int group = 0; group * 3 < kDCRecords; ++group) {
    int lon10 = 5 + group * 9;
    // Each group is queried at its own longitude with an absent latitude of 88.8, and 0.4 degrees
    // below, which lies between groups. Both walks begin at the group's first record.
    for (int query : {lon10, lon10 - 4}) {
      if (query == 0) continue;
      DCScan* scan = CreateDCScan(query * 0.1, 88.8, ' ');
      ASSERT_NE(scan, nullptr) << query;
      // NextDCMatch returns the record's id plus one. Here the first record of group g (id 2000 +
      // 3g) comes back as 2001 + 3g.
      EXPECT_EQ(NextDCMatch(scan, nullptr, nullptr, nullptr, text), 2000 + group * 3 + 1) << query << " " << text;
      FreeDCScan(scan);
    }
  }
  // From an existing designation, on through the file.
  DCScan* scan = CreateDCScan(1.4, 7.0, ' ');
  ASSERT_NE(scan, nullptr);
  double lon = 0, lat = 0;
  char letter = '?';
  // Record 5 (id 2005, DC 001.4+07.0) is the searched one and comes back first as 2006. Then
  // record 6, the first of group 2 at 2.3 degrees, comes back as 2007.
  EXPECT_EQ(NextDCMatch(scan, &lon, &lat, &letter, text), 2006);
  EXPECT_STREQ(text, "DC 001.4+07.0");
  EXPECT_EQ(letter, ' ');
  EXPECT_EQ(NextDCMatch(scan, &lon, &lat, &letter, text), 2007);
  EXPECT_STREQ(text, "DC 002.3-07.0");
  FreeDCScan(scan);
  // Longitude 0 starts at the first record; the last record ends the walk.
  scan = CreateDCScan(0.0, 0.0, ' ');
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(NextDCMatch(scan, &lon, &lat, &letter, text), 2001);
  EXPECT_STREQ(text, "DC 000.5-12.3A");
  EXPECT_EQ(letter, 'A');
  FreeDCScan(scan);
  const DCIndexRecord& last = records.back();
  scan = CreateDCScan((last.longitude & 0x1FFF) * 0.1, last.latitude * 0.1, ' ');
  ASSERT_NE(scan, nullptr);
  // The last record returns 2000 + kDCRecords, its id plus one. After it the walk gives 0, even
  // with a null text buffer.
  EXPECT_EQ(NextDCMatch(scan, nullptr, nullptr, nullptr, text), 2000 + kDCRecords);
  EXPECT_EQ(NextDCMatch(scan, nullptr, nullptr, nullptr, text), 0);
  EXPECT_EQ(NextDCMatch(scan, nullptr, nullptr, nullptr, nullptr), 0);
  FreeDCScan(scan);
  // Longitudes of 360 and below 0 create no scan.
  EXPECT_EQ(CreateDCScan(360.0, 0, ' '), nullptr);
  EXPECT_EQ(CreateDCScan(-1.0, 0, ' '), nullptr);
}

TEST(DarkNebulae, GlobuleOrderingAndSearch) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"CG II-3", "CG IV-1", -1},                                                   // Roman numerals by value
      {"CG V-1", "CG IV-9", 1},    {"CG 4-1", "CG IV-2", -1},                       // digits and numerals mix
      {"CB 12-3", "CB 12-10", -1}, {"CB 9", "CB 12", -1},     {"W 9", "W 12", -1},  // W numbers numerically
      {"W 12", "W 12", 0},         {"CB 3", "DC 1", -1},                            // different prefixes: as text
      {"Bok1", "Bok2", -1},
  };
  // Reduces a comparison result to -1, 0 or 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(CompareGlobuleDesignations(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign.
    EXPECT_EQ(sign(CompareGlobuleDesignations(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }

  NebulaFixture fx;
  std::vector<std::string> names;
  const char* numerals[] = {"I", "II", "III", "IV", "V"};
  // 60 CB names, 40 CG names with Roman numerals, and W numbers for the rest, so all three
  // ordering rules are exercised.
  for (int i = 0; i < kGlobuleRecords; ++i) {
    if (i < 60)
      names.push_back("CB " + std::to_string(i + 1));
    else if (i < 100)
      names.push_back(std::string("CG ") + numerals[i % 5] + "-" + std::to_string(i));
    else
      names.push_back("W " + std::to_string(i * 3));
  }
  // Sorted with the same comparator the search uses, so position i in the file is the search
  // order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareGlobuleDesignations(a.c_str(), b.c_str()) < 0;
  });
  kvtest::RecordWriter w;
  // Each record is 14 bytes of text and a 16-bit id, 2888 + i.
  for (size_t i = 0; i < names.size(); ++i) w.Text(names[i], 14).U16((uint16_t)(2888 + i));
  ASSERT_TRUE(w.WriteFile(fx.File("gbc")));
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(FindGlobuleByDesignation(names[i].c_str()), (int)(2888 + i)) << names[i];
  size_t at = std::find(names.begin(), names.end(), "CB 7") - names.begin();
  // A lowercase prefix finds the same globule.
  EXPECT_EQ(FindGlobuleByDesignation("cb 7"), (int)(2888 + at));
  // Only CB 1 to CB 60 were written.
  EXPECT_EQ(FindGlobuleByDesignation("CB 61"), -1);
  FILE* f = OpenGlobuleDesignations();
  char text[kGlobuleDesignationSize];
  // Read by position, the result is the stored id plus one (2889 + at). Position kGlobuleRecords
  // is past the end and gives 0.
  EXPECT_EQ(ReadGlobuleDesignation(f, (int)at, text), (int)(2889 + at));
  EXPECT_STREQ(text, "CB 7");
  EXPECT_EQ(ReadGlobuleDesignation(f, kGlobuleRecords, text), 0);
  fclose(f);
}
