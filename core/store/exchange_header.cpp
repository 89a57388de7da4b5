// exchange_header.cpp: the header of exchange files, its stamp and its counts.
#include "store/exchange_header.h"

#include "platform/platform.h"
#include "platform/file_helpers.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int64_t kTicksPerMinute = 600000000;
}

void InitExchangeHeader(ExchangeHeader* header, uint8_t kind, const char* title, const char* description) {
  if (!header) return;
  memset(header, 0, sizeof *header);
  header->version = CurrentFileSignature();
  header->kind = kind;
  snprintf(header->title, kExchangeTitleMax + 1, "%s", title ? title : "");
  header->descriptionLength = description ? (int32_t)strlen(description) : 0;
  if (kind != kExchangeChartSchemes) StampExchangeHeader(header, nullptr);
}

void StampExchangeHeader(ExchangeHeader* header, const uint64_t* utcFileTime) {
  if (!header) return;
  uint64_t utc = utcFileTime ? *utcFileTime : PlatformFileTimeNow();
  // Local-to-UTC applied to a UTC value: subtract the zone's offset (east positive) in force.
  PlatformTimeZone zone;
  int64_t offsetMinutes = 0;
  if (PlatformGetTimeZone(&zone)) offsetMinutes = zone.standardOffsetMinutes + zone.daylightOffsetMinutes;
  uint64_t stamp = (uint64_t)((int64_t)utc - offsetMinutes * kTicksPerMinute);
  header->stampLow = (uint32_t)stamp;
  header->stampHigh = (uint32_t)(stamp >> 32);
}

uint64_t ExchangeStamp(const ExchangeHeader* header) {
  return header ? ((uint64_t)header->stampHigh << 32) | header->stampLow : 0;
}

int WriteExchangeHeader(FILE* file, const ExchangeHeader* header, const char* description) {
  if (!file || !header || !description || header->descriptionLength < 0) return 0;
  // The header's length must describe this text exactly: never write past its end.
  size_t length = (size_t)header->descriptionLength;
  if (strnlen(description, length + 1) != length) return 0;
  if (PlatformFileWrite(header, sizeof *header, 1, file) != 1) return 0;
  return PlatformFileWrite(description, 1, length + 1, file) == length + 1 ? 1 : 0;
}

int ReadExchangeHeader(FILE* file, ExchangeHeader* header, char** description) {
  if (!file || !header) return 0;
  if (description) *description = nullptr;
  if (fread(header, sizeof *header, 1, file) != 1) return 0;
  header->title[kExchangeTitleMax] = 0;  // a foreign file's title may lack its NUL
  if (!description) return 1;
  int32_t length = header->descriptionLength;
  if (length < 0) return 0;
  // Refuse a length the file cannot hold before allocating anything for it.
  if (StreamBytesLeft(file) < (long)length + 1) return 0;
  char* text = (char*)malloc((size_t)length + 1);
  if (!text) return 0;
  if (fread(text, 1, (size_t)length + 1, file) != (size_t)length + 1) {
    free(text);
    return 0;
  }
  text[length] = 0;
  *description = text;
  return 1;
}

int UpdateExchangeCounts(FILE* file, ExchangeHeader* header, uint32_t objects, uint32_t logEntries, uint32_t notes,
                         uint32_t links, uint32_t images) {
  if (!file || !header) return 0;
  if (fseek(file, 0, SEEK_SET) != 0 || fread(header, sizeof *header, 1, file) != 1) return 0;
  header->objects = objects;
  header->logEntries = logEntries;
  header->notes = notes;
  header->links = links;
  header->images = images;
  if (fseek(file, 0, SEEK_SET) != 0) return 0;
  return PlatformFileWrite(header, sizeof *header, 1, file) == 1 ? 1 : 0;
}

int ExchangeHeaderAccepted(const ExchangeHeader* header, uint8_t kind) {
  return header && FileSignatureAccepted(&header->version) && header->kind == kind ? 1 : 0;
}
