// open_clusters.cpp: open-cluster records of oc.bin, the cluster catalogue names, and the OCL
// and cluster-catalogue indexes.
#include <cmath>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/clusters.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/galaxies.h"

// Each name's position in this table is its catalogue code, as stored in the records' codes[] and
// taken by FormatClusterCatalogDesignation, FindClusterCatalog and LookupClusterDesignation. Codes
// 0 and 1 (NGC, IC) are left out of both the name search and the cross index, which start at 2.
// Reordering the table changes what stored codes mean, and it changes which name
// FindClusterCatalog reaches first where one name begins another, such as Dolidze before
// Dolidze-Dzimselejsvili.
const char ClusterCatalogNames[kClusterCatalogCount][kClusterCatalogNameSize] = {
    "NGC",
    "IC",
    "Berkeley",
    "Czernik",
    "Dolidze",
    "Collinder",
    "Upgren",
    "Tombaugh",
    "Ruprecht",
    "King",
    "Stock",
    "Trumpler",
    "Markarian",
    "Haffner",
    "Hogg",
    "Sher",
    "Feinstein",
    "Harvard",
    "Lynga",
    "Westerlund",
    "Basel",
    "Blanco",
    "Barkhatova",
    "Biurakan",
    "Melotte",
    "Pismis",
    "Trapezium",
    "Pleiades",
    "Graff",
    "Iskudarian",
    "Stephenson",
    "Roslund",
    "Hyades",
    "van den Bergh-Hagen",
    "Bochum",
    "Dolidze-Dzimselejsvili",
    "Antalova",
    "Moffat",
    "Havlen-Moffat",
    "Frolov",
    "van den Bergh",
    "Mayer",
    "Latysev",
    "Sigma Ori",
    "Graham",
    "Aveni-Hunter",
    "Loden",
    "Grasdalen",
    "Waterloo",
    "Auner",
    "Schuster",
    "Danks",
    "Muzzio",
    "C2306+606",
    "M",
    "Raab",
};

namespace {

// Codes passed to OpenCatalogFile to choose oc.bin, the OCL index and the cluster-catalogue cross
// index.
constexpr int kOpenClusterCode = 38;
constexpr int kOCLCode = 39;
constexpr int kClusterCrossCode = 40;
// Decoded value for a metallicity, colour excess or magnitude the record does not give.
constexpr double kMissing = 99.9;
// An index slot that holds this value names no cluster.
constexpr uint16_t kNoId = 0xFFFF;
constexpr int kOCLSlots = 9;  // tenths 0..8 of each integer OCL number

// Catalogues that name one cluster and print without a number.
bool IsSingleClusterCatalog(int code) { return code == 26 || code == 27 || code == 32 || code == 43 || code == 53; }

// The cluster's list name is its common name when CopyCommonName yields one. Otherwise it is the
// first designation, so code 2 with number 17 gives "Berkeley 17".
void DecodeDesignations(const OpenClusterFileRecord& r, OpenClusterRecord* c) {
  for (int i = 0; i < 5; ++i) {
    c->codes[i] = r.codes[i];
    c->numbers[i] = (int16_t)r.numbers[i];
  }
  // The byte 255 means no common name; it is kept as -1.
  c->commonName = r.commonName == 255 ? (int16_t)-1 : (int16_t)r.commonName;
  // The OCL number is stored in tenths, so 1234 decodes to 123.4.
  c->ocl = r.ocl * 0.1;
  if (CopyCommonName(c->commonName, c->name, sizeof c->name)) return;
  char text[kDesignationTextSize];
  FormatClusterCatalogDesignation(r.codes[0], r.numbers[0], text);
  CopyStringBounded(c->name, text, kClusterNameSize);
}

// Stored sentinels become decoded defaults. A radial velocity of -1 becomes 0, a metallicity of -1
// or a colour excess of 255 becomes 99.9, and the others are scaled by 0.01.
void DecodeRest(const OpenClusterFileRecord& r, OpenClusterRecord* c) {
  c->radialVelocity = r.radialVelocity == -1 ? 0 : r.radialVelocity;
  c->metallicity = r.metallicity == -1 ? kMissing : r.metallicity * 0.01;
  c->colourExcess = r.colourExcess == 255 ? kMissing : r.colourExcess * 0.01;
  // The age field packs the age in bits 0-14 and a doubt flag in bit 15, so 0x8064 gives age 100
  // with doubtful 1.
  c->age = r.age & 0x7FFF;
  c->doubtful = (uint8_t)(r.age >> 15);
  c->distance = r.distance;
}

}  // namespace

FILE* OpenOpenClusterCatalog() { return OpenCatalogFile(kOpenClusterCode); }
ByteFile* OpenOpenClusterBytes() { return OpenCatalogBytes(kOpenClusterCode); }

// Returns 0 for a null output or a failed read; groups picks which field groups DecodeOpenCluster
// fills.
int ReadOpenCluster(FILE* f, int id, OpenClusterRecord* out, int groups) {
  uint8_t raw[kOpenClusterRecordSize];
  if (!out || !ReadCatalogRecordAtIndex(f, id, raw, sizeof raw)) return 0;
  DecodeOpenCluster(raw, out, groups);
  return 1;
}

void DecodeOpenCluster(const uint8_t* record, OpenClusterRecord* out, int groups) {
  OpenClusterFileRecord r;
  // The bytes are copied into the file-record struct instead of cast, so the buffer need not be
  // aligned.
  std::memcpy(&r, record, sizeof r);
  // Field groups left out of groups are not touched in *out, so a caller can decode only what it
  // needs.
  if (groups & kFieldNames) DecodeDesignations(r, out);
  if (groups & kFieldPosition) {
    out->ra = r.ra;
    out->dec = r.dec;
  }
  // A magnitude byte of 255 means none; otherwise it holds tenths, so 87 gives 8.7.
  if (groups & kFieldMagnitude) out->magnitude = r.magnitude == 255 ? kMissing : r.magnitude * 0.1;
  if (groups & kFieldRest) DecodeRest(r, out);
  if (groups & kFieldSizes) out->diameter = r.diameter * 0.1;
}

// out must hold kDesignationTextSize bytes. An unknown code leaves it empty and returns 0.
// Single-cluster catalogues print their name alone, and the others print name and number, as in
// "King 5".
int FormatClusterCatalogDesignation(int code, int number, char* out) {
  if (code < 0 || code >= kClusterCatalogCount) {
    out[0] = 0;
    return 0;
  }
  if (IsSingleClusterCatalog(code))
    std::snprintf(out, kDesignationTextSize, "%s", ClusterCatalogNames[code]);
  else
    std::snprintf(out, kDesignationTextSize, "%s %u", ClusterCatalogNames[code], (unsigned)(uint16_t)number);
  return 1;
}

int FindClusterCatalog(const char* text) {
  if (!text) return -1;
  // The search starts at code 2, so NGC and IC are never returned; the first code in table order
  // that matches wins.
  for (int code = 2; code < kClusterCatalogCount; ++code) {
    // Pleiades, Hyades and Sigma Ori are common names, and "M" is Messier's.
    if (code == 27 || code == 32 || code == 43 || code == 54) continue;
    if (MatchPrefixNoCase(text, ClusterCatalogNames[code])) return code;
  }
  return -1;
}

FILE* OpenOCLIndex() { return OpenCatalogFile(kOCLCode); }

int LookupOCL(FILE* f, double ocl) {
  // Rounded to tenths as a whole, so 123.96 is OCL 124.0 rather than tenths 10 of 123.
  if (!(ocl >= 0.0 && ocl < 100000.0)) return -1;
  // Example: 123.4 gives t10 1234, integer 123 and tenths 4.
  long t10 = std::lround(ocl * 10.0);
  long integer = t10 / 10, tenths = t10 % 10;
  // OCL numbers start at 1, and only tenths 0-8 have slots, so 5.9 is refused.
  if (integer < 1 || tenths >= kOCLSlots) return -1;
  uint16_t id;
  // Each integer has nine u16 slots. For 123.4 the slot is at byte ((122 x 9) + 4) x 2 = 2204.
  if (!ReadCatalogU16At(f, ((integer - 1) * kOCLSlots + tenths) * 2, &id) || id == kNoId) return -1;
  return id;
}

FILE* OpenClusterCrossIndex() { return OpenCatalogFile(kClusterCrossCode); }

// Returns -2 for an unknown code, an out-of-range number or a read failure, -1 when the slot is
// empty, and the cluster id otherwise.
int LookupClusterDesignation(FILE* f, int code, int number) {
  if (code < 2 || code >= kClusterCatalogCount) return -2;
  ClusterCrossEntry entry;
  // The head of the file holds one entry per code, indexed by code, each giving that catalogue's
  // highest number and the offset of its u16 slots.
  if (!ReadCatalogBytesAt(f, (long)code * (long)sizeof entry, &entry, sizeof entry)) return -2;
  if (number < 1 || number > entry.highest) return -2;
  uint16_t id;
  // Numbers are 1-based, so number 17 reads the u16 at entry.offset + 32.
  if (!ReadCatalogU16At(f, entry.offset + (long)(number - 1) * 2, &id)) return -2;
  return id == kNoId ? -1 : id;
}
