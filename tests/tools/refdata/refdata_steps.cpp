// refdata_steps.cpp: the step registry of the builder for its tests (the builder's own lives
// next to its main) and the lookup of one step by name.
#include "refdata_test_support.h"

std::vector<RefdataStep>& RefdataSteps() {
  static std::vector<RefdataStep> steps;
  return steps;
}

const RefdataStep* FindRefdataStep(const std::string& name) {
  for (const RefdataStep& s : RefdataSteps())
    if (s.name == name) return &s;
  return nullptr;
}

bool RunRefdataSteps(const std::string& outDir, const std::vector<std::string>& steps) {
  RefdataContext ctx;
  ctx.cacheDir = KV_REFDATA_CACHE;
  ctx.outDir = outDir;
  for (const std::string& name : steps) {
    const RefdataStep* step = FindRefdataStep(name);
    if (!step || step->run(ctx) != 1) return false;
  }
  return true;
}
