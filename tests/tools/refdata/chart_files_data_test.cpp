// The builder's chart-only files: outline and Milky Way parsing and joining on small cases; then
// (with the public sources fetched) the built galaxy tiles, bright galaxies, chart quasars,
// nebula outlines, Milky Way contours and pictures checked against the built catalogues.
#include "chart_files_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "catalog/galaxies.h"
#include "catalog/nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_tiers.h"
#include "picture_files.h"
#include "refdata_test_support.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// One unit of the files' 32-bit angles, in radians: 2147483647 units make a full turn.
constexpr double kTurn = 2 * kPi / 2147483647.0;

// Spherical law of cosines. The cosine is clamped to [-1, 1] so that rounding just past 1 for
// nearly equal points cannot make acos give NaN.
double Separation(double ra1, double dec1, double ra2, double dec2) {
  double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

// The file's bytes are reinterpreted as packed records. A trailing partial record fails the EXPECT
// and is dropped by the integer division.
template <class Record>
std::vector<Record> ReadRecords(const std::string& path) {
  std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
  EXPECT_EQ(bytes.size() % sizeof(Record), 0u) << path;
  std::vector<Record> out(bytes.size() / sizeof(Record));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Record));
  return out;
}

// Whether (ra, dec) lies inside a closed outline, in the plane tangent at the point.
bool Encloses(const std::vector<VisibleNebulaPoint>& outline, double ra, double dec) {
  // Even-odd ray casting along +x from the point, which sits at the origin. remainder brings each
  // RA difference into [-pi, pi], so outlines that cross RA 0 work, and the x offsets are scaled
  // by cos(dec). j starts at the last point, so the closing edge is tested too.
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    double xi = std::remainder(outline[i].ra - ra, 2 * kPi) * std::cos(dec), yi = outline[i].dec - dec;
    double xj = std::remainder(outline[j].ra - ra, 2 * kPi) * std::cos(dec), yj = outline[j].dec - dec;
    // An edge counts when it straddles y = 0 and meets that line at positive x. For example, the
    // edge from (1, -1) to (1, 1) meets it at x = 1 and toggles `inside`.
    if ((yi > 0) != (yj > 0) && 0 < (xj - xi) * (0 - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

}  // namespace

// RA is given in hours and dec in degrees. A "start" line opens an outline and carries its
// catalogue and designation, and "end" closes it. Comment lines are skipped.
TEST(ChartFiles, ParsesNebulaOutlines) {
  std::vector<NebulaOutline> o = ParseNebulaOutlines(
      "05.5 -05.4 start  M 42 \n05.6 -05.5 vertex\n# a comment\n05.6 -05.3 end\n"
      "18.6 -05.9 start  43\n18.7 -06.0 end\n12.0 +10.0 vertex\n");
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].catalogue, "M");
  EXPECT_EQ(o[0].designation, "42");
  ASSERT_EQ(o[0].ra.size(), 3u);
  // 5.6 hours times 15 gives 84 degrees.
  EXPECT_NEAR(o[0].ra[1], 84 * kDegree, 1e-12);
  EXPECT_NEAR(o[0].dec[2], -5.3 * kDegree, 1e-12);
  EXPECT_EQ(o[1].catalogue, "");  // a bare number names no catalogue
  EXPECT_EQ(o[1].ra.size(), 2u);  // the stray vertex after "end" belongs to no outline
}

// The join tolerance here is 1.0, against a gap of 0.5 degree between pieces one and two and a gap
// of 0.3 degree from the third piece back to the ring's start.
TEST(ChartFiles, JoinsMilkyWayPiecesIntoContours) {
  auto piece = [](std::initializer_list<std::pair<double, double>> degrees) {
    SkyPolyline p;
    for (auto [ra, dec] : degrees) p.push_back({ra * kDegree, dec * kDegree});
    return p;
  };
  // A ring cut into three pieces, one reversed and one ending 0.5 degree from the next; a single
  // point; a separate short piece.
  std::vector<SkyPolyline> pieces = {piece({{0, 0}, {10, 0}, {20, 0}}), piece({{40, 0}, {30, 0}, {20.5, 0}}),
                                     piece({{40, 0}, {40, 10}, {0, 10}, {0, 0.3}}), piece({{100, 50}}),
                                     piece({{200, -30}, {201, -30}})};
  std::string report;
  std::vector<SkyPolyline> c = JoinMilkyWayPieces(pieces, 1.0, &report);
  ASSERT_EQ(c.size(), 2u) << report;
  // 3 + 3 + 3 (40, 0 shared) points, closed by repeating the first.
  EXPECT_EQ(c[0].size(), 10u);
  EXPECT_EQ(c[0].front(), c[0].back());
  // The separate two-point piece stays a contour of its own and is not closed. The lone point at
  // (100, 50) is dropped.
  EXPECT_EQ(c[1].size(), 2u);
  EXPECT_NE(report.find("1 single points dropped"), std::string::npos) << report;
  // At most fifteen contours are kept, the longest first.
  std::vector<SkyPolyline> many;
  // The pieces start 10 degrees apart, far beyond the 0.1 tolerance, so none join. The first five
  // get a fourth point below, which makes them the longest.
  for (int i = 0; i < 20; ++i)
    many.push_back(piece({{i * 10.0, 0}, {i * 10.0 + 1, 0}, {i * 10.0 + (i < 5 ? 2 : 1.5), 1}}));
  for (int i = 0; i < 5; ++i) many[i].push_back({i * 10.0 * kDegree, 3 * kDegree});
  c = JoinMilkyWayPieces(many, 0.1, &report);
  ASSERT_EQ(c.size(), (size_t)kMilkyWayMaxContours);
  EXPECT_EQ(c[0].size(), 4u);
  // Each contour in the file image is a 2-byte count followed by its points. Under the conversion
  // the contour test uses, dec 90 becomes 16384 and RA 180 becomes 32768.
  std::vector<uint8_t> image = MilkyWayFileImage({piece({{359.999, 90}, {180, -45}})});
  ASSERT_EQ(image.size(), 2u + 2 * sizeof(MilkyWayPoint));
  MilkyWayPoint p[2];
  std::memcpy(p, &image[2], sizeof p);
  EXPECT_EQ(+p[0].dec, 16384);
  EXPECT_EQ(+p[1].ra, 32768);
}

namespace {

// kProbe names one file of the fetched sources and Steps the build steps. Both go to
// BuiltRefdataTest, whose out_ and ref_ the tests below read.
struct ChartFilesSuite {
  static constexpr const char* kProbe = "stellarium-data/usr/share/stellarium/nebulae/default/outlines.dat";
  static std::vector<std::string> Steps() { return {"deepsky", "quasars", "chartdeepsky", "milkyway", "pictures"}; }
};
using ChartFilesData = BuiltRefdataTest<ChartFilesSuite>;

}  // namespace

// First every tier-2 tile is read, checking that magnitudes run in ascending order and that no
// galaxy appears twice. Then the catalogue is walked, and each galaxy no fainter than
// kGalaxyTileLimit must sit in the cell that TierCellAt gives for its place, while fainter ones
// must be in no tile.
TEST_F(ChartFilesData, GalaxyTilesHoldEveryGalaxyInItsCellSortedByMagnitude) {
  std::string map = out_->path() + "/map/";
  std::map<int32_t, std::pair<int, int>> tileOf;  // galaxy -> (band, cell)
  std::map<int32_t, GalaxyTileRecord> recordOf;
  int files = 0;
  for (int band = 0; band < TierBandCount(2); ++band)
    for (int cell = 0; cell < TierBandCells(2, band); ++cell) {
      char name[64];
      std::snprintf(name, sizeof name, kGalaxyTileNameFormat, band, cell);
      ASSERT_TRUE(kvtest::FileExists(map + name)) << name;  // a missing tile would end the layer
      ++files;
      std::vector<GalaxyTileRecord> tile = ReadRecords<GalaxyTileRecord>(map + name);
      for (size_t i = 0; i < tile.size(); ++i) {
        if (i > 0) {
          EXPECT_LE(+tile[i - 1].magnitude, +tile[i].magnitude) << name;
        }
        const int32_t galaxy = tile[i].galaxy;
        EXPECT_TRUE(tileOf.insert({galaxy, {band, cell}}).second) << "galaxy " << galaxy << " twice";
        recordOf[galaxy] = tile[i];
      }
    }
  // These are the per-band cell counts: symmetric bands with four equatorial bands of 24 cells,
  // 192 files in all.
  EXPECT_EQ(files, 1 + 3 + 9 + 15 + 20 + 24 * 4 + 20 + 15 + 9 + 3 + 1);

  FILE* f = OpenGalaxyCatalog();
  ASSERT_NE(f, nullptr);
  GalaxyRecord g;
  int n = 0, tiled = 0, m31 = 0;
  // n counts the records read, so it is the galaxy's 1-based number, the same numbering the tiles
  // store.
  while (ReadGalaxy(f, -1, &g, kFieldAll) == 1) {
    ++n;
    if (g.magnitude > kGalaxyTileLimit) {
      EXPECT_EQ(tileOf.count(n), 0u);
      continue;
    }
    ++tiled;
    auto it = tileOf.find(n);
    ASSERT_NE(it, tileOf.end()) << "galaxy " << n << " in no tile";
    TierCell cell;
    ASSERT_TRUE(TierCellGeometry(2, TierCellAt(2, g.ra, g.dec), &cell));
    EXPECT_EQ(it->second, std::make_pair(cell.band, cell.cell)) << "galaxy " << n;
    const GalaxyTileRecord& t = recordOf[n];
    // Tile magnitudes are in tenths, so 34 means 3.4, and the 0.051 tolerance covers rounding to a
    // tenth.
    EXPECT_NEAR(t.magnitude / 10.0, g.magnitude, 0.051);
    if (g.messier == 31) {
      m31 = n;
      EXPECT_NEAR(t.ra * kTurn, g.ra, 1e-9);
      EXPECT_NEAR(t.dec * kTurn, g.dec, 1e-9);
      EXPECT_NEAR(t.majorAxis * kGalaxyTileAxisUnit / 60, g.majorAxis, 0.02);
      EXPECT_NEAR(t.minorAxis * kGalaxyTileAxisUnit / 60, g.minorAxis, 0.02);
      // Only the low 13 bits of ngc and the low 9 bits of angle are compared with the catalogue.
      EXPECT_EQ(t.ngc & 0x1FFF, 224);
      EXPECT_EQ(+t.messier, 31);
      EXPECT_NEAR(t.angle & 0x1FF, g.positionAngle, 0.5);
    }
  }
  std::fclose(f);
  EXPECT_GT(m31, 0);
  EXPECT_GT(tiled, 70000);
  EXPECT_EQ(tiled, (int)tileOf.size());

  // The bright galaxies: the tiles' galaxies to the bright limit, in the same order.
  std::vector<BrightGalaxyRecord> bright = ReadRecords<BrightGalaxyRecord>(map + kBrightGalaxyFile);
  size_t expected = 0;
  // The limit is compared in tenths plus a half, so a record exactly at the limit still counts:
  // with a limit of 10, 100 counts and 101 does not.
  for (const auto& kv : recordOf) expected += kv.second.magnitude <= kBrightGalaxyLimit * 10 + 0.5;
  EXPECT_EQ(bright.size(), expected);
  bool sawM31 = false;
  for (size_t i = 0; i < bright.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(+bright[i - 1].magnitude, +bright[i].magnitude);
    }
    // Each bright record must repeat the RA and major axis of its galaxy's tile record.
    const GalaxyTileRecord& t = recordOf[+bright[i].galaxy];
    EXPECT_EQ(+bright[i].ra, +t.ra);
    EXPECT_EQ(+bright[i].majorAxis, +t.majorAxis);
    sawM31 |= bright[i].galaxy == m31;
  }
  EXPECT_TRUE(sawM31);
}

// The chart file must hold one record per qso.bin record. Every 97th record is checked against
// ReadQuasar, which is numbered from 0 while the chart's quasar field starts at 1.
TEST_F(ChartFilesData, ChartQuasarsFollowTheReferenceCatalogue) {
  std::vector<ChartQuasarRecord> q = ReadRecords<ChartQuasarRecord>(out_->path() + "/map/" + kChartQuasarFile);
  size_t reference = kvtest::ReadBytes(ref_ + "/qso.bin").size() / kQuasarRecordSize;
  ASSERT_EQ(q.size(), reference);
  FILE* f = OpenQuasarCatalog();
  ASSERT_NE(f, nullptr);
  int found3C273 = 0;
  for (size_t i = 0; i < q.size(); i += 97) {
    QuasarRecord r;
    ASSERT_GT(ReadQuasar(f, (int)i, &r, kFieldAll), 0);
    EXPECT_EQ(+q[i].quasar, (int32_t)i + 1);
    EXPECT_NEAR(q[i].ra * kTurn, r.ra, 1e-9);
    EXPECT_NEAR(q[i].dec * kTurn, r.dec, 1e-9);
  }
  // Exactly one record must be "3C 273" with magnitude 129 in tenths, that is 12.9.
  for (const ChartQuasarRecord& r : q) found3C273 += std::strcmp(r.designation, "3C 273") == 0 && r.magnitude == 129;
  std::fclose(f);
  EXPECT_EQ(found3C273, 1);
}

// The file begins with kVisibleNebulaHeaders fixed headers, and each one points at count + 1
// points at its offset. The bound is checked before any memcpy, so a bad header stops the test
// instead of reading past the bytes.
TEST_F(ChartFilesData, NebulaOutlinesCarryTheirCatalogueIdentity) {
  std::vector<uint8_t> bytes = kvtest::ReadBytes(out_->path() + "/map/" + kVisibleNebulaFile);
  ASSERT_GE(bytes.size(), kVisibleNebulaHeaders * sizeof(VisibleNebulaHeader));
  FILE* neb = OpenBrightNebulaCatalog();
  ASSERT_NE(neb, nullptr);
  int used = 0, m42 = 0;
  for (int k = 0; k < kVisibleNebulaHeaders; ++k) {
    VisibleNebulaHeader h;
    std::memcpy(&h, &bytes[k * sizeof h], sizeof h);
    ASSERT_LE(h.offset + (h.count + 1) * sizeof(VisibleNebulaPoint), bytes.size()) << "header " << k;
    // A negative nebula number marks a header slot that no outline uses.
    if (h.nebula < 0) {
      EXPECT_GT(+h.magnitude, 90);  // never taken
      continue;
    }
    ++used;
    BrightNebulaRecord r;
    ASSERT_EQ(ReadBrightNebula(neb, h.nebula, &r, kFieldAll), 1);
    EXPECT_EQ(+h.messier, r.messier) << k;
    EXPECT_EQ(+h.ngc, r.ngc[0]) << k;
    EXPECT_EQ(+h.ic, r.ic[0]) << k;
    EXPECT_EQ(+h.lbn, r.lbn) << k;
    EXPECT_EQ(+h.sharpless, r.sharpless) << k;
    // Magnitudes of 15 or fainter are stored as 15.
    EXPECT_NEAR(+h.magnitude, r.magnitude < 15 ? r.magnitude : 15.0, 0.051) << k;
    EXPECT_NEAR(+h.labelRa, r.ra, 1e-6);
    std::vector<VisibleNebulaPoint> outline(h.count + 1);
    std::memcpy(outline.data(), &bytes[h.offset], outline.size() * sizeof(VisibleNebulaPoint));
    EXPECT_EQ(outline.front().ra, outline.back().ra);  // the last point closes the outline
    for (const VisibleNebulaPoint& p : outline) {
      EXPECT_TRUE(h.decMin <= p.dec && p.dec <= h.decMax) << k;
      // raMin above raMax means the box wraps through RA 0: with raMin at 350 degrees and raMax at
      // 10 degrees, a point qualifies on either side of the wrap.
      if (h.raMin <= h.raMax) {
        EXPECT_TRUE(h.raMin <= p.ra && p.ra <= h.raMax) << k;
      } else {
        EXPECT_TRUE(p.ra >= h.raMin || p.ra <= h.raMax) << k;
      }
    }
    if (h.messier == 42) {
      ++m42;
      EXPECT_TRUE(Encloses(outline, r.ra, r.dec));
    }
  }
  std::fclose(neb);
  EXPECT_GT(used, 60);
  EXPECT_EQ(m42, 1);
}

// The file is a run of contours, each a 16-bit little-endian count followed by its points, up to
// the end of the bytes. Each length is checked before it is read. Galactic latitude is 90 degrees
// minus the separation from the north galactic pole.
TEST_F(ChartFilesData, MilkyWayContoursFollowTheGalacticPlane) {
  std::vector<uint8_t> bytes = kvtest::ReadBytes(out_->path() + "/map/" + kMilkyWayFile);
  const double ngpRa = 192.85948 * kDegree, ngpDec = 27.12825 * kDegree;
  size_t at = 0;
  int contours = 0, inCygnus = 0, inSagittarius = 0;
  double highestLatitude = 0;
  while (at < bytes.size()) {
    ASSERT_LE(at + 2, bytes.size());
    uint16_t n = (uint16_t)(bytes[at] | bytes[at + 1] << 8);
    ASSERT_LE(at + 2 + n * sizeof(MilkyWayPoint), bytes.size());
    for (int i = 0; i < n; ++i) {
      MilkyWayPoint p;
      std::memcpy(&p, &bytes[at + 2 + i * sizeof p], sizeof p);
      double ra = p.ra * 360.0 / kMilkyWayRaUnit, dec = p.dec * 180.0 / kMilkyWayDecUnit;
      // Rough boxes inside the two constellations' boundaries.
      inCygnus += ra > 295 && ra < 325 && dec > 30 && dec < 55;
      inSagittarius += ra > 272 && ra < 300 && dec > -42 && dec < -15;
      double latitude = kPi / 2 - Separation(ra * kDegree, dec * kDegree, ngpRa, ngpDec);
      highestLatitude = std::fmax(highestLatitude, std::fabs(latitude));
    }
    at += 2 + n * sizeof(MilkyWayPoint);
    ++contours;
  }
  EXPECT_GE(contours, 2);
  EXPECT_LE(contours, kMilkyWayMaxContours);
  EXPECT_GT(inCygnus, 10);
  EXPECT_GT(inSagittarius, 10);
  EXPECT_LT(highestLatitude, 45 * kDegree);  // far from both galactic poles
}

// The BMP header fields are read little-endian: the pixel data offset at byte 10, width at 18,
// height at 22 and bits per pixel at 28. At 8 bits and a width that is a multiple of 4, rows carry
// no padding, so the size is the offset plus width times height.
TEST_F(ChartFilesData, PicturesHaveTheChartsLayouts) {
  std::string bin = out_->path() + "/bin/";
  auto header = [](const std::vector<uint8_t>& b, size_t at) {
    return (int32_t)((uint32_t)b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
  };
  std::vector<Rgb> palette = ProgramPaletteColours();
  for (const char* name : {"mars", "marsd", "jup512a", "jup512d", "moon512", "moon512d"}) {
    std::vector<uint8_t> b = kvtest::ReadBytes(bin + name + ".bmp");
    ASSERT_GT(b.size(), 54u + 1024) << name;
    int width = header(b, 18), height = header(b, 22);
    EXPECT_EQ(b[28], 8) << name;
    EXPECT_EQ(width % 4, 0) << name;
    // Moon pictures are square; the others are twice as wide as they are high.
    EXPECT_EQ(width, std::string(name).rfind("moon", 0) == 0 ? height : 2 * height) << name;
    EXPECT_EQ(b.size(), (size_t)header(b, 10) + (size_t)width * height) << name;
    if (std::string(name).back() != 'd') continue;
    // For names ending in 'd', the 256-entry palette starts at byte 54 as blue, green, red,
    // reserved, and must match the program's palette.
    for (int i = 0; i < 256; ++i) EXPECT_EQ((Rgb{b[56 + 4 * i], b[55 + 4 * i], b[54 + 4 * i]}), palette[i]) << name;
  }
  // Each small body picture is 16 by 16 at 24 bits, so rows of 48 bytes with no padding follow the
  // 54-byte header, stored as blue, green, red.
  for (int body = 0; body <= 10; ++body) {
    char name[16];
    std::snprintf(name, sizeof name, "p%02ds.bmp", body);
    std::vector<uint8_t> b = kvtest::ReadBytes(bin + name);
    ASSERT_EQ(b.size(), 54u + 16 * 16 * 3) << name;
    EXPECT_EQ((Rgb{b[54 + 2], b[54 + 1], b[54]}), (Rgb{0, 255, 0})) << name;  // corner: the key
    // The centre pixel is at row 8, column 8: 54 + 8 * 48 + 8 * 3.
    size_t centre = 54 + 8 * 48 + 8 * 3;
    EXPECT_NE((Rgb{b[centre + 2], b[centre + 1], b[centre]}), (Rgb{0, 255, 0})) << name;
  }
  EXPECT_TRUE(kvtest::FileExists(bin + "PICTURES-CREDITS.txt"));
}
