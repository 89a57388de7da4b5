// search_fixture.h: what the database-search tests share: criteria with every limit unset (as
// the search tool starts them), a night at a site, and a run of one kind that collects the
// matches and counts the progress returns.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "catalog/star_catalog.h"
#include "engine/database_search.h"
#include "support/test_support.h"

namespace searchtest {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Heap-held: the context carries the outlines of every constellation.
inline std::unique_ptr<SearchCriteria> UnsetCriteria(int32_t objectClass) {
  auto c = std::make_unique<SearchCriteria>();
  std::memset(c.get(), 0, sizeof *c);
  c->objectClass = objectClass;
  for (double* limit : {&c->vMagnitudeMin,
                        &c->vMagnitudeMax,
                        &c->properMotionMin,
                        &c->starDistanceMax,
                        &c->colourMin,
                        &c->colourMax,
                        &c->starRadialVelocityMin,
                        &c->separationMin,
                        &c->separationMax,
                        &c->magnitudeDifferenceMax,
                        &c->orbitPeriodMin,
                        &c->orbitPeriodMax,
                        &c->amplitudeMin,
                        &c->variablePeriodMin,
                        &c->variablePeriodMax,
                        &c->galaxySurfaceBrightnessMax,
                        &c->nebulaSurfaceBrightnessMax,
                        &c->magnitudeMin,
                        &c->magnitudeMax,
                        &c->sizeMin,
                        &c->sizeMax,
                        &c->distanceMin,
                        &c->distanceMax,
                        &c->redshiftMin,
                        &c->redshiftMax,
                        &c->velocityMin,
                        &c->velocityMax,
                        &c->ageMin,
                        &c->ageMax,
                        &c->axisRatioMax})
    *limit = kSearchNoLimit;
  c->variableClass = c->variableType = c->variableSubtype = -1;
  c->includeBlLac = 1;
  c->groupMembersMin = c->opacityMin = kSearchNoCount;
  c->sizeMinUnit = c->sizeMaxUnit = 1;
  return c;
}

// Visibility criteria that impose nothing and filter no class or constellation.
inline VisibilityCriteria OpenVisibility() {
  VisibilityCriteria v;
  std::memset(&v, 0, sizeof v);
  v.latest = 24.0f;
  v.constellation = -1;
  return v;
}

inline AstroTime LocalTime(const ObserverSite& site, int year, int month, int day, double hours) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, year, hours, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

struct SearchRun {
  int started = 0;
  std::vector<ObjectRecord> matches;
  int progress = 0;  // kSearchProgress returns
};

// One kind from start to end; stops after `limit` matches when it is positive. `prepare` may
// adjust the started context (before the first match is asked for).
template <class Prepare>
SearchRun RunKind(SearchCriteria* c, const ObserverSite& site, const AstroTime& night, const VisibilityCriteria& v,
                  uint32_t kind, Prepare prepare, const volatile int32_t* abort = nullptr, size_t limit = 0,
                  const int32_t* kindChoices = nullptr, int32_t kindChoiceCount = 0) {
  SearchRun run;
  run.started = StartDatabaseSearch(c, &site, &night, &v, kind, kindChoices, kindChoiceCount, abort);
  if (run.started) {
    prepare(c);
    ObjectRecord out;
    for (;;) {
      const int r = NextDatabaseMatch(c, &out);
      if (r == kSearchDone) break;
      if (r == kSearchProgress) {
        ++run.progress;
        continue;
      }
      EXPECT_EQ(r, kSearchMatch);
      run.matches.push_back(out);
      if (limit && run.matches.size() >= limit) break;
    }
  }
  EndDatabaseSearch(c);
  return run;
}

inline SearchRun RunKind(SearchCriteria* c, const ObserverSite& site, const AstroTime& night,
                         const VisibilityCriteria& v, uint32_t kind) {
  return RunKind(c, site, night, v, kind, [](SearchCriteria*) {});
}

// stars.bin of `count` motionless stars of B-V 0.2, except star `redStar` (B-V 1.0).
inline bool WriteColouredStars(const std::string& path, int count, int redStar) {
  kvtest::RecordWriter stars;
  for (int n = 1; n <= count; ++n) {
    FullStarRecord s;
    std::memset(&s, 0, sizeof s);
    s.pmRaName = s.pmDecLandolt = 750000;
    s.colourBV = (int16_t)(n == redStar ? 1000 : 200);
    s.magnitudeDouble = 1000;
    stars.Raw(s);
  }
  return stars.WriteFile(path);
}

// The stars.bin records of one kind's matches, each checked to be a star of stars.bin.
inline std::vector<int32_t> MatchedStarIds(SearchCriteria* c, const ObserverSite& site, const AstroTime& night,
                                           const VisibilityCriteria& v, uint32_t kind) {
  std::vector<int32_t> ids;
  for (const ObjectRecord& r : RunKind(c, site, night, v, kind).matches) {
    ids.push_back(int32_t{r.id});
    EXPECT_EQ(r.source, kSourceStar);
  }
  return ids;
}

}  // namespace searchtest
