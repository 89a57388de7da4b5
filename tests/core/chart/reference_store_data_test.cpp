// The deep-sky scans and the chart-data readers on the built reference data (KV_REFDATA_OUT; the
// tests skip without it) hand out the same objects, points and labels in the same order whether
// they read the files from disk or from a reference-file store, the store filled by one render
// and read by the next without opening a file, and filled again after the folders are set.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "chart/deep_sky_layers.h"
#include "chart/scene/constellation_readers.h"
#include "chart/scene/milky_way.h"
#include "chart/scene/visible_nebulae.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/scene_fixture.h"

namespace {

using scenetest::kDeg;

struct Field {
  const char* name;
  double raDeg, decDeg, fieldDeg, limit;
};

// Bright galaxies of the first tier, galaxy tiles of the second, the Milky Way and dark clouds.
const Field kFields[] = {
    {"Orion", 83.8, -5.4, 40.0, 6.0}, {"Virgo", 187.0, 12.5, 10.0, 13.0}, {"Cygnus", 310.0, 40.0, 30.0, 10.0}};

class ReferenceStoreData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = LoadBuiltLayerData("map/gal.bin"); }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
  }
  void TearDown() override { SetReferenceFileStore(nullptr); }

  void Build(const Field& f) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = f.fieldDeg;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, f.raDeg * kDeg, f.decDeg * kDeg);
    type_->panels[0].limitingMagnitude = f.limit;
    built_.reset(new scenetest::Built);
    const ObserverSite site = scenetest::TestSite();
    scenetest::Build(built_.get(), type_.get(), site, scenetest::TestTime(site), 1);
    ASSERT_EQ(built_->result, 1);
    // Labels by common name first, so that the common-name file is read too.
    PanelDisplayOptions* o = &scene()->options;
    for (int32_t c = kClassGalaxies; c <= kClassGlobularClusters; ++c) {
      o->labelDesignation[c] = 1;
      for (int32_t k = 0; k < 10; ++k) {
        o->designationOrder[c][k] = (uint8_t)k;
        o->designationEnabled[c][k] = 1;
      }
    }
  }
  ChartScene* scene() { return built_->scene.get(); }

  // Everything every scan and reader hands out for the field, one line each.
  std::string Trace(double limit) {
    std::ostringstream out;
    ChartScene* s = scene();
    const PanelDisplayOptions* o = &s->options;
    using Begin = std::function<int32_t(DeepSkyScan*)>;
    using Next = int32_t (*)(DeepSkyScan*, ChartScene*, const PanelDisplayOptions*, DeepSkySymbol*);
    const std::pair<Begin, Next> classes[] = {
        {[&](DeepSkyScan* d) { return BeginGalaxyScan(d, s, limit); }, NextGalaxy},
        {[&](DeepSkyScan* d) { return BeginGalaxyGroupScan(d, limit); }, NextGalaxyGroup},
        {[&](DeepSkyScan* d) { return BeginQuasarScan(d, limit); }, NextQuasar},
        {[&](DeepSkyScan* d) { return BeginPlanetaryNebulaScan(d, limit); }, NextPlanetaryNebula},
        {[&](DeepSkyScan* d) { return BeginBrightNebulaScan(d, limit); }, NextBrightNebula},
        {[&](DeepSkyScan* d) { return BeginDarkNebulaScan(d, limit, 0); }, NextDarkNebula},
        {[&](DeepSkyScan* d) { return BeginDarkNebulaScan(d, limit, 1); }, NextDarkNebula},
        {[&](DeepSkyScan* d) { return BeginOpenClusterScan(d, limit); }, NextOpenCluster},
        {[&](DeepSkyScan* d) { return BeginGlobularClusterScan(d, limit); }, NextGlobularCluster}};
    for (const auto& c : classes) {
      DeepSkyScan scan = {};
      out << "begin " << c.first(&scan) << "\n";
      DeepSkySymbol y;
      int32_t r;
      while ((r = c.second(&scan, s, o, &y)) > 0)
        out << scan.id << " " << y.x << "," << y.y << " " << y.a << "x" << y.b << " " << y.magnitude << " " << y.label
            << "\n";
      out << "end " << r << "\n";
      EndDeepSkyScan(&scan);
    }
    int32_t x, y, x2, y2, size, r;
    char text[64];
    ChartDataReader reader;
    out << "bounds " << OpenConstellationBoundaries(s, &built_->lines, &reader) << "\n";
    while ((r = NextBoundaryPoint(s, &reader, &x, &y)) > 0) out << r << " " << x << "," << y << "\n";
    out << "lines " << OpenConstellationLines(s, &built_->lines, &reader) << "\n";
    while ((r = NextConstellationLine(s, &reader, kFigureShortening, &x, &y, &x2, &y2)) > 0)
      out << r << " " << x << "," << y << " " << x2 << "," << y2 << "\n";
    out << "names " << OpenChartConstellationNames(&reader) << "\n";
    while ((r = NextConstellationName(s, &reader, &x, &y, text)) > 0) out << text << " " << x << "," << y << "\n";
    out << "milky way " << OpenMilkyWay(&reader) << "\n";
    while ((r = NextMilkyWayPoint(s, &reader, &x, &y)) > 0) out << r << " " << x << "," << y << "\n";
    out << "nebulae " << OpenVisibleNebulae(s, limit, &built_->lines, &reader) << "\n";
    while ((r = NextVisibleNebulaPoint(s, &reader, o, &x, &y, &size, text)) > 0)
      out << r << " " << x << "," << y << (r == kOutlineLabel ? " " + std::to_string(size) + " " + text : "") << "\n";
    CloseChartDataFile(&reader);
    return out.str();
  }

  static inline int loaded_ = 0;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<scenetest::Built> built_;
};

}  // namespace

TEST_F(ReferenceStoreData, ScansHandOutTheSameWithAndWithoutTheStore) {
  ReferenceFileStore store = {};
  for (const Field& f : kFields) {
    SCOPED_TRACE(f.name);
    Build(f);
    if (HasFatalFailure()) return;
    const std::string fromDisk = Trace(f.limit);
    EXPECT_GT(std::count(fromDisk.begin(), fromDisk.end(), '\n'), 200) << "the field shows enough to compare";

    SetReferenceFileStore(&store);
    const uint32_t before = store.reads;
    EXPECT_EQ(Trace(f.limit), fromDisk) << "filling the store";
    const uint32_t filled = store.reads;
    EXPECT_GT(filled, before);
    EXPECT_EQ(Trace(f.limit), fromDisk) << "from the store";
    EXPECT_EQ(store.reads, filled) << "nothing read again";
    SetReferenceFileStore(nullptr);
  }
  EXPECT_LE(store.bytes, kReferenceFileStoreBudget);

  // The reference folders set again (the same ones): the next render reads every file anew.
  const std::string folders[3] = {GetCatalogFolder(0), GetCatalogFolder(1), GetCatalogFolder(2)};
  const Field& last = kFields[2];
  const std::string fromDisk = Trace(last.limit);
  ASSERT_EQ(SetReferenceFolders(folders[0].c_str(), folders[1].c_str(), folders[2].c_str()), 1);
  SetReferenceFileStore(&store);
  EXPECT_EQ(store.reads, 0u);
  EXPECT_EQ(store.bytes, 0u);
  EXPECT_EQ(Trace(last.limit), fromDisk);
  EXPECT_GT(store.reads, 10u);
  EmptyReferenceFileStore(&store);
}
