// backup_list.cpp: the dated backup folders found in a backup folder, latest first.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/time_scales.h"
#include "shell/data_manager.h"

namespace {

// The name every dated backup folder starts with; the date part follows it directly.
constexpr char kBackupPrefix[] = "kelvaron backup ";
// sizeof counts the terminating zero, so one is taken off and the prefix length is 16.
constexpr size_t kPrefixLength = sizeof kBackupPrefix - 1;

// Reads length characters of text, starting at the 1-based position first, as a decimal number.
// For example, Field(date, 1, 4) on a date beginning "2024" gives 2024. length must stay below 8
// so the characters and the zero fit in part.
int Field(const char* text, int first, int length) {
  char part[8] = "";
  std::memcpy(part, text + first - 1, length);
  part[length] = '\0';
  return std::atoi(part);
}

}  // namespace

int ParseBackupFolderName(const char* name, BackupListEntry* entry) {
  // Restore and Delete rebuild the path from the prefix and the date part, so only names that
  // begin with the prefix can be listed.
  const size_t length = std::strlen(name);
  // Names of 36 characters or more are refused before any field is read.
  if (length >= 36 || std::strncmp(name, kBackupPrefix, kPrefixLength) != 0) return 0;
  const char* date = name + kPrefixLength;
  if (std::strlen(date) < 16) return 0;
  // Characters 6 to 8 of the date part are looked for in each month name in turn, so a name whose
  // three letters occur in none of them is skipped.
  char month3[4] = {date[5], date[6], date[7], '\0'};
  int month = 0;
  for (int m = 1; m <= 12 && !month; m++)
    if (std::strstr(MonthName(m), month3)) month = m;
  if (!month) return 0;
  AstroTime t = {};
  SetTimeFromDate(&t, nullptr, month, Field(date, 10, 2), Field(date, 1, 4),
                  Field(date, 13, 2) + Field(date, 15, 2) / 60.0, kHoursAreUT);
  // Dates whose Julian day falls outside this open range are not listed.
  if (!(t.julianDay > 2415020.0 && t.julianDay < 2488069.0)) return 0;
  std::snprintf(entry->stamp, sizeof entry->stamp, "%s", date);
  entry->julianDay = t.julianDay;
  return 1;
}

int ListBackups(const char* folder, BackupListEntry* out) {
  char pattern[600];
  std::snprintf(pattern, sizeof pattern, "%s", folder);
  NormalizeBackupPath(pattern);
  if (std::strlen(pattern) + 3 > sizeof pattern) return 0;
  std::strcat(pattern, "/*");
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    // out needs room for kMaxListedBackups entries, because the search stops once that many names
    // have parsed.
    if (ParseBackupFolderName(found.cFileName, &out[count])) count++;
  } while (count < kMaxListedBackups && FindNextFileA(find, &found));
  FindClose(find);
  // Sorts by Julian day, highest first, so the latest backup leads; stable_sort keeps the order
  // the search found for equal days.
  std::stable_sort(out, out + count,
                   [](const BackupListEntry& a, const BackupListEntry& b) { return a.julianDay > b.julianDay; });
  return count;
}
