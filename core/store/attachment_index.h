// attachment_index.h: what the three attachment stores (web links, image lists, notes) share:
// the thirteen category folders under each store's root, the object key, one sorted index file
// per category naming the objects that have an attachment, the in-memory copy of those indexes,
// the look-up that lets a catalogue minor planet or comet show the attachments of the user's
// object of the same name, the listing of all attached objects, the repair of the indexes and
// the registry of exchange sets a store has written or read.
//
// Category index "<root>/<folder>/index.bin", little-endian: the 5-byte file signature, then
// (notes only) i32 next note number, then i32 count and count entries ascending by key (signed):
// links and images store i32 keys, notes 8-byte {i32 note number, i32 key}. Bytes after the last
// counted entry are ignored. Every change of an index writes it whole through the atomic
// replacement, so the count never names entries that are not on the disk.
//
// Registry "<root>/registry.bin": i32 count, then 46-byte entries {char[38] title; u32 stamp low,
// u32 stamp high}, in the order first recorded, each title once.
#pragma once
#include <cstddef>
#include <cstdint>

struct ObjectRecord;

constexpr int kAttachmentCategoryCount = 13;  // categories 0..12 have folders
constexpr int32_t kObjectKeyUserBit = 0x40000000;
constexpr int32_t kObjectKeyStaleBit = 0x10000000;  // met in old files; cleared, never set
constexpr int kRegistryTitleSize = 38;

struct AttachmentStoreLayout {
  const char* root;         // "user/links", "user/images", "user/notes"
  int32_t headerSize;       // bytes before the first entry: 9, notes 13
  int32_t entryInts;        // i32 per entry: 1 (key), notes 2 (number, key)
  int caseSensitiveTitles;  // registry titles compared exactly (notes) or ignoring case
};
extern const AttachmentStoreLayout kLinkStoreLayout;
extern const AttachmentStoreLayout kImageStoreLayout;
extern const AttachmentStoreLayout kNoteStoreLayout;

// The thirteen index files of one store in memory. entries[c] holds counts[c] entries of
// layout->entryInts i32 each (null when empty). The caller owns the block itself.
struct AttachmentIndexCache {
  int32_t* entries[kAttachmentCategoryCount];
  int32_t counts[kAttachmentCategoryCount];
};

// One attached object of the listing: the category's class bit, the note number (notes; -1
// otherwise) and the object key (bit 0x10000000 cleared for links and images).
struct AttachmentListItem {
  uint32_t classBit;
  int32_t noteNumber;
  int32_t key;
};

// The folder name of category 0..12, null otherwise.
const char* AttachmentCategoryFolder(int category);
// The category 0..12 of a type mask (link_category.h), -1 for sky positions and anything else.
int AttachmentCategoryOf(uint32_t typeMask);
// The key of an object: its id, with bit 0x40000000 for a user source.
int32_t AttachmentObjectKey(uint8_t source, int32_t id);

// Makes the root and the category folder and writes an empty index (signature, notes: next
// number 0, count 0). 1/0.
int CreateAttachmentIndexFile(const AttachmentStoreLayout* layout, int category);
// Creates every category index that cannot be opened. 1.
int EnsureAttachmentIndexFiles(const AttachmentStoreLayout* layout);
// "<root>/<folder>/index.bin" of the mask's category (ensuring the indexes first). 1, or 0 for
// a mask without a category or a path that does not fit.
int AttachmentIndexPath(const AttachmentStoreLayout* layout, uint32_t typeMask, char* out, size_t size);
// "<root>/<folder>/<id>.dat", or "<id>s.dat" for a user source (links and images). 1/0.
int AttachmentFilePath(const AttachmentStoreLayout* layout, uint8_t source, uint32_t typeMask, int32_t id, char* out,
                       size_t size);

// Loads all thirteen indexes (creating missing ones). 1; 0 on a bad signature, a count the file
// cannot hold, a short read or a failed allocation, with nothing left allocated.
int LoadAttachmentIndexes(const AttachmentStoreLayout* layout, AttachmentIndexCache* cache);
void FreeAttachmentIndexes(AttachmentIndexCache* cache);
// The position of the object's entry in its category's array, -1 when absent or without category.
int32_t FindAttachmentEntry(const AttachmentStoreLayout* layout, const AttachmentIndexCache* cache,
                            const ObjectRecord* object);
// FindAttachmentEntry; when absent and the object is a catalogue minor planet (mask exactly 0x8)
// or comet (exactly 0x4), looks for the user object of the same name (the minor planet's name,
// the comet's "%dP" number, designation or name) and, when that one has an entry, copies its
// record over *object. The entry's position, or -1.
int32_t ResolveAttachmentOwner(const AttachmentStoreLayout* layout, const AttachmentIndexCache* cache,
                               ObjectRecord* object);
// Notes: the note number of the entry at `position` of the mask's category, -1 when none.
int32_t CachedNoteNumber(const AttachmentIndexCache* cache, uint32_t typeMask, int32_t position);

// Puts `key` into the category index in key order. For notes the entry takes the index's next
// note number, which then rises by one; *noteNumber (may be null) receives it. 1 added, -1 the
// index cannot be opened, 0 on a failed read or write (the index is then unchanged).
int AddAttachmentIndexKey(const AttachmentStoreLayout* layout, int category, int32_t key, int32_t* noteNumber);
// The next note number an add would give (notes), or -1 when the index cannot be read.
int32_t PeekNextNoteNumber(int category);
// Removes every entry of `key`. The index is rewritten only when one was there. 1/0.
int RemoveAttachmentIndexKey(const AttachmentStoreLayout* layout, int category, int32_t key);
// Clears bit 0x10000000 of every key, sorts and drops repeated keys in all thirteen indexes of
// a links or images store. 1, or 0 at the first index that cannot be read or written.
int RepairAttachmentIndexes(const AttachmentStoreLayout* layout);
// Every attached object, category by category in index order, in a malloc'ed array the caller
// frees. 1; 0 (array null, count 0) when an index cannot be read.
int ListAttachedObjects(const AttachmentStoreLayout* layout, AttachmentListItem** items, int32_t* count);

// The registry entry of `title`: its index with the stamp copied out (may be null), or -1.
int32_t FindImportedSet(const AttachmentStoreLayout* layout, const char* title, uint64_t* stamp);
// Adds the title (cut to 37 characters) with its stamp, or sets the stamp of its entry. 1/0.
int RecordImportedSet(const AttachmentStoreLayout* layout, const char* title, const uint64_t* stamp);
// Sets flags[pid] = 2 for every user object of `source` whose key is in its category's index,
// for pid < length. 1 when the index was read whole, 0 otherwise and for a non-user source.
int MarkUserObjectsWithAttachments(const AttachmentStoreLayout* layout, uint8_t source, uint8_t* flags, int32_t length);
// The record an attached object's listing item stands for: id without the user bit, the
// category's class bit and the category's source (its user source for a user key).
void ObjectFromListItem(const AttachmentListItem* item, ObjectRecord* object);
