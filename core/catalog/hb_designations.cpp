// hb_designations.cpp: the Hewitt-Burbidge "Q hhmm+ddd" designations of q.bin: lookups by
// designation and a walk in designation order across the minutes of right ascension.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>

#include "astro/numeric.h"
#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/quasars.h"

namespace {

constexpr int kHBIndexCode = 76;
constexpr int kNoSecondNumber = -9999;
constexpr int kLastFirstNumber = 2359;
constexpr size_t kMaxHBText = 47;

struct HBQuery {
  int first;
  int second;
  char letter;  // ' ' for none
};

// The minute entry of a first number hhmm, or -1 outside 00:00..23:59.
int MinuteOfFirstNumber(int first) {
  if (first < 0 || first > kLastFirstNumber) return -1;
  int minutes = (int)std::lround(FractionalPart(first * 0.01) * 100.0);
  if (minutes > 59) return -1;
  return minutes + first / 100 * 60;
}

bool ReadMinuteEntry(FILE* f, int minute, HBMinuteEntry* entry) {
  return minute >= 0 && ReadCatalogRecordAtIndex(f, minute, entry, sizeof *entry) != 0;
}

// "hhmm+ddd[letter]" (the 'Q' already skipped): a blank is appended so that a designation
// without a letter still yields three items.
bool ParseHBText(const char* text, HBQuery* q) {
  if (std::strlen(text) < 5 || std::strlen(text) > kMaxHBText) return false;
  char buffer[kMaxHBText + 2];
  std::snprintf(buffer, sizeof buffer, "%s ", text);
  if (std::sscanf(buffer, "%d%d%c", &q->first, &q->second, &q->letter) < 3) return false;
  return MinuteOfFirstNumber(q->first) >= 0;
}

// The quasar index of the first entry of the query's minute with its second number and its
// letter (a query without a letter also takes 'A'); -1 when none or a read fails.
int FindInMinute(FILE* f, const HBQuery& q) {
  HBMinuteEntry minute;
  if (!ReadMinuteEntry(f, MinuteOfFirstNumber(q.first), &minute) || minute.count == 0) return -1;
  if (std::fseek(f, minute.offset, SEEK_SET) != 0) return -1;
  for (int i = 0; i < minute.count; ++i) {
    HBEntry e;
    if (std::fread(&e, sizeof e, 1, f) != 1) return -1;
    if (e.second == q.second && (e.letter == q.letter || (q.letter == ' ' && e.letter == 'A'))) return e.quasar;
  }
  return -1;
}

const char* SkipQ(const char* text) { return (*text == 'Q' || *text == 'q') ? text + 1 : text; }

// Moves the scan to the minute after its current one that has entries; false at the end of
// the index or on a failed read.
bool AdvanceMinute(HBScan* scan) {
  do {
    ++scan->first;
    if (scan->first > kLastFirstNumber) return false;
    if (scan->first % 100 == 60) scan->first = scan->first / 100 * 100 + 100;
    HBMinuteEntry minute;
    if (!ReadMinuteEntry(scan->file, MinuteOfFirstNumber(scan->first), &minute)) return false;
    scan->minuteOffset = minute.offset;
    scan->minuteCount = minute.count;
  } while (scan->minuteCount == 0);
  scan->position = 0;
  return std::fseek(scan->file, scan->minuteOffset, SEEK_SET) == 0;
}

void CloseScan(HBScan* scan) {
  if (scan->file) std::fclose(scan->file);
  std::free(scan);
}

}  // namespace

FILE* OpenHBIndex() { return OpenCatalogFile(kHBIndexCode); }

int FindQuasarByHBDesignation(const char* text) {
  if (!text) return -1;
  FILE* f = OpenHBIndex();
  if (!f) return -1;
  const char* rest = SkipQ(text);
  int found = -1;
  if (std::strlen(rest) <= kMaxHBText) {
    char compact[kMaxHBText + 1];
    RemoveBlanks(rest, compact);
    HBQuery q;
    if (ParseHBText(compact, &q)) found = FindInMinute(f, q);
  }
  std::fclose(f);
  return found;
}

int LookupHBDesignation(FILE* f, const char* text) {
  if (!f || !text) return 0;
  const char* rest = SkipQ(text);
  if (*rest == ' ') ++rest;
  HBQuery q;
  if (!ParseHBText(rest, &q)) return 0;
  int found = FindInMinute(f, q);
  return found < 0 ? 0 : found + 1;
}

HBScan* CreateHBScan(int first, int second, char letter) {
  int minuteIndex = MinuteOfFirstNumber(first);
  if (minuteIndex < 0) return nullptr;
  FILE* f = OpenHBIndex();
  if (!f) return nullptr;
  HBScan* scan = static_cast<HBScan*>(std::calloc(1, sizeof(HBScan)));
  if (!scan) {
    std::fclose(f);
    return nullptr;
  }
  scan->file = f;
  scan->first = first;
  HBMinuteEntry minute;
  if (!ReadMinuteEntry(f, minuteIndex, &minute) || std::fseek(f, minute.offset, SEEK_SET) != 0) {
    CloseScan(scan);
    return nullptr;
  }
  scan->minuteOffset = minute.offset;
  scan->minuteCount = minute.count;
  if (second == kNoSecondNumber) return scan;
  if (letter == 0) letter = ' ';
  for (int i = 0; i < minute.count; ++i) {
    HBEntry e;
    if (std::fread(&e, sizeof e, 1, f) != 1) {
      CloseScan(scan);
      return nullptr;
    }
    if (e.second == second && e.letter == letter) {
      scan->position = i;
      break;
    }
  }
  // Without a matching entry the walk starts with the minute's first entry.
  if (std::fseek(f, minute.offset + scan->position * (long)sizeof(HBEntry), SEEK_SET) != 0) {
    CloseScan(scan);
    return nullptr;
  }
  return scan;
}

int NextHBMatch(HBScan* scan, int32_t* first, int32_t* second, char* letter, char* text) {
  if (!scan || !text) return 0;
  if (scan->position >= scan->minuteCount && !AdvanceMinute(scan)) return 0;
  HBEntry e;
  if (std::fread(&e, sizeof e, 1, scan->file) != 1) return 0;
  char shown = e.letter == ' ' ? (char)0 : e.letter;
  char suffix[2] = {shown, 0};
  std::snprintf(text, kQuasarDesignationSize, "Q%04d%+05d%s", scan->first, (int)e.second, suffix);
  if (first) *first = scan->first;
  if (second) *second = e.second;
  if (letter) *letter = shown;
  ++scan->position;
  return e.quasar + 1;
}

void FreeHBScan(HBScan* scan) {
  if (scan) CloseScan(scan);
}

int ParseLeadingNumber(const char* s, int n) {
  if (!s || n < 1) return -1;
  char field[32];
  int len = 0;
  while (len < n && len < (int)sizeof field - 1 && s[len]) {
    field[len] = s[len];
    ++len;
  }
  field[len] = 0;
  if (len == n && s[n - 1] == ' ') return -1;
  long value = 0;
  if (std::sscanf(field, "%ld", &value) != 1) return 0;
  return (int)value;
}
