// star_indexes.cpp: catalogue numbers to master-catalogue stars through the direct,
// Durchmusterung and Tycho-2 cross-index files.
#include "catalog/star_indexes.h"

#include <cctype>
#include <cstdlib>

#include "catalog/byte_order.h"
#include "catalog/catalog_files.h"
#include "catalog/dm_designation.h"
#include "platform/binary_search.h"

namespace {

constexpr int32_t kEmptySlot = 0xFFFFFF;

// One 3-byte star entry, record n (1-based) or the next for -1; 0 when unreadable.
int32_t ReadStarEntry(FILE* file, int32_t n) {
  // A record that cannot be read gives 0, the same value an entry without a star holds, so callers
  // cannot tell a failed read from an empty entry.
  uint8_t raw[3];
  if (!ReadCatalogRecord(file, n, raw, sizeof raw)) return 0;
  return (int32_t)LeU24(raw);
}

// A two-star entry into stars: 2 both, 1 the first only, 0 otherwise.
int32_t ReadStarPair(FILE* file, int32_t n, int32_t stars[2]) {
  uint8_t raw[6];
  if (!ReadCatalogRecord(file, n, raw, sizeof raw)) return 0;
  stars[0] = (int32_t)LeU24(raw);
  stars[1] = (int32_t)LeU24(raw + 3);
  // A zero first star means the whole entry counts as empty, even when the second star is set.
  if (stars[0] == 0) return 0;
  return stars[1] != 0 ? 2 : 1;
}

// The slots of a Durchmusterung entry up to the first empty one: how many were filled, or
// -1 when the entry cannot be read.
int32_t ReadDMSlots(FILE* file, long entry, int32_t slotCount, uint32_t slots[4]) {
  uint8_t raw[12];
  // The entry is 0-based, but catalogue records are 1-based, hence the +1. Only slotCount * 3
  // bytes are read, so a 3-slot CD entry uses 9 of the 12 bytes.
  if (!file || !ReadCatalogRecord(file, (int32_t)(entry + 1), raw, (size_t)slotCount * 3)) return -1;
  // Each 24-bit slot is decoded in turn, and decoding stops at the first slot holding kEmptySlot.
  // That slot's value is still written to slots but is not counted, and later slots are left
  // unset.
  int32_t filled = 0;
  while (filled < slotCount && (slots[filled] = LeU24(raw + filled * 3)) != (uint32_t)kEmptySlot) ++filled;
  return filled;
}

// CD and CP: every filled slot of the entry.
int32_t FindDMStarsInZones(FILE* file, int32_t zone, char sign, int32_t number, int32_t firstCode, int32_t lastCode,
                           int32_t perZone, int32_t slotCount, int32_t* stars) {
  int32_t code = DMZoneCode(sign, zone);
  // The entry index is (code - firstCode) * perZone + number - 1. For example, CD code 113 with
  // number 5 gives 1 * 19834 + 4 = 19838, which is read as record 19839.
  if (code < firstCode || code > lastCode || number < 1 || number > perZone) return 0;
  uint32_t slots[4];
  int32_t filled = ReadDMSlots(file, (long)(code - firstCode) * perZone + number - 1, slotCount, slots);
  for (int32_t i = 0; i < filled; ++i) stars[i] = (int32_t)slots[i];
  // ReadDMSlots gives -1 on a failed read. The copy loop then does nothing, and the result is
  // clamped to 0.
  return filled < 0 ? 0 : filled;
}

// The search key handed to the file binary search. Number and component are the target, star
// receives the match, and readFailed marks a failed seek or read.
struct TychoKey {
  // This is the byte offset of the region's star list, and each probe reads from it plus mid
  // entries.
  long listOffset;
  int32_t number;
  int32_t component;
  int32_t star;
  int32_t readFailed;
};

// Returns -1 when the key sorts before entry mid and 1 when it sorts after. Entries are ordered by
// number first and component second.
int32_t CompareTychoEntry(const void* keyPointer, FILE* file, int32_t mid) {
  TychoKey* key = (TychoKey*)keyPointer;
  uint8_t raw[kTychoStarEntrySize];
  if (std::fseek(file, key->listOffset + (long)mid * kTychoStarEntrySize, SEEK_SET) != 0 ||
      std::fread(raw, sizeof raw, 1, file) != 1) {
    key->readFailed = 1;
    return 0;  // stops the search; the failure is reported as not found
  }
  uint16_t packed = LeU16(raw + 3);
  // The low 14 bits hold number - 1 and the top 2 bits hold component - 1. For example, packed
  // 0x4005 decodes to number 6 and component 2.
  int32_t number = (packed & 0x3FFF) + 1, component = (packed >> 14) + 1;
  if (key->number != number) return key->number < number ? -1 : 1;
  if (key->component != component) return key->component < component ? -1 : 1;
  // The star is stored only on a real match, so key.star stays 0 when nothing matches.
  key->star = (int32_t)LeU24(raw);
  return 0;
}

// Offset and entry count of a region's star list; false for a refused region or a failed read.
bool ReadTychoRegion(FILE* file, int32_t region, long* offset, int32_t* count) {
  uint8_t raw[kTychoIndexEntrySize];
  if (!file || region < 1 || region > kTychoRegions || !ReadCatalogRecord(file, region, raw, sizeof raw)) return false;
  *offset = LeI32(raw);
  *count = LeI32(raw + 4);
  // A negative list offset is treated as a region without a list.
  return *offset >= 0;
}

}  // namespace

FILE* OpenHipIndex() { return OpenCatalogFile(16); }
FILE* OpenHRIndex() { return OpenCatalogFile(10); }
FILE* OpenGCIndex() { return OpenCatalogFile(11); }
FILE* OpenSAOIndex() { return OpenCatalogFile(4); }
FILE* OpenPPMIndex() { return OpenCatalogFile(50); }
FILE* OpenHDIndex() { return OpenCatalogFile(12); }
FILE* OpenFlamsteedIndex() { return OpenCatalogFile(8); }
FILE* OpenBayerIndex() { return OpenCatalogFile(9); }
FILE* OpenBDIndex() { return OpenCatalogFile(5); }
FILE* OpenCDIndex() { return OpenCatalogFile(6); }
FILE* OpenCPIndex() { return OpenCatalogFile(7); }
FILE* OpenTychoIndex() { return OpenCatalogFile(57); }

// The n >= 1 test leaves out the -1 "next entry" read that HR and GC allow.
int32_t FindHipStar(FILE* file, int32_t n) { return n >= 1 ? ReadStarEntry(file, n) : 0; }
int32_t FindHRStar(FILE* file, int32_t n) { return ReadStarEntry(file, n); }
int32_t FindGCStar(FILE* file, int32_t n) { return ReadStarEntry(file, n); }
int32_t FindSAOStar(FILE* file, int32_t n) { return n >= 1 && n <= kSaoLast ? ReadStarEntry(file, n) : 0; }

int32_t FindPPMStar(FILE* file, int32_t n) {
  if (n >= 1 && n <= kPpmMainLast) return ReadStarEntry(file, n);
  // The supplement is shifted down by 700001 - 1 - 378910 = 321090 entries. So 700001 maps to
  // entry 378911, directly after the last main entry.
  if (n >= kPpmSupplementFirst) return ReadStarEntry(file, n - (kPpmSupplementFirst - 1 - kPpmMainLast));
  return 0;
}

int32_t FindHDStars(FILE* file, int32_t n, int32_t stars[2]) { return ReadStarPair(file, n, stars); }

int32_t FindFlamsteedStars(FILE* file, int32_t number, int32_t constellation, int32_t stars[2]) {
  // Out-of-range numbers would read another constellation's entry.
  if (number < 1 || number > kFlamsteedNumbers || constellation < 0 || constellation > 87) return 0;
  // There are 139 entries per constellation. Constellation 0 number 1 is record 1, and
  // constellation 1 number 1 is record 140.
  return ReadStarPair(file, constellation * kFlamsteedNumbers + number, stars);
}

int32_t FindBayerStars(FILE* file, int32_t letter, int32_t superscript, int32_t constellation, int32_t stars[2]) {
  if (letter == -1) return ReadStarPair(file, -1, stars);
  if (letter < 0 || letter > 23 || superscript < 0 || superscript >= kBayerSuperscripts || constellation < 0 ||
      constellation > 87)
    return 0;
  // Each constellation has 24 letters and each letter has 9 superscripts, plus one for 1-based
  // records. Constellation 0 alpha without superscript is record 1, and beta is record 10.
  return ReadStarPair(file, (constellation * 24 + letter) * kBayerSuperscripts + superscript + 1, stars);
}

int32_t FindBDStars(FILE* file, int32_t zone, char sign, int32_t number, char suffix, int32_t stars[4]) {
  static const char kSuffixLetters[] = " ABCDNPS";
  int32_t code = DMZoneCode(sign, zone);
  // Only negative codes are refused here. A code beyond the file's zones fails later, in the
  // record read.
  if (code < 0 || number < 1 || number > kBDStarsPerZone) return 0;
  uint32_t slots[4];
  int32_t filled = ReadDMSlots(file, (long)code * kBDStarsPerZone + number - 1, 4, slots);
  if (filled < 0) return 0;
  const char wanted = (char)std::toupper((unsigned char)suffix);
  int32_t matches = 0;
  for (int32_t i = 0; i < filled; ++i) {
    // The top 3 bits of a 24-bit slot pick one of the 8 suffix letters, and the low 21 bits hold
    // the star record.
    char letter = kSuffixLetters[slots[i] >> 21];
    if (letter == wanted || (letter == ' ' && wanted == 'A')) stars[matches++] = (int32_t)(slots[i] & 0x1FFFFF);
  }
  if (matches > 0) return matches;
  // A failed match is reported as 0 when the entry holds several suffixed stars and as -1 when it
  // holds at most one.
  return filled >= 2 ? 0 : -1;
}

int32_t FindCDStars(FILE* file, int32_t zone, char sign, int32_t number, char suffix, int32_t stars[3]) {
  (void)suffix;
  return FindDMStarsInZones(file, zone, sign, number, 112, 179, kCDStarsPerZone, 3, stars);
}

int32_t FindCPStars(FILE* file, int32_t zone, char sign, int32_t number, char suffix, int32_t stars[4]) {
  (void)suffix;
  return FindDMStarsInZones(file, zone, sign, number, 108, 180, kCPStarsPerZone, 4, stars);
}

int32_t ReadDMZoneCounts(char sign, int32_t zone, uint32_t* bd, uint32_t* cd, uint32_t* cp) {
  int32_t code = DMZoneCode(sign, std::abs(zone));
  if (code < 0 || code > 179) return 0;
  // The zone-count file is opened and closed on every call. It is closed before the read result is
  // checked, so no path leaves it open.
  FILE* file = OpenCatalogFile(58);
  if (!file) return 0;
  uint8_t raw[6];
  int32_t ok = ReadCatalogRecord(file, code + 1, raw, sizeof raw) ? 1 : 0;
  std::fclose(file);
  if (!ok) return 0;
  if (bd) *bd = LeU16(raw);
  if (cd) *cd = LeU16(raw + 2);
  if (cp) *cp = LeU16(raw + 4);
  return 1;
}

int32_t FindTychoStar(FILE* file, int32_t region, int32_t number, int32_t component) {
  long offset;
  int32_t count;
  if (!ReadTychoRegion(file, region, &offset, &count)) return 0;
  // A plain halving search over the region's own entries: no probe ever lands in a
  // neighbouring region's list or before the start of this one.
  TychoKey key = {offset, number, component, 0, 0};
  // The comparator returns 0 on a failed read, and the search treats that like a match. So
  // readFailed has to be checked separately before key.star can be trusted.
  if (BinarySearchFileIndex(file, 0, count - 1, &key, CompareTychoEntry) < 0 || key.readFailed) return 0;
  return key.star;
}

TychoRegionIterator* OpenTychoRegion(int32_t region) {
  if (region < 1 || region > kTychoRegions) return nullptr;
  FILE* file = OpenTychoIndex();
  long offset;
  int32_t count;
  if (!file) return nullptr;
  TychoRegionIterator* it = nullptr;
  // The file is positioned at the start of the region's list here, so NextTychoRegionStar can read
  // the entries one after another without seeking.
  if (ReadTychoRegion(file, region, &offset, &count) && std::fseek(file, offset, SEEK_SET) == 0)
    it = static_cast<TychoRegionIterator*>(std::malloc(sizeof(TychoRegionIterator)));
  if (!it) {
    std::fclose(file);
    return nullptr;
  }
  // The iterator owns the file from here on, and only CloseTychoRegion closes it and frees the
  // iterator.
  it->file = file;
  it->remaining = count;
  return it;
}

int32_t NextTychoRegionStar(TychoRegionIterator* it, int32_t* number, int32_t* component) {
  if (!it || it->remaining <= 0) return 0;
  uint8_t raw[kTychoStarEntrySize];
  if (std::fread(raw, sizeof raw, 1, it->file) != 1) return 0;
  // remaining drops only after a full entry is read, so a short read does not use up the count.
  --it->remaining;
  uint16_t packed = LeU16(raw + 3);
  *number = (packed & 0x3FFF) + 1;
  *component = (packed >> 14) + 1;
  return 1;
}

void CloseTychoRegion(TychoRegionIterator* it) {
  if (!it) return;
  std::fclose(it->file);
  std::free(it);
}
