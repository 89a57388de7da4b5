// exchange_header.h: the 103-byte header of every exchange file (.kvx): signature and version,
// content kind, title, five counts, the stamp of the set, and the length of the description
// that follows it (that many bytes of text and one NUL). The body of each kind follows the
// description and belongs to its store.
//
// Exporters create the file "w+b", fill a header with InitExchangeHeader, write it with
// WriteExchangeHeader, write the body and set the counts with UpdateExchangeCounts. Importers
// open the file "rb", read it with ReadExchangeHeader and refuse it unless
// ExchangeHeaderAccepted for their own kind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/file_signature.h"

enum ExchangeKind : uint8_t {
  kExchangeObservingList = 1,
  kExchangeNotes = 2,
  kExchangeWebLinks = 3,
  kExchangeImages = 4,
  kExchangeLogEntries = 6,
  kExchangeLogComments = 7,
  kExchangeLogNotes = 8,
  kExchangeChartSchemes = 9,
};

constexpr int kExchangeTitleMax = 64;  // characters kept of a title

#pragma pack(push, 1)
struct ExchangeHeader {
  FileSignature version;  // 55555, 2, 2, 'h'
  uint8_t kind;           // ExchangeKind
  char title[65];         // at most 64 characters, the rest zero
  uint32_t objects;       // objects (observing lists: entries written)
  uint32_t logEntries;    // log entries; kinds 6, 7 and 8 count their records here
  uint32_t notes;
  uint32_t links;
  uint32_t images;
  uint32_t stampLow;  // FILETIME of the export (see StampExchangeHeader); 0 for kind 9
  uint32_t stampHigh;
  int32_t descriptionLength;  // bytes of description text after the header, without its NUL
};
#pragma pack(pop)
static_assert(sizeof(ExchangeHeader) == 103, "exchange header is 103 bytes on disk");
static_assert(offsetof(ExchangeHeader, kind) == 5, "kind follows the signature");
static_assert(offsetof(ExchangeHeader, title) == 6, "title at 6");
static_assert(offsetof(ExchangeHeader, objects) == 71, "counts at 71");
static_assert(offsetof(ExchangeHeader, images) == 87, "last count at 87");
static_assert(offsetof(ExchangeHeader, stampLow) == 91, "stamp at 91");
static_assert(offsetof(ExchangeHeader, descriptionLength) == 99, "description length at 99");

// Clears all 103 bytes and fills signature, version, kind, the title cut to 64 characters, the
// description's length and (for every kind but chart schemes) the stamp. Counts stay 0.
void InitExchangeHeader(ExchangeHeader* header, uint8_t kind, const char* title, const char* description);
// Sets the stamp from `utcFileTime` (a UTC FILETIME), or from the clock when null, converted
// once more as if it were local time: the stored value is UTC shifted back by the local zone's
// offset in force now. Stamps only identify a set and are compared with each other.
void StampExchangeHeader(ExchangeHeader* header, const uint64_t* utcFileTime);
// The stamp as one 64-bit FILETIME value.
uint64_t ExchangeStamp(const ExchangeHeader* header);
// Writes the header and the description with its NUL. 1, or 0 when the file or description is
// missing, the description's length differs from the header's, or a write falls short.
int WriteExchangeHeader(FILE* file, const ExchangeHeader* header, const char* description);
// Reads the header; with `description` given, also the description into a block allocated with
// malloc (always NUL-terminated) that the caller frees. 1, or 0 on a short read or a
// description length that the file cannot hold (nothing is handed back then).
int ReadExchangeHeader(FILE* file, ExchangeHeader* header, char** description);
// Re-reads the header at the start of the file into `header`, sets the five counts and writes
// it back. 1/0.
int UpdateExchangeCounts(FILE* file, ExchangeHeader* header, uint32_t objects, uint32_t logEntries, uint32_t notes,
                         uint32_t links, uint32_t images);
// 1 when the header's signature and major version are accepted and its kind is `kind`.
int ExchangeHeaderAccepted(const ExchangeHeader* header, uint8_t kind);
