// load_fixed.cpp: loaders of constellations, sky positions, plotted images and galaxies.
#include <cstdio>

#include "astro/numeric.h"
#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "catalog/galaxies.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"
#include "store/image_plates.h"

namespace {

// Radians per arcminute (pi/10800), so a 10-arcminute axis becomes about 0.00291 radians.
constexpr double kArcminute = 3.14159265358979323846 / 10800.0;

}  // namespace

// Places the object at the middle of the constellation's bounding box and sizes it from the box.
// The major size is the widest of three spans measured along the top, middle and bottom
// declinations. The minor size is the span from corner to corner.
void FillConstellationObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id, double ra1,
                             double ra2, double dec1, double dec2) {
  rec->id = id;
  // The right ascension is ra1 plus half of AngleDifference(ra1, ra2), not the plain mean of the
  // two values.
  rec->ra2000 = ra1 + AngleDifference(ra1, ra2) / 2.0;
  rec->dec2000 = dec1 + (dec2 - dec1) / 2.0;
  rec->pmRa = rec->pmDec = 0.0f;
  // At a fixed difference in right ascension, a span is longer the nearer it lies to the equator.
  // The middle span covers a box that straddles the equator.
  const double top = AngularSeparation(ra1, dec2, ra2, dec2);
  const double middle = AngularSeparation(ra1, (dec1 + dec2) / 2.0, ra2, (dec1 + dec2) / 2.0);
  const double bottom = AngularSeparation(ra1, dec1, ra2, dec1);
  double major = top > middle ? top : middle;
  if (bottom > major) major = bottom;
  // This joins opposite corners, (ra1, dec2) to (ra2, dec1).
  const double minor = AngularSeparation(ra1, dec2, ra2, dec1);
  rec->majorSize = static_cast<float>(major);
  rec->minorSize = static_cast<float>(minor);
  rec->displaySize = static_cast<float>(major > minor ? major : minor);
  rec->magnitude = 0.0f;
  rec->magnitude2 = 99.9f;
  ComputeFixedObjectPlace(site, time, rec);
}

// With byId set, number is the id itself. Otherwise the typed designation, read with the kind in
// records->subKind, gives the id. Returns 1 when the bounds are read and filled, else 0.
int LoadConstellationObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time,
                            ObjectRecord* records, int byId) {
  if (!records) return 0;
  int32_t id = number;
  if (!byId && !FindObjectIdByDesignation(kSourceConstellation, records->subKind, number, text, &id)) return 0;
  FILE* f = OpenConstellationBounds();
  if (!f) return 0;
  double ra1 = 0, ra2 = 0, dec1 = 0, dec2 = 0;
  const int ok = ReadConstellationBounds(f, id, &ra1, &ra2, &dec1, &dec2);
  // The file is closed before the result is checked, so it is closed on both outcomes.
  fclose(f);
  if (!ok) return 0;
  FillConstellationObject(site, time, records, id, ra1, ra2, dec1, dec2);
  return 1;
}

// Reads no file: the place is unpacked from angles already stored in the record. It always returns
// 1 for a non-null record.
int LoadSkyPositionObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec) {
  if (!rec) return 0;
  rec->id = 0;
  rec->ra2000 = UnpackSkyAngle(rec->packedRa);
  rec->dec2000 = UnpackSkyAngle(rec->packedDec);
  rec->majorSize = rec->minorSize = rec->displaySize = 0.0f;
  rec->magnitude = rec->magnitude2 = 99.9f;
  rec->typeMask = kTypeSkyPositionStored;
  rec->pmRa = rec->pmDec = 0.0f;
  ComputeFixedObjectPlace(site, time, rec);
  const int c = FindConstellationAt(rec->ra2000, rec->dec2000, 0.0);
  // 255 stands for no constellation when the lookup returns a negative index.
  rec->constellation = c < 0 ? 255 : static_cast<uint8_t>(c);
  return 1;
}

// Plates load only by id, and the typed text is ignored. The plate's height becomes the display
// size.
int LoadImagePlateObject(int32_t number, char*, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                         int byId) {
  if (!records || !byId || number < 0) return 0;
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  if (!f) return 0;
  ImagePlate plate;
  const int ok = ReadImagePlate(f, &plate, number);
  fclose(f);
  if (!ok) return 0;
  ObjectRecord* rec = records;
  rec->id = number;
  rec->ra2000 = plate.ra;
  rec->dec2000 = plate.dec;
  rec->magnitude = 0.0f;
  rec->majorSize = rec->minorSize = 0.0f;
  rec->displaySize = static_cast<float>(plate.height);
  rec->magnitude2 = 99.9f;
  rec->pmRa = rec->pmDec = 0.0f;
  ComputeFixedObjectPlace(site, time, rec);
  // The type mask is cleared after the place is computed.
  rec->typeMask = 0;
  return 1;
}

void FillGalaxyObject(const ObserverSite* site, const AstroTime* time, ObjectRecord* rec, int32_t id,
                      const GalaxyRecord* galaxy) {
  rec->id = id;
  rec->ra2000 = galaxy->ra;
  rec->dec2000 = galaxy->dec;
  rec->pmRa = rec->pmDec = 0.0f;
  rec->magnitude = static_cast<float>(galaxy->magnitude);
  rec->magnitude2 = static_cast<float>(galaxy->surfaceBrightness);
  rec->majorSize = static_cast<float>(galaxy->majorAxis * kArcminute);
  rec->minorSize = static_cast<float>(galaxy->minorAxis * kArcminute);
  // A galaxy without a measured size still gets a symbol of one arcminute.
  rec->displaySize = galaxy->majorAxis == 0.0 ? 0.00029088822f : rec->majorSize;
  ComputeFixedObjectPlace(site, time, rec);
}

// A designation may match several galaxies. Their ids fill records[0..count-1], and the first
// record's identity is copied to the others before any read. Returns the count, or 0 if any single
// read fails, even after earlier records were filled.
int LoadGalaxyObject(int32_t number, char* text, const ObserverSite* site, const AstroTime* time, ObjectRecord* records,
                     int byId) {
  if (!records) return 0;
  // Only the first slot takes number; the remaining slots start at zero.
  int32_t ids[kMaxLoadCandidates] = {number};
  int count = 1;
  if (!byId) {
    count = FindGalaxiesByDesignation(records->subKind, number, text, ids);
    if (count <= 0) return 0;
    CopyIdentityToCandidates(records, count);
  }
  FILE* f = OpenReusableCatalogFile(kGalaxyCatalogCode);
  if (!f) return 0;
  for (int i = 0; i < count; ++i) {
    GalaxyRecord galaxy;
    // -1 would read on from the file position; a damaged place is no galaxy.
    if (ids[i] < 1 || !ReadGalaxy(f, ids[i], &galaxy, -1) || !IsSkyPlace(galaxy.ra, galaxy.dec)) {
      // The reusable file is released on this early exit as well as after the loop.
      CloseCatalogFile(f);
      return 0;
    }
    FillGalaxyObject(site, time, &records[i], ids[i], &galaxy);
  }
  CloseCatalogFile(f);
  return count;
}
