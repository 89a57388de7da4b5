// Attachment category indexes: key order on insert, removal that writes only when a key goes,
// repair, loading a store with missing indexes, keys of user and catalogue objects, the listing,
// damaged indexes and the import registries.
#include "store/attachment_index.h"

#include "catalog/object_record.h"
#include "platform/platform.h"
#include "attachment_fixture.h"
#include "store_fixture.h"

#include <cstring>
#include <vector>

namespace {
using storetest::Bytes;
using storetest::DataFolder;

// This is the category number of stars: AttachmentCategoryOf maps masks 0x20, 0x60 and 0x10 to it,
// and its index file lies under the stars folder.
constexpr int kStars = 4;
const char* kStarIndex = "user/links/stars/index.bin";

// The index header is five bytes, as WriteStarIndex lays it out, so the count sits at offset 5 and
// key i at 9 + 4*i.
std::vector<int32_t> Keys(const Bytes& file, int32_t* count) {
  std::vector<int32_t> keys;
  memcpy(count, file.data() + 5, 4);
  for (int32_t i = 0; i < *count; ++i) {
    int32_t k;
    memcpy(&k, file.data() + 9 + 4 * i, 4);
    keys.push_back(k);
  }
  return keys;
}

// Writes an index file directly, bypassing the store's sorting, so tests can plant stale bits,
// repeats or a count that disagrees with the keys. An ASSERT here ends only this helper, not the
// calling test.
void WriteStarIndex(const std::vector<int32_t>& keys, int32_t count) {
  kvtest::RecordWriter w;
  w.U16(55555).U8(2).U8(2).U8('h').I32(count);
  for (int32_t k : keys) w.I32(k);
  ASSERT_TRUE(w.WriteFile(kStarIndex));
}

TEST(AttachmentIndex, InsertKeepsKeyOrderAndRemoveWritesOnlyWhenAKeyGoes) {
  DataFolder data;
  ASSERT_EQ(EnsureAttachmentIndexFiles(&kLinkStoreLayout), 1);
  for (int32_t key : {5, 2, 9, 4, 12}) ASSERT_EQ(AddAttachmentIndexKey(&kLinkStoreLayout, kStars, key, nullptr), 1);
  int32_t count = 0;
  EXPECT_EQ(Keys(data.Read(kStarIndex), &count), (std::vector<int32_t>{2, 4, 5, 9, 12}));
  EXPECT_EQ(count, 5);

  // Removing a key that is not there writes nothing at all.
  PlatformFailWritesFrom(1);
  EXPECT_EQ(RemoveAttachmentIndexKey(&kLinkStoreLayout, kStars, 7), 1);
  EXPECT_EQ(PlatformWritesCounted(), 0);
  // Writes are allowed again before the removal of 5, which must rewrite the file.
  PlatformFailWritesFrom(0);

  EXPECT_EQ(RemoveAttachmentIndexKey(&kLinkStoreLayout, kStars, 5), 1);
  EXPECT_EQ(Keys(data.Read(kStarIndex), &count), (std::vector<int32_t>{2, 4, 9, 12}));
  EXPECT_EQ(count, 4);
}

TEST(AttachmentIndex, FailedWritesLeaveTheIndexWhole) {
  DataFolder data;
  EnsureAttachmentIndexFiles(&kLinkStoreLayout);
  // Key 3 makes the file non-empty, so both the failing insert and the failing removal have
  // contents to keep.
  AddAttachmentIndexKey(&kLinkStoreLayout, kStars, 3, nullptr);
  storetest::ExpectWriteFailuresKeepFile([] { return AddAttachmentIndexKey(&kLinkStoreLayout, kStars, 1, nullptr); },
                                         data.dir.File(kStarIndex));
  storetest::ExpectWriteFailuresKeepFile([] { return RemoveAttachmentIndexKey(&kLinkStoreLayout, kStars, 3); },
                                         data.dir.File(kStarIndex));
}

TEST(AttachmentIndex, RepairClearsTheStaleBitSortsAndDropsRepeats) {
  DataFolder data;
  EnsureAttachmentIndexFiles(&kLinkStoreLayout);
  // Both stale-flagged keys equal a plain key once the bit is cleared, so sorting and dropping
  // repeats leaves 3 and 9.
  WriteStarIndex({9 | kObjectKeyStaleBit, 3 | kObjectKeyStaleBit, 3, 9}, 4);
  ASSERT_EQ(RepairAttachmentIndexes(&kLinkStoreLayout), 1);
  int32_t count = 0;
  EXPECT_EQ(Keys(data.Read(kStarIndex), &count), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(count, 2);
}

TEST(AttachmentIndex, MissingIndexesLoadEmptyAndDamagedOnesFail) {
  DataFolder data;
  AttachmentIndexCache cache;
  // A note store with no index files still loads with 1, every count 0, and each category's index
  // file created.
  ASSERT_EQ(LoadAttachmentIndexes(&kNoteStoreLayout, &cache), 1);
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    EXPECT_EQ(cache.counts[c], 0);
    EXPECT_TRUE(
        kvtest::FileExists(data.dir.File(std::string("user/notes/") + AttachmentCategoryFolder(c) + "/index.bin")));
  }
  FreeAttachmentIndexes(&cache);

  EnsureAttachmentIndexFiles(&kLinkStoreLayout);
  WriteStarIndex({1, 2}, 1000000);  // a count the file cannot hold
  // Two keys behind a count of a million fail to load. The listing fails as well, while still
  // setting items to null and n from 5 to 0.
  EXPECT_EQ(LoadAttachmentIndexes(&kLinkStoreLayout, &cache), 0);
  AttachmentListItem* items = nullptr;
  int32_t n = 5;
  EXPECT_EQ(ListAttachedObjects(&kLinkStoreLayout, &items, &n), 0);
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(n, 0);
}

TEST(AttachmentIndex, UserAndCatalogueKeysAndStarCategories) {
  DataFolder data;
  EXPECT_EQ(AttachmentCategoryOf(0x20), kStars);
  EXPECT_EQ(AttachmentCategoryOf(0x60), kStars);
  EXPECT_EQ(AttachmentCategoryOf(0x10), kStars);
  EXPECT_EQ(AttachmentCategoryOf(0x8000), -1);  // sky positions have no folder
  EnsureAttachmentIndexFiles(&kLinkStoreLayout);
  int32_t userKey = AttachmentObjectKey(12, 7);
  // A user object's key is its id with kObjectKeyUserBit set, and a catalogue object's key is its
  // plain id. The two stars with id 7 therefore get distinct keys, and the user key sorts after 7.
  EXPECT_EQ(userKey, 7 | kObjectKeyUserBit);
  AddAttachmentIndexKey(&kLinkStoreLayout, kStars, userKey, nullptr);
  AddAttachmentIndexKey(&kLinkStoreLayout, kStars, AttachmentObjectKey(5, 7), nullptr);
  int32_t count = 0;
  EXPECT_EQ(Keys(data.Read(kStarIndex), &count), (std::vector<int32_t>{7, userKey}));

  AttachmentIndexCache cache;
  ASSERT_EQ(LoadAttachmentIndexes(&kLinkStoreLayout, &cache), 1);
  ObjectRecord userStar = storetest::TestObject(12, 0x10, 7), star = storetest::TestObject(5, 0x20, 7);
  ObjectRecord other = storetest::TestObject(5, 0x10, 8);
  // The result is the key's position in the sorted list, or -1 when absent. The user star is at 1,
  // the catalogue star at 0, and id 8 is missing.
  EXPECT_EQ(FindAttachmentEntry(&kLinkStoreLayout, &cache, &userStar), 1);
  EXPECT_EQ(FindAttachmentEntry(&kLinkStoreLayout, &cache, &star), 0);
  EXPECT_EQ(FindAttachmentEntry(&kLinkStoreLayout, &cache, &other), -1);
  FreeAttachmentIndexes(&cache);

  AttachmentListItem* items = nullptr;
  int32_t n = 0;
  ASSERT_EQ(ListAttachedObjects(&kLinkStoreLayout, &items, &n), 1);
  ASSERT_EQ(n, 2);
  ObjectRecord back;
  // Entry 1 holds the user key, and the record rebuilt from it gets back source 12, id 7 and mask
  // 0x10. The caller releases items with free.
  ObjectFromListItem(&items[1], &back);
  EXPECT_EQ(back.source, 12);
  EXPECT_EQ((int)back.id, 7);
  EXPECT_EQ((unsigned)back.typeMask, 0x10u);
  free(items);
}

// For notes the last argument receives a note number, handed out in insertion order whatever the
// key, and after removing 50 the next is still 2. Each entry after the 13-byte header pairs a
// number with a key, so only {1, 10} remains.
TEST(AttachmentIndex, NoteEntriesTakeNumbersThatAreNeverReused) {
  DataFolder data;
  EnsureAttachmentIndexFiles(&kNoteStoreLayout);
  int32_t first = -1, second = -1;
  ASSERT_EQ(AddAttachmentIndexKey(&kNoteStoreLayout, kStars, 50, &first), 1);
  ASSERT_EQ(AddAttachmentIndexKey(&kNoteStoreLayout, kStars, 10, &second), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  ASSERT_EQ(RemoveAttachmentIndexKey(&kNoteStoreLayout, kStars, 50), 1);
  EXPECT_EQ(PeekNextNoteNumber(kStars), 2);
  Bytes index = data.Read("user/notes/stars/index.bin");
  ASSERT_EQ(index.size(), 13u + 8u);
  int32_t entry[2];
  memcpy(entry, index.data() + 13, 8);
  EXPECT_EQ(entry[0], 1);
  EXPECT_EQ(entry[1], 10);
}

// Recording without a stamp pointer fails with 0 in both layouts. For links the three records
// collapse into one entry holding the last stamp, so the file is a 4-byte count plus one 46-byte
// entry. Notes keep the mixed-case and upper-case titles as two entries, and the mixed-case one is
// restamped by its second record.
TEST(AttachmentRegistry, TitlesStampsAndLetterCase) {
  DataFolder data;
  uint64_t one = 111, two = 222, found = 0;
  for (const AttachmentStoreLayout* layout : {&kLinkStoreLayout, &kNoteStoreLayout}) {
    ASSERT_EQ(RecordImportedSet(layout, "Messier set", &one), 1);
    ASSERT_EQ(RecordImportedSet(layout, "Messier set", &two), 1);
    ASSERT_EQ(RecordImportedSet(layout, "MESSIER SET", &one), 1);
    EXPECT_EQ(RecordImportedSet(layout, "no stamp", nullptr), 0);
  }
  // Links compare titles ignoring case: one entry, stamp of the last record.
  EXPECT_EQ(FindImportedSet(&kLinkStoreLayout, "messier SET", &found), 0);
  EXPECT_EQ(found, one);
  Bytes links = data.Read("user/links/registry.bin");
  EXPECT_EQ(links.size(), 4u + 46u);
  // Notes compare exactly: two entries.
  EXPECT_EQ(FindImportedSet(&kNoteStoreLayout, "Messier set", &found), 0);
  EXPECT_EQ(found, two);
  EXPECT_EQ(FindImportedSet(&kNoteStoreLayout, "MESSIER SET", nullptr), 1);
  EXPECT_EQ(FindImportedSet(&kNoteStoreLayout, "messier set", nullptr), -1);
  // A long title is kept to 37 characters and still found by its whole text.
  std::string longTitle(60, 'x');
  ASSERT_EQ(RecordImportedSet(&kLinkStoreLayout, longTitle.c_str(), &one), 1);
  EXPECT_EQ(FindImportedSet(&kLinkStoreLayout, longTitle.c_str(), nullptr), 1);
}
}  // namespace
