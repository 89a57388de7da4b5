// galaxies.cpp: the galaxy catalogue record and its decoding by field groups.
#include "catalog/galaxies.h"

#include <cstdio>
#include <cstring>

#include "astro/numeric.h"
#include "astro/resource_strings.h"
#include "catalog/catalog_files.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"

namespace {

// Marker for a real with no value: magnitude, radial and rotation velocity, position angle, both
// colours and surface brightness all use it.
constexpr double kMissing = 99.9;
constexpr double kTwoPi = 6.283185307179586476925;
// Raw RA and Dec are scaled so that this value is one full turn; for example, raw 536870912 gives
// just over pi/2 radians.
constexpr double kAngleUnit = 2147483647.0;
// GetGalaxyTypeName is called with morphology - 1, so codes 1..15 become indexes 0..14.
constexpr int kMorphologyCodes = 15;  // string 8280 + c - 1 for c = 1..15
constexpr int kSubClassCodes = 8;     // 0 adds nothing, 1..7 a text
// Indexed by subClass; DecodeTypeText checks subClass against kSubClassCodes before it reads this
// table.
const char* const kSubClassText[kSubClassCodes] = {"", "a", "b", "c", "d", "a-b", "b-c", "cd"};

// 0xFFFF means no measurement and becomes 0, which is how a missing size is marked; for example,
// 124 gives 2.0 arcminutes.
double AxisArcmin(uint16_t word) { return word == 0xFFFF ? 0.0 : word / 62.0; }

// snprintf keeps at most kGalaxyNameSize - 1 characters and always terminates them, so out must
// hold kGalaxyNameSize bytes.
void CopyName(char* out, const char* text) { std::snprintf(out, kGalaxyNameSize, "%s", text); }

// The common name when the galaxy has one and it can be read, else the first designation
// present in the order Messier, NGC, IC, Arp, Markarian, PGC, MCG, UGC, ESO.
void SetDisplayName(GalaxyRecord* g) {
  // A non-zero result means the common name is already in g->name, and no designation is
  // consulted.
  if (CopyCommonName(g->commonName, g->name, sizeof g->name)) return;
  char text[kDesignationTextSize];
  if (g->messier) {
    FormatMessierDesignation(text, g->messier);
  } else if (g->ngc) {
    FormatNGCDesignation(text, g->ngc, g->ngcSuffix);
  } else if (g->ic) {
    FormatICDesignation(text, g->ic, g->icSuffix);
  } else if (g->arp) {
    FormatArpDesignation(text, g->arp);
  } else if (g->markarian || g->markarianSuffix) {
    FormatMarkarianDesignation(text, g->markarian, g->markarianSuffix);
  } else if (g->pgc) {
    FormatPGCDesignation(text, (int32_t)g->pgc);
  } else if (g->mcgZone || g->mcgSecond || g->mcgThird) {
    McgDesignation mcg = {g->mcgZone, g->mcgSecond, g->mcgThird, g->mcgSuffix};
    FormatMCGDesignation(text, &mcg);
  } else if (g->ugc) {
    FormatUGCDesignation(text, g->ugc, g->ugcSuffix);
  } else if (g->esoField || g->esoNumber) {
    EsoDesignation eso = {g->esoField, g->esoNumber, g->esoSuffix};
    FormatESODesignation(text, &eso);
  } else {
    return;  // nothing to name it by: the caller's name stays
  }
  CopyName(g->name, text);
}

// Unpacks each designation from its packed bit field; SetDisplayName must come last because it
// reads every field set here.
void DecodeDesignations(const GalaxyFileRecord& r, GalaxyRecord* g) {
  g->pgc = r.pgc;
  g->mcgSuffix = (int16_t)(r.mcgArp & 7);
  g->mcgThird = (int16_t)((r.mcgArp >> 3) & 0xFF);
  g->mcgSecond = (int16_t)((r.mcgArp >> 11) & 0x3F);
  // The zone is stored with 7 added in 5 bits, so raw 0..31 gives -7..24; for example, raw 10
  // gives zone 3.
  g->mcgZone = (int16_t)((int)((r.mcgArp >> 17) & 0x1F) - 7);
  // The Arp number takes the top 10 bits, 0..1023.
  g->arp = (uint16_t)(r.mcgArp >> 22);
  g->esoSuffix = (uint16_t)(r.esoField & 0xF);
  g->esoField = (uint16_t)(r.esoField >> 4);
  g->esoNumber = r.esoNumber;
  g->ngc = (uint16_t)(r.ngc & 0x1FFF);
  g->ngcSuffix = (uint16_t)(r.ngc >> 13);
  g->ic = (uint16_t)(r.ic & 0x1FFF);
  g->icSuffix = (uint16_t)(r.ic >> 13);
  g->markarianSuffix = (uint16_t)(r.markarian & 3);
  g->markarian = (uint16_t)(r.markarian >> 2);
  g->messier = r.messier;
  g->ugc = r.ugc;
  g->ugcSuffix = r.ugcSuffix;
  // 255 becomes -1 (no common name), which SetDisplayName and CopyCommonName receive.
  g->commonName = r.commonName == 255 ? (int16_t)-1 : (int16_t)r.commonName;
  SetDisplayName(g);
}

// Builds the type text as the type name, optionally followed by a space and the sub-class text;
// for example, code 3 with sub-class 5 gives the third name then " a-b".
void DecodeTypeText(GalaxyRecord* g) {
  // Cleared first so that every early return leaves the text empty.
  g->typeText[0] = 0;
  // Codes beyond the fifteen names would reach the neighbouring vocabulary in the string
  // table, so they are left untyped like code 0.
  if (g->morphology < 1 || g->morphology > kMorphologyCodes || g->subClass >= kSubClassCodes) return;
  const char* name = GetGalaxyTypeName(g->morphology - 1);
  if (g->subClass == 0)
    std::snprintf(g->typeText, sizeof g->typeText, "%s", name);
  else
    std::snprintf(g->typeText, sizeof g->typeText, "%s %s", name, kSubClassText[g->subClass]);
}

// A stored byte is used directly; for example, byte 50 gives (50 + 170) x 0.1 = 22.0. Otherwise
// the value is computed from the axes and magnitude.
double DecodeSurfaceBrightness(const GalaxyFileRecord& r) {
  if (r.surfaceBrightness != 255) return (r.surfaceBrightness + 170) * 0.1;
  double major = AxisArcmin(r.majorAxis), minor = AxisArcmin(r.minorAxis);
  // The computation needs the magnitude and at least one axis; without them the result is
  // kMissing.
  if ((major == 0 && minor == 0) || r.magnitude == 255) return kMissing;
  // A galaxy with one axis measured is taken as round.
  if (minor == 0) minor = major;
  if (major == 0) major = minor;
  return SurfaceBrightness(major, minor, r.magnitude * 0.1);
}

void DecodeRest(const GalaxyFileRecord& r, GalaxyRecord* g) {
  g->rotationVelocity = r.rotationVelocity == 0xFFFF ? kMissing : r.rotationVelocity;
  g->positionAngle = r.positionAngle == 0xFFFF ? kMissing : r.positionAngle;
  // Five bits of morphology code and eleven bits of sub-class, so subClass can exceed 7;
  // DecodeTypeText then leaves the text empty.
  g->morphology = (uint16_t)(r.morphology & 0x1F);
  g->subClass = (uint16_t)(r.morphology >> 5);
  // Must follow the two assignments above, since DecodeTypeText reads morphology and subClass from
  // g.
  DecodeTypeText(g);
  g->interactionKind = (uint8_t)(r.interaction & 0xF);
  g->interactionEvidence = (uint8_t)((r.interaction >> 4) & 3);
  g->interactingCount = (uint8_t)((r.interaction >> 6) & 0xF);
  g->supernovae = (uint8_t)((r.interaction >> 10) & 7);
  g->codeA = (uint8_t)((r.interaction >> 13) & 3);
  g->flagA = (uint8_t)(r.interaction >> 15);
  g->orientation = (uint8_t)(r.orientation & 7);
  g->flagB = (uint8_t)((r.orientation >> 3) & 1);
  g->flagC = (uint8_t)((r.orientation >> 4) & 1);
  // valueD has no missing marker; every raw value is scaled.
  g->valueD = r.valueD * 0.01;
  // For example, byte 100 gives 1.00 - 1.02 = -0.02.
  g->colourUB = r.colourUB == 255 ? kMissing : r.colourUB * 0.01 - 1.02;
  // For example, byte 100 gives 1.00 - 0.71 = 0.29.
  g->colourBV = r.colourBV == 255 ? kMissing : r.colourBV * 0.01 - 0.71;
  g->radialVelocity = r.radialVelocity == -1 ? kMissing : r.radialVelocity;
  // Reads only the file record, so its result does not depend on which other groups were decoded.
  g->surfaceBrightness = DecodeSurfaceBrightness(r);
}

}  // namespace

FILE* OpenGalaxyCatalog() { return OpenCatalogFile(kGalaxyCatalogCode); }

// ReadCatalogRecord supplies kGalaxyRecordSize raw bytes; on failure nothing is decoded and out
// keeps its old contents.
int ReadGalaxy(FILE* f, int n, GalaxyRecord* out, int groups) {
  uint8_t raw[kGalaxyRecordSize];
  if (!ReadCatalogRecord(f, n, raw, sizeof raw)) return 0;
  DecodeGalaxy(raw, out, groups);
  return 1;
}

void DecodeGalaxy(const uint8_t* record, GalaxyRecord* out, int groups) {
  GalaxyFileRecord r;
  // Copying into the packed struct lets each field be read at the offset fixed by the
  // static_asserts in galaxies.h.
  std::memcpy(&r, record, sizeof r);
  // Each group is decoded independently; fields of groups whose bit is clear are left untouched.
  if (groups & kFieldNames) DecodeDesignations(r, out);
  if (groups & kFieldPosition) {
    out->ra = r.ra * kTwoPi / kAngleUnit;
    out->dec = r.dec * kTwoPi / kAngleUnit;
  }
  // The rest group needs the axes when it computes the surface brightness, so it fills them.
  if ((groups & kFieldSizes) || ((groups & kFieldRest) && r.surfaceBrightness == 255)) {
    out->majorAxis = AxisArcmin(r.majorAxis);
    out->minorAxis = AxisArcmin(r.minorAxis);
  }
  if (groups & kFieldRest) DecodeRest(r, out);
  // For example, byte 123 gives magnitude 12.3; 255 gives kMissing.
  if (groups & kFieldMagnitude) out->magnitude = r.magnitude == 255 ? kMissing : r.magnitude * 0.1;
}
