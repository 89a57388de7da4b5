// photometry.h: the five photometric catalogues of master-catalogue stars (Landolt standards,
// UBVRI, DDO, Geneva, uvby): their record layouts and one shared decoded record.
//
// Values are magnitudes and colours (stored i16 x 0.001); kNoPhotometryValue marks none.
// Value order: UBVRI V, B-V, U-B, V-I, R-I; Landolt V, B-V, U-B, a fourth colour, R-I, V-I;
// DDO, Geneva and uvby in the order of their source catalogues.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int32_t kPhotometryMaxValues = 16;
constexpr int32_t kPhotometryTextSize = 12;
constexpr double kNoPhotometryValue = 99.9;

struct PhotometryRecord {
  double ra;  // J2000, radians
  double dec;
  uint32_t star;  // stars.bin record
  int32_t count;  // values[0..count) are written; slots beyond are left alone
  double values[kPhotometryMaxValues];
  double errors[kPhotometryMaxValues];
  int32_t codes[kPhotometryMaxValues];
  int32_t flag;
  int32_t extraCode;
  char text[kPhotometryTextSize];
};

#pragma pack(push, 1)
struct LandoltRecord {  // landolt.bin
  int32_t ra, dec;      // x 2 pi / 2147483647 radians
  int16_t values[6];
  uint32_t errors[6];  // x 0.0001
  uint8_t extraCode;
  uint8_t code;
  char name[12];  // NUL-terminated within the field
  uint32_t star;
};
static_assert(sizeof(LandoltRecord) == 62 && offsetof(LandoltRecord, extraCode) == 44 &&
                  offsetof(LandoltRecord, star) == 58,
              "landolt record");

struct UbvriRecord {  // ubvri.bin
  int32_t ra, dec;
  int16_t values[5];
  uint8_t flags;  // bit 0 flag, bit 1 code 20
  uint32_t star;
};
static_assert(sizeof(UbvriRecord) == 23 && offsetof(UbvriRecord, flags) == 18, "ubvri record");

struct DdoRecord {  // ddo.bin
  int32_t ra, dec;
  int16_t values[7];
  uint8_t flags;  // bit 7 code 3, bit 6 flag, bits 0-5 extra code
  uint32_t star;
};
static_assert(sizeof(DdoRecord) == 27 && offsetof(DdoRecord, flags) == 22, "ddo record");

struct GenevaRecord {  // geneva.bin
  int32_t ra, dec;
  int16_t values[13];
  uint16_t error;  // bits 0-14 error x 0.001 of every value, bit 15 flag
  uint32_t star;
};
static_assert(sizeof(GenevaRecord) == 40 && offsetof(GenevaRecord, error) == 34, "geneva record");

struct UvbyRecord {  // uvby.bin
  int32_t ra, dec;
  int16_t values[4];
  uint8_t code13;  // code of values 1-3
  uint8_t code4;   // code of value 4
  uint8_t flag;
  uint32_t star;
};
static_assert(sizeof(UvbyRecord) == 23 && offsetof(UvbyRecord, flag) == 18, "uvby record");
#pragma pack(pop)

// Open the catalogue "rb"; null while the folders are not set or when the file is missing.
FILE* OpenLandoltCatalog();
FILE* OpenUbvriCatalog();
FILE* OpenDdoCatalog();
FILE* OpenGenevaCatalog();
FILE* OpenUvbyCatalog();

// Read record n (-1 the next) and decode it: 1, or 0 for a null file or output or a failed
// seek or read.
int ReadLandoltStar(FILE* file, int32_t n, PhotometryRecord* out);
int ReadUbvriStar(FILE* file, int32_t n, PhotometryRecord* out);
int ReadDdoStar(FILE* file, int32_t n, PhotometryRecord* out);
int ReadGenevaStar(FILE* file, int32_t n, PhotometryRecord* out);
int ReadUvbyStar(FILE* file, int32_t n, PhotometryRecord* out);

// Decoding of one record's bytes. Landolt keeps every value as stored; UBVRI, DDO and Geneva
// values below -30 and uvby values below -31 become kNoPhotometryValue.
void DecodeLandoltRecord(const LandoltRecord* raw, PhotometryRecord* out);
void DecodeUbvriRecord(const UbvriRecord* raw, PhotometryRecord* out);
void DecodeDdoRecord(const DdoRecord* raw, PhotometryRecord* out);
void DecodeGenevaRecord(const GenevaRecord* raw, PhotometryRecord* out);
void DecodeUvbyRecord(const UvbyRecord* raw, PhotometryRecord* out);
