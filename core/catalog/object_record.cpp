// object_record.cpp: empty object record, class bits and the source mapping tables.
#include "catalog/object_record.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586476925287;
// A full turn of 2π maps to 2147483647, the largest int32_t, so angles within one turn fit; π
// packs to llround(1073741823.5) = 1073741824.
constexpr double kPackedTurn = 2147483647.0;

// Object-picker positions 0..17 and the source each one shows.
constexpr uint8_t kPickSources[18] = {1, 2, 3, 4, 5, 6, 16, 7, 8, 9, 17, 10, 11, 12, 13, 14, 18, 15};

// Deep-sky classes of the common-name cross index 0..7.
constexpr uint8_t kDeepSkyClassSources[8] = {10, 11, 9, 8, 6, 7, 16, 17};

}  // namespace

// Leaves displaySize and every byte from satelliteVisibility onward as they were, so callers that
// need those defined zero the record first, as DeleteAttachmentsOfObject does with memset.
void InitObjectRecord(ObjectRecord* r) {
  if (!r) return;
  r->apparentRa = 0.0;
  r->apparentDec = 0.0;
  // Catalogue and derived coordinates, altitude and azimuth start at -1 as not computed, while the
  // apparent place, hour angle and airmass start at 0.
  r->ra2000 = -1.0;
  r->dec2000 = -1.0;
  r->astrometricRa = -1.0;
  r->astrometricDec = -1.0;
  r->eclipticLon = -1.0;
  r->eclipticLat = -1.0;
  r->galacticLon = -1.0;
  r->galacticLat = -1.0;
  r->altitude = -1.0;
  r->azimuth = -1.0;
  r->hourAngle = 0.0;
  r->airmass = 0.0;
  for (uint8_t& b : r->reserved112) b = 0;
  r->pmRa = 0.0f;
  r->pmDec = 0.0f;
  // Only bit 1 is set, so a new record starts unselected in any list.
  r->flags = 2;
  r->majorSize = 0.0f;
  r->minorSize = 0.0f;
  r->magnitude = 99.9f;
  r->magnitude2 = 99.9f;
  r->id = 0;
  r->source = 0;
  r->subKind = 0;
  r->designationConstellation = 0;
  r->riseTime = -1.0f;
  r->transitTime = -1.0f;
  r->setTime = -1.0f;
  r->horizonRiseTime = -1.0f;
  r->horizonSetTime = -1.0f;
  r->packedRa = 0;
  r->packedDec = 0;
  r->rise30Time = -1.0f;
  r->set30Time = -1.0f;
  r->windowStart = -1.0f;
  r->bestTime = -1.0f;
  r->windowEnd = -1.0f;
  r->plannerValue = 0;
  r->typeMask = 0;
  r->constellation = 255;
  r->visible = 0;
  r->component = 0;
  r->listValue = -1;
  r->chartSkyAtlas2000 = 0;
  r->chartMillennium = 0;
  r->chartUranometria = 0;
  r->chartAstroatlas = 0;
}

uint32_t GetObjectTypeMask(uint8_t source, int isMultiple, int hasOrbit, int isVariable) {
  switch (source) {
    case kSourceConstellation: return kTypeConstellation;
    case kSourceSolarSystem: return kTypeSolarSystem;
    case kSourceComet: return kTypeComet;
    case kSourceMinorPlanet: return kTypeMinorPlanet;
    case kSourceStar: {
      uint32_t mask = 0;
      if (isMultiple) mask = kTypeMultipleStar;
      // This is an assignment, not an OR: an orbit replaces the multiple-star bit, and the
      // variable bit is added afterwards. All three flags give 0x40 | 0x80 = 0xC0, and no flags
      // give 0x10.
      if (hasOrbit) mask = kTypeBinaryWithOrbit;
      if (isVariable) mask |= kTypeVariableStar;
      return mask ? mask : kTypeSingleStar;
    }
    case kSourceGalaxy: return kTypeGalaxy;
    case kSourceQuasar: return kTypeQuasar;
    case kSourcePlanetaryNebula: return kTypePlanetaryNebula;
    case kSourceBrightNebula: return kTypeBrightNebula;
    case kSourceOpenCluster: return kTypeOpenCluster;
    case kSourceGlobularCluster: return kTypeGlobularCluster;
    // User stars are single stars whatever flags are passed, and user deep-sky objects below get
    // every deep-sky bit at once.
    case kSourceUserStar: return kTypeSingleStar;
    case kSourceUserComet: return kTypeComet;
    case kSourceUserMinorPlanet: return kTypeMinorPlanet;
    case kSourceSkyPosition: return kTypeSkyPosition;
    case kSourceGalaxyGroup: return kTypeGalaxyGroup;
    case kSourceDarkNebula: return kTypeDarkNebula;
    case kSourceUserDeepSky: return kTypeDeepSkyAll;
    case kSourceEarthSatellite: return kTypeEarthSatellite;
    default: return 0;
  }
}

int IsUserSource(int source) {
  return source == kSourceUserStar || source == kSourceUserComet || source == kSourceUserMinorPlanet ||
         source == kSourceUserDeepSky;
}

int IsFixedPositionSource(int source) {
  switch (source) {
    case kSourceSolarSystem:
    case kSourceComet:
    case kSourceMinorPlanet:
    case kSourceUserComet:
    case kSourceUserMinorPlanet: return 0;
    default: return 1;
  }
}

// Bit 7 is masked off first: 0x82 gives 1, the third component, and 0 or 0x80 give -1, the whole
// system.
int GetComponentIndex(const ObjectRecord* r) { return (r->component & 0x7F) - 1; }

ObjectRecord* SetComponentIndex(ObjectRecord* r, int index) {
  // Bit 7 survives from the old value; an index of -1 stores 0, marking the whole system.
  r->component = (uint8_t)((r->component & 0x80) | ((index + 1) & 0x7F));
  return r;
}

// The array holds uint8_t, so sizeof gives its element count, 18.
unsigned ObjectSourceFromPickIndex(unsigned i) { return i < sizeof kPickSources ? kPickSources[i] : 0; }

int PickIndexFromObjectSource(unsigned source) {
  // Position 0 (constellations) is never answered: source 1 maps to 0 like an unknown code.
  for (unsigned i = 1; i < sizeof kPickSources; ++i)
    if (kPickSources[i] == source) return (int)i;
  return 0;
}

int DeepSkyClassToSource(unsigned deepSkyClass) {
  return deepSkyClass < sizeof kDeepSkyClassSources ? kDeepSkyClassSources[deepSkyClass] : -1;
}

// low is ORed in unmasked, so only low values 0..65535 come back unchanged from SplitWordPair;
// MakeWordPair(5, 3) is 0x30005 = 196613.
int MakeWordPair(int low, unsigned high) { return (int)((unsigned)low | (high << 16)); }

void SplitWordPair(uint32_t value, int* low, int* high) {
  *low = (int)(value & 0xFFFF);
  *high = (int)(value >> 16);
}

int ObservingListHeaderSize() { return 49; }

int32_t PackSkyAngle(double radians) { return (int32_t)std::llround(radians / kTwoPi * kPackedTurn); }

// This is the inverse of PackSkyAngle up to its rounding: 1073741824 unpacks to π plus about
// 1.5e-9 radians.
double UnpackSkyAngle(int32_t packed) { return packed * kTwoPi / kPackedTurn; }
