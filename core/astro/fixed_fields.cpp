// fixed_fields.cpp: numbers read out of fixed-width fields of catalogue and element lines.
#include "astro/string_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Longest number text ParseFixedReal reads; a longer one is no catalogue value.
constexpr int kMaxRealText = 79;
}  // namespace

int32_t ParseFixedInt(const char* field, int32_t width) {
  // The kept characters are read as they come instead of being gathered in a work buffer,
  // so a field of any width is safe. Reading stops at the field's end or a terminator.
  bool negative = false, sign = false, digits = false;
  int64_t value = 0;
  for (int32_t i = 0; i < width && field[i] != '\0'; ++i) {
    char c = field[i];
    if (IsDigit(c)) {
      digits = true;
      value = value * 10 + (c - '0');
      if (value > 2147483648LL) return kNoIntValue;  // cannot fit, whatever the sign
    } else if (c == '-') {
      if (digits) break;             // a '-' after the digits ends the number
      if (sign) return kNoIntValue;  // "--5" is no number
      sign = negative = true;
    }
    // every other character is dropped
  }
  if (!digits) return kNoIntValue;
  if (negative) value = -value;
  if (value > INT32_MAX) return kNoIntValue;
  return (int32_t)value;
}

double ParseFixedReal(const char* field, int32_t width) {
  // Gathers the blank-free characters that can continue a decimal number (sign, digits,
  // one point, an exponent with its sign) and stops at the first one that cannot.
  enum { kStart, kSign, kInt, kFrac, kExp, kExpSign, kExpDigits } state = kStart;
  char text[kMaxRealText + 1];
  int n = 0;
  for (int32_t i = 0; i < width && field[i] != '\0'; ++i) {
    char c = field[i];
    if (c == ' ') continue;
    bool digit = IsDigit(c), sign = (c == '+' || c == '-'), point = (c == '.');
    bool exp = (c == 'e' || c == 'E');
    bool takes = false;
    switch (state) {
      case kStart: takes = sign || digit || point; break;
      case kSign: takes = digit || point; break;
      case kInt: takes = digit || point || exp; break;
      case kFrac: takes = digit || exp; break;
      case kExp: takes = sign || digit; break;
      case kExpSign:
      case kExpDigits: takes = digit; break;
    }
    if (!takes) break;
    if (n == kMaxRealText) return kNoRealValue;
    text[n++] = c;
    if (exp)
      state = kExp;
    else if (point)
      state = kFrac;
    else if (sign)
      state = (state == kStart) ? kSign : kExpSign;
    else if (state == kStart || state == kSign)
      state = kInt;
    else if (state == kExp || state == kExpSign)
      state = kExpDigits;
  }
  // from_chars reads the longest number at the front ("1.5e" reads 1.5) and knows no '+'.
  const char* first = text;
  const char* last = text + n;
  bool negative = false;
  if (first < last && (*first == '+' || *first == '-')) negative = (*first++ == '-');
  double value = 0.0;
  std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr == first || !std::isfinite(value)) return kNoRealValue;
  return negative ? -value : value;
}
