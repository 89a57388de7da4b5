// bench_main.cpp: runs every registered benchmark (or those whose name contains argv[1]) and
// prints the elapsed time per operation and the processor time the process spent on it (the
// two differ on a busy machine: the second leaves out the time other programs had the CPU).
#include "bench.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

std::vector<KvBenchCase>& KvBenchRegistry() {
  static std::vector<KvBenchCase> cases;
  return cases;
}

namespace {
// "12.345 us" for seconds over n operations.
const char* PerOperation(double seconds, int64_t n, char out[32]) {
  double ns = seconds * 1e9 / (double)n;
  const char* unit = "ns";
  if (ns > 1e6) {
    ns /= 1e6;
    unit = "ms";
  } else if (ns > 1e3) {
    ns /= 1e3;
    unit = "us";
  }
  std::snprintf(out, 32, "%.3f %s", ns, unit);
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  const char* filter = argc > 1 ? argv[1] : nullptr;
  std::printf("%-48s %14s %14s %12s\n", "benchmark", "time/op", "cpu/op", "iterations");
  for (const KvBenchCase& c : KvBenchRegistry()) {
    if (filter && !std::strstr(c.name.c_str(), filter)) continue;
    int64_t n = 1;
    double seconds = 0, cpu = 0;
    // The first call also makes the benchmark's data (its static set-up, scratch files): it is
    // never the one reported, however long it took.
    for (bool first = true;; first = false) {
      auto t0 = std::chrono::steady_clock::now();
      const double c0 = KvProcessCpuSeconds();
      c.body(n);
      cpu = KvProcessCpuSeconds() - c0;
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if ((seconds > 0.5 && !first) || n >= (int64_t)1 << 40) break;
      if (seconds > 0.5) continue;  // once more with one iteration
      n = seconds < 1e-3 ? n * 10 : (int64_t)(n * 0.6 / seconds) + 1;
    }
    char elapsed[32], processor[32];
    std::printf("%-48s %14s %14s %12lld\n", c.name.c_str(), PerOperation(seconds, n, elapsed),
                PerOperation(cpu, n, processor), (long long)n);
  }
  return 0;
}
