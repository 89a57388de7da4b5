// Pass search for satellites that stay up for hours, and the shadow's edges, with the built
// series files, against skyfield's pass finder and a shadow test with the Sun of date
// (eccentric_passes_reference.inc, made by make_eccentric_passes_reference.py): the Molniya
// 08195 at 42 N and 65 N, whose high passes come closest outside them; the geostationary 28626
// up for the whole span; the ISS's shadow entries and exits. Needs KV_SS_DIR as
// solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdlib>

#include "astro/satellite_passes.h"
#include "astro/satellite_position.h"
#include "astro/tle.h"
#include "satellite_pass_points.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kSecond = 1.0 / 86400;
const double kNoLimit = 99.0;
const double kSpanDays = 3.0;

struct ReferenceStretch {
  int caseIndex;
  double rise, set, culmination, culminationAltitude;
  int cutStart, cutEnd;
};
const ReferenceStretch kStretches[] = {
#define KV_ECCENTRIC_PASSES
#include "eccentric_passes_reference.inc"
#undef KV_ECCENTRIC_PASSES
};
struct ReferenceShadowEdge {
  int caseIndex;
  double jd;
  int entering;
};
const ReferenceShadowEdge kShadowEdges[] = {
#include "eccentric_passes_reference.inc"
};

const char* const kTle[3][2] = {
    {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
    {"1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
     "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"},
    {"1 25544U 98067A   14020.93268519  .00009878  00000-0  18200-3 0  5082",
     "2 25544  51.6498 109.4756 0003572  55.9686 274.8005 15.49815350868473"},
};
// The reference's cases: element set and site (latitude, east longitude in degrees).
struct Case {
  int sat;
  double latitude, longitude;
};
const Case kCases[] = {{0, 42, -71}, {0, 65, 25}, {1, 42, -71}, {2, 42, -71}, {2, -33, -70}};

using SatelliteLongPasses = SeriesFolderTest;

struct Search {
  ObserverSite site;
  SatelliteRecord rec;
  AstroTime start = {};
  SatellitePass* passes = nullptr;
  int32_t count = 0;
  Search(int caseIndex, double magnitudeLimit) {
    const Case& c = kCases[caseIndex];
    InitObserverSite(&site, -c.longitude * kDeg, c.latitude * kDeg, 100, 6, -5, "reference");
    InitSatelliteRecord(&rec);
    TleElements el;
    EXPECT_EQ(ParseTwoLineElements(kTle[c.sat][0], kTle[c.sat][1], &el), 0);
    rec.elements = el;
    rec.standardMagnitude = 4.0f;
    start.julianDay = el.epoch + 0.25;
    JulianDayToTime(&site, &start);
    ComputeDynamicalTime(&start, 0);
    ComputeSiderealTime(&site, &start);
    count = FindSatellitePasses(&site, &start, kSpanDays * 1440, &rec, 1, magnitudeLimit, &passes, nullptr, nullptr);
  }
  ~Search() { free(passes); }
  double Start() const { return start.julianDay; }
  double End() const { return Start() + kSpanDays; }
};

bool AtRiseOrSet(int caseIndex, double jd) {
  for (const ReferenceStretch& r : kStretches)
    if (r.caseIndex == caseIndex && (std::fabs(r.rise - jd) < kSecond || std::fabs(r.set - jd) < kSecond)) return true;
  return false;
}
}  // namespace

TEST_F(SatelliteLongPasses, EveryStretchAboveTenDegreesIsAPassAsSkyfieldSeesIt) {
  // In these three days of June every stretch is sunlit throughout: one pass each.
  for (int ci : {0, 1, 2}) {
    Search s(ci, kNoLimit);
    PassSearchContext ctx;
    InitPassSearch(&ctx, &s.site, kNoLimit);
    SetPassSatellite(&ctx, &s.rec);
    int expected = 0;
    for (const ReferenceStretch& r : kStretches) {
      if (r.caseIndex != ci) continue;
      ++expected;
      const SatellitePass* found = nullptr;
      for (int32_t i = 0; i < s.count; ++i)
        if (s.passes[i].time[1] >= r.rise - kSecond && s.passes[i].time[1] <= r.set + kSecond) found = &s.passes[i];
      ASSERT_NE(found, nullptr) << "case " << ci << ": no pass in the stretch rising at " << r.rise;
      const Points p(*found);
      if (r.cutStart && p.kind[0] == kPassEventSpanStart) {
        EXPECT_EQ(p.time[0], s.Start());
      } else if (r.cutStart) {
        // Risen shortly before the span: followed back to its rise.
        EXPECT_EQ(p.kind[0], kPassEventAppears);
        EXPECT_LT(p.time[0], s.Start());
        EXPECT_LT(ComputePassAltitude(&ctx, p.time[0] - 2 * kSecond), kSatelliteMinAltitude);
      } else {
        EXPECT_EQ(p.kind[0], kPassEventAppears);
        EXPECT_NEAR(p.time[0], r.rise, 2 * kSecond) << "case " << ci;
      }
      if (r.cutEnd && p.kind[2] == kPassEventSpanEnd) {
        EXPECT_EQ(p.time[2], s.End());
      } else if (r.cutEnd) {
        EXPECT_EQ(p.kind[2], kPassEventDisappears);
        EXPECT_GT(p.time[2], s.End());
        EXPECT_LT(ComputePassAltitude(&ctx, p.time[2] + 2 * kSecond), kSatelliteMinAltitude);
      } else {
        EXPECT_EQ(p.kind[2], kPassEventDisappears);
        EXPECT_NEAR(p.time[2], r.set, 2 * kSecond) << "case " << ci;
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.lit[k], 0);
        EXPECT_GE(p.altitude[k], kSatelliteMinAltitude - 1e-4);
      }
      // The middle: the closest approach inside the pass, or where that lies outside, the
      // highest point (skyfield's culmination, or the higher end when it culminates outside).
      const bool closest = p.range[1] <= fmin(p.range[0], p.range[2]) && p.time[1] > p.time[0] && p.time[1] < p.time[2];
      if (!closest) {
        EXPECT_NEAR(p.altitude[1], r.culminationAltitude, 2e-4) << "case " << ci << ", rise " << r.rise;
      }
    }
    EXPECT_EQ(s.count, expected) << "case " << ci;
  }
}

TEST_F(SatelliteLongPasses, AGeostationarySatelliteIsUpForTheWholeSpan) {
  Search s(2, kNoLimit);
  ASSERT_EQ(s.count, 1);
  const Points p(s.passes[0]);
  EXPECT_EQ(p.kind[0], kPassEventSpanStart);
  EXPECT_EQ(p.kind[2], kPassEventSpanEnd);
  EXPECT_EQ(p.time[0], s.Start());
  EXPECT_EQ(p.time[2], s.End());
  EXPECT_NEAR(p.altitude[1], 39.4 * kDeg, 0.5 * kDeg);

  // Its next pass is the same, already in view at the start.
  SatellitePass *now = nullptr, *later = nullptr;
  int32_t nowCount = -1, laterCount = -1;
  EXPECT_EQ(FindNextSatellitePasses(&s.site, &s.start, kSpanDays * 1440, &s.rec, 1, kNoLimit, &now, &nowCount, &later,
                                    &laterCount, nullptr, nullptr),
            1);
  ASSERT_EQ(nowCount, 1);
  EXPECT_EQ(laterCount, 0);
  EXPECT_EQ(Points(now[0]).time[2], s.End());
  free(now);
  free(later);

  // With a magnitude limit it is seen in the dark hours only: a pass a night.
  Search dark(2, 14.0);
  EXPECT_EQ(dark.count, 3);
  for (int32_t i = 0; i < dark.count; ++i) {
    const Points q(dark.passes[i]);
    EXPECT_LT(q.time[2] - q.time[0], 0.5);
    EXPECT_EQ(q.kind[0], kPassEventAppears);
  }
}

TEST_F(SatelliteLongPasses, ShadowEdgesAgreeWithASunOfDate) {
  int checked = 0;
  for (const ReferenceShadowEdge& e : kShadowEdges) {
    Search s(e.caseIndex, kNoLimit);
    bool matched = false;
    for (int32_t i = 0; i < s.count; ++i) {
      const Points p(s.passes[i]);
      const int k = e.entering ? 2 : 0;
      if (std::fabs(p.time[k] - e.jd) < 30 * kSecond) {
        matched = true;
        // An edge crossed within a second of the rise or set may be marked as either.
        if (!AtRiseOrSet(e.caseIndex, e.jd))
          EXPECT_EQ(p.kind[k], e.entering ? kPassEventEntersShadow : kPassEventLeavesShadow) << e.jd;
        EXPECT_NEAR(p.time[k], e.jd, 2 * kSecond) << "case " << e.caseIndex;
      }
    }
    EXPECT_TRUE(matched) << "case " << e.caseIndex << ": no pass edge at " << e.jd;
    ++checked;
  }
  EXPECT_GE(checked, 8);
}
