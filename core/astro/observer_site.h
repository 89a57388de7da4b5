// observer_site.h: the observing location (ObserverSite) with its derived parallax and horizon
// terms, its daylight-saving rule (DstRule), and reading the PC clock and time zone.
#pragma once
#include <cstddef>
#include <cstdint>

struct AstroTime;

#pragma pack(push, 1)
// Daylight-saving rule; 19 bytes, stored inside ObserverSite records on disk.
struct DstRule {
  float startHour;       // local standard time on the start day
  float endHour;         // local daylight-time clock reading on the end day
  float shift;           // hours added to local time while the rule applies
  uint8_t startWeekday;  // 0 Sunday .. 6 Saturday
  uint8_t endWeekday;
  uint8_t startWeek;  // 0 first, 1 second, 2 third, 3 last of the month
  uint8_t endWeek;
  uint8_t startMonth;  // 1..12
  uint8_t endMonth;
  uint8_t mode;  // kDstNone, kDstAlways, kDstByRule
};

// One observing site; 132 bytes, stored whole in user/loc.bin and inside other records.
struct ObserverSite {
  double longitude;  // radians, positive west
  double latitude;   // radians, positive north
  double elevation;  // metres above sea level
  double sinLatitude;
  double cosLatitude;
  double horizonDip;         // dip of the sea horizon, radians, <= 0
  double limitingMagnitude;  // naked-eye limit at the site
  double rhoSinPhi;          // geocentric parallax terms, Earth equatorial radii
  double rhoCosPhi;
  double zoneOffset;  // hours, positive east: local standard time = UT + zoneOffset
  DstRule dst;
  char name[33];  // zero-terminated, at most 32 characters
};
#pragma pack(pop)

static_assert(sizeof(DstRule) == 19, "DstRule layout");
static_assert(offsetof(DstRule, endHour) == 4 && offsetof(DstRule, shift) == 8, "DstRule layout");
static_assert(offsetof(DstRule, startWeekday) == 12 && offsetof(DstRule, endWeekday) == 13, "DstRule layout");
static_assert(offsetof(DstRule, startWeek) == 14 && offsetof(DstRule, endWeek) == 15, "DstRule layout");
static_assert(offsetof(DstRule, startMonth) == 16 && offsetof(DstRule, endMonth) == 17, "DstRule layout");
static_assert(offsetof(DstRule, mode) == 18, "DstRule layout");
static_assert(sizeof(ObserverSite) == 132, "ObserverSite layout");
static_assert(offsetof(ObserverSite, latitude) == 8 && offsetof(ObserverSite, elevation) == 16, "ObserverSite layout");
static_assert(offsetof(ObserverSite, sinLatitude) == 24 && offsetof(ObserverSite, cosLatitude) == 32,
              "ObserverSite layout");
static_assert(offsetof(ObserverSite, horizonDip) == 40 && offsetof(ObserverSite, limitingMagnitude) == 48,
              "ObserverSite layout");
static_assert(offsetof(ObserverSite, rhoSinPhi) == 56 && offsetof(ObserverSite, rhoCosPhi) == 64,
              "ObserverSite layout");
static_assert(offsetof(ObserverSite, zoneOffset) == 72 && offsetof(ObserverSite, dst) == 80, "ObserverSite layout");
static_assert(offsetof(ObserverSite, name) == 99, "ObserverSite layout");

// DstRule.mode values.
constexpr uint8_t kDstNone = 0;
constexpr uint8_t kDstAlways = 1;
constexpr uint8_t kDstByRule = 2;
// DstRule week values.
constexpr int kDstWeekFirst = 0, kDstWeekSecond = 1, kDstWeekThird = 2, kDstWeekLast = 3;
// Longest site name kept.
constexpr int kSiteNameMax = 32;

// ---- Site ------------------------------------------------------------------------------------
// Longitude (rad, west +), latitude (rad), elevation (m), limiting magnitude, zone offset
// (h, east +), name (cut to 32 characters; null = empty). Mode 0 with the default rule fields.
// Returns 0 for a null site, else 1.
int InitObserverSite(ObserverSite* site, double longitude, double latitude, double elevation, double limitingMagnitude,
                     double zoneOffset, const char* name);
// Writes the default rule (second Sunday of March 2 h to first Sunday of November 2 h, shift
// 1 h) without touching the mode; returns rule.
DstRule* SetDefaultDstRule(DstRule* rule);
// Stores a rule; 0 (site unchanged) for a null site, a mode outside 0..2, or in mode 2 a week
// outside 0..3, a weekday outside 0..6 or a month outside 1..12; else 1.
int SetDstRule(ObserverSite* site, int32_t startWeek, int32_t startWeekday, int32_t startMonth, double startHour,
               int32_t endWeek, int32_t endWeekday, int32_t endMonth, double endHour, double shift, int32_t mode);

// ---- PC clock and time zone ------------------------------------------------------------------
// 1 when the PC's zone has daylight time, it is in force now and its shift is non-zero.
int PcDaylightTimeActive();
// Hours to add to the PC's local clock time to get UT (to 0.1 h).
double PcZoneOffsetHours();
// Sets t to the PC clock's present instant (local fields at the site's zone and rule). The
// caller completes it with ComputeDynamicalTime and ComputeSiderealTime.
void SetTimeToNow(ObserverSite* site, AstroTime* t);
// The instant 12 hours before now at the site's local clock.
void SetTimeTwelveHoursBack(ObserverSite* site, AstroTime* t);
// Local 0 h of today's date at the site.
void SetTimeToTodayMidnight(ObserverSite* site, AstroTime* t);
