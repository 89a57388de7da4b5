// chart_schemes.cpp: the scheme stores user/ms.bin and user/msp.bin.
#include "store/chart_schemes.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "store/counted_records.h"

#include <cstring>

namespace {
long SchemeOffset(int32_t i) { return (long)(kRecordCountSize + (size_t)i * sizeof(ChartScheme)); }

int ReadScheme(FILE* store, int32_t i, ChartScheme* scheme) {
  return store && i >= 0 && i < kMaxRecordCount && fseek(store, SchemeOffset(i), SEEK_SET) == 0 &&
                 fread(scheme, sizeof *scheme, 1, store) == 1
             ? 1
             : 0;
}

// The name as stored: at most 45 characters, the rest of the field zero.
void SetSchemeName(ChartScheme* scheme, const char* name) {
  memset(scheme->name, 0, sizeof scheme->name);
  CopyStringBounded(scheme->name, name, kSchemeNameMax + 1);
}
}  // namespace

FILE* OpenSchemeStore(int storeFlag) {
  int32_t count;
  return OpenCountedRecords(storeFlag ? kPrintSchemeStorePath : kScreenSchemeStorePath, sizeof(ChartScheme), &count);
}

int32_t CountSchemes(FILE* store) {
  int32_t count;
  return ReadRecordCount(store, &count) ? count : 0;
}

int ReadChartSchemeName(FILE* store, int32_t i, char* name, size_t size) {
  ChartScheme scheme;
  if (!name || size == 0 || !ReadScheme(store, i, &scheme)) return 0;
  char stored[kSchemeNameSize + 1];
  CopyFixedField(stored, scheme.name, kSchemeNameSize);
  CopyStringBounded(name, stored, (int32_t)size);
  return 1;
}

int ReadChartScheme(FILE* store, void* preferences, int32_t i) {
  ChartScheme scheme;
  if (!preferences || !ReadScheme(store, i, &scheme)) return 0;
  memcpy(preferences, scheme.preferences, sizeof scheme.preferences);
  return 1;
}

int AppendChartScheme(FILE* store, const void* preferences, const char* name) {
  if (!preferences || !name) return 0;
  ChartScheme scheme;
  SetSchemeName(&scheme, name);
  memcpy(scheme.preferences, preferences, sizeof scheme.preferences);
  return AppendCountedRecord(store, &scheme, sizeof scheme);
}

int StoreChartSchemeByName(FILE* store, const void* preferences, const char* name) {
  if (!preferences || !name) return 0;
  // Compared as it would be stored, so a long name finds the scheme saved under it before.
  ChartScheme wanted;
  SetSchemeName(&wanted, name);
  int32_t count;
  if (!ReadRecordCount(store, &count)) return 0;
  ChartScheme scheme;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadScheme(store, i, &scheme)) return 0;
    if (strncmp(scheme.name, wanted.name, kSchemeNameSize) != 0) continue;
    memcpy(scheme.preferences, preferences, sizeof scheme.preferences);
    return WriteCountedRecord(store, i, sizeof scheme, &scheme);
  }
  return AppendChartScheme(store, preferences, name);
}

int DeleteChartScheme(FILE* store, int32_t i) {
  // The records move through one replacement of the store's file, so the delete has to know
  // which of the two stores the stream holds open.
  const char* path = PlatformStreamIsFile(store, kPrintSchemeStorePath)    ? kPrintSchemeStorePath
                     : PlatformStreamIsFile(store, kScreenSchemeStorePath) ? kScreenSchemeStorePath
                                                                           : nullptr;
  return path ? DeleteCountedRecord(store, path, i, sizeof(ChartScheme)) : 0;
}
