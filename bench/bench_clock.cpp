// bench_clock.cpp: the processor time of the benchmark process. The Win32 C runtime's clock()
// counts elapsed time, so there the system's own process times are read instead.
#include "bench.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

double KvProcessCpuSeconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) { return (double)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime); };
  return (ticks(kernel) + ticks(user)) * 1e-7;  // 100-ns units
#else
  return (double)std::clock() / CLOCKS_PER_SEC;
#endif
}
