// The GIF, JPEG and FITS decoders on files made by real tools, compared with those tools' own
// decodes (data/images/make_images.py), and on damaged files that must be refused cleanly.
#include "info/image_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image_test_files.h"

using imagetest::FileBytes;
using imagetest::ImagePath;
using imagetest::Pnm;
using imagetest::ReadPnm;

namespace {

// The image as red, green, blue samples: an 8-bit image through its colour table, a 24-bit one
// with its blue-green-red rows unpadded.
std::vector<uint8_t> RgbSamples(const DecodedImage& image) {
  std::vector<uint8_t> rgb;
  const size_t w = image.width, h = image.height;
  const size_t rowBytes = image.colourCount ? w : (w * 3 + 3) & ~(size_t)3;
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      const uint8_t* bgr =
          image.colourCount ? image.colourTable[image.pixels[y * rowBytes + x]] : &image.pixels[y * rowBytes + x * 3];
      rgb.insert(rgb.end(), {bgr[2], bgr[1], bgr[0]});
    }
  }
  return rgb;
}

bool DecodeGifBytes(const std::vector<uint8_t>& bytes, DecodedImage* image) {
  return DecodeGif(bytes.data(), bytes.size(), image);
}

}  // namespace

TEST(GifDecoder, EqualsImageMagickDecodes) {
  struct Case {
    const char* name;
    int32_t colourCount;
  };
  // 87a and 89a, interlaced and not, a local table behind a comment and a plain-text block, and
  // rows of 3 pixels.
  for (const Case& c : {Case{"gif89.gif", 64}, Case{"gif87.gif", 64}, Case{"gif89_interlaced.gif", 64},
                        Case{"local_table.gif", 16}, Case{"width3.gif", 8}}) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    ASSERT_TRUE(DecodeGifFile(ImagePath(c.name).c_str(), &image));
    const Pnm reference = ReadPnm(ImagePath(std::string(c.name) + ".ppm"));
    ASSERT_EQ(reference.channels, 3);
    EXPECT_EQ(image.width, reference.width);
    EXPECT_EQ(image.height, reference.height);
    EXPECT_EQ(image.colourCount, c.colourCount);
    EXPECT_EQ(RgbSamples(image), reference.samples);
  }
  DecodedImage plain, interlaced;
  ASSERT_TRUE(DecodeGifFile(ImagePath("gif89.gif").c_str(), &plain));
  ASSERT_TRUE(DecodeGifFile(ImagePath("gif89_interlaced.gif").c_str(), &interlaced));
  EXPECT_EQ(RgbSamples(interlaced), RgbSamples(plain));
}

TEST(GifDecoder, AspectByteRefusesOnlyGif87a) {
  std::vector<uint8_t> bytes = FileBytes(ImagePath("gif87.gif"));
  ASSERT_GT(bytes.size(), 13u);
  DecodedImage image;
  bytes[12] = 49;  // the pixel aspect byte
  EXPECT_FALSE(DecodeGifBytes(bytes, &image));
  bytes[4] = '9';  // the same bytes as GIF89a
  EXPECT_TRUE(DecodeGifBytes(bytes, &image));
  bytes[3] = 'X';
  EXPECT_FALSE(DecodeGifBytes(bytes, &image));
}

TEST(GifDecoder, ShortCodeStreamLeavesIndexZero) {
  std::vector<uint8_t> bytes = FileBytes(ImagePath("gif89.gif"));
  DecodedImage full, cut;
  ASSERT_TRUE(DecodeGifBytes(bytes, &full));
  bytes.resize(bytes.size() * 3 / 5);  // in the middle of the code stream
  ASSERT_TRUE(DecodeGifBytes(bytes, &cut));
  ASSERT_EQ(cut.pixels.size(), full.pixels.size());
  // The start as in the whole file, a tail of index 0 where the stream ran out.
  const size_t n = full.pixels.size();
  EXPECT_TRUE(std::equal(full.pixels.begin(), full.pixels.begin() + n / 4, cut.pixels.begin()));
  EXPECT_TRUE(std::all_of(cut.pixels.begin() + n * 3 / 4, cut.pixels.end(), [](uint8_t p) { return p == 0; }));
  EXPECT_FALSE(std::all_of(full.pixels.begin() + n * 3 / 4, full.pixels.end(), [](uint8_t p) { return p == 0; }));
}

TEST(GifDecoder, StreamWithoutClearCodeDecodes) {
  const uint8_t expected[] = {1, 0, 1, 1, 0, 0, 1, 0};
  for (const char* name : {"hostile/gif_no_clear_code.gif", "hostile/gif_with_clear_code.gif"}) {
    SCOPED_TRACE(name);
    DecodedImage image;
    ASSERT_TRUE(DecodeGifFile(ImagePath(name).c_str(), &image));
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
  }
}

TEST(GifDecoder, SizeCappedByLimitAndFileLength) {
  const std::vector<uint8_t> bytes = FileBytes(ImagePath("gif89.gif"));
  DecodedImage image;
  EXPECT_FALSE(DecodeGif(bytes.data(), bytes.size(), &image, 37 * 23 - 1));
  EXPECT_TRUE(DecodeGif(bytes.data(), bytes.size(), &image, 37 * 23));
}

TEST(JpegDecoder, EqualsDjpegDecodes) {
  for (const char* name : {"colour.jpg", "grey.jpg", "progressive.jpg"}) {
    SCOPED_TRACE(name);
    DecodedImage image;
    ASSERT_TRUE(DecodeJpegFile(ImagePath(name).c_str(), &image));
    const Pnm reference = ReadPnm(ImagePath(std::string(name) + ".pnm"));
    ASSERT_EQ(image.width, reference.width);
    ASSERT_EQ(image.height, reference.height);
    if (reference.channels == 1) {
      // Greyscale: unpadded 8-bit rows with a grey ramp.
      EXPECT_EQ(image.colourCount, 256);
      EXPECT_EQ(image.colourTable[200][0], 200);
      EXPECT_EQ(image.pixels, reference.samples);
    } else {
      EXPECT_EQ(image.colourCount, 0);
      EXPECT_EQ(image.pixels.size(), (size_t)image.height * ((image.width * 3 + 3) & ~3));
      EXPECT_EQ(RgbSamples(image), reference.samples);
    }
  }
  DecodedImage image;
  EXPECT_FALSE(DecodeJpegFile(ImagePath("cmyk.jpg").c_str(), &image));
}

namespace {

struct FitsCase {
  const char* name;
  int32_t contrast, brightness, invert;
};

}  // namespace

TEST(FitsDecoder, ScalingEqualsReferenceOnAstropyReading) {
  // Signed 16-bit with negative values, unsigned 16-bit through BZERO, 32-bit with a blank pixel,
  // single precision with a NaN; each plain, inverted, and with contrast and brightness.
  for (const char* name : {"b16.fits", "b16_bzero.fits", "b32_blank.fits", "f32_nan.fits"}) {
    for (const FitsCase& s :
         {FitsCase{name, 0, 0, 0}, FitsCase{name, 0, 0, 1}, FitsCase{name, 40, -20, 0}, FitsCase{name, -60, 30, 1}}) {
      const std::string reference = std::string(name) + "_" + std::to_string(s.contrast) + "_" +
                                    std::to_string(s.brightness) + "_" + std::to_string(s.invert) + ".pgm";
      SCOPED_TRACE(reference);
      DecodedImage image;
      ASSERT_TRUE(DecodeFitsFile(ImagePath(name).c_str(), s.contrast, s.brightness, s.invert, &image));
      const Pnm expected = ReadPnm(ImagePath(reference));
      ASSERT_EQ(image.width, 7);
      ASSERT_EQ(image.height, 5);
      EXPECT_EQ(image.colourCount, 256);
      EXPECT_EQ(image.pixels, expected.samples);
    }
  }
}

TEST(FitsDecoder, RangeEnds) {
  // b16.fits runs from -1200 (first pixel) to 2098 (last): black to white, swapped by invert.
  DecodedImage image;
  ASSERT_TRUE(DecodeFitsFile(ImagePath("b16.fits").c_str(), 0, 0, 0, &image));
  EXPECT_EQ(image.pixels.front(), 0);
  EXPECT_EQ(image.pixels.back(), 255);
  ASSERT_TRUE(DecodeFitsFile(ImagePath("b16.fits").c_str(), 0, 0, 1, &image));
  EXPECT_EQ(image.pixels.front(), 255);
  EXPECT_EQ(image.pixels.back(), 0);
  // Contrast 100 (g = 1/101) closes the bounds on the mean: black and white, at most one grey.
  ASSERT_TRUE(DecodeFitsFile(ImagePath("b16.fits").c_str(), 100, 0, 0, &image));
  const auto extremes =
      std::count_if(image.pixels.begin(), image.pixels.end(), [](uint8_t p) { return p == 0 || p == 255; });
  EXPECT_GE(extremes, (long)image.pixels.size() - 1);
  EXPECT_EQ(image.pixels.front(), 0);
  EXPECT_EQ(image.pixels.back(), 255);
  // Equal values: equal bounds, every pixel 0.
  ASSERT_TRUE(DecodeFitsFile(ImagePath("flat16.fits").c_str(), 0, 0, 1, &image));
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(35, 0));
}

TEST(FitsDecoder, BytesCopiedAndWideTypesRefused) {
  // BITPIX 8 ignores contrast, brightness and invert; of a cube only the first plane is read.
  std::vector<uint8_t> expected(35);
  for (int i = 0; i < 35; ++i) expected[i] = (uint8_t)(i * 7);
  for (const char* name : {"b8.fits", "cube8.fits"}) {
    SCOPED_TRACE(name);
    DecodedImage image;
    ASSERT_TRUE(DecodeFitsFile(ImagePath(name).c_str(), 80, -50, 1, &image));
    EXPECT_EQ(image.pixels, expected);
  }
  DecodedImage image;
  EXPECT_FALSE(DecodeFitsFile(ImagePath("b64.fits").c_str(), 0, 0, 0, &image));
  EXPECT_FALSE(DecodeFitsFile(ImagePath("f64.fits").c_str(), 0, 0, 0, &image));
  // The same bytes from memory decode the same.
  const std::vector<uint8_t> bytes = FileBytes(ImagePath("b32_blank.fits"));
  DecodedImage fromFile, fromMemory;
  ASSERT_TRUE(DecodeFitsFile(ImagePath("b32_blank.fits").c_str(), 10, 5, 0, &fromFile));
  ASSERT_TRUE(DecodeFits(bytes.data(), bytes.size(), 10, 5, 0, &fromMemory));
  EXPECT_EQ(fromMemory.pixels, fromFile.pixels);
}

TEST(ImageDecoders, HostileFilesRefused) {
  // Truncated files, impossible sizes, missing tables and terminators, corrupt frames: each is
  // refused by every decoder, without a fault or a read past its bytes (the sanitizers watch).
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ImagePath("hostile"))) {
    const std::string name = entry.path().filename().string();
    if (name.find("clear_code") != std::string::npos) continue;  // valid, decoded above
    SCOPED_TRACE(name);
    ++files;
    const std::string path = entry.path().string();
    const std::vector<uint8_t> bytes = FileBytes(path);
    DecodedImage image;
    EXPECT_FALSE(DecodeGif(bytes.data(), bytes.size(), &image));
    EXPECT_FALSE(DecodeJpeg(bytes.data(), bytes.size(), &image));
    EXPECT_FALSE(DecodeFits(bytes.data(), bytes.size(), 0, 0, 0, &image));
    EXPECT_FALSE(DecodeFitsFile(path.c_str(), 0, 0, 0, &image));
    EXPECT_TRUE(image.pixels.empty());
  }
  EXPECT_GE(files, 15);
  DecodedImage image;
  EXPECT_FALSE(DecodeGifFile(ImagePath("no_such_file.gif").c_str(), &image));
  EXPECT_FALSE(DecodeJpegFile(ImagePath("no_such_file.jpg").c_str(), &image));
  EXPECT_FALSE(DecodeFitsFile(ImagePath("no_such_file.fits").c_str(), 0, 0, 0, &image));
}
