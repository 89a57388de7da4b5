// image_plates.cpp: the plottable-image store user/images/implot.bin.
#include "store/image_plates.h"

#include "astro/file_names.h"
#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/binary_search.h"
#include "platform/file_helpers.h"
#include "store/file_signature.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Used only to turn hours and degrees into the radians the plate stores.
constexpr double kPi = 3.14159265358979323846264338327950;
// 64: the last byte of each 65-byte name field is kept for the terminator.
constexpr int32_t kMaxNameLength = kImagePlateNameSize - 1;
constexpr const char* kImageExtensions[] = {"gif", "bmp", "jpg", "jpeg", "fits", "fit"};

// Plate i starts after the 9-byte header: plate 2 is at 9 + 188 x 2 = 385.
long PlateOffset(int32_t index) { return kImagePlateFirstOffset + (long)sizeof(ImagePlate) * index; }

void LowerCase(char* s) {
  for (; *s; ++s) *s = (char)tolower((unsigned char)*s);
}

const char* ExtensionOfType(uint8_t type) {
  switch (type) {
    case kPlateGif: return ".gif";
    case kPlateBmp: return ".bmp";
    case kPlateJpeg: return ".jpg";
    case kPlateFits: return ".fits";
    default: return nullptr;
  }
}

// The stored count, when the file holds that many plates: a damaged count must not size a
// buffer or a rewrite. 1/0.
int ReadCount(FILE* f, int32_t* count) {
  // The count is the i32 that follows the 5-byte signature; a negative count is refused before any
  // size is worked out from it.
  if (fseek(f, 5, SEEK_SET) != 0 || fread(count, 4, 1, f) != 1 || *count < 0) return 0;
  long left = StreamBytesLeft(f);
  return left >= 0 && *count <= left / (long)sizeof(ImagePlate) ? 1 : 0;
}

int ReadPlateAt(FILE* f, long offset, ImagePlate* plate) {
  if (fseek(f, offset, SEEK_SET) != 0 || fread(plate, sizeof *plate, 1, f) != 1) return 0;
  // Both text fields are cut at their last byte, so a damaged record never lets a string call run
  // past its field.
  plate->fileName[kMaxNameLength] = 0;
  plate->comment[kMaxNameLength] = 0;
  return 1;
}

int WritePlateAt(FILE* f, long offset, const ImagePlate* plate) {
  return fseek(f, offset, SEEK_SET) == 0 && PlatformFileWrite(plate, sizeof *plate, 1, f) == 1 ? 1 : 0;
}

// A failed read counts as a key that sorts before plate mid.
int32_t ComparePlateName(const void* key, FILE* f, int32_t mid, void** out) {
  ImagePlate plate;
  if (!ReadPlateAt(f, PlateOffset(mid), &plate)) return -1;
  int c = strcmp((const char*)key, plate.fileName);
  if (c != 0) return c < 0 ? -1 : 1;
  // On a match the plate goes to the heap and back through `out`; FindImagePlate copies it out and
  // frees it. A failed allocation reads as a miss.
  ImagePlate* copy = (ImagePlate*)malloc(sizeof plate);
  if (copy == nullptr) return -1;
  *copy = plate;
  *out = copy;
  return 0;
}

// Opens the store, finds the plate of that name and hands it to `change`, writing it back when
// change returns 1. The found state: 1 done, 0 absent or failed, -1 search failed.
template <class Change>
int ChangePlateByName(const char* fileName, Change change) {
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  if (f == nullptr) return 0;
  ImagePlate plate;
  int32_t found = FindImagePlate(f, fileName, &plate);
  int result = found < 0 ? -1 : 0;
  // FindImagePlate gives index + 1, hence found - 1. A change that returns 0 leaves the file alone
  // and still counts as found (1); a failed write gives 0.
  if (found > 0) result = change(&plate) ? WriteImagePlate(f, &plate, found - 1) : 1;
  fclose(f);
  return result;
}
}  // namespace

int IsValidImagePlateName(const char* name) {
  if (name == nullptr) return 0;
  // strnlen is bounded by the field size, so an unterminated 65-byte buffer is measured as 65 and
  // refused as too long.
  size_t length = strnlen(name, (size_t)kImagePlateNameSize);
  if (length == 0 || length > (size_t)kMaxNameLength) return 0;
  for (size_t i = 0; i < length; ++i) {
    if ((unsigned char)name[i] < 32 || name[i] == 127) return 0;
  }
  // Every part between dots must be an ordinary file name of its own: no empty part (so no
  // "..", no leading or trailing dot), no separator, colon or wildcard, no device name.
  char part[kImagePlateNameSize];
  const char* start = name;
  const char* last = name;
  for (;;) {
    // Each dot-separated part is checked on its own. For "m31.jpg" the parts are "m31" and "jpg",
    // and `last` ends on "jpg". A part is never longer than 64, so it fits `part`.
    const char* dot = strchr(start, '.');
    size_t n = dot != nullptr ? (size_t)(dot - start) : strlen(start);
    memcpy(part, start, n);
    part[n] = 0;
    if (!IsValidFileName(part)) return 0;
    last = start;
    if (dot == nullptr) break;
    start = dot + 1;
  }
  // With no dot the loop ends with `last` still at the name's start.
  if (last == name) return 0;  // no extension
  for (const char* extension : kImageExtensions) {
    // Only the last part is matched, so "a.jpg.txt" is refused and "a.txt.jpg" passes.
    if (CompareNoCase(last, extension) == 0) return 1;
  }
  return 0;
}

int FormatImagePlatePath(const char* fileName, char* path, size_t size) {
  if (path == nullptr || size == 0) return 0;
  path[0] = 0;
  if (!IsValidImagePlateName(fileName)) return 0;
  // With size 20, "m31.jpg" gives "user/images/m31.jpg": 19 characters and the NUL just fit. One
  // byte less and n reaches size, so the path is cleared.
  int n = snprintf(path, size, "%s%s", kImagePlateFolder, fileName);
  if (n < 0 || (size_t)n >= size) {
    path[0] = 0;
    return 0;
  }
  return 1;
}

ImagePlate* BuildImagePlate(ImagePlate* plate, const char* fileName, uint8_t imageType, double raHours,
                            double decDegrees, double heightDegrees, int32_t widthPixels, int32_t heightPixels,
                            double rotationDegrees, uint8_t projection, const char* comment) {
  if (plate == nullptr) return nullptr;
  // Without a file name the name stays empty and the comment field keeps whatever it held.
  memset(plate->fileName, 0, sizeof plate->fileName);
  if (fileName != nullptr) {
    CopyStringBounded(plate->fileName, fileName, kImagePlateNameSize);
    LowerCase(plate->fileName);
    memset(plate->comment, 0, sizeof plate->comment);
    CopyStringBounded(plate->comment, comment != nullptr ? comment : "", kImagePlateNameSize);
    const char* extension = ExtensionOfType(imageType);
    // The extension is found anywhere in the name: "m31.jpg" of type kPlateJpeg stays as it is.
    if (extension != nullptr && strstr(plate->fileName, extension) == nullptr) {
      // A name too long for its extension loses the end of its stem, never the extension.
      size_t room = (size_t)kMaxNameLength - strlen(extension);
      if (strlen(plate->fileName) > room) plate->fileName[room] = 0;
      strcat(plate->fileName, extension);
    }
  }
  // 6 hours of RA become pi/2 radians; 90 degrees of Dec become pi/2 as well.
  plate->ra = raHours * kPi / 12.0;
  plate->dec = decDegrees * kPi / 180.0;
  plate->height = heightDegrees * kPi / 180.0;
  plate->rotation = rotationDegrees * kPi / 180.0;
  plate->widthPixels = widthPixels;
  plate->heightPixels = heightPixels;
  plate->projection = projection;
  plate->imageType = imageType;
  plate->contrast = 0;
  plate->brightness = 0;
  plate->invert = 0;
  return plate;
}

int CreateImagePlateFile() {
  // "user" is made first because user/images lies inside it; only the second result decides.
  EnsureFolder("user");
  if (!EnsureFolder("user/images")) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, kImagePlatePath)) return 0;
  FileSignature signature = CurrentFileSignature();
  int32_t count = 0;
  // 5 signature bytes and a zero count make the 9-byte header, so the first plate would sit at
  // kImagePlateFirstOffset.
  AtomicFileWrite(&out, &signature, sizeof signature);
  AtomicFileWrite(&out, &count, 4);
  return CommitAtomicFile(&out);
}

FILE* OpenImagePlates(int32_t* count) {
  FILE* f = PlatformFileOpen(kImagePlatePath, "r+b");
  if (f == nullptr) {
    // An empty store is created only when no file exists. A store that exists but cannot be opened
    // gives null and is not overwritten.
    if (PlatformFileExists(kImagePlatePath) || !CreateImagePlateFile()) return nullptr;
    f = PlatformFileOpen(kImagePlatePath, "r+b");
    if (f == nullptr) return nullptr;
  }
  int32_t n = 0;
  // The stream is left at plate 0, where ReadNextImagePlate starts.
  if (!ReadCount(f, &n) || fseek(f, kImagePlateFirstOffset, SEEK_SET) != 0) {
    fclose(f);
    return nullptr;
  }
  if (count != nullptr) *count = n;
  return f;
}

int RewindImagePlates(FILE* f) { return f != nullptr && fseek(f, kImagePlateFirstOffset, SEEK_SET) == 0 ? 1 : 0; }

int ReadNextImagePlate(FILE* f, ImagePlate* plate) {
  if (f == nullptr || plate == nullptr) return 0;
  // The file is never shortened: the plates a deletion moved down stay behind the counted ones
  // and must not be read as plates again.
  long at = ftell(f);
  // The position is taken before ReadCount moves the stream. ReadPlateAt seeks back to it and
  // leaves the stream after that plate, ready for the next call.
  int32_t count = 0;
  if (at < kImagePlateFirstOffset || !ReadCount(f, &count)) return 0;
  // Position 385 is plate 2, and it is read only while the count is above 2.
  long index = (at - kImagePlateFirstOffset) / (long)sizeof(ImagePlate);
  if (index >= count) return 0;
  return ReadPlateAt(f, at, plate);
}

int ReadImagePlate(FILE* f, ImagePlate* plate, int32_t index) {
  if (f == nullptr || plate == nullptr || index < 0) return 0;
  // The count is not checked here: any index with bytes in the file reads, including plates past
  // the count.
  return ReadPlateAt(f, PlateOffset(index), plate);
}

int32_t FindImagePlate(FILE* f, const char* fileName, ImagePlate* plate) {
  if (f == nullptr || fileName == nullptr || fileName[0] == 0) return -1;
  char key[kImagePlateNameSize];
  // Stored names are lower case and sorted by bytes, so the key is lower-cased to find a name
  // given in any case.
  CopyStringBounded(key, fileName, kImagePlateNameSize);
  LowerCase(key);
  int32_t count = 0;
  if (!ReadCount(f, &count)) return -1;
  if (count == 0) return 0;
  int32_t index = -1;
  ImagePlate* found = (ImagePlate*)BinarySearchFileRecords(f, 0, count - 1, key, &index, ComparePlateName);
  if (found == nullptr) return 0;
  if (plate != nullptr) *plate = *found;
  free(found);
  // One more than the index, so that 0 can mean absent.
  return index + 1;
}

int WriteImagePlate(FILE* f, ImagePlate* plate, int32_t index) {
  if (f == nullptr || plate == nullptr || index < 0) return 0;
  // The caller's plate is changed in place: its name is terminated and lower-cased. Each caller in
  // this file writes back a plate under the name it was found or read with, so the name order
  // holds.
  plate->fileName[kMaxNameLength] = 0;
  LowerCase(plate->fileName);
  int32_t count = 0;
  if (!IsValidImagePlateName(plate->fileName) || !ReadCount(f, &count) || index >= count) return 0;
  return WritePlateAt(f, PlateOffset(index), plate) && fflush(f) == 0 ? 1 : 0;
}

int AddImagePlate(FILE* f, ImagePlate* plate) {
  if (f == nullptr || plate == nullptr) return 0;
  plate->fileName[kMaxNameLength] = 0;
  LowerCase(plate->fileName);
  if (!IsValidImagePlateName(plate->fileName)) return 0;
  int32_t found = FindImagePlate(f, plate->fileName, nullptr);
  // A name already stored is overwritten where it is and keeps its index.
  if (found > 0) return WriteImagePlate(f, plate, found - 1) ? 2 : 0;
  if (found < 0) return -1;
  int32_t count = 0;
  // At INT32_MAX the raised count would overflow.
  if (!ReadCount(f, &count) || count == INT32_MAX) return 0;
  std::vector<ImagePlate> plates((size_t)count + 1);
  if (count > 0 && (fseek(f, kImagePlateFirstOffset, SEEK_SET) != 0 ||
                    fread(plates.data(), sizeof(ImagePlate), (size_t)count, f) != (size_t)count)) {
    return 0;
  }
  plates[(size_t)count] = *plate;
  // The counted plates are already in order and the new one goes last, so the sort only puts it in
  // place. strncmp orders bytes the same way ComparePlateName's strcmp does.
  std::stable_sort(plates.begin(), plates.end(), [](const ImagePlate& a, const ImagePlate& b) {
    return strncmp(a.fileName, b.fileName, kImagePlateNameSize) < 0;
  });
  // The store is written anew and replaces the old one in one step, so a stop at any point
  // leaves every plate present exactly once. Bytes past the counted plates are kept as they are.
  AtomicFile out;
  if (!BeginAtomicFile(&out, kImagePlatePath)) return 0;
  int32_t raised = count + 1;
  AtomicFileCopyRange(&out, f, 0, 5);
  AtomicFileWrite(&out, &raised, 4);
  AtomicFileWrite(&out, plates.data(), plates.size() * sizeof(ImagePlate));
  // The old bytes from the end of the new, longer run of plates on are copied at the same offsets.
  // The file never gets shorter, and nothing past the counted plates is lost.
  AtomicFileCopyRange(&out, f, PlateOffset(raised), -1);
  return CommitAtomicFileUnderStream(&out, f);
}

int DeleteImagePlate(FILE* f, int32_t index) {
  int32_t count = 0;
  ImagePlate plate;
  if (f == nullptr || index < 0 || !ReadCount(f, &count) || index >= count ||
      !ReadPlateAt(f, PlateOffset(index), &plate)) {
    return 0;
  }
  // The new header is the old 5 signature bytes followed by the lowered count.
  unsigned char header[kImagePlateFirstOffset];
  int32_t lowered = count - 1;
  if (fseek(f, 0, SEEK_SET) != 0 || fread(header, 5, 1, f) != 1) return 0;
  memcpy(header + 5, &lowered, 4);
  if (!RemoveRecordsUnderStream(f, kImagePlatePath, header, sizeof header, sizeof(ImagePlate), index, 1, count)) {
    return 0;
  }
  // A name that is not a plain image file name (say one from a damaged store or an exchange
  // file) leaves the store with its plate but is never turned into a path.
  char path[260];
  // The image file is deleted only after the store has been rewritten, so a failed rewrite leaves
  // the file in place.
  if (FormatImagePlatePath(plate.fileName, path, sizeof path) && PlatformFileExists(path)) PlatformDeleteFile(path);
  return 1;
}

int SetImagePlatePlotFlag(int32_t index, int flag) {
  if (index < 0) return 0;
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  if (f == nullptr) return 0;
  ImagePlate plate;
  // An index past the count may still read, but WriteImagePlate refuses it.
  int ok = ReadImagePlate(f, &plate, index);
  if (ok) {
    // Only kPlateDrawImage changes; the other flag bits are kept.
    plate.flags = flag ? (plate.flags | kPlateDrawImage) : (plate.flags & ~kPlateDrawImage);
    ok = WriteImagePlate(f, &plate, index);
  }
  fclose(f);
  return ok;
}

int SetAllImagePlatesPlotFlag(int flag) {
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  if (f == nullptr) return 0;
  fclose(f);
  // Each plate reopens the store. The first failure stops the loop and leaves the plates before it
  // changed.
  for (int32_t i = 0; i < count; ++i) {
    if (!SetImagePlatePlotFlag(i, flag)) return 0;
  }
  return 1;
}

int SetImagePlatePlotFlagByName(const char* fileName, int flag) {
  return ChangePlateByName(fileName, [flag](ImagePlate* plate) {
    plate->flags = flag ? (plate->flags | kPlateDrawImage) : (plate->flags & ~kPlateDrawImage);
    return 1;
  });
}

int ToggleImagePlatePlotFlagByName(const char* fileName) {
  return ChangePlateByName(fileName, [](ImagePlate* plate) {
    plate->flags ^= kPlateDrawImage;
    return 1;
  });
}

int GetImagePlatePlotFlagByName(const char* fileName) {
  int bit = 0;
  int result = ChangePlateByName(fileName, [&bit](ImagePlate* plate) {
    bit = (plate->flags & kPlateDrawImage) ? 1 : 0;
    // Returning 0 reads the bit without writing. An absent plate or a store that cannot be opened
    // gives 0, which reads as a clear bit.
    return 0;
  });
  return result < 0 ? -1 : bit;
}
