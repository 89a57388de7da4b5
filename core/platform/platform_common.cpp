// platform_common.cpp: the parts of the platform door that are the same on every system.
#include "platform/platform.h"
#include "platform/write_seam.h"

#include <atomic>
#include <cctype>
#include <cmath>

namespace {
// FILETIME of 1601-01-01 00:00 UT is 0; that instant is Julian day 2305813.5.
constexpr double kFileTimeEpochJd = 2305813.5;
constexpr double kTicksPerDay = 864000000000.0;

// The failure seam: writes counted since the hook was last set, and the first one to fail.
std::atomic<int> g_writesCounted{0};
std::atomic<int> g_failFrom{0};
std::atomic<int> g_failOnlyThat{0};  // 1: only write number g_failFrom fails
}  // namespace

void PlatformFailWritesFrom(int n) {
  g_failFrom = n > 0 ? n : 0;
  g_failOnlyThat = 0;
  g_writesCounted = 0;
}

void PlatformFailOneWrite(int n) {
  g_failFrom = n > 0 ? n : 0;
  g_failOnlyThat = 1;
  g_writesCounted = 0;
}

int PlatformWritesCounted() { return g_writesCounted; }

int PlatformWriteAllowed() {
  int number = ++g_writesCounted;
  int from = g_failFrom;
  if (g_failOnlyThat) return number != from ? 1 : 0;
  return from == 0 || number < from ? 1 : 0;
}

size_t PlatformFileWrite(const void* data, size_t size, size_t count, FILE* file) {
  if (!file || !PlatformWriteAllowed()) return 0;
  return fwrite(data, size, count, file);
}

int PlatformFileClose(FILE* file) { return file ? fclose(file) : EOF; }

double PlatformFileTimeToJulianDay(uint64_t filetime) { return kFileTimeEpochJd + (double)filetime / kTicksPerDay; }

uint64_t PlatformJulianDayToFileTime(double jd) {
  double ticks = (jd - kFileTimeEpochJd) * kTicksPerDay;
  if (!(ticks > 0)) return 0;
  return (uint64_t)std::llround(ticks);
}

int PlatformMatchWildcard(const char* pattern, const char* name) {
  // Iterative match with one back-track point for the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || std::tolower((unsigned char)*pattern) == std::tolower((unsigned char)*name)) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return 0;
    }
  }
  while (*pattern == '*') ++pattern;
  // "*.*" matches names without a dot too, as on Windows.
  if (pattern[0] == '.' && pattern[1] == '*' && pattern[2] == 0) return 1;
  return *pattern == 0;
}
