// Smoke test of the two image libraries as the Win32 build links them: a JPEG and a FITS image
// that the test writes itself are read back through each library's standard read sequence.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>  // before jpeglib.h, as the image viewer includes them
#include <jpeglib.h>
#include <fitsio.h>

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

bool WriteSolidJpeg(const std::string& path, int w, int h, const unsigned char rgb[3]) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(w * 3);
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < 3; ++k) row[x * 3 + k] = rgb[k];
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

// Decodes to RGB; false with a message naming JPEG on any library error.
bool ReadJpeg(const std::string& path, int* w, int* h, std::vector<unsigned char>* px, std::string* msg) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *msg = "cannot open";
    return false;
  }
  jpeg_decompress_struct d;
  JpegError err;
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  if (setjmp(err.jump)) {
    *msg = std::string("JPEG error: ") + err.message;
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return false;
  }
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  *w = d.output_width;
  *h = d.output_height;
  px->assign((size_t)*w * *h * 3, 0);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = px->data() + (size_t)d.output_scanline * *w * 3;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return true;
}
}  // namespace

TEST(ImageLibs, JpegRoundTrip) {
  kvtest::TempDir dir;
  const unsigned char colour[3] = {200, 100, 50};
  std::string path = dir.File("solid.jpg");
  ASSERT_TRUE(WriteSolidJpeg(path, 16, 8, colour));
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  std::string msg;
  ASSERT_TRUE(ReadJpeg(path, &w, &h, &px, &msg)) << msg;
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  for (size_t i = 0; i < px.size(); ++i) EXPECT_NEAR(px[i], colour[i % 3], 3) << i;

  std::string bad = dir.File("not.jpg");
  ASSERT_TRUE(kvtest::WriteText(bad, "GIF89a this is no JPEG"));
  EXPECT_FALSE(ReadJpeg(bad, &w, &h, &px, &msg));
  EXPECT_NE(msg.find("JPEG"), std::string::npos);
}

TEST(ImageLibs, FitsRoundTrip) {
  kvtest::TempDir dir;
  std::string path = dir.File("px.fits");
  int status = 0;
  fitsfile* f = nullptr;
  long naxes[2] = {3, 2};
  unsigned short pix[6] = {0, 0, 32768, 6554, 0, 0};
  ASSERT_EQ(fits_create_file(&f, path.c_str(), &status), 0) << status;
  fits_create_img(f, USHORT_IMG, 2, naxes, &status);
  long first[2] = {1, 1};
  fits_write_pix(f, TUSHORT, first, 6, pix, &status);
  fits_close_file(f, &status);
  ASSERT_EQ(status, 0);

  // The viewer's sequence: open, BITPIX and NAXISn, the primary image as values, close.
  f = nullptr;
  ASSERT_EQ(fits_open_file(&f, path.c_str(), READONLY, &status), 0) << status;
  int bitpix = 0, naxis = 0;
  long dims[2] = {0, 0};
  fits_get_img_param(f, 2, &bitpix, &naxis, dims, &status);
  EXPECT_EQ(bitpix, SHORT_IMG);  // unsigned 16-bit is stored as BITPIX 16 with BZERO 32768
  EXPECT_EQ(naxis, 2);
  EXPECT_EQ(dims[0], 3);
  EXPECT_EQ(dims[1], 2);
  unsigned short back[6] = {};
  int anynul = 0;
  fits_read_pix(f, TUSHORT, first, 6, nullptr, back, &anynul, &status);
  fits_close_file(f, &status);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], pix[i]) << i;

  status = 0;
  f = nullptr;
  fits_open_file(&f, dir.File("missing.fits").c_str(), READONLY, &status);
  EXPECT_EQ(status, FILE_NOT_OPENED);
}
