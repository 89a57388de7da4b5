// dark_nebulae.cpp: dark-nebula records of dn.bin (dark clouds and globules) and the Lynds and
// Barnard indexes.
#include <cctype>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/deepsky_index.h"
#include "catalog/galaxies.h"
#include "catalog/nebulae.h"
#include "catalog/object_record.h"

namespace {

constexpr int kDarkNebulaCode = 70;
constexpr int kLDNCode = 71;
constexpr int kBarnardCode = 72;
constexpr int kLDNCount = 1802;
constexpr int kBarnardCount = 369;

// Each group of fields is filled only when its flag is in groups; kind is set every time.
void DecodeDarkCloud(const DarkCloudFileRecord& r, DarkNebulaRecord* d, int groups) {
  d->kind = r.opacity;
  if (groups & kFieldPosition) {
    d->ra = UnpackSkyAngle(r.ra);
    d->dec = UnpackSkyAngle(r.dec);
  }
  if (groups & kFieldNames) {
    d->ldn = r.ldn;
    d->barnard = r.barnard;
    d->barnardLetter = 0;
    // Packed as in the DC index: 2 << 13 | 1234 gives letter 'B' and longitude 123.4.
    d->dcLongitude = (r.dcLongitude & 0x1FFF) * 0.1;
    int letter = r.dcLongitude >> 13;
    d->dcLetter = letter ? (char)(letter + 64) : (char)0;
    d->dcLatitude = r.dcLatitude * 0.1;
    // A stored 255 means no common name and becomes -1.
    d->commonName = r.commonName == 255 ? -1 : r.commonName;
    // Without a common name the display name is the Barnard number, else the LDN number, else the
    // DC designation.
    if (!CopyCommonName(d->commonName, d->name, sizeof d->name)) {
      if (d->barnard)
        std::snprintf(d->name, sizeof d->name, "B %d", d->barnard);
      else if (d->ldn)
        std::snprintf(d->name, sizeof d->name, "LDN %d", d->ldn);
      else
        FormatDCDesignation(d->name, sizeof d->name, d->dcLongitude, d->dcLatitude, d->dcLetter);
    }
  }
  // One stored size sets both axes, so the cloud is given as round.
  if (groups & kFieldSizes) d->major = d->minor = r.size * 0.01;
}

// Globule records carry no catalogue numbers or common name, so those fields are cleared whatever
// groups asks for.
void DecodeGlobule(const GlobuleFileRecord& r, DarkNebulaRecord* d, int groups) {
  d->kind = kGlobuleKind;
  d->ldn = d->barnard = 0;
  d->barnardLetter = d->dcLetter = 0;
  d->dcLongitude = d->dcLatitude = 0;
  d->commonName = -1;
  if (groups & kFieldPosition) {
    d->ra = UnpackSkyAngle(r.ra);
    d->dec = UnpackSkyAngle(r.dec);
  }
  if (groups & kFieldNames) {
    char designation[sizeof r.designation + 1];
    CopyFixedField(designation, r.designation, (int32_t)sizeof r.designation);
    CopyStringBounded(d->name, designation, kNebulaNameSize);
  }
  if (groups & kFieldSizes) {
    d->major = r.major * 0.1;
    d->minor = r.minor * 0.1;
  }
}

}  // namespace

void FormatDCDesignation(char* out, size_t size, double longitude, double latitude, char letter) {
  // A blank letter adds nothing: (5.0, 3.0, ' ') gives "DC 005.0+03.0", and (123.4, -5.2, 'B')
  // gives "DC 123.4-05.2B".
  char suffix[2] = {letter == ' ' ? (char)0 : letter, 0};
  std::snprintf(out, size, "DC %05.1f%+05.1f%s", longitude, latitude, suffix);
}

FILE* OpenDarkNebulaCatalog(int globulesOnly) {
  FILE* f = OpenCatalogFile(kDarkNebulaCode);
  // Starting at the first globule makes sequential reads see only globules; a failed seek closes
  // the file and returns null.
  if (f && globulesOnly && std::fseek(f, (long)kFirstGlobule * kDarkNebulaRecordSize, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

ByteFile* OpenDarkNebulaBytes(int globulesOnly) {
  ByteFile* f = OpenCatalogBytes(kDarkNebulaCode);
  if (f && globulesOnly && SeekByteFile(f, (long)kFirstGlobule * kDarkNebulaRecordSize) != 0) {
    CloseByteFile(f);
    return nullptr;
  }
  return f;
}

int ReadDarkNebula(FILE* f, int id, DarkNebulaRecord* out, int groups) {
  uint8_t raw[kDarkNebulaRecordSize];
  if (!out || !ReadCatalogRecordAtIndex(f, id, raw, sizeof raw)) return 0;
  DecodeDarkNebula(raw, out, groups);
  return 1;
}

void DecodeDarkNebula(const uint8_t* record, DarkNebulaRecord* out, int groups) {
  // Byte 8 tells the two record layouts apart: 9 or below is read as a dark cloud, above it as a
  // globule.
  if (record[8] <= 9) {
    DarkCloudFileRecord r;
    std::memcpy(&r, record, sizeof r);
    DecodeDarkCloud(r, out, groups);
  } else {
    GlobuleFileRecord r;
    std::memcpy(&r, record, sizeof r);
    DecodeGlobule(r, out, groups);
  }
}

FILE* OpenLDNIndex() { return OpenCatalogFile(kLDNCode); }
FILE* OpenBarnardIndex() { return OpenCatalogFile(kBarnardCode); }

// Both indexes hold id + 1 per number, 0 for none.
int LookupLDN(FILE* f, int n) {
  uint16_t slot;
  // Slot n - 1 is two bytes at offset (n - 1) * 2; a stored 0 gives -1, no cloud.
  if (n < 1 || n > kLDNCount || !ReadCatalogU16At(f, (long)(n - 1) * 2, &slot)) return -1;
  return (int)slot - 1;
}

int LookupBarnard(FILE* f, int n, char letter) {
  letter = (char)std::toupper((unsigned char)letter);
  if (letter == 0) letter = ' ';
  // Only a blank or 'A' letter is accepted; NUL counts as blank.
  if (n < 1 || n > kBarnardCount || (letter != ' ' && letter != 'A')) return -1;
  // Three lettered clouds the index cannot tell from their plain numbers.
  if (letter == 'A') {
    if (n == 83) return 229;
    if (n == 84) return 300;
    if (n == 67) return 101;
  }
  uint16_t slot;
  if (!ReadCatalogU16At(f, (long)(n - 1) * 2, &slot)) return -1;
  return (int)slot - 1;
}
