// Planetary nebulae: record decoding by field groups, the ten designation indexes with their
// range edges, the discovery-designation search, and the PK and PN G walks.
#include "catalog/planetary_nebulae.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "support/test_support.h"

namespace {

using PNFixture = kvtest::CatalogFolders;

// A table of u16 slots, every slot `fill` except the listed ones.
void WriteSlots(const std::string& path, int count, std::vector<std::pair<int, uint16_t>> set, uint16_t fill = 0) {
  std::vector<uint16_t> slots(count, fill);
  for (auto& s : set) slots[s.first] = s.second;
  kvtest::RecordWriter w;
  for (uint16_t v : slots) w.U16(v);
  ASSERT_TRUE(w.WriteFile(path));
}

// Decoding into a zeroed record lets the tests see which field groups were written.
PlanetaryNebulaRecord Decode(const PlanetaryNebulaFileRecord& r, int groups) {
  PlanetaryNebulaRecord p;
  std::memset(&p, 0, sizeof p);
  DecodePlanetaryNebula(reinterpret_cast<const uint8_t*>(&r), &p, groups);
  return p;
}

}  // namespace

TEST(PlanetaryNebulae, RecordDecoding) {
  PlanetaryNebulaFileRecord r;
  std::memset(&r, 0, sizeof r);
  // The PN G longitude is stored in tenths: 635 decodes to 63.5.
  r.pngLongitude = 635;
  r.pngLatitude = 139;
  r.prefix = '*';
  std::memcpy(r.name, "A 39", 4);
  // PK packs the longitude in bits 0-8 (63), a sign in bit 9 (set gives '+') and the latitude from
  // bit 10 (139).
  r.pk = 63u | (1u << 9) | (139u << 10);
  r.ngc = 6853;
  r.messier = 27;
  // Stored names count from 1, with 0 meaning none: 0 decodes to -1 here and 5 to 4 below.
  r.commonName = 0;
  // The Haro numbers are the low byte (1) and the next byte (5).
  r.haro = 1 | (5 << 8);
  // The three Henize numbers sit in bits 22 and up (7), bits 11-21 (300) and bits 0-10 (1200).
  r.henize = (7u << 22) | (300u << 11) | 1200u;
  // The ESO field is the low 16 bits (221) and the number the high 16 bits (31).
  r.eso = 221 | (31u << 16);
  // These all-ones marks decode as radial velocity 0, star magnitude 99.9 and distance 0.
  r.radialVelocity = 0x7FFF;
  // The magnitude is stored in tenths, giving 7.4 for the surface brightness below.
  r.magnitude = 74;
  r.starMagnitude = 255;
  r.expansionVelocity = 255;
  r.diameter = 3480;  // 348 arcseconds
  r.distance = 0xFFFF;
  // Bit 2 gives magnitudeLimit 1, the value 2 from bit 11 up gives status, and bit 14 gives flagS.
  r.notes = (1 << 2) | (2 << 11) | (1 << 14);
  // The low three bits are the form (2) and the bits above them the detail (3).
  r.morphology[0] = 2 | (3 << 3);
  PlanetaryNebulaRecord p = Decode(r, kFieldAll);
  EXPECT_DOUBLE_EQ(p.pngLongitude, 63.5);
  EXPECT_EQ(p.pkLongitude, 63);
  EXPECT_EQ(p.pkLatitude, 139);
  EXPECT_EQ(p.pkSign, '+');
  EXPECT_EQ(p.commonName, -1);
  EXPECT_EQ(p.haroFirst, 1);
  EXPECT_EQ(p.haroSecond, 5);
  EXPECT_EQ(p.henize1, 7);
  EXPECT_EQ(p.henize2, 300);
  EXPECT_EQ(p.henize3, 1200);
  EXPECT_EQ(p.esoField, 221);
  EXPECT_EQ(p.esoNumber, 31);
  EXPECT_STREQ(p.name, "A 39");
  EXPECT_EQ(p.prefix, '*');
  EXPECT_DOUBLE_EQ(p.radialVelocity, 0);
  EXPECT_DOUBLE_EQ(p.starMagnitude, 99.9);
  EXPECT_DOUBLE_EQ(p.distance, 0);
  EXPECT_DOUBLE_EQ(p.diameter, 348.0);
  // The brightness uses 348 arcseconds as 5.8 arcminutes on both axes, with magnitude 7.4.
  EXPECT_DOUBLE_EQ(p.surfaceBrightness, SurfaceBrightness(5.8, 5.8, 7.4));
  EXPECT_EQ(p.magnitudeLimit, 1);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.flagS, 1);
  EXPECT_EQ(p.form[0], 2);
  EXPECT_EQ(p.detail[0], 3);

  // Flag S comes with any group; the size group alone gives the diameter but no brightness.
  r.commonName = 5;
  // Clearing bit 9 flips the PK sign to '-'.
  r.pk &= ~(1u << 9);
  p = Decode(r, kFieldNames);
  EXPECT_EQ(p.commonName, 4);
  EXPECT_EQ(p.pkSign, '-');
  EXPECT_EQ(p.flagS, 1);
  EXPECT_DOUBLE_EQ(p.diameter, 0);
  // The size group alone gives the diameter and leaves the brightness at 0.
  p = Decode(r, kFieldSizes);
  EXPECT_DOUBLE_EQ(p.diameter, 348.0);
  EXPECT_DOUBLE_EQ(p.surfaceBrightness, 0);

  // The all-ones diameter decodes to -1 with brightness 99.9; a zero diameter also gives
  // brightness 99.9.
  r.diameter = 0xFFFF;
  p = Decode(r, kFieldAll);
  EXPECT_DOUBLE_EQ(p.diameter, -1);
  EXPECT_DOUBLE_EQ(p.surfaceBrightness, 99.9);
  r.diameter = 0;
  EXPECT_DOUBLE_EQ(Decode(r, kFieldAll).surfaceBrightness, 99.9);
  std::memset(r.name, 'N', sizeof r.name);  // a full name field keeps its 17 characters
  EXPECT_EQ(std::string(Decode(r, kFieldNames).name), std::string(17, 'N'));
}

TEST(PlanetaryNebulae, ReadByIdAndAtThePosition) {
  PNFixture fx;
  kvtest::RecordWriter w;
  for (int i = 0; i < 3; ++i) {
    PlanetaryNebulaFileRecord r;
    std::memset(&r, 0, sizeof r);
    r.ngc = (int16_t)(7000 + i);
    w.Raw(r);
  }
  ASSERT_TRUE(w.WriteFile(fx.chart + "/pln.bin"));
  // pln.bin is opened from the chart folder.
  FILE* f = OpenPlanetaryNebulaCatalog();
  ASSERT_NE(f, nullptr);
  PlanetaryNebulaRecord p;
  // Index 1 is the second record, ngc 7001, so these indexes count from 0; -1 reads the next
  // record.
  ASSERT_EQ(ReadPlanetaryNebula(f, 1, &p, kFieldNames), 1);
  EXPECT_EQ(p.ngc, 7001);
  ASSERT_EQ(ReadPlanetaryNebula(f, -1, &p, kFieldNames), 1);
  EXPECT_EQ(p.ngc, 7002);
  // Index 3 is past the three records and leaves p untouched.
  EXPECT_EQ(ReadPlanetaryNebula(f, 3, &p, kFieldNames), 0);
  EXPECT_EQ(p.ngc, 7002);
  fclose(f);
}

TEST(PlanetaryNebulae, NumberIndexEdges) {
  PNFixture fx;
  // Abell n is read from slot n - 1 and returned as stored, so a stored 0 is id 0. ARO subtracts
  // 1, so its stored 18 gives 17 and a stored 0 gives -1.
  WriteSlots(fx.File("abell_pn"), 4, {{0, 0}, {2, 17}});
  WriteSlots(fx.File("aro"), 4, {{0, 0}, {2, 18}});
  // ESO has 82 slots per field from field 11, and the id is the stored value minus 1. Trace: 11-1
  // is slot 0 (21 gives 20), 11-82 is slot 81, 12-1 is slot 82. Number 83 is rejected rather than
  // spilling into 12-1.
  WriteSlots(fx.File("eso"), 2 * 82, {{0, 21}, {81, 22}, {82, 23}});
  // Minkowski has 93 slots per series: M 2-5 is slot 93 + 4, where 31 gives 30. Numbers 0 and 98
  // fall outside the series.
  WriteSlots(fx.File("Minkowski"), 2 * 93, {{93 + 4, 31}});
  // Haro has 76 slots per series, so Haro 2-1 is slot 76.
  WriteSlots(fx.File("haro"), 2 * 76, {{76, 41}});
  // Kohoutek has 95 slots per series, so K 2-95 is slot 95 + 94.
  WriteSlots(fx.File("kohoutek"), 2 * 95, {{95 + 94, 51}});
  // The Henize series are uneven. He 1-1 to 1-8 use slots 0-7, He 2-1 to 2-468 use slots 8-475,
  // and He 3 starts at number 519 in slot 476. Each id is the stored value minus 1.
  WriteSlots(fx.File("Henize"), 480, {{0, 61}, {7, 62}, {8, 63}, {475, 64}, {476, 65}});
  struct Case {
    const char* what;
    FILE* (*open)();
    int (*lookup)(FILE*, int, int);
    int a, b;
    int id;
  } cases[] = {
      {"Abell 1 stored 0", OpenAbellPNIndex, [](FILE* f, int n, int) { return LookupAbellPN(f, n); }, 1, 0, 0},
      {"Abell 3", OpenAbellPNIndex, [](FILE* f, int n, int) { return LookupAbellPN(f, n); }, 3, 0, 17},
      {"Abell 0", OpenAbellPNIndex, [](FILE* f, int n, int) { return LookupAbellPN(f, n); }, 0, 0, -1},
      {"Abell past end", OpenAbellPNIndex, [](FILE* f, int n, int) { return LookupAbellPN(f, n); }, 5, 0, -1},
      {"ARO 1 stored 0", OpenAROIndex, [](FILE* f, int n, int) { return LookupARO(f, n); }, 1, 0, -1},
      {"ARO 3", OpenAROIndex, [](FILE* f, int n, int) { return LookupARO(f, n); }, 3, 0, 17},
      {"ESO 11-1", OpenESOPNIndex, LookupESOPN, 11, 1, 20},
      {"ESO 11-82", OpenESOPNIndex, LookupESOPN, 11, 82, 21},
      {"ESO 12-1", OpenESOPNIndex, LookupESOPN, 12, 1, 22},
      {"ESO 11-83", OpenESOPNIndex, LookupESOPN, 11, 83, -1},  // not ESO 12-1
      {"ESO 10-1", OpenESOPNIndex, LookupESOPN, 10, 1, -1},
      {"M 2-5", OpenMinkowskiIndex, LookupMinkowski, 2, 5, 30},
      {"M 1-0", OpenMinkowskiIndex, LookupMinkowski, 1, 0, -1},
      {"M 1-98", OpenMinkowskiIndex, LookupMinkowski, 1, 98, -1},
      {"Haro 2-1", OpenHaroIndex, LookupHaro, 2, 1, 40},
      {"K 2-95", OpenKohoutekIndex, LookupKohoutek, 2, 95, 50},
      {"He 1-1", OpenHenizeIndex, LookupHenize, 1, 1, 60},
      {"He 1-8", OpenHenizeIndex, LookupHenize, 1, 8, 61},
      {"He 1-9", OpenHenizeIndex, LookupHenize, 1, 9, -1},  // would be He 2-1's slot
      {"He 2-1", OpenHenizeIndex, LookupHenize, 2, 1, 62},
      {"He 2-468", OpenHenizeIndex, LookupHenize, 2, 468, 63},
      {"He 3-519", OpenHenizeIndex, LookupHenize, 3, 519, 64},
      {"He 3-518", OpenHenizeIndex, LookupHenize, 3, 518, -1},
      {"He 4-1", OpenHenizeIndex, LookupHenize, 4, 1, -1},
  };
  for (const Case& c : cases) {
    FILE* f = c.open();
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_EQ(c.lookup(f, c.a, c.b), c.id) << c.what;
    fclose(f);
  }
  // A null index file gives -1.
  EXPECT_EQ(LookupARO(nullptr, 3), -1);
}

TEST(PlanetaryNebulae, PKLookupAndWalk) {
  PNFixture fx;
  // Longitude 0 holds every slot (last slot 1482); longitude 1 only slots 0..10.
  int32_t base = 360 * 6;
  std::vector<uint16_t> zero(1483, 0xFFFF), one(11, 0xFFFF);
  zero[0] = 5;
  zero[741 + 12] = 6;
  zero[1482] = 7;
  // Latitude maps to slot lat + 741: -741 is slot 0, 12 is slot 753, 741 is slot 1482, and
  // longitude 1's slot 3 is -738.
  one[3] = 8;
  kvtest::RecordWriter w;
  for (int lon = 0; lon < 360; ++lon) {
    if (lon == 0)
      w.I32(base).U16(1482);
    else if (lon == 1)
      w.I32(base + 1483 * 2).U16(10);
    else
      w.I32(base).U16(0);
  }
  for (uint16_t v : zero) w.U16(v);
  for (uint16_t v : one) w.U16(v);
  ASSERT_TRUE(w.WriteFile(fx.File("pk")));
  FILE* f = OpenPKIndex();
  ASSERT_NE(f, nullptr);
  struct Case {
    int32_t lon, lat;
    int id;
  } cases[] = {{0, -741, 5}, {0, 12, 6},  {0, 741, 7},  {0, -742, -1}, {0, 11, -1},
               {1, -738, 8}, {1, 12, -1}, {360, 0, -1}, {-1, 0, -1}};
  for (const Case& c : cases) {
    int32_t parts[2] = {c.lon, c.lat};
    EXPECT_EQ(LookupPK(f, parts), c.id) << c.lon << " " << c.lat;
  }
  fclose(f);

  int32_t from[2] = {0, -741};
  // The scan returns filled slots in latitude order and writes each one's longitude and latitude
  // into parts.
  PKScan* scan = CreatePKScan(from);
  ASSERT_NE(scan, nullptr);
  int32_t parts[2];
  EXPECT_EQ(NextPKMatch(scan, parts), 5);
  EXPECT_EQ(NextPKMatch(scan, parts), 6);
  EXPECT_EQ(parts[1], 12);
  EXPECT_EQ(NextPKMatch(scan, parts), 7);
  EXPECT_EQ(parts[1], 741);
  // The scan ends at the longitude's last slot rather than moving on to longitude 1.
  EXPECT_EQ(NextPKMatch(scan, parts), -2);  // past the longitude's last slot
  FreePKScan(scan);
  from[0] = 1;
  from[1] = -741;
  scan = CreatePKScan(from);
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(NextPKMatch(scan, parts), 8);
  EXPECT_EQ(parts[0], 1);
  EXPECT_EQ(parts[1], -738);
  EXPECT_EQ(NextPKMatch(scan, parts), -2);  // slots 4..10 are empty
  FreePKScan(scan);
  // A start latitude below slot 0 creates no scan.
  from[1] = -742;
  EXPECT_EQ(CreatePKScan(from), nullptr);
  EXPECT_EQ(NextPKMatch(nullptr, parts), -2);
}

TEST(PlanetaryNebulae, PNGLookupRoundsTheDesignationAndWalksOn) {
  PNFixture fx;
  // Entries at 0.0+1.2, 13.0-0.5, 13.4+2.0 and 359.5+0.0; other longitudes empty.
  struct Entry {
    int lon, tenths, lat;
    uint16_t id;
  } entries[] = {{0, 0, 12, 1}, {13, 0, -5, 2}, {13, 4, 20, 3}, {359, 5, 0, 4}};
  int32_t base = 361 * 6;  // an entry for 360 too, which must never be read
  kvtest::RecordWriter index, body;
  for (int lon = 0; lon <= 360; ++lon) {
    int count = 0;
    int32_t offset = base + (int32_t)body.size();
    for (const Entry& e : entries)
      if (e.lon == lon) {
        // Body entries are tenths of longitude (u8), latitude in tenths (i16; 12 is 1.2) and the
        // id.
        body.U8((uint8_t)e.tenths).I16((int16_t)e.lat).U16(e.id);
        ++count;
      }
    // A decoy at longitude 360, with id 99 and the same latitude as 0.0+1.2, is there to show that
    // 360.0 wraps to 0 and never reaches this entry.
    if (lon == 360) body.U8(0).I16(12).U16(99), count = 1;
    index.I32(offset).U16((uint16_t)count);
  }
  index.Bytes(body.bytes().data(), body.size());
  ASSERT_TRUE(index.WriteFile(fx.File("PNG")));
  FILE* f = OpenPNGIndex();
  ASSERT_NE(f, nullptr);
  struct Case {
    double lon, lat;
    int id;
  } cases[] = {
      {13.0, -0.5, 2},   {12.96, -0.5, 2},  // 12.96 is shown as 013.0
      {12.94, -0.5, -1}, {13.44, 2.04, 3}, {13.375, 1.975, 3}, {360.0, 1.2, 1},
      {359.97, 1.2, 1},  {359.5, 0.0, 4},  {-0.1, 1.2, -1},    {360.1, 1.2, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(LookupPNG(f, c.lon, c.lat), c.id) << c.lon << " " << c.lat;
  fclose(f);

  // From 13.4+2.0 through the empty longitudes to 359.5, then round to 0.0.
  PNGScan* scan = CreatePNGScan(13.4, 2.0);
  ASSERT_NE(scan, nullptr);
  double out[2];
  std::vector<std::pair<double, double>> seen;
  // The walk is capped at four matches because it wraps around; the fourth is 13.0-0.5, which lies
  // before the start within longitude 13.
  for (int i = 0; i < 4 && NextPNGMatch(scan, out); ++i) seen.push_back({out[0], out[1]});
  FreePNGScan(scan);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NEAR(seen[0].first, 13.4, 1e-9);
  EXPECT_NEAR(seen[1].first, 359.5, 1e-9);
  EXPECT_NEAR(seen[2].first, 0.0, 1e-9);
  EXPECT_NEAR(seen[2].second, 1.2, 1e-9);
  EXPECT_NEAR(seen[3].first, 13.0, 1e-9);
  // No such designation: the longitude's first entry.
  scan = CreatePNGScan(13.7, 0);
  ASSERT_NE(scan, nullptr);
  ASSERT_EQ(NextPNGMatch(scan, out), 1);
  EXPECT_NEAR(out[1], -0.5, 1e-9);
  FreePNGScan(scan);
  EXPECT_EQ(NextPNGMatch(nullptr, out), 0);
}

// Every longitude is empty, so the walk covers the whole circle once and returns 0 rather than
// looping.
TEST(PlanetaryNebulae, PNGWalkOverAnEmptyIndexEnds) {
  PNFixture fx;
  kvtest::RecordWriter w;
  for (int lon = 0; lon < 360; ++lon) w.I32(360 * 6).U16(0);
  ASSERT_TRUE(w.WriteFile(fx.File("PNG")));
  PNGScan* scan = CreatePNGScan(10, 0);
  ASSERT_NE(scan, nullptr);
  double out[2];
  EXPECT_EQ(NextPNGMatch(scan, out), 0);
  FreePNGScan(scan);
}

TEST(PlanetaryNebulae, DiscoveryDesignations) {
  PNFixture fx;
  // Before pn_des.bin exists, any search gives -1.
  EXPECT_EQ(FindPNByDesignation("Vy 1-1"), -1);  // no file
  std::vector<std::string> names;
  for (int i = 0; i < kPNDesignationRecords; ++i) {
    char text[18];
    // Names like "Sa 0-000" and "Vy 7-013" are all distinct. They are sorted in plain byte order
    // below, which the search is expected to follow.
    std::snprintf(text, sizeof text, "%s %d-%03d", i % 2 ? "Vy" : "Sa", i / 100, i % 100);
    names.push_back(text);
  }
  std::sort(names.begin(), names.end());
  kvtest::RecordWriter w;
  // Each record is a 17-byte text followed by its u16 id; record i holds id 1000 + i.
  for (size_t i = 0; i < names.size(); ++i) w.Text(names[i], 17).U16((uint16_t)(1000 + i));
  ASSERT_TRUE(w.WriteFile(fx.File("pn_des")));
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(FindPNByDesignation(names[i].c_str()), (int)(1000 + i)) << names[i];
  // The generated names pad the number to three digits ("Vy 1-001"), so "Vy 1-1" stays unfound.
  EXPECT_EQ(FindPNByDesignation("Vy 1-1"), -1);
  EXPECT_EQ(FindPNByDesignation(""), -1);
  FILE* f = OpenPNDesignations();
  char text[kPNDesignationSize];
  // Record 714 is the last one written, so 715 is past the end and gives -1.
  EXPECT_EQ(ReadPNDesignation(f, 714, text), 1714);
  EXPECT_EQ(std::string(text), names[714]);
  EXPECT_EQ(ReadPNDesignation(f, 715, text), -1);
  fclose(f);
}
