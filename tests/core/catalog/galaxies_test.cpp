// Galaxy catalogue records decoded by field groups, the display-name precedence, and the
// MCG, ESO, Markarian, Arp, UGC and PGC cross-indexes on small files in their exact layouts.
#include "catalog/galaxies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/deepsky_index.h"
#include "support/test_support.h"

namespace {

struct GalaxyFixture {
  kvtest::TempDir dir;
  std::string cat;
  GalaxyFixture() {
    std::string chart = dir.Mkdir("chart");
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(chart.c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  std::string File(const char* stem) const { return cat + "/" + stem + ".bin"; }
};

// A record with no designation, no name and every optional value missing.
GalaxyFileRecord BlankGalaxy() {
  GalaxyFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.mcgArp = 7u << 17;  // MCG zone 0
  r.commonName = 255;
  r.magnitude = r.surfaceBrightness = r.colourUB = r.colourBV = 255;
  r.radialVelocity = -1;
  r.rotationVelocity = r.positionAngle = r.majorAxis = r.minorAxis = 0xFFFF;
  return r;
}

GalaxyRecord Decode(const GalaxyFileRecord& r, int groups) {
  GalaxyRecord g;
  std::memset(&g, 0, sizeof g);
  std::strcpy(g.name, "before");
  DecodeGalaxy(reinterpret_cast<const uint8_t*>(&r), &g, groups);
  return g;
}

}  // namespace

TEST(Galaxies, DisplayNamePrecedence) {
  GalaxyFixture fx;
  kvtest::RecordWriter names;
  names.Text("Andromeda Galaxy", kCommonNameSize).Text("Whirlpool Galaxy", kCommonNameSize);
  ASSERT_TRUE(names.WriteFile(fx.File("cnames")));

  GalaxyFileRecord all = BlankGalaxy();
  all.commonName = 1;
  all.messier = 51;
  all.ngc = 5194 | (1 << 13);
  all.ic = 42 | (2 << 13);
  all.mcgArp = (85u << 22) | (20u << 17) | (35u << 11) | (1u << 3) | 1;  // Arp 85, MCG +13-35-1A
  all.markarian = (12 << 2) | 1;
  all.pgc = 47404;
  all.ugc = 8493;
  all.ugcSuffix = 2;
  all.esoField = (123 << 4) | 3;
  all.esoNumber = 45;

  // Each step removes the designation that named the galaxy before.
  struct Step {
    void (*strip)(GalaxyFileRecord&);
    const char* name;
  } steps[] = {
      {[](GalaxyFileRecord&) {}, "Whirlpool Galaxy"},
      {[](GalaxyFileRecord& r) { r.commonName = 255; }, "M 51"},
      {[](GalaxyFileRecord& r) { r.messier = 0; }, "NGC 5194A"},
      {[](GalaxyFileRecord& r) { r.ngc = 1 << 13; }, "IC 42B"},  // a suffix alone is no NGC
      {[](GalaxyFileRecord& r) { r.ic = 0; }, "Arp 85"},
      {[](GalaxyFileRecord& r) { r.mcgArp &= 0x3FFFFF; }, "Markarian 12A"},
      {[](GalaxyFileRecord& r) { r.markarian = 0; }, "PGC 47404"},
      {[](GalaxyFileRecord& r) { r.pgc = 0; }, "MCG 13-35-1A"},
      {[](GalaxyFileRecord& r) { r.mcgArp = (7u << 17) | 1; }, "UGC 8493B"},  // suffix alone
      {[](GalaxyFileRecord& r) { r.ugc = 0; }, "ESO 123 45C"},
      {[](GalaxyFileRecord& r) { r.esoField = 0; }, "ESO 0 45"},
      {[](GalaxyFileRecord& r) { r.esoNumber = 0; }, "before"},  // nothing: name unchanged
  };
  GalaxyFileRecord r = all;
  for (const Step& s : steps) {
    s.strip(r);
    GalaxyRecord g = Decode(r, kFieldNames);
    EXPECT_STREQ(g.name, s.name);
  }

  GalaxyFileRecord eso = BlankGalaxy();  // only an ESO designation, no suffix
  eso.esoField = 200 << 4;
  eso.esoNumber = 7;
  EXPECT_STREQ(Decode(eso, -1).name, "ESO 200 7");

  GalaxyRecord g = Decode(all, kFieldNames);
  EXPECT_EQ(g.mcgZone, 13);
  EXPECT_EQ(g.mcgSecond, 35);
  EXPECT_EQ(g.mcgThird, 1);
  EXPECT_EQ(g.arp, 85);
  EXPECT_EQ(g.esoField, 123);
  EXPECT_EQ(g.esoSuffix, 3);
  EXPECT_EQ(g.icSuffix, 2);
  EXPECT_EQ(g.commonName, 1);
  EXPECT_EQ(Decode(BlankGalaxy(), kFieldNames).commonName, -1);
  all.mcgArp = 0;  // stored zone 0 is zone -7
  EXPECT_EQ(Decode(all, kFieldNames).mcgZone, -7);

  std::remove(fx.File("cnames").c_str());  // an unreadable common name falls back to M 51
  EXPECT_STREQ(Decode(r = all, kFieldNames).name, "M 51");
}

TEST(Galaxies, FieldGroupsAndMissingValues) {
  GalaxyFileRecord r = BlankGalaxy();
  r.ra = 536870912;  // a quarter turn
  r.dec = -268435456;
  r.magnitude = 87;
  r.surfaceBrightness = 50;
  r.majorAxis = 310;
  r.minorAxis = 124;
  r.radialVelocity = 1234;
  r.rotationVelocity = 210;
  r.positionAngle = 35;
  r.colourUB = 100;
  r.colourBV = 171;
  r.valueD = 250;
  r.morphology = 2 | (6 << 5);  // Spiral b-c
  r.interaction = 3 | (1 << 4) | (2 << 6) | (3 << 10) | (2 << 13) | (1 << 15);
  r.orientation = 5 | (1 << 4);

  GalaxyRecord g = Decode(r, -1);
  EXPECT_NEAR(g.ra, 1.5707963, 1e-6);
  EXPECT_NEAR(g.dec, -0.7853982, 1e-6);
  EXPECT_DOUBLE_EQ(g.magnitude, 8.7);
  EXPECT_DOUBLE_EQ(g.surfaceBrightness, 22.0);
  EXPECT_DOUBLE_EQ(g.majorAxis, 5.0);
  EXPECT_DOUBLE_EQ(g.minorAxis, 2.0);
  EXPECT_DOUBLE_EQ(g.radialVelocity, 1234);
  EXPECT_DOUBLE_EQ(g.rotationVelocity, 210);
  EXPECT_DOUBLE_EQ(g.positionAngle, 35);
  EXPECT_NEAR(g.colourUB, -0.02, 1e-12);
  EXPECT_NEAR(g.colourBV, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(g.valueD, 2.5);
  EXPECT_STREQ(g.typeText, "Spiral b-c");
  EXPECT_EQ(g.interactionKind, 3);
  EXPECT_EQ(g.interactionEvidence, 1);
  EXPECT_EQ(g.interactingCount, 2);
  EXPECT_EQ(g.supernovae, 3);
  EXPECT_EQ(g.codeA, 2);
  EXPECT_EQ(g.flagA, 1);
  EXPECT_EQ(g.orientation, 5);
  EXPECT_EQ(g.flagB, 0);
  EXPECT_EQ(g.flagC, 1);

  // Only the asked groups: the surface brightness is stored, so 0x10 leaves the axes alone.
  GalaxyRecord rest = Decode(r, kFieldRest);
  EXPECT_EQ(rest.majorAxis, 0.0);
  EXPECT_EQ(rest.ra, 0.0);
  EXPECT_EQ(rest.magnitude, 0.0);
  EXPECT_STREQ(rest.name, "before");

  struct TypeCase {
    uint16_t morphology;
    const char* text;
  } types[] = {
      {1, "Elliptical"},  {6 | (5 << 5), "Barred Lenticular a-b"},  // the longest text fits whole
      {0 | (2 << 5), ""}, {3 | (8 << 5), ""},                       // sub-class beyond the table
      {16, ""},                                                     // code beyond the fifteen names
  };
  for (const TypeCase& t : types) {
    r.morphology = t.morphology;
    EXPECT_STREQ(Decode(r, kFieldRest).typeText, t.text) << t.morphology;
  }

  GalaxyRecord missing = Decode(BlankGalaxy(), -1);
  for (double v : {missing.magnitude, missing.radialVelocity, missing.rotationVelocity, missing.colourUB,
                   missing.colourBV, missing.positionAngle, missing.surfaceBrightness})
    EXPECT_DOUBLE_EQ(v, 99.9);
  EXPECT_EQ(missing.majorAxis, 0.0);
  EXPECT_EQ(missing.minorAxis, 0.0);
}

TEST(Galaxies, ComputedSurfaceBrightness) {
  struct Case {
    uint16_t major, minor;
    uint8_t magnitude;
    double want;  // 0: SurfaceBrightness of 2' x 2' at 10.0
  } cases[] = {
      {0, 124, 100, 0},                                                           // the minor axis stands for both
      {124, 0, 100, 0},      {0xFFFF, 124, 100, 0}, {0xFFFF, 0xFFFF, 100, 99.9},  // no size
      {124, 124, 255, 99.9},                                                      // no magnitude
  };
  for (const Case& c : cases) {
    GalaxyFileRecord r = BlankGalaxy();
    r.majorAxis = c.major;
    r.minorAxis = c.minor;
    r.magnitude = c.magnitude;
    GalaxyRecord g = Decode(r, kFieldRest);  // without the size group
    double want = c.want == 0 ? SurfaceBrightness(2.0, 2.0, 10.0) : c.want;
    EXPECT_DOUBLE_EQ(g.surfaceBrightness, want) << c.major << " " << c.minor;
    EXPECT_DOUBLE_EQ(g.majorAxis, c.major == 0xFFFF ? 0.0 : c.major / 62.0);  // axes filled anyway
    EXPECT_DOUBLE_EQ(g.minorAxis, c.minor == 0xFFFF ? 0.0 : c.minor / 62.0);
  }
}

TEST(Galaxies, ReadGalaxyInSequence) {
  GalaxyFixture fx;
  kvtest::RecordWriter w;
  for (uint32_t pgc : {11u, 22u, 33u}) {
    GalaxyFileRecord r = BlankGalaxy();
    r.pgc = pgc;
    w.Raw(r);
  }
  ASSERT_TRUE(w.WriteFile(fx.File("gal")));
  FILE* f = OpenGalaxyCatalog();
  ASSERT_TRUE(f);
  GalaxyRecord g;
  std::memset(&g, 0, sizeof g);
  EXPECT_EQ(ReadGalaxy(f, 2, &g, kFieldNames), 1);
  EXPECT_STREQ(g.name, "PGC 22");
  EXPECT_EQ(ReadGalaxy(f, -1, &g, kFieldNames), 1);
  EXPECT_EQ(g.pgc, 33u);
  EXPECT_EQ(ReadGalaxy(f, -1, &g, kFieldNames), 0);  // a catalogue-wide scan stops here
  EXPECT_EQ(ReadGalaxy(f, 4, &g, kFieldNames), 0);
  EXPECT_EQ(g.pgc, 33u);
  std::fclose(f);
  EXPECT_EQ(ReadGalaxy(nullptr, 1, &g, -1), 0);
}

TEST(GalaxyIndexes, MCG) {
  GalaxyFixture fx;
  // Zone +1, second 2 (entry (8 x 61 + 2) x 5) lists third numbers 0..4 at offset 4000.
  kvtest::RecordWriter w;
  w.PadTo((8 * 61 + 2) * 5).I32(4000).U8(4).PadTo(4000);
  for (int third = 0; third <= 4; ++third)
    for (int suffix = 0; suffix < 3; ++suffix) w.U24(third == 3 && suffix != 2 ? 700 + suffix : 0xFFFFFF);
  ASSERT_TRUE(w.WriteFile(fx.File("mcg")));
  FILE* f = OpenMCGIndex();
  ASSERT_TRUE(f);
  struct Case {
    FILE* file;
    int16_t parts[4];
    int want;
  } cases[] = {
      {nullptr, {12, 11, 28, 4}, 35574},  // fixed answers need no file
      {nullptr, {-4, 14, 22, 3}, 17746},
      {nullptr, {12, 11, 28, 6}, 0},
      {f, {1, 2, 3, 0}, 701},  // slot + 1
      {f, {1, 2, 3, 1}, 702},
      {f, {1, 2, 3, 2}, 0},  // empty slot
      {f, {1, 2, 5, 0}, 0},  // above the highest third number
      {f, {1, 2, 3, 3}, 0},
      {f, {1, 3, 1, 0}, 0},  // entry with no list
      {f, {-8, 2, 1, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LookupMCG(c.file, c.parts), c.want) << c.parts[0] << "-" << c.parts[1] << "-" << c.parts[2];
  std::fclose(f);
}

TEST(GalaxyIndexes, ESO) {
  GalaxyFixture fx;
  // Fields 187 and 200 share the list at 2000; 113 has its own at 3000. Number n, suffix s at
  // 2000 + ((n - 1) x 3 + s) x 4.
  kvtest::RecordWriter w;
  w.PadTo(112 * 6).I32(3000).U16(15);
  w.PadTo(186 * 6).I32(2000).U16(24);
  w.PadTo(199 * 6).I32(2000).U16(24);
  w.PadTo(2000, 0xFF);
  auto slot = [](int n, int s) { return 2000 + ((n - 1) * 3 + s) * 4; };
  w.PadTo(slot(5, 0), 0xFF).U32(500);                         // one galaxy
  w.PadTo(slot(6, 0), 0xFF).U32(600 | (3u << 20));            // and a second, 3 further on
  w.PadTo(slot(7, 0), 0xFF).U32(700 | ((uint32_t)-2 << 20));  // a second 2 before it
  w.PadTo(slot(25, 0), 0xFF).U32(65590 - 1000 + (1000u << 20)).PadTo(3000, 0xFF);
  w.PadTo(3000 + (15 * 3 + 1) * 4, 0xFF).U32(4020).Fill(8, 0xFF);
  ASSERT_TRUE(w.WriteFile(fx.File("esob")));
  FILE* f = OpenESOIndex();
  ASSERT_TRUE(f);
  struct Case {
    FILE* file;
    uint16_t parts[3];
    int want;
    std::vector<int32_t> records;
  } cases[] = {
      {nullptr, {0, 0, 0}, 0, {}},
      {nullptr, {186, 69, 9}, 1, {65069}},
      {f, {200, 5, 0}, 1, {500, 500}},  // the second record is written as the first
      {f, {200, 6, 0}, 2, {600, 603}},
      {f, {200, 7, 0}, 2, {700, 698}},
      {f, {200, 5, 1}, 0, {}},   // empty slot
      {f, {200, 26, 0}, 0, {}},  // above the field's highest
      {f, {200, 5, 3}, 0, {}},
      {f, {187, 25, 0}, 5, {64590, 65590, 65593, 65597, 65610}},
      {f, {113, 16, 1}, 2, {4020, 4031}},
  };
  for (const Case& c : cases) {
    int32_t records[5] = {-5, -5, -5, -5, -5};
    EXPECT_EQ(LookupESO(c.file, c.parts, records), c.want) << c.parts[0] << "-" << c.parts[1];
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(records[i], i < c.records.size() ? c.records[i] : -5) << c.parts[0] << "-" << c.parts[1] << " " << i;
  }
  std::fclose(f);
}

TEST(GalaxyIndexes, MarkarianArpPGCAndUGC) {
  GalaxyFixture fx;
  kvtest::RecordWriter mkn, arp, ugc;
  mkn.Fill(933 * 6, 0xFF).U24(90).U24(91);  // Markarian 934, 934A
  mkn.U24(0xFFFFFF).U24(92);                // Markarian 935 only lettered
  ASSERT_TRUE(mkn.WriteFile(fx.File("mkn")));
  arp.U24(55).U24(0xFFFFFF);
  ASSERT_TRUE(arp.WriteFile(fx.File("arp")));
  ASSERT_TRUE(arp.WriteFile(fx.File("pgc")));
  // UGC 1: suffix 0 twice and suffix 1 once; UGC 2: only suffix 2.
  ugc.U24(10).U24(0xFFFFFF).U24(11 | (1u << 20)).U24(12);
  ugc.PadTo(27, 0xFF).U24(20 | (2u << 20)).PadTo(54, 0xFF);
  ugc.PadTo(10637 * 27, 0xFF);
  for (int s = 0; s < 7; ++s) ugc.U24(59000 + s);
  ugc.U24(0xFFFFFF).U24(0xFFFFFF);
  ASSERT_TRUE(ugc.WriteFile(fx.File("ugc")));

  FILE* m = OpenMarkarianIndex();
  FILE* a = OpenArpIndex();
  FILE* p = OpenPGCIndex();
  FILE* u = OpenUGCIndex();
  ASSERT_TRUE(m && a && p && u);
  struct MknCase {
    int32_t parts[2];
    int want;
    std::vector<int32_t> records;
  } mknCases[] = {
      {{934, 0}, 4, {90, 97, 101, 108}},
      {{934, 1}, 4, {91, 97, 101, 108}},
      {{935, 0}, 0, {}},
      {{935, 1}, 1, {92}},
      {{934, 2}, 0, {}},  // would be Markarian 935's slot
      {{2000, 0}, 0, {}},
  };
  for (const MknCase& c : mknCases) {
    int32_t records[4] = {-5, -5, -5, -5};
    EXPECT_EQ(LookupMarkarian(m, c.parts, records), c.want) << c.parts[0] << " " << c.parts[1];
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(records[i], i < c.records.size() ? c.records[i] : -5);
  }
  EXPECT_EQ(LookupArp(a, 1), 55);
  EXPECT_EQ(LookupArp(a, 2), 0);
  EXPECT_EQ(LookupArp(a, 3), 0);
  EXPECT_EQ(LookupPGC(p, 1), 55);
  EXPECT_EQ(LookupPGC(nullptr, 1), 0);

  struct UgcCase {
    int32_t parts[2];
    int want;
    std::vector<int32_t> records;
  } ugcCases[] = {
      {{1, 0}, 2, {10, 12}},
      {{1, 1}, 1, {11}},
      {{2, 0}, 0, {}},  // every slot carries another suffix
      {{3, 0}, 0, {}},  // past the file
      {{10638, 0}, 10, {59000, 59001, 59002, 59003, 59004, 59005, 59006, 59212, 59226, 59227}},
  };
  for (const UgcCase& c : ugcCases) {
    int32_t records[10];
    for (int32_t& r : records) r = -5;
    EXPECT_EQ(LookupUGC(u, c.parts, records), c.want) << c.parts[0];
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(records[i], i < c.records.size() ? c.records[i] : -5) << c.parts[0];
  }
  std::fclose(m);
  std::fclose(a);
  std::fclose(p);
  std::fclose(u);
}
