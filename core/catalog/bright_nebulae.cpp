// bright_nebulae.cpp: bright-nebula records of neb.bin and their designation indexes.
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/galaxies.h"
#include "catalog/nebulae.h"
#include "catalog/object_record.h"
#include "platform/binary_search.h"

namespace {

constexpr int kBrightNebulaCode = 44;
constexpr int kSharplessCode = 79;
constexpr int kGumCode = 80;
constexpr int kRCWCode = 81;
constexpr int kLBNCode = 82;
constexpr int kVdBCode = 83;
constexpr int kOtherNebulaCode = 84;

void SetDisplayName(BrightNebulaRecord* b) {
  if (CopyCommonName(b->commonName, b->name, sizeof b->name)) return;
  char text[kDesignationTextSize];
  if (b->messier)
    FormatMessierDesignation(text, b->messier);
  else if (b->ngc[0])
    FormatNGCDesignation(text, b->ngc[0], 0);
  else if (b->ic[0])
    FormatICDesignation(text, b->ic[0], 0);
  else if (b->sharpless)
    std::snprintf(text, sizeof text, "Sh 2-%d", b->sharpless);
  else if (b->vdb)
    std::snprintf(text, sizeof text, "vdB %d", b->vdb);
  else if (b->gum)
    std::snprintf(text, sizeof text, "Gum %d", b->gum);
  else if (b->rcw)
    std::snprintf(text, sizeof text, "RCW %d", b->rcw);
  else if (b->lbn)
    std::snprintf(text, sizeof text, "LBN %d", b->lbn);
  else
    CopyStringBounded(text, b->nameText, sizeof text);
  CopyStringBounded(b->name, text, kNebulaNameSize);
}

// One signed slot per number 1..limit holding the id, -1 none.
int LookupSignedSlot(FILE* f, int n, int limit) {
  uint16_t slot;
  if (n < 1 || n > limit || !ReadCatalogU16At(f, (long)(n - 1) * 2, &slot)) return -1;
  return (int16_t)slot;
}

int CompareOtherDesignation(const void* record, const void* key) {
  const OtherNebulaRecord* r = static_cast<const OtherNebulaRecord*>(record);
  char designation[sizeof r->designation + 1];
  CopyFixedField(designation, r->designation, (int32_t)sizeof r->designation);
  return std::strcmp(designation, static_cast<const char*>(key));
}

}  // namespace

FILE* OpenBrightNebulaCatalog() { return OpenCatalogFile(kBrightNebulaCode); }
ByteFile* OpenBrightNebulaBytes() { return OpenCatalogBytes(kBrightNebulaCode); }

int ReadBrightNebula(FILE* f, int id, BrightNebulaRecord* out, int groups) {
  uint8_t raw[kBrightNebulaRecordSize];
  if (!out || !ReadCatalogRecordAtIndex(f, id, raw, sizeof raw)) return 0;
  DecodeBrightNebula(raw, out, groups);
  return 1;
}

void DecodeBrightNebula(const uint8_t* record, BrightNebulaRecord* out, int groups) {
  BrightNebulaFileRecord r;
  std::memcpy(&r, record, sizeof r);
  out->kind = r.kind & 0x7F;
  out->flagN = r.kind >> 7;
  if (groups & kFieldPosition) {
    out->ra = UnpackSkyAngle(r.ra);
    out->dec = UnpackSkyAngle(r.dec);
  }
  if (groups & kFieldNames) {
    out->commonName = r.commonName == 255 ? -1 : r.commonName;
    out->messier = r.messier;
    for (int i = 0; i < 2; ++i) {
      out->ngc[i] = r.ngc[i];
      out->ic[i] = r.ic[i];
    }
    out->vdb = r.vdb;
    out->gum = r.gum;
    out->rcw = r.rcw;
    out->sharpless = r.sharpless;
    out->lbn = r.lbn;
    CopyFixedField(out->nameText, r.name, (int32_t)sizeof r.name);
    SetDisplayName(out);
  }
  if (groups & kFieldSizes) out->size = r.size * 0.1;
  if (groups & kFieldMagnitude) out->magnitude = r.magnitude == 255 ? 99.9 : r.magnitude * 0.1;
}

FILE* OpenSharplessIndex() { return OpenCatalogFile(kSharplessCode); }
FILE* OpenGumIndex() { return OpenCatalogFile(kGumCode); }
FILE* OpenRCWIndex() { return OpenCatalogFile(kRCWCode); }
FILE* OpenLBNIndex() { return OpenCatalogFile(kLBNCode); }
FILE* OpenVdBIndex() { return OpenCatalogFile(kVdBCode); }
FILE* OpenOtherNebulaDesignations() { return OpenCatalogFile(kOtherNebulaCode); }

int LookupSharpless(FILE* f, int n) { return LookupSignedSlot(f, n, 312); }
int LookupGum(FILE* f, int n) { return LookupSignedSlot(f, n, 80); }
int LookupRCW(FILE* f, int n) { return LookupSignedSlot(f, n, 158); }
int LookupLBN(FILE* f, int n) { return LookupSignedSlot(f, n, 1627); }
int LookupVdB(FILE* f, int n) { return LookupSignedSlot(f, n, 152); }

int ReadOtherNebulaDesignation(FILE* f, int i, char* out) {
  OtherNebulaRecord r;
  if (!out || i < 0 || i >= kOtherNebulaRecords || !ReadCatalogRecordAtIndex(f, i, &r, sizeof r)) return -1;
  CopyFixedField(out, r.designation, (int32_t)sizeof r.designation);
  return r.id;
}

int FindNebulaByOtherDesignation(const char* text) {
  if (!text || !*text) return -1;
  FILE* f = OpenOtherNebulaDesignations();
  if (!f) return -1;
  OtherNebulaRecord r;
  int32_t at = HalfStepSearchFile(f, kOtherNebulaRecords, sizeof r, text, CompareOtherDesignation, &r, nullptr);
  std::fclose(f);
  return at < 0 ? -1 : r.id;
}
