// instrument_files.h: the files the instrument dialogs use besides user/instr.bin: the user's
// eyepiece pool user/eyep.bin (seeded from the program folder's eyep.bin, with the undo copy
// eyep.bak), the read-only telescope catalogue scopes.bin, the name of an instrument record, and
// the instrument the observing log proposes when it has none.
//
// user/eyep.bin: u16 last id handed out (ids start at 1 and are never given twice), u16 count,
// then EyepieceRecord i at 4 + 43 i in the order the user added them. Deleting moves the later
// records down and lowers the count; the file is not shortened.
//
// scopes.bin: i32 count, then ScopeCatalogEntry i at 4 + 85 i.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/instruments.h"

constexpr const char* kEyepiecePoolPath = "user/eyep.bin";
constexpr const char* kEyepiecePoolSeedPath = "eyep.bin";  // in the program folder
constexpr const char* kEyepiecePoolBackupPath = "eyep.bak";
constexpr const char* kScopeCatalogPath = "scopes.bin";
constexpr int kEyepiecePoolNameSize = 33;
// Longest eyepiece or instrument name the dialogs take.
constexpr int kMaxEditedNameLength = 31;
// Telescopes keep an eyepiece's id in 15 bits.
constexpr uint16_t kMaxEyepieceId = 0x7FFF;
constexpr int kScopeModelSize = 65;
constexpr double kInchesPerMm = 0.03937;

#pragma pack(push, 1)
struct EyepieceRecord {
  char name[kEyepiecePoolNameSize];  // NUL-terminated
  float focalLength;                 // mm
  float apparentField;               // degrees
  uint16_t id;
};

struct ScopeCatalogEntry {
  uint8_t type;        // 1 refractor, 2 reflector, 3 SCT
  uint8_t mount;       // 0 alt-azimuth, 1 equatorial
  double aperture;     // mm
  double focalLength;  // mm
  uint8_t leftRight;   // 0 mirrored, 1 normal
  uint8_t upDown;      // 0 flipped, 1 normal
  char model[kScopeModelSize];
};
#pragma pack(pop)
static_assert(sizeof(EyepieceRecord) == 43, "eyepiece record");
static_assert(offsetof(EyepieceRecord, focalLength) == 33 && offsetof(EyepieceRecord, apparentField) == 37 &&
                  offsetof(EyepieceRecord, id) == 41,
              "eyepiece layout");
static_assert(sizeof(ScopeCatalogEntry) == 85, "catalogue row");
static_assert(offsetof(ScopeCatalogEntry, aperture) == 2 && offsetof(ScopeCatalogEntry, focalLength) == 10 &&
                  offsetof(ScopeCatalogEntry, leftRight) == 18 && offsetof(ScopeCatalogEntry, model) == 20,
              "catalogue layout");

// ---- Eyepiece pool. Each call opens and closes the file; none shows a message.

// Makes "user" when missing, copies the program folder's eyep.bin to user/eyep.bin when the
// user has none, and opens user/eyep.bin "r+b". Null when it cannot be opened.
FILE* OpenEyepieceStore();
// The record count; -1 when the pool cannot be read.
int32_t EyepiecePoolCount();
// Record `index` (below the count): its name (kEyepiecePoolNameSize bytes, always terminated),
// focal length (mm) and apparent field (degrees). The record's id, 0 when it cannot be read.
uint16_t ReadEyepiece(int32_t index, char* name, double* focalLength, double* apparentField);
// The first record whose id is `id`. 1 found, 0 not (outputs untouched).
int FindEyepieceById(uint16_t id, char* name, double* focalLength, double* apparentField);
// Rewrites record `index` (below the count), keeping its id; the name only when given (cut to
// 31 characters). 1/0.
int UpdateEyepiece(int32_t index, const char* name, double focalLength, double apparentField);
// Appends a record with the next id (name cut to 31 characters): the record is written before
// the header that counts it. The new id, 0 on failure or when the ids ran out.
uint16_t AppendEyepiece(const char* name, double focalLength, double apparentField);
// Removes record `index` (0..count-1), moving the later ones down; the last id stays. 1/0.
int DeleteEyepiece(int32_t index);
// The header and the counted records of user/eyep.bin to eyep.bak, and back; each copy replaces
// its destination only when complete. 1/0.
int BackupEyepieceStore();
int RestoreEyepieceStore();

// ---- Telescope catalogue.

// scopes.bin opened "rb" with its row count (limited to the rows the file holds); null when it
// is missing or its count unreadable or negative. The caller closes it.
FILE* OpenScopeCatalog(int32_t* count);
// Row `index`; the model name is terminated within its field. 1/0.
int ReadScopeCatalogEntry(FILE* catalog, int32_t index, ScopeCatalogEntry* out);
// Makes the main optics of a telescope from a catalogue row ("Main Scope", the row's type,
// aperture and focal length in inches, its view flags, cleanliness 0.5) and takes the row's
// model as the record's name and its mount.
void TelescopeFromCatalogRow(const ScopeCatalogEntry* row, InstrumentRecord* record);

// ---- Instrument names. The dialogs keep a name of up to 31 characters in the 32 bytes from the
// record's name on (its name field and the word after it).

// The record's name, terminated within those 32 bytes, into `out` (32 bytes).
void GetInstrumentName(const InstrumentRecord* record, char* out);
// Stores up to 31 characters of `name`, the rest of the 32 bytes cleared.
void SetInstrumentName(InstrumentRecord* record, const char* name);
// The eyepiece count of stored optics (the byte after its 65-character name).
uint8_t& EyepieceCount(StoredTelescopeOptics* optics);

// Record 0 of user/instr.bin; when there is none, row 0 of scopes.bin (TelescopeFromCatalogRow);
// when neither can be read the record is left as it was. Fields not named are kept.
void GetDefaultInstrument(InstrumentRecord* out);
