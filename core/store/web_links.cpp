// web_links.cpp: the web-links store.
#include "store/web_links.h"

#include "astro/string_helpers.h"
#include "catalog/object_record.h"
#include "platform/platform.h"
#include "store/exchange_header.h"
#include "platform/file_helpers.h"
#include "store/store_backup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Keeps each sky object's web links by passing one fixed layout, kLinkStoreLayout, to the shared
// attachment-store routines, so most functions here are thin wrappers around them. AddObjectLink
// runs PrepareListEntry first, and then AppendObjectLink, which refuses an address already listed
// before it writes anything. Export writes an object reference, then counted link lines that pass
// IsExportableLink, then an i32 zero; import reads the same blocks back and re-adds each link
// through AddObjectLink. Backup copies every category folder's .dat files and the registry, and
// restore first saves the live store to a safety folder so a failed restore can put it back.
const AttachmentStoreLayout* const kLayout = &kLinkStoreLayout;
// Holds the live store's copy while RestoreLinks runs; RemoveLinkSafetyCopy empties it.
constexpr const char* kSafetyFolder = "tmp/links";

int ResolveThroughCache(ObjectRecord* object) { return ResolveListOwner(kLayout, object); }
}  // namespace

int LoadLinkIndexes(AttachmentIndexCache* cache) { return LoadAttachmentIndexes(kLayout, cache); }
void FreeLinkIndexes(AttachmentIndexCache* cache) { FreeAttachmentIndexes(cache); }
int HasLinks(const AttachmentIndexCache* cache, const ObjectRecord* object) {
  return FindAttachmentEntry(kLayout, cache, object) >= 0 ? 1 : 0;
}
int ResolveLinkOwner(const AttachmentIndexCache* cache, ObjectRecord* object) {
  return ResolveAttachmentOwner(kLayout, cache, object) >= 0 ? 1 : 0;
}
int RepairLinkIndexes() { return RepairAttachmentIndexes(kLayout); }
int32_t FindImportedLinkSet(const char* title, uint64_t* stamp) { return FindImportedSet(kLayout, title, stamp); }
int RecordImportedLinkSet(const char* title, const uint64_t* stamp) { return RecordImportedSet(kLayout, title, stamp); }

FILE* OpenObjectLinkFile(const ObjectRecord* object) { return OpenAttachmentList(kLayout, object, kMaskExact); }

int AppendObjectLink(const ObjectRecord* object, const char* address, const char* description) {
  FILE* f = OpenObjectLinkFile(object);
  if (!f) return 0;
  // A duplicate gives -1, not the failure value 0, so callers such as ImportLinkExchangeBody can
  // pass over it and keep going.
  if (AttachmentListHas(f, address)) {
    fclose(f);
    return -1;
  }
  int ok = AppendAttachmentLine(f, address, description);
  // The close result counts as well as the append, since buffered data only reaches the file when
  // it is closed; either failure gives 0.
  return PlatformFileClose(f) == 0 && ok ? 1 : 0;
}

int AddObjectLink(ObjectRecord* object, const char* address, const char* description) {
  if (!description) description = "";
  // The append runs only when ready is 1; any other value, such as -1 for an empty address or a
  // missing category index, is returned unchanged.
  int ready = PrepareListEntry(kLayout, object, address, description, kLinkLineMax);
  return ready == 1 ? AppendObjectLink(object, address, description) : ready;
}

int RemoveObjectLink(const ObjectRecord* object, const char* address) {
  if (!address) return 0;
  return RemoveAttachmentLines(kLayout, object, address, kMaskExact) >= 0 ? 1 : 0;
}

int DeleteObjectLinks(ObjectRecord* object, int sameNameCheck) {
  return DeleteAttachmentList(kLayout, object, sameNameCheck);
}

int IsExportableLink(const char* line) {
  char address[kAttachmentLineSize], description[kAttachmentLineSize];
  if (!SplitAttachmentLine(line, address, description)) return 0;
  for (char* c = address; *c; ++c) *c = (char)tolower((unsigned char)*c);
  if (strncmp(address, "http://", 7) == 0 || strncmp(address, "https://", 8) == 0) {
    for (const char* bad : {"cgi", ".pl", "=", "&", "?"})
      if (strstr(address, bad)) return 0;
    return 1;
  }
  return strncmp(address, "ftp", 3) == 0 ? 1 : 0;
}

int ExportObjectLinks(FILE* file, ObjectRecord* object) {
  if (!file || !object) return -1;
  // The presence check comes first because OpenObjectLinkFile creates a missing file, so an object
  // without links gets no empty file from an export.
  int present = ResolveThroughCache(object);
  if (present < 0) return -1;
  if (!present) return 0;
  FILE* f = OpenObjectLinkFile(object);
  if (!f) return -1;
  int ok = WriteObjectReference(file, object);
  int written = 0;
  char line[kAttachmentLineSize + 1];
  // A failed write ends the loop, and lines refused by IsExportableLink are passed over without
  // being counted.
  while (ok && ReadAttachmentLine(f, line)) {
    if (!IsExportableLink(line)) continue;
    ok = WriteCountedLine(file, line);
    if (ok) ++written;
  }
  fclose(f);
  int32_t zero = 0;
  // The i32 zero ends this object's block even when no line was written, since the reader stops an
  // object's links at n == 0.
  if (!ok || PlatformFileWrite(&zero, 4, 1, file) != 1) return -1;
  return written;
}

FILE* CreateLinkExchangeFile(const char* path, const char* title, const char* description) {
  return CreateAttachmentExchangeFile(path, kExchangeWebLinks, title, description);
}

int WriteLinkExchangeEnd(FILE* file) { return WriteReferenceBodyEnd(file); }

int CloseLinkExchangeFile(FILE* file, uint32_t linksWritten) {
  return CloseReferenceBodyFile(file, kLayout, kExchangeWebLinks, linksWritten);
}

int ImportLinkExchangeBody(FILE* file, uint32_t linksCount, ExchangeProgress progress) {
  if (!file) return -1;
  // Progress fires once for every step blocks read, terminators included: 250 links give a step of
  // 25, and fewer than 10 links give a step of 1.
  uint32_t step = linksCount / 10 > 0 ? linksCount / 10 : 1, counted = 0;
  int added = 0;
  for (;;) {
    ObjectRecord object;
    int reference = ReadObjectReference(file, &object);
    if (reference == 0) return -1;
    // A reference result of 0 means a damaged file and 2 means the end of the body; with any other
    // value the links are still read, but they are added only when the result is 1.
    if (reference == 2) return added;
    for (;;) {
      if (++counted >= step) {
        counted = 0;
        if (progress) progress(10);
      }
      int32_t n = 0;
      if (fread(&n, 4, 1, file) != 1) return -1;
      if (n == 0) break;
      // A length no link can have marks a damaged file: stop before reading it.
      char text[kLinkTextMax + 1];
      if (!ReadCountedLine(file, n, kLinkTextMax, text)) return -1;
      if (reference != 1 || !IsExportableLink(text)) continue;
      char address[kAttachmentLineSize], description[kAttachmentLineSize];
      SplitAttachmentLine(text, address, description);
      int result = AddObjectLink(&object, address, description);
      // A duplicate (-1) is passed over quietly; only a 0 stops the import.
      if (result == 0) return -1;
      if (result == 1) ++added;
    }
  }
}

int ImportLinkExchangeFile(const char* path, ExchangeHeader* header, char** description, ExchangeProgress progress) {
  ExchangeHeader local;
  if (!header) header = &local;
  FILE* f = OpenAttachmentExchangeFile(path, kExchangeWebLinks, header, description);
  if (!f) return -1;
  // The header's link count only paces the progress calls; the body is read until its end mark
  // whatever the count says.
  int result = ImportLinkExchangeBody(f, header->links, progress);
  fclose(f);
  return EndAttachmentImport(kLayout, header, description, result);
}

int BackupLinks(const char* folder, const char* date) {
  char target[260];
  int begun = BeginStoreBackup(folder, date, "/web links", target, sizeof target);
  // A result other than 1 (2 when the backup already exists, 0 on failure) is returned as it
  // stands.
  if (begun != 1) return begun;
  // Every category folder is created before any copying, so a category missing from the store
  // still gets an empty folder in the backup.
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string to = std::string(target) + "/" + AttachmentCategoryFolder(c);
    if (!EnsureFolder(to.c_str())) return 0;
  }
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string from = std::string(kLayout->root) + "/" + AttachmentCategoryFolder(c);
    std::string to = std::string(target) + "/" + AttachmentCategoryFolder(c);
    if (PathExists(from.c_str()) && !CopyMatchingFiles(from.c_str(), "*.dat", to.c_str(), 0, nullptr)) return 0;
  }
  CopyFileChunked("user/links/registry.bin", (std::string(target) + "/registry.bin").c_str());
  return 1;
}

void RemoveLinkSafetyCopy() { RemoveStoreSafetyCopy(kSafetyFolder); }

namespace {
// Re-adds one link of a backed-up file: a link already listed is passed over.
int RestoreLink(ObjectRecord* object, const char* address, const char* description, void*) {
  // Any result other than 0 counts as success, so a link that is already listed does not stop
  // ReadBackedUpList.
  return AddObjectLink(object, address, description) != 0;
}

// Deletes the links files, temporary files and index of every category folder. 1/0.
}  // namespace

int RestoreLinks(const char* folder, const char* date) {
  // A safety copy left over from an earlier run is removed before a new one is saved.
  RemoveLinkSafetyCopy();
  char backup[260];
  if (!StoreBackupPath(folder, date, "/web links", backup, sizeof backup) || !PathExists(backup)) return 0;
  if (!SaveStoreSafetyCopy(kLayout, kSafetyFolder)) return 0;
  // Each cleared category gets a fresh index before its links are re-added, because AddObjectLink
  // enters each object in its category index.
  int ok = ClearStoreFolders(kLayout, 0);
  for (int c = 0; ok && c < kAttachmentCategoryCount; ++c) {
    ok = CreateAttachmentIndexFile(kLayout, c);
    std::string from = std::string(backup) + "/" + AttachmentCategoryFolder(c);
    std::vector<std::string> names;
    if (ok && PathExists(from.c_str())) ok = ListFolderFiles(from.c_str(), "*.dat", &names);
    for (size_t i = 0; ok && i < names.size(); ++i)
      ok = ReadBackedUpList((from + "/" + names[i]).c_str(), RestoreLink, nullptr);
  }
  if (ok) {
    CopyFileChunked((std::string(backup) + "/registry.bin").c_str(), "user/links/registry.bin");
    return 1;
  }
  // After a failure the half-restored store is cleared and the safety copy put back: 0 when that
  // works, -1 when it does not.
  ClearStoreFolders(kLayout, 0);
  return PutBackStoreSafetyCopy(kLayout, kSafetyFolder) ? 0 : -1;
}
