// load_user_objects.cpp: loaders of the user's own stars, comets, minor planets and deep-sky
// objects from the supplementary database, and of Earth satellites from the satellite file.
#include <cstdio>

#include "astro/satellite_files.h"
#include "astro/satellite_position.h"
#include "catalog/constellations.h"
#include "catalog/object_loader.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"

namespace {

// Converts arcminutes to radians; for example, 10 arcminutes ≈ 2.909e-3 rad.
constexpr double kArcminute = 3.14159265358979323846 / 10800.0;

}  // namespace

void FillUserDeepSkyObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, uint8_t objectClass,
                           double ra, double dec, double magnitude, double size1, double size2) {
  rec->ra2000 = ra;
  rec->dec2000 = dec;
  rec->magnitude = static_cast<float>(magnitude);
  rec->majorSize = static_cast<float>(size1 * kArcminute);
  rec->minorSize = static_cast<float>(size2 * kArcminute);
  // The larger axis becomes the display size.
  rec->displaySize = rec->majorSize > rec->minorSize ? rec->majorSize : rec->minorSize;
  rec->magnitude2 = 99.9f;
  rec->pmRa = rec->pmDec = 0.0f;
  // Called only after the J2000 place, magnitude and sizes are in rec.
  ComputeFixedObjectPlace(site, time, rec);
  const uint32_t mask = UserDeepSkyTypeMask(objectClass);
  // A zero mask leaves the record's existing typeMask in place.
  if (mask != 0) rec->typeMask = mask;
}

int LoadUserStarObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                       int byId) {
  // Only lookups by a positive id are served, and the text argument is ignored. The same holds for
  // the loaders below.
  if (!records || !byId || number <= 0) return 0;
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  if (!f) return 0;
  double ra = 0, dec = 0, magnitude = 0;
  const int found = GetUserStarByPid(f, number, nullptr, &ra, &dec, &magnitude);
  // The file is closed straight after the lookup, and the count it reported is not used.
  std::fclose(f);
  if (found != 1) return 0;
  records->id = number;
  // User stars get a delta of 0.0, unlike minor planets, which pass their computed Delta.
  FillMovingObject(site, time, 0.0, records, ra, dec, magnitude);
  return 1;
}

int LoadUserDeepSkyObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                          int byId) {
  if (!records || !byId || number <= 0) return 0;
  int32_t count = 0;
  FILE* f = OpenUserDeepSky(&count);
  if (!f) return 0;
  UserDeepSkyValues v;
  const int found = GetUserDeepSkyByPid(f, number, &v);
  std::fclose(f);
  if (found != 1) return 0;
  records->id = number;
  FillUserDeepSkyObject(site, time, records, v.objectClass, v.ra, v.dec, v.magnitude, v.majorAxis, v.minorAxis);
  return 1;
}

int LoadUserCometObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                        int byId) {
  // The number must fit in 16 bits (1..65535). A time is required because the position depends on
  // it.
  if (!records || !byId || !time || number <= 0 || number > 0xFFFF) return 0;
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  if (!f) return 0;
  double ra = 0, dec = 0, r = 0, delta = 0, magnitude = 0, coma = 0;
  OrbitalElements work;
  const int found = UserCometPosition(f, time, number, nullptr, &ra, &dec, &r, &delta, nullptr, &magnitude, &coma,
                                      nullptr, nullptr, nullptr, &work, nullptr);
  std::fclose(f);
  if (found != 1) return 0;
  records->id = number;
  // The coma value goes to FillCometObject together with the place, Delta and magnitude.
  FillCometObject(site, time, records, ra, dec, delta, magnitude, coma);
  return 1;
}

int LoadUserMinorPlanetObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time,
                              ObjectRecord* records, int byId) {
  if (!records || !byId || !time || number <= 0) return 0;
  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  if (!f) return 0;
  double ra = 0, dec = 0, r = 0, delta = 0, magnitude = 0;
  OrbitalElements work;
  const int found = UserMinorPlanetPosition(f, time, number, nullptr, &ra, &dec, &r, &delta, nullptr, &magnitude,
                                            nullptr, &work, nullptr);
  std::fclose(f);
  if (found != 1) return 0;
  records->id = number;
  FillMovingObject(site, time, delta, records, ra, dec, magnitude);
  return 1;
}

int LoadEarthSatelliteObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time,
                             ObjectRecord* records, int byId) {
  // Satellites are found only by catalogue number, and their place is topocentric.
  if (!records || !byId || number <= 0) return 0;
  ObjectRecord* rec = records;
  rec->id = number;
  // Stored whole in list files: the field is written on every load, whatever follows.
  rec->satelliteVisibility = 0;
  SatelliteRecord satellite;
  int32_t index = 0;
  // A satellite that is not found returns 0, with id and satelliteVisibility already written.
  if (!FindSatelliteRecord(&satellite, static_cast<uint32_t>(number), &index)) return 0;
  // Site and time are checked only after the lookup, so a found satellite still gets the fields
  // above written before returning 0.
  if (!site || !time) return 0;
  double ra = 0, dec = 0, altitude = 0, azimuth = 0, range = 0, magnitude = 0;
  int32_t illumination = 0;
  int16_t darknessCode = 0;  // the position call does not judge the darkness: stays 0
  // A decayed satellite has no place to show.
  if (ComputeEarthSatellite(site, &satellite, time, &ra, &dec, &altitude, &azimuth, &range, &magnitude, &illumination,
                            &darknessCode) < 0)
    return 0;
  // The topocentric place fills both the apparent and the J2000 fields.
  rec->apparentRa = rec->ra2000 = ra;
  rec->apparentDec = rec->dec2000 = dec;
  rec->magnitude = static_cast<float>(magnitude);
  // magnitude2 carries the range, and flags carries the illumination narrowed to 8 bits.
  rec->magnitude2 = static_cast<float>(range);
  rec->flags = static_cast<uint8_t>(illumination);
  rec->satelliteVisibility = static_cast<uint16_t>(darknessCode);
  const int c = FindConstellationAt(ra, dec, time->centuriesTT);
  // A negative constellation index is stored as 255.
  rec->constellation = c < 0 ? 255 : static_cast<uint8_t>(c);
  rec->majorSize = rec->minorSize = rec->displaySize = 0.0f;
  return 1;
}
