// user_stars.cpp: the user-star store on the shared user-object file.
#include "store/user_stars.h"

#include "astro/string_helpers.h"

#include <cstring>

namespace {
// Every user star has the same type mask, so the record is not read.
uint32_t StarTypeMask(const void*) { return kUserStarTypeMask; }

// The shared code reads records into buffers of kUserObjectMaxRecordSize bytes.
static_assert(sizeof(UserStarRecord) <= kUserObjectMaxRecordSize, "record fits the shared buffers");
// The header is 6 bytes: a 2-byte count and then the i32 highest pid. The 65535 limit is the
// largest count 2 bytes hold. The pid offset is 0 because the record starts with its pid, so
// record i lies at 6 + 47 x i.
const UserObjectLayout kLayout = {kUserStarPath,
                                  kUserStarNameIndexPath,
                                  kUserStarPidIndexPath,
                                  2,
                                  6,
                                  (int32_t)sizeof(UserStarRecord),
                                  (int32_t)offsetof(UserStarRecord, name),
                                  65535,
                                  kUserStarSource,
                                  StarTypeMask,
                                  0};
}  // namespace

const UserObjectLayout* UserStarLayout() { return &kLayout; }

FILE* OpenUserStars(int32_t* count) { return OpenUserObjectFile(&kLayout, count); }

int CreateEmptyUserStars() { return CreateEmptyUserObjectFile(&kLayout); }

int ReadUserStar(FILE* f, UserStarRecord* record, int32_t index) {
  return ReadUserObjectAt(&kLayout, f, record, index);
}

int WriteUserStar(FILE* f, const UserStarRecord* record, int32_t index) {
  return WriteUserObjectAt(&kLayout, f, record, index);
}

int AppendUserStar(FILE* f, UserStarRecord* record) { return AppendUserObject(&kLayout, f, record); }

void DeleteUserStarIndexes() { DeleteUserObjectIndexes(&kLayout); }

void PackUserStar(UserStarRecord* record, const char* name, double ra, double dec, double magnitude) {
  // Zero-filling first leaves no bytes from the caller's earlier name after the terminator. A null
  // name is stored as an empty one, and the pid is left as it was.
  memset(record->name, 0, sizeof record->name);
  CopyStringBounded(record->name, name != nullptr ? name : "", (int32_t)sizeof record->name);
  record->ra = PackRightAscension(ra);
  record->dec = PackDeclination(dec);
  // The magnitude is stored x 100, rounded half away from zero: 5.675 gives 568, and values beyond
  // the 16-bit range are held at its ends.
  record->magnitude = PackScaled16(magnitude, 100.0);
}

// Only the name may be null; ra, dec and magnitude are always written.
void UnpackUserStar(const UserStarRecord* record, char* name, double* ra, double* dec, double* magnitude) {
  if (name != nullptr) CopyStringBounded(name, record->name, kUserObjectNameSize);
  *ra = UnpackTurnFraction(record->ra);
  *dec = UnpackTurnFraction(record->dec);
  *magnitude = record->magnitude * 0.01;
}

int32_t FindUserStarByName(FILE* f, const char* name, UserStarRecord* record) {
  return FindUserObjectByName(&kLayout, f, name, record);
}

int ReadUserStarByPid(FILE* f, int32_t pid, UserStarRecord* record, int32_t* index) {
  return ReadUserObjectByPid(&kLayout, f, pid, record, index);
}

int32_t GetUserStarRecordByPid(FILE* f, int32_t pid, UserStarRecord* record, int32_t* index) {
  // ReadUserObjectByPid fails when the slot names another pid, so the pid returned on success is
  // the one asked for.
  return ReadUserObjectByPid(&kLayout, f, pid, record, index) ? record->pid : 0;
}

int GetUserStarByPid(FILE* f, int32_t pid, char* name, double* ra, double* dec, double* magnitude) {
  // On failure the output values are left untouched.
  UserStarRecord record;
  if (!ReadUserObjectByPid(&kLayout, f, pid, &record, nullptr)) return 0;
  UnpackUserStar(&record, name, ra, dec, magnitude);
  return 1;
}

int NextUserStarName(FILE* f, int32_t count, int32_t pid, char* name, int32_t* pidOut) {
  return NextUserObjectName(&kLayout, f, count, pid, name, pidOut);
}

int SetUserStarPidIndexEntry(FILE* f, int32_t pid, int32_t index) {
  return SetUserObjectPidIndexEntry(&kLayout, f, pid, index);
}

int StoreUserStar(FILE* f, UserStarRecord* record, int replace) {
  return StoreUserObject(&kLayout, f, record, replace);
}

int DeleteUserStarAt(FILE* f, int32_t index) { return DeleteUserObjectAt(&kLayout, f, index); }

int DeleteUserStarByPid(FILE* f, int32_t pid) { return DeleteUserObjectByPid(&kLayout, f, pid); }

int RemoveFlaggedUserStars(const uint8_t* flags, int32_t flagCount) {
  return RemoveFlaggedUserObjects(&kLayout, flags, flagCount);
}

int BeginUserStarSearch(UserStarSearch* search, const AstroTime* time, double centerRa, double centerDec, double radius,
                        double brightLimit, double faintLimit, ConstellationOutline* outlines,
                        const int32_t* outlineIds, int32_t outlineCount, uint16_t flags,
                        const volatile int32_t* abort) {
  // The null check has to come before the address of search->scan is taken.
  if (search == nullptr) return 0;
  return BeginUserObjectScan(&search->scan, &kLayout, time, centerRa, centerDec, radius, brightLimit, faintLimit,
                             outlines, outlineIds, outlineCount, flags, abort);
}

int32_t NextUserStarMatch(UserStarSearch* search, char* name, double* ra, double* dec, double* magnitude) {
  if (search == nullptr) return 0;
  UserStarRecord record;
  for (;;) {
    int32_t step = NextUserObjectScanRecord(&search->scan, &record);
    // A progress result (-10) or the end (0) is handed on as it is; after progress the caller
    // calls again and the scan continues.
    if (step != 1) return step;
    // A damaged pid of 0 or below would read as the end of the search or as progress.
    if (record.pid <= 0) continue;
    UnpackUserStar(&record, name, ra, dec, magnitude);
    // The limits are compared with the unpacked magnitude, so a stored 568 is tested as 5.68.
    if (!UserScanMagnitudePasses(&search->scan, *magnitude)) continue;
    if (!UserScanPositionPasses(&search->scan, *ra, *dec)) continue;
    // The pid is at least 1 here, so it cannot be mistaken for 0 or for kUserSearchProgress.
    return record.pid;
  }
}

void EndUserStarSearch(UserStarSearch* search) {
  // The stream is closed even when the search ended early on abort or on a failed read.
  if (search != nullptr) EndUserObjectScan(&search->scan);
}
