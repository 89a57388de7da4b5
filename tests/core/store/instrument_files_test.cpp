// The eyepiece pool (seeding, ids never given twice, the undo copy), the telescope catalogue and
// the observing log's default instrument.
#include "store/instrument_files.h"

#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using storetest::Bytes;

namespace {

kvtest::RecordWriter& Eyepiece(kvtest::RecordWriter& w, const std::string& name, float focal, float field,
                               uint16_t id) {
  return w.Text(name, 33).F32(focal).F32(field).U16(id);
}

// A shipped pool of five eyepieces whose last id is 12 (ids 3, 5, 8, 11, 12).
void WriteShippedPool(const std::string& path) {
  kvtest::RecordWriter w;
  w.U16(12).U16(5);
  const uint16_t ids[] = {3, 5, 8, 11, 12};
  for (int i = 0; i < 5; ++i) Eyepiece(w, "Plossl " + std::to_string(10 + i), 10.0f + i, 50.0f, ids[i]);
  ASSERT_TRUE(w.WriteFile(path));
}

TEST(EyepiecePool, SeededAppendDeleteIdsAndNames) {
  storetest::DataFolder folder;
  WriteShippedPool(folder.dir.File("eyep.bin"));
  ASSERT_FALSE(PlatformFileExists(kEyepiecePoolPath));
  EXPECT_EQ(EyepiecePoolCount(), 5);
  EXPECT_EQ(folder.Read("user/eyep.bin"), folder.Read("eyep.bin"));

  char name[kEyepiecePoolNameSize];
  double focal = 0, field = 0;
  EXPECT_EQ(ReadEyepiece(4, name, &focal, &field), 12);
  EXPECT_STREQ(name, "Plossl 14");
  EXPECT_EQ(focal, 14.0);
  EXPECT_EQ(ReadEyepiece(5, name, &focal, &field), 0);  // past the count

  // A 40-character name reaches the store as its first 31 characters.
  const std::string longName(40, 'N');
  EXPECT_EQ(AppendEyepiece(longName.c_str(), 25.0, 40.0), 13);
  EXPECT_EQ(EyepiecePoolCount(), 6);
  Bytes image = folder.Read("user/eyep.bin");
  ASSERT_EQ(image.size(), 4u + 6 * 43);
  EXPECT_EQ(image[0], 13);
  EXPECT_EQ(image[2], 6);
  kvtest::RecordWriter expected;
  Eyepiece(expected, std::string(31, 'N'), 25.0f, 40.0f, 13);
  EXPECT_EQ(Bytes(image.begin() + 4 + 5 * 43, image.end()), expected.bytes());

  ASSERT_TRUE(DeleteEyepiece(0));
  EXPECT_EQ(EyepiecePoolCount(), 5);
  image = folder.Read("user/eyep.bin");
  EXPECT_EQ(image[0], 13);               // the last id stays
  EXPECT_EQ(image.size(), 4u + 6 * 43);  // not shortened
  EXPECT_FALSE(FindEyepieceById(3, name, &focal, &field));
  ASSERT_TRUE(FindEyepieceById(5, name, &focal, &field));
  EXPECT_STREQ(name, "Plossl 11");
  EXPECT_EQ(AppendEyepiece("Nagler", 13.0, 82.0), 14);
  EXPECT_FALSE(DeleteEyepiece(6));
  EXPECT_FALSE(DeleteEyepiece(-1));

  EXPECT_TRUE(UpdateEyepiece(0, nullptr, 9.0, 52.0));
  EXPECT_EQ(ReadEyepiece(0, name, &focal, &field), 5);
  EXPECT_STREQ(name, "Plossl 11");  // no name given: kept
  EXPECT_EQ(field, 52.0);
  EXPECT_FALSE(UpdateEyepiece(6, "Past", 9.0, 52.0));

  // The user's pool is never refreshed from the shipped one.
  WriteShippedPool(folder.dir.File("eyep.bin"));
  EXPECT_EQ(EyepiecePoolCount(), 6);
}

// The undo copy holds the header and the counted records; restoring it puts them back through a
// whole-file replacement, so a failing write leaves the pool as it was.
TEST(EyepiecePool, UndoCopyRestoresDeletions) {
  storetest::DataFolder folder;
  WriteShippedPool(folder.dir.File("eyep.bin"));
  ASSERT_TRUE(BackupEyepieceStore());
  const Bytes before = folder.Read("user/eyep.bin");
  EXPECT_EQ(folder.Read("eyep.bak"), before);
  ASSERT_TRUE(DeleteEyepiece(1));
  ASSERT_TRUE(DeleteEyepiece(1));
  ASSERT_TRUE(AppendEyepiece("Extra", 6.0, 60.0));
  storetest::ExpectWriteFailuresKeepFile(RestoreEyepieceStore, folder.dir.File("user/eyep.bin"));
  EXPECT_EQ(folder.Read("user/eyep.bin"), before);
}

// Counts that claim more than the file holds are not trusted; a missing seed leaves no pool.
TEST(EyepiecePool, DamagedAndMissingFiles) {
  storetest::DataFolder folder;
  EXPECT_EQ(OpenEyepieceStore(), nullptr);
  EXPECT_EQ(AppendEyepiece("New Eyepiece", 25.0, 40.0), 0);
  kvtest::RecordWriter w;
  w.U16(2).U16(9);
  Eyepiece(w, "A", 10.0f, 50.0f, 1);
  Eyepiece(w, "B", 20.0f, 50.0f, 2);
  ASSERT_TRUE(w.WriteFile(folder.dir.File("user/eyep.bin")));
  EXPECT_EQ(EyepiecePoolCount(), -1);
  EXPECT_EQ(ReadEyepiece(0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(AppendEyepiece("C", 30.0, 50.0), 0);
  // A name filling its whole field comes back terminated within it.
  kvtest::RecordWriter full;
  full.U16(1).U16(1);
  Eyepiece(full, std::string(33, 'X'), 10.0f, 50.0f, 1);
  ASSERT_TRUE(full.WriteFile(folder.dir.File("user/eyep.bin")));
  char name[kEyepiecePoolNameSize];
  EXPECT_EQ(ReadEyepiece(0, name, nullptr, nullptr), 1);
  EXPECT_EQ(std::string(name), std::string(32, 'X'));
}

void WriteCatalog(const std::string& path, int32_t count) {
  kvtest::RecordWriter w;
  w.I32(count);
  w.U8(3).U8(1).F64(203.2).F64(2032.0).U8(1).U8(0).Text(std::string(65, 'M'), 65);  // no terminator
  w.U8(1).U8(0).F64(80.0).F64(600.0).U8(0).U8(1).Text("ED80", 65);
  ASSERT_TRUE(w.WriteFile(path));
}

TEST(ScopeCatalog, RowsCountAndNames) {
  storetest::DataFolder folder;
  int32_t count = -1;
  EXPECT_EQ(OpenScopeCatalog(&count), nullptr);
  WriteCatalog(folder.dir.File("scopes.bin"), 7);  // claims more rows than it holds
  FILE* f = OpenScopeCatalog(&count);
  ASSERT_TRUE(f);
  EXPECT_EQ(count, 2);
  ScopeCatalogEntry row;
  ASSERT_TRUE(ReadScopeCatalogEntry(f, 1, &row));
  EXPECT_STREQ(row.model, "ED80");
  EXPECT_EQ(double(row.focalLength), 600.0);
  ASSERT_TRUE(ReadScopeCatalogEntry(f, 0, &row));
  EXPECT_EQ(std::string(row.model), std::string(64, 'M'));
  EXPECT_FALSE(ReadScopeCatalogEntry(f, 2, &row));
  EXPECT_FALSE(ReadScopeCatalogEntry(nullptr, 0, &row));
  PlatformFileClose(f);
}

// An empty store (also one emptied by deletions) gives the catalogue's first telescope; its
// millimetres go to inches by x 0.03937 and back by x 25.4.
TEST(DefaultInstrument, EmptyStoreTakesFirstCatalogueRow) {
  storetest::DataFolder folder;
  InstrumentRecord r;
  memset(&r, 0x5A, sizeof r);
  const InstrumentRecord untouched = r;
  GetDefaultInstrument(&r);
  EXPECT_EQ(memcmp(&r, &untouched, sizeof r), 0);  // neither file

  ASSERT_TRUE(CreateInstrumentStore());
  int32_t n = 0;
  FILE* store = OpenInstrumentStore(&n);
  ASSERT_TRUE(store);
  InstrumentRecord stored = {};
  SetInstrumentName(&stored, "Old Scope");
  ASSERT_TRUE(AppendInstrument(store, &stored));
  ASSERT_TRUE(DeleteInstrument(store, 0));
  PlatformFileClose(store);
  WriteCatalog(folder.dir.File("scopes.bin"), 2);

  GetDefaultInstrument(&r);
  char name[32];
  GetInstrumentName(&r, name);
  EXPECT_EQ(std::string(name), std::string(31, 'M'));
  EXPECT_EQ(r.mount, 1);
  EXPECT_STREQ(r.main.name, "Main Scope");
  EXPECT_EQ(r.main.type, 3);
  EXPECT_DOUBLE_EQ(double(r.main.aperture), 203.2 * 0.03937 * 25.4);
  EXPECT_DOUBLE_EQ(double(r.main.focalLength), 2032.0 * 0.03937 * 25.4);
  EXPECT_NEAR(double(r.main.aperture), 203.2 * 0.999998, 1e-9);
  EXPECT_EQ(r.main.mirrored, 1);
  EXPECT_EQ(r.main.inverted, 0);
  EXPECT_EQ(double(r.main.cleanliness), 0.5);
  EXPECT_EQ(r.kind, untouched.kind);  // fields not named are kept

  store = OpenInstrumentStore(&n);
  ASSERT_TRUE(store);
  SetInstrumentName(&stored, "My Dob");
  ASSERT_TRUE(AppendInstrument(store, &stored));
  PlatformFileClose(store);
  GetDefaultInstrument(&r);
  GetInstrumentName(&r, name);
  EXPECT_STREQ(name, "My Dob");
}

}  // namespace
