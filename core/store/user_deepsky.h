// user_deepsky.h: the user's own deep-sky objects in user/uds.bin (ObjectSource 18), with the
// name index user/uds_alpha.bin, the pid index user/uds_pid.bin, packing, storing by name,
// deletion, compaction and the database search over them. Organised as the user-star store
// (user_stars.h); the differences are the 32-bit count, the record and the two size filters.
//
// user/uds.bin: i32 record count, i32 highest pid given out, then record i at 8 + 54 x i.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/user_object_search.h"

constexpr const char* kUserDeepSkyPath = "user/uds.bin";
constexpr const char* kUserDeepSkyNameIndexPath = "user/uds_alpha.bin";
constexpr const char* kUserDeepSkyPidIndexPath = "user/uds_pid.bin";
constexpr uint8_t kUserDeepSkySource = 18;
// Size limits at this value are not set.
constexpr double kUserSearchNoSize = 2147483647.0;

#pragma pack(push, 1)
struct UserDeepSkyRecord {
  int32_t pid;                     // >= 1
  uint32_t ra;                     // J2000, fraction of a turn x 2147483647
  int32_t dec;                     // J2000, fraction of a turn x 2147483647
  int16_t magnitude;               // x 100; dark nebulae: opacity class 1..6 x 100
  int16_t positionAngle;           // tenths of a degree
  char name[kUserObjectNameSize];  // at most 32 characters
  uint8_t objectClass;             // ObjectSource code: 6, 7, 8, 9, 10, 11, 16, 17
  int16_t majorAxis;               // arc minutes x 100
  int16_t minorAxis;               // arc minutes x 100
};
#pragma pack(pop)
static_assert(sizeof(UserDeepSkyRecord) == 54, "user deep-sky record is 54 bytes");
static_assert(offsetof(UserDeepSkyRecord, name) == 16 && offsetof(UserDeepSkyRecord, objectClass) == 49 &&
                  offsetof(UserDeepSkyRecord, majorAxis) == 50,
              "user deep-sky layout");

struct UserDeepSkySearch {
  UserObjectScan scan;
  double minMajorAxis;  // arc minutes; kUserSearchNoSize = not set
  double maxMinorAxis;
};

// The unpacked values of a record.
struct UserDeepSkyValues {
  uint8_t objectClass;
  char name[kUserObjectNameSize];
  double ra, dec;  // radians
  double magnitude;
  double majorAxis;  // arc minutes
  double minorAxis;
  double positionAngle;  // radians
};

const UserObjectLayout* UserDeepSkyLayout();
// ObjectTypeMask of a class: 6 0x100, 7 0x200, 8 0x400, 9 0x800, 10 0x1000, 11 0x2000,
// 16 0x10000, 17 0x20000; 0 for any other code.
uint32_t UserDeepSkyTypeMask(uint8_t objectClass);

FILE* OpenUserDeepSky(int32_t* count);
int CreateEmptyUserDeepSky();
int ReadUserDeepSky(FILE* f, UserDeepSkyRecord* record, int32_t index);
int WriteUserDeepSky(FILE* f, const UserDeepSkyRecord* record, int32_t index);
int AppendUserDeepSky(FILE* f, UserDeepSkyRecord* record);
void DeleteUserDeepSkyIndexes();

// Fills every field but the pid: RA and Dec in radians, axes in arc minutes, position angle in degrees.
void PackUserDeepSky(UserDeepSkyRecord* record, uint8_t objectClass, const char* name, double ra, double dec,
                     double magnitude, double majorAxis, double minorAxis, double positionAngle);
void UnpackUserDeepSky(const UserDeepSkyRecord* record, UserDeepSkyValues* out);

int32_t FindUserDeepSkyByName(FILE* f, const char* name, UserDeepSkyRecord* record);
int ReadUserDeepSkyByPid(FILE* f, int32_t pid, UserDeepSkyRecord* record, int32_t* index);
int32_t GetUserDeepSkyRecordByPid(FILE* f, int32_t pid, UserDeepSkyRecord* record, int32_t* index);
int GetUserDeepSkyByPid(FILE* f, int32_t pid, UserDeepSkyValues* out);
int NextUserDeepSkyName(FILE* f, int32_t count, int32_t pid, char* name, int32_t* pidOut);
int SetUserDeepSkyPidIndexEntry(FILE* f, int32_t pid, int32_t index);
// A record of exactly the same name is overwritten with the new values (class included) under
// its pid: 2; otherwise appended: 1; 0 on error.
int StoreUserDeepSky(FILE* f, UserDeepSkyRecord* record);
// Attachments are deleted with source 18 and the class's type mask.
int DeleteUserDeepSkyAt(FILE* f, int32_t index);
int DeleteUserDeepSkyByPid(FILE* f, int32_t pid);
int RemoveFlaggedUserDeepSky(const uint8_t* flags, int32_t flagCount);

// As BeginUserStarSearch, with a minimum major axis and a maximum minor axis (arc minutes;
// kUserSearchNoSize = not set): objects without the axis (below 0.0001) fail a set limit.
int BeginUserDeepSkySearch(UserDeepSkySearch* search, const AstroTime* time, double centerRa, double centerDec,
                           double radius, double brightLimit, double faintLimit, double minMajorAxis,
                           double maxMinorAxis, ConstellationOutline* outlines, const int32_t* outlineIds,
                           int32_t outlineCount, uint16_t flags, const volatile int32_t* abort);
// The pid of the next match with its values; kUserSearchProgress (-10); 0 at the end or on abort.
int32_t NextUserDeepSkyMatch(UserDeepSkySearch* search, UserDeepSkyValues* out);
void EndUserDeepSkySearch(UserDeepSkySearch* search);
