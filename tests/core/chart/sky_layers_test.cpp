// The deep-sky, star-field, user-object and image-outline layers on small catalogue and user
// files written in their exact record layouts: what each enumerator hands out, and what the
// painters draw into a 24-bit DIB section or record into their metafiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/star_tiers.h"
#include "chart/chart_data_files.h"
#include "chart/deep_sky_layers.h"
#include "chart/object_layers.h"
#include "chart/object_symbols.h"
#include "chart/scene/scene_transforms.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/scene_fixture.h"
#include "store/image_plates.h"
#include "store/star_fields.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"
#include "support/test_support.h"

namespace {

using scenetest::kDeg;
using scenetest::kPi;
// All fixture records are placed relative to this centre, and every chart is centred on it.
constexpr double kCentreRa = 40.0, kCentreDec = 20.0;  // degrees
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kOutline = RGB(200, 0, 0);

// Catalogue codes of the class files the layers open.
constexpr int kGroupCode = 59, kPlanetaryCode = 36, kBrightCode = 44, kDarkCode = 70, kOpenCode = 38,
              kGlobularCode = 41;

// Degrees to the catalogues' fixed-point angle, where 360 degrees is 2147483647: 40 degrees gives
// 238609294, 20 degrees 119304647.
uint32_t Ra(double deg) { return (uint32_t)std::llround(deg / 360.0 * 2147483647.0); }
int32_t Dec(double deg) { return (int32_t)std::llround(deg / 360.0 * 2147483647.0); }

std::string CodePath(int code) {
  char path[kCatalogPathSize];
  return CatalogFilePath(path, code, CatalogFolderOfCode(code));
}

// A 29-byte tile record: the id plus 1000, the NGC number, two zero bytes and 255, the id, RA,
// Dec, a magnitude byte in tenths (255 for none), 511 and the two axes.
kvtest::RecordWriter GalaxyTile(int32_t galaxy, double dRa, double dDec, uint8_t magnitude, uint16_t axis,
                                uint16_t ngc = 0) {
  kvtest::RecordWriter w;
  w.I32(galaxy + 1000).U16(ngc).U16(0).U8(0).U8(255).I32(galaxy);
  w.U32(Ra(kCentreRa + dRa)).I32(Dec(kCentreDec + dDec)).U8(magnitude).U16(511).U16(axis).U16(axis);
  return w;
}

// A 19-byte bright-galaxy record: id, RA, Dec at the centre's declination, magnitude byte, 511 and
// two axes of 3000.
kvtest::RecordWriter BrightGalaxy(int32_t galaxy, double dRa, uint8_t magnitude) {
  kvtest::RecordWriter w;
  w.I32(galaxy).U32(Ra(kCentreRa + dRa)).I32(Dec(kCentreDec)).U8(magnitude).U16(511).U16(3000).U16(3000);
  return w;
}

// A dark cloud of an opacity class with its Barnard number.
kvtest::RecordWriter DarkCloud(double dRa, uint8_t opacity, uint16_t barnard = 0) {
  // 4 + 4 + 1 + 2 + 1 + 2 + 2 + 2 + 2 bytes, padded with 5 more to the 25-byte record the tests
  // copy.
  kvtest::RecordWriter w;
  w.U32(Ra(kCentreRa + dRa)).I32(Dec(kCentreDec)).U8(opacity).U16(6000).U8(255).U16(0).U16(barnard).U16(0).I16(0);
  w.Fill(5);
  return w;
}

class SkyLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    map_ = folders_.dir.Mkdir("map") + "/";
    // One folder serves all three tier folders, so tiles and the bright-galaxy file written under
    // map_ are where the layers look.
    ASSERT_EQ(SetStarTierFolders(map_.c_str(), map_.c_str(), map_.c_str()), 1);
    site_ = scenetest::TestSite();
    time_ = scenetest::TestTime(site_);
  }

  // A J2000 chart of the field centred on the fixtures' place; the star cells are listed.
  void BuildScene(double fieldDeg = 20.0, double limit = 20.0) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, kCentreRa * kDeg, kCentreDec * kDeg);
    panel()->limitingMagnitude = limit;
    Rebuild();
  }
  // Rebuilds the scene from type_, for changes to the panel to take effect.
  void Rebuild() {
    built_.reset(new scenetest::Built);
    scenetest::Build(built_.get(), type_.get(), site_, time_, 1);
    ASSERT_EQ(built_->result, 1);
  }
  ChartPanel* panel() { return &type_->panels[0]; }
  ChartScene* scene() { return built_->scene.get(); }
  PanelDisplayOptions* options() { return &scene()->options; }

  DeepSkyLayerArgs Args(HDC dc, int32_t kind, double limit = 20.0) {
    return out_.DeepSkyArgs(dc, panel(), scene(), kind, limit);
  }
  ObjectLayerArgs ObjectArgs(HDC dc) { return out_.ObjectArgs(dc, panel(), scene()); }
  std::vector<int32_t> HitIds(int32_t source) const { return out_.HitIds(source); }
  std::string Label(int32_t kind, int32_t index) {
    char name[kChartObjectNameSize] = {};
    int32_t x, y, value, flag;
    return GetChartObject(&out_.objects, kind, index, name, &x, &y, &value, &flag) == 1 ? name : "<none>";
  }
  // Labels Next hands out for the class, in order.
  template <class Next>
  std::vector<std::string> Labels(DeepSkyScan* scan, Next next) {
    std::vector<std::string> labels;
    DeepSkySymbol s;
    while (next(scan, scene(), options(), &s) > 0) labels.push_back(s.label);
    // The scan is ended here, so each call needs a fresh Begin before it.
    EndDeepSkyScan(scan);
    return labels;
  }

  kvtest::CatalogFolders folders_;
  std::string map_;
  ObserverSite site_;
  AstroTime time_;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<scenetest::Built> built_;
  LayerOutputs out_;
};

// ---- galaxies --------------------------------------------------------------------------------

TEST_F(SkyLayers, GalaxyTileEndsAtNoMagnitudeAndShrinksTheCloudsAxes) {
  // A 10-degree field with limit 9 selects tier 2, whose galaxies come from per-cell tiles.
  BuildScene(10.0, 9.0);
  ASSERT_EQ(scene()->tier, 2);
  ASSERT_GT(scene()->countB, 0);
  // Every listed cell has its tile; the centre's holds the galaxies.
  const uint16_t centreCell = TierCellAt(2, kCentreRa * kDeg, kCentreDec * kDeg);
  for (int32_t i = 0; i < scene()->countB; ++i) {
    TierCell cell;
    ASSERT_EQ(TierCellGeometry(2, (uint16_t)scene()->cellsB[i], &cell), 1);
    char name[64];
    std::snprintf(name, sizeof name, kGalaxyTileNameFormat, cell.band, cell.cell);
    // Creates the tile name's folder part (everything before its last slash).
    folders_.dir.Mkdir("map/" + std::string(name).substr(0, std::string(name).rfind('/')));
    kvtest::RecordWriter w;
    if ((uint16_t)scene()->cellsB[i] == centreCell) {
      w.Bytes(GalaxyTile(100, 0.0, 0.0, 80, 30000).bytes().data(), 29);
      w.Bytes(GalaxyTile(17223, 0.5, 0.0, 85, 30000).bytes().data(), 29);
      w.Bytes(GalaxyTile(3085, -0.5, 0.0, 86, 30000).bytes().data(), 29);
      // Magnitude byte 255 is the no-magnitude marker.
      w.Bytes(GalaxyTile(200, 0.2, 0.2, 255, 30000).bytes().data(), 29);
      w.Bytes(GalaxyTile(300, 0.3, 0.3, 90, 30000).bytes().data(), 29);
    }
    ASSERT_TRUE(w.WriteFile(map_ + name));
  }
  DeepSkyScan scan = {};
  ASSERT_EQ(BeginGalaxyScan(&scan, scene(), 12.0), 1);
  DeepSkySymbol s;
  std::vector<int32_t> ids, radii;
  while (NextGalaxy(&scan, scene(), options(), &s) > 0) {
    ids.push_back(scan.id);
    radii.push_back(s.a);
  }
  EndGalaxyScan(&scan);
  // The galaxy without magnitude counts as 99.9 and ends its tile: galaxy 300 is never read.
  ASSERT_EQ(ids, (std::vector<int32_t>{100, 17223, 3085}));
  // 30000 x 0.4" is a 200' diameter: a 100' half-axis, 66.7 pixels at 40 pixels a degree.
  EXPECT_NEAR(radii[0], 66.7, 1.0);
  // The expected radii of galaxies 17223 and 3085 are half and three quarters of galaxy 100's,
  // whose axes are the same.
  EXPECT_NEAR(radii[1], radii[0] * 0.5, 1.0);
  EXPECT_NEAR(radii[2], radii[0] * 0.75, 1.0);

  // A tile that cannot be opened ends the layer.
  TierCell cell;
  TierCellGeometry(2, centreCell, &cell);
  char name[64];
  std::snprintf(name, sizeof name, kGalaxyTileNameFormat, cell.band, cell.cell);
  // Removing the centre tile makes the next scan return -1 instead of ending normally.
  std::remove((map_ + name).c_str());
  ASSERT_EQ(BeginGalaxyScan(&scan, scene(), 12.0), 1);
  int32_t r;
  while ((r = NextGalaxy(&scan, scene(), options(), &s)) > 0) {}
  EXPECT_EQ(r, -1);
  EndGalaxyScan(&scan);
}

TEST_F(SkyLayers, MagnitudesWithoutAValueAndTheGroupsByte13) {
  BuildScene();
  kvtest::RecordWriter pn, oc, neb, gg;
  // A 70-byte planetary-nebula record with both magnitude bytes 255 and the 16-bit field 65535; it
  // is read as magnitude 16.0, so it passes limit 16 and fails 15.9.
  pn.PadTo(4).U32(Ra(kCentreRa)).I32(Dec(kCentreDec)).PadTo(59).U8(255).U8(255).PadTo(62).U16(65535).PadTo(70);
  ASSERT_TRUE(pn.WriteFile(CodePath(kPlanetaryCode)));
  for (int i = 0; i < 2; ++i) {
    // Two 36-byte open-cluster records at the centre in float radians; magnitude byte 120 reads as
    // 12.0 and 255 as 15.0.
    oc.Fill(16)
        .F32((float)(kCentreRa * kDeg))
        .F32((float)(kCentreDec * kDeg))
        .U16(0)
        .U8(i ? 255 : 120)
        .Fill(7)
        .U16(100);
  }
  ASSERT_TRUE(oc.WriteFile(CodePath(kOpenCode)));
  for (uint8_t m : {255, 162, 148}) {
    // Magnitude bytes 255, 162 and 148 come back as 15.0, 15.0 and 14.8.
    neb.U32(Ra(kCentreRa)).I32(Dec(kCentreDec)).U8(0).U8(255).Fill(16).U8(m).U16(100).Fill(15);
  }
  ASSERT_TRUE(neb.WriteFile(CodePath(kBrightCode)));
  // A leading 32-bit word precedes the group records.
  gg.U32(0x02000000u);
  // From the record's start: RA at 0, Dec at 4, the id at 8, two bytes, then byte 12 (50), 13 and
  // 14; the first record reads 8.0 from byte 13, the second, whose byte 13 is 255, reads 9.0 from
  // byte 14.
  gg.U32(Ra(kCentreRa)).I32(Dec(kCentreDec)).U16(7).U8(0).U8(255).U8(50).U8(80).U8(255).Fill(3).U16(30).Fill(2);
  gg.U32(Ra(kCentreRa)).I32(Dec(kCentreDec)).U16(8).U8(0).U8(255).U8(50).U8(255).U8(90).Fill(3).U16(30).Fill(2);
  ASSERT_TRUE(gg.WriteFile(CodePath(kGroupCode)));

  auto magnitudes = [&](auto begin, auto next, double limit) {
    std::vector<double> m;
    DeepSkyScan scan = {};
    // A scan that cannot begin yields an empty list.
    if (!begin(&scan, limit)) return m;
    DeepSkySymbol s;
    while (next(&scan, scene(), options(), &s) > 0) m.push_back(s.magnitude);
    EndDeepSkyScan(&scan);
    return m;
  };
  EXPECT_EQ(magnitudes(BeginPlanetaryNebulaScan, NextPlanetaryNebula, 16.0), std::vector<double>{16.0});
  EXPECT_TRUE(magnitudes(BeginPlanetaryNebulaScan, NextPlanetaryNebula, 15.9).empty());
  EXPECT_EQ(magnitudes(BeginOpenClusterScan, NextOpenCluster, 20.0), (std::vector<double>{12.0, 15.0}));
  EXPECT_EQ(magnitudes(BeginBrightNebulaScan, NextBrightNebula, 20.0), (std::vector<double>{15.0, 15.0, 14.8}));
  // Byte 13 before 14 before 12, even when 12 is brighter.
  EXPECT_EQ(magnitudes(BeginGalaxyGroupScan, NextGalaxyGroup, 20.0), (std::vector<double>{8.0, 9.0}));
}

TEST_F(SkyLayers, LabelsFollowTheDesignationOrderWindowAndSuffix) {
  kvtest::RecordWriter gal;
  gal.Bytes(GalaxyTile(1, 0.0, 0.0, 34, 100, 224).bytes().data(), 29);
  gal.Bytes(GalaxyTile(2, 0.2, 0.0, 120, 100, 1000).bytes().data(), 29);
  // Bit 13 on the NGC number adds the suffix letter: 1001 with it becomes "1001A".
  gal.Bytes(GalaxyTile(3, 0.4, 0.0, 121, 100, 1001 | 1 << 13).bytes().data(), 29);
  // The tiles of a tier-2 chart carry the galaxies' NGC numbers.
  BuildScene(10.0, 9.0);
  for (int32_t i = 0; i < scene()->countB; ++i) {
    TierCell cell;
    TierCellGeometry(2, (uint16_t)scene()->cellsB[i], &cell);
    char name[64];
    std::snprintf(name, sizeof name, kGalaxyTileNameFormat, cell.band, cell.cell);
    folders_.dir.Mkdir("map/" + std::string(name).substr(0, std::string(name).rfind('/')));
    const bool centre = (uint16_t)scene()->cellsB[i] == TierCellAt(2, kCentreRa * kDeg, kCentreDec * kDeg);
    ASSERT_TRUE((centre ? gal : kvtest::RecordWriter()).WriteFile(map_ + name));
  }
  PanelDisplayOptions* o = options();
  o->labelDesignation[kClassGalaxies] = 1;
  // Place 0 names no galaxy kind at all; place 1 is the NGC number.
  o->designationOrder[kClassGalaxies][0] = 77;
  o->designationEnabled[kClassGalaxies][0] = 1;
  o->designationOrder[kClassGalaxies][1] = 2;
  o->designationEnabled[kClassGalaxies][1] = 1;
  DeepSkyScan scan = {};
  BeginGalaxyScan(&scan, scene(), 20.0);
  EXPECT_EQ(Labels(&scan, NextGalaxy), (std::vector<std::string>{"224", "1000", "1001A"}));

  o->labelMagnitude[kClassGalaxies] = 1;
  o->labelMagnitudeRange[kClassGalaxies] = 1;
  o->rangeFaint[kClassGalaxies] = 12.0;
  o->rangeBright[kClassGalaxies] = 8.0;
  BeginGalaxyScan(&scan, scene(), 20.0);
  // With the 8..12 range, 3.4 is too bright and 12.1 too faint; only 12.0, at the faint end, is
  // labelled.
  EXPECT_EQ(Labels(&scan, NextGalaxy), (std::vector<std::string>{"", "1000 (120)", ""}));
  o->labelMagnitudeRange[kClassGalaxies] = 0;
  BeginGalaxyScan(&scan, scene(), 20.0);
  EXPECT_EQ(Labels(&scan, NextGalaxy)[0], "224 (34)");

  // Barnard 33 with its suffix bit; clouds need no label switch.
  kvtest::RecordWriter dn;
  // 0x8000 on the Barnard number is the suffix bit, giving "B 33A".
  dn.Bytes(DarkCloud(0.0, 5, 33 | 0x8000).bytes().data(), 25);
  ASSERT_TRUE(dn.WriteFile(CodePath(kDarkCode)));
  o->designationOrder[kClassDarkNebulae][0] = 1;
  o->designationEnabled[kClassDarkNebulae][0] = 1;
  BeginDarkNebulaScan(&scan, scene()->limit, 0);
  EXPECT_EQ(Labels(&scan, NextDarkNebula), std::vector<std::string>{"B 33A"});
}

TEST_F(SkyLayers, DarkCloudsByOpacityAndLimit) {
  BuildScene(20.0, 5.9);
  kvtest::RecordWriter dn;
  // Opacities 1 to 6 in records 0 to 5, each 0.1 degree further east.
  for (uint8_t opacity = 1; opacity <= 6; ++opacity) dn.Bytes(DarkCloud(0.1 * opacity, opacity).bytes().data(), 25);
  // Record 6 is a 25-byte globule; the opacity-6 cloud after it, record 7, is never handed out.
  dn.U32(0).I32(0).U8(10).Fill(16);  // a globule ends the clouds
  dn.Bytes(DarkCloud(0.0, 6).bytes().data(), 25);
  ASSERT_TRUE(dn.WriteFile(CodePath(kDarkCode)));
  // Limit 5.9: classes 1..3 (6.4, 6.2, 6.0) are too faint.
  DeepSkyScan scan = {};
  ASSERT_EQ(BeginDarkNebulaScan(&scan, 5.9, 0), 1);
  DeepSkySymbol s;
  std::vector<int32_t> ids;
  while (NextDarkNebula(&scan, scene(), options(), &s) > 0) ids.push_back(scan.id);
  // scan.id is the record's position: opacities 4, 5 and 6 are records 3, 4 and 5.
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 5}));

  // The painter also skips clouds below the panel's minimum opacity.
  scene()->limit = 20.0;
  // With the limit raised, only the minimum opacity of 4 keeps out clouds 0 to 2.
  panel()->darkNebulaOpacity = 4;
  DibCanvas canvas(600, 400);
  DeepSkyLayerArgs args = Args(canvas.dc(), kLabelKindDarkClouds);
  ASSERT_EQ(PaintDarkNebulae(&args), 1);
  EXPECT_EQ(HitIds(17), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_GT(canvas.CountNot(kWhite), 0);
}

TEST_F(SkyLayers, AStopAnsweredToTheGalaxyPollEndsTheLayer) {
  // A 20-degree field with limit 7 selects tier 1, whose galaxies come from the single
  // bright-galaxy file.
  BuildScene(20.0, 7.0);
  ASSERT_EQ(scene()->tier, 1);
  kvtest::RecordWriter gal;
  for (int32_t g = 1; g <= 3; ++g) gal.Bytes(BrightGalaxy(g, 0.3 * g, 50).bytes().data(), 19);
  ASSERT_TRUE(gal.WriteFile(map_ + kBrightGalaxyFile));
  // Static because the lambda must capture nothing to convert to a plain function pointer.
  static int polls;
  polls = 0;
  DibCanvas canvas(600, 400);
  DeepSkyLayerArgs args = Args(canvas.dc(), kLabelKindGalaxies);
  // The second poll answers stop; by then only galaxy 1 has been hit.
  args.progress = [](int32_t code, int32_t, int32_t**) -> int32_t { return code == kProgressPoll && ++polls == 2; };
  ASSERT_EQ(PaintGalaxies(&args), 1);
  EXPECT_EQ(HitIds(6), std::vector<int32_t>{1});
  args.progress = nullptr;
  // Cleared so the second run's hits are counted on their own.
  ClearHitBuckets(&out_.buckets);
  ASSERT_EQ(PaintGalaxies(&args), 1);
  EXPECT_EQ(HitIds(6), (std::vector<int32_t>{1, 2, 3}));
}

// ---- star fields and user objects --------------------------------------------------------------

TEST_F(SkyLayers, StarFieldEndsAtItsFirstStarPastTheLimit) {
  // The encoded magnitude byte spans 13.5 at 0 to 23.0 at 255.
  EXPECT_DOUBLE_EQ(StarFieldMagnitude(0), 13.5);
  EXPECT_DOUBLE_EQ(StarFieldMagnitude(255), 23.0);
  BuildScene(20.0, 15.0);
  // The user files live at paths relative to the working folder, so it is moved into the test
  // folder.
  kvtest::ScopedCwd cwd(folders_.dir.path());
  folders_.dir.Mkdir("user/starfield");
  StarFieldHeader h = {};
  h.id = 1;
  h.starCount = 3;
  h.ra = kCentreRa * kDeg;
  h.dec = kCentreDec * kDeg;
  h.radius = 0.5 * kDeg;
  kvtest::RecordWriter index, field;
  index.I32(2).I32(1).Raw(h);
  field.Raw(h);
  // With limit 15, the 16.0 star ends the field, so the 14.5 star after it is never handed out.
  for (double m : {14.0, 16.0, 14.5}) field.Raw(EncodeStarFieldStar(kCentreRa * kDeg, kCentreDec * kDeg, m));
  ASSERT_TRUE(index.WriteFile("user/starfield/index.bin"));
  ASSERT_TRUE(field.WriteFile("user/starfield/00001.bin"));
  StarFieldLayer layer;
  ASSERT_EQ(BeginStarFieldLayer(&layer, scene()), 1);
  ChartStar star;
  int32_t n = 0;
  while (NextStarFieldStar(&layer, scene(), &star) > 0) ++n;
  EndStarFieldLayer(&layer);
  EXPECT_EQ(n, 1);
}

TEST_F(SkyLayers, UserStoresShowWhatTheirCountsSay) {
  BuildScene();
  kvtest::ScopedCwd cwd(folders_.dir.path());
  folders_.dir.Mkdir("user");
  kvtest::RecordWriter stars;
  // Five records follow this header, yet only pids 1 to 3 are hit and labelled.
  stars.U16(3).I32(5);
  for (int32_t i = 1; i <= 5; ++i) {
    UserStarRecord r;
    PackUserStar(&r, ("star " + std::to_string(i)).c_str(), (kCentreRa + 0.2 * i) * kDeg, kCentreDec * kDeg, 6.0);
    r.pid = i;
    stars.Raw(r);
  }
  ASSERT_TRUE(stars.WriteFile(kUserStarPath));
  DibCanvas canvas(600, 400);
  ObjectLayerArgs args = ObjectArgs(canvas.dc());
  ASSERT_EQ(PaintUserStars(&args), 1);
  EXPECT_EQ(HitIds(12), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(out_.objects.counts[kLabelKindUserStars], 3);

  // A user dark nebula of opacity 4 passes a minimum opacity of 4, not of 5.
  kvtest::RecordWriter uds;
  uds.I32(1).I32(1);
  UserDeepSkyRecord d;
  PackUserDeepSky(&d, 17, "cloud", kCentreRa * kDeg, kCentreDec * kDeg, 4.0, 30.0, 30.0, 0.0);
  d.pid = 1;
  uds.Raw(d);
  ASSERT_TRUE(uds.WriteFile(kUserDeepSkyPath));
  for (uint8_t opacity : {4, 5}) {
    UserLayerScan scan;
    ASSERT_EQ(BeginUserDeepSkyScan(&scan), 1);
    DeepSkySymbol s;
    uint8_t code = 0;
    EXPECT_EQ(NextUserDeepSky(&scan, scene(), type_->classLimits, opacity, &s, &code), opacity == 4 ? 1 : 0);
    // The scan's file is closed by hand, since no end call is made here.
    if (scan.file) std::fclose(scan.file);
  }
}

TEST_F(SkyLayers, UserDeepSkyRecordsEachSwitchedClassIntoItsSlot) {
  BuildScene();
  // Every class limit at 15 lets both objects (magnitudes 9 and 8) through.
  for (auto& entry : type_->classLimits) entry.limit = 15.0;
  kvtest::ScopedCwd cwd(folders_.dir.path());
  folders_.dir.Mkdir("user");
  kvtest::RecordWriter uds;
  uds.I32(2).I32(2);
  UserDeepSkyRecord g, o;
  PackUserDeepSky(&g, 6, "my galaxy", kCentreRa * kDeg, kCentreDec * kDeg, 9.0, 60.0, 30.0, 30.0);
  g.pid = 1;
  PackUserDeepSky(&o, 10, "my cluster", (kCentreRa + 1) * kDeg, kCentreDec * kDeg, 8.0, 20.0, 20.0, 0.0);
  o.pid = 2;
  uds.Raw(g).Raw(o);
  ASSERT_TRUE(uds.WriteFile(kUserDeepSkyPath));
  // With galaxies set to the user's objects only, the galaxy slot gets a metafile and the
  // open-cluster slot stays empty, while both objects still get hits.
  panel()->objectClasses[kClassGalaxies] = 2;  // the user's galaxies only
  out_.preferences.lineColour[kComponentGalaxies] = kOutline;
  out_.preferences.lineWidth[kComponentGalaxies] = 1;
  DibCanvas canvas(600, 400);
  const RECT area = {0, 0, 600, 400};
  HENHMETAFILE slots[kLayerSlots] = {};
  ObjectLayerArgs args = ObjectArgs(canvas.dc());
  ASSERT_EQ(PaintUserDeepSky(&args, canvas.dc(), &area, type_->classLimits, slots), 1);
  ASSERT_NE(slots[kSlotUserGalaxies], nullptr);
  EXPECT_EQ(slots[kSlotUserOpenClusters], nullptr);
  EXPECT_EQ(HitIds(18), (std::vector<int32_t>{1, 2})) << "hits of every object, layer or not";
  EXPECT_EQ(Label(26, 0), "my galaxy");
  EXPECT_EQ(out_.objects.counts[32], 0);
  // The slot's picture is played back to check the outline was recorded in kOutline; the caller
  // then deletes the metafile.
  PlayEnhMetaFile(canvas.dc(), slots[kSlotUserGalaxies], &area);
  EXPECT_GT(canvas.Count(kOutline), 20);
  canvas.Save("user_deep_sky");
  DeleteEnhMetaFile(slots[kSlotUserGalaxies]);
}

// ---- image plates ------------------------------------------------------------------------------

TEST_F(SkyLayers, SmallPlatesAreOutlinedLargeOnesGoLive) {
  BuildScene();
  kvtest::ScopedCwd cwd(folders_.dir.path());
  ASSERT_EQ(CreateImagePlateFile(), 1);
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  ASSERT_NE(f, nullptr);
  // The chart's own scale near the plates: two points four degrees apart in declination (far
  // enough apart that whole pixels do not blur it).
  int32_t x0, y0, x1, y1;
  ASSERT_EQ(ProjectCatalogPosition(scene(), kCentreRa * kDeg, (kCentreDec - 2.0) * kDeg, 0, 0, &x0, &y0), 1);
  ASSERT_EQ(ProjectCatalogPosition(scene(), kCentreRa * kDeg, (kCentreDec + 2.0) * kDeg, 0, 0, &x1, &y1), 1);
  // The chart's scale near the plates, from two points 4 degrees apart in declination.
  const double radiansPerPixel = 4.0 * kDeg / std::hypot(x1 - x0, y1 - y0);
  ImagePlate narrow, square;
  // 10 x 40 screen pixels: an image of 100 x 400 pixels spanning 40 chart pixels.
  BuildImagePlate(&narrow, "narrow.bmp", kPlateBmp, (kCentreRa - 3.0) / 15.0, kCentreDec, 40 * radiansPerPixel / kDeg,
                  100, 400, 0.0, 2, "");
  // 20 chart pixels across for 200 x 200 image pixels.
  BuildImagePlate(&square, "square.bmp", kPlateBmp, (kCentreRa + 3.0) / 15.0, kCentreDec, 20 * radiansPerPixel / kDeg,
                  200, 200, 0.0, 2, "");
  narrow.flags = square.flags = kPlateDrawImage;
  ASSERT_EQ(AddImagePlate(f, &narrow), 1);
  ASSERT_EQ(AddImagePlate(f, &square), 1);
  std::fclose(f);

  panel()->plottedImages = 1;
  // The outline colour differs from everything else drawn, so the box below finds only outline
  // pixels.
  out_.preferences.lineKindColour[7] = kOutline;
  out_.preferences.lineKindWidth[7] = 1;
  DibCanvas canvas(600, 400);
  ObjectLayerArgs args = ObjectArgs(canvas.dc());
  PlottedImageList live = {};
  ASSERT_EQ(PaintImageOutlines(&args, 0, &live), 1);
  ASSERT_EQ(live.count, 1);
  EXPECT_EQ(live.ids[0], 1) << "square.bmp sorts after narrow.bmp";
  FreePlottedImageList(&live);
  canvas.Save("plate_outlines");
  // Starts empty: any outline pixel found shrinks left and top and grows right and bottom.
  RECT box = {1 << 30, 1 << 30, -1, -1};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      if (canvas.At(x, y) == kOutline) {
        box.left = std::min<LONG>(box.left, x);
        box.right = std::max<LONG>(box.right, x);
        box.top = std::min<LONG>(box.top, y);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
  EXPECT_NEAR(box.right - box.left, 10, 1);
  EXPECT_NEAR(box.bottom - box.top, 40, 1);
  // Both plates are hit and get ids 0 and 1, whichever of them is drawn as an outline.
  EXPECT_EQ(HitIds(20), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Label(kLabelKindImagePlates, 0), "narrow.bmp");

  // Mode 0 draws nothing.
  panel()->plottedImages = 0;
  // With plottedImages at 0 the painter returns 0 and takes no live list.
  EXPECT_EQ(PaintImageOutlines(&args, 0, nullptr), 0);
}

}  // namespace
