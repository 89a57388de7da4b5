// minor_planets.h: the reference minor-planet catalogue (numbered planets 1..10000): file
// naming, per-planet data, names and the alphabetical index, the 40-day epoch element files,
// one planet's position, and the catalogue-wide scan with progress returns and abort.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/orbits.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"

constexpr int kMinorPlanetCount = 10000;
// Size of a path built by MinorPlanetFilePath or for an epoch file: either folder (259
// characters at most) and a file name.
constexpr int kSolarSystemPathSize = 320;
// File indexes of MinorPlanetFilePath.
constexpr int kMinorPlanetDataFile = 0;
constexpr int kMinorPlanetNamesFile = 1;
constexpr int kMinorPlanetAlphaFile = 2;
constexpr int kCometsFile = 3;
constexpr int kCometNamesFile = 4;
constexpr int kEpochLimitsFile = 5;
// Scan progress: NextMinorPlanetMatch returns this every kMinorPlanetProgressStep records.
constexpr int kScanProgress = -10;
constexpr int kMinorPlanetProgressStep = 500;
// Scan flags (flags = flags 1 + 256 x flags 2).
constexpr uint8_t kScanMagnitude = 2;         // flags 1
constexpr uint8_t kScanRadius = 4;            // flags 1
constexpr uint8_t kScanValue1Range = 1;       // flags 2
constexpr uint8_t kScanValue2Range = 2;       // flags 2
constexpr uint8_t kScanMaxDistance = 4;       // flags 2
constexpr uint8_t kScanMinElongation = 0x10;  // flags 2
constexpr uint8_t kScanConstellation = 0x40;  // flags 2

#pragma pack(push, 1)
// mp_data.bin, planet n at (n - 1) x 28.
struct MinorPlanetDataRecord {
  uint8_t unused[8];
  float magnitudeFloor;  // scans skip the planet when it exceeds the limit + 0.5
  float absoluteMagnitude;
  float slope;
  float value1;  // selection values of the scan's range filters
  float value2;  // 0: never returned by the scan
};
// Element file "<element folder>elements/<k>.bin", planet n at (n - 1) x 36.
struct MinorPlanetElementRecord {
  double perihelionTime;  // centuries TT from J2000
  double semiMajorAxis;
  double eccentricity;
  float inclination;  // degrees
  float perihelionArgument;
  float node;
};
// mp_alpha.bin: 29 letter entries, then from byte 203 the name entries grouped by letter.
struct MinorPlanetAlphaLetter {
  char letter;
  int32_t offset;  // byte offset of the letter's first name entry
  int16_t count;
};
struct MinorPlanetAlphaEntry {
  char name[17];  // not necessarily terminated
  uint16_t number;
};
#pragma pack(pop)
static_assert(sizeof(MinorPlanetDataRecord) == 28 && offsetof(MinorPlanetDataRecord, magnitudeFloor) == 8 &&
                  offsetof(MinorPlanetDataRecord, value2) == 24,
              "mp_data.bin layout");
static_assert(sizeof(MinorPlanetElementRecord) == 36 && offsetof(MinorPlanetElementRecord, inclination) == 24 &&
                  offsetof(MinorPlanetElementRecord, node) == 32,
              "element file layout");
static_assert(sizeof(MinorPlanetAlphaLetter) == 7 && sizeof(MinorPlanetAlphaEntry) == 19 &&
                  offsetof(MinorPlanetAlphaEntry, number) == 17,
              "mp_alpha.bin layout");
constexpr int kAlphaLetterCount = 29;
constexpr long kAlphaEntriesStart = 203;

// Position context of reference minor planets; one thread's.
struct MinorPlanetEphemeris {
  OrbitalElements orbit;  // of the current planet
  FILE* data;             // mp_data.bin
  FILE* elements;         // current epoch file, null at first
  int32_t planet;         // current planet, 0 none
  int32_t epochFile;      // current epoch-file number, 0 at first
  int32_t limits[2];      // first and last epoch-file numbers, 0 until limits.bin is read
};

// The scan over the reference minor planets (the iterator over the user's own minor planets
// shares it). The site, when given, must outlive the scan.
struct UserMinorPlanetScan {
  uint8_t elementSets[2][116];  // used by the user iterator
  double centreRa, centreDec, radius;
  double magnitudeLimit, magnitudeLow;
  double minElongation;
  double maxDistance;
  double value1Low, value1High;
  double value2Low, value2High;
  uint8_t flags1, flags2;
  FILE* data;      // mp_data.bin; null when an element file was given
  FILE* elements;  // the epoch file or the given element file
  int32_t counter;
  int32_t spare;
  int32_t progressStep;
  int32_t nextProgress;
  AstroTime time;
  const ObserverSite* site;  // may be null
  PrecessionFrame frame;     // J2000 -> the scan time
  int32_t limits[2];
  ConstellationOutline outline;
  const int32_t* abort;  // may be null
};

// Every opener below returns null while the solar-system folders are not set.
// "<minor-planet folder><stem>.bin" of file i (0..5) into buffer (kSolarSystemPathSize bytes);
// an unknown i gives "". Returns buffer.
char* MinorPlanetFilePath(char* buffer, int i);
FILE* OpenMinorPlanetData();
// Record of planet n (read at (n - 1) x 28). 1/0.
int ReadMinorPlanetData(FILE* f, int n, void* record28);
FILE* OpenMinorPlanetNames();
// Name of planet n (-1: the next record) into out (18 bytes, terminated). 1/0.
int ReadMinorPlanetName(FILE* f, int n, char* out17);
// mp_alpha.bin positioned at the first name of the letter (upper-cased; blank: the first
// group). Null when missing or no letter entry matches.
FILE* OpenMinorPlanetAlphaAt(char letter);
// Entry i (-1: the next): the name (18 bytes, terminated) and the number. Returns the index of
// the following entry, 0 on failure.
int ReadMinorPlanetAlphaEntry(FILE* f, int i, char* name, int32_t* number);
// Number of the planet whose name equals the text ignoring case; 0 when none.
int FindMinorPlanetByName(const char* text);

// Epoch-file number for T (centuries TT): nint(trunc(JD) x 0.025) clamped into the limits,
// which are read from limits.bin while either is 0 (0 when that fails). clamped: 1 when the
// number was clamped.
int SelectEpochFile(int32_t limits[2], double t, int32_t* clamped);
// The epoch file for T, "rb"; the limits are read again. Null while the folders are not set.
FILE* OpenEpochFile(int32_t limits[2], double t, int32_t* clamped);
// Element record of planet n at (n - 1) x 36. 1/0.
int ReadEpochElements(FILE* f, int n, void* record36);

MinorPlanetEphemeris* CreateMinorPlanetEphemeris();
void FreeMinorPlanetEphemeris(MinorPlanetEphemeris* ephemeris);
// J2000 astrometric place, r, Delta, elongation and magnitude of planet n at the time's T(TT).
// 1; -1 when the elements come from a clamped (extrapolated) epoch file; 0 on failure.
int ComputeMinorPlanetPosition(MinorPlanetEphemeris* ephemeris, const AstroTime* time, int n, double* ra, double* dec,
                               double* r, double* delta, double* elongation, double* magnitude);

// flags = flags 1 + 256 x flags 2; null on failure.
UserMinorPlanetScan* CreateMinorPlanetScan(const ObserverSite* site, const AstroTime* time, const char* elementFile,
                                           double centreRa, double centreDec, double radius, double magnitudeLow,
                                           double magnitudeLimit, double minElongation, double maxDistance,
                                           double value1Low, double value1High, double value2Low, double value2High,
                                           int constellation, uint16_t flags, const int32_t* abort);
// Number of the next passing planet; kScanProgress at a progress point (call again); 0 at the
// end, on abort or on failure. work (may be null) receives the planet's orbit.
int NextMinorPlanetMatch(UserMinorPlanetScan* scan, double* ra, double* dec, double* delta, double* magnitude,
                         OrbitalElements* work);
void FreeMinorPlanetScan(UserMinorPlanetScan* scan);

// Shared by the minor-planet and comet scans and the iterators over the user's own objects.
// Loads the constellation outline when asked (0 when it has no rectangles) and, with a site,
// sets the frame from J2000 to the time's T(UT). 1/0.
int PrepareScanRegion(const ObserverSite* site, const AstroTime* time, int useOutline, int constellation,
                      ConstellationOutline* outline, PrecessionFrame* frame);
// Turns a J2000 place into the apparent topocentric place when there is a site, then applies
// the outline test (outline non-null) and the radius test (useRadius). 1 when it passes.
int ScanPlacePasses(const ObserverSite* site, const AstroTime* time, const PrecessionFrame* frame, double delta,
                    const ConstellationOutline* outline, int useRadius, double centreRa, double centreDec,
                    double radius, double* ra, double* dec);
