// double_stars.h: the CCDM double-star catalogue (ccdm_i.bin systems, ccdm.bin component
// pairs), its ADS and Struve indexes, and the binary-orbit catalogue (lp_index, lp_ref, lp_sup,
// lp_notes) with the companion's predicted position angle and separation.
//
// System records are numbered 1..kDoubleStarSystemCount in CCDM order: right-ascension part
// ascending, then signed declination part descending (northern systems first).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/binary_orbits.h"
#include "catalog/catalog_files.h"
#include "catalog/designations.h"

constexpr int32_t kDoubleStarSystemCount = 37368;
constexpr int32_t kMaxDoubleStarComponents = 20;  // every component array holds this many
constexpr int32_t kAdsLast = 17180;
constexpr int32_t kStruveLast = 5012;
constexpr int32_t kOrbitNoteLast = 259;
constexpr double kNoPositionAngle = 361.0;
constexpr double kNoDoubleStarMagnitude = 99.9;

#pragma pack(push, 1)
struct DoubleStarSystemRecord {  // ccdm_i.bin
  uint32_t componentOffset;      // bits 0-23 offset in ccdm.bin; 24-31 component count + 1
  uint8_t star[3];               // stars.bin record, 0 none
  int16_t value7;
  int16_t value9;
  int32_t ra;  // x 2 pi / 2147483647 radians
  int32_t dec;
  uint8_t pmRa[3];  // bits 0-20: r x 0.00001 - 7.5 arcsec/yr
  uint8_t pmDec[3];
  uint16_t ccdmRa;
  uint16_t ccdmDec;   // bits 0-14 part, bit 15 set for '+'
  int16_t magnitude;  // x 0.01, 0x7FFF none
};
static_assert(sizeof(DoubleStarSystemRecord) == 31, "ccdm_i record");
static_assert(offsetof(DoubleStarSystemRecord, ra) == 11 && offsetof(DoubleStarSystemRecord, ccdmRa) == 25,
              "ccdm_i offsets");

struct DoubleStarComponentRecord {  // ccdm.bin
  char discoverer[7];
  int16_t ads;
  uint32_t star;  // bit 31 set: GSC region bits 0-13, number bits 14-30
  uint16_t value13;
  uint16_t value15;
  uint16_t positionAngle;  // / 65535 x 361 degrees; 65535 none
  char firstLetter;
  char secondLetter;
  uint8_t separation[3];  // x 0.001 arcsec
  int16_t magnitude;      // second star, x 0.01, 0x7FFF none
  uint8_t unread26[2];
  int16_t year;
  uint8_t unread30;
  int16_t orbitIndex;  // lp_index entry, 0 none
  uint8_t unread33[4];
};
static_assert(sizeof(DoubleStarComponentRecord) == 37, "ccdm record");
static_assert(offsetof(DoubleStarComponentRecord, positionAngle) == 17 &&
                  offsetof(DoubleStarComponentRecord, year) == 28 &&
                  offsetof(DoubleStarComponentRecord, orbitIndex) == 31,
              "ccdm offsets");

struct OrbitIndexEntry {  // lp_index
  uint8_t count;
  uint32_t refOffset;
  uint32_t supplementOffset;
};
static_assert(sizeof(OrbitIndexEntry) == 9, "lp_index entry");

struct OrbitElementRecord {  // lp_ref
  float period;              // years
  float inclination;         // radians
  float semiMajorAxis;       // arcseconds
  float eccentricity;
  float periastronArgument;  // radians
  float node;                // radians
  float periastronEpoch;     // year
  float extra1;
  float extra2;
  uint16_t equinox;  // 0 none
  uint8_t grade;     // 1..5, names at strings 8591 + grade
};
static_assert(sizeof(OrbitElementRecord) == 39, "lp_ref record");

struct OrbitSupplementRecord {  // lp_sup
  double ra;                    // B1900.0 FK4 on disk, J2000 after ReadOrbitSupplements
  double dec;
  double pmRa;  // radians per year
  double pmDec;
  uint8_t unread32[205];
  uint16_t note;  // lp_notes entry
};
static_assert(sizeof(OrbitSupplementRecord) == 239 && offsetof(OrbitSupplementRecord, note) == 237, "lp_sup record");

struct OrbitNoteEntry {  // lp_notes index
  uint32_t offset;
  uint16_t length;
};
static_assert(sizeof(OrbitNoteEntry) == 6, "lp_notes entry");
#pragma pack(pop)

// One decoded component pair.
struct DoubleStarComponent {
  char firstLetter;
  char secondLetter;
  char discoverer[8];
  int16_t ads;
  uint32_t star;       // stars.bin record, 0 for none or a GSC star
  uint16_t gscRegion;  // for a Guide Star Catalog component, else 0
  uint16_t gscNumber;
  int16_t value13;
  int16_t value15;
  int16_t year;
  double positionAngle;  // degrees, kNoPositionAngle for none
  double separation;     // arcseconds
  double magnitude;      // kNoDoubleStarMagnitude for none
  int16_t orbitIndex;    // 0 for no orbit
};

// ReadDoubleStar field groups; within kDoubleStarComponents the other bits choose the
// component fields (kDoubleStarIdentity letters, code, ADS and the two values;
// kDoubleStarMagnitude the magnitude; kDoubleStarMeasure angle, separation and year).
enum DoubleStarFields : int32_t {
  kDoubleStarPosition = 1,  // RA, Dec, proper motions (pmRa needs dec)
  kDoubleStarMagnitude = 2,
  kDoubleStarIdentity = 8,  // star record, the two values, CCDM designation
  kDoubleStarMeasure = 0x10,
  kDoubleStarComponents = 0x40,
};

// ccdm.bin and ccdm_i.bin; null (nothing left open) when the folders are not set or a file
// is missing.
CatalogFilePair* OpenDoubleStarCatalog();
void CloseDoubleStarCatalog(CatalogFilePair* pair);

// Reads system n (1..kDoubleStarSystemCount, -1 the next) and decodes the groups of `flags`
// into the outputs that are not null (proper motions in radians per year, RA as the rate of
// the coordinate). Components go to `components` (at least kMaxDoubleStarComponents long);
// star record and orbit index are always filled. Returns the component count, also without
// kDoubleStarComponents; -1 for no pair, n out of range or a failed system read; 0 when a
// component record cannot be read.
int32_t ReadDoubleStar(CatalogFilePair* pair, int32_t n, double* ra, double* dec, double* pmRa, double* pmDec,
                       double* magnitude, CcdmDesignation* ccdm, int32_t* star, int16_t* value7, int16_t* value9,
                       DoubleStarComponent* components, int32_t flags);
// Magnitude of the first star of pair i: the system magnitude for letter 'A', else that of the
// first pair whose second letter is pair i's first; kNoDoubleStarMagnitude when none.
double GetPairPrimaryMagnitude(const DoubleStarComponent* components, int32_t i, int32_t count, double systemMagnitude);
// -1, 0, 1 as a sorts before, equal to or after b in catalogue order.
int CompareCcdmDesignations(const CcdmDesignation* a, const CcdmDesignation* b);
// Halving search of ccdm_i.bin by designation. Found: decoded outputs, *index = record, returns
// ReadDoubleStar's result. Not found: 0 with *index = the record where the search stopped.
// 0 also when the catalogue cannot be opened.
int32_t FindDoubleStarByCcdm(const CcdmDesignation* target, int32_t* index, double* ra, double* dec, double* pmRa,
                             double* pmDec, double* magnitude, CcdmDesignation* ccdm, int32_t* star, int16_t* value7,
                             int16_t* value9, DoubleStarComponent* components, int32_t flags);

// ads_ccdm: both system records of ADS number ads into systems[2]; how many are non-zero;
// 0 for a null file or output, ads outside 1..kAdsLast or a failed read.
FILE* OpenAdsIndex();
int32_t FindAdsSystems(FILE* file, int32_t ads, int32_t systems[2]);
// struve: the system index counted from 0 (record = index + 1); -1 for none, a number
// outside 1..kStruveLast or a failed read.
FILE* OpenStruveIndex();
int32_t FindStruveSystem(FILE* file, int32_t number);

// The four open files of the binary-orbit catalogue.
struct OrbitCatalogFiles {
  FILE* index;        // lp_index
  FILE* elements;     // lp_ref
  FILE* supplements;  // lp_sup
  FILE* notes;        // lp_notes
};
// Null (nothing left open or allocated) while the folders are not set or a file is missing.
OrbitCatalogFiles* OpenBinaryOrbitCatalog();
void CloseBinaryOrbitCatalog(OrbitCatalogFiles* files);

// The orbits of lp_index entry i into orbits[0..capacity), mean motion cleared; extra1, extra2
// and grade (any may be null) from the last record read. Returns the number stored (at most
// capacity); 0 for missing files, a bad index or a failed read.
int32_t ReadBinaryOrbits(OrbitCatalogFiles* files, int32_t i, BinaryOrbit* orbits, int32_t capacity, double* extra1,
                         double* extra2, int32_t* grade);
// The supplement records of entry i into records[0..capacity), each position (and proper
// motion) brought from B1900.0 FK4 to J2000 FK5. Returns the number stored, 0 on failure.
int32_t ReadOrbitSupplements(OrbitCatalogFiles* files, int32_t i, OrbitSupplementRecord* records, int32_t capacity);
// Note n (1..kOrbitNoteLast) into text: at most capacity - 1 bytes, always terminated. 1 when
// the entry and its text were read; 0 (text empty when capacity > 0) otherwise.
int ReadOrbitNote(OrbitCatalogFiles* files, int32_t n, char* text, int32_t capacity);

// Position angle (degrees) and separation (arcsec) at the decimal year, the correction
// (degrees) then added and the angle brought into [0, 360]. When the orbit cannot be solved the
// outputs keep the values passed in (the correction still applies). Returns 1.
int ComputeBinaryPositionAngle(int32_t orbitIndex, const BinaryOrbit* orbit, double year, double correction,
                               double* positionAngle, double* separation);
// Degrees to add to a position angle from the orbit to refer it to J2000: 0 for equinox 0 or
// 2000, else the turn of the north direction at the star between J2000 and the orbit's
// equinox; 0 when the star's supplement cannot be read.
double ComputeOrbitEquinoxCorrection(int32_t orbitIndex, const BinaryOrbit* orbit);
