// clock_text.cpp: the clock format setting and the clock-time formatters.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "astro/time_text.h"

namespace {
// Written by the user-interface thread, read by every thread that formats text.
std::atomic<int32_t> g_clockFormat{kClock24Hour};

// Hours brought into [0, 24) after the nudge; a value that is not a number counts as 0.
double ClockHours(double hours) {
  double h = std::fmod(hours + kFormatNudge, 24.0);
  if (std::isnan(h)) return 0.0;
  return h < 0.0 ? h + 24.0 : h;
}

// A clock field, 0..59 by construction; the bound also tells the compiler the text's length.
int Field(int v) { return std::clamp(v, 0, 59); }

// The 12-hour form of an hour 0..23: 12 for 0, less 12 from 13 on, and its suffix.
int TwelveHour(int hour, char* suffix) {
  hour = std::clamp(hour, 0, 23);
  *suffix = hour >= 12 ? 'p' : 'a';
  if (hour == 0) return 12;
  return hour > 12 ? hour - 12 : hour;
}
}  // namespace

void SetClockFormat(int32_t format) { g_clockFormat.store(format, std::memory_order_relaxed); }

int32_t GetClockFormat() { return g_clockFormat.load(std::memory_order_relaxed); }

char* FormatClockTime(char* out, double hours) {
  double h = ClockHours(hours);
  int hour = (int)h;
  int minute = (int)(60.0 * (h - hour));  // truncated: a clock shows the minute begun
  if (minute > 59) minute = 59;
  // An unknown format value falls back to the 24-hour form rather than leaving out unwritten.
  if (GetClockFormat() == kClock12Hour) {
    char suffix;
    int shown = TwelveHour(hour, &suffix);
    std::snprintf(out, kTimeTextSize, "%2.2d:%2.2d%c", shown, Field(minute), suffix);
  } else {
    std::snprintf(out, kTimeTextSize, "%2.2d:%2.2d", Field(hour), Field(minute));
  }
  return out;
}

char* FormatClockTimeSeconds(char* out, double hours) {
  double h = ClockHours(hours);
  int hour = (int)h;
  double f = 60.0 * (h - hour);
  int minute = (int)f;
  double second = 60.0 * (f - minute);
  if (second >= 59.5) {
    second = 0.0;
    ++minute;
  }
  if (minute >= 60) {
    minute = 0;
    ++hour;
  }
  if (hour >= 24) hour -= 24;
  int whole = (int)(second + 0.5);
  if (GetClockFormat() == kClock12Hour) {
    char suffix;
    int shown = TwelveHour(hour, &suffix);
    std::snprintf(out, kTimeTextSize, "%2.2d:%2.2d:%2.2d%c", shown, Field(minute), Field(whole), suffix);
  } else {
    std::snprintf(out, kTimeTextSize, "%2.2d:%2.2d:%2.2d", Field(hour), Field(minute), Field(whole));
  }
  return out;
}
