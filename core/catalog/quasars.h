// quasars.h: the quasar catalogue qso.bin with its decoder, the discoverer designations of
// qso_des.bin (sorted by the designation-aware ordering below) and the Hewitt-Burbidge "Q"
// designations of q.bin, indexed by minute of right ascension.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kQuasarRecordSize = 40;
constexpr int kQuasarDesignationRecords = 4334;
constexpr int kQuasarDesignationSize = 18;  // every designation buffer: 17 characters + NUL
constexpr int kQuasarDetectionTextSize = 56;
constexpr int kHBMinuteCount = 1440;  // q.bin minute entries, hh x 60 + mm

#pragma pack(push, 1)
// qso.bin: quasar index i (0-based) at i x 40; its object id is i + 1.
struct QuasarFileRecord {
  int32_t ra;  // 2147483647 per turn
  int32_t dec;
  uint16_t hbFirst;  // hhmm of right ascension
  int16_t hbSecond;  // signed
  char hbLetter;
  char designation[17];  // discoverer designation, blank-padded
  uint8_t commonName;    // 255 none
  uint8_t methods;       // bit i: detection method string 8295 + i, i = 0..4
  uint8_t magnitude;     // x 10; 255 none
  int16_t colourBV;      // x 100; 0x7FFF none
  int16_t colourUB;      // x 100; 0x7FFF none
  uint16_t redshift;     // x 1000; 0xFFFF none
  uint8_t flags;         // bit 0 flag A, 1 BL Lac, 2 variable, 3 flag B
};
// qso_des.bin: 4334 records sorted by CompareQuasarDesignations.
struct QuasarDesignationRecord {
  char designation[kQuasarDesignationSize];  // NUL-terminated
  uint16_t quasar;                           // 0-based index
};
// q.bin: minute entry m at m x 5, each naming `count` entries at `offset`.
struct HBMinuteEntry {
  int32_t offset;
  uint8_t count;
};
struct HBEntry {
  int16_t second;
  char letter;      // blank none
  uint16_t quasar;  // 0-based index
};
#pragma pack(pop)
static_assert(sizeof(QuasarFileRecord) == kQuasarRecordSize, "qso.bin record");
static_assert(offsetof(QuasarFileRecord, designation) == 13 && offsetof(QuasarFileRecord, commonName) == 30 &&
                  offsetof(QuasarFileRecord, colourBV) == 33 && offsetof(QuasarFileRecord, flags) == 39,
              "qso.bin field offsets");
static_assert(sizeof(QuasarDesignationRecord) == 20, "qso_des.bin record");
static_assert(sizeof(HBMinuteEntry) == 5 && sizeof(HBEntry) == 5 && offsetof(HBEntry, quasar) == 3, "q.bin entries");

// A decoded quasar; angles radians; missing reals 99.9.
struct QuasarRecord {
  double ra, dec;
  int32_t hbFirst, hbSecond;
  char hbLetter;
  int32_t commonName;                          // -1 none
  char hbDesignation[kQuasarDesignationSize];  // "Q%04d%+05d%c", empty without numbers
  char designation[kQuasarDesignationSize];    // discoverer designation, empty when shorter than 3
  char detection[kQuasarDetectionTextSize];    // method names joined by ", "
  double magnitude, colourBV, colourUB, redshift;
  uint8_t flagA, blLac, variable, flagB;
};

// qso.bin; null while the folders are not set or when missing.
FILE* OpenQuasarCatalog();
// Quasar index i (-1: the record at the current position): the index of the following record,
// 0 on failure (out unchanged).
int ReadQuasar(FILE* f, int i, QuasarRecord* out, int groups);
void DecodeQuasar(const uint8_t* record, QuasarRecord* out, int groups);

// ---- Discoverer designations ---------------------------------------------------------------

// The ordering of qso_des.bin: negative, 0 or positive as a sorts before, with or after b.
// Catalogue prefix first, then the numbers of the two following parts numerically (a part
// with a trailing letter after the same part without one), else the texts.
int CompareQuasarDesignations(const char* a, const char* b);
// The quasar index of a discoverer designation; -1 when absent, the text is empty or the
// folders are not set. "3C 273.0" is looked up as "3C 273".
int FindQuasarByDesignation(const char* text);
FILE* OpenQuasarDesignations();
// Record i of qso_des.bin: its designation into out (kQuasarDesignationSize bytes) and the
// quasar's id (index + 1); 0 on failure.
int ReadQuasarDesignation(FILE* f, int i, char* out);

// ---- Hewitt-Burbidge designations ----------------------------------------------------------

// The quasar index of "Q hhmm+ddd[letter]" (a plain designation also finds the 'A' entry);
// -1 when absent or malformed.
int FindQuasarByHBDesignation(const char* text);
// q.bin; null while the folders are not set or when missing.
FILE* OpenHBIndex();
// The same lookup on an open q.bin, reading "Q hhmm..." with one blank after the Q and none
// removed elsewhere: the quasar's id (index + 1), 0 when absent. The text is not changed.
int LookupHBDesignation(FILE* f, const char* text);

// A walk over q.bin in designation order, owned by the caller.
struct HBScan {
  FILE* file;
  int32_t minuteOffset;
  int32_t minuteCount;
  int32_t first;     // hhmm of the current minute
  int32_t position;  // within the minute
};
// Starts at the entry with this second number and letter (' ' or 0 for none) of minute
// `first`, or at the minute's first entry for second -9999 or when no entry has them; null for
// a first number outside 0..2359 or with minutes above 59, or when the file cannot be read.
HBScan* CreateHBScan(int first, int second, char letter);
// The next entry: its designation into text (kQuasarDesignationSize bytes) and the given
// outputs (letter 0 when it has none); returns the quasar's id (index + 1), 0 at the end of the
// index, on a failed read or without a text buffer.
int NextHBMatch(HBScan* scan, int32_t* first, int32_t* second, char* letter, char* text);
void FreeHBScan(HBScan* scan);

// The integer of the first n characters of s ("%ld"); -1 when character n - 1 is a blank or n
// is below 1.
int ParseLeadingNumber(const char* s, int n);
