// catalog_files.cpp: folder sets, catalogue file naming and opening, shared file conventions.
#include "catalog/catalog_files.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/resource_strings.h"
#include "platform/platform.h"

namespace {

struct FolderSet {
  char folder[3][kCatalogFolderSize];
  int isSet;
};

// Written once at start-up, read by every thread afterwards.
FolderSet g_reference;
FolderSet g_starTiers;
// Counts the star-tier folder sets, so that what was read from the old ones can be told apart.
std::atomic<uint32_t> g_starTierGeneration{0};
std::atomic<uint32_t> g_referenceGeneration{0};

constexpr int kChartDataCodes[10] = {47, 59, 36, 38, 41, 44, 70, 45, 46, 55};

// Normalised text with its final '/', or false when it would not fit a folder buffer. Checked
// on the normalised text, so a long path with doubled backslashes that shrinks to fit is taken.
bool PrepareFolder(const char* text, std::string* out) {
  if (!text) return false;
  std::string s(text);
  NormalizePathSeparators(s.data());
  s.resize(std::strlen(s.c_str()));
  if (s.empty() || s.back() != '/') s += '/';
  if (s.size() >= (size_t)kCatalogFolderSize) return false;
  *out = s;
  return true;
}

int SetFolders(FolderSet* set, const char* a, const char* b, const char* c) {
  std::string prepared[3];
  const char* texts[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    if (!PrepareFolder(texts[i], &prepared[i])) return 0;
  for (int i = 0; i < 3; ++i) std::snprintf(set->folder[i], kCatalogFolderSize, "%s", prepared[i].c_str());
  set->isSet = 1;
  return 1;
}

const char* GetFolder(const FolderSet& set, int i) {
  if (!set.isSet || i < 0 || i > 2) return nullptr;
  return set.folder[i];
}

}  // namespace

int SetReferenceFolders(const char* chartData, const char* catalogues, const char* placesAndGsc) {
  if (!SetFolders(&g_reference, chartData, catalogues, placesAndGsc)) return 0;
  g_referenceGeneration.fetch_add(1);
  return 1;
}

uint32_t ReferenceFolderGeneration() { return g_referenceGeneration.load(); }

int SetStarTierFolders(const char* mag7, const char* mag10, const char* mag15) {
  if (!SetFolders(&g_starTiers, mag7, mag10, mag15)) return 0;
  g_starTierGeneration.fetch_add(1);
  return 1;
}

uint32_t StarTierFolderGeneration() { return g_starTierGeneration.load(); }

const char* GetCatalogFolder(int i) { return GetFolder(g_reference, i); }
const char* GetStarTierFolder(int i) { return GetFolder(g_starTiers, i); }

char* CatalogFilePath(char* buffer, int code, int folder) {
  const char* dir = (folder >= 0 && folder <= 2) ? g_reference.folder[folder] : "";
  std::snprintf(buffer, kCatalogPathSize, "%s%s.bin", dir, GetCatalogFileStem(code));
  return buffer;
}

int CatalogFolderOfCode(int code) {
  for (int c : kChartDataCodes)
    if (c == code) return 0;
  return 1;
}

FILE* OpenCatalogFile(int code) {
  if (!g_reference.isSet || code < 0 || code >= kCatalogCodeCount) return nullptr;
  char path[kCatalogPathSize];
  return PlatformFileOpen(CatalogFilePath(path, code, CatalogFolderOfCode(code)), "rb");
}

namespace {
thread_local CatalogFileReuse* t_reuse = nullptr;
}  // namespace

CatalogFileReuse* SetCatalogFileReuse(CatalogFileReuse* reuse) {
  CatalogFileReuse* previous = t_reuse;
  t_reuse = reuse;
  return previous;
}

void CloseReusedCatalogFiles(CatalogFileReuse* reuse) {
  if (!reuse) return;
  for (CatalogFileReuse::Slot& slot : reuse->slots) {
    if (slot.file) std::fclose(slot.file);
    slot.file = nullptr;
  }
}

FILE* OpenReusableCatalogFile(int code) {
  CatalogFileReuse* reuse = t_reuse;
  if (!reuse || !g_reference.isSet || code < 0 || code >= kCatalogCodeCount) return OpenCatalogFile(code);
  char path[kCatalogPathSize];
  CatalogFilePath(path, code, CatalogFolderOfCode(code));
  CatalogFileReuse::Slot* empty = nullptr;
  for (CatalogFileReuse::Slot& slot : reuse->slots) {
    if (!slot.file) {
      if (!empty) empty = &slot;
      continue;
    }
    if (slot.code != code) continue;
    if (std::strcmp(slot.path, path) == 0) return slot.file;
    std::fclose(slot.file);  // the folders have changed
    slot.file = nullptr;
    if (!empty) empty = &slot;
  }
  // A full store: this file is opened for its caller alone.
  if (!empty) return OpenCatalogFile(code);
  empty->file = PlatformFileOpen(path, "rb");
  empty->code = code;
  std::memcpy(empty->path, path, sizeof path);
  return empty->file;
}

void CloseCatalogFile(FILE* f) {
  if (!f) return;
  if (t_reuse)
    for (const CatalogFileReuse::Slot& slot : t_reuse->slots)
      if (slot.file == f) return;
  std::fclose(f);
}

void NormalizePathSeparators(char* path) {
  if (!path) return;
  char* out = path;
  for (const char* in = path; *in;) {
    if (*in == '\\') {
      while (*in == '\\') ++in;
      *out++ = '/';
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
}

CatalogFilePair* OpenCatalogFilePair(int firstCode, int secondCode) {
  FILE* first = OpenCatalogFile(firstCode);
  if (!first) return nullptr;
  FILE* second = OpenCatalogFile(secondCode);
  if (!second) {
    std::fclose(first);
    return nullptr;
  }
  CatalogFilePair* pair = static_cast<CatalogFilePair*>(std::malloc(sizeof(CatalogFilePair)));
  if (!pair) {
    std::fclose(first);
    std::fclose(second);
    return nullptr;
  }
  pair->first = first;
  pair->second = second;
  return pair;
}

void CloseCatalogFilePair(CatalogFilePair* pair) {
  if (!pair) return;
  if (pair->first) std::fclose(pair->first);
  if (pair->second) std::fclose(pair->second);
  std::free(pair);
}

int32_t ReadCatalogRecord(FILE* f, int32_t n, void* record, size_t size, long headerBytes) {
  if (!f || size == 0 || (n < 1 && n != -1)) return 0;
  if (n != -1 && std::fseek(f, (long)(n - 1) * (long)size + headerBytes, SEEK_SET) != 0) return 0;
  if (std::fread(record, size, 1, f) != 1) return 0;
  if (n != -1) return n;
  long pos = std::ftell(f);
  return pos < headerBytes ? 0 : (int32_t)((pos - headerBytes) / (long)size);
}

int32_t ReadCatalogRecordAtIndex(FILE* f, int32_t i, void* record, size_t size) {
  if (i < -1) return 0;
  return ReadCatalogRecord(f, i == -1 ? -1 : i + 1, record, size);
}

int32_t CountCatalogRecords(FILE* f, size_t size, long headerBytes) {
  if (!f || size == 0 || headerBytes < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(f);
  if (std::fseek(f, headerBytes, SEEK_SET) != 0 || length < headerBytes) return 0;
  const long records = (length - headerBytes) / (long)size;
  return records > INT32_MAX ? INT32_MAX : (int32_t)records;
}

bool ReadCatalogBytesAt(FILE* f, long offset, void* out, size_t size) {
  return f && offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, size, 1, f) == 1;
}

bool ReadCatalogU16At(FILE* f, long offset, uint16_t* value) {
  uint8_t raw[2];
  if (!ReadCatalogBytesAt(f, offset, raw, sizeof raw)) return false;
  *value = (uint16_t)(raw[0] | (raw[1] << 8));
  return true;
}

void ReadU24(const uint8_t* bytes, uint32_t* value) {
  *value = 0;
  *value = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16);
}

void StoreU24(const uint32_t* value, uint8_t* bytes) {
  bytes[0] = (uint8_t)(*value & 0xFF);
  bytes[1] = (uint8_t)((*value >> 8) & 0xFF);
  bytes[2] = (uint8_t)((*value >> 16) & 0xFF);
}

int WriteCatalogHeader(FILE* f) {
  const uint8_t header[4] = {55555 & 0xFF, 55555 >> 8, 0, 2};
  if (!f || std::fseek(f, 0, SEEK_SET) != 0) return 0;
  return PlatformFileWrite(header, 1, 4, f) == 4 ? 1 : 0;
}

int SkipCatalogHeader(FILE* f) { return f && std::fseek(f, 4, SEEK_SET) == 0 ? 1 : 0; }

void ListChartDataCatalogs() {
  for (int code : kChartDataCodes) std::printf("%2d %s\n", code, GetCatalogFileStem(code));
}
