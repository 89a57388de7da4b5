// A catalogue minor planet without links shows the links of the user's minor planet of the same
// name, and the caller's record becomes that user object's record.
#include "store/web_links.h"

#include "catalog/object_record.h"
#include "platform/file_helpers.h"
#include "store/user_minor_planets.h"
#include "attachment_fixture.h"
#include "store_fixture.h"

#include <cstring>
#include <string>

namespace {
using storetest::DataFolder;

TEST(AttachmentResolution, CatalogueMinorPlanetFindsItsUserTwin) {
  DataFolder data;
  // Reference names: planet 1 "Ceres", planet 2 "Pallas" (17-byte records).
  data.dir.Mkdir("ss");
  kvtest::RecordWriter names;
  names.Text("Ceres", 17).Text("Pallas", 17);
  ASSERT_TRUE(names.WriteFile(data.dir.File("ss/mp_names.bin")));
  SetSolarSystemFolders("ss", "ss");

  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  UserMinorPlanetRecord set;
  memset(&set, 0, sizeof set);
  ASSERT_EQ(PackUserMinorPlanet(&set, 0, "Ceres", 0.19, 0.2, 0, 0, 2.77, 0, 0.08, 73.6, 80.3, 10.6, 3.3, 0.12, "MPC"),
            1);
  ASSERT_GT(StoreUserMinorPlanet(f, &set, &count), 0);
  int32_t highest = 0;
  ASSERT_EQ(AssignUserMinorPlanetPids(f, count, &highest), 1);
  fclose(f);
  ASSERT_EQ(highest, 1);

  ObjectRecord twin = storetest::TestObject(14, 0x8, 1);
  ASSERT_EQ(AddObjectLink(&twin, "http://example.org/ceres", "user orbit"), 1);

  AttachmentIndexCache cache;
  ASSERT_EQ(LoadLinkIndexes(&cache), 1);
  ObjectRecord ceres = storetest::TestObject(4, 0x8, 1), pallas = storetest::TestObject(4, 0x8, 2);
  EXPECT_EQ(HasLinks(&cache, &ceres), 0);
  EXPECT_EQ(ResolveLinkOwner(&cache, &ceres), 1);
  EXPECT_EQ((int)ceres.source, 14);
  EXPECT_EQ((int)ceres.id, 1);
  EXPECT_EQ(ResolveLinkOwner(&cache, &pallas), 0);
  EXPECT_EQ((int)pallas.source, 4);
  FreeLinkIndexes(&cache);
  SetSolarSystemFolders("", "");
}
}  // namespace
