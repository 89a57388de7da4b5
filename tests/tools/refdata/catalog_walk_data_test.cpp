// Every catalogue as built: its size as the pick lists give it, a walk from the first record to
// the last that reads exactly that many, the last one a place on the sky, and nothing after it;
// and the explanation of every variable-star type from the built varexpl.bin. Needs KV_SS_DIR
// (the built ss/ folder, with ref/ beside it), as solar_series_data_test.cpp does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/clusters.h"
#include "catalog/comets.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/minor_planets.h"
#include "catalog/nebulae.h"
#include "catalog/object_record.h"
#include "catalog/pick_lists.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_catalog.h"
#include "catalog/variable_stars.h"
#include "platform/file_helpers.h"
#include "variable_explanations.h"

namespace {

class BuiltCatalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* ss = std::getenv("KV_SS_DIR");
    if (!ss || !*ss) GTEST_SKIP() << "KV_SS_DIR does not name a built series folder";
    const std::string ssDir = std::string(ss) + "/";
    // ref/ is ss/'s sibling; named without "..", as folder texts are short.
    const std::string ref = ssDir.substr(0, ssDir.find_last_of('/', ssDir.size() - 2) + 1) + "ref/";
    ASSERT_EQ(SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()), 1);
    SetSolarSystemFolders(ssDir.c_str(), ssDir.c_str());
  }
  void TearDown() override { SetSolarSystemFolders("", ""); }
};

// Reads record `n` of a catalogue (its own numbering; -1 the next one) and gives its place
// (NaN for catalogues without one); 0 when there is no such record.
using ReadAt = std::function<int(FILE*, int, double* ra, double* dec)>;

template <class Record, class Read>
ReadAt Placed(Read read) {
  return [read](FILE* f, int n, double* ra, double* dec) {
    Record r{};
    if (!read(f, n, &r, kFieldPosition)) return 0;
    *ra = r.ra;
    *dec = r.dec;
    return 1;
  };
}

}  // namespace

TEST_F(BuiltCatalogues, EveryCatalogueIsWalkedToItsLastRecord) {
  struct Catalogue {
    uint8_t source;
    std::function<FILE*()> open;
    int first;  // number of the first record: 0 or 1
    ReadAt read;
  };
  const Catalogue catalogues[] = {
      {kSourceGalaxy, OpenGalaxyCatalog, 1, Placed<GalaxyRecord>(ReadGalaxy)},
      {kSourceQuasar, OpenQuasarCatalog, 0, Placed<QuasarRecord>(ReadQuasar)},
      {kSourcePlanetaryNebula, OpenPlanetaryNebulaCatalog, 0, Placed<PlanetaryNebulaRecord>(ReadPlanetaryNebula)},
      {kSourceBrightNebula, OpenBrightNebulaCatalog, 0, Placed<BrightNebulaRecord>(ReadBrightNebula)},
      {kSourceOpenCluster, OpenOpenClusterCatalog, 0, Placed<OpenClusterRecord>(ReadOpenCluster)},
      {kSourceGlobularCluster, OpenGlobularClusterCatalog, 1, Placed<GlobularClusterRecord>(ReadGlobularCluster)},
      {kSourceGalaxyGroup, OpenGalaxyGroupCatalog, 1, Placed<GalaxyGroupRecord>(ReadGalaxyGroup)},
      {kSourceDarkNebula, [] { return OpenDarkNebulaCatalog(0); }, 0, Placed<DarkNebulaRecord>(ReadDarkNebula)},
      {kSourceStar, OpenStarCatalog, 1,
       [](FILE* f, int n, double* ra, double* dec) {
         StarCatalogRecord r{};
         if (!ReadStarRecord(f, n, &r, 1)) return 0;
         *ra = r.ra;
         *dec = r.dec;
         return 1;
       }},
      {kSourceComet, OpenCometCatalog, 0,
       [](FILE* f, int n, double* ra, double* dec) {
         *ra = *dec = std::nan("");
         return ReadCometRecord(f, n, nullptr, nullptr) ? 1 : 0;
       }},
  };
  for (const Catalogue& c : catalogues) {
    SCOPED_TRACE(int(c.source));
    const int32_t count = CatalogRecordCount(c.source);
    ASSERT_GT(count, 0);
    FILE* f = c.open();
    ASSERT_NE(f, nullptr);
    double ra = 0, dec = 0;
    ASSERT_EQ(c.read(f, c.first, &ra, &dec), 1);
    int32_t walked = 1;
    while (c.read(f, -1, &ra, &dec)) ++walked;
    EXPECT_EQ(walked, count);
    const int last = c.first + count - 1;
    ASSERT_EQ(c.read(f, last, &ra, &dec), 1);
    if (!std::isnan(ra)) EXPECT_TRUE(IsSkyPlace(ra, dec)) << ra << " " << dec;
    EXPECT_EQ(c.read(f, last + 1, &ra, &dec), 0);
    std::fclose(f);
  }

  // The minor planets: numbered 1.., at most the layout's 10000.
  const int32_t planets = CatalogRecordCount(kSourceMinorPlanet);
  ASSERT_GT(planets, 0);
  ASSERT_LE(planets, kMinorPlanetCount);
  FILE* data = OpenMinorPlanetData();
  ASSERT_NE(data, nullptr);
  MinorPlanetDataRecord record;
  EXPECT_EQ(ReadMinorPlanetData(data, planets, &record), 1);
  if (planets < kMinorPlanetCount) EXPECT_EQ(ReadMinorPlanetData(data, planets + 1, &record), 0);
  std::fclose(data);
}

TEST_F(BuiltCatalogues, EveryVariableTypeIsExplained) {
  // Every class with a class text and every type code of the string table gets a text of its
  // own from the built file, as does every subtype the explanation reaches.
  struct Type {
    int32_t typeClass, types;
  };
  const Type classes[] = {{0, 8}, {1, 14}, {2, 6}, {3, 4}, {4, 8}, {5, 1}, {6, 9}};
  for (const Type& c : classes) {
    for (int32_t type = 0; type < c.types; ++type) {
      char classText[512], typeText[512];
      const int32_t none[4] = {0, 0, 0, 0};
      ASSERT_EQ(
          ExplainVariableType(c.typeClass, type, 0, none, 0, classText, sizeof classText, typeText, sizeof typeText), 1)
          << c.typeClass << " " << type;
      EXPECT_GT(std::string(typeText).size(), 20u) << c.typeClass << " " << type;
      if (c.typeClass <= 4) EXPECT_GT(std::string(classText).size(), 40u) << c.typeClass;
    }
  }
  struct Sub {
    int32_t typeClass, type, subtype;
    const char* word;  // a word the explanation must hold
  };
  const Sub subtypes[] = {{0, 2, 3, "late"},           {0, 6, 0, "young"},   {1, 11, 3, "Mira"}, {1, 9, 2, "Steep"},
                          {3, 2, 8, "superoutbursts"}, {4, 0, 2, "contact"}, {5, 0, 7, "pulsar"}};
  for (const Sub& s : subtypes) {
    char classText[512], typeText[512];
    const int32_t codes[4] = {s.subtype, 0, 0, 0};
    ASSERT_EQ(
        ExplainVariableType(s.typeClass, s.type, 0, codes, 1, classText, sizeof classText, typeText, sizeof typeText),
        1);
    EXPECT_NE(std::string(typeText).find(s.word), std::string::npos) << typeText;
  }
  for (int e = 0; e < kVariableExplanationCount; ++e) EXPECT_NE(kVariableExplanations[e], nullptr) << e;
}
