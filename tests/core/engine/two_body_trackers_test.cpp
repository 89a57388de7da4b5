// The two-body tracker and the pair scan without series files: bodies that cannot be loaded,
// progress steps every 5 % (tracker) and 20 % (scan) of the span, and the abort flag.
#include "engine/two_body_trackers.h"

#include <gtest/gtest.h>

#include "catalog/object_record.h"
#include "support/test_support.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

struct Span {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  ObserverSite site;
  AstroTime start = {};
  Span() {
    InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "synthetic");
    SetTimeFromDate(&start, &site, 1, 1, 2025, 0.0, kHoursAreLocal);
  }
};

}  // namespace

TEST(TwoBodyTracker, UnloadableBody) {
  Span s;
  TwoBodyTracker k;
  EXPECT_EQ(InitTwoBodyTracker(&k, &s.site, &s.start, 30, 1e-5, 0, kSourceSolarSystem, 12, kSourceNone, 0,
                               kTrackMeanJ2000, kMetricSeparation, 1.0, 0.2, nullptr),
            0);
  CloseTwoBodyTracker(&k);
  PairScan scan;
  ASSERT_EQ(InitPairScan(&scan, &s.site, &s.start, 30, 1e-5, kDeg, nullptr), 1);
  EXPECT_EQ(AddPairScanObject(&scan, kSourceUserComet, 1), 0);  // no user store here
  EXPECT_TRUE(scan.objects.empty());
  FreePairScan(&scan);
}

// Two fixed J2000 places never change their separation in frame 1: the tracker only reports
// progress, about 20 times, until the span ends; with the abort flag set it ends at once.
TEST(TwoBodyTracker, ProgressAndAbort) {
  Span s;
  for (int32_t abort : {0, 1}) {
    TwoBodyTracker k;
    ASSERT_EQ(InitTwoBodyTracker(&k, &s.site, &s.start, 100, 1e-5, 0, kSourceNone, 0, kSourceSkyPosition, 0,
                                 kTrackMeanJ2000, kMetricSeparation, 1.0, 0.2, &abort),
              1);
    double jd, metric, values[2];
    int progress = 0, other = 0, r;
    while ((r = NextTwoBodyApproach(&k, &jd, &metric, values)) != kApproachEnd) {
      (r == kApproachProgress ? progress : other)++;
    }
    CloseTwoBodyTracker(&k);
    EXPECT_EQ(other, 0);
    if (abort) {
      EXPECT_EQ(progress, 0);
    } else {
      EXPECT_GE(progress, 19);
      EXPECT_LE(progress, 20);
    }
  }
}
