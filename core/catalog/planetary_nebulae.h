// planetary_nebulae.h: the planetary-nebula catalogue pln.bin with its decoder, and the ten
// designation indexes: PK and PN G galactic coordinates, the number pairs of Minkowski, Haro,
// Kohoutek, Henize and ESO, the numbers of Abell and ARO, and the discovery designations,
// with the walks over PK and PN G in designation order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kPlanetaryNebulaRecordSize = 70;
constexpr int kPNNameSize = 18;  // the 17-byte name field and a terminator
constexpr int kPNDesignationRecords = 715;
constexpr int kPNDesignationSize = 18;  // buffer of ReadPNDesignation: 17 characters + NUL
constexpr int kPKLatitudeOffset = 741;  // PK slot = latitude tenths + 741, 0..1482
constexpr int kPKLastSlot = 2 * kPKLatitudeOffset;

#pragma pack(push, 1)
// pln.bin: nebula id n at n x 70.
struct PlanetaryNebulaFileRecord {
  int16_t pngLongitude;  // tenths of a degree
  int16_t pngLatitude;   // tenths of a degree, signed
  int32_t ra;            // 2147483647 per turn
  int32_t dec;
  char prefix;
  char name[17];  // NUL-terminated; Abell n is written "A n"
  uint32_t pk;    // 0-8 longitude, 9 latitude sign (set '+'), 10-19 latitude tenths
  int16_t ngc;
  int16_t ic;
  uint8_t messier;
  uint8_t commonName;  // index + 1; 0 none
  uint16_t haro;       // low byte first number, high byte second
  uint16_t minkowski;  // low byte first number, high byte second
  uint32_t henize;     // 22-31 He 1-n, 11-21 He 2-n, 0-10 He 3-n
  uint16_t kohoutek;   // low byte first number, high byte second
  uint8_t abell;
  uint32_t eso;  // low 16 bits field, high 16 bits number
  uint16_t aro;
  int16_t radialVelocity;     // km/s; 0x7FFF none
  uint8_t magnitude;          // x 10; 255 none
  uint8_t starMagnitude;      // central star x 10; 255 none
  uint8_t expansionVelocity;  // km/s; 255 none
  uint16_t diameter;          // tenths of an arcsecond; 0xFFFF unknown
  uint16_t distance;          // parsecs; 0xFFFF none
  uint16_t notes;             // 0-1 appearance, 2 magnitude limit, 3 star limit, 4 star variable, 5-6 code P,
                              // 7-8 code Q, 9 distance uncertain, 10 distance limit, 11-12 status, 13 R, 14 S
  uint8_t morphology[2];      // 0-2 form, 3-7 detail
};
// pk.bin: longitude entry at longitude x 6; u16 slots at offset + slot x 2 (0xFFFF none).
struct PKLongitudeEntry {
  int32_t offset;
  uint16_t lastSlot;
};
// PNG.bin: integer-longitude entry at longitude x 6 naming `count` entries at `offset`.
struct PNGLongitudeEntry {
  int32_t offset;
  uint16_t count;
};
struct PNGEntry {
  uint8_t tenths;    // of the longitude
  int16_t latitude;  // x 10
  uint16_t id;
};
// pn_des.bin: 715 records in byte-wise order of the designation.
struct PNDesignationRecord {
  char designation[17];
  uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(PlanetaryNebulaFileRecord) == kPlanetaryNebulaRecordSize, "pln.bin record");
static_assert(offsetof(PlanetaryNebulaFileRecord, pk) == 30 && offsetof(PlanetaryNebulaFileRecord, henize) == 44 &&
                  offsetof(PlanetaryNebulaFileRecord, eso) == 51 &&
                  offsetof(PlanetaryNebulaFileRecord, radialVelocity) == 57 &&
                  offsetof(PlanetaryNebulaFileRecord, diameter) == 62 &&
                  offsetof(PlanetaryNebulaFileRecord, morphology) == 68,
              "pln.bin field offsets");
static_assert(sizeof(PKLongitudeEntry) == 6 && sizeof(PNGLongitudeEntry) == 6 && sizeof(PNGEntry) == 5,
              "pk/PNG entries");
static_assert(sizeof(PNDesignationRecord) == 19, "pn_des.bin record");

// A decoded planetary nebula; angles radians, galactic coordinates degrees.
struct PlanetaryNebulaRecord {
  double pngLongitude, pngLatitude;
  int32_t pkLongitude, pkLatitude;  // whole degrees; unsigned tenths
  char pkSign;                      // '+' or '-'
  int16_t ngc, ic;
  uint8_t messier;
  int16_t commonName;  // -1 none
  int16_t haroFirst, haroSecond;
  int16_t minkowskiFirst, minkowskiSecond;
  int16_t henize1, henize2, henize3;
  int16_t kohoutekFirst, kohoutekSecond;
  uint8_t abell;
  int16_t esoField, esoNumber;
  uint16_t aro;
  double ra, dec;
  double magnitude, starMagnitude;                     // 99.9 none
  double diameter;                                     // arcseconds, -1 unknown
  double radialVelocity, expansionVelocity, distance;  // 0 none
  double surfaceBrightness;                            // 99.9 none
  uint8_t appearance, magnitudeLimit, starMagnitudeLimit, starVariable, codeP, codeQ, distanceUncertain, distanceLimit,
      status, flagR, flagS;
  uint8_t form[2], detail[2];
  char prefix;
  char name[kPNNameSize];
};

// pln.bin; null while the folders are not set or when missing.
struct ByteFile;
FILE* OpenPlanetaryNebulaCatalog();
// The same file read whole (reference_bytes.h), as the chart layers scan it.
ByteFile* OpenPlanetaryNebulaBytes();
// Nebula id (-1: the record at the current position): 1, or 0 when the file or out is missing
// or the read fails (out unchanged).
int ReadPlanetaryNebula(FILE* f, int id, PlanetaryNebulaRecord* out, int groups);
void DecodePlanetaryNebula(const uint8_t* record, PlanetaryNebulaRecord* out, int groups);

// The index files; null while the folders are not set or when missing.
FILE* OpenPKIndex();
FILE* OpenAbellPNIndex();
FILE* OpenAROIndex();
FILE* OpenESOPNIndex();
FILE* OpenMinkowskiIndex();
FILE* OpenHaroIndex();
FILE* OpenKohoutekIndex();
FILE* OpenHenizeIndex();
FILE* OpenPNGIndex();
FILE* OpenPNDesignations();

// Lookups: the nebula id, -1 when absent, out of range or on a failed read.
// {longitude 0..359, signed latitude in tenths}.
int LookupPK(FILE* f, const int32_t parts[2]);
// Abell n: the slot as stored (a stored 0 is id 0).
int LookupAbellPN(FILE* f, int n);
int LookupARO(FILE* f, int n);
// ESO field 11.. and number 1..82.
int LookupESOPN(FILE* f, int field, int number);
// Minkowski n-1..93, Haro n-1..76, Kohoutek n-1..95.
int LookupMinkowski(FILE* f, int first, int second);
int LookupHaro(FILE* f, int first, int second);
int LookupKohoutek(FILE* f, int first, int second);
// He n-second for n 1..3 (He 1-1..8, He 2-1..468, He 3-519..).
int LookupHenize(FILE* f, int n, int second);
// PN G longitude and latitude in degrees, each rounded to the tenth the designation shows.
int LookupPNG(FILE* f, double longitude, double latitude);

// Record i (0..714) of pn_des.bin: its designation into out (kPNDesignationSize bytes) and
// the id; -1 on failure.
int ReadPNDesignation(FILE* f, int i, char* out);
// The id of an exact discovery designation; -1 when absent, empty or the folders are not set.
int FindPNByDesignation(const char* text);

// A walk over the PK slots of one longitude, owned by the caller.
struct PKScan {
  FILE* file;
  int32_t longitude;
  int32_t lastSlot;
  int32_t slot;
  int32_t active;
};
// Starts at {longitude 0..359, latitude tenths >= -741}; null when out of range or unreadable.
PKScan* CreatePKScan(const int32_t parts[2]);
// The next filled slot of the longitude: its id and parts {longitude, latitude tenths}; -2 past
// the longitude's last slot, on a failed read or without a scan.
int NextPKMatch(PKScan* scan, int32_t parts[2]);
void FreePKScan(PKScan* scan);

// A walk over PNG.bin in designation order from a designation, wrapping after 359.
struct PNGScan {
  FILE* file;
  int32_t longitude;  // current integer longitude
  int32_t latitude;   // starting latitude x 10
  int32_t count;      // entries of the current longitude
  uint16_t position;
};
// Starts at the entry of (longitude, latitude), or at the first entry of that integer
// longitude when there is none; null when the file cannot be read.
PNGScan* CreatePNGScan(double longitude, double latitude);
// The next entry: out {longitude, latitude} in degrees; 1, or 0 on a failed read, without a
// scan, or when the index holds no entry at all.
int NextPNGMatch(PNGScan* scan, double out[2]);
void FreePNGScan(PNGScan* scan);
