// user_deepsky.cpp: the user deep-sky store on the shared user-object file.
#include "store/user_deepsky.h"

#include "astro/string_helpers.h"

#include <cstring>

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295769236907684886;
// Axes below this count as "not given" in the size filters. A search with a size limit rejects
// such objects.
constexpr double kNoAxis = 0.0001;

// Adapts the class-based mask to the layout's callback, which receives the record untyped.
uint32_t DeepSkyRecordTypeMask(const void* record) {
  return UserDeepSkyTypeMask(((const UserDeepSkyRecord*)record)->objectClass);
}

// The shared user-object code works through buffers of kUserObjectMaxRecordSize, so a larger
// record would overflow them.
static_assert(sizeof(UserDeepSkyRecord) <= kUserObjectMaxRecordSize, "record fits the shared buffers");
const UserObjectLayout kLayout = {kUserDeepSkyPath,
                                  kUserDeepSkyNameIndexPath,
                                  kUserDeepSkyPidIndexPath,
                                  4,
                                  8,
                                  (int32_t)sizeof(UserDeepSkyRecord),
                                  (int32_t)offsetof(UserDeepSkyRecord, name),
                                  2147483647,
                                  kUserDeepSkySource,
                                  DeepSkyRecordTypeMask,
                                  0};
}  // namespace

const UserObjectLayout* UserDeepSkyLayout() { return &kLayout; }

uint32_t UserDeepSkyTypeMask(uint8_t objectClass) {
  // Each class listed maps to a single bit of its own; any other class gets mask 0.
  switch (objectClass) {
    case 6: return 0x100;
    case 7: return 0x200;
    case 8: return 0x400;
    case 9: return 0x800;
    case 10: return 0x1000;
    case 11: return 0x2000;
    case 16: return 0x10000;
    case 17: return 0x20000;
    default: return 0;
  }
}

FILE* OpenUserDeepSky(int32_t* count) { return OpenUserObjectFile(&kLayout, count); }

int CreateEmptyUserDeepSky() { return CreateEmptyUserObjectFile(&kLayout); }

int ReadUserDeepSky(FILE* f, UserDeepSkyRecord* record, int32_t index) {
  return ReadUserObjectAt(&kLayout, f, record, index);
}

int WriteUserDeepSky(FILE* f, const UserDeepSkyRecord* record, int32_t index) {
  return WriteUserObjectAt(&kLayout, f, record, index);
}

int AppendUserDeepSky(FILE* f, UserDeepSkyRecord* record) { return AppendUserObject(&kLayout, f, record); }

void DeleteUserDeepSkyIndexes() { DeleteUserObjectIndexes(&kLayout); }

void PackUserDeepSky(UserDeepSkyRecord* record, uint8_t objectClass, const char* name, double ra, double dec,
                     double magnitude, double majorAxis, double minorAxis, double positionAngle) {
  // The name field is zeroed before the copy, so the bytes past the copied text are 0 whatever
  // CopyStringBounded leaves there.
  memset(record->name, 0, sizeof record->name);
  CopyStringBounded(record->name, name != nullptr ? name : "", (int32_t)sizeof record->name);
  record->objectClass = objectClass;
  record->ra = PackRightAscension(ra);
  record->dec = PackDeclination(dec);
  // Magnitude and axes are stored in hundredths, and the position angle in tenths of a degree.
  // UnpackUserDeepSky multiplies by 0.01 and 0.1 to reverse this.
  record->magnitude = PackScaled16(magnitude, 100.0);
  record->majorAxis = PackScaled16(majorAxis, 100.0);
  record->minorAxis = PackScaled16(minorAxis, 100.0);
  record->positionAngle = PackScaled16(positionAngle, 10.0);  // tenths of a degree
}

void UnpackUserDeepSky(const UserDeepSkyRecord* record, UserDeepSkyValues* out) {
  out->objectClass = record->objectClass;
  CopyStringBounded(out->name, record->name, kUserObjectNameSize);
  out->ra = UnpackTurnFraction(record->ra);
  out->dec = UnpackTurnFraction(record->dec);
  out->magnitude = record->magnitude * 0.01;
  out->majorAxis = record->majorAxis * 0.01;
  out->minorAxis = record->minorAxis * 0.01;
  // Example: a stored 1800 is 180.0 degrees, which comes back as π radians.
  out->positionAngle = record->positionAngle * 0.1 * kDegreesToRadians;
}

int32_t FindUserDeepSkyByName(FILE* f, const char* name, UserDeepSkyRecord* record) {
  return FindUserObjectByName(&kLayout, f, name, record);
}

int ReadUserDeepSkyByPid(FILE* f, int32_t pid, UserDeepSkyRecord* record, int32_t* index) {
  return ReadUserObjectByPid(&kLayout, f, pid, record, index);
}

int32_t GetUserDeepSkyRecordByPid(FILE* f, int32_t pid, UserDeepSkyRecord* record, int32_t* index) {
  // Returns the stored record's pid, or 0 when the read fails, so a positive result also means
  // that record is filled.
  return ReadUserObjectByPid(&kLayout, f, pid, record, index) ? record->pid : 0;
}

int GetUserDeepSkyByPid(FILE* f, int32_t pid, UserDeepSkyValues* out) {
  UserDeepSkyRecord record;
  if (!ReadUserObjectByPid(&kLayout, f, pid, &record, nullptr)) return 0;
  UnpackUserDeepSky(&record, out);
  return 1;
}

int NextUserDeepSkyName(FILE* f, int32_t count, int32_t pid, char* name, int32_t* pidOut) {
  return NextUserObjectName(&kLayout, f, count, pid, name, pidOut);
}

int SetUserDeepSkyPidIndexEntry(FILE* f, int32_t pid, int32_t index) {
  return SetUserObjectPidIndexEntry(&kLayout, f, pid, index);
}

int StoreUserDeepSky(FILE* f, UserDeepSkyRecord* record) { return StoreUserObject(&kLayout, f, record, 1); }

int DeleteUserDeepSkyAt(FILE* f, int32_t index) { return DeleteUserObjectAt(&kLayout, f, index); }

int DeleteUserDeepSkyByPid(FILE* f, int32_t pid) { return DeleteUserObjectByPid(&kLayout, f, pid); }

int RemoveFlaggedUserDeepSky(const uint8_t* flags, int32_t flagCount) {
  return RemoveFlaggedUserObjects(&kLayout, flags, flagCount);
}

int BeginUserDeepSkySearch(UserDeepSkySearch* search, const AstroTime* time, double centerRa, double centerDec,
                           double radius, double brightLimit, double faintLimit, double minMajorAxis,
                           double maxMinorAxis, ConstellationOutline* outlines, const int32_t* outlineIds,
                           int32_t outlineCount, uint16_t flags, const volatile int32_t* abort) {
  if (search == nullptr) return 0;
  // The size limits are kept beside the shared scan because only NextUserDeepSkyMatch applies
  // them; BeginUserObjectScan takes the position and magnitude limits.
  search->minMajorAxis = minMajorAxis;
  search->maxMinorAxis = maxMinorAxis;
  return BeginUserObjectScan(&search->scan, &kLayout, time, centerRa, centerDec, radius, brightLimit, faintLimit,
                             outlines, outlineIds, outlineCount, flags, abort);
}

int32_t NextUserDeepSkyMatch(UserDeepSkySearch* search, UserDeepSkyValues* out) {
  if (search == nullptr || out == nullptr) return 0;
  UserDeepSkyRecord record;
  for (;;) {
    int32_t step = NextUserObjectScanRecord(&search->scan, &record);
    // Every result other than 1 is passed through unchanged, including the end of the scan and
    // progress, so the caller sees the shared scan's codes.
    if (step != 1) return step;
    // A damaged pid of 0 or below would read as the end of the search or as progress.
    if (record.pid <= 0) continue;
    UnpackUserDeepSky(&record, out);
    if (!UserScanMagnitudePasses(&search->scan, out->magnitude)) continue;
    // A limit at or above kUserSearchNoSize switches the filter off. Example: with minMajorAxis 2,
    // a major axis of 1.5 is rejected, and so is one of 0, which means "not given".
    if (search->minMajorAxis < kUserSearchNoSize &&
        (out->majorAxis < kNoAxis || out->majorAxis < search->minMajorAxis)) {
      continue;
    }
    // maxMinorAxis is inclusive: a minor axis equal to the limit passes.
    if (search->maxMinorAxis < kUserSearchNoSize &&
        (out->minorAxis < kNoAxis || out->minorAxis > search->maxMinorAxis)) {
      continue;
    }
    // The position test comes after the cheaper magnitude and size tests.
    if (!UserScanPositionPasses(&search->scan, out->ra, out->dec)) continue;
    return record.pid;
  }
}

void EndUserDeepSkySearch(UserDeepSkySearch* search) {
  // A null search is ignored, so this can be called on any exit path.
  if (search != nullptr) EndUserObjectScan(&search->scan);
}
