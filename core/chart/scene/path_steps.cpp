// path_steps.cpp: the time steps of a motion trail, its tick marks and tick labels.
#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "chart/scene/moving_path.h"

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kYear = 365.25;
}  // namespace

// Picks the rounding unit by size: whole seconds below a minute, whole minutes below an hour,
// whole hours below a day, whole years of 365.25 days from a year up, else whole days. For
// example, 0.3 days gives round(7.2)/24 = 7/24, and 400 days gives round(1.095) × 365.25 = 365.25.
// A step under half a second rounds to 0.
double RoundTimeStep(double days) {
  if (days < 1.0 / 1440.0) return std::round(days * 86400.0) / 86400.0;
  if (days < 1.0 / 24.0) return std::round(days * 1440.0) / 1440.0;
  if (days < 1.0) return std::round(days * 24.0) / 24.0;
  if (days >= kYear) return std::round(days / kYear) * kYear;
  return std::round(days);
}

// Scales the step linearly so that a motion of `pixels` becomes `spacing` pixels. A step of 1 day
// that moved 20 pixels, with a spacing of 10, gives 0.5 day. HandlePathPoint always passes at
// least 1 pixel.
double StepForPixels(double step, double pixels, double spacing) { return spacing * step / pixels; }

double RoundedStepForPixels(double step, double pixels, double spacing) {
  return RoundTimeStep(StepForPixels(step, pixels, spacing));
}

// The tick interval picks the format. Below half an hour it gives hour:minute:second, with the
// date only on a first label. Below half a day it gives hour:minute, adding the date on a first
// label or when the day differs from the last label's. Below a day it gives the date and a rounded
// hour. Below 30 days it gives month/day, below a year year/month/day, and otherwise year/month.
// The result is written into `buffer`, up to kPathLabelSize, and returned.
char* FormatTickLabel(const ChartScene* scene, const MovingPath* path, char* buffer, int32_t firstLabel) {
  const AstroTime* t = &scene->time;
  const double tick = path->tickStep;
  char clock[32];
  if (tick < 1.0 / 48.0) {
    FormatHourMinSec(clock, t->localHours);
    if (firstLabel)
      std::snprintf(buffer, kPathLabelSize, "%d/%d %s", t->month, t->day, clock);
    else
      std::snprintf(buffer, kPathLabelSize, "%s", clock);
  } else if (tick < 0.5) {
    FormatHourMin(clock, t->localHours);
    // lastLabelDay is -1 after a path restarts, so the first label of this range then always
    // carries the date.
    if (!firstLabel && t->day == path->lastLabelDay)
      std::snprintf(buffer, kPathLabelSize, "%s", clock);
    else
      std::snprintf(buffer, kPathLabelSize, "%d/%d %s", t->month, t->day, clock);
  } else if (tick < 1.0) {
    std::snprintf(buffer, kPathLabelSize, "%d/%d %dh", t->month, t->day, (int)std::round(t->localHours));
  } else if (tick < 30.0) {
    std::snprintf(buffer, kPathLabelSize, "%d/%d", t->month, t->day);
  } else if (tick < kYear) {
    std::snprintf(buffer, kPathLabelSize, "%d/%d/%d", t->year, t->month, t->day);
  } else {
    std::snprintf(buffer, kPathLabelSize, "%d/%d", t->year, t->month);
  }
  return buffer;
}

void ClearRecentPoints(RecentPoints* recent) { recent->count = 0; }

void PushRecentPoint(RecentPoints* recent, int32_t x, int32_t y) {
  // Keeps at most the six newest points. When full, the oldest is dropped by shifting the rest
  // down, so index count-1 is always the newest.
  if (recent->count == 6) {
    for (int i = 1; i < 6; ++i) {
      recent->x[i - 1] = recent->x[i];
      recent->y[i - 1] = recent->y[i];
    }
    recent->count = 5;
  }
  recent->x[recent->count] = x;
  recent->y[recent->count] = y;
  ++recent->count;
}

int TickEndPoint(const RecentPoints* recent, int32_t x, int32_t y, int32_t* endX, int32_t* endY) {
  // With no earlier point there is no direction, and no tick is drawn.
  if (recent->count <= 0) return 0;
  // The newest point far enough away gives a steady direction; the oldest when none is.
  int k = 0;
  for (int i = recent->count - 1; i >= 0; --i) {
    const double dx = x - recent->x[i], dy = y - recent->y[i];
    // 25 is 5 squared, so the chosen point must lie more than 5 pixels away; if none does, k stays
    // at the oldest.
    if (dx * dx + dy * dy > 25.0) {
      k = i;
      break;
    }
  }
  // Adding a quarter turn to the direction of travel makes the tick perpendicular to the path. For
  // travel from (0,0) to (10,0) the angle is π/2, and the end is at (10, tickLength).
  const double angle = std::atan2((double)(y - recent->y[k]), (double)(x - recent->x[k])) + kHalfPi;
  *endX = x + (int32_t)std::round(std::cos(angle) * recent->tickLength);
  *endY = y + (int32_t)std::round(std::sin(angle) * recent->tickLength);
  return 1;
}

void ResetMoonCursor(ChartScene* scene) {
  // Restarts NextPlanetMoon's walk at moon 0, with that moon's shadow not yet given.
  scene->moonCursor = 0;
  scene->shadowReturned = 0;
}
