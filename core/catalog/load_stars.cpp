// load_stars.cpp: loading a star of the master catalogue or the Guide Star Catalog, with the
// place of one component of a double star and separations brought up to date by orbits.
#include <cstdio>

#include "astro/coordinates.h"
#include "catalog/catalog_files.h"
#include "catalog/guide_star_catalog.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"

namespace {

// kDegree and kArcsecond turn catalogue degrees and arcseconds into radians, the unit
// OffsetByPositionAngle and displaySize take; for example, 2.5 arcseconds × kArcsecond ≈ 1.21e-5
// rad.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kArcsecond = 3.14159265358979323846 / 648000.0;
// The field mask handed to ReadDoubleStar. The code below reads letters, orbitIndex, positionAngle
// and separation from the pairs it fills.
constexpr int32_t kPairFields = kDoubleStarComponents | kDoubleStarIdentity | kDoubleStarMeasure;

// Pair's position angle and separation for the time's year from its orbit. Without a time, or
// when the orbit catalogue cannot be opened or read, the catalogue values stay. 1 when updated.
int UpdatePairFromOrbit(DoubleStarComponent* pair, const AstroTime* time) {
  // An orbitIndex of 0 or below leaves the catalogue values. The orbit catalogue is opened and
  // closed on every call, so a loop over pairs reopens it once per pair.
  if (!time || pair->orbitIndex <= 0) return 0;
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  if (!files) return 0;
  BinaryOrbit orbit;
  const int32_t n = ReadBinaryOrbits(files, pair->orbitIndex, &orbit, 1, nullptr, nullptr, nullptr);
  // The file is closed before n is tested, so it is released on the failure path too.
  CloseBinaryOrbitCatalog(files);
  if (n < 1) return 0;
  const double correction = ComputeOrbitEquinoxCorrection(pair->orbitIndex, &orbit);
  // Position angle and separation are overwritten inside the caller's pair. Any later reader of
  // that pair sees the orbit values, not the catalogue ones.
  ComputeBinaryPositionAngle(pair->orbitIndex, &orbit, time->decimalYear, correction, &pair->positionAngle,
                             &pair->separation);
  return 1;
}

// The system of a star with its pairs; -1 when it cannot be read.
int32_t ReadSystem(uint32_t system, DoubleStarComponent* pairs) {
  // The pairs array must hold kMaxDoubleStarComponents entries. On a failed open the result is -1,
  // and callers looping with i < count then do nothing.
  CatalogFilePair* file = OpenDoubleStarCatalog();
  if (!file) return -1;
  const int32_t count = ReadDoubleStar(file, static_cast<int32_t>(system), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, pairs, kPairFields);
  CloseDoubleStarCatalog(file);
  return count;
}

// Places the second component of pair index by offsetting a reference place. A pair whose first
// letter is 'A' starts from the given primary place. For a pair BC, the reference is the pair AB;
// C is found by offsetting A by AB and then by BC.
int ComponentPosition(DoubleStarComponent* pairs, int count, int index, const AstroTime* time, double ra, double dec,
                      double* outRa, double* outDec, int depth) {
  // Each step follows the pair that places the reference component; a chain longer than the
  // table can only come from a cyclic table.
  if (index < 0 || index >= count || depth > kMaxDoubleStarComponents) return 0;
  if (pairs[index].firstLetter == 'A') return OffsetComponentPosition(pairs, index, time, ra, dec, outRa, outDec);
  int reference = -1;
  // The first pair whose second letter is this pair's first letter wins. Later duplicates are
  // ignored.
  for (int j = 0; j < count; ++j) {
    if (pairs[j].secondLetter == pairs[index].firstLetter) {
      reference = j;
      break;
    }
  }
  // When no pair ends at this component, 0 is returned and the outputs are left unwritten.
  if (reference < 0) return 0;
  if (pairs[reference].firstLetter != 'A' &&
      !ComponentPosition(pairs, count, reference, time, ra, dec, &ra, &dec, depth + 1))
    return 0;
  double refRa = 0, refDec = 0;
  if (!OffsetComponentPosition(pairs, reference, time, ra, dec, &refRa, &refDec)) return 0;
  return OffsetComponentPosition(pairs, index, time, refRa, refDec, outRa, outDec);
}

}  // namespace

int OffsetComponentPosition(DoubleStarComponent* pairs, int index, const AstroTime* time, double ra, double dec,
                            double* outRa, double* outDec) {
  if (!pairs || index < 0) return 0;
  DoubleStarComponent* pair = &pairs[index];
  UpdatePairFromOrbit(pair, time);
  // kNoPositionAngle, including the value after any orbit update, yields 0 without writing the
  // outputs.
  if (pair->positionAngle == kNoPositionAngle) return 0;
  OffsetByPositionAngle(pair->positionAngle * kDegree, pair->separation * kArcsecond, ra, dec, outRa, outDec);
  return 1;
}

int ComputeComponentPosition(DoubleStarComponent* pairs, int count, int index, const AstroTime* time, double ra,
                             double dec, double* outRa, double* outDec) {
  if (!pairs || !outRa || !outDec) return 0;
  // Clipping count keeps the lookup loop and the depth bound within the table's capacity.
  if (count > kMaxDoubleStarComponents) count = kMaxDoubleStarComponents;
  return ComponentPosition(pairs, count, index, time, ra, dec, outRa, outDec, 0);
}

void FillStarObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                    const StarCatalogRecord* star) {
  rec->id = id;
  rec->ra2000 = star->ra;
  rec->dec2000 = star->dec;
  rec->pmRa = static_cast<float>(star->pmRa);
  rec->pmDec = static_cast<float>(star->pmDec);
  // Runs only after the J2000 place and proper motion are stored in rec, since rec is its only
  // input for them.
  ComputeFixedObjectPlace(site, time, rec);
  rec->majorSize = rec->minorSize = rec->displaySize = 0.0f;
  rec->magnitude = static_cast<float>(star->magnitude);
  rec->magnitude2 = 99.9f;
  int hasOrbit = 0;
  if (star->doubleStar != 0) {
    DoubleStarComponent pairs[kMaxDoubleStarComponents];
    // A failed read gives -1. Both loops then skip, c < count fails, displaySize stays 0 and
    // hasOrbit stays 0.
    const int32_t count = ReadSystem(star->doubleStar, pairs);
    for (int32_t i = 0; i < count; ++i)
      if (pairs[i].orbitIndex > 0) hasOrbit = 1;
    const int c = GetComponentIndex(rec);
    // A valid component index takes that pair's separation. Otherwise the widest separation at the
    // time is used. For example, pairs at 1.2 and 8.4 arcseconds give 8.4 × kArcsecond ≈ 4.07e-5
    // rad.
    if (c >= 0 && c < count) {
      UpdatePairFromOrbit(&pairs[c], time);
      rec->displaySize = static_cast<float>(pairs[c].separation * kArcsecond);
    } else {
      double widest = 0.0;
      for (int32_t i = 0; i < count; ++i) {
        UpdatePairFromOrbit(&pairs[i], time);
        if (pairs[i].separation > widest) widest = pairs[i].separation;
      }
      rec->displaySize = static_cast<float>(widest * kArcsecond);
    }
  }
  rec->typeMask =
      GetObjectTypeMask(kSourceStar, star->doubleStar != 0, hasOrbit, star->variableIndex != 0 || star->nsv != 0);
}

namespace {

// A Guide Star Catalog star by its packed identity (region bits 0-13, number bits 14-27).
int LoadGscStar(int32_t id, const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  // A packed value of 49157 (5 + 3 × 16384) gives region 5 and number 3. Bits above 27, including
  // the sign, are masked off.
  const uint32_t packed = static_cast<uint32_t>(id);
  GscReader* reader = OpenGscReader();
  if (!reader) return 0;
  int32_t reference = 0;
  double ra = 0, dec = 0, magnitude = 0;
  const int32_t kind =
      ReadGscStar(reader, static_cast<int32_t>(packed & 0x3FFF), static_cast<int32_t>((packed >> 14) & 0x3FFF),
                  &reference, &ra, &dec, &magnitude, nullptr);
  CloseGscReader(reader);
  // Any kind other than kGscStar returns 0 with rec untouched.
  if (kind != kGscStar) return 0;
  rec->id = id;
  rec->ra2000 = rec->astrometricRa = ra;
  rec->dec2000 = rec->astrometricDec = dec;
  rec->pmRa = rec->pmDec = 0.0f;
  rec->displaySize = 0.0f;
  rec->magnitude = static_cast<float>(magnitude);
  ComputeFixedObjectPlace(site, time, rec);
  return 1;
}

// Star record `id` of the open catalogue, moved to its component when the record asks for one.
int LoadCatalogStar(FILE* f, int32_t id, const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  StarCatalogRecord star;
  if (!ReadStarRecord(f, id, &star, kStarAllFields)) return 0;
  // The star's place is replaced by the component's before FillStarObject. If
  // ComputeComponentPosition fails, its outputs are unwritten and the primary's place stays.
  const int c = GetComponentIndex(rec);
  if (c >= 0 && star.doubleStar != 0) {
    DoubleStarComponent pairs[kMaxDoubleStarComponents];
    const int32_t count = ReadSystem(star.doubleStar, pairs);
    if (count > 0) ComputeComponentPosition(pairs, count, c, time, star.ra, star.dec, &star.ra, &star.dec);
  }
  FillStarObject(site, time, rec, id, &star);
  return 1;
}

}  // namespace

int LoadStarObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                   int byId) {
  if (!records) return 0;
  // ids[0] holds number, and the rest start at zero.
  int32_t ids[kMaxLoadCandidates] = {number};
  int count = 1;
  if (!byId) {
    int32_t constellation = records[0].designationConstellation;  // packed field: no pointer to it
    // The constellation travels in and out through a local copy and is written back only on
    // success.
    count = FindStarsByDesignation(records[0].subKind, number, text, &constellation, ids);
    if (count <= 0) return 0;
    records[0].designationConstellation = constellation;
    // Identity is copied from records[0] to all count records before any of them is loaded.
    CopyIdentityToCandidates(records, count);
  }
  // A single negative id is read from the Guide Star Catalog instead of the master file.
  if (count == 1 && ids[0] < 0) return LoadGscStar(ids[0], site, time, records);
  FILE* f = OpenReusableCatalogFile(kStarsCode);
  if (!f) return 0;
  // One open file serves every candidate. Any failure closes it and returns 0, even though earlier
  // records may already be filled.
  for (int i = 0; i < count; ++i) {
    if (!LoadCatalogStar(f, ids[i], site, time, &records[i])) {
      CloseCatalogFile(f);
      return 0;
    }
  }
  CloseCatalogFile(f);
  return count;
}
