// user_object_file.h: what the user-star and user deep-sky stores share: a data file of a record
// count, the highest pid given out and fixed-size records that carry an i32 pid, the
// name index and pid index derived from it, lookups through them, storing by name, deletion
// and compaction. user_stars.h and user_deepsky.h give each store its layout and names.
//
// Name index: i32 entry count, then 37-byte entries {char[33] name folded to upper case; i32
// record index}, one per record with a non-empty name, sorted by the folded names (byte order).
// Pid index: i32 highest pid, then the i32 at 4 x pid holds the record index of that pid; records
// with pid <= 0, a record repeating the previous record's pid and a pid beyond 1048575 (a
// damaged one: the index stays at most 4 MB) get no slot; absent slots read 0.
// Both are dropped before the data file changes shape and rebuilt by the next lookup; a pid
// index whose head does not match its length, or that misses the last record's pid (left by a
// program stopped between an append and its slot), is rebuilt as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int32_t kUserObjectNameSize = 33;  // char[33]: at most 32 characters
constexpr int32_t kUserNameIndexEntrySize = 37;

#pragma pack(push, 1)
struct UserNameIndexEntry {
  char name[kUserObjectNameSize];  // folded to upper case
  int32_t index;
};
#pragma pack(pop)
static_assert(sizeof(UserNameIndexEntry) == kUserNameIndexEntrySize, "name index entry is 37 bytes");

struct UserObjectLayout {
  const char* path;      // the data file
  const char* namePath;  // its name index
  const char* pidPath;   // its pid index
  int32_t countBytes;    // width of the record count: 2 or 4
  int32_t headerSize;    // count and highest pid
  int32_t recordSize;
  int32_t nameOffset;  // of the char[33] name in a record
  int32_t maxCount;    // the most records the count can hold
  uint8_t source;      // ObjectSource of the store's objects
  // ObjectTypeMask of a record, for the deletion of its attachments.
  uint32_t (*typeMask)(const void* record);
  int32_t pidOffset;  // of the i32 pid in a record (0: the record begins with it)
};

// Largest record any layout uses; callers' record buffers are of their own struct.
constexpr int32_t kUserObjectMaxRecordSize = 128;

// Opens the data file "r+b" (created empty, indexes dropped, when missing), stores the count and
// leaves the stream at record 0. Null on failure.
FILE* OpenUserObjectFile(const UserObjectLayout* layout, int32_t* count);
// Writes a new empty data file (count 0, highest pid 0) in one replacement and drops the indexes. 1/0.
int CreateEmptyUserObjectFile(const UserObjectLayout* layout);
// The stored count and highest pid. 1/0.
int ReadUserObjectHeader(const UserObjectLayout* layout, FILE* f, int32_t* count, int32_t* highest);
// Record `index` (>= 0) into record; its name is always terminated in the copy. 1/0.
int ReadUserObjectAt(const UserObjectLayout* layout, FILE* f, void* record, int32_t index);
// Rewrites record `index` when 0 <= index < count. 1/0.
int WriteUserObjectAt(const UserObjectLayout* layout, FILE* f, const void* record, int32_t index);
// Gives the record the pid highest + 1, drops the name index, writes the record after the last one
// and then the header with count + 1 and the new highest. 0, with nothing written, when the count
// or the pid is at its limit or the file is shorter than its count says.
int AppendUserObject(const UserObjectLayout* layout, FILE* f, void* record);
// Deletes both index files when they exist.
void DeleteUserObjectIndexes(const UserObjectLayout* layout);
// Builds each index from the data file in one replacement; a failed build leaves no index. 1/0.
int BuildUserObjectNameIndex(const UserObjectLayout* layout, FILE* f);
int BuildUserObjectPidIndex(const UserObjectLayout* layout, FILE* f);
// How many index builds on this thread have failed to write their file. A lookup that finds
// nothing after such a failure never looked at the records, so a caller that must tell "not
// stored" from "could not look" compares this count before and after its lookup.
int32_t UserIndexWritesFailed();
// Sorts the entries by name and writes them as the name index at `path` in one replacement; a
// failure leaves no index. 1/0.
int WriteUserNameIndex(const char* path, UserNameIndexEntry* entries, int32_t count);
// Binary search of an open name index for `name` ignoring case: with prefix set a name it
// begins (a '*' key matches any), else the whole name. The entry's record index, -1 when absent.
int32_t SearchUserNameIndex(FILE* index, const char* name, int prefix);
// Case-insensitive prefix search in the name index (built when missing): record index + 1 with
// the record, 0 when absent or without index, -1 for an empty name or an unreadable record.
int32_t FindUserObjectByName(const UserObjectLayout* layout, FILE* f, const char* name, void* record);
// Record of `pid` through the pid index (built when missing); *index (may be null) gets the
// record index + 1. 1, or 0 when the pid is not stored (a slot naming another pid included).
int ReadUserObjectByPid(const UserObjectLayout* layout, FILE* f, int32_t pid, void* record, int32_t* index);
// Picking lists: pid -1 reads the record at the stream position (0 past the count), another pid
// that object. Its name (33 bytes) and pid out. 1/0.
int NextUserObjectName(const UserObjectLayout* layout, FILE* f, int32_t count, int32_t pid, char* name,
                       int32_t* pidOut);
// Records `index` as the slot of `pid` in an existing pid index and raises its highest pid;
// without an index builds it from the data file. pid <= 0 changes nothing. 1/0 (a failure
// deletes the index).
int SetUserObjectPidIndexEntry(const UserObjectLayout* layout, FILE* f, int32_t pid, int32_t index);
// Looks for a record with exactly this name. Found: with replace 0 the stored values are copied
// into *record, otherwise the new values are written under the stored pid: 2. Absent: appended
// with a new pid: 1. The pid slot is set; the name index is left to the caller. 0 on error.
int StoreUserObject(const UserObjectLayout* layout, FILE* f, void* record, int replace);
// Deletes the object's attachments, drops the indexes, then moves the later records down one
// slot and writes count - 1 in one replacement of the file (the file keeps its length; the
// stream is open on it again afterwards, at its start). 1/0.
int DeleteUserObjectAt(const UserObjectLayout* layout, FILE* f, int32_t index);
// The same for the record of `pid`. 1/0.
int DeleteUserObjectByPid(const UserObjectLayout* layout, FILE* f, int32_t pid);
// Compaction: writes the data file anew without the records whose flag is non-zero (records at
// or past flagCount are kept) and with the highest kept pid, in one replacement; then deletes
// the dropped objects' attachments and the indexes. 1, or 0 with the data file untouched.
int RemoveFlaggedUserObjects(const UserObjectLayout* layout, const uint8_t* flags, int32_t flagCount);

// Fraction-of-a-turn packing of angles, and value x scale into 16 bits (held at the ends of the
// range), rounded half away from zero.
uint32_t PackRightAscension(double ra);
int32_t PackDeclination(double dec);
int16_t PackScaled16(double value, double scale);
// The inverse of the two angle packings, radians.
double UnpackTurnFraction(double packed);
