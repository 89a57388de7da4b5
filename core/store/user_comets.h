// user_comets.h: the user's own comets in user/comet.bin (ObjectSource 13, type mask 0x4):
// element sets per apparition under a shared 16-bit pid, kept in sorted order without index
// files; storing, sorting, deletion and compaction, lookups from the start of the file, the
// position with coma and tail, and the filtered scan over every comet.
//
// user/comet.bin: u16 set count, u16 highest pid given out, then set i at 4 + 130 x i, ordered:
// comets with a periodic number first, by number; then the others by designation folded to
// upper case; within one comet by perihelion time descending (latest apparition first). A
// comet keeps one set per apparition (perihelion passages 180 days or more apart), the one of
// the latest epoch. At most 65535 sets and pids. Operations work on a stream the caller opened
// with OpenUserComets and closes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/orbits.h"
#include "astro/time_scales.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"

constexpr const char* kUserCometPath = "user/comet.bin";
constexpr uint8_t kUserCometSource = 13;
constexpr uint32_t kUserCometTypeMask = 0x4;
// The coma diameter a set without one is computed with, in the stored unit of 1e-6 AU.
constexpr int16_t kUserCometDefaultComa = 2000;
// Perihelion passages at least this far apart (days) are different apparitions.
constexpr double kUserCometApparitionDays = 180.0;

// Results of StoreUserComet.
constexpr int kUserCometInserted = 1;
constexpr int kUserCometRewritten = 2;
constexpr int kUserCometUnchanged = -1;  // nothing to change: the stored set stays

#pragma pack(push, 1)
struct UserCometRecord {
  uint16_t number;       // periodic number, 0 = none
  char orbitLetter;      // 'P' periodic, 'C' long-period, 'D' defunct
  char name[29];         // at most 28 characters
  char designation[17];  // at most 16 characters
  uint16_t pid;
  double perihelionTime;  // centuries TT from J2000.0
  double epoch;           // of osculation, centuries TT from J2000.0
  float q;                // perihelion distance, AU
  float e;
  float perihelionArgument;  // radians
  float node;                // radians
  float inclination;         // radians, J2000 ecliptic
  float h;                   // absolute magnitude
  float g;                   // activity: magnitude = h + 5 log10 Delta + 2.5 g log10 r
  int16_t coma;              // diameter in 1e-6 AU; 0 = not given (0.002 AU is used)
  char reference[33];        // at most 32 characters
};
#pragma pack(pop)
static_assert(sizeof(UserCometRecord) == 130, "user comet record is 130 bytes");
static_assert(offsetof(UserCometRecord, designation) == 32 && offsetof(UserCometRecord, pid) == 49 &&
                  offsetof(UserCometRecord, perihelionTime) == 51 && offsetof(UserCometRecord, q) == 67 &&
                  offsetof(UserCometRecord, h) == 87 && offsetof(UserCometRecord, coma) == 95 &&
                  offsetof(UserCometRecord, reference) == 97,
              "user comet layout");
static_assert(sizeof(UserCometRecord) == sizeof(CometRecord), "the shared scan reads both alike");

// Opens user/comet.bin "r+b" (created with {0, 0} when missing) at set 0 with its count. Null
// on failure.
FILE* OpenUserComets(int32_t* count);
int ReadUserComet(FILE* f, UserCometRecord* record, int32_t index);
// Rewrites set `index` when 0 <= index < count. 1/0.
int WriteUserComet(FILE* f, const UserCometRecord* record, int32_t index);
// Moves sets index .. count - 1 up one slot, writes the record at index and count + 1, all in one
// replacement of the file: a failure or a stop leaves the old file whole. The stream is open on
// the file again afterwards, at its start. 1/0 (0 also at 65535 sets).
int InsertUserComet(FILE* f, const UserCometRecord* record, int32_t index, int32_t count);
// Stores one element set: kUserCometInserted (a new comet or apparition), kUserCometRewritten
// (a newer set of a stored apparition), kUserCometUnchanged (nothing to change), 0 on any read
// or write failure. replace 0 refuses a set of an epoch already stored.
int StoreUserComet(FILE* f, UserCometRecord* record, int replace);
// Puts every set in the file's order; the sorted file replaces user/comet.bin in one step.
// 1, or 0 with the file as it was (also while another stream holds it open on Windows).
int SortUserComets();
// Removes set `index`; later sets move down, count - 1 is written. 1/0.
int DeleteUserCometAt(FILE* f, int32_t index);
// Removes every set of pid. 1, 0 when absent or on error.
int DeleteUserCometObject(FILE* f, int32_t pid);
// Compaction: keeps the sets whose flag (of flagCount) is 0; the highest pid becomes the
// highest kept one; one replacement of user/comet.bin. 1, or 0 with the file as it was.
int RemoveFlaggedUserComets(const uint8_t* flags, int32_t flagCount);

// Fills the record through the orbit's completion (angles in degrees, mean motion in degrees
// per day, coma in AU); texts cut to their fields; pid 0. 0 when there is no number, name or
// designation (a designation counts with a letter other than blank), or no orbit.
int PackUserComet(UserCometRecord* record, int32_t number, char letter, const char* name, const char* designation,
                  double perihelionTime, double epoch, double meanAnomaly, double meanMotion, double a, double q,
                  double e, double perihelionArgument, double node, double inclination, double h, double g, double coma,
                  const char* reference);
// The fields back (a = q / (1 - e), angles in degrees, coma in AU; name 29, designation 17 and
// reference 33 bytes, each may be null). Returns the pid.
int32_t UnpackUserComet(const UserCometRecord* record, int32_t* number, char* letter, char* name, char* designation,
                        double* perihelionTime, double* epoch, double* a, double* q, double* e,
                        double* perihelionArgument, double* node, double* inclination, double* h, double* g,
                        double* coma, char* reference);

// Over the first set of each comet: the first whose name begins with `name` (ignoring case;
// '*' matches all), else whose designation begins with `designation`, else whose number is
// *number. Its pid; 0 when none or empty; -1 without a stream.
int32_t FindUserCometPid(FILE* f, const char* name, const char* designation, const int32_t* number);
// Record index of the first set of the first comet matching any given criterion (equal pid,
// name or designation prefix, equal number). -1 when none, without criteria or empty.
int32_t FindUserCometRecord(FILE* f, const int32_t* pid, const char* name, const char* designation,
                            const int32_t* number, UserCometRecord* out);
// Picking lists. pid > 0: that comet's first set. -1: the first set of the comet after the one
// in *record (*read counts the sets read; start with BeginUserCometScan and 0). Letter, name
// (29), designation (17), number, display name (kCometDisplaySize, may be null), pid. 1/0.
int NextUserCometName(FILE* f, UserCometRecord* record, int32_t pid, char* letter, char* name, char* designation,
                      int32_t* number, char* display, int32_t count, int32_t* read, int32_t* pidOut);
// Stream at set 0, the record's pid cleared. 1/0.
int BeginUserCometScan(FILE* f, UserCometRecord* record);
// pid > 0: the comet's sets in turn (1 while the set read has the pid); pid 0: the first set
// of each comet in turn. *index gets the set's index. 0 at the end.
int NextUserCometRecord(FILE* f, UserCometRecord* record, uint16_t* index, int32_t pid, int32_t count);

// Place of comet pid with its set nearest in epoch (ties: the earlier set): astrometric J2000
// RA, Dec, r, Delta, elongation, magnitude, apparent coma (radians), tail length and position
// angle, the set's epoch. hint (may be null): non-zero = the record index of the comet's first
// set, read directly (a stale hint fails); zero = looked up and stored. Display name
// (kCometDisplaySize) or null. 1/0.
int UserCometPosition(FILE* f, const AstroTime* time, int32_t pid, char* display, double* ra, double* dec, double* r,
                      double* delta, double* elongation, double* magnitude, double* coma, double* tailLength,
                      double* tailAngle, double* epoch, OrbitalElements* work, int32_t* hint);
// The scan made by CreateCometScan with kUserCometPath: pid of the next comet whose nearest
// set passes the filters (magnitude 99.9 when h and g are both 0); kScanProgress after each
// twentieth of the sets; 0 at the end, on abort or on a failed read.
int32_t NextUserCometMatch(UserCometScan* scan, char* display, double* ra, double* dec, double* delta,
                           double* magnitude, OrbitalElements* work);
