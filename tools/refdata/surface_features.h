// surface_features.h: the feature-label files of Mars and the Moon (marsf.bin, moonf.bin) and
// their making from the planetary nomenclature.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One label; the files are these records back to back, no header.
struct SurfaceFeatureRecord {
  int16_t longitude;  // planetographic (positive west), 0.1 degree
  int16_t latitude;   // planetographic, 0.1 degree
  char name[25];      // terminated
};
#pragma pack(pop)
static_assert(sizeof(SurfaceFeatureRecord) == 29 && offsetof(SurfaceFeatureRecord, name) == 4, "feature record layout");

// One row of the nomenclature: body, UTF-8 name, two-letter type, planetocentric latitude and
// east longitude (degrees), size (km).
struct SourceFeature {
  std::string body, name, type;
  double latitude = 0, eastLongitude = 0, sizeKm = 0;
};
// The rows of Stellarium's nomenclature.dat (uncompressed); 0 when the text is not in its form.
int ParseNomenclature(const std::string& text, std::vector<SourceFeature>* out);
// The record of a feature; 0 when its name does not fit or has no Windows-1252 form.
int MakeSurfaceFeature(const SourceFeature& f, SurfaceFeatureRecord* out);
