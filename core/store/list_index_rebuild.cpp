// list_index_rebuild.cpp: making obs.idx again from the list files and their descriptions, for an
// index that is lost or damaged.
#include "store/observing_lists.h"

#include "astro/string_helpers.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"
#include "store/folder_listing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr const char* kOldListIndexPath = "user/lists21/obs_old.idx";

// The list number a file name "obs.NNN" stands for; -1 for any other name (obs.idx among them).
int32_t ListNumberOfFile(const std::string& name) {
  if (name.size() < 5 || name.size() > 9 || CompareNoCase(name.substr(0, 4).c_str(), "obs.") != 0) return -1;
  int32_t number = 0;
  for (size_t i = 4; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number < kMaxListSlots ? number : -1;
}

// Entries of a list file with a source: -1 when the file is too short for its header.
int32_t CountListFileEntries(const char* path) {
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return -1;
  ListFileHeader header;
  int32_t count = -1;
  if (fread(&header, sizeof header, 1, f) == 1) {
    ObjectRecord record;
    count = 0;
    while (count < kMaxListEntries && fread(&record, sizeof record, 1, f) == 1) count += record.source != 0;
  }
  PlatformFileClose(f);
  return count;
}
}  // namespace

int32_t RebuildListIndex() {
  // The index being replaced is kept once, so that a second rebuild cannot lose the first one's.
  if (PlatformFileExists(kListIndexPath) && !PlatformFileExists(kOldListIndexPath) &&
      CopyFileChunked(kListIndexPath, kOldListIndexPath) == 0)
    return -1;
  std::vector<ListSlot> slots;
  for (const std::string& name : ListPlainFiles(kListFolder, "obs.*")) {
    const int32_t list = ListNumberOfFile(name);
    if (list < 0) continue;
    const int32_t count = CountListFileEntries((std::string(kListFolder) + "/" + name).c_str());
    char* description = nullptr;
    if (count < 0 || !ReadListDescription(list, &description)) continue;
    if ((size_t)list >= slots.size()) {
      ListSlot free = {};
      free.entryCount = -1;
      slots.resize((size_t)list + 1, free);
    }
    ListSlot& slot = slots[(size_t)list];
    std::memset(&slot, 0, sizeof slot);
    CopyStringBounded(slot.title, description[0] ? description : "No title", kListTitleCreateMax + 1);
    slot.entryCount = (int16_t)count;
    std::free(description);
  }
  int found = 0;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].entryCount >= 0)
      printf("%3d index %4d num %4d %s\n", found++, (int)i, (int)slots[i].entryCount, slots[i].title);
  AtomicFile out;
  int16_t slotCount = (int16_t)slots.size();
  if (!BeginAtomicFile(&out, kListIndexPath)) return -1;
  AtomicFileWrite(&out, &slotCount, sizeof slotCount);
  if (!slots.empty()) AtomicFileWrite(&out, slots.data(), slots.size() * sizeof(ListSlot));
  return CommitAtomicFile(&out) ? slotCount : -1;
}
