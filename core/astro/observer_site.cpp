// observer_site.cpp: site initialisation with its derived parallax and horizon terms, and the
// daylight-saving rule.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/observer_site.h"

// Every stored field is set here. The mode is written before SetDefaultDstRule because that call
// leaves the mode alone. Longitude and latitude come in radians, which is what sin, cos and tan
// below expect.
int InitObserverSite(ObserverSite* site, double longitude, double latitude, double elevation, double limitingMagnitude,
                     double zoneOffset, const char* name) {
  if (!site) return 0;
  site->longitude = longitude;
  site->latitude = latitude;
  site->elevation = elevation;
  site->limitingMagnitude = limitingMagnitude;
  site->zoneOffset = zoneOffset;
  site->dst.mode = kDstNone;
  SetDefaultDstRule(&site->dst);

  // Earth's flattening 1/298.257; elevation in Earth equatorial radii.
  const double f = 0.0033528131778969143;
  // This is the elevation in Earth equatorial radii; for example, 1000 m gives about 0.000157. It
  // is added along the geodetic vertical in both parallax terms.
  const double hr = elevation / 6378140.0;
  site->sinLatitude = std::sin(latitude);
  site->cosLatitude = std::cos(latitude);
  // geocentric latitude through the reduced latitude u
  double u = std::atan((1.0 - f) * std::tan(latitude));
  // At latitude 0, u is 0, so rhoSinPhi is 0 and rhoCosPhi is 1 + hr. The dip below then gives,
  // for 100 m of elevation, -0.00061668 x 10 = -0.0062 rad.
  site->rhoSinPhi = (1.0 - f) * std::sin(u) + hr * site->sinLatitude;
  site->rhoCosPhi = std::cos(u) + hr * site->cosLatitude;
  // radians; a negative elevation has no sea horizon below it
  site->horizonDip = elevation > 0.0 ? -0.00061668 * std::sqrt(elevation) : 0.0;

  // The whole buffer is zeroed first so that the bytes after the terminator are 0 in a record
  // written whole to disk. %.*s copies at most 32 characters, so byte 32 stays the terminator.
  std::memset(site->name, 0, sizeof site->name);
  snprintf(site->name, sizeof site->name, "%.*s", kSiteNameMax, name ? name : "");
  return 1;
}

// The mode is left untouched, so a site in mode 0 keeps ignoring these fields until SetDstRule
// changes the mode. A null rule comes back as null.
DstRule* SetDefaultDstRule(DstRule* rule) {
  if (!rule) return rule;
  rule->startHour = 2.0f;
  rule->endHour = 2.0f;
  rule->shift = 1.0f;
  rule->startWeekday = 0;
  rule->endWeekday = 0;
  rule->startWeek = kDstWeekSecond;
  rule->endWeek = kDstWeekFirst;
  rule->startMonth = 3;
  rule->endMonth = 11;
  return rule;
}

int SetDstRule(ObserverSite* site, int32_t startWeek, int32_t startWeekday, int32_t startMonth, double startHour,
               int32_t endWeek, int32_t endWeekday, int32_t endMonth, double endHour, double shift, int32_t mode) {
  // Modes 0 and 1 skip the range checks. Their week, weekday and month values are stored as given
  // but cut to 8 bits, and the hours are cut to float.
  if (!site || mode < 0 || mode > 2) return 0;
  if (mode == kDstByRule) {
    if (startWeek < 0 || startWeek > 3 || endWeek < 0 || endWeek > 3) return 0;
    if (startWeekday < 0 || startWeekday > 6 || endWeekday < 0 || endWeekday > 6) return 0;
    if (startMonth < 1 || startMonth > 12 || endMonth < 1 || endMonth > 12) return 0;
  }
  DstRule& r = site->dst;
  r.startWeek = (uint8_t)startWeek;
  r.startWeekday = (uint8_t)startWeekday;
  r.startMonth = (uint8_t)startMonth;
  r.startHour = (float)startHour;
  r.endWeek = (uint8_t)endWeek;
  r.endWeekday = (uint8_t)endWeekday;
  r.endMonth = (uint8_t)endMonth;
  r.endHour = (float)endHour;
  r.shift = (float)shift;
  r.mode = (uint8_t)mode;
  return 1;
}
