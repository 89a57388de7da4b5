// chart_types.cpp: the chart-type records of user/charts.bin, seeded from the program folder.
#include "store/chart_types.h"

#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "store/counted_records.h"
#include "platform/file_helpers.h"

FILE* OpenChartTypeStore(int32_t* count) {
  if (!count) return nullptr;
  *count = 0;
  FILE* store = PlatformFileOpen(kChartTypeStorePath, "r+b");
  if (!store && !PlatformFileExists(kChartTypeStorePath)) {
    // A first start: the chart types a new user begins with. When the seed is missing the
    // open below fails as well.
    CopyFileChunked(kChartTypeSeedPath, kChartTypeStorePath);
    store = PlatformFileOpen(kChartTypeStorePath, "r+b");
  }
  if (!store) return nullptr;
  int32_t stored;
  if (!ReadRecordCount(store, &stored)) {
    PlatformFileClose(store);
    return nullptr;
  }
  *count = stored;
  return store;
}

int ReadChartType(FILE* store, void* buffer, int32_t i) {
  return store && buffer && i >= 0 && i < kMaxRecordCount &&
                 fseek(store, (long)(kRecordCountSize + (size_t)i * kChartTypeRecordSize), SEEK_SET) == 0 &&
                 fread(buffer, kChartTypeRecordSize, 1, store) == 1
             ? 1
             : 0;
}

int WriteChartType(FILE* store, const void* record, int32_t i) {
  return WriteCountedRecord(store, i, kChartTypeRecordSize, record);
}

int AppendChartType(FILE* store, const void* record) {
  return AppendCountedRecord(store, record, kChartTypeRecordSize);
}

int DeleteChartType(FILE* store, int32_t i) {
  return DeleteCountedRecord(store, kChartTypeStorePath, i, kChartTypeRecordSize);
}

int CreateChartTypeStore() {
  AtomicFile out;
  uint16_t zero = 0;
  if (!BeginAtomicFile(&out, kChartTypeStorePath)) return 0;
  AtomicFileWrite(&out, &zero, sizeof zero);
  return CommitAtomicFile(&out);
}
