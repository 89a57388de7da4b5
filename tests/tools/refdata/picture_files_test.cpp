// The builder's pictures: PNG reading against an independent reader, the orientation of the
// chart's planet maps and Moon disc as the chart's texture mapping samples them, colour reduction,
// and the small pictures' transparency key.
#include "picture_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "js_tables.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// A pixel of a .bmp file image: column x of stored row `row` (0 = the bottom one).
Rgb BmpPixel(const std::vector<uint8_t>& b, int x, int row) {
  auto u32 = [&b](size_t at) { return (uint32_t)b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24; };
  uint32_t offset = u32(10), width = u32(18);
  int bits = b[28] | b[29] << 8;
  size_t stride = (width * bits / 8 + 3) / 4 * 4;
  const uint8_t* p = &b[offset + row * stride + x * bits / 8];
  if (bits == 24) return {p[2], p[1], p[0]};
  const uint8_t* c = &b[54 + 4 * (size_t)*p];
  return {c[2], c[1], c[0]};
}

bool IsRed(const Rgb& c) { return c[0] > 150 && c[1] < 90 && c[2] < 90; }

// A grey map of 360 x 180 pixels with a red square of 9 x 9 degrees centred on the given east
// longitude and latitude (degrees).
RgbaImage MarkedMap(double eastLongitude, double latitude) {
  RgbaImage m;
  m.width = 360, m.height = 180;
  m.rgba.assign(360 * 180 * 4, 128);
  int cx = (int)std::floor(eastLongitude + 180), cy = (int)std::floor(90 - latitude);
  for (int y = cy - 4; y <= cy + 4; ++y)
    for (int x = cx - 4; x <= cx + 4; ++x) {
      uint8_t* p = m.At((x + 360) % 360, y);
      p[0] = 255, p[1] = 0, p[2] = 0;
    }
  return m;
}

}  // namespace

TEST(PictureFiles, PngPixelsMatchAnIndependentReader) {
  struct Pixel {
    const char* file;
    int x, y, r, g, b, a;
  } pixels[] = {
#include "png_reference.inc"
  };
  int compared = 0;
  for (const Pixel& p : pixels) {
    std::string bytes = ReadTextFile(std::string(KV_REFDATA_CACHE) + "/" + p.file);
    if (bytes.empty()) GTEST_SKIP() << "public sources not fetched";
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes, &image, &error)) << p.file << ": " << error;
    if (p.x >= image.width || p.y >= image.height) continue;
    const uint8_t* q = image.At(p.x, p.y);
    EXPECT_NEAR(q[3], p.a, 1) << p.file << " " << p.x << "," << p.y;
    if (p.a == 0) continue;  // the colour of a transparent pixel is not defined
    EXPECT_NEAR(q[0], p.r, 1) << p.file << " " << p.x << "," << p.y;  // 16-bit samples: high byte or rounded
    EXPECT_NEAR(q[1], p.g, 1) << p.file << " " << p.x << "," << p.y;
    EXPECT_NEAR(q[2], p.b, 1) << p.file << " " << p.x << "," << p.y;
    ++compared;
  }
  EXPECT_GT(compared, 20);
  RgbaImage image;
  std::string error;
  EXPECT_FALSE(DecodePng("not a picture", &image, &error));
  EXPECT_FALSE(DecodePng(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(30, '\0'), &image, &error));
}

// Mars and Jupiter: the chart's cylindrical projection puts the body's longitude plus the
// picture's offset at column W/2 - lambda W / 2 pi (longitude 0 in the centre, growing to the
// left) and latitude beta at stored row H/2 + beta H / pi (north toward the last stored row).
TEST(PictureFiles, PlanetMapOrientation) {
  struct Case {
    double eastLongitude, latitude, offset;
  } cases[] = {{-30, 40, kPi}, {100, -25, kPi}, {0, 0, 2.8204520712228365}, {170, 60, 0}};
  for (const Case& c : cases) {
    RgbaImage picture = RenderPlanetMap(MarkedMap(c.eastLongitude, c.latitude), c.offset, 512, 256);
    std::vector<uint8_t> bmp = BmpFileImage(QuantizePicture(picture));
    double chartLongitude = -c.eastLongitude * kDegree + c.offset;  // west longitude + offset
    int column = (int)std::floor(256 - chartLongitude * 512 / (2 * kPi));
    column = ((column % 512) + 512) % 512;
    int row = (int)std::floor(128 + c.latitude * kDegree * 256 / kPi);
    EXPECT_TRUE(IsRed(BmpPixel(bmp, column, row))) << c.eastLongitude << " " << c.latitude;
    EXPECT_FALSE(IsRed(BmpPixel(bmp, (column + 256) % 512, row))) << c.eastLongitude << " " << c.latitude;
    if (c.latitude != 0) {
      EXPECT_FALSE(IsRed(BmpPixel(bmp, column, 255 - row))) << c.eastLongitude << " " << c.latitude;
    }
  }
}

// The Moon: for an unturned, unmirrored chart (mirror A set, B clear) the chart samples picture
// x = (u cos a + v sin a) k + W/2, y = (v cos a - u sin a) k + H/2 (stored rows) for an output
// point u to the right and -v above the disc centre, a = the picture's offset, k R = 0.985 (W - 4) / 2.
TEST(PictureFiles, MoonDiscShowsTheNearSideNorthUp) {
  const double offset = -0.33161255787892263;
  struct Case {
    double eastLongitude, latitude;
  } cases[] = {{59, 17}, {-40, -30}, {10, 55}, {0, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bmp =
        BmpFileImage(QuantizePicture(RenderMoonDisc(MarkedMap(c.eastLongitude, c.latitude), 512, offset)));
    double l = c.eastLongitude * kDegree, b = c.latitude * kDegree;
    double right = std::cos(b) * std::sin(l), up = std::sin(b);  // seen from the Earth, north up
    double r = 0.985 * (512 - 4) / 2, u = right * r, v = -up * r;
    double x = u * std::cos(offset) + v * std::sin(offset) + 256, y = v * std::cos(offset) - u * std::sin(offset) + 256;
    EXPECT_TRUE(IsRed(BmpPixel(bmp, (int)x, (int)y))) << c.eastLongitude << " " << c.latitude;
  }
  // Outside the disc the picture is black.
  std::vector<uint8_t> bmp = BmpFileImage(QuantizePicture(RenderMoonDisc(MarkedMap(0, 0), 512, offset)));
  EXPECT_EQ(BmpPixel(bmp, 2, 2), (Rgb{0, 0, 0}));
  EXPECT_EQ(BmpPixel(bmp, 256, 509), (Rgb{0, 0, 0}));
  EXPECT_NE(BmpPixel(bmp, 256, 500), (Rgb{0, 0, 0}));
}

TEST(PictureFiles, ColourReduction) {
  RgbaImage image;
  image.width = 40, image.height = 30;
  image.rgba.resize(40 * 30 * 4);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = (uint8_t)(x * 6), p[1] = (uint8_t)(y * 8), p[2] = (uint8_t)((x * y) % 256), p[3] = 255;
    }
  IndexedImage q = QuantizePicture(image);
  ASSERT_EQ(q.colours.size(), 256u);
  EXPECT_EQ(q.colours[255], (Rgb{0, 0, 0}));
  for (uint8_t i : q.indexes) EXPECT_TRUE(i != 129 && i != 255);
  // Stored rows run bottom up; reduced colours stay close to the source.
  const Rgb& c = q.colours[q.indexes[(30 - 1 - 5) * 40 + 7]];
  EXPECT_NEAR(c[0], 42, 12);
  EXPECT_NEAR(c[1], 40, 12);
  // On a fixed table every pixel takes its nearest colour; the table is kept as given.
  std::vector<Rgb> table = ProgramPaletteColours();
  ASSERT_EQ(table.size(), 256u);
  IndexedImage d = MapToColourTable(image, table);
  EXPECT_EQ(d.colours, table);
  EXPECT_EQ(table[d.indexes[(30 - 1) * 40]], (Rgb{0, 0, 0}));  // the top-left pixel is black
  EXPECT_EQ(BmpFileImage(d).size(), 54 + 1024 + 40u * 30);
}

TEST(PictureFiles, SmallPicturesKeyTheirTransparencyGreen) {
  RgbaImage icon;
  icon.width = icon.height = 64;
  icon.rgba.assign(64 * 64 * 4, 0);
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) {
      uint8_t* p = icon.At(x, y);
      p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 255;  // an opaque pure green body
    }
  RgbaImage small = KeyedIcon(icon, 16);
  std::vector<uint8_t> bmp = BmpFileImage(small);
  EXPECT_EQ(BmpPixel(bmp, 0, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(BmpPixel(bmp, 15, 15), (Rgb{0, 255, 0}));
  EXPECT_EQ(BmpPixel(bmp, 8, 8), (Rgb{0, 254, 0}));  // opaque, never the key
  RgbaImage disc = RenderBodyDisc(MarkedMap(0, 0), 64);
  EXPECT_EQ(disc.At(0, 0)[3], 0);
  EXPECT_TRUE(IsRed({disc.At(32, 32)[0], disc.At(32, 32)[1], disc.At(32, 32)[2]}));
}
