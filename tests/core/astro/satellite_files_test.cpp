// The satellite catalogue: import of unsorted element text, look-ups, the name index,
// updates that merge new satellites, magnitude lists, comparisons, and the safe replacement.
#include "astro/satellite_files.h"
#include "astro/satellite_magnitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_support.h"

namespace {

// A valid element pair for catalogue number `num`, epoch day `day` of 2008, classification c.
std::string ElementSet(const std::string& nameLine, int num, double day, char c = 'U', double revPerDay = 15.72125391) {
  // Sums each digit 1 to 9 at its value and each minus sign as 1 over the first 68 columns, then
  // puts the last digit of the sum in column 69, in place of the trailing space that each snprintf
  // format ends with.
  auto withChecksum = [](std::string l) {
    int sum = 0;
    for (char ch : l.substr(0, 68)) sum += (ch >= '1' && ch <= '9') ? ch - '0' : (ch == '-');
    return l.substr(0, 68) + (char)('0' + sum % 10);
  };
  char l1[80], l2[80];
  // The day is printed as twelve characters with eight decimals, so day 264.5 becomes
  // "264.50000000" and day 1.0 becomes "001.00000000". The line stays 69 characters long whatever
  // the number and day.
  snprintf(l1, sizeof l1, "1 %05d%c 98067A   08%012.8f -.00002182  00000-0 -11606-4 0  292 ", num, c, day);
  // The revolutions per day fill the eleven columns before "56353", so a slow orbit such as 1.0027
  // keeps the line at the same length.
  snprintf(l2, sizeof l2, "2 %05d  51.6416 247.4627 0006703 130.5360 325.0288 %11.8f56353 ", num, revPerDay);
  return nameLine + "\r\n" + withChecksum(l1) + "\r\n" + withChecksum(l2) + "\r\n";
}

// Points the satellite folder at a fresh temporary folder for one test, then sets it back to "" so
// the next test starts from the default folder.
struct SatDir {
  kvtest::TempDir dir;
  SatDir() { SetSatelliteFolder(dir.path().c_str()); }
  ~SatDir() { SetSatelliteFolder(""); }
  std::string File(const char* n) const { return dir.File(n); }
};

}  // namespace

TEST(SatelliteFiles, UnsetFolderIsTheDefaultNotTheRoot) {
  kvtest::TempDir dir;
  // Works from inside the temporary folder, so the default folder is created there, as a path
  // relative to the working directory.
  kvtest::ScopedCwd cwd(dir.path());
  SetSatelliteFolder("");
  ASSERT_EQ(CreateSatelliteFile(), 1);
  EXPECT_TRUE(kvtest::FileExists(dir.path() + "/" + kSatelliteDefaultFolder + "/esat.bin"));
  SatelliteRecord r;
  int32_t at;
  EXPECT_EQ(FindSatelliteRecord(&r, 25544, &at), 0);  // a zero count: every lookup answers 0
}

TEST(SatelliteFiles, ImportSortsAndReadsNameLines) {
  SatDir d;
  // HST's name line is padded to 31 characters. LACROSSE carries a magnitude after its name and is
  // classified 'S'. In BAD, one digit of the second line is changed, so its checksum no longer
  // matches.
  std::string text = ElementSet("ISS (ZARYA)", 25544, 264.5) +
                     ElementSet("HST                            ", 20580, 264.0) +  // 31 characters
                     ElementSet("LACROSSE 5                      3.5 extra", 28646, 260.0, 'S') +
                     ElementSet("BAD", 11111, 1.0).replace(100, 1, "9");  // damaged: skipped
  ASSERT_TRUE(kvtest::WriteText(d.File("alldat.tle"), text));
  testing::internal::CaptureStdout();
  ASSERT_EQ(ImportSatelliteElements(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 total\n");

  uint32_t n;
  FILE* f = OpenSatelliteFile(&n);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(n, 3u);
  // Catalogue numbers come back sorted even though the text lists 25544 before 20580.
  uint32_t want[] = {20580, 25544, 28646};
  SatelliteRecord r;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ReadSatelliteRecord(f, &r, i), 1);
    EXPECT_EQ((uint32_t)r.catalogNumber, want[i]);
  }
  fclose(f);

  int32_t at = -1;
  ASSERT_EQ(FindSatelliteRecord(&r, 28646, &at), 1);
  EXPECT_EQ(at, 2);
  // The name is cut where the padding begins. The 3.5 further along the line becomes the standard
  // magnitude, and the trailing "extra" is ignored.
  EXPECT_STREQ(r.name, "LACROSSE 5");
  EXPECT_STREQ(r.intlDesignator, "98067A");
  EXPECT_FLOAT_EQ((float)r.standardMagnitude, 3.5f);
  EXPECT_TRUE(r.flags & kSatFlagClassified);
  ASSERT_EQ(FindSatelliteRecord(&r, 20580, &at), 1);
  // A name line without a magnitude leaves 99.9.
  EXPECT_FLOAT_EQ((float)r.standardMagnitude, 99.9f);
  EXPECT_FALSE(r.flags & kSatFlagClassified);
  EXPECT_EQ(FindSatelliteRecord(&r, 11111, &at), 0);

  ASSERT_EQ(BuildSatelliteNameIndex(), 3);
  EXPECT_EQ(FindSatelliteByName("ISS (ZARYA)", &at), 1);
  EXPECT_EQ(at, 1);
  // Names match only in the same letter case.
  EXPECT_EQ(FindSatelliteByName("iss (zarya)", &at), 0);
  EXPECT_TRUE(kvtest::FileExists(d.File("esatv.bin")));
}

TEST(SatelliteFiles, UpdateMergesAdditionsAndKeepsNewerData) {
  SatDir d;
  SatelliteRecord r;
  int32_t at;
  ASSERT_TRUE(kvtest::WriteText(d.File("alldat.tle"), ElementSet("LOW", 100, 100.0) + ElementSet("HIGH", 500, 100.0)));
  testing::internal::CaptureStdout();
  ASSERT_EQ(ImportSatelliteElements(), 1);
  testing::internal::GetCapturedStdout();

  // Older elements bringing a first magnitude; two new numbers between the stored ones, given
  // out of order; newer elements for 500.
  std::string update = ElementSet("LOW                             5.0", 100, 50.0) + ElementSet("NEW B", 300, 100.0) +
                       ElementSet("NEW A", 200, 100.0) + ElementSet("HIGH", 500, 200.0);
  ASSERT_TRUE(kvtest::WriteText(d.File("upd.tle"), update));
  FILE* text = fopen(d.File("upd.tle").c_str(), "rb");
  testing::internal::CaptureStdout();
  ASSERT_EQ(UpdateSatelliteElements(text), 1);
  // Satellite 100 brings only a magnitude, since its elements are older than the stored ones.
  // Satellite 500 brings newer elements, and 200 and 300 are new.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 tle updated, 1 mags updated, 2 added\n");
  fclose(text);

  uint32_t n;
  FILE* f = OpenSatelliteFile(&n);
  ASSERT_EQ(n, 4u);
  uint32_t want[] = {100, 200, 300, 500};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(ReadSatelliteRecord(f, &r, i), 1);
    EXPECT_EQ((uint32_t)r.catalogNumber, want[i]);
  }
  fclose(f);
  ASSERT_EQ(FindSatelliteRecord(&r, 100, &at), 1);
  EXPECT_FLOAT_EQ((float)r.standardMagnitude, 5.0f);
  EXPECT_NEAR((double)r.elements.epoch, 2454465.5 + 100.0, 1e-6);  // the stored, newer elements stay
  ASSERT_EQ(FindSatelliteRecord(&r, 500, &at), 1);
  EXPECT_NEAR((double)r.elements.epoch, 2454465.5 + 200.0, 1e-6);

  testing::internal::CaptureStdout();
  // A null file is refused before anything else is printed.
  EXPECT_EQ(UpdateSatelliteElements(nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No file\n");
}

TEST(SatelliteFiles, FailedReplacementKeepsTheCatalogue) {
  SatDir d;
  ASSERT_TRUE(kvtest::WriteText(d.File("alldat.tle"), ElementSet("ONE", 100, 100.0)));
  testing::internal::CaptureStdout();
  ASSERT_EQ(ImportSatelliteElements(), 1);
  testing::internal::GetCapturedStdout();
  std::vector<uint8_t> before = kvtest::ReadBytes(d.File("esat.bin"));
  // The temporary twin cannot be created: a folder holds its name.
  d.dir.Mkdir("esat.bin.tmp");
  ASSERT_TRUE(kvtest::WriteText(d.File("alldat.tle"), ElementSet("ONE", 100, 100.0) + ElementSet("TWO", 50, 100.0)));
  testing::internal::CaptureStdout();
  // The replacement file cannot be written, so the import fails and esat.bin keeps its old bytes.
  EXPECT_EQ(ImportSatelliteElements(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no "total" for a failure
  EXPECT_EQ(kvtest::ReadBytes(d.File("esat.bin")), before);

  ASSERT_TRUE(kvtest::WriteText(d.File("upd.tle"), ElementSet("TWO", 50, 100.0)));
  FILE* text = fopen(d.File("upd.tle").c_str(), "rb");
  testing::internal::CaptureStdout();
  // An update goes through the same replacement and fails the same way.
  EXPECT_EQ(UpdateSatelliteElements(text), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  fclose(text);
  EXPECT_EQ(kvtest::ReadBytes(d.File("esat.bin")), before);
}

TEST(SatelliteFiles, MagnitudeListAndSelection) {
  SatDir d;
  ASSERT_TRUE(kvtest::WriteText(d.File("alldat.tle"), ElementSet("A", 100, 100.0) + ElementSet("B", 200, 100.0) +
                                                          ElementSet("GEO", 300, 100.0, 'U', 1.00270000)));
  testing::internal::CaptureStdout();
  ASSERT_EQ(ImportSatelliteElements(), 1);
  testing::internal::GetCapturedStdout();
  std::string q =
      "header line\n"
      "00100 c                          4.0\n"
      "00200 d                              \n"
      "00999 t                          1.0\n"
      "99999\n"
      "00300 h                          1.0\n";
  ASSERT_TRUE(kvtest::WriteText(d.File("qsat.dat"), q));
  testing::internal::CaptureStdout();
  ASSERT_EQ(UpdateSatelliteMagnitudes(), 1);
  // Only 100 and 200 count as updated. 00999 is not in the catalogue, and the 00300 line comes
  // after the 99999 line that ends the reading.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 updated\n");
  SatelliteRecord r;
  int32_t at;
  ASSERT_EQ(FindSatelliteRecord(&r, 100, &at), 1);
  // The stored value is 0.75 more than the 4.0 in the list, and the letter 'c' sets the classified
  // flag.
  EXPECT_FLOAT_EQ((float)r.standardMagnitude, 4.75f);
  EXPECT_TRUE(r.flags & kSatFlagClassified);
  ASSERT_EQ(FindSatelliteRecord(&r, 200, &at), 1);
  EXPECT_FLOAT_EQ((float)r.standardMagnitude, 99.9f);  // blank field: magnitude unchanged, letter applied
  EXPECT_TRUE(r.flags & kSatFlagDropped);
  ASSERT_EQ(FindSatelliteRecord(&r, 300, &at), 1);
  // The geosynchronous flag here cannot come from the 'h' line, so it comes from the orbit given
  // at import.
  EXPECT_TRUE(r.flags & kSatFlagGeosynchronous);
  EXPECT_FALSE(r.flags & kSatFlagEccentric);  // after 99999 nothing is read

  int32_t count = 0;
  // The caller frees the returned array.
  SatelliteRecord* sel = SelectSatellites(1, 0, 0, 0, 99.0, &count);
  ASSERT_EQ(count, 1);  // 200 is dropped (0x20), 300 geosynchronous
  EXPECT_EQ((uint32_t)sel[0].catalogNumber, 100u);
  free(sel);
  // No match gives a null array and a zero count.
  EXPECT_EQ(SelectSatellites(1, 0, 1, 0, -50.0, &count), nullptr);  // nothing that bright
  EXPECT_EQ(count, 0);
  // Only 300 falls within the 0.5 to 2.0 bounds.
  sel = SelectSatellitesByOrbit(-1, -1, 0.5, 2.0, 99.0, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ((uint32_t)sel[0].catalogNumber, 300u);
  free(sel);
}

TEST(SatelliteFiles, CompareWritesChangesAndFlagsTheRest) {
  SatDir d;
  SatelliteRecord a[2] = {}, b[2] = {};
  // Fresh records start with magnitude 99.9 and no flags.
  for (auto* r : {&a[0], &a[1], &b[0], &b[1]}) InitSatelliteRecord(r);
  a[0].catalogNumber = 10;
  a[0].elements.epoch = 2.0;  // newer than B's: written
  a[1].catalogNumber = 20;
  a[1].elements.epoch = 1.0;  // new in A: written
  b[0].catalogNumber = 30;
  b[0].elements.epoch = 1.0;  // only in B: flagged 0x20
  b[1].catalogNumber = 10;
  b[1].elements.epoch = 1.0;  // B out of order
  // Lays out a file as a 4-byte count followed by the raw records.
  auto write = [](const std::string& p, SatelliteRecord* r, int n) {
    kvtest::RecordWriter w;
    w.U32(n);
    for (int i = 0; i < n; ++i) w.Raw(r[i]);
    return w.WriteFile(p);
  };
  ASSERT_TRUE(write(d.File("a.bin"), a, 2));
  ASSERT_TRUE(write(d.File("b.bin"), b, 2));
  FILE* fa = fopen(d.File("a.bin").c_str(), "rb");
  FILE* fb = fopen(d.File("b.bin").c_str(), "rb");
  FILE* out = fopen(d.File("out.bin").c_str(), "w+b");
  int32_t added = 0;
  testing::internal::CaptureStdout();
  // Three records are written: 10 (A's is newer), 20 (only in A) and 30 (only in B, flagged). Only
  // 20 counts as added.
  EXPECT_EQ(CompareSatelliteFiles(fa, fb, out, &added), 3);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(added, 1);
  fclose(fa);
  fclose(fb);
  fclose(out);
  std::vector<uint8_t> bytes = kvtest::ReadBytes(d.File("out.bin"));
  // Each record takes 115 bytes. The third record starts at byte 4 + 2 × 115, its catalogue number
  // is at offset 17 and its flags are at offset 114.
  ASSERT_EQ(bytes.size(), 4u + 3 * 115);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[4 + 2 * 115 + 17], 30);
  EXPECT_EQ(bytes[4 + 2 * 115 + 114] & kSatFlagDropped, kSatFlagDropped);
}

TEST(SatelliteFiles, DesignatorAndOrbitFlags) {
  char out[16];
  struct {
    const char* in;
    const char* want;
  } cases[] = {{"05001B", "2005-001-B"}, {"57001A", "1957-001-A"}, {"46001A", "1946-001-A"}, {"98067A", "1998-067-A"}};
  // The two-digit year becomes four digits: 05 gives 2005, while 46, 57 and 98 give 19xx. The
  // launch number and piece are then set off by hyphens.
  for (auto& c : cases) EXPECT_STREQ(FormatIntlDesignator(out, c.in), c.want);
  SatelliteRecord r{};
  InitSatelliteRecord(&r);
  r.elements.eccentricity = 0.2;
  // Mean motion is in radians per minute, so 1.1 revolutions a day gives a period of 1/1.1 ≈ 0.909
  // day. That period counts as geosynchronous here, and eccentricity 0.2 counts as eccentric.
  r.elements.meanMotion = 6.283185307179586 / 1440.0 * 1.1;  // period 0.909 day
  r.flags = kSatFlagClassS;
  SetSatelliteOrbitFlags(&r);
  // Flags already set, such as class S, are kept alongside the new ones.
  EXPECT_EQ((int)r.flags, kSatFlagClassS | kSatFlagEccentric | kSatFlagGeosynchronous);
}

TEST(SatelliteMagnitude, ShadowEdgeAndRangeMagnitude) {
  // Sun along +x at 1 AU; satellite behind the Earth at x = -7000 km.
  const double sun[3] = {1.0, 0.0, 0.0};
  // The shadow edge widens from the Earth's radius toward the Sun's by the fraction t of an AU
  // behind the Earth. 7000 km gives t ≈ 4.68e-5 and adds about 32.3 km, so the radius is about
  // 6410.4 km.
  const double t = 7000.0 / 149597870.0;
  const double radius = 6378.135 + (696000.0 - 6378.135) * t;
  double edge;
  struct {
    double x, p;
    int want;
  } cases[] = {
      {-7000.0, radius - 5.0, 0},   // 5 km inside the edge: sunlit
      {-7000.0, radius - 11.0, 1},  // 11 km inside: eclipsed
      {-7000.0, radius + 1.0, 0},
      {7000.0, 0.0, 0},  // day side
  };
  for (auto& c : cases) {
    double sat[3] = {c.x, c.p, 0.0};
    EXPECT_EQ(TestEarthShadow(sat, sun, &edge), c.want) << c.p;
  }
  // The range term is 5·log10(range): 15 at 1000 km and 10 at 100 km. From this the fixed 15, and
  // then 0.75 or 1.243, are taken away.
  EXPECT_NEAR(SatelliteMagnitudeAtRange(4.0, 1000.0), 4.0 - 15.0 + 15.0 - 0.75, 1e-12);
  EXPECT_NEAR(SatelliteDiffuseFullPhaseMagnitude(4.0, 100.0), 4.0 - 15.0 + 10.0 - 1.243, 1e-12);
}
