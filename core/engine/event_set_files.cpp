// event_set_files.cpp: naming, opening, creating and deleting the event-set files of a site,
// their header, and reading their records back.
#include <cstring>

#include "astro/file_names.h"
#include "engine/event_sets.h"
#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/sites_store.h"

namespace {

// Each record i starts at kHeaderSize + i * kRecordSize, so with the 1,094-byte header and
// 388-byte records, record 2 begins at byte 1,094 + 776 = 1,870.
constexpr long kHeaderSize = (long)sizeof(EventSetHeader);
constexpr long kRecordSize = (long)sizeof(EventRecord);

// Only set type 9 (Current Events) takes the "CE" file; every other set type of the site shares
// the plain name.
int SetFileName(const EventSetHeader* header, char* path, size_t size) {
  return EventSetFileName(&header->site, header->setType == kEventSetCurrent, path, size);
}

}  // namespace

int EventSetFileName(const ObserverSite* site, int current, char* path, size_t size) {
  // The name is escaped before "CE" is added, so both files of a site carry the same escaped
  // name whatever it holds (a device name or a trailing blank included).
  char name[sizeof site->name + 1];
  std::memcpy(name, site->name, sizeof site->name);
  name[sizeof site->name] = '\0';
  EscapeFileName(name);
  // snprintf reports the length it wanted, so a result of size or more means the path was cut; 0
  // is returned then, and callers skip that file rather than use a truncated name.
  const int n = std::snprintf(path, size, "%s/%s%s.bin", kEventFolder, name, current ? "CE" : "");
  return n > 0 && (size_t)n < size;
}

int HasSiteEventSets(const ObserverSite* site) {
  char path[96];
  // Pass 0 checks the Special Events file and pass 1 the Current Events file of the same site.
  for (int current = 0; current < 2; ++current) {
    if (EventSetFileName(site, current, path, sizeof path) && PlatformFileExists(path)) return 1;
  }
  return 0;
}

int DeleteSiteEventSets(const ObserverSite* site) {
  char path[96];
  for (int current = 0; current < 2; ++current) {
    if (EventSetFileName(site, current, path, sizeof path)) PlatformDeleteFile(path);
  }
  return 1;
}

int RenameSiteEventSets(const ObserverSite* oldSite, const ObserverSite* newSite) {
  int ok = 1;
  char from[96], to[96];
  for (int current = 0; current < 2; ++current) {
    // A site without this file is skipped and does not lower ok. When escaping gives both names
    // the same path, there is nothing to move.
    if (!EventSetFileName(oldSite, current, from, sizeof from) || !PlatformFileExists(from)) continue;
    if (!EventSetFileName(newSite, current, to, sizeof to) || std::strcmp(from, to) == 0) continue;
    // An existing file under the new name is never overwritten; that file counts as not moved.
    if (PlatformFileExists(to) || !PlatformRenameFile(from, to)) {
      ok = 0;
      continue;
    }
    // The stored header names the site too; readers take the site from it.
    FILE* file = PlatformFileOpen(to, "r+b");
    EventSetHeader header;
    bool written = file && std::fread(&header, sizeof header, 1, file) == 1;
    if (written) {
      header.site = *newSite;
      written = std::fseek(file, 0, SEEK_SET) == 0 && PlatformFileWrite(&header, sizeof header, 1, file) == 1;
    }
    // A failed close may mean the rewritten header never reached the disk, so the pass counts as
    // failed even after a good write.
    if (file && PlatformFileClose(file) != 0) written = false;
    if (!written) ok = 0;
  }
  return ok;
}

FILE* OpenEventSet(EventSetHeader* header) {
  char path[96];
  if (!SetFileName(header, path, sizeof path)) return nullptr;
  EnsureFolder("user");
  EnsureFolder(kEventFolder);
  // A missing file is created holding only a header with count 0 and version 2.2h. The caller's
  // header is replaced just below by the stored one, so a new set reads back its own settings.
  if (!PlatformFileExists(path)) {
    EventSetHeader fresh = *header;
    fresh.count = 0;
    fresh.versionMajor = 2;
    fresh.versionMinor = 2;
    fresh.versionLetter = 'h';
    FILE* created = PlatformFileOpen(path, "wb");
    if (!created) return nullptr;
    const bool written = PlatformFileWrite(&fresh, sizeof fresh, 1, created) == 1;
    if (PlatformFileClose(created) != 0 || !written) return nullptr;
  }
  FILE* file = PlatformFileOpen(path, "r+b");
  if (!file) return nullptr;
  EventSetHeader stored;
  if (std::fread(&stored, sizeof stored, 1, file) != 1) {
    PlatformFileClose(file);
    return nullptr;
  }
  // A count beyond the records the file holds cannot be trusted by any reader.
  const long bytes = StreamBytesLeft(file);
  // The product is taken in 64 bits; a count of 3, for example, needs 1,164 bytes after the
  // header.
  if (stored.count < 0 || bytes < 0 || (long long)stored.count * kRecordSize > bytes) {
    PlatformFileClose(file);
    return nullptr;
  }
  *header = stored;
  // The site may have been edited under the same name since the set was saved.
  int32_t sites = 0;
  if (FILE* store = OpenLocationStore(&sites)) {
    ObserverSite wanted = header->site;
    int32_t index = 0;
    // The stored site is read only on a result of 2 from FindLocationByName; any other result
    // keeps the site saved in the set.
    if (FindLocationByName(store, &wanted, nullptr, &index) == 2) {
      ObserverSite moved;
      if (ReadLocation(store, index, &moved, nullptr)) header->site = moved;
    }
    PlatformFileClose(store);
  }
  // Leaves the stream at the first record, as callers expect, after the location store was used.
  std::fseek(file, kHeaderSize, SEEK_SET);
  return file;
}

FILE* WriteEventSetHeader(const EventSetHeader* header) {
  EventSetHeader copy = *header;
  // OpenEventSet overwrites its argument with the stored header, so a copy goes in and the
  // caller's header is written unchanged. A missing file is created first.
  FILE* file = OpenEventSet(&copy);
  if (!file) return nullptr;
  // On success the stream stays open just after the header, so the caller can go on writing
  // records.
  if (std::fseek(file, 0, SEEK_SET) != 0 || PlatformFileWrite(header, sizeof *header, 1, file) != 1) {
    PlatformFileClose(file);
    return nullptr;
  }
  return file;
}

int SaveEventSetHeader(const EventSetHeader* header) {
  FILE* file = WriteEventSetHeader(header);
  if (!file) return 0;
  return PlatformFileClose(file) == 0;
}

int SetEventSetSite(EventSetHeader* header, const ObserverSite* site) {
  header->site = *site;
  char path[96];
  // The header keeps its count only when a file for the new site and type already exists.
  if (!SetFileName(header, path, sizeof path) || !PlatformFileExists(path)) header->count = 0;
  return 1;
}

int ClearEventSet(EventSetHeader* header) {
  char path[96];
  if (SetFileName(header, path, sizeof path)) PlatformDeleteFile(path);
  header->count = 0;
  return 1;
}

FILE* OpenEventSetRecords(const EventSetHeader* header) {
  EventSetHeader copy = *header;
  FILE* file = OpenEventSet(&copy);
  if (file && std::fseek(file, kHeaderSize, SEEK_SET) != 0) {
    PlatformFileClose(file);
    return nullptr;
  }
  return file;
}

int ReadEventRecord(FILE* file, int32_t i, EventRecord* record) {
  if (!file || i < 0) return 0;
  // For i = 0 this seeks to byte 1,094; the read leaves the position at the start of record i + 1.
  if (std::fseek(file, kHeaderSize + (long)i * kRecordSize, SEEK_SET) != 0) return 0;
  return std::fread(record, sizeof *record, 1, file) == 1;
}

int HasVisibleEventSlot(const EventRecord* record) {
  // Only the upper bound is clamped here; a negative slotCount runs no pass and gives 0.
  const int32_t n = record->slotCount < kEventSlotCount ? record->slotCount : kEventSlotCount;
  for (int32_t k = 0; k < n; ++k) {
    if (record->slots[k].visible) return 1;
  }
  return 0;
}

int32_t ReadNextVisibleEvent(FILE* file, const EventSetHeader* header, EventRecord* record) {
  if (!file) return 0;
  const long position = std::ftell(file);
  if (position < kHeaderSize) return 0;
  // The record index is rounded up from the position, so 1,094 gives 0 and 1,095 gives 1. Because
  // each read ends at the next record's start, repeated calls walk the visible records in turn.
  // Returning i + 1 keeps record 0 apart from the 0 that ends the walk.
  for (int32_t i = (int32_t)((position - kHeaderSize + kRecordSize - 1) / kRecordSize); i < header->count; ++i) {
    if (!ReadEventRecord(file, i, record)) return 0;
    if (HasVisibleEventSlot(record)) return i + 1;
  }
  return 0;
}
