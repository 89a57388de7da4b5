// log_classes.cpp: the thirteen log classes, their folders under user/log and the class list
// pid.bin (next entry number and the keys of the logged objects).
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"

namespace {

struct LogClassInfo {
  uint32_t mask;
  const char* folder;
};

const LogClassInfo kClasses[kLogClassCount] = {
    {0x1, "constellations"},
    {0x2, "major solar system"},
    {0x4, "comets"},
    {0x8, "minor planets"},
    {0x10, "stars"},
    {0x100, "galaxies"},
    {0x10000, "galaxy groups"},
    {0x200, "quasars"},
    {0x400, "planetary nebulae"},
    {0x800, "bright nebulae"},
    {0x20000, "dark nebulae"},
    {0x1000, "open clusters"},
    {0x2000, "globular clusters"},
};

const char* const kIndexFolders[kLogIndexKinds] = {"class", "night", "loc", "observer", "instrument", "cons"};

int g_folderCursor = 0;

}  // namespace

int LogClassFilePath(int logClass, const char* file, char* out, size_t size) {
  if (logClass < 0 || logClass >= kLogClassCount) return 0;
  int n = std::snprintf(out, size, "%s/%s/%s", kLogFolder, kClasses[logClass].folder, file);
  return n > 0 && (size_t)n < size;
}

// An exact mask match wins; a mask found nowhere in the table but with any bit of 0xF0 falls to
// class 4 (stars). For example, 0x20 gives 4, while 0x40000 gives -1.
int GetLogClassFromTypeMask(uint32_t mask) {
  for (int c = 0; c < kLogClassCount; ++c)
    if (kClasses[c].mask == mask) return c;
  return (mask & 0xF0) ? 4 : -1;
}

uint32_t GetTypeMaskFromLogClass(int logClass) {
  return logClass >= 0 && logClass < kLogClassCount ? kClasses[logClass].mask : 0;
}

// Copies the folder name, cut to kLogClassFolderNameSize, into `out`.
int GetLogClassFolderName(int logClass, char* out) {
  if (logClass < 0 || logClass >= kLogClassCount) return 0;
  CopyStringBounded(out, kClasses[logClass].folder, kLogClassFolderNameSize);
  return 1;
}

// Walks the folder names across calls through g_folderCursor: each call gives the next name and 1,
// and the call after the last one gives 0 and rewinds. A loop on the 1 therefore visits every
// class once and leaves the cursor ready for the next loop.
int NextLogClassFolderName(char* out) {
  if (g_folderCursor < 0 || g_folderCursor >= kLogClassCount) {
    g_folderCursor = 0;
    return 0;
  }
  GetLogClassFolderName(g_folderCursor++, out);
  return 1;
}

// Checks only that pid.bin exists, not that it can be read.
int LogClassFilesExist(int logClass) {
  char path[260];
  return LogClassFilePath(logClass, "pid.bin", path, sizeof path) && PathExists(path);
}

const char* LogIndexFolderName(int kind) { return kind >= 0 && kind < kLogIndexKinds ? kIndexFolders[kind] : nullptr; }

int CreateLogClassFiles(int logClass) {
  char path[260];
  if (!LogClassFilePath(logClass, "", path, sizeof path)) return 0;
  // With an empty file name the path ends in '/', and cutting that last character leaves the class
  // folder's own path.
  path[std::strlen(path) - 1] = 0;  // the class folder itself
  // kLogFolder is made before the index folders and the class folder inside it, so they have a
  // parent.
  if (!EnsureFolder(kLogFolder)) return 0;
  for (int kind = 0; kind < kLogIndexKinds; ++kind) {
    char folder[64];
    std::snprintf(folder, sizeof folder, "%s/%s", kLogFolder, kIndexFolders[kind]);
    if (!EnsureFolder(folder)) return 0;
  }
  if (!EnsureFolder(path)) return 0;
  LogClassFilePath(logClass, "pid.bin", path, sizeof path);
  // "wb" empties any pid.bin that is already there, resetting the next entry number and dropping
  // every key. This is why EnsureLogClassFiles calls this only when the file is missing.
  FILE* f = PlatformFileOpen(path, "wb");
  if (!f) return 0;
  // The two words are the next entry number and the key count, both 0 for a new list.
  const int32_t zeros[2] = {0, 0};
  const int ok = PlatformFileWrite(zeros, sizeof zeros, 1, f) == 1;
  return PlatformFileClose(f) == 0 && ok;
}

int EnsureLogClassFiles() {
  for (int c = 0; c < kLogClassCount; ++c) {
    char path[260];
    LogClassFilePath(c, "pid.bin", path, sizeof path);
    // A list that exists but cannot be opened just now is left alone: writing a new one
    // would drop its keys and give its entry numbers out again.
    if (!PathExists(path)) CreateLogClassFiles(c);
  }
  return 1;
}

// Every class list is created first if missing. An unknown mask maps to class -1, the path build
// fails, and `out` becomes an empty string.
void LogClassListPath(uint32_t mask, char* out, size_t size) {
  EnsureLogClassFiles();
  if (!LogClassFilePath(GetLogClassFromTypeMask(mask), "pid.bin", out, size) && size > 0) out[0] = 0;
}

// Clears kLogUserKeyBit in the id and sets it for user sources, so the same id from a catalogue
// and from a user source gives two keys. SplitLogObjectKey reverses this, but an id that had that
// bit set does not come back whole.
int32_t MakeLogObjectKey(int source, int32_t id) {
  return (id & ~kLogUserKeyBit) | (IsUserSource(source) ? kLogUserKeyBit : 0);
}

int32_t SplitLogObjectKey(int32_t key, int* isUser) {
  if (isUser) *isUser = (key & kLogUserKeyBit) ? 1 : 0;
  return key & ~kLogUserKeyBit;
}

// pid.bin holds an i32 next number, an i32 key count, then that many i32 keys. On failure `keys`
// is null, `count` is 0 and `next` is left untouched.
int ReadLogClassList(int logClass, int32_t* next, int32_t** keys, int32_t* count) {
  *keys = nullptr;
  *count = 0;
  char path[260];
  if (!LogClassFilePath(logClass, "pid.bin", path, sizeof path)) return 0;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  int32_t head[2];
  // The count is checked against the bytes left in the file before anything is allocated, so a
  // damaged count cannot ask for more memory than the file could fill.
  int ok = std::fread(head, sizeof head, 1, f) == 1 && head[1] >= 0 &&
           (long)head[1] <= StreamBytesLeft(f) / (long)sizeof(int32_t);
  // A count of 0 succeeds with `keys` left null.
  if (ok && head[1] > 0) {
    *keys = static_cast<int32_t*>(std::malloc((size_t)head[1] * sizeof(int32_t)));
    ok = *keys && std::fread(*keys, sizeof(int32_t), (size_t)head[1], f) == (size_t)head[1];
  }
  PlatformFileClose(f);
  if (!ok) {
    std::free(*keys);
    *keys = nullptr;
    return 0;
  }
  *next = head[0];
  *count = head[1];
  return 1;
}

int WriteLogClassList(int logClass, int32_t next, const int32_t* keys, int32_t count) {
  char path[260];
  if (!LogClassFilePath(logClass, "pid.bin", path, sizeof path) || count < 0) return 0;
  const int32_t head[2] = {next, count};
  return WriteLogFileWhole(path, head, sizeof head, keys, (size_t)count * sizeof(int32_t));
}

// The whole file is written through an AtomicFile, and the result is that of the commit.
int WriteLogFileWhole(const char* path, const void* head, size_t headSize, const void* body, size_t bodySize) {
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  AtomicFileWrite(&out, head, headSize);
  if (bodySize > 0) AtomicFileWrite(&out, body, bodySize);
  return CommitAtomicFile(&out);
}

// Keys stay in ascending order, and the insertion point is found by a linear scan. For example,
// keys {3,7,9} with key 5 give at = 1 and {3,5,7,9}. A key already listed returns 1 without
// writing.
int AddLogClassKey(int logClass, int32_t key) {
  int32_t next = 0, count = 0, *keys = nullptr;
  if (!ReadLogClassList(logClass, &next, &keys, &count)) return 0;
  int32_t* grown = static_cast<int32_t*>(std::malloc(((size_t)count + 1) * sizeof(int32_t)));
  int ok = grown != nullptr;
  if (ok) {
    int32_t at = 0;
    while (at < count && keys[at] < key) ++at;
    if (at < count && keys[at] == key) {
      ok = 1;  // already listed
    } else {
      if (at > 0) std::memcpy(grown, keys, (size_t)at * sizeof(int32_t));
      grown[at] = key;
      if (count > at) std::memcpy(grown + at + 1, keys + at, (size_t)(count - at) * sizeof(int32_t));
      ok = WriteLogClassList(logClass, next, grown, count + 1);
    }
  }
  std::free(grown);
  std::free(keys);
  return ok;
}

// Drops every copy of `key`. When the key is absent, kept equals count, nothing is written and the
// result is 0.
int RemoveLogClassKey(int logClass, int32_t key) {
  int32_t next = 0, count = 0, *keys = nullptr;
  if (!ReadLogClassList(logClass, &next, &keys, &count)) return 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i)
    if (keys[i] != key) keys[kept++] = keys[i];
  const int ok = kept < count && WriteLogClassList(logClass, next, keys, kept);
  std::free(keys);
  return ok;
}

// Returns the stored next number and leaves it raised by one; for example, a file holding 41
// returns 41 and then holds 42. A negative value or INT32_MAX is refused, so the raise cannot
// overflow.
int32_t TakeLogEntryNumber(int logClass) {
  // Only the first word changes: it is written in place.
  char path[260];
  if (!LogClassFilePath(logClass, "pid.bin", path, sizeof path)) return -1;
  FILE* f = PlatformFileOpen(path, "r+b");
  if (!f) return -1;
  int32_t next = -1;
  int ok = std::fread(&next, sizeof next, 1, f) == 1 && next >= 0 && next < INT32_MAX;
  if (ok) {
    const int32_t raised = next + 1;
    ok = std::fseek(f, 0, SEEK_SET) == 0 && PlatformFileWrite(&raised, sizeof raised, 1, f) == 1;
  }
  // A failing close also fails the call, since the raised number may only reach the file when it
  // closes.
  if (PlatformFileClose(f) != 0) ok = 0;
  return ok ? next : -1;
}
