// jpeg_decoder.cpp: JPEG files through the JPEG library, greyscale to 8-bit rows and colour to
// 24-bit blue-green-red rows. A fatal library error returns here (setjmp/longjmp) as a failure:
// no image ends the program.
#include "info/image_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorExit {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void OnFatalError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1); }

// Warnings are written nowhere. A file that ends before its image does is refused like any
// other damaged file, rather than shown with the library's grey in place of the missing part.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnFatalError(cinfo);
}

// Bytes of image that one byte of file is assumed to give when room is first set aside; the
// rows grow past it as they are decoded, so a header's size alone never sizes memory.
constexpr int64_t kFirstReserveRatio = 64;

// The decompression proper; kept apart from DecodeJpeg so that nothing with a destructor lives
// in the frame longjmp returns to.
bool Decompress(jpeg_decompress_struct* d, ErrorExit* error, const uint8_t* data, size_t size, int64_t maxPixels,
                DecodedImage* out) {
  if (setjmp(error->jump)) return false;
  jpeg_create_decompress(d);
  // The library's own working memory (whole-image coefficient arrays of progressive files) is
  // capped with the image: past it the library fails rather than allocating.
  const int64_t workingMemory = maxPixels * 8 + (16 << 20);
  d->mem->max_memory_to_use = (long)(workingMemory < 0x7FFFFFFF ? workingMemory : 0x7FFFFFFF);
  jpeg_mem_src(d, data, (unsigned long)size);
  jpeg_read_header(d, TRUE);
  if (d->num_components != 1 && d->num_components != 3) return false;  // CMYK, YCCK and the rest
  const bool grey = d->jpeg_color_space == JCS_GRAYSCALE;
  // The library delivers blue, green, red when asked: the bitmap's own byte order.
  d->out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  if ((int64_t)d->image_width * d->image_height > maxPixels) return false;
  jpeg_start_decompress(d);
  const int64_t width = d->output_width, height = d->output_height;
  if (width <= 0 || height <= 0 || width * height > maxPixels) return false;
  const int64_t rowBytes = grey ? width : (width * 3 + 3) & ~(int64_t)3;
  const int64_t imageBytes = rowBytes * height;
  out->pixels.reserve(
      (size_t)(imageBytes < (int64_t)size * kFirstReserveRatio ? imageBytes : (int64_t)size * kFirstReserveRatio));
  if (grey) {
    out->colourCount = 256;
    for (int i = 0; i < 256; ++i) out->colourTable[i][0] = out->colourTable[i][1] = out->colourTable[i][2] = (uint8_t)i;
  }
  while (d->output_scanline < d->output_height) {
    const size_t at = out->pixels.size();
    out->pixels.resize(at + (size_t)rowBytes);  // padding bytes stay 0
    JSAMPROW row = out->pixels.data() + at;
    if (jpeg_read_scanlines(d, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(d);
  out->width = (int32_t)width;
  out->height = (int32_t)height;
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, int64_t maxPixels) {
  *out = DecodedImage();
  if (size == 0) return false;
  jpeg_decompress_struct d = {};
  ErrorExit error;
  d.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnFatalError;
  error.manager.emit_message = OnMessage;
  bool ok;
  try {
    ok = Decompress(&d, &error, data, size, maxPixels, out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&d);
  if (!ok) *out = DecodedImage();
  return ok;
}

bool DecodeJpegFile(const char* path, DecodedImage* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeImageFile(path, kMaxImageFileBytes, &bytes)) return false;
  return DecodeJpeg(bytes.data(), bytes.size(), out);
}
