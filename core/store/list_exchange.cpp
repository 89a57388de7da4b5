// list_exchange.cpp: exporting and importing an observing list as an exchange file.
#include "store/list_exchange.h"

#include "astro/observer_site.h"
#include "astro/string_helpers.h"
#include "catalog/object_record.h"
#include "catalog/object_references.h"
#include "platform/platform.h"
#include "store/exchange_file.h"
#include "platform/file_helpers.h"
#include "store/image_lists.h"
#include "store/log_exchange.h"
#include "store/object_notes.h"
#include "store/web_links.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"

#include <cstdlib>
#include <cstring>

namespace {
bool Exported(uint8_t source) { return source != kSourceNone && source != kSourceSkyPosition; }

// One attachment block of an entry: the store's export of the object (items written, 0 none,
// -1 failure) on a copy of the entry (a store's lookup may rewrite the record it is given), then
// the block's end marker; the items are added to `total`. 1/0.
int WriteBlock(FILE* f, const ObjectRecord& entry, int (*exportObject)(FILE*, ObjectRecord*), int (*writeEnd)(FILE*),
               uint32_t* total) {
  ObjectRecord copy = entry;
  const int written = exportObject(f, &copy);
  if (written < 0 || !writeEnd(f)) return 0;
  *total += (uint32_t)written;
  return 1;
}

void CloseImport(ListImport* import) {
  if (import->file) PlatformFileClose(import->file);
  if (import->listFile) PlatformFileClose(import->listFile);
  import->file = import->listFile = nullptr;
}

// The title and entry count of a used slot. 1/0.
int ReadSlot(int32_t list, char* title, size_t size, int32_t* count) {
  int32_t slotCount = 0;
  FILE* index = OpenListIndex(&slotCount);
  if (!index) return 0;
  *count = list >= 0 && list < slotCount ? ReadListTitle(index, list, title, size) : -1;
  PlatformFileClose(index);
  return *count >= 0 ? 1 : 0;
}
}  // namespace

FILE* CreateListExchangeFile(const char* path, const char* setName, const char* description) {
  return CreateExchangeFile(path, kExchangeObservingList, setName, description);
}

int ExportObservingList(FILE* f, int32_t list, int16_t options, ListExchangeProgress progress, void* context) {
  if (!f) return 0;
  options &= kListExchangeNotes | kListExchangeLinks | kListExchangeLogEntries | kListExchangeImages;
  ListExchangeTitle block{};
  int32_t slotEntries = 0;
  if (!ReadSlot(list, block.title, sizeof block.title, &slotEntries) || slotEntries <= 0) return 0;
  int32_t count = 0;
  FILE* listFile = OpenList(list, &count);
  if (!listFile) return 0;

  // The title block counts the entries that will be written, so it needs a first pass.
  ObjectRecord entry;
  int32_t toWrite = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadListEntry(listFile, i, count, &entry)) {
      PlatformFileClose(listFile);
      return 0;
    }
    if (Exported(entry.source)) ++toWrite;
  }
  block.entryCount = (int16_t)toWrite;
  block.options = options;
  int ok = PlatformFileWrite(&block, sizeof block, 1, f) == 1;

  ObserverSite zero;
  InitObserverSite(&zero, 0, 0, 0, 6, 0, "zero");
  AstroTime now;
  SetTimeToNow(&zero, &now);
  const int32_t step = count / 10 > 1 ? count / 10 : 1;
  uint32_t objects = 0, logEntries = 0, notes = 0, links = 0, images = 0;
  for (int32_t i = 0; ok && i < count; ++i) {
    ok = ReadListEntry(listFile, i, count, &entry);
    if (ok && Exported(entry.source)) {
      const uint8_t source = entry.source;
      const int32_t id = entry.id;
      ok = PlatformFileWrite(&source, 1, 1, f) == 1 && PlatformFileWrite(&id, sizeof id, 1, f) == 1 &&
           WriteUserObjectRecords(f, source, id);
      ++objects;
      if (ok && (options & kListExchangeLogEntries)) {
        int32_t written = ExportObjectLogEntries(f, &zero, &now, &entry, -1, nullptr);
        ok = written >= 0 && WriteLogExportEnd(f);
        if (written > 0) logEntries += (uint32_t)written;
      }
      // The note block is always ended, also for an object without a note; links and images
      // end with the 5 zero bytes of a reference body.
      if (ok && (options & kListExchangeNotes))
        ok = WriteBlock(f, entry, ExportObjectNote, WriteNoteExchangeEnd, &notes);
      if (ok && (options & kListExchangeLinks))
        ok = WriteBlock(f, entry, ExportObjectLinks, WriteLinkExchangeEnd, &links);
      if (ok && (options & kListExchangeImages))
        ok = WriteBlock(f, entry, ExportObjectImages, WriteImageExchangeEnd, &images);
    }
    if ((i + 1) % step == 0 && progress) progress(10, context);
  }
  PlatformFileClose(listFile);
  ExchangeHeader header;
  return ok && UpdateExchangeCounts(f, &header, objects, logEntries, notes, links, images) ? 1 : 0;
}

int ImportObservingList(ListImport* import, const char* path, int percent, ExchangeHeader* header, char** description) {
  if (!import || !path) return 0;
  *import = ListImport{};
  import->list = import->replaces = -1;
  if (description) *description = nullptr;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  ExchangeHeader local;
  ExchangeHeader* h = header ? header : &local;
  char* text = nullptr;
  ListExchangeTitle block;
  if (!ReadExchangeHeader(f, h, &text) || !ExchangeHeaderAccepted(h, kExchangeObservingList) ||
      std::fread(&block, sizeof block, 1, f) != 1 || block.entryCount < 0) {
    std::free(text);
    PlatformFileClose(f);
    return 0;
  }
  block.title[sizeof block.title - 1] = 0;
  import->stamp = ExchangeStamp(h);
  // The entries go into a new list; a list of the same title is only replaced once they are
  // all in.
  import->replaces = FindListByTitle(block.title, nullptr);
  import->list = CreateList(block.title, &import->stamp);
  int32_t count = 0;
  import->listFile = import->list >= 0 ? OpenList(import->list, &count) : nullptr;
  if (!import->listFile || !RewindList(import->listFile)) {
    if (import->list >= 0) DeleteList(import->list);
    CloseImport(import);
    PlatformFileClose(f);
    std::free(text);
    *import = ListImport{};
    return 0;
  }
  import->file = f;
  import->toRead = block.entryCount;
  import->chunk = (int32_t)((int64_t)percent * block.entryCount / 100);
  import->options = block.options;
  import->description = text;
  if (description) {
    *description = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (*description) std::strcpy(*description, text);
  }
  return 1;
}

int ImportListEntries(ListImport* import, const char* imagesFolder) {
  if (!import || !import->file || !import->listFile) return -1;
  for (;;) {
    if (import->read >= import->toRead) return 0;
    uint8_t source = 0;
    int32_t id = 0;
    if (std::fread(&source, 1, 1, import->file) != 1 || std::fread(&id, sizeof id, 1, import->file) != 1) return -1;
    ObjectRecord entry;
    InitObjectRecord(&entry);
    entry.source = source;
    entry.id = id;
    entry.typeMask = GetObjectTypeMask(source, 0, 0, 0);
    uint32_t typeMask = entry.typeMask;
    int32_t pid = id;
    int records = ReadUserObjectRecords(import->file, source, &pid, &typeMask, 0, 1);
    if (records == kUserRecordsFailed) return -1;
    if (records == kUserRecordsRead) {
      // A refused copy names no object: the entry is left out, its blocks are read past.
      entry.id = pid;
      entry.typeMask = typeMask;
      if (!AppendListEntry(import->listFile, &entry, &import->count)) return -1;
    }
    // The blocks in the order log entries, note, links, images. A damaged block of any kind ends
    // the import: the entries after it could not be found in the stream.
    if ((import->options & kListExchangeLogEntries) && ImportLogEntryRecords(import->file, 0, nullptr, nullptr) < 0)
      return -1;
    if ((import->options & kListExchangeNotes) && ImportNoteExchangeBody(import->file, 0, nullptr) < 0) return -1;
    if ((import->options & kListExchangeLinks) && ImportLinkExchangeBody(import->file, 0, nullptr) < 0) return -1;
    if ((import->options & kListExchangeImages) && ImportImageExchangeBody(import->file, imagesFolder, 0, nullptr) < 0)
      return -1;
    ++import->read;
    if (++import->inChunk > import->chunk) {
      import->inChunk = 0;
      return 1;
    }
  }
}

int FinishListImport(ListImport* import, int failed) {
  if (!import || import->list < 0) return 0;
  if (import->file) PlatformFileClose(import->file);
  import->file = nullptr;
  FILE* listFile = import->listFile;
  import->listFile = nullptr;
  int ok = StoreListEntryCount(listFile, import->list, import->count);
  char* description = import->description;
  import->description = nullptr;
  if (failed || !ok) {
    int deleted = DeleteList(import->list);
    std::free(description);
    return failed ? deleted : 0;
  }
  int32_t target = import->list;
  if (import->replaces >= 0) {
    // The new list file takes the place of the old one in one step; the old list keeps its
    // number and takes the new count and stamp.
    char from[64], to[64];
    ok = FormatListFilePath(from, sizeof from, import->list) && FormatListFilePath(to, sizeof to, import->replaces) &&
         PlatformReplaceFile(from, to) && StoreListEntryCount(nullptr, import->replaces, import->count) &&
         SetListStamp(import->replaces, import->stamp);
    if (ok) {
      DeleteList(import->list);  // frees the slot; its file has moved
      target = import->replaces;
    } else {
      DeleteList(import->list);
    }
  }
  if (ok) ok = WriteListDescription(target, description ? description : "");
  std::free(description);
  DeleteUserStarIndexes();
  DeleteUserDeepSkyIndexes();
  return ok ? 1 : 0;
}
