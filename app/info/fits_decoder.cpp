// fits_decoder.cpp: the first 2-D image of a FITS primary array through the FITS library, scaled
// to 8-bit grey with the viewer's contrast, brightness and invert settings.
#include "info/image_decoders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <new>

#include <fitsio.h>

namespace {

// The library keeps a process-wide table of open files and is built without its own lock, so
// decodings on different threads take turns inside it.
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

// A FITS file closed on every path.
class FitsHandle {
 public:
  ~FitsHandle() {
    int status = 0;
    if (file_) fits_close_file(file_, &status);
  }
  fitsfile** out() { return &file_; }
  fitsfile* get() const { return file_; }

 private:
  fitsfile* file_ = nullptr;
};

// FITS files are made of records of this many bytes.
constexpr int64_t kRecordBytes = 2880;

// g = 1 - contrast / 101: positive contrast closes the bounds in on the mean.
double ContrastFactor(int32_t contrast) { return 1.0 - contrast * 0.009900990099009901; }

// The range of the defined values (NaN stands for a blank or undefined pixel) mapped through
// contrast, brightness and invert. Integer images (16 and 32 bits) take their bounds, and a 32-bit
// image its mean, truncated to whole values; the bounds are kept in double, never wrapped.
template <typename T>
void MapToGrey(const T* values, int64_t n, bool integerImage, bool integerMean, int32_t contrast, int32_t brightness,
               int32_t invert, uint8_t* out) {
  double minimum = std::numeric_limits<double>::infinity(), maximum = -minimum, sum = 0;
  int64_t defined = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double v = values[i];
    if (std::isnan(v)) continue;
    if (v < minimum) minimum = v;
    if (v > maximum) maximum = v;
    sum += v;
    ++defined;
  }
  if (defined == 0) {
    std::fill(out, out + n, 0);
    return;
  }
  double mean = sum / (double)defined;
  if (integerMean) mean = std::trunc(mean);
  const double g = ContrastFactor(contrast);
  double lower = mean - g * (mean - minimum);
  double upper = mean + g * (maximum - mean);
  if (integerImage) {
    lower = std::trunc(lower);
    upper = std::trunc(upper);
  }
  if (invert) {
    const double former = std::trunc(lower);
    lower = upper;
    upper = former;
  }
  if (lower == upper) {
    std::fill(out, out + n, 0);
    return;
  }
  const double scale = 255.0 / (upper - lower);
  for (int64_t i = 0; i < n; ++i) {
    const double v = values[i];
    if (std::isnan(v)) {
      out[i] = 0;
      continue;
    }
    const double grey = std::trunc((v - lower) * scale + brightness);
    out[i] = grey <= 0 ? 0 : grey >= 255 ? 255 : (uint8_t)grey;
  }
}

// Reads and scales the image of an open file whose length in bytes is `fileBytes`.
bool DecodeOpenFits(fitsfile* file, int64_t fileBytes, int32_t contrast, int32_t brightness, int32_t invert,
                    int64_t maxPixels, DecodedImage* out) {
  int status = 0;
  long axes[2] = {0, 0};
  int found = 0;
  int bitpix = 0;
  if (fits_read_keys_lng(file, "NAXIS", 1, 2, axes, &found, &status) || found != 2) return false;
  if (fits_read_key(file, TINT, "BITPIX", &bitpix, nullptr, &status)) return false;
  const int64_t width = axes[0], height = axes[1];
  if (width <= 0 || height <= 0 || width > maxPixels || height > maxPixels) return false;
  const int64_t n = width * height;  // further axes are ignored: the first plane of a cube
  if (n > maxPixels) return false;
  int valueBytes;
  switch (bitpix) {
    case BYTE_IMG: valueBytes = 1; break;
    case SHORT_IMG: valueBytes = 2; break;
    case LONG_IMG: valueBytes = 4; break;
    case FLOAT_IMG: valueBytes = 4; break;
    default: return false;  // 64-bit integers and doubles are not shown
  }
  // The pixels must all be in the file before anything is allocated for them.
  LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
  if (fits_get_hduaddrll(file, &headerStart, &dataStart, &dataEnd, &status)) return false;
  // The library reads whole 2,880-byte records: the last one must be complete too.
  const int64_t dataBytes = (n * valueBytes + kRecordBytes - 1) / kRecordBytes * kRecordBytes;
  if (dataStart < 0 || dataStart > fileBytes || dataBytes > fileBytes - dataStart) return false;

  out->pixels.assign((size_t)n, 0);
  int anyNull = 0;
  if (bitpix == BYTE_IMG) {
    // Copied as the file has them: no range to map. A scaled byte image outside 0..255 fails.
    unsigned char zero = 0;
    if (fits_read_img(file, TBYTE, 1, n, &zero, out->pixels.data(), &anyNull, &status)) return false;
  } else if (bitpix == LONG_IMG) {
    // Doubles hold every scaled 32-bit value exactly; signed values need no unsigned read.
    std::vector<double> values((size_t)n);
    double undefined = std::numeric_limits<double>::quiet_NaN();
    if (fits_read_img(file, TDOUBLE, 1, n, &undefined, values.data(), &anyNull, &status)) return false;
    MapToGrey(values.data(), n, true, true, contrast, brightness, invert, out->pixels.data());
  } else {
    // Floats hold every 16-bit value, signed or with an unsigned offset, exactly.
    std::vector<float> values((size_t)n);
    float undefined = std::numeric_limits<float>::quiet_NaN();
    if (fits_read_img(file, TFLOAT, 1, n, &undefined, values.data(), &anyNull, &status)) return false;
    MapToGrey(values.data(), n, bitpix == SHORT_IMG, false, contrast, brightness, invert, out->pixels.data());
  }
  out->width = (int32_t)width;
  out->height = (int32_t)height;
  out->colourCount = 256;
  for (int i = 0; i < 256; ++i) out->colourTable[i][0] = out->colourTable[i][1] = out->colourTable[i][2] = (uint8_t)i;
  return true;
}

bool Decode(fitsfile** file, int64_t fileBytes, int32_t contrast, int32_t brightness, int32_t invert, int64_t maxPixels,
            DecodedImage* out) {
  bool ok;
  try {
    ok = DecodeOpenFits(*file, fileBytes, contrast, brightness, invert, maxPixels, out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) *out = DecodedImage();
  return ok;
}

}  // namespace

bool DecodeFitsFile(const char* path, int32_t contrast, int32_t brightness, int32_t invert, DecodedImage* out) {
  *out = DecodedImage();
  int64_t fileBytes = -1;
  if (FILE* f = std::fopen(path, "rb")) {
    if (std::fseek(f, 0, SEEK_END) == 0) fileBytes = std::ftell(f);
    std::fclose(f);
  }
  if (fileBytes <= 0) return false;
  std::lock_guard<std::mutex> hold(LibraryLock());
  FitsHandle file;
  int status = 0;
  // A plain disk open: the path is a file name, never the library's extended syntax (filters,
  // sections, pipes or remote names).
  if (fits_open_diskfile(file.out(), path, READONLY, &status)) return false;
  return Decode(file.out(), fileBytes, contrast, brightness, invert, kMaxImagePixels, out);
}

bool DecodeFits(const uint8_t* data, size_t size, int32_t contrast, int32_t brightness, int32_t invert,
                DecodedImage* out, int64_t maxPixels) {
  *out = DecodedImage();
  if (size == 0) return false;
  // The library reads memory in whole records, so the bytes are copied into zero-filled records:
  // a file that ends inside one is then refused by the checks, never read past.
  std::vector<uint8_t> records;
  try {
    records.assign((size + kRecordBytes - 1) / kRecordBytes * kRecordBytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::copy(data, data + size, records.begin());
  std::lock_guard<std::mutex> hold(LibraryLock());
  FitsHandle file;  // closed before the records go
  int status = 0;
  void* buffer = records.data();
  size_t bufferSize = records.size();
  if (fits_open_memfile(file.out(), "image", READONLY, &buffer, &bufferSize, 0, nullptr, &status)) return false;
  return Decode(file.out(), (int64_t)size, contrast, brightness, invert, maxPixels, out);
}
