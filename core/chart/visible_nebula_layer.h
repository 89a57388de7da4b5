// visible_nebula_layer.h: the painter of the visible-nebula outlines, the true shapes of the
// large bright nebulae drawn before the bright-nebula symbols of the same layer, with their
// labels and the hits that let the mouse find them.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/deep_sky_layers.h"
#include "chart/scene/chart_line_context.h"

// Object-list kind of the outlines' labels.
constexpr int32_t kLabelKindVisibleNebulae = 34;
// Points of one outline polygon; further points are dropped.
constexpr int32_t kVisibleNebulaPolygonPoints = 1000;

// The outlines no fainter than args->limit whose box meets the panel's J2000 box (from `lines`),
// as polygons in the rendered-nebula pen and, when that component is filled, its fill; each
// label (args->kind, value half the nebula's size in pixels) at its label point and a hit
// (bright nebula, the nebula's id) at every drawn point. 1; 0 when the file cannot be opened.
int32_t VisNebPaint(const DeepSkyLayerArgs* args, const ChartLineContext* lines);
