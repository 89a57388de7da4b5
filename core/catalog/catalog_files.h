// catalog_files.h: the reference-data and star-tier folders, the naming and opening of every
// catalogue file by code, and the conventions all catalogue files share (record addressing,
// 3-byte numbers, the 4-byte header).
#pragma once
#include <cstdint>
#include <cstdio>

// Folder texts live in 64-byte buffers: at most 63 characters including the final '/'.
constexpr int kCatalogFolderSize = 64;
// Size of the buffer CatalogFilePath writes into.
constexpr int kCatalogPathSize = 128;
// Catalogue codes 0..84; their stems are string entries 8000 + code.
constexpr int kCatalogCodeCount = 85;

// Reference folders: 0 chart data (the ten chart-data codes, conlines/marsf/moonf), 1 every
// other catalogue, 2 the places gazetteer and gsc/. Each text has its backslash runs turned
// into single '/' and gets a final '/' when it has none. Returns 1. A null text, or one that
// does not fit its buffer with its final '/', is refused: 0, and the folders stay as they were.
int SetReferenceFolders(const char* chartData, const char* catalogues, const char* placesAndGsc);
// Changes with every successful SetReferenceFolders, as StarTierFolderGeneration does for the
// star-tier folders.
uint32_t ReferenceFolderGeneration();
// Star-tier folders: 0 mag7/ (and qso.bin, milkyway.bin, visneb.bin), 1 mag10/ and the galaxy
// tiles, 2 mag15/. Same rules and results as SetReferenceFolders.
int SetStarTierFolders(const char* mag7, const char* mag10, const char* mag15);
// Changes with every successful SetStarTierFolders (the same folders set again included): bytes
// kept from the tier files are stale once it differs from the value they were read under.
uint32_t StarTierFolderGeneration();

// Folder i (0..2), or null while its set has not been set (or i is outside 0..2).
const char* GetCatalogFolder(int i);
const char* GetStarTierFolder(int i);

// "<reference folder `folder`><stem of code>.bin" into buffer (kCatalogPathSize bytes, cut to
// fit); returns buffer. Does not test whether the folders have been set.
char* CatalogFilePath(char* buffer, int code, int folder);
// The reference folder a code's file lives in: 0 for the chart-data codes, else 1.
int CatalogFolderOfCode(int code);
// Opens the file of `code` in its folder, "rb". Null while the folders are not set, for a
// code outside 0..84, or when the file is missing. The caller closes it.
FILE* OpenCatalogFile(int code);

// Catalogue files a pass that loads many objects one by one (a list refresh) keeps open, so
// that each file is opened once for the pass instead of once an object. The pass owns the
// store (all zero when empty) and installs it on the thread around its loads.
struct CatalogFileReuse {
  struct Slot {
    FILE* file;  // null: a free slot
    int code;
    char path[kCatalogPathSize];  // the file it was opened from
  } slots[4];
};
// Makes `reuse` (null: none) the store of this thread's OpenReusableCatalogFile calls;
// returns the one it replaces, to be put back when the loads are done.
CatalogFileReuse* SetCatalogFileReuse(CatalogFileReuse* reuse);
// Closes every file the store keeps and empties it.
void CloseReusedCatalogFiles(CatalogFileReuse* reuse);
// OpenCatalogFile, or while a store is installed the file it keeps for the code (opened into
// it when absent, reopened when the folders have changed since). Release it with
// CloseCatalogFile, never fclose, and seek before every read: the position is whatever the
// last user left.
FILE* OpenReusableCatalogFile(int code);
// Closes a file from OpenCatalogFile or OpenReusableCatalogFile, except one the installed
// store keeps.
void CloseCatalogFile(FILE* f);

// Every run of backslashes becomes one '/', in place; '/' is left alone.
void NormalizePathSeparators(char* path);

// The two open files of a two-file catalogue: the component (or reference) file, then the
// main record file.
struct CatalogFilePair {
  FILE* first;
  FILE* second;
};
// Opens both files; null (nothing left open or allocated) when either is missing or the
// folders are not set. Released by CloseCatalogFilePair, which takes null too.
CatalogFilePair* OpenCatalogFilePair(int firstCode, int secondCode);
void CloseCatalogFilePair(CatalogFilePair* pair);

// Reads record n (1-based) of `size` bytes: at (n - 1) x size + headerBytes; n = -1 reads at
// the current position. Returns the number of the record read, 0 on failure.
int32_t ReadCatalogRecord(FILE* f, int32_t n, void* record, size_t size, long headerBytes = 0);
// The same for files addressed by a 0-based index i (record at i x size; -1 reads at the
// current position): returns the index of the following record, 0 on failure.
int32_t ReadCatalogRecordAtIndex(FILE* f, int32_t i, void* record, size_t size);

// Whole records of `size` bytes after the first `headerBytes` of an open file: the count the
// file holds as built. 0 for a null file, a failed seek or a file shorter than its header.
// Leaves the file position at the first record.
int32_t CountCatalogRecords(FILE* f, size_t size, long headerBytes = 0);

// `size` bytes at byte `offset` of an index file: false for a missing file, a negative offset,
// a failed seek or a short read.
bool ReadCatalogBytesAt(FILE* f, long offset, void* out, size_t size);
// The u16 slot at `offset`, the same way.
bool ReadCatalogU16At(FILE* f, long offset, uint16_t* value);

// Three little-endian bytes <-> a 32-bit value (0 no entry, 0xFFFFFF an empty slot).
void ReadU24(const uint8_t* bytes, uint32_t* value);
void StoreU24(const uint32_t* value, uint8_t* bytes);

// The 4-byte header some files begin with: u16 55555, then the bytes 0 and 2. Readers never
// check it; they skip it. Both return 1, 0 on a failed write or seek.
int WriteCatalogHeader(FILE* f);
int SkipCatalogHeader(FILE* f);

// Prints "%2d %s\n" for code and stem of each chart-data catalogue (a diagnostic).
void ListChartDataCatalogs();
