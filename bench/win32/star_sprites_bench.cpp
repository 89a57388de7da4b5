// Star sprites: building the cache in each style (target: shaded discs under 100 ms), and 10,000
// stars drawn into a 1920 x 1080 memory DIB and into an enhanced metafile (with its bytes per star).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "bench.h"
#include "chart/star_sprites.h"

namespace {

constexpr int kStars = 10000;
constexpr int kWidth = 1920, kHeight = 1080;

struct Setup {
  ChartPreferences preferences;
  ChartPanel panel;
};

Setup MakeSetup(uint8_t style) {
  Setup s;
  std::memset(&s, 0, sizeof s);
  s.preferences.starStyle = style;
  s.preferences.starColour = kStarsWhite;
  s.panel.discMinimumSize = 1.5f;
  s.panel.discGrowth = 2.0f;
  s.panel.colourSaturation = 1.0f;
  return s;
}

// The star pictures are found relative to the build's program folder.
void EnterProgramFolder() {
  static const bool entered = SetCurrentDirectoryA(KV_BUILD_ROOT) != 0;
  (void)entered;
}

void MakeCanvas(HDC dc) {
  BITMAPINFOHEADER bi = {sizeof bi, kWidth, -kHeight, 1, 24};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, bitmap);
}

// One chart canvas for the whole run, so the timings leave out making it.
HDC CanvasDc() {
  static HDC dc = [] {
    EnterProgramFolder();
    HDC d = CreateCompatibleDC(nullptr);
    MakeCanvas(d);
    return d;
  }();
  return dc;
}

// Made before the runner starts timing: a first DIB of this size takes Wine a while.
const HDC warmCanvas = CanvasDc();

void BuildBench(uint8_t style, int64_t iterations) {
  Setup s = MakeSetup(style);
  HDC dc = CanvasDc();
  for (int64_t i = 0; i < iterations; ++i) {
    StarSpriteCache cache = {};
    BuildStarSpriteCache(dc, &cache, 0, &s.preferences, &s.panel);
    KvDoNotOptimize(cache.rows[0]);
    FreeStarSpriteCache(&cache);
  }
}

// kStars stars of all sizes, levels and colour rows spread over the chart.
void DrawStars(HDC dc, const StarSpriteCache* cache, const Setup& s, HPEN pen) {
  for (int i = 0; i < kStars; ++i) {
    StarDrawRequest r = {};
    r.dc = dc;
    r.x = (i * 7919) % kWidth;
    r.y = (i * 104729) % kHeight;
    r.symbolSize = i % 12;
    r.innerSize = r.symbolSize;
    r.level = static_cast<uint8_t>(i % 51);
    r.row = static_cast<uint8_t>(i % kStarColourRows);
    r.colour = RGB(255, 255, 255);
    r.pen = pen;
    DrawStarSprite(cache, 0, &s.preferences, 0, &r);
  }
}

void DrawBench(uint8_t style, bool metafile, int64_t iterations) {
  Setup s = MakeSetup(style);
  HDC dc = CanvasDc();
  StarSpriteCache cache = {};
  BuildStarSpriteCache(dc, &cache, 0, &s.preferences, &s.panel);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  for (int64_t i = 0; i < iterations; ++i) {
    if (!metafile) {
      SelectObject(dc, brush);
      DrawStars(dc, &cache, s, pen);
      continue;
    }
    HDC emf = CreateEnhMetaFileA(dc, nullptr, nullptr, nullptr);
    SelectObject(emf, brush);
    DrawStars(emf, &cache, s, pen);
    HENHMETAFILE done = CloseEnhMetaFile(emf);
    static bool told[3] = {};
    if (!told[style]) {
      told[style] = true;
      std::printf("  (style %d: %.1f metafile bytes per star)\n", style,
                  GetEnhMetaFileBits(done, 0, nullptr) / static_cast<double>(kStars));
    }
    DeleteEnhMetaFile(done);
  }
  FreeStarSpriteCache(&cache);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace

KV_BENCH(StarSpriteCache_build_vector) { BuildBench(kStarsVector, iterations); }
KV_BENCH(StarSpriteCache_build_sprites) { BuildBench(kStarsSprites, iterations); }
KV_BENCH(StarSpriteCache_build_shaded_discs) { BuildBench(kStarsShadedDiscs, iterations); }
KV_BENCH(DrawStarSprite_10000_dib_vector) { DrawBench(kStarsVector, false, iterations); }
KV_BENCH(DrawStarSprite_10000_dib_sprites) { DrawBench(kStarsSprites, false, iterations); }
KV_BENCH(DrawStarSprite_10000_dib_shaded_discs) { DrawBench(kStarsShadedDiscs, false, iterations); }
KV_BENCH(DrawStarSprite_10000_emf_vector) { DrawBench(kStarsVector, true, iterations); }
KV_BENCH(DrawStarSprite_10000_emf_sprites) { DrawBench(kStarsSprites, true, iterations); }
KV_BENCH(DrawStarSprite_10000_emf_shaded_discs) { DrawBench(kStarsShadedDiscs, true, iterations); }
