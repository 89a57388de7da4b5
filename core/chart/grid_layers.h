// grid_layers.h: the painters of a panel's coordinate grid and of its horizon layer (the horizon
// line, the compass points and the zenith or pole marks). Each draws what the grid walkers of a
// ChartLineContext hand out, after SetupGrid, and records its labels in the panel's object list.
#pragma once
#include <windows.h>

#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/scene/chart_line_context.h"

// Line kinds of the preferences these layers draw with.
constexpr int32_t kLineKindGrid = 2;
constexpr int32_t kLineKindHorizon = 4;
// Label colour of the compass points and marks.
constexpr int32_t kLabelColourCardinalPoints = 22;
// Grid byte (+174 of a panel): bits 0-6 the grid system, bit 7 crossings only.
constexpr uint8_t kGridKindMask = 0x7F;
constexpr uint8_t kGridTicks = 0x80;
// Largest number of points in one polyline of the horizon.
constexpr int32_t kHorizonPolylinePoints = 1000;

// A pen of the style, thickness (bits 0-6) and colour of line kind `kind` of the preferences; the
// caller deletes it.
HPEN CreateLineKindPen(const ChartPreferences* preferences, int32_t kind);
// The grid set up in `context`, in the preferences' grid line kind on the background colour
// (transparent): one stroked path of its lines, or with the ticks bit a cross of half-size
// round(5 x sizeFactor) at each crossing; then its labels into the object list's `kind` (value
// 2, flag by edge: left 0, right 4, top 2, bottom 6). Nothing for a grid byte without a kind.
void DrawCoordinateGrid(HDC dc, const ChartScene* scene, ChartLineContext* context, ChartObjectList* list, int32_t kind,
                        uint8_t grid, double sizeFactor, COLORREF background, const ChartPreferences* preferences);
// The lines of the grid set up in `context` (the horizon, in the reference mode) as polylines of
// at most 1000 points in the preferences' horizon line kind.
void DrawHorizonLine(HDC dc, const ChartScene* scene, ChartLineContext* context, COLORREF background,
                     const ChartPreferences* preferences);
// The compass points and pole marks of the grid set up in `context`: each text into the object
// list's `kind` (value 2, flag 0), and a cross in a 1-pixel pen of `pointColour` at the zenith
// or a pole.
void DrawHorizonPoints(HDC dc, const ChartScene* scene, ChartLineContext* context, ChartObjectList* list, int32_t kind,
                       COLORREF background, COLORREF pointColour);
