// horizons.h: a site's local horizon (trees, houses, hills) every 6 degrees of azimuth, kept in
// one file per site under user/horizons, and the geometry on it: whether a direction is above
// the profile, and the hour angles and local times at which a fixed direction of a given
// declination crosses it.
//
// File: "user/horizons/<site name>.bin", the name escaped by EscapeFileName so that no site
// name can reach outside the folder or name a device. It holds block 0 (61 points) at offset 0;
// a second block of the same layout may follow at offset 1464. Every operation uses block 0,
// and a file made here holds only block 0.
//
// Azimuths in the profile run from north through east. The horizon altitudes are above the
// mathematical horizon, before the site's horizon dip. Point 60 repeats point 0 and closes the
// circle; the walks below take point 0 as the neighbour of point 59.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ObserverSite;

constexpr const char* kHorizonFolder = "user/horizons";
constexpr int kHorizonPoints = 61;
// 6 degrees in radians: the azimuth step between points.
constexpr double kHorizonStep = 0.10471975511965977;
// A profile buffer whose first value (point 0's azimuth) is this holds no profile.
constexpr double kNoHorizonProfile = -1.0;

#pragma pack(push, 1)
struct HorizonPoint {
  double azimuth;      // radians from north through east; point i at i x 6 degrees
  double altitude;     // radians above the mathematical horizon, before the horizon dip
  double declination;  // of this horizon point at the site's latitude (derived)
};
struct HorizonProfile {
  HorizonPoint points[kHorizonPoints];
};
#pragma pack(pop)
static_assert(sizeof(HorizonPoint) == 24, "horizon point is 24 bytes on disk");
static_assert(offsetof(HorizonPoint, altitude) == 8 && offsetof(HorizonPoint, declination) == 16,
              "horizon point layout");
static_assert(sizeof(HorizonProfile) == 1464, "horizon block is 61 points");

// ---- Files -------------------------------------------------------------------------------------
// "user/horizons/<escaped name>.bin" into out. 1, or 0 for an empty name or when the path does
// not fit. Only the first 32 characters of the name count, as a site keeps no more.
int HorizonFilePath(const char* siteName, char* out, size_t size);
// Makes user/horizons when missing; opens the site's file "r+b" when it exists. Null otherwise.
FILE* OpenHorizonProfile(const char* siteName);
// 1 when the site has a horizon file.
int HorizonFileExists(const char* siteName);
// Renames the old name's file to the new name's. 1 when that succeeded; 0 when there is no old
// file, the new name already has one, or the rename failed (nothing changes then).
int RenameHorizonFile(const char* oldName, const char* newName);
// 1 when the file existed and was deleted.
int DeleteHorizonFile(const char* siteName);
// Writes the default profile (altitude 10 degrees all round) with its declinations for the
// site, replacing any file the site had. 1/0; an old file stays whole on failure.
int CreateDefaultHorizon(const ObserverSite* site);

// ---- Blocks ------------------------------------------------------------------------------------
// Reads block 0 or 1 (offset 0 or 1464). 1 when all 61 points were read.
int ReadHorizonBlock(FILE* file, HorizonProfile* profile, int32_t block);
// Writes block 0 or 1. 1 when all 61 points were written.
int WriteHorizonBlock(FILE* file, const HorizonProfile* profile, int32_t block);
// Reads block 0, recomputes its declination column and writes it back. 1/0.
int ComputeHorizonDeclinations(FILE* file, const ObserverSite* site);
// Reads block 0 of the site's file, found by the site's name. 1/0 (0: the site has no profile).
int ReadSiteHorizon(const ObserverSite* site, HorizonProfile* profile);
// A site's profile as a pass over many objects (a list refresh) reads it once: while a store is
// installed on the thread, ReadSiteHorizon answers a site of the name it holds from it, and the
// first call for another name fills it. The pass owns the store (all zero when empty).
struct SiteHorizonReuse {
  int32_t filled;  // 1 once read: `name` and `found` hold
  int32_t found;   // the site had a profile: `profile` holds it
  char name[33];
  HorizonProfile profile;
};
// Makes `reuse` (null: none) this thread's store; returns the one it replaces, to be put back.
SiteHorizonReuse* SetSiteHorizonReuse(SiteHorizonReuse* reuse);

// ---- Geometry ----------------------------------------------------------------------------------
// 1 when the direction at hour angle H and declination (radians) with the given altitude
// (radians) lies on or above the profile, linearly interpolated in azimuth; else 0.
int IsAboveHorizonProfile(const ObserverSite* site, double hourAngle, double declination, double altitude,
                          const HorizonProfile* profile);
// 1 when an object of that declination at hour angle h (hours, negative east of the meridian,
// in (-12, 12]) is above the profile; else 0.
int IsAboveHorizonAtHourAngle(const ObserverSite* site, double declination, const HorizonProfile* profile,
                              double hourAngle);
// Local times at which a fixed direction of that declination rises over and sets behind the
// profile. hourAngle is its hour angle (radians) at the reference instant, referenceHours the
// local clock hours of that instant. Times = reference - (H0 - H) x 0.9972696632424821 (sidereal
// to solar hours), each brought within [-12, 12] by WrapHoursToHalfDay.
// Returns 1 with both times; 0 with both 0 when the direction never sinks below the profile;
// -1 with both -2 when it never clears it.
int HorizonCrossings(const ObserverSite* site, double declination, const HorizonProfile* profile, double hourAngle,
                     double referenceHours, double* rise, double* set);
// The rise alone: 1 with the time; 0 with 0 (always above); -1 with -1 (never above).
int HorizonRiseTime(const ObserverSite* site, double declination, const HorizonProfile* profile, double hourAngle,
                    double referenceHours, double* time);
// The set alone, with the same results.
int HorizonSetTime(const ObserverSite* site, double declination, const HorizonProfile* profile, double hourAngle,
                   double referenceHours, double* time);
// Hour angle in hours, in (-12, 12], of the direction at azimuth A (radians from south,
// westward) and altitude h: atan2(sin A, cos A sin lat + tan h cos lat). 0 when cos h is 0.
double HourAngleFromAzAlt(const ObserverSite* site, double azimuthFromSouth, double altitude);
// Orders two points by declination: negative, 0 or positive.
int CompareHorizonPoints(const void* a, const void* b);

// The names under which the object loader asks for the profile crossings.
inline int SolveHorizonRiseSet(const ObserverSite* site, double declination, const HorizonProfile* profile,
                               double hourAngle, double referenceHours, double* rise, double* set) {
  return HorizonCrossings(site, declination, profile, hourAngle, referenceHours, rise, set);
}
inline int SolveHorizonRise(const ObserverSite* site, double declination, const HorizonProfile* profile,
                            double hourAngle, double referenceHours, double* time) {
  return HorizonRiseTime(site, declination, profile, hourAngle, referenceHours, time);
}
inline int SolveHorizonSet(const ObserverSite* site, double declination, const HorizonProfile* profile,
                           double hourAngle, double referenceHours, double* time) {
  return HorizonSetTime(site, declination, profile, hourAngle, referenceHours, time);
}
