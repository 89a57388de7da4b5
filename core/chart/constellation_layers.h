// constellation_layers.h: the painters of the constellation boundaries and figures, the Milky Way
// outline and the site's local horizon, and the constellation names recorded for the annotation
// painter. Each reads its file through its reader; a fault inside a painter costs the chart that
// layer only.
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
constexpr int32_t kLineKindMilkyWay = 5;
// Points of one polyline call; a longer line is drawn as several calls joined end to end.
constexpr int32_t kBoundaryPolylinePoints = 500;
constexpr int32_t kMilkyWayPolylinePoints = 2000;
constexpr int32_t kLocalHorizonPolylinePoints = 1000;

// The boundaries in the boundary line kind on the background colour (transparent), as polylines.
// 1; 0 when the file cannot be opened.
int32_t ConBoundPaint(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                      const ChartPreferences* preferences);
// The figures in the figure line kind, each segment 8 pixels short of its stars. 1; 0 when the
// file cannot be opened.
int32_t PaintConstellationLines(HDC dc, const ChartScene* scene, const ChartLineContext* lines, COLORREF background,
                                const ChartPreferences* preferences);
// The Milky Way contours (stroked, never filled) in the Milky Way line kind, as polylines of at
// most 2000 points. 1; 0 when the file cannot be opened.
int32_t PaintMilkyWay(HDC dc, const ChartScene* scene, COLORREF background, const ChartPreferences* preferences);
// The site's local horizon in the horizon line kind, as polylines of at most 1000 points. 1; 0
// without a profile.
int32_t PaintLocalHorizon(HDC dc, const ChartScene* scene, COLORREF background, const ChartPreferences* preferences);
// Every name whose label point lies in the panel, in upper case, into the object list's `kind`
// (value 4, flag 0). 1; 0 when the file cannot be opened.
int32_t PaintConstellationNames(const ChartScene* scene, ChartObjectList* list, int32_t kind);
