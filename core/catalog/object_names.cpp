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

constexpr double kRadToHours = 12.0 / 3.14159265358979323846;
constexpr double kRadToDegrees = 180.0 / 3.14159265358979323846;

// A periodic comet's number identifies it; numbers with bit 15 are not periodic numbers.
void IdentifyCometNumber(int32_t number, CrossIdentification* xid) {
    if (number > 0 && !(number & 0x8000)) SetCrossIdentification(xid, "", 1, number);
}

int SolarSystemName(const ObjectRecord* rec, char* name) {
    if (rec->id < 0 || rec->id > 11) return 0;
    char body[kObjectNameSize];
    CopyStringBounded(body, GetSolarSystemBodyName(rec->id), sizeof body);
    // Only a moon the planet has is named; any other moon number names the body alone.
    const int moon = rec->subKind;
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
    int ok = ReadCometRecord(f, id, nullptr, display) != 0;
    if (ok) {
        CopyStringBounded(name, display, kObjectNameSize);
        if (ReadCometNumber(f, id, &number, display)) IdentifyCometNumber(number, xid);
    }
    std::fclose(f);
    return ok;
}

int MinorPlanetName(int32_t id, char* name, CrossIdentification* xid) {
    if (id <= 0) return 0;
    FILE* f = OpenMinorPlanetNames();
    if (!f) return 0;
    char text[18];
    const int ok = ReadMinorPlanetName(f, id, text);
    std::fclose(f);
    if (!ok) return 0;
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
    int ok = BeginUserCometScan(f, &record) &&
             NextUserCometName(f, &record, pid, &letter, text, designation, &number, display, count, &read,
                               &pidOut) == 1;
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
    FormatHourMinSecTenths(ra, UnpackSkyAngle(rec->packedRa) * kRadToHours);
    FormatDegMinSecTenths(dec, UnpackSkyAngle(rec->packedDec) * kRadToDegrees);
    std::snprintf(name, kObjectNameSize, "%s %s", ra[0] ? ra + 1 : ra, dec);
    return 1;
}

int SatelliteName(int32_t number, char* name) {
    if (number <= 0) return 0;
    SatelliteRecord satellite;
    int32_t index = 0;
    if (!FindSatelliteRecord(&satellite, static_cast<uint32_t>(number), &index)) return 0;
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
    const int ok = index >= 0 && ReadImagePlate(f, &plate, index);
    std::fclose(f);
    if (!ok) return 0;
    char text[sizeof plate.fileName + 1];
    std::memcpy(text, plate.fileName, sizeof plate.fileName);
    text[sizeof plate.fileName] = 0;
    CopyStringBounded(name, text, kObjectNameSize);
    return 1;
}

int FormatStarAlternate(const void* record, int32_t, int kind, char* out, CrossIdentification* xid) {
    return FormatStarDesignation(static_cast<const StarCatalogRecord*>(record), kind, out, xid);
}

int FormatGalaxyAlternate(const void* record, int32_t id, int kind, char* out, CrossIdentification* xid) {
    return FormatGalaxyDesignation(static_cast<const GalaxyRecord*>(record), kind, id, out, xid);
}

int StarName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
             CrossIdentification* xid) {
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
    const int ok = ReadStarRecord(f, rec->id, &star, kStarIdentifiers | kStarDesignation) != 0;
    std::fclose(f);
    if (!ok) return 0;
    CopyStringBounded(name, star.designation, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceStar, name, alternate, xid, FormatStarAlternate, &star, rec->id);
    else
        IdentifyStarByName(&star, name, xid);
    return 1;
}

int GalaxyName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
               CrossIdentification* xid) {
    FILE* f = OpenGalaxyCatalog();
    if (!f) return 0;
    GalaxyRecord galaxy = {};
    galaxy.commonName = -1;
    const int ok = ReadGalaxy(f, rec->id, &galaxy, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    CopyStringBounded(name, galaxy.name, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceGalaxy, name, alternate, xid, FormatGalaxyAlternate, &galaxy, rec->id);
    else
        IdentifyGalaxyByName(&galaxy, rec->id, name, xid);
    return 1;
}

// ---- Deep-sky catalogues: read the record, name it, then the alternate or the identification.
// Each source's record type, reader and formatter meet in one of these small adapters.
int FormatGroupAlternate(const void* r, int32_t id, int kind, char* out, CrossIdentification* xid) {
    return FormatGalaxyGroupDesignation(static_cast<const GalaxyGroupRecord*>(r), kind, id, out, xid);
}
int FormatQuasarAlternate(const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
    ClearCrossIdentification(xid);
    return FormatQuasarDesignation(static_cast<const QuasarRecord*>(r), kind, out);
}
int FormatPNAlternate(const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
    return FormatPlanetaryNebulaDesignation(static_cast<const PlanetaryNebulaRecord*>(r), kind, out, xid);
}
int FormatBrightAlternate(const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
    return FormatBrightNebulaDesignation(static_cast<const BrightNebulaRecord*>(r), kind, out, xid);
}
int FormatDarkAlternate(const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
    return FormatDarkNebulaDesignation(static_cast<const DarkNebulaRecord*>(r), kind, out, xid);
}
int FormatOpenAlternate(const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
    return FormatOpenClusterDesignation(static_cast<const OpenClusterRecord*>(r), kind, out, xid);
}
int FormatGlobularAlternate(const void* r, int32_t, int kind, char* out, CrossIdentification* xid) {
    return FormatGlobularClusterDesignation(static_cast<const GlobularClusterRecord*>(r), kind, out, xid);
}

int GalaxyGroupName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                    CrossIdentification* xid) {
    if (rec->id < 1) return 0;
    FILE* f = OpenGalaxyGroupCatalog();
    if (!f) return 0;
    GalaxyGroupRecord g = {};
    const int ok = ReadGalaxyGroup(f, rec->id, &g, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    if (!CopyCommonName(g.commonName, name, kObjectNameSize)) {
        if (g.agc != 0)
            std::snprintf(name, kObjectNameSize, "AGC %d", (int)g.agc);
        else
            std::snprintf(name, kObjectNameSize, "Hickson %d", (int)g.hickson);
    }
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceGalaxyGroup, name, alternate, xid, FormatGroupAlternate, &g, rec->id);
    else
        IdentifyGalaxyGroupByName(rec->id, name, xid);
    return 1;
}

int QuasarName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
               CrossIdentification* xid) {
    if (rec->id < 1) return 0;
    FILE* f = OpenQuasarCatalog();
    if (!f) return 0;
    QuasarRecord q = {};
    const int ok = ReadQuasar(f, rec->id - 1, &q, kFieldNames) != 0;
    std::fclose(f);
    if (!ok) return 0;
    if (!CopyCommonName(q.commonName, name, kObjectNameSize))
        CopyStringBounded(name, q.designation[0] ? q.designation : q.hbDesignation, kObjectNameSize);
    if (prefs) ChooseAlternateDesignation(prefs, kSourceQuasar, name, alternate, xid, FormatQuasarAlternate, &q, rec->id);
    return 1;
}

int PlanetaryNebulaName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                        CrossIdentification* xid) {
    FILE* f = OpenPlanetaryNebulaCatalog();
    if (!f) return 0;
    PlanetaryNebulaRecord p = {};
    const int ok = ReadPlanetaryNebula(f, rec->id, &p, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    if (!CopyCommonName(p.commonName, name, kObjectNameSize)) CopyStringBounded(name, p.name, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourcePlanetaryNebula, name, alternate, xid, FormatPNAlternate, &p, rec->id);
    else
        IdentifyPlanetaryNebulaByName(&p, name, xid);
    return 1;
}

int BrightNebulaName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                     CrossIdentification* xid) {
    FILE* f = OpenBrightNebulaCatalog();
    if (!f) return 0;
    BrightNebulaRecord b = {};
    const int ok = ReadBrightNebula(f, rec->id, &b, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    CopyStringBounded(name, b.name, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceBrightNebula, name, alternate, xid, FormatBrightAlternate, &b, rec->id);
    else
        IdentifyBrightNebulaByName(&b, name, xid);
    return 1;
}

int DarkNebulaName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                   CrossIdentification* xid) {
    FILE* f = OpenDarkNebulaCatalog(0);
    if (!f) return 0;
    DarkNebulaRecord d = {};
    const int ok = ReadDarkNebula(f, rec->id, &d, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    CopyStringBounded(name, d.name, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceDarkNebula, name, alternate, xid, FormatDarkAlternate, &d, rec->id);
    else
        IdentifyDarkNebulaByName(&d, name, xid);
    return 1;
}

int OpenClusterName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                    CrossIdentification* xid) {
    FILE* f = OpenOpenClusterCatalog();
    if (!f) return 0;
    OpenClusterRecord c = {};
    const int ok = ReadOpenCluster(f, rec->id, &c, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    CopyStringBounded(name, c.name, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceOpenCluster, name, alternate, xid, FormatOpenAlternate, &c, rec->id);
    else
        IdentifyOpenClusterByName(&c, name, xid);
    return 1;
}

int GlobularClusterName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                        CrossIdentification* xid) {
    FILE* f = OpenGlobularClusterCatalog();
    if (!f) return 0;
    GlobularClusterRecord g = {};
    const int ok = ReadGlobularCluster(f, rec->id, &g, kFieldNames);
    std::fclose(f);
    if (!ok) return 0;
    CopyStringBounded(name, g.name, kObjectNameSize);
    if (prefs)
        ChooseAlternateDesignation(prefs, kSourceGlobularCluster, name, alternate, xid, FormatGlobularAlternate, &g,
                                   rec->id);
    else
        IdentifyGlobularClusterByName(&g, name, xid);
    return 1;
}

}  // namespace

void ChooseAlternateDesignation(const AltDesignationPrefs* prefs, int source, const char* name, char* alternate,
                                CrossIdentification* xid, DesignationFormatter format, const void* record,
                                int32_t id) {
    if (!prefs || !alternate || source < 1 || source > 18) return;
    const bool fallThrough = (prefs->flags[source - 1] & kAltDesignationFallThrough) != 0;
    int kind = prefs->firstKind[source - 1];
    int r;
    do {
        r = format(record, id, kind++, alternate, xid);
    } while ((r == 0 || (r == 1 && std::strcmp(alternate, name) == 0)) && fallThrough);
}

int FormatObjectName(const ObjectRecord* rec, char* name, const AltDesignationPrefs* prefs, char* alternate,
                     CrossIdentification* xid) {
    if (!name) return 0;
    name[0] = 0;
    if (alternate) alternate[0] = 0;
    ClearCrossIdentification(xid);
    if (!rec) return 0;
    if (prefs && !alternate) prefs = nullptr;  // nowhere to put the alternate
    int ok = 0;
    switch (rec->source) {
        case kSourceConstellation: ok = ConstellationName(rec->id, name); break;
        case kSourceSolarSystem: ok = SolarSystemName(rec, name); break;
        case kSourceComet: ok = CometName(rec->id, name, xid); break;
        case kSourceMinorPlanet: ok = MinorPlanetName(rec->id, name, xid); break;
        case kSourceStar: ok = StarName(rec, name, prefs, alternate, xid); break;
        case kSourceGalaxy: ok = GalaxyName(rec, name, prefs, alternate, xid); break;
        case kSourceUserStar: ok = UserStarName(rec->id, name); break;
        case kSourceUserComet: ok = UserCometName(rec->id, name, xid); break;
        case kSourceUserMinorPlanet: ok = UserMinorPlanetName(rec->id, name, xid); break;
        case kSourceSkyPosition: ok = SkyPositionName(rec, name); break;
        case kSourceUserDeepSky: ok = UserDeepSkyName(rec->id, name); break;
        case kSourceEarthSatellite: ok = SatelliteName(rec->id, name); break;
        case kSourcePlottedImage: ok = PlottedImageName(rec->id, name); break;
        case kSourceQuasar: ok = QuasarName(rec, name, prefs, alternate, xid); break;
        case kSourcePlanetaryNebula: ok = PlanetaryNebulaName(rec, name, prefs, alternate, xid); break;
        case kSourceBrightNebula: ok = BrightNebulaName(rec, name, prefs, alternate, xid); break;
        case kSourceOpenCluster: ok = OpenClusterName(rec, name, prefs, alternate, xid); break;
        case kSourceGlobularCluster: ok = GlobularClusterName(rec, name, prefs, alternate, xid); break;
        case kSourceGalaxyGroup: ok = GalaxyGroupName(rec, name, prefs, alternate, xid); break;
        case kSourceDarkNebula: ok = DarkNebulaName(rec, name, prefs, alternate, xid); break;
        default: break;
    }
    if (!ok) {
        name[0] = 0;
        if (alternate) alternate[0] = 0;
        ClearCrossIdentification(xid);
    }
    return ok;
}
