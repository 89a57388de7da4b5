// planet_moon_table.h: the planet-moon table bin/ddata.bin (sizes, magnitudes, periods and
// orbit radii of the moons of Mars to Pluto), read once at start-up.
#pragma once

// 192 doubles: four tables of 6 planets (Mars..Pluto) x 8 moons; value of table t, planet
// index p (planet code - 4), moon m is double t x 48 + p x 8 + m.
constexpr int kMoonTableValues = 192;
// What every accessor returns while the table is not loaded.
constexpr double kMoonTableMissing = 2147483647.0;
// Mean opposition distances in AU of Mars..Neptune, for the opposition magnitudes.
constexpr double kMeanOppositionDistance[5] = {0.524, 4.203, 8.539, 18.18, 29.06};

// Reads bin/ddata.bin (relative to the current folder); 1 when all 192 values were read, else
// 0 and the table counts as not loaded.
int LoadPlanetMoonData();
void FreePlanetMoonData();

// planetIndex 0..5 (Mars..Pluto), moon 0..7. kMoonTableMissing when the table is not loaded
// or the indexes lie outside the table.
double GetMoonUnitRadius(int planetIndex, int moon);           // arcsec at 1 AU
double GetMoonOppositionMagnitude(int planetIndex, int moon);  // V at mean opposition
double GetMoonOrbitalPeriod(int planetIndex, int moon);        // days
double GetMoonOrbitRadius(int planetIndex, int moon);          // AU
