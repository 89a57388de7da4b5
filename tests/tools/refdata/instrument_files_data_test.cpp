// The program folder's eyepiece pool and telescope catalogue as the instrument dialogs read them:
// the pool seeds user/ with distinct ids up to its last id and values the eyepiece editor accepts;
// every catalogue row is a sensible telescope, and the first one is the default instrument.
#include "instrument_files_build.h"

#include "store/instrument_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(InstrumentSeeds, PoolAndCatalogueReadBack) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  ASSERT_EQ(WriteInstrumentSeeds(dir.path()), 1);

  const int32_t count = EyepiecePoolCount();
  ASSERT_GT(count, 5);
  EXPECT_EQ(kvtest::ReadBytes(dir.File("user/eyep.bin")), kvtest::ReadBytes(dir.File("eyep.bin")));
  std::set<uint16_t> ids;
  for (int32_t i = 0; i < count; ++i) {
    char name[kEyepiecePoolNameSize];
    double focal = 0, field = 0;
    const uint16_t id = ReadEyepiece(i, name, &focal, &field);
    ASSERT_NE(id, 0) << i;
    EXPECT_TRUE(ids.insert(id).second) << name;
    EXPECT_GT(std::strlen(name), 0u);
    EXPECT_LE(std::strlen(name), (size_t)kMaxEditedNameLength) << name;
    EXPECT_TRUE(focal > 0 && focal <= 100) << name;
    EXPECT_TRUE(field > 0 && field <= 180) << name;
  }
  EXPECT_EQ(AppendEyepiece("Next", 5, 60), *ids.rbegin() + 1);  // the header's last id is the largest

  int32_t rows = 0;
  FILE* f = OpenScopeCatalog(&rows);
  ASSERT_NE(f, nullptr);
  ASSERT_GT(rows, 5);
  ScopeCatalogEntry first = {};
  for (int32_t i = 0; i < rows; ++i) {
    ScopeCatalogEntry e;
    ASSERT_TRUE(ReadScopeCatalogEntry(f, i, &e));
    if (i == 0) first = e;
    EXPECT_TRUE(e.type >= 1 && e.type <= 3) << e.model;
    EXPECT_LE(e.mount, 1) << e.model;
    EXPECT_TRUE(e.aperture > 0 && e.focalLength > 2 * e.aperture) << e.model;
    EXPECT_LE(e.leftRight, 1);
    EXPECT_LE(e.upDown, 1);
    EXPECT_GT(std::strlen(e.model), 0u);
  }
  std::fclose(f);

  InstrumentRecord r = {};
  GetDefaultInstrument(&r);
  char name[32];
  GetInstrumentName(&r, name);
  EXPECT_EQ(std::string(name), std::string(first.model).substr(0, kMaxEditedNameLength));
  EXPECT_EQ(r.main.type, first.type);
}
