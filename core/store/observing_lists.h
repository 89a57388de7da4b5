// observing_lists.h: the user's observing lists in user/lists21: the index obs.idx of list slots
// (title, entry count, stamp), one list file obs.NNN per list (a header, then whole ObjectRecord
// entries) and an optional description desc.NNN; creating, renaming, deleting and finding lists,
// reading and editing their entries, the selection bit of the list views, and the scan that tells
// the supplementary-database editor which of the user's objects the lists refer to.
//
// obs.idx: i16 slot count, then 58-byte ListSlot records; slot n at 2 + 58 n. The list number is
// the slot's index. A free slot has entry count -1 and no title or stamp. The slot count covers
// free slots too; it shrinks only when the last slot is freed, and then by one.
// obs.NNN ("%03d" of the list number): a 49-byte ListFileHeader, then 264-byte entries; entry i at
// 49 + 264 i. The slot's entry count is the only count: the list file is never shortened, and
// records past the count are stale.
// desc.NNN: i32 length, then the text and its NUL.
//
// Usual calling orders. Adding: OpenList, AppendListEntry per record, StoreListEntryCount.
// Reading: OpenList, ReadListEntry per entry, close. Editing: OpenList, the edit on the caller's
// count, StoreListEntryCount. The operations on an open list change the caller's copy of the
// count; only StoreListEntryCount puts it into the slot, so an entry is always on the disk before
// a stored count covers it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalog/object_record.h"
#include "store/file_signature.h"

constexpr const char* kListFolder = "user/lists21";
constexpr const char* kListIndexPath = "user/lists21/obs.idx";
constexpr int kListTitleSize = 48;
constexpr int kListTitleCreateMax = 47;  // characters kept by CreateList
constexpr int kListTitleRenameMax = 45;  // characters kept by RenameList
constexpr int32_t kMaxListEntries = 32767;
constexpr int32_t kMaxListSlots = 32767;
constexpr uint8_t kListEntrySelected = 0x01;  // ObjectRecord::flags
constexpr uint8_t kListEntryLogged = 0x80;    // ObjectRecord::component

#pragma pack(push, 1)
struct ListSlot {
  char title[kListTitleSize];  // NUL-terminated
  int16_t entryCount;          // -1: a free slot
  uint64_t stamp;              // FILETIME of the exchange set the list came from; 0: the user's own
};
struct ListFileHeader {
  FileSignature signature;  // 55555, 2, 2, 'h'
  uint8_t reserved[2];
  double evaluatedAt;  // T of dynamical time of the last visibility evaluation
  double longitude;    // radians, west positive
  double latitude;
  double elevation;   // metres
  double zoneOffset;  // hours
  uint8_t dstMode;
  uint8_t reevaluate;  // 1: the entries' visibility values are stale
};
#pragma pack(pop)
static_assert(sizeof(ListSlot) == 58, "list slot is 58 bytes");
static_assert(offsetof(ListSlot, entryCount) == 48 && offsetof(ListSlot, stamp) == 50, "list slot layout");
static_assert(sizeof(ListFileHeader) == 49, "list file header is 49 bytes");
static_assert(offsetof(ListFileHeader, evaluatedAt) == 7 && offsetof(ListFileHeader, zoneOffset) == 39 &&
                  offsetof(ListFileHeader, dstMode) == 47 && offsetof(ListFileHeader, reevaluate) == 48,
              "list file header layout");

// --- Index and lists. The index is opened and closed inside each operation unless one is passed.

// The list file's path "user/lists21/obs.NNN" into buffer (size bytes). 1, 0 when it does not fit.
int FormatListFilePath(char* buffer, size_t size, int32_t list);
// obs.idx opened "r+b" at slot 0 with its slot count; a missing index is created empty first.
// Null when it cannot be opened or its count cannot be read.
FILE* OpenListIndex(int32_t* slotCount);
// With flag 0, first deletes the list file of every used slot. Then makes user/lists21 when
// missing and puts a fresh obs.idx with slot count 0 in place. 1/0.
int ResetListIndex(int flag);
// Positions the index at slot 0. 1/0.
int RewindListIndex(FILE* index);
// Reads slots from the current position, skipping free ones: the number of the next used slot
// plus 1, with its title (cut to size bytes); 0 when no used slot is left; -1 on a read error.
int32_t ReadNextListTitle(FILE* index, int32_t slotCount, char* title, size_t size);
// The title of slot `list` and its entry count (-1 for a free slot); 0 when the seek fails, -1
// on a read error (title "" then).
int32_t ReadListTitle(FILE* index, int32_t list, char* title, size_t size);
// The first used slot whose title equals `title` exactly (case-sensitive), with its stamp when
// `stamp` is given; -1 when absent or the index cannot be opened.
int32_t FindListByTitle(const char* title, uint64_t* stamp);
// A new empty list (title cut to 47 characters, stamp or 0) in the first free slot or a new one
// at the end, and its list file: the number of the list, or -1. When the list file cannot be
// made the slot is freed again.
int32_t CreateList(const char* title, const uint64_t* stamp);
// Frees the slot (the slot count drops by one when it was the last) and deletes the list file;
// 1 when the list file was deleted. desc.NNN stays: whoever creates a list writes it afresh.
int DeleteList(int32_t list);
// Stores the stamp in a used slot. 1/0.
int SetListStamp(int32_t list, uint64_t stamp);
// Stores the title (cut to 45 characters) in a used slot. 1/0.
int RenameList(int32_t list, const char* title);
// The list file of a used slot opened "r+b" at its start, with the slot's entry count; null for
// a number outside the slots, a free slot, or a list whose file cannot be opened.
FILE* OpenList(int32_t list, int32_t* entryCount);
// Closes the list file (when given), then writes count (0..32767) into the used slot `list`. 1/0.
int StoreListEntryCount(FILE* listFile, int32_t list, int32_t count);
// desc.NNN into a block of length + 1 bytes that the caller frees (always NUL-terminated). 1/0;
// *text is null on failure.
int ReadListDescription(int32_t list, char** text);
// Puts a new desc.NNN in place (length, text, NUL). 1/0.
int WriteListDescription(int32_t list, const char* text);
// Makes obs.idx again from the list files obs.NNN that have a readable desc.NNN: each such list
// gets slot NNN (free slots between), titled with its description's first 47 characters or
// "No title", counting the entries of its file that have a source, stamp 0; a file too short for
// its header is left out. The index replaced is first kept as obs_old.idx unless that exists.
// Prints a line per slot. The slot count, or -1 when the new index cannot be put in place.
int32_t RebuildListIndex();
// Clears table[0 .. length-1], then sets table[id] = 1 for each entry of each list with entries
// whose source is `source` and whose id lies in 0 .. length-1. Lists whose file is missing are
// skipped. 1, or -1 when the index cannot be opened or read.
int MarkSourceObjectsInLists(uint8_t source, uint8_t* table, int32_t length);

// --- Entries of an open list file (the caller holds the file and its entry count).

// Positions at entry 0. 1/0.
int RewindList(FILE* list);
// Positions at entry `index` (0 .. 32767). 1/0.
int SeekListEntry(FILE* list, int32_t index);
// Reads entry `index` when 0 <= index < count. 1/0.
int ReadListEntry(FILE* list, int32_t index, int32_t count, ObjectRecord* record);
// Overwrites entry `index` when 0 <= index < count. 1/0.
int WriteListEntry(FILE* list, int32_t index, int32_t count, const ObjectRecord* record);
// The same two as the disk holds the entry now, past the stream's buffer (which may hold what
// another window's stream has since rewritten): the stream is flushed first and the entry read
// or written straight through the file. 1/0.
int ReadListEntryOnDisk(FILE* list, int32_t index, int32_t count, ObjectRecord* record);
int WriteListEntryOnDisk(FILE* list, int32_t index, int32_t count, const ObjectRecord* record);
// Writes the record, its selection bit cleared, as entry *count and raises *count. 0 without
// writing when the file or record is missing or the list already holds 32767 entries.
int AppendListEntry(FILE* list, const ObjectRecord* record, int32_t* count);
// Moves every later entry down one place and lowers *count. 0 for an index outside
// 0 .. *count-1 or a failing seek, read or write (*count then unchanged, entries partly moved).
int DeleteListEntry(FILE* list, int32_t index, int32_t* count);
// Removes every selected entry, keeping the order of the others, and lowers *count by their
// number. 1/0 (as DeleteListEntry on failure).
int DeleteSelectedListEntries(FILE* list, int32_t* count);
// Appends entry `index` (unselected) to the end of list `target` and stores the target's new
// count. 1/0.
int CopyListEntryTo(FILE* list, int32_t index, int32_t count, int32_t target);
// CopyListEntryTo, then DeleteListEntry here. 0 when the copy fails.
int MoveListEntryTo(FILE* list, int32_t index, int32_t* count, int32_t target);
// Appends every selected entry, in order and unselected, to the end of list `target` and stores
// its count; a full target stops the copy with 0 (the entries appended so far are counted). 1/0.
int CopySelectedEntriesTo(FILE* list, int32_t count, int32_t target);
// CopySelectedEntriesTo, then DeleteSelectedListEntries. 0 when the copy fails.
int MoveSelectedEntriesTo(FILE* list, int32_t* count, int32_t target);
// Bit 0 of the entry's flags byte.
int IsListEntrySelected(const ObjectRecord* record);
// Flips the selection bit of entry `index` and writes the entry back. 1/0.
int ToggleListEntrySelection(FILE* list, int32_t index);
// Sets (flag non-zero) or clears the selection bit of entry `index`. 1/0.
int SetListEntrySelection(FILE* list, int32_t index, int flag);
// Sets or clears the selection bit of entries 0 .. count-1. 1 (also for count 0); 0 at the
// first failing seek, read or write.
int SelectAllListEntries(FILE* list, int32_t count, int flag);
// The same for the entries whose visible byte is neither 0 nor 255; the others stay as they are.
int SelectVisibleListEntries(FILE* list, int32_t count, int flag);
// Sets the header's re-evaluate byte. 1/0.
int ResetListVisibilityCache(FILE* list);
// Sets (flag non-zero) or clears bit 7 of the component byte of entry `index`. 1/0.
int SetListEntryMark(FILE* list, int32_t index, int flag);
