// variable_star_search.cpp: the variable-star scanners of the database search, over the GCVS
// (vref.bin) and then the suspected variables (nsvref.bin), with the variable-star test the
// double-star scanner shares. Every match is reported as the star of stars.bin it belongs to.
#include <cmath>
#include <cstring>

#include "catalog/star_catalog.h"
#include "catalog/variable_stars.h"
#include "engine/database_search.h"

namespace {

bool Set(double limit) { return limit < kSearchNoLimit; }
bool MagnitudeSet(double limit) { return limit < kSearchNoMagnitude; }

// The type entries of a record: some entry of the chosen class, and of the chosen type and
// subtype when those are chosen too (-1 any).
bool PassesVariableClass(const SearchCriteria* c, const VariableTypePart* parts, int32_t count) {
  if (c->variableClass == -1) return true;
  for (int32_t i = 0; i < count; ++i) {
    const VariableTypePart& p = parts[i];
    if (p.typeClass != c->variableClass) continue;
    if (c->variableType != -1 && p.type != c->variableType) continue;
    if (c->variableSubtype == -1) return true;
    const int32_t n = p.subtypeCount < 4 ? p.subtypeCount : 4;
    for (int32_t k = 0; k < n; ++k)
      if (p.subtypes[k] == c->variableSubtype) return true;
  }
  return false;
}

// The brightest and faintest magnitudes against the V limits and the amplitude minimum; a
// faintest value below the brightest is an amplitude and is made a magnitude first.
bool PassesVariableMagnitudes(const SearchCriteria* c, double brightest, double faintest) {
  if (faintest < kSearchNoMagnitude && brightest < kSearchNoMagnitude && faintest < brightest) faintest += brightest;
  if (MagnitudeSet(c->vMagnitudeMin) && brightest < c->vMagnitudeMin) return false;
  if (MagnitudeSet(c->vMagnitudeMax) && c->vMagnitudeMax < faintest && brightest > c->vMagnitudeMax) return false;
  if (c->amplitudeMin < kSearchNoMagnitude && brightest < kSearchNoMagnitude && faintest < kSearchNoMagnitude &&
      std::fabs(faintest - brightest) < c->amplitudeMin)
    return false;
  return true;
}

bool PassesVariablePeriod(const SearchCriteria* c, double period) {
  if (Set(c->variablePeriodMin) && (period == 0.0 || period < c->variablePeriodMin)) return false;
  if (Set(c->variablePeriodMax) && (period == 0.0 || period > c->variablePeriodMax)) return false;
  return true;
}

// Whether the star criteria other than the V magnitude ask for the star's own record.
bool NeedsStarRecord(const SearchCriteria* c) {
  return c->starDesignationFilter || c->photometryOnly || Set(c->starDistanceMax) || Set(c->starRadialVelocityMin) ||
         MagnitudeSet(c->colourMin) || MagnitudeSet(c->colourMax) || Set(c->properMotionMin);
}

// The star's designations and reference data; a star that cannot be read is kept.
bool PassesStarCriteria(SearchCriteria* c, int32_t star) {
  if (!NeedsStarRecord(c)) return true;
  StarCatalogRecord s;
  std::memset(&s, 0, sizeof s);
  if (!c->catalog || !ReadStarRecord(c->catalog, star, &s, kStarAllFields & ~kStarDesignation)) return true;
  return PassesDesignationFilter(c, &s, 1) && PassesReferenceDataLimits(c, &s);
}

int32_t VariableFields(const SearchCriteria* c) {
  int32_t fields = kVariablePosition | kVariableMagnitudes | kVariableDesignation;
  if (c->variableClass != -1 || Set(c->variablePeriodMin) || Set(c->variablePeriodMax)) fields |= kVariableDetails;
  return fields;
}

// The apparent place, the star criteria, identity and logged filter of a variable that passed
// its own tests.
bool KeepVariable(SearchCriteria* c, ObjectRecord* out, double ra, double dec, int32_t star, double brightest) {
  return PassesSearchPlace(c, out, ra, dec, 0.0, 0.0) && PassesStarCriteria(c, star) &&
         KeepSearchMatch(c, out, kSourceStar, star, GetObjectTypeMask(kSourceStar, 0, 0, 1), brightest);
}

}  // namespace

int PassesVariableCriteria(SearchCriteria* c, int32_t gcvsIndex, int32_t nsvIndex) {
  const int32_t fields = kVariableMagnitudes | kVariableDetails;
  if (gcvsIndex != 0) {
    VariableStarRecord v;
    std::memset(&v, 0, sizeof v);
    if (!ReadVariableStar(c->variableStars, gcvsIndex, &v, fields)) return 0;
    return PassesVariableClass(c, v.typeParts, v.typePartCount) &&
           PassesVariableMagnitudes(c, v.magnitudeMax, v.magnitudeMin) && PassesVariablePeriod(c, v.period);
  }
  if (nsvIndex == 0) return 0;
  SuspectedVariableRecord v;
  std::memset(&v, 0, sizeof v);
  if (!ReadSuspectedVariable(c->suspectedVariables, nsvIndex, 0, &v, fields)) return 0;
  // Suspected variables have no period: a period limit fails them.
  return PassesVariableClass(c, v.typeParts, v.typePartCount) &&
         PassesVariableMagnitudes(c, v.magnitudeMax, v.magnitudeMin) && !Set(c->variablePeriodMin) &&
         !Set(c->variablePeriodMax);
}

int NextVariableStarSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  const int32_t fields = VariableFields(c);
  for (;;) {
    VariableStarRecord v;
    std::memset(&v, 0, sizeof v);
    if (!ReadVariableStar(c->variableStars, -1, &v, fields) || SearchAborted(c)) return kSearchDone;
    ++c->recordsRead;
    if (v.star1 != 0 && PassesVariableClass(c, v.typeParts, v.typePartCount) &&
        PassesVariableMagnitudes(c, v.magnitudeMax, v.magnitudeMin) && PassesVariablePeriod(c, v.period) &&
        KeepVariable(c, out, v.ra, v.dec, v.star1, v.magnitudeMax))
      return kSearchMatch;
    if (SearchProgressAfterReject(c)) return kSearchProgress;
  }
}

int NextSuspectedVariableSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  const int32_t fields = VariableFields(c);
  for (;;) {
    SuspectedVariableRecord v;
    std::memset(&v, 0, sizeof v);
    if (!ReadSuspectedVariable(c->suspectedVariables, -1, 0, &v, fields) || SearchAborted(c)) return kSearchDone;
    ++c->recordsRead;
    if (v.star1 != 0 && PassesVariableClass(c, v.typeParts, v.typePartCount) &&
        PassesVariableMagnitudes(c, v.magnitudeMax, v.magnitudeMin)) {
      // Without periods no suspected variable can meet a period limit.
      if (Set(c->variablePeriodMin) || Set(c->variablePeriodMax)) return kSearchDone;
      if (KeepVariable(c, out, v.ra, v.dec, v.star1, v.magnitudeMax)) return kSearchMatch;
    }
    if (SearchProgressAfterReject(c)) return kSearchProgress;
  }
}

int NextVariableSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (c->variablePhase == 1) {
    const int r = NextVariableStarSearchMatch(c, out);
    if (r != kSearchDone) return r;
    // An abort during the GCVS also ends the suspected variables.
    if (SearchAborted(c)) return kSearchDone;
    c->variablePhase = 2;
  }
  if (c->variablePhase == 2) return NextSuspectedVariableSearchMatch(c, out);
  return kSearchDone;
}
