// chart_scheme_exchange.cpp: exchange files of kind 9, which carry chart schemes.
#include "store/chart_schemes.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

namespace {
// The header's title as a registry title.
void RegistryTitle(const ExchangeHeader* header, char* title) {
  // The header's fixed title field is first made a terminated string, then cut to the 45
  // characters that a registry title holds.
  char full[kExchangeTitleMax + 2];
  CopyFixedField(full, header->title, kExchangeTitleMax + 1);
  CopyStringBounded(title, full, kSchemeNameMax + 1);
}
}  // namespace

FILE* BeginSchemeExport(const char* path, const char* title, const char* description) {
  if (!path) return nullptr;
  if (!description) description = "";
  FILE* file = PlatformFileOpen(path, "w+b");
  if (!file) return nullptr;
  ExchangeHeader header;
  InitExchangeHeader(&header, kExchangeChartSchemes, title, description);
  if (!WriteExchangeHeader(file, &header, description)) {
    PlatformFileClose(file);
    return nullptr;
  }
  return file;
}

int WriteSchemeExportRecord(FILE* file, const ChartScheme* scheme, int storeFlag) {
  // The flag is written as exactly 0 or 1, so the reader's `flag ? 1 : 0` and OpenSchemeStore pick
  // the same store that the exporter meant.
  uint8_t head[2] = {1, (uint8_t)(storeFlag ? 1 : 0)};
  if (!file || !scheme) return -1;
  // The marker pair goes first and the 1,895-byte scheme second; -1 comes back when either write
  // fails.
  return PlatformFileWrite(head, sizeof head, 1, file) == 1 && PlatformFileWrite(scheme, sizeof *scheme, 1, file) == 1
             ? 1
             : -1;
}

int WriteSchemeExportEnd(FILE* file) {
  uint8_t end = 0;
  return file && PlatformFileWrite(&end, 1, 1, file) == 1 ? 1 : 0;
}

int FinishSchemeExport(FILE* file, int storeFlag) {
  if (!file) return 0;
  ExchangeHeader header;
  // The end marker has to follow the last record before the header is rewritten; `header` gets its
  // title and stamp only through UpdateExchangeCounts, so it is used only when all three steps
  // succeeded.
  int ok = WriteSchemeExportEnd(file) && UpdateExchangeCounts(file, &header, 0, 0, 0, 0, 0) && fflush(file) == 0;
  // The stream is closed whatever happened before, and a failed close also stops the registration.
  if (PlatformFileClose(file) != 0) ok = 0;
  if (!ok) return 0;
  char title[kSchemeNameSize];
  RegistryTitle(&header, title);
  return RegisterChartScheme(title, ExchangeStamp(&header), storeFlag);
}

int32_t ReadSchemeExportRecords(FILE* file, int* storeFlag) {
  if (!file) return -1;
  int32_t count = 0;
  for (;;) {
    uint8_t marker;
    // A file that runs out before its 0 marker fails as a whole, even after schemes were already
    // stored.
    if (fread(&marker, 1, 1, file) != 1) return -1;
    if (marker == 0) return count > 0 ? count : -1;
    uint8_t flag;
    ChartScheme scheme;
    if (fread(&flag, 1, 1, file) != 1 || fread(&scheme, sizeof scheme, 1, file) != 1) return -1;
    char name[kSchemeNameSize + 1];
    // The stored name fills all 46 bytes when it is 46 characters long, so it is copied into a
    // 47-byte buffer to end it.
    CopyFixedField(name, scheme.name, kSchemeNameSize);
    // Each record opens and closes its own store, so the records of one file may go to both stores
    // in turn.
    FILE* store = OpenSchemeStore(flag);
    int ok = store && StoreChartSchemeByName(store, scheme.preferences, name);
    if (store && PlatformFileClose(store) != 0) ok = 0;
    // Stopping at INT32_MAX keeps ++count from overflowing.
    if (!ok || count == INT32_MAX) return -1;
    ++count;
    // This is overwritten on every record, so the caller sees the last record's flag.
    if (storeFlag) *storeFlag = flag ? 1 : 0;
  }
}

int32_t ImportSchemeFile(const char* path, ExchangeHeader* header, char** description) {
  if (description) *description = nullptr;
  FILE* file = path ? PlatformFileOpen(path, "rb") : nullptr;
  if (!file) return -1;
  ExchangeHeader read;
  // Zeroed so that *header is defined even when the header cannot be read.
  memset(&read, 0, sizeof read);
  char* text = nullptr;
  int32_t count = -1;
  int storeFlag = 0;
  if (ReadExchangeHeader(file, &read, &text) && ExchangeHeaderAccepted(&read, kExchangeChartSchemes)) {
    count = ReadSchemeExportRecords(file, &storeFlag);
  }
  // The file is closed before registering; records are read only when its header was read and
  // accepted as kind 9.
  PlatformFileClose(file);
  if (count > 0) {
    char title[kSchemeNameSize];
    RegistryTitle(&read, title);
    RegisterChartScheme(title, ExchangeStamp(&read), storeFlag);
  }
  if (header) *header = read;
  // The description goes to the caller only on a successful import; otherwise it is freed here.
  if (count > 0 && description) {
    *description = text;
  } else {
    free(text);
  }
  return count;
}
