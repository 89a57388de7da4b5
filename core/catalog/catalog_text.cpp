// catalog_text.cpp: angular difference, blank collapsing and the object-size text.
#include "catalog/catalog_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/resource_strings.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Large enough for any double the formats below can print (%.1lf of 1e308 is 310 characters).
constexpr size_t kSizeScratch = 768;
}  // namespace

double AngularDifference(double a, double b) {
  double d = std::fabs(a - b);
  return d > kPi ? 2.0 * kPi - d : d;
}

char* CollapseSpaces(char* text) {
  char* start = text;
  while (*start == ' ') ++start;
  // Collapsing only shortens the text, so it is done in place rather than through a fixed
  // scratch buffer that a long text could overrun.
  char* out = start;
  for (const char* in = start; *in; ++in) {
    if (*in == ' ' && out > start && out[-1] == ' ') continue;
    *out++ = *in;
  }
  *out = 0;
  return start;
}

char* FormatObjectSize(char* out, size_t outSize, double major, double minor) {
  if (!out || outSize == 0) return out;
  char text[kSizeScratch];
  char format[64];
  if ((major == 0.0 && minor == 0.0) || major < 0.0) {
    std::snprintf(out, outSize, "unknown");
    return out;
  }
  double a = major, b = minor;
  const bool two = minor != 0.0;
  if (major > 120.0) {
    a /= 60.0;
    b /= 60.0;
    LoadResStringTo(format, two ? 8609 : 8608);
  } else if (major >= 1.0) {
    LoadResStringTo(format, two ? 8611 : 8610);
  } else {
    a *= 60.0;
    b *= 60.0;
    if (major >= 1.0 / 6.0)
      LoadResStringTo(format, two ? 8613 : 8612);
    else
      std::snprintf(format, sizeof format, "%s", two ? "%3.1lf\" x %3.1lf\"" : "%3.1lf\"");
  }
  if (two)
    std::snprintf(text, sizeof text, format, a, b);
  else
    std::snprintf(text, sizeof text, format, a);
  std::snprintf(out, outSize, "%s", CollapseSpaces(text));
  return out;
}
