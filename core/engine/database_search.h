// database_search.h: the catalogue-wide database search. One search context walks one
// reference catalogue (or one of the user's supplementary files) record by record and hands
// back, one at a time, the objects that meet the criteria: designations, magnitudes, sizes,
// physical data, constellations or a radius around a centre, observing-log entries, and
// visibility on a chosen night from a chosen site. Pure computation on the caller's thread; no
// file is written.
//
// Calling order, once per kind: StartDatabaseSearch, NextDatabaseMatch until it returns 0 (the
// caller may stop early), EndDatabaseSearch (also after an early stop or a failed start). The
// caller fills the criteria head (objectClass .. darkNebulaType); the engine fills the rest.
#pragma once
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "catalog/object_record.h"
#include "catalog/sun_moon_times.h"
#include "engine/visibility_criteria.h"
#include "store/horizons.h"
#include "store/observing_log.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"

struct DoubleStarComponent;
struct OrbitCatalogFiles;
struct StarCatalogRecord;
struct UserCometScan;
struct UserMinorPlanetScan;

// Object classes.
constexpr int32_t kSearchStars = 0;
constexpr int32_t kSearchDeepSky = 1;
constexpr int32_t kSearchComets = 2;
constexpr int32_t kSearchMinorPlanets = 3;

// Kinds of the star class.
constexpr uint32_t kSearchPrimaryStars = 0;
constexpr uint32_t kSearchTychoAnnex = 1;
constexpr uint32_t kSearchMultipleStars = 2;
constexpr uint32_t kSearchVariableStars = 3;
constexpr uint32_t kSearchUserStars = 4;
// Kinds of the deep-sky class.
constexpr uint32_t kSearchGalaxies = 0;
constexpr uint32_t kSearchGalaxyGroups = 1;
constexpr uint32_t kSearchQuasars = 2;
constexpr uint32_t kSearchPlanetaryNebulae = 3;
constexpr uint32_t kSearchBrightNebulae = 4;
constexpr uint32_t kSearchDarkNebulae = 5;
constexpr uint32_t kSearchOpenClusters = 6;
constexpr uint32_t kSearchGlobularClusters = 7;
constexpr uint32_t kSearchUserDeepSky = 8;

// Flag bits.
constexpr uint16_t kSearchRadius = 0x0004;
constexpr uint16_t kSearchVisibility = 0x0008;
constexpr uint16_t kSearchVariableCriteria = 0x0020;
constexpr uint16_t kSearchMultipleChosen = 0x0040;
constexpr uint16_t kSearchOrbitOnly = 0x0080;
constexpr uint16_t kSearchConstellations = 0x4000;

// Logged filter.
constexpr uint8_t kSearchAnyLogged = 0;
constexpr uint8_t kSearchLoggedOnly = 1;
constexpr uint8_t kSearchUnloggedOnly = 2;

// Unset sentinels: magnitudes and colours at or above 90, other real limits at or above
// kSearchNoLimit; integer limits 0 (and, where said, kSearchNoCount).
constexpr double kSearchNoMagnitude = 90.0;
constexpr double kSearchNoLimit = 2147483647.0;
constexpr int32_t kSearchNoCount = 2147483647;

// NextDatabaseMatch results.
constexpr int kSearchMatch = 1;
constexpr int kSearchProgress = -10;
constexpr int kSearchDone = 0;

constexpr int kSearchStarDesignationKinds = 18;
// Star designation kinds found through the double-star catalogue.
constexpr int kStarDesignationStruve = 13;
constexpr int kStarDesignationAds = 14;
constexpr int kSearchClassDesignations = 75;
constexpr uint32_t kSearchStripSlots = 640;

// Catalogue totals, the progress scale of each kind.
constexpr int32_t kSearchTychoTotal = 2591873;
constexpr int32_t kSearchMultipleTotal = 37368;
constexpr int32_t kSearchVariableTotal = 43297;

struct SearchCriteria {
  // ---- Head, filled by the caller ----
  int32_t objectClass;  // kSearchStars .. kSearchMinorPlanets
  uint16_t flags;
  uint8_t constellations[kConstellationIds];  // one flag per constellation id
  uint8_t loggedFilter;
  double centreRa, centreDec;  // apparent place of date, radians
  double radius;               // radians
  uint8_t starKinds[5];        // read by the caller only
  uint8_t starDesignationFilter;
  uint8_t starDesignationKinds[kSearchStarDesignationKinds];
  double vMagnitudeMin, vMagnitudeMax;
  double properMotionMin;  // arcseconds per year
  double starDistanceMax;  // light years
  double colourMin, colourMax;
  double starRadialVelocityMin;  // km/s, absolute value
  uint8_t photometryOnly;
  double separationMin, separationMax;  // arcseconds
  double magnitudeDifferenceMax;
  double orbitPeriodMin, orbitPeriodMax;                 // years
  int16_t variableClass, variableType, variableSubtype;  // -1 any
  double amplitudeMin;
  double variablePeriodMin, variablePeriodMax;  // days
  uint8_t deepSkyClasses[8];                    // read by the caller only
  uint8_t supplementalDeepSky;                  // read by the caller only
  uint8_t deepSkyDesignationFilter;
  uint8_t deepSkyDesignationList[150];  // read by the caller only
  int32_t classDesignationCount;
  uint8_t classDesignations[kSearchClassDesignations];  // the searched class's kinds, list order
  uint8_t supplementalDeepSkyCopy;                      // not read
  uint8_t sizeMinUnit, sizeMaxUnit;                     // the caller converts to arcminutes
  uint8_t includeBlLac;
  double galaxySurfaceBrightnessMax;
  double nebulaSurfaceBrightnessMax;
  double magnitudeMin, magnitudeMax;
  double sizeMin, sizeMax;          // arcminutes
  double distanceMin, distanceMax;  // light years
  double redshiftMin, redshiftMax;
  double velocityMin, velocityMax;  // galaxies, km/s
  double ageMin, ageMax;            // million years
  double axisRatioMax;              // >= 1 unset
  int32_t interactingMin;
  uint32_t orientation;
  uint32_t galaxyClass;
  int32_t groupMembersMin;
  int32_t diffuseNebulaType;
  uint32_t nebulaMorphology;
  int32_t opacityMin;
  uint32_t darkNebulaType;

  // ---- Filled by StartDatabaseSearch ----
  uint32_t kind;
  const int32_t* kindChoices;
  int32_t kindChoiceCount;
  VisibilityCriteria visibility;
  FILE* catalog;
  ObserverSite site;
  AstroTime night;     // 24:00 local of the evening's date
  AstroTime midnight;  // the same instant on the morning's date, for the night's darkness model
  int32_t recordsRead;
  UserCometScan* cometScan;  // placed and freed by the caller
  UserMinorPlanetScan* minorPlanetScan;
  UserStarSearch userStars;
  UserDeepSkySearch userDeepSky;
  CatalogFilePair* doubleStars;
  CatalogFilePair* variableStars;
  FILE* suspectedVariables;
  OrbitCatalogFiles* orbits;
  PrecessionFrame precession;
  uint8_t variablePhase;
  LoggedObjectLists logged;
  int32_t loggedLoaded;
  uint8_t* strip;  // kSearchStripSlots + 1 bytes
  uint32_t stripSlots;
  SunMoonTimes times;
  int32_t progressStep;
  int32_t nextProgressMark;
  int32_t total;
  ConstellationOutline outlines[kConstellationIds];  // the chosen ones, packed from the first
  int32_t outlineIds[kConstellationIds];
  int32_t outlineCount;
  HorizonProfile horizon;
  const volatile int32_t* abort;
};

// 1 ready; 0 for a null context or when a chosen constellation's outline cannot be loaded.
int StartDatabaseSearch(SearchCriteria* c, const ObserverSite* site, const AstroTime* night,
                        const VisibilityCriteria* visibility, uint32_t kind, const int32_t* kindChoices,
                        int32_t kindChoiceCount, const volatile int32_t* abort);
// kSearchMatch with the object in *out; kSearchProgress at a progress step (call again);
// kSearchDone at the end of the kind, on abort, or without a scanner for the class and kind.
int NextDatabaseMatch(SearchCriteria* c, ObjectRecord* out);
// Closes and frees what StartDatabaseSearch opened; tolerates what was never opened.
void EndDatabaseSearch(SearchCriteria* c);

// Radius, constellations and (when on) visibility of an apparent place of date; with the
// visibility test the place, rise, transit, set and the visible flag go into *out. 1/0.
int PassesCommonSearchCriteria(SearchCriteria* c, ObjectRecord* out, double ra, double dec);

// ---- Scanners (NextDatabaseMatch dispatches to them; same results) -----------------------------
// Class 0: primary stars and the Tycho-2 annex (kinds 0 and 1).
int NextStarSearchMatch(SearchCriteria* c, ObjectRecord* out);
// Class 0 kind 2: the multiple stars, each reported as its system's primary star.
int NextDoubleStarSearchMatch(SearchCriteria* c, ObjectRecord* out);
// Class 0 kind 3: the GCVS (variablePhase 1), then the suspected variables (phase 2); an abort
// during the GCVS ends both. Each variable is reported as its star of stars.bin.
int NextVariableSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextVariableStarSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextSuspectedVariableSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextGalaxySearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextGalaxyGroupSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextQuasarSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextPlanetaryNebulaSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextBrightNebulaSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextDarkNebulaSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextOpenClusterSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextGlobularClusterSearchMatch(SearchCriteria* c, ObjectRecord* out);

int NextUserStarSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextUserDeepSkySearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextCometSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextMinorPlanetSearchMatch(SearchCriteria* c, ObjectRecord* out);
// Over the user's comets and minor planets, through scans the caller places in cometScan and
// minorPlanetScan (made with the user element files); no kind dispatches to them.
int NextUserCometSearchMatch(SearchCriteria* c, ObjectRecord* out);
int NextUserMinorPlanetSearchMatch(SearchCriteria* c, ObjectRecord* out);

// ---- Star tests -------------------------------------------------------------------------------
// 1 when the star designation filter is off or the star carries a designation of a chosen kind;
// with lookUpDoubles, Struve and ADS are looked up in the star's double-star system.
int PassesDesignationFilter(const SearchCriteria* c, const StarCatalogRecord* star, int lookUpDoubles);
// 1 when a chosen Struve or ADS kind is carried by the pair: ADS (when adsOfPair: the system's
// number is kept with its first pair) or a discoverer code containing "STF".
int PairHasStruveOrAds(const SearchCriteria* c, const DoubleStarComponent* pair, bool adsOfPair);
// Colour, proper motion, photometry, radial velocity and distance limits of the star. 1/0.
int PassesReferenceDataLimits(const SearchCriteria* c, const StarCatalogRecord* star);
// The variable-star criteria (class, type and subtype, magnitudes, amplitude, period) on the
// GCVS record gcvsIndex, or when that is 0 the suspected variable nsvIndex (which has no period:
// a period limit fails it). 0 when both are 0 or the record cannot be read.
int PassesVariableCriteria(SearchCriteria* c, int32_t gcvsIndex, int32_t nsvIndex);

// ---- The scanning pattern the catalogue scanners share ------------------------------------------
// 1 when the abort flag is set.
int SearchAborted(const SearchCriteria* c);
// A J2000 place (with proper motion in radians per year, 0 for none) to the apparent place of
// the night, then PassesCommonSearchCriteria. 1/0.
int PassesSearchPlace(SearchCriteria* c, ObjectRecord* out, double ra2000, double dec2000, double pmRa, double pmDec);
// Identity, logged filter and the finished record of an object that passed every test:
// 1 kept, 0 dropped by the logged filter.
int KeepSearchMatch(SearchCriteria* c, ObjectRecord* out, uint8_t source, int32_t id, uint32_t typeMask,
                    double magnitude);
// After a rejected record: kSearchProgress when the records read passed the next mark (the mark
// then moves on by one step), else 0 (go on with the next record).
int SearchProgressAfterReject(SearchCriteria* c);
