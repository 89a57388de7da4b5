// The observing lists in user/lists21: the index and list files byte for byte after each
// operation, slot reuse, titles, entry edits and selections, copies and moves between lists, the
// descriptions, and the scan for the user's objects.
#include "store/observing_lists.h"

#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using storetest::Bytes;

namespace {
// Equal images, or where they first differ.
testing::AssertionResult Same(const Bytes& got, const Bytes& want) {
  size_t n = std::min(got.size(), want.size()), i = 0;
  while (i < n && got[i] == want[i]) ++i;
  if (i == n && got.size() == want.size()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", first difference at "
                                     << i
                                     << (i >= 49 ? " (entry " + std::to_string((i - 49) / 264) + " +" +
                                                       std::to_string((i - 49) % 264) + ")"
                                                 : std::string());
}

struct Slot {
  std::string title;  // "" with count -1: free
  int16_t count;
  uint64_t stamp;
};

// The slots as the file holds them; `count` below their number leaves stale slots after it.
Bytes IndexImage(const std::vector<Slot>& slots, int count = -1) {
  kvtest::RecordWriter w;
  w.I16((int16_t)(count >= 0 ? count : (int)slots.size()));
  for (const Slot& s : slots) w.Text(s.title, 48).I16(s.count).U64(s.stamp);
  return w.bytes();
}

// A list file: the fresh header (signature 55555 2 2 'h', zeros, re-evaluate 1), then entries.
Bytes ListImage(const std::vector<ObjectRecord>& entries) {
  kvtest::RecordWriter w;
  w.U16(55555).U8(2).U8(2).U8('h').Fill(43).U8(1);
  for (const ObjectRecord& e : entries) w.Raw(e);
  return w.bytes();
}

ObjectRecord Entry(int32_t id, uint8_t source = kSourceGalaxy, bool selected = false, uint8_t visible = 1) {
  ObjectRecord r;
  memset(&r, 0, sizeof r);
  r.id = id;
  r.source = source;
  r.flags = (uint8_t)(2 | (selected ? kListEntrySelected : 0));
  r.visible = visible;
  r.magnitude = 99.9f;
  return r;
}

ObjectRecord Unselected(ObjectRecord r) {
  r.flags &= (uint8_t)~kListEntrySelected;
  return r;
}

struct ListsFolder : storetest::DataFolder {
  bool Write(const std::string& name, const Bytes& bytes) const {
    return kvtest::WriteText(dir.File(name), std::string(bytes.begin(), bytes.end()));
  }
  Bytes Index() const { return Read("user/lists21/obs.idx"); }
  Bytes List(int n) const {
    char name[64];
    snprintf(name, sizeof name, "user/lists21/obs.%03d", n);
    return Read(name);
  }
  bool ListExists(int n) const {
    char name[64];
    snprintf(name, sizeof name, "user/lists21/obs.%03d", n);
    return kvtest::FileExists(dir.File(name));
  }
};

// Appends the entries to list n and stores its count.
void Fill(int32_t list, const std::vector<ObjectRecord>& entries) {
  int32_t count = -1;
  FILE* f = OpenList(list, &count);
  ASSERT_NE(f, nullptr);
  for (const ObjectRecord& e : entries) ASSERT_EQ(AppendListEntry(f, &e, &count), 1);
  ASSERT_EQ(StoreListEntryCount(f, list, count), 1);
}
}  // namespace

TEST(ObservingLists, IndexLayoutThroughCreateAndDelete) {
  ListsFolder data;
  // The first create makes the folder and the index: list 0, slot count 1, a 49-byte list file.
  uint64_t stamp = 0x01D2A3B4C5D6E7F8ull;
  EXPECT_EQ(CreateList("Messier", nullptr), 0);
  EXPECT_TRUE(Same(data.Index(), IndexImage({{"Messier", 0, 0}})));
  EXPECT_TRUE(Same(data.List(0), ListImage({})));
  for (const char* title : {"B", "C", "D", "E"}) CreateList(title, title[0] == 'C' ? &stamp : nullptr);
  std::vector<Slot> slots = {{"Messier", 0, 0}, {"B", 0, 0}, {"C", 0, stamp}, {"D", 0, 0}, {"E", 0, 0}};
  EXPECT_TRUE(Same(data.Index(), IndexImage(slots)));

  // A middle slot is freed in place and reused by the next create.
  EXPECT_EQ(DeleteList(2), 1);
  slots[2] = {"", -1, 0};
  EXPECT_TRUE(Same(data.Index(), IndexImage(slots)));
  EXPECT_FALSE(data.ListExists(2));
  EXPECT_EQ(CreateList("F", nullptr), 2);
  slots[2] = {"F", 0, 0};
  EXPECT_TRUE(Same(data.Index(), IndexImage(slots)));

  // Freeing the last slot lowers the count by one, each time; the file keeps its length.
  EXPECT_EQ(DeleteList(4), 1);
  slots[4] = {"", -1, 0};
  EXPECT_TRUE(Same(data.Index(), IndexImage(slots, 4)));
  EXPECT_EQ(DeleteList(3), 1);
  slots[3] = {"", -1, 0};
  EXPECT_TRUE(Same(data.Index(), IndexImage(slots, 3)));
  // Numbers outside the slots change nothing.
  EXPECT_EQ(DeleteList(3), 0);
  EXPECT_EQ(DeleteList(-1), 0);
  EXPECT_TRUE(Same(data.Index(), IndexImage(slots, 3)));
}

TEST(ObservingLists, FailedCreateLeavesNoSlot) {
  ListsFolder data;
  ASSERT_EQ(CreateList("A", nullptr), 0);
  ASSERT_EQ(CreateList("B", nullptr), 1);
  ASSERT_EQ(DeleteList(0), 1);
  // A folder where a list file should go: neither the reused slot nor a new one is taken.
  data.dir.Mkdir("user/lists21/obs.000");
  data.dir.Mkdir("user/lists21/obs.002");
  Bytes before = data.Index();
  EXPECT_EQ(CreateList("C", nullptr), -1);
  EXPECT_TRUE(Same(data.Index(), before));
  ASSERT_EQ(PlatformRemoveDirectory(data.dir.File("user/lists21/obs.000").c_str()), 1);
  EXPECT_EQ(CreateList("C", nullptr), 0);
  before = data.Index();
  EXPECT_EQ(CreateList("D", nullptr), -1);
  EXPECT_TRUE(Same(data.Index(), before));
  EXPECT_EQ(before, IndexImage({{"C", 0, 0}, {"B", 0, 0}}));

  // A write failing anywhere in a create leaves the counted slots as they were and no list
  // file behind; a slot written past the count is stale.
  ASSERT_EQ(PlatformRemoveDirectory(data.dir.File("user/lists21/obs.002").c_str()), 1);
  for (int n = 1;; ++n) {
    PlatformFailWritesFrom(n);
    int32_t list = CreateList("E", nullptr);
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    if (!fired) {
      EXPECT_EQ(list, 2);
      break;
    }
    EXPECT_EQ(list, -1) << n;
    Bytes now = data.Index();
    now.resize(before.size());
    EXPECT_EQ(now, before) << n;
    EXPECT_FALSE(data.ListExists(2)) << n;
  }
}

TEST(ObservingLists, TitlesAndStamps) {
  ListsFolder data;
  std::string sixty(60, 'x');
  sixty[0] = 'M';
  ASSERT_EQ(CreateList(sixty.c_str(), nullptr), 0);
  ASSERT_EQ(CreateList("gone", nullptr), 1);
  ASSERT_EQ(CreateList("messier", nullptr), 2);
  ASSERT_EQ(DeleteList(1), 1);
  EXPECT_TRUE(Same(data.Index(), IndexImage({{sixty.substr(0, 47), 0, 0}, {"", -1, 0}, {"messier", 0, 0}})));

  // Walking the titles skips the free slot: 1, then 3, then 0.
  int32_t slotCount;
  FILE* index = OpenListIndex(&slotCount);
  ASSERT_NE(index, nullptr);
  char title[kListTitleSize];
  EXPECT_EQ(ReadNextListTitle(index, slotCount, title, sizeof title), 1);
  EXPECT_EQ(std::string(title), sixty.substr(0, 47));
  EXPECT_EQ(ReadNextListTitle(index, slotCount, title, sizeof title), 3);
  EXPECT_STREQ(title, "messier");
  EXPECT_EQ(ReadNextListTitle(index, slotCount, title, sizeof title), 0);
  EXPECT_EQ(ReadListTitle(index, 1, title, sizeof title), -1);
  EXPECT_EQ(ReadListTitle(index, 2, title, sizeof title), 0);
  EXPECT_STREQ(title, "messier");
  EXPECT_EQ(ReadListTitle(index, 3, title, sizeof title), -1);  // past the file: a read error
  PlatformFileClose(index);

  EXPECT_EQ(RenameList(0, sixty.c_str()), 1);
  EXPECT_EQ(SetListStamp(2, 77), 1);
  EXPECT_EQ(RenameList(1, "free"), 0);
  EXPECT_EQ(SetListStamp(1, 5), 0);
  EXPECT_TRUE(Same(data.Index(), IndexImage({{sixty.substr(0, 45), 0, 0}, {"", -1, 0}, {"messier", 0, 77}})));

  uint64_t stamp = 0;
  EXPECT_EQ(FindListByTitle("Messier", &stamp), -1);  // exact case only
  EXPECT_EQ(FindListByTitle("messier", &stamp), 2);
  EXPECT_EQ(stamp, 77u);
  EXPECT_EQ(FindListByTitle("", nullptr), -1);  // a free slot's empty title is no title
}

TEST(ObservingLists, EntryLayoutAfterEachEdit) {
  ListsFolder data;
  ASSERT_EQ(CreateList("L", nullptr), 0);
  ObjectRecord a = Entry(1), b = Entry(2, kSourceGalaxy, true), c = Entry(3), d = Entry(4);
  Fill(0, {a, b, c, d});
  // Appending clears the selection bit; the count reaches the slot when stored.
  EXPECT_TRUE(Same(data.List(0), ListImage({a, Unselected(b), c, d})));
  EXPECT_TRUE(Same(data.Index(), IndexImage({{"L", 4, 0}})));

  int32_t count;
  FILE* f = OpenList(0, &count);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(count, 4);
  // Deleting entry 0 moves the others down and leaves a stale copy of the last behind.
  EXPECT_EQ(DeleteListEntry(f, 0, &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(DeleteListEntry(f, 3, &count), 0);
  EXPECT_EQ(count, 3);
  fflush(f);
  EXPECT_TRUE(Same(data.List(0), ListImage({Unselected(b), c, d, d})));

  // Selections: one toggled, then every visible one (visible bytes 0 and 255 are skipped).
  ObjectRecord hidden = Entry(5, kSourceGalaxy, false, 0), dark = Entry(6, kSourceGalaxy, false, 255);
  EXPECT_EQ(AppendListEntry(f, &hidden, &count), 1);
  EXPECT_EQ(AppendListEntry(f, &dark, &count), 1);
  EXPECT_EQ(ToggleListEntrySelection(f, 1), 1);
  EXPECT_EQ(SetListEntrySelection(f, 2, 1), 1);
  EXPECT_EQ(SetListEntryMark(f, 0, 1), 1);
  ObjectRecord got;
  ASSERT_EQ(ReadListEntry(f, 1, count, &got), 1);
  EXPECT_EQ(IsListEntrySelected(&got), 1);
  EXPECT_EQ(ReadListEntry(f, count, count, &got), 0);
  EXPECT_EQ(SelectVisibleListEntries(f, count, 1), 1);
  ObjectRecord marked = Unselected(b);
  marked.component |= kListEntryLogged;
  marked.flags |= kListEntrySelected;
  ObjectRecord cSel = c, dSel = d;
  cSel.flags |= kListEntrySelected;
  dSel.flags |= kListEntrySelected;
  fflush(f);
  EXPECT_TRUE(Same(data.List(0), ListImage({marked, cSel, dSel, hidden, dark})));

  // Deleting the selected entries keeps the order of the others.
  EXPECT_EQ(ToggleListEntrySelection(f, 1), 1);
  EXPECT_EQ(DeleteSelectedListEntries(f, &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ResetListVisibilityCache(f), 1);
  fflush(f);
  EXPECT_TRUE(Same(data.List(0), ListImage({c, hidden, dark, hidden, dark})));

  // Clearing all, and a full list refusing an append without touching the file.
  EXPECT_EQ(SelectAllListEntries(f, count, 1), 1);
  EXPECT_EQ(SelectAllListEntries(f, 0, 0), 1);
  int32_t full = kMaxListEntries;
  Bytes before = (fflush(f), data.List(0));
  EXPECT_EQ(AppendListEntry(f, &a, &full), 0);
  EXPECT_EQ(full, kMaxListEntries);
  EXPECT_TRUE(Same(data.List(0), before));
  ASSERT_EQ(StoreListEntryCount(f, 0, count), 1);
  EXPECT_TRUE(Same(data.Index(), IndexImage({{"L", 3, 0}})));
  EXPECT_EQ(StoreListEntryCount(nullptr, 0, kMaxListEntries + 1), 0);

  // Deleting the only, selected, entry of a list: count 0 and a file of 313 bytes.
  ASSERT_EQ(CreateList("one", nullptr), 1);
  Fill(1, {a});
  f = OpenList(1, &count);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(SetListEntrySelection(f, 0, 1), 1);
  EXPECT_EQ(DeleteSelectedListEntries(f, &count), 1);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(StoreListEntryCount(f, 1, count), 1);
  EXPECT_EQ(data.List(1).size(), 313u);
}

TEST(ObservingLists, FailedDeleteKeepsTheCount) {
  ListsFolder data;
  ASSERT_EQ(CreateList("L", nullptr), 0);
  Fill(0, {Entry(1), Entry(2), Entry(3)});
  for (auto remove : {+[](FILE*f, int32_t*n) { return DeleteListEntry(f, 0, n); },
                      +[](FILE*f, int32_t*n) { return DeleteSelectedListEntries(f, n); }}) {
    int32_t count;
    FILE* f = OpenList(0, &count);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(SetListEntrySelection(f, 0, 1), 1);
    PlatformFailWritesFrom(1);
    EXPECT_EQ(remove(f, &count), 0);
    PlatformFailWritesFrom(0);
    EXPECT_EQ(count, 3);
    PlatformFileClose(f);
  }
}

TEST(ObservingLists, CopyAndMoveBetweenLists) {
  ListsFolder data;
  ASSERT_EQ(CreateList("from", nullptr), 0);
  ASSERT_EQ(CreateList("to", nullptr), 1);
  ObjectRecord a = Entry(1), b = Entry(2, kSourceGalaxy, true), c = Entry(3), x = Entry(9);
  Fill(1, {x});
  int32_t count;
  FILE* f = OpenList(0, &count);
  ASSERT_NE(f, nullptr);
  for (ObjectRecord e : {a, b, c}) {
    ASSERT_EQ(AppendListEntry(f, &e, &count), 1);
  }
  ASSERT_EQ(SetListEntrySelection(f, 1, 1), 1);
  ASSERT_EQ(SetListEntrySelection(f, 2, 1), 1);

  // A copy leaves the source as it is; the target gets unselected copies and its count.
  EXPECT_EQ(CopyListEntryTo(f, 0, count, 1), 1);
  EXPECT_EQ(CopyListEntryTo(f, 3, count, 1), 0);
  EXPECT_EQ(CopyListEntryTo(f, 0, count, 7), 0);
  EXPECT_TRUE(Same(data.List(1), ListImage({x, a})));
  // Moving the selected ones: appended in order to the target, removed from the source.
  EXPECT_EQ(MoveSelectedEntriesTo(f, &count, 1), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(MoveListEntryTo(f, 0, &count, 1), 1);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(StoreListEntryCount(f, 0, count), 1);
  EXPECT_TRUE(Same(data.List(1), ListImage({x, a, Unselected(b), c, a})));
  EXPECT_TRUE(Same(data.Index(), IndexImage({{"from", 0, 0}, {"to", 5, 0}})));
}

TEST(ObservingLists, DescriptionsAndUserObjectScan) {
  ListsFolder data;
  ASSERT_EQ(CreateList("A", nullptr), 0);
  ASSERT_EQ(CreateList("B", nullptr), 1);
  ASSERT_EQ(CreateList("C", nullptr), 2);
  Fill(0,
       {Entry(5, kSourceUserStar), Entry(99, kSourceUserStar), Entry(100, kSourceUserStar), Entry(7, kSourceGalaxy)});
  Fill(2, {Entry(8, kSourceUserStar)});
  Fill(1, {Entry(6, kSourceUserStar)});
  ASSERT_EQ(DeleteList(1), 1);  // a free slot's entries are not looked at
  std::vector<uint8_t> table(100, 7);
  EXPECT_EQ(MarkSourceObjectsInLists(kSourceUserStar, table.data(), 100), 1);
  std::vector<uint8_t> expected(100, 0);
  expected[5] = expected[8] = expected[99] = 1;
  EXPECT_EQ(table, expected);

  char* text = nullptr;
  EXPECT_EQ(ReadListDescription(0, &text), 0);
  EXPECT_EQ(WriteListDescription(0, "Galaxies of spring"), 1);
  EXPECT_EQ(data.Read("user/lists21/desc.000"), kvtest::RecordWriter().I32(18).Text("Galaxies of spring", 19).bytes());
  ASSERT_EQ(ReadListDescription(0, &text), 1);
  EXPECT_STREQ(text, "Galaxies of spring");
  free(text);
  // A length the file cannot hold is refused before anything is allocated for it.
  ASSERT_TRUE(kvtest::RecordWriter().I32(0x7FFFFFF0).Text("x", 2).WriteFile(data.dir.File("user/lists21/desc.001")));
  EXPECT_EQ(ReadListDescription(1, &text), 0);
  EXPECT_EQ(text, nullptr);
}

namespace {
TEST(ObservingLists, RebuiltIndexPutsEachDescribedListAtItsNumber) {
  ListsFolder d;
  const std::string sixty(60, 'x');
  for (const char* title : {"A", "B", "C", "D", "E"}) ASSERT_GE(CreateList(title, nullptr), 0);
  Fill(0, {Entry(1), Entry(2), Entry(3)});
  ASSERT_EQ(WriteListDescription(0, "Spring galaxies"), 1);  // list 1 has no description: left out
  ASSERT_EQ(WriteListDescription(2, ""), 1);
  ASSERT_EQ(WriteListDescription(3, sixty.c_str()), 1);
  ASSERT_EQ(WriteListDescription(4, "Cut"), 1);
  // A stale entry without a source is not counted; a file shorter than its header is left out.
  ObjectRecord stale = Entry(9, 0);
  Bytes list3 = ListImage({Entry(5), stale, Entry(6)});
  ASSERT_TRUE(d.Write("user/lists21/obs.003", list3));
  ASSERT_TRUE(d.Write("user/lists21/obs.004", Bytes(20, 0)));
  ASSERT_TRUE(d.Write("user/lists21/obs.idx", IndexImage({{"Lost", 0, 7}})));
  const Bytes lost = d.Index();

  const Bytes want =
      IndexImage({{"Spring galaxies", 3, 0}, {"", -1, 0}, {"No title", 0, 0}, {sixty.substr(0, 47), 2, 0}});
  EXPECT_EQ(RebuildListIndex(), 4);
  EXPECT_TRUE(Same(d.Index(), want));
  EXPECT_TRUE(Same(d.Read("user/lists21/obs_old.idx"), lost));
  int32_t count = -1;
  FILE* f = OpenList(3, &count);  // slot 3 opens its own file
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 2);
  fclose(f);

  // A second rebuild keeps the first kept index; a failing write leaves the index as it was.
  EXPECT_EQ(RebuildListIndex(), 4);
  EXPECT_TRUE(Same(d.Read("user/lists21/obs_old.idx"), lost));
  PlatformFailWritesFrom(1);
  EXPECT_EQ(RebuildListIndex(), -1);
  PlatformFailWritesFrom(0);
  EXPECT_TRUE(Same(d.Index(), want));
}
}  // namespace
