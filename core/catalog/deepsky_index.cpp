// deepsky_index.cpp: deep-sky common names and the Messier, NGC and IC cross-indexes.
#include "catalog/deepsky_index.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "platform/platform.h"

namespace {

// Codes that name catalogue files for OpenCatalogFile and CatalogFilePath; common names and their
// class index live in separate files.
constexpr int kCommonNamesCode = 54;
constexpr int kCommonNameIndexCode = 28;
constexpr int kMessierCode = 26;
constexpr int kNGCCode = 25;
constexpr int kICCode = 27;

// Classes are packed three bits per slot, slot 0 lowest: classes 29 (binary 011101) gives class 5
// for slot 0 and 3 for slot 1.
int32_t SlotClass(uint32_t classes, int slot) { return (int32_t)((classes >> (3 * slot)) & 7); }

// The next record of a scan into `current`, or false at the end of the file.
template <class Scan>
bool AdvanceScanRecord(Scan* scan) {
  if (!ReadCatalogRecord(scan->file, -1, &scan->current, sizeof scan->current)) return false;
  // Resetting the slot and incrementing number keeps number equal to the catalogue number of
  // current, which NextMatch reports.
  scan->slot = 0;
  ++scan->number;
  return true;
}

template <class Scan>
Scan* CreateScan(int code, int first, int wantedClass) {
  FILE* f = OpenCatalogFile(code);
  if (!f) return nullptr;
  Scan* scan = static_cast<Scan*>(std::calloc(1, sizeof(Scan)));
  // Record `first` is read before the scan is returned, so the first NextMatch call examines its
  // slot 0; on failure the file is closed and the partial scan freed.
  if (!scan || !ReadCatalogRecord(f, first, &scan->current, sizeof scan->current)) {
    std::fclose(f);
    std::free(scan);
    return nullptr;
  }
  scan->file = f;
  scan->number = first;
  scan->slot = 0;
  scan->wantedClass = wantedClass;
  return scan;
}

// Whether a match's slot is its suffix: an NGC number's slots are suffixes only when it has
// lettered components, an IC number's always.
bool SlotIsSuffix(const NGCScan& scan) { return scan.current.componentCount != 0; }
bool SlotIsSuffix(const ICScan&) { return true; }

// One step of either scan.
template <class Scan>
int NextMatch(Scan* scan, int slots, int32_t* number, int32_t* suffix) {
  if (!scan) return -1;
  // Each call uses up one slot; the scan moves to the next record only after all slots of the
  // current one are used, and end of file gives -1.
  if (scan->slot >= slots && !AdvanceScanRecord(scan)) return -1;
  int slot = scan->slot++;
  int32_t cls = SlotClass(scan->current.classes, slot);
  // A slot that does not match returns 0 rather than looping, so the caller keeps calling until it
  // gets 1 or -1.
  if (cls != scan->wantedClass) return 0;
  // A slot with class 0 and record 0 is empty, so even a scan for class 0 skips it.
  if (cls == 0 && scan->current.records[slot] == 0) return 0;
  // A nonnegative *suffix limits matches to that slot. Because the matched slot, or 0, is written
  // back, a caller that wants every slot sets *suffix negative again before the next call.
  if (*suffix >= 0 && *suffix != slot) return 0;
  *number = scan->number;
  *suffix = SlotIsSuffix(*scan) ? slot : 0;
  return 1;
}

template <class Scan>
void FreeScan(Scan* scan) {
  if (!scan) return;
  if (scan->file) std::fclose(scan->file);
  std::free(scan);
}

}  // namespace

FILE* OpenCommonNames() {
  char path[kCatalogPathSize];
  return PlatformFileOpen(CatalogFilePath(path, kCommonNamesCode, CatalogFolderOfCode(kCommonNamesCode)), "rb");
}

ByteFile* OpenCommonNameBytes() {
  char path[kCatalogPathSize];
  return OpenReferenceBytes(CatalogFilePath(path, kCommonNamesCode, CatalogFolderOfCode(kCommonNamesCode)));
}

int ReadCommonNameBytes(ByteFile* f, int i, char* out) {
  if (!f || i < 0 || i >= kCommonNameCount) return 0;
  char name[kCommonNameSize];
  // Names lie back to back at i * kCommonNameSize, so entry i here is the same name as record i +
  // 1 in ReadCommonName.
  if (SeekByteFile(f, (long)i * kCommonNameSize) != 0 || ReadByteFile(f, name, sizeof name) != sizeof name) return 0;
  name[kCommonNameSize - 1] = 0;
  std::memcpy(out, name, sizeof name);
  return 1;
}

int ReadCommonName(FILE* f, int i, char* out) {
  if (!f || i < 0 || i >= kCommonNameCount) return 0;
  char name[kCommonNameSize];
  // Catalogue records are numbered from 1, so name i is record i + 1.
  if (!ReadCatalogRecord(f, i + 1, name, sizeof name)) return 0;
  name[kCommonNameSize - 1] = 0;  // a name that fills its field still ends inside the buffer
  std::memcpy(out, name, sizeof name);
  return 1;
}

int CopyCommonName(int index, char* out, size_t size) {
  if (index < 0 || !out || size == 0) return 0;
  char name[kCommonNameSize];
  FILE* names = OpenCommonNames();
  // ReadCommonName returns 0 for a null file, so a missing names file simply yields 0.
  int read = ReadCommonName(names, index, name);
  if (names) std::fclose(names);
  // snprintf cuts the name to size and always ends it with a terminator.
  if (read) std::snprintf(out, size, "%s", name);
  return read;
}

FILE* OpenCommonNameIndex() { return OpenCatalogFile(kCommonNameIndexCode); }

int ReadCommonNameIndex(FILE* f, int i, int32_t* deepSkyClass, int32_t* record) {
  if (i < -1) return 0;
  CommonNameIndexEntry entry;
  // An i of -1 reads the entry after the last one read, which is how the index is walked in order.
  int32_t read = ReadCatalogRecord(f, i == -1 ? -1 : i + 1, &entry, sizeof entry);
  if (!read) return 0;
  *deepSkyClass = entry.deepSkyClass;
  *record = entry.record;
  return read;  // the 1-based number of the entry read is the index of the following one
}

int FindCommonName(const char* text, int32_t* deepSkyClass, int32_t* record) {
  if (!text || !GetCatalogFolder(1)) return 0;
  FILE* names = OpenCommonNames();
  if (!names) return 0;
  char name[kCommonNameSize];
  for (int i = 0; i < kCommonNameCount && ReadCommonName(names, i, name); ++i) {
    // The first name in file order that MatchPrefixNoCase accepts wins, and its position i picks
    // the class and record from the index file.
    if (!MatchPrefixNoCase(text, name)) continue;
    std::fclose(names);
    FILE* index = OpenCommonNameIndex();
    // Returning -1 sets a missing index file apart from 0, which means no name matched.
    if (!index) return -1;
    int found = ReadCommonNameIndex(index, i, deepSkyClass, record);
    std::fclose(index);
    return found ? 1 : 0;
  }
  std::fclose(names);
  return 0;
}

FILE* OpenMessierIndex() { return OpenCatalogFile(kMessierCode); }
FILE* OpenNGCIndex() { return OpenCatalogFile(kNGCCode); }
FILE* OpenICIndex() { return OpenCatalogFile(kICCode); }

int ReadMessierEntry(FILE* f, int n, int32_t* deepSkyClass, int32_t* record) {
  MessierIndexEntry entry;
  // Class 255 marks a Messier number without an entry, which counts as not found.
  if (!ReadCatalogRecord(f, n, &entry, sizeof entry) || entry.deepSkyClass == 255) return 0;
  *deepSkyClass = entry.deepSkyClass;
  *record = entry.record;
  return 1;
}

int LookupNGC(FILE* f, int n, int suffix, int32_t deepSkyClass[2], int32_t record[2]) {
  // The record has seven slots; a larger suffix (a component count above 6 in a damaged
  // file, say) would address bytes past the record.
  if (suffix < 0 || suffix >= kNGCSlots) return 0;
  NGCIndexRecord r;
  if (!ReadCatalogRecord(f, n, &r, sizeof r)) return 0;
  // A lettered suffix needs that many components: with componentCount 2, suffixes 0 to 2 pass and
  // 3 fails; a number without components accepts only suffix 0.
  if (r.componentCount < suffix || (suffix != 0 && r.componentCount == 0)) return 0;
  int32_t cls = SlotClass(r.classes, suffix), rec = r.records[suffix];
  if (cls == 0 && rec == 0) return 0;
  deepSkyClass[0] = cls;
  record[0] = rec;
  // An unlettered number with a second object in slot 1 reports both and returns 2, so callers
  // pass arrays of two; otherwise only index 0 is written.
  if (r.componentCount != 0 || r.records[1] == 0) return 1;
  deepSkyClass[1] = SlotClass(r.classes, 1);
  record[1] = r.records[1];
  return 2;
}

int LookupIC(FILE* f, int n, int suffix, int32_t* deepSkyClass, int32_t* record) {
  // Two lettered galaxies whose suffix lies beyond the record's three slots.
  if ((n == 683 && suffix == 5) || (n == 5269 && suffix == 3)) {
    *deepSkyClass = kDeepSkyGalaxy;
    *record = n == 683 ? 34807 : 70253;
    return 1;
  }
  // The cases above come before this check, so they are answered even when f is null.
  if (!f || n < 1 || suffix < 0 || suffix >= kICSlots) return 0;
  // IC records have a fixed size and are numbered from 1: number n starts at byte (n - 1) *
  // sizeof(ICIndexRecord).
  if (std::fseek(f, (long)(n - 1) * (long)sizeof(ICIndexRecord), SEEK_SET) != 0) return 0;
  ICIndexRecord r;
  // A short read returns -1, while an empty slot returns 0, so callers can tell the two apart.
  if (std::fread(&r, sizeof r, 1, f) != 1) return -1;
  int32_t cls = SlotClass(r.classes, suffix), rec = r.records[suffix];
  if (cls == 0 && rec == 0) return 0;
  *deepSkyClass = cls;
  *record = rec;
  return 1;
}

NGCScan* CreateNGCScan(int first, int wantedClass) { return CreateScan<NGCScan>(kNGCCode, first, wantedClass); }
ICScan* CreateICScan(int first, int wantedClass) { return CreateScan<ICScan>(kICCode, first, wantedClass); }

int NextNGCMatch(NGCScan* scan, int32_t* number, int32_t* suffix) { return NextMatch(scan, kNGCSlots, number, suffix); }

int NextICMatch(ICScan* scan, int32_t* number, int32_t* suffix) { return NextMatch(scan, kICSlots, number, suffix); }

void FreeNGCScan(NGCScan* scan) { FreeScan(scan); }
void FreeICScan(ICScan* scan) { FreeScan(scan); }

int PositionsCoincide(double a1, double b1, double a2, double b2) {
  // Both differences must be below 0.09: 10.00 and 10.08 coincide, while 10.00 and 10.10 do not.
  return std::fabs(a1 - a2) < 0.09 && std::fabs(b1 - b2) < 0.09 ? 1 : 0;
}
