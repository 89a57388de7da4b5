// Plotted images: ten 2048 x 2048 pictures (a 24-bit .bmp written to a scratch folder) on a
// 1920 x 1080 chart, each about 220 pixels tall there: the first render of all ten (the warped
// pictures dropped before each pass) and a repaint from the entries' kept pictures (target: all
// ten under 10 ms). The set-up (the picture written, ten loads) is made by the first of them.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_chart.h"
#include "built_pictures.h"
#include "chart/plotted_images.h"
#include "chart/scene/chart_scene_builder.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080, kPicture = 2048, kImages = 10;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

HDC Canvas() { return BenchCanvas<kWidth, kHeight>(); }

// A picture of hues and stripes, so the warp samples real variety.
bool WritePicture(const std::string& path) {
  const size_t stride = ((size_t)kPicture * 3 + 3) & ~(size_t)3;
  std::vector<uint8_t> rows(stride * kPicture);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x) {
      uint8_t* p = &rows[(size_t)y * stride + (size_t)x * 3];
      p[0] = (uint8_t)(1 + x % 250), p[1] = (uint8_t)(1 + y % 250), p[2] = (uint8_t)((x / 64 + y / 64) % 2 ? 240 : 30);
    }
  HGLOBAL header = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER));
  auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(header));
  *bi = {sizeof *bi, kPicture, kPicture, 1, 24, BI_RGB};
  GlobalUnlock(header);
  DibInfo info = {header, rows.data(), nullptr, 0};
  const bool ok = WriteBmpFile(path.c_str(), &info) == 1;
  GlobalFree(header);
  return ok;
}

// The chart and its ten loaded pictures, made once.
struct Plotted {
  ChartType type;
  std::unique_ptr<ChartScene> scene{new ChartScene};
  ChartLineContext lines;
  PlottedImage images[kImages] = {};
  int32_t loaded = 0;
  Plotted() {
    std::memset(scene.get(), 0, sizeof(ChartScene));
    FillBenchChartType(&type, kFrameJ2000, 20.0, 83.8 * kDegree, -5.4 * kDegree);
    ObserverSite site;
    AstroTime time;
    SetBenchSiteAndTime(&site, &time);
    const ChartRect rect = {0, 0, kWidth, kHeight};
    const ChartCentre centre = ChartTypeCentre(&type);
    if (!BuildChartScene(scene.get(), &lines, &rect, &site, &time, &type, 0, &centre, 1, nullptr, 0, 0.0, 1.0)) return;
    // The pictures are read from user/images of the scratch folder; the benchmarks' own folder
    // is entered again at once.
    const std::string folder = KvBenchScratchFolder("kv_plotted");
    char previous[MAX_PATH];
    if (folder.empty() || !GetCurrentDirectoryA(sizeof previous, previous) || !SetCurrentDirectoryA(folder.c_str()))
      return;
    CreateDirectoryA("user", nullptr);
    CreateDirectoryA("user/images", nullptr);
    if (WritePicture("user/images/field.bmp")) {
      for (int32_t i = 0; i < kImages; ++i) {
        ImagePlate plate = {};
        const double ra = 83.8 - 14.0 + 7.0 * (i % 5), dec = -5.4 + (i < 5 ? 2.5 : -2.5);
        BuildImagePlate(&plate, "field.bmp", kPlateBmp, ra / 15.0, dec, 4.0, kPicture, kPicture, 10.0 * i, 2, "");
        loaded += LoadPlottedImage(Canvas(), &images[loaded], &plate, i);
      }
      DeleteFileA("user/images/field.bmp");
    }
    SetCurrentDirectoryA(previous);
    if (loaded < kImages) std::printf("  (only %d of %d pictures loaded)\n", loaded, kImages);
  }
  ~Plotted() {
    for (int32_t i = 0; i < loaded; ++i) FreePlottedImage(&images[i]);
    CloseChartScene(scene.get());
  }
  void DrawAll() {
    const RECT clip = {0, 0, kWidth, kHeight};
    HRGN region = CreateRectRgnIndirect(&clip);
    for (int32_t i = 0; i < loaded; ++i)
      DrawPlottedImage(Canvas(), region, &images[i], scene.get(), &clip, scene->pixelsPerRadian, 1, 1, 0);
    DeleteObject(region);
  }
};

Plotted& Chart() {
  static Plotted chart;
  return chart;
}

}  // namespace

// Writes the picture and loads it ten times, once: the timings below then leave the set-up out.
KV_BENCH(PlottedImages_setup_10x2048) {
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Chart().loaded);
}

KV_BENCH(PlottedImages_first_render_10x2048) {
  Plotted& chart = Chart();
  for (int64_t i = 0; i < iterations; ++i) {
    for (int32_t k = 0; k < chart.loaded; ++k) {
      if (chart.images[k].warped) DeleteObject(chart.images[k].warped);
      chart.images[k].warped = nullptr;
    }
    chart.DrawAll();
  }
}

KV_BENCH(PlottedImages_repaint_10x2048) {
  Plotted& chart = Chart();
  chart.DrawAll();
  const int64_t before = CurrentPlottedImageCounts()->renders;
  for (int64_t i = 0; i < iterations; ++i) chart.DrawAll();
  if (CurrentPlottedImageCounts()->renders != before) std::printf("  (a repaint rendered again)\n");
}
