// The database search over the built deep-sky catalogues against a brute-force oracle: every
// record of a kind read whole through the catalogue readers, each criterion applied as the
// search tool states it, the place of each survivor loaded by identity (LoadObjectById) for the
// radius, constellation and visibility criteria. The engine must return the same objects in the
// same order. Needs the built series (KV_SS_DIR) and the catalogues beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/clusters.h"
#include "catalog/constellations.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/object_loader.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "catalog/star_catalog.h"
#include "core/engine/search_fixture.h"
#include "engine/database_search.h"
#include "engine/sky_darkness.h"
#include "series_folder_fixture.h"

using namespace searchtest;

namespace {

// Numeric criteria use 2147483647, the largest int32, or anything above it to mean the limit is
// not set.
bool Unset(double limit) { return limit >= 2147483647.0; }
// Magnitude-like limits at 90 or above are unset, and a record value above 90 counts as having no
// magnitude.
bool UnsetMag(double limit) { return limit >= 90.0; }
// A set limit rejects a record whose magnitude is over 90. With min 11.5 and max 12, a galaxy of
// 11.8 passes and 12.3 fails. One stored as 99 fails even though it is above the minimum.
bool Mag(const SearchCriteria& c, double m) {
  return (UnsetMag(c.magnitudeMin) || (m <= 90 && m >= c.magnitudeMin)) &&
         (UnsetMag(c.magnitudeMax) || (m <= 90 && m <= c.magnitudeMax));
}
// none marks a record without the value. Such a record passes only when both bounds are unset and
// fails whichever bound is set.
bool Range(double v, bool none, double min, double max) {
  return (Unset(min) || (!none && v >= min)) && (Unset(max) || (!none && v <= max));
}
bool Tick(const SearchCriteria& c, int k) { return c.classDesignations[k] != 0; }
// Sizes under 0.0001 count as missing.
bool Sized(const SearchCriteria& c, double size) { return Range(size, size < 0.0001, c.sizeMin, c.sizeMax); }

// One kind of the oracle: its source, the number of its first record, and the literal test of a
// record read whole.
struct OracleKind {
  // source is the code the engine must stamp on each match of this kind. walk reads the whole
  // catalogue and appends the id of every record the literal test keeps.
  uint8_t source;
  std::function<void(const SearchCriteria&, std::vector<int32_t>*)> walk;
};

template <class Record, class Open, class Read, class Test>
std::function<void(const SearchCriteria&, std::vector<int32_t>*)> Walk(Open open, Read read, int first, Test test) {
  // Ids start at first and go up by one per record read, so they follow file order. The loop ends
  // when read returns 0. A failed ASSERT_NE returns only from this void lambda, leaving no ids and
  // failing the test.
  return [=](const SearchCriteria& c, std::vector<int32_t>* ids) {
    FILE* f = open();
    ASSERT_NE(f, nullptr);
    Record r{};
    for (int32_t id = first; read(f, -1, &r, kFieldAll); ++id)
      if (test(c, r)) ids->push_back(id);
    std::fclose(f);
  };
}

// A designation filter keeps the galaxy if any ticked designation is present, with commonName >= 0
// meaning it has a common name. A missing magnitude or surface brightness fails a set limit.
bool GalaxyTest(const SearchCriteria& c, const GalaxyRecord& g) {
  if (c.deepSkyDesignationFilter &&
      !((Tick(c, 0) && g.commonName >= 0) || (Tick(c, 1) && g.messier) || (Tick(c, 2) && g.ngc) ||
        (Tick(c, 3) && g.ic) || (Tick(c, 4) && g.arp) || (Tick(c, 5) && g.markarian) || (Tick(c, 6) && g.pgc) ||
        (Tick(c, 7) && (g.mcgZone || g.mcgSecond || g.mcgThird)) || (Tick(c, 8) && g.ugc) ||
        (Tick(c, 9) && (g.esoField || g.esoNumber))))
    return false;
  if (!Mag(c, g.magnitude)) return false;
  if (!UnsetMag(c.galaxySurfaceBrightnessMax) &&
      !(g.surfaceBrightness <= 90 && g.surfaceBrightness <= c.galaxySurfaceBrightnessMax))
    return false;
  // The minimum is checked against the major axis and the maximum against the minor one. So a 15 ×
  // 3 galaxy passes both sizeMin 12 and sizeMax 5. With both axes missing it fails either limit.
  const bool none = g.majorAxis < 0.0001 && g.minorAxis < 0.0001;
  if (!Unset(c.sizeMin) && (none || g.majorAxis < c.sizeMin)) return false;
  if (!Unset(c.sizeMax) && (none || g.minorAxis > c.sizeMax)) return false;
  // A velocity stored as 99.9 counts as missing.
  if (!Range(g.radialVelocity, g.radialVelocity == 99.9, c.velocityMin, c.velocityMax)) return false;
  // The comparison uses interactingCount - 1, so with interactingMin 1 a galaxy needs evidence and
  // a count of at least 2.
  if (c.interactingMin && (!g.interactionEvidence || g.interactingCount - 1 < c.interactingMin)) return false;
  // Orientation 2 also accepts 1 and orientation 4 also accepts 5; any other value must match
  // exactly.
  if (c.orientation) {
    const int o = g.orientation;
    const bool ok = c.orientation == 2   ? (o == 1 || o == 2)
                    : c.orientation == 4 ? (o == 4 || o == 5)
                                         : o == (int)c.orientation;
    if (!ok) return false;
  }
  if (c.galaxyClass && g.morphology != c.galaxyClass) return false;
  // Only a maximum below 1 applies, and a missing axis fails it. A 1 by 10 galaxy has ratio 0.1
  // and passes a 0.15 limit.
  if (c.axisRatioMax < 1 &&
      (g.majorAxis < 0.0001 || g.minorAxis < 0.0001 || g.minorAxis / g.majorAxis > c.axisRatioMax))
    return false;
  return true;
}

// The table is indexed by search kind, so the kSearch kind values must run 0 to 7 in this order:
// galaxies, groups, quasars, planetary, bright, dark, open, globular. The table is built once, on
// the first call.
const OracleKind& Oracle(uint32_t kind) {
  static const OracleKind kinds[] = {
      {kSourceGalaxy, Walk<GalaxyRecord>(OpenGalaxyCatalog, ReadGalaxy, 1, GalaxyTest)},
      {kSourceGalaxyGroup, Walk<GalaxyGroupRecord>(OpenGalaxyGroupCatalog, ReadGalaxyGroup, 1,
                                                   [](const SearchCriteria& c, const GalaxyGroupRecord& g) {
                                                     if (c.deepSkyDesignationFilter &&
                                                         !((Tick(c, 0) && g.commonName >= 0) || (Tick(c, 1) && g.agc) ||
                                                           (Tick(c, 2) && g.hickson)))
                                                       return false;
                                                     // Both 0 and 2147483647 leave the member minimum
                                                     // unset.
                                                     const bool members = c.groupMembersMin == 0 ||
                                                                          c.groupMembersMin == 2147483647 ||
                                                                          g.members >= c.groupMembersMin;
                                                     return Mag(c, g.magnitude) && Sized(c, g.size) && members;
                                                   })},
      {kSourceQuasar, Walk<QuasarRecord>(OpenQuasarCatalog, ReadQuasar, 1,
                                         [](const SearchCriteria& c, const QuasarRecord& q) {
                                           if (c.deepSkyDesignationFilter &&
                                               !((Tick(c, 0) && q.commonName >= 0) ||
                                                 (Tick(c, 1) && std::strlen(q.designation) > 0) ||
                                                 (Tick(c, 2) && std::strlen(q.hbDesignation) > 0)))
                                             return false;
                                           // includeBlLac 0 drops BL Lac objects, and a redshift
                                           // above 90 counts as missing.
                                           if (!c.includeBlLac && q.blLac) return false;
                                           return Mag(c, q.magnitude) &&
                                                  Range(q.redshift, q.redshift > 90, c.redshiftMin, c.redshiftMax);
                                         })},
      {kSourcePlanetaryNebula,
       Walk<PlanetaryNebulaRecord>(
           OpenPlanetaryNebulaCatalog, ReadPlanetaryNebula, 0,
           [](const SearchCriteria& c, const PlanetaryNebulaRecord& p) {
             // Planetary nebulae have thirteen designation ticks, 0 to 12, matching the
             // classDesignationCount the planetary NGC case sets.
             if (c.deepSkyDesignationFilter &&
                 !((Tick(c, 0) && p.commonName >= 0) || (Tick(c, 1) && p.messier) || (Tick(c, 2) && p.ngc) ||
                   (Tick(c, 3) && p.ic) || (Tick(c, 4) && p.abell) ||
                   (Tick(c, 5) && (p.minkowskiFirst || p.minkowskiSecond)) ||
                   (Tick(c, 6) && (p.henize1 || p.henize2 || p.henize3)) ||
                   (Tick(c, 7) && (p.haroFirst || p.haroSecond)) ||
                   (Tick(c, 8) && (p.kohoutekFirst || p.kohoutekSecond)) ||
                   (Tick(c, 9) && (p.pngLongitude || p.pngLatitude)) ||
                   (Tick(c, 10) && (p.pkLongitude || p.pkLatitude)) || (Tick(c, 11) && p.aro) ||
                   (Tick(c, 12) && (p.esoField || p.esoNumber))))
               return false;
             if (!UnsetMag(c.nebulaSurfaceBrightnessMax) &&
                 !(p.surfaceBrightness <= 90 && p.surfaceBrightness <= c.nebulaSurfaceBrightnessMax))
               return false;
             // The morphology code may sit in either of the two form bytes.
             if (c.nebulaMorphology && p.form[0] != c.nebulaMorphology && p.form[1] != c.nebulaMorphology) return false;
             // The diameter is divided by 60 before the size bounds, and the distance is
             // multiplied by 3.26 before the distance bounds. Diameter 45 gives 0.75, passing
             // sizeMin 0.5; distance 1500 gives 4890, under distanceMax 5000. A diameter at or
             // below 0, or a distance of 0, counts as missing.
             return Mag(c, p.magnitude) && Range(p.diameter / 60, p.diameter <= 0, c.sizeMin, c.sizeMax) &&
                    Range(p.distance * 3.26, p.distance == 0, c.distanceMin, c.distanceMax);
           })},
      {kSourceBrightNebula,
       Walk<BrightNebulaRecord>(OpenBrightNebulaCatalog, ReadBrightNebula, 0,
                                [](const SearchCriteria& c, const BrightNebulaRecord& n) {
                                  if (c.deepSkyDesignationFilter &&
                                      !((Tick(c, 0) && n.commonName >= 0) || (Tick(c, 1) && n.messier) ||
                                        (Tick(c, 2) && (n.ngc[0] || n.ngc[1])) ||
                                        (Tick(c, 3) && (n.ic[0] || n.ic[1])) || (Tick(c, 4) && n.sharpless) ||
                                        (Tick(c, 5) && n.vdb) || (Tick(c, 6) && n.gum) || (Tick(c, 7) && n.rcw) ||
                                        (Tick(c, 8) && n.lbn)))
                                    return false;
                                  // Type 1 drops kinds 1 and 5, type 2 keeps only kind 1, and type
                                  // 3 keeps kinds 2 to 4. Any other value applies no kind test.
                                  if (c.diffuseNebulaType == 1 && (n.kind == 1 || n.kind == 5)) return false;
                                  if (c.diffuseNebulaType == 2 && n.kind != 1) return false;
                                  if (c.diffuseNebulaType == 3 && !(n.kind >= 2 && n.kind <= 4)) return false;
                                  return Mag(c, n.magnitude) && Sized(c, n.size);
                                })},
      {kSourceDarkNebula,
       Walk<DarkNebulaRecord>([] { return OpenDarkNebulaCatalog(0); }, ReadDarkNebula, 0,
                              [](const SearchCriteria& c, const DarkNebulaRecord& d) {
                                // Kind 10 marks a globule. For other dark nebulae the kind itself
                                // is compared with opacityMin. Globules skip that test and are
                                // sized by their larger axis.
                                const bool globule = d.kind == 10;
                                if (c.deepSkyDesignationFilter &&
                                    !((Tick(c, 0) && d.commonName >= 0) || (Tick(c, 1) && d.barnard) ||
                                      (Tick(c, 2) && d.ldn) || (Tick(c, 3) && (d.dcLongitude || d.dcLatitude))))
                                  return false;
                                if ((c.darkNebulaType == 1 && !globule) || (c.darkNebulaType == 2 && globule))
                                  return false;
                                if (c.opacityMin && c.opacityMin != 2147483647 && !globule && d.kind < c.opacityMin)
                                  return false;
                                return Sized(c, globule ? std::max(d.major, d.minor) : d.major);
                              })},
      {kSourceOpenCluster,
       Walk<OpenClusterRecord>(OpenOpenClusterCatalog, ReadOpenCluster, 0,
                               [](const SearchCriteria& c, const OpenClusterRecord& o) {
                                 if (c.deepSkyDesignationFilter) {
                                   // Tick 0 is the common name and tick 4 the ocl number. Each of
                                   // the five numbered slots adds tick code + 3 when its code is 2
                                   // to 25, so the Collinder case's tick 8 matches code 5. Ticks 1
                                   // to 3 are not tested.
                                   bool any = (Tick(c, 0) && o.commonName >= 0) || (Tick(c, 4) && o.ocl != 0);
                                   // Berkeley .. Pismis (kinds 5..28) are codes 2..25.
                                   for (int s = 0; s < 5; ++s)
                                     if (o.numbers[s] && o.codes[s] >= 2 && o.codes[s] <= 25 && Tick(c, o.codes[s] + 3))
                                       any = true;
                                   if (!any) return false;
                                 }
                                 // An age of 0 counts as missing, like a distance of 0.
                                 return Mag(c, o.magnitude) && Sized(c, o.diameter) &&
                                        Range(o.distance * 3.26, o.distance == 0, c.distanceMin, c.distanceMax) &&
                                        Range(o.age, o.age == 0, c.ageMin, c.ageMax);
                               })},
      {kSourceGlobularCluster,
       Walk<GlobularClusterRecord>(OpenGlobularClusterCatalog, ReadGlobularCluster, 1,
                                   [](const SearchCriteria& c, const GlobularClusterRecord& g) {
                                     if (c.deepSkyDesignationFilter &&
                                         !((Tick(c, 0) && g.commonName >= 0) || (Tick(c, 1) && g.messier) ||
                                           (Tick(c, 2) && g.ngc) || (Tick(c, 3) && g.ic) || (Tick(c, 4) && g.palomar) ||
                                           (Tick(c, 5) && g.terzan)))
                                       return false;
                                     // Globular distances are scaled by 3260, not the 3.26 the
                                     // other kinds use, before the same distance bounds.
                                     return Mag(c, g.magnitude) && Sized(c, g.diameter) &&
                                            Range(g.distance * 3260, g.distance == 0, c.distanceMin, c.distanceMax);
                                   })},
  };
  return kinds[kind];
}

class DatabaseSearchCatalogues : public BuiltCataloguesTest {
 protected:
  // The sites are set only when the built catalogues are present. Otherwise the fixture is skipped
  // and no test reads them.
  void SetUp() override {
    BuiltCataloguesTest::SetUp();
    if (IsSkipped()) return;
    InitObserverSite(&north, -10 * kDeg, 50 * kDeg, 100, 6, 1.0, "North");
    InitObserverSite(&south, -70 * kDeg, -30 * kDeg, 2000, 6, -4.0, "South");
  }
  ObserverSite north{}, south{};
};

// What the oracle keeps of the kind for the criteria at the site and night: the literal tests,
// then the place of each survivor loaded by identity for the position and visibility criteria,
// then the logged set.
std::vector<int32_t> OracleIds(const SearchCriteria& c, uint32_t kind, const ObserverSite& site, const AstroTime& given,
                               const VisibilityCriteria& v, const std::set<int32_t>& logged) {
  // The literal walk runs first and fixes the order. Later checks only remove ids, so the result
  // stays in catalogue order, which the engine's matches must equal.
  std::vector<int32_t> candidates, ids;
  Oracle(kind).walk(c, &candidates);
  AstroTime midnight;
  SetTimeToNightMidnight(&site, &given, &midnight);
  // The darkness strip and the Sun and Moon times are filled only for the visibility criterion.
  // The strip takes 640 entries in a 641-byte buffer.
  std::vector<uint8_t> strip(641);
  SunMoonTimes times;
  if (c.flags & kSearchVisibility) {
    FillNightDarknessStrip(&site, &midnight, strip.data(), 640);
    ComputeSunMoonTimes(&site, &midnight, &times);
  }
  // A profile whose first azimuth is kNoHorizonProfile marks the absence of a horizon profile.
  HorizonProfile none{};
  none.points[0].azimuth = kNoHorizonProfile;
  for (int32_t id : candidates) {
    // loggedFilter 1 keeps only logged ids and 2 only unlogged ones. The LoggedFilter test passes
    // kSearchLoggedOnly and kSearchUnloggedOnly here, so those must equal 1 and 2.
    if (c.loggedFilter == 1 && !logged.count(id)) continue;
    if (c.loggedFilter == 2 && logged.count(id)) continue;
    // Each surviving id is loaded by source and id at the site's night midnight, not the given
    // time. Radius, constellation and visibility are then judged on that apparent place.
    if (c.flags & (kSearchRadius | kSearchConstellations | kSearchVisibility)) {
      ObjectRecord r;
      InitObjectRecord(&r);
      r.source = Oracle(kind).source;
      r.id = id;
      EXPECT_GT(LoadObjectById(&r, 0, &site, &midnight), 0);
      if ((c.flags & kSearchRadius) &&
          AngularSeparation(r.apparentRa, r.apparentDec, c.centreRa, c.centreDec) > c.radius)
        continue;
      // The constellation is found at the epoch of that midnight, so the lookup does the
      // precession into the boundary frame.
      if ((c.flags & kSearchConstellations) &&
          !c.constellations[FindConstellationAt(r.apparentRa, r.apparentDec, midnight.centuriesTT)])
        continue;
      if (c.flags & kSearchVisibility) {
        // typeMask is cleared before the visibility test, and only a return of exactly 1 keeps the
        // object.
        r.typeMask = 0;
        if (TestObjectVisibility(&site, &midnight, &r, &v, &none, strip.data(), 640, &times) != 1) continue;
      }
    }
    ids.push_back(id);
  }
  return ids;
}

// Sorted keys of the logged ids, handed to the started search in place of the log's own lists.
void InjectLogged(SearchCriteria* c, uint8_t source, const std::set<int32_t>& logged) {
  // The log class comes from the source's type mask alone. A negative class fails the test before
  // any keys are written.
  const int cls = GetLogClassFromTypeMask(GetObjectTypeMask(source, 0, 0, 0));
  ASSERT_GE(cls, 0);
  // Lists loaded earlier are released before the block is zeroed, so only this source's class
  // holds keys afterwards.
  if (c->loggedLoaded) FreeLoggedObjectLists(&c->logged);
  std::memset(&c->logged, 0, sizeof c->logged);
  std::vector<int32_t> keys;
  for (int32_t id : logged) keys.push_back(MakeLogObjectKey(source, id));
  std::sort(keys.begin(), keys.end());
  // The keys go into a malloc'd buffer held by c->logged. With loggedLoaded set, a later pass
  // releases it through FreeLoggedObjectLists, as the step above does.
  c->logged.keys[cls] = static_cast<int32_t*>(std::malloc(keys.size() * sizeof(int32_t)));
  std::copy(keys.begin(), keys.end(), c->logged.keys[cls]);
  c->logged.counts[cls] = (int32_t)keys.size();
  c->loggedLoaded = 1;
}

struct Case {
  const char* what;
  uint32_t kind;
  std::function<void(SearchCriteria*)> set;
  size_t atLeast;  // the oracle must find this many, so the case tests something
};

}  // namespace

// Each case starts from fully unset deep-sky criteria and changes only what it names. The engine's
// ids are compared with the oracle's, in order, at the northern site. Cases with atLeast 0 still
// check agreement when nothing matches.
TEST_F(DatabaseSearchCatalogues, EngineAgreesWithTheOracle) {
  const AstroTime night = LocalTime(north, 2024, 9, 3, 21.0);
  const VisibilityCriteria open = OpenVisibility();
  const std::set<int32_t> noLog;
  const Case cases[] = {
      {"galaxy magnitude range", kSearchGalaxies,
       [](SearchCriteria* c) { c->magnitudeMin = 11.5, c->magnitudeMax = 12; }, 100},
      {"galaxy size minimum", kSearchGalaxies, [](SearchCriteria* c) { c->sizeMin = 12; }, 20},
      {"galaxy size maximum", kSearchGalaxies, [](SearchCriteria* c) { c->sizeMax = 0.5, c->magnitudeMax = 14; }, 1},
      {"galaxy surface brightness", kSearchGalaxies,
       [](SearchCriteria* c) { c->galaxySurfaceBrightnessMax = 21.5, c->magnitudeMax = 13; }, 1},
      {"galaxy velocity", kSearchGalaxies, [](SearchCriteria* c) { c->velocityMin = 500, c->velocityMax = 700; }, 10},
      {"galaxy orientation", kSearchGalaxies, [](SearchCriteria* c) { c->orientation = 2, c->magnitudeMax = 13; }, 0},
      {"galaxy axis ratio", kSearchGalaxies, [](SearchCriteria* c) { c->axisRatioMax = 0.15, c->magnitudeMax = 13; },
       5},
      {"galaxy interacting", kSearchGalaxies, [](SearchCriteria* c) { c->interactingMin = 1; }, 0},
      {"galaxy class", kSearchGalaxies, [](SearchCriteria* c) { c->galaxyClass = 3, c->magnitudeMax = 12; }, 0},
      {"galaxy Messier and Arp", kSearchGalaxies,
       [](SearchCriteria* c) {
         c->deepSkyDesignationFilter = 1, c->classDesignationCount = 10;
         c->classDesignations[1] = c->classDesignations[4] = 1;
       },
       30},
      {"galaxy constellations", kSearchGalaxies,
       [](SearchCriteria* c) {
         c->flags = kSearchConstellations, c->magnitudeMax = 12.5;
         c->constellations[FindConstellationByName("Ursa Major")] = 1;
         c->constellations[FindConstellationByName("Virgo")] = 1;
       },
       50},
      {"galaxy radius", kSearchGalaxies,
       [](SearchCriteria* c) {
         c->flags = kSearchRadius, c->magnitudeMax = 14;
         c->centreRa = 187.7 * kDeg, c->centreDec = 12.4 * kDeg, c->radius = 4 * kDeg;
       },
       50},
      {"galaxy radius at the pole", kSearchGalaxies,
       [](SearchCriteria* c) {
         // A centre on the pole makes the radius circle take in every right ascension.
         c->flags = kSearchRadius, c->centreRa = 0, c->centreDec = 90 * kDeg, c->radius = 3 * kDeg;
       },
       10},
      {"group members", kSearchGalaxyGroups, [](SearchCriteria* c) { c->groupMembersMin = 5; }, 5},
      {"group Hickson", kSearchGalaxyGroups,
       [](SearchCriteria* c) {
         c->deepSkyDesignationFilter = 1, c->classDesignationCount = 3, c->classDesignations[2] = 1;
       },
       0},
      {"quasars without BL Lac", kSearchQuasars, [](SearchCriteria* c) { c->includeBlLac = 0, c->magnitudeMax = 16; },
       10},
      {"quasar redshift", kSearchQuasars, [](SearchCriteria* c) { c->redshiftMin = 2, c->redshiftMax = 2.2; }, 10},
      {"planetary size and distance", kSearchPlanetaryNebulae,
       [](SearchCriteria* c) { c->sizeMin = 0.5, c->distanceMax = 5000; }, 5},
      {"planetary morphology", kSearchPlanetaryNebulae, [](SearchCriteria* c) { c->nebulaMorphology = 3; }, 0},
      {"planetary NGC", kSearchPlanetaryNebulae,
       [](SearchCriteria* c) {
         c->deepSkyDesignationFilter = 1, c->classDesignationCount = 13, c->classDesignations[2] = 1;
       },
       20},
      {"bright nebula remnants", kSearchBrightNebulae, [](SearchCriteria* c) { c->diffuseNebulaType = 2; }, 0},
      {"bright nebula size", kSearchBrightNebulae, [](SearchCriteria* c) { c->diffuseNebulaType = 1, c->sizeMin = 30; },
       5},
      {"dark nebula opacity", kSearchDarkNebulae, [](SearchCriteria* c) { c->opacityMin = 5; }, 20},
      {"dark nebula globules", kSearchDarkNebulae, [](SearchCriteria* c) { c->darkNebulaType = 1, c->sizeMin = 2; }, 0},
      {"open cluster distance", kSearchOpenClusters, [](SearchCriteria* c) { c->distanceMax = 3000; }, 5},
      {"open cluster age", kSearchOpenClusters, [](SearchCriteria* c) { c->ageMin = 500; }, 0},
      {"open cluster Collinder", kSearchOpenClusters,
       [](SearchCriteria* c) {
         c->deepSkyDesignationFilter = 1, c->classDesignationCount = 53, c->classDesignations[8] = 1;
       },
       10},
      {"globular distance", kSearchGlobularClusters,
       [](SearchCriteria* c) { c->distanceMax = 20000, c->magnitudeMax = 9; }, 5},
      {"globular Palomar", kSearchGlobularClusters,
       [](SearchCriteria* c) {
         c->deepSkyDesignationFilter = 1, c->classDesignationCount = 7, c->classDesignations[4] = 1;
       },
       0},
  };
  for (const Case& k : cases) {
    auto c = UnsetCriteria(kSearchDeepSky);
    k.set(c.get());
    const std::vector<int32_t> expected = OracleIds(*c, k.kind, north, night, open, noLog);
    const SearchRun run = RunKind(c.get(), north, night, open, k.kind);
    std::vector<int32_t> ids;
    for (const ObjectRecord& r : run.matches) {
      ids.push_back(int32_t{r.id});
      EXPECT_EQ(r.source, Oracle(k.kind).source) << k.what;
    }
    EXPECT_GE(expected.size(), k.atLeast) << k.what;
    EXPECT_EQ(ids, expected) << k.what;
    std::printf("  %-32s %zu matches\n", k.what, expected.size());
  }
}

TEST_F(DatabaseSearchCatalogues, LoggedFilter) {
  const AstroTime night = LocalTime(north, 2024, 9, 3, 21.0);
  const VisibilityCriteria open = OpenVisibility();
  auto c = UnsetCriteria(kSearchDeepSky);
  c->magnitudeMax = 11;
  std::vector<int32_t> all;
  Oracle(kSearchGalaxies).walk(*c, &all);
  ASSERT_GT(all.size(), 30u);
  std::set<int32_t> logged;
  // Every third id, starting with the first, is logged. For example, 31 galaxies would give 11
  // logged and 20 unlogged, so both filters have something to return.
  for (size_t i = 0; i < all.size(); i += 3) logged.insert(all[i]);
  for (uint8_t filter : {kSearchLoggedOnly, kSearchUnloggedOnly}) {
    c->loggedFilter = filter;
    const std::vector<int32_t> expected = OracleIds(*c, kSearchGalaxies, north, night, open, logged);
    // The hook puts the logged set into the criteria of the started search, so the engine judges
    // against the same set as the oracle rather than the log's own lists.
    const SearchRun run = RunKind(c.get(), north, night, open, kSearchGalaxies,
                                  [&](SearchCriteria* s) { InjectLogged(s, kSourceGalaxy, logged); });
    std::vector<int32_t> ids;
    for (const ObjectRecord& r : run.matches) ids.push_back(int32_t{r.id});
    EXPECT_EQ(ids, expected) << int{filter};
    EXPECT_FALSE(expected.empty());
  }
}

// The visibility test at two sites for one night: objects above 30 degrees in full darkness.
TEST_F(DatabaseSearchCatalogues, VisibilityAtTwoSites) {
  VisibilityCriteria v = OpenVisibility();
  v.horizonMode = kHorizon30;
  v.darknessMode = kDarknessFull;
  const std::set<int32_t> noLog;
  std::vector<int32_t> seen[2];
  int i = 0;
  for (const ObserverSite* site : {&north, &south}) {
    const AstroTime night = LocalTime(*site, 2024, 9, 3, 20.0);
    for (uint32_t kind : {kSearchGalaxies, kSearchGlobularClusters, kSearchPlanetaryNebulae}) {
      auto c = UnsetCriteria(kSearchDeepSky);
      c->flags = kSearchVisibility;
      // Galaxies are limited to magnitude 11 and the other kinds to 12. Each match must come back
      // flagged visible, and only the galaxy ids are kept for the comparison between sites.
      c->magnitudeMax = kind == kSearchGalaxies ? 11 : 12;
      const std::vector<int32_t> expected = OracleIds(*c, kind, *site, night, v, noLog);
      const SearchRun run = RunKind(c.get(), *site, night, v, kind);
      std::vector<int32_t> ids;
      for (const ObjectRecord& r : run.matches) {
        ids.push_back(int32_t{r.id});
        EXPECT_EQ(r.visible, 1);
      }
      EXPECT_EQ(ids, expected) << site->name << " kind " << kind;
      EXPECT_FALSE(expected.empty());
      if (kind == kSearchGalaxies) seen[i] = ids;
    }
    ++i;
  }
  // The two sites see different skies.
  EXPECT_NE(seen[0], seen[1]);
}

namespace {

// The star tests stated literally, on a star read whole.
bool StarTest(const SearchCriteria& c, const StarCatalogRecord& s) {
  // Magnitude and colour limits follow the 90 convention of UnsetMag, so a star without a V
  // magnitude or B−V fails any set bound.
  const double v = s.magnitude;
  if (!UnsetMag(c.vMagnitudeMin) && !(v <= 90 && v >= c.vMagnitudeMin)) return false;
  if (!UnsetMag(c.vMagnitudeMax) && !(v <= 90 && v <= c.vMagnitudeMax)) return false;
  if (c.starDesignationFilter) {
    // A star's own name, HR, HD and HIP numbers answer designation kinds 0, 4, 5 and 8; no other
    // kind can match here.
    const bool own[] = {s.nameIndex != 0, s.hr != 0, s.hd != 0, s.hip != 0};
    const int kinds[] = {0, 4, 5, 8};
    bool any = false;
    for (int i = 0; i < 4; ++i) any = any || (own[i] && c.starDesignationKinds[kinds[i]]);
    if (!any) return false;
  }
  const double bv = s.colourBV;
  if (!UnsetMag(c.colourMin) && !(bv <= 90 && bv >= c.colourMin)) return false;
  if (!UnsetMag(c.colourMax) && !(bv <= 90 && bv <= c.colourMax)) return false;
  if (!Unset(c.properMotionMin)) {
    // The two components are combined as hypot(pmRa·cos dec, pmDec) and turned from radians to
    // arcseconds. pmRa 0 and pmDec 1e-5 give about 2.06, passing a 1.5 minimum. A star with both
    // components 0 fails.
    const double mu = std::hypot(s.pmRa * std::cos(s.dec), s.pmDec) * 180 / 3.141592653589793 * 3600;
    if ((s.pmRa == 0 && s.pmDec == 0) || mu < c.properMotionMin) return false;
  }
  if (c.photometryOnly && !s.ubvri && !s.landolt) return false;
  // Annex stars return before the radial velocity and distance tests and pass only when both
  // limits are unset, so an annex distance search matches nothing.
  if (c.kind == kSearchTychoAnnex) return Unset(c.starRadialVelocityMin) && Unset(c.starDistanceMax);
  if (!Unset(c.starRadialVelocityMin) &&
      (s.radialVelocity == 0 || std::fabs(s.radialVelocity) < c.starRadialVelocityMin))
    return false;
  if (!Unset(c.starDistanceMax)) {
    if (s.parallax < 0.0001) return false;
    // Stars whose coordinate sources lack bits 4 and 8 and that have a Tycho component are
    // rejected above quality 3.
    const bool tycho = !(s.coordinateSources & 12) && s.tychoComponent;
    if (tycho && s.quality > 3) return false;
    // Distance is 3.26 / |parallax|, and it must be within the limit both alone and scaled by the
    // relative error. Parallax 0.2 with error 0.01 gives 16.3, and 16.3 × 0.05 = 0.815; both are
    // within 30.
    const double d = 3.26 / std::fabs(s.parallax);
    if (d > c.starDistanceMax || d * s.parallaxError / s.parallax > c.starDistanceMax) return false;
  }
  return true;
}

// Primary stars are records 1 to kFullStarRecordCount. The annex runs from the next record to
// kStarCatalogCount and is reached with SeekStarRecord before reading. Designations are left out
// of the read.
std::vector<int32_t> StarOracle(const SearchCriteria& c) {
  std::vector<int32_t> ids;
  FILE* f = OpenStarCatalog();
  EXPECT_NE(f, nullptr);
  if (!f) return ids;
  int32_t first = 1, last = kFullStarRecordCount;
  if (c.kind == kSearchTychoAnnex) {
    first = kFullStarRecordCount + 1;
    last = kStarCatalogCount;
    SeekStarRecord(f, first);
  }
  StarCatalogRecord s{};
  // Ids are record numbers, counted up from first as each record is read.
  for (int32_t n = first; n <= last && ReadStarRecord(f, -1, &s, kStarAllFields & ~kStarDesignation); ++n)
    if (StarTest(c, s)) ids.push_back(n);
  std::fclose(f);
  return ids;
}

}  // namespace

TEST_F(DatabaseSearchCatalogues, StarsAgreeWithTheOracle) {
  const AstroTime night = LocalTime(north, 2024, 9, 3, 21.0);
  const VisibilityCriteria open = OpenVisibility();
  const Case cases[] = {
      {"star magnitude range", kSearchPrimaryStars,
       [](SearchCriteria* c) { c->vMagnitudeMin = 3, c->vMagnitudeMax = 4; }, 100},
      {"star colour", kSearchPrimaryStars,
       [](SearchCriteria* c) { c->colourMin = 1.5, c->colourMax = 1.7, c->vMagnitudeMax = 7; }, 50},
      {"star proper motion", kSearchPrimaryStars,
       [](SearchCriteria* c) { c->properMotionMin = 1.5, c->vMagnitudeMax = 6; }, 20},
      {"star distance", kSearchPrimaryStars, [](SearchCriteria* c) { c->starDistanceMax = 30; }, 10},
      {"star radial velocity", kSearchPrimaryStars,
       [](SearchCriteria* c) { c->starRadialVelocityMin = 60, c->vMagnitudeMax = 6; }, 0},
      {"star photometry", kSearchPrimaryStars, [](SearchCriteria* c) { c->photometryOnly = 1, c->vMagnitudeMax = 5; },
       0},
      {"star names and HR", kSearchPrimaryStars,
       [](SearchCriteria* c) {
         c->starDesignationFilter = 1, c->starDesignationKinds[0] = c->starDesignationKinds[4] = 1;
         c->vMagnitudeMax = 4.5;
       },
       100},
      {"annex magnitude", kSearchTychoAnnex, [](SearchCriteria* c) { c->vMagnitudeMin = 9, c->vMagnitudeMax = 9.02; },
       10},
      {"annex distance", kSearchTychoAnnex, [](SearchCriteria* c) { c->starDistanceMax = 1e6, c->vMagnitudeMax = 10; },
       0},
  };
  for (const Case& k : cases) {
    auto c = UnsetCriteria(kSearchStars);
    // kind is set before the case's own changes and before the oracle runs, because StarTest and
    // StarOracle both branch on it.
    c->kind = k.kind;
    k.set(c.get());
    const std::vector<int32_t> expected = StarOracle(*c);
    const SearchRun run = RunKind(c.get(), north, night, open, k.kind);
    std::vector<int32_t> ids;
    for (const ObjectRecord& r : run.matches) ids.push_back(int32_t{r.id});
    EXPECT_GE(expected.size(), k.atLeast) << k.what;
    EXPECT_EQ(ids, expected) << k.what;
    std::printf("  %-32s %zu matches\n", k.what, expected.size());
  }
}
