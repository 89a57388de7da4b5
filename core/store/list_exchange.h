// list_exchange.h: an observing list as an exchange file of kind 1, and the backup of the list
// folder.
//
// After the header (counts: objects = entries written, log entries) and the description: a
// 52-byte ListExchangeTitle, then one record per exported entry in list order: the u8 source
// and i32 id, the object's user records (object_references.h), then the blocks the options ask
// for, in this order: option 4 the object's log-entry records ended by an i32 0 (log_exchange.h),
// option 1 its note ended by the notes end marker (object_notes.h), option 2 its web links and
// option 8 its images, each ended by the 5 zero bytes of a reference body (web_links.h,
// image_lists.h). Entries without a catalogue identity (empty, sky position) are not exported
// and not counted.
//
// An import fills a new list and only on success puts it in the place of a list of the same
// title, which keeps its number; a failed import leaves any such list as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/exchange_header.h"
#include "store/observing_lists.h"

// Title-block options: the blocks that follow each entry.
constexpr int16_t kListExchangeNotes = 1;
constexpr int16_t kListExchangeLinks = 2;
constexpr int16_t kListExchangeLogEntries = 4;
constexpr int16_t kListExchangeImages = 8;

#pragma pack(push, 1)
struct ListExchangeTitle {
  char title[kListTitleSize];
  int16_t entryCount;  // entry records that follow
  int16_t options;
};
#pragma pack(pop)
static_assert(sizeof(ListExchangeTitle) == 52 && offsetof(ListExchangeTitle, options) == 50, "title block layout");

typedef void (*ListExchangeProgress)(int percent, void* context);

// Creates the file "w+b" with a kind-1 header (name cut to 64 characters, stamped now) and the
// description. The open file, or null.
FILE* CreateListExchangeFile(const char* path, const char* setName, const char* description);
// Writes the title block and the entries of list `list`, then the counts into the header.
// Progress: 10 after every tenth of the entries. 1; 0 for an empty or unreadable list (nothing
// written then) or a failing write.
int ExportObservingList(FILE* f, int32_t list, int16_t options, ListExchangeProgress progress, void* context);

// One running import.
struct ListImport {
  FILE* file;
  FILE* listFile;
  int32_t list;      // the list being filled
  int32_t replaces;  // the list of the same title that it replaces on success, or -1
  int32_t toRead;
  int32_t read;
  int32_t count;  // the filled list's entry count
  int32_t chunk;  // entries per step (0: one per step)
  int32_t inChunk;
  int16_t options;
  uint64_t stamp;
  char* description;  // written into the list on success
};
// Opens and checks the file, makes the list to fill and reads the title block. `percent` of the
// entries are read per step. The header and a malloc'd copy of the description (the caller
// frees it) are handed out when asked for. 1/0 (nothing is left open or changed on 0).
int ImportObservingList(ListImport* import, const char* path, int percent, ExchangeHeader* header, char** description);
// Imports one step of entries with their log entries, notes, links and images (copied into
// `imagesFolder`, user/images or a folder inside it; null for user/images): 1 more to come,
// 0 all done, -1 failed (a damaged block of any kind included).
int ImportListEntries(ListImport* import, const char* imagesFolder);
// Closes the files. With `failed` the list being filled is deleted (the list it was to replace
// stays as it was); else it takes the place of the list of the same title, and the user-star
// and user deep-sky indexes are dropped to be rebuilt. 1/0.
int FinishListImport(ListImport* import, int failed);

// 1 done; 2 when this backup's list folder exists already; 0 on failure.
int BackupLists(const char* folder, const char* date);
// 1 restored; 0 when there is no backup or the restore failed (the previous files are put back).
// A backup holding the older "/lists" folder is restored as well.
int RestoreLists(const char* folder, const char* date);
// Removes tmp/lists.
void ClearListRestoreFolder();
