// fuzz_folder.h: what the user-file fuzz targets share: a data folder of their own (made once,
// the current folder from then on) and the input written as one of its files.
#pragma once
#include "platform/file_helpers.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzzfolder {

inline char* FolderPath() {
  static char path[64];
  return path;
}

inline void RemoveFolder() { RemoveFolderTree(FolderPath()); }

inline void Enter() {
  static bool entered = false;
  if (entered) return;
  // In memory where the system offers it: the stores flush every replacement to the disk,
  // which would otherwise cost more than the fuzzing itself.
  char inMemory[] = "/dev/shm/kvfuzzXXXXXX";
  char onDisk[] = "/tmp/kvfuzzXXXXXX";
  const char* folder = mkdtemp(inMemory);
  if (!folder) folder = mkdtemp(onDisk);
  if (!folder || chdir(folder) != 0) abort();
  snprintf(FolderPath(), 64, "%s", folder);
  atexit(RemoveFolder);
  PlatformMakeDirectory("user");
  PlatformMakeDirectory("user/images");
  PlatformMakeDirectory("user/horizons");
  entered = true;
}

// Replaces `path` with the bytes (none: the file is removed).
inline void Put(const char* path, const uint8_t* data, size_t size) {
  PlatformDeleteFile(path);
  if (size == 0) return;
  FILE* f = PlatformFileOpen(path, "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);
}

// The input cut in two at the place its first byte names (the byte itself dropped).
struct Halves {
  const uint8_t* first;
  size_t firstSize;
  const uint8_t* second;
  size_t secondSize;
};
inline Halves Split(const uint8_t* data, size_t size) {
  if (size == 0) return {data, 0, data, 0};
  size_t cut = (size_t)data[0] * 4;
  if (cut > size - 1) cut = size - 1;
  return {data + 1, cut, data + 1 + cut, size - 1 - cut};
}

}  // namespace fuzzfolder
