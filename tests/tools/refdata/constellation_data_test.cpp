// Constellation step of the builder: rectangles from a small boundary table, the 25-rectangle
// limit, boxes of outlines, and (when the public sources are fetched) the whole step checked
// against astropy's constellation of thousands of positions.
#include "constellation_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "refdata_test_support.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// FindConstellationAt gets this epoch when a position is already in the frame the boundaries are
// drawn in. The J2000 test passes 0.0 with J2000 positions, and the lookup must then carry them
// into that frame itself.
constexpr double kB1875 = kConstellationBoundaryEpoch;

// Converts degrees to the radians FindConstellationAt takes, e.g. 90 degrees becomes kPi / 2,
// about 1.5708.
int FindAtDegrees(double raDeg, double decDeg, double epoch) {
  return FindConstellationAt(raDeg * kDeg, decDeg * kDeg, epoch);
}

}  // namespace

// Each row gives RA from and to in h:m:s and a lower declination edge in d:m. The rectangles are
// written to a temporary folder and the reference folders are pointed at it, so
// FindConstellationAt answers from these five rows.
TEST(ConstellationData, RectanglesFromATable) {
  // North cap, Andromeda and the two parts of Serpens north of the equator, Octans south.
  const char* table =
      "# RA1 RA2 DecLow Abbr\n"
      " 0:00:00 24:00:00 60:00 UMI\n"
      "12:00:00 16:00:00 -0:30 SER\n"
      " 0:00:00 12:00:00  0:00 AND\n"
      "12:00:00 24:00:00  0:00 SER\n"
      " 0:00:00 24:00:00 -90:00 OCT\n";
  std::vector<ConstellationSpan> rows;
  std::string error;
  ASSERT_TRUE(ParseConstellationSpans(table, &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 5u);
  // The minus sign on "-0:30" applies even though the degree part is zero, giving -0.5 rather than
  // +0.5.
  EXPECT_DOUBLE_EQ(rows[1].decLowDegrees, -0.5);
  std::vector<std::vector<SkyRectDegrees>> byId;
  ASSERT_TRUE(BuildConstellationRects(rows, &byId, &error)) << error;
  EXPECT_EQ(byId[84].size(), 3u);  // the 24h-wide cap is cut into pieces under 12h
  for (const auto& rects : byId)
    for (const SkyRectDegrees& r : rects) EXPECT_LT(r.ra2 - r.ra1, 180.0);

  kvtest::TempDir dir;
  ASSERT_TRUE(WriteConstellationRectsFile(dir.File("conrect.bin"), byId));
  // All three reference folders point at the folder holding conrect.bin; a return of 1 marks
  // success.
  ASSERT_EQ(SetReferenceFolders(dir.path().c_str(), dir.path().c_str(), dir.path().c_str()), 1);
  struct Case {
    double ra, dec;
    int id;
  } cases[] = {
      {10, 70, 84},    {200, 89.9, 84}, {350, 61, 84},  // UMi
      {100, 30, 0},                                     // And
      {200, 30, 75},   {200, -0.2, 75},                 // Serpens, first part
      {300, 30, 76},                                    // Serpens, second part
      {300, -0.2, 57}, {100, -45, 57},                  // Oct
      {0, 30, 0},                                       // RA 0 belongs to And's rectangle
  };
  // These cases sit on edges. RA 200 at dec -0.2 lies above the first SER row's -0.5 edge, so it
  // stays Serpens. RA 300 at the same dec lies below the other SER row's 0 edge and falls to
  // Octans. RA 0 shows a row's lower RA edge is inclusive.
  for (const Case& c : cases) EXPECT_EQ(FindAtDegrees(c.ra, c.dec, kB1875), c.id) << c.ra << " " << c.dec;
}

TEST(ConstellationData, MoreThan25RectanglesIsRefused) {
  std::string table;
  char line[64];
  // 26 separate stripes of Andromeda between stripes of Antlia.
  for (int k = 0; k < 26; ++k) {
    // Stripe k runs from 2k·24 to (2k+1)·24 minutes of RA, e.g. k = 1 gives 0:48:00 to 1:12:00 and
    // k = 25 gives 20:00:00 to 20:24:00. Antlia fills the gaps, so Andromeda needs 26 rectangles,
    // one more than allowed.
    std::snprintf(line, sizeof line, "%d:%02d:00 %d:%02d:00 0:00 AND\n", (2 * k * 24) / 60, (2 * k * 24) % 60,
                  ((2 * k + 1) * 24) / 60, ((2 * k + 1) * 24) % 60);
    table += line;
  }
  table += "0:00:00 24:00:00 0:00 ANT\n0:00:00 24:00:00 -90:00 OCT\n";
  std::vector<ConstellationSpan> rows;
  std::vector<std::vector<SkyRectDegrees>> byId;
  std::string error;
  ASSERT_TRUE(ParseConstellationSpans(table, &rows, &error)) << error;
  EXPECT_FALSE(BuildConstellationRects(rows, &byId, &error));
  EXPECT_NE(error.find("26 rectangles"), std::string::npos) << error;
  // A table that leaves part of the sky unnamed is refused too.
  rows.pop_back();
  // Dropping the Octans row leaves everything south of declination 0 without an owner.
  EXPECT_FALSE(BuildConstellationRects(rows, &byId, &error));
  // A right ascension field that is not h:m:s makes parsing fail.
  EXPECT_FALSE(ParseConstellationSpans("0:00:00 x 0:00 AND\n", &rows, &error));
}

TEST(ConstellationData, AbbreviationsAndSerpens) {
  struct Case {
    const char* abbr;
    double ra;
    int id;
  } cases[] = {{"AND", 0, 0},  {"umi", 0, 84},  {"SER", 15.5, 75}, {"SER", 18, 76}, {"SCp", 0, 75},
               {"SCd", 0, 76}, {"SEX", 10, 77}, {"VUL", 20, 88},   {"XYZ", 0, -1},  {"Ser Caput", 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(ConstellationIdOfAbbreviation(c.abbr, c.ra), c.id) << c.abbr;
}

// Each vertex is RA and declination in degrees plus whether it starts a new line. Id 0 straddles
// 0h, so its box comes back with raLow 350 above raHigh 10. Id 84 circles the pole, so its box
// spans 0 to 360 and decHigh is raised to 90, though no vertex passes 81.
TEST(ConstellationData, BoxesOfOutlines) {
  std::vector<std::vector<SkyPointDegrees>> outlines(kConstellationIds);
  // Across 0h: 350..10 degrees.
  outlines[0] = {{350, 10, true}, {10, 10, false}, {10, 20, false}, {350, 20, false}, {350, 10, false}};
  // Round the north pole.
  for (int k = 0; k <= 8; ++k) outlines[84].push_back({k * 45.0, 80.0 + (k % 2), k == 0});
  // An ordinary box.
  outlines[5] = {{100, -30, true}, {120, -30, false}, {120, -20, false}, {100, -30, false}};
  kvtest::TempDir dir;
  ASSERT_TRUE(WriteConstellationBoundsFile(dir.File("conbound.bin"), outlines));
  FILE* f = std::fopen(dir.File("conbound.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  struct Case {
    int id;
    double raLow, raHigh, decLow, decHigh;
  } cases[] = {{0, 350, 10, 10, 20}, {84, 0, 360, 80, 90}, {5, 100, 120, -30, -20}};
  for (const Case& c : cases) {
    double raLow, raHigh, decLow, decHigh;
    // ReadConstellationBounds returns id + 1 on success and gives the edges in radians, hence the
    // division by kDeg.
    ASSERT_EQ(ReadConstellationBounds(f, c.id, &raLow, &raHigh, &decLow, &decHigh), c.id + 1);
    EXPECT_NEAR(raLow / kDeg, c.raLow, 1e-6) << c.id;
    EXPECT_NEAR(raHigh / kDeg, c.raHigh, 1e-6) << c.id;
    EXPECT_NEAR(decLow / kDeg, c.decLow, 1e-6) << c.id;
    EXPECT_NEAR(decHigh / kDeg, c.decHigh, 1e-6) << c.id;
  }
  std::fclose(f);
  std::vector<uint8_t> bytes = kvtest::ReadBytes(dir.File("conbound.bin"));
  // There is a 22-byte header for each of the 89 ids, then 9 bytes per vertex: 1958 + 18 × 9 =
  // 2120 bytes for the 5, 9 and 4 vertices. Byte 8 of each vertex record holds the starts-a-line
  // flag.
  ASSERT_EQ(bytes.size(), 89u * 22 + (5 + 9 + 4) * 9u);
  EXPECT_EQ(bytes[20], 5);               // vertex count of id 0
  EXPECT_EQ(bytes[89 * 22 + 8], 1);      // first vertex starts a line
  EXPECT_EQ(bytes[89 * 22 + 9 + 8], 0);  // the next one draws to it
}

// Runs the whole step on the fetched public sources.
class ConstellationStep : public BuiltRefdataTest<ConstellationStep> {
 public:
  static constexpr const char* kProbe = "kstars-data/usr/share/kstars/cbounds.dat";
  static std::vector<std::string> Steps() { return {"constellations"}; }
};

// Each reference row holds one position twice, in J2000 and in the 1875 boundary frame, with the
// abbreviation expected there and a label for failure messages.
struct ReferencePosition {
  double ra2000, dec2000, ra1875, dec1875;
  const char* abbreviation;
  const char* label;
};
const ReferencePosition kReference[] = {
#include "constellation_reference.inc"
};

// Lookups here use the 1875 coordinates at the boundary epoch, so no precession is involved. The
// count check fails if the included table is nearly empty.
TEST_F(ConstellationStep, AgreesWithAstropyOnRandomPositionsAndKnownObjects) {
  int checked = 0;
  for (const ReferencePosition& p : kReference) {
    char abbr[4];
    int id = FindAtDegrees(p.ra1875, p.dec1875, kB1875);
    GetConstellationAbbreviation(id, abbr);
    EXPECT_STREQ(abbr, p.abbreviation) << p.label << " " << p.ra2000 << " " << p.dec2000;
    ++checked;
  }
  EXPECT_GT(checked, 3000);
  // The two parts of Serpens.
  EXPECT_EQ(FindAtDegrees(228.054979, 2.538501, kB1875), 75);    // M5
  EXPECT_EQ(FindAtDegrees(272.922251, -13.853213, kB1875), 76);  // M16
}

// The same rows, looked up from J2000 coordinates with epoch 0.0, must land in the same
// constellation. That holds only if the lookup precesses them into the boundary frame.
TEST_F(ConstellationStep, J2000PositionsArePrecessedToTheBoundaryFrame) {
  for (const ReferencePosition& p : kReference) {
    char abbr[4];
    GetConstellationAbbreviation(FindAtDegrees(p.ra2000, p.dec2000, 0.0), abbr);
    EXPECT_STREQ(abbr, p.abbreviation) << p.label << " " << p.ra2000 << " " << p.dec2000;
  }
}

// Name search ignores case and takes bare Serpens as 75. It matches whole names, so Triangulum
// gives 80 rather than Triangulum Australe. Each name position must then lie inside its
// constellation's bounds box.
TEST_F(ConstellationStep, NamesBoundsAndFigures) {
  struct Find {
    const char* text;
    int id;
  } finds[] = {{"Andromeda", 0},  {"serpens cauda", 76},       {"Serpens", 75},
               {"Vulpecula", 88}, {"Triangulum Australe", 81}, {"Triangulum", 80}};
  for (const Find& f : finds) EXPECT_EQ(FindConstellationByName(f.text), f.id) << f.text;
  FILE* names = OpenConstellationNames();
  FILE* bounds = OpenConstellationBounds();
  ASSERT_NE(names, nullptr);
  ASSERT_NE(bounds, nullptr);
  for (int id = 0; id < kConstellationIds; ++id) {
    char name[kConNameSize];
    double ra, dec, raLow, raHigh, decLow, decHigh;
    ASSERT_EQ(ReadConstellationName(names, id, name, &ra, &dec), id + 1);
    ASSERT_EQ(ReadConstellationBounds(bounds, id, &raLow, &raHigh, &decLow, &decHigh), id + 1);
    EXPECT_GE(dec, decLow - 1e-9) << name;
    EXPECT_LE(dec, decHigh + 1e-9) << name;
    // A box with raHigh below raLow wraps through 0h, so the RA test becomes "on either side"
    // rather than "between".
    bool inRa = raHigh >= raLow ? (ra >= raLow - 1e-9 && ra <= raHigh + 1e-9) : (ra >= raLow || ra <= raHigh);
    EXPECT_TRUE(inRa) << name;
  }
  std::fclose(names);
  std::fclose(bounds);
  std::vector<uint8_t> lines = kvtest::ReadBytes(out_->path() + "/ref/conlines.bin");
  ASSERT_GE(lines.size(), 89u * 22);
  size_t segments = 0;
  // Each 22-byte header carries its segment count as a little-endian 16-bit value in bytes 20 and
  // 21. The file must be exactly the headers plus 16 bytes per segment.
  for (int id = 0; id < kConstellationIds; ++id) segments += lines[id * 22 + 20] | (lines[id * 22 + 21] << 8);
  EXPECT_EQ(lines.size(), 89u * 22 + segments * 16);
  EXPECT_GT(segments, 600u);
}
