// bright_star_notes.cpp: reader of the Bright Star Catalogue notes.
#include "catalog/bright_star_notes.h"

#include <cstdint>

#include "catalog/catalog_files.h"

namespace {
constexpr int kNotesCode = 2;
constexpr size_t kIndexEntrySize = 6;
}  // namespace

FILE* OpenBrightStarNotes() { return OpenCatalogFile(kNotesCode); }

int ReadBrightStarNote(FILE* f, int hr, char* text, size_t capacity) {
  if (!f || hr < 1 || !text || capacity == 0) return 0;
  text[0] = 0;
  uint8_t entry[kIndexEntrySize];
  if (ReadCatalogRecord(f, hr, entry, kIndexEntrySize) != hr) return 0;
  uint32_t offset = entry[0] | (entry[1] << 8) | (entry[2] << 16) | ((uint32_t)entry[3] << 24);
  size_t length = entry[4] | (entry[5] << 8);
  if (offset == 0) return 0;
  // The stored length comes from the file: never copy more than the caller's buffer holds.
  size_t copy = length < capacity - 1 ? length : capacity - 1;
  if (std::fseek(f, (long)offset, SEEK_SET) != 0) return 0;
  size_t got = std::fread(text, 1, copy, f);
  text[got] = 0;
  return got == copy ? 1 : 0;
}
