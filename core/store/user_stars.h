// user_stars.h: the user's own stars in user/stellar.bin (ObjectSource 12, type mask 0x10), with
// the name index user/us_alpha.bin, the pid index user/us_pid.bin, packing, storing by name,
// deletion, compaction and the database search over them.
//
// user/stellar.bin: u16 record count, i32 highest pid given out, then record i at 6 + 47 x i in
// the order the stars were added. Pids are positive; deletions leave the highest pid alone,
// compaction lowers it to the highest kept pid. At most 65535 stars.
// Operations work on a stream the caller opened with OpenUserStars and closes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/user_object_search.h"

constexpr const char* kUserStarPath = "user/stellar.bin";
constexpr const char* kUserStarNameIndexPath = "user/us_alpha.bin";
constexpr const char* kUserStarPidIndexPath = "user/us_pid.bin";
constexpr uint8_t kUserStarSource = 12;
constexpr uint32_t kUserStarTypeMask = 0x10;

#pragma pack(push, 1)
struct UserStarRecord {
  int32_t pid;                     // >= 1
  uint32_t ra;                     // J2000, fraction of a turn x 2147483647
  int32_t dec;                     // J2000, fraction of a turn x 2147483647
  int16_t magnitude;               // visual magnitude x 100
  char name[kUserObjectNameSize];  // at most 32 characters
};
#pragma pack(pop)
static_assert(sizeof(UserStarRecord) == 47, "user star record is 47 bytes");
static_assert(offsetof(UserStarRecord, magnitude) == 12 && offsetof(UserStarRecord, name) == 14, "user star layout");

// The database search's context over the user stars.
struct UserStarSearch {
  UserObjectScan scan;
};

const UserObjectLayout* UserStarLayout();

// Opens user/stellar.bin "r+b" (created empty when missing) at record 0 with its count; null on failure.
FILE* OpenUserStars(int32_t* count);
// Writes an empty store (count 0, highest pid 0) and drops the indexes. 1/0.
int CreateEmptyUserStars();
// Record `index`. 1/0.
int ReadUserStar(FILE* f, UserStarRecord* record, int32_t index);
// Rewrites record `index` when 0 <= index < count. 1/0.
int WriteUserStar(FILE* f, const UserStarRecord* record, int32_t index);
// Appends with pid := highest + 1 (also into the record). 1/0; 0 when 65535 stars are stored.
int AppendUserStar(FILE* f, UserStarRecord* record);
void DeleteUserStarIndexes();

// Fills every field but the pid: angles in radians, the name cut to 32 characters.
void PackUserStar(UserStarRecord* record, const char* name, double ra, double dec, double magnitude);
// Name (33 bytes; may be null), RA and Dec in radians, magnitude.
void UnpackUserStar(const UserStarRecord* record, char* name, double* ra, double* dec, double* magnitude);

// Case-insensitive prefix search by name ('*' matches any): record index + 1, 0 when absent or
// without index, -1 for an empty name or an unreadable record.
int32_t FindUserStarByName(FILE* f, const char* name, UserStarRecord* record);
// Through the pid index; *index (may be null) gets the record index + 1. 1/0.
int ReadUserStarByPid(FILE* f, int32_t pid, UserStarRecord* record, int32_t* index);
// As ReadUserStarByPid: the record's pid, 0 when absent.
int32_t GetUserStarRecordByPid(FILE* f, int32_t pid, UserStarRecord* record, int32_t* index);
// Reads and unpacks (name 33 bytes). 1, 0 when absent.
int GetUserStarByPid(FILE* f, int32_t pid, char* name, double* ra, double* dec, double* magnitude);
// Picking lists: pid -1 the record at the stream position (0 past the count), else that pid. 1/0.
int NextUserStarName(FILE* f, int32_t count, int32_t pid, char* name, int32_t* pidOut);
int SetUserStarPidIndexEntry(FILE* f, int32_t pid, int32_t index);
// 2 replaced (replace 0: the stored values are copied into *record and kept), 1 appended, 0 error.
int StoreUserStar(FILE* f, UserStarRecord* record, int replace);
// Deletes the star's attachments, moves the later records down and drops the indexes. 1/0.
int DeleteUserStarAt(FILE* f, int32_t index);
int DeleteUserStarByPid(FILE* f, int32_t pid);
// Compaction: drops the stars whose flag (of flagCount) is set, in one replacement of the file. 1/0.
int RemoveFlaggedUserStars(const uint8_t* flags, int32_t flagCount);

// Limits and radius as in UserObjectScan; 1/0.
int BeginUserStarSearch(UserStarSearch* search, const AstroTime* time, double centerRa, double centerDec, double radius,
                        double brightLimit, double faintLimit, ConstellationOutline* outlines,
                        const int32_t* outlineIds, int32_t outlineCount, uint16_t flags, const volatile int32_t* abort);
// The pid of the next match with its name (33 bytes), position and magnitude;
// kUserSearchProgress (-10) after each twentieth of the records; 0 at the end or on abort.
int32_t NextUserStarMatch(UserStarSearch* search, char* name, double* ra, double* dec, double* magnitude);
void EndUserStarSearch(UserStarSearch* search);
