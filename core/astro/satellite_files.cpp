// satellite_files.cpp: esat.bin, names.bin and their maintenance from element text and qsat.dat.
#include "astro/satellite_files.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/satellite_magnitude.h"
#include "astro/sgp4.h"
#include "astro/string_helpers.h"
#include "platform/atomic_file.h"
#include "platform/binary_search.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"

// Used whenever no folder has been set, or the folder was set to an empty string.
const char kSatelliteDefaultFolder[] = "user/satellites";

namespace {

// ReadElementText allocates this many records up front and stops reading once that many sets are
// parsed.
const int32_t kMaxElementSets = 50000;
// Record i of esat.bin sits at byte 4 + kRecordSize * i, after the 4-byte record count. The long
// type keeps that offset arithmetic in fseek's type.
const long kRecordSize = (long)sizeof(SatelliteRecord);
// Filled by SetSatelliteFolder without trailing separators. Empty means the default folder.
char g_folder[256] = "";

// "<folder>/<name>"; the default folder stands in for an unset one, so the files never land
// at the root of the drive.
void SatellitePath(const char* name, char* out, size_t size) {
  snprintf(out, size, "%s/%s", g_folder[0] ? g_folder : kSatelliteDefaultFolder, name);
}

FILE* OpenSatelliteFileNamed(const char* name, const char* mode) {
  char path[300];
  SatellitePath(name, path, sizeof path);
  return PlatformFileOpen(path, mode);
}

// Makes the folder and any missing parents.
int32_t EnsureSatelliteFolder() {
  char path[256];
  snprintf(path, sizeof path, "%s", g_folder[0] ? g_folder : kSatelliteDefaultFolder);
  // The loop starts one character in, so a leading separator never cuts the path to an empty
  // prefix. Each separator is briefly replaced by a terminator so the prefix up to it can be
  // created.
  for (char* p = path + 1; *p; ++p) {
    if (*p != '/' && *p != '\\') continue;
    char c = *p;
    *p = 0;
    // A prefix ending in ':' is a drive such as "C:" and is not created as a folder.
    if (p[-1] != ':') EnsureFolder(path);
    *p = c;
  }
  // Only the result for the full path is returned; failures on the intermediate prefixes are not
  // checked.
  return EnsureFolder(path);
}

// One line of at most size - 1 characters without its line end; the rest of a longer line is
// skipped. 0 at the end of the file.
int32_t ReadTextLine(FILE* f, char* buf, int32_t size) {
  if (!fgets(buf, size, f)) return 0;
  size_t n = strlen(buf);
  // No newline and not at the end of the file means the line was longer than the buffer. The rest
  // is drained so the next call starts on the next line.
  if (n > 0 && buf[n - 1] != '\n' && !feof(f)) {
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {}
  }
  // Cuts at the first '\r' or '\n', so lines ending in CR LF lose both characters.
  buf[strcspn(buf, "\r\n")] = 0;
  return 1;
}

int CompareNumbers(const void* a, const void* b) {
  // Compares instead of subtracting: the difference of two uint32_t values would wrap and give the
  // wrong sign.
  uint32_t x = ((const SatelliteRecord*)a)->catalogNumber, y = ((const SatelliteRecord*)b)->catalogNumber;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Sorts by catalogue number keeping the text order of equal numbers (insertion into a merge
// of sorted runs would do as well; element files are close to sorted, so this is quick).
void SortByNumber(SatelliteRecord* recs, int32_t n) {
  // Stable insertion sort. A pair already in order costs one comparison, so input that is already
  // sorted takes one pass.
  for (int32_t i = 1; i < n; ++i) {
    if (recs[i - 1].catalogNumber <= recs[i].catalogNumber) continue;
    SatelliteRecord r = recs[i];
    int32_t j = i;
    while (j > 0 && recs[j - 1].catalogNumber > r.catalogNumber) {
      recs[j] = recs[j - 1];
      --j;
    }
    recs[j] = r;
  }
}

// Every element set of a text file as a new record; the line before line 1 names it.
SatelliteRecord* ReadElementText(FILE* f, int32_t* count) {
  *count = 0;
  // The full cap is allocated even for a short file. The caller frees the result, which is
  // non-null with *count 0 for an empty file.
  SatelliteRecord* recs = (SatelliteRecord*)malloc(sizeof(SatelliteRecord) * kMaxElementSets);
  if (!recs) return nullptr;
  char nameLine[128] = "", prev[128] = "", cur[128];
  if (!ReadTextLine(f, prev, sizeof prev)) return recs;
  while (*count < kMaxElementSets && ReadTextLine(f, cur, sizeof cur)) {
    TleElements el;
    // Only a result of 0 is taken as a parsed set; any other value leaves the window to slide on.
    if (ParseTwoLineElements(prev, cur, &el) == 0) {
      SatelliteRecord* r = &recs[*count];
      InitSatelliteRecord(r);
      r->elements = el;
      char field[17];
      // The name is the first 16 characters of the name line with trailing blanks trimmed. It is
      // empty for a set at the very start of the file.
      CopyFixedField(field, nameLine, (int32_t)strnlen(nameLine, 16));
      TrimTrailingBlanks(field);
      snprintf(r->name, sizeof r->name, "%s", field);
      // The magnitude is read from 4 characters at offset 31 of the name line. If that does not
      // parse, the 99.9 set by InitSatelliteRecord stays.
      if (strlen(nameLine) > 31) {
        char mag[5];
        CopyFixedField(mag, nameLine + 31, (int32_t)strnlen(nameLine + 31, 4));
        double m = ParseSexagesimal(mag);
        if (m != kNoAngleValue) r->standardMagnitude = (float)m;
      }
      int32_t num = ParseFixedInt(prev + 2, 6);
      r->catalogNumber = num == kNoIntValue || num < 0 ? 0u : (uint32_t)num;
      char designator[8];
      CopyFixedField(designator, prev + 9, 7);
      TrimTrailingBlanks(designator);
      memcpy(r->intlDesignator, designator, sizeof designator);
      SetSatelliteOrbitFlags(r);
      if (prev[7] != 'U') r->flags |= kSatFlagClassified;
      ++*count;
    }
    memcpy(nameLine, prev, sizeof nameLine);
    memcpy(prev, cur, sizeof prev);
  }
  return recs;
}

// Returns 1 if the key is above the record or the read fails, and -1 if it is below. On a match it
// returns 0 with a heap copy in *out, which the caller frees; the copy is null if malloc fails.
int32_t CompareRecordKey(const void* key, FILE* file, int32_t mid, void** out) {
  uint32_t number = *(const uint32_t*)key;
  SatelliteRecord r;
  if (!ReadSatelliteRecord(file, &r, mid) || r.catalogNumber < number) return 1;
  if (number < r.catalogNumber) return -1;
  SatelliteRecord* copy = (SatelliteRecord*)malloc(sizeof r);
  if (copy) *copy = r;
  *out = copy;
  return 0;
}

int32_t CompareNameKey(const void* key, FILE* file, int32_t mid, void** out) {
  SatelliteNameEntry e;
  // names.bin holds a 4-byte count followed by entries 21 bytes apart, so entry mid starts at byte
  // 4 + 21 * mid.
  if (fseek(file, 4 + 21L * mid, SEEK_SET) != 0 || fread(&e, sizeof e, 1, file) != 1) return 1;
  // Forces a terminator so strcmp stops inside the entry even when the stored name fills all its
  // bytes.
  e.name[16] = 0;
  int c = strcmp((const char*)key, e.name);
  if (c != 0) return c;
  SatelliteNameEntry* copy = (SatelliteNameEntry*)malloc(sizeof e);
  if (copy) *copy = e;
  *out = copy;
  return 0;
}

int CompareNameEntries(const void* a, const void* b) {
  return strcmp(((const SatelliteNameEntry*)a)->name, ((const SatelliteNameEntry*)b)->name);
}

// A limit of 90 or more turns the magnitude test off. Otherwise the magnitude is estimated at the
// perigee height.
bool PassesMagnitude(const SatelliteRecord& r, double limit) {
  return limit >= 90.0 || SatelliteMagnitudeAtRange(r.standardMagnitude, ComputePerigeeHeight(&r.elements)) <= limit;
}

// All records of esat.bin in file order; null with *count 0 on any failure or an empty file.
SatelliteRecord* ReadAllRecords(FILE* f, uint32_t n, int32_t* count) {
  *count = 0;
  // A count above ten million is rejected outright as damaged.
  if (n == 0 || n > 10000000u || fseek(f, 4, SEEK_SET) != 0) return nullptr;
  // A damaged count larger than the file must not size the buffer.
  long left = StreamBytesLeft(f);
  // The bytes left in the file must cover n whole records before n sizes the allocation.
  if (left < 0 || (uint64_t)left / sizeof(SatelliteRecord) < n) return nullptr;
  SatelliteRecord* all = (SatelliteRecord*)malloc(sizeof(SatelliteRecord) * n);
  if (!all) return nullptr;
  // Seeks back to the first record before the bulk read, and frees the buffer on a short read.
  if (fseek(f, 4, SEEK_SET) != 0 || fread(all, sizeof(SatelliteRecord), n, f) != n) {
    free(all);
    return nullptr;
  }
  *count = (int32_t)n;
  return all;
}

// Reads the whole catalogue and moves the kept records to the front of the same buffer. Returns
// null with *count 0 if nothing is kept or anything fails; otherwise the caller frees the result.
SatelliteRecord* SelectWith(bool (*keep)(const SatelliteRecord&, const void*), const void* ctx, int32_t* count) {
  *count = 0;
  uint32_t n;
  FILE* f = OpenSatelliteFile(&n);
  if (!f) return nullptr;
  int32_t total;
  SatelliteRecord* all = ReadAllRecords(f, n, &total);
  fclose(f);
  if (!all) return nullptr;
  int32_t kept = 0;
  for (int32_t i = 0; i < total; ++i)
    if (keep(all[i], ctx)) all[kept++] = all[i];
  if (kept == 0) {
    free(all);
    return nullptr;
  }
  // If realloc fails, the larger original block still holds the kept records and is returned
  // instead.
  SatelliteRecord* trimmed = (SatelliteRecord*)realloc(all, sizeof(SatelliteRecord) * kept);
  *count = kept;
  return trimmed ? trimmed : all;
}

struct ClassFilter {
  int32_t others, eccentric, geosynchronous, classifiedOnly;
  double limit;
};
struct OrbitFilter {
  double eMin, eMax, revMin, revMax, limit;
};

// Dropped records are never kept. A record flagged both eccentric and geosynchronous passes if
// either class is wanted, and "others" covers records with neither flag.
bool KeepByClass(const SatelliteRecord& r, const void* ctx) {
  const ClassFilter& c = *(const ClassFilter*)ctx;
  if (r.flags & kSatFlagDropped) return false;
  if (c.classifiedOnly && !(r.flags & kSatFlagClassified)) return false;
  bool ecc = r.flags & kSatFlagEccentric, geo = r.flags & kSatFlagGeosynchronous;
  bool wanted = (ecc && c.eccentric) || (geo && c.geosynchronous) || (!ecc && !geo && c.others);
  return wanted && PassesMagnitude(r, c.limit);
}

bool KeepByOrbit(const SatelliteRecord& r, const void* ctx) {
  const OrbitFilter& c = *(const OrbitFilter*)ctx;
  double e = r.elements.eccentricity;
  // Mean motion is in radians per minute, so 0.0628319 rad/min times 1440 / 2 pi gives 14.4
  // revolutions per day.
  double rev = r.elements.meanMotion * 1440.0 / 6.283185307179586;
  return e >= c.eMin && e <= c.eMax && rev >= c.revMin && rev <= c.revMax && PassesMagnitude(r, c.limit);
}

// Writes count and records to esat.bin through a temporary twin: the old catalogue stays
// whole until the new one is complete.
int32_t ReplaceSatelliteFile(const SatelliteRecord* first, int32_t n1, const SatelliteRecord* second, int32_t n2) {
  // Nothing is written if the folder cannot be made.
  if (!EnsureSatelliteFolder()) return 0;
  char path[300];
  SatellitePath("esat.bin", path, sizeof path);
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  // Merge two runs sorted by number; equal numbers keep the first run's record first.
  uint32_t total = (uint32_t)(n1 + n2);
  // The count header goes first: n1 + n2 records follow it.
  AtomicFileWrite(&out, &total, 4);
  int32_t i = 0, j = 0;
  while (i < n1 || j < n2) {
    // Once the first run is used up, the rest of the second run is written; a strict less-than
    // keeps the first run's record ahead on equal numbers.
    bool takeSecond = i >= n1 || (j < n2 && second[j].catalogNumber < first[i].catalogNumber);
    AtomicFileWrite(&out, takeSecond ? &second[j++] : &first[i++], sizeof(SatelliteRecord));
  }
  return CommitAtomicFile(&out);
}

}  // namespace

void SetSatelliteFolder(const char* folder) {
  // A null folder counts as empty, which selects the default folder. Longer folders are cut to 255
  // characters.
  snprintf(g_folder, sizeof g_folder, "%s", folder ? folder : "");
  size_t n = strlen(g_folder);
  while (n > 0 && (g_folder[n - 1] == '/' || g_folder[n - 1] == '\\')) g_folder[--n] = 0;
}

int32_t CreateSatelliteFile() {
  if (!EnsureSatelliteFolder()) return 0;
  // Opening with "wb" truncates an existing catalogue to a count of 0 and no records.
  FILE* f = OpenSatelliteFileNamed("esat.bin", "wb");
  if (!f) return 0;
  uint32_t zero = 0;
  int ok = PlatformFileWrite(&zero, 4, 1, f) == 1;
  // A failed close counts as failure, since buffered data may only reach the file when it is
  // closed.
  if (fclose(f) != 0) ok = 0;
  return ok;
}

FILE* OpenSatelliteFile(uint32_t* count) {
  // Opened with "r+b" so the update routines can rewrite records in place. The file must already
  // exist.
  FILE* f = OpenSatelliteFileNamed("esat.bin", "r+b");
  if (!f) return nullptr;
  if (fread(count, 4, 1, f) != 1) {
    fclose(f);
    return nullptr;
  }
  return f;
}

int32_t ReadSatelliteRecord(FILE* file, SatelliteRecord* out, int32_t index) {
  if (index < 0 || fseek(file, 4 + kRecordSize * index, SEEK_SET) != 0) return 0;
  if (fread(out, sizeof *out, 1, file) != 1) return 0;
  // Terminators are forced at name[16] and intlDesignator[8], so a damaged record still reads as
  // strings.
  out->name[16] = 0;
  out->intlDesignator[8] = 0;
  return 1;
}

int32_t FindSatelliteRecord(SatelliteRecord* out, uint32_t catalogNumber, int32_t* index) {
  uint32_t n;
  FILE* f = OpenSatelliteFile(&n);
  if (!f) return 0;
  int32_t at = -1;
  // Searches indexes 0 to n - 1 and skips the search for an empty file. On a match, at receives
  // the record's index.
  void* found = n ? BinarySearchFileRecords(f, 0, (int32_t)n - 1, &catalogNumber, &at, CompareRecordKey) : nullptr;
  fclose(f);
  if (!found) return 0;
  *out = *(SatelliteRecord*)found;
  free(found);
  if (index) *index = at;
  return 1;
}

int32_t FindSatelliteByName(const char* name, int32_t* index) {
  FILE* f = OpenSatelliteFileNamed("names.bin", "rb");
  if (!f) return 0;
  uint32_t n;
  void* found = nullptr;
  if (fread(&n, 4, 1, f) == 1 && n > 0)
    found = BinarySearchFileRecords(f, 0, (int32_t)n - 1, name, nullptr, CompareNameKey);
  fclose(f);
  if (!found) return 0;
  *index = (int32_t)((SatelliteNameEntry*)found)->index;
  free(found);
  return 1;
}

int32_t BuildSatelliteNameIndex() {
  uint32_t n;
  FILE* f = OpenSatelliteFile(&n);
  if (!f) return 0;
  int32_t total;
  SatelliteRecord* all = ReadAllRecords(f, n, &total);
  fclose(f);
  // Records that fail to read are an error, but an empty catalogue goes on to write an empty
  // index.
  if (n > 0 && !all) return 0;
  // esatv.bin is opened with "wb" and closed at once, which leaves it empty each time the index is
  // rebuilt.
  FILE* v = OpenSatelliteFileNamed("esatv.bin", "wb");
  if (v) fclose(v);
  // At least one entry is allocated, so an empty catalogue still gets a pointer.
  SatelliteNameEntry* entries = (SatelliteNameEntry*)calloc(n ? n : 1, sizeof(SatelliteNameEntry));
  if (!entries) {
    free(all);
    return 0;
  }
  for (int32_t j = 0; j < total; ++j) {
    // Copies 17 bytes, which includes the terminator at name[16].
    memcpy(entries[j].name, all[j].name, 17);
    entries[j].index = (uint32_t)j;
  }
  free(all);
  // Sorted by name for FindSatelliteByName's binary search; each entry keeps its record's position
  // in esat.bin.
  qsort(entries, n, sizeof *entries, CompareNameEntries);
  char path[300];
  SatellitePath("names.bin", path, sizeof path);
  AtomicFile out;
  int32_t ok = BeginAtomicFile(&out, path);
  if (ok) {
    AtomicFileWrite(&out, &n, 4);
    if (n) AtomicFileWrite(&out, entries, sizeof(SatelliteNameEntry) * n);
    ok = CommitAtomicFile(&out);
  }
  free(entries);
  // Returns the number of entries, but 0 both for a failure and for an empty catalogue.
  return ok ? (int32_t)n : 0;
}

SatelliteRecord* SelectSatellites(int32_t others, int32_t eccentric, int32_t geosynchronous, int32_t classifiedOnly,
                                  double magnitudeLimit, int32_t* count) {
  ClassFilter c{others, eccentric, geosynchronous, classifiedOnly, magnitudeLimit};
  return SelectWith(KeepByClass, &c, count);
}

SatelliteRecord* SelectSatellitesByOrbit(double eMin, double eMax, double revMin, double revMax, double magnitudeLimit,
                                         int32_t* count) {
  // -1 for any bound means no bound: eMin -9999, eMax 9999, revMin 0 and revMax 9999999.
  OrbitFilter c{eMin == -1 ? -9999.0 : eMin, eMax == -1 ? 9999.0 : eMax, revMin == -1 ? 0.0 : revMin,
                revMax == -1 ? 9999999.0 : revMax, magnitudeLimit};
  return SelectWith(KeepByOrbit, &c, count);
}

int32_t ImportSatelliteElements() {
  // Replaces the whole catalogue with every set read from alldat.tle.
  FILE* text = OpenSatelliteFileNamed("alldat.tle", "rb");
  if (!text) return 0;
  int32_t n;
  SatelliteRecord* recs = ReadElementText(text, &n);
  fclose(text);
  if (!recs) return 0;
  // The text need not be in number order; lookups need the file sorted.
  SortByNumber(recs, n);
  int32_t ok = ReplaceSatelliteFile(recs, n, nullptr, 0);
  free(recs);
  if (ok) printf("%d total\n", n);
  return ok;
}

// A set not yet stored is collected for appending. A stored set is rewritten in place only if its
// epoch is newer or it brings a magnitude the stored record lacks.
int32_t UpdateSatelliteElements(FILE* text) {
  if (!text) {
    printf("No file\n");
    return 0;
  }
  uint32_t stored;
  FILE* f = OpenSatelliteFile(&stored);
  if (!f) return 0;
  int32_t n;
  SatelliteRecord* fresh = ReadElementText(text, &n);
  if (!fresh) {
    fclose(f);
    return 0;
  }
  SatelliteRecord* additions = nullptr;
  int32_t added = 0, tleUpdates = 0, magUpdates = 0, ok = 1;
  for (int32_t k = 0; k < n && ok; ++k) {
    SatelliteRecord rec = fresh[k], old;
    int32_t at = -1;
    uint32_t key = rec.catalogNumber;  // the packed field itself is not aligned
    void* found = stored ? BinarySearchFileRecords(f, 0, (int32_t)stored - 1, &key, &at, CompareRecordKey) : nullptr;
    if (!found) {
      AppendSatelliteRecord(&additions, &rec, &added);
      continue;
    }
    old = *(SatelliteRecord*)found;
    free(found);
    // Stored flags, such as those set from qsat.dat, are kept, and orbit flags from the new
    // elements are added to them. Flags are never cleared here.
    rec.flags = old.flags;
    SetSatelliteOrbitFlags(&rec);
    bool newer = rec.elements.epoch > old.elements.epoch;
    // A magnitude above 90 means none; InitSatelliteRecord sets 99.9.
    bool newMag = rec.standardMagnitude < 90.0f && old.standardMagnitude > 90.0f;
    if (!newer && !newMag) continue;
    // An update for the magnitude alone keeps the stored elements.
    if (!newer) rec.elements = old.elements;
    // A text set without a magnitude keeps the stored one.
    if (rec.standardMagnitude > 90.0f) rec.standardMagnitude = old.standardMagnitude;
    // The record is rewritten at the index the search found. Its catalogue number is the same, so
    // the file order holds.
    if (fseek(f, 4 + kRecordSize * at, SEEK_SET) != 0 || PlatformFileWrite(&rec, sizeof rec, 1, f) != 1) {
      ok = 0;
      break;
    }
    if (newer) ++tleUpdates;
    // Counts each rewritten record whose text had a magnitude, even if the stored value was the
    // same.
    if (fresh[k].standardMagnitude <= 90.0f) ++magUpdates;
  }
  free(fresh);
  SatelliteRecord* old = nullptr;
  int32_t oldCount = 0;
  if (ok && added > 0) {
    // C needs a flush or seek between a write and a later read on an update stream. The full
    // re-read then includes the in-place changes.
    fflush(f);
    old = ReadAllRecords(f, stored, &oldCount);
    if (stored > 0 && !old) ok = 0;
  }
  // esat.bin is closed before ReplaceSatelliteFile writes the merged copy in its place.
  if (fclose(f) != 0) ok = 0;
  if (ok && added > 0) {
    // Additions come in text order; sorted, they merge into the stored order.
    SortByNumber(additions, added);
    // Merges the stored records, already in number order, with the sorted additions.
    ok = ReplaceSatelliteFile(old, oldCount, additions, added);
  }
  free(old);
  free(additions);
  if (ok) printf("%d tle updated, %d mags updated, %d added\n", tleUpdates, magUpdates, added);
  return ok;
}

int32_t UpdateSatelliteMagnitudes() {
  FILE* q = OpenSatelliteFileNamed("qsat.dat", "r");
  if (!q) return 0;
  uint32_t n;
  FILE* f = OpenSatelliteFile(&n);
  if (!f) {
    fclose(q);
    return 0;
  }
  char line[256];
  int32_t updated = 0, ok = 1;
  // The first line is skipped.
  ReadTextLine(q, line, sizeof line);
  while (ReadTextLine(q, line, sizeof line)) {
    // The number comes from the first 5 columns, and 99999 ends the list. A non-numeric line is
    // skipped.
    int32_t number = ParseFixedInt(line, 5);
    if (number == 99999) break;
    if (number == kNoIntValue || number < 0) continue;
    // The status letter is read at offset 6 and the magnitude from 4 characters at offset 33. A
    // missing magnitude becomes 99.9 and leaves the stored value alone.
    char letter = strlen(line) > 6 ? line[6] : ' ';
    double m = strlen(line) > 33 ? ParseFixedReal(line + 33, 4) : kNoRealValue;
    if (m == kNoRealValue) m = 99.9;
    uint32_t key = (uint32_t)number;
    int32_t at = -1;
    void* found = n ? BinarySearchFileRecords(f, 0, (int32_t)n - 1, &key, &at, CompareRecordKey) : nullptr;
    if (!found) continue;
    SatelliteRecord rec = *(SatelliteRecord*)found;
    free(found);
    // Stored as the listed value plus 0.75, so 4.0 becomes 4.75.
    if (m < 90.0) rec.standardMagnitude = (float)(m + 0.75);
    // Letters only add flags; an unknown letter or a blank changes none.
    switch (letter) {
      case 'c': rec.flags |= kSatFlagClassified; break;
      case 'd': rec.flags |= kSatFlagDropped; break;
      case 'f': rec.flags |= kSatFlagClassF; break;
      case 'g': rec.flags |= kSatFlagGeosynchronous; break;
      case 'h': rec.flags |= kSatFlagEccentric; break;
      case 's': rec.flags |= kSatFlagClassS; break;
      case 't': rec.flags |= kSatFlagClassT; break;
      default: break;
    }
    if (fseek(f, 4 + kRecordSize * at, SEEK_SET) != 0 || PlatformFileWrite(&rec, sizeof rec, 1, f) != 1) {
      ok = 0;
      break;
    }
    ++updated;
  }
  fclose(q);
  if (fclose(f) != 0) ok = 0;
  if (ok) printf("%d updated\n", updated);
  return ok;
}

// Writes to out A's records that are missing from B or changed, then B's records missing from A,
// flagged dropped. The count header is patched at the end, and *added counts B's dropped records.
int32_t CompareSatelliteFiles(FILE* a, FILE* b, FILE* out, int32_t* added) {
  *added = 0;
  uint32_t na, nb;
  if (fread(&na, 4, 1, a) != 1 || fread(&nb, 4, 1, b) != 1) return 0;
  int32_t ca = 0, cb = 0;
  SatelliteRecord* ra = ReadAllRecords(a, na, &ca);
  SatelliteRecord* rb = ReadAllRecords(b, nb, &cb);
  if ((na && !ra) || (nb && !rb)) {
    free(ra);
    free(rb);
    return 0;
  }
  // The look-ups into B rely on its order; sorting a sorted file changes nothing.
  if (cb > 1) qsort(rb, (size_t)cb, sizeof *rb, CompareNumbers);
  uint32_t written = 0;
  bool ok = PlatformFileWrite(&written, 4, 1, out) == 1;
  for (int32_t i = 0; i < ca && ok; ++i) {
    const SatelliteRecord& x = ra[i];
    const SatelliteRecord* y =
        cb ? (const SatelliteRecord*)bsearch(&x, rb, (size_t)cb, sizeof *rb, CompareNumbers) : nullptr;
    if (y) {
      // A magnitude change counts only when A has a magnitude. A record is written if that changed
      // or A's epoch is later, and records absent from B are always written.
      bool magChanged = x.standardMagnitude != y->standardMagnitude && x.standardMagnitude < 90.0f;
      if (!magChanged && !(y->elements.epoch < x.elements.epoch)) continue;
      printf("%4.1lf = %4.1lf  %lf = %lf %s\n", (double)y->standardMagnitude, (double)x.standardMagnitude,
             y->elements.epoch, x.elements.epoch, y->name);
    }
    ok = PlatformFileWrite(&x, sizeof x, 1, out) == 1;
    ++written;
  }
  if (cb > 1) qsort(ra, (size_t)ca, sizeof *ra, CompareNumbers);
  for (int32_t j = 0; j < cb && ok; ++j) {
    if (ca && bsearch(&rb[j], ra, (size_t)ca, sizeof *ra, CompareNumbers)) continue;
    SatelliteRecord y = rb[j];
    // B's records that A lacks are kept in the output but flagged dropped.
    y.flags |= kSatFlagDropped;
    ok = PlatformFileWrite(&y, sizeof y, 1, out) == 1;
    ++written;
    ++*added;
  }
  free(ra);
  free(rb);
  // Goes back to overwrite the placeholder count, so out must be seekable and open for writing.
  if (!ok || fseek(out, 0, SEEK_SET) != 0 || PlatformFileWrite(&written, 4, 1, out) != 1) return 0;
  return (int32_t)written;
}

void AppendSatelliteRecord(SatelliteRecord** array, const SatelliteRecord* rec, int32_t* count) {
  // Grows the array by one record per call. If realloc fails, the array and count stay as they
  // were and the record is not added.
  SatelliteRecord* grown = (SatelliteRecord*)realloc(*array, sizeof(SatelliteRecord) * (*count + 1));
  if (!grown) return;
  grown[*count] = *rec;
  *array = grown;
  ++*count;
}

void InitSatelliteRecord(SatelliteRecord* rec) {
  memset(rec->name, 0, sizeof rec->name);
  memset(rec->intlDesignator, 0, sizeof rec->intlDesignator);
  rec->catalogNumber = 0;
  // 99.9 is above the threshold of 90 that the update code reads as no magnitude; the elements are
  // left untouched.
  rec->standardMagnitude = 99.9f;
  rec->flags = 0;
}

char* FormatIntlDesignator(char* out, const char* designator) {
  int year = (designator[0] - '0') * 10 + (designator[1] - '0');
  // A two-digit year below 46 is read as 20xx, any other as 19xx: "98" gives 1998 and "05" gives
  // 2005.
  year += year < 46 ? 2000 : 1900;
  char launch[4];
  CopyFixedField(launch, designator + 2, (int32_t)strnlen(designator + 2, 3));
  char letter = strlen(designator) > 5 ? designator[5] : ' ';
  // out must hold 16 bytes. "98067A" gives "1998-067-A", and a designator of five characters or
  // fewer gets a blank letter.
  snprintf(out, 16, "%d-%s-%c", year, launch, letter);
  return out;
}

void SetSatelliteOrbitFlags(SatelliteRecord* rec) {
  // An eccentricity above 0.1 sets the eccentric flag; neither flag is ever cleared here.
  if (rec->elements.eccentricity > 0.1) rec->flags |= kSatFlagEccentric;
  double period = 6.283185307179586 / (rec->elements.meanMotion * 1440.0);
  // The period in days is 2 pi / (meanMotion * 1440). It counts as geosynchronous within 2.5 h of
  // one day: 0.004375 rad/min gives about 0.997 days, which sets the flag.
  if (fabs(1.0 - period) < 0.10416666666666667) rec->flags |= kSatFlagGeosynchronous;
}
