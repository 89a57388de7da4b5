// chart_annotations.h: what is drawn live over a panel at the end of every paint: the direction
// indicator, the panel title with the "Target Below Horizon" notice, and the label layer, which
// places every label of the panel's ChartObjectList that its switches allow, kind by kind, so
// that no two overlap and none covers what was taken in the label space before.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/label_placement.h"

// Label kinds of the object list.
constexpr int32_t kAnnotatedLabelKinds = 35;
// Label fonts (and colours) of the titles and the direction indicator.
constexpr int32_t kLabelFontDirections = 22;
constexpr int32_t kLabelFontTitles = 24;

// How one label kind is shown: its label font and colour, and its placement flags (for the grid
// kind: on the atlas panel). gate: 1 when the panel's switches show it (traceLabels: the trace
// options' label switch).
struct LabelKindStyle {
  int32_t font;
  int32_t flags;
};
LabelKindStyle GetLabelKindStyle(int32_t kind, const ChartPanel* panel);
int32_t IsLabelKindShown(int32_t kind, const ChartPanel* panel, int32_t traceLabels);

// The title of a panel of a chart type with more than one panel ("" otherwise), within `size`
// bytes.
void FormatPanelTitle(char* out, int32_t size, const ChartType* type, int32_t panelIndex, const char* nakedEyeText,
                      const char* eyepieceText);

struct ChartAnnotationArgs {
  HDC dc;
  HINSTANCE instance;  // the title box's stipple
  const ChartObjectList* objects;
  const LabelSpace* taken;  // the caller's (planet discs); may be null
  const ChartPreferences* preferences;
  const ChartType* type;
  int32_t traceLabels;
  const char* nakedEyeText;  // the compass point
  const char* eyepieceText;
  int32_t targetBelowHorizon;
  double northAngle;
  RECT rect;
  int32_t panelIndex;
  double sizeFactor;
  int32_t boxedTitles;
  LabelSpace* placed;  // may be null: receives every box taken, the caller's first
};
// Draws the indicator, title and labels. 1.
int32_t PaintChartAnnotations(const ChartAnnotationArgs* args);
