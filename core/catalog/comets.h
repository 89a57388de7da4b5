// comets.h: the reference comet catalogue (comets.bin element sets, several per periodic
// comet, and cnames.bin): display names, look-ups by designation, number and name, one
// comet's position, coma and tail, and the catalogue-wide scan with progress and abort.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/orbits.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"

// Size of every display-name buffer written here (the longest is 55 characters).
constexpr int kCometDisplaySize = 64;
// Size of the designation buffer of ReadCometRecord.
constexpr int kCometDesignationSize = 20;
constexpr int kCometNameRecords = 1017;
constexpr int kCometProgressStep = 50;
// Comet scan flags (flags = flags 1 + 256 x flags 2); flags 1 as for minor planets
// (2 magnitude range, 4 radius), flags 2 below.
constexpr uint8_t kCometScanQRange = 1;
constexpr uint8_t kCometScanMaxDistance = 4;
constexpr uint8_t kCometScanEpochWindow = 8;
constexpr uint8_t kCometScanMinElongation = 0x10;
constexpr uint8_t kCometScanExcludeDefunct = 0x20;
constexpr uint8_t kCometScanConstellation = 0x40;
constexpr uint8_t kCometScanEpochWindowNonPeriodic = 0x80;
// Both magnitude parameters 0: the comet is computed with these.
constexpr double kDefaultCometG = 7.5;
constexpr double kDefaultCometN = 4.0;

#pragma pack(push, 1)
// One element set of comets.bin (the same layout as the user's comet records).
struct CometRecord {
  uint16_t number;  // periodic number, 0 = not numbered
  char orbitLetter;
  char name[29];
  char designation[17];
  uint16_t pid;
  double perihelionTime;  // centuries TT from J2000
  double epoch;
  float perihelionDistance;  // AU
  float eccentricity;
  float perihelionArgument;  // radians
  float node;
  float inclination;
  float magnitude1;  // g
  float magnitude2;  // n
  int16_t coma;      // diameter, 0.000001 AU
  uint8_t rest[33];
};
// One record of cnames.bin.
struct CometNameRecord {
  uint16_t number;
  char orbitLetter;
  char name[29];
  char designation[17];
  int16_t comet;  // index into comets.bin
};
#pragma pack(pop)
static_assert(sizeof(CometRecord) == 130, "comets.bin layout");
static_assert(offsetof(CometRecord, designation) == 32 && offsetof(CometRecord, pid) == 49 &&
                  offsetof(CometRecord, perihelionTime) == 51 && offsetof(CometRecord, epoch) == 59 &&
                  offsetof(CometRecord, perihelionDistance) == 67 && offsetof(CometRecord, inclination) == 83 &&
                  offsetof(CometRecord, magnitude1) == 87 && offsetof(CometRecord, coma) == 95,
              "comets.bin layout");
static_assert(sizeof(CometNameRecord) == 51 && offsetof(CometNameRecord, designation) == 32 &&
                  offsetof(CometNameRecord, comet) == 49,
              "cnames.bin layout");

// The scan over the reference comets (the iterator over the user's own comets shares it).
// The site, when given, must outlive the scan.
struct UserCometScan {
  FILE* file;
  uint8_t readAhead[130];
  uint8_t best[130];
  AstroTime time;
  const ObserverSite* site;  // may be null
  uint8_t flags1, flags2;
  double centreRa, centreDec, radius;
  double qLow, qHigh;
  double maxDistance;
  double magnitudeLow, magnitudeHigh;
  double minElongation;
  double epochWindow;
  int32_t current;
  int32_t spare;
  PrecessionFrame frame;
  int32_t progressStep;
  int32_t nextProgress;
  ConstellationOutline outline;
  const int32_t* abort;  // may be null
};

FILE* OpenCometCatalog();
// Record i (-1: the next): designation "%c/%s" (kCometDesignationSize bytes; empty when the
// stored one is shorter than 2 characters or begins with a blank) and the display name
// (kCometDisplaySize bytes), each only when given. Returns the following index, 0 on failure.
int ReadCometRecord(FILE* f, int i, char* designation, char* display);
// Record i (-1: the next): the periodic number and FormatCometName without designation.
int ReadCometNumber(FILE* f, int i, int32_t* number, char* display);
// "%c/%s (%s)" (letter, designation, name) when the number is 0 or has bit 15 set, else
// "%d%c/%s" (number, letter, name), into out (kCometDisplaySize bytes).
void FormatCometName(uint16_t number, char letter, const char* name, const char* designation, char* out);
// Index of the first record whose designation the text prefixes (ignoring case); -1 when none.
int FindCometByDesignation(const char* text);
// Index of the first record with this periodic number, searched up to the first unnumbered
// comet; -1 when none.
int FindCometByNumber(int number);
FILE* OpenCometNames();
// cnames.bin record i (0..1016; -1: the next): name (30 bytes), comet id, display name.
// Returns the following index, 0 beyond the last record or on failure.
int ReadCometName(FILE* f, int i, char* name, char* display, int32_t* comet);
// Comet id of the first name record the text prefixes (name, or "name designation" for an
// unnumbered comet); -1 when none.
int FindCometByName(const char* text);
// Place (J2000 astrometric), distances, elongation, magnitude, coma (rad), tail length and
// position angle of comet id `comet` with the element set whose epoch is nearest the time;
// epoch receives that set's epoch. Null outputs are skipped. 1/0.
int ComputeCometPosition(const AstroTime* time, int comet, char* display, double* ra, double* dec, double* r,
                         double* delta, double* elongation, double* magnitude, double* coma, double* tailLength,
                         double* tailAngle, double* epoch, OrbitalElements* work);
// The same place from an orbit whose frame is computed, with the apparent size of a coma
// `diameter` AU across and the tail's length and position angle; the reference and the user
// comets share it. Null outputs are skipped.
void ComputeCometPlace(const AstroTime* time, const OrbitalElements* orbit, double diameter, double* ra, double* dec,
                       double* r, double* delta, double* elongation, double* magnitude, double* coma,
                       double* tailLength, double* tailAngle);

UserCometScan* CreateCometScan(const ObserverSite* site, const AstroTime* time, const char* elementFile,
                               double centreRa, double centreDec, double radius, double qLow, double qHigh,
                               double maxDistance, double magnitudeLow, double magnitudeHigh, double minElongation,
                               double epochWindow, int constellation, uint16_t flags, const int32_t* abort);
// Record number (index + 1) of the next passing comet's chosen element set; -10 at a progress
// point; 0 at the end, on abort or on failure.
int NextCometMatch(UserCometScan* scan, char* display, double* ra, double* dec, double* delta, double* magnitude,
                   OrbitalElements* work);
void FreeCometScan(UserCometScan* scan);
