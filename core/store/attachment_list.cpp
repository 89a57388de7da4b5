// attachment_list.cpp: the text lists of web links and images.
#include "store/attachment_list.h"

#include "astro/string_helpers.h"
#include "catalog/object_record.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "store/attachment_index.h"
#include "store/file_signature.h"

#include <cstdlib>
#include <cstring>

namespace {
// Any type mask with a bit of 0xF0 counts as a star mask when kMaskSameCategory matching is asked
// for.
constexpr uint32_t kStarMasks = 0xF0;

// Formats the three header lines into one buffer and writes them in one call. Returns 1 only when
// snprintf produced text and every one of its n bytes was written.
int WriteListHeader(FILE* f, const ObjectRecord* object) {
  char text[96];
  int n = snprintf(text, sizeof text, "%d\nVER %d.%d%c\n%d %d %d\n", kFileSignature, kDataVersionMajor,
                   kDataVersionMinor, kDataVersionLetter, (int)object->id, (int)object->source, (int)object->typeMask);
  return n > 0 && PlatformFileWrite(text, 1, (size_t)n, f) == (size_t)n ? 1 : 0;
}
}  // namespace

int AttachmentMasksMatch(uint32_t listMask, uint32_t recordMask, int match) {
  // Equal masks always match, whatever `match` asks.
  if (listMask == recordMask) return 1;
  // Under kMaskSameCategory, list mask 0x10 and record mask 0x20 both have a bit of 0xF0, so they
  // match; 0x10 against 0x8 does not.
  return match == kMaskSameCategory && (listMask & kStarMasks) && (recordMask & kStarMasks) ? 1 : 0;
}

int ReadAttachmentLine(FILE* f, char* line) {
  // fgets stops after at most kAttachmentLineSize - 1 = 1023 characters.
  if (!f || !fgets(line, (int)kAttachmentLineSize, f)) return 0;
  size_t n = strlen(line);
  if (n > 0 && line[n - 1] == '\n') {
    line[--n] = 0;
  } else {
    // Longer than the limit: the rest of the line is not part of any entry.
    int c;
    // Consuming up to the '\n' makes the next call start at the following line and not at the tail
    // of this one.
    while ((c = fgetc(f)) != EOF && c != '\n') {}
  }
  // A "\r" is dropped even from a line that was cut at the limit.
  if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
  return 1;
}

int ReadAttachmentListHeader(FILE* f, int32_t* id, int32_t* source, uint32_t* typeMask) {
  char line[kAttachmentLineSize];
  int signature = 0, major = 0, minor = 0;
  char letter = 0;
  if (!ReadAttachmentLine(f, line) || sscanf(line, "%d", &signature) != 1 || signature != kFileSignature) return 0;
  // Three fields must parse and the major number must be above 1. "VER 1.9a" is refused; the minor
  // number and letter are not checked.
  if (!ReadAttachmentLine(f, line) || sscanf(line, "VER %d.%d%c", &major, &minor, &letter) != 3 || major <= 1) return 0;
  long a = 0, b = 0, c = 0;
  // The fields are parsed as long and then narrowed to int32_t and uint32_t.
  if (!ReadAttachmentLine(f, line) || sscanf(line, "%ld %ld %ld", &a, &b, &c) != 3) return 0;
  *id = (int32_t)a;
  *source = (int32_t)b;
  *typeMask = (uint32_t)c;
  return 1;
}

FILE* OpenAttachmentList(const AttachmentStoreLayout* layout, const ObjectRecord* object, int match) {
  char path[260];
  if (!layout || !object ||
      !AttachmentFilePath(layout, object->source, object->typeMask, object->id, path, sizeof path))
    return nullptr;
  // "r+b" fails when the list does not exist yet, and then the list is created.
  FILE* f = PlatformFileOpen(path, "r+b");
  if (!f) {
    // "ab" creates the file. If the header write or the close fails, the partial file is deleted
    // so a later open never meets a list without a header.
    FILE* created = PlatformFileOpen(path, "ab");
    if (!created) return nullptr;
    int ok = WriteListHeader(created, object);
    if (PlatformFileClose(created) != 0 || !ok) {
      PlatformDeleteFile(path);
      return nullptr;
    }
    // Reopens "r+b" so the caller can both read and append. The new header is then read back like
    // an old one.
    f = PlatformFileOpen(path, "r+b");
    if (!f) return nullptr;
  }
  int32_t id = 0, source = 0;
  uint32_t mask = 0;
  // Reading the header leaves the stream at the first entry line. A header naming another object
  // closes the stream and leaves the file as it is.
  if (!ReadAttachmentListHeader(f, &id, &source, &mask) || id != object->id || source != object->source ||
      !AttachmentMasksMatch(mask, object->typeMask, match)) {
    fclose(f);
    return nullptr;
  }
  return f;
}

int SplitAttachmentLine(const char* line, char* first, char* second) {
  const char* mark = line ? strchr(line, '#') : nullptr;
  if (!mark) return 0;
  size_t n = (size_t)(mark - line);
  // n never exceeds strlen(line); the clamp keeps `first` within its kAttachmentLineSize bytes.
  if (n >= kAttachmentLineSize) n = kAttachmentLineSize - 1;
  memcpy(first, line, n);
  first[n] = 0;
  CopyStringBounded(second, mark + 1, (int32_t)kAttachmentLineSize);
  return 1;
}

int ReadNextAttachment(FILE* f, char* first, char* second) {
  char line[kAttachmentLineSize];
  if (!ReadAttachmentLine(f, line)) return 0;
  // The split result is ignored: a line without '#' still gives 1, and first and second keep what
  // they held.
  SplitAttachmentLine(line, first, second);
  return 1;
}

int ReadAttachmentAt(FILE* f, int32_t n, char* first, char* second) {
  if (!f || n < 0) return 0;
  char line[kAttachmentLineSize];
  // Reads n + 1 lines, so n = 2 skips two lines and splits the third.
  for (int32_t i = 0; i <= n; ++i)
    if (!ReadAttachmentLine(f, line)) return 0;
  return SplitAttachmentLine(line, first, second);
}

int AttachmentListHas(FILE* f, const char* first) {
  char line[kAttachmentLineSize], a[kAttachmentLineSize], b[kAttachmentLineSize];
  // Only the first part is compared. The stream is left after the matching line, or at the end.
  while (ReadAttachmentLine(f, line))
    if (SplitAttachmentLine(line, a, b) && CompareNoCase(a, first) == 0) return 1;
  return 0;
}

int AppendAttachmentLine(FILE* f, const char* first, const char* second) {
  // The stream may have been read from. The seek both puts writing at the end and gives the
  // positioning call C needs between reading and writing on an update stream.
  if (!f || fseek(f, 0, SEEK_END) != 0) return 0;
  size_t a = strlen(first), b = strlen(second);
  // The writes stop at the first short one, so a failure can leave part of the line on disk.
  return PlatformFileWrite(first, 1, a, f) == a && PlatformFileWrite("#", 1, 1, f) == 1 &&
                 PlatformFileWrite(second, 1, b, f) == b && PlatformFileWrite("\n", 1, 1, f) == 1
             ? 1
             : 0;
}

int RemoveAttachmentLines(const AttachmentStoreLayout* layout, const ObjectRecord* object, const char* first,
                          int match) {
  // Opening checks that the header names this object, and creates the list if it is missing.
  FILE* f = OpenAttachmentList(layout, object, match);
  if (!f) return -1;
  char path[260];
  // The same inputs already built a path inside OpenAttachmentList, so this rebuilds that path.
  AttachmentFilePath(layout, object->source, object->typeMask, object->id, path, sizeof path);
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) {
    fclose(f);
    return -1;
  }
  int ok = fseek(f, 0, SEEK_SET) == 0;
  char line[kAttachmentLineSize], a[kAttachmentLineSize], b[kAttachmentLineSize];
  int kept = 0;
  for (int i = 0; ok && ReadAttachmentLine(f, line); ++i) {
    // Only entry lines whose first part matches are dropped. Lines without '#' are kept and
    // counted.
    if (i >= 3 && SplitAttachmentLine(line, a, b) && CompareNoCase(a, first) == 0) continue;
    if (i >= 3) ++kept;
    AtomicFileWrite(&out, line, strlen(line));
    AtomicFileWrite(&out, "\n", 1);
  }
  fclose(f);
  if (!ok) {
    AbandonAtomicFile(&out);
    return -1;
  }
  // When no entry is left, the replacement is discarded and the list is deleted. The result is 0,
  // or -1 if the delete fails.
  if (kept == 0) {
    AbandonAtomicFile(&out);
    return PlatformDeleteFile(path) ? 0 : -1;
  }
  // A list of 3 entries with one match gives 2.
  return CommitAtomicFile(&out) ? kept : -1;
}

int ResolveListOwner(const AttachmentStoreLayout* layout, ObjectRecord* object) {
  AttachmentIndexCache cache;
  if (!LoadAttachmentIndexes(layout, &cache)) return -1;
  // The resolution may overwrite *object with the same-named user record; the cache lives only for
  // this call.
  int present = ResolveAttachmentOwner(layout, &cache, object) >= 0 ? 1 : 0;
  FreeAttachmentIndexes(&cache);
  return present;
}

int PrepareListEntry(const AttachmentStoreLayout* layout, ObjectRecord* object, const char* first, const char* second,
                     size_t maxLine) {
  if (!object || !first || !*first) return -1;
  // A '#' in the first part or a line break in either would change what the line means.
  if (strchr(first, '#') || strpbrk(first, "\r\n") || strpbrk(second, "\r\n")) return 0;
  // With maxLine 1023, a 1000-character first part and a 23-character second part make 1024 and
  // are refused.
  if (strlen(first) + 1 + strlen(second) > maxLine) return 0;
  int present = ResolveListOwner(layout, object);
  // An object already in an index needs no new key (1). Indexes that do not load give 0.
  if (present != 0) return present < 0 ? 0 : 1;
  int category = AttachmentCategoryOf(object->typeMask);
  if (category < 0) return -1;
  // Only an absent object gets a key. The add's -1 (index cannot be opened) and 0 (failed) pass
  // straight through.
  return AddAttachmentIndexKey(layout, category, AttachmentObjectKey(object->source, object->id), nullptr);
}

int DeleteAttachmentList(const AttachmentStoreLayout* layout, ObjectRecord* object, int sameNameCheck) {
  if (!object) return 0;
  // The source is kept before the resolution, which may switch the object to its user twin.
  uint8_t source = object->source;
  if (ResolveListOwner(layout, object) != 1) return 0;
  if (sameNameCheck && object->source != source) return 0;
  char path[260];
  if (!AttachmentFilePath(layout, object->source, object->typeMask, object->id, path, sizeof path)) return 0;
  // A list file that is already gone still lets the key be removed.
  if (PlatformFileExists(path) && !PlatformDeleteFile(path)) return 0;
  return RemoveAttachmentIndexKey(layout, AttachmentCategoryOf(object->typeMask),
                                  AttachmentObjectKey(object->source, object->id));
}

int ReadBackedUpList(const char* path,
                     int (*add)(ObjectRecord* object, const char* first, const char* second, void* ctx), void* ctx) {
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  ObjectRecord object;
  // When the header does not read, ok is 0, the loop is skipped and the result is 0.
  InitObjectRecord(&object);
  int32_t id = 0, source = 0;
  uint32_t mask = 0;
  int ok = ReadAttachmentListHeader(f, &id, &source, &mask);
  object.id = id;
  object.source = (uint8_t)source;
  object.typeMask = mask;
  char line[kAttachmentLineSize], first[kAttachmentLineSize], second[kAttachmentLineSize];
  while (ok && ReadAttachmentLine(f, line))
    if (SplitAttachmentLine(line, first, second)) ok = add(&object, first, second, ctx);
  fclose(f);
  return ok;
}
