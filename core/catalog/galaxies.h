// galaxies.h: the galaxy catalogue gal.bin, its decoder by field groups with the display-name
// precedence, and the MCG, ESO, Markarian, Arp, UGC and PGC cross-indexes to its records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Field groups of every deep-sky decoder; -1 asks for all.
enum DeepSkyFieldGroup : int {
  kFieldPosition = 1,
  kFieldMagnitude = 2,
  kFieldSizes = 4,
  kFieldNames = 8,
  kFieldRest = 0x10,
  kFieldAll = -1,
};

constexpr int kGalaxyRecordSize = 53;
// "Barred Lenticular a-b", the longest type text, needs 21 characters and the terminator.
constexpr int kGalaxyTypeTextSize = 22;
constexpr int kGalaxyNameSize = 34;

#pragma pack(push, 1)
// gal.bin, record n (1-based) at (n - 1) x 53.
struct GalaxyFileRecord {
  uint32_t pgc;
  uint32_t mcgArp;    // 0-2 MCG suffix, 3-10 third, 11-16 second, 17-21 zone + 7, 22-31 Arp
  uint16_t esoField;  // 0-3 ESO suffix, 4-15 field
  uint8_t esoNumber;
  uint16_t ngc;        // 0-12 number, 13-15 suffix
  uint16_t ic;         // 0-12 number, 13-15 suffix
  uint16_t markarian;  // 0-1 suffix, 2-15 number
  uint8_t messier;
  uint16_t ugc;
  int8_t ugcSuffix;
  uint8_t commonName;  // 255 none
  int32_t ra;          // 2147483647 per turn
  int32_t dec;
  uint16_t morphology;        // 0-4 code (1-based), 5-15 sub-class
  uint16_t interaction;       // 0-3 kind, 4-5 evidence, 6-9 count code, 10-12 supernovae,
                              // 13-14 code A, 15 flag A
  uint8_t orientation;        // 0-2 code, 3 flag B, 4 flag C
  uint8_t magnitude;          // x 10; 255 none
  uint8_t surfaceBrightness;  // (byte + 170) x 0.1; 255 compute it
  int32_t radialVelocity;     // km/s; -1 none
  uint16_t rotationVelocity;  // 0xFFFF none
  uint16_t positionAngle;     // degrees; 0xFFFF none
  uint8_t colourUB;           // x 0.01 - 1.02; 255 none
  uint8_t colourBV;           // x 0.01 - 0.71; 255 none
  uint16_t valueD;            // x 0.01
  uint16_t majorAxis;         // 1/62 arcminute; 0xFFFF none
  uint16_t minorAxis;
};
#pragma pack(pop)
static_assert(sizeof(GalaxyFileRecord) == kGalaxyRecordSize, "gal.bin record");
static_assert(offsetof(GalaxyFileRecord, ngc) == 11 && offsetof(GalaxyFileRecord, commonName) == 21 &&
                  offsetof(GalaxyFileRecord, morphology) == 30 && offsetof(GalaxyFileRecord, radialVelocity) == 37 &&
                  offsetof(GalaxyFileRecord, majorAxis) == 49,
              "gal.bin field offsets");

// A decoded galaxy. Missing reals are 99.9 (magnitude, velocities, colours, position angle,
// surface brightness) or 0 (sizes). Angles radians, sizes arcminutes.
struct GalaxyRecord {
  uint32_t pgc;
  int16_t mcgZone, mcgSecond, mcgThird, mcgSuffix;
  uint16_t esoField, esoNumber, esoSuffix;
  uint16_t ngc, ngcSuffix;
  uint16_t ic, icSuffix;
  uint16_t ugc;
  int16_t ugcSuffix;
  uint16_t messier;
  int16_t commonName;  // -1 none
  uint16_t arp;
  uint16_t markarian, markarianSuffix;
  uint16_t morphology, subClass;
  char typeText[kGalaxyTypeTextSize];
  double ra, dec;
  double magnitude;
  double radialVelocity;
  double rotationVelocity;
  double colourUB, colourBV;
  double positionAngle;
  double valueD;
  double majorAxis, minorAxis;
  double surfaceBrightness;
  uint8_t orientation, flagA, codeA, supernovae, interactingCount, interactionEvidence, interactionKind, flagB, flagC;
  char name[kGalaxyNameSize];
};

// gal.bin's catalogue code (OpenCatalogFile, OpenReusableCatalogFile).
constexpr int kGalaxyCatalogCode = 29;
// gal.bin; null while the folders are not set or when it is missing.
FILE* OpenGalaxyCatalog();
// Galaxy n (-1: the record at the current position), decoding `groups`: 1, or 0 when the
// record cannot be read (out unchanged).
int ReadGalaxy(FILE* f, int n, GalaxyRecord* out, int groups);
// Decodes the requested field groups of one 53-byte record; other fields stay as they were.
void DecodeGalaxy(const uint8_t* record, GalaxyRecord* out, int groups);

// The cross-index files; null while the folders are not set or when missing.
FILE* OpenMCGIndex();
FILE* OpenESOIndex();
FILE* OpenMarkarianIndex();
FILE* OpenArpIndex();
FILE* OpenUGCIndex();
FILE* OpenPGCIndex();

// Every lookup gives galaxy record numbers (1-based); a missing file, a failed seek or a
// short read finds nothing and leaves the outputs as they were.
// {zone, second, third, suffix}: the galaxy, 0 none.
int LookupMCG(FILE* f, const int16_t parts[4]);
// {field, number, suffix}: how many galaxies went into records, 0..5.
int LookupESO(FILE* f, const uint16_t parts[3], int32_t records[5]);
// {number, suffix 0..1}: how many, 0..4.
int LookupMarkarian(FILE* f, const int32_t parts[2], int32_t records[4]);
// The galaxy, 0 none.
int LookupArp(FILE* f, int number);
int LookupPGC(FILE* f, int number);
// {number, suffix}: how many, 0..10.
int LookupUGC(FILE* f, const int32_t parts[2], int32_t records[10]);
