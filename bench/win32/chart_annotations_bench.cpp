// chart_annotations_bench.cpp: the label layer of a 1920 x 1080 panel with 2,000 and 10,000 star
// labels spread over it (a fixed pseudo-random spread), drawn into a memory DIB. The first run of
// each prints how many labels found a place, so the timings show how placement grows with the
// label count as the panel fills.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench.h"
#include "built_pictures.h"
#include "chart/chart_annotations.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct LabelledPanel {
  std::unique_ptr<ChartType> type{new ChartType};
  ChartPreferences preferences = {};
  ChartObjectList objects = {};
  explicit LabelledPanel(int32_t count) {
    std::memset(type.get(), 0, sizeof(ChartType));
    type->panelCount = 1;
    ChartPanel* p = &type->panels[0];
    p->objectClasses[0] = 1;
    p->labelsOn[0] = 1;
    p->labelMagnitude[0] = 1;
    p->labelSwitches = kLabelsActive;
    for (ChartFont& f : preferences.labelFont) {
      f.height = -12;
      std::strcpy(f.faceName, "Arial");
    }
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    char text[8];
    for (int32_t i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, "%d", (int)(next() % 1000));
      AddChartObject(&objects, 13, text, (int32_t)(next() % kWidth), (int32_t)(next() % kHeight), 2, 1);
    }
  }
  ~LabelledPanel() { ClearChartObjectList(&objects, 13); }
};

void AnnotationLoop(int64_t iterations, int32_t count) {
  static LabelledPanel* panels[2] = {};
  LabelledPanel*& panel = panels[count > 5000];
  if (!panel) panel = new LabelledPanel(count);
  LabelSpace placed;
  InitLabelSpace(&placed, 0, 0, kWidth, kHeight);
  ChartAnnotationArgs a = {};
  a.dc = BenchCanvas<kWidth, kHeight>();
  a.objects = &panel->objects;
  a.preferences = &panel->preferences;
  a.type = panel->type.get();
  a.rect = {0, 0, kWidth, kHeight};
  a.sizeFactor = 1.0;
  for (int64_t i = 0; i < iterations; ++i) {
    placed.count = 0;
    a.placed = i == 0 ? &placed : nullptr;
    KvDoNotOptimize(PaintChartAnnotations(&a));
  }
  static int told[2] = {};
  if (!told[count > 5000]++) std::printf("  (%d labels: %d placed)\n", count, placed.count);
  FreeLabelSpace(&placed);
}

}  // namespace

KV_BENCH(PaintChartAnnotations_2000_labels_1920x1080) { AnnotationLoop(iterations, 2000); }
KV_BENCH(PaintChartAnnotations_10000_labels_1920x1080) { AnnotationLoop(iterations, 10000); }
