// object_loader.h: turning an identity (source and id in an ObjectRecord) into a filled record:
// catalogue place, proper motion, magnitudes and sizes, and with a site and an instant the
// apparent place, events, constellation and atlas charts.
//
// Every per-source loader takes (number, text, site or null, time or null, records, byId) and
// returns how many records it filled (0 = failure). byId 1: number is the id and text is not
// read; byId 0: the object is looked up from a typed designation (the record's subKind names
// the kind). records is one cleared record holding the identity, or three for the stars and
// galaxies, which can find several candidates for one designation. The place is computed only
// when both site and time are given.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/planet_positions.h"
#include "astro/time_scales.h"
#include "catalog/double_stars.h"
#include "catalog/clusters.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/object_record.h"
#include "catalog/star_catalog.h"

// Candidate records a designation can yield at most.
constexpr int kMaxLoadCandidates = 3;

// Fills rec from its source and id (and component, subKind where they matter); h0 is the
// rising altitude in radians, 0 for the body's standard altitude. The caller initialises the
// record and sets the identity first. Returns the loader's count, 0 on failure.
int LoadObjectById(ObjectRecord* rec, double h0, const ObserverSite* site, const AstroTime* time);

// ---- Loaders of the sources whose place does not move -----------------------------------------
int LoadConstellationObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                            ObjectRecord* records, int byId);
int LoadStarObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                   int byId);
int LoadGalaxyObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                     int byId);
// The deep-sky catalogues read by one record id (the quasar's id is its record index + 1).
int LoadQuasarObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                     int byId);
int LoadPlanetaryNebulaObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                              ObjectRecord* records, int byId);
int LoadBrightNebulaObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                           ObjectRecord* records, int byId);
int LoadOpenClusterObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId);
int LoadGlobularClusterObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                              ObjectRecord* records, int byId);
int LoadGalaxyGroupObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId);
int LoadDarkNebulaObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                         ObjectRecord* records, int byId);
int LoadImagePlateObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                         ObjectRecord* records, int byId);
int LoadSkyPositionObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec);

// ---- Loaders of the moving sources, the user's objects and Earth satellites --------------------
// By identity only: a typed designation (byId 0) is not looked up here and fails.
// Source 2: id 0..11 (Sun .. Pluto, Moon, Earth's shadow); subKind n or 100 + n (n 1..8) loads
// moon n of the planet instead. Fails for a moon the planet does not have.
int LoadSolarSystemObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId);
// Source 3: the 0-based comet record; coma diameter into majorSize/displaySize.
int LoadCometObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                    int byId);
// Source 4: the minor-planet number.
int LoadMinorPlanetObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId);
// Sources 12, 13, 14, 18: the supplementary database's pid; each store is opened and closed
// within the call.
int LoadUserStarObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                       ObjectRecord* records, int byId);
int LoadUserCometObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                        ObjectRecord* records, int byId);
int LoadUserMinorPlanetObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                              ObjectRecord* records, int byId);
int LoadUserDeepSkyObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                          ObjectRecord* records, int byId);
// Source 19: the satellite catalogue number. The place is topocentric, so both site and time
// are needed; without either the load fails. satelliteVisibility is always written (0: the
// visibility is not judged here).
int LoadEarthSatelliteObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                             ObjectRecord* records, int byId);

// ---- Fill routines: the decoded catalogue record into the ObjectRecord ------------------------
void FillStarObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                    const StarCatalogRecord* star);
void FillGalaxyObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                      const GalaxyRecord* galaxy);
// The deep-sky fills: no proper motion, minorSize 0, sizes converted to radians. Quasars have no
// size; a planetary nebula's surface brightness goes into magnitude2 (99.9 for 0) and an
// unknown diameter gives no size; a dark nebula's magnitude is its opacity class; a galaxy
// group without a size is drawn one degree wide.
void FillQuasarObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                      const QuasarRecord* quasar);
void FillPlanetaryNebulaObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                               const PlanetaryNebulaRecord* nebula);
void FillBrightNebulaObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                            const BrightNebulaRecord* nebula);
void FillDarkNebulaObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                          const DarkNebulaRecord* nebula);
void FillOpenClusterObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                           const OpenClusterRecord* cluster);
void FillGlobularClusterObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                               const GlobularClusterRecord* cluster);
void FillGalaxyGroupObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                           const GalaxyGroupRecord* group);
void FillConstellationObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id, double ra1,
                             double ra2, double dec1, double dec2);
// A body with a known distance (AU; 0 none): J2000 place and magnitude, no size, no proper
// motion; with site and time the apparent place with parallax and the astrometric place.
void FillMovingObject(const ObserverSite* site, const AstroTime* time, double distance, ObjectRecord* rec, double ra,
                      double dec, double magnitude);
// The Sun, Moon, a planet or the Earth's shadow from its computed ephemeris: the mean place of
// date into ra2000/dec2000, the parallax-corrected place referred to J2000 into astrometric*.
void FillSolarSystemObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec,
                           const BodyEphemeris* body);
// A comet (reference or the user's): FillMovingObject, then the coma diameter (radians) into
// majorSize and displaySize and its surface brightness into magnitude2 (99.9 without a coma).
void FillCometObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, double ra, double dec,
                     double distance, double magnitude, double coma);
// A user deep-sky object: sizes in arcminutes, objectClass an ObjectSource code whose class
// bit replaces the type mask (other codes leave the mask alone).
void FillUserDeepSkyObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, uint8_t objectClass,
                           double ra, double dec, double magnitude, double size1, double size2);
// The common last step of every fill: apparent and astrometric place (no parallax) when both
// site and time are given.
void ComputeFixedObjectPlace(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec);

// Copies source, subKind and designationConstellation of records[0] into records[1..count-1].
void CopyIdentityToCandidates(ObjectRecord* records, int count);

// ---- Double-star components --------------------------------------------------------------------
// Position of the component that pair `index` places, from the primary's (ra, dec); pairs
// whose first letter is not 'A' are placed through the pair that places their reference
// component. A pair with an orbit is brought to the time's year (without a time it keeps its
// catalogue angle and separation). 1, or 0 for an index out of range, a missing reference, an
// unknown position angle or a reference chain longer than the table (a cyclic table).
int ComputeComponentPosition(DoubleStarComponent* pairs, int count, int index, const AstroTime* time, double ra,
                             double dec, double* outRa, double* outDec);
// (ra, dec) offset by pair `index`'s position angle and separation. 0 when its angle is unknown.
int OffsetComponentPosition(DoubleStarComponent* pairs, int index, const AstroTime* time, double ra, double dec,
                            double* outRa, double* outDec);
