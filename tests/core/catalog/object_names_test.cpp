// Display names, alternate designations and cross-identifications: the star and galaxy
// formatters kind by kind, the alternate-designation walk over the user's preferences, and
// the display name of each source on small files.
#include "catalog/object_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "astro/angle_text.h"
#include "astro/satellite_files.h"
#include "catalog/catalog_files.h"
#include "catalog/designations.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"
#include "support/test_support.h"

namespace {

// Checks the object-names formatters against hand-built records and small files written to a
// temporary folder. CheckKinds drives one per-kind formatter over a table of Expect rows and
// compares the returned status, the text and the cross-identification it fills in. The NameFiles
// fixture writes a two-star catalogue and points the reference folders at it before each test, so
// FormatObjectName can look records up by source and id. Several tests then add their own chart or
// user files beside it. Alternate designations are driven through AltDesignationPrefs, whose slots
// are indexed by source minus one.
constexpr double kPi = 3.141592653589793;

// One formatter call and its expected outcome. In these tables the status is 1 for text, 0 when
// the record lacks that kind, and -1 for a kind outside the list.
struct Expect {
  int kind;
  int result;
  const char* text;
  const char* prefix;  // null: no identification
  int count;
  // Only the first count of these are compared; the rest are placeholders.
  int32_t n1, n2, n3;
};

// format must return the status and bind the record under test itself, so each table needs only a
// small lambda.
template <class Format>
void CheckKinds(const Expect* cases, size_t n, Format format) {
  for (size_t i = 0; i < n; ++i) {
    const Expect& c = cases[i];
    char out[kObjectNameSize];
    CrossIdentification xid;
    // Filling the identification with 0x5A bytes means a formatter that leaves none, prefix or
    // count unset fails here instead of passing on zeroed memory.
    std::memset(&xid, 0x5A, sizeof xid);
    EXPECT_EQ(format(c.kind, out, &xid), c.result) << c.kind;
    EXPECT_STREQ(out, c.text) << c.kind;
    // A row with no prefix only requires none to be 1; the other identification fields are not
    // inspected.
    if (!c.prefix) {
      EXPECT_EQ(xid.none, 1) << c.kind;
      continue;
    }
    // ASSERT returns from CheckKinds, so once one identification is missing the later rows are not
    // checked.
    ASSERT_EQ(xid.none, 0) << c.kind;
    EXPECT_STREQ(xid.prefix, c.prefix) << c.kind;
    EXPECT_EQ(xid.count, c.count) << c.kind;
    const int32_t numbers[3] = {c.n1, c.n2, c.n3};
    // Numbers past count are never compared, so the CD row's 'a' suffix is checked only because
    // its count is 3.
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(xid.numbers[k], numbers[k]) << c.kind << " number " << k;
  }
}

// A star with Flamsteed, HD, SAO, HIP, BD, CD, GSC and Tycho data but zero HR, CP and NSV fields,
// so the table shows both filled and empty kinds.
StarCatalogRecord TestStar() {
  StarCatalogRecord s = {};
  s.bayerFlamsteed = 61;  // Flamsteed 61 of the first constellation
  s.hd = 203702;
  s.sao = 70919;
  s.hip = 104214;
  s.bd = DMDesignation{38, '+', 4343, ' '};
  // An all-zero CP designation counts as absent: kind 11 yields no text.
  s.cp = DMDesignation{0, ' ', 0, ' '};
  // The suffix letter follows the zero-padded number, giving "CD -22 01500a".
  s.cd = DMDesignation{22, '-', 1500, 'a'};
  s.gscRegion = 3174;
  s.gscNumber = 1129;
  // Tycho reuses the GSC region and number and adds this component, giving "TYC 03174-1129 1".
  s.tychoComponent = 1;
  return s;
}

}  // namespace

TEST(ObjectNames, StarDesignationOfEachKind) {
  const StarCatalogRecord s = TestStar();
  char abbreviation[4];
  // The Flamsteed text depends on the abbreviation table, so it is built from index 0 rather than
  // written out.
  ConstellationAbbreviationOfIndex(0, abbreviation);
  const std::string flamsteed = std::string("61 ") + abbreviation;
  const Expect cases[] = {
      {0, 0, "", nullptr, 0, 0, 0, 0},  // no proper name
      {1, 0, "", nullptr, 0, 0, 0, 0},  // no Bayer letter
      {2, 1, flamsteed.c_str(), nullptr, 0, 0, 0, 0},
      {4, 0, "", nullptr, 0, 0, 0, 0},  // no HR number
      {5, 1, "HD 203702", "HD", 1, 203702, 0, 0},
      {6, 1, "SAO 70919", "SAO", 1, 70919, 0, 0},
      {8, 1, "HIP 104214", "HIP", 1, 104214, 0, 0},
      {9, 1, "BD +38 04343", "BD", 3, 38, 4343, 0},
      {10, 1, "CD -22 01500a", "CD", 3, 22, 1500, 'a'},
      {11, 0, "", nullptr, 0, 0, 0, 0},  // no CP designation
      {16, 0, "", nullptr, 0, 0, 0, 0},  // no NSV number
      {17, 1, "TYC 03174-1129 1", "TYC", 3, 3174, 1129, 1},
      {18, 1, "GSC 03174-1129", "GSC", 2, 3174, 1129, 0},
      {19, -1, "", nullptr, 0, 0, 0, 0},  // past the end of the kind list
      {-1, -1, "", nullptr, 0, 0, 0, 0},
  };
  // The lambda captures s by reference, so every call formats the same record.
  CheckKinds(cases, sizeof cases / sizeof cases[0],
             [&](int kind, char* out, CrossIdentification* xid) { return FormatStarDesignation(&s, kind, out, xid); });
}

TEST(ObjectNames, GalaxyDesignationOfEachKind) {
  GalaxyRecord g = {};
  // A commonName of -1 leaves kind 0 without text.
  g.commonName = -1;
  g.messier = 31;
  g.ngc = 224;
  g.pgc = 2557;
  g.ugc = 454;
  // ugcSuffix 1 prints as the letter A, while the identification keeps the raw 1 as its second
  // number.
  g.ugcSuffix = 1;
  // "MCG 7-2-16" gives an identification of count 2 that holds only the zone and the second part.
  g.mcgZone = 7;
  g.mcgSecond = 2;
  g.mcgThird = 16;
  const Expect cases[] = {
      {0, 0, "", nullptr, 0, 0, 0, 0},           {1, 1, "M 31", "M", 1, 31, 0, 0},
      {2, 1, "NGC 224", "NGC", 2, 224, 0, 0},    {3, 0, "", nullptr, 0, 0, 0, 0},
      {6, 1, "PGC 2557", "PGC", 1, 12345, 0, 0},  // the identification carries the record
      {7, 1, "MCG 7-2-16", "MCG", 2, 7, 2, 0},   {8, 1, "UGC 454A", "UGC", 2, 454, 1, 0},
      {9, 0, "", nullptr, 0, 0, 0, 0},           {10, -1, "", nullptr, 0, 0, 0, 0},
  };
  CheckKinds(cases, sizeof cases / sizeof cases[0], [&](int kind, char* out, CrossIdentification* xid) {
    // 12345 is passed as the record number; the PGC row shows the identification takes it instead
    // of the PGC value 2557.
    return FormatGalaxyDesignation(&g, kind, 12345, out, xid);
  });
  // The by-name lookup matches the text against the record's fields: ESO has no field here, so
  // none is set, while "NGC 224" maps to the NGC field.
  CrossIdentification xid;
  IdentifyGalaxyByName(&g, 12345, "ESO 123-4", &xid);  // a dashed ESO text names no galaxy field
  EXPECT_EQ(xid.none, 1);
  IdentifyGalaxyByName(&g, 12345, "NGC 224", &xid);
  EXPECT_STREQ(xid.prefix, "NGC");
}

// Each test gets a temporary folder with chart and cat subfolders as the reference location and
// working folder, plus a two-record star file in cat.
class NameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    cat_ = dir_.Mkdir("cat");
    // The star lookups in these tests read cat/stars.bin through these folders.
    ASSERT_EQ(SetReferenceFolders(dir_.Mkdir("chart").c_str(), cat_.c_str(), dir_.path().c_str()), 1);
    // Star 1: Flamsteed 61 with HD and SAO numbers; star 2: only HD and SAO.
    FullStarRecord stars[2];
    std::memset(stars, 0, sizeof stars);
    for (FullStarRecord& r : stars) {
      r.colourBV = 0x7FFF;
      r.magnitudeDouble = 0x7FF;
      r.hdDdo = 203702;
      r.saoNsv = 70919;
    }
    // Only star 1 has a Flamsteed number, so its display name is Flamsteed, while star 2 falls
    // back to HD.
    stars[0].bayerFlamsteed = 61;
    kvtest::RecordWriter file;
    file.Raw(stars[0]).Raw(stars[1]);
    ASSERT_TRUE(file.WriteFile(cat_ + "/stars.bin"));
  }
  // Sets only source and id over InitObjectRecord's empty values; star ids are one-based, as id 1
  // is stars[0].
  ObjectRecord Record(uint8_t source, int32_t id) {
    ObjectRecord rec;
    InitObjectRecord(&rec);
    rec.source = source;
    rec.id = id;
    return rec;
  }
  kvtest::TempDir dir_;
  // Declared after dir_, so the folder exists before the working directory moves into it; members
  // are destroyed in reverse order, so the directory is restored first.
  kvtest::ScopedCwd cwd_{dir_.path()};
  std::string cat_;
};

TEST_F(NameFiles, AlternateFollowsThePreferences) {
  char name[kObjectNameSize], alternate[kObjectNameSize];
  CrossIdentification xid;
  // Zeroed preferences; each case sets only the star slot.
  AltDesignationPrefs prefs = {};
  const ObjectRecord flamsteed = Record(kSourceStar, 1), hd = Record(kSourceStar, 2);

  // Without preferences the identification describes the display name.
  ASSERT_EQ(FormatObjectName(&hd, name, nullptr, nullptr, &xid), 1);
  EXPECT_STREQ(name, "HD 203702");
  EXPECT_EQ(xid.none, 0);
  EXPECT_STREQ(xid.prefix, "HD");
  EXPECT_EQ(xid.numbers[0], 203702);
  ASSERT_EQ(FormatObjectName(&flamsteed, name, nullptr, nullptr, &xid), 1);
  EXPECT_EQ(xid.none, 1);  // a Flamsteed name gives no catalogue number

  // firstKind is where the alternate walk starts; flags bit 0 lets it move past kinds that are
  // empty or repeat the display name.
  struct Case {
    const ObjectRecord* star;
    uint16_t firstKind;
    uint8_t flags;
    const char* alternate;
    const char* prefix;  // of the identification with preferences; null: none
  };
  const Case cases[] = {
      {&flamsteed, 4, 1, "HD 203702", "HD"},  // no HR number: on to HD
      {&flamsteed, 4, 0, "", nullptr},        // ... only when bit 0 asks for it
      {&hd, 4, 1, "SAO 70919", "SAO"},        // HD repeats the display name: passed over
      {&hd, 5, 0, "HD 203702", "HD"},         // ... but kept with bit 0 clear
      {&hd, 11, 1, "", nullptr},              // nothing from CP on: the list ends empty
  };
  for (const Case& c : cases) {
    // Preference slots are indexed by source minus one.
    prefs.firstKind[kSourceStar - 1] = c.firstKind;
    prefs.flags[kSourceStar - 1] = c.flags;
    // The call returns 1 even when the alternate comes out empty.
    ASSERT_EQ(FormatObjectName(c.star, name, &prefs, alternate, &xid), 1);
    EXPECT_STREQ(alternate, c.alternate) << c.firstKind << " " << +c.flags;
    if (c.prefix)
      EXPECT_STREQ(xid.prefix, c.prefix);
    else
      EXPECT_EQ(xid.none, 1);
  }
}

TEST_F(NameFiles, DisplayNameOfEachSource) {
  // A constellation name record, a user star, a user minor planet and a satellite.
  kvtest::RecordWriter con;
  // One constellation name record: a 20-byte text followed by two 32-bit integers.
  con.Text("Andromeda", 20).I32(0).I32(0);
  ASSERT_TRUE(con.WriteFile(dir_.File("chart/connames.bin")));
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord star;
  PackUserStar(&star, "My Star", 1.0, 0.2, 5.0);
  // The cases below look this star up by star.pid after the store.
  ASSERT_EQ(StoreUserStar(f, &star, 0), 1);
  std::fclose(f);
  f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  UserMinorPlanetRecord mp;
  ASSERT_EQ(PackUserMinorPlanet(&mp, 433, "Eros", 0.1, 0.1, 0, 0, 1.458, 1.133, 0.223, 178.8, 304.3, 10.8, 11.2, 0.46,
                                "test"),
            1);
  ASSERT_EQ(StoreUserMinorPlanet(f, &mp, &count), kUserMinorPlanetAppended);
  int32_t highest = 0;
  // Pids are assigned after the append; the case below expects id 1 to name this entry.
  ASSERT_EQ(AssignUserMinorPlanetPids(f, count, &highest), 1);
  std::fclose(f);

  ObjectRecord sky = Record(kSourceSkyPosition, 0);
  sky.packedRa = PackSkyAngle(1.0);
  sky.packedDec = PackSkyAngle(-0.25);
  char ra[32], dec[32];
  // The expected text comes from the same formatters applied to the unpacked angles (hours =
  // radians × 12/π, degrees = radians × 180/π), so only the joining is under test.
  FormatHourMinSecTenths(ra, UnpackSkyAngle(sky.packedRa) * 12.0 / kPi);
  FormatDegMinSecTenths(dec, UnpackSkyAngle(sky.packedDec) * 180.0 / kPi);
  const std::string skyName = std::string(ra + 1) + " " + dec;  // the hours' leading blank dropped

  // Same planet with two sub-kinds: 3 adds a moon's name and 103 gives the planet alone.
  ObjectRecord moon3 = Record(kSourceSolarSystem, 5), moon103 = Record(kSourceSolarSystem, 5);
  moon3.subKind = 3;
  moon103.subKind = 103;
  ObjectRecord noMoon = Record(kSourceSolarSystem, 2);
  noMoon.subKind = 1;  // Venus has no moons
  // Bit 31 marks a GSC id, with the star number from bit 14 and the region in the low 14 bits; 42
  // and 3174 read "GSC 03174-0042".
  const uint32_t gsc = 0x80000000u | (42u << 14) | 3174u;

  struct Case {
    ObjectRecord rec;
    int result;
    std::string name;
    int xidNumber;  // 0: no identification
  };
  const Case cases[] = {
      {Record(kSourceConstellation, 0), 1, "Andromeda", 0},
      {moon3, 1, "Jupiter (Ganymede)", 0},
      {moon103, 1, "Jupiter", 0},
      {noMoon, 1, "Venus", 0},
      {Record(kSourceSolarSystem, 12), 0, "", 0},
      {Record(kSourceStar, static_cast<int32_t>(gsc)), 1, "GSC 03174-0042", 0},
      {Record(kSourceStar, 3), 0, "", 0},  // beyond the file
      {Record(kSourceUserStar, star.pid), 1, "My Star", 0},
      {Record(kSourceUserStar, star.pid + 1), 0, "", 0},
      {Record(kSourceUserMinorPlanet, 1), 1, "(433) Eros", 433},
      {sky, 1, skyName, 0},
      {Record(kSourceEarthSatellite, 25544), 0, "", 0},  // no satellite file
      {Record(kSourceMinorPlanet, 1), 0, "", 0},         // no minor-planet names
      {Record(kSourceNone, 1), 0, "", 0},
  };
  for (const Case& c : cases) {
    // "stale" shows that a failed lookup still leaves an empty string.
    char name[kObjectNameSize] = "stale";
    CrossIdentification xid;
    EXPECT_EQ(FormatObjectName(&c.rec, name, nullptr, nullptr, &xid), c.result) << c.name;
    EXPECT_EQ(name, c.name);
    if (c.xidNumber) {
      ASSERT_EQ(xid.none, 0) << c.name;
      // The user minor planet's identification has an empty prefix and carries its number, 433.
      EXPECT_STREQ(xid.prefix, "");
      EXPECT_EQ(xid.numbers[0], c.xidNumber);
    } else {
      EXPECT_EQ(xid.none, 1) << c.name;
    }
  }
}

TEST(ObjectNames, DeepSkyDesignationsOfEachKind) {
  PlanetaryNebulaRecord p = {};
  p.commonName = -1;
  p.ngc = 6720;
  // Minkowski 1-2; the name field below holds the same "M 1-2", which must not read as Messier.
  p.minkowskiFirst = 1;
  p.minkowskiSecond = 2;
  p.henize2 = 47;
  // PN G prints from the floats, but the identification holds tenths: 63.1 becomes 631 and 13.9
  // becomes 139.
  p.pngLongitude = 63.1;
  p.pngLatitude = 13.9;
  // PK latitude is stored in tenths with a separate sign: 139 with '+' prints as "+13.9".
  p.pkLongitude = 63;
  p.pkLatitude = 139;
  p.pkSign = '+';
  std::snprintf(p.name, sizeof p.name, "M 1-2");
  // Kind 13 returns the name field itself, which carries no identification.
  const Expect pn[] = {
      {1, 0, "", nullptr, 0, 0, 0, 0},
      {2, 1, "NGC 6720", "NGC", 1, 6720, 0, 0},
      {5, 1, "M 1-2", "Mink", 2, 1, 2, 0},
      {6, 1, "He 2-47", "He", 2, 2, 47, 0},
      {9, 1, "PN G063.1+13.9", "PN G", 2, 631, 139, 0},
      {10, 1, "PK 063+13.9", "PK", 2, 63, 139, 0},
      {13, 1, "M 1-2", nullptr, 0, 0, 0, 0},
      {14, -1, "", nullptr, 0, 0, 0, 0},
  };
  CheckKinds(pn, sizeof pn / sizeof pn[0], [&](int kind, char* out, CrossIdentification* xid) {
    return FormatPlanetaryNebulaDesignation(&p, kind, out, xid);
  });
  // A Minkowski default designation is not a Messier number.
  CrossIdentification xid;
  IdentifyPlanetaryNebulaByName(&p, "M 1-2", &xid);
  EXPECT_STREQ(xid.prefix, "Mink");
  EXPECT_EQ(xid.count, 2);

  DarkNebulaRecord cloud = {};
  cloud.commonName = -1;
  cloud.kind = 5;
  // Bit 0x8000 adds the letter in "Barnard 72A", while the identification keeps the whole value.
  cloud.barnard = 0x8000 | 72;
  cloud.dcLongitude = 301.2;
  cloud.dcLatitude = -8.6;
  cloud.dcLetter = 'A';
  const Expect dark[] = {
      {1, 1, "Barnard 72A", "B", 1, 0x8000 | 72, 0, 0},
      {2, 0, "", nullptr, 0, 0, 0, 0},
      {3, 1, "DC 301.2-08.6A", "DC", 3, 3012, -86, 'A'},
      {4, 0, "", nullptr, 0, 0, 0, 0},  // not a globule
      {5, -1, "", nullptr, 0, 0, 0, 0},
  };
  char dc[kObjectNameSize];
  // The DC text form is checked alone first, so a change there is reported apart from the kind
  // table.
  FormatDCDesignation(dc, sizeof dc, 301.2, -8.6, 'A');
  ASSERT_STREQ(dc, "DC 301.2-08.6A") << "the DC text form changed";
  CheckKinds(dark, sizeof dark / sizeof dark[0], [&](int kind, char* out, CrossIdentification* xid) {
    return FormatDarkNebulaDesignation(&cloud, kind, out, xid);
  });
  DarkNebulaRecord globule = {};
  globule.commonName = -1;
  globule.kind = kGlobuleKind;
  std::snprintf(globule.name, sizeof globule.name, "CB 4");
  // xid is reused; a globule given a Barnard-like text still yields none.
  IdentifyDarkNebulaByName(&globule, "B 4", &xid);
  EXPECT_EQ(xid.none, 1);  // globules are never identified

  OpenClusterRecord oc = {};
  oc.commonName = -1;
  oc.codes[0] = 2;  // Berkeley
  oc.numbers[0] = 17;
  oc.codes[1] = 0;  // NGC
  oc.numbers[1] = 2682;
  oc.ocl = 549.0;
  const Expect open[] = {
      {2, 1, "NGC 2682", "NGC", 1, 2682, 0, 0},
      {4, 1, "OCL  549", "OCL", 1, 549, 0, 0},  // the final ".0" dropped
      {5, 1, "Berkeley 17", "Berkeley", 1, 17, 0, 0},
      {6, 0, "", nullptr, 0, 0, 0, 0},
      {53, -1, "", nullptr, 0, 0, 0, 0},
  };
  CheckKinds(open, sizeof open / sizeof open[0], [&](int kind, char* out, CrossIdentification* xid) {
    return FormatOpenClusterDesignation(&oc, kind, out, xid);
  });
  IdentifyOpenClusterByName(&oc, "Berkeley 17", &xid);
  EXPECT_STREQ(xid.prefix, "Berkeley");
  EXPECT_EQ(xid.numbers[0], 17);

  GalaxyGroupRecord group = {};
  group.commonName = -1;
  char out[kObjectNameSize];
  // 426 is passed as the group's record number: kind 1 prints it as AGC, and kind 2 has nothing
  // for it.
  EXPECT_EQ(FormatGalaxyGroupDesignation(&group, 1, 426, out, &xid), 1);
  EXPECT_STREQ(out, "AGC 426");
  EXPECT_EQ(FormatGalaxyGroupDesignation(&group, 2, 426, out, &xid), 0);
  // A record number of 4076 + 92 makes kind 2 print "Hickson 92" without an identification, while
  // the by-name lookup below does return 92.
  EXPECT_EQ(FormatGalaxyGroupDesignation(&group, 2, 4076 + 92, out, &xid), 1);
  EXPECT_STREQ(out, "Hickson 92");
  EXPECT_EQ(xid.none, 1);
  IdentifyGalaxyGroupByName(4076 + 92, "Hickson 92", &xid);
  EXPECT_EQ(xid.numbers[0], 92);
}

// A galaxy group with id 0 has no name; the stale buffer is cleared, and xid may be null.
TEST_F(NameFiles, GalaxyGroupWithoutIdIsUnnamed) {
  char name[kObjectNameSize] = "stale";
  ObjectRecord group = Record(kSourceGalaxyGroup, 0);
  EXPECT_EQ(FormatObjectName(&group, name, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(NameFiles, DeepSkyNameWithAlternateFromTheCatalogue) {
  PlanetaryNebulaFileRecord pn[2];
  std::memset(pn, 0, sizeof pn);
  for (PlanetaryNebulaFileRecord& r : pn) {
    // PK is packed as longitude in bits 0 to 8, sign in bit 9 and latitude tenths from bit 10.
    r.pk = 63u | (1u << 9) | (139u << 10);  // PK 063+13.9
    // Minkowski first number in the low byte, second in the next byte.
    r.minkowski = 1 | (2 << 8);
    r.radialVelocity = 0x7FFF;
    r.magnitude = r.starMagnitude = r.expansionVelocity = 255;
    r.diameter = r.distance = 0xFFFF;
    std::memcpy(r.name, "M 1-2", 5);
  }
  kvtest::RecordWriter file;
  file.Raw(pn[0]).Raw(pn[1]);
  ASSERT_TRUE(file.WriteFile(dir_.File("chart/pln.bin")));  // a chart-data file

  const ObjectRecord rec = Record(kSourcePlanetaryNebula, 1);
  char name[kObjectNameSize], alternate[kObjectNameSize];
  CrossIdentification xid;
  ASSERT_EQ(FormatObjectName(&rec, name, nullptr, nullptr, &xid), 1);
  EXPECT_STREQ(name, "M 1-2");
  EXPECT_STREQ(xid.prefix, "Mink");  // not Messier 1
  AltDesignationPrefs prefs = {};
  prefs.firstKind[kSourcePlanetaryNebula - 1] = 5;  // Minkowski: the display name again
  prefs.flags[kSourcePlanetaryNebula - 1] = kAltDesignationFallThrough;
  ASSERT_EQ(FormatObjectName(&rec, name, &prefs, alternate, &xid), 1);
  EXPECT_STREQ(alternate, "PK 063+13.9");  // He, H, K and PN G missing: on to PK
  EXPECT_STREQ(xid.prefix, "PK");
}
