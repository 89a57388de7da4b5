// load_deepsky.cpp: loaders of the deep-sky catalogues other than the galaxies: quasars,
// planetary nebulae, bright and dark nebulae, open and globular clusters and galaxy groups.
#include <cstdio>

#include "astro/numeric.h"
#include "catalog/designation_text.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"

namespace {

constexpr double kArcminute = 3.14159265358979323846 / 10800.0;
constexpr double kArcsecond = 3.14159265358979323846 / 648000.0;
constexpr float kNoMagnitude = 99.9f;

// What every deep-sky fill shares: the catalogue place without proper motion, magnitudes and
// sizes (radians), then the place for the site and instant.
void FillDeepSky(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id, double ra, double dec,
                 double magnitude, double magnitude2, double major, double display) {
  rec->id = id;
  rec->ra2000 = ra;
  rec->dec2000 = dec;
  rec->pmRa = rec->pmDec = 0.0f;
  rec->magnitude = static_cast<float>(magnitude);
  rec->magnitude2 = static_cast<float>(magnitude2);
  rec->majorSize = static_cast<float>(major);
  rec->minorSize = 0.0f;
  rec->displaySize = static_cast<float>(display);
  ComputeFixedObjectPlace(site, time, rec);
}

// The identity of a loader call: the caller's id, or the id of the typed designation.
int LoaderId(uint8_t source, int32_t number, const char* text, const ObjectRecord* rec, int byId, int32_t* id) {
  *id = number;
  return byId || FindObjectIdByDesignation(source, rec->subKind, number, text ? text : "", id);
}

// The loader of a catalogue read by one record id: the record read from the file opened and
// closed around the read, then filled. 1, or 0 when nothing is found or read.
template <class Record, class Open, class Read, class Fill>
int LoadOne(uint8_t source, Open open, Read read, Fill fill, int32_t number, const char* text, const ObserverSite* site,
            const AstroTime* time, ObjectRecord* records, int byId) {
  int32_t id = 0;
  // -1 would read on from the file position.
  if (!records || !LoaderId(source, number, text, records, byId, &id) || id < 0) return 0;
  FILE* f = open();
  if (!f) return 0;
  Record record;
  const int ok = read(f, id, &record, -1);
  std::fclose(f);
  // A damaged record (a NaN or a place off the sky) is not an object.
  if (!ok || !IsSkyPlace(record.ra, record.dec)) return 0;
  fill(site, time, records, id, &record);
  return 1;
}

}  // namespace

void FillQuasarObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                      const QuasarRecord* quasar) {
  FillDeepSky(site, time, rec, id, quasar->ra, quasar->dec, quasar->magnitude, kNoMagnitude, 0.0, 0.0);
}

void FillPlanetaryNebulaObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                               const PlanetaryNebulaRecord* nebula) {
  // An unknown diameter (stored as -1) is no size rather than a negative one.
  const double diameter = nebula->diameter > 0.0 ? nebula->diameter * kArcsecond : 0.0;
  const double brightness = nebula->surfaceBrightness == 0.0 ? kNoMagnitude : nebula->surfaceBrightness;
  FillDeepSky(site, time, rec, id, nebula->ra, nebula->dec, nebula->magnitude, brightness, diameter, diameter);
}

void FillBrightNebulaObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                            const BrightNebulaRecord* nebula) {
  const double size = nebula->size * kArcminute;
  FillDeepSky(site, time, rec, id, nebula->ra, nebula->dec, nebula->magnitude, kNoMagnitude, size, size);
}

void FillDarkNebulaObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                          const DarkNebulaRecord* nebula) {
  // The magnitude field carries the opacity class (10 for a globule).
  const double size = nebula->major * kArcminute;
  FillDeepSky(site, time, rec, id, nebula->ra, nebula->dec, nebula->kind, kNoMagnitude, size, size);
}

void FillOpenClusterObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                           const OpenClusterRecord* cluster) {
  const double diameter = cluster->diameter * kArcminute;
  FillDeepSky(site, time, rec, id, cluster->ra, cluster->dec, cluster->magnitude, kNoMagnitude, diameter, diameter);
}

void FillGlobularClusterObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                               const GlobularClusterRecord* cluster) {
  const double diameter = cluster->diameter * kArcminute;
  FillDeepSky(site, time, rec, id, cluster->ra, cluster->dec, cluster->magnitude, kNoMagnitude, diameter, diameter);
}

void FillGalaxyGroupObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                           const GalaxyGroupRecord* group) {
  // A group without a measured size still gets a symbol of one degree.
  const double size = group->size * kArcminute;
  FillDeepSky(site, time, rec, id, group->ra, group->dec, group->magnitude, kNoMagnitude, size,
              group->size == 0.0 ? 0.017453292 : size);
}

int LoadQuasarObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                     int byId) {
  int32_t id = 0;
  if (!records || !LoaderId(kSourceQuasar, number, text, records, byId, &id) || id < 1) return 0;
  FILE* f = OpenQuasarCatalog();
  if (!f) return 0;
  QuasarRecord quasar;
  // The reader gives the index of the following record: the record number of the one read.
  const int read = ReadQuasar(f, id - 1, &quasar, -1);
  std::fclose(f);
  if (read <= 0 || !IsSkyPlace(quasar.ra, quasar.dec)) return 0;
  FillQuasarObject(site, time, records, read, &quasar);
  return 1;
}

int LoadPlanetaryNebulaObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                              ObjectRecord* records, int byId) {
  return LoadOne<PlanetaryNebulaRecord>(kSourcePlanetaryNebula, OpenPlanetaryNebulaCatalog, ReadPlanetaryNebula,
                                        FillPlanetaryNebulaObject, number, text, site, time, records, byId);
}

int LoadBrightNebulaObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                           ObjectRecord* records, int byId) {
  return LoadOne<BrightNebulaRecord>(kSourceBrightNebula, OpenBrightNebulaCatalog, ReadBrightNebula,
                                     FillBrightNebulaObject, number, text, site, time, records, byId);
}

int LoadDarkNebulaObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                         ObjectRecord* records, int byId) {
  return LoadOne<DarkNebulaRecord>(
      kSourceDarkNebula, [] { return OpenDarkNebulaCatalog(0); }, ReadDarkNebula, FillDarkNebulaObject, number, text,
      site, time, records, byId);
}

int LoadOpenClusterObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId) {
  return LoadOne<OpenClusterRecord>(kSourceOpenCluster, OpenOpenClusterCatalog, ReadOpenCluster, FillOpenClusterObject,
                                    number, text, site, time, records, byId);
}

int LoadGlobularClusterObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                              ObjectRecord* records, int byId) {
  return LoadOne<GlobularClusterRecord>(kSourceGlobularCluster, OpenGlobularClusterCatalog, ReadGlobularCluster,
                                        FillGlobularClusterObject, number, text, site, time, records, byId);
}

int LoadGalaxyGroupObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId) {
  return LoadOne<GalaxyGroupRecord>(kSourceGalaxyGroup, OpenGalaxyGroupCatalog, ReadGalaxyGroup, FillGalaxyGroupObject,
                                    number, text, site, time, records, byId);
}
