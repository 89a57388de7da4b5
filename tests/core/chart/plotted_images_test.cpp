// Plotted images drawn into a 24-bit DIB section: pictures of every type placed by their plates
// (the marked pictures of data/plates, and .bmp files written here), the warped picture's cache,
// the crop and cell rules, the panel's list kept in step with the wanted plates, and a plate on
// the built reference data around M42.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/object_designation.h"
#include "catalog/object_record.h"
#include "chart/plotted_images.h"
#include "chart/scene/scene_transforms.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/scene/scene_fixture.h"
#include "info/image_loaders.h"
#include "store/image_plates.h"
#include "support/test_support.h"
#include "ui/gdi_objects.h"

namespace {

namespace fs = std::filesystem;
using scenetest::kDeg;
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGrey = RGB(128, 128, 128);
constexpr double kCentreRa = 40.0, kCentreDec = 20.0;  // degrees

// A .bmp of w x h: 24-bit from colours, or 8-bit with `table` from indices; pixel(x, y) counts y
// from the top.
bool WriteBmp(const std::string& path, int w, int h, const std::vector<RGBQUAD>& table,
              const std::function<uint32_t(int, int)>& pixel) {
  const int bits = table.empty() ? 24 : 8;
  const size_t stride = ((size_t)w * bits / 8 + 3) & ~(size_t)3;
  std::vector<uint8_t> rows(stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rows[(size_t)(h - 1 - y) * stride + (size_t)x * bits / 8];
      const uint32_t v = pixel(x, y);
      if (bits == 8) {
        p[0] = (uint8_t)v;
      } else {
        p[0] = GetBValue(v), p[1] = GetGValue(v), p[2] = GetRValue(v);
      }
    }
  HGLOBAL header = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + table.size() * sizeof(RGBQUAD));
  auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(header));
  *bi = {sizeof *bi, w, h, 1, (WORD)bits, BI_RGB, 0, 0, 0, (DWORD)table.size(), 0};
  if (!table.empty()) std::memcpy(bi + 1, table.data(), table.size() * sizeof(RGBQUAD));
  GlobalUnlock(header);
  DibInfo info = {header, rows.data(), nullptr, 0};
  const int ok = WriteBmpFile(path.c_str(), &info);
  GlobalFree(header);
  return ok == 1;
}

// Box of the pixels `in` accepts, and their centre of mass.
struct Ink {
  RECT box = {1 << 30, 1 << 30, -1, -1};
  double x = 0, y = 0;
  int count = 0;
};
Ink FindInk(const DibCanvas& c, const std::function<bool(COLORREF)>& in) {
  Ink ink;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (in(c.At(x, y))) {
        ink.box.left = std::min<LONG>(ink.box.left, x);
        ink.box.right = std::max<LONG>(ink.box.right, x);
        ink.box.top = std::min<LONG>(ink.box.top, y);
        ink.box.bottom = std::max<LONG>(ink.box.bottom, y);
        ink.x += x, ink.y += y, ++ink.count;
      }
  if (ink.count) ink.x /= ink.count, ink.y /= ink.count;
  return ink;
}

bool IsRed(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; }
bool IsWhite(COLORREF c) { return GetRValue(c) > 220 && GetGValue(c) > 220 && GetBValue(c) > 220; }

class PlottedImages : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlottedImageLoaders();
    plates_ = fs::current_path() / "data" / "plates";
    dir_.Mkdir("user/images");
    cwd_.reset(new kvtest::ScopedCwd(dir_.path()));
    site_ = scenetest::TestSite();
    time_ = scenetest::TestTime(site_);
    CurrentPlottedImageCounts()->renders = 0;
  }
  void TearDown() override {
    for (PlottedImage& e : entries_) FreePlottedImage(&e);
    cwd_.reset();
    plottedImageLoaders = {};
  }

  void BuildScene(double raDeg = kCentreRa, double decDeg = kCentreDec, double fieldDeg = 20.0, uint8_t projection = 3,
                  uint8_t frame = kFrameJ2000) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    setup.projection = projection;
    setup.frame = frame;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, raDeg * kDeg, decDeg * kDeg);
    built_.reset(new scenetest::Built);
    scenetest::Build(built_.get(), type_.get(), site_, time_);
    ASSERT_EQ(built_->result, 1);
  }
  ChartScene* scene() { return built_->scene.get(); }
  // Degrees that span `pixels` on the chart at the fixtures' place, measured along its meridian
  // over 6 degrees, so that the whole-pixel rounding of the two ends costs well under 1%.
  double DegreesFor(double pixels) {
    int32_t x0, y0, x1, y1;
    ProjectCatalogPosition(scene(), kCentreRa * kDeg, (kCentreDec - 3.0) * kDeg, 0, 0, &x0, &y0);
    ProjectCatalogPosition(scene(), kCentreRa * kDeg, (kCentreDec + 3.0) * kDeg, 0, 0, &x1, &y1);
    return 6.0 * pixels / std::hypot(x1 - x0, y1 - y0);
  }

  void CopyPicture(const char* name) { fs::copy_file(plates_ / name, fs::path("user/images") / name); }
  ImagePlate MakePlate(const char* name, uint8_t type, int w, int h, double heightDeg, double rotationDeg = 0.0,
                       double raDeg = kCentreRa, double decDeg = kCentreDec) {
    ImagePlate p = {};
    BuildImagePlate(&p, name, type, raDeg / 15.0, decDeg, heightDeg, w, h, rotationDeg, 2, "");
    p.flags = kPlateDrawImage;
    return p;
  }
  // A plate of a mid-grey .bmp of w x h, written now.
  ImagePlate GreyPlate(const char* name, int w, int h, double heightDeg, double raDeg = kCentreRa,
                       double decDeg = kCentreDec) {
    EXPECT_TRUE(WriteBmp(std::string("user/images/") + name, w, h, {}, [](int, int) { return kGrey; }));
    return MakePlate(name, kPlateBmp, w, h, heightDeg, 0.0, raDeg, decDeg);
  }
  // Loads the plate into a new entry (freed at the end of the test).
  PlottedImage* Load(HDC dc, const ImagePlate& plate, int32_t id = 0) {
    entries_.emplace_back();
    PlottedImage* e = &entries_.back();
    return LoadPlottedImage(dc, e, &plate, id) ? e : nullptr;
  }
  int32_t Draw(DibCanvas* canvas, PlottedImage* e, int32_t mirrorA = 1, int32_t mirrorB = 1) {
    const RECT clip = {0, 0, canvas->width(), canvas->height()};
    ScopedRegion region(CreateRectRgnIndirect(&clip));
    return DrawPlottedImage(canvas->dc(), region.get(), e, scene(), &clip, scene()->pixelsPerRadian, mirrorA, mirrorB,
                            kBlue);
  }

  kvtest::TempDir dir_;
  std::unique_ptr<kvtest::ScopedCwd> cwd_;
  fs::path plates_;
  ObserverSite site_;
  AstroTime time_;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<scenetest::Built> built_;
  std::list<PlottedImage> entries_;
};

// ---- placement ---------------------------------------------------------------------------------

TEST_F(PlottedImages, TheMarkedCornerLandsWhereEachTypePutsIt) {
  BuildScene();
  CopyPicture("marked.gif");
  CopyPicture("marked.jpg");
  CopyPicture("marked.fits");
  // An 8-bit .bmp with a table of four colours (grey, green, red, black) and a 24-bit one.
  const std::vector<RGBQUAD> four = {{128, 128, 128, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}};
  const auto marked = [](int x, int y) { return x < 16 && y < 12; };
  ASSERT_TRUE(WriteBmp("user/images/marked8.bmp", 64, 48, four, [&](int x, int y) { return marked(x, y) ? 2u : 0u; }));
  ASSERT_TRUE(WriteBmp("user/images/marked24.bmp", 64, 48, {},
                       [&](int x, int y) { return marked(x, y) ? RGB(255, 0, 0) : kGrey; }));
  struct Case {
    const char* name;
    uint8_t type;
    double rotation;
    bool right, bottom;  // the marker's corner on the chart
    bool white;
  };
  // FITS: the file's first rows are the south edge. A quarter turn takes the north-east corner
  // west, as it turns the plate's outline.
  const Case cases[] = {
      {"marked.gif", kPlateGif, 0.0, false, false, false},   {"marked8.bmp", kPlateBmp, 0.0, false, false, false},
      {"marked24.bmp", kPlateBmp, 0.0, false, false, false}, {"marked.jpg", kPlateJpeg, 0.0, false, false, false},
      {"marked.fits", kPlateFits, 0.0, false, true, true},   {"marked.gif", kPlateGif, 90.0, true, false, false},
      {"marked24.bmp", kPlateBmp, 90.0, true, false, false}, {"marked.fits", kPlateFits, 90.0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(c.rotation));
    DibCanvas canvas(600, 400, kBlue);
    PlottedImage* e = Load(canvas.dc(), MakePlate(c.name, c.type, 64, 48, DegreesFor(120), c.rotation));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bytesPerPixel, c.type == kPlateJpeg || std::string(c.name) == "marked24.bmp" ? 3 : 1);
    ASSERT_EQ(Draw(&canvas, e), 1);
    const Ink picture = FindInk(canvas, [](COLORREF p) { return p != kBlue; });
    const Ink marker = FindInk(canvas, c.white ? IsWhite : IsRed);
    ASSERT_GT(marker.count, 100);
    const double w = picture.box.right - picture.box.left, h = picture.box.bottom - picture.box.top;
    // 160 x 120 on the chart, or 120 x 160 turned by a quarter.
    EXPECT_NEAR(c.rotation == 0.0 ? w : h, 160, 4);
    EXPECT_NEAR(c.rotation == 0.0 ? h : w, 120, 4);
    const double fx = (marker.x - picture.box.left) / w, fy = (marker.y - picture.box.top) / h;
    EXPECT_NEAR(fx, c.right ? 0.9 : 0.1, 0.1);
    EXPECT_NEAR(fy, c.bottom ? 0.9 : 0.1, 0.1);
    // The warp interpolates only a grey ramp's indices: a GIF's shows none of its unused green.
    if (c.type == kPlateGif || c.name == std::string("marked8.bmp")) {
      EXPECT_EQ(FindInk(canvas, [](COLORREF p) { return p == RGB(0, 255, 0); }).count, 0);
    }
    canvas.Save((std::string("plotted_") + c.name + (c.rotation ? "_turned" : "")).c_str());
  }
}

TEST_F(PlottedImages, APlateWithACornerOnTheFarSideIsNotDrawn) {
  BuildScene(0.0, 0.0, 170.0, 2);  // orthographic: one hemisphere
  DibCanvas canvas(600, 400, kBlue);
  PlottedImage* limb = Load(canvas.dc(), GreyPlate("grey.bmp", 40, 40, 6.0, 88.0, 0.0));
  ASSERT_NE(limb, nullptr);
  EXPECT_EQ(Draw(&canvas, limb), 0);
  EXPECT_EQ(canvas.CountNot(kBlue), 0);
  EXPECT_EQ(CurrentPlottedImageCounts()->renders, 0);
  PlottedImage* inside = Load(canvas.dc(), GreyPlate("grey.bmp", 40, 40, 6.0, 20.0, 0.0));
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(Draw(&canvas, inside), 1);
  EXPECT_GT(canvas.Count(kGrey), 50);
}

// ---- the warped picture's cache ------------------------------------------------------------------

TEST_F(PlottedImages, ARepaintBlitsTheKeptPictureAScrollRendersAgain) {
  BuildScene();
  DibCanvas canvas(600, 400, kBlue);
  PlottedImage* e = Load(canvas.dc(), GreyPlate("grey.bmp", 64, 48, DegreesFor(120)));
  ASSERT_NE(e, nullptr);
  int64_t& renders = CurrentPlottedImageCounts()->renders;
  ASSERT_EQ(Draw(&canvas, e), 1);
  EXPECT_EQ(renders, 1);
  const Ink first = FindInk(canvas, [](COLORREF p) { return p != kBlue; });
  canvas.Fill(kBlue);
  ASSERT_EQ(Draw(&canvas, e), 1);
  EXPECT_EQ(renders, 1) << "an unchanged repaint blits the kept picture";
  const Ink again = FindInk(canvas, [](COLORREF p) { return p != kBlue; });
  EXPECT_EQ(again.count, first.count);
  EXPECT_EQ(again.box.left, first.box.left);
  ASSERT_EQ(Draw(&canvas, e, 0, 1), 1);
  EXPECT_EQ(renders, 2) << "a mirror switch is part of the key";
  ASSERT_EQ(Draw(&canvas, e), 1);
  EXPECT_EQ(renders, 3);

  // The chart scrolled by one pixel: its centre moves east by one pixel's angle, the picture right.
  const double step = DegreesFor(1.0) / std::cos(kCentreDec * kDeg);
  BuildScene(kCentreRa + step);
  canvas.Fill(kBlue);
  ASSERT_EQ(Draw(&canvas, e), 1);
  EXPECT_EQ(renders, 4);
  const Ink scrolled = FindInk(canvas, [](COLORREF p) { return p != kBlue; });
  EXPECT_NEAR(scrolled.x - first.x, 1.0, 0.3);
  ASSERT_EQ(Draw(&canvas, e), 1);
  EXPECT_EQ(renders, 4);
}

TEST_F(PlottedImages, CellsGrowWithTheBoxAndThePartShownFollowsTheClip) {
  const std::pair<int32_t, int32_t> cells[] = {{1, 2},    {16, 2},   {20, 2},    {24, 4},     {100, 8},
                                               {256, 32}, {512, 64}, {4096, 64}, {100000, 64}};
  for (const auto& [box, cell] : cells) EXPECT_EQ(PlottedImageCell(box), cell) << box;

  const RECT clip = {10, 20, 610, 420};  // 600 x 400 about (310, 220)
  struct Case {
    int32_t w, h, x, y;
    int32_t result, vw, vh, vx, vy;
  };
  const Case cases[] = {
      {100, 80, 300, 200, 1, 100, 80, 300, 200},     // inside: the box itself
      {2000, 80, 300, 200, 1, 600, 80, 310, 200},    // over both side edges: the clip's width
      {100, 80, 30, 200, 1, 70, 80, 45, 200},        // over the left edge: from it to the box's right
      {100, 80, 600, 400, 1, 60, 60, 580, 390},      // over the right and bottom edges
      {100, 80, -41, 200, 0, 0, 0, 0, 0},            // wholly outside
      {100, 2000, 300, 200, 1, 100, 400, 300, 220},  // over the top and bottom edges
  };
  for (const Case& c : cases) {
    int32_t vw = 0, vh = 0, vx = 0, vy = 0;
    ASSERT_EQ(CropImageToClip(&clip, c.w, c.h, c.x, c.y, &vw, &vh, &vx, &vy), c.result) << c.w << " " << c.x;
    if (!c.result) continue;
    EXPECT_EQ(vw, c.vw) << c.w << " " << c.x;
    EXPECT_EQ(vh, c.vh) << c.w << " " << c.x;
    EXPECT_EQ(vx, c.vx) << c.w << " " << c.x;
    EXPECT_EQ(vy, c.vy) << c.w << " " << c.x;
  }
}

TEST_F(PlottedImages, APictureOverBothSidesRendersTheWholeWidthCentredOnThePanel) {
  BuildScene();
  DibCanvas canvas(600, 400, kBlue);
  PlottedImage* e = Load(canvas.dc(), GreyPlate("band.bmp", 256, 24, DegreesFor(60)));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Draw(&canvas, e), 1);
  EXPECT_EQ(e->visibleWidth, 600);
  EXPECT_EQ(e->visibleX, 300);
  EXPECT_NEAR(e->visibleHeight, 60, 6);
  EXPECT_EQ(e->warpedWidth % PlottedImageCell(5000), 0);
  EXPECT_GE(e->warpedWidth, 600);
  for (int x = 0; x < 600; ++x) ASSERT_EQ(canvas.At(x, 200), kGrey) << x;
  canvas.Save("plotted_band");
}

// ---- loading and the panel's list ----------------------------------------------------------------

TEST_F(PlottedImages, OnlyPlainNamesInTheImageFolderAreRead) {
  dir_.Mkdir("user/images/sub");
  for (const char* path : {"evil.bmp", "user/images/sub/x.bmp", "user/images/fine.bmp"})
    ASSERT_TRUE(WriteBmp(path, 8, 8, {}, [](int, int) { return RGB(1, 2, 3); }));
  DibCanvas canvas(8, 8);
  const struct {
    const char* name;
    bool loads;
  } cases[] = {{"fine.bmp", true},    {"../../evil.bmp", false}, {"..\\..\\evil.bmp", false}, {"sub/x.bmp", false},
               {"sub\\x.bmp", false}, {"c:evil.bmp", false},     {"fine.bmp:s.bmp", false},   {"", false}};
  for (const auto& c : cases) {
    ImagePlate plate = MakePlate("fine.bmp", kPlateBmp, 8, 8, 1.0);
    std::snprintf(plate.fileName, sizeof plate.fileName, "%s", c.name);
    EXPECT_EQ(Load(canvas.dc(), plate) != nullptr, c.loads) << c.name;
  }
  // Without the program's loaders only .bmp pictures load.
  CopyPicture("marked.gif");
  plottedImageLoaders = {};
  EXPECT_EQ(Load(canvas.dc(), MakePlate("marked.gif", kPlateGif, 64, 48, 1.0)), nullptr);
}

TEST_F(PlottedImages, TheListFollowsTheWantedIds) {
  ASSERT_EQ(CreateImagePlateFile(), 1);
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 8; ++i) {
    const std::string name = "p" + std::to_string(i) + ".bmp";
    ImagePlate plate = MakePlate(name.c_str(), kPlateBmp, 8, 8, 1.0);
    ASSERT_EQ(AddImagePlate(f, &plate), 1);
    if (i == 3 || i == 5 || i == 7) {
      ASSERT_TRUE(WriteBmp("user/images/" + name, 8, 8, {}, [](int, int) { return RGB(9, 9, 9); }));
    }
  }
  std::fclose(f);
  DibCanvas canvas(8, 8);
  PlottedImage* list = nullptr;
  int32_t n = 0;
  const int32_t first[] = {3, 5, 4};  // 4 has no picture: skipped
  SyncPlottedImageList(canvas.dc(), &list, &n, first, 3);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(list[0].imageId, 3);
  EXPECT_EQ(list[1].imageId, 5);
  const HBITMAP three = list[0].picture, five = list[1].picture;

  const int32_t wanted[] = {7, 3};
  SyncPlottedImageList(canvas.dc(), &list, &n, wanted, 2);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(list[0].imageId, 3);
  EXPECT_EQ(list[0].picture, three) << "a kept entry is not loaded again";
  EXPECT_EQ(list[1].imageId, 7);
  BITMAP bm;
  EXPECT_EQ(GetObjectA(five, sizeof bm, &bm), 0) << "5 was freed";

  // Without the store only the wanted entries already loaded stay.
  ASSERT_TRUE(fs::remove(kImagePlatePath));
  const int32_t later[] = {7, 5};
  SyncPlottedImageList(canvas.dc(), &list, &n, later, 2);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0].imageId, 7);
  EXPECT_EQ(GetObjectA(three, sizeof bm, &bm), 0);
  EXPECT_FALSE(fs::exists(kImagePlatePath)) << "the chart never creates the store";

  SyncPlottedImageList(canvas.dc(), &list, &n, nullptr, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list, nullptr);
}

TEST_F(PlottedImages, TheLayerDrawsEveryImageWithProgressBetween) {
  BuildScene();
  DibCanvas canvas(600, 400, kBlue);
  PlottedImage list[2];
  const ImagePlate west = GreyPlate("grey.bmp", 40, 40, 3.0, 37.0);
  const ImagePlate east = GreyPlate("grey.bmp", 40, 40, 3.0, 43.0);
  ASSERT_EQ(LoadPlottedImage(canvas.dc(), &list[0], &west, 0), 1);
  ASSERT_EQ(LoadPlottedImage(canvas.dc(), &list[1], &east, 1), 1);
  static std::vector<std::pair<int32_t, int32_t>> calls;
  static int32_t stopAfter;
  const ChartProgressCallback progress = [](int32_t code, int32_t value, int32_t**) -> int32_t {
    calls.push_back({code, value});
    return code == kProgressAdvance && --stopAfter == 0;
  };
  ChartPreferences preferences = {};
  const RECT rect = {0, 0, 600, 400};
  calls.clear();
  stopAfter = 10;
  ASSERT_EQ(PaintPlottedImagesLayer(canvas.dc(), scene(), &rect, &type_->panels[0], &preferences, list, 2, progress),
            1);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kStatusImagingPlottableImages, 0}, {0, 50}, {0, 50}, {-1, 0}, {-3, 0}};
  EXPECT_EQ(calls, expected);
  // Everything drawn is the pictures' grey: no seam of the background along an outline.
  EXPECT_EQ(FindInk(canvas, [](COLORREF p) { return p != kBlue; }).count,
            FindInk(canvas, [](COLORREF p) { return p == kGrey; }).count);
  EXPECT_EQ(CurrentPlottedImageCounts()->renders, 2);
  // A stop after the first image leaves the second undrawn.
  calls.clear();
  stopAfter = 1;
  for (PlottedImage& e : list) {
    DeleteObject(e.warped);
    e.warped = nullptr;
  }
  PaintPlottedImagesLayer(canvas.dc(), scene(), &rect, &type_->panels[0], &preferences, list, 2, progress);
  EXPECT_EQ(CurrentPlottedImageCounts()->renders, 3);
  EXPECT_EQ(calls.size(), 4u);
  for (PlottedImage& e : list) FreePlottedImage(&e);
}

// ---- real data -----------------------------------------------------------------------------------

// The built reference data (KV_REFDATA_OUT, as the layer tests use it); skipped without it.
class PlottedImagesData : public PlottedImages {
 protected:
  static void SetUpTestSuite() {
    const char* env = std::getenv("KV_REFDATA_OUT");
    if (!env || !*env) return;
    const std::string root = std::string(env) + "/";
    if (!fs::exists(root + "ref")) return;
    loaded_ = LoadEphemerisData((root + "ss/").c_str()) &&
              SetReferenceFolders((root + "ref/").c_str(), (root + "ref/").c_str(), (root + "ref/").c_str());
  }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
    PlottedImages::SetUp();
  }
  static inline int loaded_ = 0;
};

// The place (ra, dec) at offsets (east, north) in the tangent plane of an orthographic plate
// centred on (ra0, dec0): the standard inverse orthographic projection.
void OrthographicPlace(double ra0, double dec0, double east, double north, double* ra, double* dec) {
  const double rho = std::hypot(east, north), c = std::asin(rho);
  *dec = std::asin(std::cos(c) * std::sin(dec0) + north * std::sin(c) * std::cos(dec0) / rho);
  *ra = ra0 + std::atan2(east * std::sin(c), rho * std::cos(dec0) * std::cos(c) - north * std::sin(dec0) * std::sin(c));
}

TEST_F(PlottedImagesData, ABmpPlateOfOneDegreeLiesOnM42) {
  ObjectRecord records[3];
  ASSERT_EQ(IdentifyObjectByText("M 42", 0.0, &site_, &time_, records), 1);
  const double ra = records[0].ra2000, dec = records[0].dec2000;
  // The chart centred half a degree north-east of M42, in the date's frame.
  BuildScene(ra / kDeg + 0.5, dec / kDeg + 0.5, 3.0, 3, kFrameOfDate);
  // Four quadrants: north-east red, north-west green, south-west white, south-east black.
  const COLORREF quadrant[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 255), RGB(0, 0, 0)};
  ASSERT_TRUE(WriteBmp("user/images/m42.bmp", 200, 200, {},
                       [&](int x, int y) { return quadrant[y < 100 ? (x < 100 ? 0 : 1) : (x < 100 ? 3 : 2)]; }));
  DibCanvas canvas(600, 400, kBlue);
  PlottedImage* e = Load(canvas.dc(), MakePlate("m42.bmp", kPlateBmp, 200, 200, 1.0, 0.0, ra / kDeg, dec / kDeg));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Draw(&canvas, e), 1);
  canvas.Save("plotted_m42");

  int32_t mx, my;
  ASSERT_EQ(ProjectCatalogPosition(scene(), ra, dec, 0, 0, &mx, &my), 1);
  const Ink ne = FindInk(canvas, [&](COLORREF p) { return p == quadrant[0]; });
  const Ink sw = FindInk(canvas, [&](COLORREF p) { return p == quadrant[2]; });
  // Where the four quadrants meet.
  EXPECT_NEAR((ne.box.right + sw.box.left) / 2.0, mx, 1.0);
  EXPECT_NEAR((ne.box.bottom + sw.box.top) / 2.0, my, 1.0);

  // The corners: the quadrant's pixel farthest towards each corner of the plate.
  const double half = 0.5 * kDeg;
  const struct {
    COLORREF colour;
    double east, north;
    int sx, sy;  // the corner's direction on the chart
  } corners[] = {{quadrant[0], half, half, -1, -1},
                 {quadrant[1], -half, half, 1, -1},
                 {quadrant[2], -half, -half, 1, 1},
                 {quadrant[3], half, -half, -1, 1}};
  for (const auto& c : corners) {
    double cra, cdec;
    OrthographicPlace(ra, dec, std::sin(c.east), std::sin(c.north), &cra, &cdec);
    int32_t px, py;
    ASSERT_EQ(ProjectCatalogPosition(scene(), cra, cdec, 0, 0, &px, &py), 1);
    int bestX = 0, bestY = 0, best = -(1 << 30);
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (canvas.At(x, y) == c.colour && c.sx * x + c.sy * y > best) {
          best = c.sx * x + c.sy * y, bestX = x, bestY = y;
        }
    // The last pixel inside the corner lies next to the corner point.
    EXPECT_NEAR(bestX + (c.sx > 0 ? 1 : 0), px, 1.0) << c.east << " " << c.north;
    EXPECT_NEAR(bestY + (c.sy > 0 ? 1 : 0), py, 1.0) << c.east << " " << c.north;
  }
}

}  // namespace
