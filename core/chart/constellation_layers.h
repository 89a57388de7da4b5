// constellation_layers.h: the painters of the constellation boundaries and figures, and the
// constellation names recorded for the annotation painter. Each reads its chart-data file
// through the constellation readers; a fault inside a painter costs the chart that layer only.
#pragma once
#include <windows.h>

#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/scene/chart_line_context.h"

// Line kinds of the preferences.
constexpr int32_t kLineKindFigures = 0;
constexpr int32_t kLineKindBoundaries = 1;
// Points of one boundary polyline; further points of the same line are dropped.
constexpr int32_t kBoundaryPolylinePoints = 500;

// The boundaries in the boundary line kind on the background colour (transparent), as polylines.
// 1; 0 when the file cannot be opened.
int32_t ConBoundPaint(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                      const ChartPreferences* preferences);
// The figures in the figure line kind, each segment 8 pixels short of its stars. 1; 0 when the
// file cannot be opened.
int32_t PaintConstellationLines(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                                const ChartPreferences* preferences);
// Every name whose label point lies in the panel, in upper case, into the object list's `kind`
// (value 4, flag 0). 1; 0 when the file cannot be opened.
int32_t PaintConstellationNames(const ChartScene* scene, ChartObjectList* list, int32_t kind);
