// deepsky_search.cpp: the eight deep-sky scanners of the database search. Each reads its
// catalogue in order, decoding only what its tests need, and applies the designation test and
// its limits before the costlier apparent place and common test.
#include <cstdio>
#include <cstring>

#include "catalog/clusters.h"
#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"
#include "engine/database_search.h"

namespace {

// Converts a catalogue distance in parsecs to light years. Example: 1000 pc gives 3260 ly.
const double kParsecLightYears = 3.26;
// Converts globular cluster distances, which are in kiloparsecs, to light years.
const double kKiloparsecLightYears = 3260.0;
const double kNoSize = 0.0001;  // arcminutes: smaller means no size
// Marks a missing radial velocity. It is also the magnitude reported for dark nebulae.
const double kMissing = 99.9;

// A real limit is set below kSearchNoLimit, a magnitude limit below 90, and a count limit when it
// is neither 0 nor kSearchNoCount.
bool Set(double limit) { return limit < kSearchNoLimit; }
bool MagnitudeSet(double limit) { return limit < kSearchNoMagnitude; }
bool CountSet(int32_t limit) { return limit != 0 && limit != kSearchNoCount; }

// The ticked designation kinds of the class, as many as the caller filled (at most 75).
bool Chosen(const SearchCriteria* c, int kind) {
  // The caller's count is clamped to the array size. Kinds that are negative or beyond the count
  // are never chosen.
  int32_t n = c->classDesignationCount;
  if (n > kSearchClassDesignations) n = kSearchClassDesignations;
  return kind >= 0 && kind < n && c->classDesignations[kind] != 0;
}

// A magnitude (above 90: none) against the deep-sky magnitude range.
bool PassesMagnitude(const SearchCriteria* c, double m) {
  // Example: with limits 8 to 12, a magnitude of 10 passes, while 99, meaning no magnitude, fails
  // both bounds. With both limits unset, every object passes, including those with no magnitude.
  if (MagnitudeSet(c->magnitudeMin) && (m > kSearchNoMagnitude || m < c->magnitudeMin)) return false;
  if (MagnitudeSet(c->magnitudeMax) && (m > kSearchNoMagnitude || m > c->magnitudeMax)) return false;
  return true;
}

// A value against a min/max pair of real limits; `none` tells that the object has no value.
bool PassesRange(double value, bool none, double min, double max) {
  // A missing value fails any set limit but passes when both limits are unset.
  if (Set(min) && (none || value < min)) return false;
  if (Set(max) && (none || value > max)) return false;
  return true;
}

// One size against the size limits: a set limit needs a size.
bool PassesSize(const SearchCriteria* c, double size) {
  // A size below 0.0001 arcminute counts as no size.
  return PassesRange(size, size < kNoSize, c->sizeMin, c->sizeMax);
}

// The loop every deep-sky scanner runs: read, count, test, place, identity, logged filter,
// progress. The records are read in order and decoded here: the readers' sequential mode asks
// the stream for its position after every record, a system call per record on a whole catalogue.
template <class Record, size_t kSize, class Decode, class Tests, class Identity>
int Scan(SearchCriteria* c, ObjectRecord* out, Decode decode, int groups, Tests passes, uint8_t source,
         Identity identity) {
  // The designation tests read names, so the name fields are decoded whenever the filter is on.
  if (c->deepSkyDesignationFilter) groups |= kFieldNames;
  Record r;
  // The record is zeroed once and then reused for every record of the catalogue.
  std::memset(&r, 0, sizeof r);
  uint8_t raw[kSize];
  for (;;) {
    // A null catalogue, from a failed open or an emptied designation filter, ends the scan at
    // once, as does a short read at the end of the file.
    if (!c->catalog || std::fread(raw, kSize, 1, c->catalog) != 1) return kSearchDone;
    if (SearchAborted(c)) return kSearchDone;
    // The count is raised before the tests, because the identity lambdas derive the id from it.
    ++c->recordsRead;
    decode(raw, &r, groups);
    // The catalogue tests run before the apparent place, which is the costlier step. Deep-sky
    // places carry no proper motion.
    if (passes(c, r) && PassesSearchPlace(c, out, r.ra, r.dec, 0.0, 0.0)) {
      int32_t id;
      double magnitude;
      identity(c, r, &id, &magnitude);
      if (KeepSearchMatch(c, out, source, id, GetObjectTypeMask(source, 0, 0, 0), magnitude)) return kSearchMatch;
    }
    // Progress is also checked after an object that passed the tests but was dropped by the logged
    // filter.
    if (SearchProgressAfterReject(c)) return kSearchProgress;
  }
}

// ---- Galaxies ---------------------------------------------------------------------------------

bool GalaxyDesignation(const SearchCriteria* c, const GalaxyRecord& g) {
  // A common name index of 0 or more means the object has a name. Each Chosen index follows the
  // order of the class's designation list.
  return (Chosen(c, 0) && g.commonName >= 0) || (Chosen(c, 1) && g.messier) || (Chosen(c, 2) && g.ngc) ||
         (Chosen(c, 3) && g.ic) || (Chosen(c, 4) && g.arp) || (Chosen(c, 5) && g.markarian) ||
         (Chosen(c, 6) && g.pgc) || (Chosen(c, 7) && (g.mcgZone || g.mcgSecond || g.mcgThird)) ||
         (Chosen(c, 8) && g.ugc) || (Chosen(c, 9) && (g.esoField || g.esoNumber));
}

bool OrientationMatches(uint32_t wanted, int code) {
  // A code of 0 or above 5 means no orientation, and it fails any wanted orientation. Example:
  // wanted 3 takes only code 3.
  if (code == 0 || code > 5) return false;
  if (wanted == 2) return code == 1 || code == 2;  // nearly face on takes face on too
  if (wanted == 4) return code == 4 || code == 5;  // nearly edge on takes edge on too
  return (uint32_t)code == wanted;
}

bool GalaxyPasses(const SearchCriteria* c, const GalaxyRecord& g) {
  if (c->deepSkyDesignationFilter && !GalaxyDesignation(c, g)) return false;
  if (!PassesMagnitude(c, g.magnitude)) return false;
  if (MagnitudeSet(c->galaxySurfaceBrightnessMax) &&
      (g.surfaceBrightness > kSearchNoMagnitude || g.surfaceBrightness > c->galaxySurfaceBrightnessMax))
    return false;
  // The minimum is on the major axis, the maximum on the minor one.
  const bool noAxes = g.majorAxis < kNoSize && g.minorAxis < kNoSize;
  // Example: with sizeMin 2 and sizeMax 3, a galaxy of 4 by 2.5 passes, since the major axis of 4
  // is at least 2 and the minor axis of 2.5 is at most 3.
  if (Set(c->sizeMin) && (noAxes || g.majorAxis < c->sizeMin)) return false;
  if (Set(c->sizeMax) && (noAxes || g.minorAxis > c->sizeMax)) return false;
  if (!PassesRange(g.radialVelocity, g.radialVelocity == kMissing, c->velocityMin, c->velocityMax)) return false;
  // Example: interactingMin 2 needs an interactingCount of at least 3, together with nonzero
  // interaction evidence.
  if (c->interactingMin != 0 && (g.interactionEvidence == 0 || (int32_t)g.interactingCount - 1 < c->interactingMin))
    return false;
  if (c->orientation != 0 && !OrientationMatches(c->orientation, g.orientation)) return false;
  if (c->galaxyClass != 0 && (g.morphology == 0 || g.morphology != c->galaxyClass)) return false;
  // The ratio is minor over major. Example: with a maximum of 0.5, a 4 by 1 galaxy (0.25) passes
  // and a 4 by 3 galaxy (0.75) fails. A galaxy missing either axis fails.
  if (c->axisRatioMax < 1.0 &&
      (g.majorAxis < kNoSize || g.minorAxis < kNoSize || g.minorAxis / g.majorAxis > c->axisRatioMax))
    return false;
  return true;
}

// ---- Galaxy groups and quasars ----------------------------------------------------------------

bool GalaxyGroupPasses(const SearchCriteria* c, const GalaxyGroupRecord& g) {
  // Group designations are the common name, AGC and Hickson, in list order.
  if (c->deepSkyDesignationFilter &&
      !((Chosen(c, 0) && g.commonName >= 0) || (Chosen(c, 1) && g.agc) || (Chosen(c, 2) && g.hickson)))
    return false;
  if (!PassesMagnitude(c, g.magnitude) || !PassesSize(c, g.size)) return false;
  // The members test applies only when groupMembersMin is neither 0 nor kSearchNoCount.
  if (CountSet(c->groupMembersMin) && g.members < c->groupMembersMin) return false;
  return true;
}

bool QuasarPasses(const SearchCriteria* c, const QuasarRecord& q) {
  // A designation counts as present when its text is not empty.
  if (c->deepSkyDesignationFilter && !((Chosen(c, 0) && q.commonName >= 0) || (Chosen(c, 1) && q.designation[0]) ||
                                       (Chosen(c, 2) && q.hbDesignation[0])))
    return false;
  // BL Lac objects are dropped unless the caller includes them.
  if (!c->includeBlLac && q.blLac) return false;
  if (!PassesMagnitude(c, q.magnitude)) return false;
  // A redshift above 90 counts as missing.
  return PassesRange(q.redshift, q.redshift > kSearchNoMagnitude, c->redshiftMin, c->redshiftMax);
}

// ---- Nebulae ----------------------------------------------------------------------------------

bool PlanetaryNebulaDesignation(const SearchCriteria* c, const PlanetaryNebulaRecord& p) {
  return (Chosen(c, 0) && p.commonName >= 0) || (Chosen(c, 1) && p.messier) || (Chosen(c, 2) && p.ngc) ||
         (Chosen(c, 3) && p.ic) || (Chosen(c, 4) && p.abell) ||
         (Chosen(c, 5) && (p.minkowskiFirst || p.minkowskiSecond)) ||
         (Chosen(c, 6) && (p.henize1 || p.henize2 || p.henize3)) || (Chosen(c, 7) && (p.haroFirst || p.haroSecond)) ||
         (Chosen(c, 8) && (p.kohoutekFirst || p.kohoutekSecond)) ||
         (Chosen(c, 9) && (p.pngLongitude != 0 || p.pngLatitude != 0)) ||
         (Chosen(c, 10) && (p.pkLongitude || p.pkLatitude)) || (Chosen(c, 11) && p.aro) ||
         (Chosen(c, 12) && (p.esoField || p.esoNumber));
}

bool PlanetaryNebulaPasses(const SearchCriteria* c, const PlanetaryNebulaRecord& p) {
  if (c->deepSkyDesignationFilter && !PlanetaryNebulaDesignation(c, p)) return false;
  if (!PassesMagnitude(c, p.magnitude)) return false;
  // The catalogue gives arcseconds; the limits are arcminutes.
  if (!PassesRange(p.diameter / 60.0, p.diameter <= 0.0, c->sizeMin, c->sizeMax)) return false;
  if (MagnitudeSet(c->nebulaSurfaceBrightnessMax) &&
      (p.surfaceBrightness > kSearchNoMagnitude || p.surfaceBrightness > c->nebulaSurfaceBrightnessMax))
    return false;
  // A distance of 0 counts as missing.
  if (!PassesRange(p.distance * kParsecLightYears, p.distance == 0.0, c->distanceMin, c->distanceMax)) return false;
  // The wanted morphology may appear in either of the record's two form codes.
  if (c->nebulaMorphology != 0 && p.form[0] != c->nebulaMorphology && p.form[1] != c->nebulaMorphology) return false;
  return true;
}

bool BrightNebulaPasses(const SearchCriteria* c, const BrightNebulaRecord& n) {
  if (c->deepSkyDesignationFilter &&
      !((Chosen(c, 0) && n.commonName >= 0) || (Chosen(c, 1) && n.messier) ||
        (Chosen(c, 2) && (n.ngc[0] || n.ngc[1])) || (Chosen(c, 3) && (n.ic[0] || n.ic[1])) ||
        (Chosen(c, 4) && n.sharpless) || (Chosen(c, 5) && n.vdb) || (Chosen(c, 6) && n.gum) ||
        (Chosen(c, 7) && n.rcw) || (Chosen(c, 8) && n.lbn)))
    return false;
  // Type 1 drops kinds 1 and 5, type 2 keeps only kind 1, and type 3 keeps kinds 2 to 4. Any other
  // value applies no type test.
  switch (c->diffuseNebulaType) {
    case 1:
      if (n.kind == 1 || n.kind == 5) return false;
      break;
    case 2:
      if (n.kind != 1) return false;
      break;
    case 3:
      if (n.kind < 2 || n.kind > 4) return false;
      break;
    default: break;
  }
  return PassesMagnitude(c, n.magnitude) && PassesSize(c, n.size);
}

bool DarkNebulaPasses(const SearchCriteria* c, const DarkNebulaRecord& d) {
  const bool globule = d.kind == kGlobuleKind;
  if (c->deepSkyDesignationFilter &&
      !((Chosen(c, 0) && d.commonName >= 0) || (Chosen(c, 1) && d.barnard) || (Chosen(c, 2) && d.ldn) ||
        (Chosen(c, 3) && (d.dcLongitude != 0 || d.dcLatitude != 0))))
    return false;
  if (c->darkNebulaType == 1 && !globule) return false;
  if (c->darkNebulaType == 2 && globule) return false;
  // A globule's code is not an opacity.
  if (CountSet(c->opacityMin) && !globule && d.kind < c->opacityMin) return false;
  // A globule is measured on its larger axis, any other dark nebula on its major axis.
  const double size = globule && d.minor > d.major ? d.minor : d.major;
  return PassesSize(c, size);
}

// ---- Clusters ---------------------------------------------------------------------------------

// The catalogue code of open-cluster designation kind k (1..52, except 4, OCL); -1 for others.
int OpenClusterCode(int k) {
  // Example: kind 2 gives code 0, kind 5 gives 2, kind 29 gives 28, and kind 43 gives 44. Codes
  // 26, 27, 32, 43 and 53 come from no kind.
  if (k == 1) return 54;
  if (k == 2 || k == 3) return k - 2;
  if (k >= 5 && k <= 28) return k - 3;
  if (k >= 29 && k <= 32) return k - 1;
  if (k >= 33 && k <= 42) return k;
  if (k >= 43 && k <= 51) return k + 1;
  if (k == 52) return 55;
  return -1;
}

bool OpenClusterDesignation(const SearchCriteria* c, const OpenClusterRecord& o) {
  if (Chosen(c, 0) && o.commonName >= 0) return true;
  if (Chosen(c, 4) && o.ocl != 0.0) return true;
  for (int slot = 0; slot < 5; ++slot) {
    // A slot with number 0 holds no designation and is skipped.
    if (o.numbers[slot] == 0) continue;
    // Every chosen kind is compared against the slot's code, so any slot matching any chosen kind
    // is enough.
    for (int k = 1; k <= 52; ++k)
      if (Chosen(c, k) && OpenClusterCode(k) == o.codes[slot]) return true;
  }
  return false;
}

bool OpenClusterPasses(const SearchCriteria* c, const OpenClusterRecord& o) {
  if (c->deepSkyDesignationFilter && !OpenClusterDesignation(c, o)) return false;
  if (!PassesMagnitude(c, o.magnitude) || !PassesSize(c, o.diameter)) return false;
  // Distances are in parsecs, and a distance of 0 counts as missing.
  if (!PassesRange(o.distance * kParsecLightYears, o.distance == 0, c->distanceMin, c->distanceMax)) return false;
  // An age of 0 counts as missing.
  return PassesRange(o.age, o.age == 0, c->ageMin, c->ageMax);
}

bool GlobularClusterPasses(const SearchCriteria* c, const GlobularClusterRecord& g) {
  // The seventh kind of the list, Discovery Designation, is never matched.
  if (c->deepSkyDesignationFilter &&
      !((Chosen(c, 0) && g.commonName >= 0) || (Chosen(c, 1) && g.messier) || (Chosen(c, 2) && g.ngc) ||
        (Chosen(c, 3) && g.ic) || (Chosen(c, 4) && g.palomar) || (Chosen(c, 5) && g.terzan)))
    return false;
  if (!PassesMagnitude(c, g.magnitude) || !PassesSize(c, g.diameter)) return false;
  // Example: a distance of 10 kpc is tested as 32600 light years.
  return PassesRange(g.distance * kKiloparsecLightYears, g.distance == 0.0, c->distanceMin, c->distanceMax);
}

// Identity: id from the records read (offset by the kind), the record's magnitude.
template <class Record>
void IdentityOffset(const SearchCriteria* c, const Record& r, int32_t offset, int32_t* id, double* magnitude) {
  *id = c->recordsRead + offset;
  *magnitude = r.magnitude;
}

}  // namespace

int NextGalaxySearchMatch(SearchCriteria* c, ObjectRecord* out) {
  // The rest of the record (type text, velocities, codes) is decoded only for a test on it.
  const bool rest = MagnitudeSet(c->galaxySurfaceBrightnessMax) || Set(c->velocityMin) || Set(c->velocityMax) ||
                    c->interactingMin != 0 || c->orientation != 0 || c->galaxyClass != 0;
  return Scan<GalaxyRecord, kGalaxyRecordSize>(
      c, out, DecodeGalaxy, kFieldPosition | kFieldMagnitude | kFieldSizes | (rest ? kFieldRest : 0), GalaxyPasses,
      kSourceGalaxy,
      [](const SearchCriteria* s, const GalaxyRecord& r, int32_t* id, double* m) { IdentityOffset(s, r, -1, id, m); });
}

int NextGalaxyGroupSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  // The offset of 0 gives the first group id 1, since recordsRead starts at 0 for this kind.
  return Scan<GalaxyGroupRecord, kGalaxyGroupRecordSize>(
      c, out, DecodeGalaxyGroup, kFieldPosition | kFieldMagnitude | kFieldSizes | kFieldRest, GalaxyGroupPasses,
      kSourceGalaxyGroup, [](const SearchCriteria* s, const GalaxyGroupRecord& r, int32_t* id, double* m) {
        IdentityOffset(s, r, 0, id, m);
      });
}

int NextQuasarSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  return Scan<QuasarRecord, kQuasarRecordSize>(
      c, out, DecodeQuasar, kFieldPosition | kFieldMagnitude | kFieldRest, QuasarPasses, kSourceQuasar,
      [](const SearchCriteria* s, const QuasarRecord& r, int32_t* id, double* m) { IdentityOffset(s, r, 0, id, m); });
}

int NextPlanetaryNebulaSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  return Scan<PlanetaryNebulaRecord, kPlanetaryNebulaRecordSize>(
      c, out, DecodePlanetaryNebula, kFieldPosition | kFieldMagnitude | kFieldSizes | kFieldRest, PlanetaryNebulaPasses,
      kSourcePlanetaryNebula, [](const SearchCriteria* s, const PlanetaryNebulaRecord& r, int32_t* id, double* m) {
        IdentityOffset(s, r, -1, id, m);
      });
}

int NextBrightNebulaSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  // Bright nebula tests need no fields beyond position, magnitude and sizes, so the rest of the
  // record is never decoded.
  return Scan<BrightNebulaRecord, kBrightNebulaRecordSize>(
      c, out, DecodeBrightNebula, kFieldPosition | kFieldMagnitude | kFieldSizes, BrightNebulaPasses,
      kSourceBrightNebula, [](const SearchCriteria* s, const BrightNebulaRecord& r, int32_t* id, double* m) {
        IdentityOffset(s, r, -1, id, m);
      });
}

int NextDarkNebulaSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  // No magnitude field is decoded for dark nebulae, and each match reports kMissing as its
  // magnitude.
  return Scan<DarkNebulaRecord, kDarkNebulaRecordSize>(
      c, out, DecodeDarkNebula, kFieldPosition | kFieldSizes, DarkNebulaPasses, kSourceDarkNebula,
      [](const SearchCriteria* s, const DarkNebulaRecord&, int32_t* id, double* m) {
        *id = s->recordsRead - 1;
        *m = kMissing;
      });
}

int NextOpenClusterSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  return Scan<OpenClusterRecord, kOpenClusterRecordSize>(
      c, out, DecodeOpenCluster, kFieldPosition | kFieldMagnitude | kFieldSizes | kFieldRest, OpenClusterPasses,
      kSourceOpenCluster, [](const SearchCriteria* s, const OpenClusterRecord& r, int32_t* id, double* m) {
        IdentityOffset(s, r, -1, id, m);
      });
}

int NextGlobularClusterSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  return Scan<GlobularClusterRecord, kGlobularClusterRecordSize>(
      c, out, DecodeGlobularCluster, kFieldPosition | kFieldMagnitude | kFieldSizes | kFieldRest, GlobularClusterPasses,
      kSourceGlobularCluster, [](const SearchCriteria* s, const GlobularClusterRecord& r, int32_t* id, double* m) {
        IdentityOffset(s, r, -1, id, m);
      });
}
