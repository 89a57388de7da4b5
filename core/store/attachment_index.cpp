// attachment_index.cpp: category folders, index files, the index cache, resolution of catalogue
// minor planets and comets, listing, repair and the import registry of the attachment stores.
#include "store/attachment_index.h"

#include "astro/observer_site.h"
#include "astro/string_helpers.h"
#include "astro/time_scales.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_designation.h"
#include "catalog/object_record.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/binary_search.h"
#include "platform/file_helpers.h"
#include "store/file_signature.h"
#include "store/link_category.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const AttachmentStoreLayout kLinkStoreLayout = {"user/links", 9, 1, 0};
const AttachmentStoreLayout kImageStoreLayout = {"user/images", 9, 1, 0};
const AttachmentStoreLayout kNoteStoreLayout = {"user/notes", 13, 2, 1};

namespace {
constexpr const char* kCategoryFolders[kAttachmentCategoryCount] = {
    "constellations", "major solar system", "comets",           "minor planets",     "stars",
    "galaxies",       "galaxy groups",      "quasars",          "planetary nebulae", "bright nebulae",
    "dark nebulae",   "open clusters",      "globular clusters"};

#pragma pack(push, 1)
struct RegistryEntry {
  char title[kRegistryTitleSize];
  uint32_t stampLow;
  uint32_t stampHigh;
};
#pragma pack(pop)
static_assert(sizeof(RegistryEntry) == 46, "registry entry is 46 bytes");

int IndexPathOfCategory(const AttachmentStoreLayout* layout, int category, char* out, size_t size) {
  const char* folder = AttachmentCategoryFolder(category);
  if (!folder) return 0;
  int n = snprintf(out, size, "%s/%s/index.bin", layout->root, folder);
  return n > 0 && (size_t)n < size ? 1 : 0;
}

// One category index read whole: the i32 fields after the signature (notes: next number) and the
// entries, flat.
struct IndexContents {
  int32_t nextNumber = 0;
  std::vector<int32_t> flat;  // count x entryInts
};

// Reads the open index. 1, or 0 on a bad signature, a count the file cannot hold or a short read.
int ReadIndex(const AttachmentStoreLayout* layout, FILE* f, IndexContents* out) {
  FileSignature signature;
  int32_t count = 0;
  if (fread(&signature, sizeof signature, 1, f) != 1 || !FileSignatureAccepted(&signature)) return 0;
  if (layout->entryInts == 2 && fread(&out->nextNumber, 4, 1, f) != 1) return 0;
  if (fread(&count, 4, 1, f) != 1 || count < 0) return 0;
  long left = StreamBytesLeft(f);
  long entryBytes = 4L * layout->entryInts;
  if (left < 0 || count > left / entryBytes) return 0;
  out->flat.resize((size_t)count * layout->entryInts);
  if (count > 0 && fread(out->flat.data(), (size_t)entryBytes, (size_t)count, f) != (size_t)count) return 0;
  return 1;
}

int ReadIndexFile(const AttachmentStoreLayout* layout, int category, IndexContents* out) {
  char path[260];
  if (!IndexPathOfCategory(layout, category, path, sizeof path)) return 0;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  int ok = ReadIndex(layout, f, out);
  fclose(f);
  return ok;
}

// Writes the whole index in one replacement: the new count goes to the disk together with the
// entries it counts, never ahead of them.
int WriteIndexFile(const AttachmentStoreLayout* layout, int category, const IndexContents& contents) {
  char path[260];
  if (!IndexPathOfCategory(layout, category, path, sizeof path)) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  FileSignature signature = CurrentFileSignature();
  int32_t count = (int32_t)(contents.flat.size() / layout->entryInts);
  AtomicFileWrite(&out, &signature, sizeof signature);
  if (layout->entryInts == 2) AtomicFileWrite(&out, &contents.nextNumber, 4);
  AtomicFileWrite(&out, &count, 4);
  if (!contents.flat.empty()) AtomicFileWrite(&out, contents.flat.data(), contents.flat.size() * 4);
  return CommitAtomicFile(&out);
}

int32_t CompareKeys(const void* key, const void* table, int32_t mid, void** out) {
  const int32_t* entry = (const int32_t*)table + mid * ((const int32_t*)key)[1];
  int32_t wanted = ((const int32_t*)key)[0];
  int32_t stored = entry[((const int32_t*)key)[1] - 1];
  if (wanted == stored) {
    *out = (void*)entry;
    return 0;
  }
  return wanted < stored ? -1 : 1;
}

int32_t FindKey(const AttachmentStoreLayout* layout, const AttachmentIndexCache* cache, int category, int32_t key) {
  if (category < 0 || category >= kAttachmentCategoryCount || !cache->entries[category]) return -1;
  int32_t search[2] = {key, layout->entryInts};
  void* found = BinarySearchArray(cache->entries[category], 0, cache->counts[category] - 1, search, CompareKeys);
  if (!found) return -1;
  return (int32_t)(((const int32_t*)found - cache->entries[category]) / layout->entryInts);
}

// The user object that a catalogue minor planet or comet shares its name with, loaded into
// *twin. 1 found, 0 none.
int LoadSameNamedUserObject(const ObjectRecord* object, ObjectRecord* twin) {
  ObserverSite site;
  AstroTime time;
  memset(&time, 0, sizeof time);
  InitObserverSite(&site, 0.0, 0.0, 0.0, 6.5, 0.0, "");
  SetTimeFromDate(&time, &site, 1, 1, 2000, 0.0, kHoursAreUT);
  ComputeDynamicalTime(&time, 0.0);
  ComputeSiderealTime(&site, &time);
  ObjectRecord candidates[3];
  char text[64] = "";
  uint8_t source = 0, kind = 0;
  if (object->typeMask == kTypeMinorPlanet) {
    FILE* names = OpenMinorPlanetNames();
    if (!names) return 0;
    char name[18] = "";
    int ok = ReadMinorPlanetName(names, object->id, name);
    fclose(names);
    if (!ok) return 0;
    CopyStringBounded(text, name, sizeof text);
    source = 14;
    kind = 1;
  } else {
    FILE* comets = OpenCometCatalog();
    if (!comets) return 0;
    CometRecord record;
    int ok = object->id >= 0 && fseek(comets, (long)object->id * (long)sizeof record, SEEK_SET) == 0 &&
             fread(&record, sizeof record, 1, comets) == 1;
    fclose(comets);
    if (!ok) return 0;
    char designation[sizeof record.designation + 1], name[sizeof record.name + 1];
    CopyFixedField(designation, record.designation, sizeof record.designation);
    CopyFixedField(name, record.name, sizeof record.name);
    source = 13;
    if (record.number != 0) {
      snprintf(text, sizeof text, "%dP", record.number);
      kind = 3;
    } else if (designation[0]) {
      CopyStringBounded(text, designation, sizeof text);
      kind = 2;
    } else if (name[0]) {
      CopyStringBounded(text, name, sizeof text);
      kind = 1;
    } else {
      return 0;
    }
  }
  memset(candidates, 0, sizeof candidates);
  if (LoadObjectByDesignation(source, kind, 0, 0, text, 0.0, &site, &time, candidates) <= 0) return 0;
  *twin = candidates[0];
  return 1;
}
}  // namespace

const char* AttachmentCategoryFolder(int category) {
  return category >= 0 && category < kAttachmentCategoryCount ? kCategoryFolders[category] : nullptr;
}

int AttachmentCategoryOf(uint32_t typeMask) {
  int category = LinkCategoryFromTypeMask(typeMask);
  return category < kAttachmentCategoryCount ? category : -1;
}

int32_t AttachmentObjectKey(uint8_t source, int32_t id) { return IsUserSource(source) ? (id | kObjectKeyUserBit) : id; }

int CreateAttachmentIndexFile(const AttachmentStoreLayout* layout, int category) {
  const char* folder = AttachmentCategoryFolder(category);
  if (!folder) return 0;
  char path[260];
  snprintf(path, sizeof path, "%s/%s", layout->root, folder);
  if (!EnsureFolder(layout->root) || !EnsureFolder(path)) return 0;
  return WriteIndexFile(layout, category, IndexContents());
}

int EnsureAttachmentIndexFiles(const AttachmentStoreLayout* layout) {
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    char path[260];
    if (!IndexPathOfCategory(layout, c, path, sizeof path)) continue;
    FILE* f = PlatformFileOpen(path, "rb");
    if (f)
      fclose(f);
    else
      CreateAttachmentIndexFile(layout, c);
  }
  return 1;
}

int AttachmentIndexPath(const AttachmentStoreLayout* layout, uint32_t typeMask, char* out, size_t size) {
  int category = AttachmentCategoryOf(typeMask);
  if (category < 0) return 0;
  EnsureAttachmentIndexFiles(layout);
  return IndexPathOfCategory(layout, category, out, size);
}

int AttachmentFilePath(const AttachmentStoreLayout* layout, uint8_t source, uint32_t typeMask, int32_t id, char* out,
                       size_t size) {
  const char* folder = AttachmentCategoryFolder(AttachmentCategoryOf(typeMask));
  if (!folder) return 0;
  EnsureAttachmentIndexFiles(layout);
  int n = snprintf(out, size, "%s/%s/%ld%s.dat", layout->root, folder, (long)id, IsUserSource(source) ? "s" : "");
  return n > 0 && (size_t)n < size ? 1 : 0;
}

int LoadAttachmentIndexes(const AttachmentStoreLayout* layout, AttachmentIndexCache* cache) {
  if (!layout || !cache) return 0;
  memset(cache, 0, sizeof *cache);
  EnsureAttachmentIndexFiles(layout);
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    IndexContents contents;
    if (!ReadIndexFile(layout, c, &contents)) {
      FreeAttachmentIndexes(cache);
      return 0;
    }
    int32_t count = (int32_t)(contents.flat.size() / layout->entryInts);
    cache->counts[c] = count;
    if (count == 0) continue;
    cache->entries[c] = (int32_t*)malloc(contents.flat.size() * 4);
    if (!cache->entries[c]) {
      FreeAttachmentIndexes(cache);
      return 0;
    }
    memcpy(cache->entries[c], contents.flat.data(), contents.flat.size() * 4);
  }
  return 1;
}

void FreeAttachmentIndexes(AttachmentIndexCache* cache) {
  if (!cache) return;
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    free(cache->entries[c]);
    cache->entries[c] = nullptr;
    cache->counts[c] = 0;
  }
}

int32_t FindAttachmentEntry(const AttachmentStoreLayout* layout, const AttachmentIndexCache* cache,
                            const ObjectRecord* object) {
  if (!layout || !cache || !object) return -1;
  return FindKey(layout, cache, AttachmentCategoryOf(object->typeMask),
                 AttachmentObjectKey(object->source, object->id));
}

int32_t ResolveAttachmentOwner(const AttachmentStoreLayout* layout, const AttachmentIndexCache* cache,
                               ObjectRecord* object) {
  int32_t position = FindAttachmentEntry(layout, cache, object);
  if (position >= 0 || !object) return position;
  if ((object->typeMask != kTypeMinorPlanet && object->typeMask != kTypeComet) || IsUserSource(object->source))
    return -1;
  ObjectRecord twin;
  if (!LoadSameNamedUserObject(object, &twin)) return -1;
  position = FindAttachmentEntry(layout, cache, &twin);
  if (position >= 0) *object = twin;
  return position;
}

int32_t CachedNoteNumber(const AttachmentIndexCache* cache, uint32_t typeMask, int32_t position) {
  int category = AttachmentCategoryOf(typeMask);
  if (!cache || category < 0 || position < 0 || position >= cache->counts[category]) return -1;
  return cache->entries[category][position * 2];
}

int AddAttachmentIndexKey(const AttachmentStoreLayout* layout, int category, int32_t key, int32_t* noteNumber) {
  IndexContents contents;
  char path[260];
  if (!IndexPathOfCategory(layout, category, path, sizeof path)) return -1;
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return -1;
  int ok = ReadIndex(layout, f, &contents);
  fclose(f);
  if (!ok) return 0;
  int n = layout->entryInts;
  size_t at = 0;
  while (at < contents.flat.size() && contents.flat[at + n - 1] < key) at += n;
  int32_t entry[2] = {contents.nextNumber, key};
  contents.flat.insert(contents.flat.begin() + at, entry + (2 - n), entry + 2);
  if (n == 2) ++contents.nextNumber;
  if (!WriteIndexFile(layout, category, contents)) return 0;
  if (noteNumber) *noteNumber = entry[0];
  return 1;
}

int32_t PeekNextNoteNumber(int category) {
  IndexContents contents;
  return ReadIndexFile(&kNoteStoreLayout, category, &contents) ? contents.nextNumber : -1;
}

int RemoveAttachmentIndexKey(const AttachmentStoreLayout* layout, int category, int32_t key) {
  IndexContents contents;
  if (!ReadIndexFile(layout, category, &contents)) return 0;
  int n = layout->entryInts;
  std::vector<int32_t> kept;
  kept.reserve(contents.flat.size());
  for (size_t i = 0; i < contents.flat.size(); i += n) {
    int32_t stored = contents.flat[i + n - 1];
    if (n == 1) stored &= ~kObjectKeyStaleBit;
    if (stored == key) continue;
    kept.insert(kept.end(), contents.flat.begin() + i, contents.flat.begin() + i + n);
  }
  if (kept.size() == contents.flat.size()) return 1;  // nothing to remove: leave the file alone
  contents.flat.swap(kept);
  return WriteIndexFile(layout, category, contents);
}

int RepairAttachmentIndexes(const AttachmentStoreLayout* layout) {
  if (!layout || layout->entryInts != 1) return 0;
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    IndexContents contents;
    if (!ReadIndexFile(layout, c, &contents)) return 0;
    for (int32_t& key : contents.flat) key &= ~kObjectKeyStaleBit;
    std::sort(contents.flat.begin(), contents.flat.end());
    contents.flat.erase(std::unique(contents.flat.begin(), contents.flat.end()), contents.flat.end());
    if (!WriteIndexFile(layout, c, contents)) return 0;
  }
  return 1;
}

int ListAttachedObjects(const AttachmentStoreLayout* layout, AttachmentListItem** items, int32_t* count) {
  if (!items || !count) return 0;
  *items = nullptr;
  *count = 0;
  if (!layout) return 0;
  std::vector<AttachmentListItem> list;
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    IndexContents contents;
    if (!ReadIndexFile(layout, c, &contents)) return 0;
    int n = layout->entryInts;
    for (size_t i = 0; i < contents.flat.size(); i += n) {
      AttachmentListItem item;
      item.classBit = TypeMaskFromCategory(c);
      item.noteNumber = n == 2 ? contents.flat[i] : -1;
      item.key = contents.flat[i + n - 1];
      if (n == 1) item.key &= ~kObjectKeyStaleBit;
      list.push_back(item);
    }
  }
  if (list.empty()) return 1;
  *items = (AttachmentListItem*)malloc(list.size() * sizeof(AttachmentListItem));
  if (!*items) return 0;
  memcpy(*items, list.data(), list.size() * sizeof(AttachmentListItem));
  *count = (int32_t)list.size();
  return 1;
}

void ObjectFromListItem(const AttachmentListItem* item, ObjectRecord* object) {
  InitObjectRecord(object);
  int category = AttachmentCategoryOf(item->classBit);
  object->id = item->key & ~kObjectKeyUserBit;
  object->typeMask = item->classBit;
  uint8_t source = (uint8_t)ObjectSourceFromPickIndex((unsigned)(category < 0 ? 0 : category));
  if (item->key & kObjectKeyUserBit) source = source == 3 ? 13 : source == 4 ? 14 : source == 5 ? 12 : 18;
  object->source = source;
}

namespace {
int RegistryPath(const AttachmentStoreLayout* layout, char* out, size_t size) {
  int n = snprintf(out, size, "%s/registry.bin", layout->root);
  return n > 0 && (size_t)n < size ? 1 : 0;
}

int SameTitle(const AttachmentStoreLayout* layout, const char* stored, const char* title) {
  return layout->caseSensitiveTitles ? strcmp(stored, title) == 0 : CompareNoCase(stored, title) == 0;
}
}  // namespace

int32_t FindImportedSet(const AttachmentStoreLayout* layout, const char* title, uint64_t* stamp) {
  char path[260];
  if (!layout || !title || !RegistryPath(layout, path, sizeof path)) return -1;
  char wanted[kRegistryTitleSize];
  CopyStringBounded(wanted, title, sizeof wanted);
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return -1;
  int32_t count = 0, found = -1;
  if (fread(&count, 4, 1, f) == 1 && count > 0) {
    RegistryEntry entry;
    for (int32_t i = 0; i < count && fread(&entry, sizeof entry, 1, f) == 1; ++i) {
      entry.title[kRegistryTitleSize - 1] = 0;
      if (SameTitle(layout, entry.title, wanted)) {
        if (stamp) *stamp = ((uint64_t)entry.stampHigh << 32) | entry.stampLow;
        found = i;
        break;
      }
    }
  }
  fclose(f);
  return found;
}

int RecordImportedSet(const AttachmentStoreLayout* layout, const char* title, const uint64_t* stamp) {
  char path[260];
  if (!layout || !title || !stamp || !RegistryPath(layout, path, sizeof path)) return 0;
  if (!EnsureFolder(layout->root)) return 0;
  int32_t index = FindImportedSet(layout, title, nullptr);
  FILE* f = PlatformFileOpen(path, "r+b");
  if (!f) {
    f = PlatformFileOpen(path, "w+b");
    int32_t zero = 0;
    if (!f || PlatformFileWrite(&zero, 4, 1, f) != 1) {
      if (f) PlatformFileClose(f);
      return 0;
    }
  }
  RegistryEntry entry;
  memset(&entry, 0, sizeof entry);
  CopyStringBounded(entry.title, title, sizeof entry.title);
  entry.stampLow = (uint32_t)*stamp;
  entry.stampHigh = (uint32_t)(*stamp >> 32);
  int32_t count = 0;
  int ok = fseek(f, 0, SEEK_SET) == 0 && fread(&count, 4, 1, f) == 1 && count >= 0;
  if (ok && index < 0) {
    // The entry first, then the count that takes it in.
    ok = fseek(f, 4 + 46L * count, SEEK_SET) == 0 && PlatformFileWrite(&entry, sizeof entry, 1, f) == 1;
    ++count;
    ok = ok && fseek(f, 0, SEEK_SET) == 0 && PlatformFileWrite(&count, 4, 1, f) == 1;
  } else if (ok) {
    ok = fseek(f, 4 + 46L * index, SEEK_SET) == 0 && PlatformFileWrite(&entry, sizeof entry, 1, f) == 1;
  }
  return PlatformFileClose(f) == 0 && ok ? 1 : 0;
}

int MarkUserObjectsWithAttachments(const AttachmentStoreLayout* layout, uint8_t source, uint8_t* flags,
                                   int32_t length) {
  if (!layout || !flags || !IsUserSource(source)) return 0;
  if (layout == &kImageStoreLayout) RepairAttachmentIndexes(layout);
  int category = AttachmentCategoryOf(GetObjectTypeMask(source, 0, 0, 0));
  if (source == 18) category = -1;  // deep-sky objects: every deep-sky category
  IndexContents contents;
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    if (category >= 0 ? c != category : (c < 5 || c == 13)) continue;
    contents.flat.clear();
    if (!ReadIndexFile(layout, c, &contents)) return 0;
    for (size_t i = 0; i < contents.flat.size(); i += layout->entryInts) {
      int32_t key = contents.flat[i + layout->entryInts - 1];
      if (!(key & kObjectKeyUserBit)) continue;
      int32_t pid = key & ~(kObjectKeyUserBit | kObjectKeyStaleBit);
      if (pid >= 0 && pid < length) flags[pid] = 2;
    }
  }
  return 1;
}
