// pn_indexes.cpp: the designation indexes of the planetary nebulae and the walks over the PK
// and PN G indexes in designation order.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/planetary_nebulae.h"
#include "platform/binary_search.h"

namespace {

// Maps the designations of planetary nebulae to nebula ids through fixed-layout index files, each
// opened by its catalogue code. The numbered series (Abell, ARO, ESO, Minkowski, Haro, Kohoutek,
// Henize) are flat tables of u16 slots read at byte slot × 2. The PK and PN G indexes begin with
// one entry per whole degree of longitude, and each entry points at that degree's own entries. The
// designation file is binary searched by its exact text. The scan objects keep an open file, so
// each Next call relies on the previous read leaving the stream just past the last entry it
// returned, and each scan must be released with its Free function.
constexpr int kPKCode = 37;
constexpr int kAbellPNCode = 60;
constexpr int kAROCode = 61;
constexpr int kESOPNCode = 62;
constexpr int kMinkowskiCode = 63;
constexpr int kHaroCode = 64;
constexpr int kKohoutekCode = 65;
constexpr int kHenizeCode = 66;
constexpr int kPNGCode = 67;
constexpr int kPNDesignationCode = 68;

// Marks an empty slot in a PK latitude table.
constexpr uint16_t kNoId = 0xFFFF;
constexpr int kLongitudes = 360;
constexpr int kFirstESOField = 11;
constexpr int kESONumbersPerField = 82;
constexpr int kMinkowskiWidth = 93;
constexpr int kHaroWidth = 76;
constexpr int kKohoutekWidth = 95;

// He n-second lives at slot second - first(n) + base(n); each series ends where the next
// begins, so a second number outside its series would read another series' slot.
struct HenizeSeries {
  int first;
  int base;
  int last;  // highest second number, 0 open-ended
};
// Worked slots: He 2-10 is 10 - 1 + 8 = 17, and He 3-519 is 519 - 519 + 476 = 476; series 2 fills
// slots 8..475, so series 3 starts right after it.
constexpr HenizeSeries kHenizeSeries[3] = {{1, 0, 8}, {1, 8, 468}, {519, 476, 0}};

// Slot `slot` of a table of u16 slots holding id + 1: the id, -1 for 0 or a failed read.
int ReadIdPlusOne(FILE* f, long slot) {
  uint16_t value;
  // The byte offset is slot × 2; a stored 0 comes back as -1, which means the same as a failed
  // read.
  if (slot < 0 || !ReadCatalogU16At(f, slot * 2, &value)) return -1;
  return (int)value - 1;
}

// Number pairs "first-second" in rows of `width` second numbers.
int LookupPair(FILE* f, int first, int second, int width) {
  if (first < 1 || second < 1 || second > width) return -1;
  // Rows hold `width` slots each; Minkowski 2-5 is slot 1 × 93 + 4 = 97, at byte 194.
  return ReadIdPlusOne(f, (long)(first - 1) * width + second - 1);
}

// A PN G longitude as the designation shows it: rounded to tenths first, so 12.96 is 13.0, and
// 360.0 is 0.0. False outside 0..360.
bool SplitPNGLongitude(double longitude, int* degrees, int* tenths) {
  if (!(longitude >= 0.0 && longitude <= 360.0)) return false;
  // 12.96 becomes 129.6, which rounds to 130 (degrees 13, tenths 0); 359.96 and 360.0 both reach
  // 3600 and wrap to 0.
  long l10 = std::lround(longitude * 10.0);
  if (l10 >= kLongitudes * 10) l10 -= kLongitudes * 10;
  *degrees = (int)(l10 / 10);
  *tenths = (int)(l10 % 10);
  return true;
}

bool ReadPNGLongitude(FILE* f, int degrees, PNGLongitudeEntry* entry) {
  // The seek leaves the stream at the degree's first entry, which FindPNGEntry's sequential reads
  // need.
  return ReadCatalogBytesAt(f, (long)degrees * (long)sizeof *entry, entry, sizeof *entry) &&
         std::fseek(f, entry->offset, SEEK_SET) == 0;
}

// The index among the `count` entries at the file position of the first with these tenths
// and latitude: -1 when none, -2 on a failed read.
int FindPNGEntry(FILE* f, int count, int tenths, int latitude, uint16_t* id) {
  // Each read advances the stream, so on a match it stands just past the matched entry and not on
  // it.
  for (int i = 0; i < count; ++i) {
    PNGEntry e;
    if (std::fread(&e, sizeof e, 1, f) != 1) return -2;
    if (e.tenths == tenths && e.latitude == latitude) {
      *id = e.id;
      return i;
    }
  }
  return -1;
}

int32_t ComparePNDesignation(const void* key, FILE* file, int32_t mid, void** out) {
  PNDesignationRecord r;
  // A failed read counts as no match. On a match a malloc'd copy of the record is handed out for
  // the caller to free; if malloc fails, out is null.
  if (!ReadCatalogBytesAt(file, (long)mid * (long)sizeof r, &r, sizeof r)) return 1;
  char designation[sizeof r.designation + 1];
  CopyFixedField(designation, r.designation, (int32_t)sizeof r.designation);
  int c = std::strcmp(static_cast<const char*>(key), designation);
  if (c == 0) {
    void* copy = std::malloc(sizeof r);
    if (copy) std::memcpy(copy, &r, sizeof r);
    *out = copy;
  }
  return c;
}

}  // namespace

FILE* OpenPKIndex() { return OpenCatalogFile(kPKCode); }
FILE* OpenAbellPNIndex() { return OpenCatalogFile(kAbellPNCode); }
FILE* OpenAROIndex() { return OpenCatalogFile(kAROCode); }
FILE* OpenESOPNIndex() { return OpenCatalogFile(kESOPNCode); }
FILE* OpenMinkowskiIndex() { return OpenCatalogFile(kMinkowskiCode); }
FILE* OpenHaroIndex() { return OpenCatalogFile(kHaroCode); }
FILE* OpenKohoutekIndex() { return OpenCatalogFile(kKohoutekCode); }
FILE* OpenHenizeIndex() { return OpenCatalogFile(kHenizeCode); }
FILE* OpenPNGIndex() { return OpenCatalogFile(kPNGCode); }
FILE* OpenPNDesignations() { return OpenCatalogFile(kPNDesignationCode); }

// parts[0] is whole degrees of longitude, and parts[1] is the latitude, shifted by
// kPKLatitudeOffset into a slot index bounded by that longitude's lastSlot.
int LookupPK(FILE* f, const int32_t parts[2]) {
  if (parts[0] < 0 || parts[0] >= kLongitudes) return -1;
  PKLongitudeEntry entry;
  if (!ReadCatalogBytesAt(f, (long)parts[0] * (long)sizeof entry, &entry, sizeof entry)) return -1;
  long slot = (long)parts[1] + kPKLatitudeOffset;
  if (slot < 0 || slot > entry.lastSlot) return -1;
  uint16_t id;
  if (!ReadCatalogU16At(f, entry.offset + slot * 2, &id) || id == kNoId) return -1;
  return id;
}

int LookupAbellPN(FILE* f, int n) {
  uint16_t id;
  // This table stores ids directly, not id + 1, so a stored 0 is a real id here.
  if (n < 1 || !ReadCatalogU16At(f, (long)(n - 1) * 2, &id)) return -1;
  return id;
}

int LookupARO(FILE* f, int n) { return n < 1 ? -1 : ReadIdPlusOne(f, n - 1); }

int LookupESOPN(FILE* f, int field, int number) {
  if (field < kFirstESOField) return -1;
  // Field 11 is row 1; ESO 12-3 is row 2, slot 82 + 2 = 84.
  return LookupPair(f, field - kFirstESOField + 1, number, kESONumbersPerField);
}

int LookupMinkowski(FILE* f, int first, int second) { return LookupPair(f, first, second, kMinkowskiWidth); }
int LookupHaro(FILE* f, int first, int second) { return LookupPair(f, first, second, kHaroWidth); }
int LookupKohoutek(FILE* f, int first, int second) { return LookupPair(f, first, second, kKohoutekWidth); }

int LookupHenize(FILE* f, int n, int second) {
  if (n < 1 || n > 3) return -1;
  const HenizeSeries& s = kHenizeSeries[n - 1];
  if (second < s.first || (s.last && second > s.last)) return -1;
  return ReadIdPlusOne(f, second - s.first + s.base);
}

int LookupPNG(FILE* f, double longitude, double latitude) {
  int degrees, tenths;
  if (!SplitPNGLongitude(longitude, &degrees, &tenths)) return -1;
  PNGLongitudeEntry entry;
  if (!ReadPNGLongitude(f, degrees, &entry)) return -1;
  uint16_t id;
  // The latitude is rounded to signed tenths, and both it and the longitude tenths must match
  // exactly.
  if (FindPNGEntry(f, entry.count, tenths, (int)std::lround(latitude * 10.0), &id) < 0) return -1;
  return id;
}

int ReadPNDesignation(FILE* f, int i, char* out) {
  PNDesignationRecord r;
  // Returns the record's nebula id, or -1 on a bad argument or failed read.
  if (!out || i < 0 || !ReadCatalogBytesAt(f, (long)i * (long)sizeof r, &r, sizeof r)) return -1;
  CopyFixedField(out, r.designation, (int32_t)sizeof r.designation);
  return r.id;
}

int FindPNByDesignation(const char* text) {
  if (!text || !*text) return -1;
  FILE* f = OpenPNDesignations();
  if (!f) return -1;
  // Searches records 0..kPNDesignationRecords-1; the comparison uses strcmp, so only an exact text
  // matches. The file is closed before the copied record is read and freed.
  void* found = BinarySearchFileRecords(f, 0, kPNDesignationRecords - 1, text, nullptr, ComparePNDesignation);
  std::fclose(f);
  if (!found) return -1;
  int id = static_cast<PNDesignationRecord*>(found)->id;
  std::free(found);
  return id;
}

PKScan* CreatePKScan(const int32_t parts[2]) {
  // The lower latitude bound keeps the starting slot at 0 or above. A start above lastSlot is
  // caught by the first NextPKMatch call, which then returns -2.
  if (parts[0] < 0 || parts[0] >= kLongitudes || parts[1] < -kPKLatitudeOffset) return nullptr;
  FILE* f = OpenPKIndex();
  if (!f) return nullptr;
  PKLongitudeEntry entry;
  // calloc zeroes every field that is not set below.
  PKScan* scan = static_cast<PKScan*>(std::calloc(1, sizeof(PKScan)));
  long slot = (long)parts[1] + kPKLatitudeOffset;
  if (!scan || !ReadCatalogBytesAt(f, (long)parts[0] * (long)sizeof entry, &entry, sizeof entry) ||
      std::fseek(f, entry.offset + slot * 2, SEEK_SET) != 0) {
    std::fclose(f);
    std::free(scan);
    return nullptr;
  }
  scan->file = f;
  scan->longitude = parts[0];
  scan->lastSlot = entry.lastSlot;
  scan->slot = (int32_t)slot;
  scan->active = 1;
  return scan;
}

int NextPKMatch(PKScan* scan, int32_t parts[2]) {
  // Returns ids slot by slot from the scan's position, skipping empty slots; -2 ends the walk at
  // lastSlot or on a failed read. The guard stops a finished scan without reading.
  if (!scan || !scan->file || scan->slot - 1 > scan->lastSlot) return -2;
  for (;;) {
    uint8_t raw[2];
    if (std::fread(raw, sizeof raw, 1, scan->file) != 1) return -2;
    int32_t slot = scan->slot++;
    if (slot > scan->lastSlot) return -2;
    // The slot is decoded little-endian from the raw bytes.
    uint16_t id = (uint16_t)(raw[0] | (raw[1] << 8));
    if (id == kNoId) continue;
    parts[0] = scan->longitude;
    parts[1] = slot - kPKLatitudeOffset;
    return id;
  }
}

void FreePKScan(PKScan* scan) {
  if (!scan) return;
  if (scan->file) std::fclose(scan->file);
  std::free(scan);
}

PNGScan* CreatePNGScan(double longitude, double latitude) {
  int degrees, tenths;
  if (!SplitPNGLongitude(longitude, &degrees, &tenths)) return nullptr;
  FILE* f = OpenPNGIndex();
  if (!f) return nullptr;
  PNGScan* scan = static_cast<PNGScan*>(std::calloc(1, sizeof(PNGScan)));
  PNGLongitudeEntry entry;
  // Starting at -2 sends a failed allocation or longitude read straight to the cleanup, before
  // entry is used.
  int found = -2;
  uint16_t id;
  if (scan && ReadPNGLongitude(f, degrees, &entry)) {
    scan->latitude = (int32_t)std::lround(latitude * 10.0);
    found = FindPNGEntry(f, entry.count, tenths, scan->latitude, &id);
  }
  if (found == -1) found = 0;  // no such designation: the longitude's first entry
  // FindPNGEntry left the stream past the matched entry, so this seek steps back to it, and
  // NextPNGMatch returns it first.
  if (found < 0 || std::fseek(f, entry.offset + (long)found * (long)sizeof(PNGEntry), SEEK_SET) != 0) {
    std::fclose(f);
    std::free(scan);
    return nullptr;
  }
  scan->file = f;
  scan->longitude = degrees;
  scan->count = entry.count;
  scan->position = (uint16_t)found;
  return scan;
}

// Returns 1 with out set to the longitude in degrees plus tenths and the latitude in degrees, or 0
// when the walk ends or a read fails.
int NextPNGMatch(PNGScan* scan, double out[2]) {
  if (!scan || !scan->file) return 0;
  // Longitudes without entries are passed over; one full turn without any ends the walk.
  for (int moved = 0; scan->position >= scan->count; ++moved) {
    if (moved >= kLongitudes) return 0;
    // After longitude 359 comes 0; the longitude read also moves the stream to that degree's
    // entries.
    scan->longitude = scan->longitude >= kLongitudes - 1 ? 0 : scan->longitude + 1;
    PNGLongitudeEntry entry;
    if (!ReadPNGLongitude(scan->file, scan->longitude, &entry)) return 0;
    scan->count = entry.count;
    scan->position = 0;
  }
  PNGEntry e;
  if (std::fread(&e, sizeof e, 1, scan->file) != 1) return 0;
  out[0] = scan->longitude + e.tenths * 0.1;
  out[1] = e.latitude * 0.1;
  ++scan->position;
  return 1;
}

void FreePNGScan(PNGScan* scan) {
  if (!scan) return;
  if (scan->file) std::fclose(scan->file);
  std::free(scan);
}
