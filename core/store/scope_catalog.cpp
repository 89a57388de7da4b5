// scope_catalog.cpp: the program folder's telescope catalogue scopes.bin, the names of instrument
// records and the observing log's default instrument.
#include "astro/string_helpers.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"
#include "store/instrument_files.h"

#include <cstring>

namespace {
constexpr int kNameSpan = 32;  // the name field and the word after it
static_assert(offsetof(InstrumentRecord, name) + kNameSpan == sizeof(InstrumentRecord), "name span ends the record");

char* NameSpan(InstrumentRecord* record) { return reinterpret_cast<char*>(record) + offsetof(InstrumentRecord, name); }
}  // namespace

FILE* OpenScopeCatalog(int32_t* count) {
  FILE* f = PlatformFileOpen(kScopeCatalogPath, "rb");
  if (!f) return nullptr;
  int32_t n = 0;
  const long left = fread(&n, sizeof n, 1, f) == 1 ? StreamBytesLeft(f) : -1;
  if (left < 0 || n < 0) {
    PlatformFileClose(f);
    return nullptr;
  }
  const long rows = left / (long)sizeof(ScopeCatalogEntry);
  if (count) *count = n > rows ? (int32_t)rows : n;
  return f;
}

int ReadScopeCatalogEntry(FILE* catalog, int32_t index, ScopeCatalogEntry* out) {
  if (!catalog || !out || index < 0) return 0;
  if (fseek(catalog, 4 + (long)index * (long)sizeof(ScopeCatalogEntry), SEEK_SET) != 0 ||
      fread(out, sizeof *out, 1, catalog) != 1)
    return 0;
  out->model[kScopeModelSize - 1] = 0;
  return 1;
}

void TelescopeFromCatalogRow(const ScopeCatalogEntry* row, InstrumentRecord* record) {
  char model[kScopeModelSize];
  CopyFixedField(model, row->model, kScopeModelSize - 1);
  SetInstrumentName(record, model);
  record->mount = row->mount;
  TelescopeOptics optics;
  UnpackTelescopeOptics(&record->main, &optics);
  InitTelescope(&optics, "Main Scope", row->type, row->aperture * kInchesPerMm, row->focalLength * kInchesPerMm, 0.0,
                row->leftRight, row->upDown, 0.5);
  PackTelescopeOptics(&optics, &record->main);
}

void GetInstrumentName(const InstrumentRecord* record, char* out) {
  memcpy(out, reinterpret_cast<const char*>(record) + offsetof(InstrumentRecord, name), kNameSpan);
  out[kNameSpan - 1] = 0;
}

void SetInstrumentName(InstrumentRecord* record, const char* name) {
  char span[kNameSpan] = {};
  CopyStringBounded(span, name ? name : "", kMaxEditedNameLength + 1);
  memcpy(NameSpan(record), span, kNameSpan);
}

uint8_t& EyepieceCount(StoredTelescopeOptics* optics) {
  return reinterpret_cast<uint8_t&>(optics->name[kTelescopeNameSize - 1]);
}

void GetDefaultInstrument(InstrumentRecord* out) {
  int32_t count = 0;
  if (FILE* store = OpenInstrumentStore(&count)) {
    InstrumentRecord record;
    const int ok = count > 0 && ReadInstrument(store, &record, 0);
    PlatformFileClose(store);
    if (ok) {
      *out = record;
      NameSpan(out)[kNameSpan - 1] = 0;
      return;
    }
  }
  if (FILE* catalog = OpenScopeCatalog(&count)) {
    ScopeCatalogEntry row;
    if (count > 0 && ReadScopeCatalogEntry(catalog, 0, &row)) TelescopeFromCatalogRow(&row, out);
    PlatformFileClose(catalog);
  }
}
