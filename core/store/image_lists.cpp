// image_lists.cpp: the image-list store.
#include "store/image_lists.h"

#include "astro/string_helpers.h"
#include "catalog/object_record.h"
#include "platform/platform.h"
#include "store/exchange_header.h"
#include "platform/file_helpers.h"
#include "store/image_plates.h"
#include "store/store_backup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Every store call below passes this layout, so the shared attachment code works on the image
// lists.
const AttachmentStoreLayout* const kLayout = &kImageStoreLayout;
constexpr const char* kSafetyFolder = "tmp/images";
constexpr const char* kRestoredFolder = "user/restored images";
// Cap on the length of an imported image's file name, extension included; used both when cleaning
// a sender's name and when choosing a free name.
constexpr size_t kNameMax = 64;

int ResolveThroughCache(ObjectRecord* object) { return ResolveListOwner(kLayout, object); }

// The path is copied into a writable buffer and `out` is made as long as that copy, since
// FileNameOfPath takes non-const pointers.
std::string NameOf(const char* path) {
  std::vector<char> copy(path, path + strlen(path) + 1), out(copy.size());
  FileNameOfPath(copy.data(), out.data());
  return out.data();
}
}  // namespace

int LoadImageIndexes(AttachmentIndexCache* cache) { return LoadAttachmentIndexes(kLayout, cache); }
void FreeImageIndexes(AttachmentIndexCache* cache) { FreeAttachmentIndexes(cache); }
int HasImages(const AttachmentIndexCache* cache, const ObjectRecord* object) {
  return FindAttachmentEntry(kLayout, cache, object) >= 0 ? 1 : 0;
}
int ResolveImageOwner(const AttachmentIndexCache* cache, ObjectRecord* object) {
  return ResolveAttachmentOwner(kLayout, cache, object) >= 0 ? 1 : 0;
}
int RepairImageIndexes() { return RepairAttachmentIndexes(kLayout); }
int32_t FindImportedImageSet(const char* title, uint64_t* stamp) { return FindImportedSet(kLayout, title, stamp); }
int RecordImportedImageSet(const char* title, const uint64_t* stamp) {
  return RecordImportedSet(kLayout, title, stamp);
}

FILE* OpenObjectImageFile(const ObjectRecord* object) { return OpenAttachmentList(kLayout, object, kMaskSameCategory); }

// 1 when the line was appended and the list closed without error; 0 when the list cannot be opened
// or the removal fails.
int AppendObjectImage(const ObjectRecord* object, const char* path, const char* description) {
  FILE* f = OpenObjectImageFile(object);
  if (!f) return 0;
  // The handle is closed before RemoveImageLines, which reaches the list through the object rather
  // than this handle, and a fresh handle is opened afterwards for the append.
  if (AttachmentListHas(f, path)) {
    fclose(f);
    if (*description) {
      // A new description: the image moves to the end of the list with it.
      if (RemoveImageLines(object, path) < 0) return 0;
    }
    f = OpenObjectImageFile(object);
    if (!f) return 0;
  }
  int ok = AppendAttachmentLine(f, path, description);
  // The close always runs, even when the append failed, so the handle is never left open.
  return PlatformFileClose(f) == 0 && ok ? 1 : 0;
}

// A null description becomes "". Any result of PrepareListEntry other than 1 is passed back
// unchanged. The importer treats 0 as failure and counts only 1 as an added image.
int AddObjectImage(ObjectRecord* object, const char* path, const char* description) {
  if (!description) description = "";
  int ready = PrepareListEntry(kLayout, object, path, description, kAttachmentLineMax);
  return ready == 1 ? AppendObjectImage(object, path, description) : ready;
}

// -1 for a null path. Otherwise this returns what RemoveAttachmentLines returns: RemoveObjectImage
// reads a negative value as failure and 0 as an emptied list.
int RemoveImageLines(const ObjectRecord* object, const char* path) {
  if (!path) return -1;
  return RemoveAttachmentLines(kLayout, object, path, kMaskSameCategory);
}

int RemoveImageKey(const ObjectRecord* object) {
  if (!object) return 0;
  return RemoveAttachmentIndexKey(kLayout, AttachmentCategoryOf(object->typeMask),
                                  AttachmentObjectKey(object->source, object->id));
}

// When no line is left, the object's index key is removed too. The result of that removal is not
// checked, so success here means only that the lines were removed.
int RemoveObjectImage(const ObjectRecord* object, const char* path) {
  int kept = RemoveImageLines(object, path);
  if (kept < 0) return 0;
  if (kept == 0) RemoveImageKey(object);
  return 1;
}

// A failure for one object does not stop the walk or change the result. The list from
// ListAttachedObjects is released with free.
int RemoveImageFromAllObjects(const char* path) {
  AttachmentListItem* items = nullptr;
  int32_t count = 0;
  if (!ListAttachedObjects(kLayout, &items, &count)) return 0;
  for (int32_t i = 0; i < count; ++i) {
    ObjectRecord object;
    ObjectFromListItem(&items[i], &object);
    RemoveObjectImage(&object, path);
  }
  free(items);
  return 1;
}

int DeleteObjectImages(ObjectRecord* object, int sameNameCheck) {
  return DeleteAttachmentList(kLayout, object, sameNameCheck);
}

// Copies in chunks of at most kImageCopyChunk bytes. A length of 0 returns 1 without reading. A
// short read or write returns 0 and leaves both streams part-way.
int CopyFileBytes(FILE* source, FILE* destination, uint32_t length) {
  if (!source || !destination) return 0;
  char buffer[kImageCopyChunk];
  while (length > 0) {
    size_t n = length < kImageCopyChunk ? length : kImageCopyChunk;
    if (fread(buffer, 1, n, source) != n || PlatformFileWrite(buffer, 1, n, destination) != n) return 0;
    length -= (uint32_t)n;
  }
  return 1;
}

// Cleans the sender's file name: each character other than a letter, digit, '-', '_' or '.'
// becomes '_', and letters become lower case, so "M 31.JPG" gives "m_31.jpg". Leading dots are
// then dropped.
int ImportedImageName(const char* senderPath, char* name, size_t size) {
  if (!senderPath || !name || size == 0) return 0;
  name[0] = 0;
  std::string s = NameOf(senderPath);
  for (char& c : s) {
    unsigned char u = (unsigned char)c;
    c = isalnum(u) || c == '-' || c == '_' || c == '.' ? (char)tolower(u) : '_';
  }
  size_t lead = s.find_first_not_of('.');
  s = lead == std::string::npos ? "" : s.substr(lead);
  // A name longer than 64 keeps its extension and loses the end of the stem. For example, a
  // 70-character name ending in ".fits" keeps its first 59 characters plus ".fits", 64 in all.
  if (s.size() > kNameMax) {
    size_t dot = s.rfind('.');
    std::string extension = dot == std::string::npos ? "" : s.substr(dot);
    if (extension.size() >= kNameMax) return 0;
    s = s.substr(0, kNameMax - extension.size()) + extension;
  }
  // The name must fit `size` with its terminator and be accepted by IsValidImagePlateName. On any
  // failure `name` stays empty.
  if (s.size() + 1 > size || !IsValidImagePlateName(s.c_str())) return 0;
  memcpy(name, s.c_str(), s.size() + 1);
  return 1;
}

// 1 only for user/images or a folder under it. Backslashes count as slashes and trailing slashes
// are ignored. The check on f[base] rejects "user/imagesX", and a path with any colon is rejected.
int IsImageTargetFolder(const char* folder) {
  if (!folder) return 0;
  std::string f = folder;
  for (char& c : f)
    if (c == '\\') c = '/';
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  size_t base = strlen(kImageStoreFolder);
  if (f.compare(0, base, kImageStoreFolder) != 0 || (f.size() > base && f[base] != '/')) return 0;
  if (f.find(':') != std::string::npos) return 0;
  // Every part after user/images must be a plain folder name.
  for (size_t at = base; at < f.size();) {
    size_t next = f.find('/', at + 1);
    std::string part = f.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (part.empty() || part == "." || part == "..") return 0;
    at = next == std::string::npos ? f.size() : next;
  }
  return 1;
}

// -1 on any error, 0 when the object has no image list, else the number of images written. Each
// image is written as a marker byte, the plate record when marked 2, the counted list line, a
// 4-byte size and the file's bytes. A 0 byte closes the object.
int ExportObjectImages(FILE* file, ObjectRecord* object) {
  if (!file || !object) return -1;
  int present = ResolveThroughCache(object);
  if (present < 0) return -1;
  if (!present) return 0;
  FILE* list = OpenObjectImageFile(object);
  if (!list) return -1;
  int ok = WriteObjectReference(file, object);
  int written = 0;
  char line[kAttachmentLineSize + 1], path[kAttachmentLineSize], description[kAttachmentLineSize];
  while (ok && ReadAttachmentLine(list, line)) {
    if (!SplitAttachmentLine(line, path, description)) {
      ok = 0;
      break;
    }
    FILE* image = PlatformFileOpen(path, "rb");
    // An image whose file cannot be opened is left out without failing the export.
    if (!image) continue;
    uint32_t size = FileSizeByName(path);
    ImagePlate plate;
    int32_t plates = 0;
    int found = 0;
    FILE* plateStore = OpenImagePlates(&plates);
    if (plateStore) {
      found = FindImagePlate(plateStore, NameOf(path).c_str(), &plate) > 0;
      fclose(plateStore);
    }
    // 2 tells the importer that a plate record follows; 1 that none does.
    uint8_t marker = found ? 2 : 1;
    ok = PlatformFileWrite(&marker, 1, 1, file) == 1 &&
         (!found || PlatformFileWrite(&plate, sizeof plate, 1, file) == 1) && WriteCountedLine(file, line) &&
         PlatformFileWrite(&size, 4, 1, file) == 1 && CopyFileBytes(image, file, size);
    fclose(image);
    if (ok) ++written;
  }
  fclose(list);
  // This 0 marker is what ends the importer's inner loop for this object.
  uint8_t end = 0;
  if (!ok || PlatformFileWrite(&end, 1, 1, file) != 1) return -1;
  return written;
}

FILE* CreateImageExchangeFile(const char* path, const char* title, const char* description) {
  return CreateAttachmentExchangeFile(path, kExchangeImages, title, description);
}

int WriteImageExchangeEnd(FILE* file) { return WriteReferenceBodyEnd(file); }

int CloseImageExchangeFile(FILE* file, uint32_t imagesWritten) {
  return CloseReferenceBodyFile(file, kLayout, kExchangeImages, imagesWritten);
}

namespace {
// A file name in `folder` that no file has yet: name, else name-1, name-2 ... before the
// extension. 1 with the path, 0 when none is found.
int FreshImagePath(const std::string& folder, const std::string& name, std::string* path) {
  // Tries the plain name, then name-1 up to name-999. When a numbered candidate would pass 64
  // characters, the stem is cut to leave 6 characters for the dash and number. For example, a
  // 60-character stem with ".jpg" becomes 54 characters + "-1" + ".jpg".
  size_t dot = name.rfind('.');
  std::string stem = name.substr(0, dot), extension = name.substr(dot);
  for (int i = 0; i < 1000; ++i) {
    std::string candidate = i == 0 ? name : stem + "-" + std::to_string(i) + extension;
    if (candidate.size() > kNameMax)
      candidate = stem.substr(0, kNameMax - extension.size() - 6) + "-" + std::to_string(i) + extension;
    std::string full = folder + "/" + candidate;
    if (!PathExists(full.c_str())) {
      *path = full;
      return 1;
    }
  }
  return 0;
}

// Checks the bytes left in the stream before seeking, since fseek past the end of a file can
// succeed and would hide a truncated stream.
int SkipBytes(FILE* f, uint32_t size) {
  long left = StreamBytesLeft(f);
  return left >= 0 && (long)size <= left && fseek(f, (long)size, SEEK_CUR) == 0 ? 1 : 0;
}
}  // namespace

// Returns the number of images added once ReadObjectReference reports the end (2), and -1 on a
// read or format error. A reference result of 1 takes the object's images; any other non-end
// result only passes over their bytes.
int ImportImageExchangeBody(FILE* file, const char* targetFolder, uint32_t imagesCount, ExchangeProgress progress) {
  if (!file) return -1;
  std::string folder = targetFolder && *targetFolder ? targetFolder : kImageStoreFolder;
  for (char& c : folder)
    if (c == '\\') c = '/';
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Imported images go into user/images and nowhere else.
  if (!IsImageTargetFolder(folder.c_str()) || !EnsureFolder(kImageStoreFolder) || !EnsureFolder(folder.c_str()))
    return -1;
  int plainTarget = folder == kImageStoreFolder;
  // Progress is reported in tenths. With 35 images, step is 3, so progress(10) is called after
  // every third image.
  uint32_t step = imagesCount / 10 > 0 ? imagesCount / 10 : 1, counted = 0;
  int added = 0;
  for (;;) {
    ObjectRecord object;
    int reference = ReadObjectReference(file, &object);
    if (reference == 0) return -1;
    if (reference == 2) return added;
    for (;;) {
      uint8_t marker = 0;
      if (fread(&marker, 1, 1, file) != 1 || marker > 2) return -1;
      if (marker == 0) break;
      if (++counted >= step) {
        counted = 0;
        if (progress) progress(10);
      }
      ImagePlate plate;
      if (marker == 2 && fread(&plate, sizeof plate, 1, file) != 1) return -1;
      int32_t n = 0;
      char text[kImageTextMax + 1];
      // The record is read in the order ExportObjectImages writes it: marker, optional plate, a
      // 4-byte length with the line text, then the 4-byte size.
      if (fread(&n, 4, 1, file) != 1 || !ReadCountedLine(file, n, kImageTextMax, text)) return -1;
      uint32_t size = 0;
      if (fread(&size, 4, 1, file) != 1) return -1;
      char senderPath[kAttachmentLineSize], description[kAttachmentLineSize], name[kNameMax + 1];
      std::string destination;
      if (reference != 1 || !SplitAttachmentLine(text, senderPath, description) ||
          !ImportedImageName(senderPath, name, sizeof name) || !FreshImagePath(folder, name, &destination)) {
        // Not an image this store can take: its bytes are passed over.
        if (!SkipBytes(file, size)) return -1;
        continue;
      }
      // A size larger than what remains fails before any destination file is created.
      long left = StreamBytesLeft(file);
      if (left < 0 || (long)size > left) return -1;
      FILE* out = PlatformFileOpen(destination.c_str(), "wb");
      if (!out) return -1;
      int copied = CopyFileBytes(file, out, size);
      // A partly written file is deleted, so no truncated image stays in the folder.
      if (PlatformFileClose(out) != 0 || !copied) {
        PlatformDeleteFile(destination.c_str());
        return -1;
      }
      // The plate record is stored only when the target is user/images itself. Its fileName is
      // replaced by the new file's name, and the comment is forced to end in a terminator.
      if (marker == 2 && plainTarget) {
        int32_t plates = 0;
        FILE* plateStore = OpenImagePlates(&plates);
        if (plateStore) {
          memset(plate.fileName, 0, sizeof plate.fileName);
          CopyStringBounded(plate.fileName, NameOf(destination.c_str()).c_str(), kImagePlateNameSize);
          plate.comment[kImagePlateNameSize - 1] = 0;
          AddImagePlate(plateStore, &plate);
          fclose(plateStore);
        }
      }
      // On 0 the copied file is deleted. Other results other than 1 keep the file but are not
      // counted.
      int result = AddObjectImage(&object, destination.c_str(), description);
      if (result == 0) {
        PlatformDeleteFile(destination.c_str());
        return -1;
      }
      if (result == 1) ++added;
    }
  }
}

int ImportImageExchangeFile(const char* targetFolder, const char* path, ExchangeHeader* header, char** description,
                            ExchangeProgress progress) {
  ExchangeHeader local;
  // A local header stands in when the caller passes none, so the body still gets the image count.
  if (!header) header = &local;
  FILE* f = OpenAttachmentExchangeFile(path, kExchangeImages, header, description);
  if (!f) return -1;
  int result = ImportImageExchangeBody(f, targetFolder, header->images, progress);
  fclose(f);
  return EndAttachmentImport(kLayout, header, description, result);
}

// Any result of BeginStoreBackup other than 1 is returned as is. With withFiles, every listed
// image is copied into its category's backup folder under its bare file name, so two listed files
// of the same name share one copy. The two plate files are copied last, and their results are not
// checked.
int BackupImages(const char* folder, const char* date, int withFiles) {
  char target[260];
  int begun = BeginStoreBackup(folder, date, "/images", target, sizeof target);
  if (begun != 1) return begun;
  for (int c = 0; c < kAttachmentCategoryCount; ++c) {
    std::string to = std::string(target) + "/" + AttachmentCategoryFolder(c);
    if (!EnsureFolder(to.c_str())) return 0;
    std::string from = std::string(kLayout->root) + "/" + AttachmentCategoryFolder(c);
    if (!PathExists(from.c_str())) continue;
    if (!CopyMatchingFiles(from.c_str(), "*.dat", to.c_str(), 0, nullptr)) return 0;
    if (!withFiles) continue;
    std::vector<std::string> lists;
    ListFolderFiles(from.c_str(), "*.dat", &lists);
    for (const std::string& name : lists) {
      FILE* list = PlatformFileOpen((from + "/" + name).c_str(), "rb");
      if (!list) continue;
      int32_t id, source;
      uint32_t mask;
      char line[kAttachmentLineSize], path[kAttachmentLineSize], description[kAttachmentLineSize];
      if (ReadAttachmentListHeader(list, &id, &source, &mask))
        while (ReadAttachmentLine(list, line))
          if (SplitAttachmentLine(line, path, description)) CopyFileChunked(path, (to + "/" + NameOf(path)).c_str());
      fclose(list);
    }
  }
  CopyFileChunked("user/images/implot.bin", (std::string(target) + "/implot.bin").c_str());
  CopyFileChunked("user/images/registry.bin", (std::string(target) + "/registry.bin").c_str());
  return 1;
}

void RemoveImageSafetyCopy() { RemoveStoreSafetyCopy(kSafetyFolder); }

namespace {
// backupCategory is the backed-up category folder where RestoreImage looks for saved image files;
// imageFolder is the caller's chosen destination, which may be null or empty.
struct RestoreContext {
  std::string backupCategory;
  const char* imageFolder;
};

// Re-adds one image of a backed-up list, bringing back its file from the backup when it is
// missing: into the given image folder (or its listed place), else into user/restored images.
int RestoreImage(ObjectRecord* object, const char* path, const char* description, void* ctx) {
  // A file is brought back only when the listed path is missing and the backup holds a file of
  // that name. Otherwise the image is re-added with its listed path.
  const RestoreContext* restore = (const RestoreContext*)ctx;
  std::string destination = path, fileName = NameOf(path);
  std::string saved = restore->backupCategory + "/" + fileName;
  if (!PathExists(path) && !fileName.empty() && PathExists(saved.c_str())) {
    if (restore->imageFolder && *restore->imageFolder) destination = std::string(restore->imageFolder) + "/" + fileName;
    if (CopyFileChunked(saved.c_str(), destination.c_str()) == 0) {
      destination = std::string(kRestoredFolder) + "/" + fileName;
      if (!EnsureFolder(kRestoredFolder) || CopyFileChunked(saved.c_str(), destination.c_str()) == 0) return 0;
    }
  }
  return AddObjectImage(object, destination.c_str(), description) != 0;
}

}  // namespace

// The current store is first saved to tmp/images and then cleared. Each category is rebuilt from
// the backup's lists. Returns 1 on success; on failure it clears again and puts the saved store
// back, returning 0 when that works and -1 when it does not.
int RestoreImages(const char* folder, const char* date, const char* imageFolder) {
  RemoveImageSafetyCopy();
  char backup[260];
  if (!StoreBackupPath(folder, date, "/images", backup, sizeof backup) || !PathExists(backup)) return 0;
  if (!SaveStoreSafetyCopy(kLayout, kSafetyFolder)) return 0;
  int ok = ClearStoreFolders(kLayout, 0);
  for (int c = 0; ok && c < kAttachmentCategoryCount; ++c) {
    ok = CreateAttachmentIndexFile(kLayout, c);
    std::string from = std::string(backup) + "/" + AttachmentCategoryFolder(c);
    std::vector<std::string> names;
    if (ok && PathExists(from.c_str())) ok = ListFolderFiles(from.c_str(), "*.dat", &names);
    RestoreContext context{from, imageFolder};
    for (size_t i = 0; ok && i < names.size(); ++i)
      ok = ReadBackedUpList((from + "/" + names[i]).c_str(), RestoreImage, &context);
  }
  if (ok) {
    CopyFileChunked((std::string(backup) + "/implot.bin").c_str(), "user/images/implot.bin");
    CopyFileChunked((std::string(backup) + "/registry.bin").c_str(), "user/images/registry.bin");
    // The indexes are rebuilt after all lists are re-added, and the results of the plate file
    // copies are not checked.
    RepairImageIndexes();
    return 1;
  }
  ClearStoreFolders(kLayout, 0);
  return PutBackStoreSafetyCopy(kLayout, kSafetyFolder) ? 0 : -1;
}
