// Star catalogue step of the builder, run on the fetched public sources and read back through
// the catalogue readers: the brightest stars with all their identifiers, positions checked
// against KStars' independent Hipparcos extract, the fixed geometry of stars.bin, the
// cross-indexes, names, variable and double stars, the chart star tiers as the charts read
// them, and a second build giving the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "catalog/byte_order.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "catalog/double_stars.h"
#include "catalog/star_catalog.h"
#include "catalog/star_indexes.h"
#include "catalog/star_tiers.h"
#include "catalog/variable_stars.h"
#include "refdata_test_support.h"
#include "star_set.h"
#include "star_sources.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcsec = kPi / 648000.0;

double Separation(double ra1, double dec1, double ra2, double dec2) {
  double s = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  return std::acos(std::max(-1.0, std::min(1.0, s)));
}

}  // namespace

class StarCatalogStep : public BuiltRefdataTest<StarCatalogStep> {
 public:
  static constexpr const char* kProbe = "stellarium-data/usr/share/stellarium/stars/default/stars_0_0v0_8.cat";
  static std::vector<std::string> Steps() { return {"stars", "startiers"}; }
};

TEST_F(StarCatalogStep, BrightStarsCarryTheirIdentifiersNamesAndPositions) {
  // Identifiers from the sources; positions J2000 from the Hipparcos catalogue (ESA 1997),
  // epoch J2000, as SIMBAD gives them.
  struct Case {
    const char* name;
    int32_t hip, hr, hd, sao;
    const char* bayer;
    const char* flamsteed;
    double raDeg, decDeg, v;
    const char* spectral;
  } cases[] = {
      {"Vega", 91262, 7001, 172167, 67174, "Alpha Lyr", "3 Lyr", 279.23473479, 38.78368896, 0.03, "A0V"},
      {"Sirius", 32349, 2491, 48915, 151881, "Alpha CMa", "9 CMa", 101.28715533, -16.71611586, -1.46, "A1V"},
      {"Polaris", 11767, 424, 8890, 308, "Alpha UMi", "1 UMi", 37.95456067, 89.26410897, 2.0, "F8I"},
  };
  FILE* stars = OpenStarCatalog();
  FILE* hc = OpenHipIndex();
  FILE* hr = OpenHRIndex();
  FILE* hd = OpenHDIndex();
  FILE* sao = OpenSAOIndex();
  FILE* bayer = OpenBayerIndex();
  FILE* flamsteed = OpenFlamsteedIndex();
  ASSERT_TRUE(stars && hc && hr && hd && sao && bayer && flamsteed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t record = FindHipStar(hc, c.hip);
    ASSERT_GT(record, 0);
    int32_t pair[2];
    EXPECT_EQ(FindHRStar(hr, c.hr), record);
    EXPECT_EQ(FindSAOStar(sao, c.sao), record);
    ASSERT_GE(FindHDStars(hd, c.hd, pair), 1);
    EXPECT_EQ(pair[0], record);
    int32_t found = -1;
    EXPECT_GE(FindStarByName(c.name, &found), 0);
    EXPECT_EQ(found, record);

    StarCatalogRecord s;
    ASSERT_EQ(ReadStarRecord(stars, record, &s, kStarAllFields), 1);
    EXPECT_STREQ(s.designation, c.name);
    EXPECT_EQ((int32_t)s.hip, c.hip);
    EXPECT_EQ(s.hr, c.hr);
    EXPECT_EQ((int32_t)s.hd, c.hd);
    EXPECT_EQ((int32_t)s.sao, c.sao);
    EXPECT_EQ(s.coordinateSources, 4);
    EXPECT_LT(Separation(s.ra, s.dec, c.raDeg * kPi / 180, c.decDeg * kPi / 180), 1.0 * kArcsec);
    EXPECT_NEAR(s.magnitude, c.v, 0.05);
    EXPECT_EQ(std::strncmp(s.spectral, c.spectral, std::strlen(c.spectral)), 0) << s.spectral;
    char text[kDesignationTextSize];
    uint32_t code = s.bayerFlamsteed | (uint32_t)s.bayerFlamsteedHigh << 16;
    FormatBayerDesignation(text, code);
    EXPECT_STREQ(text, c.bayer);
    FormatFlamsteedDesignation(text, code);
    EXPECT_STREQ(text, c.flamsteed);
    int32_t greek = (int32_t)(code >> 15 & 31), constellation = (int32_t)(code >> 8 & 127);
    ASSERT_GE(FindBayerStars(bayer, greek - 1, 0, constellation, pair), 1);
    EXPECT_EQ(pair[0], record);
    ASSERT_GE(FindFlamsteedStars(flamsteed, (int32_t)(code & 255), constellation, pair), 1);
    EXPECT_EQ(pair[0], record);
  }
  for (FILE* f : {stars, hc, hr, hd, sao, bayer, flamsteed}) std::fclose(f);
}

// Every named star of KStars' own Hipparcos extract (positions to 0.01 s and 0.1") whose name
// the built catalogue also knows lies within 1" of it. Many of that extract's positions are
// for the Hipparcos epoch 1991.25, so only stars whose proper motion moves them by less than
// 0.3" in the 8.75 years to J2000 are compared; a name the two give to different stars
// (Gienah, Markab) shows as a distance of degrees and is not counted.
TEST_F(StarCatalogStep, NamedStarsAgreeWithAnIndependentExtract) {
  std::ifstream in(std::string(KV_REFDATA_CACHE) + "/kstars-data/usr/share/kstars/stars.dat");
  if (!in) GTEST_SKIP() << "kstars-data not fetched";
  FILE* stars = OpenStarCatalog();
  ASSERT_NE(stars, nullptr);
  std::string line;
  int compared = 0, far = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t comma = line.rfind(", ");
    if (comma == std::string::npos || comma + 2 >= line.size()) continue;
    std::string name = line.substr(comma + 2);
    int h, m, d, dm;
    double s, ds, v;
    char sign;
    if (std::sscanf(line.c_str(), "%2d%2d%lf %c%2d%2d%lf", &h, &m, &s, &sign, &d, &dm, &ds) != 7) continue;
    double pmRa, pmDec;
    if (std::sscanf(line.c_str() + 20, "%9lf%9lf", &pmRa, &pmDec) != 2 || std::hypot(pmRa, pmDec) * 8.75 > 300)
      continue;
    if (std::sscanf(line.c_str() + 46, "%lf", &v) != 1) continue;
    int32_t record = 0;
    char first[kStarNameIndexNameSize];
    int32_t index = FindStarByName(name.c_str(), &record);
    FILE* alp = OpenStarNameIndex();
    ASSERT_NE(alp, nullptr);
    int32_t star = 0;
    bool exact = index >= 0 && ReadStarNameIndexEntry(alp, index, first, &star) && name == first;
    std::fclose(alp);
    if (!exact) continue;
    StarCatalogRecord r;
    ASSERT_EQ(ReadStarRecord(stars, record, &r, kStarPosition | kStarMagnitude), 1);
    double ra = (h + m / 60.0 + s / 3600.0) * 15.0 * kPi / 180.0;
    double dec = (sign == '-' ? -1 : 1) * (d + dm / 60.0 + ds / 3600.0) * kPi / 180.0;
    double sep = Separation(r.ra, r.dec, ra, dec);
    ++compared;
    if (std::fabs(r.magnitude - v) > 0.3 || sep > 60 * kArcsec) continue;  // another star of that name
    if (sep > 1.0 * kArcsec) {
      ++far;
      ADD_FAILURE() << name << " " << sep / kArcsec << "\"";
    }
  }
  std::fclose(stars);
  EXPECT_GT(compared, 40);
  EXPECT_EQ(far, 0);
}

TEST_F(StarCatalogStep, FixedGeometryPaddingAndCounts) {
  StarSources sources;
  std::string error;
  ASSERT_TRUE(LoadStarSources(KV_REFDATA_CACHE, &sources, &error)) << error;
  // The counts the sources carry: 603,418 stars, of which 129,592 HIP stars.
  EXPECT_EQ(sources.stars.size(), 603418u);
  int32_t hip = 0;
  for (const SourceStar& s : sources.stars) hip += s.hip != 0;
  EXPECT_EQ(hip, 129592);
  const int32_t shortCount = (int32_t)sources.stars.size() - hip;
  std::ifstream f(ref_ + "/stars.bin", std::ios::binary | std::ios::ate);
  EXPECT_EQ((int64_t)f.tellg(), 86379755LL + (int64_t)shortCount * 22);

  FILE* stars = OpenStarCatalog();
  ASSERT_NE(stars, nullptr);
  StarCatalogRecord r;
  // The last HIP star, the first padding record and the last one read as no star; the first
  // short record follows at its fixed place.
  ASSERT_EQ(ReadStarRecord(stars, hip, &r, kStarAllFields), 1);
  EXPECT_GT(r.hip, 0u);
  for (int32_t n : {hip + 1, kFullStarRecordCount}) {
    ASSERT_EQ(ReadStarRecord(stars, n, &r, kStarAllFields), 1);
    EXPECT_EQ(r.magnitude, kNoStarMagnitude) << n;
    EXPECT_EQ(r.colourBV, kNoStarMagnitude) << n;
    EXPECT_EQ(r.hip, 0u);
    EXPECT_STREQ(r.designation, "");
  }
  ASSERT_EQ(ReadStarRecord(stars, kFullStarRecordCount + 1, &r, kStarAllFields), 1);
  EXPECT_LT(r.magnitude, 10.6);
  ASSERT_EQ(ReadStarRecord(stars, kFullStarRecordCount + shortCount, &r, kStarAllFields), 1);
  EXPECT_LT(r.magnitude, 10.6);
  EXPECT_EQ(ReadStarRecord(stars, kFullStarRecordCount + shortCount + 1, &r, kStarAllFields), 0);

  // Counts per whole magnitude, read back from the file, equal the sources'.
  int32_t fromSource[16] = {0}, fromFile[16] = {0};
  for (const SourceStar& s : sources.stars) ++fromSource[std::max(0, std::min(15, (int)std::floor(s.magnitude + 2)))];
  ASSERT_EQ(SeekStarRecord(stars, 1), 1);
  for (int32_t n = 1; n <= kFullStarRecordCount + shortCount; ++n) {
    ASSERT_EQ(ReadStarRecord(stars, -1, &r, kStarMagnitude), 1);
    if (r.magnitude < 90) ++fromFile[std::max(0, std::min(15, (int)std::floor(r.magnitude + 2 + 1e-9)))];
  }
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(fromFile[k], fromSource[k], fromSource[k] / 500 + 2) << "V " << k - 2;
  std::fclose(stars);
}

TEST_F(StarCatalogStep, VariableAndDoubleStars) {
  CatalogFilePair* vars = OpenVariableStarCatalog();
  ASSERT_NE(vars, nullptr);
  VariableStarRecord v[4];
  // R Lyr, a Greek-letter variable with a superscript-free name, and a V-number one.
  struct Case {
    const char* name;
    int32_t hip;
  } cases[] = {{"R Lyr", 92862}, {"delta Cep", 110991}, {"RR Lyr", 95497}};
  FILE* stars = OpenStarCatalog();
  FILE* hc = OpenHipIndex();
  for (const Case& c : cases) {
    ASSERT_EQ(FindVariableStarsByName(vars, c.name, v, 4, kVariableAllFields), 1) << c.name;
    EXPECT_EQ(v[0].star1, FindHipStar(hc, c.hip)) << c.name;
    StarCatalogRecord s;
    ASSERT_EQ(ReadStarRecord(stars, v[0].star1, &s, kStarIdentifiers), 1);
    EXPECT_EQ(s.variableIndex, v[0].vrefRecord) << c.name;
  }
  ASSERT_EQ(FindVariableStarsByName(vars, "delta Cep", v, 4, kVariableAllFields), 1);
  EXPECT_NEAR(v[0].period, 5.366, 0.01);
  char type[32];
  FormatVariableTypeText(v[0].typeParts, v[0].typePartCount, type, sizeof type);
  EXPECT_STREQ(type, "DCEP");
  CloseVariableStarCatalog(vars);

  // Mizar (HIP 65378): a Struve pair found by its designation and by its star.
  CatalogFilePair* doubles = OpenDoubleStarCatalog();
  ASSERT_NE(doubles, nullptr);
  StarCatalogRecord s;
  int32_t mizar = FindHipStar(hc, 65378);
  ASSERT_EQ(ReadStarRecord(stars, mizar, &s, kStarIdentifiers), 1);
  ASSERT_GT(s.doubleStar, 0u);
  DoubleStarComponent parts[kMaxDoubleStarComponents];
  CcdmDesignation ccdm;
  int32_t star = 0;
  ASSERT_GE(ReadDoubleStar(doubles, (int32_t)s.doubleStar, nullptr, nullptr, nullptr, nullptr, nullptr, &ccdm, &star,
                           nullptr, nullptr, parts, 0x40 | 8 | 0x10),
            1);
  EXPECT_EQ(ccdm.raPart, 13239);
  EXPECT_EQ(ccdm.sign, '+');
  EXPECT_EQ(ccdm.decPart, 5456);
  int32_t index = 0;
  EXPECT_GE(FindDoubleStarByCcdm(&ccdm, &index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, 8),
            0);
  EXPECT_EQ(index, (int32_t)s.doubleStar);
  FILE* struve = OpenStruveIndex();
  ASSERT_NE(struve, nullptr);
  EXPECT_EQ(FindStruveSystem(struve, 1744) + 1, (int32_t)s.doubleStar);
  std::fclose(struve);
  CloseDoubleStarCatalog(doubles);
  std::fclose(stars);
  std::fclose(hc);
}

TEST_F(StarCatalogStep, BuildingTwiceGivesTheSameFiles) {
  kvtest::TempDir again;
  ASSERT_TRUE(RunRefdataSteps(again.path(), {"stars", "startiers"}));
  for (const char* name : {"../map/mag7/stars03.bin",
                           "../map/mag10/db13/stars.bin",
                           "../map/mag15/db00/stars00.bin",
                           "../map/mag15/db16/stars07.bin",
                           "stars.bin",
                           "hc.bin",
                           "hd.bin",
                           "sao.bin",
                           "hrbs.bin",
                           "bayer.bin",
                           "flamstd.bin",
                           "csn.bin",
                           "csn_alp.bin",
                           "vindex.bin",
                           "vref.bin",
                           "vnames.bin",
                           "ccdm.bin",
                           "ccdm_i.bin",
                           "struve.bin",
                           "STARS-CREDITS.txt"})
    EXPECT_TRUE(kvtest::ReadBytes(ref_ + "/" + name) == kvtest::ReadBytes(again.path() + "/ref/" + name)) << name;
}

namespace {

// One star of a tier file: J2000 radians, magnitude and stars.bin record.
struct TierFileStar {
  double ra, dec, magnitude;
  int32_t record;
};

// Every star of one tier file, walked cell by cell with the charts' cell geometry and record
// layout; false when the file cannot be read, a cell is not stored brightest first, or its
// records do not chain as the builder writes them (all extended).
bool ReadTierFile(const std::string& path, int tier, int band, int fileCell, std::vector<TierFileStar>* out) {
  std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
  const int entries = TierFileCellCount(tier, band);
  const int d = (int)std::lround(std::sqrt((double)entries));  // tier 3: sub-cells per side
  if (bytes.size() < (size_t)entries * sizeof(TierCellIndexEntry)) return false;
  for (int e = 0; e < entries; ++e) {
    const uint16_t code = (uint16_t)(tier == 3 ? band | fileCell << 5 | (e / d) << 11 | (e % d) << 13 : band | e << 5);
    TierCell c;
    if (!TierCellGeometry(tier, code, &c) || c.index != e) return false;
    TierCellIndexEntry head;
    std::memcpy(&head, bytes.data() + e * sizeof head, sizeof head);
    size_t at = head.offset;
    if (at >= bytes.size() || bytes[at] != 1) return false;
    ++at;
    double previous = -10;
    for (int k = 0; k < head.count; ++k) {
      TierFileStar s;
      uint8_t flags;
      uint16_t magnitude;
      if (c.polar) {
        TierExtendedPolarStar r;
        if (at + sizeof r > bytes.size()) return false;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        at += sizeof r;
        s.ra = r.ra * (2 * kPi) / kTierAbsoluteRaScale;
        if (s.ra < 0) s.ra += 2 * kPi;
        s.dec = c.decOrigin + LeU24(r.dec) / kTierPolarDecScale * c.height;
        s.record = (int32_t)LeU24(r.starRecord);
        magnitude = r.magnitude;
        flags = r.flags;
      } else {
        TierExtendedStar r;
        if (at + sizeof r > bytes.size()) return false;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        at += sizeof r;
        s.ra = c.raOrigin + (r.raDecLow & 0xFFFFF) / kTierOffsetScale * c.width;
        s.dec = c.decOrigin + ((uint32_t)r.decHigh << 12 | r.raDecLow >> 20) / kTierOffsetScale * c.height;
        s.record = (int32_t)LeU24(r.starRecord);
        magnitude = r.magnitude;
        flags = r.flags;
      }
      s.magnitude = (magnitude & 0x7FF) * 0.01 - 1.6;
      if (s.magnitude < previous - 1e-9 || ((flags & kTierNextExtended) != 0) != (k + 1 < head.count)) return false;
      previous = s.magnitude;
      out->push_back(s);
    }
  }
  return true;
}

std::vector<TierFileStar> ReadTier(const std::string& map, int tier) {
  std::vector<TierFileStar> stars;
  for (int band = 0; band < TierBandCount(tier); ++band) {
    for (int cell = 0; cell < (tier == 3 ? TierBandCells(tier, band) : 1); ++cell) {
      char name[kTierPathSize];
      EXPECT_EQ(TierFileNameIn(map.c_str(), tier, band, cell, name), 1);
      EXPECT_TRUE(ReadTierFile(name, tier, band, cell, &stars)) << name;
    }
  }
  return stars;
}

}  // namespace

TEST_F(StarCatalogStep, TiersHoldEveryStarOfTheirRangeAtItsCataloguePosition) {
  StarSources sources;
  std::string error;
  ASSERT_TRUE(LoadStarSources(KV_REFDATA_CACHE, &sources, &error)) << error;
  FILE* stars = OpenStarCatalog();
  ASSERT_NE(stars, nullptr);
  const std::string map = out_->path() + "/map/";
  for (int tier = 1; tier <= kStarTierCount; ++tier) {
    SCOPED_TRACE(tier);
    std::vector<TierFileStar> read = ReadTier(map, tier);
    // Counts per hundredth of a magnitude match the sources' stars within the tier's range.
    std::map<long, int32_t> fromSource, fromTier;
    for (const SourceStar& s : sources.stars)
      if (s.magnitude <= kTierMagnitudeLimit[tier] + 0.001) ++fromSource[std::lround(s.magnitude * 100)];
    for (const TierFileStar& s : read) ++fromTier[std::lround(s.magnitude * 100)];
    EXPECT_EQ(fromTier, fromSource);
    // Positions agree with the master catalogue's to within the cells' resolution.
    double worst = 0;
    for (size_t k = 0; k < read.size(); k += tier == 3 ? 7 : 1) {
      StarCatalogRecord r;
      ASSERT_EQ(ReadStarRecord(stars, read[k].record, &r, kStarPosition | kStarMagnitude), 1);
      worst = std::max(worst, Separation(r.ra, r.dec, read[k].ra, read[k].dec));
      ASSERT_NEAR(r.magnitude, read[k].magnitude, 0.006);
    }
    EXPECT_LT(worst, 0.5 * kArcsec);
  }
  std::fclose(stars);
}

// A 2-degree chart on the Pleiades to magnitude 7, read by the charts' own star scan from the
// built tiers: its bright members come out once each, with their stars.bin records, at the
// pixels of their Hipparcos places (J2000, as SIMBAD gives them) and at their angular distance
// from the chart centre.
TEST_F(StarCatalogStep, ChartScanOfThePleiadesFindsItsBrightMembersAtTheirPlaces) {
  const std::string map = out_->path() + "/map/";
  ASSERT_EQ(SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()), 1);
  std::unique_ptr<ChartScene> scene(new ChartScene);
  ChartScene* s = scene.get();
  InitChartStarScan(s);
  ObserverSite site;
  InitObserverSite(&site, 0.2, 0.7, 0.0, 6.0, 0.0, "test");
  AstroTime t = {};
  SetTimeFromDate(&t, &site, 1, 1, 2000, 12.0, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  SetChartSceneTime(s, &site, &t);
  SetStarSizing(s, 7.0, 0, 1, 100, 2, 1, 1, 1.0);
  const double centreRa = (3 + 47 / 60.0) * 15 * kPi / 180, centreDec = (24 + 7 / 60.0) * kPi / 180;
  const double field = 2.0 * kPi / 180;
  ASSERT_EQ(BeginChartStarScan(s, centreRa, centreDec, 0, 0, field, 599, 599, 0, 0, 0, 0, 0, 3, 1, kFrameJ2000, 1), 1);
  EXPECT_EQ(s->tier, 3);

  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> pixelsOf;  // stars.bin record -> pixels
  ChartStar star;
  int32_t result;
  int handedOut = 0;
  while ((result = NextChartStar(s, &star)) != kChartStarDone && result != kChartStarError) {
    double m, m2;
    GetScanStarMagnitudes(s, &m, &m2);
    EXPECT_LE(m, 7.0);
    ++handedOut;
    if (star.flags & kChartStarExtended) pixelsOf[(int32_t)s->starRecord].push_back({star.x, star.y});
  }
  EXPECT_EQ(result, kChartStarDone);

  struct Member {
    const char* name;
    int32_t hip;
    int raH, raM;
    double raS;
    int decD, decM;
    double decS;
  } members[] = {
      {"Alcyone", 17702, 3, 47, 29.08, 24, 6, 18.5},   {"Atlas", 17847, 3, 49, 9.74, 24, 3, 12.3},
      {"Electra", 17499, 3, 44, 52.54, 24, 6, 48.0},   {"Maia", 17573, 3, 45, 49.61, 24, 22, 3.9},
      {"Merope", 17608, 3, 46, 19.57, 23, 56, 54.1},   {"Taygeta", 17531, 3, 45, 12.50, 24, 28, 2.2},
      {"Pleione", 17851, 3, 49, 11.22, 24, 8, 12.2},   {"Celaeno", 17489, 3, 44, 48.22, 24, 17, 22.1},
      {"Asterope", 17579, 3, 45, 54.48, 24, 33, 16.2},
  };
  FILE* hc = OpenHipIndex();
  ASSERT_NE(hc, nullptr);
  // The chart's own scale at its centre, measured 250 pixels to either side: the centre's pixel
  // is a whole pixel, and its rounding, 1% of a 50-pixel span, cancels between the two sides.
  const double pixelsPerRadian =
      (PixelScaleAt(s, centreRa, centreDec, 250) + PixelScaleAt(s, centreRa, centreDec, -250)) / 2.0;
  ASSERT_GT(pixelsPerRadian, 0.0);
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    const int32_t record = FindHipStar(hc, m.hip);
    ASSERT_GT(record, 0);
    ASSERT_EQ(pixelsOf[record].size(), 1u);
    const std::pair<int32_t, int32_t> found = pixelsOf[record][0];
    const double ra0 = (m.raH + m.raM / 60.0 + m.raS / 3600.0) * 15 * kPi / 180;
    const double dec0 = (m.decD + m.decM / 60.0 + m.decS / 3600.0) * kPi / 180;
    double ra = ra0, dec = dec0;
    ASSERT_EQ(CatalogToChartFrame(s, &ra, &dec, 0, 0, nullptr), 1);
    int32_t x, y;
    ASSERT_EQ(ProjectSkyToPixel(&s->projection, ra, dec, &x, &y), 1);
    MirrorChartPixel(s, &x, &y);
    EXPECT_LE(std::abs(found.first - x), 1);
    EXPECT_LE(std::abs(found.second - y), 1);
    // About 17" a pixel: the distance from the centre pixel is the angular distance to under 2 pixels.
    const double fromCentre = std::hypot(found.first - 299.0, found.second - 299.0);
    EXPECT_NEAR(fromCentre, Separation(ra0, dec0, centreRa, centreDec) * pixelsPerRadian, 2.0);
  }
  EXPECT_GE(handedOut, (int)(sizeof members / sizeof members[0]));
  std::fclose(hc);
  EndChartStarScan(s);
}
