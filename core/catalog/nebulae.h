// nebulae.h: the bright nebulae of neb.bin and the dark nebulae of dn.bin (dark clouds, then
// globules from record 2888), their decoders with display names, and their designation
// indexes: Sharpless, Gum, RCW, LBN, van den Bergh and other designations for bright nebulae;
// Lynds, Barnard, DC and globule designations for dark ones, with the walk over DC numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kBrightNebulaRecordSize = 44;
constexpr int kDarkNebulaRecordSize = 25;
constexpr int kFirstGlobule = 2888;            // dn.bin record of the first globule
constexpr int kNebulaNameSize = 40;            // display names
constexpr int kBrightNebulaNameTextSize = 16;  // the 15-byte name field and a terminator
constexpr int kOtherNebulaRecords = 205;
constexpr int kOtherNebulaDesignationSize = 16;  // buffer: 15 characters + NUL
constexpr int kDCRecords = 1101;
constexpr int kGlobuleRecords = 193;
constexpr int kGlobuleDesignationSize = 15;  // buffer: 14 characters + NUL
constexpr int kGlobuleKind = 10;             // the kind of every globule

#pragma pack(push, 1)
// neb.bin: bright nebula id n at n x 44.
struct BrightNebulaFileRecord {
  int32_t ra;  // 2147483647 per turn
  int32_t dec;
  uint8_t kind;        // 0-6 kind, 7 flag N
  uint8_t commonName;  // 255 none
  uint8_t messier;
  uint16_t ngc[2];
  uint16_t ic[2];
  uint8_t vdb;
  uint8_t gum;
  uint8_t rcw;
  uint16_t sharpless;  // Sh 2
  uint16_t lbn;
  uint8_t magnitude;  // x 10; 255 none
  uint16_t size;      // tenths of an arcminute
  char name[15];
};
// dn.bin: dark nebula id n at n x 25; the byte at 8 chooses the layout (<= 9 a cloud).
struct DarkCloudFileRecord {
  int32_t ra;
  int32_t dec;
  uint8_t opacity;     // 1..6, 0 none
  uint16_t size;       // x 100 arcminutes
  uint8_t commonName;  // 255 none
  uint16_t ldn;
  uint16_t barnard;
  uint16_t dcLongitude;  // 0-12 tenths of a degree, 13-15 letter index (0 none, k 'A' + k - 1)
  int16_t dcLatitude;    // tenths of a degree
  uint8_t unused[5];
};
struct GlobuleFileRecord {
  int32_t ra;
  int32_t dec;
  uint8_t kind;   // above 9
  uint8_t major;  // tenths of an arcminute
  uint8_t minor;
  char designation[14];
};
// nebother.bin: 205 records sorted byte-wise by designation.
struct OtherNebulaRecord {
  int16_t id;
  char designation[15];
};
// dc.bin: 1101 records sorted by longitude, latitude, letter.
struct DCIndexRecord {
  uint16_t longitude;  // 0-12 tenths, 13-15 letter index
  int16_t latitude;    // tenths
  uint16_t id;
};
// gbc.bin: 193 records sorted by CompareGlobuleDesignations.
struct GlobuleIndexRecord {
  char designation[14];
  uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(BrightNebulaFileRecord) == kBrightNebulaRecordSize, "neb.bin record");
static_assert(offsetof(BrightNebulaFileRecord, ngc) == 11 && offsetof(BrightNebulaFileRecord, vdb) == 19 &&
                  offsetof(BrightNebulaFileRecord, sharpless) == 22 && offsetof(BrightNebulaFileRecord, size) == 27 &&
                  offsetof(BrightNebulaFileRecord, name) == 29,
              "neb.bin field offsets");
static_assert(sizeof(DarkCloudFileRecord) == kDarkNebulaRecordSize && offsetof(DarkCloudFileRecord, ldn) == 12 &&
                  offsetof(DarkCloudFileRecord, dcLongitude) == 16 && offsetof(DarkCloudFileRecord, unused) == 20,
              "dn.bin cloud record");
static_assert(sizeof(GlobuleFileRecord) == kDarkNebulaRecordSize && offsetof(GlobuleFileRecord, designation) == 11,
              "dn.bin globule record");
static_assert(sizeof(OtherNebulaRecord) == 17 && sizeof(DCIndexRecord) == 6 && sizeof(GlobuleIndexRecord) == 16,
              "nebula index records");

// A decoded bright nebula; angles radians, size arcminutes.
struct BrightNebulaRecord {
  double ra, dec;
  int32_t commonName;  // -1 none
  int32_t messier;
  int32_t ngc[2];
  int32_t ic[2];
  int32_t vdb, gum, rcw, lbn, sharpless;
  char nameText[kBrightNebulaNameTextSize];
  uint8_t kind;  // 0 bright nebula, 1 supernova remnant, 2..4 diffuse nebula in LMC, SMC, Galaxy
  uint8_t flagN;
  double size;
  double magnitude;  // 99.9 none
  char name[kNebulaNameSize];
};

// A decoded dark nebula: a cloud, or a globule (kind 10); sizes arcminutes, DC degrees.
struct DarkNebulaRecord {
  double ra, dec;
  double major, minor;
  int32_t kind;        // opacity class of a cloud, 10 for a globule
  int32_t commonName;  // -1 none
  int32_t ldn;
  int32_t barnard;
  char barnardLetter;  // the files carry none: always 0
  double dcLongitude, dcLatitude;
  char dcLetter;               // 0 none
  char name[kNebulaNameSize];  // display name, or the globule's designation
};

// ---- Bright nebulae --------------------------------------------------------------------------

struct ByteFile;
FILE* OpenBrightNebulaCatalog();
// The same file read whole (reference_bytes.h), as the chart layers scan it.
ByteFile* OpenBrightNebulaBytes();
// Bright nebula id (-1: the record at the current position): 1 or 0 (out unchanged).
int ReadBrightNebula(FILE* f, int id, BrightNebulaRecord* out, int groups);
void DecodeBrightNebula(const uint8_t* record, BrightNebulaRecord* out, int groups);

FILE* OpenSharplessIndex();
FILE* OpenGumIndex();
FILE* OpenRCWIndex();
FILE* OpenLBNIndex();
FILE* OpenVdBIndex();
FILE* OpenOtherNebulaDesignations();
// Sh 2-n (1..312), Gum n (1..80), RCW n (1..158), LBN n (1..1627), vdB n (1..152): the bright
// nebula id; -1 out of range, for an empty slot or a failed read.
int LookupSharpless(FILE* f, int n);
int LookupGum(FILE* f, int n);
int LookupRCW(FILE* f, int n);
int LookupLBN(FILE* f, int n);
int LookupVdB(FILE* f, int n);
// Record i (0..204) of nebother.bin: designation into out (kOtherNebulaDesignationSize bytes)
// and the id; -1 on failure.
int ReadOtherNebulaDesignation(FILE* f, int i, char* out);
// The id of an exact other designation; -1 otherwise.
int FindNebulaByOtherDesignation(const char* text);

// ---- Dark nebulae ----------------------------------------------------------------------------

// dn.bin, positioned at the first globule when globulesOnly is non-zero; null while the
// folders are not set or when missing.
FILE* OpenDarkNebulaCatalog(int globulesOnly);
// The same file read whole (reference_bytes.h), positioned the same way.
ByteFile* OpenDarkNebulaBytes(int globulesOnly);
// Dark nebula id (-1: the record at the current position): 1 or 0 (out unchanged).
int ReadDarkNebula(FILE* f, int id, DarkNebulaRecord* out, int groups);
void DecodeDarkNebula(const uint8_t* record, DarkNebulaRecord* out, int groups);

FILE* OpenLDNIndex();
FILE* OpenBarnardIndex();
FILE* OpenGlobuleDesignations();
// LDN n (1..1802): the dark nebula id, -1 none.
int LookupLDN(FILE* f, int n);
// B n (1..369) with letter ' ' (or 0) or 'A' in either case: the id, -1 none.
int LookupBarnard(FILE* f, int n, char letter);
// The cloud of DC longitude/latitude (degrees, as the designation shows them) and letter
// (' ' or 0 none; a query without letter also finds the 'A' cloud): its id, -1 none.
int FindDarkCloudByDC(double longitude, double latitude, char letter);

// "DC lll.l+bb.b[letter]" (letter ' ' or 0 none) into out (size bytes).
void FormatDCDesignation(char* out, size_t size, double longitude, double latitude, char letter);

// A walk over dc.bin in designation order, owned by the caller.
struct DCScan {
  FILE* file;
  double longitude;
  int32_t position;
};
// Starts at the DC designation given, or when it is absent (and the latitude is below 900)
// at the first cloud of that longitude or after; null for a longitude outside 0..359.9 or
// when dc.bin cannot be read.
DCScan* CreateDCScan(double longitude, double latitude, char letter);
// The next cloud: "DC lll.l+bb.b[letter]" into text (kNebulaNameSize bytes) and the given
// outputs (letter ' ' when none); returns its id + 1, 0 at the end, on a failed read or
// without a scan or text buffer.
int NextDCMatch(DCScan* scan, double* longitude, double* latitude, char* letter, char* text);
void FreeDCScan(DCScan* scan);

// The id of a globule designation (case is ignored); -1 otherwise.
int FindGlobuleByDesignation(const char* text);
// Record i of gbc.bin: designation into out (kGlobuleDesignationSize bytes) and the id + 1;
// 0 on failure.
int ReadGlobuleDesignation(FILE* f, int i, char* out);
// The ordering of gbc.bin: W numbers numerically; "<prefix> <n>-<m>" (n also a Roman numeral
// I..V) by prefix, then n, then m; anything else byte-wise.
int CompareGlobuleDesignations(const char* a, const char* b);
