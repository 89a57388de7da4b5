// Degree, hour and small-angle text, and reading sexagesimal text back.
#include "astro/angle_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "angle_text_reference.h"

namespace {
typedef char* (*Formatter)(char*, double);
constexpr double kArcsecond = 4.84813681109536e-6;  // radians
}  // namespace

TEST(AngleText, FormatterEdgeCases) {
  // "\xB0" is the degree sign.
  struct Case {
    Formatter f;
    double x;
    const char* want;
  } cases[] = {
      {FormatDegMin, 10.9999999,
       "+11\xB0"
       "00'"},
      {FormatDegMin, -0.5,
       "-00\xB0"
       "30'"},
      {FormatDegMin, 359.9999,
       "+00\xB0"
       "00'"},  // minutes carried, wrapped
      {FormatDegMin, 0.0,
       "+00\xB0"
       "00'"},
      {FormatDeg3Min, 5.25,
       "+005\xB0"
       "15'"},
      {FormatDegMinSec, 12.999861,
       "+13\xB0"
       "00'00\""},  // 59.5" carries
      {FormatDegMinSec, 12.999859,
       "+12\xB0"
       "59'59\""},
      {FormatDegMinSec, -23.4392911,
       "-23\xB0"
       "26'21\""},
      {FormatDeg3MinSec, 359.99999,
       "+000\xB0"
       "00'00\""},
      {FormatDegMinSecTenths, 12.9999875,
       "+13\xB0"
       "00'00.0\""},  // 59.955" carries
      {FormatDegMinSecTenths, 12.5101,
       "+12\xB0"
       "30'36.4\""},
      {FormatHourMin, 23.9999, " 00h00m"},  // wraps at 24
      {FormatHourMin, -1.25, "-01h15m"},
      {FormatHourMinSec, 23.99993, " 24h00m00s"},  // no wrap
      {FormatHourMinSec, 5.5101, " 05h30m36s"},
      {FormatHourMinSecTenths, -1.5, "-01h30m00.00s"},  // two decimals
      {FormatHourMinSecTenths, 1.5, " 01h30m00.0s"},
      {FormatHourMinSecTenths, 25.0, " 25h00m00.0s"},
      {FormatDegMin, NAN,
       "+00\xB0"
       "00'"},
      {FormatHourMinSecTenths, -1e300, "-999999h00m00.00s"},
  };
  for (const Case& c : cases) {
    char out[kAngleTextSize];
    EXPECT_STREQ(c.f(out, c.x), c.want) << "x = " << c.x;
  }
}

TEST(AngleText, ValuesBeyondAnyFieldKeepTheTextWithinItsSize) {
  Formatter all[] = {FormatDegMin,  FormatDeg3Min,    FormatDegMinSec,        FormatDeg3MinSec, FormatDegMinSecTenths,
                     FormatHourMin, FormatHourMinSec, FormatHourMinSecTenths, FormatSmallAngle, FormatSmallAngleTenths};
  double hostile[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 2147483648.0, -4e9};
  for (Formatter f : all) {
    for (double x : hostile) {
      char out[kAngleTextSize + 8];
      std::memset(out, 'x', sizeof out);
      f(out, x);
      EXPECT_LT(std::strlen(out), (size_t)kAngleTextSize) << out;
    }
  }
}

TEST(AngleText, FormattersAgreeWithErfa) {
  // Fields, rounding and carries against ERFA's own splitters (angle_text_reference.py).
  for (const AngleReferenceCase& c : kAngleReference) {
    char out[kAngleTextSize];
    EXPECT_STREQ(c.f(out, c.x), c.want) << "x = " << c.x;
  }
}

TEST(AngleText, SmallAngles) {
  struct Case {
    Formatter f;
    double radians;
    const char* whole;
    const char* returned;
  } cases[] = {
      {FormatSmallAngle, 30 * kArcsecond, "30\"", "30\""},
      {FormatSmallAngle, 300 * kArcsecond,
       "+00\xB0"
       "05'00\"",
       "05'00\""},
      {FormatSmallAngle, 5400 * kArcsecond,
       "+01\xB0"
       "30'",
       "+01\xB0"
       "30'"},
      {FormatSmallAngle, 45.0 * 3600 * kArcsecond, "45\xB0", "45\xB0"},
      // A hair below a degree carries into it: the whole text, not "00'00"".
      {FormatSmallAngle, 3599.8 * kArcsecond,
       "+01\xB0"
       "00'00\"",
       "+01\xB0"
       "00'00\""},
      {FormatSmallAngleTenths, 30.24 * kArcsecond, "30.2\"", "30.2\""},
      {FormatSmallAngleTenths, 754 * kArcsecond,
       "+00\xB0"
       "12'34\"",
       "12'34\""},
      {FormatSmallAngleTenths, 3 * 3600 * kArcsecond,
       "+03\xB0"
       "00'00\"",
       "+03\xB0"
       "00'00\""},
  };
  for (const Case& c : cases) {
    char out[kAngleTextSize];
    const char* got = c.f(out, c.radians);
    EXPECT_STREQ(out, c.whole) << c.radians;
    EXPECT_STREQ(got, c.returned) << c.radians;
  }
}

TEST(AngleText, ParseSexagesimal) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"12 30 36", 12.51},
      {"-00 30", -0.5},
      {"12h30m", 12.5},
      {"10:30p", 22.5},
      {"12:30a", 0.5},
      {"+", kNoAngleValue},
      {"12::30", kNoAngleValue},
      {"  7 ", 7.0},
      {"-", kNoAngleValue},
      {"12:30P", 12.5},
      {"11:30p", 23.5},
      {"+12\xB0"
       "30'36\"",
       12.51},
      {"12h30m36s", 12.51},
      {"-01h30m00.00s", -1.5},
      {"10:-30", 10.5},  // fields count unsigned
      {"1:2:3:4", kNoAngleValue},
      {"", kNoAngleValue},
      {"   ", kNoAngleValue},
      {"abc", kNoAngleValue},
      {"12:x", kNoAngleValue},
      {":30", kNoAngleValue},
      {"5a", 5.0},
      {"10:30pm", 22.5},
      {"12:30AM", 0.5},
  };
  for (const Case& c : cases) {
    double got = ParseSexagesimal(c.text);
    if (c.want == kNoAngleValue) {
      EXPECT_EQ(got, kNoAngleValue) << '"' << c.text << '"';
    } else {
      EXPECT_NEAR(got, c.want, 1e-12) << '"' << c.text << '"';
    }
  }
  EXPECT_EQ(ParseSexagesimal(nullptr), kNoAngleValue);
}

TEST(AngleText, ParseSexagesimalRefusesOverLongText) {
  std::string text79 = std::string(77, ' ') + "12";
  std::string text80 = std::string(78, ' ') + "12";
  EXPECT_EQ(ParseSexagesimal(text79.c_str()), 12.0);
  EXPECT_EQ(ParseSexagesimal(text80.c_str()), kNoAngleValue);
  std::string digits(5000, '9');
  EXPECT_EQ(ParseSexagesimal(digits.c_str()), kNoAngleValue);
}

TEST(AngleText, FormatThenParseRoundTrips) {
  // Each form read back lands within half its last unit of the value.
  struct Form {
    Formatter f;
    double range;
    double halfUnit;
  } forms[] = {
      {FormatDegMin, 359.0, 0.5 / 60},
      {FormatDeg3Min, 359.0, 0.5 / 60},
      {FormatDegMinSec, 359.0, 0.5 / 3600},
      {FormatDeg3MinSec, 359.0, 0.5 / 3600},
      {FormatDegMinSecTenths, 359.0, 0.05 / 3600},
      {FormatHourMin, 23.9, 0.5 / 60},
      {FormatHourMinSec, 99.0, 0.5 / 3600},
      {FormatHourMinSecTenths, 99.0, 0.05 / 3600},
  };
  for (const Form& form : forms) {
    for (int i = -1000; i <= 1000; ++i) {
      double x = form.range * i / 1000.0 + 1.234567e-5 * i;
      if (std::fabs(x) >= form.range) continue;
      char out[kAngleTextSize];
      double back = ParseSexagesimal(form.f(out, x));
      EXPECT_NEAR(back, x, form.halfUnit + 1e-9) << out;
    }
  }
}
