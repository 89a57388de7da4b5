// The database search on small catalogues in their exact layouts: the size, orientation,
// planetary-nebula size, opacity, BL Lac and designation rules of the deep-sky scanners; the
// night a local time searches; progress returns, a total longer than the file, abort; an
// outline that cannot load; the logged filter with a lookup error; the supplemental deep-sky
// kind choices.
#include "engine/database_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "catalog/clusters.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "core/engine/search_fixture.h"
#include "core/store/store_fixture.h"
#include "support/test_support.h"

using namespace searchtest;

namespace {

// Each test builds its own Fixture, so the catalogue files one test writes are never seen by
// another.
struct Fixture {
  kvtest::CatalogFolders folders;
  ObserverSite site{};
  AstroTime night{};
  VisibilityCriteria open = OpenVisibility();
  Fixture() {
    InitObserverSite(&site, 10 * kDeg, 50 * kDeg, 100, 6, 1.0, "Home");
    // Nine in the evening local time; the noon test below shows a search started at this hour
    // takes the evening of 10 March as its night.
    night = LocalTime(site, 2024, 3, 10, 21.0);
  }
  // The header bytes are filled before the records, so a test can place records behind a header
  // the scanner skips; all callers here pass none.
  template <class T>
  void Write(const char* stem, const std::vector<T>& records, size_t header = 0) {
    kvtest::RecordWriter w;
    w.Fill(header);
    for (const T& r : records) w.Raw(r);
    Write(stem, w);
  }
  // Into both folders: the catalogues drawn on charts live with the chart data.
  void Write(const char* stem, const kvtest::RecordWriter& w) {
    ASSERT_TRUE(w.WriteFile(folders.File(stem)));
    ASSERT_TRUE(w.WriteFile(folders.chart + "/" + stem + ".bin"));
  }
  // Ids keep the order and numbering the scanner reports. The expectations below show them
  // starting at 1 for galaxies, quasars and globular clusters, and at 0 for planetary nebulae,
  // dark nebulae, open clusters and bright nebulae.
  std::vector<int32_t> Ids(SearchCriteria* c, uint32_t kind) {
    std::vector<int32_t> ids;
    for (const ObjectRecord& r : RunKind(c, site, night, open, kind).matches) ids.push_back(int32_t{r.id});
    return ids;
  }
};

// Degrees go to radians through kDeg before packing, so Packed(150) is the packed form of 150
// degrees.
int32_t Packed(double degrees) { return PackSkyAngle(degrees * kDeg); }

// The record is zeroed, then the fields these tests do not look at get their 255 or 0xFFFF
// markers. Every galaxy shares one position, so only the axes and orientation tell them apart
// unless a test moves one.
GalaxyFileRecord Galaxy(double majorArcmin, double minorArcmin, int orientation) {
  GalaxyFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.commonName = 255;
  r.magnitude = r.surfaceBrightness = r.colourUB = r.colourBV = 255;
  r.radialVelocity = -1;
  r.rotationVelocity = r.positionAngle = 0xFFFF;
  // Axes are stored in sixty-seconds of an arcminute, truncated: 10' becomes 620 and 2' becomes
  // 124. A zero or negative size is stored as 0xFFFF, which the size test treats as no axis.
  r.majorAxis = majorArcmin > 0 ? (uint16_t)(majorArcmin * 62) : 0xFFFF;
  r.minorAxis = minorArcmin > 0 ? (uint16_t)(minorArcmin * 62) : 0xFFFF;
  r.orientation = (uint8_t)orientation;
  r.ra = Packed(150);
  r.dec = Packed(30);
  return r;
}

PlanetaryNebulaFileRecord Planetary(double diameterArcsec) {
  PlanetaryNebulaFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = Packed(100);
  r.dec = Packed(10);
  r.magnitude = r.starMagnitude = r.expansionVelocity = 255;
  r.radialVelocity = 0x7FFF;
  // The diameter is held in tenths of an arcsecond: 30" is 300 and 29" is 290.
  r.diameter = (uint16_t)(diameterArcsec * 10);
  r.distance = 0xFFFF;
  return r;
}

DarkCloudFileRecord Cloud(int opacity) {
  DarkCloudFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = Packed(80);
  r.dec = Packed(-5);
  r.opacity = (uint8_t)opacity;
  r.size = 500;  // 5 arcminutes
  r.commonName = 255;
  return r;
}

// kGlobuleKind marks this record as a globule inside the same dn file as the clouds. Its opacity
// stays zero from the memset.
GlobuleFileRecord Globule() {
  GlobuleFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = Packed(81);
  r.dec = Packed(-6);
  r.kind = kGlobuleKind;
  r.major = 10;
  r.minor = 20;
  std::memcpy(r.designation, "CB 1", 4);
  return r;
}

QuasarFileRecord Quasar(bool blLac) {
  QuasarFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = Packed(200);
  r.dec = Packed(20);
  r.commonName = 255;
  r.magnitude = 160;
  r.colourBV = r.colourUB = 0x7FFF;
  r.redshift = 500;
  // Flag value 2 marks a BL Lac object; the exclusion test relies on it.
  r.flags = blLac ? 2 : 0;
  return r;
}

GlobularClusterFileRecord Globular(uint16_t ngc) {
  GlobularClusterFileRecord r;
  std::memset(&r, 0, sizeof r);
  // A zero NGC number means the cluster has no NGC designation, so Globular(0) never passes the
  // NGC filter.
  r.ngc = ngc;
  r.commonName = 255;
  r.ra = Packed(250);
  r.dec = Packed(36);
  r.magnitude = 60;
  r.diameter = 100;
  return r;
}

BrightNebulaFileRecord Bright(int magnitudeTenths) {
  BrightNebulaFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.ra = Packed(84);
  r.dec = Packed(-5);
  r.commonName = 255;
  // The magnitude is in tenths: 150 is 15.0, which is fainter than the limit of 10 used below, and
  // 50 is 5.0, which passes.
  r.magnitude = (uint8_t)magnitudeTenths;
  r.size = 50;
  return r;
}

}  // namespace

TEST(DatabaseSearch, GalaxySizeLimitsUseTheMinorAxisForTheMaximumAndTheMajorForTheMinimum) {
  Fixture fx;
  // Galaxy ids 1..3: 10' x 2', 3' x 3', no axes.
  fx.Write<GalaxyFileRecord>("gal", {Galaxy(10, 2, 0), Galaxy(3, 3, 0), Galaxy(0, 0, 0)});
  auto c = UnsetCriteria(kSearchDeepSky);
  c->sizeMax = 5;
  EXPECT_EQ(fx.Ids(c.get(), kSearchGalaxies), (std::vector<int32_t>{1, 2}));
  c->sizeMax = kSearchNoLimit;
  c->sizeMin = 5;
  EXPECT_EQ(fx.Ids(c.get(), kSearchGalaxies), (std::vector<int32_t>{1}));
  c->sizeMin = kSearchNoLimit;
  c->axisRatioMax = 0.5;
  EXPECT_EQ(fx.Ids(c.get(), kSearchGalaxies), (std::vector<int32_t>{1}));
}

TEST(DatabaseSearch, GalaxyOrientationChoices) {
  Fixture fx;
  std::vector<GalaxyFileRecord> galaxies;
  // Orientation codes 0 to 6 go in order, giving ids 1 to 7.
  for (int code = 0; code <= 6; ++code) galaxies.push_back(Galaxy(2, 1, code));  // id = code + 1
  fx.Write("gal", galaxies);
  auto c = UnsetCriteria(kSearchDeepSky);
  const struct {
    uint32_t orientation;
    std::vector<int32_t> ids;
  } cases[] = {{0, {1, 2, 3, 4, 5, 6, 7}}, {1, {2}}, {2, {2, 3}}, {3, {4}}, {4, {5, 6}}, {5, {6}}};
  for (const auto& k : cases) {
    c->orientation = k.orientation;
    EXPECT_EQ(fx.Ids(c.get(), kSearchGalaxies), k.ids) << "orientation " << k.orientation;
  }
}

// Sizes are compared in arcminutes. 30"/60 = 0.5' passes sizeMin 0.5, and 29" gives 0.483', which
// passes sizeMax 0.49. The 0xFFFF diameter passes neither.
TEST(DatabaseSearch, PlanetarySizesAreArcsecondsOverSixty) {
  Fixture fx;
  PlanetaryNebulaFileRecord unknown = Planetary(0);
  unknown.diameter = 0xFFFF;
  fx.Write<PlanetaryNebulaFileRecord>("pln", {Planetary(30), Planetary(29), unknown});
  auto c = UnsetCriteria(kSearchDeepSky);
  c->sizeMin = 0.5;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPlanetaryNebulae), (std::vector<int32_t>{0}));
  c->sizeMin = kSearchNoLimit;
  c->sizeMax = 0.49;
  EXPECT_EQ(fx.Ids(c.get(), kSearchPlanetaryNebulae), (std::vector<int32_t>{1}));
}

TEST(DatabaseSearch, DarkNebulaOpacityAndGlobules) {
  Fixture fx;
  kvtest::RecordWriter w;
  w.Raw(Cloud(2)).Raw(Cloud(5)).Raw(Globule());  // ids 0, 1, 2
  fx.Write("dn", w);
  auto c = UnsetCriteria(kSearchDeepSky);
  // The cloud of opacity 2 fails. The globule, whose opacity is zero, still passes, so the opacity
  // limit does not apply to globules.
  c->opacityMin = 4;
  EXPECT_EQ(fx.Ids(c.get(), kSearchDarkNebulae), (std::vector<int32_t>{1, 2}));
  c->opacityMin = 0;
  // Type 1 keeps globules only and type 2 keeps clouds only; type 0 below keeps both.
  c->darkNebulaType = 1;
  EXPECT_EQ(fx.Ids(c.get(), kSearchDarkNebulae), (std::vector<int32_t>{2}));
  c->darkNebulaType = 2;
  EXPECT_EQ(fx.Ids(c.get(), kSearchDarkNebulae), (std::vector<int32_t>{0, 1}));
  // A globule is sized by its larger axis (2'), a cloud by its first size (5').
  c->darkNebulaType = 0;
  c->sizeMin = 1.5;
  c->sizeMax = 3;
  EXPECT_EQ(fx.Ids(c.get(), kSearchDarkNebulae), (std::vector<int32_t>{2}));
  // Dark nebulae have no magnitude to test and report none.
  c->sizeMin = c->sizeMax = kSearchNoLimit;
  // The limit is set although dark nebulae have no magnitude, and all three records still match.
  c->magnitudeMax = 5;
  const SearchRun run = RunKind(c.get(), fx.site, fx.night, fx.open, kSearchDarkNebulae);
  ASSERT_EQ(run.matches.size(), 3u);
  EXPECT_FLOAT_EQ(run.matches[0].magnitude, 99.9f);
  EXPECT_EQ(run.matches[0].source, kSourceDarkNebula);
}

TEST(DatabaseSearch, BlLacObjectsAreSkippedWhenExcluded) {
  Fixture fx;
  fx.Write<QuasarFileRecord>("qso", {Quasar(true), Quasar(false)});  // ids 1, 2
  auto c = UnsetCriteria(kSearchDeepSky);
  EXPECT_EQ(fx.Ids(c.get(), kSearchQuasars), (std::vector<int32_t>{1, 2}));
  c->includeBlLac = 0;
  EXPECT_EQ(fx.Ids(c.get(), kSearchQuasars), (std::vector<int32_t>{2}));
}

TEST(DatabaseSearch, DesignationFilter) {
  Fixture fx;
  fx.Write<GlobularClusterFileRecord>("glob", {Globular(6205), Globular(0)});  // ids 1, 2
  auto c = UnsetCriteria(kSearchDeepSky);
  c->deepSkyDesignationFilter = 1;
  // The count says how many classDesignations flags the filter reads, here indexes 0 to 6.
  c->classDesignationCount = 7;
  // Discovery Designation alone is never matched.
  c->classDesignations[6] = 1;
  EXPECT_TRUE(fx.Ids(c.get(), kSearchGlobularClusters).empty());
  c->classDesignations[2] = 1;  // NGC
  EXPECT_EQ(fx.Ids(c.get(), kSearchGlobularClusters), (std::vector<int32_t>{1}));
  // A count above the flags held is clamped.
  c->classDesignationCount = 100000;
  EXPECT_EQ(fx.Ids(c.get(), kSearchGlobularClusters), (std::vector<int32_t>{1}));

  // Nothing ticked: the first call ends the kind without reading.
  std::memset(c->classDesignations, 0, sizeof c->classDesignations);
  // Start, Next and End are called by hand here so that recordsRead can be read after a single
  // Next. End follows every Start in these tests, including the one below that fails.
  ASSERT_EQ(StartDatabaseSearch(c.get(), &fx.site, &fx.night, &fx.open, kSearchGlobularClusters, nullptr, 0, nullptr),
            1);
  ObjectRecord out;
  EXPECT_EQ(NextDatabaseMatch(c.get(), &out), kSearchDone);
  EXPECT_EQ(c->recordsRead, 1);
  EndDatabaseSearch(c.get());
}

TEST(DatabaseSearch, OpenClusterDesignationsByCatalogueCode) {
  Fixture fx;
  OpenClusterFileRecord r;
  std::memset(&r, 0, sizeof r);
  r.commonName = 255;
  r.magnitude = 255;
  r.ra = 1.0f;
  r.dec = 0.3f;
  std::vector<OpenClusterFileRecord> clusters;
  // Codes of Messier (54), Berkeley (2), Graff (28), van den Bergh-Hagen (33), Graham (44), Raab (55).
  for (int code : {54, 2, 28, 33, 44, 55}) {
    r.codes[0] = (uint8_t)code;
    r.numbers[0] = 7;
    clusters.push_back(r);
  }
  r.codes[0] = 2;
  // Code 2 with number 0 is an empty slot, so id 6 does not answer the Berkeley kind and the case
  // for 5 stays {1}.
  r.numbers[0] = 0;  // an empty slot
  clusters.push_back(r);
  fx.Write("oc", clusters);
  auto c = UnsetCriteria(kSearchDeepSky);
  c->deepSkyDesignationFilter = 1;
  // A count of 53 covers every index up to 52, the largest kind in the cases.
  c->classDesignationCount = 53;
  const struct {
    int kind;
    int32_t id;
  } cases[] = {{1, 0}, {5, 1}, {29, 2}, {33, 3}, {43, 4}, {52, 5}};
  for (const auto& k : cases) {
    std::memset(c->classDesignations, 0, sizeof c->classDesignations);
    c->classDesignations[k.kind] = 1;
    EXPECT_EQ(fx.Ids(c.get(), kSearchOpenClusters), (std::vector<int32_t>{k.id})) << "kind " << k.kind;
  }
}

TEST(DatabaseSearch, NightBeforeAndAfterNoon) {
  Fixture fx;
  auto c = UnsetCriteria(kSearchDeepSky);
  const struct {
    double hours;
    int eveningDay;
  } cases[] = {{11 + 59 / 60.0, 9}, {12.0, 10}, {23.5, 10}, {0.5, 9}};
  for (const auto& k : cases) {
    const AstroTime given = LocalTime(fx.site, 2024, 3, 10, k.hours);
    ASSERT_EQ(StartDatabaseSearch(c.get(), &fx.site, &given, &fx.open, kSearchGalaxies, nullptr, 0, nullptr), 1);
    EXPECT_EQ(c->night.day, k.eveningDay) << k.hours;
    // The night is always set to 24:00 of the evening's date, whatever hour was given.
    EXPECT_DOUBLE_EQ(c->night.localHours, 24.0);
    // The darkness model gets the same instant on the morning's date.
    EXPECT_EQ(c->midnight.day, k.eveningDay + 1) << k.hours;
    EXPECT_NEAR(c->midnight.julianDay, c->night.julianDay, 1e-9);
    EXPECT_NE(c->strip, nullptr);
    EndDatabaseSearch(c.get());
  }
}

TEST(DatabaseSearch, ProgressReturnsAbortAndTotals) {
  Fixture fx;
  // 418 bright nebulae (the kind's total), all too faint: twenty progress returns, no match.
  fx.Write("neb", std::vector<BrightNebulaFileRecord>(418, Bright(150)));
  auto c = UnsetCriteria(kSearchDeepSky);
  c->magnitudeMax = 10;
  SearchRun run = RunKind(c.get(), fx.site, fx.night, fx.open, kSearchBrightNebulae);
  EXPECT_EQ(run.progress, 20);
  EXPECT_TRUE(run.matches.empty());

  // A globular file far shorter than the total of 33,343 gives no progress before its end.
  fx.Write("glob", std::vector<GlobularClusterFileRecord>(200, Globular(1)));
  run = RunKind(c.get(), fx.site, fx.night, fx.open, kSearchGlobularClusters);
  EXPECT_EQ(run.progress, 0);
  c->magnitudeMax = kSearchNoLimit;
  EXPECT_EQ(RunKind(c.get(), fx.site, fx.night, fx.open, kSearchGlobularClusters).matches.size(), 200u);

  // Abort: the kind ends at the next record, without reading it.
  fx.Write("neb", std::vector<BrightNebulaFileRecord>(50, Bright(50)));
  // The flag is handed to Start by address and read during Next, so setting it between calls stops
  // the search.
  volatile int32_t abort = 0;
  ASSERT_EQ(StartDatabaseSearch(c.get(), &fx.site, &fx.night, &fx.open, kSearchBrightNebulae, nullptr, 0, &abort), 1);
  ObjectRecord out;
  EXPECT_EQ(NextDatabaseMatch(c.get(), &out), kSearchMatch);
  EXPECT_EQ(NextDatabaseMatch(c.get(), &out), kSearchMatch);
  EXPECT_EQ(int32_t{out.id}, 1);
  abort = 1;
  EXPECT_EQ(NextDatabaseMatch(c.get(), &out), kSearchDone);
  // Two records were read for the two matches; the third, which would follow the abort, is not
  // counted.
  EXPECT_EQ(c->recordsRead, 2);
  EndDatabaseSearch(c.get());

  // A missing catalogue ends the kind with no match; a class without scanner too.
  EXPECT_TRUE(fx.Ids(c.get(), kSearchGalaxyGroups).empty());
  EXPECT_TRUE(fx.Ids(c.get(), 9).empty());
}

TEST(DatabaseSearch, OutlineThatCannotLoadFailsTheStart) {
  Fixture fx;  // no conrect.bin
  auto c = UnsetCriteria(kSearchDeepSky);
  // Constellation index 40 needs the outline file that this fixture lacks, so Start returns 0.
  // Null criteria give 0 as well.
  c->flags = kSearchConstellations;
  c->constellations[40] = 1;
  EXPECT_EQ(StartDatabaseSearch(c.get(), &fx.site, &fx.night, &fx.open, kSearchGalaxies, nullptr, 0, nullptr), 0);
  EndDatabaseSearch(c.get());
  EXPECT_EQ(StartDatabaseSearch(nullptr, &fx.site, &fx.night, &fx.open, kSearchGalaxies, nullptr, 0, nullptr), 0);
}

TEST(DatabaseSearch, LoggedFilterCountsALookupErrorAsLogged) {
  Fixture fx;  // no minor-planet names: the logged test of a catalogue minor planet fails (-1)
  auto c = UnsetCriteria(kSearchDeepSky);
  ASSERT_EQ(StartDatabaseSearch(c.get(), &fx.site, &fx.night, &fx.open, kSearchGalaxies, nullptr, 0, nullptr), 1);
  ObjectRecord object;
  InitObjectRecord(&object);
  ObjectRecord probe = object;
  probe.source = kSourceMinorPlanet;
  probe.id = 433;
  probe.typeMask = kTypeMinorPlanet;
  // The lookup error is returned as -1. The two calls below show KeepSearchMatch counting -1 as
  // logged: the match is kept for "logged only" and dropped for "unlogged only".
  ASSERT_EQ(IsObjectLogged(&c->logged, &fx.site, &c->midnight, &probe), -1);
  c->loggedFilter = kSearchLoggedOnly;
  EXPECT_EQ(KeepSearchMatch(c.get(), &object, kSourceMinorPlanet, 433, kTypeMinorPlanet, 9.0), 1);
  c->loggedFilter = kSearchUnloggedOnly;
  EXPECT_EQ(KeepSearchMatch(c.get(), &object, kSourceMinorPlanet, 433, kTypeMinorPlanet, 9.0), 0);
  EndDatabaseSearch(c.get());
}

TEST(DatabaseSearch, RadiusAroundThePole) {
  Fixture fx;
  std::vector<GalaxyFileRecord> galaxies;
  for (double ra : {0.0, 90.0, 200.0}) {
    GalaxyFileRecord g = Galaxy(1, 1, 0);
    g.ra = Packed(ra);
    // At +87° every right ascension is 3° from the pole, inside the 5° radius. The galaxy at +80°
    // is 10° away and is left out.
    g.dec = Packed(87);
    galaxies.push_back(g);
  }
  GalaxyFileRecord far = Galaxy(1, 1, 0);
  far.dec = Packed(80);
  galaxies.push_back(far);
  fx.Write("gal", galaxies);
  auto c = UnsetCriteria(kSearchDeepSky);
  c->flags = kSearchRadius;
  c->centreRa = 123 * kDeg;  // any right ascension at the pole
  c->centreDec = 90 * kDeg;
  c->radius = 5 * kDeg;
  EXPECT_EQ(fx.Ids(c.get(), kSearchGalaxies), (std::vector<int32_t>{1, 2, 3}));
}

TEST(DatabaseSearch, SupplementalDeepSkyKeepsTheChosenClasses) {
  Fixture fx;
  // DataFolder gives OpenUserDeepSky a data folder of its own, so the four appended records are
  // the whole supplemental file.
  storetest::DataFolder data;
  int32_t count = 0;
  FILE* f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  const uint8_t classes[] = {kSourceGalaxy, kSourceOpenCluster, kSourceStar, kSourceDarkNebula};
  for (uint8_t cls : classes) {
    UserDeepSkyRecord r{};
    PackUserDeepSky(&r, cls, "Object", 1.0, 0.2, 8.0, 2.0, 1.0, 0.0);
    ASSERT_EQ(AppendUserDeepSky(f, &r), 1);
  }
  std::fclose(f);
  auto c = UnsetCriteria(kSearchDeepSky);
  // Choices per deep-sky kind and a last one for the supplemental kind itself.
  const int32_t choices[9] = {1, 0, 0, 0, 0, 0, 1, 0, 1};
  const SearchRun run = RunKind(
      c.get(), fx.site, fx.night, fx.open, kSearchUserDeepSky, [](SearchCriteria*) {}, nullptr, 0, choices, 9);
  ASSERT_EQ(run.matches.size(), 2u);
  EXPECT_EQ(run.matches[0].source, kSourceUserDeepSky);
  EXPECT_EQ(int32_t{run.matches[0].id}, 1);
  EXPECT_EQ(int32_t{run.matches[1].id}, 2);
  EXPECT_FLOAT_EQ(run.matches[1].magnitude, 8.0f);
}
