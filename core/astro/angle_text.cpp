// angle_text.cpp: degree, hour and small-angle formatters.
#include "astro/angle_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Largest leading field printed: keeps every text within kAngleTextSize bytes and every
// field within int.
constexpr double kLeadLimit = 999999.0;
constexpr int kNoWrap = 0;
constexpr double kDegreesPerRadian = 57.295779513082320877;
constexpr double kOneArcminute = 0.0002908882086657216;  // radians
constexpr double kOneDegree = 0.017453292519943295;
constexpr double kTenDegrees = 0.1745329251994329478;
constexpr char kDegreeSign = '\xB0';

// The adjusted value split into its sign and its bounded magnitude.
struct Adjusted {
  bool negative;
  double magnitude;
};

Adjusted Adjust(double x) {
  double a = x + kFormatNudge;
  if (std::isnan(a)) a = 0.0;
  double m = std::fabs(a);
  return {a<0.0, m> kLeadLimit ? kLeadLimit : m};
}

// Leading field and rounded minutes; minutes carry at 60; wrap 0 for none.
void SplitMinutes(double magnitude, int wrap, int* lead, int* minutes) {
  double d = std::floor(magnitude);
  int m = (int)(60.0 * (magnitude - d) + 0.5);
  int l = (int)d;
  if (m == 60) {
    m = 0;
    ++l;
  }
  if (wrap != kNoWrap && l >= wrap) l -= wrap;
  *lead = l;
  *minutes = m;
}

// Leading field, whole minutes and real seconds; seconds carry at carryAt, minutes at 60.
void SplitSeconds(double magnitude, double carryAt, int wrap, int* lead, int* minutes, double* seconds) {
  double d = std::floor(magnitude);
  double f = 60.0 * (magnitude - d);
  double m = std::floor(f);
  double s = 60.0 * (f - m);
  if (s >= carryAt) {
    s = 0.0;
    m += 1.0;
  }
  if (m >= 60.0) {
    m = 0.0;
    d += 1.0;
  }
  if (wrap != kNoWrap && d >= wrap) d -= wrap;
  *lead = (int)d;
  *minutes = (int)m;
  *seconds = s;
}

// Forms with rounded minutes: format takes the sign character, the leading field, minutes.
char* FormatMinutesForm(char* out, double x, const char* format, char plus, int wrap) {
  Adjusted a = Adjust(x);
  int lead, minutes;
  SplitMinutes(a.magnitude, wrap, &lead, &minutes);
  std::snprintf(out, kAngleTextSize, format, a.negative ? '-' : plus, lead, minutes);
  return out;
}

// Forms with rounded seconds: sign character, leading field, minutes, seconds.
char* FormatSecondsForm(char* out, double x, const char* format, char plus, int wrap) {
  Adjusted a = Adjust(x);
  int lead, minutes;
  double seconds;
  SplitSeconds(a.magnitude, 59.5, wrap, &lead, &minutes, &seconds);
  std::snprintf(out, kAngleTextSize, format, a.negative ? '-' : plus, lead, minutes, (int)(seconds + 0.5));
  return out;
}

// Forms with seconds to tenths (carry at 59.95); the negative form may differ.
char* FormatTenthsForm(char* out, double x, const char* positive, const char* negative, char plus, int wrap) {
  Adjusted a = Adjust(x);
  int lead, minutes;
  double seconds;
  SplitSeconds(a.magnitude, 59.95, wrap, &lead, &minutes, &seconds);
  std::snprintf(out, kAngleTextSize, a.negative ? negative : positive, a.negative ? '-' : plus, lead, minutes, seconds);
  return out;
}

// The minutes and seconds of a FormatDegMinSec text below one degree: the part after the
// degree sign, unless the seconds carried into a whole degree.
char* MinutesAndSeconds(char* text) {
  char* sign = std::strchr(text, kDegreeSign);
  bool wholeDegree = !(text[1] == '0' && text[2] == '0');
  return (sign == nullptr || wholeDegree) ? text : sign + 1;
}

// The small-angle forms below one degree: seconds of arc in `arcsecondFormat` below 1', then
// the minutes and seconds of FormatDegMinSec. Null from one degree on.
char* FormatBelowOneDegree(char* out, double radians, const char* arcsecondFormat) {
  if (std::isnan(radians)) radians = 0.0;
  // degrees per radian, and 3600 seconds of arc per degree
  double degrees = radians * kDegreesPerRadian;
  if (radians < kOneArcminute) {
    std::snprintf(out, kAngleTextSize, arcsecondFormat, degrees * 3600.0);
    return out;
  }
  if (radians < kOneDegree) return MinutesAndSeconds(FormatDegMinSec(out, degrees));
  return nullptr;
}

}  // namespace

// ---- Degrees ---------------------------------------------------------------------------------

char* FormatDegMin(char* out, double degrees) { return FormatMinutesForm(out, degrees, "%c%02d\xB0%2.2d'", '+', 360); }

char* FormatDeg3Min(char* out, double degrees) { return FormatMinutesForm(out, degrees, "%c%03d\xB0%2.2d'", '+', 360); }

char* FormatDegMinSec(char* out, double degrees) {
  return FormatSecondsForm(out, degrees, "%c%02d\xB0%2.2d'%2.2d\"", '+', 360);
}

char* FormatDeg3MinSec(char* out, double degrees) {
  return FormatSecondsForm(out, degrees, "%c%03d\xB0%2.2d'%2.2d\"", '+', 360);
}

char* FormatDegMinSecTenths(char* out, double degrees) {
  const char* format = "%c%02d\xB0%2.2d'%04.1f\"";
  return FormatTenthsForm(out, degrees, format, format, '+', 360);
}

// ---- Hours -----------------------------------------------------------------------------------

char* FormatHourMin(char* out, double hours) { return FormatMinutesForm(out, hours, "%c%2.2dh%2.2dm", ' ', 24); }

char* FormatHourMinSec(char* out, double hours) {
  return FormatSecondsForm(out, hours, "%c%2.2dh%2.2dm%2.2ds", ' ', kNoWrap);
}

char* FormatHourMinSecTenths(char* out, double hours) {
  return FormatTenthsForm(out, hours, "%c%2.2dh%2.2dm%04.1fs", "%c%2.2dh%2.2dm%05.2fs", ' ', kNoWrap);
}

// ---- Sizes and separations -------------------------------------------------------------------

char* FormatSmallAngle(char* out, double radians) {
  char* text = FormatBelowOneDegree(out, radians, "%02.0f\"");
  if (text != nullptr) return text;
  // degrees per radian
  double degrees = radians * kDegreesPerRadian;
  if (radians < kTenDegrees) return FormatDegMin(out, degrees);
  std::snprintf(out, kAngleTextSize, "%02.0f\xB0", degrees);
  return out;
}

char* FormatSmallAngleTenths(char* out, double radians) {
  char* text = FormatBelowOneDegree(out, radians, "%02.1f\"");
  return text != nullptr ? text : FormatDegMinSec(out, radians * kDegreesPerRadian);
}
