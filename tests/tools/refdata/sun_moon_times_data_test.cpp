// The night's Sun and Moon times with the built series files against PyEphem (rows made by
// make_sun_moon_times_reference.py): a northern and a southern mid-latitude site through the
// seasons, polar day and night, and nights with and without astronomical darkness. Needs
// KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>

#include "catalog/sun_moon_times.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr double kTwoMinutes = 2.0 / 60.0;
// Markers of the Moon columns: the Moon never sets / never rises that night.
constexpr double kUp = 1000.0;
constexpr double kDown = -1000.0;

struct Row {
  double latitude, eastLongitude, zone;
  int year, month, day;
  double clock;
  double sunRise, sunTransit, sunSet, darkEnd, darkStart;
  // Hours from the night's midnight of the Moon's previous and next rise, transit and set.
  double moonRise[2], moonTransit[2], moonSet[2];
};
const Row kRows[] = {
#include "sun_moon_times_reference.inc"
};

using SunMoonTimesData = SeriesFolderTest;

bool IsMarker(double h) { return h == 0.0 || h == -1.0; }
double HoursApart(double a, double b) { return std::fabs(std::remainder(a - b, 24.0)); }

// A rise or set: the reference's marker exactly, else within two minutes.
void ExpectEvent(double ours, double reference, const char* what) {
  if (IsMarker(reference)) {
    EXPECT_EQ(ours, reference) << what;
  } else {
    EXPECT_LT(HoursApart(ours, reference), kTwoMinutes) << what << ": " << ours << " vs " << reference;
  }
}

// The Moon's event of the night is the one just before or just after its midnight. The times
// are solved within half a day of that midnight, so an event about noon may be either day's:
// only reference events within 11 hours of midnight are held against ours.
void ExpectMoonEvent(double ours, const double reference[2], const char* what) {
  if (reference[0] == kUp || reference[0] == kDown) {
    EXPECT_EQ(ours, reference[0] == kUp ? 0.0 : -1.0) << what;
    return;
  }
  double apart = 24.0;
  bool any = false;
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(reference[k]) > 11.0) continue;
    any = true;
    apart = std::fmin(apart, HoursApart(ours, reference[k]));
  }
  if (any) {
    EXPECT_LT(apart, kTwoMinutes) << what << ": " << ours << " vs " << reference[0] << " / " << reference[1];
  }
}

}  // namespace

TEST_F(SunMoonTimesData, NightTimesMatchAnIndependentEphemeris) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << r.latitude << " " << r.year << "-" << r.month << "-" << r.day);
    ObserverSite site;
    InitObserverSite(&site, -r.eastLongitude * kDeg, r.latitude * kDeg, 0, 6, r.zone, "night");
    AstroTime t = {};
    SetTimeFromDate(&t, &site, r.month, r.day, r.year, r.clock, kHoursAreLocal);
    ComputeDynamicalTime(&t, 0.0);
    ComputeSiderealTime(&site, &t);
    SunMoonTimes out;
    ASSERT_EQ(ComputeSunMoonTimes(&site, &t, &out), 1);
    ExpectEvent(out.sunRise, r.sunRise, "Sun rise");
    ExpectEvent(out.sunSet, r.sunSet, "Sun set");
    if (r.sunRise == -1.0) {
      EXPECT_EQ(out.sunTransit, -1.0);  // polar night: no transit above the horizon
    } else {
      EXPECT_LT(HoursApart(out.sunTransit, r.sunTransit), kTwoMinutes) << out.sunTransit << " vs " << r.sunTransit;
    }
    ExpectEvent(out.darkEnd, r.darkEnd, "end of astronomical night");
    ExpectEvent(out.darkStart, r.darkStart, "start of astronomical night");
    ExpectMoonEvent(out.moonRise, r.moonRise, "Moon rise");
    ExpectMoonEvent(out.moonSet, r.moonSet, "Moon set");
    ExpectMoonEvent(out.moonTransit, r.moonTransit, "Moon transit");
    for (double h : {out.sunRise, out.sunTransit, out.sunSet, out.darkEnd, out.darkStart, out.moonRise, out.moonTransit,
                     out.moonSet})
      EXPECT_TRUE(h >= -1.0 && h < 24.0) << h;
  }
}
