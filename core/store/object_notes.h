// object_notes.h: one note (title and text) per sky object, in user/notes (attachment_index.h
// gives the folders, the index with its 8-byte entries {note number, key} and the registry),
// its export to exchange files of kind 2, the import, backup and restore.
//
// Note file "user/notes/<category>/<number, 8 digits>.bin": the 83-byte NoteHeader, then for a user
// object its user records (object_references.h), then the text and its NUL. Note numbers are
// handed out by the category index and never reused.
//
// Exchange body of kind 2: per note a 9-byte block {i32 text length with NUL (0 without text),
// u8 source, i32 id}, 60 bytes of title, the text, the user records; then a block of length -1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/attachment_exchange.h"
#include "store/attachment_index.h"
#include "store/file_signature.h"

struct ObjectRecord;
struct ExchangeHeader;

constexpr int kNoteTitleSize = 65;  // at most 64 characters
constexpr int kNoteExchangeTitleSize = 60;
constexpr int32_t kNoteTextMax = 1 << 20;  // longest note text taken from a file, NUL included

#pragma pack(push, 1)
struct NoteHeader {
  FileSignature version;
  uint8_t source;
  int32_t id;
  uint32_t typeMask;
  char title[kNoteTitleSize];
  int32_t textLength;  // with the NUL
};
#pragma pack(pop)
static_assert(sizeof(NoteHeader) == 83, "note header is 83 bytes");
static_assert(offsetof(NoteHeader, id) == 6 && offsetof(NoteHeader, title) == 14 &&
                  offsetof(NoteHeader, textLength) == 79,
              "note header layout");

int LoadNoteIndexes(AttachmentIndexCache* cache);
void FreeNoteIndexes(AttachmentIndexCache* cache);
// The object's note number, or -1.
int32_t FindNoteInCache(const AttachmentIndexCache* cache, const ObjectRecord* object);
// FindNoteInCache with the same-named user twin of a catalogue minor planet or comet.
int32_t FindObjectNote(const AttachmentIndexCache* cache, ObjectRecord* object);
// "user/notes/<category>/%08ld.bin". 1/0.
int NoteFilePath(uint32_t typeMask, int32_t number, char* out, size_t size);

// Reads header, user records (findOrAdd: the object is found or added in the local database and
// the header's id becomes its local id; rewrite: that header is written back in place) and text
// (allocated; the caller frees it). 1/0. Lengths the file cannot hold are refused.
int ReadNoteBody(FILE* f, NoteHeader* header, char** text, int findOrAdd, int rewrite);
int ReadObjectNote(uint32_t typeMask, int32_t number, NoteHeader* header, char** text);
// Fills signature and length, writes header, user records and text at the position. 1/0.
int WriteNoteBody(FILE* f, NoteHeader* header, const char* text);
// Writes the note file afresh in one replacement. 1/0.
int WriteNoteFile(uint32_t typeMask, int32_t number, NoteHeader* header, const char* text);

// Writes the note file, then enters it in the index. The note number, or -1.
int32_t CreateObjectNote(const ObjectRecord* object, const char* title, const char* text);
// The note number; -2 nothing to add (or already contained); -1 no indexes or creation failed;
// 0 a failed read or write of an existing note.
int32_t AddToObjectNote(ObjectRecord* object, const char* title, const char* text);
// The note number, -1 no indexes or creation failed, 0 failure. Blank title and text delete an
// existing note.
int32_t SetObjectNote(ObjectRecord* object, const char* title, const char* text);
// 1 deleted, 0 none or failure, -1 no indexes.
int DeleteObjectNote(ObjectRecord* object, int sameNameCheck);
// Rewrites a user object's note with its current user records. 1/0.
int RefreshNoteUserRecords(uint8_t source, uint32_t typeMask, int32_t id);

int ExportObjectNote(FILE* file, ObjectRecord* object);
FILE* CreateNoteExchangeFile(const char* path, const char* title, const char* description);
int WriteNoteExchangeEnd(FILE* file);
int CloseNoteExchangeFile(FILE* file, uint32_t notesWritten);
int ImportNoteExchangeBody(FILE* file, uint32_t notesCount, ExchangeProgress progress);
int ImportNoteExchangeFile(const char* path, ExchangeHeader* header, char** description, ExchangeProgress progress);

int32_t FindImportedNoteSet(const char* title, uint64_t* stamp);
int RecordImportedNoteSet(const char* title, const uint64_t* stamp);

int BackupNotes(const char* folder, const char* date);
int RestoreNotes(const char* folder, const char* date);
void RemoveNoteSafetyCopy();
