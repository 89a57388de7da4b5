// horizon_geometry.cpp: directions against a horizon profile, and the hour angles and times at
// which a fixed declination crosses it.
#include "store/horizons.h"

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/observer_site.h"
#include "astro/rise_set.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHoursPerRadian = 12.0 / kPi;
// Sidereal hours to mean solar hours.
constexpr double kSiderealToSolar = 0.9972696632424821;
// Segments 0..59; the neighbour of point 59 is point 0.
constexpr int kSegments = kHorizonPoints - 1;

// Where the diurnal circle of one declination meets the profile.
struct ProfileCrossings {
  int count;         // crossed segments
  double riseHours;  // hour angle of the first crossed segment's crossing
  double setHours;   // hour angle of the last crossed segment's crossing
  double highest;    // highest and lowest declination of points 0..59
  double lowest;
};

// Hour angle (hours) of the crossing of declination d in segment i, interpolating linearly in
// declination between its two points.
double CrossingHourAngle(const ObserverSite* site, const HorizonProfile* profile, int i, double d) {
  const HorizonPoint& a = profile->points[i];
  const HorizonPoint& b = profile->points[(i + 1) % kSegments];
  // A segment whose two points share the declination is met at its first point (no 0/0).
  double span = b.declination - a.declination;
  double f = span != 0.0 ? (d - a.declination) / span : 0.0;
  double altitude = a.altitude + f * (b.altitude - a.altitude) + site->horizonDip;
  // From the point's own azimuth, so that the last segment runs from 354 to 360 degrees.
  double azimuth = ReduceAngle(a.azimuth + f * kHorizonStep + kPi, kTwoPi);
  return HourAngleFromAzAlt(site, azimuth, altitude);
}

ProfileCrossings FindCrossings(const ObserverSite* site, const HorizonProfile* profile, double d) {
  ProfileCrossings c = {0, 0.0, 0.0, profile->points[0].declination, profile->points[0].declination};
  int first = -1, last = -1;
  for (int i = 0; i < kSegments; ++i) {
    double a = profile->points[i].declination;
    double b = profile->points[(i + 1) % kSegments].declination;
    if (a > c.highest) c.highest = a;
    if (a < c.lowest) c.lowest = a;
    if (d >= std::fmin(a, b) && d <= std::fmax(a, b)) {
      if (first < 0) first = i;
      last = i;
      ++c.count;
    }
  }
  if (c.count >= 2) {
    c.riseHours = CrossingHourAngle(site, profile, first, d);
    c.setHours = CrossingHourAngle(site, profile, last, d);
  }
  return c;
}

// Without two crossings: 1 when the declination never sinks below the profile (the pole stands
// higher than the profile on its side and the circle stays poleward of every point).
int AlwaysAbove(const ObserverSite* site, const HorizonProfile* profile, const ProfileCrossings& c, double d) {
  if (site->latitude > 0.0) return d > c.highest && site->latitude > profile->points[0].altitude;
  return d < c.lowest && std::fabs(site->latitude) > profile->points[kSegments / 2].altitude;
}

// Clock time of hour angle h (hours) from the reference hour angle H0 (radians) at the
// reference clock time.
double CrossingTime(double h, double hourAngle, double referenceHours) {
  double time = referenceHours - (hourAngle * kHoursPerRadian - h) * kSiderealToSolar;
  WrapHoursToHalfDay(&time);
  return time;
}

// The common walk of the three time solvers: 1 with the crossings, else 0 (always above) or
// -1 (never above).
int SolveCrossings(const ObserverSite* site, double d, const HorizonProfile* profile, ProfileCrossings* c) {
  *c = FindCrossings(site, profile, d);
  if (c->count >= 2) return 1;
  return AlwaysAbove(site, profile, *c, d) ? 0 : -1;
}

// The rise (which 0) or the set (which 1) alone: -1 instead of -2 when never above.
int OneCrossingTime(const ObserverSite* site, double d, const HorizonProfile* profile, double hourAngle,
                    double referenceHours, int which, double* time) {
  double times[2];
  int result = HorizonCrossings(site, d, profile, hourAngle, referenceHours, &times[0], &times[1]);
  if (time) *time = result == -1 ? -1.0 : times[which];
  return result;
}
}  // namespace

double HourAngleFromAzAlt(const ObserverSite* site, double azimuthFromSouth, double altitude) {
  double c = std::cos(altitude);
  if (!site || c == 0.0) return 0.0;
  double h = ReduceAngle(SafeAtan2(std::sin(azimuthFromSouth), std::cos(azimuthFromSouth) * site->sinLatitude +
                                                                   std::tan(altitude) * site->cosLatitude),
                         kTwoPi);
  if (h > kPi) h -= kTwoPi;
  return h * kHoursPerRadian;
}

int IsAboveHorizonProfile(const ObserverSite* site, double hourAngle, double declination, double altitude,
                          const HorizonProfile* profile) {
  if (!site || !profile) return 0;
  double azimuth = ReduceAngle(ComputeAzimuth(site, hourAngle, declination) - kPi, kTwoPi);
  if (azimuth >= kTwoPi) azimuth = 0.0;
  int i = (int)(azimuth / kHorizonStep);
  if (i > kSegments - 1 || i < 0) i = 0;
  const HorizonPoint& a = profile->points[i];
  const HorizonPoint& b = profile->points[(i + 1) % kSegments];
  double limit = a.altitude + (azimuth - a.azimuth) / kHorizonStep * (b.altitude - a.altitude);
  return altitude - site->horizonDip >= limit ? 1 : 0;
}

int IsAboveHorizonAtHourAngle(const ObserverSite* site, double declination, const HorizonProfile* profile,
                              double hourAngle) {
  if (!site || !profile) return 0;
  ProfileCrossings c;
  int result = SolveCrossings(site, declination, profile, &c);
  if (result != 1) return result == 0 ? 1 : 0;
  if (hourAngle <= 0.0) return hourAngle >= c.riseHours ? 1 : 0;
  return hourAngle <= c.setHours ? 1 : 0;
}

int HorizonCrossings(const ObserverSite* site, double declination, const HorizonProfile* profile, double hourAngle,
                     double referenceHours, double* rise, double* set) {
  double r = -2.0, s = -2.0;
  ProfileCrossings c;
  int result = site && profile ? SolveCrossings(site, declination, profile, &c) : -1;
  if (result == 1) {
    r = CrossingTime(c.riseHours, hourAngle, referenceHours);
    s = CrossingTime(c.setHours, hourAngle, referenceHours);
  } else if (result == 0) {
    r = s = 0.0;
  }
  if (rise) *rise = r;
  if (set) *set = s;
  return result;
}

int HorizonRiseTime(const ObserverSite* site, double declination, const HorizonProfile* profile, double hourAngle,
                    double referenceHours, double* time) {
  return OneCrossingTime(site, declination, profile, hourAngle, referenceHours, 0, time);
}

int HorizonSetTime(const ObserverSite* site, double declination, const HorizonProfile* profile, double hourAngle,
                   double referenceHours, double* time) {
  return OneCrossingTime(site, declination, profile, hourAngle, referenceHours, 1, time);
}

int CompareHorizonPoints(const void* a, const void* b) {
  double da = ((const HorizonPoint*)a)->declination, db = ((const HorizonPoint*)b)->declination;
  return da < db ? -1 : da > db ? 1 : 0;
}
