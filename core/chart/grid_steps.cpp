/*
 * Chooses a grid spacing from the angular range shown and formats grid labels at a precision
 * matching that spacing. GridStep picks a unit, then a round count of it, then scales by density;
 * both formatters compare the step against fixed angles to decide how many fields to print.
 */
#include "chart/grid_steps.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;
// Step thresholds the formatters compare against to pick label precision.
constexpr double kSecondOfTime = 0.0000727220521664304;  // radians
constexpr double kHourAngle = 0.2617993877991494;
constexpr double kMinuteOfTime = 0.004363323129985824;
constexpr double kArcminute = 0.0002908882086657216;

}  // namespace

double GridDensityMultiplier(int32_t density) {
  switch (density) {
    case kGridFine: return 1.0 / 6.0;
    case kGridMedium: return 0.5;
    default: return 1.0;
  }
}

double GridStep(double range, int32_t density, int32_t hours) {
  // The negated test also sends a NaN range to the 30-degree default.
  if (!(range > 0)) return 30.0 * kRadiansPerDegree;
  if (density == kGridReference) return 90.0 * kRadiansPerDegree;
  const double degrees = range / kRadiansPerDegree;
  // Example: a 20-degree range, coarse, degrees: unit 1, e = 20, units 10, step 10 degrees; with
  // hours the unit is 15, e is about 1.33, units 0.5, step 7.5 degrees.
  double unit = degrees > 2.0 ? 1.0 : degrees > 2.0 / 60.0 ? 1.0 / 60.0 : 1.0 / 3600.0;
  if (hours) unit *= 15.0;
  const double e = degrees / unit;
  double units;
  if (e > 10.0)
    units = hours ? (e >= 90.0 ? 6.0 : 3.0) : (e >= 60.0 ? 30.0 : 10.0);
  else if (e >= 5.0)
    units = 2.0;
  else if (e >= 2.0)
    units = 1.0;
  else if (e >= 1.0)
    units = 0.5;
  else
    units = 0.1;
  return units * unit * GridDensityMultiplier(density) * kRadiansPerDegree;
}

char* FormatGridHours(char* out, double angle, double step) {
  // Negative longitudes are wrapped into 0..2 pi before the radians-to-hours factor 12/pi.
  if (angle < 0) angle += 2.0 * kPi;
  const double hours = angle * 12.0 / kPi;
  if (step < kSecondOfTime) {
    char text[kAngleTextSize];
    std::snprintf(out, kAngleTextSize, "%s", FormatHourMinSecTenths(text, hours));
  } else if (step >= kHourAngle) {
    // A grid line a hair below 24h is the 0h line.
    std::snprintf(out, kAngleTextSize, "%02dh", static_cast<int>(std::lround(hours)) % 24);
  } else if (step >= kMinuteOfTime) {
    char text[kAngleTextSize];
    std::snprintf(out, kAngleTextSize, "%s", FormatHourMin(text, hours));
  } else {
    char text[kAngleTextSize];
    std::snprintf(out, kAngleTextSize, "%s", FormatHourMinSec(text, hours));
  }
  return out;
}

char* FormatGridDegrees(char* out, double angle, double step) {
  const double degrees = angle / kRadiansPerDegree;
  if (step >= kRadiansPerDegree) {
    std::snprintf(out, kAngleTextSize, "%+02d\xB0", static_cast<int>(std::lround(degrees)));
    return out;
  }
  if (step >= kArcminute) return FormatDegMin(out, degrees);
  char* text = FormatDegMinSec(out, degrees);
  // Returns the text after the degree sign so only minutes and seconds show, or the whole text
  // when there is none.
  const char* sign = std::strchr(text, '\xB0');
  return sign ? const_cast<char*>(sign + 1) : text;
}
