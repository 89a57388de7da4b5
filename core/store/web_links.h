// web_links.h: the user's web addresses for sky objects, in user/links (attachment_index.h and
// attachment_list.h give the folders, the index and the list files), their export to exchange
// files of kind 3, the import, and the backup and restore of the store.
//
// Exchange body of kind 3, after the header and description: for each object its reference
// (attachment_exchange.h), then per link i32 n and n bytes (the line, "\n" and a NUL), then i32 0;
// the body ends with 5 zero bytes. Only links that pass IsExportableLink travel.
#pragma once
#include <cstdint>
#include <cstdio>

#include "store/attachment_exchange.h"
#include "store/attachment_index.h"
#include "store/attachment_list.h"

struct ObjectRecord;
struct ExchangeHeader;

constexpr int kLinkLineMax = 511;      // address, '#' and description
constexpr int32_t kLinkTextMax = 512;  // an exchanged link: the line, its break and the NUL

int LoadLinkIndexes(AttachmentIndexCache* cache);
void FreeLinkIndexes(AttachmentIndexCache* cache);
// 1 when the object has links (0 also without category).
int HasLinks(const AttachmentIndexCache* cache, const ObjectRecord* object);
// HasLinks, trying the same-named user object of a catalogue minor planet or comet (which then
// replaces *object).
int ResolveLinkOwner(const AttachmentIndexCache* cache, ObjectRecord* object);
int RepairLinkIndexes();

// The object's links file at its first link (created when missing); null when it cannot be
// opened or names another object. Entries are read with ReadNextAttachment / ReadAttachmentAt.
FILE* OpenObjectLinkFile(const ObjectRecord* object);
// -1 when the address is listed (any case), else appends the link: 1 written, 0 failure.
int AppendObjectLink(const ObjectRecord* object, const char* address, const char* description);
// Adds a link, entering the object in its category index with its first link. 1 added, -1 empty
// address, address listed or no category index, 0 failure. A link line longer than 511
// characters is refused (0).
int AddObjectLink(ObjectRecord* object, const char* address, const char* description);
// Removes every line of the address (any case); the key stays. 1/0.
int RemoveObjectLink(const ObjectRecord* object, const char* address);
// Deletes the links file and the key. With sameNameCheck, nothing when the resolution switched
// to another source. 1 done, 0 none or failure.
int DeleteObjectLinks(ObjectRecord* object, int sameNameCheck);
// 1 for "http://" and "https://" addresses without "cgi", ".pl", "=", "&" or "?", and for
// addresses beginning "ftp"; 0 for everything else.
int IsExportableLink(const char* line);

// Writes the object's part of a body: the links written, 0 none (nothing written), -1 failure.
int ExportObjectLinks(FILE* file, ObjectRecord* object);
FILE* CreateLinkExchangeFile(const char* path, const char* title, const char* description);
int WriteLinkExchangeEnd(FILE* file);
// End of body, counts, registry entry, close. 1/0.
int CloseLinkExchangeFile(FILE* file, uint32_t linksWritten);
// Reads a body and adds its links: the links added, or -1 at a damaged or short block.
int ImportLinkExchangeBody(FILE* file, uint32_t linksCount, ExchangeProgress progress);
// A whole kind-3 file: the links added or -1; the set is recorded unless -1.
int ImportLinkExchangeFile(const char* path, ExchangeHeader* header, char** description, ExchangeProgress progress);

int32_t FindImportedLinkSet(const char* title, uint64_t* stamp);
int RecordImportedLinkSet(const char* title, const uint64_t* stamp);

// Into "<folder>/kelvaron backup <date>/web links": 1, 2 already there, 0 failure.
int BackupLinks(const char* folder, const char* date);
// Replaces the store by the backup's: 1, 0 failed and rolled back, -1 roll-back failed too.
int RestoreLinks(const char* folder, const char* date);
void RemoveLinkSafetyCopy();
