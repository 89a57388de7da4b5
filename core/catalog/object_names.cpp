// object_names.cpp: the display name of an object of any source, with the alternate
// designation of the user's preference and the cross-identification.
#include "catalog/object_names.h"

#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/planet_moons.h"
#include "astro/resource_strings.h"
#include "astro/satellite_files.h"
#include "astro/string_helpers.h"
#include "catalog/comets.h"
#include "catalog/constellations.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/minor_planets.h"
#include "store/image_plates.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"

namespace {

// Converts radians to hours of right ascension; for example pi radians times 12/pi gives 12 h.
constexpr double kRadToHours = 12.0 / 3.14159265358979323846;
constexpr double kRadToDegrees = 180.0 / 3.14159265358979323846;

// A periodic comet's number identifies it; numbers with bit 15 are not periodic numbers.
void IdentifyCometNumber(int32_t number, CrossIdentification* xid) {
  if (number > 0 && !(number & 0x8000)) SetCrossIdentification(xid, "", 1, number);
}

int SolarSystemName(const ObjectRecord* rec, char* name) {
  // Only body ids 0..11 have a name; any other id makes the whole lookup fail.
  if (rec->id < 0 || rec->id > 11) return 0;
  char body[kObjectNameSize];
  CopyStringBounded(body, GetSolarSystemBodyName(rec->id), sizeof body);
  // Only a moon the planet has is named; any other moon number names the body alone.
  const int moon = rec->subKind;
  // The moon must be 1..99 and no more than the planet's moon total. The precisions 24 and 32 cap
  // the text at 24 + 2 + 32 + 1 = 59 characters, so it always fits the 64-byte name.
  if (moon >= 1 && moon <= 99 && moon <= PlanetMoonTotal(rec->id))
    std::snprintf(name, kObjectNameSize, "%.24s (%.32s)", body, GetPlanetMoonName(rec->id - 4, moon - 1));
  else
    CopyStringBounded(name, body, kObjectNameSize);
  return 1;
}

int ConstellationName(int32_t id, char* name) {
  FILE* f = OpenConstellationNames();
  if (!f) return 0;
  char text[kConNameSize];
  double ra = 0, dec = 0;
  // Only the name is wanted; the position read with it is discarded. The file is closed before
  // copying, so the handle is released on both outcomes.
  const int ok = ReadConstellationName(f, id, text, &ra, &dec) != 0;
  std::fclose(f);
  if (ok) CopyStringBounded(name, text, kObjectNameSize);
  return ok;
}

int CometName(int32_t id, char* name, CrossIdentification* xid) {
  FILE* f = OpenCometCatalog();
  if (!f) return 0;
  char display[kCometDisplaySize];
  int32_t number = 0;
  // The display buffer is copied into name before ReadCometNumber reuses it. Overwriting it there
  // does not change the name already produced.
  int ok = ReadCometRecord(f, id, nullptr, display) != 0;
  if (ok) {
    CopyStringBounded(name, display, kObjectNameSize);
    // A missing number, a zero number or one with bit 15 set leaves xid as the caller cleared it,
    // so the comet then has no identification.
    if (ReadCometNumber(f, id, &number, display)) IdentifyCometNumber(number, xid);
  }
  std::fclose(f);
  return ok;
}

int MinorPlanetName(int32_t id, char* name, CrossIdentification* xid) {
  // Non-positive ids are rejected before the file is opened.
  if (id <= 0) return 0;
  FILE* f = OpenMinorPlanetNames();
  if (!f) return 0;
  char text[18];
  const int ok = ReadMinorPlanetName(f, id, text);
  std::fclose(f);
  if (!ok) return 0;
  // Numbered names take the form "(n) text"; for example id 12 with text "X" gives "(12) X". The
  // number alone, with an empty prefix, becomes the identification.
  std::snprintf(name, kObjectNameSize, "(%d) %s", (int)id, text);
  SetCrossIdentification(xid, "", 1, id);
  return 1;
}

int UserStarName(int32_t pid, char* name) {
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  if (!f) return 0;
  char text[kUserObjectNameSize];
  double ra = 0, dec = 0, magnitude = 0;
  // Only the name is kept; the position and magnitude are discarded. A result other than exactly 1
  // counts as not found.
  const int ok = GetUserStarByPid(f, pid, text, &ra, &dec, &magnitude) == 1;
  std::fclose(f);
  if (ok) CopyStringBounded(name, text, kObjectNameSize);
  return ok;
}

int UserCometName(int32_t pid, char* name, CrossIdentification* xid) {
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  if (!f) return 0;
  UserCometRecord record;
  char letter = 0, text[29], designation[17], display[kCometDisplaySize];
  int32_t number = 0, read = 0, pidOut = 0;
  // The scan must be started before NextUserCometName. The && skips the lookup when the start
  // fails, and the file is still closed below.
  int ok = BeginUserCometScan(f, &record) &&
           NextUserCometName(f, &record, pid, &letter, text, designation, &number, display, count, &read, &pidOut) == 1;
  std::fclose(f);
  if (!ok) return 0;
  CopyStringBounded(name, display, kObjectNameSize);
  IdentifyCometNumber(number, xid);
  return 1;
}

int UserMinorPlanetName(int32_t pid, char* name, CrossIdentification* xid) {
  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  if (!f) return 0;
  char text[kUserObjectNameSize];
  int32_t number = 0, pidOut = 0;
  const int ok = NextUserMinorPlanetName(f, pid, text, &number, count, &pidOut) == 1;
  std::fclose(f);
  if (!ok) return 0;
  // Only a number of 1 or more gets the "(n) " prefix and an identification; an unnumbered object
  // keeps its plain name and xid stays none.
  if (number >= 1) {
    std::snprintf(name, kObjectNameSize, "(%d) %s", (int)number, text);
    SetCrossIdentification(xid, "", 1, number);
  } else {
    CopyStringBounded(name, text, kObjectNameSize);
  }
  return 1;
}

int UserDeepSkyName(int32_t pid, char* name) {
  int32_t count = 0;
  FILE* f = OpenUserDeepSky(&count);
  if (!f) return 0;
  UserDeepSkyValues v;
  const int ok = GetUserDeepSkyByPid(f, pid, &v) == 1;
  std::fclose(f);
  if (ok) CopyStringBounded(name, v.name, kObjectNameSize);
  return ok;
}

int SkyPositionName(const ObjectRecord* rec, char* name) {
  char ra[32], dec[32];
  // The packed angles are unpacked to radians and converted to hours and degrees; the name is the
  // RA text followed by the Dec text.
  FormatHourMinSecTenths(ra, UnpackSkyAngle(rec->packedRa) * kRadToHours);
  FormatDegMinSecTenths(dec, UnpackSkyAngle(rec->packedDec) * kRadToDegrees);
  // When the RA text is not empty, its first character is dropped.
  std::snprintf(name, kObjectNameSize, "%s %s", ra[0] ? ra + 1 : ra, dec);
  return 1;
}

int SatelliteName(int32_t number, char* name) {
  // Satellite numbers must be positive; the check also makes the unsigned cast below keep the
  // value.
  if (number <= 0) return 0;
  SatelliteRecord satellite;
  int32_t index = 0;
  if (!FindSatelliteRecord(&satellite, static_cast<uint32_t>(number), &index)) return 0;
  // The record's name field is copied into a buffer one byte longer and terminated explicitly, so
  // the text ends even when the field fills its whole width.
  char text[sizeof satellite.name + 1];
  std::memcpy(text, satellite.name, sizeof satellite.name);
  text[sizeof satellite.name] = 0;
  CopyStringBounded(name, text, kObjectNameSize);
  return 1;
}

int PlottedImageName(int32_t index, char* name) {
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  if (!f) return 0;
  ImagePlate plate;
  // A negative index is refused without reading; the file is closed whichever way the check goes.
  const int ok = index >= 0 && ReadImagePlate(f, &plate, index);
  std::fclose(f);
  if (!ok) return 0;
  // The stored file name gets the same explicit termination as the satellite name.
  char text[sizeof plate.fileName + 1];
  std::memcpy(text, plate.fileName, sizeof plate.fileName);
  text[sizeof plate.fileName] = 0;
  CopyStringBounded(name, text, kObjectNameSize);
  return 1;
}

// Adapts the star formatter to the generic DesignationFormatter signature. The record number is
// not needed here and is ignored.
int FormatStarAlternate(const void* record, int32_t, int kind, char* out, CrossIdentification* xid) {
  return FormatStarDesignation(static_cast<const StarCatalogRecord*>(record), kind, out, xid);
}

int StarName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
             CrossIdentification* xid) {
  // The negative id is cast to uint32_t, which keeps its bit pattern. Its low 14 bits become the
  // first number and the next 14 bits the second.
  if (rec->id < 0) {  // a Guide Star Catalog star
    char text[kDesignationTextSize];
    const uint32_t id = static_cast<uint32_t>(rec->id);
    FormatGSCDesignation(text, static_cast<int32_t>(id & 0x3FFF), static_cast<int32_t>((id >> 14) & 0x3FFF));
    CopyStringBounded(name, text, kObjectNameSize);
    return 1;
  }
  FILE* f = OpenStarCatalog();
  if (!f) return 0;
  StarCatalogRecord star = {};
  // The read asks only for the identifier and designation fields. The record was zeroed first, so
  // fields left unread stay empty.
  const int ok = ReadStarRecord(f, rec->id, &star, kStarIdentifiers | kStarDesignation) != 0;
  std::fclose(f);
  if (!ok) return 0;
  CopyStringBounded(name, star.designation, kObjectNameSize);
  // With prefs, xid ends up describing the chosen alternate. Without them, it describes the
  // display name when the designation is one the star can be identified by.
  if (prefs)
    ChooseAlternateDesignation(prefs, kSourceStar, name, alternate, xid, FormatStarAlternate, &star, rec->id);
  else
    IdentifyStarByName(&star, name, xid);
  return 1;
}

// ---- Deep-sky catalogues --------------------------------------------------------------------
// One catalogue's naming: its reader, the display name of a decoded record, the formatter of
// its alternates and the identification of its display name (null: none).
template <class Rec>
struct DeepSkyNaming {
  // The source code passed to ChooseAlternateDesignation; it selects that catalogue's entry in the
  // preference arrays.
  uint8_t source;
  FILE* (*open)();
  // Reads record `number` into out, limited to the requested field groups; nonzero on success.
  int (*read)(FILE* f, int number, Rec* out, int groups);
  int32_t numberOffset;  // the reader's number is id + numberOffset
  // Builds the display name from the decoded record.
  void (*display)(const Rec& r, char* name);
  DesignationFormatter alternate;
  // May be null; the display name then leaves xid as none.
  void (*identify)(const Rec& r, int32_t id, const char* name, CrossIdentification* xid);
};

template <class Rec>
int NameDeepSkyObject(const DeepSkyNaming<Rec>& n, const ObjectRecord* rec, char* name,
                      const AltDesignationPrefs* prefs, char* alternate, CrossIdentification* xid) {
  // Each call opens and closes the catalogue, so nothing stays open between names.
  FILE* f = n.open();
  if (!f) return 0;
  // The record is zero-initialised, so text fields the read does not fill stay empty for the
  // display and formatter functions.
  Rec r = {};
  // The record number is id + numberOffset; for quasars, for example, id 1 reads record 0.
  const int ok = n.read(f, rec->id + n.numberOffset, &r, kFieldNames) != 0;
  std::fclose(f);
  if (!ok) return 0;
  n.display(r, name);
  // The display name is built before the alternate is chosen, because the fall-through compares
  // every candidate alternate with it.
  if (prefs)
    ChooseAlternateDesignation(prefs, n.source, name, alternate, xid, n.alternate, &r, rec->id);
  else if (n.identify)
    n.identify(r, rec->id, name, xid);
  return 1;
}

// The decoders' own display names, or the common name before the catalogue's designation.
template <class Rec>
void DecodedName(const Rec& r, char* name) {
  CopyStringBounded(name, r.name, kObjectNameSize);
}

const DeepSkyNaming<GalaxyRecord> kGalaxyNaming = {
    kSourceGalaxy,
    OpenGalaxyCatalog,
    ReadGalaxy,
    0,
    DecodedName<GalaxyRecord>,
    +[](const void* r, int32_t id, int kind, char* out, CrossIdentification* xid) {
      return FormatGalaxyDesignation(static_cast<const GalaxyRecord*>(r), kind, id, out, xid);
    },
    +[](const GalaxyRecord& r, int32_t id, const char* name, CrossIdentification* xid) {
      IdentifyGalaxyByName(&r, id, name, xid);
    }};

const DeepSkyNaming<GalaxyGroupRecord> kGalaxyGroupNaming = {
    kSourceGalaxyGroup,
    OpenGalaxyGroupCatalog,
    ReadGalaxyGroup,
    0,
    +[](const GalaxyGroupRecord& g, char* name) {
      // The common name wins when CopyCommonName reports one. Otherwise a nonzero AGC number gives
      // "AGC n", and anything else is named "Hickson n".
      if (CopyCommonName(g.commonName, name, kObjectNameSize)) return;
      if (g.agc != 0)
        std::snprintf(name, kObjectNameSize, "AGC %d", (int)g.agc);
      else
        std::snprintf(name, kObjectNameSize, "Hickson %d", (int)g.hickson);
    },
    +[](const void* r, int32_t id, int kind, char* out, CrossIdentification* xid) {
      return FormatGalaxyGroupDesignation(static_cast<const GalaxyGroupRecord*>(r), kind, id, out, xid);
    },
    +[](const GalaxyGroupRecord&, int32_t id, const char* name, CrossIdentification* xid) {
      IdentifyGalaxyGroupByName(id, name, xid);
    }};

// Quasar ids are record index + 1.
const DeepSkyNaming<QuasarRecord> kQuasarNaming = {
    kSourceQuasar,
    OpenQuasarCatalog,
    ReadQuasar,
    -1,
    +[](const QuasarRecord& q, char* name) {
      // The fallback order is the common name, then the designation when it is non-empty, then the
      // HB designation.
      if (!CopyCommonName(q.commonName, name, kObjectNameSize))
        CopyStringBounded(name, q.designation[0] ? q.designation : q.hbDesignation, kObjectNameSize);
    },
    +[](const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
      // This formatter has no xid parameter, so xid is cleared here. An identification left by an
      // earlier attempt in the fall-through loop therefore never survives.
      ClearCrossIdentification(xid);
      return FormatQuasarDesignation(static_cast<const QuasarRecord*>(r), kind, out);
    },
    nullptr};

const DeepSkyNaming<PlanetaryNebulaRecord> kPlanetaryNebulaNaming = {
    kSourcePlanetaryNebula,
    OpenPlanetaryNebulaCatalog,
    ReadPlanetaryNebula,
    0,
    +[](const PlanetaryNebulaRecord& p, char* name) {
      if (!CopyCommonName(p.commonName, name, kObjectNameSize)) CopyStringBounded(name, p.name, kObjectNameSize);
    },
    +[](const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
      return FormatPlanetaryNebulaDesignation(static_cast<const PlanetaryNebulaRecord*>(r), kind, out, xid);
    },
    +[](const PlanetaryNebulaRecord& p, int32_t, const char* name, CrossIdentification* xid) {
      IdentifyPlanetaryNebulaByName(&p, name, xid);
    }};

const DeepSkyNaming<BrightNebulaRecord> kBrightNebulaNaming = {
    kSourceBrightNebula,
    OpenBrightNebulaCatalog,
    ReadBrightNebula,
    0,
    DecodedName<BrightNebulaRecord>,
    +[](const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
      return FormatBrightNebulaDesignation(static_cast<const BrightNebulaRecord*>(r), kind, out, xid);
    },
    +[](const BrightNebulaRecord& b, int32_t, const char* name, CrossIdentification* xid) {
      IdentifyBrightNebulaByName(&b, name, xid);
    }};

const DeepSkyNaming<DarkNebulaRecord> kDarkNebulaNaming = {
    kSourceDarkNebula,
    +[]() { return OpenDarkNebulaCatalog(0); },
    ReadDarkNebula,
    0,
    DecodedName<DarkNebulaRecord>,
    +[](const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
      return FormatDarkNebulaDesignation(static_cast<const DarkNebulaRecord*>(r), kind, out, xid);
    },
    +[](const DarkNebulaRecord& d, int32_t, const char* name, CrossIdentification* xid) {
      IdentifyDarkNebulaByName(&d, name, xid);
    }};

const DeepSkyNaming<OpenClusterRecord> kOpenClusterNaming = {
    kSourceOpenCluster,
    OpenOpenClusterCatalog,
    ReadOpenCluster,
    0,
    DecodedName<OpenClusterRecord>,
    +[](const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
      return FormatOpenClusterDesignation(static_cast<const OpenClusterRecord*>(r), kind, out, xid);
    },
    +[](const OpenClusterRecord& c, int32_t, const char* name, CrossIdentification* xid) {
      IdentifyOpenClusterByName(&c, name, xid);
    }};

const DeepSkyNaming<GlobularClusterRecord> kGlobularClusterNaming = {
    kSourceGlobularCluster,
    OpenGlobularClusterCatalog,
    ReadGlobularCluster,
    0,
    DecodedName<GlobularClusterRecord>,
    +[](const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
      return FormatGlobularClusterDesignation(static_cast<const GlobularClusterRecord*>(r), kind, out, xid);
    },
    +[](const GlobularClusterRecord& g, int32_t, const char* name, CrossIdentification* xid) {
      IdentifyGlobularClusterByName(&g, name, xid);
    }};

}  // namespace

void ChooseAlternateDesignation(const AltDesignationPrefs* prefs, int source, const char* name, char* alternate,
                                CrossIdentification* xid, DesignationFormatter format, const void* record, int32_t id) {
  // The source indexes the 18-entry preference arrays at source - 1, so anything outside 1..18
  // writes nothing.
  if (!prefs || !alternate || source < 1 || source > 18) return;
  const bool fallThrough = (prefs->flags[source - 1] & kAltDesignationFallThrough) != 0;
  int kind = prefs->firstKind[source - 1];
  int r;
  // For example, take firstKind 2 with fall-through. Kind 2 returns 0 (missing), kind 3 returns 1
  // but equals the name, and kind 4 returns 1 with other text, so kind 4 is kept. Without
  // fall-through only the first kind is tried. A return of -1 always ends the loop, leaving
  // whatever that call left in alternate.
  do {
    r = format(record, id, kind++, alternate, xid);
  } while ((r == 0 || (r == 1 && std::strcmp(alternate, name) == 0)) && fallThrough);
}

int FormatObjectName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                     CrossIdentification* xid) {
  if (!name) return 0;
  // The outputs are reset first, so every early return leaves an empty name, an empty alternate
  // and a none xid.
  name[0] = 0;
  if (alternate) alternate[0] = 0;
  ClearCrossIdentification(xid);
  if (!rec) return 0;
  // Without an alternate buffer, every source takes its no-prefs path, and xid then describes the
  // display name.
  if (prefs && !alternate) prefs = nullptr;  // nowhere to put the alternate
  int ok = 0;
  switch (rec->source) {
    case kSourceConstellation: ok = ConstellationName(rec->id, name); break;
    case kSourceSolarSystem: ok = SolarSystemName(rec, name); break;
    case kSourceComet: ok = CometName(rec->id, name, xid); break;
    case kSourceMinorPlanet: ok = MinorPlanetName(rec->id, name, xid); break;
    case kSourceStar: ok = StarName(rec, name, prefs, alternate, xid); break;
    case kSourceGalaxy: ok = NameDeepSkyObject(kGalaxyNaming, rec, name, prefs, alternate, xid); break;
    case kSourceUserStar: ok = UserStarName(rec->id, name); break;
    case kSourceUserComet: ok = UserCometName(rec->id, name, xid); break;
    case kSourceUserMinorPlanet: ok = UserMinorPlanetName(rec->id, name, xid); break;
    case kSourceSkyPosition: ok = SkyPositionName(rec, name); break;
    case kSourceUserDeepSky: ok = UserDeepSkyName(rec->id, name); break;
    case kSourceEarthSatellite: ok = SatelliteName(rec->id, name); break;
    case kSourcePlottedImage: ok = PlottedImageName(rec->id, name); break;
    // Quasar and galaxy-group ids start at 1. An id below 1 short-circuits to failure before any
    // file is opened.
    case kSourceQuasar: ok = rec->id >= 1 && NameDeepSkyObject(kQuasarNaming, rec, name, prefs, alternate, xid); break;
    case kSourceGalaxyGroup:
      ok = rec->id >= 1 && NameDeepSkyObject(kGalaxyGroupNaming, rec, name, prefs, alternate, xid);
      break;
    case kSourcePlanetaryNebula:
      ok = NameDeepSkyObject(kPlanetaryNebulaNaming, rec, name, prefs, alternate, xid);
      break;
    case kSourceBrightNebula: ok = NameDeepSkyObject(kBrightNebulaNaming, rec, name, prefs, alternate, xid); break;
    case kSourceDarkNebula: ok = NameDeepSkyObject(kDarkNebulaNaming, rec, name, prefs, alternate, xid); break;
    case kSourceOpenCluster: ok = NameDeepSkyObject(kOpenClusterNaming, rec, name, prefs, alternate, xid); break;
    case kSourceGlobularCluster:
      ok = NameDeepSkyObject(kGlobularClusterNaming, rec, name, prefs, alternate, xid);
      break;
    default: break;
  }
  // A failing source may already have written part of name, alternate or xid, so all three are
  // reset again to keep the failure result uniform.
  if (!ok) {
    name[0] = 0;
    if (alternate) alternate[0] = 0;
    ClearCrossIdentification(xid);
  }
  return ok;
}
