// requestor_texts.cpp: the texts of the requestor's object data (size, double-star pairs) and
// the reading of a typed J2000 position.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/string_helpers.h"
#include "shell/object_requestor.h"

namespace {

// Sizes are in radians.
constexpr double kSmallestSize = 4.84813681109536e-9;       // 0.001 arcsecond
constexpr double kDegreeSizeFrom = 0.02617993877991494;     // 1.5 degrees
constexpr double kMinuteSizeFrom = 0.00048481368110953597;  // 100 arcseconds
constexpr double kRadiansToDegrees = 57.29577951308232;

}  // namespace

void FormatRequestorSize(double size, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  // The range picks the unit. For example, 0.01 rad lies above 100 arcseconds and at most 1.5
  // degrees, so it prints as arcminutes: 0.01 × 57.2958 × 60 ≈ 34.4, printed "   34'" with two
  // significant digits.
  if (size <= kSmallestSize)
    out[0] = '\0';
  else if (size > kDegreeSizeFrom)
    std::snprintf(out, outSize, "%5.2lg\xB0", size * kRadiansToDegrees);
  else if (size > kMinuteSizeFrom)
    std::snprintf(out, outSize, "%5.2lg'", size * kRadiansToDegrees * 60.0);
  else
    std::snprintf(out, outSize, "%5.2lg\"", size * kRadiansToDegrees * 3600.0);
}

void FormatPairLine(char first, char second, double primary, double secondary, double separation, int orbit, char* out,
                    size_t outSize) {
  if (!out || outSize == 0) return;
  // A separation of zero is left out. For example, A, B, 5.2, 7.1, 3.4 prints "AB Mag  5.2+ 7.1
  // 3.4\"".
  int n = separation != 0.0 ? std::snprintf(out, outSize, "%c%c Mag %4.1lf+%4.1f %5.1lf\"", first, second, primary,
                                            secondary, separation)
                            : std::snprintf(out, outSize, "%c%c Mag %4.1lf+%4.1f", first, second, primary, secondary);
  // " Orbit" is appended only when the first text fitted whole, so n is a valid offset.
  if (orbit && n >= 0 && static_cast<size_t>(n) < outSize) std::snprintf(out + n, outSize - n, " Orbit");
}

int ParseJ2000PositionText(const char* text, double* raHours, double* decDegrees) {
  if (!text) return 0;
  // The fields, as blank-separated words (at most six are meaningful: h m s d m s).
  char copy[80];
  CopyStringBounded(copy, text, sizeof copy);
  const char* words[8];
  int count = 0;
  // Words after the eighth are dropped.
  for (char* p = copy; *p && count < 8;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    words[count++] = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  if (count < 2) return 0;
  int split = -1;
  // Declination starts at the first word after the first that carries a sign. For example, "12 30
  // 00 -45 00 00" splits at word 3.
  for (int i = 1; i < count; ++i)
    if (words[i][0] == '-' || words[i][0] == '+') {
      split = i;
      break;
    }
  // Without a sign, an even word count is split in half. For example, "12 30 45 20" gives RA "12
  // 30" and Dec "45 20". An odd count fails.
  if (split < 0) {
    if (count % 2) return 0;
    split = count / 2;
  }
  char ra[80], dec[80];
  // The RA text runs up to the declination's first word and keeps the blanks before it.
  const size_t raLength = static_cast<size_t>(words[split] - words[0]);
  std::memcpy(ra, words[0], raLength);
  ra[raLength] = '\0';
  CopyStringBounded(dec, words[split], sizeof dec);
  const double h = ParseSexagesimal(ra);
  const double d = ParseSexagesimal(dec);
  if (h == kNoAngleValue || d == kNoAngleValue) return 0;
  // On any failure the outputs are not written.
  if (h < 0.0 || h >= 24.0 || d < -90.0 || d > 90.0) return 0;
  *raHours = h;
  *decDegrees = d;
  return 1;
}
