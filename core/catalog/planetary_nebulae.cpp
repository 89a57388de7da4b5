// planetary_nebulae.cpp: planetary-nebula records of pln.bin.
#include "catalog/planetary_nebulae.h"

#include <cstring>

#include "astro/numeric.h"
#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/galaxies.h"
#include "catalog/object_record.h"

namespace {

constexpr int kPlanetaryNebulaCode = 36;
// Marks missing magnitudes and surface brightness in decoded records.
constexpr double kMissing = 99.9;

// For example, a stored 125 gives 12.5 arcseconds, and 0xFFFF gives -1.
double Diameter(const PlanetaryNebulaFileRecord& r) { return r.diameter == 0xFFFF ? -1.0 : r.diameter * 0.1; }

void DecodeDesignations(const PlanetaryNebulaFileRecord& r, PlanetaryNebulaRecord* p) {
  p->pngLongitude = r.pngLongitude * 0.1;
  p->pngLatitude = r.pngLatitude * 0.1;
  // For example, pk 46792 holds longitude 200 in bits 0-8 and a set bit 9, giving '+'. It also
  // holds 45 tenths in bits 10-19.
  p->pkLongitude = (int32_t)(r.pk & 0x1FF);
  p->pkSign = (r.pk >> 9) & 1 ? '+' : '-';
  p->pkLatitude = (int32_t)((r.pk >> 10) & 0x3FF);
  p->ngc = r.ngc;
  p->ic = r.ic;
  p->messier = r.messier;
  p->commonName = (int16_t)(r.commonName - 1);  // 0 (none) becomes -1
  p->haroFirst = (int16_t)(r.haro & 0xFF);
  p->haroSecond = (int16_t)(r.haro >> 8);
  p->minkowskiFirst = (int16_t)(r.minkowski & 0xFF);
  p->minkowskiSecond = (int16_t)(r.minkowski >> 8);
  // He 1 takes the top 10 bits; He 2 and He 3 take the two 11-bit fields below it.
  p->henize1 = (int16_t)(r.henize >> 22);
  p->henize2 = (int16_t)((r.henize >> 11) & 0x7FF);
  p->henize3 = (int16_t)(r.henize & 0x7FF);
  p->kohoutekFirst = (int16_t)(r.kohoutek & 0xFF);
  p->kohoutekSecond = (int16_t)(r.kohoutek >> 8);
  p->abell = r.abell;
  p->esoField = (int16_t)(r.eso & 0xFFFF);
  p->esoNumber = (int16_t)(r.eso >> 16);
  p->aro = r.aro;
  char name[sizeof r.name + 1];  // a name filling its field keeps all 17 characters
  CopyFixedField(name, r.name, (int32_t)sizeof r.name);
  CopyStringBounded(p->name, name, kPNNameSize);
  p->prefix = r.prefix;
}

void DecodeRest(const PlanetaryNebulaFileRecord& r, PlanetaryNebulaRecord* p) {
  p->radialVelocity = r.radialVelocity == 0x7FFF ? 0.0 : r.radialVelocity;
  // A stored 255 becomes kMissing; otherwise the byte is in tenths, so 123 gives 12.3.
  p->starMagnitude = r.starMagnitude == 255 ? kMissing : r.starMagnitude * 0.1;
  p->expansionVelocity = r.expansionVelocity == 255 ? 0.0 : r.expansionVelocity;
  p->distance = r.distance == 0xFFFF ? 0.0 : r.distance;
  uint16_t n = r.notes;
  p->appearance = n & 3;
  p->magnitudeLimit = (n >> 2) & 1;
  p->starMagnitudeLimit = (n >> 3) & 1;
  p->starVariable = (n >> 4) & 1;
  p->codeP = (n >> 5) & 3;
  p->codeQ = (n >> 7) & 3;
  p->distanceUncertain = (n >> 9) & 1;
  p->distanceLimit = (n >> 10) & 1;
  p->status = (n >> 11) & 3;
  p->flagR = (n >> 13) & 1;
  for (int i = 0; i < 2; ++i) {
    p->form[i] = r.morphology[i] & 7;
    p->detail[i] = r.morphology[i] >> 3;
  }
  double diameter = Diameter(r);
  // Surface brightness needs a positive diameter and a stored magnitude. The diameter is converted
  // to arcminutes and used for both axes. For example, 120 arcseconds and a magnitude byte of 95
  // give a 2 x 2 arcminute disc of magnitude 9.5.
  if (diameter > 0 && r.magnitude != 255) {
    double arcmin = diameter / 60.0;
    p->surfaceBrightness = SurfaceBrightness(arcmin, arcmin, r.magnitude * 0.1);
  } else {
    p->surfaceBrightness = kMissing;
  }
}

}  // namespace

FILE* OpenPlanetaryNebulaCatalog() { return OpenCatalogFile(kPlanetaryNebulaCode); }
ByteFile* OpenPlanetaryNebulaBytes() { return OpenCatalogBytes(kPlanetaryNebulaCode); }

int ReadPlanetaryNebula(FILE* f, int id, PlanetaryNebulaRecord* out, int groups) {
  // out is checked before the file is touched, and on a failed read out stays unchanged.
  if (!out) return 0;
  uint8_t raw[kPlanetaryNebulaRecordSize];
  if (!ReadCatalogRecordAtIndex(f, id, raw, sizeof raw)) return 0;
  DecodePlanetaryNebula(raw, out, groups);
  return 1;
}

void DecodePlanetaryNebula(const uint8_t* record, PlanetaryNebulaRecord* out, int groups) {
  PlanetaryNebulaFileRecord r;
  // Copying into the packed struct lets its unaligned fields be read without casting the byte
  // pointer.
  std::memcpy(&r, record, sizeof r);
  // flagS is decoded whatever groups holds. Every other part is written only when its group bit is
  // set, and fields of groups not requested keep their previous values in out.
  out->flagS = (r.notes >> 14) & 1;
  if (groups & kFieldNames) DecodeDesignations(r, out);
  if (groups & kFieldPosition) {
    out->ra = UnpackSkyAngle(r.ra);
    out->dec = UnpackSkyAngle(r.dec);
  }
  if (groups & kFieldMagnitude) out->magnitude = r.magnitude == 255 ? kMissing : r.magnitude * 0.1;
  // The diameter is written when either the sizes group or the rest group is requested.
  if (groups & (kFieldSizes | kFieldRest)) out->diameter = Diameter(r);
  if (groups & kFieldRest) DecodeRest(r, out);
}
