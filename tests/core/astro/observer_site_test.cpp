// Observer site: derived terms, dip, name cut, daylight-saving rule; the PC clock and zone.
#include "astro/observer_site.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "astro/time_scales.h"
#include "platform/platform.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kF = 0.0033528131778969143;

void SetZone(const char* tz) {
#ifdef _WIN32
  std::string s = std::string("TZ=") + (tz ? tz : "");
  _putenv(s.c_str());
  _tzset();
#else
  if (tz)
    setenv("TZ", tz, 1);
  else
    unsetenv("TZ");
  tzset();
#endif
}

// Restores the process's TZ variable afterwards.
class ZoneGuard {
 public:
  ZoneGuard() {
    const char* tz = getenv("TZ");
    had_ = tz != nullptr;
    if (had_) old_ = tz;
  }
  ~ZoneGuard() { SetZone(had_ ? old_.c_str() : nullptr); }

 private:
  bool had_;
  std::string old_;
};
}  // namespace

TEST(ObserverSite, DerivedTermsDipAndName) {
  struct Case {
    double lat, elev, rhoSin, rhoCos, dip;
  } cases[] = {
      {0.0, 0.0, 0.0, 1.0, 0.0},
      {45 * kDeg, 1000.0, -1, -1, -0.00061668 * std::sqrt(1000.0)},
      {90 * kDeg, 0.0, 1.0 - kF, 0.0, 0.0},
      {90 * kDeg, 6378.14, 1.0 - kF + 0.001, 0.0, -0.00061668 * std::sqrt(6378.14)},
      // Meeus example 11.a: Palomar, 33 21' 22" N, 1706 m: 0.546861, 0.836339.
      {(33 + 21 / 60.0 + 22 / 3600.0) * kDeg, 1706.0, 0.546861, 0.836339, -0.00061668 * std::sqrt(1706.0)},
      {-30 * kDeg, -20.0, -1, -1, 0.0},  // below sea level: no sea horizon, no NaN
  };
  for (const Case& c : cases) {
    ObserverSite s;
    std::memset(&s, 0x55, sizeof s);
    ASSERT_EQ(InitObserverSite(&s, 0.5, c.lat, c.elev, 6.5, -5.0, "Here"), 1);
    SCOPED_TRACE(c.lat / kDeg);
    EXPECT_NEAR(+s.sinLatitude, std::sin(c.lat), 1e-15);
    EXPECT_NEAR(+s.cosLatitude, std::cos(c.lat), 1e-15);
    if (c.rhoSin >= 0) {
      EXPECT_NEAR(+s.rhoSinPhi, c.rhoSin, 1e-6);
    }
    if (c.rhoCos >= 0) {
      EXPECT_NEAR(+s.rhoCosPhi, c.rhoCos, 1e-6);
    }
    EXPECT_NEAR(+s.horizonDip, c.dip, 1e-12);
    EXPECT_FALSE(std::isnan(+s.rhoSinPhi) || std::isnan(+s.horizonDip));
    EXPECT_EQ(+s.zoneOffset, -5.0);
    EXPECT_EQ(+s.limitingMagnitude, 6.5);
    EXPECT_STREQ(+s.name, "Here");
    // Mode 0 with the default rule in place.
    EXPECT_EQ(+s.dst.mode, kDstNone);
    EXPECT_EQ(+s.dst.startMonth, 3);
    EXPECT_EQ(+s.dst.startWeek, kDstWeekSecond);
    EXPECT_EQ(+s.dst.endMonth, 11);
    EXPECT_EQ(+s.dst.endWeek, kDstWeekFirst);
    EXPECT_EQ(+s.dst.shift, 1.0f);
  }
  EXPECT_NEAR(-0.00061668 * std::sqrt(1000.0), -0.0195, 1e-4);

  ObserverSite s;
  const char* forty = "0123456789012345678901234567890123456789";
  ASSERT_EQ(InitObserverSite(&s, 0, 0, 0, 6, 0, forty), 1);
  EXPECT_EQ(std::string(+s.name), std::string(forty, 32));
  EXPECT_EQ(s.name[32], 0);
  ASSERT_EQ(InitObserverSite(&s, 0, 0, 0, 6, 0, nullptr), 1);
  EXPECT_STREQ(+s.name, "");
  EXPECT_EQ(InitObserverSite(nullptr, 0, 0, 0, 6, 0, "x"), 0);
}

TEST(ObserverSite, SetDstRuleChecksRangesOnlyForRuleMode) {
  ObserverSite s;
  InitObserverSite(&s, 0, 0, 0, 6, 0, "x");
  const ObserverSite before = s;
  struct Case {
    int sw, swd, sm, ew, ewd, em, mode, ok;
  } cases[] = {
      {0, 0, 13, 0, 0, 11, 2, 0}, {4, 0, 3, 0, 0, 11, 2, 0}, {0, 7, 3, 0, 0, 11, 2, 0},
      {0, 0, 3, 0, 0, 0, 2, 0},   {0, 0, 3, 0, 0, 11, 3, 0}, {0, 0, 3, 0, 0, 11, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetDstRule(&s, c.sw, c.swd, c.sm, 2.0, c.ew, c.ewd, c.em, 2.0, 1.0, c.mode), c.ok);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);  // rejected rules leave the site alone
  }
  EXPECT_EQ(SetDstRule(&s, 0, 0, 13, 1.5, 0, 0, 11, 2.5, 0.5, kDstNone), 1);
  EXPECT_EQ(+s.dst.startMonth, 13);
  EXPECT_EQ(+s.dst.startHour, 1.5f);
  EXPECT_EQ(+s.dst.endHour, 2.5f);
  EXPECT_EQ(+s.dst.shift, 0.5f);
  EXPECT_EQ(SetDstRule(nullptr, 0, 0, 3, 2, 0, 0, 11, 2, 1, 2), 0);
  DstRule r{};
  r.mode = 2;
  EXPECT_EQ(SetDefaultDstRule(&r), &r);
  EXPECT_EQ(+r.mode, 2);
  EXPECT_EQ(+r.startHour, 2.0f);
}

TEST(PcClock, NowAgreesWithTheSystemClock) {
  ObserverSite s;
  InitObserverSite(&s, 0, 0, 0, 6, 3.0, "x");
  AstroTime t{};
  double before = PlatformFileTimeToJulianDay(PlatformFileTimeNow());
  SetTimeToNow(&s, &t);
  double after = PlatformFileTimeToJulianDay(PlatformFileTimeNow());
  EXPECT_GE(+t.julianDay, before - 2.0 / 86400);
  EXPECT_LE(+t.julianDay, after + 2.0 / 86400);
  EXPECT_NEAR(std::remainder(t.localHours - t.utHours - 3.0, 24.0), 0.0, 1e-6);  // the site's zone

  AstroTime back{};
  SetTimeTwelveHoursBack(&s, &back);
  EXPECT_NEAR(t.julianDay - back.julianDay, 0.5, 3.0 / 86400);
  AstroTime midnight{};
  SetTimeToTodayMidnight(&s, &midnight);
  EXPECT_NEAR(+midnight.localHours, 0.0, 1e-5);
  EXPECT_LE(+midnight.julianDay, t.julianDay + 2.0 / 86400);
  EXPECT_GT(+midnight.julianDay, t.julianDay - 1.0);
  SetTimeToNow(&s, nullptr);  // no effect
}

TEST(PcClock, ZoneOffsetFromTheTzVariable) {
  ZoneGuard guard;
  struct Case {
    const char* tz;
    double want;
  } cases[] = {
      {"EST5", 5.0}, {"IST-5:30", -5.5}, {"NPT-5:45", -5.8}, {"XXX3:20", 3.3}, {"UTC0", 0.0},
  };
  for (const Case& c : cases) {
    SetZone(c.tz);
    EXPECT_NEAR(PcZoneOffsetHours(), c.want, 1e-12) << c.tz;
    EXPECT_EQ(PcDaylightTimeActive(), 0) << c.tz;
  }
  // A zone with daylight time: one hour less while it is in force.
  SetZone("EST5EDT");
  EXPECT_NEAR(PcZoneOffsetHours(), 5.0 - PcDaylightTimeActive(), 1e-12);
}
