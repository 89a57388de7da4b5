// surface_features_step.cpp: builder step for the feature labels drawn on the discs of Mars and
// the Moon (ref/marsf.bin, ref/moonf.bin) from the IAU/USGS planetary nomenclature that
// Stellarium ships. Longitudes are stored planetographic, that is positive to the west for both
// bodies (the source counts them to the east), and Mars latitudes are planetographic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "refdata.h"
#include "series_output.h"
#include "source_data.h"
#include "surface_features.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Mars's equatorial and polar radii (km, IAU 2015).
constexpr double kMarsEquatorialKm = 3396.19;
constexpr double kMarsPolarKm = 3376.20;

// Which features label a disc: on Mars the classical albedo features a visual observer sees and
// the largest relief; on the Moon the maria and their kin and the craters and relief of 80 km or more (Tycho,
// Copernicus, Archimedes).
bool Selected(const SourceFeature& f) {
  if (f.type == "SF") return false;  // satellite craters ("Tycho A") would bury the main names
  if (f.body == "Mars") return f.type == "AL" || f.sizeKm >= 500;
  return f.sizeKm >= 80 || f.type == "ME" || f.type == "OC" || f.type == "LC" || f.type == "SI" || f.type == "PA";
}

}  // namespace

int ParseNomenclature(const std::string& text, std::vector<SourceFeature>* out) {
  out->clear();
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // body, id, _("name","kind"), type, latitude, longitude, size; tab separated
    std::vector<std::string> f;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) f.push_back(cell);
    if (f.size() < 7) return 0;
    const size_t open = f[2].find("_(\""), close = f[2].find("\",\"");
    if (open == std::string::npos || close == std::string::npos) return 0;
    SourceFeature s;
    s.body = f[0];
    s.name = f[2].substr(open + 3, close - open - 3);
    s.type = f[3];
    s.latitude = std::atof(f[4].c_str());
    s.eastLongitude = std::atof(f[5].c_str());
    s.sizeKm = std::atof(f[6].c_str());
    out->push_back(s);
  }
  return !out->empty();
}

int MakeSurfaceFeature(const SourceFeature& f, SurfaceFeatureRecord* out) {
  std::string name;
  if (!Utf8ToCp1252(f.name, &name) || name.size() >= sizeof out->name) return 0;
  double latitude = f.latitude;
  if (f.body == "Mars" && std::fabs(latitude) < 90) {
    const double ratio = kMarsEquatorialKm / kMarsPolarKm;
    latitude = std::atan(std::tan(latitude * kPi / 180) * ratio * ratio) * 180 / kPi;
  }
  long west = std::lround(std::fmod(360.0 - std::fmod(f.eastLongitude, 360.0), 360.0) * 10);
  if (west >= 3600) west -= 3600;
  *out = SurfaceFeatureRecord{};
  out->longitude = (int16_t)west;
  out->latitude = (int16_t)std::lround(latitude * 10);
  std::memcpy(out->name, name.data(), name.size());
  return 1;
}

// Written beside the files: where they come from and under which terms.
const char kFeatureCredits[] =
    "Mars and Moon features: licence and credits\n"
    "===========================================\n\n"
    "marsf.bin and moonf.bin are converted from nomenclature.dat of stellarium-data 0.22.2\n"
    "(Stellarium project, GPL-2+), itself from the IAU/USGS Gazetteer of Planetary\n"
    "Nomenclature. Changes made: a selection of the larger features; longitudes stored\n"
    "positive west, Mars latitudes planetographic; names brought to Windows-1252.\n";

KV_REFDATA_STEP(features, "ref/marsf.bin, ref/moonf.bin, ref/FEATURES-CREDITS.txt") {
  const std::string ref = OutputFolder(ctx, "ref/");
  if (ref.empty()) return 0;
  std::vector<SourceFeature> all;
  if (!ParseNomenclature(ReadGzipFile(ctx.cacheDir + "/stellarium-data/usr/share/stellarium/data/nomenclature.dat"),
                         &all)) {
    std::fprintf(stderr, "cannot read stellarium-data nomenclature.dat\n");
    return 0;
  }
  for (const char* body : {"Mars", "Moon"}) {
    std::vector<SurfaceFeatureRecord> records;
    int dropped = 0;
    for (const SourceFeature& f : all) {
      if (f.body != body || !Selected(f)) continue;
      SurfaceFeatureRecord r;
      if (MakeSurfaceFeature(f, &r))
        records.push_back(r);
      else
        ++dropped;
    }
    if (records.empty()) {
      std::fprintf(stderr, "nomenclature.dat: no %s features\n", body);
      return 0;
    }
    if (ctx.verbose) std::printf("  %s: %zu features (%d names not writable)\n", body, records.size(), dropped);
    const std::string path = ref + (std::strcmp(body, "Mars") ? "moonf.bin" : "marsf.bin");
    if (!WriteBinaryFile(path, records.data(), records.size() * sizeof(SurfaceFeatureRecord))) return 0;
  }
  return WriteBinaryFile(ref + "FEATURES-CREDITS.txt", kFeatureCredits, sizeof kFeatureCredits - 1);
}
