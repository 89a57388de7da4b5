// image_decoders.h: GIF, JPEG and FITS files decoded to plain pixel rows, window-free, for the
// bitmap builders (image_loaders.h). Every decoder treats its file as outside input: sizes and
// counts are checked in 64 bits against the file's length and a cap before they size memory, and
// a file that cannot be read whole and sound gives false, never a fault or an exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The hand-over from a decoder to a bitmap builder.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // Rows one after the other, the top row first: 8-bit rows unpadded, 24-bit rows (blue, green,
  // red per pixel) padded to a multiple of 4 bytes.
  std::vector<uint8_t> pixels;
  // 0 for a 24-bit image, else the colour-table entries the image uses (at most 256).
  int32_t colourCount = 0;
  uint8_t colourTable[256][4] = {};  // blue, green, red, 0
};

// Largest image the decoders build, in pixels (16384 x 16384).
constexpr int64_t kMaxImagePixels = (int64_t)1 << 28;
// Largest file the decoders read whole.
constexpr int64_t kMaxImageFileBytes = (int64_t)1 << 30;

// Opens a file for reading at its start when it holds 1 to maxBytes bytes (*length); else null.
FILE* OpenImageFile(const char* path, int64_t maxBytes, int64_t* length);
// Reads a whole file of at most maxBytes into `bytes`; false when it cannot be read in one piece,
// is empty or is larger.
bool ReadWholeImageFile(const char* path, int64_t maxBytes, std::vector<uint8_t>* bytes);

// The first image of a GIF87a or GIF89a file, 8-bit with its colour table. A code stream that ends
// early leaves the rest of a non-interlaced image at index 0. maxPixels caps width x height.
bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, int64_t maxPixels = kMaxImagePixels);
bool DecodeGifFile(const char* path, DecodedImage* out);

// A greyscale JPEG to 8-bit rows with a grey ramp, a colour one to 24-bit rows; images of other
// component counts (CMYK) and any library error give false.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, int64_t maxPixels = kMaxImagePixels);
bool DecodeJpegFile(const char* path, DecodedImage* out);

// The first 2-D image of a FITS file's primary array, scaled to 8-bit grey. BITPIX 8 is copied
// as it is; 16, 32 and -32 map their range through contrast and brightness (-100..100, 0
// neutral), bright and dark exchanged with invert. Undefined pixels (blank or NaN) are left out
// of the range and shown as 0. BITPIX 64 and -64 give false.
bool DecodeFitsFile(const char* path, int32_t contrast, int32_t brightness, int32_t invert, DecodedImage* out);
bool DecodeFits(const uint8_t* data, size_t size, int32_t contrast, int32_t brightness, int32_t invert,
                DecodedImage* out, int64_t maxPixels = kMaxImagePixels);
