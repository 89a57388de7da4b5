// Planet pictures: the "d" files on palette displays, the texture fields, a missing picture; the
// texture cache's empty state, its keys and its release.
#include "chart/planet_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dib_canvas.h"
#include "support/test_support.h"

namespace {

// An 8-bit .bmp of width x height with a grey colour table, pixels 1 but for a 5 x 5 block of
// 200 centred on column markX, stored row markY (when given).
void WriteGreyBmp(const std::string& path, int width, int height, int markX = -10, int markY = -10) {
  const int stride = (width + 3) / 4 * 4;
  std::vector<uint8_t> b(54 + 1024 + (size_t)stride * height, 0);
  auto put = [&b](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, (uint32_t)b.size(), 4), put(10, 54 + 1024, 4), put(14, 40, 4), put(18, width, 4), put(22, height, 4);
  put(26, 1, 2), put(28, 8, 2);
  for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = (uint8_t)i;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b[54 + 1024 + (size_t)y * stride + x] = std::abs(x - markX) <= 2 && std::abs(y - markY) <= 2 ? 200 : 1;
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// Runs in a folder holding bin/ with the Mars pictures only, restoring the current folder.
class PlanetTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCurrentDirectoryA(sizeof previous_, previous_);
    dir_.Mkdir("bin");
    WriteGreyBmp(dir_.File("bin/mars.bmp"), 16, 8);
    WriteGreyBmp(dir_.File("bin/marsd.bmp"), 8, 4);
    WriteGreyBmp(dir_.File("bin/moon512.bmp"), 64, 64, 48, 32);  // 16 pixels right of the centre
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.path().c_str()));
    dc_ = GetDC(nullptr);
  }
  void TearDown() override {
    ReleaseDC(nullptr, dc_);
    SetPaletteDisplayOverride(-1);
    SetCurrentDirectoryA(previous_);
  }
  kvtest::TempDir dir_;
  char previous_[MAX_PATH] = "";
  HDC dc_ = nullptr;
};

}  // namespace

TEST_F(PlanetTextures, PaletteDisplaysLoadTheDPictures) {
  for (int palette : {0, 1}) {
    SetPaletteDisplayOverride(palette);
    PlanetTexture t;
    ASSERT_EQ(LoadMarsTexture(dc_, &t), 1) << palette;
    EXPECT_EQ(t.width, palette ? 8 : 16);
    EXPECT_EQ(t.height, palette ? 4 : 8);
    EXPECT_EQ(t.stride, t.width);
    EXPECT_EQ(t.colours, 256);
    EXPECT_DOUBLE_EQ(t.longitudeOffset, 3.141592653589793);
    EXPECT_DOUBLE_EQ(t.flattening, 1.0);
    FreePlanetTexture(&t);
    EXPECT_EQ(t.bitmap, nullptr);
    FreePlanetTexture(&t);  // twice is harmless
  }
  PlanetTexture t;
  EXPECT_EQ(LoadJupiterTexture(dc_, &t), 0);  // no picture
  EXPECT_EQ(t.bitmap, nullptr);
  EXPECT_EQ(t.dib.header, nullptr);
}

TEST(PlanetTextureCache, KeysAndRelease) {
  PlanetTextureCache c;
  InitPlanetTextureCache(&c);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(c.image[k], nullptr);
    EXPECT_EQ(c.day[k], -1.0);
    EXPECT_EQ(c.angle[k], 100.0);
    EXPECT_EQ(c.scale[k], -1.0);
    EXPECT_EQ(c.mirrorA[k], -1);
    EXPECT_EQ(c.mirrorB[k], -1);
  }
  EXPECT_EQ(PlanetTextureCacheHit(&c, kTextureMars, -1.0, 100.0, -1.0, 0, 0, -1, -1), 0);  // no image
  c.image[kTextureMars] = CreateBitmap(2, 2, 1, 1, nullptr);
  c.day[kTextureMars] = 2461000.5, c.angle[kTextureMars] = 0.25, c.scale[kTextureMars] = 3000;
  c.pointX[kTextureMars] = 40, c.pointY[kTextureMars] = 50, c.mirrorA[kTextureMars] = 1, c.mirrorB[kTextureMars] = 0;
  EXPECT_EQ(PlanetTextureCacheHit(&c, kTextureMars, 2461000.5, 0.25, 3000, 40, 50, 1, 0), 1);
  EXPECT_EQ(PlanetTextureCacheHit(&c, kTextureMars, 2461000.5, 0.25, 3000, 41, 50, 1, 0), 0);  // moved a pixel
  EXPECT_EQ(PlanetTextureCacheHit(&c, kTextureMars, 2461000.5, 0.25, 3000, 40, 50, 0, 0), 0);
  EXPECT_EQ(PlanetTextureCacheHit(&c, kTextureMars, 2461000.51, 0.25, 3000, 40, 50, 1, 0), 0);
  EXPECT_EQ(PlanetTextureCacheHit(&c, kTextureMoon, 2461000.5, 0.25, 3000, 40, 50, 1, 0), 0);
  FreePlanetTextureCache(&c);
  EXPECT_EQ(c.image[kTextureMars], nullptr);
  EXPECT_EQ(c.day[kTextureMars], -1.0);
  EXPECT_EQ(c.angle[kTextureMars], 100.0);
  EXPECT_EQ(c.scale[kTextureMars], -1.0);
  EXPECT_EQ(c.mirrorA[kTextureMars], 1);  // the mirror switches stay
  EXPECT_EQ(c.pointX[kTextureMars], 40);
}

TEST_F(PlanetTextures, MoonRenderTurnsAndMirrorsTheMarker) {
  SetPaletteDisplayOverride(0);
  PlanetTexture t;
  ASSERT_EQ(LoadMoonTexture(dc_, &t), 1);
  const double pi = 3.14159265358979323846;
  struct Case {
    double turn;  // angle + the picture's offset
    int32_t mirrorA, mirrorB;
  } cases[] = {{0, 1, 0}, {0, 0, 0}, {pi / 2, 1, 0}, {pi / 2, 1, 1}, {-pi / 4, 0, 1}};
  for (const Case& c : cases) {
    int32_t width = 64, height = 60, cx = 32, cy = 30, imageWidth = 0;
    HBITMAP image = RenderMoonTexture(dc_, &t, &width, &height, 60 * 0.985, &cx, &cy, &imageWidth,
                                      c.turn - t.longitudeOffset, c.mirrorA, c.mirrorB);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);  // rounded up to the cell of 8
    EXPECT_EQ(imageWidth, 64);
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 64 - 32);  // from the top: 30 from the bottom + half the added rows
    // Read the image back bottom-up, 32 bits a pixel.
    BITMAPINFOHEADER bi = {sizeof bi, 64, 64, 1, 32, BI_RGB};
    std::vector<uint32_t> pixels(64 * 64);
    ASSERT_EQ(GetDIBits(dc_, image, 0, 64, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 64);
    DeleteObject(image);
    // Picture offset (16, 0): u cos a + v sin a = 16, v cos a - u sin a = 0.
    double u = 16 * std::cos(c.turn), v = 16 * std::sin(c.turn);
    double i = c.mirrorA ? u + 32 - 0.5 : 32 - 0.5 - u, j = c.mirrorB ? v + 32 - 0.5 : 32 - 0.5 - v;
    EXPECT_EQ(pixels[(int)std::lround(j) * 64 + (int)std::lround(i)] & 0xFF, 200u)
        << c.turn << " " << c.mirrorA << " " << c.mirrorB;
    EXPECT_EQ(pixels[32 * 64 + 32] & 0xFF, 1u);
  }
  FreePlanetTexture(&t);
}

TEST(TexturedPhase, ShowsTheImageOnlyInsideTheLitShape) {
  struct Case {
    double phaseAngle;
    bool left, right;  // whether the image shows 8 pixels left and right of the disc centre
  } cases[] = {{0, true, true}, {3.1, false, false}, {1.5707963267948966, false, true}};
  for (const Case& c : cases) {
    DibCanvas canvas(64, 64);
    ASSERT_TRUE(canvas.ok());
    HBITMAP image = CreateCompatibleBitmap(canvas.dc(), 32, 32);
    HDC imageDc = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(imageDc, image);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = {0, 0, 32, 32};
    FillRect(imageDc, &all, red);
    DeleteObject(red);
    SelectObject(imageDc, old);
    DeleteDC(imageDc);
    BodyEphemeris moon = {};
    moon.type = 10;
    moon.equatorialDiameter = moon.polarDiameter = 24;  // radians at 1 pixel per radian: 24 pixels
    moon.phaseAngle = c.phaseAngle;
    moon.brightLimbAngle = -1.5707963267948966;  // with no rotation the lit limb is on the right
    EXPECT_NE(DrawTexturedPhase(canvas.dc(), image, nullptr, &moon, 1.0, 0.0, 32, 32, 16, 16, 32, 32), 0);
    DeleteObject(image);
    EXPECT_EQ(canvas.At(24, 32) == RGB(255, 0, 0), c.left) << c.phaseAngle;
    EXPECT_EQ(canvas.At(40, 32) == RGB(255, 0, 0), c.right) << c.phaseAngle;
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(32 + 15, 32), RGB(255, 255, 255)) << "outside the disc the target stays";
  }
}
