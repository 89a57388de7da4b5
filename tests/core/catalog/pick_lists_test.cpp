// The pick lists: order and length of every list, the rewind after the last entry and the
// cursor an early stop leaves, the class vocabulary, the open-cluster kind table and the
// catalogue sizes.
#include "catalog/pick_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/object_record.h"
#include "platform/file_helpers.h"
#include "store/user_stars.h"
#include "support/test_support.h"

namespace {

// Calls next until it returns 0 and collects every text. That final 0 also rewinds the list's
// cursor, so a second call sees the whole list again.
std::vector<std::string> RunToEnd(int32_t (*next)(char*)) {
  std::vector<std::string> texts;
  char out[kPickListTextSize];
  while (next(out)) texts.push_back(out);
  return texts;
}

}  // namespace

// Checks each list's length and its first and last entries twice, which proves that reaching the
// end rewinds the list.
TEST(PickLists, EveryListInOrderThenRewound) {
  struct List {
    int32_t (*next)(char*);
    size_t count;
    const char* first;
    const char* last;
  };
  const List lists[] = {
      {NextObjectCategoryName, 18, "Constellations", "Enter J2000 Position"},
      {NextCometDesignationKind, 3, "Common Name", "Periodic Number"},
      {NextMinorPlanetDesignationKind, 2, "Minor Planet Name", "Minor Planet Number"},
      {NextStarDesignationKind, 19, "Common Name", "GSC"},
      {NextGalaxyDesignationKind, 10, "Common Name", "ESO"},
      {NextQuasarDesignationKind, 3, "Common Name", "Hewitt-Burbidge QSO"},
      {NextPlanetaryNebulaDesignationKind, 14, "Common Name", "Discovery Designation"},
      {NextBrightNebulaDesignationKind, 10, "Common Name", "Other Designation"},
      {NextOpenClusterCatalogName, 53, "Common Name", "Raab"},
      {NextGlobularClusterDesignationKind, 7, "Common Name", "Discovery Designation"},
      {NextGalaxyGroupDesignationKind, 3, "Common Name", "Hickson Compact Group (HCG)"},
      {NextDarkNebulaDesignationKind, 5, "Common Name", "Globule Designation"},
  };
  for (const List& l : lists) {
    // Both traces go into failure output because many lists share the first entry "Common Name".
    SCOPED_TRACE(l.first);
    SCOPED_TRACE(l.last);
    for (int pass = 0; pass < 2; ++pass) {  // the 0 at the end rewinds for the next loop
      const std::vector<std::string> texts = RunToEnd(l.next);
      ASSERT_EQ(texts.size(), l.count);
      EXPECT_EQ(texts.front(), l.first);
      EXPECT_EQ(texts.back(), l.last);
    }
  }
  // Kind k of the star list is entry k - 1: 6 is HD, 18 Tycho-2.
  const std::vector<std::string> stars = RunToEnd(NextStarDesignationKind);
  EXPECT_EQ(stars[5], "HD");
  EXPECT_EQ(stars[17], "Tycho-2");
  EXPECT_EQ(RunToEnd(NextObjectCategoryName)[6], "Galaxy Groups");  // position 6 is source 16

  // A loop that stops early leaves the cursor where it stopped.
  char out[kPickListTextSize];
  // Two calls leave "Messier" in out and the cursor on the third entry. The following run yields
  // only the remaining 8 of 10, and only its ending 0 rewinds the list, so the next run gets all
  // 10.
  ASSERT_EQ(NextGalaxyDesignationKind(out), 1);
  ASSERT_EQ(NextGalaxyDesignationKind(out), 1);
  EXPECT_STREQ(out, "Messier");
  EXPECT_EQ(RunToEnd(NextGalaxyDesignationKind).size(), 8u);
  EXPECT_EQ(RunToEnd(NextGalaxyDesignationKind).size(), 10u);
}

// NextObjectClassName keeps its position in a cursor held by the caller, which the test can read
// and set.
TEST(PickLists, ClassVocabularyAndKindCounts) {
  int32_t cursor = 0;
  char out[kPickListTextSize];
  std::vector<std::string> names;
  while (NextObjectClassName(&cursor, out)) names.push_back(out);
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), "Stars");
  EXPECT_EQ(names[7], "Open Clusters");
  // Running off the end sets the caller's cursor back to 0.
  EXPECT_EQ(cursor, 0);
  cursor = 42;  // a cursor past the end restarts
  EXPECT_EQ(NextObjectClassName(&cursor, out), 0);
  EXPECT_EQ(cursor, 0);
  // Class 0 counts 19 kinds, like the star list, and class 7 counts 53, like the open-cluster
  // list. Index 9 is one past the nine class names and counts 0.
  EXPECT_EQ(DesignationKindCount(0), 19);
  EXPECT_EQ(DesignationKindCount(7), 53);
  EXPECT_EQ(DesignationKindCount(9), 0);
  EXPECT_EQ(DeepSkyClassOfSource[kSourceGalaxy], 4);
  EXPECT_EQ(DeepSkyClassOfSource[kSourceOpenCluster], 0);
  // Quasars and dark nebulae map to -1 in this table.
  EXPECT_EQ(DeepSkyClassOfSource[kSourceQuasar], -1);
  EXPECT_EQ(DeepSkyClassOfSource[kSourceDarkNebula], -1);
}

TEST(PickLists, OpenClusterKindsAndCatalogues) {
  struct Case {
    int kind, code;
  };
  // Kinds 1 and 5 and the out-of-range 54 have no catalogue code. Kind 2 maps to 54 and kind 53 to
  // 55, so the codes do not follow the kinds in order.
  const Case cases[] = {{2, 54},  {3, 0},   {4, 1},   {6, 2},   {29, 25}, {30, 28}, {33, 31}, {34, 33},
                        {43, 42}, {44, 44}, {52, 52}, {53, 55}, {1, -1},  {5, -1},  {54, -1}};
  for (const Case& c : cases) EXPECT_EQ(OpenClusterCatalogOfKind(c.kind), c.code) << c.kind;
  // For kinds 6 to 53, a kind's catalogue code maps back to the same kind.
  for (int kind = 6; kind <= 53; ++kind) EXPECT_EQ(OpenClusterKindOfCatalog(OpenClusterCatalogOfKind(kind)), kind);
  // Codes 0, 1 and 54 come from kinds 3, 4 and 2, yet still map back to 0, as do codes that no
  // kind produces, such as 26, 27, 32, 43 and 53.
  for (int code : {0, 1, 26, 27, 32, 43, 53, 54}) EXPECT_EQ(OpenClusterKindOfCatalog(code), 0) << code;
}

TEST(PickLists, CatalogueSizesAreTheFilesAsBuilt) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  // Without its file a catalogue counts nothing.
  SetReferenceFolders("", "", "");
  EXPECT_EQ(CatalogRecordCount(kSourceGalaxy), 0);
  ASSERT_EQ(SetReferenceFolders(dir.path().c_str(), dir.path().c_str(), dir.path().c_str()), 1);
  const std::string mp = dir.Mkdir("mp") + "/";
  // The comets file is looked for in the first solar-system folder, mp/.
  SetSolarSystemFolders(mp.c_str(), dir.path().c_str());
  struct File {
    std::string path;
    size_t bytes;
  };
  // Whole records count, a torn last record does not; gg.bin's 4-byte header is no record.
  const File files[] = {
      {dir.File("oc.bin"), 3 * 36 + 10},
      {dir.File("gg.bin"), 4 + 5 * 22},
      {dir.File("gal.bin"), 2 * 53},
      {mp + "comets.bin", 4 * 130},
  };
  for (const File& f : files) {
    kvtest::RecordWriter w;
    w.Fill(f.bytes);
    ASSERT_TRUE(w.WriteFile(f.path));
  }
  struct Case {
    uint8_t source;
    int32_t count;
  };
  // Constellations (89) and the solar system (10) count the same without any file. Quasars count 0
  // because no file was written, and sky positions and satellites also count 0.
  const Case cases[] = {
      {kSourceOpenCluster, 3},    {kSourceGalaxyGroup, 5},    {kSourceGalaxy, 2},       {kSourceComet, 4},
      {kSourceQuasar, 0},         {kSourceConstellation, 89}, {kSourceSolarSystem, 10}, {kSourceSkyPosition, 0},
      {kSourceEarthSatellite, 0}, {kSourceUserStar, 0},  // an empty store
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogRecordCount(c.source), c.count) << int(c.source);

  int32_t count = 0;
  // Opening the user-star store here creates it in the temp directory, which is the working
  // directory, and reports how many stars it already holds.
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  for (const char* name : {"One", "Two"}) {
    UserStarRecord star;
    PackUserStar(&star, name, 1.0, 0.2, 5.0);
    ASSERT_EQ(StoreUserStar(f, &star, 0), 1);
  }
  std::fclose(f);
  // Once the file is closed, the count follows the two stored stars.
  EXPECT_EQ(CatalogRecordCount(kSourceUserStar), 2);
  // Clearing the solar-system folders keeps later tests from finding this temp directory's mp
  // folder.
  SetSolarSystemFolders("", "");
}

// Each thread has its own list cursor, so a worker thread starts at the first entry even after the
// main thread has moved on.
TEST(PickLists, CursorsAreKeptPerThread) {
  char out[kPickListTextSize];
  ASSERT_EQ(NextStarDesignationKind(out), 1);  // this thread's cursor moves on to "Bayer"
  std::string workerFirst;
  std::thread worker([&] {
    char text[kPickListTextSize];
    if (NextStarDesignationKind(text)) workerFirst = text;
  });
  worker.join();
  EXPECT_EQ(workerFirst, "Common Name");  // a fresh cursor in the worker
  ASSERT_EQ(NextStarDesignationKind(out), 1);
  EXPECT_STREQ(out, "Bayer");
  // Drains this thread's star list so that its ending 0 rewinds the cursor for later tests on the
  // same thread.
  while (NextStarDesignationKind(out)) {}
}
