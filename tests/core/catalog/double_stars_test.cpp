// CCDM systems and component pairs, the designation search, ADS and Struve indexes, and the
// binary-orbit files with their notes and the equinox correction.
#include "catalog/double_stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

// Creates a temporary tree with chart and cat folders and registers it; catalogue files are then
// written into cat as <name>.bin.
struct Fixture {
  kvtest::TempDir dir;
  std::string cat;
  Fixture() {
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  std::string File(const char* name) const { return cat + "/" + name + ".bin"; }
};

// Sorted designations: systems 2k-1 and 2k share right-ascension part k, declination +5 then -5.
CcdmDesignation DesignationOf(int32_t n) { return {(n + 1) / 2, 5, (n % 2) ? '+' : '-'}; }

// Separation goes in three little-endian bytes of thousandths (1500 reads back as 1.5), magnitude
// in hundredths (612 as 6.12), and position angle as a fraction of 65535 scaled to 361 degrees
// (32768 as about 180.5).
DoubleStarComponentRecord Component(char a, char b, uint32_t star, uint16_t pa, uint32_t sepMilli, int16_t mag,
                                    int16_t orbit) {
  DoubleStarComponentRecord r = {};
  std::memcpy(r.discoverer, "STF1234", 7);
  r.ads = 9999;
  r.star = star;
  r.value13 = 13;
  r.value15 = 15;
  r.positionAngle = pa;
  r.firstLetter = a;
  r.secondLetter = b;
  r.separation[0] = (uint8_t)sepMilli;
  r.separation[1] = (uint8_t)(sepMilli >> 8);
  r.separation[2] = (uint8_t)(sepMilli >> 16);
  r.magnitude = mag;
  r.year = 1991;
  r.orbitIndex = orbit;
  return r;
}

// Every one of the 37,368 systems; system 1 has no components, system 2 has three, system 3
// claims 24 (more than any caller's array).
void WriteDoubleStarCatalog(const Fixture& fx) {
  kvtest::RecordWriter systems, comps;
  // Every ordinary system points at this dummy record with a count byte of 1, which the reader
  // takes as no components.
  comps.Raw(Component('A', 'B', 1234, 0, 0, 0, 0));  // offset 0 is never a real system's
  uint32_t second = (uint32_t)comps.size();
  comps.Raw(Component('A', 'B', 42, 32768, 1500, 612, 7));
  // Star field with the high bit set, region 1234 in the low 14 bits and number 5678 above them;
  // 65535, 0x7FFF and 250000 give the no-angle mark, the no-magnitude mark and a separation of
  // 250.
  comps.Raw(Component('A', 'C', 0x80000000u | 1234u | 5678u << 14, 65535, 250000, 0x7FFF, 0));
  comps.Raw(Component('B', 'C', 43, 1000, 900, 1050, 0));
  uint32_t third = (uint32_t)comps.size();
  for (int i = 0; i < 24; ++i) comps.Raw(Component('A', (char)('B' + i), 50, 0, 10, 100, 0));
  for (int32_t n = 1; n <= kDoubleStarSystemCount; ++n) {
    DoubleStarSystemRecord s = {};
    // The count byte is one more than the number of components read back: 4 gives three for system
    // 2, 25 gives the capped list for system 3, and 1 gives none.
    uint32_t count = n == 2 ? 4 : n == 3 ? 25 : 1;
    // Offset in the low 24 bits, count in the top byte.
    s.componentOffset = (n == 2 ? second : n == 3 ? third : 0) | count << 24;
    // The 16-bit star number equals the record number, so the search test can tell which record it
    // landed on.
    s.star[0] = (uint8_t)n;
    s.star[1] = (uint8_t)(n >> 8);
    s.value7 = -7;
    s.value9 = 9;
    s.ra = 536870912;               // 6h
    s.dec = 357913941;              // +60 deg
    uint32_t pm = 750000 + 100000;  // +1"/yr
    std::memcpy(s.pmRa, &pm, 3);
    std::memcpy(s.pmDec, &pm, 3);
    CcdmDesignation d = DesignationOf(n);
    s.ccdmRa = (uint16_t)d.raPart;
    // The high bit of the declination part marks a '+' sign.
    s.ccdmDec = (uint16_t)(d.decPart | (d.sign == '+' ? 0x8000 : 0));
    s.magnitude = n == 1 ? 0x7FFF : 345;
    systems.Raw(s);
  }
  ASSERT_TRUE(systems.WriteFile(fx.File("ccdm_i")));
  ASSERT_TRUE(comps.WriteFile(fx.File("ccdm")));
}

TEST(DoubleStars, DecodesSystemAndComponents) {
  Fixture fx;
  WriteDoubleStarCatalog(fx);
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  ASSERT_NE(pair, nullptr);
  double ra, dec, pmRa, pmDec, mag;
  CcdmDesignation ccdm;
  int32_t star;
  int16_t v7, v9;
  DoubleStarComponent c[kMaxDoubleStarComponents];
  // Several flag groups are requested at once so that every output is filled; system 2's count
  // byte of 4 yields three components.
  ASSERT_EQ(ReadDoubleStar(pair, 2, &ra, &dec, &pmRa, &pmDec, &mag, &ccdm, &star, &v7, &v9, c, 0x40 | 0x10 | 8 | 2 | 1),
            3);
  EXPECT_NEAR(ra, 90 * kDeg, 1e-8);
  EXPECT_NEAR(dec, 60 * kDeg, 1e-8);
  EXPECT_NEAR(pmDec, 1.0 / 206264.806, 1e-12);
  EXPECT_NEAR(pmRa, 2.0 / 206264.806, 1e-11);  // divided by cos 60
  EXPECT_NEAR(mag, 3.45, 1e-12);
  EXPECT_EQ(ccdm.raPart, 1);
  EXPECT_EQ(ccdm.sign, '-');
  EXPECT_EQ(star, 2);
  EXPECT_EQ(v7, -7);
  EXPECT_EQ(v9, 9);

  EXPECT_EQ(c[0].firstLetter, 'A');
  EXPECT_EQ(c[0].secondLetter, 'B');
  EXPECT_STREQ(c[0].discoverer, "STF1234");
  EXPECT_EQ(c[0].ads, 9999);
  EXPECT_EQ(c[0].star, 42u);
  EXPECT_NEAR(c[0].positionAngle, 32768 / 65535.0 * 361, 1e-12);
  EXPECT_NEAR(c[0].separation, 1.5, 1e-12);
  EXPECT_NEAR(c[0].magnitude, 6.12, 1e-12);
  EXPECT_EQ(c[0].year, 1991);
  EXPECT_EQ(c[0].orbitIndex, 7);
  // A Guide Star Catalog component: star record 0, region and number; the no-value marks.
  EXPECT_EQ(c[1].star, 0u);
  EXPECT_EQ(c[1].gscRegion, 1234);
  EXPECT_EQ(c[1].gscNumber, 5678);
  EXPECT_EQ(c[1].positionAngle, kNoPositionAngle);
  EXPECT_EQ(c[1].magnitude, kNoDoubleStarMagnitude);
  EXPECT_NEAR(c[1].separation, 250.0, 1e-9);

  // Primary magnitudes: 'A' pairs take the system's; "BC" takes the magnitude stored with "AB".
  EXPECT_NEAR(GetPairPrimaryMagnitude(c, 0, 3, 3.45), 3.45, 1e-12);
  // Pair 2 is BC, so its primary magnitude comes from the AB entry, 6.12, not from the system.
  EXPECT_NEAR(GetPairPrimaryMagnitude(c, 2, 3, 3.45), 6.12, 1e-12);
  c[0].secondLetter = 'X';
  // With no AB pair left to borrow from, the no-magnitude mark is returned.
  EXPECT_EQ(GetPairPrimaryMagnitude(c, 2, 3, 3.45), kNoDoubleStarMagnitude);

  // Without the identity and measure groups only star and orbit index are filled.
  ASSERT_EQ(
      ReadDoubleStar(pair, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, 0x40),
      3);
  // Zero rather than 'A' shows that fields outside the requested groups are reset, not left over
  // from the previous read.
  EXPECT_EQ(c[0].firstLetter, 0);
  EXPECT_EQ(c[0].orbitIndex, 7);
  EXPECT_EQ(c[0].positionAngle, kNoPositionAngle);

  // Count byte 1: no components; the next record (-1) follows; 24 claimed are held to 20.
  ASSERT_EQ(
      ReadDoubleStar(pair, 1, nullptr, nullptr, nullptr, nullptr, &mag, nullptr, nullptr, nullptr, nullptr, c, 0x42),
      0);
  EXPECT_EQ(mag, kNoDoubleStarMagnitude);
  // This read only moves the position to system 2, so the -1 below means system 3.
  ReadDoubleStar(pair, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(
      ReadDoubleStar(pair, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &star, nullptr, nullptr, c, 0x48),
      kMaxDoubleStarComponents);
  EXPECT_EQ(star, 3);
  // The cap keeps the first records in file order and drops the four beyond it.
  EXPECT_EQ(c[kMaxDoubleStarComponents - 1].secondLetter, 'B' + kMaxDoubleStarComponents - 1);

  // Only -1 has a meaning below 1; 0, -2 and one past the last system all fail.
  for (int32_t n : {0, -2, kDoubleStarSystemCount + 1})
    EXPECT_EQ(ReadDoubleStar(pair, n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             c, 0x40),
              -1)
        << n;
  EXPECT_EQ(ReadDoubleStar(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           c, 0x40),
            -1);
  CloseDoubleStarCatalog(pair);
}

TEST(DoubleStars, NorthernDesignationSortsFirst) {
  CcdmDesignation north = {100, 5, '+'}, south = {100, 5, '-'}, later = {101, 9000, '-'};
  // Equal parts differing only by sign put the northern one first, and the RA part outranks the
  // declination part, so 100 with 5 precedes 101 with 9000.
  EXPECT_LT(CompareCcdmDesignations(&north, &south), 0);
  EXPECT_GT(CompareCcdmDesignations(&south, &north), 0);
  EXPECT_LT(CompareCcdmDesignations(&north, &later), 0);
  EXPECT_EQ(CompareCcdmDesignations(&south, &south), 0);
}

TEST(DoubleStars, CcdmSearchFindsEveryRecord) {
  Fixture fx;
  WriteDoubleStarCatalog(fx);
  // Each system must be found on its own record, with index and star both equal to n; the result
  // is its component count, capped for system 3.
  for (int32_t n = 1; n <= kDoubleStarSystemCount; ++n) {
    CcdmDesignation target = DesignationOf(n), found = {};
    int32_t index = -1, star = 0;
    int32_t result = FindDoubleStarByCcdm(&target, &index, nullptr, nullptr, nullptr, nullptr, nullptr, &found, &star,
                                          nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(index, n);
    ASSERT_EQ(star, n);
    ASSERT_EQ(CompareCcdmDesignations(&target, &found), 0);
    ASSERT_EQ(result, n == 2 ? 3 : n == 3 ? kMaxDoubleStarComponents : 0);
  }
  // Between two systems (same RA part, declination 0 between +5 and -5): not found, and the
  // search stops at a neighbour after its 16 halvings.
  CcdmDesignation between = {5000, 0, '+'};
  // {5000, 0, '+'} falls between systems 9999 and 10000, which share RA part 5000 with
  // declinations +5 and -5.
  int32_t index = -1;
  EXPECT_EQ(FindDoubleStarByCcdm(&between, &index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, 0),
            0);
  EXPECT_GE(index, 9998);
  EXPECT_LE(index, 10001);
}

TEST(DoubleStars, CcdmSearchWithoutCatalogue) {
  Fixture fx;
  CcdmDesignation target = DesignationOf(1);
  int32_t index = -1;
  EXPECT_EQ(FindDoubleStarByCcdm(&target, &index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, 0),
            0);
  EXPECT_EQ(OpenDoubleStarCatalog(), nullptr);
}

TEST(DoubleStars, AdsAndStruveIndexes) {
  Fixture fx;
  kvtest::RecordWriter ads, struve;
  // ADS entries are two 32-bit system numbers (8 bytes): entry 1 has one system, entry 2 none and
  // entry 3 two; zero padding up to kAdsLast leaves the last entry empty.
  ads.I32(11).I32(0).I32(0).I32(0).I32(21).I32(22);
  ads.PadTo((size_t)kAdsLast * 8);
  // Struve entries are one 16-bit value each: 0, the 0xFFFF no-system value, and 37367; 0xFF
  // padding gives the remaining entries no system.
  struve.U16(0).U16(0xFFFF).U16(37367);
  struve.PadTo((size_t)kStruveLast * 2, 0xFF);
  ASSERT_TRUE(ads.WriteFile(fx.File("ads_ccdm")));
  ASSERT_TRUE(struve.WriteFile(fx.File("struve")));
  FILE* a = OpenAdsIndex();
  FILE* s = OpenStruveIndex();
  ASSERT_TRUE(a && s);
  int32_t systems[2];
  struct {
    int32_t ads, result, first, second;
  } cases[] = {{1, 1, 11, 0}, {2, 0, 0, 0}, {3, 2, 21, 22}, {kAdsLast, 0, 0, 0}};
  for (const auto& c : cases) {
    // The result counts the nonzero system numbers; a zero second slot is still written out as 0.
    EXPECT_EQ(FindAdsSystems(a, c.ads, systems), c.result) << c.ads;
    EXPECT_EQ(systems[0], c.first);
    EXPECT_EQ(systems[1], c.second);
  }
  EXPECT_EQ(FindAdsSystems(a, 0, systems), 0);
  EXPECT_EQ(FindAdsSystems(a, kAdsLast + 1, systems), 0);
  EXPECT_EQ(FindAdsSystems(nullptr, 1, systems), 0);
  EXPECT_EQ(FindAdsSystems(a, 1, nullptr), 0);

  // A stored value comes back unchanged, 0 included, while 0xFFFF and out-of-range numbers give
  // -1.
  EXPECT_EQ(FindStruveSystem(s, 1), 0);
  EXPECT_EQ(FindStruveSystem(s, 2), -1);
  EXPECT_EQ(FindStruveSystem(s, 3), 37367);
  EXPECT_EQ(FindStruveSystem(s, 0), -1);
  EXPECT_EQ(FindStruveSystem(s, kStruveLast + 1), -1);
  EXPECT_EQ(FindStruveSystem(nullptr, 1), -1);
  std::fclose(a);
  std::fclose(s);
}

// lp_index entries 1 (two orbits) and 2 (one orbit at equinox 1950); supplements; two notes.
const char kNoteText[] = "Orbit by the second author; the first period is doubtful.";

void WriteOrbitCatalog(const Fixture& fx) {
  kvtest::RecordWriter index, ref, sup, notes;
  // Each index entry is a count byte and two byte offsets into lp_ref and lp_sup. An element
  // record is 39 bytes (9 floats, a U16 and a U8) and a supplement 239 (four doubles padded to
  // 237, then the note number), so 2 * 39 and 2 * 239 start entry 2 at the third record of each
  // file.
  index.U8(2).U32(0).U32(0);
  index.U8(1).U32(2 * 39).U32(2 * 239);
  // Field order as the readback confirms: period, inclination, semi-major axis, eccentricity,
  // periastron argument, node, epoch, two extra values, node equinox and grade.
  auto element = [&](float period, float epoch, uint16_t equinox, uint8_t grade, float extra) {
    ref.F32(period)
        .F32((float)(60 * kDeg))
        .F32(2.5f)
        .F32(0.3f)
        .F32((float)(40 * kDeg))
        .F32((float)(100 * kDeg))
        .F32(epoch)
        .F32(extra)
        .F32(extra + 1)
        .U16(equinox)
        .U8(grade);
  };
  // The second orbit of entry 1 is read last, so its extra values and grade are the ones reported.
  element(80.0f, 1955.5f, 2000, 1, 0.5f);
  element(120.0f, 1900.0f, 0, 3, 1.5f);
  element(50.0f, 1990.0f, 1950, 2, 2.5f);
  auto supplement = [&](double ra, double dec, uint16_t note) {
    size_t start = sup.size();
    sup.F64(ra).F64(dec).F64(0.0).F64(0.0);
    sup.PadTo(start + 237).U16(note);
  };
  supplement(0.0, 0.0, 1);
  supplement(0.0, 0.0, 0);
  // Entry 2's supplement lies at 90 degrees of right ascension, where sin(RA) is 1.
  supplement(90 * kDeg, 0.0, 2);
  // The note table has two 6-byte entries of offset and length, so the text starts at byte 12;
  // note 2 points there too but claims 60000 bytes.
  uint32_t text = 2 * 6;
  notes.U32(text).U16((uint16_t)std::strlen(kNoteText)).U32(text).U16(60000);
  notes.Bytes(kNoteText, std::strlen(kNoteText));
  ASSERT_TRUE(index.WriteFile(fx.File("lp_index")));
  ASSERT_TRUE(ref.WriteFile(fx.File("lp_ref")));
  ASSERT_TRUE(sup.WriteFile(fx.File("lp_sup")));
  ASSERT_TRUE(notes.WriteFile(fx.File("lp_notes")));
}

TEST(BinaryOrbitCatalog, ReadsOrbitsAndClearsMeanMotion) {
  Fixture fx;
  EXPECT_EQ(OpenBinaryOrbitCatalog(), nullptr);
  WriteOrbitCatalog(fx);
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  ASSERT_NE(files, nullptr);
  BinaryOrbit orbits[4];
  // Preset so the test can see the reader clear mean motion.
  for (BinaryOrbit& o : orbits) o.meanMotion = 99;
  double extra1 = 0, extra2 = 0;
  int32_t grade = 0;
  ASSERT_EQ(ReadBinaryOrbits(files, 1, orbits, 4, &extra1, &extra2, &grade), 2);
  EXPECT_EQ(orbits[0].period, 80.0);
  EXPECT_EQ(orbits[0].periastronEpoch, 1955.5);
  EXPECT_NEAR(orbits[0].inclination, 60 * kDeg, 1e-7);
  EXPECT_NEAR(orbits[0].node, 100 * kDeg, 1e-7);
  EXPECT_NEAR(orbits[0].periastronArgument, 40 * kDeg, 1e-7);
  EXPECT_EQ(orbits[0].semiMajorAxis, 2.5);
  EXPECT_NEAR(orbits[0].eccentricity, 0.3, 1e-7);
  EXPECT_EQ(orbits[0].nodeEquinox, 2000);
  EXPECT_EQ(orbits[1].meanMotion, 0.0);
  EXPECT_EQ(orbits[1].period, 120.0);
  EXPECT_EQ(extra1, 1.5);  // from the last record read
  EXPECT_EQ(extra2, 2.5);
  EXPECT_EQ(grade, 3);
  // The caller's room bounds what is stored, whatever the index entry claims.
  orbits[1].period = -1;
  EXPECT_EQ(ReadBinaryOrbits(files, 1, orbits, 1, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(orbits[1].period, -1);
  // Entry 3 lies beyond the two index entries, entry 0 is invalid, and a null file set fails; each
  // yields 0.
  EXPECT_EQ(ReadBinaryOrbits(files, 3, orbits, 4, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ReadBinaryOrbits(files, 0, orbits, 4, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ReadBinaryOrbits(nullptr, 1, orbits, 4, nullptr, nullptr, nullptr), 0);
  CloseBinaryOrbitCatalog(files);
}

TEST(BinaryOrbitCatalog, SupplementsComeToJ2000) {
  Fixture fx;
  WriteOrbitCatalog(fx);
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  ASSERT_NE(files, nullptr);
  OrbitSupplementRecord recs[2];
  ASSERT_EQ(ReadOrbitSupplements(files, 1, recs, 2), 2);
  // A century of precession at 0h, 0 deg: about +3.07 s/yr in RA and +20.04"/yr in Dec.
  EXPECT_NEAR(recs[0].ra / kDeg, 100 * 3.074 * 15 / 3600, 0.01);
  EXPECT_NEAR(recs[0].dec / kDeg, 100 * 20.04 / 3600, 0.01);
  EXPECT_EQ(+recs[0].note, 1);
  EXPECT_EQ(ReadOrbitSupplements(files, 2, recs, 2), 1);
  EXPECT_EQ(+recs[0].note, 2);
  CloseBinaryOrbitCatalog(files);
}

TEST(BinaryOrbitCatalog, NoteIsBoundedByTheCallersBuffer) {
  Fixture fx;
  WriteOrbitCatalog(fx);
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  ASSERT_NE(files, nullptr);
  char text[200];
  ASSERT_EQ(ReadOrbitNote(files, 1, text, sizeof text), 1);
  EXPECT_STREQ(text, kNoteText);
  char small[17];
  std::memset(small, 'x', sizeof small);
  // Given 16 bytes, the note is cut to 15 characters and a terminator, and byte 16 keeps its 'x'.
  ASSERT_EQ(ReadOrbitNote(files, 1, small, 16), 1);
  EXPECT_EQ(std::string(small), std::string(kNoteText, 15));
  EXPECT_EQ(small[16], 'x');
  // A stored length far beyond the file: what fits is read, or the read fails cleanly.
  char big[100];
  // Here the 60000-byte claim makes the read fail and leaves the buffer empty.
  EXPECT_EQ(ReadOrbitNote(files, 2, big, sizeof big), 0);
  EXPECT_STREQ(big, "");
  // Note 0, one past kOrbitNoteLast, and note 3, which lies beyond the two table entries, all fail
  // and clear the old text.
  for (int32_t n : {0, kOrbitNoteLast + 1, 3}) {
    std::strcpy(text, "old");
    EXPECT_EQ(ReadOrbitNote(files, n, text, sizeof text), 0) << n;
    EXPECT_STREQ(text, "");
  }
  EXPECT_EQ(ReadOrbitNote(nullptr, 1, text, sizeof text), 0);
  CloseBinaryOrbitCatalog(files);
}

TEST(BinaryOrbitCatalog, PositionAngleWithCorrection) {
  BinaryOrbit orbit;
  InitBinaryOrbit(&orbit, 40.0, 1990.0, 0.5, 3.0, 0.0, 350.0, 5.0, 2000);
  double pa0, sep0;
  // The solver runs on a copy so that whatever it stores in the record cannot affect the orbit
  // used below.
  BinaryOrbit copy = orbit;
  ASSERT_EQ(ComputeBinaryPosition(&copy, 1990.0, &pa0, &sep0), 1);  // 355 deg
  double pa, sep;
  EXPECT_EQ(ComputeBinaryPositionAngle(1, &orbit, 1990.0, 10.0, &pa, &sep), 1);
  // The 10-degree correction carries about 355 past 360, so the result wraps to about 5.
  EXPECT_NEAR(pa, pa0 + 10.0 - 360.0, 1e-9);
  EXPECT_EQ(sep, sep0);
  EXPECT_EQ(orbit.meanMotion, 0.0);  // the caller's record is left as given
  EXPECT_EQ(ComputeBinaryPositionAngle(1, &orbit, 1990.0, -360.0, &pa, &sep), 1);
  EXPECT_NEAR(pa, pa0, 1e-9);
  // An orbit that cannot be solved leaves the values passed in (the correction still applies).
  orbit.period = 0;
  pa = 12;
  sep = 3;
  // With period 0 the passed-in 12 is kept and corrected: 12 - 20 = -8, wrapped to 352; the
  // separation stays 3.
  EXPECT_EQ(ComputeBinaryPositionAngle(1, &orbit, 1990.0, -20.0, &pa, &sep), 1);
  EXPECT_EQ(pa, 352.0);
  EXPECT_EQ(sep, 3);
}

TEST(BinaryOrbitCatalog, EquinoxCorrection) {
  Fixture fx;
  WriteOrbitCatalog(fx);
  BinaryOrbit orbit;
  InitBinaryOrbit(&orbit, 50.0, 1990.0, 0.1, 1.0, 30.0, 0.0, 0.0, 2000);
  // An orbit already at equinox 2000, or with equinox 0, gets no correction.
  EXPECT_EQ(ComputeOrbitEquinoxCorrection(2, &orbit), 0.0);
  orbit.nodeEquinox = 0;
  EXPECT_EQ(ComputeOrbitEquinoxCorrection(2, &orbit), 0.0);
  // Equinox 1950 for a star near 6h, 0 deg: north turns by n sin(RA) sec(Dec) per year,
  // n = 20.04"/yr, over 50 years about 0.28 degrees.
  orbit.nodeEquinox = 1950;
  double c = ComputeOrbitEquinoxCorrection(2, &orbit);
  // Only the size is checked: 50 * 20.04 / 3600 is about 0.278 degrees.
  EXPECT_NEAR(std::fabs(c), 50 * 20.04 / 3600, 0.01);
  EXPECT_EQ(ComputeOrbitEquinoxCorrection(5, &orbit), 0.0);  // no supplement
  EXPECT_EQ(ComputeOrbitEquinoxCorrection(2, nullptr), 0.0);
}

}  // namespace
