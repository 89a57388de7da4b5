// bench.h: a small benchmark harness. KV_BENCH(name) { body } registers a body that is run
// for a growing number of iterations until it has taken about half a second; the runner
// prints the time per operation. The first call, which makes any static data, is never the one
// reported. Use KvDoNotOptimize(x) on results.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct KvBenchCase {
  std::string name;
  std::function<void(int64_t iterations)> body;
};
std::vector<KvBenchCase>& KvBenchRegistry();
struct KvBenchRegistrar {
  KvBenchRegistrar(const char* name, std::function<void(int64_t)> body) {
    KvBenchRegistry().push_back({name, std::move(body)});
  }
};
template <class T>
inline void KvDoNotOptimize(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}
#define KV_BENCH_CAT2(a, b) a##b
#define KV_BENCH_CAT(a, b) KV_BENCH_CAT2(a, b)
#define KV_BENCH(name)                                                                                \
  static void KV_BENCH_CAT(kv_bench_fn_, name)(int64_t iterations);                                   \
  static KvBenchRegistrar KV_BENCH_CAT(kv_bench_reg_, name)(#name, KV_BENCH_CAT(kv_bench_fn_, name)); \
  static void KV_BENCH_CAT(kv_bench_fn_, name)(int64_t iterations)

// A new folder under the system's temporary folder, "<temp>/<tag>_<n>/" with its separator, or
// "" when it cannot be made. Both builds (the Win32 one has no mkdtemp).
inline std::string KvBenchScratchFolder(const char* tag) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return "";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = temp / (std::string(tag) + "_" + std::to_string(std::rand()));
    if (fs::create_directory(folder, ec)) return folder.string() + "/";
  }
  return "";
}

// Processor time of this process so far, seconds (bench_clock.cpp).
double KvProcessCpuSeconds();
