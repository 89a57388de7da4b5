// galaxy_indexes.cpp: MCG, ESO, Markarian, Arp, UGC and PGC numbers to galaxy records. The
// fixed answers cover designations whose suffix or companions the index files cannot hold.
#include <cstdio>

#include "catalog/byte_order.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"

namespace {

// An all-ones 3-byte slot marks "none". ReadSlot also returns it on a failed read, so a missing
// entry and a read failure look alike.
constexpr uint32_t kEmptySlot = 0xFFFFFF;
// ESO slots are 4 bytes wide, so their "none" value is 32 bits of ones.
constexpr uint32_t kEmptyEsoSlot = 0xFFFFFFFF;

// A 3-byte slot; kEmptySlot when it cannot be read.
uint32_t ReadSlot(FILE* f, long offset) {
  uint8_t raw[3];
  if (!ReadCatalogBytesAt(f, offset, raw, sizeof raw)) return kEmptySlot;
  return LeU24(raw);
}

// One slot per number: the galaxy, 0 for none.
int LookupSingleSlot(FILE* f, int number) {
  if (number < 1) return 0;
  uint32_t slot = ReadSlot(f, (long)(number - 1) * 3);
  return slot == kEmptySlot ? 0 : (int)slot;
}

// Answered before the file is read; their suffixes (3..5) lie outside the 0..2 the index file
// accepts.
struct McgFixed {
  int16_t zone, second, third, suffix;
  int32_t record;
};
constexpr McgFixed kMcgFixed[] = {
    {9, 16, 47, 3, 28115},  {12, 11, 28, 3, 35573}, {12, 11, 28, 4, 35574},
    {12, 11, 28, 5, 35576}, {-4, 14, 22, 3, 17746}, {3, 39, 6, 3, 54009},
};

struct EsoFixedSingle {
  uint16_t field, number, suffix;
  int32_t record;
};
// Answered before the file is read; their suffixes (3 and 9) lie outside the 0..2 the index file
// accepts.
constexpr EsoFixedSingle kEsoFixedSingle[] = {{284, 8, 3, 63986}, {186, 69, 9, 65069}, {286, 83, 3, 66440}};

// Companions the slot cannot carry: from records[first] on, `count` records, and the result.
constexpr int kAnySuffix = -1;
// When field, number and (unless kAnySuffix) suffix match, records are written from index `first`
// on and first + count is returned.
struct EsoAddition {
  uint16_t field, number;
  int suffix;
  int first;
  int count;
  int32_t records[3];
};
constexpr EsoAddition kEsoAdditions[] = {
    {539, 13, kAnySuffix, 2, 1, {1570}},
    {116, 6, kAnySuffix, 2, 1, {11507}},
    {187, 25, kAnySuffix, 2, 3, {65593, 65597, 65610}},
    {107, 31, kAnySuffix, 2, 1, {66931}},
    {147, 9, kAnySuffix, 2, 2, {69742, 69747}},
    {110, 4, kAnySuffix, 2, 1, {70652}},
    {303, 3, 0, 2, 1, {14682}},
    {303, 9, 0, 2, 1, {14835}},
    {113, 16, 1, 1, 1, {4031}},
    {152, 19, 0, 1, 1, {6148}},
    {544, 2, 0, 1, 1, {7408}},
    {115, 6, 0, 1, 1, {8989}},
    {417, 17, 0, 1, 1, {11664}},
    {417, 18, 0, 1, 1, {11691}},
    {200, 44, 0, 1, 1, {13240}},
    {118, 27, 0, 1, 1, {15182}},
    {202, 30, 0, 1, 1, {15371}},
    {214, 7, 0, 1, 1, {30811}},
    {509, 15, 0, 1, 1, {47164}},
    {383, 3, 0, 1, 1, {47290}},
    {383, 33, 0, 1, 1, {47918}},
    {510, 9, 0, 1, 1, {49421}},
    {399, 9, 0, 1, 1, {63887}},
    {233, 35, 0, 1, 1, {64179}},
    {105, 30, 0, 1, 1, {64306}},
    {144, 5, 0, 1, 1, {65370}},
    {235, 28, 0, 1, 1, {65851}},
    {74, 28, 0, 1, 1, {66525}},
    {47, 28, 0, 1, 1, {66594}},
    {342, 53, 0, 1, 1, {66843}},
    {405, 24, 0, 1, 1, {68990}},
    {408, 12, 0, 1, 1, {71934}},
    {537, 9, 0, 1, 1, {72356}},
    {77, 31, 0, 1, 1, {72371}},
    {292, 23, 0, 1, 1, {72377}},
    {147, 3, 2, 1, 1, {69303}},
};

struct MarkarianCompanion {
  int32_t number;
  int32_t record;
};
constexpr MarkarianCompanion kMarkarianCompanions[] = {
    {116, 27183},  {171, 35326}, {628, 24862},  {983, 82333},  {988, 5089},
    {1000, 83836}, {1034, 9074}, {1213, 23082}, {1325, 40697}, {1374, 50655},
};

// Nine 3-byte slots per UGC number; each slot holds the suffix in bits 20-23 and the record in
// bits 0-19.
constexpr int kUgcSlots = 9;

}  // namespace

FILE* OpenMCGIndex() { return OpenCatalogFile(30); }
FILE* OpenESOIndex() { return OpenCatalogFile(31); }
FILE* OpenMarkarianIndex() { return OpenCatalogFile(32); }
FILE* OpenArpIndex() { return OpenCatalogFile(33); }
FILE* OpenUGCIndex() { return OpenCatalogFile(34); }
FILE* OpenPGCIndex() { return OpenCatalogFile(69); }

// The fixed table is checked first. Then a 5-byte entry per zone and second is read: a 4-byte
// offset and the highest third part. For example, zone 3, second 10 is read at ((3 + 7) x 61 + 10)
// x 5 = 3100.
int LookupMCG(FILE* f, const int16_t parts[4]) {
  int zone = parts[0], second = parts[1], third = parts[2], suffix = parts[3];
  for (const McgFixed& m : kMcgFixed)
    if (m.zone == zone && m.second == second && m.third == third && m.suffix == suffix) return m.record;
  // Numbers outside the index's ranges would address another zone's entry.
  if (suffix < 0 || suffix > 2 || zone < -7 || zone > 24 || second < 0 || second > 60 || third < 0) return 0;
  uint8_t entry[5];
  if (!ReadCatalogBytesAt(f, ((long)(zone + 7) * 61 + second) * 5, entry, sizeof entry)) return 0;
  int highest = entry[4];
  // A highest value of 0 means this zone and second have no entries.
  if (highest == 0 || third > highest) return 0;
  // Three slots per third part; for example, third 4 with suffix 1 is read at offset + 39.
  uint32_t slot = ReadSlot(f, (long)LeI32(entry) + ((long)third * 3 + suffix) * 3);
  // The file stores one less than the record number.
  return slot == kEmptySlot ? 0 : (int)slot + 1;
}

// The field's 6-byte entry at (field - 1) x 6 holds a 4-byte offset and the highest accepted
// number - 1. Each number has three 4-byte slots, one per suffix.
int LookupESO(FILE* f, const uint16_t parts[3], int32_t records[5]) {
  int field = parts[0], number = parts[1], suffix = parts[2];
  if (field == 0 && number == 0 && suffix == 0) return 0;
  for (const EsoFixedSingle& e : kEsoFixedSingle) {
    if (e.field == field && e.number == number && e.suffix == suffix) {
      records[0] = e.record;
      return 1;
    }
  }
  if (suffix > 2 || field < 1 || number < 1) return 0;
  uint8_t entry[6];
  if (!ReadCatalogBytesAt(f, (long)(field - 1) * 6, entry, sizeof entry)) return 0;
  if (number - 1 > LeU16(entry + 4)) return 0;
  uint8_t raw[4];
  if (!ReadCatalogBytesAt(f, (long)LeI32(entry) + ((long)(number - 1) * 3 + suffix) * 4, raw, sizeof raw)) return 0;
  uint32_t slot = LeU32(raw);
  if (slot == kEmptyEsoSlot) return 0;
  // Bits 0-19 give the first record, and the upper bits give the distance to a second one; for
  // example, 0x00300010 gives records 16 and 19.
  records[0] = (int32_t)(slot & 0xFFFFF);
  records[1] = records[0] + ((int32_t)slot >> 20);
  for (const EsoAddition& a : kEsoAdditions) {
    if (a.field != field || a.number != number || (a.suffix != kAnySuffix && a.suffix != suffix)) continue;
    // first = 1 overwrites the second slot record, while first = 2 appends after it; for example,
    // ESO 187-25 fills records[2..4] and returns 5.
    for (int i = 0; i < a.count; ++i) records[a.first + i] = a.records[i];
    return a.first + a.count;
  }
  // With the upper bits zero, only the first record counts.
  return slot < 0x100000 ? 1 : 2;
}

int LookupMarkarian(FILE* f, const int32_t parts[2], int32_t records[4]) {
  int32_t number = parts[0], suffix = parts[1];
  // Two slots per number: a larger suffix would reach the next number's slots.
  if (number < 1 || suffix < 0 || suffix > 1) return 0;
  // Two slots per number; for example, number 934 with suffix 0 is read at byte 5598. A slot value
  // of 0 also means none.
  uint32_t slot = ReadSlot(f, ((long)(number - 1) * 2 + suffix) * 3);
  if (slot == kEmptySlot || slot == 0) return 0;
  records[0] = (int32_t)slot;
  // Number 934 adds three further galaxies whatever the suffix; the companion table below is
  // likewise matched on number alone.
  if (number == 934) {
    records[1] = 97;
    records[2] = 101;
    records[3] = 108;
    return 4;
  }
  for (const MarkarianCompanion& m : kMarkarianCompanions) {
    if (m.number == number) {
      records[1] = m.record;
      return 2;
    }
  }
  return 1;
}

int LookupArp(FILE* f, int number) { return LookupSingleSlot(f, number); }
int LookupPGC(FILE* f, int number) { return LookupSingleSlot(f, number); }

int LookupUGC(FILE* f, const int32_t parts[2], int32_t records[10]) {
  int32_t number = parts[0], suffix = parts[1];
  uint8_t raw[kUgcSlots * 3];
  // The number's 27-byte block sits at (number - 1) x 27.
  if (number < 1 || !ReadCatalogBytesAt(f, (long)(number - 1) * sizeof raw, raw, sizeof raw)) return 0;
  int found = 0;
  for (int s = 0; s < kUgcSlots; ++s) {
    uint32_t slot = LeU24(raw + s * 3);
    // Only slots whose suffix bits equal the asked suffix contribute; for example, 0x100123 gives
    // record 291 for suffix 1.
    if (slot != kEmptySlot && (int32_t)(slot >> 20) == suffix) records[found++] = (int32_t)(slot & 0xFFFFF);
  }
  if (number == 10638 && suffix == 0) {
    // Three members of this UGC number that its nine slots have no room for; they follow
    // the found ones (results 8 to 10 with the seven the file holds), so no result is left
    // unset however many slots were filled.
    constexpr int32_t kExtra[3] = {59212, 59226, 59227};
    if (found > kUgcSlots - 2) found = kUgcSlots - 2;
    for (int32_t r : kExtra) records[found++] = r;
  }
  return found;
}
