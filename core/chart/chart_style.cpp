/*
 * Maps the preferences' background and star-colour bytes to 0x00BBGGRR colours, and clamps a
 * point's two coordinates into ±32767, reporting whether either of them had to move.
 */
#include "chart/chart_style.h"

namespace {
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0;

// Clamps one coordinate in place and returns 1 when it changed: 40000 becomes 32767, -40000
// becomes -32767, 500 stays and returns 0.
int32_t ClampOne(int32_t* v) {
  if (*v > kShortRangeLimit) {
    *v = kShortRangeLimit;
    return 1;
  }
  if (*v < -kShortRangeLimit) {
    *v = -kShortRangeLimit;
    return 1;
  }
  return 0;
}
}  // namespace

uint32_t GetChartBackgroundColour(const ChartPreferences* preferences) {
  switch (preferences->background) {
    case 0: return kWhite;
    case 2: return preferences->customBackground;
    default: return kBlack;
  }
}

uint32_t GetStarColour(const ChartPreferences* preferences) {
  switch (preferences->starColour) {
    case 1: return kWhite;
    case 2: return preferences->customStar;
    default: return kBlack;
  }
}

int32_t ClampToShortRange(int32_t* x, int32_t* y) {
  // Both clamps run before the results are combined, so y is still clamped when x already changed;
  // a short-circuit || would leave y unclamped.
  const int32_t changedX = ClampOne(x);
  const int32_t changedY = ClampOne(y);
  return changedX | changedY;
}
