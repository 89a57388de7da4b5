// Planet pictures: the "d" files on palette displays, the texture fields, a missing picture; the
// texture cache's empty state, its keys and its release.
#include "chart/planet_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "astro/body_types.h"
#include "chart/planet_discs.h"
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

// The 8-bit pixel values of a rendered image, rows from the bottom, read back through a grey
// colour table (the pictures written above are grey: value = index).
std::vector<uint8_t> ImageValues(HDC dc, HBITMAP image, int width, int height) {
  BITMAPINFOHEADER bi = {sizeof bi, width, height, 1, 32, BI_RGB};
  std::vector<uint32_t> pixels((size_t)width * height);
  std::vector<uint8_t> values(pixels.size());
  if (GetDIBits(dc, image, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) != height)
    return {};
  for (size_t k = 0; k < pixels.size(); ++k) values[k] = (uint8_t)(pixels[k] & 0xFF);
  return values;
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

TEST_F(PlanetTextures, GlobeMarkerLandsWhereAnOrthographicViewPutsIt) {
  // A 512 x 256 Jupiter map with a marker at column 200, row 160 (rows from the bottom, north up,
  // longitude 0 in the middle column growing to the left).
  WriteGreyBmp(dir_.File("bin/jup512a.bmp"), 512, 256, 200, 160);
  SetPaletteDisplayOverride(0);
  PlanetTexture t;
  ASSERT_EQ(LoadJupiterTexture(dc_, &t), 1);
  const double pi = 3.14159265358979323846, s = 256 / pi, f = t.flattening;
  const double markLon = (256 - 200.5) / s, markLat = (160.5 - 128) / s;
  struct Case {
    double dLon, earthLatitude, angle;  // the marker's longitude from the central meridian
    int32_t mirrorA, mirrorB;
  } cases[] = {{0.0, 0.0, 0.0, 1, 1},  {-0.5, 0.0, 0.0, 1, 1}, {0.6, 0.3, 0.0, 1, 1},   {-0.5, -0.2, 0.8, 1, 1},
               {0.4, 0.1, -2.2, 1, 0}, {0.4, 0.1, 1.1, 0, 1},  {-0.3, 0.05, 0.0, 0, 0}, {1.0, 0.0, 3.0, 0, 0}};
  for (const Case& c : cases) {
    int32_t width = 200, height = 200, cx = 100, cy = 100, imageWidth = 0;
    const double centralMeridian = markLon - c.dLon - t.longitudeOffset + 2 * pi;
    HBITMAP image = RenderSphereTexture(dc_, &t, 200, &width, &height, &imageWidth, &cx, &cy, centralMeridian,
                                        c.earthLatitude, c.angle, c.mirrorA, c.mirrorB);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(width, 224);  // rounded up to the cell of 32
    ASSERT_EQ(height, 224);
    EXPECT_EQ(imageWidth, 224);
    EXPECT_EQ(cx, 112);
    EXPECT_EQ(cy, 112);
    // Shown in a 24-bit DIB section; the marker's centroid there (canvas rows run top-down).
    DibCanvas canvas(224, 224, RGB(0, 0, 0));
    ASSERT_TRUE(canvas.ok());
    HDC imageDc = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(imageDc, image);
    BitBlt(canvas.dc(), 0, 0, 224, 224, imageDc, 0, 0, SRCCOPY);
    SelectObject(imageDc, old);
    DeleteDC(imageDc);
    DeleteObject(image);
    double sumX = 0, sumY = 0;
    int n = 0;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 224; ++x)
        if (canvas.At(x, y) == RGB(200, 200, 200)) sumX += x + 0.5, sumY += 224 - (y + 0.5), ++n;
    ASSERT_GT(n, 4) << c.dLon << " " << c.angle;
    // The orthographic view from latitude B, the globe squashed by f, then turned by the angle
    // and mirrored: x grows to the right, y upward, from the disc centre.
    const double r = 100;
    double dx = -r * std::cos(markLat) * std::sin(c.dLon);
    double dy = f * r *
                (std::cos(c.earthLatitude) * std::sin(markLat) -
                 std::sin(c.earthLatitude) * std::cos(markLat) * std::cos(c.dLon));
    double u = dx * std::cos(c.angle) - dy * std::sin(c.angle), v = dx * std::sin(c.angle) + dy * std::cos(c.angle);
    const double expectX = 112 + (c.mirrorA ? u : -u), expectY = 112 + (c.mirrorB ? v : -v);
    EXPECT_NEAR(sumX / n, expectX, 2.0) << c.dLon << " " << c.earthLatitude << " " << c.angle << " " << c.mirrorA
                                        << c.mirrorB;
    EXPECT_NEAR(sumY / n, expectY, 2.0) << c.dLon << " " << c.earthLatitude << " " << c.angle << " " << c.mirrorA
                                        << c.mirrorB;
  }
  FreePlanetTexture(&t);
}

TEST_F(PlanetTextures, JupitersDiscIsFlattened) {
  WriteGreyBmp(dir_.File("bin/jup512a.bmp"), 256, 128);
  SetPaletteDisplayOverride(0);
  PlanetTexture t;
  ASSERT_EQ(LoadJupiterTexture(dc_, &t), 1);
  for (double angle : {0.0, 1.5707963267948966}) {
    int32_t width = 400, height = 400, cx = 200, cy = 200, imageWidth = 0;
    HBITMAP image = RenderSphereTexture(dc_, &t, 400, &width, &height, &imageWidth, &cx, &cy, 1.0, 0.0, angle, 1, 1);
    ASSERT_NE(image, nullptr);
    std::vector<uint8_t> values = ImageValues(dc_, image, width, height);
    DeleteObject(image);
    ASSERT_FALSE(values.empty());
    // The extent of the mapped pixels (value 1) across and along the image.
    int left = width, right = -1, bottom = height, top = -1;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i)
        if (values[(size_t)j * width + i] == 1) {
          left = std::min(left, i), right = std::max(right, i);
          bottom = std::min(bottom, j), top = std::max(top, j);
        }
    const double across = right - left + 1, along = top - bottom + 1;
    const double ratio = angle == 0.0 ? along / across : across / along;
    EXPECT_NEAR(ratio, 0.935, 0.006) << angle << ": " << across << " x " << along;
  }
  FreePlanetTexture(&t);
}

namespace {

// The built pictures' folder (KV_REFDATA_OUT/bin), a Unix path reached through Wine's Z: drive;
// empty when not given.
std::string BuiltPictures() {
  const char* out = std::getenv("KV_REFDATA_OUT");
  if (!out || !*out) return "";
  return std::string(out[0] == '/' ? "Z:" : "") + out + "/bin/";
}

// Copies a built 8-bit picture with colour 129 made a colour no other entry has and every pixel
// of 129 turned to 128, so that colour shows exactly the pixels the render left at its fill.
bool CopyWithMarkedFill(const std::string& from, const std::string& to, COLORREF* fill) {
  std::ifstream in(from, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 + 1024 || b[28] != 8) return false;
  const uint32_t bits = b[10] | b[11] << 8 | b[12] << 16 | (uint32_t)b[13] << 24;
  if (bits < 54 + 1024 || bits > b.size()) return false;
  for (uint32_t r = 255;; --r) {
    bool used = false;
    for (int i = 0; i < 256 && !used; ++i) used = b[56 + 4 * i] == r && b[55 + 4 * i] == 0 && b[54 + 4 * i] == 255;
    if (!used) {
      b[54 + 4 * 129] = 255, b[55 + 4 * 129] = 0, b[56 + 4 * 129] = (uint8_t)r;
      *fill = RGB(r, 0, 255);
      break;
    }
  }
  for (size_t k = bits; k < b.size(); ++k)
    if (b[k] == 129) b[k] = 128;
  std::ofstream out(to, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
  return out.good();
}

}  // namespace

TEST_F(PlanetTextures, BuiltPicturesLeaveNoFillInsideTheLitDisc) {
  const std::string built = BuiltPictures();
  if (built.empty() || GetFileAttributesA((built + "mars.bmp").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no built pictures (set KV_REFDATA_OUT)";
  const double pi = 3.14159265358979323846;
  struct Picture {
    const char* file;
    int32_t (*load)(HDC, PlanetTexture*);
    int32_t body, palette;
  } pictures[] = {{"mars.bmp", LoadMarsTexture, kBodyMars, 0},
                  {"marsd.bmp", LoadMarsTexture, kBodyMars, 1},
                  {"jup512a.bmp", LoadJupiterTexture, kBodyJupiter, 0},
                  {"jup512d.bmp", LoadJupiterTexture, kBodyJupiter, 1}};
  for (const Picture& p : pictures) {
    COLORREF fill = 0;
    ASSERT_TRUE(CopyWithMarkedFill(built + p.file, dir_.File(std::string("bin/") + p.file), &fill)) << p.file;
    SetPaletteDisplayOverride(p.palette);
    PlanetTexture t;
    ASSERT_EQ(p.load(dc_, &t), 1) << p.file;
    struct View {
      double angle;
      int32_t mirrorB;
      double phase;
    } views[] = {{0.0, 1, 0.0}, {0.5, 0, 0.0}, {2.9, 1, 1.2}, {0.5, 0, 1.2}};
    for (int32_t d : {12, 101, 400})
      for (const View& view : views) {
        const double angle = view.angle, phase = view.phase;
        const int32_t mirrorB = view.mirrorB;
        int32_t width = d, height = d, cx = d / 2, cy = d / 2, imageWidth = 0;
        HBITMAP image =
            RenderSphereTexture(dc_, &t, d, &width, &height, &imageWidth, &cx, &cy, 2.0, 0.3, angle, 1, mirrorB);
        ASSERT_NE(image, nullptr);
        // The lit shape turned as the globe is: the axis angle mirrored as the image is.
        BodyEphemeris body = {};
        body.type = p.body;
        body.equatorialDiameter = d;
        body.polarDiameter = d * t.flattening;
        body.axisPositionAngle = mirrorB ? angle : pi - angle;
        body.brightLimbAngle = body.axisPositionAngle - pi / 2;
        body.phaseAngle = phase;
        DibCanvas canvas(width + 20, height + 20, RGB(0, 0, 0));
        DrawTexturedPhase(canvas.dc(), image, t.dib.palette, &body, 1.0, 0.0, (width + 20) / 2, (height + 20) / 2, cx,
                          cy, width, height);
        DeleteObject(image);
        EXPECT_EQ(canvas.Count(fill), 0) << p.file << " D " << d << " angle " << angle << " B " << mirrorB << " phase "
                                         << phase;
        EXPECT_GT(canvas.CountNot(RGB(0, 0, 0)), d * d / 4) << p.file << " D " << d;
        if (d == 400 && angle == 0.5 && phase == 1.2 && mirrorB == 0) canvas.Save(p.file);
      }
    FreePlanetTexture(&t);
  }
}

TEST_F(PlanetTextures, DiscDrawsRenderOnlyWhenTheKeysChange) {
  SetPaletteDisplayOverride(0);
  PlanetTextureCache cache;
  InitPlanetTextureCache(&cache);
  AstroTime time = {};
  time.julianDay = 2461000.5;
  const COLORREF colours[12] = {};
  const RECT clip = {0, 0, 200, 200};
  // A Moon of 60 pixels (the picture's marker 16 pixels right of its centre), or Mars.
  auto draw = [&](DibCanvas* canvas, int32_t type, int32_t x, double phase) {
    BodyEphemeris body = {};  // a copy per paint: the draw mirrors its bright-limb angle
    body.type = type;
    body.equatorialDiameter = body.polarDiameter = 0.01;
    body.phaseAngle = phase;
    body.brightLimbAngle = 1.5707963267948966;
    DrawPlanetDisc(canvas->dc(), RGB(0, 0, 0), &cache, &time, &body, &clip, x, 100, 6000, 1, 1, 0.0, colours, 1,
                   RGB(255, 0, 0));
  };
  PlanetTextureCounts* counts = CurrentPlanetTextureCounts();
  struct Step {
    int32_t type, x;
    double phase;
    int64_t loads, renders;  // added by the draw
    bool textured;           // the picture's marker shows
  } steps[] = {
      {kBodyMoon, 100, 0.0, 1, 1, true},  {kBodyMoon, 100, 0.0, 0, 0, true},   // unchanged keys
      {kBodyMoon, 101, 0.0, 1, 1, true},                                       // moved a pixel
      {kBodyMoon, 101, 3.1, 0, 0, false},                                      // new moon: no lit part
      {kBodyMars, 100, 0.0, 1, 1, false}, {kBodyMars, 100, 0.0, 1, 0, false},  // Mars loads on every draw
  };
  for (const Step& step : steps) {
    DibCanvas canvas(200, 200, RGB(0, 0, 0));
    const PlanetTextureCounts before = *counts;
    draw(&canvas, step.type, step.x, step.phase);
    EXPECT_EQ(counts->loads - before.loads, step.loads) << step.type << " " << step.x << " " << step.phase;
    EXPECT_EQ(counts->renders - before.renders, step.renders) << step.type << " " << step.x << " " << step.phase;
    EXPECT_EQ(canvas.Count(RGB(200, 200, 200)) > 0, step.textured) << step.type << " " << step.x << " " << step.phase;
    if (step.phase > 3) {
      EXPECT_EQ(canvas.Count(RGB(1, 1, 1)), 0);
    }
  }
  FreePlanetTextureCache(&cache);
}
