// The night's darkness strip with the built series files: the Sun and Moon of the model against
// PyEphem through a lunation, the strip against a slot-by-slot walk of the model, the night's
// dusk, dawn and moonrise in PyEphem's slots, and a polar-day strip without skips (references
// made by make_night_darkness_reference.py). Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/coordinates.h"
#include "catalog/object_place.h"
#include "catalog/sun_moon_times.h"
#include "engine/sky_darkness.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;
const int kSlots = 640;

struct LunationRow {
  double jdUT, sunAlt, moonAlt, moonFraction;
};
const LunationRow kLunation[] = {
#define LUNATION_ROWS
#include "night_darkness_reference.inc"
#undef LUNATION_ROWS
};
#define NIGHT_EVENTS
#include "night_darkness_reference.inc"
#undef NIGHT_EVENTS

using NightDarknessData = SeriesFolderTest;

// 106 W, 35 N, 2000 m, seven hours behind UT.
ObserverSite AnchorSite() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
  return site;
}

AstroTime LocalMidnight(const ObserverSite& site, int month, int day, int year) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, year, 0.0, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

double Refracted(double h) { return h < 10 * kDeg ? h + RefractionFromTrueAltitude(h) : h; }

// The model at every slot, with no skip: levels and darkness values.
struct Walk {
  std::vector<int> level;
  std::vector<double> darkness;
};
Walk WalkEverySlot(const ObserverSite& site, double noonJd) {
  Walk w;
  for (int i = 0; i < kSlots; ++i) {
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, unused, fraction, d;
    ComputeSunMoonGeometry(&site, noonJd + i / (kSlots - 1.0), 0, kNoObject, &sunAlt, &sunSep, &moonAlt, &moonFraction,
                           &moonSep, &unused, nullptr);
    w.level.push_back(
        ComputeSkyDarkness(&site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, -kPi / 2, &d, &fraction) >> 8);
    w.darkness.push_back(d);
  }
  return w;
}

int SlotOfJd(double jd, double noonJd) { return GetNightSlotOfHour(12 + (jd - noonJd) * 24, kSlots); }
int SlotOfHour(double hour) { return GetNightSlotOfHour(WrapHoursFrom12(hour), kSlots); }

}  // namespace

TEST_F(NightDarknessData, SunAndMoonThroughALunationAgainstPyEphem) {
  const ObserverSite site = AnchorSite();
  double worstSun = 0, worstMoon = 0, worstFraction = 0;
  for (const LunationRow& r : kLunation) {
    double sunAlt, sunSep, moonAlt, moonFraction, moonSep, unused = 0;
    ComputeSunMoonGeometry(&site, r.jdUT, 0, kNoObject, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep, &unused,
                           nullptr);
    worstSun = std::fmax(worstSun, std::fabs(sunAlt - Refracted(r.sunAlt)));
    worstMoon = std::fmax(worstMoon, std::fabs(moonAlt - Refracted(r.moonAlt)));
    worstFraction = std::fmax(worstFraction, std::fabs(moonFraction - r.moonFraction));
  }
  std::printf("worst Sun %.2f\", Moon %.2f\", Moon fraction %.5f\n", worstSun / kArcsec, worstMoon / kArcsec,
              worstFraction);
  // As the single-instant comparison allows: the Moon's 60 + 60 terms and libastro's phase.
  EXPECT_LT(worstSun, 5 * kArcsec);
  EXPECT_LT(worstMoon, 15 * kArcsec);
  EXPECT_LT(worstFraction, 0.003);
}

TEST_F(NightDarknessData, StripIsTheWalkOutsideItsCopiedStretches) {
  const ObserverSite site = AnchorSite();
  const AstroTime midnight = LocalMidnight(site, 3, 16, 2023);
  const double noon = midnight.julianDay - 0.5;
  std::vector<uint8_t> strip(kSlots, 77);
  ASSERT_EQ(FillNightDarknessStrip(&site, &midnight, strip.data(), kSlots), 1);
  const Walk walk = WalkEverySlot(site, noon);
  SunMoonTimes times;
  ComputeSunMoonTimes(&site, &midnight, &times);

  // Daylight: copied from noon to the sunset slot. Dark: copied from the first slot darker than
  // 0.988 to the earlier of the end of astronomical night and moonrise.
  const int daylightEnd = SlotOfHour(times.sunSet);
  int darkBegin = daylightEnd + 1;
  while (darkBegin < kSlots && !(walk.darkness[darkBegin] > 0.988)) ++darkBegin;
  const int darkEnd = std::min(SlotOfHour(times.darkEnd), SlotOfHour(times.moonRise));
  ASSERT_LT(darkBegin, darkEnd);
  int copiedDiffering = 0;
  for (int i = 0; i < kSlots; ++i) {
    int expected = walk.level[i];
    if (i <= daylightEnd) expected = walk.level[0];
    if (i >= darkBegin && i <= darkEnd) expected = walk.level[darkBegin];
    EXPECT_EQ(strip[i], expected) << "slot " << i;
    if (expected != walk.level[i]) ++copiedDiffering;
  }
  // The copies differ from the model where the Sun is just above the horizon and where the Moon
  // climbs from -4 deg to its rising.
  EXPECT_GT(copiedDiffering, 0);
}

TEST_F(NightDarknessData, DuskDawnAndMoonriseInPyEphemsSlots) {
  const ObserverSite site = AnchorSite();
  const AstroTime midnight = LocalMidnight(site, 3, 16, 2023);
  const double noon = midnight.julianDay - 0.5;
  SunMoonTimes times;
  ComputeSunMoonTimes(&site, &midnight, &times);
  EXPECT_EQ(SlotOfHour(times.darkStart), SlotOfJd(kDuskJd, noon));
  EXPECT_EQ(SlotOfHour(times.darkEnd), SlotOfJd(kDawnJd, noon));
  // Moonrise within the two minutes of the night-times comparison: at most one slot away.
  EXPECT_LE(std::abs(SlotOfHour(times.moonRise) - SlotOfJd(kMoonriseJd, noon)), 1);

  std::vector<uint8_t> strip(kSlots);
  ASSERT_EQ(FillNightDarknessStrip(&site, &midnight, strip.data(), kSlots), 1);
  // Darker than 0.988 (level 252 and above) from dusk: the dark stretch begins there.
  int darkBegin = 0;
  while (darkBegin < kSlots && strip[darkBegin] < 252) ++darkBegin;
  EXPECT_LE(std::abs(darkBegin - SlotOfJd(kDuskJd, noon)), 1) << "the sky is dark from dusk";

  // The Moon rises inside the dark window: the strip stays dark through moonrise's slot and
  // brightens at the next, although the model brightens from a Moon 4 deg below the horizon.
  const int moonrise = SlotOfHour(times.moonRise);
  ASSERT_LT(moonrise, SlotOfJd(kDawnJd, noon));
  const Walk walk = WalkEverySlot(site, noon);
  for (int i = darkBegin; i <= moonrise; ++i) ASSERT_EQ(strip[i], strip[darkBegin]) << "slot " << i;
  EXPECT_LT(strip[moonrise + 1], 250);
  EXPECT_EQ(strip[moonrise + 1], walk.level[moonrise + 1]);
  EXPECT_LT(walk.level[moonrise], 250);
}

TEST_F(NightDarknessData, PolarDayTakesNoSkip) {
  // 66.2 N at midsummer: the Sun never sets but dips within the twilight ramp about midnight.
  ObserverSite site;
  InitObserverSite(&site, -20 * kDeg, 66.2 * kDeg, 0, 6, 1, "midsummer");
  const AstroTime midnight = LocalMidnight(site, 6, 22, 2023);
  SunMoonTimes times;
  ComputeSunMoonTimes(&site, &midnight, &times);
  ASSERT_EQ(times.sunRise, 0.0);
  ASSERT_EQ(times.sunSet, 0.0);
  std::vector<uint8_t> strip(kSlots);
  ASSERT_EQ(FillNightDarknessStrip(&site, &midnight, strip.data(), kSlots), 1);
  const Walk walk = WalkEverySlot(site, midnight.julianDay - 0.5);
  int lit = 0;
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_EQ(strip[i], walk.level[i]) << "slot " << i;
    lit += walk.level[i] > 0;
  }
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, kSlots);
}
