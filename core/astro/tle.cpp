// tle.cpp: reading NORAD two-line element sets into TleElements.
#include "astro/tle.h"

#include <cstdlib>
#include <cstring>

namespace {

const double kDegToRad = 0.017453292519943295;
const double kRevPerDayToRadPerMin = 6.283185307179586 / 1440.0;
const double kRevPerDay2ToRadPerMin2 = 6.283185307179586 / (1440.0 * 1440.0);

// Converts at most `width` characters starting at `text` (the conversion stops earlier at
// the first character that does not belong to a number).
double ReadField(const char* text, int width, bool assumedPoint) {
  char buf[16];
  if (width > (int)sizeof buf - 1) width = (int)sizeof buf - 1;
  memcpy(buf, text, (size_t)width);
  buf[width] = 0;
  if (assumedPoint) buf[0] = '.';
  return strtod(buf, nullptr);
}

}  // namespace

int32_t TleLineChecksum(const char* line) {
  if ((line[0] != '1' && line[0] != '2') || line[1] != ' ') return -1;
  int sum = 0;
  for (int i = 0; i < 68; ++i) {
    unsigned char c = (unsigned char)line[i];
    if (c < ' ' || c > 'z') return -2;
    if (c >= '1' && c <= '9')
      sum += c - '0';
    else if (c == '-')
      sum += 1;
  }
  // A line that ends before its check digit is as unusable as one with a control character
  // there; without this test column 70 would be read past the terminator.
  unsigned char check = (unsigned char)line[68];
  if (check < ' ' || check > 'z') return -2;
  sum -= check - '0';
  if ((unsigned char)line[69] > ' ') return -3;
  return ((sum % 10) + 10) % 10;
}

double ParseTleExponentField(const char* field) {
  if (field[1] == ' ') return 0.0;
  char text[16];
  int n = 0;
  if (field[0] == '-') text[n++] = '-';
  text[n++] = '.';
  for (int i = 1; i <= 5; ++i) text[n++] = field[i];
  text[n++] = 'E';
  if (field[6] == '-') text[n++] = '-';
  text[n++] = field[7];
  text[n] = 0;
  return strtod(text, nullptr);
}

int32_t ParseTwoLineElements(const char* line1, const char* line2, TleElements* out) {
  if (line1[0] != '1' || line2[0] != '2') return -104;
  int32_t result = 0;
  int32_t c1 = TleLineChecksum(line1);
  if (c1 < 0) return c1 - 100;
  if (c1 > 0) result |= 1;
  int32_t c2 = TleLineChecksum(line2);
  if (c2 < 0) return c2;
  if (c2 > 0) result |= 2;

  // Both lines now hold at least 69 printable columns, so every field below is in bounds.
  out->inclination = strtod(line2 + 8, nullptr) * kDegToRad;
  out->node = strtod(line2 + 17, nullptr) * kDegToRad;
  out->argPerigee = strtod(line2 + 34, nullptr) * kDegToRad;
  out->meanAnomaly = strtod(line2 + 43, nullptr) * kDegToRad;
  out->eccentricity = ReadField(line2 + 25, 11, true);
  out->meanMotion = ReadField(line2 + 52, 11, false) * kRevPerDayToRadPerMin;
  out->ndot2 = strtod(line1 + 33, nullptr) * kRevPerDay2ToRadPerMin2;
  out->nddot6 = ParseTleExponentField(line1 + 44) * kRevPerDay2ToRadPerMin2 / 1440.0;
  out->bstar = ParseTleExponentField(line1 + 53);

  int yy = (line1[18] - '0') * 10 + (line1[19] - '0');
  if (yy < 57) yy += 100;
  out->epoch = strtod(line1 + 20, nullptr) + 2415019.5 + 365.0 * yy + (yy - 1) / 4;
  return result;
}
