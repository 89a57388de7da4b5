// log_notes.cpp: the named free-form notes of the observing log in user/log/misc: one file per
// note ("%08d.bin": header and text) and the name index index.bin (next number, count, entries
// sorted by name ignoring case; names unique in that comparison, numbers never reused).
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/binary_search.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"

namespace {

constexpr const char* kNoteFolder = "user/log/misc";
constexpr const char* kNoteIndexPath = "user/log/misc/index.bin";
// The index file is an 8-byte head (two int32_t: next number, count) followed by count entries of
// this size. Entry i therefore starts at 8 + i * kEntrySize.
constexpr long kEntrySize = (long)sizeof(LogNoteIndexEntry);

// For example, number 7 gives "user/log/misc/00000007.bin".
void NotePath(int32_t number, char* out, size_t size) { std::snprintf(out, size, "%s/%08d.bin", kNoteFolder, number); }

// The index's next number and all its entries (malloc'd with room for one more). 1/0.
int ReadIndex(int32_t* next, LogNoteIndexEntry** entries, int32_t* count) {
  *entries = nullptr;
  FILE* f = OpenLogNoteIndex();
  if (!f) return 0;
  int32_t head[2];
  // The count must be non-negative and fit in the bytes left after the head. A damaged count
  // therefore cannot drive an allocation or read past the file's end.
  int ok = std::fread(head, sizeof head, 1, f) == 1 && head[1] >= 0 && (long)head[1] <= StreamBytesLeft(f) / kEntrySize;
  if (ok) {
    *entries = static_cast<LogNoteIndexEntry*>(std::malloc(((size_t)head[1] + 1) * sizeof(LogNoteIndexEntry)));
    ok = *entries &&
         (head[1] == 0 || std::fread(*entries, sizeof(LogNoteIndexEntry), (size_t)head[1], f) == (size_t)head[1]);
  }
  PlatformFileClose(f);
  if (!ok) {
    std::free(*entries);
    *entries = nullptr;
    return 0;
  }
  // Each name's last byte is forced to 0, so names read from disk are always terminated.
  for (int32_t i = 0; i < head[1]; ++i) (*entries)[i].name[sizeof(*entries)[i].name - 1] = 0;
  *next = head[0];
  *count = head[1];
  return 1;
}

// Head and entries are written together as one whole file, so the next number and the entry list
// stay consistent.
int WriteIndex(int32_t next, const LogNoteIndexEntry* entries, int32_t count) {
  const int32_t head[2] = {next, count};
  return WriteLogFileWhole(kNoteIndexPath, head, sizeof head, entries, (size_t)count * sizeof(LogNoteIndexEntry));
}

// Carries the sought name into the comparison callback and brings back read errors, which an order
// result cannot express.
struct SoughtName {
  const char* name;
  int readFailed;
};

// Reads entry mid straight from the open file instead of a loaded copy. On a read error it returns
// 0 ("equal") so the search stops; FindLogNote then checks readFailed and ignores the position.
int32_t CompareEntry(const void* key, FILE* f, int32_t mid) {
  SoughtName* sought = (SoughtName*)key;
  LogNoteIndexEntry e;
  if (std::fseek(f, 8 + mid * kEntrySize, SEEK_SET) != 0 || std::fread(&e, sizeof e, 1, f) != 1) {
    sought->readFailed = 1;
    return 0;
  }
  e.name[sizeof e.name - 1] = 0;
  return CompareNoCase(sought->name, e.name);
}

// Writes note `number` whole: header with the name and the text's length, then the text.
int WriteNoteFile(int32_t number, const char* name, const char* text) {
  LogNoteHeader header = {};
  // The name is cut to kLogNoteNameMax characters, the same cut used for index names.
  CopyStringBounded(header.name, name, kLogNoteNameMax + 1);
  // The length excludes the terminator; WriteLogNote writes length + 1 bytes, the text plus its 0.
  // A null text is stored as the empty text.
  header.length = text ? (int32_t)std::strlen(text) : 0;
  char path[64];
  NotePath(number, path, sizeof path);
  AtomicFile out;
  // On a failed write the atomic file is abandoned rather than committed.
  if (!BeginAtomicFile(&out, path)) return 0;
  if (!WriteLogNote(out.file, &header, text ? text : "")) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

}  // namespace

// Returns the index open for update and positioned at its start, or null. When the open fails but
// the file exists, null is returned and the file is never recreated, so an unreadable index is not
// truncated. A missing index is created with head {0, 0}, and a half-made one is deleted.
FILE* OpenLogNoteIndex() {
  if (!EnsureFolder(kLogFolder) || !EnsureFolder(kNoteFolder)) return nullptr;
  FILE* f = PlatformFileOpen(kNoteIndexPath, "r+b");
  if (f || PathExists(kNoteIndexPath)) return f;
  f = PlatformFileOpen(kNoteIndexPath, "w+b");
  const int32_t head[2] = {0, 0};
  if (f && (PlatformFileWrite(head, sizeof head, 1, f) != 1 || std::fseek(f, 0, SEEK_SET) != 0)) {
    PlatformFileClose(f);
    PlatformDeleteFile(kNoteIndexPath);
    return nullptr;
  }
  return f;
}

// Negative numbers are refused. A missing note file is created empty, with no header, so
// ReadLogNote fails on it until it is written.
FILE* OpenLogNote(int32_t number) {
  if (number < 0 || !EnsureFolder(kLogFolder) || !EnsureFolder(kNoteFolder)) return nullptr;
  char path[64];
  NotePath(number, path, sizeof path);
  FILE* f = PlatformFileOpen(path, "r+b");
  if (f || PathExists(path)) return f;
  return PlatformFileOpen(path, "w+b");
}

// Reads from the file's start. The length must be non-negative, with length + 1 bytes (text and
// terminator) left in the file. On success the caller frees *text; on failure *text is null.
int ReadLogNote(FILE* f, LogNoteHeader* header, char** text) {
  *text = nullptr;
  if (!f || std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header, sizeof *header, 1, f) != 1) return 0;
  header->name[sizeof header->name - 1] = 0;
  if (header->length < 0 || (long)header->length + 1 > StreamBytesLeft(f)) return 0;
  *text = static_cast<char*>(std::malloc((size_t)header->length + 1));
  if (!*text) return 0;
  if (std::fread(*text, 1, (size_t)header->length + 1, f) != (size_t)header->length + 1) {
    std::free(*text);
    *text = nullptr;
    return 0;
  }
  (*text)[header->length] = 0;
  return 1;
}

// Stamps the signature and version bytes whatever the caller's header holds, forces the name's
// terminator and clamps a negative length to 0. The text is written as length + 1 bytes, so it
// must hold at least that many. A null text writes the header only.
int WriteLogNote(FILE* f, const LogNoteHeader* header, const char* text) {
  if (!f || !header) return 0;
  LogNoteHeader h = *header;
  h.signature = kLogNoteSignature;
  h.version[0] = 2;
  h.version[1] = 2;
  h.version[2] = 'h';
  h.name[sizeof h.name - 1] = 0;
  if (h.length < 0) h.length = 0;
  return PlatformFileWrite(&h, sizeof h, 1, f) == 1 &&
         (!text || PlatformFileWrite(text, (size_t)h.length + 1, 1, f) == 1);
}

// Returns the note number, or -1 when absent, empty or unreadable. The search runs on the file
// without loading the index. The name is cut to the stored length first, so a longer name matches
// its stored cut form.
int32_t FindLogNote(const char* name) {
  if (!name) return -1;
  FILE* f = OpenLogNoteIndex();
  if (!f) return -1;
  int32_t head[2];
  int32_t number = -1;
  if (std::fread(head, sizeof head, 1, f) == 1 && head[1] > 0 && (long)head[1] <= StreamBytesLeft(f) / kEntrySize) {
    char cut[kLogNoteNameMax + 1];
    CopyStringBounded(cut, name, sizeof cut);
    SoughtName sought = {cut, 0};
    const int32_t at = BinarySearchFileIndex(f, 0, head[1] - 1, &sought, CompareEntry);
    LogNoteIndexEntry e;
    if (!sought.readFailed && at >= 0 && std::fseek(f, 8 + at * kEntrySize, SEEK_SET) == 0 &&
        std::fread(&e, sizeof e, 1, f) == 1)
      number = e.number;
  }
  PlatformFileClose(f);
  return number;
}

// Returns 1 when added, 2 when a note of that name exists ignoring case, and 0 on failure. The
// note file is written before the index names it. If the index write fails, the file is deleted.
int AddLogNote(const char* name, const char* text) {
  if (!name || !name[0]) return 0;
  char cut[kLogNoteNameMax + 1];
  CopyStringBounded(cut, name, sizeof cut);
  if (FindLogNote(cut) >= 0) return 2;
  int32_t next = 0, count = 0;
  LogNoteIndexEntry* entries = nullptr;
  if (!ReadIndex(&next, &entries, &count)) return 0;
  if (next < 0 || !WriteNoteFile(next, cut, text)) {
    std::free(entries);
    return 0;
  }
  int32_t at = 0;
  while (at < count && CompareNoCase(entries[at].name, cut) <= 0) ++at;
  std::memmove(entries + at + 1, entries + at, (size_t)(count - at) * sizeof(LogNoteIndexEntry));
  std::memset(&entries[at], 0, sizeof entries[at]);
  CopyStringBounded(entries[at].name, cut, sizeof entries[at].name);
  entries[at].number = next;
  // The stored next number goes up by one, so a deleted note's number is never given out again.
  const int ok = WriteIndex(next + 1, entries, count + 1);
  std::free(entries);
  if (!ok) {
    char path[64];
    NotePath(next, path, sizeof path);
    PlatformDeleteFile(path);  // not indexed: nobody would find it
  }
  return ok;
}

// Returns 1 when done, 2 when another note already has the new name, and 0 on failure. The header
// supplies the possibly new name. When it resolves to this same note, the file is rewritten in
// place.
int UpdateLogNote(int32_t number, const LogNoteHeader* header, const char* text) {
  if (!header) return 0;
  char name[kLogNoteNameMax + 1];
  CopyStringBounded(name, header->name, sizeof name);
  const int32_t found = FindLogNote(name);
  if (found == number) {
    if (!WriteNoteFile(number, name, text)) return 0;
    // A change of letter case only: the index keeps its order and takes the new spelling.
    int32_t next = 0, count = 0;
    LogNoteIndexEntry* entries = nullptr;
    if (!ReadIndex(&next, &entries, &count)) return 0;
    int ok = 1;
    for (int32_t i = 0; i < count; ++i) {
      if (entries[i].number != number || std::strcmp(entries[i].name, name) == 0) continue;
      CopyStringBounded(entries[i].name, name, sizeof entries[i].name);
      ok = WriteIndex(next, entries, count);
    }
    std::free(entries);
    return ok;
  }
  // Another note has the new name: the rename is refused and both notes stay as they are.
  if (found >= 0) return 2;
  // The renamed note is added before the old one goes, so a failure never loses its text.
  const int added = AddLogNote(name, text);
  // A failed add leaves the old note untouched. A failed delete after a good add leaves both notes
  // and returns 0.
  if (added != 1) return added == 2 ? 2 : 0;
  return DeleteLogNote(number);
}

// Returns 0 when the number is not in the index or the index cannot be rewritten; the note file is
// then left. The index is rewritten before the file goes, so it never names a deleted file. Next
// is kept unchanged.
int DeleteLogNote(int32_t number) {
  int32_t next = 0, count = 0;
  LogNoteIndexEntry* entries = nullptr;
  if (!ReadIndex(&next, &entries, &count)) return 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i)
    if (entries[i].number != number) entries[kept++] = entries[i];
  const int ok = kept < count && WriteIndex(next, entries, kept);
  std::free(entries);
  if (!ok) return 0;
  char path[64];
  NotePath(number, path, sizeof path);
  return PlatformDeleteFile(path);
}

// On success the caller frees *entries. An empty index returns 1 with null entries and count 0.
int LoadLogNoteIndex(LogNoteIndexEntry** entries, int32_t* count) {
  int32_t next = 0;
  *count = 0;
  if (!ReadIndex(&next, entries, count)) return 0;
  if (*count == 0) {
    std::free(*entries);
    *entries = nullptr;
  }
  return 1;
}
