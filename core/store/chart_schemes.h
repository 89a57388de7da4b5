// chart_schemes.h: the user's chart schemes (a name and a set of chart display preferences),
// kept in user/ms.bin for screen charts and user/msp.bin for printed charts (store flag 0 and 1);
// the registry user/schemeregistry.bin of scheme files exported or imported (title, store,
// stamp); and the exchange files of kind 9 that carry schemes.
//
// Scheme store: u16 count n, then ChartScheme i at 2 + 1895 i in the order of creation. Names
// are unique within one store by exact comparison. The preference bytes are the chart engine's
// ChartPreferences block together with the byte after it (its last label colour runs into that
// byte), so a scheme always carries 1,849 of them.
// Registry: i32 count k, then k SchemeRegistryEntry records at 4 + 55 i.
// Exchange file of kind 9: the exchange header (counts and stamp 0) and its description, then
// per scheme a marker byte 1, the store flag (0 or 1) and the 1,895-byte ChartScheme, and a
// marker byte 0 at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/exchange_header.h"

constexpr const char* kScreenSchemeStorePath = "user/ms.bin";
constexpr const char* kPrintSchemeStorePath = "user/msp.bin";
constexpr const char* kSchemeRegistryPath = "user/schemeregistry.bin";
constexpr int kSchemeNameSize = 46;
constexpr int kSchemeNameMax = 45;
constexpr size_t kSchemePreferencesSize = 1849;  // ChartPreferences and the byte after it

#pragma pack(push, 1)
struct ChartScheme {
  char name[kSchemeNameSize];  // at most 45 characters, the rest zero
  uint8_t preferences[kSchemePreferencesSize];
};
struct SchemeRegistryEntry {
  char title[kSchemeNameSize];  // a scheme name
  uint8_t store;                // 0 user/ms.bin, 1 user/msp.bin
  uint64_t stamp;               // FILETIME of the exchange file's header
};
#pragma pack(pop)
static_assert(sizeof(ChartScheme) == 1895, "chart scheme is 1895 bytes");
static_assert(offsetof(ChartScheme, preferences) == 46, "preferences follow the name");
static_assert(sizeof(SchemeRegistryEntry) == 55, "registry entry is 55 bytes");
static_assert(offsetof(SchemeRegistryEntry, store) == 46 && offsetof(SchemeRegistryEntry, stamp) == 47,
              "registry entry layout");

// --- Scheme stores.

// The store of the flag (0 screen, non-zero print) opened "r+b"; a missing store is created
// with a count of 0. Null on failure.
FILE* OpenSchemeStore(int storeFlag);
// The stored count; 0 when it cannot be read.
int32_t CountSchemes(FILE* store);
// The name of record i (cut to size bytes), whatever the count says. 1/0.
int ReadChartSchemeName(FILE* store, int32_t i, char* name, size_t size);
// The 1,849 preference bytes of record i, whatever the count says. 1/0.
int ReadChartScheme(FILE* store, void* preferences, int32_t i);
// Appends a scheme (name cut to 45 characters) and raises the count. 1/0.
int AppendChartScheme(FILE* store, const void* preferences, const char* name);
// Replaces the preferences of the scheme of that name (its stored name stays), or appends a new
// one. 1/0.
int StoreChartSchemeByName(FILE* store, const void* preferences, const char* name);
// Removes record i, moving the later ones down; the file is not shortened. 1/0.
int DeleteChartScheme(FILE* store, int32_t i);

// --- Registry.

// The registry index of the first entry titled `title` (its stamp copied out when given), when
// the store that entry names still holds a scheme of that name; -1 otherwise.
int32_t FindRegisteredScheme(const char* title, uint64_t* stamp);
// Overwrites the title's entry when FindRegisteredScheme finds it, else appends one (store byte
// 1 for any non-zero flag). 1/0.
int RegisterChartScheme(const char* title, uint64_t stamp, int storeFlag);

// --- Exchange files.

// Creates the file "w+b" with the kind 9 header (title cut to 64 characters) and the description.
// The open stream, or null.
FILE* BeginSchemeExport(const char* path, const char* title, const char* description);
// Writes marker 1, the flag as 0 or 1 and the scheme. 1, or -1 on a failure.
int WriteSchemeExportRecord(FILE* file, const ChartScheme* scheme, int storeFlag);
// Writes the end marker 0. 1/0.
int WriteSchemeExportEnd(FILE* file);
// Writes the end marker, rewrites the header with all counts 0, registers the header's title and
// stamp with the flag, and closes the file (also on failure). 1/0.
int FinishSchemeExport(FILE* file, int storeFlag);
// From a stream after the description: stores every scheme by name in the store its record
// names, and gives the store flag of the last one. The number of schemes, or -1 on a failed read
// or store, or an end before any scheme.
int32_t ReadSchemeExportRecords(FILE* file, int* storeFlag);
// Imports a kind 9 file: its header and (when asked for; the caller frees it) its description,
// the schemes stored, and the file's title and stamp registered with the last scheme's store.
// The number of schemes imported, or -1 (nothing registered; schemes stored before a failure
// stay).
int32_t ImportSchemeFile(const char* path, ExchangeHeader* header, char** description);
