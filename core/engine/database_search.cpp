// database_search.cpp: the search context's start and end, the dispatch to one scanner per
// class and kind, the common position and visibility test, and the steps every catalogue
// scanner shares (apparent place, identity, logged filter, progress).
#include "engine/database_search.h"

#include <cstdlib>
#include <cstring>

#include "astro/numeric.h"
#include "catalog/clusters.h"
#include "catalog/double_stars.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/object_place.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_catalog.h"
#include "catalog/variable_stars.h"
#include "engine/sky_darkness.h"

namespace {

// One deep-sky kind's opener, the value recordsRead starts from, and the progress scale.
struct KindCatalogue {
  FILE* (*open)();
  // It starts at 1 for galaxies and globular clusters. With their identity offset of -1, the first
  // record read gets id 1 there, and id 0 in the kinds that start at 0 with the same offset.
  int32_t recordsRead;  // where the count starts
  int32_t total;        // progress scale
};

// Deep-sky kinds 0..7.
const KindCatalogue kDeepSkyCatalogues[] = {
    {OpenGalaxyCatalog, 1, 1049654},   {OpenGalaxyGroupCatalog, 0, 4086},
    {OpenQuasarCatalog, 0, 12062},     {OpenPlanetaryNebulaCatalog, 0, 1878},
    {OpenBrightNebulaCatalog, 0, 418}, {[] { return OpenDarkNebulaCatalog(0); }, 0, 3081},
    {OpenOpenClusterCatalog, 0, 1150}, {OpenGlobularClusterCatalog, 1, 33343},
};

// Each file is opened only while its pointer is null, so a second call keeps the files already
// open.
void OpenVariableCatalogues(SearchCriteria* c) {
  if (!c->variableStars) c->variableStars = OpenVariableStarCatalog();
  if (!c->suspectedVariables) c->suspectedVariables = OpenSuspectedVariableCatalog();
  c->total = kSearchVariableTotal;
}

// The star catalogue is opened for every star kind. What follows depends on the kind.
void OpenStarKind(SearchCriteria* c) {
  c->catalog = OpenStarCatalog();
  c->recordsRead = 0;
  switch (c->kind) {
    case kSearchPrimaryStars: c->total = kFullStarRecordCount; break;
    case kSearchTychoAnnex:
      // The annex sits after the primary records. If the seek fails, the catalogue is closed, so
      // the annex scan has no file to read.
      if (c->catalog && !SeekStarRecord(c->catalog, kFullStarRecordCount + 1)) {
        std::fclose(c->catalog);
        c->catalog = nullptr;
      }
      // Counting starts at the primary record count, so progress for the annex is measured on the
      // whole file's scale.
      c->recordsRead = kFullStarRecordCount;
      c->total = kSearchTychoTotal;
      break;
    case kSearchMultipleStars:
      c->doubleStars = OpenDoubleStarCatalog();
      c->orbits = OpenBinaryOrbitCatalog();
      c->total = kSearchMultipleTotal;
      break;
    case kSearchVariableStars:
      OpenVariableCatalogues(c);
      c->variablePhase = 1;
      break;
    default: break;
  }
  // Any star kind up to the variables opens the variable catalogues when variable criteria are
  // set. For the variable kind they are already open, and the null checks keep them from being
  // reopened.
  if (c->kind <= kSearchVariableStars && (c->flags & kSearchVariableCriteria)) OpenVariableCatalogues(c);
}

void StartUserScans(SearchCriteria* c) {
  // Only the radius and constellation bits are passed on to the user-file searches.
  const uint16_t flags = c->flags & (kUserSearchRadius | kUserSearchConstellations);
  if (c->objectClass == kSearchStars && c->kind == kSearchUserStars) {
    if (!BeginUserStarSearch(&c->userStars, &c->night, c->centreRa, c->centreDec, c->radius, c->vMagnitudeMin,
                             c->vMagnitudeMax, c->outlines, c->outlineIds, c->outlineCount, flags, c->abort))
      std::memset(&c->userStars, 0, sizeof c->userStars);
  } else if (c->objectClass == kSearchDeepSky && c->kind == kSearchUserDeepSky) {
    if (!BeginUserDeepSkySearch(&c->userDeepSky, &c->night, c->centreRa, c->centreDec, c->radius, c->magnitudeMin,
                                c->magnitudeMax, c->sizeMin, c->sizeMax, c->outlines, c->outlineIds, c->outlineCount,
                                flags, c->abort))
      std::memset(&c->userDeepSky, 0, sizeof c->userDeepSky);
  }
}

bool AnyClassDesignationChosen(const SearchCriteria* c) {
  // The caller's count is clamped to the array's 75 entries before the loop reads them.
  int32_t n = c->classDesignationCount;
  if (n > kSearchClassDesignations) n = kSearchClassDesignations;
  for (int32_t i = 0; i < n; ++i)
    if (c->classDesignations[i]) return true;
  return false;
}

}  // namespace

// A 0 from a failed outline load comes after the darkness strip is allocated, so EndDatabaseSearch
// is still required after it.
int StartDatabaseSearch(SearchCriteria* c, const ObserverSite* site, const AstroTime* night,
                        const VisibilityCriteria* visibility, uint32_t kind, const int32_t* kindChoices,
                        int32_t kindChoiceCount, const volatile int32_t* abort) {
  if (!c) return 0;
  // Everything the engine owns starts cleared, so that EndDatabaseSearch is safe on any path.
  c->catalog = nullptr;
  c->doubleStars = c->variableStars = nullptr;
  c->suspectedVariables = nullptr;
  c->orbits = nullptr;
  c->strip = nullptr;
  c->loggedLoaded = 0;
  std::memset(&c->logged, 0, sizeof c->logged);
  std::memset(&c->userStars, 0, sizeof c->userStars);
  std::memset(&c->userDeepSky, 0, sizeof c->userDeepSky);
  c->recordsRead = c->total = 0;
  c->variablePhase = 0;
  c->outlineCount = 0;

  // A null site or visibility leaves that part of the context zeroed.
  if (site)
    c->site = *site;
  else
    std::memset(&c->site, 0, sizeof c->site);
  if (visibility)
    c->visibility = *visibility;
  else
    std::memset(&c->visibility, 0, sizeof c->visibility);
  c->abort = abort;
  c->kind = kind;
  c->kindChoices = kindChoices;
  c->kindChoiceCount = kindChoiceCount;

  // The night that began on the evening of the given date, or of the previous date before noon:
  // 24:00 local of the evening's date.
  AstroTime given = {};
  if (night) given = *night;
  // Example: 02:00 local on the 5th is before noon. Going back half a day gives 14:00 on the 4th,
  // so the night becomes 24:00 local of the 4th. At 20:00 on the 5th nothing changes, and the
  // night is 24:00 of the 5th.
  if (given.localHours < 12.0) {
    given.julianDay -= 0.5;
    JulianDayToTime(&c->site, &given);
  }
  std::memset(&c->night, 0, sizeof c->night);
  SetTimeFromDate(&c->night, &c->site, given.month, given.day, given.year, 24.0, kHoursAreLocal);
  ComputeDynamicalTime(&c->night, 0);
  ComputeSiderealTime(&c->site, &c->night);
  // The darkness model is indexed from the noon before the morning's date, so it is given the
  // same instant on the morning's date: the strip then covers the searched night.
  SetTimeToNightMidnight(&c->site, &c->night, &c->midnight);

  // The night's Sun, Moon and darkness serve the visibility test alone: computed only for it.
  c->stripSlots = kSearchStripSlots;
  // The strip is zero-filled. If the allocation fails, the strip stays null and the darkness fill
  // below is skipped.
  c->strip = static_cast<uint8_t*>(std::calloc(kSearchStripSlots + 1, 1));
  std::memset(&c->times, 0, sizeof c->times);
  // Without the visibility flag, the Sun and Moon times stay zeroed and the strip stays
  // zero-filled.
  if (c->flags & kSearchVisibility) {
    ComputeSunMoonTimes(&c->site, &c->midnight, &c->times);
    if (c->strip) FillNightDarknessStrip(&c->site, &c->midnight, c->strip, (int32_t)kSearchStripSlots);
  }

  // The marker for no profile is written before the read and again after a failed read, so a
  // failed read never leaves a profile in use.
  c->horizon.points[0].azimuth = kNoHorizonProfile;
  if (c->visibility.horizonMode == kHorizonProfile && !ReadSiteHorizon(&c->site, &c->horizon))
    c->horizon.points[0].azimuth = kNoHorizonProfile;

  if (c->flags & kSearchConstellations) {
    for (int id = 0; id < kConstellationIds; ++id) {
      if (!c->constellations[id]) continue;
      // The chosen outlines are packed from slot 0 in id order, and outlineIds records each one's
      // constellation. A single outline that fails to load fails the whole start.
      ConstellationOutline* o = &c->outlines[c->outlineCount];
      o->count = LoadConstellationOutline(id, o->rects);
      if (o->count <= 0) return 0;
      c->outlineIds[c->outlineCount++] = id;
    }
  }

  if (c->objectClass == kSearchStars) {
    if (kind == kSearchUserStars)
      StartUserScans(c);
    else
      OpenStarKind(c);
  } else if (c->objectClass == kSearchDeepSky) {
    if (kind == kSearchUserDeepSky) {
      StartUserScans(c);
    } else if (kind < kSearchUserDeepSky) {
      const KindCatalogue& k = kDeepSkyCatalogues[kind];
      c->catalog = k.open();
      c->recordsRead = k.recordsRead;
      c->total = k.total;
    }
  }

  // A deep-sky designation filter with nothing ticked for the class finds nothing. It is a
  // setting of the deep-sky kinds: a star search is not emptied by it.
  if (c->objectClass == kSearchDeepSky && kind != kSearchUserDeepSky && c->deepSkyDesignationFilter &&
      !AnyClassDesignationChosen(c) && c->catalog) {
    std::fclose(c->catalog);
    c->catalog = nullptr;
  }

  // Example: a total of 4086 gives a step of 204 and a first mark at 204. A total of 0, as for
  // comets, gives a step of 0, so no progress is ever reported.
  c->progressStep = c->total / 20;
  c->nextProgressMark = c->progressStep;
  // This is the frame PassesSearchPlace uses to carry J2000 places to the night's epoch.
  InitPrecessionFrame(&c->precession, 0.0, c->night.centuriesTT, 1, 1);
  // The logged lists are loaded only when the filter needs them. loggedLoaded tells
  // EndDatabaseSearch whether to free them.
  if (c->loggedFilter != kSearchAnyLogged) c->loggedLoaded = LoadLoggedObjectLists(&c->logged);
  return 1;
}

void EndDatabaseSearch(SearchCriteria* c) {
  if (!c) return;
  // The user searches are ended only while their streams are open. Their state is then cleared
  // whether or not they were ended.
  if (c->userStars.scan.stream) EndUserStarSearch(&c->userStars);
  std::memset(&c->userStars, 0, sizeof c->userStars);
  if (c->catalog) std::fclose(c->catalog);
  c->catalog = nullptr;
  std::free(c->strip);
  c->strip = nullptr;
  CloseDoubleStarCatalog(c->doubleStars);
  c->doubleStars = nullptr;
  CloseVariableStarCatalog(c->variableStars);
  c->variableStars = nullptr;
  if (c->suspectedVariables) std::fclose(c->suspectedVariables);
  c->suspectedVariables = nullptr;
  CloseBinaryOrbitCatalog(c->orbits);
  c->orbits = nullptr;
  if (c->userDeepSky.scan.stream) EndUserDeepSkySearch(&c->userDeepSky);
  std::memset(&c->userDeepSky, 0, sizeof c->userDeepSky);
  // The logged lists are freed only when loggedLoaded says they were loaded.
  if (c->loggedLoaded) FreeLoggedObjectLists(&c->logged);
  c->loggedLoaded = 0;
}

int NextDatabaseMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c || !out) return kSearchDone;
  // The record is reset before each dispatch, so no field carries over from an earlier match.
  InitObjectRecord(out);
  if (c->objectClass == kSearchStars) {
    switch (c->kind) {
      case kSearchPrimaryStars:
      case kSearchTychoAnnex: return NextStarSearchMatch(c, out);
      case kSearchMultipleStars: return NextDoubleStarSearchMatch(c, out);
      case kSearchVariableStars: return NextVariableSearchMatch(c, out);
      case kSearchUserStars: return NextUserStarSearchMatch(c, out);
      default: return kSearchDone;
    }
  }
  if (c->objectClass == kSearchDeepSky) {
    switch (c->kind) {
      case kSearchGalaxies: return NextGalaxySearchMatch(c, out);
      case kSearchGalaxyGroups: return NextGalaxyGroupSearchMatch(c, out);
      case kSearchQuasars: return NextQuasarSearchMatch(c, out);
      case kSearchPlanetaryNebulae: return NextPlanetaryNebulaSearchMatch(c, out);
      case kSearchBrightNebulae: return NextBrightNebulaSearchMatch(c, out);
      case kSearchDarkNebulae: return NextDarkNebulaSearchMatch(c, out);
      case kSearchOpenClusters: return NextOpenClusterSearchMatch(c, out);
      case kSearchGlobularClusters: return NextGlobularClusterSearchMatch(c, out);
      case kSearchUserDeepSky: return NextUserDeepSkySearchMatch(c, out);
      default: return kSearchDone;
    }
  }
  // Comets and minor planets have one scanner per class and ignore the kind.
  if (c->objectClass == kSearchComets) return NextCometSearchMatch(c, out);
  if (c->objectClass == kSearchMinorPlanets) return NextMinorPlanetSearchMatch(c, out);
  return kSearchDone;
}

int PassesCommonSearchCriteria(SearchCriteria* c, ObjectRecord* out, double ra, double dec) {
  // The cheaper tests run first: radius, then constellations, then visibility.
  if ((c->flags & kSearchRadius) && AngularSeparation(ra, dec, c->centreRa, c->centreDec) > c->radius) return 0;
  if (c->flags & kSearchConstellations) {
    bool inside = false;
    // The loop stops at the first outline that contains the place. Lying inside any chosen
    // constellation is enough.
    for (int32_t i = 0; i < c->outlineCount && !inside; ++i)
      inside = IsInConstellationOutline(ra, dec, c->night.centuriesTT, c->outlines[i].rects, c->outlines[i].count);
    if (!inside) return 0;
  }
  // Without visibility the place passes and *out is left untouched.
  if (!(c->flags & kSearchVisibility)) return 1;
  // The place goes into *out first, because the rise, transit and set computation is given only
  // the record.
  out->apparentRa = ra;
  out->apparentDec = dec;
  out->typeMask = 0;
  ComputeRiseTransitSet(&c->site, &c->midnight, 0.0, out);
  TestObjectVisibility(&c->site, &c->midnight, out, &c->visibility, &c->horizon, c->strip, (int32_t)c->stripSlots,
                       &c->times);
  return out->visible != 0;
}

// A null abort pointer means the search is never aborted.
int SearchAborted(const SearchCriteria* c) { return c->abort && *c->abort ? 1 : 0; }

// Proper motion is applied during precession. Both places are written to *out only when the place
// passes. After a rejection in the visibility test, *out still holds the place that test wrote.
int PassesSearchPlace(SearchCriteria* c, ObjectRecord* out, double ra2000, double dec2000, double pmRa, double pmDec) {
  double ra = ra2000, dec = dec2000;
  PrecessPosition(&c->precession, &ra, &dec, pmRa, pmDec, 0);
  MeanToApparentPlace(&c->night, &ra, &dec, 1);
  if (!PassesCommonSearchCriteria(c, out, ra, dec)) return 0;
  out->apparentRa = ra;
  out->apparentDec = dec;
  out->ra2000 = ra2000;
  out->dec2000 = dec2000;
  return 1;
}

// An error of the log lookup (-1) counts as logged.
static bool PassesLoggedFilter(SearchCriteria* c, const ObjectRecord* out) {
  if (c->loggedFilter == kSearchAnyLogged) return true;
  // The lookup is given a copy, so *out is not changed by it.
  ObjectRecord copy = *out;
  const int logged = IsObjectLogged(&c->logged, &c->site, &c->midnight, &copy);
  // For the unlogged-only choice, only a result of exactly 0 passes.
  return c->loggedFilter == kSearchLoggedOnly ? logged != 0 : logged == 0;
}

int KeepSearchMatch(SearchCriteria* c, ObjectRecord* out, uint8_t source, int32_t id, uint32_t typeMask,
                    double magnitude) {
  // Source and id are set before the filter, because the logged lookup is given this record. The
  // magnitude is written only for a kept object.
  out->source = source;
  out->id = id;
  out->typeMask = typeMask;
  if (!PassesLoggedFilter(c, out)) return 0;
  out->magnitude = (float)magnitude;
  return 1;
}

int SearchProgressAfterReject(SearchCriteria* c) {
  // Example: with a step of 204 and the mark at 204, a rejection at record 205 returns progress
  // and moves the mark to 408. One call reports at most one step, even when several marks have
  // been passed.
  if (c->progressStep > 0 && c->recordsRead > c->nextProgressMark) {
    c->nextProgressMark += c->progressStep;
    return kSearchProgress;
  }
  return 0;
}
