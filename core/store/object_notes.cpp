// object_notes.cpp: the notes store.
#include "store/object_notes.h"

#include "astro/string_helpers.h"
#include "catalog/object_record.h"
#include "catalog/object_references.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "store/exchange_header.h"
#include "platform/file_helpers.h"
#include "store/store_backup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The note store's layout, handed to the shared attachment functions for index and folder work.
const AttachmentStoreLayout* const kLayout = &kNoteStoreLayout;
constexpr const char* kSafetyFolder = "tmp/notes";
constexpr size_t kContainedPrefix = 64;  // characters of a new text looked for in the note

#pragma pack(push, 1)
// One exchange-file block header: the text length (including its terminator, 0 for no text, -1 for
// the end of the stream), source and id. It is packed so its 9 bytes are the same on every build.
struct NoteBlock {
  int32_t length;
  uint8_t source;
  int32_t id;
};
#pragma pack(pop)
static_assert(sizeof(NoteBlock) == 9, "note block is 9 bytes");

// Loads the cache, finds the note with resolution and frees the cache: the note number, -1 none,
// -2 when the indexes do not load.
int32_t FindThroughCache(ObjectRecord* object) {
  AttachmentIndexCache cache;
  if (!LoadNoteIndexes(&cache)) return -2;
  // The object is passed writable to the resolving lookup. DeleteObjectNote compares the source
  // before and after this call.
  int32_t number = FindObjectNote(&cache, object);
  FreeNoteIndexes(&cache);
  return number;
}

// A null text becomes "". The copy is terminated and loses trailing blanks, for example "M 31  "
// becomes "M 31". The caller's string is left unchanged.
std::vector<char> TrimmedCopy(const char* text) {
  std::string s = text ? text : "";
  std::vector<char> copy(s.begin(), s.end());
  copy.push_back(0);
  TrimTrailingBlanks(copy.data());
  return copy;
}

void FillHeader(NoteHeader* header, const ObjectRecord* object, const char* title) {
  memset(header, 0, sizeof *header);
  header->source = object->source;
  header->id = object->id;
  header->typeMask = object->typeMask;
  // A title longer than the field is cut to kNoteTitleSize.
  CopyStringBounded(header->title, title ? title : "", kNoteTitleSize);
}
}  // namespace

int LoadNoteIndexes(AttachmentIndexCache* cache) { return LoadAttachmentIndexes(kLayout, cache); }
void FreeNoteIndexes(AttachmentIndexCache* cache) { FreeAttachmentIndexes(cache); }

// Looks up the object's own entry without resolution; FindObjectNote resolves the owner first.
// Both return -1 for no note.
int32_t FindNoteInCache(const AttachmentIndexCache* cache, const ObjectRecord* object) {
  int32_t position = FindAttachmentEntry(kLayout, cache, object);
  return position < 0 ? -1 : CachedNoteNumber(cache, object->typeMask, position);
}

int32_t FindObjectNote(const AttachmentIndexCache* cache, ObjectRecord* object) {
  int32_t position = ResolveAttachmentOwner(kLayout, cache, object);
  return position < 0 ? -1 : CachedNoteNumber(cache, object->typeMask, position);
}

// Builds "<root>/<category folder>/%08ld.bin", for example number 42 gives ".../00000042.bin".
// Returns 0 for an unknown category, a negative number or a path that would not fit. It also makes
// sure the index files exist.
int NoteFilePath(uint32_t typeMask, int32_t number, char* out, size_t size) {
  const char* folder = AttachmentCategoryFolder(AttachmentCategoryOf(typeMask));
  if (!folder || number < 0) return 0;
  EnsureAttachmentIndexFiles(kLayout);
  int n = snprintf(out, size, "%s/%s/%08ld.bin", kLayout->root, folder, (long)number);
  return n > 0 && (size_t)n < size ? 1 : 0;
}

// Reads a header, any user object records and the text from the current position. For user sources
// with findOrAdd, the records may resolve to another id; that id goes into the header, and with
// rewrite it is also written back at the header's start before reading goes on. The caller frees
// *text.
int ReadNoteBody(FILE* f, NoteHeader* header, char** text, int findOrAdd, int rewrite) {
  if (!f || !header || !text) return 0;
  *text = nullptr;
  long start = ftell(f);
  if (fread(header, sizeof *header, 1, f) != 1 || !FileSignatureAccepted(&header->version)) return 0;
  header->title[kNoteTitleSize - 1] = 0;
  if (IsUserSource(header->source)) {
    int32_t id = header->id;
    int read = ReadUserObjectRecords(f, header->source, &id, nullptr, 0, findOrAdd);
    // A refused record set fails the read only with findOrAdd; without it the stored id is kept.
    if (read == kUserRecordsFailed || (findOrAdd && read == kUserRecordsRefused)) return 0;
    if (findOrAdd && id != header->id) {
      header->id = id;
      if (rewrite) {
        long after = ftell(f);
        if (after < 0 || fseek(f, start, SEEK_SET) != 0 || PlatformFileWrite(header, sizeof *header, 1, f) != 1 ||
            fseek(f, after, SEEK_SET) != 0)
          return 0;
      }
    }
  }
  int32_t length = header->textLength;
  long left = StreamBytesLeft(f);
  // The stored length includes the terminator, so any valid text has length at least 1. It must
  // also fit within kNoteTextMax and the bytes left.
  if (length < 1 || length > kNoteTextMax || left < 0 || length > left) return 0;
  char* buffer = (char*)malloc((size_t)length + 1);
  if (!buffer) return 0;
  if (fread(buffer, 1, (size_t)length, f) != (size_t)length) {
    free(buffer);
    return 0;
  }
  buffer[length] = 0;
  *text = buffer;
  return 1;
}

int ReadObjectNote(uint32_t typeMask, int32_t number, NoteHeader* header, char** text) {
  char path[260];
  if (!NoteFilePath(typeMask, number, path, sizeof path)) return 0;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  // findOrAdd is on and rewrite off, so a resolved user id changes only the header in memory, not
  // the file.
  int ok = ReadNoteBody(f, header, text, 1, 0);
  fclose(f);
  return ok;
}

// textLength counts the terminator, so "abc" is stored as 4 bytes. The write order (header, user
// records, text) matches what ReadNoteBody reads. Too long a text is refused before anything is
// written.
int WriteNoteBody(FILE* f, NoteHeader* header, const char* text) {
  if (!f || !header) return 0;
  if (!text) text = "";
  size_t length = strlen(text) + 1;
  if (length > (size_t)kNoteTextMax) return 0;
  header->version = CurrentFileSignature();
  header->textLength = (int32_t)length;
  if (PlatformFileWrite(header, sizeof *header, 1, f) != 1) return 0;
  if (IsUserSource(header->source) && !WriteUserObjectRecords(f, header->source, header->id)) return 0;
  return PlatformFileWrite(text, 1, length, f) == length ? 1 : 0;
}

int WriteNoteFile(uint32_t typeMask, int32_t number, NoteHeader* header, const char* text) {
  char path[260];
  if (!NoteFilePath(typeMask, number, path, sizeof path)) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  if (!WriteNoteBody(out.file, header, text)) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

// Returns the note's number, or -1. The number is peeked, the file is written, and only then is
// the index key added.
int32_t CreateObjectNote(const ObjectRecord* object, const char* title, const char* text) {
  if (!object) return -1;
  int category = AttachmentCategoryOf(object->typeMask);
  if (category < 0) return -1;
  EnsureAttachmentIndexFiles(kLayout);
  int32_t number = PeekNextNoteNumber(category);
  if (number < 0) return -1;
  // The file first: an index entry must never name a note that is not on the disk.
  NoteHeader header;
  FillHeader(&header, object, title);
  if (!WriteNoteFile(object->typeMask, number, &header, text)) return -1;
  char path[260];
  // Same arguments as the successful write above, so the path is rebuilt only for a later delete.
  NoteFilePath(object->typeMask, number, path, sizeof path);
  int32_t given = -1;
  // Adding the key hands out the number actually taken, which may differ from the peeked one.
  if (AddAttachmentIndexKey(kLayout, category, AttachmentObjectKey(object->source, object->id), &given) != 1) {
    PlatformDeleteFile(path);
    return -1;
  }
  if (given != number) {
    // Another program took that number meanwhile: the note moves to the number it was given.
    int moved = WriteNoteFile(object->typeMask, given, &header, text);
    PlatformDeleteFile(path);
    if (!moved) return -1;
  }
  return given;
}

// Appends the text to the object's note after a CRLF, or creates the note. Returns the number, -2
// when nothing is added, -1 when the indexes fail to load and 0 on a read or write failure. The
// existing note keeps its title.
int32_t AddToObjectNote(ObjectRecord* object, const char* title, const char* text) {
  if (!object) return -1;
  std::vector<char> newTitle = TrimmedCopy(title), newText = TrimmedCopy(text);
  if (!newTitle[0] && !newText[0]) return -2;
  int32_t number = FindThroughCache(object);
  if (number == -2) return -1;
  if (number < 0) return CreateObjectNote(object, newTitle.data(), newText.data());
  NoteHeader header;
  char* old = nullptr;
  if (!ReadObjectNote(object->typeMask, number, &header, &old)) return 0;
  // When the note already holds the first 64 characters of the new text, it counts as already
  // added. An empty new text always matches, since strstr finds the empty string.
  std::string prefix(newText.data(), strnlen(newText.data(), kContainedPrefix));
  if (strstr(old, prefix.c_str())) {
    free(old);
    return -2;
  }
  std::string joined = std::string(old) + "\r\n" + newText.data();
  free(old);
  return WriteNoteFile(object->typeMask, number, &header, joined.c_str()) ? number : 0;
}

// Replaces the title and text, keeping the header's other fields as read. Both empty delete the
// note and return its former number on success. Returns -1 when the indexes fail to load and 0 on
// failure.
int32_t SetObjectNote(ObjectRecord* object, const char* title, const char* text) {
  if (!object) return -1;
  std::vector<char> newTitle = TrimmedCopy(title), newText = TrimmedCopy(text);
  int32_t number = FindThroughCache(object);
  if (number == -2) return -1;
  if (number < 0) return CreateObjectNote(object, newTitle.data(), newText.data());
  if (!newTitle[0] && !newText[0]) return DeleteObjectNote(object, 0) == 1 ? number : 0;
  NoteHeader header;
  char* old = nullptr;
  if (!ReadObjectNote(object->typeMask, number, &header, &old)) return 0;
  free(old);
  // The title is cleared first, so no bytes of a longer old title remain after the new one.
  memset(header.title, 0, sizeof header.title);
  CopyStringBounded(header.title, newTitle.data(), kNoteTitleSize);
  return WriteNoteFile(object->typeMask, number, &header, newText.data()) ? number : 0;
}

// Returns -1 when the indexes fail to load and 0 for no note or a failure; otherwise it returns
// the key removal's result. With sameNameCheck, a note found under a source other than the
// object's original one is not deleted. A missing file does not stop the index key's removal.
int DeleteObjectNote(ObjectRecord* object, int sameNameCheck) {
  if (!object) return 0;
  uint8_t source = object->source;
  int32_t number = FindThroughCache(object);
  if (number == -2) return -1;
  if (number < 0 || (sameNameCheck && object->source != source)) return 0;
  char path[260];
  if (!NoteFilePath(object->typeMask, number, path, sizeof path)) return 0;
  if (PathExists(path) && !PlatformDeleteFile(path)) return 0;
  return RemoveAttachmentIndexKey(kLayout, AttachmentCategoryOf(object->typeMask),
                                  AttachmentObjectKey(object->source, object->id));
}

// Rewrites a user object's note with the given source, type and id, so the user records stored
// after the header are written afresh. The note is read with findOrAdd off so its stored records
// are not resolved. Returns 0 for other sources or when there is no note.
int RefreshNoteUserRecords(uint8_t source, uint32_t typeMask, int32_t id) {
  if (!IsUserSource(source)) return 0;
  ObjectRecord object;
  InitObjectRecord(&object);
  object.source = source;
  object.typeMask = typeMask;
  object.id = id;
  int32_t number = FindThroughCache(&object);
  if (number < 0) return 0;
  char path[260];
  if (!NoteFilePath(object.typeMask, number, path, sizeof path)) return 0;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  NoteHeader header;
  char* text = nullptr;
  int ok = ReadNoteBody(f, &header, &text, 0, 0);
  fclose(f);
  if (!ok) return 0;
  header.source = source;
  header.typeMask = typeMask;
  header.id = id;
  ok = WriteNoteFile(typeMask, number, &header, text);
  free(text);
  return ok;
}

// Writes one block: NoteBlock, a title of kNoteExchangeTitleSize bytes, the text with its
// terminator, then user records. Returns 1 when written, 0 when there is no note and -1 on
// failure. An empty text is written with length 0 and no text bytes.
int ExportObjectNote(FILE* file, ObjectRecord* object) {
  if (!file || !object) return -1;
  int32_t number = FindThroughCache(object);
  if (number == -2) return -1;
  if (number < 0) return 0;
  NoteHeader header;
  char* text = nullptr;
  if (!ReadObjectNote(object->typeMask, number, &header, &text)) return -1;
  NoteBlock block = {text[0] ? header.textLength : 0, object->source, object->id};
  size_t length = (size_t)block.length;
  int ok = PlatformFileWrite(&block, sizeof block, 1, file) == 1 &&
           PlatformFileWrite(header.title, 1, kNoteExchangeTitleSize, file) == (size_t)kNoteExchangeTitleSize &&
           (length == 0 || PlatformFileWrite(text, 1, length, file) == length) &&
           WriteUserObjectRecords(file, object->source, object->id);
  free(text);
  return ok ? 1 : -1;
}

FILE* CreateNoteExchangeFile(const char* path, const char* title, const char* description) {
  return CreateAttachmentExchangeFile(path, kExchangeNotes, title, description);
}

int WriteNoteExchangeEnd(FILE* file) {
  NoteBlock end = {-1, 0, 0};
  // The length -1 end block is what stops ImportNoteExchangeBody.
  return file && PlatformFileWrite(&end, sizeof end, 1, file) == 1 ? 1 : 0;
}

int CloseNoteExchangeFile(FILE* file, uint32_t notesWritten) {
  if (!file) return 0;
  // The end block is written before the file is closed, and the result is 1 only if both steps
  // succeed.
  int ended = WriteNoteExchangeEnd(file);
  return CloseAttachmentExchangeFile(file, kLayout, kExchangeNotes, notesWritten) && ended ? 1 : 0;
}

// Returns the number of notes added, or -1 on a read or index failure. Notes already present
// (result -2) are read but not counted. Progress is reported as 10 every notesCount / 10 blocks,
// at least every block; for example, 25 notes report every second block.
int ImportNoteExchangeBody(FILE* file, uint32_t notesCount, ExchangeProgress progress) {
  if (!file) return -1;
  uint32_t step = notesCount / 10 > 0 ? notesCount / 10 : 1, counted = 0;
  int added = 0;
  for (;;) {
    if (++counted >= step) {
      counted = 0;
      if (progress) progress(10);
    }
    NoteBlock block;
    if (fread(&block, sizeof block, 1, file) != 1) return -1;
    if (block.length < 0) return added;
    long left = StreamBytesLeft(file);
    // Each length is checked against kNoteTextMax and the bytes left before any text is read.
    if (block.length > kNoteTextMax || left < 0 || block.length > left) return -1;
    char title[kNoteExchangeTitleSize + 1];
    if (fread(title, 1, kNoteExchangeTitleSize, file) != (size_t)kNoteExchangeTitleSize) return -1;
    title[kNoteExchangeTitleSize] = 0;
    // One byte more than the length, zeroed, so the text is terminated even if the stored bytes
    // are not.
    std::vector<char> text((size_t)block.length + 1, 0);
    if (block.length > 0 && fread(text.data(), 1, (size_t)block.length, file) != (size_t)block.length) return -1;
    ObjectRecord object;
    InitObjectRecord(&object);
    object.source = block.source;
    object.typeMask = GetObjectTypeMask(block.source, 0, 0, 0);
    int32_t id = block.id;
    uint32_t mask = object.typeMask;
    int read = ReadUserObjectRecords(file, block.source, &id, &mask, 0, 1);
    if (read == kUserRecordsFailed) return -1;
    // The block's bytes have all been read, so the next block still starts at the right place.
    if (read == kUserRecordsRefused) continue;  // names no object: its note has nowhere to go
    if (block.source == 18 && mask != 0) object.typeMask = mask;
    object.id = id;
    int32_t result = AddToObjectNote(&object, title, text.data());
    if (result == -1) return -1;
    if (result >= 0) ++added;
  }
}

int ImportNoteExchangeFile(const char* path, ExchangeHeader* header, char** description, ExchangeProgress progress) {
  ExchangeHeader local;
  if (!header) header = &local;
  // A local header is used when the caller passes none, since the body needs the stored note
  // count.
  FILE* f = OpenAttachmentExchangeFile(path, kExchangeNotes, header, description);
  if (!f) return -1;
  int result = ImportNoteExchangeBody(f, header->notes, progress);
  fclose(f);
  // The body's result goes to EndAttachmentImport, which gives the final result.
  return EndAttachmentImport(kLayout, header, description, result);
}

int32_t FindImportedNoteSet(const char* title, uint64_t* stamp) { return FindImportedSet(kLayout, title, stamp); }
int RecordImportedNoteSet(const char* title, const uint64_t* stamp) { return RecordImportedSet(kLayout, title, stamp); }

int BackupNotes(const char* folder, const char* date) {
  char target[260];
  int begun = BeginStoreBackup(folder, date, "/notes", target, sizeof target);
  // Any result of the backup start other than 1 is returned unchanged.
  if (begun != 1) return begun;
  // Each category's .bin note files are copied into a matching folder of the backup; the registry
  // file is copied last.
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string to = std::string(target) + "/" + AttachmentCategoryFolder(c);
    if (!EnsureFolder(to.c_str())) return 0;
    std::string from = std::string(kLayout->root) + "/" + AttachmentCategoryFolder(c);
    if (PathExists(from.c_str()) && !CopyMatchingFiles(from.c_str(), "*.bin", to.c_str(), 1, "index.bin")) return 0;
  }
  CopyFileChunked("user/notes/registry.bin", (std::string(target) + "/registry.bin").c_str());
  return 1;
}

void RemoveNoteSafetyCopy() { RemoveStoreSafetyCopy(kSafetyFolder); }

namespace {
// Brings one backed-up note back: as it was when the object has no note yet, else added to the
// object's note. 1/0.
int RestoreNoteFile(const std::string& path) {
  // Read with findOrAdd, so a user object's records in the backup are found or added again and the
  // header takes the resolved id.
  FILE* f = PlatformFileOpen(path.c_str(), "rb");
  if (!f) return 0;
  NoteHeader header;
  char* text = nullptr;
  int ok = ReadNoteBody(f, &header, &text, 1, 0);
  fclose(f);
  if (!ok) return 0;
  ObjectRecord object;
  InitObjectRecord(&object);
  object.id = header.id;
  object.source = header.source;
  object.typeMask = header.typeMask;
  int32_t number = FindThroughCache(&object);
  // Index load failure (-2) becomes -1. Otherwise the note is created, or added to the object's
  // existing note. AddToObjectNote's -2 (nothing new) still counts as success.
  int32_t result = number == -2 ? -1
                   : number < 0 ? CreateObjectNote(&object, header.title, text)
                                : AddToObjectNote(&object, header.title, text);
  free(text);
  return result != -1;
}

}  // namespace

// Returns 1 when restored, 0 on failure with the current notes put back, and -1 when putting them
// back also fails. The current store is saved to the safety folder and cleared, and empty index
// files are made. Each backed-up note is then added afresh, so the indexes are rebuilt rather than
// copied.
int RestoreNotes(const char* folder, const char* date) {
  RemoveNoteSafetyCopy();
  char backup[260];
  if (!StoreBackupPath(folder, date, "/notes", backup, sizeof backup) || !PathExists(backup)) return 0;
  if (!SaveStoreSafetyCopy(kLayout, kSafetyFolder)) return 0;
  int ok = ClearStoreFolders(kLayout, 1);
  for (int c = 0; ok && c < kAttachmentCategoryCount; ++c) ok = CreateAttachmentIndexFile(kLayout, c);
  for (int c = 0; ok && c < kAttachmentCategoryCount; ++c) {
    std::string from = std::string(backup) + "/" + AttachmentCategoryFolder(c);
    std::vector<std::string> names;
    if (PathExists(from.c_str())) ok = ListFolderFiles(from.c_str(), "*.bin", &names);
    for (size_t i = 0; ok && i < names.size(); ++i) ok = RestoreNoteFile(from + "/" + names[i]);
  }
  if (ok) {
    CopyFileChunked((std::string(backup) + "/registry.bin").c_str(), "user/notes/registry.bin");
    return 1;
  }
  // Any partly restored notes are cleared before the safety copy is put back.
  ClearStoreFolders(kLayout, 1);
  return PutBackStoreSafetyCopy(kLayout, kSafetyFolder) ? 0 : -1;
}
