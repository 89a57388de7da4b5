// series_files.cpp: loading and freeing of the solar-system series files, the read-only views
// the evaluators use, and the body-name table.
#include "astro/series_files.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/time_scales.h"
#include "platform/platform.h"

namespace {

char g_folder[kEphemerisFolderMax + 2];  // with the trailing separator and terminator
SeriesIndexRecord g_index[kSeriesCount];
SeriesTerm* g_terms[kSeriesCount];
// Per series the terms that matter for a first estimate (see BuildLeadingTerms).
SeriesIndexRecord g_leadingIndex[kSeriesCount];
SeriesTerm* g_leadingTerms[kSeriesCount];
LunarLongitudeTerm* g_lunarLongitude;
LunarLatitudeTerm* g_lunarLatitude;
int16_t* g_plutoMultiples;
double* g_plutoCoefficients;
double* g_uranian;
int g_planetsLoaded;
int g_nutationLoaded;
int g_allLoaded;
// Raised whenever the loaded tables may have changed (see EphemerisDataGeneration).
std::atomic<int> g_generation{0};

const char* const kBodyNames[12] = {"Sun",    "Mercury", "Venus",   "Earth", "Mars", "Jupiter",
                                    "Saturn", "Uranus",  "Neptune", "Pluto", "Moon", "Earth Shadow"};

// Copies the folder, adding a separator when it lacks one; 0 when it does not fit.
int CopyFolder(const char* folder) {
  if (!folder) folder = "";
  size_t n = std::strlen(folder);
  if (n > (size_t)kEphemerisFolderMax) return 0;
  std::memcpy(g_folder, folder, n);
  if (n > 0 && folder[n - 1] != '/' && folder[n - 1] != '\\') g_folder[n++] = '/';
  g_folder[n] = 0;
  return 1;
}

// Opens folder + name for binary reading; null when the path does not fit or the file is absent.
FILE* OpenInFolder(const char* folder, const char* name) {
  char path[kEphemerisFolderMax + 32];
  int n = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", name);
  if (n < 0 || (size_t)n >= sizeof path) return nullptr;
  return PlatformFileOpen(path, "rb");
}

// Reads exactly `size` bytes of a file into a new block; null on any failure.
void* ReadWholeBlock(const char* folder, const char* name, size_t size) {
  FILE* f = OpenInFolder(folder, name);
  if (!f) return nullptr;
  void* block = std::malloc(size);
  size_t got = block ? std::fread(block, 1, size, f) : 0;
  std::fclose(f);
  if (got != size) {
    std::free(block);
    return nullptr;
  }
  return block;
}

// |m| <= limit for every multiple: the evaluators index multiple-angle tables with them.
bool MultiplesWithin(const int32_t* m, const int32_t* limits, int count) {
  for (int i = 0; i < count; ++i)
    if (m[i] > limits[i] || m[i] < -limits[i]) return false;
  return true;
}

// The light-time correction needs the geocentric distance only to some 1e-6 AU: a term whose
// largest size over 1900-2100 (|A| (0.1)^k) is below 1e-6 (rad or AU) is left out of the
// estimate. The rest of the series costs the most and moves the place by far less.
void BuildLeadingTerms(int i) {
  const double kLeading = 1e-6;
  int total = 0;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 6; ++k) total += g_index[i].block[c][k].count;
  g_leadingTerms[i] = total ? (SeriesTerm*)std::malloc((size_t)total * sizeof(SeriesTerm)) : nullptr;
  if (!g_leadingTerms[i]) return;
  const SeriesTerm* term = g_terms[i];
  int kept = 0;
  for (int c = 0; c < 3; ++c) {
    double power = 1.0;
    for (int k = 0; k < 6; ++k, power *= 0.1) {
      int n = 0;
      for (int j = 0; j < g_index[i].block[c][k].count; ++j, ++term) {
        const double size = term->amplitude < 0 ? -term->amplitude : term->amplitude;
        if (size * power < kLeading) continue;
        g_leadingTerms[i][kept++] = *term;
        ++n;
      }
      g_leadingIndex[i].block[c][k].count = (int16_t)n;
    }
  }
}

}  // namespace

int SetEphemerisFolder(const char* folder) {
  ++g_generation;
  for (int i = 0; i < kSeriesCount; ++i) FreeSeries(i);
  g_planetsLoaded = 0;
  return CopyFolder(folder);
}

void FreeSeries(int32_t index) {
  if (index < 0 || index >= kSeriesCount) return;
  ++g_generation;
  std::free(g_terms[index]);
  g_terms[index] = nullptr;
  std::memset(&g_index[index], 0, sizeof g_index[index]);
  std::free(g_leadingTerms[index]);
  g_leadingTerms[index] = nullptr;
  std::memset(&g_leadingIndex[index], 0, sizeof g_leadingIndex[index]);
}

int LoadPlanetSeries() {
  ++g_generation;
  FILE* ndx = OpenInFolder(g_folder, "PLANETS.NDX");
  FILE* bin = OpenInFolder(g_folder, "PLANETS.BIN");
  int ok = ndx && bin;
  SeriesIndexRecord index[kSeriesCount];
  if (ok) ok = std::fread(index, sizeof index, 1, ndx) == 1;
  for (int i = 0; ok && i < kSeriesCount; ++i) {
    long total = 0;
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 6; ++k) {
        // A negative count would walk the block backwards.
        if (index[i].block[c][k].count < 0) ok = 0;
        total += index[i].block[c][k].count;
      }
    long first = index[i].block[0][0].first;
    if (!ok || first < 0) {
      ok = 0;
      break;
    }
    FreeSeries(i);
    if (total == 0) continue;
    g_terms[i] = (SeriesTerm*)std::malloc((size_t)total * sizeof(SeriesTerm));
    ok = g_terms[i] && std::fseek(bin, first * (long)sizeof(SeriesTerm), SEEK_SET) == 0 &&
         std::fread(g_terms[i], sizeof(SeriesTerm), (size_t)total, bin) == (size_t)total;
    if (ok) {
      g_index[i] = index[i];
      BuildLeadingTerms(i);
    }
  }
  if (ndx) std::fclose(ndx);
  if (bin) std::fclose(bin);
  if (!ok) {
    // A half-read set of series would give wrong positions: drop it all.
    for (int i = 0; i < kSeriesCount; ++i) FreeSeries(i);
    return 0;
  }
  g_planetsLoaded = 1;
  return 1;
}

int LoadLunarTable(const char* folder) {
  std::free(g_lunarLongitude);
  std::free(g_lunarLatitude);
  g_lunarLongitude = nullptr;
  g_lunarLatitude = nullptr;
  uint8_t* block = (uint8_t*)ReadWholeBlock(folder, "moontab.bin", kLunarFileBytes);
  if (!block) return 0;
  auto* lon = (LunarLongitudeTerm*)std::malloc(kLunarRows * sizeof(LunarLongitudeTerm));
  auto* lat = (LunarLatitudeTerm*)std::malloc(kLunarRows * sizeof(LunarLatitudeTerm));
  int ok = lon && lat;
  if (ok) {
    std::memcpy(lon, block, kLunarRows * sizeof(LunarLongitudeTerm));
    std::memcpy(lat, block + kLunarRows * sizeof(LunarLongitudeTerm), kLunarRows * sizeof(LunarLatitudeTerm));
    // |D| <= 4, |M| <= 2, |M'| <= 4, |F| <= 3: a file outside them is refused.
    const int32_t limits[4] = {4, 2, 4, 3};
    for (int i = 0; ok && i < kLunarRows; ++i)
      ok = MultiplesWithin(&lon[i].d, limits, 4) && MultiplesWithin(&lat[i].d, limits, 4);
  }
  std::free(block);
  if (!ok) {
    std::free(lon);
    std::free(lat);
    return 0;
  }
  g_lunarLongitude = lon;
  g_lunarLatitude = lat;
  return 1;
}

int LoadPlutoTable(const char* folder) {
  std::free(g_plutoMultiples);
  std::free(g_plutoCoefficients);
  g_plutoMultiples = nullptr;
  g_plutoCoefficients = nullptr;
  uint8_t* block = (uint8_t*)ReadWholeBlock(folder, "plutotab.bin", kPlutoFileBytes);
  if (!block) return 0;
  auto* mult = (int16_t*)std::malloc(kPlutoMultiples * sizeof(int16_t));
  auto* coef = (double*)std::malloc(kPlutoCoefficients * sizeof(double));
  int ok = mult && coef;
  if (ok) {
    std::memcpy(mult, block, kPlutoMultiples * sizeof(int16_t));
    std::memcpy(coef, block + kPlutoMultiples * sizeof(int16_t), kPlutoCoefficients * sizeof(double));
    // |J| <= 3, |S| <= 2, |P| <= 6: a file outside them is refused.
    const int32_t limits[3] = {3, 2, 6};
    for (int i = 0; ok && i < kPlutoRows; ++i) {
      const int32_t m[3] = {mult[3 * i], mult[3 * i + 1], mult[3 * i + 2]};
      ok = MultiplesWithin(m, limits, 3);
    }
  }
  std::free(block);
  if (!ok) {
    std::free(mult);
    std::free(coef);
    return 0;
  }
  g_plutoMultiples = mult;
  g_plutoCoefficients = coef;
  return 1;
}

int LoadUranianSatelliteTable(const char* folder) {
  FreeUranianSatelliteTable();
  g_uranian = (double*)ReadWholeBlock(folder, "usats.bin", kUranianTableBytes);
  return g_uranian != nullptr;
}

void FreeUranianSatelliteTable() {
  std::free(g_uranian);
  g_uranian = nullptr;
}

int LoadEphemerisData(const char* folder) {
  if (g_allLoaded) return 1;
  ++g_generation;
  if (!CopyFolder(folder)) return 0;
  // Every file is tried, each only while it is still missing: a missing nutcon.bin must not
  // cost the Moon, and a second call completes what the first one could not read.
  if (!g_planetsLoaded) {
    SetEphemerisFolder(folder);
    LoadPlanetSeries();
  }
  if (!g_nutationLoaded) g_nutationLoaded = LoadNutationSeries(g_folder);
  if (!g_lunarLongitude) LoadLunarTable(g_folder);
  if (!g_plutoMultiples) LoadPlutoTable(g_folder);
  if (!g_uranian) LoadUranianSatelliteTable(g_folder);
  g_allLoaded = g_planetsLoaded && g_nutationLoaded && g_lunarLongitude && g_plutoMultiples && g_uranian;
  return g_allLoaded;
}

int EphemerisDataGeneration() { return g_generation; }

void FreeEphemerisData() {
  ++g_generation;
  for (int i = 0; i < kSeriesCount; ++i) FreeSeries(i);
  g_folder[0] = 0;
  FreeNutationSeries();
  FreeUranianSatelliteTable();
  std::free(g_lunarLongitude);
  std::free(g_lunarLatitude);
  std::free(g_plutoMultiples);
  std::free(g_plutoCoefficients);
  g_lunarLongitude = nullptr;
  g_lunarLatitude = nullptr;
  g_plutoMultiples = nullptr;
  g_plutoCoefficients = nullptr;
  g_planetsLoaded = g_nutationLoaded = g_allLoaded = 0;
}

const SeriesIndexRecord* GetSeriesIndex(int32_t index) {
  static const SeriesIndexRecord kEmpty = {};
  return index >= 0 && index < kSeriesCount ? &g_index[index] : &kEmpty;
}
const SeriesTerm* GetSeriesTerms(int32_t index) {
  return index >= 0 && index < kSeriesCount ? g_terms[index] : nullptr;
}
const SeriesIndexRecord* GetLeadingSeriesIndex(int32_t index) {
  static const SeriesIndexRecord kEmpty = {};
  return index >= 0 && index < kSeriesCount ? &g_leadingIndex[index] : &kEmpty;
}
const SeriesTerm* GetLeadingSeriesTerms(int32_t index) {
  return index >= 0 && index < kSeriesCount ? g_leadingTerms[index] : nullptr;
}
const LunarLongitudeTerm* GetLunarLongitudeTable() { return g_lunarLongitude; }
const LunarLatitudeTerm* GetLunarLatitudeTable() { return g_lunarLatitude; }
const int16_t* GetPlutoMultiples() { return g_plutoMultiples; }
const double* GetPlutoCoefficients() { return g_plutoCoefficients; }
const double* GetUranianSatelliteTable() { return g_uranian; }

const char* GetBodyName(int32_t type) { return type >= 0 && type < 12 ? kBodyNames[type] : nullptr; }
