// globular_clusters.cpp: globular-cluster records of glob.bin and the Palomar, Terzan and
// designation indexes.
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/clusters.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/galaxies.h"
#include "catalog/object_record.h"

namespace {

// Catalogue file codes handed to OpenCatalogFile or OpenCatalogBytes; each open function below
// passes one of them.
constexpr int kGlobularClusterCode = 41;
constexpr int kPalomarCode = 42;
constexpr int kTerzanCode = 43;
constexpr int kGlobularDesignationCode = 78;
// Highest Palomar and Terzan numbers LookupByte accepts; each of those index files holds one byte
// per number.
constexpr int kPalomarCount = 15;
constexpr int kTerzanCount = 11;

// Picks the display name from the first source that gives one: the common name when CopyCommonName
// succeeds, then Messier, NGC, IC, Palomar and Terzan numbers in that order, then the record's own
// name text. So a cluster that has both a Messier and an NGC number is shown under its Messier
// number.
void SetDisplayName(GlobularClusterRecord* g) {
  if (CopyCommonName(g->commonName, g->name, sizeof g->name)) return;
  char text[kDesignationTextSize];
  if (g->messier)
    FormatMessierDesignation(text, g->messier);
  else if (g->ngc)
    FormatNGCDesignation(text, g->ngc, 0);
  else if (g->ic)
    FormatICDesignation(text, g->ic, 0);
  else if (g->palomar)
    std::snprintf(text, sizeof text, "Palomar %d", g->palomar);
  else if (g->terzan)
    std::snprintf(text, sizeof text, "Terzan %d", g->terzan);
  else
    CopyStringBounded(text, g->nameText, sizeof text);
  CopyStringBounded(g->name, text, kClusterNameSize);
}

// The single byte of a small index: the globular id, 0 out of range or on a failed read.
int LookupByte(FILE* f, int n, int count) {
  uint8_t id;
  // Number n sits at byte n - 1, so Palomar 1 is read from the first byte of the file.
  if (n < 1 || n > count || !ReadCatalogBytesAt(f, n - 1, &id, 1)) return 0;
  return id;
}

}  // namespace

FILE* OpenGlobularClusterCatalog() { return OpenCatalogFile(kGlobularClusterCode); }
ByteFile* OpenGlobularClusterBytes() { return OpenCatalogBytes(kGlobularClusterCode); }

// Returns 1 after decoding record id. Returns 0 when out is null or the read fails, and out is
// then left untouched.
int ReadGlobularCluster(FILE* f, int id, GlobularClusterRecord* out, int groups) {
  uint8_t raw[kGlobularClusterRecordSize];
  if (!out || !ReadCatalogRecord(f, id, raw, sizeof raw)) return 0;
  DecodeGlobularCluster(raw, out, groups);
  return 1;
}

// Writes only the field groups set in groups. Members of any other group keep whatever out held
// before, so a caller that asks for positions alone must not read the names.
void DecodeGlobularCluster(const uint8_t* record, GlobularClusterRecord* out, int groups) {
  GlobularClusterFileRecord r;
  std::memcpy(&r, record, sizeof r);
  if (groups & kFieldNames) {
    out->ngc = r.ngc;
    out->ic = r.ic;
    out->messier = r.messier;
    // A stored 255 marks a cluster with no common name and becomes -1.
    out->commonName = r.commonName == 255 ? (int16_t)-1 : (int16_t)r.commonName;
    out->palomar = r.palomar;
    out->terzan = r.terzan;
    CopyFixedField(out->nameText, r.name, (int32_t)sizeof r.name);
    // Uses the numbers and the name text set just above, so it has to run last in this group.
    SetDisplayName(out);
  }
  if (groups & kFieldPosition) {
    out->ra = UnpackSkyAngle(r.ra);
    out->dec = UnpackSkyAngle(r.dec);
  }
  // Stored in tenths: a raw 125 gives 12.5.
  if (groups & kFieldSizes) out->diameter = r.diameter * 0.1;
  if (groups & kFieldRest) {
    out->distance = r.distance * 0.1;
    out->radialVelocity = r.radialVelocity;
  }
  // A raw 0 means no magnitude and becomes 99.9; any other value is in tenths, so 85 gives 8.5.
  if (groups & kFieldMagnitude) out->magnitude = r.magnitude == 0 ? 99.9 : r.magnitude * 0.1;
}

FILE* OpenPalomarIndex() { return OpenCatalogFile(kPalomarCode); }
FILE* OpenTerzanIndex() { return OpenCatalogFile(kTerzanCode); }
int LookupPalomar(FILE* f, int n) { return LookupByte(f, n, kPalomarCount); }
int LookupTerzan(FILE* f, int n) { return LookupByte(f, n, kTerzanCount); }

FILE* OpenGlobularDesignations() { return OpenCatalogFile(kGlobularDesignationCode); }

// Scans from the start of the file and returns the id of the first record whose designation begins
// with the text, ignoring case. Returns 0 for a null argument or a failed seek or read, and -1
// when no record matches.
int FindGlobularByDesignation(FILE* f, const char* text) {
  if (!f || !text || std::fseek(f, 0, SEEK_SET) != 0) return 0;
  for (int i = 0; i < kGlobularDesignationRecords; ++i) {
    GlobularDesignationRecord r;
    if (std::fread(&r, sizeof r, 1, f) != 1) return 0;
    // One byte more than the field, so the fixed-width designation gets its terminator.
    char designation[kGlobularDesignationSize + 1];
    CopyFixedField(designation, r.designation, kGlobularDesignationSize);
    if (MatchPrefixNoCase(text, designation)) return r.id;
  }
  return -1;
}

// Record i counts from 0. Returns the globular id with the designation copied into out, or 0 for a
// null out, an i out of range or a failed read.
int ReadGlobularDesignation(FILE* f, int i, char* out) {
  GlobularDesignationRecord r;
  if (!out || i < 0 || i >= kGlobularDesignationRecords || !ReadCatalogRecordAtIndex(f, i, &r, sizeof r)) return 0;
  CopyFixedField(out, r.designation, kGlobularDesignationSize);
  return r.id;
}
