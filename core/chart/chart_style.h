// chart_style.h: the chart's background and star colours as the preferences choose them, and the
// clamp that keeps coordinates inside the 16-bit range GDI drawing calls accept. Window-free, so
// the portable build compiles it with the chart object lists that refuse what it would clamp.
#pragma once
#include <cstdint>

#include "chart/chart_model.h"

// Largest coordinate handed to a drawing call (either sign).
constexpr int32_t kShortRangeLimit = 32767;

// Background byte 0: white; 2: the custom background colour; any other value black. 0x00BBGGRR.
uint32_t GetChartBackgroundColour(const ChartPreferences* preferences);
// Star-colour byte 1: white; 2: the custom star colour; any other value black (the true colours
// of byte 3 come from the star sprites' colour rows).
uint32_t GetStarColour(const ChartPreferences* preferences);

// Clamps each coordinate into -32767..32767; 1 when either was changed, else 0.
int32_t ClampToShortRange(int32_t* x, int32_t* y);
