// object_references.h: the user records that travel with a reference to a user object.
//
// Files that leave the user's database or outlive its changes (exchange files of lists, notes,
// links, images and log entries; the note and log entry files under user/) refer to objects by
// source (u8) and id (i32). A catalogue id means the same object everywhere, but the pid of a
// user star (12), comet (13), minor planet (14) or deep-sky object (18) only means something in
// the database that gave it out. So each such reference is followed by a copy of the object's
// user records:
//   12: one 47-byte user-star record;   18: one 54-byte user deep-sky record;
//   13: u16 n, then n 130-byte comet element sets (every set of the pid);
//   14: i32 n, then n 116-byte minor-planet element sets;
//   any other source: nothing.
// On import the copy is matched against, or added to, the local database and the reference is
// rewritten to the local pid. The stores' own file formats write the source and id; this
// module writes and reads what follows them.
//
// Records read from a file are checked before they are stored: names must end within their
// fields, counts must fit the file, numbers must be finite and in range. A block that fails is
// consumed whole and refused (kUserRecordsRefused), so the caller can skip that one reference
// and go on with the rest of the file. A set the local store itself refuses (a minor-planet
// number its index cannot hold) refuses the block the same way.
#pragma once
#include <cstdint>
#include <cstdio>

struct ObjectRecord;
struct UserCometRecord;
struct UserMinorPlanetRecord;

// Results of ReadUserObjectRecords.
enum UserRecordsResult : int {
  kUserRecordsRefused = -1,  // read past, but invalid: the reference names no object, *pid set to 0
  kUserRecordsFailed = 0,    // the file or the store failed: stop reading the file
  kUserRecordsRead = 1,
};

// Appends the user records of (source, pid) at the current position of f. 1, also for sources
// without records and for a comet or minor planet without sets (count 0); 0 when f is null, the
// store cannot be opened, the star or deep-sky object is not stored, or a write or seek fails
// (for comets and minor planets the count then stays 0).
int WriteUserObjectRecords(FILE* f, int source, int32_t pid);
// Reads the user records that follow a reference. With `import` the copy is stored in the local
// database (`overwrite`: a star or comet found there takes the imported values) and *pid becomes
// the local pid; typeMask (may be null) gets the class bit of a user deep-sky object.
// UserRecordsResult: read (also for sources without records), refused, or failed (null file,
// short read, store or pid assignment failure).
int ReadUserObjectRecords(FILE* f, int source, int32_t* pid, uint32_t* typeMask, int overwrite, int import);

// Each check: 1 when a record from a file may be stored.
int UserStarRecordValid(const void* record);
int UserDeepSkyRecordValid(const void* record);
int UserMinorPlanetSetValid(const UserMinorPlanetRecord* set);
int UserCometSetValid(const UserCometRecord* set);

// The stores of notes, web links and images (and the observing log) that keep attachments of
// objects; they install their operations here. Any left null does nothing and reports 0.
struct ObjectAttachmentStores {
  // Delete the object's note, web links or image list (the image files stay). With
  // sameNameCheck set, nothing is deleted when it belongs to a same-named object of another
  // source. 1 done, 0 none or error.
  int (*deleteNote)(ObjectRecord* object, int sameNameCheck);
  int (*deleteLinks)(ObjectRecord* object, int sameNameCheck);
  int (*deleteImages)(ObjectRecord* object, int sameNameCheck);
  // Rewrite the user records embedded in the object's note file, or in every one of its log
  // entry files, with the current ones. 1/0.
  int (*rewriteNoteUserRecords)(int source, uint32_t typeMask, int32_t pid);
  int (*rewriteLogUserRecords)(int source, uint32_t typeMask, int32_t pid);
};
void SetObjectAttachmentStores(const ObjectAttachmentStores* stores);

// After a user object was edited: rewrites the copies embedded in its note file and its log
// entries. 1 when either was rewritten; 0 otherwise and for sources that are not user sources.
int RefreshUserObjectCopies(int source, uint32_t typeMask, int32_t pid);
// Deletes the note, the web links and the image list of the object, each left alone when it
// belongs to a same-named object of another source; the result is that of the image list. This
// is the routine the program installs with SetObjectAttachmentDeleter, through which the user
// stores remove the attachments of the objects they delete.
int DeleteAttachmentsOfObject(uint8_t source, uint32_t typeMask, int32_t id);
