// attachment_exchange.h: the pieces that the exchange files, backups and restores of the notes,
// web-links and image stores share: creating and closing an exchange file of a store's kind
// (exchange_header.h), the object reference that opens each object's part of a body (u8 source,
// i32 id, then the user records of a user object, object_references.h), opening a received file,
// and the category-folder walks of backup and restore.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ObjectRecord;
struct ExchangeHeader;
struct AttachmentStoreLayout;

// Progress callback of the imports: called with 10 every tenth of the header's count.
typedef void (*ExchangeProgress)(int32_t step);

// Creates `path` "w+b" with a header of `kind` (title cut to 64 characters, stamp of now) and the
// description. The open file, or null (nothing is left behind then).
FILE* CreateAttachmentExchangeFile(const char* path, uint8_t kind, const char* title, const char* description);
// Sets the count of the store's kind (notes, links or images; the others 0), records the set's
// title and stamp in the store's registry and closes the file. 1/0 (the file is closed either way).
int CloseAttachmentExchangeFile(FILE* file, const AttachmentStoreLayout* layout, uint8_t kind, uint32_t count);
// Writes the 5 zero bytes (a reference of id 0) that end a body of object references. 1/0.
int WriteReferenceBodyEnd(FILE* file);
// WriteReferenceBodyEnd, then CloseAttachmentExchangeFile. 1/0.
int CloseReferenceBodyFile(FILE* file, const AttachmentStoreLayout* layout, uint8_t kind, uint32_t count);
// One line of a body: i32 length (terminator included), then the line with "\n" added and its
// terminator. `line` needs room for the "\n". 1/0.
int WriteCountedLine(FILE* file, char* line);
// Reads the `length` bytes of such a line into text (max + 1 bytes), terminated and cut at its
// first CR or LF. 0 for a length no line of at most `max` bytes can have (a damaged file) or a
// short read.
int ReadCountedLine(FILE* file, int32_t length, int32_t max, char* text);
// Opens a received file "rb" and reads its header (and description, when wanted); null unless
// signature, version and kind are accepted (nothing is handed back then).
FILE* OpenAttachmentExchangeFile(const char* path, uint8_t kind, ExchangeHeader* header, char** description);

// Writes the 5-byte reference (source, id) and the user records of a user object. 1/0.
int WriteObjectReference(FILE* f, const ObjectRecord* object);
// Reads a reference. 0 when it does not read (or a store failed); 2 at the end of a body (id 0);
// 1 with *object set up from the source (type mask of the source, local id after the user records
// were found or added); -1 when the user records were refused (the reference names no object).
int ReadObjectReference(FILE* f, ObjectRecord* object);

// Copies every file of `folder` matching `pattern` to the same name (lower-cased when `lower`)
// in `destination`; names `skip` (may be null) are passed over ignoring case. 1, 0 at the first
// failed copy or when the folder cannot be read.
int CopyMatchingFiles(const char* folder, const char* pattern, const char* destination, int lower, const char* skip);
// The plain files of `folder` matching `pattern`, sorted by name. 1, 0 when the folder cannot be read.
int ListFolderFiles(const char* folder, const char* pattern, std::vector<std::string>* names);
// Saves every "<root>/<category>" into "<safety>/<category>" (after clearing the safety folder).
// 1, or 0 with the safety folder removed.
int SaveStoreSafetyCopy(const AttachmentStoreLayout* layout, const char* safety);
// Copies every "<safety>/<category>" back over "<root>/<category>". 1 (safety copy removed),
// 0 (kept).
int PutBackStoreSafetyCopy(const AttachmentStoreLayout* layout, const char* safety);
// Removes the safety folder with its category folders.
void RemoveStoreSafetyCopy(const char* safety);
// Deletes the files of every "<root>/<category>": all of them with everyFile, else those whose
// name holds ".dat", ".bin" or ".tmp" (lists, index and left-over twins). 1, 0 at the first failure.
int ClearStoreFolders(const AttachmentStoreLayout* layout, int everyFile);
// What every import of a whole file does at its end: records the set unless the result is -1,
// else frees and clears the description handed out. Returns result.
int EndAttachmentImport(const AttachmentStoreLayout* layout, const ExchangeHeader* header, char** description,
                        int result);
