// image_plates.h: the plottable images of user/images/implot.bin: an image file placed on the
// sky by its centre, angular height, pixel size, rotation and projection, kept sorted by file
// name. Plate i is addressed by its index (an object of source 20 with id i), so adding or
// deleting a plate renumbers the plates after it. The image files lie in user/images/.
//
// implot.bin: the 5-byte file signature, i32 count, then plate i at 9 + 188 x i, ascending by
// file name (byte order). The file is never shortened; bytes after the last plate are ignored.
// A count of more plates than the file holds marks a damaged store, which does not open.
// Insertions and deletions write the store anew and replace it in one step (atomic_file.h), so a
// stop at any point leaves the store as it was before or after; the stream passed in is then
// open on the store again, at its start.
// The caller of OpenImagePlates closes the stream.
//
// File names come from dialogs, downloads and image exchange files. Only a plain name of an
// image file (IsValidImagePlateName) is stored, and only such a name is ever turned into a path,
// so no plate can reach a file outside user/images.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr const char* kImagePlateFolder = "user/images/";
constexpr const char* kImagePlatePath = "user/images/implot.bin";
constexpr int32_t kImagePlateNameSize = 65;
constexpr long kImagePlateFirstOffset = 9;

enum ImagePlateType : uint8_t { kPlateGif = 1, kPlateBmp = 2, kPlateJpeg = 3, kPlateFits = 4 };
constexpr uint32_t kPlateDrawImage = 0x1;  // clear: outline only

#pragma pack(push, 1)
struct ImagePlate {
  double ra;  // image centre, radians
  double dec;
  double height;  // angular height, radians
  int32_t widthPixels;
  int32_t heightPixels;
  double rotation;                     // radians
  uint8_t projection;                  // 0 none given, 1 cylindrical, 2 orthographic
  uint8_t imageType;                   // ImagePlateType
  uint32_t flags;                      // kPlateDrawImage; other bits 0
  int32_t contrast;                    // written as 0 by every maker
  int32_t brightness;                  // 0
  int32_t invert;                      // 0
  char fileName[kImagePlateNameSize];  // lower case, the name in user/images/
  char comment[kImagePlateNameSize];   // at most 64 characters
};
#pragma pack(pop)
static_assert(sizeof(ImagePlate) == 188, "image plate is 188 bytes");
static_assert(offsetof(ImagePlate, projection) == 40 && offsetof(ImagePlate, flags) == 42 &&
                  offsetof(ImagePlate, fileName) == 58 && offsetof(ImagePlate, comment) == 123,
              "image plate layout");

// 1 when name is a plain image file name: 1..64 characters, no separator, colon or control
// character, no empty or device-name part between dots (so no ".."), and ending in .gif, .bmp,
// .jpg, .jpeg, .fits or .fit (any case). 0 otherwise.
int IsValidImagePlateName(const char* name);
// "user/images/" + the plate's name into path (size bytes). 1, or 0 (path "") when the name is
// not valid or the path does not fit.
int FormatImagePlatePath(const char* fileName, char* path, size_t size);

// Fills the plate: the name (or none) lower-cased with the type's extension appended when it
// does not contain it, the comment (only with a name), RA from hours, Dec, height and rotation
// from degrees, sizes, projection and type; contrast, brightness and invert 0; flags untouched.
ImagePlate* BuildImagePlate(ImagePlate* plate, const char* fileName, uint8_t imageType, double raHours,
                            double decDegrees, double heightDegrees, int32_t widthPixels, int32_t heightPixels,
                            double rotationDegrees, uint8_t projection, const char* comment);

// Makes sure user/images exists and writes an empty store in one replacement. 1/0.
int CreateImagePlateFile();
// Opens the store "r+b" (created when missing) at the first plate with its count; null on failure.
FILE* OpenImagePlates(int32_t* count);
int RewindImagePlates(FILE* f);
// The plate at the current position. 1, or 0 past the counted plates or on a short read.
int ReadNextImagePlate(FILE* f, ImagePlate* plate);
// Plate `index`. 1/0.
int ReadImagePlate(FILE* f, ImagePlate* plate, int32_t index);
// Binary search by name, any case: index + 1 (plate copied out when given), 0 when absent,
// -1 without file, with an empty name or when the count cannot be read.
int32_t FindImagePlate(FILE* f, const char* fileName, ImagePlate* plate);
// Lower-cases the caller's name and writes the plate over plate `index` (0 <= index < count). 1/0;
// 0 for a name that is not a plain image file name.
int WriteImagePlate(FILE* f, ImagePlate* plate, int32_t index);
// Lower-cases the name, then replaces the plate of that name (2) or inserts it in name order (1);
// 0 on a failed read, allocation or write or a name that is not a plain image file name;
// -1 when the search fails.
int AddImagePlate(FILE* f, ImagePlate* plate);
// Removes plate `index`, moving the later plates down, and deletes its image file from
// user/images (a missing file is no error; a name that is not a plain image file name is never
// turned into a path). 1/0.
int DeleteImagePlate(FILE* f, int32_t index);

// Set (flag non-zero) or clear kPlateDrawImage of plate index / of every plate. 1/0.
int SetImagePlatePlotFlag(int32_t index, int flag);
int SetAllImagePlatesPlotFlag(int flag);
// The same by name; the getter gives the bit (0 when absent), -1 when the search fails.
int SetImagePlatePlotFlagByName(const char* fileName, int flag);
int ToggleImagePlatePlotFlagByName(const char* fileName);
int GetImagePlatePlotFlagByName(const char* fileName);
