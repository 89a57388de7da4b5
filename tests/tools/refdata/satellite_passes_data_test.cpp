// Satellite pass search with the built series files (the Sun for the Earth's shadow and the sky
// darkness), against skyfield's pass finder (satellite_passes_reference.inc, made by
// make_satellite_passes_reference.py): pass times and heights, the shadow cases, the split and
// next-pass searches, transits across a target disc, the satellites in view at an instant, and
// abort and progress. Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdlib>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/satellite_passes.h"
#include "astro/satellite_position.h"
#include "astro/tle.h"
#include "satellite_pass_points.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kSecond = 1.0 / 86400;
const double kNoLimit = 99.0;

struct ReferencePass {
  int caseIndex;
  double rise, set, culmination, culminationAltitude, closest, closestAltitude, closestRange;
  int daylight;
};
const ReferencePass kReference[] = {
#include "satellite_passes_reference.inc"
};
const char* const kTle[2][2] = {
    {"1 25544U 98067A   14020.93268519  .00009878  00000-0  18200-3 0  5082",
     "2 25544  51.6498 109.4756 0003572  55.9686 274.8005 15.49815350868473"},
    {"1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
     "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
};
// The reference's cases: satellite and site (latitude, east longitude in degrees).
struct Case {
  int sat;
  double latitude, longitude;
};
const Case kCases[] = {{0, 42, -71}, {0, -33, -70}, {1, -33, -70}};

using SatellitePasses = SeriesFolderTest;

ObserverSite Site(const Case& c) {
  ObserverSite site;
  InitObserverSite(&site, -c.longitude * kDeg, c.latitude * kDeg, 100, 6, -5, "reference");
  return site;
}
AstroTime At(const ObserverSite& site, double jd) {
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(&site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}
SatelliteRecord Satellite(int i, float standardMagnitude = 4.0f) {
  SatelliteRecord rec;
  InitSatelliteRecord(&rec);
  TleElements el;
  EXPECT_EQ(ParseTwoLineElements(kTle[i][0], kTle[i][1], &el), 0);
  rec.elements = el;
  rec.catalogNumber = i == 0 ? 25544 : 28057;
  rec.standardMagnitude = standardMagnitude;
  return rec;
}
double SearchStart(int sat) { return Satellite(sat).elements.epoch + 0.25; }

// Illumination of the satellite at jd as the position code sees it.
int32_t InShadow(const ObserverSite& site, const SatelliteRecord& rec, double jd) {
  AstroTime t = At(site, jd);
  double ra, dec, alt, az, range, mag;
  int32_t shadow;
  int16_t code;
  ComputeEarthSatellite(&site, &rec, &t, &ra, &dec, &alt, &az, &range, &mag, &shadow, &code);
  return shadow;
}
const ReferencePass* Containing(int caseIndex, double jd) {
  for (const ReferencePass& r : kReference)
    if (r.caseIndex == caseIndex && jd >= r.rise - 5 * kSecond && jd <= r.set + 5 * kSecond) return &r;
  return nullptr;
}
const ReferencePass& FirstDaylightPass(int caseIndex) {
  for (const ReferencePass& r : kReference)
    if (r.caseIndex == caseIndex && r.daylight) return r;
  ADD_FAILURE() << "no daylight pass in case " << caseIndex;
  return kReference[0];
}

int gProgressCalls = 0;
int32_t gAbort = 0;
int gAbortAfter = 0;
void CountProgress(int) {
  if (++gProgressCalls == gAbortAfter) gAbort = 1;
}
}  // namespace

TEST_F(SatellitePasses, TimesHeightsAndShadowEdgesAgreeWithSkyfield) {
  int shadowEnds = 0, shadowStarts = 0, darkMiddleEnds = 0, darkMiddleStarts = 0;
  for (int ci = 0; ci < 3; ++ci) {
    const ObserverSite site = Site(kCases[ci]);
    const SatelliteRecord rec = Satellite(kCases[ci].sat);
    const AstroTime start = At(site, SearchStart(kCases[ci].sat));
    SatellitePass* passes = nullptr;
    int32_t n = FindSatellitePasses(&site, &start, 2 * 1440.0, &rec, 1, kNoLimit, &passes, nullptr, nullptr);
    ASSERT_GT(n, 0);
    for (int32_t i = 0; i < n; ++i) {
      const Points p(passes[i]);
      if (i > 0) {
        EXPECT_LE(Points(passes[i - 1]).time[0], p.time[0]);
      }
      EXPECT_EQ(passes[i].satellite.catalogNumber + 0u, rec.catalogNumber + 0u);
      EXPECT_LE(p.time[0], p.time[1]);
      EXPECT_LE(p.time[1], p.time[2]);
      const ReferencePass* r = Containing(ci, p.time[1]);
      ASSERT_NE(r, nullptr) << "case " << ci << ": a pass at " << p.time[1] << " that skyfield does not see";
      // Without a magnitude limit a pass is its sunlit stretch above 10 deg: it begins at the
      // rise through 10 deg or where the satellite leaves the shadow, and ends likewise.
      EXPECT_GE(p.time[0], r->rise - 2 * kSecond);
      EXPECT_LE(p.time[2], r->set + 2 * kSecond);
      for (int k : {0, 2}) {
        EXPECT_EQ(p.lit[k], 0);
        EXPECT_GE(p.altitude[k], kSatelliteMinAltitude - 1e-4);
      }
      if (p.kind[0] == kPassEventAppears) {
        EXPECT_NEAR(p.time[0], r->rise, 2 * kSecond);
      } else {
        // The edge is where the position code turns the satellite lit.
        ASSERT_EQ(p.kind[0], kPassEventLeavesShadow);
        ++shadowStarts;
        EXPECT_EQ(InShadow(site, rec, p.time[0] - 2 * kSecond), 1);
      }
      if (p.kind[2] == kPassEventDisappears) {
        EXPECT_NEAR(p.time[2], r->set, 2 * kSecond);
      } else {
        ASSERT_EQ(p.kind[2], kPassEventEntersShadow);
        ++shadowEnds;
        EXPECT_EQ(InShadow(site, rec, p.time[2] + 2 * kSecond), 1);
      }
      if (InShadow(site, rec, r->closest)) {
        // Dark at its closest: the middle is the sunlit edge next to it.
        if (p.time[1] == p.time[2]) {
          ++darkMiddleEnds;
          EXPECT_EQ(p.kind[2], kPassEventEntersShadow);
        } else {
          ++darkMiddleStarts;
          EXPECT_EQ(p.time[1], p.time[0]);
          EXPECT_EQ(p.kind[0], kPassEventLeavesShadow);
        }
      } else {
        EXPECT_NEAR(p.time[1], r->closest, 2.5 * kSecond);
        EXPECT_NEAR(p.range[1], r->closestRange, 0.1);
        // The closest approach stands within 0.03 deg of the highest point of the pass.
        EXPECT_NEAR(p.altitude[1], r->culminationAltitude, 5e-4);
      }
    }
    // Every skyfield pass with a sunlit moment is found; daylight passes whole.
    for (const ReferencePass& r : kReference) {
      if (r.caseIndex != ci) continue;
      bool lit = false;
      for (double t = r.rise; t <= r.set && !lit; t += 5 * kSecond) lit = !InShadow(site, rec, t);
      int matched = 0;
      for (int32_t i = 0; i < n; ++i) {
        const Points p(passes[i]);
        if (p.time[1] >= r.rise - kSecond && p.time[1] <= r.set + kSecond) ++matched;
        if (r.daylight && std::fabs(p.time[0] - r.rise) < 2 * kSecond) {
          EXPECT_EQ(p.kind[0], kPassEventAppears);
          EXPECT_EQ(p.kind[2], kPassEventDisappears);
          EXPECT_NEAR(p.time[2], r.set, 2 * kSecond);
        }
      }
      EXPECT_EQ(matched, lit ? 1 : 0) << "case " << ci << ", pass rising at " << r.rise;
    }
    free(passes);
  }
  EXPECT_GT(shadowStarts, 0);
  EXPECT_GT(shadowEnds, 0);
  EXPECT_GT(darkMiddleStarts, 0);
  EXPECT_GT(darkMiddleEnds, 0);
}

TEST_F(SatellitePasses, SplitAndNextPassSearches) {
  const ObserverSite site = Site(kCases[1]);
  const SatelliteRecord rec = Satellite(0);
  const ReferencePass& r = FirstDaylightPass(1);
  SatellitePass *now = nullptr, *later = nullptr;
  int32_t nowCount = -1, laterCount = -1;

  // Already in view at the start, with a span shorter than a tenth of the period (the scan
  // then steps by a tenth of the span): the pass goes to the first list whole.
  AstroTime start = At(site, r.culmination - 60 * kSecond);
  EXPECT_EQ(FindSatellitePassesSplit(&site, &start, 3.0, &rec, 1, kNoLimit, &now, &nowCount, &later, &laterCount,
                                     nullptr, nullptr),
            1);
  ASSERT_EQ(nowCount, 1);
  EXPECT_EQ(laterCount, 0);
  EXPECT_EQ(later, nullptr);
  EXPECT_NEAR(Points(now[0]).time[0], r.rise, 2 * kSecond);
  EXPECT_NEAR(Points(now[0]).time[2], r.set, 2 * kSecond);
  free(now);

  // Starting 20 minutes before it, the pass is still to come.
  start = At(site, r.rise - 20.0 / 1440);
  EXPECT_EQ(FindSatellitePassesSplit(&site, &start, 40.0, &rec, 1, kNoLimit, &now, &nowCount, &later, &laterCount,
                                     nullptr, nullptr),
            1);
  EXPECT_EQ(nowCount, 0);
  ASSERT_EQ(laterCount, 1);
  EXPECT_NEAR(Points(later[0]).time[0], r.rise, 2 * kSecond);
  free(later);

  // The next pass: the first time the satellite climbs above -5 deg.
  EXPECT_EQ(FindNextSatellitePasses(&site, &start, 600.0, &rec, 1, kNoLimit, &now, &nowCount, &later, &laterCount,
                                    nullptr, nullptr),
            1);
  EXPECT_EQ(nowCount, 0);
  ASSERT_EQ(laterCount, 1);
  EXPECT_NEAR(Points(later[0]).time[0], r.rise, 2 * kSecond);
  EXPECT_NEAR(Points(later[0]).time[2], r.set, 2 * kSecond);
  free(later);

  // An empty span, and a set without mean motion, end at once with nothing.
  SatelliteRecord pair[2] = {rec, rec};
  pair[0].elements.meanMotion = 0;
  EXPECT_EQ(FindNextSatellitePasses(&site, &start, 0.0, pair, 2, kNoLimit, &now, &nowCount, &later, &laterCount,
                                    nullptr, nullptr),
            0);
  EXPECT_EQ(FindSatellitePasses(&site, &start, 600.0, pair, 1, kNoLimit, &now, nullptr, nullptr), 0);

  // Over the same span with a magnitude limit the daylight pass is not visible.
  EXPECT_EQ(FindNextSatellitePasses(&site, &start, 600.0, &rec, 1, 6.0, &now, &nowCount, &later, &laterCount, nullptr,
                                    nullptr),
            0);
  EXPECT_EQ(now, nullptr);
  EXPECT_EQ(later, nullptr);
}

TEST_F(SatellitePasses, TransitsAcrossATargetDisc) {
  const ObserverSite site = Site(kCases[1]);
  const SatelliteRecord rec = Satellite(0);
  const ReferencePass& r = FirstDaylightPass(1);
  // The target: the satellite's place at its closest approach, and a place half a degree
  // across its track from there.
  PassSearchContext ctx;
  InitPassSearch(&ctx, &site, kNoLimit);
  SetPassSatellite(&ctx, &rec);
  double ra, dec, range, ra2, dec2;
  ComputePassDirection(&ctx, r.closest, &ra, &dec, &range);
  ComputePassDirection(&ctx, r.closest + kSecond, &ra2, &dec2, &range);
  double across = ComputePositionAngle(ra, dec, ra2, dec2) + kPi / 2, offRa, offDec;
  OffsetByPositionAngle(across, 0.5 * kDeg, ra, dec, &offRa, &offDec);

  const AstroTime start = At(site, r.rise);
  const double radius = 0.25 * kDeg;
  struct TargetCase {
    double ra, dec, radius, minSeparation;
    int want;
    const char* what;
  } cases[] = {
      {ra, dec, radius, 0, 1, "centre on the track"},
      {offRa, offDec, radius, 0.5 * kDeg, 0, "disc smaller than the miss distance"},
      {offRa, offDec, 4 * radius, 0.5 * kDeg, 1, "disc larger than the miss distance"},
  };
  for (const TargetCase& c : cases) {
    SatellitePass* passes = nullptr;
    int32_t n = FindSatelliteTransits(&site, &start, 30.0, &rec, 1, kNoLimit, c.ra, c.dec, c.radius, &passes);
    ASSERT_EQ(n, c.want) << c.what;
    if (n == 0) {
      EXPECT_EQ(passes, nullptr);
      continue;
    }
    const Points p(passes[0]);
    EXPECT_EQ(p.kind[0], kPassEventEntersTarget);
    EXPECT_EQ(p.kind[1], kPassEventClosestToTarget);
    EXPECT_EQ(p.kind[2], kPassEventLeavesTarget);
    EXPECT_EQ(passes[0].satellite.catalogNumber + 0u, 25544u);
    // The minimisation stops within about 0.2 s, some 0.02 deg along the track at this speed.
    EXPECT_NEAR(p.separation[1], c.minSeparation, 0.02 * kDeg) << c.what;
    EXPECT_LT(p.time[0], p.time[1]);
    EXPECT_LT(p.time[1], p.time[2]);
    // Entry and exit lie on the rim, as far before the closest approach as after it.
    EXPECT_NEAR(p.separation[0], c.radius, 0.03 * kDeg) << c.what;
    EXPECT_NEAR(p.separation[2], c.radius, 0.03 * kDeg) << c.what;
    EXPECT_NEAR((p.separation[0] + p.separation[2]) / 2, c.radius, 0.01 * c.radius) << c.what;
    EXPECT_NEAR(p.time[1] - p.time[0], p.time[2] - p.time[1], 1e-3 * kSecond) << c.what;
    free(passes);
  }
}

TEST_F(SatellitePasses, SatellitesVisibleAtAnInstant) {
  const ObserverSite site = Site(kCases[1]);
  const ReferencePass& r = FirstDaylightPass(1);
  // The ISS culminating, the other satellite and one of unknown brightness for company.
  const SatelliteRecord sats[3] = {Satellite(1), Satellite(0, -0.5f), Satellite(0, 95.0f)};
  const AstroTime t = At(site, r.culmination);
  VisibleSatelliteEntry* entries = nullptr;
  ASSERT_EQ(FindVisibleSatellites(&site, &t, sats, 3, kNoLimit, &entries), 2);
  double altitude = entries[0].altitude, magnitude = entries[1].magnitude;
  EXPECT_NEAR(altitude, r.culminationAltitude, 1e-4);
  EXPECT_EQ(magnitude, 99.9);
  EXPECT_EQ(entries[0].illumination + 0, 0);
  free(entries);
  // With a limit the darkness counts: in daylight none is visible.
  entries = reinterpret_cast<VisibleSatelliteEntry*>(1);
  EXPECT_EQ(FindVisibleSatellites(&site, &t, sats, 3, 6.0, &entries), 0);
  EXPECT_EQ(entries, nullptr);
}

TEST_F(SatellitePasses, ProgressAndAbort) {
  const ObserverSite site = Site(kCases[1]);
  const AstroTime start = At(site, SearchStart(0));
  SatelliteRecord sats[40];
  for (SatelliteRecord& s : sats) s = Satellite(0);
  SatellitePass* passes = nullptr;

  // Progress after every 5 % of the satellites: at 2, 4, ..., 38 of 40.
  gProgressCalls = 0;
  gAbort = 0;
  gAbortAfter = -1;
  int32_t n = FindSatellitePasses(&site, &start, 1440.0, sats, 40, kNoLimit, &passes, &gAbort, CountProgress);
  EXPECT_EQ(gProgressCalls, 19);
  EXPECT_GT(n, 0);
  EXPECT_EQ(n % 40, 0);
  free(passes);

  // An abort raised during the search (here from the progress callback) stops it with nothing.
  gProgressCalls = 0;
  gAbort = 0;
  gAbortAfter = 3;
  passes = nullptr;
  EXPECT_EQ(FindSatellitePasses(&site, &start, 1440.0, sats, 40, kNoLimit, &passes, &gAbort, CountProgress), 0);
  EXPECT_EQ(passes, nullptr);
  EXPECT_EQ(gProgressCalls, 3);

  SatellitePass *now = nullptr, *later = nullptr;
  int32_t nowCount = -1, laterCount = -1;
  gAbort = 1;
  EXPECT_EQ(FindSatellitePassesSplit(&site, &start, 1440.0, sats, 40, kNoLimit, &now, &nowCount, &later, &laterCount,
                                     &gAbort, nullptr),
            0);
  EXPECT_EQ(now, nullptr);
  EXPECT_EQ(later, nullptr);
  EXPECT_EQ(nowCount + laterCount, 0);
  EXPECT_EQ(FindNextSatellitePasses(&site, &start, 1440.0, sats, 40, kNoLimit, &now, &nowCount, &later, &laterCount,
                                    &gAbort, nullptr),
            0);
  EXPECT_EQ(nowCount + laterCount, 0);
}

TEST_F(SatellitePasses, AlternativeStepsAgreeWithTheMainOnes) {
  const ObserverSite site = Site(kCases[1]);
  const SatelliteRecord rec = Satellite(0);
  const ReferencePass& r = FirstDaylightPass(1);
  static PassSearchContext ctx;
  InitPassSearch(&ctx, &site, kNoLimit);
  SetPassSatellite(&ctx, &rec);
  ctx.step = 0.1 * 2 * kPi / (ctx.elements.meanMotion * 1440);
  const double t = r.closest + 0.3 * ctx.step;
  SetPassTime(&ctx, t);
  SatellitePass brent = {}, stepped = {}, root = {};
  ASSERT_EQ(FindClosestApproach(&ctx, &brent), 1);
  ASSERT_EQ(FindClosestApproachStepped(&ctx, &stepped), 1);
  ASSERT_EQ(FindRangeRoot(&ctx, &root), 1);
  const double restored = ctx.time.julianDay;
  EXPECT_EQ(restored, t);
  for (const SatellitePass* p : {&brent, &stepped, &root}) {
    const Points pt(*p);
    EXPECT_NEAR(pt.time[1], r.closest, 2.5 * kSecond);
    EXPECT_NEAR(pt.range[1], r.closestRange, 0.1);
  }
  // Coarse boundaries from the closest approach: the rise and set through 10 deg.
  PassInstant mid;
  EvaluatePassInstant(&ctx, r.closest, &mid);
  ASSERT_EQ(mid.verdict, 1);
  ASSERT_EQ(mid.illumination, 0);
  SatellitePass coarse = {};
  ASSERT_EQ(FindPassBoundaryCoarse(&ctx, r.closest, -1, 1, 0, &coarse, 0), 1);
  ASSERT_EQ(FindPassBoundaryCoarse(&ctx, r.closest, 1, 1, 0, &coarse, 2), 1);
  const Points pc(coarse);
  EXPECT_NEAR(pc.time[0], r.rise, 2 * kSecond);
  EXPECT_NEAR(pc.time[2], r.set, 2 * kSecond);
  EXPECT_EQ(pc.kind[0], kPassEventCoarse);
}

TEST_F(SatellitePasses, AMagnitudeLimitKeepsPassesInADarkEnoughSky) {
  const ObserverSite site = Site(kCases[1]);
  const SatelliteRecord rec = Satellite(0, -0.5f);
  const AstroTime start = At(site, SearchStart(0));
  SatellitePass *all = nullptr, *dark = nullptr;
  int32_t n = FindSatellitePasses(&site, &start, 2 * 1440.0, &rec, 1, kNoLimit, &all, nullptr, nullptr);
  int32_t m = FindSatellitePasses(&site, &start, 2 * 1440.0, &rec, 1, 6.0, &dark, nullptr, nullptr);
  ASSERT_GT(m, 0);
  EXPECT_LT(m, n);
  for (int32_t i = 0; i < m; ++i) {
    const Points p(dark[i]);
    const ReferencePass* r = Containing(1, p.time[1]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->daylight, 0);
    for (int k = 0; k < 3; ++k) {
      int code = (uint16_t)dark[i].darknessCode[k];
      EXPECT_GT(code >> 8, 0) << "the sky was judged dark enough";
      EXPECT_LE(p.magnitude[k], 6.0 + 1e-9);
    }
    // A bright satellite counts as seen below 10 deg in a dark sky, but never below the horizon.
    EXPECT_GT(p.altitude[0], 0);
    EXPECT_GT(p.altitude[2], 0);
  }
  free(all);
  free(dark);
}
