// Rising, transit and setting of the Moon and the Sun with the built series files: the twice
// refined times against a brute-force altitude search. Needs KV_SS_DIR as
// solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>

#include "astro/body_types.h"
#include "astro/coordinates.h"
#include "catalog/object_place.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

using ObjectPlaceData = SeriesFolderTest;

AstroTime LocalTime(const ObserverSite& site, const AstroTime& date, double hours) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, date.month, date.day, date.year, hours, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  return t;
}

// Geometric altitude of the body's apparent topocentric place; its hour angle into *ha.
double BodyAltitude(const ObserverSite& site, const AstroTime& t, int32_t body, double* ha) {
  double ra = 0, dec = 0;
  EXPECT_EQ(ComputeMovingObjectPosition(&site, &t, kSourceSolarSystem, body, &ra, &dec), 1);
  *ha = HourAngle(&t, ra, kLocalApparentSidereal);
  return ComputeAltitude(&site, *ha, dec);
}

double HoursApart(double a, double b) { return std::fabs(std::remainder(a - b, 24.0)); }

}  // namespace

TEST_F(ObjectPlaceData, MovingBodiesRefinedToBruteForce) {
  ObserverSite site;
  InitObserverSite(&site, -10 * kDeg, 50 * kDeg, 0, 6, 1, "refine");
  const double h0 = -0.8333 * kDeg;
  AstroTime march = {}, september = {};
  march.month = 3, march.day = 10, march.year = 2026;
  september.month = 9, september.day = 2, september.year = 2026;
  const AstroTime dates[] = {LocalTime(site, march, 21.0), LocalTime(site, september, 23.0)};
  for (int32_t body : {kBodySun, kBodyMoon}) {
    for (const AstroTime& t : dates) {
      SCOPED_TRACE(body);
      ObjectRecord rec;
      InitObjectRecord(&rec);
      rec.source = kSourceSolarSystem;
      rec.id = body;
      double ra = 0, dec = 0;
      ASSERT_EQ(ComputeMovingObjectPosition(&site, &t, kSourceSolarSystem, body, &ra, &dec), 1);
      rec.apparentRa = ra;
      rec.apparentDec = dec;
      ObjectRecord single = rec;
      single.source = kSourceGalaxy;  // the same place, taken as fixed: one step only
      ASSERT_EQ(ComputeRiseTransitSet(&site, &t, h0, &rec), 1);
      ComputeRiseTransitSet(&site, &t, h0, &single);

      double rise = -1, set = -1, transit = -1, prevHa = 0, ha = 0;
      // Steps across midnight: the date of the instant changes, so build it from the
      // midnight of the night (local hours past 24 on the next date).
      AstroTime mid = LocalTime(site, t, 12.0);
      double prev = BodyAltitude(site, mid, body, &prevHa);
      for (int step = 1; step <= 24 * 120; ++step) {
        AstroTime s = mid;
        s.julianDay = mid.julianDay + step / 2880.0;
        JulianDayToTime(&site, &s);
        ComputeDynamicalTime(&s, 0.0);
        ComputeSiderealTime(&site, &s);
        const double alt = BodyAltitude(site, s, body, &ha);
        if (prev < h0 && alt >= h0) rise = s.localHours;
        if (prev >= h0 && alt < h0) set = s.localHours;
        if (prevHa < 0 && ha >= 0 && ha - prevHa < 1) transit = s.localHours;  // the meridian
        prev = alt;
        prevHa = ha;
      }
      EXPECT_LT(HoursApart(+rec.riseTime, rise), 1.0 / 60) << +rec.riseTime << " vs " << rise;
      EXPECT_LT(HoursApart(+rec.setTime, set), 1.0 / 60) << +rec.setTime << " vs " << set;
      EXPECT_LT(HoursApart(+rec.transitTime, transit), 1.0 / 60) << +rec.transitTime << " vs " << transit;
      if (body == kBodyMoon) {
        // The Moon moves about 13 degrees a day: the single-step estimate is tens of
        // minutes off at rising or setting.
        EXPECT_GT(HoursApart(+single.riseTime, rise) + HoursApart(+single.setTime, set), 0.25);
      }
    }
  }
}
