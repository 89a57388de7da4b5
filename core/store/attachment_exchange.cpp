// attachment_exchange.cpp: exchange files, object references, backup and safety-copy walks of the
// attachment stores.
#include "store/attachment_exchange.h"

#include "astro/string_helpers.h"
#include "catalog/object_record.h"
#include "catalog/object_references.h"
#include "platform/platform.h"
#include "store/attachment_index.h"
#include "store/exchange_header.h"
#include "platform/file_helpers.h"
#include "store/store_backup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

FILE* CreateAttachmentExchangeFile(const char* path, uint8_t kind, const char* title, const char* description) {
  if (!path) return nullptr;
  const char* text = description ? description : "";
  FILE* f = PlatformFileOpen(path, "w+b");
  if (!f) return nullptr;
  ExchangeHeader header;
  InitExchangeHeader(&header, kind, title, text);
  if (!WriteExchangeHeader(f, &header, text)) {
    PlatformFileClose(f);
    PlatformDeleteFile(path);
    return nullptr;
  }
  return f;
}

int CloseAttachmentExchangeFile(FILE* file, const AttachmentStoreLayout* layout, uint8_t kind, uint32_t count) {
  if (!file) return 0;
  ExchangeHeader header;
  int ok = UpdateExchangeCounts(file, &header, 0, 0, kind == kExchangeNotes ? count : 0,
                                kind == kExchangeWebLinks ? count : 0, kind == kExchangeImages ? count : 0);
  ok = PlatformFileClose(file) == 0 && ok;
  if (ok) {
    uint64_t stamp = ExchangeStamp(&header);
    RecordImportedSet(layout, header.title, &stamp);
  }
  return ok ? 1 : 0;
}

int WriteReferenceBodyEnd(FILE* file) {
  static const uint8_t kEnd[5] = {0, 0, 0, 0, 0};
  return file && PlatformFileWrite(kEnd, 1, 5, file) == 5 ? 1 : 0;
}

int WriteCountedLine(FILE* file, char* line) {
  strcat(line, "\n");
  const int32_t n = (int32_t)strlen(line) + 1;
  return PlatformFileWrite(&n, 4, 1, file) == 1 && PlatformFileWrite(line, 1, (size_t)n, file) == (size_t)n ? 1 : 0;
}

int ReadCountedLine(FILE* file, int32_t length, int32_t max, char* text) {
  if (length < 2 || length > max || fread(text, 1, (size_t)length, file) != (size_t)length) return 0;
  text[length] = 0;
  if (char* end = strpbrk(text, "\r\n")) *end = 0;
  return 1;
}

int CloseReferenceBodyFile(FILE* file, const AttachmentStoreLayout* layout, uint8_t kind, uint32_t count) {
  if (!file) return 0;
  int ended = WriteReferenceBodyEnd(file);
  return CloseAttachmentExchangeFile(file, layout, kind, count) && ended ? 1 : 0;
}

FILE* OpenAttachmentExchangeFile(const char* path, uint8_t kind, ExchangeHeader* header, char** description) {
  if (description) *description = nullptr;
  if (!path || !header) return nullptr;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return nullptr;
  // The description is read even when not wanted: the body begins after it.
  char* text = nullptr;
  if (!ReadExchangeHeader(f, header, &text) || !ExchangeHeaderAccepted(header, kind)) {
    free(text);
    fclose(f);
    return nullptr;
  }
  if (description)
    *description = text;
  else
    free(text);
  return f;
}

int WriteObjectReference(FILE* f, const ObjectRecord* object) {
  if (!f || !object) return 0;
  uint8_t source = object->source;
  int32_t id = object->id;
  if (PlatformFileWrite(&source, 1, 1, f) != 1 || PlatformFileWrite(&id, 4, 1, f) != 1) return 0;
  return WriteUserObjectRecords(f, source, id);
}

int ReadObjectReference(FILE* f, ObjectRecord* object) {
  uint8_t source = 0;
  int32_t id = 0;
  if (fread(&source, 1, 1, f) != 1 || fread(&id, 4, 1, f) != 1) return 0;
  if (id == 0) return 2;
  InitObjectRecord(object);
  object->source = source;
  object->typeMask = GetObjectTypeMask(source, 0, 0, 0);
  uint32_t mask = object->typeMask;
  int read = ReadUserObjectRecords(f, source, &id, &mask, 0, 1);
  if (read == kUserRecordsFailed) return 0;
  if (read == kUserRecordsRefused) return -1;
  if (source == 18 && mask != 0) object->typeMask = mask;
  object->id = id;
  return 1;
}

namespace {
struct FileListing {
  std::vector<std::string>* names;
};

int CollectFile(const char* name, int isDir, void* ctx) {
  if (!isDir) ((FileListing*)ctx)->names->push_back(name);
  return 0;
}
}  // namespace

int ListFolderFiles(const char* folder, const char* pattern, std::vector<std::string>* names) {
  names->clear();
  FileListing listing{names};
  if (PlatformListDirectory(folder, pattern, CollectFile, &listing) < 0) return 0;
  std::sort(names->begin(), names->end());
  return 1;
}

int CopyMatchingFiles(const char* folder, const char* pattern, const char* destination, int lower, const char* skip) {
  std::vector<std::string> names;
  if (!ListFolderFiles(folder, pattern, &names)) return 0;
  for (const std::string& name : names) {
    std::string target = name;
    if (lower)
      for (char& c : target) c = (char)tolower((unsigned char)c);
    if (skip && PlatformMatchWildcard(skip, name.c_str())) continue;
    std::string from = std::string(folder) + "/" + name, to = std::string(destination) + "/" + target;
    if (CopyFileChunked(from.c_str(), to.c_str()) == 0) return 0;
  }
  return 1;
}

void RemoveStoreSafetyCopy(const char* safety) {
  if (PathExists(safety)) RemoveFolderTree(safety);
}

int SaveStoreSafetyCopy(const AttachmentStoreLayout* layout, const char* safety) {
  if (!ResetSafetyFolder(safety)) return 0;
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string from = std::string(layout->root) + "/" + AttachmentCategoryFolder(c);
    std::string to = std::string(safety) + "/" + AttachmentCategoryFolder(c);
    if (!EnsureFolder(to.c_str()) || (PathExists(from.c_str()) && !CopyFolderFiles(from.c_str(), to.c_str()))) {
      RemoveStoreSafetyCopy(safety);
      return 0;
    }
  }
  return 1;
}

int PutBackStoreSafetyCopy(const AttachmentStoreLayout* layout, const char* safety) {
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string from = std::string(safety) + "/" + AttachmentCategoryFolder(c);
    std::string to = std::string(layout->root) + "/" + AttachmentCategoryFolder(c);
    if (!CopyFolderFiles(from.c_str(), to.c_str())) return 0;
  }
  RemoveStoreSafetyCopy(safety);
  return 1;
}

int ClearStoreFolders(const AttachmentStoreLayout* layout, int everyFile) {
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string folder = std::string(layout->root) + "/" + AttachmentCategoryFolder(c);
    std::vector<std::string> names;
    if (!PathExists(folder.c_str())) continue;
    if (!ListFolderFiles(folder.c_str(), "*", &names)) return 0;
    for (const std::string& name : names) {
      int ours = everyFile || ContainsNoCase(name.c_str(), ".dat") || ContainsNoCase(name.c_str(), ".bin") ||
                 ContainsNoCase(name.c_str(), ".tmp");
      if (ours && !PlatformDeleteFile((folder + "/" + name).c_str())) return 0;
    }
  }
  return 1;
}

int EndAttachmentImport(const AttachmentStoreLayout* layout, const ExchangeHeader* header, char** description,
                        int result) {
  if (result != -1) {
    uint64_t stamp = ExchangeStamp(header);
    RecordImportedSet(layout, header->title, &stamp);
  } else if (description) {
    free(*description);
    *description = nullptr;
  }
  return result;
}
