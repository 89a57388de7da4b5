// object_loader.cpp: the dispatcher from an identity to its source's loader, and what every
// loader shares.
#include "catalog/object_loader.h"

#include "catalog/object_place.h"

// Does nothing unless both site and time are given; the fixed sources pass 0.0 to both place
// routines, which the header describes as the apparent and astrometric place with no parallax.
void ComputeFixedObjectPlace(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  if (!site || !time) return;
  ComputeObjectPlace(site, time, 0.0, rec);
  ComputeAstrometricPlace(site, time, 0.0, rec);
}

// The loop starts at 1 because records[0] supplies the identity, so a count of 0 or 1 changes
// nothing; only source, subKind and designationConstellation are copied.
void CopyIdentityToCandidates(ObjectRecord* records, int count) {
  if (!records) return;
  for (int i = 1; i < count; ++i) {
    records[i].source = records[0].source;
    records[i].subKind = records[0].subKind;
    records[i].designationConstellation = records[0].designationConstellation;
  }
}

// Rejects a null record and an id of 0 except for the four sources named below, sets the type mask
// from the source alone, and requires a time for the moving sources. It then calls the source's
// loader with byId 1 and a single record, and finishes the result.
int LoadObjectById(ObjectRecord* rec, double h0, const ObserverSite* site, const AstroTime* time) {
  if (!rec) return 0;
  const int source = rec->source;
  const int32_t id = rec->id;
  // Only these sources have a meaningful id 0: constellation 0, the Sun, comet record 0 and
  // the sky position (which carries its place in the record).
  if (id == 0 && source != kSourceConstellation && source != kSourceSolarSystem && source != kSourceComet &&
      source != kSourceSkyPosition)
    return 0;
  rec->typeMask = GetObjectTypeMask(static_cast<uint8_t>(source), 0, 0, 0);
  switch (source) {
    case kSourceSolarSystem:
    case kSourceComet:
    case kSourceMinorPlanet:
    case kSourceStar:
    case kSourceUserStar:
    case kSourceUserComet:
    case kSourceUserMinorPlanet:
      // A time is required here even when the site is null, so a moving object with no time fails
      // before its loader is called.
      if (!time) return 0;  // their places (or components) depend on the instant
      break;
    default: break;
  }
  int count = 0;
  switch (source) {
    // Each loader gets nullptr text and byId 1, so the number is read as the id and one record is
    // filled.
    case kSourceConstellation: count = LoadConstellationObject(id, nullptr, site, time, rec, 1); break;
    case kSourceStar: count = LoadStarObject(id, nullptr, site, time, rec, 1); break;
    case kSourceGalaxy: count = LoadGalaxyObject(id, nullptr, site, time, rec, 1); break;
    // The sky position takes no id, because its place already sits in the record.
    case kSourceSkyPosition: count = LoadSkyPositionObject(site, time, rec); break;
    case kSourceQuasar: count = LoadQuasarObject(id, nullptr, site, time, rec, 1); break;
    case kSourcePlanetaryNebula: count = LoadPlanetaryNebulaObject(id, nullptr, site, time, rec, 1); break;
    case kSourceBrightNebula: count = LoadBrightNebulaObject(id, nullptr, site, time, rec, 1); break;
    case kSourceOpenCluster: count = LoadOpenClusterObject(id, nullptr, site, time, rec, 1); break;
    case kSourceGlobularCluster: count = LoadGlobularClusterObject(id, nullptr, site, time, rec, 1); break;
    case kSourceGalaxyGroup: count = LoadGalaxyGroupObject(id, nullptr, site, time, rec, 1); break;
    case kSourceDarkNebula: count = LoadDarkNebulaObject(id, nullptr, site, time, rec, 1); break;
    case kSourcePlottedImage: count = LoadImagePlateObject(id, nullptr, site, time, rec, 1); break;
    case kSourceSolarSystem: count = LoadSolarSystemObject(id, nullptr, site, time, rec, 1); break;
    case kSourceComet: count = LoadCometObject(id, nullptr, site, time, rec, 1); break;
    case kSourceMinorPlanet: count = LoadMinorPlanetObject(id, nullptr, site, time, rec, 1); break;
    case kSourceUserStar: count = LoadUserStarObject(id, nullptr, site, time, rec, 1); break;
    case kSourceUserComet: count = LoadUserCometObject(id, nullptr, site, time, rec, 1); break;
    case kSourceUserMinorPlanet: count = LoadUserMinorPlanetObject(id, nullptr, site, time, rec, 1); break;
    case kSourceUserDeepSky: count = LoadUserDeepSkyObject(id, nullptr, site, time, rec, 1); break;
    case kSourceEarthSatellite: count = LoadEarthSatelliteObject(id, nullptr, site, time, rec, 1); break;
    default: return 0;
  }
  // With both site and time, the finishing step's return value replaces the loader's count.
  if (site && time) return FinishLoadedObjects(site, time, rec, h0, count);
  // Without both, only the atlas chart numbers are set, and only after a successful load.
  if (count > 0) SetAtlasChartNumbers(rec);
  return count;
}
