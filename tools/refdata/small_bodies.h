// small_bodies.h: the reference minor-planet and comet files built from JPL small-body
// exports (KStars' asteroids.dat and comets.dat) and the minor-planet names (seasnam.txt).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "source_data.h"

// Element files are written for this many 40-day epochs either side of the source epoch (about
// a year): within it two-body motion from one osculating set stays within a few arcminutes for
// main-belt planets; outside it the readers use the outermost file and flag the place.
constexpr int kEpochFilesEachSide = 9;
// Earth's aphelion distance: the closest a planet at perihelion q > 1 AU can come is q minus it.
constexpr double kEarthAphelionAu = 1.0167;

struct MinorPlanetCatalog {
  std::vector<MinorPlanetDataRecord> data;         // planets 1..kMinorPlanetCount
  std::vector<MinorPlanetElementRecord> elements;  // the same, one epoch
  std::string names;                               // 17 bytes per planet
  std::string alpha;                               // mp_alpha.bin
  int32_t firstEpoch = 0, lastEpoch = 0;           // limits.bin
  int withElements = 0;
};
// From the export (numbers above kMinorPlanetCount are left out) and the "number name" lines.
// 0 with a message when a source lacks a needed field or a name.
int BuildMinorPlanetCatalog(const JsonTable& asteroids, const std::string& namesText, MinorPlanetCatalog* out);
// Brightest magnitude the planet can show from the Earth: at opposition with the planet at
// perihelion and the Earth at aphelion (H, G law at phase 0); planets that can come closer than
// 0.05 AU are taken at that distance.
double MinorPlanetMagnitudeFloor(double h, double q);
// The epoch-file number of a Julian day as the readers compute it.
int32_t EpochFileNumber(double jd);

struct CometCatalog {
  std::vector<CometRecord> comets;  // numbered periodic comets by number, then the others
  std::vector<CometNameRecord> names;
};
// 0 with a message when the export lacks a needed field.
int BuildCometCatalog(const JsonTable& export_, CometCatalog* out);
// Splits an SBDB comet name: "1P/Halley", "73P-B/Schwassmann-Wachmann", "C/1995 O1 (Hale-Bopp)",
// "P/2010 A2 (LINEAR)", "1I/'Oumuamua". number 0 for an unnumbered comet; a fragment of a
// numbered comet is kept as an unnumbered one under its designation ("73P-B") so that it is not
// taken for another element set of the main comet.
struct CometName {
  uint16_t number = 0;
  char letter = 0;
  std::string name, designation;
};
int SplitCometName(const std::string& fullName, CometName* out);
