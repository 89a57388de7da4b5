// galaxy_tiles.cpp: the galaxy tiles of the mag10 cell grid, the bright-galaxy file and the chart
// quasar file, all taken from the records of the reference catalogues so that the charts and the
// catalogues agree on every galaxy's and quasar's number, place and magnitude.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "catalog/star_tiers.h"
#include "chart_files_build.h"
#include "quasar_build.h"
#include "series_output.h"

namespace {

constexpr int kGalaxyTier = 2;  // the tiles follow the mag10 star cells
constexpr double kTwoPi = 6.283185307179586;

uint16_t TileAxis(double degrees) {
  if (degrees <= 0) return kGalaxyTileNoAxis;
  return (uint16_t)std::clamp<long>(std::lround(degrees * 3600 / kGalaxyTileAxisUnit), 1, kGalaxyTileNoAxis - 1);
}

// Brightest first; equal magnitudes by galaxy number, so the files do not depend on sort details.
bool TileOrder(const GalaxyTileRecord& a, const GalaxyTileRecord& b) {
  return a.magnitude != b.magnitude ? a.magnitude < b.magnitude : a.galaxy < b.galaxy;
}

}  // namespace

GalaxyTileRecord GalaxyTileOf(const DeepSkyBuild& b, int32_t galaxy) {
  const DsoSource& s = *b.galaxies[galaxy - 1];
  GalaxyFileRecord g = GalaxyRecordOf(b, s);
  GalaxyTileRecord t;
  std::memset(&t, 0, sizeof t);
  t.pgc = (int32_t)g.pgc;
  t.ngc = g.ngc;
  t.ic = g.ic;
  t.messier = g.messier;
  t.commonName = g.commonName;
  t.galaxy = galaxy;
  t.ra = (uint32_t)g.ra;
  t.dec = g.dec;
  t.magnitude = g.magnitude;
  t.angle = g.positionAngle == 0xFFFF ? kGalaxyTileNoAngle : (uint16_t)(g.positionAngle & 0x1FF);
  t.majorAxis = TileAxis(s.majorAxis);
  t.minorAxis = TileAxis(s.minorAxis);
  return t;
}

BrightGalaxyRecord BrightGalaxyOf(const GalaxyTileRecord& tile) {
  return {tile.galaxy, tile.ra, tile.dec, tile.magnitude, tile.angle, tile.majorAxis, tile.minorAxis};
}

int WriteGalaxyTiles(const DeepSkyBuild& b, const std::string& mapDir, std::string* log) {
  std::map<std::pair<int, int>, std::vector<GalaxyTileRecord>> tiles;
  for (int band = 0; band < TierBandCount(kGalaxyTier); ++band)
    for (int cell = 0; cell < TierBandCells(kGalaxyTier, band); ++cell) tiles[{band, cell}];
  std::vector<GalaxyTileRecord> bright;
  size_t tiled = 0;
  for (size_t i = 0; i < b.galaxies.size(); ++i) {
    GalaxyTileRecord t = GalaxyTileOf(b, (int32_t)i + 1);
    if (t.magnitude == 255 || t.magnitude > std::lround(kGalaxyTileLimit * 10)) continue;
    TierCell c;
    if (!TierCellGeometry(kGalaxyTier,
                          TierCellAt(kGalaxyTier, t.ra * kTwoPi / 2147483647.0, t.dec * kTwoPi / 2147483647.0), &c))
      return 0;
    tiles[{c.band, c.cell}].push_back(t);
    ++tiled;
    if (t.magnitude <= std::lround(kBrightGalaxyLimit * 10)) bright.push_back(t);
  }
  int ok = 1;
  for (auto& [key, list] : tiles) {
    std::sort(list.begin(), list.end(), TileOrder);
    char name[64];
    std::snprintf(name, sizeof name, kGalaxyTileNameFormat, key.first, key.second);
    std::string path = mapDir + name;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::vector<uint8_t> bytes;
    for (const GalaxyTileRecord& t : list) AppendRecord(bytes, t);
    ok &= !ec && WriteBinaryFile(path, bytes.data(), bytes.size());
  }
  *log += "mag10/db*/gal*.bin: " + std::to_string(tiled) + " galaxies in " + std::to_string(tiles.size()) + " tiles\n";
  std::sort(bright.begin(), bright.end(), TileOrder);
  std::vector<uint8_t> bytes;
  for (const GalaxyTileRecord& t : bright) AppendRecord(bytes, BrightGalaxyOf(t));
  ok &= WriteCountedFile(mapDir, kBrightGalaxyFile, bytes, bright.size(), log);
  return ok;
}

int WriteChartQuasars(const std::vector<QuasarSource>& list, const std::string& mapDir, std::string* log) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < list.size(); ++i) {
    QuasarFileRecord q = QuasarRecordOf(list[i]);
    ChartQuasarRecord r;
    std::memset(&r, 0, sizeof r);
    r.ra = (uint32_t)q.ra;
    r.dec = q.dec;
    r.quasar = (int32_t)i + 1;
    r.magnitude = q.magnitude;
    r.hbFirst = q.hbFirst;
    r.hbSecond = q.hbSecond;
    r.hbLetter = q.hbLetter;
    r.commonName = q.commonName;
    // The reference record pads its designation with blanks; the chart's is a C string.
    size_t n = sizeof q.designation;
    while (n > 0 && q.designation[n - 1] == ' ') --n;
    std::memcpy(r.designation, q.designation, n);
    AppendRecord(bytes, r);
  }
  return WriteCountedFile(mapDir, kChartQuasarFile, bytes, list.size(), log);
}
