// load_designation.cpp: loading the candidates of a typed designation of a chosen source and
// kind through the source's loader.
#include <cctype>

#include "astro/string_helpers.h"
#include "catalog/designation_text.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"
#include "catalog/object_place.h"

int LoadObjectByDesignation(uint8_t source, uint8_t kind, char componentLetter, int32_t number, const char* text,
                            double h0, const ObserverSite* site, const AstroTime* time, ObjectRecord records[3]) {
  if (!records) return 0;
  for (int i = 0; i < kMaxLoadCandidates; ++i) InitObjectRecord(&records[i]);
  ObjectRecord* first = &records[0];
  first->source = source;
  first->subKind = kind;
  // For the Bayer, Flamsteed and variable-star kinds the caller's number is the constellation.
  first->designationConstellation = source == kSourceStar && kind >= 2 && kind <= 4 ? number : 0;
  if (source == kSourceStar && componentLetter >= 'A' && componentLetter <= 'z')
    SetComponentIndex(first, std::toupper(static_cast<unsigned char>(componentLetter)) - 'B');
  first->typeMask = GetObjectTypeMask(source, 0, 0, 0);

  // The loaders read a bounded copy of the typed text.
  char typed[kDesignationTextLimit];
  CopyStringBounded(typed, text ? text : "", sizeof typed);
  int count = 0;
  switch (source) {
    case kSourceConstellation: count = LoadConstellationObject(number, typed, site, time, records, 0); break;
    case kSourceStar: count = LoadStarObject(number, typed, site, time, records, 0); break;
    case kSourceGalaxy: count = LoadGalaxyObject(number, typed, site, time, records, 0); break;
    case kSourceQuasar: count = LoadQuasarObject(number, typed, site, time, records, 0); break;
    case kSourcePlanetaryNebula: count = LoadPlanetaryNebulaObject(number, typed, site, time, records, 0); break;
    case kSourceBrightNebula: count = LoadBrightNebulaObject(number, typed, site, time, records, 0); break;
    case kSourceOpenCluster: count = LoadOpenClusterObject(number, typed, site, time, records, 0); break;
    case kSourceGlobularCluster: count = LoadGlobularClusterObject(number, typed, site, time, records, 0); break;
    case kSourceGalaxyGroup: count = LoadGalaxyGroupObject(number, typed, site, time, records, 0); break;
    case kSourceDarkNebula: count = LoadDarkNebulaObject(number, typed, site, time, records, 0); break;
    case kSourceSolarSystem:
    case kSourceComet:
    case kSourceMinorPlanet:
    case kSourceUserStar:
    case kSourceUserComet:
    case kSourceUserMinorPlanet:
    case kSourceUserDeepSky: {
      // The moving and user sources are found by id and loaded as by identity, which also
      // finishes the record.
      int32_t id = 0;
      if (!FindObjectIdByDesignation(source, kind, number, typed, &id)) return 0;
      first->id = id;
      if (source == kSourceSolarSystem) first->subKind = 0;  // the body itself, not a moon
      return LoadObjectById(first, h0, site, time);
    }
    default: return 0;  // sky positions, satellites and plotted images have no designations
  }
  if (count <= 0) return 0;
  if (site && time) return FinishLoadedObjects(site, time, records, h0, count);
  SetAtlasChartNumbers(first);
  return count;
}
