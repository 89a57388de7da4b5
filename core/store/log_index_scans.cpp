// log_index_scans.cpp: walking the index files of one index folder and reading their keys back
// from the file names (class, night, name or constellation).
#include <cstdlib>
#include <cstring>

#include "astro/file_names.h"
#include "astro/string_helpers.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"
#include "platform/platform.h"
#include "store/observing_log.h"

namespace {

// Collects each file name of the listing into scan->names, growing the array by one 260-byte slot
// per name; folders are passed over. When realloc fails, the names gathered so far stay, count is
// unchanged, and 1 is returned.
int CollectName(const char* name, int isDir, void* ctx) {
  if (isDir) return 0;
  LogIndexScan* scan = static_cast<LogIndexScan*>(ctx);
  if (std::strlen(name) >= sizeof scan->names[0]) return 0;  // cannot be one of ours
  auto* grown = static_cast<char(*)[260]>(std::realloc(scan->names, ((size_t)scan->count + 1) * sizeof scan->names[0]));
  if (!grown) return 1;
  scan->names = grown;
  CopyStringBounded(scan->names[scan->count++], name, sizeof scan->names[0]);
  return 0;
}

// The current file name, advancing; null at the end.
const char* TakeName(LogIndexScan* scan) {
  // A null scan, an empty list or a finished list gives null.
  if (!scan || !scan->names || scan->next >= scan->count) return nullptr;
  return scan->names[scan->next++];
}

}  // namespace

// The scan is reset before the folder check, so EndLogIndexScan may follow even a failed begin.
// The result is 1 only when at least one ".idx" name was collected.
int BeginLogIndexScan(int kind, LogIndexScan* scan) {
  scan->kind = kind;
  scan->count = scan->next = 0;
  scan->names = nullptr;
  const char* folder = LogIndexFolderName(kind);
  if (!folder) return 0;
  char path[64];
  std::snprintf(path, sizeof path, "%s/%s", kLogFolder, folder);
  // The listing's own result is not checked. Whatever names were collected, possibly only part of
  // the folder, are walked.
  PlatformListDirectory(path, "*.idx", CollectName, scan);
  return scan->count > 0;
}

// Frees the collected names. Every BeginLogIndexScan needs this call, whatever it returned.
void EndLogIndexScan(LogIndexScan* scan) {
  if (!scan) return;
  std::free(scan->names);
  scan->names = nullptr;
  scan->count = scan->next = 0;
}

// Returns 1 with a class, 0 at the end, or -1 as soon as a name is not a number or not a known
// class; a bad name ends the walk instead of being skipped. A class whose index cannot be opened
// is still reported. `folderName` is written even for classes passed over as empty.
int NextClassIndex(LogIndexScan* scan, int32_t* logClass, char* folderName) {
  for (;;) {
    const char* name = TakeName(scan);
    if (!name) return 0;
    int c = -1;
    if (std::sscanf(name, "%d", &c) != 1 || !GetLogClassFolderName(c, folderName)) return -1;
    LogIndexFile index;
    if (OpenLogClassIndex(c, &index)) {
      const int32_t count = index.count;
      CloseLogIndex(&index);
      if (count == 0) continue;  // a class without logged objects is not listed
    }
    *logClass = c;
    return 1;
  }
}

// The file name is read as four digits of year, two of month and two of day. A name that yields
// fewer than three numbers gives -1.
int NextNightIndex(LogIndexScan* scan, int32_t* year, int32_t* month, int32_t* day) {
  const char* name = TakeName(scan);
  if (!name) return 0;
  int y = 0, m = 0, d = 0;
  if (std::sscanf(name, "%4d%2d%2d", &y, &m, &d) != 3) return -1;
  *year = y;
  *month = m;
  *day = d;
  return 1;
}

int NextNightIndexLabel(LogIndexScan* scan, char* label, size_t size) {
  int32_t y = 0, m = 0, d = 0;
  const int result = NextNightIndex(scan, &y, &m, &d);
  if (result != 1) return result;
  const char* month = MonthName(m);
  std::snprintf(label, size, "%4d %3.3s %2d", y, month ? month : "???", d);
  return 1;
}

// The name is cut at its first '.', then UnescapeFileName reverses the escaping LogKeyFilePath
// applied when it made the file.
int NextNamedIndex(LogIndexScan* scan, char* name, size_t size) {
  const char* file = TakeName(scan);
  if (!file) return 0;
  CopyStringBounded(name, file, (int32_t)size);
  char* dot = std::strchr(name, '.');
  if (dot) *dot = 0;
  UnescapeFileName(name);
  return 1;
}

// With `abbreviation` nonzero the three-letter abbreviation is returned. Otherwise the full name
// is read from the constellation names file, which is opened and closed on every call; its ra and
// dec are read but unused.
int NextConstellationIndex(LogIndexScan* scan, int abbreviation, int32_t* constellation, char* name, size_t size) {
  const char* file = TakeName(scan);
  if (!file) return 0;
  int c = -1;
  if (std::sscanf(file, "%d", &c) != 1 || c < 0 || c >= kConstellationIds) return -1;
  *constellation = c;
  if (abbreviation) {
    char abbr[4];
    if (!GetConstellationAbbreviation(c, abbr)) return -1;
    CopyStringBounded(name, abbr, (int32_t)size);
    return 1;
  }
  FILE* f = OpenConstellationNames();
  if (!f) return -1;
  char full[kConNameSize];
  double ra = 0, dec = 0;
  const int read = ReadConstellationName(f, c, full, &ra, &dec);
  std::fclose(f);
  if (!read) return -1;
  CopyStringBounded(name, full, (int32_t)size);
  return 1;
}
