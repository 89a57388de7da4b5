// photometric_catalogs.cpp: opening, reading and decoding the Landolt, UBVRI, DDO, Geneva and
// uvby catalogues into the shared photometry record.
#include <cstring>

#include "catalog/catalog_files.h"
#include "catalog/photometry.h"

namespace {

// Codes that OpenCatalogFile maps to each catalogue's file.
constexpr int kLandoltCode = 24;
constexpr int kDdoCode = 49;
constexpr int kGenevaCode = 51;
constexpr int kUbvriCode = 52;
constexpr int kUvbyCode = 53;
// Positions are stored as int32 with 2147483647 units to a full turn, so 536870912 units decode to
// about pi/2 radians.
constexpr double kTurnPerUnit = 6.283185307179586 / 2147483647.0;

// Position, star and values common to every layout; values below `floor` mean none (no
// floor for Landolt).
template <class Raw>
void DecodeCommon(const Raw* raw, int32_t count, double floor, PhotometryRecord* out) {
  // Every layout shares the field names ra, dec, star and values, which is what lets this one
  // template decode them all.
  out->ra = raw->ra * kTurnPerUnit;
  out->dec = raw->dec * kTurnPerUnit;
  out->star = raw->star;
  out->count = count;
  for (int32_t i = 0; i < count; ++i) {
    // Values are stored in thousandths. With a floor of -30, a stored -31500 gives -31.5, which is
    // below the floor and becomes kNoPhotometryValue.
    double v = raw->values[i] * 0.001;
    out->values[i] = v < floor ? kNoPhotometryValue : v;
  }
  // Flag, extra code and text are reset here; the per-catalogue decoders then set the ones their
  // layout has.
  out->flag = 0;
  out->extraCode = 0;
  out->text[0] = 0;
}

// Gives each of the count values the same error and code, so it has to run after DecodeCommon has
// set count.
void SetErrorsAndCodes(PhotometryRecord* out, double error, int32_t code) {
  for (int32_t i = 0; i < out->count; ++i) {
    out->errors[i] = error;
    out->codes[i] = code;
  }
}

template <class Raw>
int ReadAndDecode(FILE* file, int32_t n, PhotometryRecord* out, void (*decode)(const Raw*, PhotometryRecord*)) {
  Raw raw;
  // Reads sizeof(Raw) bytes of record n; a null file or output returns 0 before any read.
  if (!file || !out || !ReadCatalogRecord(file, n, &raw, sizeof raw)) return 0;
  decode(&raw, out);
  return 1;
}

}  // namespace

FILE* OpenLandoltCatalog() { return OpenCatalogFile(kLandoltCode); }
FILE* OpenUbvriCatalog() { return OpenCatalogFile(kUbvriCode); }
FILE* OpenDdoCatalog() { return OpenCatalogFile(kDdoCode); }
FILE* OpenGenevaCatalog() { return OpenCatalogFile(kGenevaCode); }
FILE* OpenUvbyCatalog() { return OpenCatalogFile(kUvbyCode); }

void DecodeLandoltRecord(const LandoltRecord* raw, PhotometryRecord* out) {
  // A floor of -1e300 lets every Landolt value through unchanged.
  DecodeCommon(raw, 6, -1e300, out);
  for (int32_t i = 0; i < 6; ++i) {
    // Errors are stored in ten-thousandths, so 125 gives 0.0125.
    out->errors[i] = raw->errors[i] * 0.0001;
    out->codes[i] = raw->code;
  }
  out->extraCode = raw->extraCode;
  // A name that fills its field without a NUL is cut to fit rather than read past the record.
  const void* end = std::memchr(raw->name, 0, sizeof raw->name);
  // The name field and out->text both hold 12 bytes, so an unterminated name keeps 11 characters
  // and still leaves room for the NUL.
  size_t length = end ? (size_t)((const char*)end - raw->name) : sizeof out->text - 1;
  std::memcpy(out->text, raw->name, length);
  out->text[length] = 0;
}

void DecodeUbvriRecord(const UbvriRecord* raw, PhotometryRecord* out) {
  DecodeCommon(raw, 5, -30.0, out);
  // Flag bit 1 gives every value code 20, and bit 0 is the record's flag.
  SetErrorsAndCodes(out, 0.0, (raw->flags & 2) ? 20 : 0);
  out->flag = raw->flags & 1;
}

void DecodeDdoRecord(const DdoRecord* raw, PhotometryRecord* out) {
  DecodeCommon(raw, 7, -30.0, out);
  // Bit 7 gives every value code 3, bit 6 is the flag, and bits 0-5 are the extra code.
  SetErrorsAndCodes(out, 0.0, (raw->flags & 0x80) ? 3 : 0);
  out->flag = (raw->flags >> 6) & 1;
  out->extraCode = raw->flags & 0x3F;
}

void DecodeGenevaRecord(const GenevaRecord* raw, PhotometryRecord* out) {
  DecodeCommon(raw, 13, -30.0, out);
  // One error covers all 13 values, so 0x8010 gives an error of 0.016 on each and flag 1.
  SetErrorsAndCodes(out, (raw->error & 0x7FFF) * 0.001, 0);
  out->flag = raw->error >> 15;
}

void DecodeUvbyRecord(const UvbyRecord* raw, PhotometryRecord* out) {
  DecodeCommon(raw, 4, -31.0, out);
  SetErrorsAndCodes(out, 0.0, raw->code13);
  // The fourth value's code replaces the shared code that SetErrorsAndCodes wrote.
  out->codes[3] = raw->code4;
  out->flag = raw->flag != 0;
}

int ReadLandoltStar(FILE* file, int32_t n, PhotometryRecord* out) {
  return ReadAndDecode(file, n, out, DecodeLandoltRecord);
}
int ReadUbvriStar(FILE* file, int32_t n, PhotometryRecord* out) {
  return ReadAndDecode(file, n, out, DecodeUbvriRecord);
}
int ReadDdoStar(FILE* file, int32_t n, PhotometryRecord* out) { return ReadAndDecode(file, n, out, DecodeDdoRecord); }
int ReadGenevaStar(FILE* file, int32_t n, PhotometryRecord* out) {
  return ReadAndDecode(file, n, out, DecodeGenevaRecord);
}
int ReadUvbyStar(FILE* file, int32_t n, PhotometryRecord* out) { return ReadAndDecode(file, n, out, DecodeUvbyRecord); }
