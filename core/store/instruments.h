// instruments.h: the user's telescopes and binoculars, each with its eyepieces and finder, in
// user/instr.bin, with the undo copy user/instr.bak that the instrument dialogs make when they
// open and put back on Cancel; the built-in naked-eye instrument; and the on-disk form of an
// instrument's optics.
//
// user/instr.bin: u16 last id given out, u16 count n, then InstrumentRecord i at 4 + 8750 i in
// the user's order. Ids are given by AppendInstrument and never reused: deleting lowers the count
// and moves the later records down, but keeps the last id (and the file's length).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/optics.h"

constexpr const char* kInstrumentStorePath = "user/instr.bin";
constexpr const char* kInstrumentBackupPath = "user/instr.bak";
constexpr int kInstrumentNameSize = 30;
constexpr int32_t kMaxInstruments = 65535;

enum InstrumentKind : uint8_t {
  kInstrumentTelescope = 0,
  kInstrumentBinoculars = 1,
  kInstrumentNakedEye = 2,
};

#pragma pack(push, 1)
// One eyepiece slot of TelescopeOptics as stored (60 bytes; one byte unused after the id).
struct StoredEyepiece {
  double focalLength;
  double apparentField;
  double multiplier;
  uint8_t id;
  uint8_t unused;
  int16_t kind;
  char name[kEyepieceNameSize];
};

// TelescopeOptics as stored in instrument records and log entries (4,342 bytes).
struct StoredTelescopeOptics {
  uint8_t type;
  double aperture;
  double focalLength;
  double focalRatio;
  uint8_t mirrored;  // +25: 1 normal, 0 mirrored
  uint8_t inverted;  // +26: 1 normal, 0 flipped
  double cleanliness;
  char name[kTelescopeNameSize];  // +35
  StoredEyepiece eyepieces[kEyepieceSlots];
  double limitingMagnitude;
  double maxMagnification;
  double resolution;
  uint8_t currentEyepiece;
  double magnification;  // +4326
  double trueField;      // +4334 radians
};

struct InstrumentRecord {
  uint16_t id;                // unique in the file, given by AppendInstrument
  uint8_t finder;             // 2 or more: a magnifying finder (finderOptics)
  uint8_t dialogByte3;        // the instrument dialogs'; 0 for the naked eye
  uint8_t kind;               // InstrumentKind
  uint8_t reflexSight;        // bit 0 present; bits 4-7 style (0 bullseye, 1 cross hairs)
  float ringRadius[3];        // bullseye rings, radians
  uint8_t dialogBytes18[12];  // the instrument dialogs'
  uint8_t preferredEyepiece;  // 0 or 255: none
  StoredTelescopeOptics main;
  uint8_t dialogByte4373;
  StoredTelescopeOptics finderOptics;
  uint8_t dialogByte8716;
  uint8_t mount;                   // 0 alt-azimuth, 1 equatorial
  char name[kInstrumentNameSize];  // unique by exact comparison
  uint16_t dialogWord8748;
};
#pragma pack(pop)
static_assert(sizeof(StoredEyepiece) == 60, "eyepiece slot");
static_assert(sizeof(StoredTelescopeOptics) == 4342, "optics record");
static_assert(offsetof(StoredTelescopeOptics, mirrored) == 25 && offsetof(StoredTelescopeOptics, inverted) == 26 &&
                  offsetof(StoredTelescopeOptics, name) == 35 && offsetof(StoredTelescopeOptics, eyepieces) == 101 &&
                  offsetof(StoredTelescopeOptics, magnification) == 4326 &&
                  offsetof(StoredTelescopeOptics, trueField) == 4334,
              "optics layout");
static_assert(sizeof(InstrumentRecord) == 8750, "instrument record");
static_assert(offsetof(InstrumentRecord, kind) == 4 && offsetof(InstrumentRecord, ringRadius) == 6 &&
                  offsetof(InstrumentRecord, dialogBytes18) == 18 &&
                  offsetof(InstrumentRecord, preferredEyepiece) == 30 && offsetof(InstrumentRecord, main) == 31 &&
                  offsetof(InstrumentRecord, dialogByte4373) == 4373 &&
                  offsetof(InstrumentRecord, finderOptics) == 4374 &&
                  offsetof(InstrumentRecord, dialogByte8716) == 8716 && offsetof(InstrumentRecord, mount) == 8717 &&
                  offsetof(InstrumentRecord, name) == 8718 && offsetof(InstrumentRecord, dialogWord8748) == 8748,
              "instrument layout");

// The stored optics into the working record and back, field by field.
void UnpackTelescopeOptics(const StoredTelescopeOptics* stored, TelescopeOptics* optics);
void PackTelescopeOptics(const TelescopeOptics* optics, StoredTelescopeOptics* stored);

// Puts a new user/instr.bin in place with last id 0 and count 0. 1/0.
int CreateInstrumentStore();
// user/instr.bin opened "r+b" with its count; null when missing or unreadable (count not set).
FILE* OpenInstrumentStore(int32_t* count);
// Reads the record at 4 + 8750 i (no check against the count). 1/0.
int ReadInstrument(FILE* store, InstrumentRecord* record, int32_t i);
// Rewrites record i when 0 <= i < count. 1/0.
int WriteInstrument(FILE* store, const InstrumentRecord* record, int32_t i);
// Gives the record the next id (stored in record->id) and appends it: the record is written
// before the header that counts it. 0 when the store holds 65535 instruments or ids ran out.
int AppendInstrument(FILE* store, InstrumentRecord* record);
// The id the next AppendInstrument would give (last id + 1); -1 when the header is unreadable.
int32_t NextInstrumentId(FILE* store);
// Removes record i, moving the later ones down; the last id stays. 1/0.
int DeleteInstrument(FILE* store, int32_t i);
// Exchanges record i with the nearest record of the same kind in direction +1 or -1 (records of
// other kinds are skipped). 0 when there is none, d is not +1 or -1, or n is below 2.
int MoveInstrument(FILE* store, int32_t i, int32_t n, int32_t direction);
// The first record whose id equals `id`. 1/0.
int FindInstrumentById(FILE* store, InstrumentRecord* out, uint16_t id);
// The first of records 0 .. n-1 whose name equals record->name exactly; the stored record is
// copied over *record and its index given. 1/0.
int FindInstrumentByName(FILE* store, InstrumentRecord* record, int32_t n, int32_t* index);
// Copies user/instr.bin to user/instr.bak, and back. Each copy replaces its destination only
// when complete, so a failed copy leaves the destination as it was. 1/0.
int BackupInstrumentStore();
int RestoreInstrumentStore();
// Fills the naked-eye instrument's fields into the record (other fields as the caller left
// them) and returns it.
InstrumentRecord* InitNakedEyeInstrument(InstrumentRecord* record);
