// The master star catalogue: record addressing across the full/short boundary on a sparse
// full-size file, field-group decoding, spectral texts, missing magnitudes and every rung of
// the default designation.
#include "catalog/star_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/double_stars.h"
#include "catalog/variable_stars.h"
#include "support/test_support.h"

namespace {

// Right ascension is stored as an integer in which 2147483647 units make one full turn, and the
// decoded value is units times this factor. For example, 536870912 units gives about π/2 (6h), as
// FullRecordDecodesEveryGroup checks.
constexpr double kTurnPerUnit = 6.283185307179586 / 2147483647.0;
// Converts arcseconds to radians: a half turn is 648000 arcseconds. Expected proper motions are
// built with this factor because the decoder reports them in radians.
constexpr double kArcsecToRad = 3.141592653589793 / 648000.0;
// Records 1..kFullStarRecordCount use the full layout and every later number uses the short
// layout, so this is the first number on the short side.
constexpr int32_t kFirstShort = kFullStarRecordCount + 1;

// Makes a temporary tree with a "cat" folder and points the reference folders at it (chart,
// catalogue, root). OpenStarCatalog and the name sources then read files written here.
struct Fixture {
  kvtest::TempDir dir;
  std::string cat;
  Fixture() {
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  // For example, File("stars") is "<tmp>/cat/stars.bin".
  std::string File(const char* name) const { return cat + "/" + name + ".bin"; }
};

// Full records sit back to back from offset 0, so record n starts at (n-1) times the full size.
// Short records use n times the short size plus a fixed base. The test pins that formula to
// 86379755 for the first short record, independently of the reader.
long OffsetOf(int32_t n) {
  return n <= kFullStarRecordCount ? (long)(n - 1) * kFullStarRecordSize : (long)n * kShortStarRecordSize + 61699803L;
}

// Writes bytes at an offset, creating the file when needed; the gap before them stays a hole.
void PutAt(const std::string& path, long offset, const void* bytes, size_t size) {
  // Opens for update first so records written earlier survive. Only a missing file is created with
  // "w+b", which would otherwise truncate.
  FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) f = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  // Seeking past the end and writing leaves zero bytes in between. Records near the catalogue's
  // far end can therefore be placed without writing the whole file.
  ASSERT_EQ(std::fseek(f, offset, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(bytes, 1, size, f), size);
  std::fclose(f);
}

template <class T>
void PutStar(const std::string& path, int32_t n, const T& record) {
  PutAt(path, OffsetOf(n), &record, sizeof record);
}

// A full record carrying only ra. Colour 0x7FFF and an all-ones 11-bit magnitude field are what
// MissingMagnitudesAndShortRecords expects to decode as kNoStarMagnitude.
FullStarRecord FullStar(int32_t ra) {
  FullStarRecord r = {};
  r.ra = ra;
  r.colourBV = 0x7FFF;
  r.magnitudeDouble = 0x7FF;
  return r;
}

// The short layout keeps its magnitude in the top 11 bits of pmRaMagnitude, so 0x7FF shifted by 21
// marks it missing, along with colour 0x7FFF.
ShortStarRecord ShortStar(int32_t ra) {
  ShortStarRecord r = {};
  r.ra = ra;
  r.pmRaMagnitude = 0x7FFu << 21;
  r.colourBV = 0x7FFF;
  return r;
}

TEST(StarCatalog, RecordsSitAtTheirOffsetsOnBothSidesOfTheBoundary) {
  Fixture fx;
  const std::string stars = fx.File("stars");
  // Each record's right ascension holds its own number.
  const int32_t fulls[] = {1, 2, kFullStarRecordCount - 1, kFullStarRecordCount};
  // Writing the last record gives the file its full length, with holes between the few records
  // present.
  const int32_t shorts[] = {kFirstShort, kFirstShort + 1, kStarCatalogCount};
  for (int32_t n : fulls) PutStar(stars, n, FullStar(n));
  for (int32_t n : shorts) PutStar(stars, n, ShortStar(n));
  EXPECT_EQ(OffsetOf(kFirstShort), 86379755L);

  FILE* f = OpenStarCatalog();
  ASSERT_NE(f, nullptr);
  StarCatalogRecord s = {};
  // Straight after opening, "the next record" is record 1.
  ASSERT_EQ(ReadStarRecord(f, -1, &s, kStarPosition), 1);
  EXPECT_DOUBLE_EQ(s.ra, 1 * kTurnPerUnit);
  ASSERT_EQ(ReadStarRecord(f, -1, &s, kStarPosition), 1);
  EXPECT_DOUBLE_EQ(s.ra, 2 * kTurnPerUnit);

  // Jumps both ways across the boundary and then back to record 1, so each numbered read must seek
  // by number and not continue from where the last read stopped.
  for (int32_t n : {kFullStarRecordCount, kFirstShort, kStarCatalogCount, 1}) {
    ASSERT_EQ(ReadStarRecord(f, n, &s, kStarPosition), 1) << n;
    EXPECT_DOUBLE_EQ(s.ra, n * kTurnPerUnit) << n;
  }
  ASSERT_EQ(SeekStarRecord(f, kFirstShort), 1);
  EXPECT_EQ(std::ftell(f), 86379755L);

  // A sequential read from the last full records steps onto the short ones by itself.
  ASSERT_EQ(ReadStarRecord(f, kFullStarRecordCount - 1, &s, kStarPosition), 1);
  for (int32_t n : {kFullStarRecordCount, kFirstShort, kFirstShort + 1}) {
    ASSERT_EQ(ReadStarRecord(f, -1, &s, kStarPosition), 1) << n;
    EXPECT_DOUBLE_EQ(s.ra, n * kTurnPerUnit) << n;
  }
  // Ending one short record past kFirstShort+1 shows the short size was used for the last two
  // steps.
  EXPECT_EQ(std::ftell(f), OffsetOf(kFirstShort + 2));

  // Refused numbers and the end of the file leave the record alone.
  s.ra = 123.0;
  // 0, a negative number other than -1, and one past the count are refused. A field mask of -1
  // asks for every group.
  for (int32_t n : {0, -2, kStarCatalogCount + 1}) EXPECT_EQ(ReadStarRecord(f, n, &s, -1), 0) << n;
  // Reading the last record leaves the stream at end of file, so the following -1 read finds
  // nothing.
  ASSERT_EQ(ReadStarRecord(f, kStarCatalogCount, &s, kStarPosition), 1);
  s.ra = 123.0;
  EXPECT_EQ(ReadStarRecord(f, -1, &s, -1), 0);
  EXPECT_EQ(s.ra, 123.0);
  EXPECT_EQ(ReadStarRecord(nullptr, 1, &s, -1), 0);
  std::fclose(f);
}

TEST(StarCatalog, ShortReadAndMissingFile) {
  Fixture fx;
  EXPECT_EQ(OpenStarCatalog(), nullptr);
  // A 7-byte file opens, but both the first full record and the far-off short record come back
  // short.
  PutAt(fx.File("stars"), 0, "partial", 7);
  FILE* f = OpenStarCatalog();
  ASSERT_NE(f, nullptr);
  StarCatalogRecord s = {};
  // Shows that a short read writes nothing into the record.
  s.magnitude = 5.0;
  EXPECT_EQ(ReadStarRecord(f, 1, &s, -1), 0);
  EXPECT_EQ(ReadStarRecord(f, kFirstShort, &s, -1), 0);
  EXPECT_EQ(s.magnitude, 5.0);
  std::fclose(f);
}

TEST(StarCatalog, FullRecordDecodesEveryGroup) {
  FullStarRecord r = {};
  r.ra = 536870912;                                // 6h
  r.dec = 178956971;                               // +30 degrees
  r.pmRaName = (750000u + 10000u) | 0x7FFu << 21;  // +0.1"/yr, name index -1
  r.pmDecLandolt = (750000u - 5000u) | 5u << 21;   // -0.05"/yr, Landolt 5
  // In the spectral word, the low 4 bits are the class letter, bits 4-10 the subclass, and bits 11
  // up the luminosity class. SpectralTexts traces the subclass as (value − 10) / 10: 30 gives 2
  // and 25 gives 1.5.
  r.spectral = 3 | 30 << 4 | 5 << 11;              // A2V
  // The low 18 bits less 92000 give the parallax in units of 0.00001, so 12900 decodes to 0.129.
  // The HR number sits from bit 18.
  r.parallaxHr = (92000u + 12900u) | 7001u << 18;  // 0.129", HR 7001
  // Same 0.00001 unit as the parallax: 57 decodes to 0.00057.
  r.parallaxError = 57;
  // Stored in tenths: -139 decodes to -13.9.
  r.radialVelocity = -139;
  // Stored in thousandths: 1 decodes to 0.001.
  r.colourBV = 1;
  r.hipVariable = 91262u | 300u << 17;
  // The low 20 bits and the two bits above them together decode to PPM 1112345. The top byte is
  // the quality, 0x41.
  r.ppmQuality = 12345u | 1u << 20 | 1u << 21 | 0x41u << 24;
  r.hdDdo = 172167u | 77u << 19;
  r.saoNsv = 67174u | 11234u << 18;
  EncodeDMCode(&r.bd, '+', 38, 3238, 'b');
  EncodeDMCode(&r.cd, '-', 45, 1234, ' ');
  r.gc = 25466;
  // The low 11 bits hold the magnitude as hundredths plus 1.6: 163 gives 0.03, and 0 gives -1.6 in
  // the short-record test. The double-star system sits in bits 11-27 and the coordinate sources
  // from bit 28.
  r.magnitudeDouble = 163u | 1234u << 11 | 4u << 28;  // V 0.03
  // GSC number in the low 14 bits, region from bit 14, Tycho component from bit 28.
  r.gsc = 2070u | 3105u << 14 | 1u << 28;
  r.bayerFlamsteed = 3 | 51 << 8 | 1 << 15;
  r.bayerFlamsteedHigh = 0x20;
  r.ubvri = 11;
  r.uvby = 22;
  r.geneva = 33;
  // Three small codes, 2, 3 and 3 bits wide, at shifts 0, 2 and 5.
  r.smallCodes = 2 | 5 << 2 | 6 << 5;
  r.code = 'X';

  StarCatalogRecord s = {};
  // Every group except the designation is asked for, so no name files are needed here.
  DecodeFullStarRecord(&r, &s, kStarAllFields & ~kStarDesignation);
  EXPECT_NEAR(s.ra, 3.141592653589793 / 2, 1e-9);
  EXPECT_NEAR(s.dec, 3.141592653589793 / 6, 1e-8);
  // The stored right-ascension motion is divided by cos(dec) to give a rate in right ascension.
  EXPECT_NEAR(s.pmRa, 0.1 * kArcsecToRad / std::cos(s.dec), 1e-15);
  EXPECT_NEAR(s.pmDec, -0.05 * kArcsecToRad, 1e-15);
  EXPECT_NEAR(s.magnitude, 0.03, 1e-12);
  EXPECT_NEAR(s.parallax, 0.129, 1e-12);
  EXPECT_NEAR(s.parallaxError, 0.00057, 1e-12);
  EXPECT_NEAR(s.radialVelocity, -13.9, 1e-12);
  EXPECT_NEAR(s.colourBV, 0.001, 1e-12);
  EXPECT_STREQ(s.spectral, "A2V");
  EXPECT_EQ(s.quality, 0x41);
  EXPECT_EQ(s.smallCodes[0], 2);
  EXPECT_EQ(s.smallCodes[1], 5);
  EXPECT_EQ(s.smallCodes[2], 6);
  EXPECT_EQ(s.code, 'X');
  EXPECT_EQ(s.coordinateSources, 4);
  EXPECT_EQ(s.nameIndex, -1);
  EXPECT_EQ(s.landolt, 5);
  EXPECT_EQ(s.hr, 7001);
  EXPECT_EQ(s.hip, 91262u);
  EXPECT_EQ(s.variableIndex, 300);
  EXPECT_EQ(s.ppm, 1112345u);
  EXPECT_EQ(s.hd, 172167u);
  EXPECT_EQ(s.ddo, 77);
  EXPECT_EQ(s.sao, 67174u);
  EXPECT_EQ(s.nsv, 11234);
  EXPECT_EQ(s.bd.sign, '+');
  EXPECT_EQ(s.bd.zone, 38u);
  EXPECT_EQ(s.bd.number, 3238);
  EXPECT_EQ(s.bd.suffix, 'b');
  EXPECT_EQ(s.cd.sign, '-');
  EXPECT_EQ(s.cd.zone, 45u);
  EXPECT_EQ(s.cp.sign, ' ');  // a stored 0 is no designation, not the +89 zone
  EXPECT_EQ(s.cp.zone, 0u);
  EXPECT_EQ(s.gc, 25466u);
  EXPECT_EQ(s.doubleStar, 1234u);
  EXPECT_EQ(s.gscRegion, 3105u);
  EXPECT_EQ(s.gscNumber, 2070u);
  EXPECT_EQ(s.tychoComponent, 1);
  EXPECT_EQ(s.bayerFlamsteed, 3 | 51 << 8 | 1 << 15);
  EXPECT_EQ(s.bayerFlamsteedHigh, 0x20);
  EXPECT_EQ(s.ubvri, 11u);
  EXPECT_EQ(s.uvby, 22u);
  EXPECT_EQ(s.geneva, 33u);

  // Only the groups asked for are touched; V comes with any low-word flag. The motion uses
  // the record's own declination even when the position is not asked for.
  StarCatalogRecord t = {};
  // A preset declination that the decoder must not use for the motion.
  t.dec = 1.0;
  DecodeFullStarRecord(&r, &t, kStarProperMotion);
  EXPECT_NEAR(t.pmRa, s.pmRa, 1e-18);
  EXPECT_EQ(t.ra, 0.0);
  EXPECT_NEAR(t.magnitude, 0.03, 1e-12);
  EXPECT_EQ(t.hr, 0);
  EXPECT_EQ(t.spectral[0], 0);
  t = {};
  // 0x10000 lies outside the low word of group flags, so the magnitude stays undecoded.
  DecodeFullStarRecord(&r, &t, 0x10000);
  EXPECT_EQ(t.magnitude, 0.0);
}

TEST(StarCatalog, SpectralTexts) {
  struct Case {
    uint16_t code;
    const char* text;
  } cases[] = {
      {3 | 30 << 4 | 5 << 11, "A2V"},
      {3 | 25 << 4 | 5 << 11, "A1.5 V"},
      {7 | 10 << 4 | 3 << 11, "M0III"},
      {1 | 0 << 4 | 1 << 11, "OI"},
      {13 | 40 << 4 | 6 << 11, "I3"},  // class 6 names nothing
      {0, ""},
      {14 | 30 << 4 | 5 << 11, ""},  // letter beyond the table
      {0 | 30 << 4, ""},
      {2 | 127 << 4 | 4 << 11, "B11.7 IV"},  // widest subclass still fits
  };
  for (const Case& c : cases) {
    char text[kStarSpectralTextSize];
    // Filling with '#' makes any output left unterminated, or not written at all, fail. Even an
    // empty result must write its terminator.
    std::memset(text, '#', sizeof text);
    FormatStarSpectralType(c.code, text);
    EXPECT_STREQ(text, c.text) << c.code;
  }
}

TEST(StarCatalog, MissingMagnitudesAndShortRecords) {
  FullStarRecord full = FullStar(0);
  StarCatalogRecord s = {};
  DecodeFullStarRecord(&full, &s, kStarMagnitude | kStarPhysical);
  EXPECT_EQ(s.magnitude, kNoStarMagnitude);
  EXPECT_EQ(s.colourBV, kNoStarMagnitude);

  ShortStarRecord r = ShortStar(0);
  // The low bits at 750000 mean zero motion, which is the base seen in the full records. The
  // quality 0x5A sits from bit 21.
  r.pmDecQuality = 750000u | 0x5Au << 21;
  // Number 42, region 9537 and component 3 become the zero-padded "TYC 09537-0042 3".
  r.gsc = 42u | 9537u << 14 | 3u << 28;
  s = {};
  // Values the short layout has no room for. Decoding must clear them, not keep them.
  s.hip = 7;
  s.bd.sign = '+';
  s.bd.suffix = 'a';
  s.spectral[0] = 'G';
  s.parallax = 1.0;
  s.code = 'Q';
  DecodeShortStarRecord(&r, &s, kStarIdentifiers | kStarPhysical);
  EXPECT_EQ(s.magnitude, kNoStarMagnitude);
  EXPECT_EQ(s.colourBV, kNoStarMagnitude);
  EXPECT_EQ(s.quality, 0x5A);
  // A short record's designation is its Tycho-2 number, asked for or not.
  EXPECT_STREQ(s.designation, "TYC 09537-0042 3");
  EXPECT_EQ(s.hip, 0u);
  EXPECT_EQ(s.bd.sign, ' ');
  EXPECT_EQ(s.bd.suffix, 0);
  EXPECT_EQ(s.spectral[0], 0);
  EXPECT_EQ(s.parallax, 0.0);
  EXPECT_EQ(s.code, ' ');

  // A magnitude field of 0 decodes to -1.6, the field's lowest value. The low bits at 750000
  // decode to zero motion.
  r.pmRaMagnitude = 750000u | 0u << 21;
  r.colourBV = -250;
  DecodeShortStarRecord(&r, &s, kStarPosition | kStarProperMotion | kStarPhysical);
  EXPECT_NEAR(s.magnitude, -1.6, 1e-12);
  EXPECT_NEAR(s.colourBV, -0.25, 1e-12);
  EXPECT_NEAR(s.pmRa, 0.0, 1e-18);
}

// ---- Default designation ---------------------------------------------------------------------

// csn record 3 "Vega"; vref record 1 RR Lyr; CCDM systems 1 (Struve), 2 (ADS), 3 (neither).
void WriteNameSources(const Fixture& fx) {
  // Name records are 453 bytes each, so record 3 starts at 2 * 453.
  kvtest::RecordWriter csn;
  csn.PadTo(2 * 453).Text("Vega", 453);
  ASSERT_TRUE(csn.WriteFile(fx.File("csn")));

  kvtest::RecordWriter vref;
  // Variable record 1 is read for the "RR Lyr" rung. Its fields start after 18 zero bytes.
  vref.Fill(18).U32(52u | 10u << 8).PadTo(kVariableStarRecordSize);
  ASSERT_TRUE(vref.WriteFile(fx.File("vref")));
  ASSERT_TRUE(kvtest::RecordWriter().Fill(8).WriteFile(fx.File("vindex")));

  kvtest::RecordWriter systems, comps;
  // Only the first discoverer yields "Struve 2382". System 2 falls to its ADS number, and system 3
  // has neither, so it falls to its CCDM position.
  const char* discoverers[] = {"STF2382", "HU  123", "BU  101"};
  const int16_t ads[] = {11635, 11635, 0};
  for (int i = 0; i < 3; ++i) {
    DoubleStarSystemRecord s = {};
    // Each system points at its own component record by the component file's size at the time of
    // writing.
    s.componentOffset = (uint32_t)comps.size() | 2u << 24;
    s.ccdmRa = 18369 + i;
    // Bit 15 set gives the "+" sign, so system 3 reads "CCDM 18371+3847".
    s.ccdmDec = 0x8000 | 3847;
    systems.Raw(s);
    DoubleStarComponentRecord c = {};
    std::memcpy(c.discoverer, discoverers[i], 7);
    c.ads = ads[i];
    c.firstLetter = 'A';
    c.secondLetter = 'B';
    comps.Raw(c);
  }
  ASSERT_TRUE(systems.WriteFile(fx.File("ccdm_i")));
  ASSERT_TRUE(comps.WriteFile(fx.File("ccdm")));
}

void SetDoubleStar(FullStarRecord& r, uint32_t n) {
  // Replaces only bits 11-27, keeping the magnitude below and the coordinate sources above.
  r.magnitudeDouble = (r.magnitudeDouble & ~(0x1FFFFu << 11)) | n << 11;
}

struct Rung {
  const char* expected;
  std::function<void(FullStarRecord&)> set;
};

// Ordered by precedence: the designation is the first identifier present. The last rung, with
// nothing set, must give "".
const std::vector<Rung>& Rungs() {
  static const std::vector<Rung> rungs = {
      {"Vega", [](FullStarRecord& r) { r.pmRaName |= 3u << 21; }},
      {"Epsilon 2 Lyr",
       [](FullStarRecord& r) {
         r.bayerFlamsteed |= 1 << 15;
         r.bayerFlamsteedHigh = 0x20 | 2;
       }},  // letter 5 spans both parts
      {"4 Lyr", [](FullStarRecord& r) { r.bayerFlamsteed |= 4 | 51 << 8; }},
      {"RR Lyr", [](FullStarRecord& r) { r.hipVariable |= 1u << 17; }},
      {"HR 7001", [](FullStarRecord& r) { r.parallaxHr |= 7001u << 18; }},
      {"HD 172167", [](FullStarRecord& r) { r.hdDdo |= 172167u; }},
      {"SAO 67174", [](FullStarRecord& r) { r.saoNsv |= 67174u; }},
      {"PPM 1112345", [](FullStarRecord& r) { r.ppmQuality |= 12345u | 3u << 20; }},
      {"HIP 91262", [](FullStarRecord& r) { r.hipVariable |= 91262u; }},
      {"BD +38 03238", [](FullStarRecord& r) { EncodeDMCode(&r.bd, '+', 38, 3238, ' '); }},
      {"CD -45 01234", [](FullStarRecord& r) { EncodeDMCode(&r.cd, '-', 45, 1234, ' '); }},
      {"CP -60 00007a", [](FullStarRecord& r) { EncodeDMCode(&r.cp, '-', 60, 7, 'a'); }},
      {"GC 25466", [](FullStarRecord& r) { r.gc = 25466; }},
      {"Struve 2382", [](FullStarRecord& r) { SetDoubleStar(r, 1); }},
      {"ADS 11635", [](FullStarRecord& r) { SetDoubleStar(r, 2); }},
      {"CCDM 18371+3847", [](FullStarRecord& r) { SetDoubleStar(r, 3); }},
      {"NSV 11234", [](FullStarRecord& r) { r.saoNsv |= 11234u << 18; }},
      {"TYC 03105-2070 1", [](FullStarRecord& r) { r.gsc = 2070u | 3105u << 14 | 1u << 28; }},
      {"GSC 03105-2070", [](FullStarRecord& r) { r.gsc = 2070u | 3105u << 14; }},
      {"", [](FullStarRecord&) {}},
  };
  return rungs;
}

// Star i carries rung i's identifier and every one below it, so each rung also shows that it
// wins over all the later ones.
void WriteRungStars(const Fixture& fx) {
  const std::vector<Rung>& rungs = Rungs();
  for (size_t i = 0; i < rungs.size(); ++i) {
    FullStarRecord r = FullStar(0);
    // Applies rungs from the last down to i, so star i+1 holds identifier i and every later one.
    for (size_t k = rungs.size(); k-- > i;) rungs[k].set(r);
    PutStar(fx.File("stars"), (int32_t)i + 1, r);
  }
}

TEST(StarCatalog, DefaultDesignationTakesTheFirstIdentifierPresent) {
  Fixture fx;
  WriteNameSources(fx);
  WriteRungStars(fx);
  FILE* f = OpenStarCatalog();
  ASSERT_NE(f, nullptr);
  const std::vector<Rung>& rungs = Rungs();
  for (size_t i = 0; i < rungs.size(); ++i) {
    StarCatalogRecord s = {};
    // "stale" shows whether the designation field was written at all, including written empty.
    std::strcpy(s.designation, "stale");
    ASSERT_EQ(ReadStarRecord(f, (int32_t)i + 1, &s, kStarIdentifiers | kStarDesignation), 1);
    EXPECT_STREQ(s.designation, rungs[i].expected) << i;
    // Without 0x80 a full record's designation is left as it was.
    std::strcpy(s.designation, "stale");
    ASSERT_EQ(ReadStarRecord(f, (int32_t)i + 1, &s, kStarIdentifiers), 1);
    EXPECT_STREQ(s.designation, "stale") << i;
  }
  std::fclose(f);
}

TEST(StarCatalog, MissingNameSourcesLeaveTheDesignationEmptyButTheReadSucceeds) {
  Fixture fx;
  WriteRungStars(fx);
  FILE* f = OpenStarCatalog();
  ASSERT_NE(f, nullptr);
  // Record numbers of the stars whose winning rung needs the csn, vref or ccdm file. Without those
  // files the designation comes out empty and does not fall through to a later rung, yet the read
  // still returns 1.
  const int32_t nameRung = 1, variableRung = 4, struveRung = 14;
  for (int32_t n : {nameRung, variableRung, struveRung}) {
    StarCatalogRecord s = {};
    std::strcpy(s.designation, "stale");
    EXPECT_EQ(ReadStarRecord(f, n, &s, -1), 1) << n;
    EXPECT_STREQ(s.designation, "") << n;
  }
  // A negative proper-name index names nothing, even with the names file present.
  WriteNameSources(fx);
  FullStarRecord r = FullStar(0);
  // An all-ones 11-bit name index is -1. The expected designation is empty even though the record
  // also carries HR 7001.
  r.pmRaName = 0x7FFu << 21;
  r.parallaxHr = 7001u << 18;
  StarCatalogRecord s = {};
  DecodeFullStarRecord(&r, &s, kStarIdentifiers | kStarDesignation);
  EXPECT_STREQ(s.designation, "");
  std::fclose(f);
}

}  // namespace
