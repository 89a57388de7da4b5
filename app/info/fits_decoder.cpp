// fits_decoder.cpp: the first 2-D image of a FITS primary array through the FITS library, scaled
// to 8-bit grey with the viewer's contrast, brightness and invert settings.
#include "info/image_decoders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
class GreyMapping {
 public:
  // The first pass: every value, in file order (the sum is kept in that order).
  template <typename T>
  void Add(const T* values, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      const double v = values[i];
      if (std::isnan(v)) continue;
      if (v < minimum_) minimum_ = v;
      if (v > maximum_) maximum_ = v;
      sum_ += v;
      ++defined_;
    }
  }

  // Between the passes: the bounds the grey levels run between.
  void Finish(bool integerImage, bool integerMean, int32_t contrast, int32_t brightness, int32_t invert) {
    brightness_ = brightness;
    if (defined_ == 0) return;
    double mean = sum_ / (double)defined_;
    if (integerMean) mean = std::trunc(mean);
    const double g = ContrastFactor(contrast);
    double lower = mean - g * (mean - minimum_);
    double upper = mean + g * (maximum_ - mean);
    if (integerImage) {
      lower = std::trunc(lower);
      upper = std::trunc(upper);
    }
    if (invert) {
      const double former = std::trunc(lower);
      lower = upper;
      upper = former;
    }
    if (lower == upper) return;
    lower_ = lower;
    scale_ = 255.0 / (upper - lower);
    flat_ = false;
  }

  // The second pass: the values again, in any order, to their grey levels.
  template <typename T>
  void Map(const T* values, int64_t n, uint8_t* out) const {
    if (flat_) {
      std::fill(out, out + n, 0);
      return;
    }
    for (int64_t i = 0; i < n; ++i) {
      const double v = values[i];
      if (std::isnan(v)) {
        out[i] = 0;
        continue;
      }
      const double grey = std::trunc((v - lower_) * scale_ + brightness_);
      out[i] = grey <= 0 ? 0 : grey >= 255 ? 255 : (uint8_t)grey;
    }
  }

 private:
  double minimum_ = std::numeric_limits<double>::infinity(), maximum_ = -minimum_, sum_ = 0;
  int64_t defined_ = 0;
  double lower_ = 0, scale_ = 0;
  int32_t brightness_ = 0;
  bool flat_ = true;  // no defined value, or no spread: all black
};

// Values read a slice at a time into a small buffer, the library's conversion (scaling, blank and
// NaN to NaN) applied as in one whole read: both passes stay in the cache, and no buffer the size
// of the image is ever touched.
constexpr int64_t kSliceValues = (int64_t)1 << 15;

template <typename T>
bool ReadSlices(fitsfile* file, int type, int64_t n, T* slice,
                const std::function<void(const T*, int64_t, int64_t)>& use) {
  T undefined = std::numeric_limits<T>::quiet_NaN();
  for (int64_t first = 0; first < n; first += kSliceValues) {
    const int64_t count = std::min(kSliceValues, n - first);
    int status = 0, anyNull = 0;
    if (fits_read_img(file, type, first + 1, count, &undefined, slice, &anyNull, &status)) return false;
    use(slice, first, count);
  }
  return true;
}

// Reads the image twice, a slice at a time: once for its range, then for its grey levels.
template <typename T>
bool ReadAndMap(fitsfile* file, int type, int64_t n, bool integerImage, bool integerMean, int32_t contrast,
                int32_t brightness, int32_t invert, uint8_t* out) {
  std::vector<T> slice((size_t)std::min(kSliceValues, n));
  GreyMapping mapping;
  if (!ReadSlices<T>(file, type, n, slice.data(),
                     [&](const T* values, int64_t, int64_t count) { mapping.Add(values, count); }))
    return false;
  mapping.Finish(integerImage, integerMean, contrast, brightness, invert);
  return ReadSlices<T>(file, type, n, slice.data(),
                       [&](const T* values, int64_t first, int64_t count) { mapping.Map(values, count, out + first); });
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
    if (!ReadAndMap<double>(file, TDOUBLE, n, true, true, contrast, brightness, invert, out->pixels.data()))
      return false;
  } else {
    // Floats hold every 16-bit value, signed or with an unsigned offset, exactly.
    if (!ReadAndMap<float>(file, TFLOAT, n, bitpix == SHORT_IMG, false, contrast, brightness, invert,
                           out->pixels.data()))
      return false;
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
