// The five photometric catalogues: decode rules, missing-value marks and the readers.
#include "catalog/photometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/catalog_files.h"
#include "support/test_support.h"

namespace {

// Degrees-to-radians factor, pi/180; the decoders give ra and dec in radians, so the expected
// angles are written in degrees times kDeg.
constexpr double kDeg = 0.017453292519943295;

// Builds a raw record of any of the five layouts with one fixed position and star number, so each
// test sets only the fields it checks. Raw must have ra, dec and star members.
template <class Raw>
Raw Blank() {
  Raw r;
  // Zeroing every byte, padding and name included, makes the untouched values, errors, codes and
  // text fields decode as 0 or empty rather than as leftover stack bytes.
  std::memset(&r, 0, sizeof r);
  r.ra = 536870912;    // 6h
  r.dec = -178956970;  // -30 deg
  r.star = 2591873;
  return r;
}

// Landolt decoding keeps all six values, scales values and errors by 1/1000, spreads the single
// code byte into codes, passes extraCode through and bounds the 12-byte name.
TEST(Photometry, LandoltKeepsEveryValueAndBoundsItsName) {
  LandoltRecord r = Blank<LandoltRecord>();
  // Values are stored in thousandths: 12345 decodes to 12.345, and -31000 to -31.0, which the
  // other decoders would turn into a missing-value mark.
  int16_t v[6] = {12345, 560, -31000, 100, -200, 400};
  std::memcpy(r.values, v, sizeof v);
  // Errors are 10, 20, ... 60; the sixth, 60, comes back as 0.006, so errors use thousandths too.
  for (int i = 0; i < 6; ++i) r.errors[i] = 10 * (i + 1);
  r.extraCode = 7;
  r.code = 4;
  // Ten bytes copy the nine characters and their NUL.
  std::memcpy(r.name, "SA 98-650", 10);
  PhotometryRecord out;
  DecodeLandoltRecord(&r, &out);
  EXPECT_NEAR(out.ra, 90 * kDeg, 1e-8);
  EXPECT_NEAR(out.dec, -30 * kDeg, 1e-8);
  EXPECT_EQ(out.star, 2591873u);
  EXPECT_EQ(out.count, 6);
  EXPECT_NEAR(out.values[0], 12.345, 1e-12);
  EXPECT_NEAR(out.values[2], -31.0, 1e-12);  // no missing-value test for Landolt
  EXPECT_NEAR(out.errors[5], 0.006, 1e-12);
  EXPECT_EQ(out.codes[3], 4);
  EXPECT_EQ(out.extraCode, 7);
  EXPECT_EQ(out.flag, 0);
  EXPECT_STREQ(out.text, "SA 98-650");
  // A name that fills all 12 bytes without its NUL is cut to 11 characters.
  std::memcpy(r.name, "ABCDEFGHIJKL", 12);
  // The same out record is decoded into again, so the text check also shows that the earlier name
  // is overwritten.
  DecodeLandoltRecord(&r, &out);
  EXPECT_STREQ(out.text, "ABCDEFGHIJK");
}

// For each stored value, the UBVRI, DDO and Geneva decoders apply one floor and uvby another. For
// example, -30500 becomes the mark 99.9 for the first three but stays -30.5 for uvby, while -31500
// is 99.9 for all four.
TEST(Photometry, MissingValueFloors) {
  struct {
    int16_t stored;
    double ubvri, uvby;
  } cases[] = {
      {-31000, 99.9, -31.0}, {-30000, -30.0, -30.0}, {-30500, 99.9, -30.5},
      {-31500, 99.9, 99.9},  {-32768, 99.9, 99.9},   {1234, 1.234, 1.234},
  };
  for (const auto& c : cases) {
    UbvriRecord u = Blank<UbvriRecord>();
    // UBVRI and uvby are checked in slot 0, DDO in slot 6 and Geneva in slot 12, the last of their
    // 7 and 13 slots.
    u.values[0] = c.stored;
    UvbyRecord y = Blank<UvbyRecord>();
    y.values[0] = c.stored;
    DdoRecord d = Blank<DdoRecord>();
    d.values[6] = c.stored;
    GenevaRecord g = Blank<GenevaRecord>();
    g.values[12] = c.stored;
    // One out record serves all four decoders, and each check reads only the slot its own decoder
    // has just written.
    PhotometryRecord out;
    DecodeUbvriRecord(&u, &out);
    EXPECT_NEAR(out.values[0], c.ubvri, 1e-12) << c.stored;
    DecodeDdoRecord(&d, &out);
    EXPECT_NEAR(out.values[6], c.ubvri, 1e-12) << c.stored;
    DecodeGenevaRecord(&g, &out);
    EXPECT_NEAR(out.values[12], c.ubvri, 1e-12) << c.stored;
    DecodeUvbyRecord(&y, &out);
    EXPECT_NEAR(out.values[0], c.uvby, 1e-12) << c.stored;
  }
}

TEST(Photometry, CodesFlagsAndErrors) {
  PhotometryRecord out;
  struct {
    uint8_t flags;
    int32_t code, flag;
  } ubvri[] = {{0, 0, 0}, {1, 0, 1}, {2, 20, 0}, {3, 20, 1}};
  for (const auto& c : ubvri) {
    UbvriRecord r = Blank<UbvriRecord>();
    r.flags = c.flags;
    DecodeUbvriRecord(&r, &out);
    EXPECT_EQ(out.count, 5);
    EXPECT_EQ(out.codes[4], c.code);
    EXPECT_EQ(out.flag, c.flag);
    EXPECT_EQ(out.errors[0], 0.0);
    EXPECT_STREQ(out.text, "");
  }
  DdoRecord d = Blank<DdoRecord>();
  // With both top bits set, codes[6] comes out 3 and flag 1, and the low bits 0x2A pass to
  // extraCode unchanged.
  d.flags = 0x80 | 0x40 | 0x2A;
  DecodeDdoRecord(&d, &out);
  EXPECT_EQ(out.count, 7);
  EXPECT_EQ(out.codes[6], 3);
  EXPECT_EQ(out.flag, 1);
  EXPECT_EQ(out.extraCode, 0x2A);
  // With the top bits clear, the codes and the flag are 0, and the low value 5 is still kept as
  // extraCode.
  d.flags = 0x05;
  DecodeDdoRecord(&d, &out);
  EXPECT_EQ(out.codes[0], 0);
  EXPECT_EQ(out.flag, 0);
  EXPECT_EQ(out.extraCode, 5);

  GenevaRecord g = Blank<GenevaRecord>();
  // Geneva keeps one error word. Its top bit gives flag 1, and its low part, 25 thousandths,
  // becomes the error of all 13 slots.
  g.error = 0x8000 | 25;
  DecodeGenevaRecord(&g, &out);
  EXPECT_EQ(out.count, 13);
  for (int i = 0; i < 13; ++i) EXPECT_NEAR(out.errors[i], 0.025, 1e-12) << i;  // one error for all
  EXPECT_EQ(out.flag, 1);
  EXPECT_EQ(out.codes[12], 0);

  UvbyRecord y = Blank<UvbyRecord>();
  // code13 is expected in codes[0] and codes[2], code4 in codes[3]; a flag byte of 200 is reported
  // as 1.
  y.code13 = 6;
  y.code4 = 9;
  y.flag = 200;
  DecodeUvbyRecord(&y, &out);
  EXPECT_EQ(out.count, 4);
  EXPECT_EQ(out.codes[0], 6);
  EXPECT_EQ(out.codes[2], 6);
  EXPECT_EQ(out.codes[3], 9);
  EXPECT_EQ(out.flag, 1);
}

TEST(Photometry, ReadersOpenAndReadRecords) {
  kvtest::TempDir dir;
  std::string cat = dir.Mkdir("cat");
  // This runs before any folders are set or files written, so opening yields no file.
  EXPECT_EQ(OpenUbvriCatalog(), nullptr);  // folders may be unset or the file missing
  // The five files below are written under cat, the second folder, and the opens then succeed.
  ASSERT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), cat.c_str(), dir.path().c_str()), 1);
  EXPECT_EQ(OpenLandoltCatalog(), nullptr);
  kvtest::RecordWriter landolt, ubvri, ddo, geneva, uvby;
  // The record is taken by value, so each call stamps its own copy with the star number before
  // writing its raw bytes.
  auto add = [](kvtest::RecordWriter& w, auto record, uint32_t n) {
    record.star = n;
    w.Raw(record);
  };
  for (uint32_t n = 1; n <= 3; ++n) {
    add(landolt, Blank<LandoltRecord>(), n);
    add(ubvri, Blank<UbvriRecord>(), n);
    add(ddo, Blank<DdoRecord>(), n);
    add(geneva, Blank<GenevaRecord>(), n);
    add(uvby, Blank<UvbyRecord>(), n);
  }
  ASSERT_TRUE(landolt.WriteFile(cat + "/landolt.bin") && ubvri.WriteFile(cat + "/ubvri.bin") &&
              ddo.WriteFile(cat + "/ddo.bin") && geneva.WriteFile(cat + "/geneva.bin") &&
              uvby.WriteFile(cat + "/uvby.bin"));
  // Each opener is paired with its reader so one loop checks all five catalogues in the same way.
  struct Reader {
    FILE* (*open)();
    int (*read)(FILE*, int32_t, PhotometryRecord*);
  } readers[] = {
      {OpenLandoltCatalog, ReadLandoltStar}, {OpenUbvriCatalog, ReadUbvriStar}, {OpenDdoCatalog, ReadDdoStar},
      {OpenGenevaCatalog, ReadGenevaStar},   {OpenUvbyCatalog, ReadUvbyStar},
  };
  for (const Reader& r : readers) {
    FILE* f = r.open();
    ASSERT_NE(f, nullptr);
    PhotometryRecord out;
    // Record 2 of three gives star 2. Numbering starts at 1, which is why 0 and 4 are rejected
    // below.
    ASSERT_EQ(r.read(f, 2, &out), 1);
    EXPECT_EQ(out.star, 2u);
    ASSERT_EQ(r.read(f, -1, &out), 1);  // the next record
    EXPECT_EQ(out.star, 3u);
    EXPECT_EQ(r.read(f, -1, &out), 0);  // past the end
    EXPECT_EQ(r.read(f, 4, &out), 0);
    EXPECT_EQ(r.read(f, 0, &out), 0);
    // A null output or a null file reads nothing and returns 0.
    EXPECT_EQ(r.read(f, 1, nullptr), 0);
    EXPECT_EQ(r.read(nullptr, 1, &out), 0);
    std::fclose(f);
  }
}

}  // namespace
