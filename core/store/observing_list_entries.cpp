// observing_list_entries.cpp: the entries of an open list file: reading, appending, deleting,
// copying and moving them to other lists, and their selection and mark bits.
#include "store/observing_lists.h"

#include "platform/platform.h"

namespace {
// Entries follow the file header back to back, so entry 3 starts after the header and three whole
// records.
long EntryOffset(int32_t index) { return (long)sizeof(ListFileHeader) + (long)index * (long)sizeof(ObjectRecord); }

// Only the file-wide bound kMaxListEntries is checked here, not the list's count; the public
// callers compare the index with the count first.
int ReadEntryAt(FILE* list, int32_t index, ObjectRecord* record) {
  return list && index >= 0 && index <= kMaxListEntries && fseek(list, EntryOffset(index), SEEK_SET) == 0 &&
                 fread(record, sizeof *record, 1, list) == 1
             ? 1
             : 0;
}

int WriteEntryAt(FILE* list, int32_t index, const ObjectRecord* record) {
  return list && index >= 0 && index <= kMaxListEntries && fseek(list, EntryOffset(index), SEEK_SET) == 0 &&
                 PlatformFileWrite(record, sizeof *record, 1, list) == 1
             ? 1
             : 0;
}

// Reads entry `index`, lets `change` edit it and writes it back. 1/0.
template <class Change>
int RewriteEntry(FILE* list, int32_t index, Change change) {
  // The entry is read without a count check, so the index must already be below the list's count.
  ObjectRecord entry;
  if (!ReadEntryAt(list, index, &entry)) return 0;
  change(&entry);
  // The flush puts the edited entry in the file before success is reported.
  return WriteEntryAt(list, index, &entry) && fflush(list) == 0 ? 1 : 0;
}

// Example: byte 0x05, bit 0x04 and flag 0 give 0x01; flag 1 would give 0x05 again.
void SetBit(uint8_t* byte, uint8_t bit, int flag) { *byte = flag ? (uint8_t)(*byte | bit) : (uint8_t)(*byte & ~bit); }

// Sets or clears the selection bit of the entries 0 .. count-1 that `wanted` picks.
template <class Wanted>
int SelectEntries(FILE* list, int32_t count, int flag, Wanted wanted) {
  if (!list) return 0;
  // A failed read or write returns 0 at once, and the entries already changed keep their new bit.
  for (int32_t i = 0; i < count; ++i) {
    ObjectRecord entry;
    if (!ReadEntryAt(list, i, &entry)) return 0;
    if (!wanted(entry)) continue;
    SetBit(&entry.flags, kListEntrySelected, flag);
    if (!WriteEntryAt(list, i, &entry)) return 0;
  }
  return fflush(list) == 0 ? 1 : 0;
}

// Appends to list `target` every entry first .. end-1 of `list` that `wanted` picks, then stores
// the target's count (also after a failure: what was appended is on the disk). 1/0.
template <class Wanted>
int CopyEntriesTo(FILE* list, int32_t first, int32_t end, int32_t target, Wanted wanted) {
  if (!list || first < 0) return 0;
  int32_t targetCount;
  FILE* out = OpenList(target, &targetCount);
  if (!out) return 0;
  int ok = 1;
  int appended = 0;
  for (int32_t i = first; ok && i < end; ++i) {
    ObjectRecord entry;
    ok = ReadEntryAt(list, i, &entry);
    if (ok && wanted(entry)) {
      // AppendListEntry clears the selection bit of each copy and raises targetCount only when the
      // write succeeded.
      ok = AppendListEntry(out, &entry, &targetCount);
      appended += ok;
    }
  }
  // When nothing was appended, the target's slot is left alone and ok is returned, so a range in
  // which no entry is picked still gives 1.
  if (!appended) {
    PlatformFileClose(out);
    return ok;
  }
  // StoreListEntryCount closes the target stream and writes targetCount into the target's slot.
  return StoreListEntryCount(out, target, targetCount) && ok ? 1 : 0;
}
}  // namespace

int RewindList(FILE* list) { return SeekListEntry(list, 0); }

int SeekListEntry(FILE* list, int32_t index) {
  return list && index >= 0 && index <= kMaxListEntries && fseek(list, EntryOffset(index), SEEK_SET) == 0 ? 1 : 0;
}

// A negative index passes this test but is refused by ReadEntryAt.
int ReadListEntry(FILE* list, int32_t index, int32_t count, ObjectRecord* record) {
  return record && index < count ? ReadEntryAt(list, index, record) : 0;
}

int WriteListEntry(FILE* list, int32_t index, int32_t count, const ObjectRecord* record) {
  return record && index < count && WriteEntryAt(list, index, record) && fflush(list) == 0 ? 1 : 0;
}

// The flush puts this stream's pending writes in the file before it is read at an absolute offset.
int ReadListEntryOnDisk(FILE* list, int32_t index, int32_t count, ObjectRecord* record) {
  return list && record && index >= 0 && index < count && fflush(list) == 0 &&
                 PlatformFileReadAt(list, EntryOffset(index), record, sizeof *record)
             ? 1
             : 0;
}

int WriteListEntryOnDisk(FILE* list, int32_t index, int32_t count, const ObjectRecord* record) {
  return list && record && index >= 0 && index < count && fflush(list) == 0 &&
                 PlatformFileWriteAt(list, EntryOffset(index), record, sizeof *record)
             ? 1
             : 0;
}

int AppendListEntry(FILE* list, const ObjectRecord* record, int32_t* count) {
  // A full list, one holding kMaxListEntries entries, takes no more.
  if (!list || !record || !count || *count < 0 || *count >= kMaxListEntries) return 0;
  ObjectRecord entry = *record;
  // A copy is written, so the caller's record keeps its bits while the stored entry starts
  // unselected.
  entry.flags &= (uint8_t)~kListEntrySelected;
  // Always at the entry the count names next, wherever the stream stands.
  if (!WriteEntryAt(list, *count, &entry) || fflush(list) != 0) return 0;
  // The count rises only after the write and its flush succeeded.
  ++*count;
  return 1;
}

int DeleteListEntry(FILE* list, int32_t index, int32_t* count) {
  if (!list || !count || index < 0 || index >= *count) return 0;
  ObjectRecord entry;
  // Example: with count 5, deleting entry 1 moves entries 2, 3 and 4 to 1, 2 and 3. The old last
  // record stays in the file beyond the new count, and only the caller's count changes; the slot
  // must still be updated through StoreListEntryCount.
  for (int32_t k = index + 1; k < *count; ++k) {
    if (!ReadEntryAt(list, k, &entry) || !WriteEntryAt(list, k - 1, &entry)) return 0;
  }
  if (fflush(list) != 0) return 0;
  --*count;
  return 1;
}

int DeleteSelectedListEntries(FILE* list, int32_t* count) {
  if (!list || !count) return 0;
  ObjectRecord entry;
  // Entries before the first selected one stay where they are, so compaction starts there.
  int32_t first = 0;
  for (; first < *count; ++first) {
    if (!ReadEntryAt(list, first, &entry)) return 0;
    if (IsListEntrySelected(&entry)) break;
  }
  // With no selected entry, nothing is written and the count is unchanged.
  if (first == *count) return 1;
  int32_t kept = first;
  // Example: A B* C D* E with count 5 gives first 1. C is written to 1 and E to 2, so the count
  // becomes 3.
  for (int32_t k = first + 1; k < *count; ++k) {
    if (!ReadEntryAt(list, k, &entry)) return 0;
    if (IsListEntrySelected(&entry)) continue;
    if (!WriteEntryAt(list, kept, &entry)) return 0;
    ++kept;
  }
  if (fflush(list) != 0) return 0;
  *count = kept;
  return 1;
}

int CopyListEntryTo(FILE* list, int32_t index, int32_t count, int32_t target) {
  if (index < 0 || index >= count) return 0;
  return CopyEntriesTo(list, index, index + 1, target, [](const ObjectRecord&) { return true; });
}

int MoveListEntryTo(FILE* list, int32_t index, int32_t* count, int32_t target) {
  // The copy comes before the delete, so a failed copy leaves the source list as it was.
  if (!count || !CopyListEntryTo(list, index, *count, target)) return 0;
  return DeleteListEntry(list, index, count);
}

int CopySelectedEntriesTo(FILE* list, int32_t count, int32_t target) {
  return CopyEntriesTo(list, 0, count, target,
                       [](const ObjectRecord& entry) { return IsListEntrySelected(&entry) != 0; });
}

int MoveSelectedEntriesTo(FILE* list, int32_t* count, int32_t target) {
  // The source entries keep their selection bit; only the copies lose it, and
  // DeleteSelectedListEntries then removes exactly the entries that were copied.
  if (!count || !CopySelectedEntriesTo(list, *count, target)) return 0;
  return DeleteSelectedListEntries(list, count);
}

int IsListEntrySelected(const ObjectRecord* record) { return record && (record->flags & kListEntrySelected) ? 1 : 0; }

int ToggleListEntrySelection(FILE* list, int32_t index) {
  return RewriteEntry(list, index, [](ObjectRecord* entry) { entry->flags ^= kListEntrySelected; });
}

int SetListEntrySelection(FILE* list, int32_t index, int flag) {
  return RewriteEntry(list, index, [flag](ObjectRecord* entry) { SetBit(&entry->flags, kListEntrySelected, flag); });
}

int SelectAllListEntries(FILE* list, int32_t count, int flag) {
  return SelectEntries(list, count, flag, [](const ObjectRecord&) { return true; });
}

int SelectVisibleListEntries(FILE* list, int32_t count, int flag) {
  // Both 0 and 255 count as not visible here.
  return SelectEntries(list, count, flag,
                       [](const ObjectRecord& entry) { return entry.visible != 0 && entry.visible != 255; });
}

int ResetListVisibilityCache(FILE* list) {
  uint8_t one = 1;
  // Writes byte 1 into the header's re-evaluate field, the value WriteNewListFile gives a fresh
  // list.
  return list && fseek(list, (long)offsetof(ListFileHeader, reevaluate), SEEK_SET) == 0 &&
                 PlatformFileWrite(&one, 1, 1, list) == 1 && fflush(list) == 0
             ? 1
             : 0;
}

int SetListEntryMark(FILE* list, int32_t index, int flag) {
  // The mark lives in the component byte, apart from the selection bit in flags, so selecting and
  // marking do not disturb each other.
  return RewriteEntry(list, index, [flag](ObjectRecord* entry) { SetBit(&entry->component, kListEntryLogged, flag); });
}
