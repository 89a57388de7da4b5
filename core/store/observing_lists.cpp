// observing_lists.cpp: the list index user/lists21/obs.idx, the list files as wholes, the
// descriptions, and the scan of the lists for the user's objects.
#include "store/observing_lists.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"

#include <cstdlib>
#include <cstring>

namespace {
// The index begins with its slot count as a 16-bit integer, and the slots follow.
constexpr long kSlotCountSize = 2;

// Slot 3, for example, starts at 2 plus three slot records.
long SlotOffset(int32_t slot) { return kSlotCountSize + (long)slot * (long)sizeof(ListSlot); }

int ReadSlot(FILE* index, int32_t slot, ListSlot* out) {
  // No upper bound is checked against the slot count; callers do that.
  return slot >= 0 && fseek(index, SlotOffset(slot), SEEK_SET) == 0 && fread(out, sizeof *out, 1, index) == 1 ? 1 : 0;
}

int WriteSlot(FILE* index, int32_t slot, const ListSlot* slotRecord) {
  return slot >= 0 && fseek(index, SlotOffset(slot), SEEK_SET) == 0 &&
                 PlatformFileWrite(slotRecord, sizeof *slotRecord, 1, index) == 1
             ? 1
             : 0;
}

int WriteSlotCount(FILE* index, int32_t count) {
  // The count is stored in the 16-bit form that OpenListIndex reads back.
  int16_t stored = (int16_t)count;
  return fseek(index, 0, SEEK_SET) == 0 && PlatformFileWrite(&stored, sizeof stored, 1, index) == 1 ? 1 : 0;
}

// Closes the index; 0 when the close (and so a buffered write) failed.
int CloseIndex(FILE* index, int ok) {
  // The flush comes before the close so that a failed buffered write shows up in the result.
  if (fflush(index) != 0) ok = 0;
  if (PlatformFileClose(index) != 0) ok = 0;
  return ok;
}

// A slot's title as text, whatever the file holds.
void SlotTitle(const ListSlot* slot, char* title, size_t size) {
  // The stored title may lack its zero, so it is bounded first.
  char stored[kListTitleSize + 1];
  CopyFixedField(stored, slot->title, kListTitleSize);
  CopyStringBounded(title, stored, (int32_t)size);
}

void SetSlotTitle(ListSlot* slot, const char* title, int maxChars) {
  // The field is zeroed first so that no old bytes follow the new title; the bound maxChars + 1
  // leaves room for the terminator.
  memset(slot->title, 0, sizeof slot->title);
  if (title) CopyStringBounded(slot->title, title, maxChars + 1);
}

int FormatListPath(char* buffer, size_t size, const char* stem, int32_t list) {
  if (!buffer || size == 0 || list < 0) return 0;
  // Example: stem "obs" and list 7 give "obs.007" in kListFolder. Output that snprintf had to cut
  // short is refused.
  int n = snprintf(buffer, size, "%s/%s.%03d", kListFolder, stem, (int)list);
  return n > 0 && (size_t)n < size ? 1 : 0;
}

// Opens the index and reads slot `list` of it, checking the number against the slot count.
FILE* OpenIndexAtSlot(int32_t list, ListSlot* slot, int32_t* slotCountOut = nullptr) {
  int32_t slotCount;
  FILE* index = OpenListIndex(&slotCount);
  if (!index) return nullptr;
  // A free slot passes this check; callers look at its entryCount.
  if (list < 0 || list >= slotCount || !ReadSlot(index, list, slot)) {
    PlatformFileClose(index);
    return nullptr;
  }
  if (slotCountOut) *slotCountOut = slotCount;
  return index;
}

// Rewrites one used slot through `change`. 1/0.
template <class Change>
int ChangeUsedSlot(int32_t list, Change change) {
  ListSlot slot;
  FILE* index = OpenIndexAtSlot(list, &slot);
  if (!index) return 0;
  // A free slot, one with entryCount below 0, is refused, and the index is still closed.
  int ok = slot.entryCount >= 0;
  if (ok) {
    change(&slot);
    ok = WriteSlot(index, list, &slot);
  }
  return CloseIndex(index, ok);
}

// Frees slot `list` of an open index of slotCount slots: the slot written free, then the slot
// count lowered by one when it was the last slot. 1/0.
int FreeSlot(FILE* index, int32_t list, int32_t slotCount) {
  ListSlot slot;
  memset(&slot, 0, sizeof slot);
  // An entryCount of -1 marks a free slot for all readers of the index.
  slot.entryCount = -1;
  if (!WriteSlot(index, list, &slot)) return 0;
  // Example: with 4 slots, freeing slot 3 lowers the count to 3, while freeing slot 1 keeps 4, and
  // CreateList reuses that free slot later.
  return list == slotCount - 1 ? WriteSlotCount(index, slotCount - 1) : 1;
}

// A fresh list file: the signature, zeros, re-evaluate 1. 1/0.
int WriteNewListFile(int32_t list) {
  char path[64];
  if (!FormatListFilePath(path, sizeof path, list)) return 0;
  FILE* file = PlatformFileOpen(path, "wb");
  if (!file) return 0;
  ListFileHeader header;
  memset(&header, 0, sizeof header);
  header.signature = CurrentFileSignature();
  header.reevaluate = 1;
  int ok = PlatformFileWrite(&header, sizeof header, 1, file) == 1 && fflush(file) == 0;
  if (PlatformFileClose(file) != 0) ok = 0;
  // A partly written file is removed so that no list file exists without its full header.
  if (!ok) PlatformDeleteFile(path);
  return ok;
}
}  // namespace

int FormatListFilePath(char* buffer, size_t size, int32_t list) { return FormatListPath(buffer, size, "obs", list); }

FILE* OpenListIndex(int32_t* slotCount) {
  if (!slotCount) return nullptr;
  FILE* index = PlatformFileOpen(kListIndexPath, "r+b");
  if (!index) {
    // Only a missing index is made afresh; an existing one that cannot be opened stays.
    if (PlatformFileExists(kListIndexPath) || !ResetListIndex(1)) return nullptr;
    index = PlatformFileOpen(kListIndexPath, "r+b");
    if (!index) return nullptr;
  }
  int16_t stored;
  // A negative stored count is refused like an unreadable one.
  if (fread(&stored, sizeof stored, 1, index) != 1 || stored < 0) {
    PlatformFileClose(index);
    return nullptr;
  }
  *slotCount = stored;
  return index;
}

int ResetListIndex(int flag) {
  // Flag 0 first deletes the file of every used slot; the new index then has no slots at all.
  if (flag == 0) {
    int32_t slotCount;
    FILE* index = OpenListIndex(&slotCount);
    if (index) {
      ListSlot slot;
      for (int32_t i = 0; i < slotCount && ReadSlot(index, i, &slot); ++i) {
        char path[64];
        if (slot.entryCount >= 0 && FormatListFilePath(path, sizeof path, i)) PlatformDeleteFile(path);
      }
      PlatformFileClose(index);
    }
  }
  if (!EnsureFolder(kListFolder)) return 0;
  AtomicFile out;
  int16_t zero = 0;
  // The index is replaced by a 2-byte file holding count 0, and only once the atomic file is
  // complete.
  if (!BeginAtomicFile(&out, kListIndexPath)) return 0;
  AtomicFileWrite(&out, &zero, sizeof zero);
  return CommitAtomicFile(&out);
}

int RewindListIndex(FILE* index) { return index && fseek(index, kSlotCountSize, SEEK_SET) == 0 ? 1 : 0; }

int32_t ReadNextListTitle(FILE* index, int32_t slotCount, char* title, size_t size) {
  if (!index || !title || size == 0) return -1;
  long position = ftell(index);
  if (position < kSlotCountSize) return -1;
  // Slots are whole records from offset 2: the position names the next slot to read.
  int32_t slot = (int32_t)((position - kSlotCountSize + (long)sizeof(ListSlot) - 1) / (long)sizeof(ListSlot));
  for (; slot < slotCount; ++slot) {
    ListSlot record;
    if (!ReadSlot(index, slot, &record)) return -1;
    if (record.entryCount < 0) continue;
    SlotTitle(&record, title, size);
    // slot + 1 is returned so that 0 can mean no more lists, and the stream stays past this slot
    // for the next call.
    return slot + 1;
  }
  return 0;
}

int32_t ReadListTitle(FILE* index, int32_t list, char* title, size_t size) {
  if (title && size) title[0] = 0;
  // Returns 0 when it cannot seek, and -1 for an unreadable or free slot; otherwise the entry
  // count, which is also 0 for an empty list.
  if (!index || list < 0 || fseek(index, SlotOffset(list), SEEK_SET) != 0) return 0;
  ListSlot slot;
  if (fread(&slot, sizeof slot, 1, index) != 1) return -1;
  if (title && size) SlotTitle(&slot, title, size);
  return slot.entryCount < 0 ? -1 : slot.entryCount;
}

int32_t FindListByTitle(const char* title, uint64_t* stamp) {
  int32_t slotCount;
  if (!title) return -1;
  FILE* index = OpenListIndex(&slotCount);
  if (!index) return -1;
  int32_t found = -1;
  ListSlot slot;
  // The match is exact and case-sensitive, and the first used slot with the title wins.
  for (int32_t i = 0; i < slotCount && found < 0 && ReadSlot(index, i, &slot); ++i) {
    char stored[kListTitleSize + 1];
    CopyFixedField(stored, slot.title, kListTitleSize);
    if (slot.entryCount < 0 || strcmp(stored, title) != 0) continue;
    found = i;
    if (stamp) *stamp = slot.stamp;
  }
  PlatformFileClose(index);
  return found;
}

int32_t CreateList(const char* title, const uint64_t* stamp) {
  int32_t slotCount;
  FILE* index = OpenListIndex(&slotCount);
  if (!index) return -1;
  int32_t list = -1;
  ListSlot slot;
  int ok = 1;
  // The first free slot is reused; a slot that cannot be read stops the search and fails the call.
  for (int32_t i = 0; i < slotCount; ++i) {
    if (!ReadSlot(index, i, &slot)) {
      ok = 0;
      break;
    }
    if (slot.entryCount < 0) {
      list = i;
      break;
    }
  }
  int32_t newCount = slotCount;
  if (ok && list < 0) {
    // A full index fails the call; list is still set, but nothing is written because ok is 0.
    if (slotCount >= kMaxListSlots) ok = 0;
    list = slotCount;
    newCount = slotCount + 1;
  }
  memset(&slot, 0, sizeof slot);
  SetSlotTitle(&slot, title, kListTitleCreateMax);
  slot.entryCount = 0;
  slot.stamp = stamp ? *stamp : 0;
  // The list file comes first, then the slot, then the count that covers it: a list is never
  // in the index without its file. When the index cannot take it, the slot is given back.
  ok = ok && WriteNewListFile(list);
  if (ok && !(WriteSlot(index, list, &slot) && (newCount == slotCount || WriteSlotCount(index, newCount)) &&
              fflush(index) == 0)) {
    ListSlot freeSlot;
    memset(&freeSlot, 0, sizeof freeSlot);
    freeSlot.entryCount = -1;
    // When the count was not raised, the reused slot is written free again. When it was to be
    // raised, the slot lies beyond the stored count.
    if (newCount == slotCount) WriteSlot(index, list, &freeSlot);
    char path[64];
    if (FormatListFilePath(path, sizeof path, list)) PlatformDeleteFile(path);
    ok = 0;
  }
  return CloseIndex(index, ok) ? list : -1;
}

int DeleteList(int32_t list) {
  ListSlot slot;
  int32_t slotCount;
  FILE* index = OpenIndexAtSlot(list, &slot, &slotCount);
  if (!index) return 0;
  // The slot is freed before the file is deleted, so the index never names a list whose file is
  // gone.
  int ok = CloseIndex(index, FreeSlot(index, list, slotCount));
  char path[64];
  // A failed file delete gives 0 even though the slot is already free.
  return ok && FormatListFilePath(path, sizeof path, list) && PlatformDeleteFile(path) ? 1 : 0;
}

int SetListStamp(int32_t list, uint64_t stamp) {
  return ChangeUsedSlot(list, [stamp](ListSlot* slot) { slot->stamp = stamp; });
}

int RenameList(int32_t list, const char* title) {
  if (!title) return 0;
  return ChangeUsedSlot(list, [title](ListSlot* slot) { SetSlotTitle(slot, title, kListTitleRenameMax); });
}

FILE* OpenList(int32_t list, int32_t* entryCount) {
  if (!entryCount) return nullptr;
  ListSlot slot;
  FILE* index = OpenIndexAtSlot(list, &slot);
  if (!index) return nullptr;
  // Only the slot's entry count is kept; the caller stores a changed count through
  // StoreListEntryCount.
  PlatformFileClose(index);
  char path[64];
  if (slot.entryCount < 0 || !FormatListFilePath(path, sizeof path, list)) return nullptr;
  FILE* file = PlatformFileOpen(path, "r+b");
  if (!file) return nullptr;
  *entryCount = slot.entryCount;
  return file;
}

int StoreListEntryCount(FILE* listFile, int32_t list, int32_t count) {
  int ok = 1;
  // The list file is closed first, even when the count is then refused.
  if (listFile && PlatformFileClose(listFile) != 0) ok = 0;
  if (count < 0 || count > kMaxListEntries) return 0;
  return ChangeUsedSlot(list, [count](ListSlot* slot) { slot->entryCount = (int16_t)count; }) && ok ? 1 : 0;
}

int ReadListDescription(int32_t list, char** text) {
  if (!text) return 0;
  *text = nullptr;
  char path[64];
  if (!FormatListPath(path, sizeof path, "desc", list)) return 0;
  FILE* file = PlatformFileOpen(path, "rb");
  if (!file) return 0;
  int32_t length;
  char* block = nullptr;
  // The length must fit the file (text and NUL) before it sizes the block.
  int ok = fread(&length, sizeof length, 1, file) == 1 && length >= 0 &&
           (int64_t)StreamBytesLeft(file) >= (int64_t)length + 1;
  if (ok) {
    block = (char*)malloc((size_t)length + 1);
    ok = block && fread(block, 1, (size_t)length + 1, file) == (size_t)length + 1;
  }
  PlatformFileClose(file);
  if (!ok) {
    free(block);
    return 0;
  }
  // The last byte is set to zero whatever the file held there.
  block[length] = 0;
  *text = block;
  return 1;
}

int WriteListDescription(int32_t list, const char* text) {
  char path[64];
  if (!text || !FormatListPath(path, sizeof path, "desc", list)) return 0;
  size_t size = strlen(text);
  // The stored length leaves out the NUL, but the NUL is written after the text, matching what
  // ReadListDescription expects.
  if (size > INT32_MAX - 1) return 0;
  int32_t length = (int32_t)size;
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  AtomicFileWrite(&out, &length, sizeof length);
  AtomicFileWrite(&out, text, size + 1);
  return CommitAtomicFile(&out);
}

int MarkSourceObjectsInLists(uint8_t source, uint8_t* table, int32_t length) {
  if (!table || length < 0) return -1;
  // The table is indexed by object id; ids at or above length are ignored below.
  memset(table, 0, (size_t)length);
  int32_t slotCount;
  FILE* index = OpenListIndex(&slotCount);
  if (!index) return -1;
  int ok = 1;
  for (int32_t list = 0; list < slotCount; ++list) {
    ListSlot slot;
    if (!ReadSlot(index, list, &slot)) {
      ok = 0;
      break;
    }
    // Free and empty lists are skipped, and so is a list file that cannot be opened, without
    // failing the scan.
    if (slot.entryCount <= 0) continue;
    char path[64];
    FILE* file = FormatListFilePath(path, sizeof path, list) ? PlatformFileOpen(path, "rb") : nullptr;
    if (!file) continue;
    ObjectRecord entry;
    for (int32_t i = 0; i < slot.entryCount && ReadListEntry(file, i, slot.entryCount, &entry); ++i) {
      // Example: source matching, id 42 and length 100 set table[42] to 1.
      if (entry.source == source && entry.id >= 0 && entry.id < length) table[entry.id] = 1;
    }
    PlatformFileClose(file);
  }
  PlatformFileClose(index);
  // Only an unreadable slot gives -1 here; entries that cannot be read just end that list's scan.
  return ok ? 1 : -1;
}
