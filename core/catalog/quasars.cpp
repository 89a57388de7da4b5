// quasars.cpp: quasar records of qso.bin.
#include "catalog/quasars.h"

#include <cstring>

#include "astro/resource_strings.h"
#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "catalog/object_record.h"

namespace {

// Decodes packed qso.bin records into QuasarRecord. The groups bitmask chooses which sets of
// fields are filled; the fields of groups not chosen are left as they were. ReadQuasar reads one
// raw record through the catalogue reader and hands it to DecodeQuasar. Sentinel values in the
// file become 99.9 for missing reals and -1 for a missing common name.
constexpr int kQuasarCatalogCode = 35;
constexpr int kDetectionMethods = 5;
constexpr double kMissing = 99.9;

// For example, a magnitude of 125 gives 12.5, and 255 gives 99.9.
double Scaled(int32_t value, int32_t missing, double scale) { return value == missing ? kMissing : value * scale; }

void DecodeDesignations(const QuasarFileRecord& r, QuasarRecord* q) {
  q->hbFirst = r.hbFirst;
  q->hbSecond = r.hbSecond;
  q->hbLetter = r.hbLetter;
  q->commonName = r.commonName == 255 ? -1 : r.commonName;
  char text[sizeof r.designation + 1];
  CopyFixedField(text, r.designation, (int32_t)sizeof r.designation);
  // A designation of one or two characters is padding left over, not a name.
  if (TrimTrailingBlanks(text) < 2) text[0] = 0;
  CopyStringBounded(q->designation, text, kQuasarDesignationSize);
  if (r.hbFirst == 0 && r.hbSecond == 0) {
    q->hbDesignation[0] = 0;
    return;
  }
  char letter[2] = {r.hbLetter == ' ' ? (char)0 : r.hbLetter, 0};
  // hbFirst 1226, hbSecond 23 and letter 'A' give "Q1226+0023A"; a hbSecond of -5 gives "-0005".
  std::snprintf(q->hbDesignation, kQuasarDesignationSize, "Q%04d%+05d%s", (int)r.hbFirst, (int)r.hbSecond, letter);
}

void DecodeRest(const QuasarFileRecord& r, QuasarRecord* q) {
  size_t used = 0;
  q->detection[0] = 0;
  for (int i = 0; i < kDetectionMethods; ++i) {
    // Bit i selects method name i. If the next name would not fit, the loop stops and keeps the
    // names already written.
    if (!(r.methods & (1 << i))) continue;
    int n = std::snprintf(q->detection + used, sizeof q->detection - used, "%s%s", used ? ", " : "",
                          GetQuasarMethodName(i));
    if (n < 0 || used + (size_t)n >= sizeof q->detection) break;
    used += (size_t)n;
  }
  q->colourBV = Scaled(r.colourBV, 0x7FFF, 0.01);
  q->colourUB = Scaled(r.colourUB, 0x7FFF, 0.01);
  q->redshift = Scaled(r.redshift, 0xFFFF, 0.001);
  q->flagA = r.flags & 1;
  q->blLac = (r.flags >> 1) & 1;
  q->variable = (r.flags >> 2) & 1;
  q->flagB = (r.flags >> 3) & 1;
}

}  // namespace

FILE* OpenQuasarCatalog() { return OpenCatalogFile(kQuasarCatalogCode); }

int ReadQuasar(FILE* f, int i, QuasarRecord* out, int groups) {
  if (!out) return 0;
  uint8_t raw[kQuasarRecordSize];
  int next = ReadCatalogRecordAtIndex(f, i, raw, sizeof raw);
  if (next) DecodeQuasar(raw, out, groups);
  return next;
}

void DecodeQuasar(const uint8_t* record, QuasarRecord* out, int groups) {
  QuasarFileRecord r;
  // The record is copied into the packed struct before its fields are read.
  std::memcpy(&r, record, sizeof r);
  if (groups & kFieldPosition) {
    out->ra = UnpackSkyAngle(r.ra);
    out->dec = UnpackSkyAngle(r.dec);
  }
  if (groups & kFieldNames) DecodeDesignations(r, out);
  if (groups & kFieldMagnitude) out->magnitude = Scaled(r.magnitude, 255, 0.1);
  if (groups & kFieldRest) DecodeRest(r, out);
}
