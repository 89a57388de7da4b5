// Observing lists as exchange files and the backup of the list folder: an exported list comes
// back equal, a second import adds nothing, a failed import keeps the list it was to replace.
#include "store/list_exchange.h"
#include "platform/file_helpers.h"
#include "store/image_lists.h"
#include "store/log_exchange.h"
#include "store/object_notes.h"
#include "store/web_links.h"
#include "attachment_fixture.h"
#include "log_fixture.h"

#include <cstdlib>
#include <vector>

namespace {
using logtest::LogFolder;

struct Ref {
  uint8_t source;
  int32_t id;
  bool operator==(const Ref& o) const { return source == o.source && id == o.id; }
};

int32_t MakeList(const char* title, const std::vector<Ref>& refs) {
  int32_t list = CreateList(title, nullptr);
  EXPECT_GE(list, 0);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  EXPECT_NE(f, nullptr);
  for (const Ref& r : refs) {
    ObjectRecord o;
    InitObjectRecord(&o);
    o.source = r.source;
    o.id = r.id;
    o.typeMask = r.source == kSourceUserStar ? kUserStarTypeMask : GetObjectTypeMask(r.source, 0, 0, 0);
    EXPECT_EQ(AppendListEntry(f, &o, &count), 1);
  }
  EXPECT_EQ(StoreListEntryCount(f, list, count), 1);
  return list;
}

std::vector<Ref> ListRefs(int32_t list) {
  std::vector<Ref> refs;
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  if (!f) return refs;
  ObjectRecord o;
  for (int32_t i = 0; i < count && ReadListEntry(f, i, count, &o); ++i) refs.push_back({o.source, o.id});
  fclose(f);
  return refs;
}

int Export(int32_t list, const char* path, int16_t options) {
  FILE* f = CreateListExchangeFile(path, "Set", "Galaxies of spring");
  if (!f) return 0;
  int ok = ExportObservingList(f, list, options, nullptr, nullptr);
  fclose(f);
  return ok;
}

// Runs a whole import: the last result of ImportListEntries (or -2 when it did not begin) and
// the number of steps.
int Import(const char* path, int percent, int* steps = nullptr) {
  ListImport import;
  if (!ImportObservingList(&import, path, percent, nullptr, nullptr)) return -2;
  int r, n = 0;
  while ((r = ImportListEntries(&import, nullptr)) == 1) ++n;
  if (steps) *steps = n;
  FinishListImport(&import, r == -1);
  return r;
}

const Ref kGalaxy{kSourceGalaxy, 31}, kCluster{kSourceOpenCluster, 45}, kSky{kSourceSkyPosition, 0};

TEST(ListExchange, ExportedListComesBackEqualWithItsUserObjectsAndLogEntries) {
  LogFolder d;
  LogEntry e = d.Entry(d.starA, d.home, LogFolder::LocalJd(d.home, 2026, 3, 4, 22.0), "Ann", "Dob 8");
  ASSERT_GE(AddLogEntry(&e, "Yellow"), 0);
  const std::vector<Ref> refs = {{kSourceUserStar, d.starA}, kGalaxy, kSky, kCluster, kSky};
  int32_t list = MakeList("Spring targets", refs);
  ASSERT_EQ(Export(list, "list.kvx", kListExchangeLogEntries), 1);
  storetest::Bytes file = d.Read("list.kvx");
  ExchangeHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(uint32_t(header.objects), 3u);  // sky positions are not exported
  EXPECT_EQ(uint32_t(header.logEntries), 1u);

  // Another installation: no lists, no log, a user star before ours so the pids differ.
  ASSERT_EQ(RemoveFolderTree("user/lists21"), 1);
  ASSERT_EQ(RemoveFolderTree("user/log"), 1);
  ASSERT_EQ(CreateEmptyUserStars(), 1);
  int32_t other = d.AddStar("Somebody else", 1.0, 0.5);
  ASSERT_EQ(Import("list.kvx", 10), 0);
  int32_t back = FindListByTitle("Spring targets", nullptr);
  ASSERT_GE(back, 0);
  std::vector<Ref> got = ListRefs(back);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], kGalaxy);
  EXPECT_EQ(got[2], kCluster);
  EXPECT_EQ(got[0].source, kSourceUserStar);
  EXPECT_NE(got[0].id, other);  // added to the local database under its own pid
  char* text = nullptr;
  ASSERT_EQ(ReadListDescription(back, &text), 1);
  EXPECT_STREQ(text, "Galaxies of spring");
  std::free(text);
  LogSummaryRecord* s = nullptr;
  int32_t n = 0;
  ASSERT_EQ(ReadLogSummaries(kUserStarTypeMask, got[0].id, 1, &s, &n), 1);
  EXPECT_EQ(n, 1);
  std::free(s);

  // Importing it once more replaces the entries of that list: the same list, nothing added.
  ASSERT_EQ(Import("list.kvx", 100), 0);
  EXPECT_EQ(FindListByTitle("Spring targets", nullptr), back);
  EXPECT_EQ(ListRefs(back).size(), 3u);
  int32_t slots = 0;
  FILE* index = OpenListIndex(&slots);
  ASSERT_NE(index, nullptr);
  fclose(index);
  EXPECT_EQ(slots, back + 1);  // no second list was left behind
}

TEST(ListExchange, FailedImportKeepsTheListItWasToReplace) {
  storetest::DataFolder d;
  std::vector<Ref> five(5, kGalaxy);
  for (int i = 0; i < 5; ++i) five[i].id = 100 + i;
  int32_t list = MakeList("Clusters", five);
  ASSERT_EQ(Export(list, "full.kvx", 0), 1);
  int steps = 0;
  EXPECT_EQ(Import("full.kvx", 10, &steps), 0);
  EXPECT_EQ(steps, 5);  // a chunk of 0: one entry per step

  // The same title, other entries locally; then a file cut off in its third entry.
  std::vector<Ref> mine = {kCluster, kGalaxy};
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  ASSERT_NE(f, nullptr);
  StoreListEntryCount(f, list, 0);
  f = OpenList(list, &count);
  for (const Ref& r : mine) {
    ObjectRecord o;
    InitObjectRecord(&o);
    o.source = r.source;
    o.id = r.id;
    ASSERT_EQ(AppendListEntry(f, &o, &count), 1);
  }
  ASSERT_EQ(StoreListEntryCount(f, list, count), 1);
  storetest::Bytes cut = d.Read("full.kvx");
  cut.resize(cut.size() - 13);
  ASSERT_TRUE(kvtest::WriteText(d.dir.File("cut.kvx"), std::string(cut.begin(), cut.end())));
  EXPECT_EQ(Import("cut.kvx", 10), -1);
  EXPECT_EQ(FindListByTitle("Clusters", nullptr), list);
  EXPECT_EQ(ListRefs(list), mine);

  // Not a list file, and a list without entries: refused.
  EXPECT_EQ(Import("missing.kvx", 10), -2);
  int32_t empty = MakeList("Empty", {});
  EXPECT_EQ(Export(empty, "empty.kvx", 0), 0);
}

TEST(ListExchange, NotesLinksAndImagesTravelWithTheList) {
  storetest::DataFolder source, target;
  const std::string exchange = source.dir.File("list.kvx"), cut = source.dir.File("cut.kvx");
  {
    kvtest::ScopedCwd in(source.dir.path());
    source.dir.Mkdir("user/images");
    ASSERT_TRUE(kvtest::WriteText(source.dir.File("user/images/m31.jpg"), "JPEG m31"));
    ObjectRecord galaxy = storetest::TestObject(kGalaxy.source, GetObjectTypeMask(kGalaxy.source, 0, 0, 0), kGalaxy.id);
    ASSERT_GE(SetObjectNote(&galaxy, "seen", "dust lane"), 0);
    ASSERT_EQ(AddObjectLink(&galaxy, "http://example.org/m31", "page"), 1);
    ASSERT_EQ(AddObjectImage(&galaxy, "user/images/m31.jpg", "sketch"), 1);
    // The cluster has none of them: its blocks are the bare end markers.
    int32_t list = MakeList("Attached", {kGalaxy, kCluster});
    ASSERT_EQ(Export(list, exchange.c_str(), kListExchangeNotes | kListExchangeLinks | kListExchangeImages), 1);
    storetest::Bytes file = source.Read("list.kvx");
    ExchangeHeader header;
    std::memcpy(&header, file.data(), sizeof header);
    EXPECT_EQ(uint32_t(header.objects), 2u);
    EXPECT_EQ(uint32_t(header.notes), 1u);
    EXPECT_EQ(uint32_t(header.links), 1u);
    EXPECT_EQ(uint32_t(header.images), 1u);
    file.resize(file.size() - 20);  // inside the cluster's blocks
    ASSERT_TRUE(kvtest::WriteText(cut, std::string(file.begin(), file.end())));
  }
  kvtest::ScopedCwd in(target.dir.path());
  EXPECT_EQ(Import(cut.c_str(), 100), -1);
  EXPECT_EQ(FindListByTitle("Attached", nullptr), -1);
  ASSERT_EQ(Import(exchange.c_str(), 100), 0);
  int32_t back = FindListByTitle("Attached", nullptr);
  ASSERT_GE(back, 0);
  EXPECT_EQ(ListRefs(back), (std::vector<Ref>{kGalaxy, kCluster}));
  ObjectRecord galaxy = storetest::TestObject(kGalaxy.source, GetObjectTypeMask(kGalaxy.source, 0, 0, 0), kGalaxy.id);
  AttachmentIndexCache cache;
  ASSERT_EQ(LoadNoteIndexes(&cache), 1);
  int32_t number = FindNoteInCache(&cache, &galaxy);
  FreeNoteIndexes(&cache);
  ASSERT_GE(number, 0);
  NoteHeader note;
  char* text = nullptr;
  ASSERT_EQ(ReadObjectNote(galaxy.typeMask, number, &note, &text), 1);
  EXPECT_STREQ(text, "dust lane");
  std::free(text);
  ASSERT_EQ(LoadLinkIndexes(&cache), 1);
  EXPECT_EQ(HasLinks(&cache, &galaxy), 1);
  FreeLinkIndexes(&cache);
  EXPECT_EQ(target.Read("user/images/m31.jpg"), (storetest::Bytes{'J', 'P', 'E', 'G', ' ', 'm', '3', '1'}));
}

TEST(ListBackup, BackupRestoreAndRollBack) {
  storetest::DataFolder d;
  int32_t list = MakeList("Old", {kGalaxy});
  ASSERT_EQ(BackupLists("bk", "d1"), 1);
  EXPECT_EQ(BackupLists("bk", "d1"), 2);
  const auto saved = d.Read("user/lists21/obs.idx");
  ASSERT_EQ(RenameList(list, "Renamed"), 1);
  MakeList("Second", {kCluster});
  const auto changedIndex = d.Read("user/lists21/obs.idx");

  // A failing write anywhere leaves the lists as they were, or the restore done.
  for (int n = 1;; ++n) {
    PlatformFailOneWrite(n);
    int result = RestoreLists("bk", "d1");
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    if (!fired) {
      EXPECT_EQ(result, 1);
      break;
    }
    EXPECT_EQ(result, 0) << "write " << n;
    EXPECT_EQ(d.Read("user/lists21/obs.idx"), changedIndex) << "write " << n;
  }
  EXPECT_EQ(d.Read("user/lists21/obs.idx"), saved);
  EXPECT_EQ(FindListByTitle("Old", nullptr), list);

  // An older backup with a "lists" folder.
  d.dir.Mkdir("bk/kelvaron backup d0/lists");
  ASSERT_TRUE(kvtest::WriteText(d.dir.File("bk/kelvaron backup d0/lists/obs.old"), "older"));
  EXPECT_EQ(RestoreLists("bk", "d0"), 1);
  EXPECT_TRUE(kvtest::FileExists(d.dir.File("user/lists21/obs.old")));
  EXPECT_EQ(RestoreLists("bk", "none"), 0);
}
}  // namespace
