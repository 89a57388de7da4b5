// The image decoders on large files written once a run into a scratch folder, each beside the
// library's own read of the same file: a 6000 x 4000 colour JPEG (the JPEG library decoding the
// whole image into memory, as djpeg does for a bitmap file), 4096 x 4096 FITS images of BITPIX
// 16 and -32 (the FITS library reading the array), a 4000 x 4000 GIF; and the contrast operation
// on 16 Mpixels of 24-bit rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The libraries' headers need FILE declared first.
#include <fitsio.h>
#include <jpeglib.h>

#include "bench.h"
#include "info/image_decoders.h"
#include "info/pixel_operations.h"

namespace {

// The run's scratch folder, removed with its files when the run ends.
struct ScratchFolder {
  std::string path = KvBenchScratchFolder("kv_image_bench");
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string TempPath(const char* name) {
  static const ScratchFolder folder;
  return folder.path + name;
}

// A file is written by the first benchmark that needs it and read by the later ones.
bool Exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// A smooth sky-like picture with some grain: neither trivial nor noise for the encoders.
uint8_t Sample(int x, int y, int k) {
  const double v = 128 + 60 * std::sin(x * 0.003 + k) * std::cos(y * 0.004) + ((x * 131 + y * 71 + k * 29) % 17);
  return (uint8_t)std::fmin(255, std::fmax(0, v));
}

const std::string& JpegFile() {
  static const std::string path = [] {
    const std::string p = TempPath("kv_bench_6000x4000.jpg");
    if (Exists(p)) return p;
    FILE* f = std::fopen(p.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 6000;
    c.image_height = 4000;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(6000 * 3);
    while (c.next_scanline < c.image_height) {
      for (int x = 0; x < 6000; ++x)
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = Sample(x, (int)c.next_scanline, k);
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return p;
  }();
  return path;
}

std::string FitsFile(int bitpix) {
  const std::string p = TempPath(bitpix == 16 ? "kv_bench_4096_16.fits" : "kv_bench_4096_m32.fits");
  if (Exists(p)) return p;
  fitsfile* f;
  int status = 0;
  long axes[2] = {4096, 4096};
  fits_create_file(&f, ("!" + p).c_str(), &status);
  fits_create_img(f, bitpix, 2, axes, &status);
  std::vector<float> row(4096);
  for (int y = 0; y < 4096; ++y) {
    for (int x = 0; x < 4096; ++x) row[x] = (float)(Sample(x, y, 0) * 100 - 9000);
    fits_write_img(f, TFLOAT, (LONGLONG)y * 4096 + 1, 4096, row.data(), &status);
  }
  fits_close_file(f, &status);
  return p;
}

const std::string& Fits16() {
  static const std::string path = FitsFile(16);
  return path;
}
const std::string& Fits32() {
  static const std::string path = FitsFile(-32);
  return path;
}

// An uncompressed GIF: literal codes of 9 bits, a clear code before the table would widen them.
const std::string& GifFile() {
  static const std::string path = [] {
    const std::string p = TempPath("kv_bench_4000x4000.gif");
    if (Exists(p)) return p;
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', 0xA0, 0x0F, 0xA0, 0x0F, 0xF7, 0, 0};
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {(uint8_t)i, (uint8_t)i, (uint8_t)i});
    out.insert(out.end(), {0x2C, 0, 0, 0, 0, 0xA0, 0x0F, 0xA0, 0x0F, 0, 8});
    std::vector<uint8_t> stream;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
      bits |= (uint32_t)code << count;
      for (count += 9; count >= 8; count -= 8, bits >>= 8) stream.push_back((uint8_t)bits);
    };
    int sinceClear = 0;
    for (int y = 0; y < 4000; ++y)
      for (int x = 0; x < 4000; ++x) {
        if (sinceClear++ % 250 == 0) put(256);
        put(Sample(x, y, 1));
      }
    put(257);
    if (count) stream.push_back((uint8_t)bits);
    for (size_t at = 0; at < stream.size(); at += 255) {
      const size_t n = std::min<size_t>(255, stream.size() - at);
      out.push_back((uint8_t)n);
      out.insert(out.end(), stream.begin() + at, stream.begin() + at + n);
    }
    out.insert(out.end(), {0, 0x3B});
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

}  // namespace

KV_BENCH(DecodeJpeg_6000x4000_colour) {
  const std::string& path = JpegFile();
  for (int64_t i = 0; i < iterations; ++i) {
    DecodedImage image;
    KvDoNotOptimize(DecodeJpegFile(path.c_str(), &image));
  }
}

KV_BENCH(JpegLibraryRead_6000x4000_colour) {
  const std::string& path = JpegFile();
  for (int64_t i = 0; i < iterations; ++i) {
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The whole image is kept, as djpeg keeps it for a bitmap file.
    const size_t rowBytes = (size_t)d.output_width * 3;
    std::vector<uint8_t> image(rowBytes * d.output_height);
    while (d.output_scanline < d.output_height) {
      JSAMPROW r = image.data() + d.output_scanline * rowBytes;
      jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    KvDoNotOptimize(image[0]);
  }
}

namespace {
void LibraryRead(const std::string& path, int type, size_t valueBytes, int64_t iterations) {
  for (int64_t i = 0; i < iterations; ++i) {
    fitsfile* f;
    int status = 0, any = 0;
    fits_open_diskfile(&f, path.c_str(), READONLY, &status);
    std::vector<uint8_t> values((size_t)4096 * 4096 * valueBytes);
    fits_read_img(f, type, 1, (LONGLONG)4096 * 4096, nullptr, values.data(), &any, &status);
    fits_close_file(f, &status);
    KvDoNotOptimize(values[0]);
  }
}
void Decode(const std::string& path, int64_t iterations) {
  for (int64_t i = 0; i < iterations; ++i) {
    DecodedImage image;
    KvDoNotOptimize(DecodeFitsFile(path.c_str(), 20, 10, 0, &image));
  }
}
}  // namespace

KV_BENCH(DecodeFits_4096x4096_16) { Decode(Fits16(), iterations); }
KV_BENCH(FitsLibraryRead_4096x4096_16) { LibraryRead(Fits16(), TSHORT, 2, iterations); }
KV_BENCH(DecodeFits_4096x4096_m32) { Decode(Fits32(), iterations); }
KV_BENCH(FitsLibraryRead_4096x4096_m32) { LibraryRead(Fits32(), TFLOAT, 4, iterations); }

KV_BENCH(DecodeGif_4000x4000) {
  const std::string& path = GifFile();
  for (int64_t i = 0; i < iterations; ++i) {
    DecodedImage image;
    KvDoNotOptimize(DecodeGifFile(path.c_str(), &image));
  }
}

KV_BENCH(AdjustPixelContrast24_16Mpix) {
  static std::vector<uint8_t> rows = [] {
    std::vector<uint8_t> r((size_t)PixelRowBytes24(4096) * 4096);
    for (size_t i = 0; i < r.size(); ++i) r[i] = (uint8_t)(i * 7 + i / 4096);
    return r;
  }();
  for (int64_t i = 0; i < iterations; ++i) AdjustPixelContrast24(rows.data(), 4096, 4096, 30, 10);
  KvDoNotOptimize(rows[0]);
}
