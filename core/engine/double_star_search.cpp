// double_star_search.cpp: the multiple-star scanner of the database search over the double-star
// catalogue. A system matches through its first pair that meets the pair criteria (designation,
// magnitudes, magnitude difference, orbit period, separation, variability); a pair with an orbit
// is measured at the searched night. Every match is reported as the system's primary star of
// stars.bin.
#include <cmath>
#include <cstring>

#include "astro/binary_orbits.h"
#include "catalog/double_stars.h"
#include "catalog/star_catalog.h"
#include "engine/database_search.h"

namespace {

bool Set(double limit) { return limit < kSearchNoLimit; }
bool MagnitudeSet(double limit) { return limit < kSearchNoMagnitude; }

bool Chosen(const SearchCriteria* c, int kind) { return c->starDesignationKinds[kind] != 0; }
bool StruveOrAdsChosen(const SearchCriteria* c) {
  return c->starDesignationFilter && (Chosen(c, kStarDesignationStruve) || Chosen(c, kStarDesignationAds));
}

// A magnitude against the V limits; none (above 90) fails a limit that is set.
bool PassesVMagnitude(const SearchCriteria* c, double m) {
  if (MagnitudeSet(c->vMagnitudeMin) && (m > kSearchNoMagnitude || m < c->vMagnitudeMin)) return false;
  if (MagnitudeSet(c->vMagnitudeMax) && (m > kSearchNoMagnitude || m > c->vMagnitudeMax)) return false;
  return true;
}

// Magnitudes, magnitude difference and period of a pair with an orbit; its angle and separation
// become those of the night. False also when the orbit cannot be read.
bool PassesOrbitPair(SearchCriteria* c, DoubleStarComponent* p, double primary) {
  BinaryOrbit orbit;
  double primaryOfOrbit = kNoDoubleStarMagnitude, companion = kNoDoubleStarMagnitude;
  if (!ReadBinaryOrbits(c->orbits, p->orbitIndex, &orbit, 1, &primaryOfOrbit, &companion, nullptr)) return false;
  if (Set(c->orbitPeriodMin) && orbit.period < c->orbitPeriodMin) return false;
  if (Set(c->orbitPeriodMax) && orbit.period > c->orbitPeriodMax) return false;
  if (primaryOfOrbit > kSearchNoMagnitude && primary < kSearchNoMagnitude) primaryOfOrbit = primary;
  if (companion > kSearchNoMagnitude && p->magnitude < kSearchNoMagnitude) companion = p->magnitude;
  if (!PassesVMagnitude(c, primaryOfOrbit)) return false;
  if (Set(c->magnitudeDifferenceMax) &&
      (companion >= kSearchNoMagnitude || std::fabs(companion - primaryOfOrbit) > c->magnitudeDifferenceMax))
    return false;
  const double correction = ComputeOrbitEquinoxCorrection(p->orbitIndex, &orbit);
  ComputeBinaryPositionAngle(p->orbitIndex, &orbit, c->night.decimalYear, correction, &p->positionAngle,
                             &p->separation);
  return true;
}

bool PassesSeparation(const SearchCriteria* c, const DoubleStarComponent& p) {
  const bool measured = p.positionAngle != kNoPositionAngle && p.separation != 0.0;
  if (Set(c->separationMin) && (!measured || p.separation < c->separationMin)) return false;
  if (Set(c->separationMax) && (!measured || p.separation > c->separationMax)) return false;
  return true;
}

bool PassesPair(SearchCriteria* c, DoubleStarComponent* pairs, int32_t i, int32_t count, double systemMagnitude,
                bool systemVariable) {
  DoubleStarComponent* p = &pairs[i];
  if (StruveOrAdsChosen(c) && !PairHasStruveOrAds(c, p, true)) return false;
  const double primary = GetPairPrimaryMagnitude(pairs, i, count, systemMagnitude);
  if (p->orbitIndex != 0) {
    if (!PassesOrbitPair(c, p, primary)) return false;
  } else {
    if (c->flags & kSearchOrbitOnly) return false;
    if (!PassesVMagnitude(c, primary)) return false;
    if (Set(c->magnitudeDifferenceMax) && std::fabs(p->magnitude - primary) > c->magnitudeDifferenceMax) return false;
  }
  if (!PassesSeparation(c, *p)) return false;
  if ((c->flags & kSearchVariableCriteria) && !systemVariable) return PassesVariableCriteria(c, p->value13, p->value15);
  return true;
}

// The criteria on the primary's own record: designations other than Struve and ADS and the
// reference data. A primary that cannot be read is kept.
bool PassesPrimaryStar(SearchCriteria* c, int32_t star) {
  bool otherDesignation = false;
  if (c->starDesignationFilter)
    for (int k = 0; k < kSearchStarDesignationKinds; ++k)
      if (k != kStarDesignationStruve && k != kStarDesignationAds && Chosen(c, k)) otherDesignation = true;
  if (!otherDesignation && !c->photometryOnly && !Set(c->starDistanceMax) && !Set(c->starRadialVelocityMin) &&
      !MagnitudeSet(c->colourMin) && !MagnitudeSet(c->colourMax) && !Set(c->properMotionMin))
    return true;
  StarCatalogRecord s;
  std::memset(&s, 0, sizeof s);
  if (!c->catalog || !ReadStarRecord(c->catalog, star, &s, kStarAllFields & ~kStarDesignation)) return true;
  return PassesDesignationFilter(c, &s, 0) && PassesReferenceDataLimits(c, &s);
}

}  // namespace

int NextDoubleStarSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  const int32_t fields =
      kDoubleStarPosition | kDoubleStarMagnitude | kDoubleStarIdentity | kDoubleStarMeasure | kDoubleStarComponents;
  for (;;) {
    double ra = 0, dec = 0, pmRa = 0, pmDec = 0, magnitude = kNoDoubleStarMagnitude;
    int32_t primaryStar = 0;
    int16_t gcvs = 0, nsv = 0;  // the system's GCVS and NSV indexes
    DoubleStarComponent pairs[kMaxDoubleStarComponents];
    std::memset(pairs, 0, sizeof pairs);
    int32_t count = ReadDoubleStar(c->doubleStars, -1, &ra, &dec, &pmRa, &pmDec, &magnitude, nullptr, &primaryStar,
                                   &gcvs, &nsv, pairs, fields);
    if (count < 0 || SearchAborted(c)) return kSearchDone;
    ++c->recordsRead;
    if (count > kMaxDoubleStarComponents) count = kMaxDoubleStarComponents;
    bool passes = count > 0 && primaryStar != 0;
    const bool systemVariable =
        passes && (c->flags & kSearchVariableCriteria) && PassesVariableCriteria(c, gcvs, nsv) != 0;
    passes = passes && PassesVMagnitude(c, magnitude);
    bool pairPasses = false;
    for (int32_t i = 0; passes && !pairPasses && i < count; ++i)
      pairPasses = PassesPair(c, pairs, i, count, magnitude, systemVariable);
    if (pairPasses && PassesSearchPlace(c, out, ra, dec, pmRa, pmDec) &&
        KeepSearchMatch(c, out, kSourceStar, primaryStar,
                        GetObjectTypeMask(kSourceStar, 1, 0, (c->flags & kSearchVariableCriteria) ? 1 : 0),
                        magnitude) &&
        PassesPrimaryStar(c, primaryStar)) {
      out->pmRa = (float)pmRa;
      out->pmDec = (float)pmDec;
      return kSearchMatch;
    }
    if (SearchProgressAfterReject(c)) return kSearchProgress;
  }
}
