// deepsky_index.h: the deep-sky common names and the Messier, NGC and IC cross-indexes that
// tie a name or a classic catalogue number to a deep-sky class and that class's record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Deep-sky class codes shared by the four files (DeepSkyClassToSource maps them to sources).
enum DeepSkyClass : int32_t {
  kDeepSkyOpenCluster = 0,
  kDeepSkyGlobularCluster = 1,
  kDeepSkyBrightNebula = 2,
  kDeepSkyPlanetaryNebula = 3,
  kDeepSkyGalaxy = 4,
  kDeepSkyQuasar = 5,
  kDeepSkyGalaxyGroup = 6,
  kDeepSkyDarkNebula = 7,
};

constexpr int kCommonNameCount = 127;
constexpr int kCommonNameSize = 32;  // bytes per name in cnames.bin and in the caller's buffer
constexpr int kNGCSlots = 7;
constexpr int kICSlots = 3;

#pragma pack(push, 1)
// cn_cross.bin: entry i belongs to common name i.
struct CommonNameIndexEntry {
  uint8_t deepSkyClass;
  int32_t record;
};
// m.bin: entry n - 1 belongs to Messier n; class 255 = no object.
struct MessierIndexEntry {
  uint8_t deepSkyClass;
  uint16_t record;
};
// ngc.bin: record n - 1 belongs to NGC n. With count k > 0 slot s (1..k) is suffix s and slot
// 0 the plain number; with k = 0 slot 1 may hold a second object of the same number.
struct NGCIndexRecord {
  uint8_t componentCount;
  uint32_t classes;            // slot s in bits 3s..3s+2
  int32_t records[kNGCSlots];  // 0 = empty
};
// ic.bin: record n - 1 belongs to IC n; slot s is suffix s.
struct ICIndexRecord {
  uint16_t classes;  // slot s in bits 3s..3s+2
  int32_t records[kICSlots];
};
#pragma pack(pop)
static_assert(sizeof(CommonNameIndexEntry) == 5, "cn_cross.bin entry");
static_assert(sizeof(MessierIndexEntry) == 3, "m.bin entry");
static_assert(sizeof(NGCIndexRecord) == 33 && offsetof(NGCIndexRecord, records) == 5, "ngc.bin record");
static_assert(sizeof(ICIndexRecord) == 14 && offsetof(ICIndexRecord, records) == 2, "ic.bin record");

// ---- Common names ----------------------------------------------------------------------------

// Opens cnames.bin; the path is built even while the folders are not set.
FILE* OpenCommonNames();
// Name i (0..126) into out (kCommonNameSize bytes, always terminated): 1; 0 for any other i,
// a missing file or a failed read, out unchanged.
int ReadCommonName(FILE* f, int i, char* out);
// The same file read whole (reference_bytes.h) and name i of it, with ReadCommonName's results:
// what the chart layers label with.
struct ByteFile;
ByteFile* OpenCommonNameBytes();
int ReadCommonNameBytes(ByteFile* f, int i, char* out);
// Common name `index` into out (size bytes, cut to fit), opening and closing cnames.bin for
// the one read: 1; 0 for a negative index or when it cannot be read (out unchanged). What the
// record decoders name an object by.
int CopyCommonName(int index, char* out, size_t size);
// Opens cn_cross.bin; null while the folders are not set.
FILE* OpenCommonNameIndex();
// Entry i (-1: the entry at the current position): the index of the following entry, 0 on
// failure (outputs unchanged).
int ReadCommonNameIndex(FILE* f, int i, int32_t* deepSkyClass, int32_t* record);
// The first name in file order of which text is a case-insensitive prefix ("*" matches the
// first name): 1 with its class and record; 0 not found or folders not set; -1 when a name
// matched but cn_cross.bin cannot be opened.
int FindCommonName(const char* text, int32_t* deepSkyClass, int32_t* record);

// ---- Messier, NGC and IC ---------------------------------------------------------------------

// m.bin, ngc.bin, ic.bin; null while the folders are not set.
FILE* OpenMessierIndex();
FILE* OpenNGCIndex();
FILE* OpenICIndex();

// Messier n (-1: the next entry): 1 with class and record; 0 for no object or a failed read.
int ReadMessierEntry(FILE* f, int n, int32_t* deepSkyClass, int32_t* record);
// NGC n with suffix (0 plain, 1 'A' .. 6): number of objects found, 0..2. A suffix outside
// the record's seven slots is not found.
int LookupNGC(FILE* f, int n, int suffix, int32_t deepSkyClass[2], int32_t record[2]);
// IC n with suffix (0..2, plus two fixed entries beyond the record): 1 found, 0 not found or
// failed seek, -1 when the record cannot be read.
int LookupIC(FILE* f, int n, int suffix, int32_t* deepSkyClass, int32_t* record);

// A walk over the NGC (or IC) index for the objects of one class, owned by the caller.
struct NGCScan {
  FILE* file;
  int32_t number;
  int32_t slot;
  int32_t wantedClass;
  NGCIndexRecord current;
};
struct ICScan {
  FILE* file;
  int32_t number;
  int32_t slot;
  int32_t wantedClass;
  ICIndexRecord current;
};

// Starts at catalogue number `first`; null when the file is missing or that record cannot
// be read.
NGCScan* CreateNGCScan(int first, int wantedClass);
ICScan* CreateICScan(int first, int wantedClass);
// One step: 1 with the number and suffix of a match, 0 for a slot that does not match, -1 at
// the end of the file. `suffix` >= 0 on entry restricts the scan to that slot; pass -1 for
// every slot.
int NextNGCMatch(NGCScan* scan, int32_t* number, int32_t* suffix);
int NextICMatch(ICScan* scan, int32_t* number, int32_t* suffix);
void FreeNGCScan(NGCScan* scan);
void FreeICScan(ICScan* scan);

// 1 when both coordinates differ by less than 0.09, else 0.
int PositionsCoincide(double a1, double b1, double a2, double b2);
