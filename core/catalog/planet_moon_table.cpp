// planet_moon_table.cpp: loading and lookups of bin/ddata.bin.
#include "catalog/planet_moon_table.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double* g_table = nullptr;  // written at start-up, read by every thread afterwards

double Lookup(int table, int planetIndex, int moon) {
  // Indexes outside the table would read another table's value or past the allocation.
  if (!g_table || planetIndex < 0 || planetIndex > 5 || moon < 0 || moon > 7) return kMoonTableMissing;
  // Tables lie 48 values apart and planets 8 apart. For example, table 2 (period), planet 1, moon
  // 3 reads value 96 + 8 + 3 = 107.
  return g_table[table * 48 + planetIndex * 8 + moon];
}

}  // namespace

int LoadPlanetMoonData() {
  // Freeing first means a failed reload leaves the table unloaded rather than stale, and a
  // repeated load does not leak.
  FreePlanetMoonData();
  FILE* f = PlatformFileOpen("bin/ddata.bin", "rb");
  if (!f) return 0;
  uint8_t raw[kMoonTableValues * 8];
  size_t got = std::fread(raw, 8, kMoonTableValues, f);
  std::fclose(f);
  if (got != (size_t)kMoonTableValues) return 0;
  double* table = static_cast<double*>(std::malloc(sizeof(double) * kMoonTableValues));
  if (!table) return 0;
  for (int i = 0; i < kMoonTableValues; ++i) {
    uint64_t bits = 0;
    // Each value's 8 bytes are taken least significant first, so the assembled bits are the same
    // on any host byte order before they are copied into the double.
    for (int k = 7; k >= 0; --k) bits = (bits << 8) | raw[i * 8 + k];
    std::memcpy(&table[i], &bits, 8);
  }
  // The global is set only after every value is decoded, so a failed load never leaves a partial
  // table in place.
  g_table = table;
  return 1;
}

void FreePlanetMoonData() {
  std::free(g_table);
  g_table = nullptr;
}

double GetMoonUnitRadius(int planetIndex, int moon) { return Lookup(0, planetIndex, moon); }
double GetMoonOppositionMagnitude(int planetIndex, int moon) { return Lookup(1, planetIndex, moon); }
double GetMoonOrbitalPeriod(int planetIndex, int moon) { return Lookup(2, planetIndex, moon); }
double GetMoonOrbitRadius(int planetIndex, int moon) { return Lookup(3, planetIndex, moon); }
