// refdata.h: steps of the reference-data builder. Each data family registers one step with
// KV_REFDATA_STEP(name, "what it writes") { ... }; the step reads its public sources from the
// source cache and writes its files into the output folders. Steps return 1 on success.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct RefdataContext {
  std::string cacheDir;  // unpacked public sources (tools/refdata/fetch.sh fills it)
  std::string outDir;    // root of the data folders: ref/, map/, ss/, bin/ below it
  bool verbose = false;
};

struct RefdataStep {
  std::string name;
  std::string writes;
  std::function<int(const RefdataContext&)> run;
};
std::vector<RefdataStep>& RefdataSteps();
struct RefdataRegistrar {
  RefdataRegistrar(const char* name, const char* writes, std::function<int(const RefdataContext&)> fn) {
    RefdataSteps().push_back({name, writes, std::move(fn)});
  }
};
#define KV_REFDATA_CAT2(a, b) a##b
#define KV_REFDATA_CAT(a, b) KV_REFDATA_CAT2(a, b)
#define KV_REFDATA_STEP(name, writes)                                                                                 \
  static int KV_REFDATA_CAT(kv_refdata_fn_, name)(const RefdataContext& ctx);                                         \
  static RefdataRegistrar KV_REFDATA_CAT(kv_refdata_reg_, name)(#name, writes, KV_REFDATA_CAT(kv_refdata_fn_, name)); \
  static int KV_REFDATA_CAT(kv_refdata_fn_, name)(const RefdataContext& ctx)
