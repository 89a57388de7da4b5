// The chart star-field scan on fixture tier trees: the stars it hands out against a brute-force
// projection of every fixture star, tier choice, cell ends, components (the 22-entry table,
// references, merged components), sizes and levels, a missing tier file, and the cell store
// kept between scans.
#include "catalog/chart_star_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <memory>
#include <tuple>
#include <vector>

#include "astro/coordinates.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_frames.h"
#include "star_tier_fixture.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;

using kvtest::TierStar;

struct View {
  uint8_t frame;
  double ra, dec, field, limit;  // field in degrees
  int width, height;
  uint8_t kind, pole;
  int keepX, keepY;
  int year;
  double rotation;
};

int MakeScene(ChartScene* s, const View& v, int buildLists = 1) {
  InitChartStarScan(s);
  ObserverSite site;
  InitObserverSite(&site, 0.2, 0.7, 0.0, 6.0, 0.0, "fixture");
  AstroTime t = {};
  SetTimeFromDate(&t, &site, 3, 1, v.year, 22.0, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  SetChartSceneTime(s, &site, &t);
  SetStarSizing(s, v.limit, 0, 1, 100, 2, v.keepY, v.keepX, 1.0);
  double ra = v.ra, dec = v.dec;
  if (v.frame == kFrameHorizon) HorizonToCatalog(s, &ra, &dec);  // the centre is given as azimuth, altitude
  return BeginChartStarScan(s, ra, dec, 0.0, 0.0, v.field * kDeg, v.width - 1, v.height - 1, 0, 0, 0.0, 0.0, v.rotation,
                            v.kind, v.pole, v.frame, buildLists);
}

// What a scan must hand out: every star of the tier under the limit that projects into the clip
// rectangle.
std::vector<std::pair<int, int>> BruteForce(const ChartScene* s, const std::vector<TierStar>& stars) {
  std::vector<std::pair<int, int>> out;
  for (const TierStar& star : stars) {
    if (star.magnitude > s->limit) continue;
    double ra = star.ra, dec = star.dec, extinction = 0.0;
    if (!CatalogToChartFrame(s, &ra, &dec, star.pmRa, star.pmDec, &extinction)) continue;
    int32_t x, y;
    if (!ProjectSkyToPixel(&s->projection, ra, dec, &x, &y)) continue;
    MirrorChartPixel(s, &x, &y);
    if (x < s->clipLeft || x > s->clipRight || y < s->clipTop || y > s->clipBottom) continue;
    if (s->frame == kFrameHorizon && star.magnitude + extinction > s->limit) continue;
    out.push_back({x, y});
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::pair<int, int>> Scan(ChartScene* s, int* errors) {
  std::vector<std::pair<int, int>> out;
  ChartStar star;
  int32_t r;
  *errors = 0;
  while ((r = NextChartStar(s, &star)) != kChartStarDone) {
    if (r == kChartStarError) {
      ++*errors;
      break;
    }
    out.push_back({star.x, star.y});
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Stars spread evenly over the sphere (or a cap round a centre), half of them extended.
void Scatter(std::vector<TierStar>& stars, int n, double faintest, double brightest, unsigned seed, double capRa = 0,
             double capDec = 0, double capRadius = 0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < n; ++i) {
    TierStar s;
    if (capRadius > 0) {
      const double r = capRadius * std::sqrt(u(rng)), pa = 2 * kPi * u(rng);
      OffsetByPositionAngle(pa, r, capRa, capDec, &s.ra, &s.dec);
    } else {
      s.ra = 2 * kPi * u(rng);
      s.dec = std::asin(2 * u(rng) - 1);
    }
    s.magnitude = brightest + (faintest - brightest) * u(rng);
    s.extended = (i % 2) == 0;
    if (s.extended) {
      s.record = 1000 + i;
      s.pmRa = (u(rng) - 0.5) * 0.4 * kArcsec;
      s.pmDec = (u(rng) - 0.5) * 0.4 * kArcsec;
    } else {
      s.gscRegion = (uint16_t)(1 + i % 9000);
      s.gscNumber = (uint16_t)(i % 30000);
    }
    stars.push_back(s);
  }
}

struct TierTree {
  kvtest::TempDir dir;
  std::vector<TierStar> tiers[4];
  TierTree() {
    const std::string folder = dir.path() + "/";
    EXPECT_EQ(SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str()), 1);
    Scatter(tiers[1], 4000, 7.6, -1.0, 1);
    Scatter(tiers[2], 30000, 10.5, 0.0, 2);
    Scatter(tiers[3], 3000, 15.0, 5.0, 3, 0.03, 0.10, 4 * kDeg);        // across RA 0 and cell edges
    Scatter(tiers[3], 2000, 15.0, 5.0, 4, 2.0, 88.9 * kDeg, 3 * kDeg);  // round the polar cap
    Scatter(tiers[3], 2000, 15.0, 5.0, 5, 3.0, -0.5, 3 * kDeg);
    for (int t = 1; t <= 3; ++t) EXPECT_TRUE(kvtest::WriteStarTier(folder, t, tiers[t]));
  }
};

// Built once for the whole binary; other tests point the tier folders elsewhere, so every
// use points them back.
TierTree& Tree() {
  static TierTree tree;
  const std::string folder = tree.dir.path() + "/";
  SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str());
  return tree;
}

TEST(ChartStarScan, HandsOutExactlyTheStarsABruteForceProjectionFinds) {
  TierTree& tree = Tree();
  const View views[] = {
      {kFrameOfDate, 1.0, 0.3, 60, 6.5, 800, 600, 2, 1, 1, 0, 2000, 0.0},
      {kFrameJ2000, 0.5, 83 * kDeg, 50, 6.8, 640, 480, 3, 1, 0, 1, 2010, 0.0},
      {kFrameHorizon, 0.8, 40 * kDeg, 90, 6.0, 700, 700, 3, 1, 1, 0, 2005, 0.0},
      {kFrameOfDate, 6.2, -0.2, 12, 9.0, 600, 400, 1, 1, 1, 0, 2000, 0.0},
      {kFrameEcliptic, 4.0, 0.3, 14, 8.0, 500, 500, 2, 1, 1, 0, 2020, 0.0},
      {kFrameOfDate, 3.0, 0.6, 30, 7.5, 900, 500, 1, 0, 1, 0, 2000, 0.0},
      {kFrameOfDate, 0.03, 0.10, 3, 12.0, 500, 400, 3, 1, 1, 0, 2000, 0.0},
      {kFrameOfDate, 0.03, 0.10, 2, 13.0, 400, 400, 2, 1, 0, 0, 2050, 0.3},
      {kFrameJ2000, 2.0, 88.9 * kDeg, 2.5, 14.0, 400, 400, 2, 1, 1, 0, 2000, 0.0},
      {kFrameOfDate, 3.0, -0.5, 4, 11.0, 600, 300, 1, 1, 1, 0, 2000, 0.0},
  };
  for (const View& v : views) {
    ChartScene* s = new ChartScene;
    ASSERT_EQ(MakeScene(s, v), 1);
    const auto expected = BruteForce(s, tree.tiers[s->tier]);
    int errors = 0;
    const auto found = Scan(s, &errors);
    EXPECT_EQ(errors, 0);
    EXPECT_GT(expected.size(), 5u) << "view at " << v.ra << " " << v.dec;
    EXPECT_EQ(found, expected) << "view at " << v.ra << " " << v.dec << " tier " << (int)s->tier;
    EndChartStarScan(s);
    delete s;
  }
}

TEST(ChartStarScan, PixelRectangleAndCentreScans) {
  TierTree& tree = Tree();
  ChartScene* s = new ChartScene;
  ASSERT_EQ(MakeScene(s, {kFrameOfDate, 6.2, -0.2, 12, 9.0, 600, 400, 1, 1, 1, 0, 2000, 0.0}, 0), 1);
  ASSERT_EQ(BeginStarScanForPixelRect(s, 100, 50, 300, 200), 1);
  const auto expected = BruteForce(s, tree.tiers[s->tier]);
  int errors = 0;
  EXPECT_EQ(Scan(s, &errors), expected);
  EXPECT_GT(expected.size(), 0u);
  EXPECT_EQ(errors, 0);
  EndChartStarScan(s);
  ASSERT_EQ(BeginStarScanAtPosition(s, 6.2, -0.2, 0, 0, 12 * kDeg, 599, 399, 0, 0, 0, 0, 0, 1, 1, kFrameOfDate), 1);
  EXPECT_EQ(s->countB, 1);
  EndChartStarScan(s);
  delete s;
}

TEST(ChartStarScan, ChoosesTheTierByFieldAndLimit) {
  const struct {
    double fieldDeg, limit;
    int tier;
  } cases[] = {{20, 7.0, 1}, {20, 7.2, 2}, {4, 5.0, 3}, {15, 6.0, 2}, {15.1, 6.0, 1}, {30, 10.5, 3}, {5, 10.0, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(ChooseStarTier(c.fieldDeg * kDeg, c.limit), c.tier) << c.fieldDeg << " " << c.limit;
  ChartScene* s = new ChartScene;
  ASSERT_EQ(MakeScene(s, {kFrameOfDate, 1.0, 0.2, 20, 7.2, 400, 300, 2, 1, 1, 0, 2000, 0.0}, 0), 1);
  EXPECT_EQ(s->tier, 2);
  EXPECT_EQ(s->countA + s->countB, 0);  // no lists without buildLists
  delete s;
}

// One extended star with components at the centre of a tier-3 cell, and a short star after it.
struct ComponentCell {
  kvtest::TempDir dir;
  std::vector<TierStar> stars;
  ComponentCell(const std::vector<uint8_t>& tail) {
    const std::string folder = dir.path() + "/";
    SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str());
    TierStar primary;
    primary.ra = 1.0;
    primary.dec = 0.3;
    primary.magnitude = 8.0;
    primary.extended = true;
    primary.record = 77;
    primary.flags = kTierHasComponents;
    primary.tail = tail;
    TierStar follower;
    follower.ra = 1.0005;
    follower.dec = 0.3005;
    follower.magnitude = 11.0;
    follower.gscRegion = 123;
    follower.gscNumber = 456;
    stars = {primary, follower};
    EXPECT_TRUE(kvtest::WriteStarTier(folder, 3, stars));
  }
};

// A component record: separation in 0.01", angle in degrees, magnitude code, letter, link byte.
void Component(kvtest::RecordWriter& w, double separationArcsec, int angle, double magnitude, char letter,
               uint8_t link) {
  const uint32_t code = (uint32_t)std::lround((magnitude + 1.6) / 21.2 * 8388607.0);
  w.U16((uint16_t)std::lround(separationArcsec * 100)).U32((uint32_t)angle | code << 9).U8((uint8_t)letter).U8(link);
}

TEST(ChartStarScan, ComponentsFollowTheirStarWithinTheTableBounds) {
  kvtest::RecordWriter tail;
  tail.U8(25);                                 // more than the table holds
  Component(tail, 60.0, 90, 9.0, 'B', 0);      // 60" east of A
  Component(tail, 0.5 * 7.2, 0, 9.5, 'C', 0);  // about half a pixel from A: merged
  Component(tail, 30.0, 0, 9.0, 'D', 9);       // entry 9 is not filled yet: dropped
  for (int i = 0; i < 22; ++i) Component(tail, 120.0 + i, 180, 9.0, (char)('E' + i), 1);  // from B
  ComponentCell cell(tail.bytes());
  ChartScene* s = new ChartScene;
  // 1 degree on 500 pixels: about 7.2" a pixel.
  ASSERT_EQ(MakeScene(s, {kFrameJ2000, 1.0, 0.3, 1.0, 12.0, 500, 500, 2, 1, 1, 1, 2000, 0.0}), 1);
  ChartStar a, c;
  ASSERT_EQ(NextChartStar(s, &a), kChartStarFound);
  EXPECT_EQ(a.flags, kChartStarExtended | kChartStarMultiple);
  EXPECT_EQ(s->starRecord, 77u);
  ASSERT_EQ(NextChartStar(s, &c), kChartStarFound);
  EXPECT_EQ(s->componentLetter, 'B');
  EXPECT_EQ(c.flags & (kChartStarExtended | kChartStarMultiple), kChartStarExtended | kChartStarMultiple);
  EXPECT_NEAR(std::hypot(c.x - a.x, c.y - a.y), 60.0 / 7.2, 1.5);
  EXPECT_EQ(c.y, a.y);
  ASSERT_EQ(NextChartStar(s, &c), kChartStarMerged);
  EXPECT_EQ(s->componentLetter, 'C');
  EXPECT_EQ(c.x, a.x);
  EXPECT_EQ(c.y, a.y);
  std::string letters;
  int32_t r;
  while ((r = NextChartStar(s, &c)) == kChartStarFound && (c.flags & kChartStarMultiple)) letters += s->componentLetter;
  // D is dropped; of the 25 stored only the first 22 count (B, C, D and E to W); the three
  // records past them are read and skipped, so the short star after them is found.
  EXPECT_EQ(letters, "EFGHIJKLMNOPQRSTUVW");
  ASSERT_EQ(r, kChartStarFound);
  EXPECT_EQ(c.flags, 0);
  EXPECT_EQ(s->gscRegion, 123);
  EXPECT_EQ(NextChartStar(s, &c), kChartStarDone);
  EndChartStarScan(s);
  delete s;
}

TEST(ChartStarScan, CellsEndAtTheirFirstStarPastTheLimitAndMissingFilesFail) {
  ComponentCell cell({0});
  ChartScene* s = new ChartScene;
  ASSERT_EQ(MakeScene(s, {kFrameJ2000, 1.0, 0.3, 1.0, 10.5, 300, 300, 2, 1, 1, 1, 2000, 0.0}), 1);
  ChartStar star;
  ASSERT_EQ(NextChartStar(s, &star), kChartStarFound);  // 8.0; the 11.0 star ends the cell
  EXPECT_EQ(NextChartStar(s, &star), kChartStarDone);
  EndChartStarScan(s);
  ASSERT_EQ(MakeScene(s, {kFrameJ2000, 1.0, 0.3, 1.0, 7.5, 300, 300, 2, 1, 1, 1, 2000, 0.0}), 1);
  EXPECT_EQ(NextChartStar(s, &star), kChartStarDone);  // the cell's first star is too faint
  EndChartStarScan(s);
  SetStarTierFolders("/nonexistent/", "/nonexistent/", "/nonexistent/");
  ASSERT_EQ(MakeScene(s, {kFrameJ2000, 1.0, 0.3, 1.0, 10.5, 300, 300, 2, 1, 1, 1, 2000, 0.0}), 1);
  EXPECT_EQ(NextChartStar(s, &star), kChartStarError);
  EndChartStarScan(s);
  EndChartStarScan(s);  // twice is harmless
  delete s;
}

TEST(ChartStarScan, SizesLevelsAndProperMotionMargin) {
  ChartScene* s = new ChartScene;
  InitChartStarScan(s);
  SetStarSizing(s, 8.0, 0, 1, 150, 3, 1, 1, 1.0);
  EXPECT_EQ(MagnitudeToSymbolSize(s, 8.0), 2);  // base size
  EXPECT_EQ(MagnitudeToSymbolSize(s, 0.0), (int)((std::pow(10.0, 8.0 / 11.5) - 1) * 3.2 * 1.5) + 2);
  SetStarSizing(s, 8.0, 2, 0, 150, 1, 1, 1, 1.0);  // linear, scale 3
  EXPECT_EQ(MagnitudeToSymbolSize(s, 9.0), 0);     // trunc(-3) + 0 < 0
  EXPECT_EQ(MagnitudeToSymbolSize(s, 6.0), 6);
  EXPECT_EQ(MagnitudeToLevel(s, 8.0), 0);
  EXPECT_EQ(MagnitudeToLevel(s, -1.5), 50);  // range 9.5
  EXPECT_EQ(MagnitudeToLevel(s, 3.25), 25);
  SetStarSizing(s, 12.0, 0, 1, 100, 1, 1, 1, 1.0);
  EXPECT_EQ(MagnitudeToLevel(s, 7.0), 25);  // range 10 from 8.5 on
  delete s;
}

// Everything a scan hands out, in its order: the star as drawn and its identity (the record of
// an extended star, or its Guide Star Catalog number, and a component's letter).
using Handed =
    std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int64_t, char>;
std::vector<Handed> ScanInOrder(ChartScene* s) {
  std::vector<Handed> out;
  ChartStar c;
  int32_t r;
  while ((r = NextChartStar(s, &c)) > 0) {
    const int64_t id = s->currentExtended ? (int64_t)s->starRecord : -((int64_t)s->gscRegion << 16 | s->gscNumber);
    const char letter = (c.flags & kChartStarMultiple) ? s->componentLetter : 0;
    out.emplace_back(r, c.x, c.y, c.size, c.size2, c.level, c.colour, c.marker, c.flags, id, letter);
  }
  EXPECT_EQ(r, kChartStarDone);
  return out;
}

// A scan with a scene of its own (no store attached): what reading the files gives.
std::vector<Handed> ScanWithoutStore(const View& v) {
  std::unique_ptr<ChartScene> s(new ChartScene());
  EXPECT_EQ(MakeScene(s.get(), v), 1);
  const auto out = ScanInOrder(s.get());
  EndChartStarScan(s.get());
  return out;
}

std::vector<Handed> ScanWithStore(const View& v, StarCellCache* store) {
  std::unique_ptr<ChartScene> s(new ChartScene());
  EXPECT_EQ(MakeScene(s.get(), v), 1);
  AttachStarCellCache(s.get(), store);
  auto out = ScanInOrder(s.get());
  RewindChartStarScan(s.get());
  EXPECT_EQ(ScanInOrder(s.get()), out) << "after a rewind";
  EndChartStarScan(s.get());
  return out;
}

TEST(ChartStarScan, KeptCellsHandOutWhatTheFilesHold) {
  Tree();
  const View views[] = {
      {kFrameOfDate, 1.0, 0.3, 60, 6.5, 800, 600, 2, 1, 1, 0, 2000, 0.0},           // tier 1
      {kFrameOfDate, 6.2, -0.2, 12, 9.0, 600, 400, 1, 1, 1, 0, 2000, 0.0},          // tier 2 across RA 0
      {kFrameOfDate, 0.03, 0.10, 3, 12.0, 500, 400, 3, 1, 1, 0, 2000, 0.0},         // tier 3 across files
      {kFrameJ2000, 2.0, 88.9 * kDeg, 2.5, 14.0, 400, 400, 2, 1, 1, 0, 2000, 0.0},  // the polar cell
      {kFrameHorizon, 0.8, 40 * kDeg, 90, 6.0, 700, 700, 3, 1, 1, 0, 2005, 0.0},
  };
  StarCellCache store = {};
  StarCellCache tight = {};
  tight.budget = 3000;                    // a few cells: the rest go through the scratch buffer
  for (int pass = 0; pass < 2; ++pass) {  // the second finds every cell kept
    for (const View& v : views) {
      const auto expected = ScanWithoutStore(v);
      EXPECT_GT(expected.size(), 5u) << "view at " << v.ra << " " << v.dec;
      EXPECT_EQ(ScanWithStore(v, &store), expected) << "view at " << v.ra << " " << v.dec << " pass " << pass;
      EXPECT_EQ(ScanWithStore(v, &tight), expected) << "view at " << v.ra << " " << v.dec << " pass " << pass;
      EXPECT_LE(tight.bytes, tight.budget);
    }
  }
  EXPECT_GT(store.bytes, tight.budget);
  FreeStarCellCache(&store);
  FreeStarCellCache(&tight);
  EXPECT_EQ(store.bytes, 0u);
  EXPECT_EQ(tight.budget, 3000u);
}

// A dense field whose tier files run far past the bytes read with their opening: the cells still
// come out whole, with the store, through its scratch buffer and without either.
TEST(ChartStarScan, CellsOfLargeTierFiles) {
  kvtest::TempDir dense;
  const std::string folder = dense.path() + "/";
  std::vector<TierStar> stars;
  Scatter(stars, 16000, 15.0, 5.0, 11, 1.0, 0.3, 2 * kDeg);
  SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str());
  ASSERT_TRUE(kvtest::WriteStarTier(folder, 3, stars));
  std::error_code error;
  uintmax_t largest = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    if (entry.is_regular_file()) largest = std::max<uintmax_t>(largest, entry.file_size());
  EXPECT_GT(largest, 100000u);
  const View view = {kFrameJ2000, 1.0, 0.3, 3, 15.0, 600, 500, 3, 1, 1, 0, 2000, 0.0};
  std::unique_ptr<ChartScene> s(new ChartScene());
  ASSERT_EQ(MakeScene(s.get(), view), 1);
  const auto expected = BruteForce(s.get(), stars);
  EXPECT_GT(expected.size(), 5000u);
  int errors = 0;
  EXPECT_EQ(Scan(s.get(), &errors), expected);
  EXPECT_EQ(errors, 0);
  EndChartStarScan(s.get());
  const auto inOrder = ScanWithoutStore(view);
  StarCellCache store = {}, tight = {};
  tight.budget = 20000;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(ScanWithStore(view, &store), inOrder) << pass;
    EXPECT_EQ(ScanWithStore(view, &tight), inOrder) << pass;
  }
  FreeStarCellCache(&store);
  FreeStarCellCache(&tight);
  Tree();
}

TEST(ChartStarScan, KeptCellsFollowTheTierFolders) {
  const View view = {kFrameOfDate, 0.03, 0.10, 3, 12.0, 500, 400, 3, 1, 1, 0, 2000, 0.0};
  Tree();
  const auto first = ScanWithoutStore(view);
  // Another faint tier over the same sky.
  kvtest::TempDir other;
  const std::string folder = other.path() + "/";
  std::vector<TierStar> stars;
  Scatter(stars, 3000, 15.0, 5.0, 9, 0.03, 0.10, 4 * kDeg);
  SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str());  // where the tier is written
  ASSERT_TRUE(kvtest::WriteStarTier(folder, 3, stars));
  const auto second = ScanWithoutStore(view);
  ASSERT_GT(second.size(), 5u);
  ASSERT_NE(first, second);

  StarCellCache store = {};
  std::unique_ptr<ChartScene> s(new ChartScene());
  Tree();
  ASSERT_EQ(MakeScene(s.get(), view), 1);
  AttachStarCellCache(s.get(), &store);
  EXPECT_EQ(ScanInOrder(s.get()), first);
  // The folders change between two walks of one scan, then between two scans.
  SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str());
  RewindChartStarScan(s.get());
  EXPECT_EQ(ScanInOrder(s.get()), second);
  EndChartStarScan(s.get());
  Tree();
  EXPECT_EQ(ScanWithStore(view, &store), first);
  // Components come out of kept cells as out of the file.
  kvtest::RecordWriter tail;
  tail.U8(2);
  Component(tail, 60.0, 90, 9.0, 'B', 0);
  Component(tail, 30.0, 0, 9.5, 'C', 1);
  ComponentCell cell(tail.bytes());
  const View near = {kFrameJ2000, 1.0, 0.3, 1.0, 12.0, 500, 500, 2, 1, 1, 1, 2000, 0.0};
  const auto components = ScanWithoutStore(near);
  EXPECT_EQ(components.size(), 4u);
  EXPECT_EQ(ScanWithStore(near, &store), components);
  FreeStarCellCache(&store);
}

}  // namespace
