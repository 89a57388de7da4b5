// chart_labels.h: drawing a chart label where the label placement puts it, with the Greek letter
// of a Bayer designation and the sigma of a Struve number in the Symbol font.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/label_placement.h"

// Index n (1 alpha .. 24 omega) gives the character the Symbol font shows as that lowercase
// Greek letter; index 0 is '@'.
constexpr char kBayerLetterMap[] = "@abgdezhqiklmnxoprstufcyw";

// Marker bytes a label text may begin with.
constexpr char kBayerLabelMarker = 1;   // marker, letter number, superscript byte (1 none, k + 1
                                        // digit k), then the rest
constexpr char kStruveLabelMarker = 2;  // marker, a space and the Struve number

// Places the label (text measured in the DC's current font) about the object at (x, y) of
// symbol radius `radius` and draws it with its leader lines in the current pen; `font` is the
// label font, used for turned text. Returns the placement's answer: 0 nothing drawn, 1
// horizontal, -1 turned.
int32_t DrawPlacedLabel(HDC dc, HFONT font, LabelSpace* space, double scale, int32_t x, int32_t y, int32_t radius,
                        const char* text, int32_t flags, int32_t preferred);
