// Deep-sky step of the builder: the source catalogue's stream format, galaxy numbering,
// designation parsing and morphology on small cases; then (with the public sources fetched)
// the built files read through the catalogue readers: well-known objects with consistent
// identities in every index and record counts equal to the source counts (a second build
// giving identical files is checked with the other catalogue steps).
#include "deepsky_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "catalog/byte_order.h"
#include "catalog/catalog_files.h"
#include "catalog/clusters.h"
#include "catalog/deepsky_index.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/planetary_nebulae.h"
#include "refdata_test_support.h"
#include "support/test_support.h"

namespace {

// A big-endian stream in the source catalogue's layout.
class SourceStream {
 public:
  SourceStream& U32(uint32_t v) {
    for (int i = 3; i >= 0; --i) bytes.push_back((char)(v >> (8 * i)));
    return *this;
  }
  SourceStream& F64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 7; i >= 0; --i) bytes.push_back((char)(v >> (8 * i)));
    return *this;
  }
  SourceStream& Text(const std::string& s) {
    U32((uint32_t)s.size() * 2);
    for (char c : s) bytes.push_back(0), bytes.push_back(c);
    return *this;
  }
  std::string bytes;
};

// One record: galaxy NGC 224 = M 31 = PGC 2557 = UGC 454 with ESO-style and PK texts set.
void AppendSourceRecord(SourceStream& s) {
  s.U32(7).F64(0.1865).F64(0.7203).F64(4.36).F64(3.4).U32(0).Text("SA(s)b").F64(3.15).F64(1.03).U32(35);
  for (int i = 0; i < 6; ++i) s.F64(i == 0 ? -0.001 : 0);
  uint32_t numbers[14] = {224, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2557, 454};
  for (uint32_t n : numbers) s.U32(n);
  s.Text("55d").U32(0).U32(0);
  for (const char* t : {"063+13.1", "063.1+13.9", "", "", "", "473-10A", ""}) s.Text(t);
  for (int i = 0; i < 5; ++i) s.U32(0);
}

}  // namespace

TEST(DeepSkySource, DecodesRecordsAndRejectsACutStream) {
  SourceStream s;
  s.Text("3.16").Text("standard");
  AppendSourceRecord(s);
  std::vector<DsoSource> out;
  std::string error;
  ASSERT_TRUE(ParseDsoCatalog(s.bytes, &out, &error)) << error;
  ASSERT_EQ(out.size(), 1u);
  const DsoSource& r = out[0];
  EXPECT_EQ(r.id, 7u);
  EXPECT_DOUBLE_EQ(r.vMag, 3.4);
  EXPECT_EQ(r.morphology, "SA(s)b");
  EXPECT_EQ(r.positionAngle, 35u);
  EXPECT_DOUBLE_EQ(r.redshift, -0.001);
  EXPECT_EQ(r.ngc, 224u);
  EXPECT_EQ(r.messier, 31u);
  EXPECT_EQ(r.pgc, 2557u);
  EXPECT_EQ(r.ugc, 454u);
  EXPECT_EQ(r.ced, "55d");
  EXPECT_EQ(r.pk, "063+13.1");
  EXPECT_EQ(r.png, "063.1+13.9");
  EXPECT_EQ(r.eso, "473-10A");

  std::string cut = s.bytes.substr(0, s.bytes.size() - 3);
  EXPECT_FALSE(ParseDsoCatalog(cut, &out, &error));
  EXPECT_FALSE(ParseDsoCatalog(std::string(), &out, &error));
}

TEST(DeepSkySource, NamesListKeepsDesignationNameAndWellKnownMark) {
  std::vector<DsoProperName> names = ParseDsoNames(
      "# comment line\n"
      "NGC  224             _(\"Andromeda Galaxy\") # NED, DSW\n"
      "M    45              _(\"Pleiades\") # WK, DSW\n"
      "NGC  1976            _(\"Orion Nebula\")\n"
      "broken line without a name\n");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].catalogue, "NGC");
  EXPECT_EQ(names[0].designation, "224");
  EXPECT_EQ(names[0].name, "Andromeda Galaxy");
  EXPECT_FALSE(names[0].wellKnown);
  EXPECT_TRUE(names[1].wellKnown);
  EXPECT_EQ(names[2].name, "Orion Nebula");
}

TEST(DeepSkyBuild, GalaxiesTakeTheirPGCPlaceAndOthersFillTheGaps) {
  // PGC 2 and 5 have their places; 1, 3, 4 are filled by the others in PGC order, then the
  // galaxy without PGC. A duplicate PGC goes to the others.
  std::vector<DsoSource> g(6);
  uint32_t pgc[6] = {5, 2, 900000, 0, 2, 100000};
  for (int i = 0; i < 6; ++i) g[i].id = i + 1, g[i].pgc = pgc[i];
  std::vector<const DsoSource*> in;
  for (const DsoSource& s : g) in.push_back(&s);
  std::vector<const DsoSource*> order = OrderGalaxies(in);
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[1]->pgc, 2u);
  EXPECT_EQ(order[4]->pgc, 5u);
  EXPECT_EQ(order[0]->pgc, 2u);  // the second galaxy of PGC 2 fills the first gap
  EXPECT_EQ(order[2]->pgc, 100000u);
  EXPECT_EQ(order[3]->pgc, 900000u);
  EXPECT_EQ(order[5]->pgc, 0u);

  // Too few others to fill the gaps below PGC 50: it gives up its place.
  std::vector<DsoSource> h(2);
  h[0].id = 1, h[0].pgc = 1;
  h[1].id = 2, h[1].pgc = 50;
  order = OrderGalaxies({&h[0], &h[1]});
  EXPECT_EQ(order[0]->pgc, 1u);
  EXPECT_EQ(order[1]->pgc, 50u);
}

TEST(DeepSkyBuild, DesignationTextsAndMorphology) {
  int a = 0, b = 0, c = 0;
  EXPECT_TRUE(ParsePKDesignation("063+13.1", &a, &b));
  EXPECT_EQ(a, 63);
  EXPECT_EQ(b, 131);
  EXPECT_TRUE(ParsePKDesignation("329-02.1", &a, &b));
  EXPECT_EQ(b, -21);
  EXPECT_FALSE(ParsePKDesignation("360+01.0", &a, &b));
  EXPECT_FALSE(ParsePKDesignation("", &a, &b));
  EXPECT_TRUE(ParsePNGDesignation("063.1+13.9", &a, &b));
  EXPECT_EQ(a, 631);
  EXPECT_EQ(b, 139);
  EXPECT_TRUE(ParsePNGDesignation("359.9-00.5", &a, &b));
  EXPECT_EQ(a, 3599);
  EXPECT_EQ(b, -5);
  EXPECT_TRUE(ParseESODesignation("473-10A", &a, &b, &c));
  EXPECT_EQ(a, 473);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(c, 1);
  EXPECT_TRUE(ParseESODesignation("56-115", &a, &b, &c));
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(ParseESODesignation("56-115AB", &a, &b, &c));
  EXPECT_FALSE(ParseESODesignation("", &a, &b, &c));

  struct Case {
    const char* type;
    int code, subClass;
  } cases[] = {
      {"SA(s)b", 2, 2}, {"SAB(rs)bc", 2, 6}, {"SB(s)m", 3, 0}, {"SBa", 3, 1},  {"Scd", 2, 7},
      {"S0", 10, 0},    {"SB0^+", 6, 0},     {"E2", 1, 0},     {"dE2", 12, 0}, {"dSph", 12, 0},
      {"I", 11, 0},     {"dIrr", 9, 0},      {"", 0, 0},       {"?", 0, 0},
  };
  for (const Case& t : cases) {
    GalaxyMorphology(t.type, &a, &b);
    EXPECT_EQ(a, t.code) << t.type;
    EXPECT_EQ(b, t.subClass) << t.type;
  }
}

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// The step built once from the fetched sources (the CI fixture's folder when there is one).
class DeepSkyStep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string cache = KV_REFDATA_CACHE;
    if (!kvtest::FileExists(cache + "/stellarium-data/usr/share/stellarium/nebulae/default/catalog.dat")) return;
    std::string error;
    sources_ = new std::vector<DsoSource>;
    ReadDsoCatalog(cache + "/stellarium-data/usr/share/stellarium/nebulae/default/catalog.dat", sources_, &error);
    out_ = new kvtest::TempDir;
    RefdataContext ctx;
    ctx.cacheDir = cache;
    ctx.outDir = out_->path();
    const RefdataStep* step = FindRefdataStep("deepsky");
    built_ = step && step->run(ctx) == 1;
  }
  static void TearDownTestSuite() {
    delete out_;
    delete sources_;
    out_ = nullptr;
    sources_ = nullptr;
  }
  void SetUp() override {
    if (!out_) GTEST_SKIP() << "public sources not fetched (tools/refdata/fetch.sh " << KV_REFDATA_CACHE << ")";
    ASSERT_TRUE(built_);
    ASSERT_EQ(SetReferenceFolders(Ref().c_str(), Ref().c_str(), Ref().c_str()), 1);
  }
  static std::string Ref() { return out_->path() + "/ref"; }
  static std::vector<uint8_t> File(const char* name) { return kvtest::ReadBytes(Ref() + "/" + name); }
  template <typename Record>
  static Record RecordAt(const char* file, size_t offset) {
    Record r;
    std::vector<uint8_t> bytes = File(file);
    EXPECT_LE(offset + sizeof r, bytes.size()) << file;
    std::memset(&r, 0, sizeof r);
    if (offset + sizeof r <= bytes.size()) std::memcpy(&r, &bytes[offset], sizeof r);
    return r;
  }
  static int32_t Messier(int n, int32_t* cls) {
    FILE* f = OpenMessierIndex();
    int32_t record = -1;
    EXPECT_EQ(ReadMessierEntry(f, n, cls, &record), 1) << "M " << n;
    if (f) std::fclose(f);
    return record;
  }
  static size_t SourceCount(int deepSkyClass) {
    size_t n = 0;
    for (const DsoSource& s : *sources_) {
      n += DeepSkyClassOfType(s.type) == deepSkyClass;
      // A cluster with nebulosity has a nebula record too.
      n += deepSkyClass == kDeepSkyBrightNebula && s.type == kDsoClusterWithNebulosity;
    }
    return n;
  }
  static kvtest::TempDir* out_;
  static std::vector<DsoSource>* sources_;
  static bool built_;
};
kvtest::TempDir* DeepSkyStep::out_ = nullptr;
std::vector<DsoSource>* DeepSkyStep::sources_ = nullptr;
bool DeepSkyStep::built_ = false;

}  // namespace

TEST_F(DeepSkyStep, AndromedaGalaxyIsTheSameRecordInEveryIndex) {
  int32_t cls = -1;
  int32_t record = Messier(31, &cls);
  EXPECT_EQ(cls, kDeepSkyGalaxy);
  EXPECT_EQ(record, 2557);  // galaxies sit at their PGC number

  FILE* gal = OpenGalaxyCatalog();
  ASSERT_NE(gal, nullptr);
  GalaxyRecord g;
  ASSERT_EQ(ReadGalaxy(gal, record, &g, kFieldAll), 1);
  EXPECT_EQ(g.pgc, 2557u);
  EXPECT_EQ(g.ngc, 224);
  EXPECT_EQ(g.ugc, 454);
  EXPECT_EQ(g.messier, 31);
  EXPECT_NEAR(g.ra * kRadToDeg, 10.68, 0.05);
  EXPECT_NEAR(g.dec * kRadToDeg, 41.27, 0.05);
  EXPECT_LT(g.magnitude, 5);
  EXPECT_EQ(g.morphology, 2);  // spiral
  EXPECT_STRNE(g.name, "");
  // The charts' Magellanic Clouds at their fixed records.
  ASSERT_EQ(ReadGalaxy(gal, 17223, &g, kFieldNames), 1);
  EXPECT_EQ(g.pgc, 17223u);
  ASSERT_EQ(ReadGalaxy(gal, 3085, &g, kFieldNames), 1);
  EXPECT_EQ(g.ngc, 292);
  std::fclose(gal);

  int32_t classes[2], records[2];
  FILE* ngc = OpenNGCIndex();
  EXPECT_GE(LookupNGC(ngc, 224, 0, classes, records), 1);
  EXPECT_EQ(classes[0], kDeepSkyGalaxy);
  EXPECT_EQ(records[0], record);
  std::fclose(ngc);
  FILE* pgc = OpenPGCIndex();
  EXPECT_EQ(LookupPGC(pgc, 2557), record);
  EXPECT_EQ(LookupPGC(pgc, 5098414 + 1), 0);
  std::fclose(pgc);
  FILE* ugc = OpenUGCIndex();
  int32_t parts[2] = {454, 0}, found[10];
  ASSERT_EQ(LookupUGC(ugc, parts, found), 1);
  EXPECT_EQ(found[0], record);
  std::fclose(ugc);

  // An ESO designation and an Arp number lead back to galaxies that carry them.
  FILE* eso = OpenESOIndex();
  uint16_t esoParts[3] = {56, 115, 0};  // the Large Magellanic Cloud
  int32_t esoFound[5];
  ASSERT_GE(LookupESO(eso, esoParts, esoFound), 1);
  EXPECT_EQ(esoFound[0], 17223);
  std::fclose(eso);
  FILE* arp = OpenArpIndex();
  int arp85 = LookupArp(arp, 85);  // M 51
  std::fclose(arp);
  int32_t m51 = Messier(51, &cls);
  EXPECT_EQ(arp85, m51);
}

TEST_F(DeepSkyStep, CommonNamesLeadToTheirObjects) {
  // The Pleiades: an open cluster, M 45 = Collinder 42 = Melotte 22.
  int32_t cls = -1, record = -1;
  ASSERT_EQ(FindCommonName("Pleiades", &cls, &record), 1);
  EXPECT_EQ(cls, kDeepSkyOpenCluster);
  int32_t mCls;
  EXPECT_EQ(record, Messier(45, &mCls));
  EXPECT_EQ(mCls, kDeepSkyOpenCluster);
  FILE* f = OpenOpenClusterCatalog();
  OpenClusterRecord oc;
  ASSERT_EQ(ReadOpenCluster(f, record, &oc, kFieldAll), 1);
  std::fclose(f);
  EXPECT_STREQ(oc.name, "Pleiades");
  EXPECT_EQ(oc.codes[0], 54);  // M 45 first
  EXPECT_EQ(oc.numbers[0], 45);
  EXPECT_NEAR(oc.ra * kRadToDeg, 56.75, 0.2);
  EXPECT_NEAR(oc.dec * kRadToDeg, 24.1, 0.2);
  f = OpenClusterCrossIndex();
  EXPECT_EQ(LookupClusterDesignation(f, 5, 42), record);   // Collinder 42
  EXPECT_EQ(LookupClusterDesignation(f, 24, 22), record);  // Melotte 22
  EXPECT_EQ(LookupClusterDesignation(f, 2, 1), -2);        // no Berkeley numbers in the source
  std::fclose(f);

  // A name of each kind of record reads back through the class's own reader.
  ASSERT_EQ(FindCommonName("Ring Nebula", &cls, &record), 1);
  EXPECT_EQ(cls, kDeepSkyPlanetaryNebula);
  EXPECT_EQ(record, Messier(57, &mCls));
  ASSERT_EQ(FindCommonName("Horsehead", &cls, &record), 1);
  EXPECT_EQ(cls, kDeepSkyDarkNebula);
  f = OpenDarkNebulaCatalog(0);
  DarkNebulaRecord dn;
  ASSERT_EQ(ReadDarkNebula(f, record, &dn, kFieldAll), 1);
  std::fclose(f);
  EXPECT_STREQ(dn.name, "Horsehead Nebula");
  EXPECT_EQ(dn.barnard, 33);
  EXPECT_EQ(File("cnames.bin").size(), 127u * 32);
  EXPECT_EQ(File("cn_cross.bin").size(), 127u * 5);
}

TEST_F(DeepSkyStep, NebulaeClustersAndPlanetariesCarryTheirDesignations) {
  int32_t cls = -1;
  // M 57 = NGC 6720 = PN G063.1+13.9 = PK 063+13.1.
  int32_t m57 = Messier(57, &cls);
  EXPECT_EQ(cls, kDeepSkyPlanetaryNebula);
  FILE* f = OpenPlanetaryNebulaCatalog();
  PlanetaryNebulaRecord pn;
  ASSERT_EQ(ReadPlanetaryNebula(f, m57, &pn, kFieldAll), 1);
  std::fclose(f);
  EXPECT_EQ(pn.ngc, 6720);
  EXPECT_EQ(pn.messier, 57);
  EXPECT_NEAR(pn.pngLongitude, 63.1, 1e-9);
  EXPECT_NEAR(pn.pngLatitude, 13.9, 1e-9);
  EXPECT_EQ(pn.pkLongitude, 63);
  EXPECT_EQ(pn.pkLatitude, 131);
  EXPECT_EQ(pn.pkSign, '+');
  EXPECT_LT(pn.magnitude, 10);
  f = OpenPNGIndex();
  EXPECT_EQ(LookupPNG(f, 63.1, 13.9), m57);
  std::fclose(f);
  f = OpenPKIndex();
  int32_t pk[2] = {63, 131};
  EXPECT_EQ(LookupPK(f, pk), m57);
  std::fclose(f);

  // M 42 is a bright nebula, NGC 1976, Sh 2-281.
  int32_t m42 = Messier(42, &cls);
  EXPECT_EQ(cls, kDeepSkyBrightNebula);
  f = OpenBrightNebulaCatalog();
  BrightNebulaRecord neb;
  ASSERT_EQ(ReadBrightNebula(f, m42, &neb, kFieldAll), 1);
  std::fclose(f);
  EXPECT_EQ(neb.ngc[0], 1976);
  EXPECT_EQ(neb.sharpless, 281);
  EXPECT_EQ(neb.messier, 42);
  EXPECT_NEAR(neb.ra * kRadToDeg, 83.8, 0.2);
  f = OpenSharplessIndex();
  EXPECT_EQ(LookupSharpless(f, 281), m42);
  std::fclose(f);

  // M 13 is a globular, NGC 6205.
  int32_t m13 = Messier(13, &cls);
  EXPECT_EQ(cls, kDeepSkyGlobularCluster);
  f = OpenGlobularClusterCatalog();
  GlobularClusterRecord gc;
  ASSERT_EQ(ReadGlobularCluster(f, m13, &gc, kFieldAll), 1);
  std::fclose(f);
  EXPECT_EQ(gc.ngc, 6205);
  EXPECT_EQ(gc.messier, 13);
  EXPECT_NEAR(gc.dec * kRadToDeg, 36.46, 0.1);

  // B 33 is a dark cloud in Orion.
  f = OpenBarnardIndex();
  int b33 = LookupBarnard(f, 33, ' ');
  std::fclose(f);
  ASSERT_GE(b33, 0);
  f = OpenDarkNebulaCatalog(0);
  DarkNebulaRecord dn;
  ASSERT_EQ(ReadDarkNebula(f, b33, &dn, kFieldAll), 1);
  std::fclose(f);
  EXPECT_EQ(dn.barnard, 33);
  EXPECT_LE(dn.kind, 6);
  EXPECT_NEAR(dn.ra * kRadToDeg, 85.25, 0.3);
  EXPECT_NEAR(dn.dec * kRadToDeg, -2.46, 0.3);

  // A cluster with nebulosity answers for its NGC number as both (the Eagle, NGC 6611).
  FILE* ngc = OpenNGCIndex();
  int32_t classes[2], records[2];
  ASSERT_EQ(LookupNGC(ngc, 6611, 0, classes, records), 2);
  EXPECT_NE(classes[0], classes[1]);
  EXPECT_EQ(LookupNGC(ngc, 6720, 0, classes, records), 1);
  EXPECT_EQ(classes[0], kDeepSkyPlanetaryNebula);
  EXPECT_EQ(records[0], m57);
  std::fclose(ngc);

  // Galaxy groups: AGC n at id n, Hickson groups after them.
  f = OpenGalaxyGroupCatalog();
  GalaxyGroupRecord gg;
  ASSERT_EQ(ReadGalaxyGroup(f, GalaxyGroupIdFromAGC(2151), &gg, kFieldAll), 1);
  EXPECT_EQ(gg.agc, 2151);
  EXPECT_NEAR(gg.ra * kRadToDeg, 241.3, 0.5);  // the Hercules cluster
  ASSERT_EQ(ReadGalaxyGroup(f, GalaxyGroupIdFromHickson(92), &gg, kFieldAll), 1);
  EXPECT_EQ(gg.hickson, 92);
  EXPECT_GE(gg.members, 4);
  EXPECT_NEAR(gg.ra * kRadToDeg, 339.0, 0.2);  // Stephan's Quintet
  EXPECT_NEAR(gg.dec * kRadToDeg, 33.96, 0.2);
  std::fclose(f);
}

TEST_F(DeepSkyStep, RecordCountsMatchTheSourceAndFixedSizesHold) {
  EXPECT_EQ(File("gal.bin").size(), SourceCount(kDeepSkyGalaxy) * 53);
  EXPECT_EQ(File("oc.bin").size(), SourceCount(kDeepSkyOpenCluster) * 36);
  EXPECT_EQ(File("glob.bin").size(), SourceCount(kDeepSkyGlobularCluster) * 43);
  EXPECT_EQ(File("pln.bin").size(), SourceCount(kDeepSkyPlanetaryNebula) * 70);
  EXPECT_EQ(File("neb.bin").size(), SourceCount(kDeepSkyBrightNebula) * 44);
  EXPECT_EQ(File("dn.bin").size(), SourceCount(kDeepSkyDarkNebula) * 25);
  EXPECT_LT(File("dn.bin").size(), 2888u * 25);  // no globules, so no globule section
  EXPECT_EQ(File("gg.bin").size(), 4u + 4176 * 22);
  EXPECT_EQ(File("m.bin").size(), 110u * 3);
  EXPECT_EQ(File("ngc.bin").size(), 7840u * 33);
  EXPECT_EQ(File("ic.bin").size(), 5386u * 14);
  EXPECT_EQ(File("nebother.bin").size(), 205u * 17);
  EXPECT_EQ(File("ldn.bin").size(), 1802u * 2);
  for (const char* file : {"LBN.bin", "RCW.bin", "vdB.bin"}) EXPECT_FALSE(File(file).empty()) << file;
  // Every galaxy in gal.bin is a source galaxy, none is a padding record.
  std::vector<uint8_t> gal = File("gal.bin");
  size_t withoutPosition = 0;
  for (size_t at = 0; at + 53 <= gal.size(); at += 53)
    withoutPosition += LeI32(&gal[at + 22]) == 0 && LeI32(&gal[at + 26]) == 0;
  EXPECT_LT(withoutPosition, 3u);
  // nebother: sorted byte-wise, padding last.
  std::vector<uint8_t> other = File("nebother.bin");
  for (size_t i = 1; i < 205; ++i)
    EXPECT_LE(std::strncmp((const char*)&other[17 * (i - 1) + 2], (const char*)&other[17 * i + 2], 15), 0) << i;
  // ... and the readers' fixed-count search finds every designation in it.
  FILE* f = OpenOtherNebulaDesignations();
  int real = 0;
  for (int i = 0; i < 205; ++i) {
    char text[kOtherNebulaDesignationSize];
    int id = ReadOtherNebulaDesignation(f, i, text);
    if (id < 0) continue;
    ++real;
    EXPECT_EQ(FindNebulaByOtherDesignation(text), id) << text;
  }
  std::fclose(f);
  EXPECT_GT(real, 100);
  EXPECT_TRUE(kvtest::FileExists(Ref() + "/DEEPSKY-CREDITS.txt"));
}
