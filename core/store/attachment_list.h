// attachment_list.h: the per-object text files of the web-links and image-list stores.
//
// "<root>/<category folder>/<id>.dat" ("<id>s.dat" for a user object): three header lines
// "55555", "VER 2.2h" and "<id> <source> <type mask>", then one line per entry "<first>#<second>"
// (address or image path, '#', description). A line is split at its first '#'; the description
// may hold more '#'. Lines end in "\n"; a "\r" before it is dropped when read. Lines are read
// with a limit of kAttachmentLineMax characters; the rest of a longer line is skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ObjectRecord;
struct AttachmentStoreLayout;

constexpr int kAttachmentLineMax = 1023;
constexpr size_t kAttachmentLineSize = kAttachmentLineMax + 1;

// How the header's type mask must match the record's: exactly, or (image lists) also any two
// star masks (both with a bit of 0xF0).
enum AttachmentMaskMatch { kMaskExact = 0, kMaskSameCategory = 1 };

// 1 when the list's mask and the record's mask match under `match`.
int AttachmentMasksMatch(uint32_t listMask, uint32_t recordMask, int match);
// Opens the object's list "r+b" at its first entry line, creating it with the three header lines
// when missing. Null when it cannot be opened or its header does not name this object.
FILE* OpenAttachmentList(const AttachmentStoreLayout* layout, const ObjectRecord* object, int match);
// Reads the next line without its line break into line (kAttachmentLineSize bytes). 1/0 at the end.
int ReadAttachmentLine(FILE* f, char* line);
// Splits at the first '#': the part before into first, the rest into second (both bounded,
// kAttachmentLineSize bytes each). 1, or 0 (outputs untouched) without '#'.
int SplitAttachmentLine(const char* line, char* first, char* second);
// Reads on from the position and splits the next entry line. 1, 0 at the end; a line without
// '#' gives 1 with the outputs unchanged.
int ReadNextAttachment(FILE* f, char* first, char* second);
// Reads on and splits the line n lines ahead (0 the next). 1, or 0 for a negative n, too few
// lines or a line without '#'.
int ReadAttachmentAt(FILE* f, int32_t n, char* first, char* second);
// Reads the entry lines from the position; 1 when one has `first` equal to the given one
// ignoring case.
int AttachmentListHas(FILE* f, const char* first);
// Appends "<first>#<second>\n" at the end of the open list. 1/0.
int AppendAttachmentLine(FILE* f, const char* first, const char* second);
// Rewrites the object's list without the lines whose first part equals `first` ignoring case, in
// one replacement. The number of entry lines kept; when none is kept the list file is deleted
// (0); -1 when the list cannot be opened or written.
int RemoveAttachmentLines(const AttachmentStoreLayout* layout, const ObjectRecord* object, const char* first,
                          int match);
// Reads the three header lines of a list: 1 with id, source and type mask, 0 when they do not read.
int ReadAttachmentListHeader(FILE* f, int32_t* id, int32_t* source, uint32_t* typeMask);

// What the links and image stores share for one object's list.
// Loads the store's cache, resolves the object (which may become its same-named user twin) and
// frees the cache: 1 present, 0 absent, -1 when the indexes do not load.
int ResolveListOwner(const AttachmentStoreLayout* layout, ObjectRecord* object);
// Checks an entry (no '#' in the first part, no line break, at most maxLine characters as a line)
// and enters the object in its category index when it has no list yet. 1 ready to append, -1 no
// first part or no category index, 0 refused or failed.
int PrepareListEntry(const AttachmentStoreLayout* layout, ObjectRecord* object, const char* first, const char* second,
                     size_t maxLine);
// Deletes the object's list file and its key; with sameNameCheck nothing when the resolution
// switched to another source. 1 done, 0 none or failure.
int DeleteAttachmentList(const AttachmentStoreLayout* layout, ObjectRecord* object, int sameNameCheck);
// Re-adds every entry of a backed-up list through `add` (which returns 0 to stop). 1, or 0
// when the file does not read or an add stops it.
int ReadBackedUpList(const char* path,
                     int (*add)(ObjectRecord* object, const char* first, const char* second, void* ctx), void* ctx);
