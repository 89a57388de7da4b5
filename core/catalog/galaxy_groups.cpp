// galaxy_groups.cpp: galaxy-group records of gg.bin.
#include "catalog/galaxy_groups.h"

#include <cstring>

#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/galaxies.h"
#include "catalog/object_record.h"

namespace {

// The catalogue code that both openers pass for gg.bin.
constexpr int kGalaxyGroupCode = 59;
constexpr double kMissing = 99.9;

// For example, byte 142 gives 14.2; 255 gives kMissing.
double Magnitude(uint8_t byte) { return byte == 255 ? kMissing : byte * 0.1; }

}  // namespace

// The header is skipped so the stream sits at the first record. If skipping fails, the file is
// closed and null is returned rather than a misplaced stream.
FILE* OpenGalaxyGroupCatalog() {
  FILE* f = OpenCatalogFile(kGalaxyGroupCode);
  if (f && !SkipCatalogHeader(f)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// Same rule for the whole-file reader: a failed seek past the header closes it and returns null.
ByteFile* OpenGalaxyGroupBytes() {
  ByteFile* f = OpenCatalogBytes(kGalaxyGroupCode);
  if (f && SeekByteFile(f, kGalaxyGroupHeaderSize) != 0) {
    CloseByteFile(f);
    return nullptr;
  }
  return f;
}

int ReadGalaxyGroup(FILE* f, int n, GalaxyGroupRecord* out, int groups) {
  if (!out) return 0;
  uint8_t raw[kGalaxyGroupRecordSize];
  // The header size is passed so that record n is read at 4 + (n - 1) x 22.
  if (!ReadCatalogRecord(f, n, raw, sizeof raw, kGalaxyGroupHeaderSize)) return 0;
  DecodeGalaxyGroup(raw, out, groups);
  return 1;
}

void DecodeGalaxyGroup(const uint8_t* record, GalaxyGroupRecord* out, int groups) {
  GalaxyGroupFileRecord r;
  std::memcpy(&r, record, sizeof r);
  if (groups & kFieldPosition) {
    out->ra = UnpackSkyAngle(r.ra);
    out->dec = UnpackSkyAngle(r.dec);
  }
  if (groups & kFieldNames) {
    out->agc = r.agc;
    out->hickson = r.hickson;
    out->commonName = r.commonName == 255 ? -1 : r.commonName;
  }
  if (groups & kFieldRest) {
    out->members = r.members;
    out->distanceIndex = r.distanceIndex;
    out->richness = r.richness;
    out->thirdMagnitude = Magnitude(r.thirdMagnitude);
    out->tenthMagnitude = Magnitude(r.tenthMagnitude);
    // For example, raw 250 gives redshift 0.025.
    out->redshift = r.redshift * 0.0001;
  }
  if (groups & kFieldMagnitude) out->magnitude = Magnitude(r.magnitude);
  // For example, raw 35 gives 3.5 arcminutes.
  if (groups & kFieldSizes) out->size = r.size * 0.1;
}

// Abell clusters keep their number as the id, and Hickson groups follow them; for example, HCG 7
// is id 4083.
int GalaxyGroupIdFromAGC(int n) { return n >= 1 && n <= kAbellClusterCount ? n : 0; }

int GalaxyGroupIdFromHickson(int n) { return n >= 1 && n <= kHicksonGroupCount ? kAbellClusterCount + n : 0; }
