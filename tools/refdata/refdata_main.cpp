// refdata_main.cpp: kv_refdata [--cache DIR] [--out DIR] [-v] [step ...]
// Runs the named steps (all when none is named) in registration order; lists them with --list.
#include "refdata.h"

#include <cstdio>
#include <cstring>
#include <set>

std::vector<RefdataStep>& RefdataSteps() {
  static std::vector<RefdataStep> steps;
  return steps;
}

int main(int argc, char** argv) {
  RefdataContext ctx;
  ctx.cacheDir = "build/refdata-cache";
  ctx.outDir = "data";
  std::set<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--cache") && i + 1 < argc)
      ctx.cacheDir = argv[++i];
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
      ctx.outDir = argv[++i];
    else if (!std::strcmp(argv[i], "-v"))
      ctx.verbose = true;
    else if (!std::strcmp(argv[i], "--list")) {
      for (const RefdataStep& s : RefdataSteps()) std::printf("%-16s %s\n", s.name.c_str(), s.writes.c_str());
      return 0;
    } else
      wanted.insert(argv[i]);
  }
  int failed = 0;
  for (const RefdataStep& s : RefdataSteps()) {
    if (!wanted.empty() && !wanted.count(s.name)) continue;
    std::printf("[refdata] %s: %s\n", s.name.c_str(), s.writes.c_str());
    if (s.run(ctx) != 1) {
      std::fprintf(stderr, "[refdata] step %s failed\n", s.name.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
