// user_minor_planets.h: the user's own minor planets in user/mp.bin (ObjectSource 14, type mask
// 0x8): element sets grouped per object under a shared pid, the number, pid and name indexes
// derived from the file, storing and pid assignment, deletion and compaction, the position of
// an object at an instant and the filtered scan over all of them.
//
// user/mp.bin: i32 record count, i32 highest pid given out, then record i at 8 + 116 x i.
// After AssignUserMinorPlanetPids the records lie in this order, which the lookups rely on:
// numbered sets first, by number; then unnumbered sets by name folded to upper case (unsigned
// bytes); within one number or name by pid descending (sets with a pid before new ones with
// pid 0), then by epoch descending (latest epoch first); numbered ties finally by name.
// Sets stored by StoreUserMinorPlanet wait at the end with pid 0 until the pids are assigned.
// Epochs and perihelion times are Julian centuries TT from J2000.0; two epochs closer than
// kSameEpochCenturies are the same epoch.
//
// Index files, dropped whenever the data file is created, re-sorted, compacted or restored and
// rebuilt by the next lookup (a failed build leaves none):
//  user/mpn.bin      i32 distinct numbers, i32 highest number, then 500000 i32 slots: slot n - 1
//                    holds the first record of number n, or 500000 when none.
//  user/mpid.bin     i32 highest pid, then the i32 at 4 x pid holds the first record of its run.
//  user/mp_alpha.bin i32 entry count, then 37-byte {char[33] folded name; i32 record} entries,
//                    one per run of equal folded names, sorted by the folded names.
// Operations work on a stream the caller opened with OpenUserMinorPlanets and closes; the
// count passed in must be the current one (Append and Store update it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/orbits.h"
#include "astro/time_scales.h"
#include "catalog/minor_planets.h"

constexpr const char* kUserMinorPlanetPath = "user/mp.bin";
constexpr const char* kUserMinorPlanetNumberIndexPath = "user/mpn.bin";
constexpr const char* kUserMinorPlanetPidIndexPath = "user/mpid.bin";
constexpr const char* kUserMinorPlanetNameIndexPath = "user/mp_alpha.bin";
constexpr uint8_t kUserMinorPlanetSource = 14;
constexpr uint32_t kUserMinorPlanetTypeMask = 0x8;
// Numbers 1 .. kUserMinorPlanetNumberSlots can be indexed; the value also marks an empty slot.
constexpr int32_t kUserMinorPlanetNumberSlots = 500000;
// Two epochs (or perihelion times) closer than this, in centuries (about a second), are one.
constexpr double kSameEpochCenturies = 3e-10;

// Results of StoreUserMinorPlanet.
constexpr int kUserMinorPlanetAppended = 1;
constexpr int kUserMinorPlanetRewritten = 2;
constexpr int kUserMinorPlanetUnchanged = 3;
// A number outside 1 .. 500000 (or below 0): the set is refused and nothing is written, so that
// the number index keeps working for every other number. Imports count these apart.
constexpr int kUserMinorPlanetNumberOutOfRange = -2;

#pragma pack(push, 1)
struct UserMinorPlanetRecord {
  char name[33];          // at most 32 characters
  int32_t number;         // 0 = unnumbered
  double perihelionTime;  // centuries TT from J2000.0
  double epoch;           // of osculation, centuries TT from J2000.0
  double q;               // perihelion distance, AU
  double a;               // semi-major axis, AU
  double e;
  float inclination;         // radians, J2000 ecliptic
  float perihelionArgument;  // radians
  float node;                // radians
  float h;                   // absolute magnitude
  float g;                   // slope parameter
  int32_t pid;               // 0 = not yet given
  float brightest;           // magnitude at a perihelic opposition, from q, H and G
  char reference[11];        // source tag, at most 10 characters
};
#pragma pack(pop)
static_assert(sizeof(UserMinorPlanetRecord) == 116, "user minor planet record is 116 bytes");
static_assert(offsetof(UserMinorPlanetRecord, number) == 33 && offsetof(UserMinorPlanetRecord, epoch) == 45 &&
                  offsetof(UserMinorPlanetRecord, e) == 69 && offsetof(UserMinorPlanetRecord, inclination) == 77 &&
                  offsetof(UserMinorPlanetRecord, g) == 93 && offsetof(UserMinorPlanetRecord, pid) == 97 &&
                  offsetof(UserMinorPlanetRecord, brightest) == 101 &&
                  offsetof(UserMinorPlanetRecord, reference) == 105,
              "user minor planet layout");
static_assert(sizeof(UserMinorPlanetScan::elementSets[0]) == sizeof(UserMinorPlanetRecord),
              "the shared scan holds two element sets");

// ---- File and records ------------------------------------------------------------------------
// Opens user/mp.bin "r+b" (created with {0, 0} and the indexes dropped when missing) at record 0
// with its count. Null on failure.
FILE* OpenUserMinorPlanets(int32_t* count);
int ReadUserMinorPlanet(FILE* f, UserMinorPlanetRecord* record, int32_t index);
// Rewrites record `index` (0 <= index < count) with its brightest magnitude recomputed; a new
// number, name or pid drops the indexes. 0 also for a number outside 0 .. 500000.
int WriteUserMinorPlanet(FILE* f, const UserMinorPlanetRecord* record, int32_t index);
// Pid 0 and the brightest magnitude into the record, written after the last record; header
// count + 1 with the highest pid unchanged; *count updated. An existing number index learns a
// new number and an unnumbered set drops the name index, so that storing the same set again
// finds it. 1/0 (0 also for a number outside 0 .. 500000).
int AppendUserMinorPlanet(FILE* f, UserMinorPlanetRecord* record, int32_t* count);
void DeleteUserMinorPlanetIndexes();
// Magnitude at a perihelic opposition (r = q, Delta = |q - 1|, phase 0) with H and G.
double UserMinorPlanetBrightest(double q, double h, double g);

// ---- Lookups ---------------------------------------------------------------------------------
// By number, then within the object the set of `epoch` (0: its first set). Record index + 1 with
// the record, 0 when absent (number 0 included), -1 on error.
int32_t FindUserMinorPlanetByNumber(FILE* f, int32_t count, int32_t number, double epoch, UserMinorPlanetRecord* out);
// The same by name, matched exactly ignoring case. -1 also for an empty name or an empty index.
int32_t FindUserMinorPlanetByName(FILE* f, int32_t count, const char* name, double epoch, UserMinorPlanetRecord* out);
// The first set of pid through the pid index; *index (may be null) gets its record index + 1.
// 1/0 (0 also when the pid is absent or beyond the index).
int ReadUserMinorPlanetByPid(FILE* f, int32_t pid, UserMinorPlanetRecord* out, int32_t* index);
// By number when *number > 0, else by name (null: 0); the found set's pid, 0 when absent or on
// error.
int32_t FindUserMinorPlanetPid(FILE* f, const char* name, const int32_t* number, UserMinorPlanetRecord* out);
// Without a pid, by number when *number > 0, else by name, with the epoch; then the object's
// first set through the pid index. Its record index, -1 when absent, on error or empty.
int32_t FindUserMinorPlanetRecord(FILE* f, const int32_t* pid, const char* name, const int32_t* number, double epoch,
                                  UserMinorPlanetRecord* out);
// Picking lists. pid > 0: that object's first set. -1: the set at the stream position (0 at
// the end), then the stream moves past the object's other sets. Name (33 bytes), number, pid.
int NextUserMinorPlanetName(FILE* f, int32_t pid, char* name, int32_t* number, int32_t count, int32_t* pidOut);
// Stream at record 0, record's pid cleared. 1/0.
int BeginUserMinorPlanetScan(FILE* f, UserMinorPlanetRecord* record);
// pid > 0: on the first call moves to the object's first set, then each call returns the next
// set: 1 while it has the pid, 0 at another object or the end. pid 0: object by object, the
// first set of each. *index gets the record index read.
int NextUserMinorPlanetRecord(FILE* f, UserMinorPlanetRecord* record, int32_t* index, int32_t pid, int32_t count);

// The picking list's walks over the number slots and the name entries. Each open builds its
// index when missing; the stream is the caller's to close.
FILE* OpenUserMinorPlanetNumberIndex(FILE* f, int32_t* distinct, int32_t* highest);
// Slot `slot` (-1: the next): number and name (33 bytes) of its record. 1, -1 for an empty slot,
// 0 past slotCount or on error.
int ReadUserMinorPlanetByNumberSlot(FILE* f, FILE* numberIndex, int32_t slot, int32_t slotCount, int32_t* number,
                                    char* name);
FILE* OpenUserMinorPlanetNameIndex(FILE* f, int32_t* entries);
// Entry `entry` (-1: the next): number (may be null) and name of its record. 1/0.
int ReadUserMinorPlanetByNameEntry(FILE* f, FILE* nameIndex, int32_t entry, int32_t entryCount, int32_t* number,
                                   char* name);

// ---- Storing, pids, deletion -----------------------------------------------------------------
// Found (by number, else by name, at the record's epoch): takes the stored pid; the same
// elements -> kUserMinorPlanetUnchanged, nothing written; else written over the stored set with
// the brightest magnitude recomputed -> kUserMinorPlanetRewritten. Absent: appended with pid 0
// -> kUserMinorPlanetAppended (run AssignUserMinorPlanetPids after the last store). 0 on error;
// kUserMinorPlanetNumberOutOfRange for a number the index cannot hold.
int StoreUserMinorPlanet(FILE* f, UserMinorPlanetRecord* record, int32_t* count);
// Sorts the sets into the file's order and gives each new object highest + 1 (sets with pid 0
// that continue an object take its pid); the new file replaces user/mp.bin in one step and the
// caller's stream is left open on it at record 0. Drops the indexes. *highest gets the new
// highest pid. 1, or 0 with user/mp.bin as it was.
int AssignUserMinorPlanetPids(FILE* f, int32_t count, int32_t* highest);
// Removes record `index`: later records move down, count - 1 is written, the indexes are
// dropped. 1/0.
int DeleteUserMinorPlanetAt(FILE* f, int32_t index);
// Removes the run of sets of pid (>= 1) as DeleteUserMinorPlanetAt. 1, 0 when absent or on error.
int DeleteUserMinorPlanetObject(FILE* f, int32_t pid);
// Compaction: the sets whose flag (of flagCount) is 0 are kept, the highest pid becomes the
// highest kept one; one replacement of user/mp.bin; drops the indexes. 1, or 0 with the file as
// it was. Attachments are not touched.
int RemoveFlaggedUserMinorPlanets(const uint8_t* flags, int32_t flagCount);

// ---- Packing ---------------------------------------------------------------------------------
// Fills every field but the pid and the brightest magnitude, completing the orbit from what is
// given (angles in degrees, mean motion in degrees per day, times in centuries TT). 0 when the
// number is 0 and the name empty, or the orbit cannot be completed.
int PackUserMinorPlanet(UserMinorPlanetRecord* record, int32_t number, const char* name, double perihelionTime,
                        double epoch, double meanAnomaly, double meanMotion, double a, double q, double e,
                        double perihelionArgument, double node, double inclination, double h, double g,
                        const char* reference);
// The fields back; a = q / (1 - e), angles in degrees; name 33 and reference 11 bytes (either
// may be null).
void UnpackUserMinorPlanet(const UserMinorPlanetRecord* record, int32_t* number, char* name, double* perihelionTime,
                           double* epoch, double* a, double* q, double* e, double* perihelionArgument, double* node,
                           double* inclination, double* h, double* g, char* reference);

// ---- Positions and the scan ------------------------------------------------------------------
// The object's set whose epoch is nearest the time's T(TT) (ties: the earlier record, the later
// epoch) gives the astrometric J2000 place, r, Delta (AU), elongation and magnitude; *epoch the
// set's epoch. hint (may be null): non-zero = record index + 1 of the object's first set, read
// directly (a stale hint fails); zero = looked up and stored. Name 33 bytes or null. 1/0.
int UserMinorPlanetPosition(FILE* f, const AstroTime* time, int32_t pid, char* name, double* ra, double* dec, double* r,
                            double* delta, double* elongation, double* magnitude, double* epoch, OrbitalElements* work,
                            int32_t* hint);
// The scan made by CreateMinorPlanetScan with kUserMinorPlanetPath: pid of the next object
// whose nearest set passes the filters; kScanProgress after each twentieth of the sets; 0 at the
// end, on abort or on a failed read.
int32_t NextUserMinorPlanetMatch(UserMinorPlanetScan* scan, double* ra, double* dec, double* delta, double* magnitude,
                                 OrbitalElements* work);
