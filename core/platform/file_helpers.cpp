// file_helpers.cpp: folder and file helpers of the user data stores.
#include "platform/file_helpers.h"

#include "platform/platform.h"
#include "platform/atomic_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint32_t kCopyChunk = 4096;

SolarSystemFolders g_solarSystemFolders;

struct FolderEntry {
  std::string name;
  int isDir;
};

int CollectEntry(const char* name, int isDir, void* ctx) {
  ((std::vector<FolderEntry>*)ctx)->push_back({name, isDir});
  return 0;
}

// The entries of a folder, listed before anything is copied or removed in it. 1/0.
int ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  return PlatformListDirectory(folder, "*", CollectEntry, entries) >= 0 ? 1 : 0;
}

// Copies `text` into `out` with '/' separators and a trailing '/'. 1, or 0 when it does not fit.
// An empty folder stays empty (the data folder itself) rather than becoming the root "/".
int StoreFolder(const char* text, char* out, size_t size) {
  const char* t = text ? text : "";
  size_t n = strlen(t);
  int slash = n == 0 || t[n - 1] == '/' || t[n - 1] == '\\';
  if (n + (slash ? 0 : 1) + 1 > size) return 0;
  snprintf(out, size, "%s%s", t, slash ? "" : "/");
  ForwardSlashes(out);
  return 1;
}
}  // namespace

int PathExists(const char* path) { return path && (PlatformFileExists(path) || PlatformIsDirectory(path)) ? 1 : 0; }

int EnsureFolder(const char* path) {
  if (!path || !*path) return 0;
  return PathExists(path) || PlatformMakeDirectory(path) ? 1 : 0;
}

uint32_t FileSizeByName(const char* path) {
  if (!path) return 0;
  int64_t size = PlatformFileSize(path);
  return size < 0 ? 0 : (uint32_t)size;
}

long StreamBytesLeft(FILE* f) {
  long at = ftell(f);
  if (at < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
  long end = ftell(f);
  if (fseek(f, at, SEEK_SET) != 0 || end < at) return -1;
  return end - at;
}

int CopyFileChunked(const char* source, const char* destination) {
  uint32_t size = FileSizeByName(source);
  if (size == 0) return 2;
  FILE* in = PlatformFileOpen(source, "rb");
  if (!in) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, destination)) {
    PlatformFileClose(in);
    return 0;
  }
  char* buffer = (char*)malloc((size < kCopyChunk ? size : kCopyChunk) + 1);
  int ok = buffer != nullptr;
  for (uint32_t left = size; ok && left > 0;) {
    uint32_t n = left < kCopyChunk ? left : kCopyChunk;
    ok = fread(buffer, 1, n, in) == n && AtomicFileWrite(&out, buffer, n);
    left -= n;
  }
  free(buffer);
  PlatformFileClose(in);
  if (!ok) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

int CopyFolderFiles(const char* sourceFolder, const char* destinationFolder) {
  std::vector<FolderEntry> entries;
  if (!sourceFolder || !destinationFolder || !ListFolder(sourceFolder, &entries)) return 0;
  for (const FolderEntry& e : entries) {
    if (e.isDir) continue;
    std::string from = std::string(sourceFolder) + "/" + e.name;
    if (PlatformIsHiddenFile(from.c_str())) continue;
    std::string to = std::string(destinationFolder) + "/" + e.name;
    if (CopyFileChunked(from.c_str(), to.c_str()) == 0) return 0;
  }
  return 1;
}

int RemoveFolderTree(const char* folder) {
  if (!folder || !*folder) return 0;
  // A link inside the tree (or the tree itself) goes as a link: what it points to may lie
  // anywhere and is not ours to delete.
  if (PlatformIsLink(folder)) return PlatformRemoveLink(folder);
  std::vector<FolderEntry> entries;
  if (ListFolder(folder, &entries)) {
    for (const FolderEntry& e : entries) {
      std::string path = std::string(folder) + "/" + e.name;
      int removed = e.isDir ? RemoveFolderTree(path.c_str()) : PlatformDeleteFile(path.c_str());
      if (!removed) return 0;
    }
  }
  return PlatformRemoveDirectory(folder);
}

int ForwardSlashes(char* path) {
  if (!path) return 0;
  int n = 0;
  for (; path[n]; ++n)
    if (path[n] == '\\') path[n] = '/';
  return n;
}

void SetSolarSystemFolders(const char* minorPlanetFolder, const char* elementFolder) {
  SolarSystemFolders& f = g_solarSystemFolders;
  if (StoreFolder(minorPlanetFolder, f.minorPlanet, sizeof f.minorPlanet) &&
      StoreFolder(elementFolder, f.elements, sizeof f.elements)) {
    f.set = 1;
    return;
  }
  memset(&f, 0, sizeof f);
}

const SolarSystemFolders* GetSolarSystemFolders() { return &g_solarSystemFolders; }
