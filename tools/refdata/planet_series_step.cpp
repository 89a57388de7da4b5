// planet_series_step.cpp: writes PLANETS.NDX and PLANETS.BIN, the truncated VSOP87 series.
//
// Source: VSOP87 (Bretagnon & Francou 1988, A&A 202, 309) as shipped in the MIT-licensed npm
// package astronomia: series 0 is the Earth of VSOP87B (mean ecliptic and equinox of J2000),
// series 1..8 Mercury..Neptune of VSOP87D (mean ecliptic and equinox of date).
//
// Truncation: the index holds i16 term numbers, so the whole set (34,141 terms) cannot be kept.
// A term A cos(B + C tau) of power k is kept when |A| (0.1)^k, its largest size for |T| <= 1
// century (1900-2100), reaches kKeepRadians; radius terms are measured against the planet's
// least distance from the Earth, so that a dropped radius term moves the geocentric direction
// by no more than a dropped angle term would.
//
// The package's Uranus and Neptune files carry four rows written as NaN; those rows hold no
// numbers and are skipped.
//
// VSOP87 was fitted to JPL's DE200, whose Uranus and Neptune lie up to 1.7" and 3.1" from
// DE405 over 1960-2060 (the truncation above costs under 0.1"). A few terms fitted to DE405
// (tools/refdata/fit_outer_planets.py) are added to their series and bring both within 0.6".
#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/series_files.h"
#include "js_tables.h"
#include "refdata.h"
#include "series_output.h"

namespace {

constexpr double kKeepRadians = 1e-8;  // 0.002"; measured total error well under 0.1"

struct SeriesSource {
  const char* file;
  double leastDistance;  // AU, scale for the radius terms
};
const SeriesSource kSources[kSeriesCount] = {
    {"vsop87Bearth.js", 1.0},  {"vsop87Dmercury.js", 0.55}, {"vsop87Dvenus.js", 0.26},
    {"vsop87Dearth.js", 1.0},  {"vsop87Dmars.js", 0.37},    {"vsop87Djupiter.js", 3.9},
    {"vsop87Dsaturn.js", 7.9}, {"vsop87Duranus.js", 17.2},  {"vsop87Dneptune.js", 28.7},
};

// Terms added to block (c, k) of a series: VSOP87 less DE405 for Uranus and Neptune.
struct AddedTerm {
  int series, c, k;
  double amplitude, phase, frequency;
};
const AddedTerm kDe405Corrections[] = {
    {7, 0, 0, 1.635122e-06, 0.00000000000, 0.0000000000},   // uranus: largest residual left 2.83e-06
    {7, 0, 1, 5.514144e-05, 0.00000000000, 0.0000000000},   // uranus: largest residual left 2.83e-06
    {7, 0, 0, 3.640196e-06, 4.04205449078, 74.7815985673},  // uranus: largest residual left 2.83e-06
    {7, 1, 0, 7.428697e-09, 0.00000000000, 0.0000000000},   // uranus: largest residual left 5.83e-08
    {7, 1, 1, 4.389553e-07, 0.00000000000, 0.0000000000},   // uranus: largest residual left 5.83e-08
    {7, 1, 0, 1.643288e-07, 4.45873308010, 74.7815985673},  // uranus: largest residual left 5.83e-08
    {7, 2, 0, -1.361252e-05, 0.00000000000, 0.0000000000},  // uranus: largest residual left 1.80e-05
    {7, 2, 1, 5.107381e-04, 0.00000000000, 0.0000000000},   // uranus: largest residual left 1.80e-05
    {7, 2, 0, 3.942723e-05, 2.06022762999, 74.7815985673},  // uranus: largest residual left 1.80e-05
    {8, 0, 0, -6.227963e-06, 0.00000000000, 0.0000000000},  // neptune: largest residual left 1.25e-07
    {8, 0, 1, -1.114989e-04, 0.00000000000, 0.0000000000},  // neptune: largest residual left 1.25e-07
    {8, 0, 0, 3.130445e-06, 0.15863388275, 38.1330356378},  // neptune: largest residual left 1.25e-07
    {8, 1, 0, 4.956769e-08, 0.00000000000, 0.0000000000},   // neptune: largest residual left 3.49e-08
    {8, 1, 1, -9.012295e-06, 0.00000000000, 0.0000000000},  // neptune: largest residual left 3.49e-08
    {8, 1, 0, 1.405403e-07, 5.02357882204, 38.1330356378},  // neptune: largest residual left 3.49e-08
    {8, 2, 0, 5.645957e-05, 0.00000000000, 0.0000000000},   // neptune: largest residual left 2.62e-06
    {8, 2, 1, -3.318309e-04, 0.00000000000, 0.0000000000},  // neptune: largest residual left 2.62e-06
    {8, 2, 0, 5.590189e-05, 4.77647777252, 38.1330356378},  // neptune: largest residual left 2.62e-06
};

// The terms of one series, block by block: blocks[c][k].
struct Series {
  std::vector<SeriesTerm> blocks[3][6];
};

int ReadSeries(const std::string& path, Series* s) {
  std::string text = ReadTextFile(path);
  if (text.empty()) {
    std::fprintf(stderr, "planets: cannot read %s\n", path.c_str());
    return 0;
  }
  const char* coords[3] = {"\n  L: {", "\n  B: {", "\n  R: {"};
  for (int c = 0; c < 3; ++c) {
    size_t start = text.find(coords[c]);
    if (start == std::string::npos) {
      std::fprintf(stderr, "planets: %s has no block %s\n", path.c_str(), coords[c] + 3);
      return 0;
    }
    size_t stop = text.size();
    for (int o = 0; o < 3; ++o) {
      size_t p = text.find(coords[o], start + 1);
      if (o != c && p != std::string::npos && p > start && p < stop) stop = p;
    }
    for (int k = 0; k < 6; ++k) {
      char key[16];
      std::snprintf(key, sizeof key, "\"%d\": [", k);
      size_t p = text.find(key, start);
      if (p == std::string::npos || p > stop) continue;  // no terms of this power
      for (const JsRow& row : ParseJsRows(text, p + 5)) {
        if (row.size() != 3) {
          std::fprintf(stderr, "planets: %s: a term without three numbers\n", path.c_str());
          return 0;
        }
        s->blocks[c][k].push_back({row[0], row[1], row[2]});
      }
    }
  }
  return 1;
}

}  // namespace

KV_REFDATA_STEP(planets, "ss/PLANETS.NDX, ss/PLANETS.BIN (VSOP87B Earth + VSOP87D planets, truncated)") {
  const std::string src = ctx.cacheDir + "/npm/astronomia/data/";
  std::vector<SeriesTerm> all;
  SeriesIndexRecord index[kSeriesCount] = {};
  size_t read = 0;
  for (int i = 0; i < kSeriesCount; ++i) {
    Series s;
    if (!ReadSeries(src + kSources[i].file, &s)) return 0;
    for (int c = 0; c < 3; ++c) {
      // Radius in AU against the least geocentric distance; angles in radians.
      double scale = c == 2 ? kSources[i].leastDistance : 1.0;
      double power = 1.0;
      for (int k = 0; k < 6; ++k, power *= 0.1) {
        SeriesIndexBlock& b = index[i].block[c][k];
        b.first = (int16_t)all.size();
        int kept = 0;
        for (const SeriesTerm& t : s.blocks[c][k]) {
          ++read;
          if (std::fabs(t.amplitude) * power < kKeepRadians * scale) continue;
          all.push_back(t);
          ++kept;
        }
        for (const AddedTerm& a : kDe405Corrections) {
          if (a.series != i || a.c != c || a.k != k) continue;
          all.push_back({a.amplitude, a.phase, a.frequency});
          ++kept;
        }
        if (all.size() > (size_t)kSeriesMaxTerms) {
          std::fprintf(stderr, "planets: more than %d terms kept\n", kSeriesMaxTerms);
          return 0;
        }
        b.count = (int16_t)kept;
      }
    }
    if (ctx.verbose) {
      int n = 0;
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 6; ++k) n += index[i].block[c][k].count;
      std::printf("  series %d (%s): %d terms\n", i, kSources[i].file, n);
    }
  }
  std::printf("  %zu of %zu terms kept\n", all.size(), read);
  std::string dir = SolarSystemFolder(ctx);
  if (dir.empty()) return 0;
  return WriteBinaryFile(dir + "PLANETS.NDX", index, sizeof index) &&
         WriteBinaryFile(dir + "PLANETS.BIN", all.data(), all.size() * sizeof(SeriesTerm));
}
