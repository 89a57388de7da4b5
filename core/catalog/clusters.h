// clusters.h: the open-cluster catalogue oc.bin and the globular-cluster catalogue glob.bin,
// their decoders with display names, the table of cluster catalogue names, and the OCL,
// cluster-catalogue, Palomar, Terzan and designation indexes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kClusterCatalogCount = 56;
constexpr int kClusterCatalogNameSize = 23;
constexpr int kClusterNameSize = 40;  // display names: a common name or a designation
constexpr int kOpenClusterRecordSize = 36;
constexpr int kGlobularClusterRecordSize = 43;
constexpr int kGlobularNameTextSize = 32;
constexpr int kGlobularDesignationRecords = 20;
constexpr int kGlobularDesignationSize = 18;  // GDes.bin field; buffers hold 18 + NUL

// Catalogue code 0..55 names entry code.
extern const char ClusterCatalogNames[kClusterCatalogCount][kClusterCatalogNameSize];

#pragma pack(push, 1)
// oc.bin: open cluster id n at n x 36.
struct OpenClusterFileRecord {
  uint8_t codes[5];     // catalogue codes of up to five designations
  uint16_t numbers[5];  // 0 ends the list
  uint8_t commonName;   // 255 none
  float ra;             // radians
  float dec;
  uint16_t ocl;           // x 10
  uint8_t magnitude;      // x 10; 255 none
  int8_t radialVelocity;  // km/s; -1 none
  int8_t metallicity;     // x 100; -1 none
  uint8_t colourExcess;   // E(B-V) x 100; 255 none
  uint16_t age;           // 0-14 millions of years, 15 reality in doubt
  uint16_t distance;      // parsecs
  uint16_t diameter;      // tenths of an arcminute
};
// oc_cross.bin: entry at code x 6 for codes 2..55; u16 slot of number k at offset + (k - 1) x 2.
struct ClusterCrossEntry {
  int32_t offset;
  uint16_t highest;
};
// glob.bin: globular cluster id n (1-based) at (n - 1) x 43.
struct GlobularClusterFileRecord {
  uint16_t ngc;
  uint16_t ic;
  uint8_t messier;
  uint8_t commonName;  // 255 none
  uint16_t palomar;
  uint16_t terzan;
  int32_t ra;  // 2147483647 per turn
  int32_t dec;
  uint16_t diameter;       // tenths of an arcminute
  uint16_t distance;       // tenths of a kiloparsec
  int16_t radialVelocity;  // km/s
  uint8_t magnitude;       // x 10; 0 none
  char name[18];
};
// GDes.bin: 20 records.
struct GlobularDesignationRecord {
  char designation[kGlobularDesignationSize];
  uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(OpenClusterFileRecord) == kOpenClusterRecordSize, "oc.bin record");
static_assert(offsetof(OpenClusterFileRecord, commonName) == 15 && offsetof(OpenClusterFileRecord, ocl) == 24 &&
                  offsetof(OpenClusterFileRecord, age) == 30 && offsetof(OpenClusterFileRecord, diameter) == 34,
              "oc.bin field offsets");
static_assert(sizeof(ClusterCrossEntry) == 6, "oc_cross.bin entry");
static_assert(sizeof(GlobularClusterFileRecord) == kGlobularClusterRecordSize, "glob.bin record");
static_assert(offsetof(GlobularClusterFileRecord, ra) == 10 && offsetof(GlobularClusterFileRecord, magnitude) == 24 &&
                  offsetof(GlobularClusterFileRecord, name) == 25,
              "glob.bin field offsets");
static_assert(sizeof(GlobularDesignationRecord) == 20, "GDes.bin record");

// A decoded open cluster; angles radians, diameter arcminutes.
struct OpenClusterRecord {
  uint8_t codes[5];
  int16_t numbers[5];
  int16_t commonName;  // -1 none
  double ra, dec;
  double ocl;
  double magnitude;                  // 99.9 none
  int16_t radialVelocity;            // 0 none
  double metallicity, colourExcess;  // 99.9 none
  uint16_t age;
  uint16_t distance;
  double diameter;
  uint8_t doubtful;
  char name[kClusterNameSize];
};

// A decoded globular cluster; angles radians, diameter arcminutes, distance kiloparsecs.
struct GlobularClusterRecord {
  uint16_t ngc, ic, messier;
  int16_t commonName;  // -1 none
  uint16_t palomar, terzan;
  double ra, dec;
  double diameter;
  double distance;
  double radialVelocity;
  double magnitude;  // 99.9 none
  char nameText[kGlobularNameTextSize];
  char name[kClusterNameSize];
};

// ---- Open clusters ---------------------------------------------------------------------------

// oc.bin; null while the folders are not set or when missing.
struct ByteFile;
FILE* OpenOpenClusterCatalog();
// The same file read whole (reference_bytes.h), as the chart layers scan it.
ByteFile* OpenOpenClusterBytes();
// Open cluster id (-1: the record at the current position): 1, or 0 when the record cannot be
// read (out unchanged).
int ReadOpenCluster(FILE* f, int id, OpenClusterRecord* out, int groups);
void DecodeOpenCluster(const uint8_t* record, OpenClusterRecord* out, int groups);
// "<name> <number>" (number as u16), or the name alone for the catalogues of one cluster
// (Trapezium, Pleiades, Hyades, Sigma Ori, C2306+606), into out (kDesignationTextSize bytes):
// 1; "" and 0 for a code outside 0..55.
int FormatClusterCatalogDesignation(int code, int number, char* out);
// The first code of 2..55 (without 27, 32, 43 and 54) whose name the text prefixes, ignoring
// case; -1 when none or the text is null.
int FindClusterCatalog(const char* text);
FILE* OpenOCLIndex();
// The open cluster of an OCL number (rounded to tenths; x.9 has no slot): its id, -1 none.
int LookupOCL(FILE* f, double ocl);
FILE* OpenClusterCrossIndex();
// The open cluster of catalogue code 2..55 and number: its id; -1 for an empty slot; -2 for a
// code or number out of range or a failed read.
int LookupClusterDesignation(FILE* f, int code, int number);

// ---- Globular clusters -----------------------------------------------------------------------

// glob.bin; null while the folders are not set or when missing.
FILE* OpenGlobularClusterCatalog();
// The same file read whole (reference_bytes.h), as the chart layers scan it.
ByteFile* OpenGlobularClusterBytes();
// Globular cluster id (1-based; -1: the record at the current position): 1 or 0.
int ReadGlobularCluster(FILE* f, int id, GlobularClusterRecord* out, int groups);
void DecodeGlobularCluster(const uint8_t* record, GlobularClusterRecord* out, int groups);
FILE* OpenPalomarIndex();
FILE* OpenTerzanIndex();
// The globular id of Palomar 1..15 / Terzan 1..11; 0 out of range or on a failed read.
int LookupPalomar(FILE* f, int n);
int LookupTerzan(FILE* f, int n);
FILE* OpenGlobularDesignations();
// The id of the first of the 20 designations that the text prefixes (ignoring case); -1 when
// none matches, 0 when the file ends before its 20 records.
int FindGlobularByDesignation(FILE* f, const char* text);
// Record i (0..19): designation into out (kGlobularDesignationSize + 1 bytes) and the id; 0
// on failure.
int ReadGlobularDesignation(FILE* f, int i, char* out);
